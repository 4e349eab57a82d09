#pragma once
// Lock-free bump allocation in fixed blocks shared by all threads, for memory
// that jobs hand between threads within a frame. A block is reused once all of
// its chunks are freed; what does not fit goes to label TempOverflow.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Foundation/Allocator/AllocationOwnershipMap.h"
#include "Foundation/Allocator/BaseAllocator.h"

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(int blockSize, int maximumBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    // A pointer that is not one of this allocator's chunks goes to the default
    // allocator's owner search.
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    // True for a pointer inside a block or for a live overflow chunk.
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t AllocatedBytes() override;
    size_t ReservedBytes() override;

    // The header marker of a live chunk, and of a freed one.
    static constexpr uint32_t kLiveMarker = 0xCACEF00D;
    static constexpr uint32_t kFreedMarker = 0xCDCDCDCD;

    int GetCurrentBlockIndex() const { return m_Current.load(); }
    int GetBlockCount() const { return m_Created.load(); }
    int GetLiveOverflowCount() const { return m_LiveOverflow.load(); }

private:
    struct Block
    {
        char* memory;
        std::atomic<int64_t> used;
        std::atomic<int32_t> live;
    };

    bool MakeFreeBlockCurrent();
    int BlockIndexOf(const void* ptr) const;
    void* AllocateOverflow(size_t size, size_t alignment, size_t chunkSize);
    bool IsOverflowChunk(const void* ptr);

    Block* m_Blocks;
    std::atomic<int32_t> m_Current{-1};
    std::atomic<int32_t> m_Created{0};
    std::atomic<int32_t> m_LiveOverflow{0};
    int32_t m_BlockSize;
    int32_t m_MaximumBlocks;
    std::recursive_mutex m_Mutex;
    // The live overflow chunks, so that they are told apart from every other
    // block of the default allocator.
    AllocationOwnershipMap m_OverflowChunks;
    std::recursive_mutex m_OverflowMutex;
};
