#pragma once
// MemoryPool: blocks of one fixed size carved from large chunks ("bubbles")
// taken from the memory manager, handed back in constant time through a free
// list threaded through the blocks themselves. Bubbles are freed only all
// together, by FreeAllBubbles or destruction. One thread at a time.

#include <cstddef>

#include "Foundation/Utilities/DynamicArray.h"

class MemoryPool
{
public:
    // The block size is at least 8 (a free block holds the next free block's
    // address); the bubble size is rounded up to whole 4096-byte pages. The flag
    // and the name are not kept. No bubble is allocated yet.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int bubbleSize,
               MemLabelIdentifier label = kMemPoolAlloc, int alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of at least size bytes, or null (reported) when size is larger
    // than the block size or no bubble can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // The block is the next one handed out; null is ignored.
    void Deallocate(void* block);

    // Frees every bubble: every block handed out before is invalid afterwards.
    void FreeAllBubbles();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeHead = nullptr;
    bool m_AllocateNewBubbles = true;
    int m_Alignment;
    MemLabelIdentifier m_Label;
};

// Puts a pool on the process-wide list of static pools, which the runtime
// cleanup destroys together with every pool on it. The list owns the pool,
// which must have been made with TAVIX_NEW(MemoryPool, kMemPoolAlloc).
void RegisterStaticMemoryPool(MemoryPool* pool);
