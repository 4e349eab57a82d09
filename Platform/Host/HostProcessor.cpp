#include "Platform/Host/HostProcessor.h"

#include <unistd.h>

#include <atomic>

namespace
{
std::atomic<int> s_ProcessorCount{0};
}

int GetProcessorCount()
{
    int count = s_ProcessorCount.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    if (count > 0)
        s_ProcessorCount.store(count, std::memory_order_relaxed);
    return count;
}
