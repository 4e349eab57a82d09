/*
 * Serves allocations by advancing through one block and passes whatever does not fit to the
 * allocator behind label TempJobAlloc. Frees and reallocations test first whether the pointer lies
 * in the block, and only then ask the overflow allocator. Overflow bytes are tallied along the
 * way, and their peak decides how far FrameMaintenance enlarges the block. That swap would
 * invalidate pointers into the old block, so it waits until no allocation is live.
 */
#include "Foundation/Allocator/StackAllocator.h"

#include <cstdint>

#include "Foundation/Allocator/LowLevelAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"

namespace
{
char* AlignUp(char* ptr, size_t alignment)
{
    // Works for powers of two only, as the mask clears the low bits: 0x1009 aligned to 16 becomes
    // 0x1018, then 0x1010.
    uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    return reinterpret_cast<char*>((p + alignment - 1) & ~(alignment - 1));
}
int OverflowAlignment(int alignment)
{
    return ((alignment - 1) | 15) + 1;
}
BaseAllocator* Overflow()
{
    return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
}
constexpr size_t kGrowthStep = 1024 * 1024;
}  // namespace

// A failed Malloc leaves a block size of 0, so no pointer counts as inside the block and every
// request goes to the overflow allocator.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_TopEnd(m_Block)
{
    m_ReservedBytes.store(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    if (void* user = AllocateInBlock(size, static_cast<size_t>(alignment)))
        return user;

    BaseAllocator* overflow = Overflow();
    void* block = overflow->Allocate(size, OverflowAlignment(alignment));
    if (block != nullptr)
    {
        // Counts the size the overflow allocator reports, not the requested one, because the free
        // subtracts that same figure.
        m_OverflowBytes += overflow->GetPtrSize(block);
        if (m_OverflowBytes > m_PeakOverflowBytes)
            m_PeakOverflowBytes = m_OverflowBytes;
    }
    return block;
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (DeallocateInBlock(ptr))
        return true;
    BaseAllocator* overflow = Overflow();
    if (!overflow->Contains(ptr))
        return false;
    // The size has to be read before the block is freed; the clamp below keeps the unsigned tally
    // from wrapping past zero.
    size_t size = overflow->GetPtrSize(ptr);
    m_OverflowBytes -= size < m_OverflowBytes ? size : m_OverflowBytes;
    overflow->Deallocate(ptr);
    return true;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t align = static_cast<size_t>(alignment);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = Overflow();
        if (!overflow->Contains(ptr))
            return nullptr;
        size_t oldSize = overflow->GetPtrSize(ptr);
        void* resized = overflow->Reallocate(ptr, size, OverflowAlignment(alignment));
        if (resized != nullptr)
        {
            m_OverflowBytes = m_OverflowBytes + overflow->GetPtrSize(resized) - oldSize;
            if (m_OverflowBytes > m_PeakOverflowBytes)
                m_PeakOverflowBytes = m_OverflowBytes;
        }
        return resized;
    }

    const size_t oldSize = SizeOf(ptr);
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    // Only the top can grow in place, into the free room after it. A block beneath it can merely
    // shrink, as growing would overwrite its successor; other cases, and misaligned blocks, are
    // copied.
    if (aligned && (ptr == m_Top || oldSize >= size))
    {
        char* end = m_Block + m_BlockSize;
        char* alignedTopEnd = AlignUp(TopEnd(), align);
        size_t room = alignedTopEnd <= end ? static_cast<size_t>(end - alignedTopEnd) : 0;
        bool fits = ptr == m_Top ? size < oldSize + room : true;
        if (fits && size < (size_t(1) << 31))
        {
            Header* header = HeaderOf(ptr);
            header->sizeAndFreed = static_cast<uint32_t>(size << 1) | (header->sizeAndFreed & 1);
            if (ptr == m_Top)
                SetTop(m_Top);
            Add(m_AllocatedBytes, size);
            Subtract(m_AllocatedBytes, oldSize);
            UpdatePeak();
            return ptr;
        }
    }
    return ReallocateByCopy(ptr, oldSize, size, alignment);
}

bool StackAllocator::Contains(const void* ptr)
{
    if (ptr != nullptr && ptr == m_Top)
        return true;
    if (m_Top != nullptr && InBlock(ptr))
        return true;
    return Overflow()->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    return InBlock(ptr) ? SizeOf(ptr) : Overflow()->GetPtrSize(ptr);
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    // Rounds up to a power of two, and past 2 MB in whole megabytes: 64 KB plus a 10 KB peak gives
    // 128 KB, while 2.5 MB gives 3 MB.
    const size_t wanted = m_BlockSize + m_PeakOverflowBytes;
    size_t size = 1;
    while (size < wanted)
        size = size <= kGrowthStep ? size * 2 : size + kGrowthStep;
    char* block = static_cast<char*>(LowLevelAllocator::Malloc(size));
    if (block == nullptr)
        return;  // keep the old block; try again at the next maintenance
    LowLevelAllocator::Free(m_Block);
    m_Block = block;
    m_BlockSize = size;
    SetTop(nullptr);
    m_ReservedBytes.store(size);
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

bool StackAllocator::Resize(size_t size)
{
    char* block = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size));
    if (block == nullptr)
        return false;
    m_Block = block;
    m_BlockSize = size;
    // Realloc may move the block, so an empty stack's end pointer is set to the new start.
    if (m_Top == nullptr)
        SetTop(nullptr);
    m_ReservedBytes.store(size);
    return true;
}
