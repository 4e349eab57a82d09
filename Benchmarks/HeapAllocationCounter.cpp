#include "Benchmarks/HeapAllocationCounter.h"

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

namespace
{
std::atomic<bool> s_Counting{false};
std::atomic<bool> s_AllThreads{false};
thread_local bool t_CountingThread = false;
alignas(std::atomic_ref<long>::required_alignment) long s_Allocations = 0;

// Every thread's allocations come here: only a counted one touches the
// counter, and atomically, so that another thread cannot erase a count.
inline void Count()
{
    if (s_Counting.load(std::memory_order_relaxed) &&
        (t_CountingThread || s_AllThreads.load(std::memory_order_relaxed)))
        std::atomic_ref<long>(s_Allocations).fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void SetCountingHeapAllocations(bool counting, HeapCountScope scope)
{
    s_AllThreads.store(counting && scope == HeapCountScope::Process, std::memory_order_relaxed);
    t_CountingThread = counting && scope == HeapCountScope::CallingThread;
    s_Counting.store(counting, std::memory_order_relaxed);
}

long& CountedHeapAllocations()
{
    return s_Allocations;
}

extern "C" void* malloc(size_t size)
{
    Count();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    Count();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size)
{
    Count();
    return __libc_realloc(ptr, size);
}
