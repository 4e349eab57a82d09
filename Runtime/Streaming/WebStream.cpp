/*
 * Unpacks an archive on a worker thread while another thread still feeds it. Feed fills blocks at
 * the back of m_Queue, DecompressionThread takes them from the front, and ProcessBlock passes
 * their content to the file stream; CheckLength and then Finish close it. UpdateWebStreams
 * compares the produced size with the chunk table to publish progress. The active-list mutex
 * guards the list, the reference counts, the cache URL and the making or replacing of the file
 * stream. The queue has its own mutex, and m_Signals wakes either side.
 */
#include "Runtime/Streaming/WebStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Streaming/CacheFileStreams.h"
#include "Runtime/Streaming/FileStream.h"

namespace
{
// The longest sleep before a waiter checks its conditions again without a signal.
constexpr std::chrono::milliseconds kWaitStep(50);

// The streams that still publish chunks; the list owns no references.
struct ActiveList
{
    Mutex mutex;
    WebStream* head = nullptr;
};

// Free blocks of "CacheDownloadBuffer".
struct BlockPool
{
    Mutex mutex;
    std::vector<uint8_t*> blocks;
};

WebStream::FileStreamFactory s_FileStreamFactory = nullptr;
ActiveList* s_Active = nullptr;
BlockPool* s_Pool = nullptr;

ActiveList& GetActiveList()
{
    return *s_Active;
}

BlockPool& GetBlockPool()
{
    return *s_Pool;
}

void CreateWebStreamStatics(void*)
{
    s_Active = TAVIX_NEW(ActiveList, kMemFile)();
    s_Pool = TAVIX_NEW(BlockPool, kMemFile)();
    InstallFrameStep(FrameStep::WebStreamsUpdate, "TavixStreaming", &UpdateWebStreams);
}

void DestroyWebStreamStatics(void*)
{
    // The frame step goes first, so no update walks the list during teardown. The threads are
    // joined before the pool goes, because they give blocks back to it.
    RemoveFrameStep(FrameStep::WebStreamsUpdate, "TavixStreaming");
    DestroyAllWebStreams();
    for (uint8_t* block : s_Pool->blocks)
        TAVIX_FREE(kMemFile, block);
    TAVIX_DELETE(s_Pool, kMemFile);
    TAVIX_DELETE(s_Active, kMemFile);
    s_Pool = nullptr;
    s_Active = nullptr;
}

InitCleanupRegistration s_WebStreamStatics(&CreateWebStreamStatics, &DestroyWebStreamStatics);
}  // namespace

WebStream::WebStream(const EngineString& cacheUrl, const Hash128& hash, uint32_t expectedCRC)
    : m_CacheUrl(cacheUrl), m_Hash(hash), m_ExpectedCRC(expectedCRC)
{
    // Kept mounted while the stream lives: another stream's last file going
    // must not unmount it between this stream's mount and its first file.
    GetFileSystem()->PinMemoryFileSystem();
    m_Thread.SetName("WebStreamDecompression");
    // Started in the body, when all members are built. With nothing queued the thread just waits.
    m_Thread.Run(&DecompressionThread, this);
    ActiveList& list = GetActiveList();
    Mutex::AutoLock lock(list.mutex);
    m_Next = list.head;
    if (list.head != nullptr)
        list.head->m_Previous = this;
    list.head = this;
    m_Linked = true;
}

WebStream::~WebStream()
{
    // The flag is set before the signal, so a woken thread sees it. The join must come before
    // anything the thread uses is destroyed.
    m_StopRequested = true;
    Signal();
    m_Thread.WaitForExit(true);
    if (m_FileStream != nullptr)
        TAVIX_DELETE(m_FileStream, kMemFile);
    for (const Block& block : m_Queue)
        ReleaseDownloadBlock(block.data);
    m_Queue.clear();
    // Unpinned only after the file stream is deleted, so the pin covers its whole life.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->UnpinMemoryFileSystem();
}

void WebStream::AddRef()
{
    Mutex::AutoLock lock(GetActiveList().mutex);
    ++m_RefCount;
}

void WebStream::Release()
{
    {
        Mutex::AutoLock lock(GetActiveList().mutex);
        if (--m_RefCount > 0)
            return;
        // Dropping to zero and leaving the list happen under one lock, so UpdateWebStreams cannot
        // meet a stream that is about to be deleted.
        Unlink();
    }
    // Outside the list mutex: the thread may be waiting for it.
    TAVIX_DELETE(this, kMemFile);
}

void WebStream::Unlink()
{
    // A fully published stream has already left the list when its last Release calls this again.
    if (!m_Linked)
        return;
    ActiveList& list = GetActiveList();
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        list.head = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

EngineString WebStream::GetCacheUrl() const
{
    // Copied under the mutex because ProcessBlock may clear the URL on the stream's thread.
    Mutex::AutoLock lock(GetActiveList().mutex);
    return m_CacheUrl;
}

// ---- Feeding (main thread) ----

void WebStream::Signal()
{
    {
        // Counting under the mutex keeps a waiter from missing the change between its test and its
        // sleep.
        std::lock_guard<std::mutex> lock(m_SignalMutex);
        ++m_Signals;
    }
    m_Signalled.notify_all();
}

// The caller must read m_Signals before it checks its own conditions. If it read 7 and a signal
// then made it 8, the wait returns at once instead of sleeping through the news.
void WebStream::WaitForSignal(uint64_t signals)
{
    std::unique_lock<std::mutex> lock(m_SignalMutex);
    m_Signalled.wait_for(lock, kWaitStep, [&] { return m_Signals.load() != signals; });
}

uint8_t* WebStream::AcquireDownloadBlock()
{
    for (;;)
    {
        const uint64_t signals = m_Signals.load();
        // Reserves first and takes the reservation back when over the limit: with nine blocks in
        // flight the sum is ten, so the caller waits.
        if (m_BlocksInFlight.fetch_add(1) + 1 <= kMaxBlocksInFlight)
            break;
        m_BlocksInFlight.fetch_sub(1);
        // Nobody will give a block back.
        if (m_Failed.load() || m_StopRequested.load())
            return nullptr;
        WaitForSignal(signals);
    }
    BlockPool& pool = GetBlockPool();
    {
        Mutex::AutoLock lock(pool.mutex);
        if (!pool.blocks.empty())
        {
            // A reused block still holds old bytes; only Block::used tells how many are valid.
            uint8_t* block = pool.blocks.back();
            pool.blocks.pop_back();
            return block;
        }
    }
    return static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemFile, kBlockSize, 16));
}

void WebStream::ReleaseDownloadBlock(uint8_t* block)
{
    {
        BlockPool& pool = GetBlockPool();
        Mutex::AutoLock lock(pool.mutex);
        if (pool.blocks.size() >= kMaxPooledBlocks)
            TAVIX_FREE(kMemFile, block);
        else
            pool.blocks.push_back(block);
    }
    // Lowered after the block is pooled, so a feeder woken by the signal can reuse it.
    m_BlocksInFlight.fetch_sub(1);
    Signal();
}

int WebStream::GetPooledBlockCount()
{
    BlockPool& pool = GetBlockPool();
    Mutex::AutoLock lock(pool.mutex);
    return int(pool.blocks.size());
}

void WebStream::Feed(const uint8_t* bytes, size_t length, bool final)
{
    // A whole stored archive in one portion is unpacked here at once.
    if (final && !m_Fed)
    {
        WebArchiveHeader header;
        if (ParseWebArchiveHeader(header, bytes, bytes + length) == kWebArchiveValid &&
            !header.compressed)
        {
            {
                // Both flags change under one lock. A thread that sees all data received therefore
                // also sees that the caller took over, and does not report the still empty queue
                // as a bad length.
                Mutex::AutoLock lock(m_QueueMutex);
                m_TakenByCaller = true;
                m_AllDataReceived = true;
            }
            if (ProcessBlock(bytes, length) && CheckLength())
                Finish();
            return;
        }
    }

    m_Fed = m_Fed || length != 0;
    while (length > 0)
    {
        Block block;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kBlockSize)
            {
                // A partly filled block leaves the queue while it is topped up, so the copy needs
                // no lock and the thread cannot take the block halfway.
                block = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (block.data == nullptr)
        {
            block.data = AcquireDownloadBlock();
            if (block.data == nullptr)
                break;
        }
        // 200000 bytes starting on an empty block are split into 131072 and 68928.
        size_t count = std::min<size_t>(length, kBlockSize - block.used);
        std::memcpy(block.data + block.used, bytes, count);
        block.used += count;
        bytes += count;
        length -= count;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Queue.push_back(block);
        }
        // A partial block is not signalled, since the thread leaves it alone until all data is
        // received.
        if (block.used == kBlockSize)
            Signal();
    }
    if (final)
    {
        // Set after the last block is queued; the thread relies on this order to recognise the
        // end.
        m_AllDataReceived = true;
        Signal();
    }
}

// ---- The thread ----

void* WebStream::DecompressionThread(void* userData)
{
    WebStream& stream = *static_cast<WebStream*>(userData);
    while (!stream.m_StopRequested.load())
    {
        // Read before the queue is examined, as WaitForSignal requires.
        const uint64_t signals = stream.m_Signals.load();
        // Also read before the queue: if true, the last block was queued already, so an empty
        // queue really is the end. Read afterwards, it could hide a block queued in between.
        bool allReceived = stream.m_AllDataReceived.load();
        Block block;
        bool drained = false;
        {
            Mutex::AutoLock lock(stream.m_QueueMutex);
            if (stream.m_TakenByCaller)
                return nullptr;
            // A partial front block may still be filled by Feed, so it is taken only when no more
            // data will come.
            if (!stream.m_Queue.empty() &&
                (stream.m_Queue.front().used == kBlockSize || allReceived))
            {
                block = stream.m_Queue.front();
                stream.m_Queue.pop_front();
            }
            drained = stream.m_Queue.empty() && allReceived;
        }
        if (block.data != nullptr)
        {
            bool processed = stream.ProcessBlock(block.data, block.used);
            // Given back on failure too, or the block would count as in flight forever.
            stream.ReleaseDownloadBlock(block.data);
            if (!processed)
                return nullptr;
            continue;
        }
        if (drained)
        {
            if (stream.CheckLength())
                stream.Finish();
            return nullptr;
        }
        stream.WaitForSignal(signals);
    }
    // Reached only through a stop request; what was unpacked so far is abandoned.
    if (stream.m_FileStream != nullptr)
        stream.m_FileStream->Abort();
    return nullptr;
}

void WebStream::Fail(const EngineString& error)
{
    // The text is stored before the flag, because readers look at it once they see the failure.
    m_Error = error;
    m_Failed = true;
    // A feeder waiting for a block gives up.
    Signal();
}

bool WebStream::ProcessBlock(const uint8_t* bytes, size_t length)
{
    if (!m_HeaderSkipped.load())
    {
        // Too few bytes count as failure here: the whole header must fit in the first block, or in
        // the whole archive when Feed unpacks it directly.
        if (ParseWebArchiveHeader(m_Header, bytes, bytes + length) != kWebArchiveValid)
        {
            Fail("Invalid Tavix Web File (Can't parse header).");
            m_StopRequested = true;
            return false;
        }
        bytes += m_Header.headerSize;
        // Cannot wrap, since a valid parse guarantees that headerSize is at most length.
        length -= m_Header.headerSize;
        m_HeaderSkipped = true;
    }

    bool created = m_FileStream == nullptr;
    if (created)
        CreateFileStream();
    m_FileStream->Process(bytes, length);
    // Only the first block can be replayed into another file stream; later on, the earlier blocks
    // have been given back. A failure after that is final.
    if (m_FileStream->HasError() && created && !GetCacheUrl().empty())
    {
        // The cache can't take the archive: unpack it into memory instead.
        m_FileStream->Abort();
        {
            // IntegrateMainThread uses the file stream under this mutex, so it must not be deleted
            // outside it. Clearing the URL makes the next CreateFileStream choose memory.
            Mutex::AutoLock lock(GetActiveList().mutex);
            TAVIX_DELETE(m_FileStream, kMemFile);
            m_FileStream = nullptr;
            m_CacheUrl.clear();
        }
        CreateFileStream();
        m_FileStream->Process(bytes, length);
    }
    if (m_FileStream->HasError())
    {
        Fail(m_FileStream->GetError());
        m_FileStream->Abort();
        return false;
    }
    m_BytesHandedOn += length;
    return true;
}

void WebStream::SetFileStreamFactory(FileStreamFactory factory)
{
    s_FileStreamFactory = factory;
}

void WebStream::CreateFileStream()
{
    // Under this mutex the main thread sees either null or a fully built file stream.
    Mutex::AutoLock lock(GetActiveList().mutex);
    const bool cached = !m_CacheUrl.empty();
    if (s_FileStreamFactory != nullptr)
    {
        m_FileStream = s_FileStreamFactory(m_Header, m_CacheUrl, m_ExpectedCRC);
        return;
    }
    if (m_Header.compressed)
    {
        if (cached)
            m_FileStream = TAVIX_NEW(CompressedFileStreamDiskCache, kMemFile)(m_CacheUrl, m_Hash,
                                                                              m_ExpectedCRC);
        else
            m_FileStream = TAVIX_NEW(CompressedFileStreamMemory, kMemFile)(m_ExpectedCRC);
        return;
    }
    // Version 1 has no complete size: the difference wraps, and the length
    // check fails.
    uint64_t expected = uint32_t(m_Header.completeFileSize - m_Header.headerSize);
    // A complete size of 1000 with a 60-byte header expects 940 body bytes.
    if (cached)
        m_FileStream = TAVIX_NEW(UncompressedFileStreamDiskCache,
                                 kMemFile)(m_CacheUrl, m_Hash, expected, m_ExpectedCRC);
    else
        m_FileStream = TAVIX_NEW(UncompressedFileStream, kMemFile)(expected, m_ExpectedCRC);
}

bool WebStream::CheckLength()
{
    // Keeps the first error instead of replacing it with a length error.
    if (m_Failed.load())
        return false;
    // The file stream is still null when no bytes ever arrived, so an empty download ends as a bad
    // length.
    if (m_FileStream != nullptr &&
        m_FileStream->GetProducedSize() == m_FileStream->GetExpectedSize())
        return true;
    Fail("Bad file length.");
    m_Finished = true;
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
    return false;
}

void WebStream::Finish()
{
    // Call only after CheckLength returned true, which also proves that the file stream exists.
    m_FileStream->Finish();
    if (m_FileStream->HasError())
        Fail(m_FileStream->GetError());
    // Set after a possible Fail, so whoever sees the stream finished also sees its failure.
    m_Finished = true;
}

// ---- Main thread ----

bool WebStream::IsDone() const
{
    if (m_Failed.load())
        return true;
    // With an expected CRC, published chunks are not enough: the file stream's Finish can still
    // report an error.
    return m_Ready.load() && (m_ExpectedCRC == 0 || m_Finished.load());
}

void WebStream::FinishNow()
{
    // The thread ends after the block in hand; blocks still queued stay there until the destructor
    // returns them.
    m_StopRequested = true;
    Signal();
    m_Thread.WaitForExit(true);
    IntegrateMainThread();
}

void WebStream::IntegrateMainThread()
{
    // UpdateWebStreams calls this with the same mutex held, so the code relies on a mutex that one
    // thread may lock twice.
    Mutex::AutoLock lock(GetActiveList().mutex);
    // The header is parsed before the file stream is made, so a file stream here also means the
    // chunk table is complete.
    if (m_Failed.load() || m_FileStream == nullptr)
        return;
    const auto& chunks = m_Header.chunks;
    // An archive without chunks has nothing to count: it is ready when
    // unpacked.
    if (chunks.empty())
    {
        if (m_Finished.load())
        {
            m_Ready = true;
            Unlink();
        }
        return;
    }
    if (size_t(m_ChunksPublished) >= chunks.size())
        return;
    const uint64_t produced = m_FileStream->GetProducedSize();
    size_t counted = size_t(m_ChunksPublished);
    // With chunk ends 100, 250 and 400 and 260 bytes produced, two chunks count.
    while (counted < chunks.size() && produced >= chunks[counted].second)
        ++counted;
    if (counted == size_t(m_ChunksPublished))
        return;
    const FileStream::Kind kind = m_FileStream->GetKind();
    const bool diskCache =
        kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache;
    // Chunks in the disk cache are held back until Finish is through, then published together.
    if (diskCache && !m_Finished.load())
        return;
    m_ChunksPublished = int(counted);
    // Even with zero chunks before ready, this line needs at least one newly unpacked chunk to be
    // reached.
    m_Ready = counted >= m_Header.chunksBeforeReady;
    if (counted == chunks.size())
        Unlink();
}

void UpdateWebStreams()
{
    ActiveList& list = GetActiveList();
    // Held for the whole walk, so no Release can unlink or delete a stream in the middle of it.
    Mutex::AutoLock lock(list.mutex);
    for (WebStream* stream = list.head; stream != nullptr;)
    {
        // Taken first: the stream may leave the list.
        WebStream* next = stream->m_Next;
        stream->IntegrateMainThread();
        stream = next;
    }
}

void DestroyAllWebStreams()
{
    std::vector<WebStream*> streams;
    {
        ActiveList& list = GetActiveList();
        Mutex::AutoLock lock(list.mutex);
        while (list.head != nullptr)
        {
            WebStream* stream = list.head;
            stream->m_StopRequested = true;
            stream->Signal();
            // Leaving the list ends publishing but deletes nothing: the stream stays alive until
            // its owners release it.
            stream->Unlink();
            streams.push_back(stream);
        }
    }
    // Joined outside the list mutex, which a thread may be waiting for.
    for (WebStream* stream : streams)
        stream->m_Thread.WaitForExit(true);
}
