/*
 * Checks block-wise file reading against byte patterns the tests write to temporary files
 * themselves. A FileCacherRead serves the file in blocks of a chosen size, and the tests reach it
 * through a CachedBlockReader, by locking blocks directly, or by ReadDirect. The fixture creates
 * the async read manager before a test body builds its cache and destroys it after that cache has
 * gone out of scope. Expected errors are registered before the reads that raise them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
struct FileCacherFixture : ::testing::Test
{
    TestTempDirectory folder;
    std::string path = folder / "level0";
    Bytes data;

    void SetUp() override
    {
        CreateAsyncReadManager();
        // Three full 64-byte blocks and a short one of 20 bytes, 212 in all. Since 13 is odd, the
        // pattern repeats after 256 bytes, so no two bytes of this file are equal and a misplaced
        // read shows up.
        data.resize(3 * 64 + 20);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 13 + 5);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    void TearDown() override { DestroyAsyncReadManager(); }

    // The error text for a read beyond the end of the file at path, which is part of the message.
    std::string Corrupted() const
    {
        return "The file '" + path +
               "' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";
    }
};

TEST_F(FileCacherFixture, ReadsTheFileInBlocksWithReadAhead)
{
    FileCacherRead cache(path.c_str(), 64);
    EXPECT_EQ(cache.GetFileLength(), data.size());
    EXPECT_EQ(cache.GetBlockSize(), 64u);
    EXPECT_EQ(std::string(cache.GetPathName()), path);

    // Value by value across every block boundary, then the same range again
    // from the middle: blocks come back whichever slot holds them.
    for (size_t start : {size_t(0), size_t(70)})
    {
        CachedBlockReader reader;
        reader.InitRead(cache, start, data.size() - start);
        Bytes back;
        // From 0 the values fit the blocks exactly. From 70 some straddle a boundary, such as the
        // one at 126 to 129 across byte 128. That pass stops after 35 values, leaving the last two
        // bytes unread.
        for (size_t i = start; i + 4 <= data.size(); i += 4)
        {
            uint32_t value;
            reader.Read(value);
            back.insert(back.end(), reinterpret_cast<uint8_t*>(&value),
                        reinterpret_cast<uint8_t*>(&value) + 4);
        }
        EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + std::ptrdiff_t(start)));
        EXPECT_FALSE(reader.IsOutOfBounds());
        reader.EndRead();
    }

    // The last block is short; a block past the end is empty.
    uint8_t* begin;
    uint8_t* end;
    // Block 3 starts at 3 * 64 = 192, which leaves 212 - 192 = 20 bytes.
    cache.LockBlock(3, begin, end);
    EXPECT_EQ(end - begin, 20);
    EXPECT_EQ(std::memcmp(begin, data.data() + 192, 20), 0);
    cache.UnlockBlock(3);
    cache.LockBlock(9, begin, end);
    EXPECT_EQ(begin, end);
    // An empty block is still locked, so it needs its unlock like a filled one.
    cache.UnlockBlock(9);
}

// A file of many read-ahead runs, with blocks that do not divide a run: read
// through in order, then block by block backwards and in jumps, every block
// holds the file's bytes at its place and the last one is short.
TEST_F(FileCacherFixture, BlocksOfManyRunsComeBackWhicheverWayTheyAreVisited)
{
    constexpr size_t kBlock = 1000;
    Bytes large(300 * 1024 + 123);
    // The pattern repeats after 8192 bytes, and no two of the 308 block starts are a multiple of
    // that apart, so a block served in place of another is noticed.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t((i * 7919) >> 5);
    std::string largePath = folder / "level1";
    {
        // The inner scope closes the stream, so the bytes are flushed before the cache opens the
        // file.
        std::ofstream out(largePath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
    }
    FileCacherRead cache(largePath.c_str(), kBlock);

    CachedBlockReader reader;
    reader.InitRead(cache, 0, large.size());
    Bytes whole(large.size());
    // Steps of 61 do not divide a block: the read at 976 runs to 1036, across the boundary at
    // 1000. The last step has just 5 bytes left.
    for (size_t i = 0; i < whole.size(); i += 61)
        reader.Read(whole.data() + i, std::min<size_t>(61, whole.size() - i));
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.EndRead();
    EXPECT_EQ(whole, large);

    // Rounded up to count the short block: 307323 bytes give 308 blocks, the last with 323 bytes.
    const size_t blocks = (large.size() + kBlock - 1) / kBlock;
    std::vector<size_t> order;
    for (size_t block = blocks; block-- > 0;)
        order.push_back(block);
    for (size_t block = 0; block < blocks; block += 67)
        order.push_back(block);
    order.push_back(blocks);  // past the end
    for (size_t block : order)
    {
        uint8_t* begin;
        uint8_t* end;
        cache.LockBlock(block, begin, end);
        // Clamping the start keeps the subtraction below from wrapping: block 308 would start at
        // 308000, is cut to 307323, and so expects 0 bytes.
        const size_t start = std::min(block * kBlock, large.size());
        const size_t expected = std::min(kBlock, large.size() - start);
        ASSERT_EQ(size_t(end - begin), expected) << "block " << block;
        EXPECT_TRUE(std::equal(begin, end, large.begin() + std::ptrdiff_t(start)))
            << "block " << block;
        cache.UnlockBlock(block);
    }
}

TEST_F(FileCacherFixture, LargeReadsAndReadsPastTheFile)
{
    FileCacherRead cache(path.c_str(), 64);
    CachedBlockReader reader;
    reader.InitRead(cache, 0, data.size());
    Bytes whole(data.size());
    reader.Read(whole.data(), whole.size());  // three blocks directly, the rest through a block
    EXPECT_EQ(whole, data);
    TestLog::ExpectError(Corrupted());
    // Starts nonzero, so the 0 expected afterwards shows that the failed read wrote to it.
    uint8_t past = 1;
    reader.Read(past);
    EXPECT_EQ(past, 0);
    reader.EndRead();

    // A direct read that runs past the end reports and zero-fills what is missing.
    Bytes tail(30, 0xAA);
    TestLog::ExpectError("m_FileSize - position < size");
    // Position 202 leaves 10 bytes for a request of 30, so the other 20 must turn from the 0xAA
    // filler to zero.
    cache.ReadDirect(tail.data(), data.size() - 10, tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 10, data.end() - 10));
    EXPECT_EQ(std::count(tail.begin() + 10, tail.end(), 0), 20);

    TestLog::ExpectError("GetAddressOfMemory called on CacheReaderBase which does not support it");
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
}

TEST_F(FileCacherFixture, AMissingFileReadsAsCorrupted)
{
    std::string missing = folder / "missing";
    // Opening a missing file gives a cache of length 0; the error is expected once a reader is
    // used on it.
    FileCacherRead cache(missing.c_str(), 64);
    EXPECT_EQ(cache.GetFileLength(), 0u);
    CachedBlockReader reader;
    TestLog::ExpectError(
        "The file '" + missing +
        "' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]");
    reader.InitRead(cache, 0, 8);
    uint64_t value = 7;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    reader.EndRead();
}
}  // namespace
