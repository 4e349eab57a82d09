/*
 * Numbers allocators from 1 in construction order and builds the default ways to free or move a
 * block on the virtual methods of the derived class.
 */
#include "Foundation/Allocator/BaseAllocator.h"

#include <cstring>

namespace
{
std::atomic<int> s_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1))
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::ReallocateByCopy(void* ptr, size_t oldSize, size_t size, int alignment)
{
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    // The smaller size stays within both blocks: growing 64 to 200 copies 64, shrinking 64 to 32
    // copies 32.
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return fresh;
}
