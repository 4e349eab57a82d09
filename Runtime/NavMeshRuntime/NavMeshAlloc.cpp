/*
 * Routes the allocation calls through one shared table of function pointers that starts out on the
 * C heap. Swapping the table does not convert blocks already handed out, so it must happen while
 * none are live, or a block would reach a free function that did not allocate it.
 */
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"

#include <cstdlib>

namespace
{
void* HeapAlloc(size_t size)
{
    return std::malloc(size);
}

void HeapFree(void* ptr)
{
    std::free(ptr);
}

void* HeapRealloc(void* ptr, size_t size)
{
    return std::realloc(ptr, size);
}

struct NavAllocHooks
{
    dtAllocFunc* alloc = HeapAlloc;
    dtFreeFunc* free = HeapFree;
    dtAllocFunc* allocTemp = HeapAlloc;
    dtFreeFunc* freeTemp = HeapFree;
    dtReallocFunc* realloc = HeapRealloc;
};

NavAllocHooks s_Hooks;
}  // namespace

void dtSetAllocator(dtAllocFunc* alloc, dtFreeFunc* free, dtAllocFunc* allocTemp,
                    dtFreeFunc* freeTemp, dtReallocFunc* realloc)
{
    // Each null falls back by itself. Since alloc, realloc and free act on the same blocks, they
    // must be replaced together.
    s_Hooks.alloc = alloc ? alloc : HeapAlloc;
    s_Hooks.free = free ? free : HeapFree;
    s_Hooks.allocTemp = allocTemp ? allocTemp : HeapAlloc;
    s_Hooks.freeTemp = freeTemp ? freeTemp : HeapFree;
    s_Hooks.realloc = realloc ? realloc : HeapRealloc;
}

void* dtAlloc(size_t size)
{
    return s_Hooks.alloc(size);
}

void* dtRealloc(void* ptr, size_t size)
{
    // Unlike in dtFree, a null pointer is passed on to the hook.
    return s_Hooks.realloc(ptr, size);
}

void dtFree(void* ptr)
{
    if (ptr != nullptr)
        s_Hooks.free(ptr);
}

void* dtAllocTemp(size_t size)
{
    return s_Hooks.allocTemp(size);
}

void dtFreeTemp(void* ptr)
{
    if (ptr != nullptr)
        s_Hooks.freeTemp(ptr);
}
