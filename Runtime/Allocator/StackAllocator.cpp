/*
 * Carves allocations upward from m_Block and links each to the one before it through its header,
 * so m_Top and the previousTop chain describe the whole stack. TryDeallocate marks a buried block
 * as freed and unlinks it once everything above it is gone. Pointers outside the block go to the
 * allocator that Overflow returns, with their bytes counted in m_OverflowBytes. FrameMaintenance
 * sizes a larger block from the peak of that count, and swaps it in only while nothing is live,
 * because live pointers would dangle.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include <cstdint>

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManagerClass.h"

namespace
{
// The 16 bytes before a user pointer: the previous top, then (size << 1) | freed.
struct Header
{
    char* previousTop;
    // Bit 0 is the freed flag, so a size must stay below 2^31: 100 bytes are stored as 200 while
    // live and as 201 once freed.
    uint32_t sizeAndFreed;
    uint32_t unused;
};
static_assert(sizeof(Header) == 16);

Header* HeaderOf(const void* ptr)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                     sizeof(Header));
}
size_t SizeOf(const void* ptr)
{
    return HeaderOf(ptr)->sizeAndFreed >> 1;
}
bool IsFreed(const void* ptr)
{
    return (HeaderOf(ptr)->sizeAndFreed & 1) != 0;
}
char* AlignUp(char* ptr, size_t alignment)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    // Holds for powers of two only: 37 aligned to 16 is (37 + 15) & ~15 = 48.
    return reinterpret_cast<char*>((p + alignment - 1) & ~(alignment - 1));
}
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
// Raises an alignment to at least 16 and leaves larger powers of two alone: 8 gives (7 | 15) + 1 =
// 16, 32 gives (31 | 15) + 1 = 32.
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

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0)
{
    // After a failed Malloc the size is 0, so Allocate finds no room and sends every request to
    // overflow.
    m_ReservedBytes.store(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

char* StackAllocator::TopEnd() const
{
    return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block;
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    char* start = AlignUp(TopEnd(), align);
    char* end = m_Block + m_BlockSize;
    // The header lies directly below the user pointer. Rounding its room up keeps that pointer
    // aligned: with an alignment of 64, the header fills the last 16 of 64 bytes.
    const size_t headerRoom = AlignUp(sizeof(Header), align);
    if (start < end && static_cast<size_t>(end - start) >= AlignUp(size + headerRoom, align) &&
        size < (size_t(1) << 31))
    {
        char* user = start + headerRoom;
        Header* header = HeaderOf(user);
        header->previousTop = m_Top;
        header->sizeAndFreed = static_cast<uint32_t>(size << 1);
        m_Top = user;
        Add(m_AllocatedBytes, size);
        Add(m_OverheadBytes, sizeof(Header));
        UpdatePeak();
        AddCount(1);
        return user;
    }

    BaseAllocator* overflow = Overflow();
    void* block = overflow->Allocate(size, OverflowAlignment(alignment));
    if (block != nullptr)
    {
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
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = Overflow();
        if (!overflow->Contains(ptr))
            return false;
        // Read before Deallocate, after which the block can no longer be asked for its size.
        size_t size = overflow->GetPtrSize(ptr);
        m_OverflowBytes -= size < m_OverflowBytes ? size : m_OverflowBytes;
        overflow->Deallocate(ptr);
        return true;
    }
    Subtract(m_AllocatedBytes, SizeOf(ptr));
    Subtract(m_OverheadBytes, sizeof(Header));
    AddCount(-1);
    if (ptr != m_Top)
    {
        // A buried block keeps its header and its place, since the chain above still leads through
        // it.
        HeaderOf(ptr)->sizeAndFreed |= 1;
        return true;
    }
    // Pop the top and every block beneath it that was freed out of order.
    m_Top = HeaderOf(m_Top)->previousTop;
    // With A, B and C stacked, freeing B only marks it; freeing C then pops both C and B and
    // leaves A on top.
    while (m_Top != nullptr && IsFreed(m_Top))
        m_Top = HeaderOf(m_Top)->previousTop;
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
    // A block can stay where it is when it does not grow, or when it is the top and nothing lies
    // above it. Anything else is copied.
    if (aligned && (ptr == m_Top || oldSize >= size))
    {
        char* end = m_Block + m_BlockSize;
        char* alignedTopEnd = AlignUp(TopEnd(), align);
        size_t room = alignedTopEnd <= end ? static_cast<size_t>(end - alignedTopEnd) : 0;
        // For a top of 100 bytes with 48 bytes of room, sizes up to 147 fit in place.
        bool fits = ptr == m_Top ? size < oldSize + room : true;
        if (fits && size < (size_t(1) << 31))
        {
            Header* header = HeaderOf(ptr);
            header->sizeAndFreed = static_cast<uint32_t>(size << 1) | (header->sizeAndFreed & 1);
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
    // In an empty stack no address inside the block is live, so none is claimed here.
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
    // Waits until the overflow blocks are returned too, and does nothing if the block has been
    // large enough.
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    const size_t wanted = m_BlockSize + m_PeakOverflowBytes;
    size_t size = 1;
    // Doubles up to 2 MiB, then adds 1 MiB at a time: a wanted size of 2.5 MiB gives 3 MiB.
    while (size < wanted)
        size = size <= kGrowthStep ? size * 2 : size + kGrowthStep;
    char* block = static_cast<char*>(LowLevelAllocator::Malloc(size));
    if (block == nullptr)
        return;  // keep the old block; try again at the next maintenance
    LowLevelAllocator::Free(m_Block);
    m_Block = block;
    m_BlockSize = size;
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
    m_ReservedBytes.store(size);
    return true;
}
