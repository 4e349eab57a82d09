/*
 * Numbers allocators from one atomic counter that starts at 1, and frees a pointer on trial after
 * an ownership check.
 */
#include "Runtime/Allocator/BaseAllocator.h"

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
