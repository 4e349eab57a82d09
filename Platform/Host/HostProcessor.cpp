/*
 * Counts the processors this process may run on, first from the scheduler's affinity mask and,
 * failing that, from the number online. GetProcessorCount puts a shared cache in front of
 * CountUsableProcessors, which asks the kernel on each call.
 */
#include "Platform/Host/HostProcessor.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace
{
std::atomic<int> s_ProcessorCount{0};

int CountOnlineProcessors()
{
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
}  // namespace

int CountUsableProcessors()
{
    // The mask is sized for the configured processors (more than CPU_SETSIZE on
    // large machines) and grown while the kernel's is larger.
    long configured = sysconf(_SC_NPROCESSORS_CONF);
    int capacity = configured > 0 ? static_cast<int>(configured) : CPU_SETSIZE;
    for (int attempt = 0; attempt < 8; ++attempt, capacity *= 2)
    {
        cpu_set_t* set = CPU_ALLOC(capacity);
        if (set == nullptr)
            break;
        const size_t size = CPU_ALLOC_SIZE(capacity);
        CPU_ZERO_S(size, set);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read)
            return count > 0 ? count : CountOnlineProcessors();
        // EINVAL is the one error a larger mask can cure; any other would come back at each size.
        if (errno != EINVAL)
            break;
    }
    return CountOnlineProcessors();
}

int GetProcessorCount()
{
    int count = s_ProcessorCount.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = CountUsableProcessors();
    // Threads racing here may each count and store. A count of zero or below is not kept, so the
    // next call tries again.
    if (count > 0)
        s_ProcessorCount.store(count, std::memory_order_relaxed);
    return count;
}
