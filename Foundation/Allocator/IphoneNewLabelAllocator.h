#pragma once
// The allocator behind operator new: plain system-heap blocks without a header.
// It keeps no statistics, only its own record of what it handed out, so that
// Contains never asks the C library about a pointer it did not hand out.

#include <mutex>

#include "Foundation/Allocator/AllocationOwnershipMap.h"
#include "Foundation/Allocator/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    // A pointer this allocator did not hand out is reported, never freed.
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    // True only for the start of a block this allocator handed out.
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

private:
    void* Track(void* ptr);
    bool Untrack(void* ptr);

    AllocationOwnershipMap m_Map;
    std::recursive_mutex m_Mutex;
};
