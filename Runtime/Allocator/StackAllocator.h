#pragma once
// One contiguous block used as a stack: each allocation has a 16-byte header,
// frees may come in any order, and memory is reclaimed from the top. What does
// not fit overflows into the job allocator (label TempJobAlloc); the block grows
// to cover the observed overflow at the next frame maintenance. Used by one
// thread only: no locks.

#include "Runtime/Allocator/BaseAllocator.h"

class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    // Null for a block that is neither in the stack nor one of its overflow
    // blocks; the memory manager then asks the default allocator.
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    // False for a block that is neither in the stack nor an overflow block.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    // Grows the block to cover the peak overflow, once the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    // Replaces the block by one of exactly size bytes, keeping its contents; for
    // an empty stack. False when the system has no memory (the old block stays).
    bool Resize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    bool IsEmpty() const { return m_Top == nullptr; }

private:
    bool InBlock(const void* ptr) const
    {
        return ptr >= m_Block && ptr < m_Block + m_BlockSize;
    }
    char* TopEnd() const;

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;  // user pointer of the most recent live allocation
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
};
