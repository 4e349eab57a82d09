/*
 * Hands out system-heap blocks and enters each address in the ownership map, which Reallocate,
 * Deallocate and Contains consult before they touch a pointer. An address leaves the map before
 * its block goes back to the heap: afterwards another thread could receive the same address, and a
 * late Untrack would erase that thread's entry.
 */
#include "Foundation/Allocator/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Foundation/Allocator/AllocatorCalls.h"
#include "Foundation/Allocator/MemoryManager.h"

namespace
{
// posix_memalign wants a power of two that is a multiple of the pointer size; callers here pass 16
// or more.
void* AlignedAllocate(size_t size, size_t alignment)
{
    void* ptr = nullptr;
    return posix_memalign(&ptr, alignment, size) == 0 ? ptr : nullptr;
}

// The record needs 16-byte aligned blocks; the system heap gives them here.
void* SystemAllocate(size_t size, int alignment)
{
    if (alignment > 8)
        return AlignedAllocate(size, alignment < 16 ? 16 : size_t(alignment));
    void* ptr = std::malloc(size);
    if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & 15) == 0)
        return ptr;
    // A malloc block that is only 8-byte aligned cannot be recorded, so it is exchanged for a
    // 16-byte aligned one.
    std::free(ptr);
    return AlignedAllocate(size, 16);
}
}  // namespace

void* IphoneNewLabelAllocator::Track(void* ptr)
{
    if (ptr == nullptr)
        return nullptr;
    ptrdiff_t unused = 0;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Map.Insert(ptr, &unused))
        return ptr;
    // A block that cannot be recorded is given up, since Deallocate would later refuse it as
    // unknown.
    std::free(ptr);
    return nullptr;
}

bool IphoneNewLabelAllocator::Untrack(void* ptr)
{
    ptrdiff_t unused = 0;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Map.Erase(ptr, &unused);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    return Track(SystemAllocate(size, alignment));
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    TAVIX_ALLOCATOR_FAIL_IF(!Untrack(ptr), kReallocateOfUnknownPointerMessage, nullptr);
    // realloc promises no alignment above the heap's own, so these blocks are moved by hand.
    if (alignment > 8 && size != 0)
    {
        void* fresh = SystemAllocate(size, alignment);
        if (fresh == nullptr)
        {
            // The caller keeps the old block on failure, so it has to be recorded again.
            Track(ptr);
            return nullptr;
        }
        size_t old = malloc_usable_size(ptr);
        std::memcpy(fresh, ptr, old < size ? old : size);
        std::free(ptr);
        return Track(fresh);
    }
    void* moved = std::realloc(ptr, size);
    // Null for size 0 means the block was freed, so only a real failure restores the record.
    if (moved == nullptr)
    {
        if (size != 0)
            Track(ptr);  // the old block stays
        return nullptr;
    }
    if ((reinterpret_cast<uintptr_t>(moved) & 15) != 0)
    {
        void* aligned = AlignedAllocate(size, 16);
        if (aligned != nullptr)
            std::memcpy(aligned, moved, size);
        std::free(moved);
        moved = aligned;
    }
    return Track(moved);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    TAVIX_ALLOCATOR_FAIL_IF(!Untrack(ptr), kFreeOfUnknownPointerMessage);
    std::free(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (!Untrack(ptr))
        return false;
    std::free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    if (ptr == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Map.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr)
{
    // malloc_usable_size may only see live heap blocks, hence the check first.
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
