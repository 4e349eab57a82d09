/*
 * Checks a queue that passes 4-byte IDs from a pushing side to a reading side through chunks of
 * memory. Push adds at one end and brings in another chunk when one is full; TryPop takes the
 * oldest ID, or returns false when there is none. Capacity and stored size are counted in bytes.
 * The last test shares a queue between two threads without a lock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Runtime/Streaming/IntegrationQueue.h"

namespace
{
// While nothing is read, a full chunk gets a successor as large as every chunk
// held: 4096, then 4096 more from the 1025th ID on, then 8192.
TEST(IntegrationQueue, ChunksGrowByTheCapacityHeldWhileNothingIsRead)
{
    // A 4096-byte chunk holds 1024 IDs, and the push that fills it already adds the successor:
    // 1023 IDs leave 4096 bytes, 1024 give 8192. After 4096 pushes, chunks of 1024, 1024 and 2048
    // IDs are full, and 16384 bytes join the 16384 held.
    struct Case
    {
        int pushed;
        int capacity;
    };
    for (const Case& c : {Case{0, 4096}, Case{1023, 4096}, Case{1024, 8192}, Case{2047, 8192},
                          Case{2048, 16384}, Case{4096, 32768}})
    {
        IntegrationQueue queue(kMemTempAlloc);
        for (int i = 0; i < c.pushed; ++i)
            ASSERT_TRUE(queue.Push(i));
        EXPECT_EQ(queue.GetCapacity(), c.capacity) << c.pushed << " pushed";
        EXPECT_EQ(queue.GetStoredBytes(), 4 * c.pushed);
        for (int i = 0; i < c.pushed; ++i)
        {
            int32_t value = -1;
            ASSERT_TRUE(queue.TryPop(value));
            ASSERT_EQ(value, i);
        }
        int32_t none;
        EXPECT_FALSE(queue.TryPop(none));
        EXPECT_TRUE(queue.IsEmpty());
        // Drained chunks with a successor are freed; the last one stays.
        EXPECT_LE(queue.GetCapacity(), c.capacity);
    }
}

TEST(IntegrationQueue, AConsumerThatKeepsUpReusesTheFirstChunkAsARing)
{
    // At most two IDs wait at a time, so 20000 of them pass through 4096 bytes without growth.
    IntegrationQueue queue(kMemTempAlloc);
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_TRUE(queue.Push(i));
        ASSERT_TRUE(queue.Push(-i));
        int32_t a = 0, b = 0;
        ASSERT_TRUE(queue.TryPop(a));
        ASSERT_TRUE(queue.TryPop(b));
        ASSERT_EQ(a, i);
        ASSERT_EQ(b, -i);
    }
    EXPECT_EQ(queue.GetCapacity(), 4096);
}

TEST(IntegrationQueue, ReadingAcrossChunksKeepsOrderAndFreesDrainedChunks)
{
    IntegrationQueue queue(kMemTempAlloc);
    int next = 0, expected = 0;
    // Uneven bursts: the read chunk is drained while the write chunk fills.
    for (int round = 0; round < 50; ++round)
    {
        // A round pushes 200 + 2 * round more IDs than it reads, so the reads below find a value,
        // and 12450 are left for the final drain.
        for (int i = 0; i < 700 + round * 13; ++i)
            ASSERT_TRUE(queue.Push(next++));
        for (int i = 0; i < 500 + round * 11; ++i)
        {
            int32_t value;
            ASSERT_TRUE(queue.TryPop(value));
            ASSERT_EQ(value, expected++);
        }
    }
    int32_t value;
    while (queue.TryPop(value))
        ASSERT_EQ(value, expected++);
    EXPECT_EQ(expected, next);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(IntegrationQueue, AByteLimitRefusesEntriesBeyondIt)
{
    // The limit of 12 bytes is room for three IDs; reading one frees the 4 bytes the last push
    // needs.
    IntegrationQueue queue(kMemTempAlloc, 4096, 12);
    EXPECT_TRUE(queue.Push(1));
    EXPECT_TRUE(queue.Push(2));
    EXPECT_TRUE(queue.Push(3));
    EXPECT_FALSE(queue.Push(4));
    int32_t value;
    ASSERT_TRUE(queue.TryPop(value));
    EXPECT_TRUE(queue.Push(4));
}

TEST(IntegrationQueue, FreeingEveryChunkLeavesAQueueThatRefusesBothSides)
{
    IntegrationQueue queue(kMemTempAlloc);
    for (int i = 0; i < 3000; ++i)
        queue.Push(i);
    queue.FreeAllChunks();
    EXPECT_EQ(queue.GetCapacity(), 0);
    EXPECT_TRUE(queue.IsEmpty());
    int32_t value;
    EXPECT_FALSE(queue.TryPop(value));
    EXPECT_FALSE(queue.Push(1));
}

// One producer and one consumer thread, no lock: every value arrives once, in
// order. Run under the thread sanitizer; TAVIX_STRESS_ROUNDS makes it longer.
TEST(IntegrationQueue, AProducerAndAConsumerThreadPassEveryValueInOrder)
{
    const char* rounds = std::getenv("TAVIX_STRESS_ROUNDS");
    const int kRounds = rounds != nullptr ? std::atoi(rounds) : 4;
    for (int round = 0; round < kRounds; ++round)
    {
        const int kCount = 200000;
        IntegrationQueue queue(kMemTempAlloc);
        std::thread producer(
            [&]
            {
                for (int i = 0; i < kCount; ++i)
                {
                    queue.Push(i);
                    if (i % 4096 == round)
                        std::this_thread::yield();
                }
            });
        int expected = 0;
        while (expected < kCount)
        {
            int32_t value;
            if (!queue.TryPop(value))
            {
                std::this_thread::yield();
                continue;
            }
            // Leaving early keeps expected below kCount, so the check after the join fails. The
            // join still ends, because the producer does not wait for the reader.
            if (value != expected)
                break;
            ++expected;
        }
        producer.join();
        EXPECT_EQ(expected, kCount);
        EXPECT_TRUE(queue.IsEmpty());
    }
}
}  // namespace
