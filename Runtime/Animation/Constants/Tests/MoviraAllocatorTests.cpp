/*
 * Pins the placement rules of the three allocators: one over a caller's buffer, one that grows by
 * chained blocks, and one that takes a memory label. The sizes are chosen so that a request just
 * fits or just fails, and the expected addresses follow from rounding the current position up to
 * the alignment. Block counts show when the chained allocator opens a new block.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/Constants/MoviraAllocator.h"

using namespace movira::memory;

namespace
{
bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

// Walks the chain from the first block; an allocator without blocks gives 0.
size_t BlockCount(const ChainedAllocator& allocator)
{
    size_t count = 0;
    for (auto* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        ++count;
    return count;
}
}  // namespace

TEST(InPlaceAllocator, RefusesWhatPassesTheEndAndKeepsItsPosition)
{
    alignas(16) uint8_t block[64];
    InPlaceAllocator allocator(block, sizeof(block));
    void* first = allocator.Allocate(48, 16);
    EXPECT_EQ(first, block);
    // 48 + 32 = 80 passes the end at 64. The refusal must not move the position, or the 4-byte
    // request below would fail too.
    EXPECT_EQ(allocator.Allocate(32, 16), nullptr);
    EXPECT_EQ(allocator.GetCurrent(), block + 48);
    // What still fits is handed out, aligned.
    void* small = allocator.Allocate(4, 4);
    EXPECT_EQ(small, block + 48);
}

TEST(InPlaceAllocator, AlignsInsideAnUnalignedBlock)
{
    alignas(16) uint8_t block[64];
    // The usable range is block + 1 to block + 41, so the first multiple of 16 in it is block +
    // 16.
    InPlaceAllocator allocator(block + 1, 40);
    void* aligned = allocator.Allocate(8, 16);
    EXPECT_EQ(aligned, block + 16);
    // 8 bytes from block + 24 reach block + 32; block + 41 is the end.
    EXPECT_NE(allocator.Allocate(9, 1), nullptr);
    // The 9 bytes end at block + 33. Rounding up to 16 gives block + 48, past the end, so even one
    // byte is refused.
    EXPECT_EQ(allocator.Allocate(1, 16), nullptr);
}

TEST(ChainedAllocator, BigRequestGetsItsOwnBlockAndSmallOnesFillIt)
{
    ChainedAllocator allocator(256);
    void* small = allocator.Allocate(16, 4);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(BlockCount(allocator), 1u);

    // More than a default block can hold. The new block gets size + alignment - 1 bytes, enough
    // wherever its start falls.
    void* big = allocator.Allocate(1000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(IsAligned(big, 16));
    ASSERT_EQ(BlockCount(allocator), 2u);
    const ChainedAllocator::BlockHeader* block = allocator.GetLastBlock();
    EXPECT_EQ(block->capacity, 1000u + 15u);
    EXPECT_TRUE(IsAligned(block->start, 16));
    EXPECT_GE(static_cast<uint8_t*>(big), block->start);
    EXPECT_LE(static_cast<uint8_t*>(big) + 1000, block->start + block->capacity);

    // 15 bytes stay in the big block: a request that fits goes there, the
    // next that does not opens a default block.
    void* tail = allocator.Allocate(8, 4);
    EXPECT_EQ(BlockCount(allocator), 2u);
    EXPECT_EQ(static_cast<uint8_t*>(tail), static_cast<uint8_t*>(big) + 1000);
    // The tail ended at 1008 of 1015 bytes, so 7 are left and 8 do not fit. The first block still
    // has room, but earlier blocks are not searched again.
    allocator.Allocate(8, 4);
    ASSERT_EQ(BlockCount(allocator), 3u);
    EXPECT_EQ(allocator.GetLastBlock()->capacity, 256u);
}

// Blocks are made on demand: neither the constructor nor an empty reserve creates one, and a reset
// without blocks is allowed.
TEST(ChainedAllocator, ReserveAndResetOfNothingAllocateNothing)
{
    ChainedAllocator allocator(4096);
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    allocator.Reset();
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    EXPECT_EQ(allocator.GetCurrent(), nullptr);
}

TEST(ChainedAllocator, ReserveAppendsOneBlockOfExactlyTheSize)
{
    ChainedAllocator allocator(64);
    allocator.Allocate(8, 8);
    // The first block has 56 bytes left, but a reserve appends its block anyway and moves the
    // current position there.
    allocator.Reserve(500);
    ASSERT_EQ(BlockCount(allocator), 2u);
    EXPECT_EQ(allocator.GetLastBlock()->capacity, 500u);
    EXPECT_EQ(allocator.GetCurrent(), allocator.GetLastBlock()->start);
    // A blob of the reserved size lands in that block.
    uint8_t* start = static_cast<uint8_t*>(allocator.Allocate(480, 16));
    EXPECT_EQ(start, allocator.GetLastBlock()->start);
    // Drops all blocks, the reserved one included, and keeps just the default block size.
    allocator.Reset();
    EXPECT_EQ(BlockCount(allocator), 0u);
    EXPECT_EQ(allocator.GetDefaultBlockSize(), 64u);
}

TEST(MoviraAllocator, AllocatesAlignedUnderItsLabel)
{
    MoviraAllocator allocator(kMemAnimation);
    void* memory = allocator.Allocate(100, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(IsAligned(memory, 16));
    allocator.Deallocate(memory);
    // Null is accepted and ignored.
    allocator.Deallocate(nullptr);
}
