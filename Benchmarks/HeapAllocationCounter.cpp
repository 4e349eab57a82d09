#include "Benchmarks/HeapAllocationCounter.h"

#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

namespace
{
bool s_Counting = false;
bool s_AllThreads = false;
thread_local bool t_CountingThread = false;
long s_Allocations = 0;

inline void Count()
{
    s_Allocations += s_Counting && (s_AllThreads || t_CountingThread) ? 1 : 0;
}
}  // namespace

void SetCountingHeapAllocations(bool counting, HeapCountScope scope)
{
    s_AllThreads = counting && scope == HeapCountScope::Process;
    t_CountingThread = counting && scope == HeapCountScope::CallingThread;
    s_Counting = counting;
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
