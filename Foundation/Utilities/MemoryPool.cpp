/*
 * Hands out equal-sized blocks from a singly linked free list whose links lie in the first bytes
 * of the free blocks. Allocate pops the head and asks for a new bubble when the list is empty;
 * Deallocate pushes onto the head, so the order of reuse is last in, first out. The second half
 * keeps a lazily made list of pools, which a cleanup callback deletes.
 */
#include "Foundation/Utilities/MemoryPool.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
constexpr int kBubblePage = 4096;
}

// The bubble size is rounded before the block count is derived from it: 5000 becomes 8192, which
// gives 85 blocks of 96 bytes and leaves 32 bytes unused. The order of the member declarations in
// the class makes this work.
MemoryPool::MemoryPool(bool, const char*, int blockSize, int bubbleSize, MemLabelIdentifier label,
                       int alignment)
    : m_BlockSize(std::max(blockSize, int(sizeof(void*)))),
      m_BubbleSize((bubbleSize + kBubblePage - 1) / kBubblePage * kBubblePage),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize), m_Bubbles(label), m_Alignment(alignment),
      m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    FreeAllBubbles();
    m_Bubbles.clear_dealloc();
}

void* MemoryPool::Allocate(size_t size)
{
    TAVIX_FAIL_IF(size > size_t(m_BlockSize),
                  FormatString("requested larger amount than block size! requested: %d, "
                               "blocksize: %d",
                               int(size), m_BlockSize)
                      .c_str(),
                  nullptr);
    if (m_FreeHead == nullptr)
    {
        AllocNewBubble();
        // AllocNewBubble returns nothing; a list that is still empty is the sign that it failed.
        if (m_FreeHead == nullptr)
            return nullptr;
    }
    void* block = m_FreeHead;
    m_FreeHead = *static_cast<void**>(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    *static_cast<void**>(block) = m_FreeHead;
    m_FreeHead = block;
}

// Threads a new bubble's blocks in address order in front of the free list.
void MemoryPool::AllocNewBubble()
{
    // A bubble smaller than one block would hold nothing.
    if (!m_AllocateNewBubbles || m_BlocksPerBubble == 0)
        return;
    auto* bubble = static_cast<char*>(
        AllocateWithLabel(size_t(m_BubbleSize), m_Alignment, m_Label, 0, __FILE__, __LINE__));
    TAVIX_FAIL_IF(bubble == nullptr, "out of memory!");
    m_Bubbles.push_back(bubble);
    // With 64-byte blocks, offset 0 links to 64, 64 to 128 and so on; the last block then takes
    // the old head.
    for (int k = 0; k + 1 < m_BlocksPerBubble; ++k)
        *reinterpret_cast<void**>(bubble + k * m_BlockSize) = bubble + (k + 1) * m_BlockSize;
    *reinterpret_cast<void**>(bubble + (m_BlocksPerBubble - 1) * m_BlockSize) = m_FreeHead;
    m_FreeHead = bubble;
}

void MemoryPool::FreeAllBubbles()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear();
    // The old head points into memory just given back, so the next Allocate has to start with a
    // new bubble.
    m_FreeHead = nullptr;
}

// The list of static pools.

namespace
{
using StaticPoolList = dynamic_array<MemoryPool*>;
StaticPoolList* s_StaticPools = nullptr;

void CreateStaticPoolList(void*)
{
    // Either the init pass or an earlier RegisterStaticMemoryPool may get here first; the test
    // keeps a list that already holds pools.
    if (s_StaticPools == nullptr)
        s_StaticPools = TAVIX_NEW(StaticPoolList, kMemPoolAlloc)(kMemPoolAlloc);
}

void DestroyStaticPoolList(void*)
{
    if (s_StaticPools == nullptr)
        return;
    for (MemoryPool* pool : *s_StaticPools)
        TAVIX_DELETE(pool, kMemPoolAlloc);
    TAVIX_DELETE(s_StaticPools, kMemPoolAlloc);
    // Null makes a second cleanup return early and lets a later registration build a new list.
    s_StaticPools = nullptr;
}

InitCleanupRegistration s_StaticPoolRegistration(&CreateStaticPoolList, &DestroyStaticPoolList, 0);
}  // namespace

void RegisterStaticMemoryPool(MemoryPool* pool)
{
    CreateStaticPoolList(nullptr);
    s_StaticPools->push_back(pool);
}
