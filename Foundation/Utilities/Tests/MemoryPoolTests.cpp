/*
 * Checks how MemoryPool rounds its sizes, hands out and reuses blocks, grows by whole bubbles and
 * refuses requests it cannot serve. Bubbles are taken on demand and stay with the pool after their
 * blocks are freed, until FreeAllBubbles or destruction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
TEST(MemoryPool, SizesAreRoundedUp)
{
    struct Case
    {
        int blockSize, bubbleSize;
        int expectedBlock, expectedBubble, expectedPerBubble;
    };
    // Blocks have a minimum of 8 bytes, which is not a step, as 100 stays 100. Bubbles grow to a
    // multiple of 4096, so 5000 becomes 8192. The count rounds down: 4096 / 24 gives 170.
    const Case cases[] = {
        {3, 5000, 8, 8192, 1024},
        {24, 4096, 24, 4096, 170},
        {100, 1, 100, 4096, 40},
        {5000, 4096, 5000, 4096, 0},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(true, "test", c.blockSize, c.bubbleSize);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock);
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubble);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedPerBubble);
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(MemoryPool, BlocksComeInAddressOrderAndFreedOnesFirst)
{
    MemoryPool pool(true, "test", 24, 4096);
    auto* first = static_cast<char*>(pool.Allocate());
    auto* second = static_cast<char*>(pool.Allocate(10));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    pool.Deallocate(first);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), first);
    // The 10-byte request took a whole block, so the next fresh one lies 24 bytes after it.
    EXPECT_EQ(pool.Allocate(), second + 24);
}

TEST(MemoryPool, BlocksOfAFullPoolComeFromANewBubble)
{
    MemoryPool pool(true, "test", 64, 4096);
    std::set<char*> blocks;
    // A bubble holds 4096 / 64 = 64 blocks, so the 129th allocation needs a third one.
    for (int i = 0; i < 64 * 2 + 1; ++i)
    {
        auto* block = static_cast<char*>(pool.Allocate());
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xAB, 64);  // the whole block is ours
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 64u * 2 + 1);
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
    for (char* block : blocks)
        pool.Deallocate(block);
    // The 129 freed blocks and the 63 unused ones make 192, so no fourth bubble is needed.
    for (int i = 0; i < 64 * 3; ++i)
        ASSERT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
}

TEST(MemoryPool, OversizedRequestIsReportedAndRefused)
{
    MemoryPool pool(true, "test", 24, 4096);
    TestLog::ExpectError("requested larger amount than block size! requested: 25, blocksize: 24");
    EXPECT_EQ(pool.Allocate(25), nullptr);
    // A refused request leaves the pool usable.
    EXPECT_NE(pool.Allocate(24), nullptr);
}

TEST(MemoryPool, BlockLargerThanTheBubbleTakesNoBubble)
{
    MemoryPool pool(true, "test", 5000, 4096);
    // No block fits, so a bubble would be useless and none is taken.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPool, FreeAllBubblesStartsOver)
{
    MemoryPool pool(true, "test", 16, 4096);
    pool.Allocate();
    pool.Allocate();
    pool.FreeAllBubbles();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, StaticPoolsAreDestroyedAtCleanup)
{
    // The cleanup pass is one-way for the process: run it in a child.
    EXPECT_EXIT(
        {
            MemoryPool* pool =
                TAVIX_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", 32, 32768);
            pool->Allocate();
            RegisterStaticMemoryPool(pool);
            RunRuntimeCleanupCallbacks();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
}  // namespace
