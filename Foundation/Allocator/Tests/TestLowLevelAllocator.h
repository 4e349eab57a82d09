#pragma once
// A system-heap policy for allocator tests: places each block at a chosen offset
// from a 64-byte boundary, and refuses requests on demand.

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct StagedLowLevelAllocator
{
    static inline size_t offset = 0;             // the block starts this far past 64
    static inline size_t refuseFrom = SIZE_MAX;  // refuse requests of this size or more
    static inline int refuseReallocs = 0;        // refuse this many reallocs

    static void Reset()
    {
        offset = 0;
        refuseFrom = SIZE_MAX;
        refuseReallocs = 0;
    }

    static void* Malloc(size_t size)
    {
        if (size >= refuseFrom)
            return nullptr;
        char* original = static_cast<char*>(std::malloc(size + 128));
        if (original == nullptr)
            return nullptr;
        uintptr_t base = (reinterpret_cast<uintptr_t>(original) + 32 + 63) & ~uintptr_t(63);
        char* block = reinterpret_cast<char*>(base) + offset;
        std::memcpy(block - 16, &original, sizeof(original));
        std::memcpy(block - 24, &size, sizeof(size));
        return block;
    }

    static void* Calloc(size_t count, size_t size)
    {
        void* block = Malloc(count * size);
        if (block != nullptr)
            std::memset(block, 0, count * size);
        return block;
    }

    static void* Realloc(void* ptr, size_t size)
    {
        if (refuseReallocs > 0)
        {
            --refuseReallocs;
            return nullptr;
        }
        void* fresh = Malloc(size);
        if (fresh == nullptr || ptr == nullptr)
            return fresh;
        size_t old;
        std::memcpy(&old, static_cast<char*>(ptr) - 24, sizeof(old));
        std::memcpy(fresh, ptr, old < size ? old : size);
        Free(ptr);
        return fresh;
    }

    static void Free(void* ptr)
    {
        if (ptr == nullptr)
            return;
        char* original;
        std::memcpy(&original, static_cast<char*>(ptr) - 16, sizeof(original));
        std::free(original);
    }
};
