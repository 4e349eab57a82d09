/*
 * Hands out aligned storage in three ways: from the engine's labelled heap, by moving a position
 * through one caller-owned block, or by moving it through a chain of heap blocks. The two bump
 * allocators share AlignUp and do not take single requests back. The chain serves requests from
 * its last block only, so bytes left over in an earlier block stay unused until Reset frees them
 * all.
 */
#include "Runtime/Animation/Constants/MoviraAllocator.h"

#include "Foundation/Allocator/MemoryManager.h"

namespace movira
{
namespace memory
{
namespace
{
uint8_t* AlignUp(uint8_t* pointer, size_t alignment)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    // The outer remainder turns a full step into none: at alignment 16, address 32 moves by 0 and
    // address 35 by 13.
    return pointer + ((alignment - address % alignment) % alignment);
}
}  // namespace

void* MoviraAllocator::Allocate(size_t size, size_t alignment)
{
    return TAVIX_MALLOC_ALIGNED(m_Label, size, int(alignment));
}

void MoviraAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        TAVIX_FREE(m_Label, pointer);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t* aligned = AlignUp(m_Current, alignment);
    const uint8_t* end = m_Start + m_Size;
    // The difference is taken only once aligned > end is ruled out, because a negative one would
    // turn into a huge size_t.
    if (aligned > end || size > size_t(end - aligned))
        return nullptr;
    m_Current = aligned + size;
    return aligned;
}

bool ChainedAllocator::AppendBlock(size_t capacity)
{
    // The header, then up to 15 bytes to reach a 16-byte boundary.
    const size_t kOverhead = sizeof(BlockHeader) + 15;
    void* memory = AllocateWithLabel(capacity + kOverhead, 16, kMemAnimation,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    block->start = AlignUp(reinterpret_cast<uint8_t*>(block + 1), 16);
    block->capacity = capacity;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    m_Current = block->start;
    return true;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Last == nullptr && !AppendBlock(m_DefaultBlockSize))
        return nullptr;
    // Counts the worst padding in advance, so aligning cannot push the result past the block: 5000
    // bytes at alignment 16 need 5015, and with a default of 4096 get a block of that capacity.
    const size_t needed = size + alignment - 1;
    const uint8_t* end = m_Last->start + m_Last->capacity;
    if (m_Current > end || needed > size_t(end - m_Current))
    {
        if (!AppendBlock(needed > m_DefaultBlockSize ? needed : m_DefaultBlockSize))
            return nullptr;
    }
    uint8_t* result = AlignUp(m_Current, alignment);
    m_Current = result + size;
    return result;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size != 0)
        AppendBlock(size);
}

void ChainedAllocator::Reset()
{
    for (BlockHeader* block = m_First; block != nullptr;)
    {
        // Read before the free, since the header lies inside the block being freed.
        BlockHeader* next = block->next;
        TAVIX_FREE(kMemAnimation, block);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_Current = nullptr;
}
}  // namespace memory
}  // namespace movira
