/*
 * Drives the TLSF pool over memory the test owns, checking rounding, splitting, merging,
 * reallocation and the pool's self-check. A test creates an area, builds a pool inside it, and
 * compares the block list from a walk with what the requests should have left. A result of 0 from
 * tlsf_check means the pool found itself consistent. When all blocks are freed, a correct pool is
 * back to a single free block, which several tests use as their closing check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Foundation/Allocator/TLSFPool.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// A 64-byte-aligned area of the given size.
struct Area
{
    // The byte count is rounded up to a multiple of 64 for aligned_alloc, while size keeps the
    // number asked for. For 6575 the buffer has 6592 bytes, yet the pool is told 6575, which lets
    // the limit be tested to the byte.
    explicit Area(size_t bytes)
        : memory(static_cast<char*>(std::aligned_alloc(64, (bytes + 63) & ~size_t(63)))),
          size(bytes)
    {
    }
    // The pool lives inside this memory, so the area has to outlast every use of the pool. Blocks
    // still allocated at the end of a test go with it.
    ~Area() { std::free(memory); }
    char* memory;
    size_t size;
};

// One entry of a pool walk: the address a caller would hold, the usable size without the size
// word, and whether it is taken.
struct BlockInfo
{
    char* ptr;
    size_t size;
    bool used;
};

// Collects the walk in the order the pool reports it. The tests rely on that being address order,
// with the first block at index 0 and the free tail last. The callback captures nothing, so the
// vector travels through the user pointer.
std::vector<BlockInfo> Blocks(tlsf_t tlsf)
{
    std::vector<BlockInfo> blocks;
    tlsf_walk_pool(
        tlsf,
        [](void* ptr, size_t size, int used, void* user)
        {
            static_cast<std::vector<BlockInfo>*>(user)->push_back(
                BlockInfo{static_cast<char*>(ptr), size, used != 0});
        },
        &blocks);
    return blocks;
}

}  // namespace

TEST(TLSFPool, AreaTooSmallForAPoolIsRefused)
{
    // One byte below the minimum. The capture is closed before its texts are compared.
    Area small(6575);
    {
        ConsoleCapture console;
        EXPECT_EQ(tlsf_create(small.memory, small.size), nullptr);
    }
    EXPECT_EQ(ConsoleCapture::Texts(),
              std::vector<std::string>{"tlsf_create: Pool size must be at least 6576 bytes.\n"});

    // At exactly the minimum, one free block of 24 bytes remains. Once it is taken even a request
    // for 1 byte fails, and freeing it leaves the pool consistent.
    Area least(6576);
    tlsf_t tlsf = tlsf_create(least.memory, least.size);
    ASSERT_NE(tlsf, nullptr);
    std::vector<BlockInfo> blocks = Blocks(tlsf);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size, 24u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    void* only = tlsf_memalign(tlsf, 8, 24);
    EXPECT_NE(only, nullptr);
    EXPECT_EQ(tlsf_memalign(tlsf, 8, 1), nullptr);
    tlsf_free(tlsf, only);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(TLSFPool, RequestsAreRoundedToEightAndAtLeast24)
{
    Area area(64 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    struct Case
    {
        // Sizes go up to a multiple of 8 and never below 24: 1 gives 24, 25 gives 32, 1001 gives
        // 1008.
        size_t request, blockSize;
    } cases[] = {{1, 24}, {24, 24}, {25, 32}, {100, 104}, {256, 256}, {1000, 1000}, {1001, 1008}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        void* p = tlsf_memalign(tlsf, 8, c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(tlsf_block_size(p), c.blockSize);
        // Freed at once, so each case starts from the same undivided pool.
        tlsf_free(tlsf, p);
    }
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
    // Size 0 yields null here, unlike the memory manager, which hands out a real block for it.
    EXPECT_EQ(tlsf_memalign(tlsf, 8, 0), nullptr);
    EXPECT_EQ(tlsf_memalign(tlsf, 8, 64 * 1024), nullptr);  // beyond the pool
    EXPECT_EQ(tlsf_memalign(tlsf, 8, (size_t(1) << 32) + 1), nullptr);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(TLSFPool, FreeingNeighboursCoalescesWithTheMiddleHeader)
{
    Area area(16 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    char* a = static_cast<char*>(tlsf_memalign(tlsf, 8, 64));
    char* b = static_cast<char*>(tlsf_memalign(tlsf, 8, 64));
    char* c = static_cast<char*>(tlsf_memalign(tlsf, 8, 64));  // keeps b apart from the tail
    // 64 bytes of payload and one 8-byte word put the next payload 72 bytes on.
    EXPECT_EQ(b, a + 64 + 8);  // the next block's size word lies between
    tlsf_free(tlsf, a);
    tlsf_free(tlsf, b);
    std::vector<BlockInfo> blocks = Blocks(tlsf);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].ptr, a);
    EXPECT_FALSE(blocks[0].used);
    // The word between the two payloads becomes usable in the merge, so 64 + 8 + 64 gives 136
    // bytes.
    EXPECT_EQ(blocks[0].size, 64u + 8u + 64u);
    EXPECT_EQ(blocks[1].ptr, c);
    EXPECT_EQ(tlsf_check(tlsf), 0);

    // Freeing c merges with both sides: one free block over the whole pool again.
    tlsf_free(tlsf, c);
    EXPECT_EQ(Blocks(tlsf).size(), 1u);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(TLSFPool, AlignedRequestCutsALeadingFreeBlock)
{
    Area area(16 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    std::vector<BlockInfo> before = Blocks(tlsf);
    // The numbers below rest on this start. From 16 past a 64-byte boundary the next boundary is
    // 48 bytes away; a block placed there leaves 48 - 8 = 40 bytes in front, enough for a free
    // block of its own.
    ASSERT_EQ(reinterpret_cast<uintptr_t>(before[0].ptr) % 64, 16u);

    char* p = static_cast<char*>(tlsf_memalign(tlsf, 64, 100));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    std::vector<BlockInfo> blocks = Blocks(tlsf);
    // The leading gap, the aligned block and the free remainder.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].ptr, before[0].ptr);
    EXPECT_EQ(blocks[0].size, size_t(p - before[0].ptr) - 8);  // the gap less a size word
    EXPECT_TRUE(blocks[1].used);
    EXPECT_EQ(blocks[1].ptr, p);
    EXPECT_EQ(blocks[1].size, 104u);
    EXPECT_EQ(tlsf_check(tlsf), 0);

    // A gap below one header is pushed on to the next aligned address.
    char* q = static_cast<char*>(tlsf_memalign(tlsf, 32, 40));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    tlsf_free(tlsf, p);
    tlsf_free(tlsf, q);
    EXPECT_EQ(Blocks(tlsf).size(), 1u);
}

TEST(TLSFPool, ReallocGrowsInPlaceWhileTheTailHasRoom)
{
    Area area(16 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    char* a = static_cast<char*>(tlsf_memalign(tlsf, 8, 100));
    char* last = static_cast<char*>(tlsf_memalign(tlsf, 8, 100));
    std::memset(last, 0x5A, 100);
    // Measured after both allocations, so it is exactly the free space that follows the last
    // block.
    size_t tail = Blocks(tlsf).back().size;

    // The whole free tail and its size word join the block.
    char* grown = static_cast<char*>(tlsf_realloc(tlsf, last, 8, 104 + 8 + tail));
    EXPECT_EQ(grown, last);  // no copy
    EXPECT_EQ(tlsf_block_size(grown), 104 + 8 + tail);
    // The last of the 100 bytes written before the block grew.
    EXPECT_EQ(grown[99], 0x5A);
    EXPECT_EQ(tlsf_check(tlsf), 0);

    // Shrinking in place gives the tail back.
    EXPECT_EQ(tlsf_realloc(tlsf, grown, 8, 200), last);
    // The remainder must reappear as a free block at the end, as the next line checks.
    EXPECT_EQ(tlsf_block_size(last), 200u);
    EXPECT_FALSE(Blocks(tlsf).back().used);

    // No room anywhere: null, and the block stays as it was.
    EXPECT_EQ(tlsf_realloc(tlsf, a, 8, 64 * 1024), nullptr);
    EXPECT_EQ(tlsf_block_size(a), 104u);

    // A block that cannot grow in place moves and keeps its contents.
    std::memset(a, 0x33, 104);
    // The block after this one is in use, so 104 bytes cannot become 400 in place. All 104 usable
    // bytes were filled, not just the 100 first requested, and the last of them must arrive too.
    char* moved = static_cast<char*>(tlsf_realloc(tlsf, a, 8, 400));
    EXPECT_NE(moved, a);
    EXPECT_EQ(moved[103], 0x33);
    EXPECT_EQ(tlsf_check(tlsf), 0);

    // Size 0 frees; null allocates.
    EXPECT_EQ(tlsf_realloc(tlsf, moved, 8, 0), nullptr);
    void* fresh = tlsf_realloc(tlsf, nullptr, 16, 50);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fresh) % 16, 0u);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST(TLSFPool, CheckFindsACorruptedBlock)
{
    Area area(16 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    char* a = static_cast<char*>(tlsf_memalign(tlsf, 8, 64));
    char* b = static_cast<char*>(tlsf_memalign(tlsf, 8, 64));
    tlsf_free(tlsf, a);
    ASSERT_EQ(tlsf_check(tlsf), 0);
    // Clear b's "previous block is free" bit behind the pool's back.
    reinterpret_cast<size_t*>(b)[-1] &= ~size_t(2);
    EXPECT_LT(tlsf_check(tlsf), 0);
}

TEST(TLSFPool, StaysConsistentOverAMillionRandomOperations)
{
    Area area(4 * 1024 * 1024);
    tlsf_t tlsf = tlsf_create(area.memory, area.size);
    struct Live
    {
        // The test's own record of a block: the size is the one requested, not the rounded one,
        // and fill is the byte expected at both ends.
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    // The fixed seed makes a run repeatable, so a failure can be reproduced.
    std::mt19937 random(12345);
    auto randomSize = [&random]
    {
        // Mostly small, some up to 64 KB: log-uniform over 1 B to 64 KB.
        return static_cast<size_t>(
            std::exp2(std::uniform_real_distribution<double>(0.0, 16.0)(random)));
    };
    const size_t alignments[] = {8, 8, 8, 16, 32, 64, 256};
    // Faults are counted and compared once at the end, which avoids a flood of messages from a
    // million steps.
    int problems = 0;
    int corrupted = 0;
    // Each block carries its fill byte at both ends, where a neighbour that
    // overlapped it would write.
    auto edge = [](size_t size) { return size < 64 ? size : size_t(64); };
    auto fill = [&edge](const Live& block)
    {
        std::memset(block.ptr, block.fill, edge(block.size));
        std::memset(block.ptr + block.size - edge(block.size), block.fill, edge(block.size));
    };
    auto intact = [&edge](const Live& block)
    {
        for (size_t i = 0; i < edge(block.size); ++i)
            if (block.ptr[i] != block.fill || block.ptr[block.size - 1 - i] != block.fill)
                return false;
        return true;
    };
    for (int op = 0; op < 1000000; ++op)
    {
        unsigned choice = random() % 10;
        // Draws 0 to 4 allocate, 5 to 7 free, 8 and 9 reallocate. With nothing live the step must
        // allocate, since the other branches pick an index modulo the list size. At 400 live
        // blocks the draws 0 to 4 fall through to freeing.
        if (live.empty() || (choice < 5 && live.size() < 400))
        {
            size_t align = alignments[random() % 7];
            size_t size = randomSize();
            auto* p = static_cast<unsigned char*>(tlsf_memalign(tlsf, align, size));
            if (p == nullptr)
                continue;
            problems += reinterpret_cast<uintptr_t>(p) % align != 0;
            problems += tlsf_block_size(p) < size;
            Live block{p, size, static_cast<unsigned char>(random())};
            fill(block);
            live.push_back(block);
        }
        else if (choice < 8)
        {
            size_t index = random() % live.size();
            // Looked at before the free, while the contents still belong to the block.
            corrupted += !intact(live[index]);
            tlsf_free(tlsf, live[index].ptr);
            // The last entry fills the hole; order in the list does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            Live& block = live[random() % live.size()];
            corrupted += !intact(block);
            size_t align = alignments[random() % 7];
            size_t size = randomSize();
            auto* p = static_cast<unsigned char*>(tlsf_realloc(tlsf, block.ptr, align, size));
            if (p == nullptr)
                continue;  // the old block stays
            problems += reinterpret_cast<uintptr_t>(p) % align != 0;
            // Only the front is compared: it is known to be filled, and the old tail pattern no
            // longer lies at the new end. Growing from 40 to 500 checks 40 bytes, shrinking from
            // 500 to 90 checks 64.
            size_t kept = edge(size < block.size ? size : block.size);
            for (size_t i = 0; i < kept; ++i)
                corrupted += p[i] != block.fill;
            block.ptr = p;
            block.size = size;
            // The end has moved with the size, so the pattern is written again for the next check.
            fill(block);
        }
        if (op % 1000 == 0 && tlsf_check(tlsf) != 0)
            ++problems;
    }
    EXPECT_EQ(problems, 0);
    EXPECT_EQ(corrupted, 0);
    EXPECT_EQ(tlsf_check(tlsf), 0);
    for (const Live& block : live)
        tlsf_free(tlsf, block.ptr);
    // Whatever order the blocks were freed in, merging must have rebuilt one block.
    EXPECT_EQ(Blocks(tlsf).size(), 1u);
    EXPECT_EQ(tlsf_check(tlsf), 0);
}
