#include "Benchmarks/HeapAllocationCounter.h"

#include <cstddef>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

namespace
{
bool s_Counting = false;
long s_Allocations = 0;
}  // namespace

void SetCountingHeapAllocations(bool counting)
{
    s_Counting = counting;
}

long& CountedHeapAllocations()
{
    return s_Allocations;
}

extern "C" void* malloc(size_t size)
{
    s_Allocations += s_Counting ? 1 : 0;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    s_Allocations += s_Counting ? 1 : 0;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size)
{
    s_Allocations += s_Counting ? 1 : 0;
    return __libc_realloc(ptr, size);
}
