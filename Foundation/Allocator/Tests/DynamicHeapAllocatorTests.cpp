/*
 * Checks the pooled heap mainly through its counters, comparing reserved and allocated bytes,
 * block counts and ownership with exact figures after each step. Most tests share a fixture whose
 * heap uses 1 MiB pools and draws memory from StagedLowLevelAllocator, which can be told to refuse
 * requests from a given size upwards. The last test uses the default low-level allocator and works
 * one heap from eight threads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Allocator/DynamicHeapAllocator.h"
#include "Foundation/Allocator/Tests/TestLowLevelAllocator.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
constexpr uint32_t kPoolBlock = 1024 * 1024;

// The refusal size is a static member and would carry over from one test to the next without these
// resets. The heap member is built before SetUp and destroyed after TearDown.
class DynamicHeapAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { StagedLowLevelAllocator::Reset(); }
    void TearDown() override { StagedLowLevelAllocator::Reset(); }
    DynamicHeapAllocator<StagedLowLevelAllocator> heap{kPoolBlock, 0, true, nullptr, "ALLOC_TEST"};
};

}  // namespace

TEST_F(DynamicHeapAllocatorTest, PoolComesAndGoesWithItsBlocks)
{
    void* a = heap.Allocate(100, 16);
    EXPECT_EQ(heap.ReservedBytes(), kPoolBlock);
    EXPECT_EQ(heap.AllocatedBytes(), 112u);  // 100 rounded to 16, a TLSF block of 112
    EXPECT_EQ(heap.GetPtrSize(a), 112u);
    void* b = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.ReservedBytes(), kPoolBlock);     // same pool
    EXPECT_EQ(heap.AllocatedBytes(), 112u + 1008u);  // 1008: 1000 in steps of 16 above 512
    EXPECT_EQ(heap.AllocationCount(), 2);
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(a);
    EXPECT_EQ(heap.ReservedBytes(), kPoolBlock);
    heap.Deallocate(b);
    EXPECT_EQ(heap.ReservedBytes(), 0u);  // the last block returned the pool
    EXPECT_EQ(heap.AllocatedBytes(), 0u);
    // 112 + 1008 = 1120; the peak stays after both blocks are gone.
    EXPECT_EQ(heap.PeakAllocatedBytes(), 1120u);
    EXPECT_EQ(heap.AllocationCount(), 0);
}

// A quarter of the pool size is 262144, so 300000 gets a system block of its own unless a pool
// already exists. A request of kPoolBlock cannot fit a pool of that size, because the control
// structure takes part of it.
TEST_F(DynamicHeapAllocatorTest, LargeRequestsBypassThePools)
{
    struct Case
    {
        size_t size;
        bool poolExists;
        bool fromPool;
    } cases[] = {
        {300000, false, false},  // not below a quarter pool: never a new pool
        {300000, true, true},    // but the first pool serves it when it can
        {kPoolBlock, true, false},
        {kPoolBlock + 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* keeper = c.poolExists ? heap.Allocate(16, 16) : nullptr;
        size_t reservedBefore = heap.ReservedBytes();
        void* block = heap.Allocate(c.size, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(heap.Contains(block));
        if (c.fromPool)
        {
            EXPECT_EQ(heap.ReservedBytes(), reservedBefore);
        }
        else
        {
            // Reserved bytes grow by the requested size alone; the pad and header, counted as 23
            // bytes, show up only as overhead.
            EXPECT_EQ(heap.ReservedBytes(), reservedBefore + c.size);
            EXPECT_EQ(heap.GetPtrSize(block), c.size);
            EXPECT_EQ(heap.OverheadBytes(), 15u + 8u);
        }
        heap.Deallocate(block);
        // keeper is null in the cases without a pool, so this also shows that freeing null leaves
        // the counters alone.
        heap.Deallocate(keeper);
        EXPECT_EQ(heap.ReservedBytes(), 0u);
        EXPECT_EQ(heap.OverheadBytes(), 0u);
    }
}

TEST_F(DynamicHeapAllocatorTest, SplitSizeSeparatesSmallAndLargePools)
{
    DynamicHeapAllocator<StagedLowLevelAllocator> split(kPoolBlock, 256, true, nullptr,
                                                        "ALLOC_SPLIT");
    void* small = split.Allocate(64, 16);
    EXPECT_EQ(split.ReservedBytes(), kPoolBlock);
    void* large = split.Allocate(4096, 16);
    EXPECT_EQ(split.ReservedBytes(), 2 * kPoolBlock);
    // 200 is below the split size of 256 and joins the first pool, while 4096 had to open a
    // second.
    void* small2 = split.Allocate(200, 16);
    EXPECT_EQ(split.ReservedBytes(), 2 * kPoolBlock);
    split.Deallocate(small);
    split.Deallocate(small2);
    EXPECT_EQ(split.ReservedBytes(), kPoolBlock);
    split.Deallocate(large);
    EXPECT_EQ(split.ReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ReallocKeepsContentsInPoolsAndLargeBlocks)
{
    auto* block = static_cast<unsigned char*>(heap.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<unsigned char>(i);
    auto* grown = static_cast<unsigned char*>(heap.Reallocate(block, 2000, 16));
    auto* large = static_cast<unsigned char*>(heap.Reallocate(grown, 2 * kPoolBlock, 16));
    EXPECT_EQ(heap.GetPtrSize(large), 2u * kPoolBlock);
    // Only the first 50 bytes can survive the cut, and the result must meet a stricter alignment
    // than the earlier calls asked for.
    auto* back = static_cast<unsigned char*>(heap.Reallocate(large, 50, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back) % 64, 0u);
    int wrong = 0;
    for (int i = 0; i < 50; ++i)
        wrong += back[i] != i;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(heap.AllocationCount(), 1);
    EXPECT_EQ(heap.Reallocate(back, 0, 16), nullptr);
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.AllocatedBytes(), 0u);
    EXPECT_EQ(heap.ReservedBytes(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ForeignPointersAreNotOwned)
{
    void* block = heap.Allocate(64, 16);
    void* foreign = std::malloc(64);
    EXPECT_FALSE(heap.Contains(foreign));
    // The refusal must leave the block alone, or the std::free at the end would release it twice.
    EXPECT_FALSE(heap.TryDeallocate(foreign));
    EXPECT_TRUE(heap.TryDeallocate(nullptr));
    EXPECT_TRUE(heap.TryDeallocate(block));
    EXPECT_FALSE(heap.Contains(block));
    std::free(foreign);
}

TEST_F(DynamicHeapAllocatorTest, SystemRefusalsHalveThePoolOrFailTheLargeBlock)
{
    // The first size below 524288 in the halving sequence is 262144, so the pool ends up at a
    // quarter of its normal size.
    StagedLowLevelAllocator::refuseFrom = kPoolBlock / 2;  // 1 MB and 512 KB refused
    void* block = heap.Allocate(1000, 16);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(heap.ReservedBytes(), kPoolBlock / 4);

    {
        ConsoleCapture console;
        EXPECT_EQ(heap.Allocate(kPoolBlock, 16), nullptr);
    }
    EXPECT_EQ(
        ConsoleCapture::Texts(),
        std::vector<std::string>{
            "DynamicHeapAllocator out of memory - Could not get memory for large allocation\n"});
    EXPECT_EQ(heap.AllocationCount(), 1);
    heap.Deallocate(block);
}

TEST_F(DynamicHeapAllocatorTest, CheckIntegrityFindsACorruptedPool)
{
    char* a = static_cast<char*>(heap.Allocate(64, 16));
    char* b = static_cast<char*>(heap.Allocate(64, 16));
    heap.Deallocate(a);
    EXPECT_TRUE(heap.CheckIntegrity());
    // The word before a user pointer is the block's size word, and 2 is its previous-free bit.
    // tlsf_check expects that bit to be set after a free block.
    reinterpret_cast<size_t*>(b)[-1] &= ~size_t(2);  // b forgets its free neighbour
    EXPECT_FALSE(heap.CheckIntegrity());
    // Restored before b is freed, because tlsf_free reads this bit to decide whether to merge
    // backwards.
    reinterpret_cast<size_t*>(b)[-1] |= size_t(2);
    heap.Deallocate(b);
}

// Each thread holds up to 50 blocks of 1 to 20000 bytes, below a quarter of the 256 KiB pool
// (65536), and stamps the first and last byte with its index. Memory handed to two threads at once
// can then show up as a foreign stamp.
TEST(DynamicHeapAllocator, ThreadsShareALockedHeap)
{
    DynamicHeapAllocator<> heap(256 * 1024, 0, true, nullptr, "ALLOC_TEST");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&heap, &wrong, t]
            {
                // Seeding with the index repeats each thread's sequence of sizes on every run,
                // though the interleaving still varies.
                std::mt19937 random(t);
                std::vector<std::pair<unsigned char*, size_t>> live;
                for (int i = 0; i < 3000; ++i)
                {
                    if (live.size() < 50 && random() % 3 != 0)
                    {
                        size_t size = 1 + random() % 20000;
                        auto* p = static_cast<unsigned char*>(heap.Allocate(size, 16));
                        p[0] = p[size - 1] = static_cast<unsigned char>(t);
                        live.emplace_back(p, size);
                    }
                    else if (!live.empty())
                    {
                        auto [p, size] = live.back();
                        live.pop_back();
                        wrong += p[0] != t || p[size - 1] != t || !heap.Contains(p);
                        heap.Deallocate(p);
                    }
                }
                for (auto [p, size] : live)
                    heap.Deallocate(p);
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.AllocationCount(), 0);
    EXPECT_EQ(heap.AllocatedBytes(), 0u);
    EXPECT_EQ(heap.ReservedBytes(), 0u);
}
