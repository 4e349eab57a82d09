#pragma once
// A queue of 32-bit instance IDs with exactly one producer (the loading
// thread) and one consumer (the main thread), neither taking a lock. Entries
// live in a chain of power-of-two ring buffers ("chunks"): the producer writes
// into the newest, the consumer reads from the oldest. When the write chunk
// fills up, the producer links a new chunk as large as every chunk still held
// together (so sizes run 4096, 4096, 8192, 16384, ... bytes while nothing is
// freed); the consumer frees a chunk once it is drained and a newer one exists.
// When the consumer keeps up, the first chunk is reused as a ring.

#include <atomic>
#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"

class IntegrationQueue
{
public:
    enum : uint32_t
    {
        kFirstChunkSize = 4096,
        kNoLimit = 0xFFFFFFFFu,
    };

    explicit IntegrationQueue(MemLabelIdentifier label, uint32_t firstChunkSize = kFirstChunkSize,
                              uint32_t maxBytes = kNoLimit);
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer. False only when the byte limit is reached.
    bool Push(int32_t value);
    // Consumer. False when nothing is stored.
    bool TryPop(int32_t& value);

    // Either side.
    bool IsEmpty() const { return m_StoredBytes.load(std::memory_order_acquire) == 0; }
    int32_t GetStoredBytes() const { return m_StoredBytes.load(std::memory_order_acquire); }
    // The sizes of the chunks held, in bytes.
    int32_t GetCapacity() const { return m_Capacity.load(std::memory_order_acquire); }

    // Frees every chunk; neither side may use the queue afterwards. Called by
    // the consumer once the producer is done.
    void FreeAllChunks();

private:
    struct Chunk
    {
        uint8_t* buffer;
        uint32_t size;  // power of two
        std::atomic<uint32_t> readPosition;
        std::atomic<uint32_t> writePosition;
        std::atomic<Chunk*> next;
    };

    Chunk* CreateChunk(uint32_t size);
    void FreeChunk(Chunk* chunk);
    // Moves the consumer past a drained chunk when a newer one exists.
    bool AdvanceReadChunk();

    uint32_t m_MaxBytes;
    int32_t m_FirstChunkSize;
    MemLabelIdentifier m_Label;
    std::atomic<int32_t> m_Capacity{0};
    std::atomic<int32_t> m_StoredBytes{0};
    Chunk* m_ReadChunk = nullptr;   // consumer's
    Chunk* m_WriteChunk = nullptr;  // producer's
};
