/*
 * These tests drive the pool that hands out GL buffers by size and usage kind, and the buffers'
 * own upload and map calls. A buffer goes from Acquire through optional GPU use to Release, then
 * waits as pending or is free at once. NextFrame moves pending buffers on and prunes idle ones.
 * The pool is one shared object, so the fixture empties it before and after each test to make the
 * counts exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"

namespace
{
class DataBufferGLESTest : public GLESTest
{
protected:
    void SetUp() override
    {
        GLESTest::SetUp();
        pool().DeleteAll();
    }
    void TearDown() override
    {
        // The pool is emptied while the test's context still exists.
        pool().DeleteAll();
        GLESTest::TearDown();
    }
    static DataBufferPoolGLES& pool() { return DataBufferPoolGLES::Get(); }
};

TEST_F(DataBufferGLESTest, FreeBuffersAreReusedBelowTwiceTheRequest)
{
    struct Case
    {
        int freeSize, request;
        bool reused;
    };
    // The limit is exclusive: 1999 bytes serve a request of 1000, but 2000 do not. A buffer one
    // byte too small is never taken.
    for (const Case& c : {Case{1999, 1000, true}, Case{2000, 1000, false}, Case{1000, 1000, true},
                          Case{999, 1000, false}})
    {
        SCOPED_TRACE(testing::Message() << c.freeSize << " for " << c.request);
        DataBufferGLES* freed = pool().Acquire(c.freeSize, kDataBufferDynamicVertex);
        // The GPU never used this buffer, so it is free at once without a wait.
        freed->Release();
        EXPECT_EQ(pool().FreeCount(), 1u);
        DataBufferGLES* taken = pool().Acquire(c.request, kDataBufferDynamicVertex);
        EXPECT_EQ(taken == freed, c.reused);
        // Another usage kind never takes it.
        EXPECT_EQ(pool().FreeCount(), c.reused ? 0u : 1u);
        taken->Release();
        pool().DeleteAll();
    }
    // The sizes are equal here, so only the usage kind can keep the buffers apart.
    DataBufferGLES* vertex = pool().Acquire(100, kDataBufferStaticVertex);
    vertex->Release();
    DataBufferGLES* index = pool().Acquire(100, kDataBufferStaticIndex);
    EXPECT_NE(index, vertex);
    index->Release();
}

TEST_F(DataBufferGLESTest, BuffersInFlightWaitFourFrames)
{
    DataBufferGLES* buffer = pool().Acquire(64, kDataBufferDynamicIndex);
    buffer->Upload(0, 64, std::vector<uint8_t>(64, 1).data());
    buffer->MarkGPUUse();
    EXPECT_TRUE(buffer->IsInFlight());
    buffer->Release();
    EXPECT_EQ(pool().PendingCount(), 1u);
    // Three frames leave the buffer pending, and the fourth makes it free to be taken again.
    for (int frame = 1; frame <= 3; ++frame)
    {
        pool().NextFrame();
        EXPECT_EQ(pool().PendingCount(), 1u) << frame;
    }
    pool().NextFrame();
    EXPECT_EQ(pool().PendingCount(), 0u);
    EXPECT_EQ(pool().FreeCount(), 1u);
    EXPECT_EQ(pool().Acquire(64, kDataBufferDynamicIndex), buffer);
    buffer->Release();
}

TEST_F(DataBufferGLESTest, IdleBuffersArePrunedSoonerWhenLarger)
{
    struct Case
    {
        int size;
        uint32_t idleFrames;  // the least idle time that prunes it
    };
    for (const Case& c : {Case{300000, 9}, Case{6000, 58}, Case{60, 59}})
    {
        SCOPED_TRACE(c.size);
        DataBufferGLES* buffer = pool().Acquire(c.size, kDataBufferStaticVertex);
        buffer->MarkGPUUse();
        uint32_t used = pool().Frame();
        buffer->Release();
        uint32_t prunedAt = 0;
        // The bound of 200 frames ends the loop if pruning never comes, and prunedAt then stays 0
        // and fails the check. A released buffer is either free or pending, so both counts at zero
        // mean it is gone.
        for (int i = 0; i < 200 && prunedAt == 0; ++i)
        {
            pool().NextFrame();
            if (pool().FreeCount() == 0 && pool().PendingCount() == 0)
                prunedAt = pool().Frame();
        }
        // The first tenth frame at which the buffer has idled long enough.
        uint32_t expected = used + c.idleFrames;
        // Rounds up to a multiple of ten. If the use was in frame 3 and 9 idle frames are needed,
        // 12 becomes 20. The outer remainder leaves a sum such as 20 as it is.
        expected += (10 - expected % 10) % 10;
        EXPECT_EQ(prunedAt, expected);
    }
}

TEST_F(DataBufferGLESTest, WritesOutsideTheBufferAreRefusedAndPartialOnesKeepTheRest)
{
    DataBufferGLES* buffer = pool().Acquire(16, kDataBufferDynamicVertex);
    std::vector<uint8_t> ones(16, 1);
    ASSERT_TRUE(buffer->Upload(0, 16, ones.data()));
    const uint8_t twos[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    struct Case
    {
        int offset, size;
        bool accepted;
    };
    // An empty write exactly at the end is accepted, one byte past it is not. The last case would
    // overflow a signed 32-bit sum, so the range check must not rely on adding offset and size.
    const Case cases[] = {{4, 8, true},   {12, 8, false}, {16, 0, true},          {17, 0, false},
                          {-4, 8, false}, {0, -1, false}, {0x7FFFFFF0, 32, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
        EXPECT_EQ(buffer->Upload(c.offset, c.size, twos), c.accepted);
        void* mapped = buffer->Map(c.offset, c.size, GL_MAP_READ_BIT);
        // An empty range maps to null even where the empty upload is accepted.
        EXPECT_EQ(mapped != nullptr, c.accepted && c.size > 0);
        if (mapped != nullptr)
            buffer->Unmap();
    }
    const uint8_t* contents = static_cast<const uint8_t*>(buffer->Map(0, 16, GL_MAP_READ_BIT));
    ASSERT_NE(contents, nullptr);
    // Only the upload of 8 bytes at offset 4 changed anything, so bytes 4 to 11 are twos.
    std::vector<uint8_t> expected(16, 1);
    std::fill(expected.begin() + 4, expected.begin() + 12, 2);
    EXPECT_EQ(std::vector<uint8_t>(contents, contents + 16), expected);
    buffer->Unmap();
    buffer->Release();
}
}  // namespace
