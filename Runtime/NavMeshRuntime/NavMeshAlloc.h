#pragma once
// The allocation hooks of the navigation runtime. Every block the mesh, the
// queries, the crowd and carving take comes through these five calls; the
// owner of the runtime installs its allocator with dtSetAllocator. Until one is
// installed (or after nulls uninstall it) the C heap serves, which keeps
// 16-byte alignment on the platforms we build for.

#include <cstddef>

typedef void*(dtAllocFunc)(size_t size);
typedef void(dtFreeFunc)(void* ptr);
typedef void*(dtReallocFunc)(void* ptr, size_t size);

void dtSetAllocator(dtAllocFunc* alloc, dtFreeFunc* free, dtAllocFunc* allocTemp,
                    dtFreeFunc* freeTemp, dtReallocFunc* realloc);

void* dtAlloc(size_t size);
void* dtRealloc(void* ptr, size_t size);
void dtFree(void* ptr);
// Short-lived blocks, freed before the operation that took them returns.
void* dtAllocTemp(size_t size);
void dtFreeTemp(void* ptr);
