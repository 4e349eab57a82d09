#pragma once
// CommandStreamBuffer: a byte stream from exactly one writer thread to exactly
// one reader thread through a ring buffer, without locks. Each side publishes
// how far it has got; a side that finds too little data or space re-checks for
// a while and then blocks on its own semaphore until the other side wakes it.
// The same type also serves as a growable write-only buffer and as a read-only
// view of existing bytes.
//
// The reader must request exactly the sizes and alignments the writer wrote, in
// the same order. A range whose end passes the buffer end restarts at 0 on both
// sides. Totals count every wrap as a whole buffer and are kept modulo 2^32.

#include <atomic>
#include <cstddef>
#include <cstdint>

class Semaphore;

class CommandStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,  // ring between one writer and one reader
        kModeReadOnly = 1,  // over memory the buffer does not own (also: idle)
        kModeGrowable = 2,  // write-only, reallocated as the writer needs room
    };

    // Called with true before a side blocks and with false after it woke.
    using WaitCallback = void (*)(bool waiting);

    enum : uint32_t
    {
        kDefaultGrowthStep = 8192,
        kDefaultSpinCount = 10000,
        kStreamingMarker = 1234,
    };

    CommandStreamBuffer() = default;
    CommandStreamBuffer(Mode mode, uint32_t size) { Create(mode, size); }
    ~CommandStreamBuffer() { Destroy(); }
    CommandStreamBuffer(const CommandStreamBuffer&) = delete;
    CommandStreamBuffer& operator=(const CommandStreamBuffer&) = delete;

    // A buffer of size bytes (label Utility, 64-byte aligned); the threaded mode
    // also gets its two semaphores. A previous buffer is destroyed first.
    void Create(Mode mode, uint32_t size);
    // Read-only over the caller's bytes, all of them readable at once.
    void CreateReadOnly(const void* data, uint32_t size);
    // Growable mode: starts writing from the beginning again.
    void ResetGrowable();
    // Frees what the buffer owns and returns to idle (read-only, no buffer).
    void Destroy();

    void* GetBuffer() const { return m_Buffer; }
    // Growable: bytes written so far; otherwise the buffer size.
    uint32_t GetCurrentSize() const;
    // Half the buffer: the chunk size for streaming data.
    uint32_t GetChunkSize() const { return m_BufferSize / 2; }
    Mode GetMode() const { return m_Mode; }

    void SetSpinCount(int spinCount) { m_SpinCount = spinCount; }
    void SetReaderWaitCallback(WaitCallback callback) { m_ReaderCallback = callback; }
    void SetWriterWaitCallback(WaitCallback callback) { m_WriterCallback = callback; }
    // Seconds each side spent blocked so far.
    double GetReaderBlockedSeconds() const { return m_ReaderBlockedSeconds; }
    double GetWriterBlockedSeconds() const { return m_WriterBlockedSeconds; }
    void ResetReaderBlockedSeconds() { m_ReaderBlockedSeconds = 0.0; }
    void ResetWriterBlockedSeconds() { m_WriterBlockedSeconds = 0.0; }

    // Writer.
    // Makes room for [begin, end), wrapping, growing or waiting; the range may
    // move (to 0 on a wrap).
    // False on a read-only buffer, which takes no writes.
    bool GetWriteSpace(uint32_t& begin, uint32_t& end);
    // size bytes at the write position rounded up to alignment; null on a
    // read-only buffer.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    void WriteValue(uint32_t value);
    // Publishes everything written so far and wakes the reader.
    void WriteSubmitData();
    // A block of any size, in chunks of at most chunkSize, each published.
    void WriteChunkedBlock(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // Reader.
    // Waits until [begin, end) is readable; the range may move (to 0 on a wrap).
    // Only the threaded mode waits: elsewhere false when the bytes are not there.
    bool GetReadData(uint32_t& begin, uint32_t& end);
    // Null when a buffer that is not threaded holds no such range.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment);
    // 0 when a buffer that is not threaded holds no further value.
    uint32_t ReadValue();
    // Publishes how far the reader has got and wakes the writer.
    void ReadReleaseData();
    // Reads what WriteChunkedBlock wrote; a null destination skips the bytes.
    void ReadChunkedBlock(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

private:
    // Raises the side's waiting flag and blocks until the other side wakes it
    // (at once when the other side published since lastSeen).
    void Block(bool reader, uint32_t lastSeen);
    // How far the side may go in its lap, re-checking the other side's total
    // (when wait is set) up to the spin count and then blocking until end fits.
    uint32_t WaitForLimit(bool reader, uint32_t end, uint32_t base, bool wait);
    static void Wake(std::atomic<int32_t>& waiting, Semaphore* semaphore);

    Mode m_Mode = kModeReadOnly;
    char* m_Buffer = nullptr;
    uint32_t m_BufferSize = 0;
    uint32_t m_GrowthStep = kDefaultGrowthStep;
    int m_SpinCount = kDefaultSpinCount;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;
    std::atomic<int32_t> m_WriterWaiting{0};
    std::atomic<int32_t> m_ReaderWaiting{0};
    double m_ReaderBlockedSeconds = 0.0;
    double m_WriterBlockedSeconds = 0.0;
    std::atomic<uint32_t> m_ReaderTotal{0};
    std::atomic<uint32_t> m_WriterTotal{0};

    // The reader's working fields, on a cache line of their own.
    alignas(64) uint32_t m_ReadPos = 0;
    uint32_t m_ReadLimit = 0;
    uint32_t m_ReadBase = 0;

    // The writer's working fields, on another.
    alignas(64) uint32_t m_WritePos = 0;
    uint32_t m_WriteLimit = 0;
    uint32_t m_WriteBase = 0;

    alignas(64) WaitCallback m_ReaderCallback = nullptr;
    WaitCallback m_WriterCallback = nullptr;
};
