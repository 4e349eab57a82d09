/*
 * Feeds generated archives to WebStream in portions and checks what comes out: the unpacked files,
 * the error text, the readiness, and what stays on disk or in memory after the last release. The
 * stream's own thread unpacks while the test feeds, and the test then calls UpdateWebStreams frame
 * by frame until the stream reports its end. StalledWebStreams swaps in a file stream that holds
 * this thread inside Process, so blocks in flight and published chunks can be checked at a fixed
 * point. Such a hold must be lifted before the stream's last release, which waits for the thread.
 * The later tests send the same downloads into the disk cache and hand finished streams to asset
 * bundles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleManager.h"
#include "Runtime/Streaming/CacheFileStreams.h"
#include "Runtime/Streaming/Tests/ArchiveTestSupport.h"
#include "Runtime/Streaming/Tests/DownloadCacheTestSupport.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Mixes the sizes that matter: two files of several hundred kilobytes, an empty one and a single
// byte at the very end, 512001 bytes in all. The first name also becomes the folder name when the
// archive unpacks into memory.
std::vector<WebArchiveFile> SampleFiles()
{
    return {
        {"CAB-0badc0de", SampleBytes(200 * 1024, 1)},
        {"Data/level.bin", SampleBytes(300 * 1024, 2)},
        {"Data/empty", ""},
        {"last", "z"},
    };
}

// Owns one reference; gives it back at the end of the scope.
struct StreamRef
{
    // A new stream holds no reference yet, so this AddRef is the first one and the matching
    // Release destroys the stream unless someone else took a reference.
    explicit StreamRef(WebStream* stream) : stream(stream) { stream->AddRef(); }
    StreamRef(const EngineString& cacheUrl, uint32_t crc, const Hash128& hash = Hash128())
        : StreamRef(TAVIX_NEW(WebStream, kMemFile)(cacheUrl, hash, crc))
    {
    }
    ~StreamRef() { Reset(); }
    // Lets a test drop its reference early and then look at what the stream left behind. The
    // pointer is cleared so that the destructor doesn't release a second time.
    void Reset()
    {
        if (stream != nullptr)
            stream->Release();
        stream = nullptr;
    }
    WebStream* operator->() const { return stream; }
    WebStream* stream;
};

// Passes the bytes from `from` up to but not including `to`. Equal bounds make an empty portion,
// which can still carry the final flag.
void Feed(WebStream& stream, const std::string& bytes, size_t from, size_t to, bool final)
{
    stream.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + from, to - from, final);
}

// Feeds the file in random portions of 1 to maxPortion bytes.
void FeedInPortions(WebStream& stream, const std::string& file, uint32_t seed, size_t maxPortion)
{
    // The fixed seed gives the same portions on each run, so a failure can be repeated from the
    // seed in the trace.
    std::mt19937 random(seed);
    size_t at = 0;
    while (at < file.size())
    {
        // The added 1 keeps the loop moving: with maxPortion 5000 a step is 1 to 5000 bytes. The
        // last step is cut at the file's end, and that portion alone is marked final. An empty
        // file would feed nothing, so its stream would never see the flag.
        size_t next = std::min(file.size(), at + 1 + random() % maxPortion);
        Feed(stream, file, at, next, next == file.size());
        at = next;
    }
}

// Runs frames until the stream is done (or gives up after a minute).
bool RunUntilDone(WebStream& stream)
{
    // 60000 frames of at least a millisecond each make the minute. The update belongs in the loop
    // because a stream can be finished and still not be done until the main thread has run a
    // frame.
    for (int frame = 0; frame < 60000 && !stream.IsDone(); ++frame)
    {
        UpdateWebStreams();
        Thread::Sleep(0.001);
    }
    // Asks again instead of returning true, so a stream that gets done in the very last frame
    // still counts.
    return stream.IsDone();
}

// Runs frames until the stream's thread has ended its work.
bool RunUntilSettled(WebStream& stream)
{
    // IsDone isn't enough here: a stream without an expected CRC is done as soon as it is ready,
    // while its thread may still be unpacking. Only failed or finished tells that the work is
    // over.
    for (int frame = 0; frame < 60000; ++frame)
    {
        UpdateWebStreams();
        if (stream.IsFailed() || stream.IsFinished())
            return true;
        Thread::Sleep(0.001);
    }
    return false;
}

// Expects the entries in the order the archive was written, then reads each file back through its
// path. A failed ASSERT leaves only this helper, not the calling test.
void ExpectFiles(WebStream& stream, const std::vector<WebArchiveFile>& files,
                 const std::string& folderPrefix)
{
    FileStream* fileStream = stream.GetFileStream();
    ASSERT_NE(fileStream, nullptr);
    // Held to the end of the function, as the loop below works on a reference to the stream's own
    // entries, not on a copy.
    Mutex::AutoLock lock(fileStream->GetEntryMutex());
    const ArchiveEntries& entries = fileStream->GetEntries();
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_TRUE(entries[i].filePath.starts_with(folderPrefix.c_str())) << entries[i].filePath;
        EXPECT_TRUE(Contents(entries[i].filePath) == files[i].bytes) << entries[i].name;
    }
}

class WebStreams : public DownloadCacheTest
{
protected:
    // The factory is static and outlives the fixture. It is cleared here so that a double set by
    // one test doesn't reach the next.
    void TearDown() override
    {
        WebStream::SetFileStreamFactory(nullptr);
        DownloadCacheTest::TearDown();
    }
};

// Stored version 1 is left out of the formats because it fails with a bad length, which
// BadLengthsFailTheStream covers. The CRC is computed once from the files, so each format has to
// arrive at the same value.
TEST_F(WebStreams, EveryFormatUnpacksTheSameInAnyPortions)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const uint32_t crc = ReferenceCRC(files);
    struct Format
    {
        bool compressed;
        uint32_t version;
    } formats[] = {{true, 1}, {true, 2}, {true, 3}, {false, 2}, {false, 3}};
    for (const Format& format : formats)
    {
        WebArchiveOptions options;
        options.compressed = format.compressed;
        options.formatVersion = format.version;
        options.chunkCount = 3;
        options.chunksBeforeReady = 2;
        const std::string file = MakeWebArchive(files, options).File();
        // Seed 1 takes portions of up to 300 KB, seed 2 of up to 5000 bytes. The small ones bring
        // many more cuts inside the header, the directory and the files.
        for (uint32_t seed : {1u, 2u})
        {
            SCOPED_TRACE(testing::Message() << (format.compressed ? "compressed" : "stored")
                                            << " version " << format.version << " seed " << seed);
            StreamRef stream("", crc);
            FeedInPortions(*stream.stream, file, seed, seed == 1 ? 300 * 1024 : 5000);
            ASSERT_TRUE(RunUntilDone(*stream.stream));
            EXPECT_EQ(Text(stream->GetError()), "");
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_TRUE(stream->IsReady());
            ExpectFiles(*stream.stream, files, "mem:/CAB-0badc0de/");
            // This was the only reference, so the unpacked folder has to go along with the stream.
            stream.Reset();
            EXPECT_FALSE(IsDirectoryCreated("mem:/CAB-0badc0de"));
        }
    }
}

// The loop cuts the last byte off each case's file. For the first two that is a byte of the
// archive; for stored version 1 it is just the added "x", so that archive arrives whole and fails
// for its missing size alone.
TEST_F(WebStreams, BadLengthsFailTheStream)
{
    const std::vector<WebArchiveFile> files = {{"a", SampleBytes(1000, 3)}};
    WebArchiveOptions stored;
    stored.compressed = false;
    WebArchiveOptions storedVersion1 = stored;
    storedVersion1.formatVersion = 1;
    struct Case
    {
        const char* name;
        std::string file;
    } cases[] = {
        {"compressed one byte short", MakeWebArchive(files).File()},
        {"stored one byte short", MakeWebArchive(files, stored).File()},
        // Without a complete size the expected size wraps around.
        {"stored version 1", MakeWebArchive(files, storedVersion1).File() + "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StreamRef stream("", 0);
        // A portion a block can't hold whole, so the stream takes it in blocks.
        std::string file = c.file.substr(0, c.file.size() - 1);
        // Ten bytes end inside the header, so the stream has to keep them and join them with the
        // next portion before it can parse anything.
        Feed(*stream.stream, file, 0, 10, false);
        Feed(*stream.stream, file, 10, file.size(), true);
        ASSERT_TRUE(RunUntilDone(*stream.stream));
        EXPECT_TRUE(stream->IsFailed());
        EXPECT_EQ(Text(stream->GetError()), "Bad file length.");
    }
}

// All the bytes come in one final portion. The stream can't wait for more input, so it has to
// report the header as unreadable.
TEST_F(WebStreams, UnreadableHeaderFailsTheStream)
{
    StreamRef stream("", 0);
    const std::string junk = "TavixWeb\0" + std::string(40, '\xff');
    Feed(*stream.stream, junk, 0, junk.size(), true);
    ASSERT_TRUE(RunUntilDone(*stream.stream));
    EXPECT_EQ(Text(stream->GetError()), "Invalid Tavix Web File (Can't parse header).");
}

// Flipping the lowest bit gives a value that surely differs from the real CRC. The URL makes this
// a cached download, so the mismatch must be found before the commit, or an entry folder would be
// left.
TEST_F(WebStreams, WrongCRCFailsWithBothValuesAndCachesNothing)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const uint32_t crc = ReferenceCRC(files);
    for (bool compressed : {true, false})
    {
        WebArchiveOptions options;
        options.compressed = compressed;
        const std::string file = MakeWebArchive(files, options).File();
        StreamRef stream("http://127.0.0.1:8001/level.bundle", crc ^ 1);
        FeedInPortions(*stream.stream, file, 7, 64 * 1024);
        ASSERT_TRUE(RunUntilDone(*stream.stream));
        char expected[160];
        // The message names the provided value first and the calculated one second, both in
        // hexadecimal without leading zeros.
        std::snprintf(expected, sizeof(expected),
                      "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not "
                      "load AssetBundle",
                      crc ^ 1, crc);
        EXPECT_EQ(Text(stream->GetError()), expected);
        // Released before the folders are looked at, so that whatever the stream cleans up on its
        // way out is counted as well.
        stream.Reset();
        ExpectNoEntryFolders();
        EXPECT_TRUE(Items(Root() + "/Temp").empty());
    }
}

// Nothing waits between Feed and the check of IsFinished, so the unpacking has to be over when
// Feed returns. IsDone follows only after the next UpdateWebStreams.
TEST_F(WebStreams, WholeStoredArchiveInOneFinalPortionIsUnpackedAtOnce)
{
    const std::vector<WebArchiveFile> files = {{"a", "alpha"}, {"b", SampleBytes(5000, 4)}};
    WebArchiveOptions options;
    options.compressed = false;
    const std::string file = MakeWebArchive(files, options).File();
    // Often enough that the thread meets the stream at every point of its loop.
    for (int round = 0; round < 20; ++round)
    {
        StreamRef stream("", ReferenceCRC(files));
        Feed(*stream.stream, file, 0, file.size(), true);
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_EQ(Text(stream->GetError()), "");
        UpdateWebStreams();
        EXPECT_TRUE(stream->IsDone());
        ExpectFiles(*stream.stream, files, "mem:/");
    }
}

// ---- A file stream double ----

// Holds Process until let go; its produced size and kind are the test's.
class StalledFileStream : public FileStream
{
public:
    // Shared by the test and the stream's thread. The mutex guards stalled and processing; the
    // atomics can be read without it, as the size getters do. One condition variable serves both
    // directions, the test waiting for Process to start and Process waiting to be let go, hence
    // notify_all and a predicate on each wait.
    struct Control
    {
        std::mutex mutex;
        std::condition_variable changed;
        // True again for each new round of a test's loop, since Let opens the hold for good.
        bool stalled = true;
        bool processing = false;
        // Reported as both the produced and the expected size. The test sets it by hand; Process
        // never moves it.
        std::atomic<uint64_t> produced{0};
        std::atomic<bool> destroyedWhileProcessing{false};
        std::atomic<int> destroyed{0};
        Kind kind = kCompressedMemory;

        void Let()
        {
            std::lock_guard<std::mutex> lock(mutex);
            stalled = false;
            changed.notify_all();
        }
        // Call this only while stalled is true. Otherwise Process sets and clears the flag under
        // one hold of the mutex, and a waiter would never see it set.
        void WaitUntilProcessing()
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return processing; });
        }
    };
    static Control* s_Control;

    StalledFileStream() : FileStream(0) {}
    // A Process that is held up waits on the condition variable and so has given the mutex free.
    // The destructor can therefore get in and notice that it came too early.
    ~StalledFileStream() override
    {
        std::lock_guard<std::mutex> lock(s_Control->mutex);
        if (s_Control->processing)
            s_Control->destroyedWhileProcessing = true;
        ++s_Control->destroyed;
    }

    // Has the signature of the stream's factory. The header, the URL and the number are ignored,
    // as the test decides everything through Control.
    static FileStream* Make(const WebArchiveHeader&, const EngineString&, uint32_t)
    {
        return TAVIX_NEW(StalledFileStream, kMemFile)();
    }

    // Ignores the bytes and parks the calling thread until Let. The body therefore needn't be
    // valid LZMA data, and no file is ever written.
    void Process(const uint8_t*, size_t) override
    {
        std::unique_lock<std::mutex> lock(s_Control->mutex);
        s_Control->processing = true;
        s_Control->changed.notify_all();
        s_Control->changed.wait(lock, [] { return !s_Control->stalled; });
        s_Control->processing = false;
    }
    void Finish() override {}
    void Abort() override {}
    Kind GetKind() const override { return s_Control->kind; }
    // The same counter as the produced size, so the two agree at the end and the stream finds no
    // bad length, whatever value the test picked.
    uint64_t GetExpectedSize() const override { return s_Control->produced.load(); }
    uint64_t GetProducedSize() const override { return s_Control->produced.load(); }

protected:
    EngineString CreateOutputFolder() override { return EngineString(); }
};
StalledFileStream::Control* StalledFileStream::s_Control = nullptr;

class StalledWebStreams : public WebStreams
{
protected:
    void SetUp() override
    {
        WebStreams::SetUp();
        // Set before the factory, because a double made by Make uses the pointer as soon as
        // Process runs.
        StalledFileStream::s_Control = &m_Control;
        WebStream::SetFileStreamFactory(&StalledFileStream::Make);
    }
    void TearDown() override
    {
        // Comes first so that a thread still held in Process can run on before the base class
        // takes the environment down.
        m_Control.Let();
        WebStreams::TearDown();
    }

    // A header of chunks ending at 100, 200 and 300, then body bytes.
    static std::string Archive(uint32_t chunksBeforeReady, size_t bodySize)
    {
        // The header promises 300 unpacked bytes whatever bodySize is. Tests pick bodySize by the
        // number of blocks they want to fill and set the produced size separately.
        WebArchiveOptions options;
        options.chunkCount = 3;
        options.chunksBeforeReady = chunksBeforeReady;
        return MakeWebArchiveHeader(options, 300, uint32_t(bodySize)) + std::string(bodySize, 'b');
    }

    StalledFileStream::Control m_Control;
};

// With the thread held in its first block no block comes back, so the feeder has to stop inside
// Feed at the limit. The 2 MB file is far more than the limit lets through.
TEST_F(StalledWebStreams, FeedingWaitsWhileNineBlocksAreInFlight)
{
    const std::string file = Archive(1, 2 * 1024 * 1024);
    StreamRef stream("", 0);
    // Set after the last portion was accepted, so false means that the feeder is still inside its
    // loop.
    std::atomic<bool> fed{false};
    std::thread feeder(
        [&]
        {
            for (size_t at = 0; at < file.size(); at += 16 * 1024)
                Feed(*stream.stream, file, at, std::min(file.size(), at + 16 * 1024),
                     at + 16 * 1024 >= file.size());
            fed = true;
        });
    m_Control.WaitUntilProcessing();
    // Feeding runs on its own thread, so the limit is reached some time after processing began.
    // The pause that follows gives the feeder time to go past it, if it could.
    while (stream->GetBlocksInFlight() < WebStream::kMaxBlocksInFlight)
        Thread::Sleep(0.001);
    // The feeder keeps waiting for a tenth block.
    Thread::Sleep(0.2);
    EXPECT_EQ(stream->GetBlocksInFlight(), WebStream::kMaxBlocksInFlight);
    EXPECT_FALSE(fed.load());

    m_Control.Let();
    // Joined before the stream is run to its end: the feeder uses the stream and the file by
    // reference, and the final portion is in only when it returns.
    feeder.join();
    ASSERT_TRUE(RunUntilSettled(*stream.stream));
    EXPECT_EQ(stream->GetBlocksInFlight(), 0);
    // Sixteen blocks went through; the pool keeps four.
    EXPECT_EQ(WebStream::GetPooledBlockCount(), WebStream::kMaxPooledBlocks);
}

// The steps are offsets in the file, header included. One byte past a full block opens the second;
// the next block - 1 bytes fill it exactly and must not open a third, so the count stays 2 until
// offset 2 * block + 1. The held thread returns no block, which keeps the counts exact.
TEST_F(StalledWebStreams, PortionFillingABlockLeavesNoPartialBlock)
{
    const std::string file = Archive(1, 3 * WebStream::kBlockSize);
    StreamRef stream("", 0);
    const size_t block = WebStream::kBlockSize;
    struct Step
    {
        size_t to;
        int inFlight;
    } steps[] = {{block, 1}, {block + 1, 2}, {2 * block, 2}, {2 * block + 1, 3}};
    size_t at = 0;
    for (const Step& step : steps)
    {
        Feed(*stream.stream, file, at, step.to, false);
        at = step.to;
        EXPECT_EQ(stream->GetBlocksInFlight(), step.inFlight) << step.to;
    }
    // The stream's last release waits for the thread.
    m_Control.Let();
}

// Chunks end at 100, 200 and 300, and a chunk counts once the produced size reaches its end. At
// 199 one is published, too few when two are needed; at 300 all three are. Asking for 0 chunks
// still needs one: nothing produced isn't ready, exactly 100 is.
TEST_F(StalledWebStreams, ReadinessFollowsThePublishedChunks)
{
    struct Case
    {
        uint32_t chunksBeforeReady;
        FileStream::Kind kind;
        uint64_t produced;
        bool ready;
        int published;
    } cases[] = {
        {0, FileStream::kCompressedMemory, 0, false, 0},
        {0, FileStream::kCompressedMemory, 100, true, 1},
        {2, FileStream::kUncompressedMemory, 199, false, 1},
        {2, FileStream::kUncompressedMemory, 300, true, 3},
        // A disk-cache kind publishes nothing before it finished.
        {0, FileStream::kCompressedDiskCache, 300, false, 0},
        {1, FileStream::kUncompressedDiskCache, 300, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.chunksBeforeReady << " kind " << c.kind << " produced " << c.produced);
        m_Control.stalled = true;
        m_Control.kind = c.kind;
        m_Control.produced = 0;
        StreamRef stream("", 0);
        // The header comes on top of a body of one block, so the first block fills up and the
        // thread takes it although the file isn't final.
        const std::string file = Archive(c.chunksBeforeReady, WebStream::kBlockSize);
        Feed(*stream.stream, file, 0, file.size(), false);
        m_Control.WaitUntilProcessing();
        // Called directly, not through frames, to have one step before and one after the produced
        // size changes. The first step runs with 0 bytes produced, where no case may be ready.
        stream->IntegrateMainThread();
        EXPECT_FALSE(stream->IsReady());
        m_Control.produced = c.produced;
        stream->IntegrateMainThread();
        EXPECT_EQ(stream->IsReady(), c.ready);
        EXPECT_EQ(stream->GetChunksPublished(), c.published);
        // Has to come before the end of the scope. The stream's destructor call waits for the
        // thread, which would stay in Process forever.
        m_Control.Let();
    }
}

// With CRC 0 a ready stream is done at once, since nothing is left to compare. With 0x1234 it must
// wait for the finish, even though all 300 bytes are there. The double compares no CRC, so that
// value leads to no mismatch.
TEST_F(StalledWebStreams, DoneWaitsForTheFinishOnlyWithAnExpectedCRC)
{
    for (uint32_t crc : {0u, 0x1234u})
    {
        m_Control.stalled = true;
        m_Control.produced = 300;
        StreamRef stream("", crc);
        const std::string file = Archive(1, 500);
        Feed(*stream.stream, file, 0, file.size(), false);
        // The thread takes a partial block only once all data is in.
        Feed(*stream.stream, file, 0, 0, true);
        m_Control.WaitUntilProcessing();
        stream->IntegrateMainThread();
        EXPECT_TRUE(stream->IsReady());
        EXPECT_EQ(stream->IsDone(), crc == 0) << crc;
        m_Control.Let();
        ASSERT_TRUE(RunUntilSettled(*stream.stream));
        EXPECT_TRUE(stream->IsFinished());
        EXPECT_TRUE(stream->IsDone());
    }
}

// Uses a bare pointer because the last Release runs on another thread. That call must block while
// Process is held, or the file stream would be destroyed under the thread that is using it.
TEST_F(StalledWebStreams, LastReleaseWaitsForTheThread)
{
    WebStream* stream = TAVIX_NEW(WebStream, kMemFile)("", Hash128(), 0);
    stream->AddRef();
    const std::string file = Archive(1, WebStream::kBlockSize);
    Feed(*stream, file, 0, file.size(), true);
    m_Control.WaitUntilProcessing();
    std::atomic<bool> released{false};
    std::thread releaser(
        [&]
        {
            stream->Release();
            released = true;
        });
    // Gives the releaser time to return if it doesn't wait. The flag is set right after Release,
    // so it has to be false still.
    Thread::Sleep(0.1);
    EXPECT_FALSE(released.load());
    m_Control.Let();
    releaser.join();
    EXPECT_EQ(m_Control.destroyed.load(), 1);
    EXPECT_FALSE(m_Control.destroyedWhileProcessing.load());
}

// Each stream gets two references, one for the releaser and one for the loop. It is handed over
// between the two halves of its file, so either side may turn out to be the last to let go, at any
// point of the unpacking.
TEST_F(WebStreams, StreamsReleasedOnAnotherThreadWhileTheyUnpack)
{
    const std::vector<WebArchiveFile> files = {{"a", SampleBytes(150 * 1024, 5)}};
    const std::string compressed = MakeWebArchive(files).File();
    WebArchiveOptions options;
    options.compressed = false;
    const std::string stored = MakeWebArchive(files, options).File();

    std::mutex mutex;
    std::vector<WebStream*> handedOver;
    bool allHandedOver = false;
    std::thread releaser(
        [&]
        {
            for (;;)
            {
                std::vector<WebStream*> streams;
                bool last = false;
                {
                    // The list and the flag are taken under one lock. The releases come after it,
                    // since a last release waits for the stream's thread and would hold up the
                    // next hand-over.
                    std::lock_guard<std::mutex> lock(mutex);
                    streams.swap(handedOver);
                    last = allHandedOver;
                }
                for (WebStream* stream : streams)
                    stream->Release();
                // The flag alone isn't enough to stop: the round that sees it may still have taken
                // streams. It releases them and goes round once more, and the empty list then ends
                // the loop.
                if (last && streams.empty())
                    return;
                std::this_thread::yield();
            }
        });
    for (int i = 0; i < 20; ++i)
    {
        WebStream* stream = TAVIX_NEW(WebStream, kMemFile)("", Hash128(), 0);
        stream->AddRef();
        stream->AddRef();
        const std::string& file = i % 2 == 0 ? compressed : stored;
        Feed(*stream, file, 0, file.size() / 2, false);
        {
            std::lock_guard<std::mutex> lock(mutex);
            handedOver.push_back(stream);
        }
        // The releaser may have dropped its reference by now. The loop's own one keeps the stream
        // alive through this call and the update.
        Feed(*stream, file, file.size() / 2, file.size(), true);
        UpdateWebStreams();
        stream->Release();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        allHandedOver = true;
    }
    releaser.join();
    UpdateWebStreams();
    // The memory file system may not exist at all; if it does, no file of the 20 streams may be
    // left in it.
    MemoryFileSystem* memory = GetFileSystem()->GetMemoryFileSystem();
    EXPECT_TRUE(memory == nullptr || memory->IsEmpty());
}

// ---- Into the download cache ----

TEST_F(WebStreams, CachedDownloadsMoveIntoTheirEntryFolder)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const char* url = "http://127.0.0.1:8001/x/level.bundle?v=2";
    const Hash128 hash(1, 2);
    const std::string entry = Shared(Text(DownloadCache::MakeEntryName(url, hash)));
    // Both rounds use the same URL and hash and so the same entry. The stored download meets the
    // entry that the compressed one left and has to replace it.
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        WebArchiveOptions options;
        options.compressed = compressed;
        options.chunkCount = 2;
        const std::string file = MakeWebArchive(files, options).File();
        ConsoleCapture console;
        StreamRef stream(url, ReferenceCRC(files), hash);
        FeedInPortions(*stream.stream, file, 3, 40 * 1024);
        ASSERT_TRUE(RunUntilDone(*stream.stream));
        EXPECT_EQ(Text(stream->GetError()), "");
        EXPECT_EQ(stream->GetFileStream()->GetKind(), compressed
                                                          ? FileStream::kCompressedDiskCache
                                                          : FileStream::kUncompressedDiskCache);
        EXPECT_EQ(stream->GetChunksPublished(), 2);
        ExpectFiles(*stream.stream, files, entry + "/");
        EXPECT_NE(ConsoleCapture::Text().find(std::string(url) + " cached to " + entry + "\n"),
                  std::string::npos);

        // The entry's info lists as many names as the archive has files. With no lock file and an
        // empty Temp, the commit has left nothing half done.
        int32_t time = 0;
        EngineStringVector names;
        ASSERT_TRUE(DownloadCache::ReadEntryInfo(entry.c_str(), time, &names));
        EXPECT_EQ(names.size(), files.size());
        EXPECT_FALSE(IsFileCreated((entry + "/__lock").c_str()));
        EXPECT_TRUE(Items(Root() + "/Temp").empty());
        std::vector<CacheIndexEntry> index = Cache().GetIndex();
        ASSERT_FALSE(index.empty());
        EXPECT_EQ(Text(index.back().path), entry);
        // The cache keeps the files when the stream goes.
        stream.Reset();
        EXPECT_TRUE(Contents((entry + "/last").c_str()) == "z");
    }
}

// Failures with the first block: the download unpacks into memory instead.
TEST_F(WebStreams, CacheFailuresWithTheFirstBlockFallBackToMemory)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const char* url = "http://127.0.0.1:8001/level.bundle";
    const std::string entry = Shared(Text(DownloadCache::MakeEntryName(url, Hash128())));
    // An older entry that can't be deleted, a limit of 1000 bytes against some 500 KB of files,
    // and a plain file where the Temp folder would have to be.
    enum Failure
    {
        kExistingNotRemovable,
        kNoSpace,
        kTempIsAFile,
    };
    for (Failure failure : {kExistingNotRemovable, kNoSpace, kTempIsAFile})
    {
        SCOPED_TRACE(failure);
        ConsoleCapture console;
        FailingFileSystem& double_ = MountDouble();
        switch (failure)
        {
            case kExistingNotRemovable:
                MakeEntry(Text(DownloadCache::MakeEntryName(url, Hash128())), 1, {{"old", "1"}});
                double_.failDelete = entry;
                break;
            case kNoSpace:
                Cache().SetMaximumBytes(1000);
                break;
            case kTempIsAFile:
                // The root has to exist before a file can be written into it.
                CreateDirectoryRecursive(Root().c_str());
                WriteFileBytes(Root() + "/Temp", "");
                break;
        }
        for (bool compressed : {true, false})
        {
            WebArchiveOptions options;
            options.compressed = compressed;
            const std::string file = MakeWebArchive(files, options).File();
            StreamRef stream(url, ReferenceCRC(files));
            FeedInPortions(*stream.stream, file, 5, 300 * 1024);
            ASSERT_TRUE(RunUntilDone(*stream.stream));
            EXPECT_EQ(Text(stream->GetError()), "");
            // The stream has dropped its URL, so from here on it counts as a download without a
            // cache.
            EXPECT_EQ(Text(stream->GetCacheUrl()), "");
            EXPECT_EQ(stream->GetFileStream()->GetKind(),
                      compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
            ExpectFiles(*stream.stream, files, "mem:/");
        }
        // Run by hand to give the next failure a fresh cache and file system within the same test;
        // the framework does it only between tests.
        TearDown();
        SetUp();
    }
}

// These failures come after the unpacking, when the info file is written and the folder is moved.
// There is no falling back to memory at that point, so the stream fails with the step's own error.
TEST_F(WebStreams, CacheFailuresAtTheCommitFailTheStreamAndLeaveNoFolder)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const char* url = "http://127.0.0.1:8001/level.bundle";
    struct Case
    {
        bool failWrite;
        const char* error;
    } cases[] = {
        {true, "Couldn't write cache header file."},
        {false, "Couldn't move cache data into place."},
    };
    for (const Case& c : cases)
    {
        FailingFileSystem& double_ = MountDouble();
        if (c.failWrite)
            double_.failWriteName = "__info";
        else
            double_.failMove = true;
        for (bool compressed : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.error << (compressed ? " compressed" : " stored"));
            WebArchiveOptions options;
            options.compressed = compressed;
            const std::string file = MakeWebArchive(files, options).File();
            // CRC 0 leaves the comparison out, so the commit is the only thing that can fail here.
            StreamRef stream(url, 0);
            FeedInPortions(*stream.stream, file, 6, 100 * 1024);
            ASSERT_TRUE(RunUntilDone(*stream.stream));
            EXPECT_EQ(Text(stream->GetError()), c.error);
            stream.Reset();
            EXPECT_TRUE(Items(Root() + "/Temp").empty());
            ExpectNoEntryFolders();
        }
        TearDown();
        SetUp();
    }
}

TEST_F(WebStreams, WithoutALibraryFolderCachedDownloadsUnpackIntoMemory)
{
    HostSetFolder(kHostLibraryFolder, "");
    // The cache is opened anew so that it sees the empty library folder. The stream does have a
    // URL, yet its files must turn up under mem:/.
    Reopen();
    const std::vector<WebArchiveFile> files = {{"a", "alpha"}};
    const std::string file = MakeWebArchive(files).File();
    StreamRef stream("http://127.0.0.1:8001/a.bundle", 0);
    Feed(*stream.stream, file, 0, file.size(), true);
    ASSERT_TRUE(RunUntilDone(*stream.stream));
    EXPECT_EQ(Text(stream->GetError()), "");
    ExpectFiles(*stream.stream, files, "mem:/");
}
// ---- Bundles made from a download ----

// A stream that unpacked the files, with one reference for its new owner.
WebStream* Unpacked(const std::vector<WebArchiveFile>& files, bool compressed,
                    const EngineString& cacheUrl = "", const Hash128& hash = Hash128())
{
    WebArchiveOptions options;
    options.compressed = compressed;
    WebStream* stream = TAVIX_NEW(WebStream, kMemFile)(cacheUrl, hash, ReferenceCRC(files));
    // The reference for the new owner. Callers put the pointer into a bundle's m_WebStream, and
    // destroying the bundle releases it.
    stream->AddRef();
    FeedInPortions(*stream, MakeWebArchive(files, options).File(), 5, 64 * 1024);
    // EXPECT, since an ASSERT returns without a value and can't be used in a function that returns
    // one.
    EXPECT_TRUE(RunUntilDone(*stream));
    EXPECT_EQ(Text(stream->GetError()), "");
    return stream;
}

// Bundles are engine objects: they are made from their class ID and destroyed with
// DestroySingleObject, not with delete.
AssetBundle* NewBundle()
{
    return static_cast<AssetBundle*>(
        CreateObjectFromClassID(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(WebStreams, DestroyedBundlesGiveBackTheirStreamAndCacheEntry)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    const char* url = "http://127.0.0.1:8001/bundle.bundle";
    const Hash128 hash(7, 9);
    const std::string entry = Shared(Text(DownloadCache::MakeEntryName(url, hash)));
    ConsoleCapture console;  // "cached to"
    // Cached on disk; the bundle holds the stream's last reference and the
    // entry's handle.
    AssetBundle* cached = NewBundle();
    cached->m_WebStream = Unpacked(files, true, url, hash);
    ASSERT_TRUE(IsDirectoryCreated(entry.c_str()));
    // Marks the entry as used before the handle is made. Destroying the bundle has to give this
    // use back, as the check after it shows.
    Cache().AddInUse(entry.c_str());
    cached->m_CacheEntry = new DownloadCacheEntryHandle(entry.c_str(), {"CAB-0badc0de"});
    ASSERT_TRUE(cached->m_CacheEntry->IsLocked());
    // In memory: the unpacked files live as long as the stream.
    AssetBundle* inMemory = NewBundle();
    inMemory->m_WebStream = Unpacked({{"CAB-1", "one"}}, false);
    MemoryFileSystem* memory = GetFileSystem()->GetMemoryFileSystem();
    ASSERT_TRUE(memory != nullptr && !memory->IsEmpty());

    // No room at all: freeing deletes every entry it may.
    Cache().SetMaximumBytes(0);
    Cache().FreeSpace(1);
    EXPECT_TRUE(IsDirectoryCreated(entry.c_str()));  // in use and locked

    // The cached bundle is still alive when the memory turns out empty, so its files were on disk
    // alone. After it goes too, the same FreeSpace call that spared the entry deletes it.
    DestroySingleObject(inMemory);
    EXPECT_TRUE(memory->IsEmpty());
    DestroySingleObject(cached);
    EXPECT_FALSE(IsFileCreated((entry + "/__lock").c_str()));
    EXPECT_FALSE(IsFileOrDirectoryInUse(entry.c_str()));
    Cache().FreeSpace(1);
    EXPECT_FALSE(IsDirectoryCreated(entry.c_str()));
}

// A stream in memory wins even though these cases have a handle as well. One on disk is passed
// over for the handle's name, and without a handle the source file gives the name. Of two unpacked
// files the first counts, and the stored case shows that the ".data" ending is dropped.
TEST_F(WebStreams, StreamedScenePathsFollowTheBundlesStreamThenCacheEntryThenSourceFile)
{
    const char* url = "http://127.0.0.1:8001/scenes.bundle";
    const std::string handleFolder = MakeEntry("handle", 0, {{"CAB-cafe", "x"}});
    // The bundles only point to this, so it has to outlive them; each one is destroyed within its
    // round.
    AssetBundleSourceFile source{"CAB-1a2b"};
    struct Case
    {
        const char* name;
        std::vector<WebArchiveFile> files;  // empty: no stream
        bool compressed;
        bool cached;
        bool handle;
        const char* path;
    };
    const Case cases[] = {
        {"compressed in memory",
         {{"CAB-9f", "a"}, {"CAB-8e", "b"}},
         true,
         false,
         true,
         "archive:/CAB-9f/BuildPlayer-Level1"},
        {"stored in memory",
         {{"BuildPlayer-Level1.data", "a"}},
         false,
         false,
         true,
         "archive:/BuildPlayer-Level1/BuildPlayer-Level1"},
        {"cached on disk, with a handle",
         {{"CAB-9f", "a"}},
         true,
         true,
         true,
         "archive:/CAB-cafe/BuildPlayer-Level1"},
        {"no stream, a handle", {}, false, false, true, "archive:/CAB-cafe/BuildPlayer-Level1"},
        {"cached on disk, no handle",
         {{"CAB-9f", "a"}},
         false,
         true,
         false,
         "archive:/CAB-1a2b/BuildPlayer-Level1"},
    };
    ConsoleCapture console;  // "cached to"
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AssetBundle* bundle = NewBundle();
        bundle->m_SourceFile = &source;
        // The case's index goes into the hash, so the two cached cases get the hashes (1, 2) and
        // (1, 4) and with them separate entries for the one URL.
        if (!c.files.empty())
            bundle->m_WebStream = Unpacked(c.files, c.compressed, c.cached ? url : "",
                                           Hash128(1, uint64_t(&c - cases)));
        if (c.handle)
            bundle->m_CacheEntry = new DownloadCacheEntryHandle(handleFolder.c_str(), {"CAB-cafe"});
        AssetBundleManager& manager = GetAssetBundleManager();
        manager.AddBundle(*bundle);
        manager.AddStreamedScene("Level1", *bundle);
        EXPECT_EQ(manager.GetStreamedScenePath("Level1"), c.path);
        // Taken out before it is destroyed, so that the manager isn't left with a bundle that is
        // gone, nor with its scene in the next round.
        manager.RemoveBundle(*bundle);
        DestroySingleObject(bundle);
    }
}
}  // namespace
