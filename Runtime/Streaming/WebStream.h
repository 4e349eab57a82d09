#pragma once
// A web archive unpacked while it downloads. The main thread feeds every
// received byte; the stream copies them into 128 KiB blocks, and its thread
// "WebStreamDecompression" takes the blocks in order, skips the archive
// header and hands the body to an archive file stream (into memory, or into
// the download cache when the stream has a cache URL). Once per frame the main
// thread publishes the chunks that are unpacked; the stream is ready when the
// header's chunks before ready are.
//
// Reference counted: the last Release, on any thread, stops and joins the
// thread and destroys the file stream with its files.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/Hash128.h"
#include "Runtime/Streaming/WebArchive.h"

class FileStream;

class WebStream
{
public:
    enum
    {
        kBlockSize = 128 * 1024,
        kMaxBlocksInFlight = 9,
        kMaxPooledBlocks = 4,
    };

    // cacheUrl "" unpacks into memory; expectedCRC 0 checks none. Starts the
    // thread and joins the active list, with no reference taken.
    WebStream(const EngineString& cacheUrl, const Hash128& hash, uint32_t expectedCRC);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    void AddRef();
    void Release();

    // Main thread. Waits while the stream has kMaxBlocksInFlight blocks in
    // flight; final marks the last portion.
    void Feed(const uint8_t* bytes, size_t length, bool final);
    // Failed, or ready and (without an expected CRC, or finished).
    bool IsDone() const;
    // Stops the thread, waits for it, then integrates once.
    void FinishNow();
    // Publishes newly unpacked chunks; leaves the active list once all are.
    void IntegrateMainThread();

    bool IsHeaderSkipped() const { return m_HeaderSkipped.load(); }
    // Valid once the header is skipped.
    const WebArchiveHeader& GetHeader() const { return m_Header; }
    EngineString GetCacheUrl() const;
    Thread& GetThread() { return m_Thread; }

    bool IsReady() const { return m_Ready.load(); }
    bool IsFailed() const { return m_Failed.load(); }
    bool IsFinished() const { return m_Finished.load(); }
    // Read once failed.
    const EngineString& GetError() const { return m_Error; }
    int GetChunksPublished() const { return m_ChunksPublished; }
    int GetBlocksInFlight() const { return m_BlocksInFlight.load(); }
    // Null until the first block was processed. Its entries are read under
    // its entry mutex.
    FileStream* GetFileStream() const { return m_FileStream; }

    // Free blocks kept for the next downloads.
    static int GetPooledBlockCount();

    // Makes the file stream for a parsed header in place of the kinds the
    // header and cache URL pick (made with TAVIX_NEW under kMemFile); null
    // restores them. For tests' doubles.
    using FileStreamFactory = FileStream* (*)(const WebArchiveHeader& header,
                                              const EngineString& cacheUrl, uint32_t expectedCRC);
    static void SetFileStreamFactory(FileStreamFactory factory);

private:
    struct Block
    {
        uint8_t* data = nullptr;
        size_t used = 0;
    };

    ~WebStream();
    static void* DecompressionThread(void* stream);
    uint8_t* AcquireDownloadBlock();
    void ReleaseDownloadBlock(uint8_t* block);
    bool ProcessBlock(const uint8_t* bytes, size_t length);
    void CreateFileStream();
    void Fail(const EngineString& error);
    bool CheckLength();
    void Finish();
    // Under the active-list mutex.
    void Unlink();
    // Wakes whoever waits for a block to be queued or given back.
    void Signal();
    // Waits up to one wait step, or until Signal after signals was read.
    void WaitForSignal(uint64_t signals);

    template <typename T>
    friend void TavixDelete(T* object, MemLabelIdentifier label);
    friend void UpdateWebStreams();
    friend void DestroyAllWebStreams();

    WebStream* m_Previous = nullptr;
    WebStream* m_Next = nullptr;
    bool m_Linked = false;
    std::atomic<int> m_BlocksInFlight{0};
    EngineString m_CacheUrl;
    Hash128 m_Hash;
    int m_ChunksPublished = 0;
    int m_RefCount = 0;
    uint64_t m_BytesHandedOn = 0;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderSkipped{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    // Bytes were fed as blocks; a later whole archive is not taken whole.
    bool m_Fed = false;
    // The feeding thread processes the stream itself; the thread keeps out.
    bool m_TakenByCaller = false;
    EngineString m_Error;
    WebArchiveHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    std::deque<Block> m_Queue;
    Mutex m_QueueMutex;
    std::mutex m_SignalMutex;
    std::condition_variable m_Signalled;
    std::atomic<uint64_t> m_Signals{0};
};

// Integrates every active stream; the player loop's web-stream step.
void UpdateWebStreams();
// Stops every active stream's thread and empties the active list.
void DestroyAllWebStreams();
