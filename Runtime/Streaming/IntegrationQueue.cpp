/*
 * Passes 32-bit values from one pushing thread to one popping thread without a lock. Push copies a
 * value into the write chunk and then raises the write position with release order; TryPop loads
 * that position with acquire order, so it sees the bytes of each value it counts. Each side owns
 * its chunk pointer, and the two meet in a chunk's atomics and in the two byte totals.
 */
#include "Runtime/Streaming/IntegrationQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
// Gives the smallest power of two that is at least value, and never less than 4, so one entry
// fits: 5 gives 8, 4096 stays 4096. The value must not exceed 2^31.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t size = 4;
    while (size < value)
        size <<= 1;
    return size;
}

// The chunk record and its buffer share one block; the buffer starts 16-aligned.
constexpr size_t kHeaderBytes = 64;
}  // namespace

IntegrationQueue::IntegrationQueue(MemLabelIdentifier label, uint32_t firstChunkSize,
                                   uint32_t maxBytes)
    : m_MaxBytes(maxBytes), m_FirstChunkSize(int32_t(NextPowerOfTwo(firstChunkSize))),
      m_Label(label)
{
    m_ReadChunk = m_WriteChunk = CreateChunk(uint32_t(m_FirstChunkSize));
    m_Capacity.store(m_FirstChunkSize);
}

IntegrationQueue::~IntegrationQueue()
{
    FreeAllChunks();
}

IntegrationQueue::Chunk* IntegrationQueue::CreateChunk(uint32_t size)
{
    static_assert(sizeof(Chunk) <= kHeaderBytes, "chunk record outgrew its header");
    auto* block = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(m_Label, kHeaderBytes + size, 16));
    Chunk* chunk = new (block) Chunk;
    chunk->buffer = block + kHeaderBytes;
    chunk->size = size;
    // Relaxed stores are enough because the other thread can't see the chunk until Push links it
    // with a release store.
    chunk->readPosition.store(0, std::memory_order_relaxed);
    chunk->writePosition.store(0, std::memory_order_relaxed);
    chunk->next.store(nullptr, std::memory_order_relaxed);
    return chunk;
}

void IntegrationQueue::FreeChunk(Chunk* chunk)
{
    // Placement new built the record, so its destructor is called by hand; the buffer goes with
    // the block.
    chunk->~Chunk();
    TAVIX_FREE(m_Label, chunk);
}

bool IntegrationQueue::Push(int32_t value)
{
    Chunk* chunk = m_WriteChunk;
    if (chunk == nullptr)
        return false;
    const uint32_t size = chunk->size;
    const uint32_t write = chunk->writePosition.load(std::memory_order_relaxed);
    const uint32_t read = chunk->readPosition.load(std::memory_order_acquire);
    // Positions are never reset; the mask turns them into offsets. With size 4096, write 4100 and
    // read 8, 4092 bytes remain before the end but only 4 are free, so space is 4.
    uint32_t space = std::min(size - (write & (size - 1)), size - (write - read));
    space = std::min(space, m_MaxBytes - uint32_t(m_StoredBytes.load(std::memory_order_acquire)));
    if (space < sizeof value)
        return false;

    std::memcpy(chunk->buffer + (write & (size - 1)), &value, sizeof value);
    chunk->writePosition.fetch_add(sizeof value, std::memory_order_release);
    m_StoredBytes.fetch_add(sizeof value, std::memory_order_acq_rel);

    // A full chunk gets its successor at once, so the next entry always has room.
    const uint32_t readNow = chunk->readPosition.load(std::memory_order_acquire);
    // At the byte limit no successor is made, and the chunk takes values again once some are
    // popped.
    if (write + sizeof value - readNow == size &&
        uint32_t(m_StoredBytes.load(std::memory_order_acquire)) < m_MaxBytes)
    {
        // Chunks of 4096 and 8192 bytes total 12288, so the next gets 16384.
        uint32_t newSize = NextPowerOfTwo(uint32_t(m_Capacity.load(std::memory_order_acquire)));
        Chunk* next = CreateChunk(newSize);
        m_WriteChunk = next;
        m_Capacity.fetch_add(int32_t(newSize), std::memory_order_acq_rel);
        // Publishing the link hands the full chunk to the consumer for good:
        // this side never touches it again.
        chunk->next.store(next, std::memory_order_release);
    }
    return true;
}

bool IntegrationQueue::AdvanceReadChunk()
{
    Chunk* chunk = m_ReadChunk;
    // The link first: once it is set, the chunk's write position is final.
    Chunk* next = chunk->next.load(std::memory_order_acquire);
    if (next == nullptr || chunk->writePosition.load(std::memory_order_acquire) !=
                               chunk->readPosition.load(std::memory_order_relaxed))
        return false;
    m_ReadChunk = next;
    // The size is read before FreeChunk, which releases the record holding it.
    m_Capacity.fetch_sub(int32_t(chunk->size), std::memory_order_acq_rel);
    FreeChunk(chunk);
    return true;
}

bool IntegrationQueue::TryPop(int32_t& value)
{
    if (m_ReadChunk == nullptr)
        return false;
    for (;;)
    {
        Chunk* chunk = m_ReadChunk;
        const uint32_t read = chunk->readPosition.load(std::memory_order_relaxed);
        const uint32_t write = chunk->writePosition.load(std::memory_order_acquire);
        if (write - read < sizeof value)
        {
            // The pop that drained this chunk may have run before its successor was linked, so the
            // move is tried again here.
            if (!AdvanceReadChunk())
                return false;
            continue;
        }
        std::memcpy(&value, chunk->buffer + (read & (chunk->size - 1)), sizeof value);
        // Raised only after the copy, since Push may overwrite the slot from then on.
        chunk->readPosition.fetch_add(sizeof value, std::memory_order_release);
        m_StoredBytes.fetch_sub(sizeof value, std::memory_order_acq_rel);
        AdvanceReadChunk();
        return true;
    }
}

void IntegrationQueue::FreeAllChunks()
{
    Chunk* chunk = m_ReadChunk;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        FreeChunk(chunk);
        chunk = next;
    }
    // Null pointers make a second call, such as the destructor's, find nothing to free.
    m_ReadChunk = m_WriteChunk = nullptr;
    m_Capacity.store(0);
    m_StoredBytes.store(0);
}
