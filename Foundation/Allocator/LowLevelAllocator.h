#pragma once
// How the allocators reach the system heap. Stateless.

#include <cstdlib>

struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return std::malloc(size); }
    static void* Realloc(void* ptr, size_t size) { return std::realloc(ptr, size); }
    static void Free(void* ptr) { std::free(ptr); }
    static void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
};
