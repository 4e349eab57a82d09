#include <gtest/gtest.h>

#include <set>

#include "Foundation/Utilities/HandlePool.h"
#include "Runtime/Testing/Sanitizers.h"

namespace
{
TEST(HandlePool, HandsOutIndexAndGeneration)
{
    HandlePool pool(kMemGfxDevice);
    EXPECT_EQ(pool.Allocate(), 0x01000001u);
    EXPECT_EQ(pool.Allocate(), 0x01000002u);
    EXPECT_EQ(pool.AllocateIndex(), 3u);
    EXPECT_FALSE(pool.IsValid(0));  // slot 0 is reserved
    EXPECT_FALSE(pool.IsValid(0x00FFFFFF));
    EXPECT_FALSE(pool.IsValid(0x01000004));  // never handed out
}

TEST(HandlePool, ReusedSlotGetsTheNextGeneration)
{
    HandlePool pool(kMemGfxDevice);
    const uint32_t first = pool.Allocate();
    pool.Free(first);
    const uint32_t second = pool.Allocate();
    EXPECT_EQ(second, 0x02000001u);
    EXPECT_FALSE(pool.IsValid(first));
    EXPECT_TRUE(pool.IsValid(second));
}

TEST(HandlePool, GenerationWrapsAfter256Cycles)
{
    HandlePool pool(kMemGfxDevice);
    const uint32_t first = pool.Allocate();
    uint32_t handle = first;
    for (int cycle = 0; cycle < 255; ++cycle)
    {
        pool.Free(handle);
        handle = pool.Allocate();
    }
    EXPECT_EQ(handle, 0x00000001u);  // generation 255 + 1 wrapped to 0
    EXPECT_FALSE(pool.IsValid(first));
    pool.Free(handle);
    EXPECT_EQ(pool.Allocate(), first);  // 256 cycles later the old handle matches again
    EXPECT_TRUE(pool.IsValid(first));
}

TEST(HandlePool, FreedSlotsAreTakenLastFreedFirst)
{
    HandlePool pool(kMemGfxDevice);
    const uint32_t a = pool.Allocate();
    pool.Allocate();
    const uint32_t c = pool.Allocate();
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(HandlePool::GetIndex(pool.Allocate()), 3u);
    EXPECT_EQ(HandlePool::GetIndex(pool.Allocate()), 1u);
    EXPECT_EQ(HandlePool::GetIndex(pool.Allocate()), 4u);

    // FreeAll releases in ascending order, so the highest slot comes back first.
    pool.FreeAll();
    for (uint32_t index = 1; index <= 4; ++index)
        EXPECT_FALSE(pool.IsValid(0x02000000u | index)) << index;
    EXPECT_EQ(HandlePool::GetIndex(pool.Allocate()), 4u);
    EXPECT_EQ(HandlePool::GetIndex(pool.Allocate()), 3u);
}

TEST(HandlePool, FreeingTwiceOrWithAStaleHandleChangesNothing)
{
    HandlePool pool(kMemGfxDevice);
    const uint32_t a = pool.Allocate();
    const uint32_t b = pool.Allocate();
    pool.Free(a);
    pool.Free(a);  // a second free would make slot 1 its own successor
    pool.FreeIndex(1);
    pool.FreeIndex(0);
    pool.FreeIndex(77);
    std::set<uint32_t> indices;
    for (int i = 0; i < 3; ++i)
        indices.insert(pool.AllocateIndex());
    EXPECT_EQ(indices, (std::set<uint32_t>{1, 3, 4}));

    // A stale handle must not free the slot's new owner.
    const uint32_t owner = 0x02000001u;
    ASSERT_TRUE(pool.IsValid(owner));
    pool.Free(a);
    EXPECT_TRUE(pool.IsValid(owner));
    EXPECT_TRUE(pool.IsValid(b));
}

TEST(HandlePool, IndexStaysBelowTheEndMarker)
{
#if TAVIX_THREAD_SANITIZER
    // 16 million single-threaded steps: nothing for the thread sanitizer to see,
    // and minutes of its instrumentation.
    GTEST_SKIP();
#endif
    HandlePool pool(kMemGfxDevice);
    uint32_t last = 0;
    for (uint32_t i = 1; i < HandlePool::kEndOfFreeList; ++i)
        last = pool.AllocateIndex();
    EXPECT_EQ(last, 0x00FFFFFEu);
    EXPECT_EQ(pool.Allocate(), 0u);
    EXPECT_EQ(pool.Allocate(), 0u);
    pool.FreeIndex(5);
    EXPECT_EQ(pool.AllocateIndex(), 5u);
}

TEST(HandlePool, ClearedPoolHandsOutNothing)
{
    HandlePool pool(kMemGfxDevice);
    const uint32_t handle = pool.Allocate();
    pool.Clear();
    EXPECT_FALSE(pool.IsValid(handle));
    EXPECT_EQ(pool.Allocate(), 0u);
    pool.Free(handle);
    pool.FreeAll();
}
}  // namespace
