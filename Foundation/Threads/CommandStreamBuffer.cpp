/*
 * Carries a byte stream from one writer to one reader through a single buffer, which is a ring
 * between two threads, a growing block, or borrowed read-only memory. Each side reserves space by
 * moving a private position and makes its progress visible only by publishing a running total: the
 * writer when it submits, the reader when it releases. A position plus the base of its lap gives
 * that total, modulo 2^32. A side that reaches its cached limit reads the other's total again and,
 * in threaded mode, spins and then sleeps on its semaphore. Both sides must request the same sizes
 * and alignments in the same order, because each works out padding and wraps for itself.
 */
#include "Foundation/Threads/CommandStreamBuffer.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Utilities/HighResolutionTime.h"
#include "Platform/Host/HostTime.h"

namespace
{
constexpr MemLabelIdentifier kStreamLabel = kMemUtility;

inline uint32_t RoundUp(uint32_t value, uint32_t alignment)
{
    // Works for alignments that are not powers of two; 0 and 1 leave the value alone. 13 with
    // alignment 8 gives 20 / 8 * 8 = 16.
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

// How far a side may go in the current lap: the other side's total minus the
// lap's base, taken modulo 2^32 as a signed distance and kept within the buffer.
inline uint32_t LapLimit(uint32_t total, uint32_t base, uint32_t bufferSize)
{
    // The signed difference survives wrapping of the totals. With base 1024 and total 1000 it is
    // -24: the other side has not reached this lap, so the limit is 0. Distances must stay below
    // 2^31.
    const int32_t distance = static_cast<int32_t>(total - base);
    return distance <= 0 ? 0 : std::min(static_cast<uint32_t>(distance), bufferSize);
}
}  // namespace

void CommandStreamBuffer::Create(Mode mode, uint32_t size)
{
    // Also resets the spin count, growth step and callbacks, so those have to be set after Create.
    Destroy();
    m_Mode = mode;
    if (size > 0)
    {
        m_Buffer =
            static_cast<char*>(AllocateWithLabel(size, 64, kStreamLabel, 0, __FILE__, __LINE__));
        // A failed allocation leaves a buffer of size zero.
        m_BufferSize = m_Buffer != nullptr ? size : 0;
    }
    m_WriteLimit = m_BufferSize;
    if (mode == kModeThreaded)
    {
        // The semaphores exist only in threaded mode; submit and release test for null to skip
        // waking.
        m_WriterSemaphore = TAVIX_NEW(Semaphore, kStreamLabel)();
        m_ReaderSemaphore = TAVIX_NEW(Semaphore, kStreamLabel)();
    }
}

void CommandStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    // The memory is borrowed: Destroy does not free it in this mode, and the caller must keep it
    // alive. The write limit stays 0, so non-empty writes are refused.
    m_Buffer = static_cast<char*>(const_cast<void*>(data));
    m_BufferSize = size;
    m_ReadLimit = size;
    m_WriterTotal.store(size);
}

// Rewinds both sides but keeps the allocation for reuse. The plain fields are not synchronised, so
// neither side may be active.
void CommandStreamBuffer::ResetGrowable()
{
    m_ReadPos = m_ReadLimit = m_ReadBase = 0;
    m_WritePos = m_WriteBase = 0;
    m_WriteLimit = m_BufferSize;
    m_ReaderTotal.store(0);
    m_WriterTotal.store(0);
}

void CommandStreamBuffer::Destroy()
{
    // Must run before m_Mode is reset below, since the mode tells whether the buffer is owned.
    if (m_Mode == kModeThreaded || m_Mode == kModeGrowable)
        FreeWithLabel(m_Buffer, kStreamLabel);
    TAVIX_DELETE(m_WriterSemaphore, kStreamLabel);
    TAVIX_DELETE(m_ReaderSemaphore, kStreamLabel);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowthStep = kDefaultGrowthStep;
    m_SpinCount = kDefaultSpinCount;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderBlockedSeconds = 0.0;
    m_WriterBlockedSeconds = 0.0;
    m_ReaderCallback = nullptr;
    m_WriterCallback = nullptr;
    // Comes after m_BufferSize is zeroed, so the write limit becomes 0 as well.
    ResetGrowable();
}

uint32_t CommandStreamBuffer::GetCurrentSize() const
{
    // When growable this is the bytes written so far, submitted or not; otherwise it is the
    // capacity.
    return m_Mode == kModeGrowable ? m_WritePos : m_BufferSize;
}

void CommandStreamBuffer::Wake(std::atomic<int32_t>& waiting, Semaphore* semaphore)
{
    // Only the caller that turns the flag from 1 to 0 signals, so each raised flag yields one
    // signal even when both sides try at once.
    int32_t expected = 1;
    if (waiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        semaphore->Signal();
}

// lastSeen is the total that proved too small. Comparing against it after raising the flag closes
// the gap in which the other side could publish, find no waiter and send no signal.
void CommandStreamBuffer::Block(bool reader, uint32_t lastSeen)
{
    std::atomic<int32_t>& waiting = reader ? m_ReaderWaiting : m_WriterWaiting;
    Semaphore* own = reader ? m_ReaderSemaphore : m_WriterSemaphore;
    const std::atomic<uint32_t>& other = reader ? m_WriterTotal : m_ReaderTotal;
    const WaitCallback callback = reader ? m_ReaderCallback : m_WriterCallback;

    // A locked add: a full barrier before the other side's total is read again.
    waiting.fetch_add(1, std::memory_order_seq_cst);
    // A publication that raced with raising the flag must not be slept through.
    if (other.load(std::memory_order_seq_cst) != lastSeen)
        Wake(waiting, own);
    // The other side may be waiting for what this side has released.
    if (reader)
        Wake(m_WriterWaiting, m_WriterSemaphore);
    else
        Wake(m_ReaderWaiting, m_ReaderSemaphore);
    if (callback != nullptr)
        callback(true);
    const uint64_t start = HostGetTicks();
    // Returns at once if the race check above already signalled. Waking promises only some
    // progress, so the caller checks its limit again.
    own->WaitForSignal();
    const double seconds = static_cast<double>(TicksToNanoseconds(HostGetTicks() - start)) * 1e-9;
    (reader ? m_ReaderBlockedSeconds : m_WriterBlockedSeconds) += static_cast<float>(seconds);
    if (callback != nullptr)
        callback(false);
}

uint32_t CommandStreamBuffer::WaitForLimit(bool reader, uint32_t end, uint32_t base, bool wait)
{
    const std::atomic<uint32_t>& other = reader ? m_WriterTotal : m_ReaderTotal;
    // The writer may run a whole buffer ahead of what the reader released.
    const uint32_t ahead = reader ? 0 : m_BufferSize;
    // Acquire pairs with the exchange that published the total, so the bytes it covers, or the
    // release of their space, are visible first. For the writer, reader total 300, size 1024 and
    // base 1024 give limit 300.
    uint32_t seen = other.load(std::memory_order_acquire);
    uint32_t limit = LapLimit(seen + ahead, base, m_BufferSize);
    for (int checks = 0; wait && end > limit;)
    {
        // The count is not reset, so once the spins are used up every further check blocks.
        if (checks < m_SpinCount)
            ++checks;
        else
            Block(reader, seen);
        seen = other.load(std::memory_order_acquire);
        limit = LapLimit(seen + ahead, base, m_BufferSize);
    }
    return limit;
}

// Writer.

bool CommandStreamBuffer::GetWriteSpace(uint32_t& begin, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        // Grow by the request or the growth step, and always far enough for end
        // (an aligned begin may already lie past the old size).
        const uint32_t grown = std::max(m_BufferSize + std::max(end - begin, m_GrowthStep), end);
        // Offsets stay valid but the block may move, so pointers returned earlier must not be used
        // after another write.
        void* buffer =
            ReallocateWithLabel(m_Buffer, grown, 16, kStreamLabel, 0, __FILE__, __LINE__);
        if (buffer == nullptr)
            return false;
        m_Buffer = static_cast<char*>(buffer);
        m_BufferSize = grown;
        m_WriteLimit = grown;
        return true;
    }
    if (m_Mode != kModeThreaded)
        return false;
    // A request is not split across the end: the tail is skipped and counted as used. With size
    // 1024, begin 1000 and end 1040 become 0 and 40 in the next lap. A request must fit the whole
    // buffer, or the wait below cannot end.
    if (end > m_BufferSize)
    {
        end -= begin;
        begin = 0;
        m_WritePos = 0;
        m_WriteBase += m_BufferSize;
    }
    // Waiting publishes nothing, so the writer must have submitted enough for the reader to free
    // this space.
    m_WriteLimit = WaitForLimit(false, end, m_WriteBase, true);
    return true;
}

void* CommandStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t begin = RoundUp(m_WritePos, alignment);
    uint32_t end = begin + size;
    // While the cached limit suffices, no atomic is touched.
    if (end > m_WriteLimit && !GetWriteSpace(begin, end))
        return nullptr;
    m_WritePos = end;
    return m_Buffer + begin;
}

void CommandStreamBuffer::WriteValue(uint32_t value)
{
    // Without space the value is silently dropped.
    if (void* slot = GetWriteDataPointer(sizeof(value), 1))
        std::memcpy(slot, &value, sizeof(value));
}

// Publishes everything up to the write position, skipped tails included: base 1024 plus position
// 40 gives 1064.
void CommandStreamBuffer::WriteSubmitData()
{
    // The exchange is a full barrier on both sides of the publication.
    m_WriterTotal.exchange(m_WriteBase + m_WritePos, std::memory_order_seq_cst);
    if (m_ReaderSemaphore != nullptr)
        Wake(m_ReaderWaiting, m_ReaderSemaphore);
}

// Stores the size, then each chunk padded to the unit and followed by a marker. 10 bytes with
// alignment 4 and chunkSize 4 from position 0 take 4 + 3 * (4 + 4) = 28 bytes. chunkSize must be
// above zero.
void CommandStreamBuffer::WriteChunkedBlock(const void* data, uint32_t size, uint32_t alignment,
                                            uint32_t chunkSize)
{
    WriteValue(size);
    const uint32_t unit = std::max(alignment, 4u);
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - offset);
        void* slot = GetWriteDataPointer(RoundUp(chunk, unit), alignment >= 5 ? alignment : 1);
        if (slot == nullptr)
            return;
        std::memcpy(slot, static_cast<const char*>(data) + offset, chunk);
        WriteValue(kStreamingMarker);
        // Submitting per chunk lets the reader free space meanwhile, so a block may be larger than
        // the buffer.
        WriteSubmitData();
        offset += chunk;
    }
    // Needed for an empty block, whose size has not been submitted yet.
    WriteSubmitData();
}

// Reader.

bool CommandStreamBuffer::GetReadData(uint32_t& begin, uint32_t& end)
{
    // Mirrors the writer's wrap, so both skip the same tail.
    if (end > m_BufferSize)
    {
        end -= begin;
        begin = 0;
        m_ReadPos = 0;
        m_ReadBase += m_BufferSize;
    }
    // Only the threaded mode has a writer to wait for.
    m_ReadLimit = WaitForLimit(true, end, m_ReadBase, m_Mode == kModeThreaded);
    // False only without a writer to wait for, when the data has run out.
    return end <= m_ReadLimit;
}

const void* CommandStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t begin = RoundUp(m_ReadPos, alignment);
    uint32_t end = begin + size;
    if (end > m_ReadLimit && !GetReadData(begin, end))
        return nullptr;
    m_ReadPos = end;
    // In threaded mode the pointer holds until ReadReleaseData, after which the writer may reuse
    // the bytes.
    return m_Buffer + begin;
}

uint32_t CommandStreamBuffer::ReadValue()
{
    uint32_t value = 0;
    if (const void* slot = GetReadDataPointer(sizeof(value), 1))
        std::memcpy(&value, slot, sizeof(value));
    // Zero also stands for missing data, so callers cannot tell it from a stored zero.
    return value;
}

void CommandStreamBuffer::ReadReleaseData()
{
    m_ReaderTotal.exchange(m_ReadBase + m_ReadPos, std::memory_order_seq_cst);
    if (m_WriterSemaphore != nullptr)
        Wake(m_WriterWaiting, m_WriterSemaphore);
}

// alignment and chunkSize must match the write. A null destination skips the block while still
// consuming it.
void CommandStreamBuffer::ReadChunkedBlock(void* destination, uint32_t size, uint32_t alignment,
                                           uint32_t chunkSize)
{
    ReadValue();  // the size, which the caller knows
    const uint32_t unit = std::max(alignment, 4u);
    // As many chunks as the writer wrote: none for an empty block.
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t chunk = std::min(chunkSize, size - offset);
        const void* slot = GetReadDataPointer(RoundUp(chunk, unit), alignment >= 5 ? alignment : 1);
        if (slot == nullptr)
            return;
        if (destination != nullptr)
            std::memcpy(static_cast<char*>(destination) + offset, slot, chunk);
        ReadValue();  // the chunk marker
        // Only after the copy, since releasing lets the writer overwrite the chunk.
        ReadReleaseData();
        offset += chunk;
    }
}
