/*
 * Carves chunks from a few fixed-size blocks by atomically advancing a count, and takes a lock
 * only to change the current block or to handle overflow chunks. Each chunk carries a 16-byte
 * header in front of the user pointer, from which sizes and overflow chunk starts are read back.
 * Deallocate lowers a block's live count, and a block at zero can be started over from its
 * beginning. When no block is available the current index is -1 and requests become separately
 * allocated overflow chunks, kept in an ownership map until freed.
 */
#include "Foundation/Allocator/ThreadsafeLinearAllocator.h"

#include <new>

#include "Foundation/Allocator/LowLevelAllocator.h"
#include "Foundation/Allocator/MemoryManager.h"

namespace
{
// The 16 bytes before a user pointer.
struct ChunkHeader
{
    uint64_t size;      // requested size
    // The block index has 8 bits, so it holds 0 to 255, and the offset has the 23 above them.
    // Offset 64 in block 2 gives 64 * 512 + 2 * 2 = 32772. Deallocate reads back only the offset,
    // and only for overflow chunks.
    uint32_t location;  // offset from the chunk start << 9 | block index << 1 | overflow
    uint32_t marker;
};
static_assert(sizeof(ChunkHeader) == 16);

// Valid only for a user pointer made by WriteChunk; for other memory the 16 bytes in front are not
// a header.
ChunkHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<ChunkHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                          sizeof(ChunkHeader));
}

char* WriteChunk(char* chunk, size_t size, size_t alignment, int blockIndex, bool overflow)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(chunk);
    // Alignment must be a power of two, at least 16. The result lies 16 to alignment + 15 bytes
    // past the start, so the header always fits in front and size bytes fit behind within the
    // chunk. Start 4112 with alignment 64 gives 4191 rounded down to 4160, an offset of 48.
    char* user = reinterpret_cast<char*>((start + alignment + 15) & ~(alignment - 1));
    ChunkHeader* header = HeaderOf(user);
    header->size = size;
    header->location = static_cast<uint32_t>(user - chunk) << 9 |
                       static_cast<uint32_t>(blockIndex) << 1 | (overflow ? 1u : 0u);
    header->marker = ThreadsafeLinearAllocator::kLiveMarker;
    return user;
}
}  // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maximumBlocks,
                                                     const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_MaximumBlocks(maximumBlocks)
{
    m_Blocks = static_cast<Block*>(LowLevelAllocator::Calloc(maximumBlocks, sizeof(Block)));
    // Calloc gives only zeroed storage; the atomics have to be constructed in it before use.
    for (int i = 0; i < maximumBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}};
    // Creates block 0. If its memory cannot be had, the index stays -1 and requests go to
    // overflow.
    MakeFreeBlockCurrent();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (int i = 0; i < m_Created.load(); ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    LowLevelAllocator::Free(m_Blocks);
}

// Under m_Mutex (or during construction).
bool ThreadsafeLinearAllocator::MakeFreeBlockCurrent()
{
    const int current = m_Current.load();
    const int created = m_Created.load();
    for (int i = 0; i < created; ++i)
    {
        if (i != current && m_Blocks[i].live.load() == 0)
        {
            m_Blocks[i].used.store(0);
            m_Current.store(i);
            return true;
        }
    }
    if (created >= m_MaximumBlocks)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    // The memory pointer is set before the count is raised, because BlockIndexOf scans the first
    // m_Created blocks without a lock.
    m_Blocks[created].memory = memory;
    m_Blocks[created].used.store(0);
    m_Blocks[created].live.store(0);
    m_Created.store(created + 1);
    m_Current.store(created);
    return true;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    const size_t align = alignment < 16 ? 16 : static_cast<size_t>(alignment);
    // The worst case WriteChunk can need: 100 bytes at alignment 64 take 179.
    const size_t chunkSize = size + align + 15;
    if (chunkSize >= static_cast<size_t>(m_BlockSize))
        return AllocateOverflow(size, align, chunkSize);
    const int64_t n = static_cast<int64_t>(chunkSize);
    for (;;)
    {
        const int current = m_Current.load();
        if (current == -1)
            return AllocateOverflow(size, align, chunkSize);
        Block& block = m_Blocks[current];
        // Raise the live count before claiming bytes, so the block is never
        // reset while a chunk is being carved from it.
        block.live.fetch_add(1);
        // A failed claim is not taken back, so a full block stays full until it is reset. With
        // 1031-byte chunks in a 4096-byte block the fourth claim reaches 4124 and fails.
        const int64_t used = block.used.fetch_add(n) + n;
        if (used <= m_BlockSize)
            return WriteChunk(block.memory + used - n, size, align, current, false);
        block.live.fetch_sub(1);
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Several threads may find the same block full. The first to get the lock switches blocks;
        // the others see a changed index and just try again.
        if (m_Current.load() == current && !MakeFreeBlockCurrent())
        {
            int expected = current;
            m_Current.compare_exchange_strong(expected, -1);
        }
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t alignment, size_t chunkSize)
{
    // Raised before the chunk enters the map and lowered only after it leaves, so a count of zero
    // lets IsOverflowChunk skip the lock without missing a chunk.
    m_LiveOverflow.fetch_add(1);
    char* chunk = static_cast<char*>(
        AllocateWithLabel(chunkSize, 16, kMemTempOverflow, 0, __FILE__, __LINE__));
    if (chunk == nullptr)
    {
        m_LiveOverflow.fetch_sub(1);
        return nullptr;
    }
    char* user = WriteChunk(chunk, size, alignment, 0, true);
    std::lock_guard<std::recursive_mutex> lock(m_OverflowMutex);
    ptrdiff_t bookkeeping = 0;
    // A chunk missing from the map would later be taken for a foreign pointer, so it is given back
    // at once and the request fails.
    if (!m_OverflowChunks.Insert(user, &bookkeeping))
    {
        FreeWithLabel(chunk, kMemTempOverflow);
        m_LiveOverflow.fetch_sub(1);
        return nullptr;
    }
    return user;
}

int ThreadsafeLinearAllocator::BlockIndexOf(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    const int created = m_Created.load();
    for (int i = 0; i < created; ++i)
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
            return i;
    return -1;
}

bool ThreadsafeLinearAllocator::IsOverflowChunk(const void* ptr)
{
    if (m_LiveOverflow.load() == 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_OverflowMutex);
    return m_OverflowChunks.Contains(ptr);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const int index = BlockIndexOf(ptr);
    if (index >= 0)
    {
        // Written before the live count drops: after that the block may be reset and another
        // thread's header may stand here.
        HeaderOf(ptr)->marker = kFreedMarker;
        Block& block = m_Blocks[index];
        if (block.live.fetch_sub(1) == 1 && m_Current.load() == -1)
        {
            // The allocator had run out of blocks: this emptied one serves again.
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            // Checked again under the lock, since another thread may have supplied a block or
            // claimed from this one meanwhile.
            if (m_Current.load() == -1 && block.live.load() == 0)
            {
                block.used.store(0);
                m_Current.store(index);
            }
        }
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_OverflowMutex);
        ptrdiff_t bookkeeping = 0;
        if (m_OverflowChunks.Erase(ptr, &bookkeeping))
        {
            ChunkHeader* header = HeaderOf(ptr);
            header->marker = kFreedMarker;
            // The underlying allocator knows the chunk start, not the aligned user pointer, so the
            // stored offset leads back to it. The header must be read before the chunk is freed.
            char* chunk = static_cast<char*>(ptr) - (header->location >> 9);
            FreeWithLabel(chunk, kMemTempOverflow);
            m_LiveOverflow.fetch_sub(1);
            return;
        }
    }
    // Not a chunk of ours (a temporary block that fell back to the default
    // allocator, say): its owner frees it.
    FreeWithLabel(ptr, kMemDefault);
}

// True even for null or a foreign pointer, since Deallocate passes the latter on.
bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    Deallocate(ptr);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    // Must come before the header is read, as foreign blocks have no such header.
    if (!Contains(ptr))
        return ReallocateWithLabel(ptr, size, alignment, kMemDefault, 0, __FILE__, __LINE__);
    const size_t stored = HeaderOf(ptr)->size;
    const size_t align = alignment < 16 ? 16 : static_cast<size_t>(alignment);
    // The stored size is not lowered, so a 100-byte chunk shrunk to 80 can go back to 100 in
    // place. Size zero also keeps the chunk.
    if (stored >= size && (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0)
        return ptr;
    return ReallocateByCopy(ptr, stored, size, alignment);
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr)
{
    return BlockIndexOf(ptr) >= 0 || IsOverflowChunk(ptr);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    return static_cast<size_t>(HeaderOf(ptr)->size);
}

// Counts whole chunks, including freed ones in a block that still has a live chunk. Overflow
// chunks are left out.
size_t ThreadsafeLinearAllocator::AllocatedBytes()
{
    size_t total = 0;
    const int created = m_Created.load();
    for (int i = 0; i < created; ++i)
    {
        if (m_Blocks[i].live.load() == 0)
            continue;
        int64_t used = m_Blocks[i].used.load();
        // Failed claims leave a full block's count above its size.
        total += static_cast<size_t>(used < m_BlockSize ? used : m_BlockSize);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::ReservedBytes()
{
    return static_cast<size_t>(m_Created.load()) * static_cast<size_t>(m_BlockSize);
}
