/*
 * Checks the block-wise writer and reader against small in-memory caches, mostly at block edges,
 * range ends and refused requests. The writer tests fill a memory cache and inspect its blocks or
 * the finished bytes. The reader tests run over 64 bytes cut into blocks of 8, behind a cache that
 * records direct reads and locks, so they can check how bytes were fetched as well as their
 * values. Expected errors are registered just before the call that raises them. The last test
 * reads values whose bytes lie in a separate resource image.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
const char* const kCorrupted =
    "The file 'none' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";

Bytes Sequence(size_t size)
{
    // The bytes run 1, 8, 15 and so on, modulo 256. As 7 is odd, no value repeats within 256
    // bytes, so a read from a wrong nearby position shows up.
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    return bytes;
}

// Counts what a reader asks of its cache.
class CountingCache : public CacheReaderBase
{
public:
    // Keeps a reference only, so the inner cache must outlive this one.
    explicit CountingCache(CacheReaderBase& inner) : m_Inner(inner) {}

    void ReadDirect(void* destination, size_t position, size_t size) override
    {
        directReads.push_back({position, size});
        m_Inner.ReadDirect(destination, position, size);
    }
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override
    {
        // The list is a history and only grows, while lockCount is the number of locks held now.
        // It returns to 0 once each lock has been matched by an unlock.
        lockedBlocks.push_back(block);
        ++lockCount;
        m_Inner.LockBlock(block, begin, end);
    }
    void UnlockBlock(size_t block) override
    {
        --lockCount;
        m_Inner.UnlockBlock(block);
    }
    size_t GetBlockSize() const override { return m_Inner.GetBlockSize(); }
    const char* GetPathName() const override { return m_Inner.GetPathName(); }
    size_t GetFileLength() const override { return m_Inner.GetFileLength(); }
    void* GetAddressOfMemory() override { return m_Inner.GetAddressOfMemory(); }

    std::vector<std::pair<size_t, size_t>> directReads;
    std::vector<size_t> lockedBlocks;
    int lockCount = 0;

private:
    CacheReaderBase& m_Inner;
};

TEST(BlockMemoryCacheWriter, ThreeHundredBytesUseTwoBlocksAndReadBackWhole)
{
    // 300 bytes fill one block of 256 and put 44 in a second, so a single Write has to cross a
    // block boundary.
    Bytes data = Sequence(300);
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    CachedBlockWriter writer;
    writer.InitWriting(cache);
    writer.Write(data.data(), data.size());
    EXPECT_EQ(writer.GetPosition(), 300u);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(cache.GetFileLength(), 300u);
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    EXPECT_EQ(cache.GetLockCount(), 0);
    EXPECT_STREQ(cache.GetPathName(), "MemoryStream");

    MemoryCacherReadBlocks blocks(cache.GetCacheBlocks(), 300, 256);
    uint8_t* begin;
    uint8_t* end;
    blocks.LockBlock(1, begin, end);
    // The last block's end follows the data length, not the block size: 300 - 256 = 44.
    EXPECT_EQ(end - begin, 44);

    CachedBlockReader reader;
    reader.InitRead(blocks, 0, 300);
    Bytes back(300);
    reader.Read(back.data(), back.size());
    EXPECT_EQ(back, data);
    EXPECT_FALSE(reader.IsOutOfBounds());

    // One byte past the range: reported once, zeros from then on.
    TestLog::ExpectError(kCorrupted);
    // Starts as all ones, so the zero checked below must have been written by the failed read.
    uint32_t past = 0xFFFFFFFF;
    reader.Read(past);
    EXPECT_EQ(past, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    uint8_t more[40];
    std::memset(more, 0xAA, sizeof(more));
    // No further error is registered: once the reader is flagged, another read past the end fills
    // the destination with zeros silently.
    reader.Read(more, sizeof(more));
    EXPECT_EQ(std::count(more, more + 40, 0), 40);
    // The refused reads didn't move the position.
    EXPECT_EQ(reader.EndRead(), 300u);
}

TEST(BlockMemoryCacheWriter, AddressOfMemoryIsRefused)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    TestLog::ExpectError("GetAddressOfMemory called on CacheWriterBase which does not support it");
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
}

TEST(CachedBlockWriter, ValueEndingExactlyAtTheBlockEndTakesTheSlowPath)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    CachedBlockWriter writer;
    writer.InitWriting(cache);
    for (uint32_t i = 0; i < 64; ++i)
        writer.Write(i);  // the 64th ends at 256
    // The first block is exactly full, so this value must start the second: 256 + 2 = 258.
    writer.Write(uint16_t(0xBEEF));
    EXPECT_EQ(writer.GetPosition(), 258u);
    writer.CompleteWriting();
    ASSERT_EQ(cache.GetBlockCount(), 2u);
    uint32_t last;
    // The 64th value, 63, starts at 63 * 4 = 252 and fills the block's last four bytes.
    std::memcpy(&last, cache.GetCacheBlocks()[0] + 252, 4);
    EXPECT_EQ(last, 63u);
    uint16_t next;
    std::memcpy(&next, cache.GetCacheBlocks()[1], 2);
    EXPECT_EQ(next, 0xBEEF);
}

TEST(CachedBlockWriter, AlignPadsWithZerosFromTheStreamStart)
{
    Bytes bytes = WriteStream(0,
                              [](BinaryWriteTransfer& transfer)
                              {
                                  CachedBlockWriter& writer = transfer.GetCachedWriter();
                                  for (int i = 0; i < 255; ++i)
                                      writer.Write(uint8_t(0xFF));
                                  writer.Align4();  // 255 -> 256, across nothing
                                  writer.Write(uint8_t(0xFF));
                                  writer.Align4();  // 257 -> 260, in the second block
                              });
    ASSERT_EQ(bytes.size(), 260u);
    EXPECT_EQ(bytes[255], 0);
    EXPECT_EQ(bytes[256], 0xFF);
    // The OR is 0 only if all three padding bytes are 0.
    EXPECT_EQ(bytes[257] | bytes[258] | bytes[259], 0);
}

TEST(CachedBlockWriter, RefusesWhatItCannotDoWithAnError)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    CachedBlockWriter writer;
    writer.InitWriting(cache);
    writer.Write(uint32_t(7));

    TestLog::ExpectError(
        "Cannot move the writer from block 0 to position 512: writing moves forward one block at "
        "a time.");
    // Position 512 is in block 2 while block 0 is active. The refusal leaves the position at 4,
    // after the one value written.
    writer.SetPosition(512);  // two blocks ahead
    EXPECT_EQ(writer.GetPosition(), 4u);

    uint8_t big[300] = {};
    TestLog::ExpectError(
        "A single write of 300 bytes does not fit in one block of 256 bytes; nothing was written.");
    // WriteSlow takes one piece that must fit in a block. It doesn't split its input, whereas
    // Write with a pointer and size took 300 bytes in the first test.
    writer.WriteSlow(big, sizeof(big));
    EXPECT_EQ(writer.GetPosition(), 4u);

    // 300 lies in block 1, directly after the active one.
    writer.SetPosition(300);  // the next block: allowed
    EXPECT_EQ(writer.GetPosition(), 300u);
    writer.CompleteWriting();
}

struct ReaderFixture : ::testing::Test
{
    // Members are built in this order, and each of the next two refers to the one before it, so
    // the order must stay.
    Bytes data = Sequence(64);
    BlockedBytes blocks{data, 8};
    CountingCache cache{blocks.GetCache()};
    CachedBlockReader reader;

    uint32_t Expected32(size_t position) const
    {
        uint32_t value;
        // Copied rather than cast, because the position may be unaligned.
        std::memcpy(&value, data.data() + position, 4);
        return value;
    }
};

TEST_F(ReaderFixture, ValueStraddlingABlockBoundaryIsReadWhole)
{
    // The range is 6..25. The first value covers bytes 6..9, two from block 0 and two from block
    // 1.
    reader.InitRead(cache, 6, 20);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(value, Expected32(6));
    EXPECT_EQ(reader.GetPosition(), 10u);
    EXPECT_EQ(reader.ReadInt32At(20), int32_t(Expected32(20)));  // another block
    EXPECT_EQ(reader.GetPosition(), 24u);
    // Reads may also go backwards: this returns from block 2 to block 1 and leaves the position at
    // 12.
    EXPECT_EQ(reader.ReadByteAt(11), data[11]);
    // EndRead gives the position in the whole data, not the distance from the range start at 6.
    EXPECT_EQ(reader.EndRead(), 12u);
    EXPECT_EQ(cache.lockCount, 0);
}

TEST_F(ReaderFixture, LargeReadsGoStraightToTheCacheForWholeBlocks)
{
    reader.InitRead(cache, 8, 40);
    // 26 bytes from position 8 are blocks 1 to 3 whole, fetched as one direct read of 24, plus 2
    // bytes of block 4.
    Bytes out(3 * 8 + 2);
    reader.Read(out.data(), out.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + 8));
    ASSERT_EQ(cache.directReads.size(), 1u);
    EXPECT_EQ(cache.directReads[0], std::make_pair(size_t(8), size_t(24)));
    EXPECT_EQ(reader.GetPosition(), 34u);

    // From the middle of a block: the part up to the boundary first.
    reader.SetPosition(13);
    // Bytes 13..26 split into 3 up to the boundary, the whole block 16..23 read directly, and 3
    // from the block after it.
    Bytes rest(14);
    reader.Read(rest.data(), rest.size());
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.begin() + 13));
    ASSERT_EQ(cache.directReads.size(), 2u);
    EXPECT_EQ(cache.directReads[1], std::make_pair(size_t(16), size_t(8)));
    reader.EndRead();
    EXPECT_EQ(cache.lockCount, 0);
}

TEST_F(ReaderFixture, ReadsOutsideTheRangeAreRefusedOnceAndYieldZeros)
{
    struct Case
    {
        const char* what;
        size_t start, size;
        std::function<void(CachedBlockReader&)> read;
    };
    std::vector<Case> cases = {
        {"one byte past the end", 8, 12,
         [](CachedBlockReader& r)
         {
             r.Skip(12);
             uint8_t b = 9;
             r.Read(b);
             EXPECT_EQ(b, 0);
         }},
        {"before the start", 16, 8, [](CachedBlockReader& r) { EXPECT_EQ(r.ReadInt32At(12), 0); }},
        {"past the data", 56, 100,
         [](CachedBlockReader& r)
         {
             // The range claims 100 bytes, but the data ends at 64. Position 62 leaves only 2 of
             // the 4 bytes wanted.
             r.Skip(6);
             uint32_t v = 1;
             r.Read(v);
             EXPECT_EQ(v, 0u);
         }},
        {"skipping past the end", 0, 10, [](CachedBlockReader& r) { r.Skip(11); }},
        {"a range starting past the data", 80, 4, [](CachedBlockReader&) {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Registered before InitRead because the last case fails there, with no read at all. One
        // error is expected per case, however many reads follow.
        TestLog::ExpectError(kCorrupted);
        reader.InitRead(cache, c.start, c.size);
        c.read(reader);
        EXPECT_TRUE(reader.IsOutOfBounds());
        // Flagged: every later read that leaves the block is zeros, silently.
        uint64_t later = 5;
        reader.Read(later);
        // In each case this position is beyond the 64 bytes of data, so the read can't be served
        // from the active block.
        reader.SetPosition(c.start + 100);
        reader.Read(later);
        EXPECT_EQ(later, 0u);
        reader.EndRead();
        // A failed reader must still give back its lock.
        EXPECT_EQ(cache.lockCount, 0);
    }
}

TEST_F(ReaderFixture, EveryLockedBlockIsClippedToTheRangeEnd)
{
    // The range ends inside the third block; the reader gets there by reading.
    reader.InitRead(cache, 0, 20);
    // Uses up blocks 0 and 1. The next value, at 16..19, is the last that fits in the range.
    Bytes first(16);
    reader.Read(first.data(), first.size());
    uint32_t inside = 0;
    reader.Read(inside);
    EXPECT_EQ(inside, Expected32(16));
    TestLog::ExpectError(kCorrupted);
    uint32_t past = 1;
    reader.Read(past);  // bytes 20..23 lie in the locked block but past the range
    EXPECT_EQ(past, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.EndRead();
}

TEST_F(ReaderFixture, CanReadRefusesCountsThatTheRangeCannotBack)
{
    reader.InitRead(cache, 0, 16);
    reader.Skip(4);
    EXPECT_TRUE(reader.CanRead(12));
    EXPECT_FALSE(reader.IsOutOfBounds());
    TestLog::ExpectError(kCorrupted);
    // 12 bytes remain after the skip. Asking for 13 is itself the failure: it logs the error and
    // stops later reads, though nothing has been read yet.
    EXPECT_FALSE(reader.CanRead(13));
    // Nothing more of the range is read, not even what the active block holds.
    uint16_t next = 1;
    reader.Read(next);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(reader.EndRead(), 4u);
}

TEST(MemoryCacherReadBlocks, DirectReadsPastTheDataAreZeroFilled)
{
    Bytes data = Sequence(300);
    BlockedBytes blocks(data, 256);
    uint8_t out[20];
    std::memset(out, 0xAA, sizeof(out));
    // Bytes 290..299 exist and 300..309 don't, so half of the output is data and half zeros.
    blocks.GetCache().ReadDirect(out, 290, sizeof(out));
    EXPECT_TRUE(std::equal(out, out + 10, data.begin() + 290));
    EXPECT_EQ(std::count(out + 10, out + 20, 0), 10);

    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    // 300 bytes in blocks of 256 make blocks 0 and 1 only. Block 2 comes back as an empty range,
    // with no error expected.
    blocks.GetCache().LockBlock(2, begin, end);  // past the data
    EXPECT_EQ(begin, end);
}

TEST(CachedBlockReader, ResourceImages)
{
    Bytes image = Sequence(32);
    ResourceImage resource;
    resource.data = image.data();
    resource.size = image.size();

    // A plain array: count and offset in the stream, the elements in the image.
    Bytes stream = ByteBuilder().U32(4).U32(8).U32(1).U32(0).Get();
    // The stream holds two count and offset pairs: 4 shorts at image offset 8, then 1 link at
    // offset 0.
    dynamic_array<uint16_t> shorts(kMemTempAlloc);
    dynamic_array<TestLink> links(kMemTempAlloc);
    // Two links are prepared though the stream counts one. Both remain afterwards, and the tag 77
    // shows that their contents were left alone.
    links.resize_initialized(2);
    links[1].tag = 77;
    ReadStream<BinaryReadTransfer>(stream, 0,
                                   [&](BinaryReadTransfer& transfer)
                                   {
                                       transfer.GetCachedReader().ArmResourceImage(&resource);
                                       transfer.Transfer(shorts, "shorts");
                                       // An armed image serves one transfer and is then dropped,
                                       // so it has to be armed again for the links.
                                       EXPECT_EQ(transfer.GetCachedReader().GetArmedResourceImage(),
                                                 nullptr);
                                       // Structured elements read nothing further and keep their
                                       // contents.
                                       transfer.GetCachedReader().ArmResourceImage(&resource);
                                       transfer.Transfer(links, "links");
                                   });
    ASSERT_EQ(shorts.size(), 4u);
    EXPECT_EQ(std::memcmp(shorts.data(), image.data() + 8, 8), 0);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].tag, 77);

    // Outside the image: the out-of-range rule, and no elements.
    Bytes outside = ByteBuilder().U32(4).U32(28).Get();
    // Four shorts at offset 28 would end at 36, past the 32-byte image. The array still holds four
    // elements from the read above and must end up empty.
    TestLog::ExpectError(kCorrupted);
    ReadResult result =
        ReadStream<BinaryReadTransfer>(outside, 0,
                                       [&](BinaryReadTransfer& transfer)
                                       {
                                           transfer.GetCachedReader().ArmResourceImage(&resource);
                                           transfer.Transfer(shorts, "shorts");
                                       });
    EXPECT_TRUE(result.outOfBounds);
    EXPECT_TRUE(shorts.empty());

    // An image kept by path only cannot serve data.
    ResourceImage pathOnly;
    // Only the path is set, so there are no bytes to read from. The string keeps its old text,
    // unlike the array above, which is emptied.
    pathOnly.path = "resources.resS";
    EngineString text("kept");
    Bytes forString = ByteBuilder().U32(3).U32(0).Get();
    TestLog::ExpectError("Resource image for 'none' couldn't be loaded!");
    ReadStream<BinaryReadTransfer>(forString, 0,
                                   [&](BinaryReadTransfer& transfer)
                                   {
                                       transfer.GetCachedReader().ArmResourceImage(&pathOnly);
                                       transfer.Transfer(text, "text");
                                   });
    EXPECT_EQ(text, "kept");
}
}  // namespace
