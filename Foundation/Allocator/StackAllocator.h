#pragma once
// One contiguous block used as a stack: each allocation has a 16-byte header,
// frees may come in any order, and memory is reclaimed from the top. What does
// not fit overflows into the job allocator (label TempJobAlloc); the block grows
// to cover the observed overflow at the next frame maintenance. Used by one
// thread only: no locks.

#include <cstdint>

#include "Foundation/Allocator/BaseAllocator.h"

// Each thread's stack lies on cache lines of its own: its statistics change
// with every allocation.
class alignas(64) StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    // The common cases, inline: a block that fits the stack (null when it does
    // not), and the free of a block in the stack (false for any other block).
    // The alignment is a power of two.
    void* AllocateInBlock(size_t size, size_t alignment);
    bool DeallocateInBlock(void* ptr);
    // Null for a block that is neither in the stack nor one of its overflow
    // blocks; the memory manager then asks the default allocator.
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    // False for a block that is neither in the stack nor an overflow block.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    // One header per live block in the stack.
    size_t OverheadBytes() override { return size_t(AllocationCount()) * sizeof(Header); }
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
    // The 16 bytes before a user pointer: the previous top, then (size << 1) | freed.
    struct Header
    {
        char* previousTop;
        uint32_t sizeAndFreed;
        uint32_t unused;
    };
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                         sizeof(Header));
    }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }

    bool InBlock(const void* ptr) const { return ptr >= m_Block && ptr < m_Block + m_BlockSize; }
    char* TopEnd() const { return m_TopEnd; }
    // The most recent live allocation (null: none), and where it ends.
    void SetTop(char* top) { SetTop(top, top != nullptr ? top + SizeOf(top) : m_Block); }
    void SetTop(char* top, char* end)
    {
        m_Top = top;
        m_TopEnd = end;
    }

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;  // user pointer of the most recent live allocation
    char* m_TopEnd;         // its end, or the block's start
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
};

inline void* StackAllocator::AllocateInBlock(size_t size, size_t alignment)
{
    const uintptr_t start =
        (reinterpret_cast<uintptr_t>(TopEnd()) + alignment - 1) & ~(alignment - 1);
    const size_t headerRoom = (sizeof(Header) + alignment - 1) & ~(alignment - 1);
    const size_t needed = (size + headerRoom + alignment - 1) & ~(alignment - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    if (start >= end || end - start < needed || size >= (size_t(1) << 31))
        return nullptr;
    char* user = reinterpret_cast<char*>(start + headerRoom);
    Header* header = HeaderOf(user);
    header->previousTop = m_Top;
    header->sizeAndFreed = static_cast<uint32_t>(size << 1);
    SetTop(user, user + size);
    Add(m_AllocatedBytes, size);
    UpdatePeak();
    AddCount(1);
    return user;
}

inline bool StackAllocator::DeallocateInBlock(void* ptr)
{
    if (!InBlock(ptr))
        return false;
    Subtract(m_AllocatedBytes, SizeOf(ptr));
    AddCount(-1);
    if (ptr != m_Top)
    {
        HeaderOf(ptr)->sizeAndFreed |= 1;
        return true;
    }
    // Pop the top and every block beneath it that was freed out of order.
    char* top = HeaderOf(m_Top)->previousTop;
    while (top != nullptr && (HeaderOf(top)->sizeAndFreed & 1) != 0)
        top = HeaderOf(top)->previousTop;
    SetTop(top);
    return true;
}
