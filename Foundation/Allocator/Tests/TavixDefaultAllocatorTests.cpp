/*
 * Checks the default allocator's block layout, statistics and ownership records, then the
 * ownership map by itself and the new/delete allocator. The staged tests replace the low-level
 * source with one whose raw offset and reallocation failures can be set, which makes padding and
 * failure predictable. Ownership is decided by exact block start, so neighbours, inner addresses
 * and foreign memory must all be turned down. The map tests use made-up addresses that serve as
 * keys and are never read through.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Foundation/Allocator/AllocationOwnershipMap.h"
#include "Foundation/Allocator/IphoneNewLabelAllocator.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Allocator/TavixDefaultAllocator.h"
#include "Foundation/Allocator/Tests/TestLowLevelAllocator.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The four figures as one value. The defaulted comparison covers every member, so one check
// catches a change in any of them.
struct Stats
{
    size_t allocated, peak, reserved;
    int count;
    bool operator==(const Stats&) const = default;
};

Stats StatsOf(BaseAllocator& allocator)
{
    // The values are matched to the members by position, so this order has to follow the
    // declaration.
    return Stats{allocator.AllocatedBytes(), allocator.PeakAllocatedBytes(),
                 allocator.ReservedBytes(), allocator.AllocationCount()};
}

// The staging controls are static and outlive a test, so they are reset on both sides of it;
// otherwise a leftover offset or refusal would reach the next test.
class StagedDefaultAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { StagedLowLevelAllocator::Reset(); }
    void TearDown() override { StagedLowLevelAllocator::Reset(); }
    TavixDefaultAllocator<StagedLowLevelAllocator> allocator{"ALLOC_TEST"};
};

// Sizes from the root down to the leaf, 2464 bytes together. The last term, 136, is the leaf,
// which the statistics test subtracts again once the leaf is empty.
constexpr size_t kAllMapLevels = 1032 + 1032 + 264 + 136;
}  // namespace

TEST(TavixDefaultAllocator, StatisticsFollowASequenceOfRequests)
{
    TavixDefaultAllocator<> allocator("ALLOC_TEST");
    EXPECT_EQ(StatsOf(allocator), (Stats{0, 0, 0, 0}));
    EXPECT_EQ(allocator.OverheadBytes(), 0u);

    void* a = allocator.Allocate(100, 16);
    // Reserved is the request plus 23 bytes: 100 + 23 = 123.
    EXPECT_EQ(StatsOf(allocator), (Stats{100, 100, 123, 1}));
    // The first block also creates the map's root, second, third level and leaf.
    EXPECT_EQ(allocator.OverheadBytes(), 23 + kAllMapLevels);
    allocator.Deallocate(a);
    EXPECT_EQ(StatsOf(allocator), (Stats{0, 100, 0, 0}));
    // The emptied leaf goes back; the upper levels stay.
    EXPECT_EQ(allocator.OverheadBytes(), kAllMapLevels - 136);

    void* b = allocator.Allocate(1000, 64);
    // The surcharge is again 23, although the alignment is now 64. With the next block the total
    // is 1023 + 73 = 1096.
    EXPECT_EQ(StatsOf(allocator), (Stats{1000, 1000, 1023, 1}));
    void* c = allocator.Allocate(50, 16);
    EXPECT_EQ(StatsOf(allocator), (Stats{1050, 1050, 1096, 2}));
    allocator.Deallocate(b);
    EXPECT_EQ(StatsOf(allocator), (Stats{50, 1050, 73, 1}));
    c = allocator.Reallocate(c, 4000, 16);
    // The old 50 bytes are not counted alongside the new 4000: the peak is 4000, not 4050.
    EXPECT_EQ(StatsOf(allocator), (Stats{4000, 4000, 4023, 1}));
    EXPECT_EQ(allocator.GetPtrSize(c), 4000u);
    allocator.Deallocate(c);
    EXPECT_EQ(StatsOf(allocator), (Stats{0, 4000, 0, 0}));
}

TEST_F(StagedDefaultAllocatorTest, PaddingPutsTheUserPointerOnTheAlignment)
{
    struct Case
    {
        size_t offset;  // of the raw block past a 64-byte boundary
        int alignment;
        // The 8-byte header follows the pad, so the user pointer is raw + pad + 8. At offset 8
        // with alignment 32, 8 + 8 = 16 is 16 short of the boundary, hence a pad of 16; at offset
        // 24 with alignment 64, 32 more bytes are needed.
        size_t pad;
    } cases[] = {
        {8, 16, 0}, {8, 32, 16}, {8, 64, 48}, {0, 16, 8}, {0, 32, 24}, {0, 64, 56}, {24, 64, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " alignment " << c.alignment);
        StagedLowLevelAllocator::offset = c.offset;
        auto* user = static_cast<unsigned char*>(allocator.Allocate(37, c.alignment));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % c.alignment, 0u);
        uint64_t header;
        std::memcpy(&header, user - 8, 8);
        // The size is shifted left by one and the lowest bit says whether a pad exists: 37 is
        // stored as 74 without a pad and as 75 with one.
        EXPECT_EQ(header, (uint64_t(37) << 1) | (c.pad != 0 ? 1 : 0));
        EXPECT_EQ(AllocationHeader::Pad(user), c.pad);
        if (c.pad != 0)
        {
            uint32_t storedPad;
            // The pad length occupies the last four bytes of the pad, directly before the header.
            std::memcpy(&storedPad, user - 12, 4);
            EXPECT_EQ(storedPad, c.pad);
            const unsigned char* raw = user - 8 - c.pad;
            // The bytes ahead of the stored length carry 0xAA. For a pad of 8 that is the first
            // four. Adding 4 on the left avoids an unsigned subtraction.
            for (size_t i = 0; i + 4 < c.pad; ++i)
                EXPECT_EQ(raw[i], 0xAA) << i;
        }
        EXPECT_EQ(allocator.GetPtrSize(user), 37u);  // the requested size, not the raw
        allocator.Deallocate(user);
    }
}

TEST(TavixDefaultAllocator, ContainsOnlyItsOwnLiveBlockStarts)
{
    TavixDefaultAllocator<> allocator("ALLOC_TEST");
    TavixDefaultAllocator<> other("ALLOC_OTHER");
    char* block = static_cast<char*>(allocator.Allocate(256, 16));
    void* foreign = std::malloc(256);
    // A second allocator of the same type must not make its blocks look like the first one's.
    void* elsewhere = other.Allocate(64, 16);
    int onStack = 0;
    EXPECT_TRUE(allocator.Contains(block));
    // Addresses inside the block are refused as well, even where they are suitably aligned.
    EXPECT_FALSE(allocator.Contains(block + 16));
    EXPECT_FALSE(allocator.Contains(block + 8));
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(elsewhere));
    EXPECT_FALSE(allocator.Contains(&onStack));
    EXPECT_FALSE(allocator.Contains(nullptr));
    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
    other.Deallocate(elsewhere);
    std::free(foreign);
}

TEST_F(StagedDefaultAllocatorTest, FailedReallocKeepsTheOldBlockOwnedAndCounted)
{
    char* block = static_cast<char*>(allocator.Allocate(100, 16));
    std::memset(block, 0x42, 100);
    Stats before = StatsOf(allocator);
    // Makes the low-level source turn down the coming reallocation.
    StagedLowLevelAllocator::refuseReallocs = 1;
    EXPECT_EQ(allocator.Reallocate(block, 5000, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(block));
    // Nothing may change on failure, neither the ownership record nor the figures, because the
    // caller still holds the old block and will free it.
    EXPECT_EQ(StatsOf(allocator), before);
    EXPECT_EQ(allocator.GetPtrSize(block), 100u);
    EXPECT_EQ(block[99], 0x42);
    allocator.Deallocate(block);
    EXPECT_EQ(allocator.AllocationCount(), 0);
}

TEST_F(StagedDefaultAllocatorTest, ReallocKeepsContentsWhenThePadChanges)
{
    // Old block padded for 64, new one for 16 at another offset: the kept bytes
    // move to the new user position.
    StagedLowLevelAllocator::offset = 0;
    auto* block = static_cast<unsigned char*>(allocator.Allocate(300, 64));
    // At raw offset 0 the user data starts 64 bytes into the raw block. At offset 8 with alignment
    // 16 it starts 16 bytes in, so the contents have to shift relative to the raw start.
    ASSERT_EQ(AllocationHeader::Pad(block), 56u);
    for (int i = 0; i < 300; ++i)
        block[i] = static_cast<unsigned char>(i);
    StagedLowLevelAllocator::offset = 8;
    auto* moved = static_cast<unsigned char*>(allocator.Reallocate(block, 300, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(AllocationHeader::Pad(moved), 0u);
    EXPECT_FALSE(allocator.Contains(block));
    EXPECT_TRUE(allocator.Contains(moved));
    int wrong = 0;
    // The pattern repeats every 256 bytes, so data left 48 bytes off would not match.
    for (int i = 0; i < 300; ++i)
        wrong += moved[i] != static_cast<unsigned char>(i);
    EXPECT_EQ(wrong, 0);
    allocator.Deallocate(moved);
}

TEST(TavixDefaultAllocator, ThreadsReallocatingNeverLoseOwnership)
{
    TavixDefaultAllocator<> allocator("ALLOC_TEST");
    std::vector<std::thread> threads;
    std::atomic<int> lost{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&allocator, &lost, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    // First sizes run from 16 to 215 and second ones from 300 to 3299, so every
                    // reallocation grows and blocks often move. An address given up by one thread
                    // may be handed to another at once; removing its old record too late would
                    // erase the new owner's, and the count of lost blocks would show it.
                    void* block = allocator.Allocate(16 + (i * 7 + t) % 200, 16);
                    block = allocator.Reallocate(block, 300 + (i * 13) % 3000, 16);
                    lost += !allocator.Contains(block);
                    allocator.Deallocate(block);
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(lost.load(), 0);
    // Read after all threads have joined, when the figures must have come back to zero.
    EXPECT_EQ(allocator.AllocationCount(), 0);
    EXPECT_EQ(allocator.AllocatedBytes(), 0u);
}

// Emptied leaves, more of them than the map keeps, come back for other blocks
// of the same ranges holding none of their old blocks, and the bookkeeping
// counts the leaves in use only.
TEST(AllocationOwnershipMap, EmptiedLeavesComeBackHoldingNoOldBlock)
{
    AllocationOwnershipMap map;
    ptrdiff_t bookkeeping = 0;
    // Ranges of one leaf (8 KB) under one third-level node (256 KB).
    constexpr int kRanges = AllocationOwnershipMap::kKeptLeaves + 2;
    auto at = [](int range, uintptr_t offset) {
        return reinterpret_cast<const void*>((uintptr_t(1) << 40) + uintptr_t(range) * 8192 +
                                             offset);
    };
    // One block near each end of the 8192-byte range, at 256 and 7936, so a leaf is empty only
    // after both are erased.
    const uintptr_t oldOffsets[] = {0x100, 0x1F00};
    for (int r = 0; r < kRanges; ++r)
        for (uintptr_t offset : oldOffsets)
            ASSERT_TRUE(map.Insert(at(r, offset), &bookkeeping));
    const ptrdiff_t full = bookkeeping;
    for (int r = 0; r < kRanges; ++r)
        for (uintptr_t offset : oldOffsets)
            map.Erase(at(r, offset), &bookkeeping);
    const ptrdiff_t upper = bookkeeping;
    // The upper levels stay counted, so the drop is exactly the leaves, including those the map
    // keeps for reuse.
    EXPECT_EQ(full - upper, kRanges * ptrdiff_t(AllocationOwnershipMap::kLeafNodeBytes));

    // The new offset differs from both old ones, so a record left in a reused leaf would show up
    // as a block nobody inserted.
    for (int r = kRanges - 1; r >= 0; --r)
        ASSERT_TRUE(map.Insert(at(r, 0x200), &bookkeeping));
    EXPECT_EQ(bookkeeping - upper, kRanges * ptrdiff_t(AllocationOwnershipMap::kLeafNodeBytes));
    int wrong = 0;
    for (int r = 0; r < kRanges; ++r)
        wrong +=
            map.Contains(at(r, 0x100)) + map.Contains(at(r, 0x1F00)) + !map.Contains(at(r, 0x200));
    EXPECT_EQ(wrong, 0);
    for (int r = 0; r < kRanges; ++r)
        map.Erase(at(r, 0x200), &bookkeeping);
    EXPECT_EQ(bookkeeping, upper);
}

// Erase answers whether the map held the pointer, and a pointer that is not
// the block's own (a neighbour, an address inside it) leaves the block held.
TEST(AllocationOwnershipMap, EraseAnswersWhetherThePointerWasHeld)
{
    const auto held = reinterpret_cast<const void*>((uintptr_t(1) << 40) + 0x4000);
    const struct
    {
        // Offset 0 has to stay last, as it removes the block the other cases need. 0x10000 lies
        // eight leaf ranges further on, where nothing was inserted; offset 1 must not be rounded
        // down to the block.
        uintptr_t offset;
        bool answer;
    } cases[] = {{16, false}, {8, false}, {1, false}, {0x10000, false}, {0, true}};
    AllocationOwnershipMap map;
    ptrdiff_t bookkeeping = 0;
    ASSERT_TRUE(map.Insert(held, &bookkeeping));
    for (const auto& c : cases)
    {
        const void* ptr = static_cast<const char*>(held) + c.offset;
        EXPECT_EQ(map.Erase(ptr, &bookkeeping), c.answer) << "offset " << c.offset;
        // The block is gone exactly when the erase answered true.
        EXPECT_EQ(map.Contains(held), !c.answer) << "offset " << c.offset;
    }
    // A second erase of the same pointer finds nothing and says so.
    EXPECT_FALSE(map.Erase(held, &bookkeeping));
}

TEST(IphoneNewLabelAllocator, RecordsItsBlocksAndKeepsNoStatistics)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    char* block = static_cast<char*>(allocator.Allocate(100, 16));
    char* aligned = static_cast<char*>(allocator.Allocate(100, 256));
    void* foreign = std::malloc(100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_TRUE(allocator.Contains(aligned));
    EXPECT_FALSE(allocator.Contains(block + 16));  // middle of a block
    EXPECT_FALSE(allocator.Contains(foreign));
    // At least the request, not exactly it as in the default allocator. A pointer the allocator
    // did not hand out yields 0.
    EXPECT_GE(allocator.GetPtrSize(block), 100u);
    EXPECT_EQ(allocator.GetPtrSize(foreign), 0u);
    // The figures stay at zero while two blocks are live, so callers cannot detect leaks here
    // through the counters.
    EXPECT_EQ(StatsOf(allocator), (Stats{0, 0, 0, 0}));
    EXPECT_EQ(allocator.OverheadBytes(), 0u);

    std::memset(aligned, 0x7E, 100);
    // The reallocation has to preserve the 256-byte alignment and the contents, and move the
    // ownership record to the new address.
    char* moved = static_cast<char*>(allocator.Reallocate(aligned, 5000, 256));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 256, 0u);
    EXPECT_EQ(moved[99], 0x7E);
    EXPECT_FALSE(allocator.Contains(aligned));
    EXPECT_TRUE(allocator.Contains(moved));
    block = static_cast<char*>(allocator.Reallocate(block, 3000, 8));
    EXPECT_TRUE(allocator.Contains(block));

    allocator.Deallocate(block);
    allocator.Deallocate(moved);
    EXPECT_FALSE(allocator.Contains(block));
    std::free(foreign);
}

TEST(IphoneNewLabelAllocator, ForeignPointerIsReportedNeverFreed)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    // The free and the reallocation are each reported, in this order, and neither may touch the
    // block.
    TestLog::ExpectError(kFreeOfUnknownPointerMessage);
    TestLog::ExpectError(kReallocateOfUnknownPointerMessage);
    char* foreign = static_cast<char*>(std::malloc(64));
    std::memset(foreign, 1, 64);
    allocator.Deallocate(foreign);
    EXPECT_EQ(allocator.Reallocate(foreign, 128, 16), nullptr);
    EXPECT_EQ(foreign[63], 1);  // still ours to use and free
    std::free(foreign);
}
