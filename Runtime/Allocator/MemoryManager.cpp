/*
 * Serves labelled allocation with posix_memalign and free, whatever the label. New and resized
 * blocks are made by AllocateWithLabel, so alignment rounding and zero sizes are handled in one
 * place.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// First layer: every label is served by the C library. The memory manager with
// its per-label allocators replaces these bodies without changing their callers.

void* AllocateWithLabel(size_t size, int alignment, MemLabelIdentifier, int, const char*, int)
{
    // posix_memalign may return null for zero bytes, which a caller would take for a failure.
    if (size == 0)
        size = 1;
    void* ptr = nullptr;
    if (posix_memalign(&ptr, static_cast<size_t>(RoundAllocationAlignment(alignment)), size) != 0)
        return nullptr;
    return ptr;
}

void* NewWithLabel(size_t size, MemLabelIdentifier label, int alignment, const char* file,
                   int line)
{
    return AllocateWithLabel(size, alignment, label, 0, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, int alignment, MemLabelIdentifier label,
                          int options, const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    void* fresh = AllocateWithLabel(size, alignment, label, options, file, line);
    // The old block is untouched at this point, so on failure the caller still owns it.
    if (fresh == nullptr)
        return nullptr;
    // The requested size was not recorded, so the C library is asked; its answer may be larger
    // than the request. Copying the smaller size keeps both ends in range: 64 usable bytes moved
    // to a 24-byte block copy 24.
    size_t old = malloc_usable_size(ptr);
    std::memcpy(fresh, ptr, old < size ? old : size);
    std::free(ptr);
    return fresh;
}

void FreeWithLabel(void* ptr, MemLabelIdentifier)
{
    std::free(ptr);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier) noexcept
{
    std::free(ptr);
}

MemoryManager& GetMemoryManager()
{
    static MemoryManager s_Manager;
    return s_Manager;
}

void MemoryManager::ThreadInitialize(size_t)
{
}

void MemoryManager::ThreadCleanup()
{
}
