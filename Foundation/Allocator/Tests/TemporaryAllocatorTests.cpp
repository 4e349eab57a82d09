/*
 * Drives the stack, per-thread and shared linear allocators through their edge cases and checks
 * addresses, byte counts and header markers along the way. Where a test builds its own small
 * allocator it can expect exact totals; two stack tests work instead through the labelled global
 * functions and the calling thread's own stack, so they free what they took there. Expected error
 * messages are announced before the step that logs them. The linear tests share a fixture whose
 * allocator is built anew for each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Allocator/StackAllocator.h"
#include "Foundation/Allocator/TLSAllocator.h"
#include "Foundation/Allocator/ThreadsafeLinearAllocator.h"
#include "Foundation/Threads/Thread.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The marker is the last field of the 16-byte chunk header, so it ends right where the user memory
// begins. Reading it after a free works only for a chunk inside a block, whose memory stays
// allocated; an overflow chunk is given back.
uint32_t MarkerOf(const void* ptr)
{
    uint32_t marker;
    std::memcpy(&marker, static_cast<const char*>(ptr) - 4, 4);
    return marker;
}
}  // namespace

TEST(StackAllocator, OutOfOrderFreesAreReclaimedFromTheTop)
{
    StackAllocator stack(4096, "ALLOC_TEST_STACK");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    // Requested bytes only, 100 + 200 + 300; the 16 bytes of overhead per block are counted apart,
    // 3 x 16 = 48.
    EXPECT_EQ(stack.AllocatedBytes(), 600u);
    EXPECT_EQ(stack.OverheadBytes(), 48u);
    EXPECT_EQ(stack.AllocationCount(), 3);
    EXPECT_EQ(stack.GetPtrSize(b), 200u);

    stack.Deallocate(b);  // only marked: c stays on top
    EXPECT_EQ(stack.AllocatedBytes(), 400u);
    void* d = stack.Allocate(16, 16);
    EXPECT_GT(d, c);  // b's room is not reused yet

    stack.Deallocate(d);
    stack.Deallocate(c);  // pops c and the freed b beneath it
    void* e = stack.Allocate(16, 16);
    // With c and b both gone the top is back at the end of a, so the next block lands exactly
    // where b was.
    EXPECT_EQ(e, b);
    stack.Deallocate(e);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.AllocatedBytes(), 0u);
    EXPECT_EQ(stack.AllocationCount(), 0);
    // The peak was reached with a, b and c live; after b was freed the total never rose above 400
    // + 16 = 416.
    EXPECT_EQ(stack.PeakAllocatedBytes(), 600u);
}

TEST(StackAllocator, GrowsTheTopInPlaceAndMovesLowerBlocks)
{
    StackAllocator stack(4096, "ALLOC_TEST_STACK");
    char* low = static_cast<char*>(stack.Allocate(100, 16));
    char* top = static_cast<char*>(stack.Allocate(100, 16));
    std::memset(low, 1, 100);
    std::memset(top, 2, 100);
    EXPECT_EQ(stack.Reallocate(top, 1000, 16), top);  // room after the top
    EXPECT_EQ(stack.GetPtrSize(top), 1000u);
    EXPECT_EQ(stack.AllocatedBytes(), 1100u);
    EXPECT_EQ(stack.Reallocate(low, 50, 16), low);  // shrinking stays
    // Blocks above low keep it from growing where it is, so it must move to the top of the stack,
    // past the 1000 bytes of top.
    char* moved = static_cast<char*>(stack.Reallocate(low, 400, 16));
    EXPECT_NE(moved, low);
    EXPECT_GT(moved, top);
    // Byte 49 is the last one that survived the shrink to 50 bytes, so it is the furthest byte the
    // copy has to carry over.
    EXPECT_EQ(moved[49], 1);
    // A top that outgrows the block goes to the overflow allocator.
    char* big = static_cast<char*>(stack.Reallocate(moved, 8000, 16));
    EXPECT_FALSE(big >= low && big < low + 4096);
    EXPECT_EQ(big[49], 1);
    EXPECT_EQ(stack.GetOverflowBytes(), 8000u);
    stack.Deallocate(big);
    stack.Deallocate(top);
    stack.Deallocate(low);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
}

// Overflow seen while the stack was too small must make the block grow, but only once the stack is
// empty, since growing could move live blocks. The recorded peak has to outlast the overflow block
// itself, because that one is freed before the growth happens.
TEST(StackAllocator, OverflowGrowsTheBlockAtFrameMaintenance)
{
    struct Case
    {
        // The grown size must hold the block size plus the overflow. For 1024 + 2000 = 3024 one
        // doubling to 2048 is too little, so the block doubles again to 4096; 2097152 + 100 needs
        // just one step of 1048576.
        size_t blockSize, overflow, grownSize;
    } cases[] = {
        {65536, 10000, 131072},
        {1048576, 100000, 2097152},
        {2097152, 100, 3145728},  // above 1 MB the block grows by 1 MB steps
        {1024, 2000, 4096},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blockSize);
        StackAllocator stack(c.blockSize, "ALLOC_TEST_STACK");
        // Leaves 64 bytes, too few for even the smallest overflow in the table, 100 bytes.
        void* fill = stack.Allocate(c.blockSize - 64, 16);
        void* over = stack.Allocate(c.overflow, 16);  // does not fit: overflow
        // Overflow blocks live outside the stack's main block, yet the stack must still recognise
        // them as its own.
        EXPECT_TRUE(stack.Contains(over));
        EXPECT_EQ(stack.GetOverflowBytes(), c.overflow);
        EXPECT_EQ(stack.GetPeakOverflowBytes(), c.overflow);

        stack.FrameMaintenance(false);  // not while blocks are live
        EXPECT_EQ(stack.GetBlockSize(), c.blockSize);
        stack.Deallocate(over);
        stack.FrameMaintenance(false);  // nor while the stack is not empty
        EXPECT_EQ(stack.GetBlockSize(), c.blockSize);
        stack.Deallocate(fill);

        stack.FrameMaintenance(false);
        EXPECT_EQ(stack.GetBlockSize(), c.grownSize);
        EXPECT_EQ(stack.ReservedBytes(), c.grownSize);
        // Growth starts the peak afresh, so the same overflow does not make the block grow again
        // at the next maintenance.
        EXPECT_EQ(stack.GetPeakOverflowBytes(), 0u);
        // The two earlier requests in one piece, 960 + 2000 = 2960 bytes in the 4096-byte case,
        // now fit without overflow.
        void* fits = stack.Allocate(c.blockSize - 64 + c.overflow, 16);
        EXPECT_EQ(stack.GetOverflowBytes(), 0u);
        stack.Deallocate(fits);
    }
}

TEST(StackAllocator, ResizeKeepsTheContents)
{
    StackAllocator stack(1024, "ALLOC_TEST_STACK");
    char* block = static_cast<char*>(stack.Allocate(100, 16));
    std::memset(block, 9, 100);
    // The stack is emptied before the resize, so what is checked is that even bytes of a freed
    // block are carried into the new memory.
    stack.Deallocate(block);
    ASSERT_TRUE(stack.Resize(256 * 1024));
    EXPECT_EQ(stack.GetBlockSize(), 256u * 1024u);
    EXPECT_EQ(stack.ReservedBytes(), 256u * 1024u);
    // The first block of an empty stack starts at the same offset as before, so these 100 bytes
    // are the ones filled above; nothing writes to them in between.
    char* again = static_cast<char*>(stack.Allocate(100, 16));
    EXPECT_EQ(again[99], 9);
    stack.Deallocate(again);
}

TEST(StackAllocator, ForeignBlocksAreNotTakenForOverflow)
{
    // A temporary request that fell back to the default allocator, freed with
    // label TempAlloc while the job allocator has live overflow chunks.
    BaseAllocator* jobs = GetMemoryManager().GetAllocator(kMemTempJobAlloc);
    void* overflowChunk =
        AllocateWithLabel(400 * 1024, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    // The test means something only while the job allocator really holds this chunk, hence the
    // assertion before going on.
    ASSERT_TRUE(jobs->Contains(overflowChunk));
    void* fallback = AllocateWithLabel(64, 16, kMemDefault, 0, __FILE__, __LINE__);
    EXPECT_FALSE(jobs->Contains(fallback));
    StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(stack->Contains(fallback));
    // Taken before the free, because this stack is shared with whatever else ran on the thread and
    // need not be at zero.
    size_t overflow = stack->GetOverflowBytes();
    BaseAllocator* defaults = GetMemoryManager().GetAllocator(kMemDefault);
    int count = defaults->AllocationCount();
    // The label does not match the one used to allocate. The block must still reach its real
    // owner: the default allocator's count drops by one and the stack's overflow total stays as it
    // was.
    FreeWithLabel(fallback, kMemTempAlloc);
    EXPECT_EQ(defaults->AllocationCount(), count - 1);
    EXPECT_EQ(stack->GetOverflowBytes(), overflow);
    FreeWithLabel(overflowChunk, kMemTempJobAlloc);
}

// A temporary block belongs to the stack of the thread that allocated it. Freeing it from another
// thread must log an error and leave the block alone, so that its own thread can still use and
// free it.
TEST(StackAllocator, BlockFreedOnAnotherEngineThreadIsReported)
{
    TestLog::ExpectError(kFreeOfUnknownPointerMessage);
    char* block =
        static_cast<char*>(AllocateWithLabel(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    std::memset(block, 3, 64);
    Thread other;
    other.Run(
        [](void* ptr) -> void*
        {
            FreeWithLabel(ptr, kMemTempAlloc);
            return nullptr;
        },
        block);
    // Waits until the wrong-thread free is over, so the checks below see its outcome and block
    // outlives its use in the other thread.
    other.WaitForExit();
    StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
    EXPECT_TRUE(stack->Contains(block));  // still live in this thread's stack
    EXPECT_EQ(block[63], 3);
    FreeWithLabel(block, kMemTempAlloc);
}

TEST(TLSAllocator, SecondInstanceLogsOnceAndStillWorks)
{
    TestLog::ExpectError(kSecondTLSAllocatorMessage);
    TLSAllocator second("ALLOC_SECOND_TLS");
    // A new thread has no stack in this instance yet, so the test can see the allocator before,
    // during and after the thread is set up. Capturing by reference holds because the join ends
    // the thread within this statement.
    std::thread(
        [&second]
        {
            EXPECT_FALSE(second.IsAvailable());
            EXPECT_EQ(second.Allocate(64, 16), nullptr);
            // Until this call Allocate returns null on this thread. The test keeps no pointer to
            // the new stack and reaches it only through second.
            second.ThreadInitialize(
                TAVIX_NEW(StackAllocator, kMemManager)(8192, "ALLOC_TEMP_THREAD"));
            EXPECT_TRUE(second.IsAvailable());
            void* block = second.Allocate(64, 16);
            EXPECT_TRUE(second.Contains(block));
            EXPECT_EQ(second.AllocatedBytes(), 64u);
            EXPECT_EQ(second.ReservedBytes(), 8192u);
            EXPECT_TRUE(second.TryDeallocate(block));
            // Called after the last block is freed, so the stack is empty when the thread gives it
            // up.
            second.ThreadCleanup();
            EXPECT_FALSE(second.IsAvailable());
        })
        .join();
}

class LinearAllocatorTest : public ::testing::Test
{
protected:
    static constexpr int kBlockSize = 4096;
    static constexpr int kBlocks = 4;
    ThreadsafeLinearAllocator linear{kBlockSize, kBlocks, "ALLOC_TEST_JOB"};
};

TEST_F(LinearAllocatorTest, ChunksCarryTheirHeaderAndMarker)
{
    char* block = static_cast<char*>(linear.Allocate(100, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    EXPECT_EQ(MarkerOf(block), ThreadsafeLinearAllocator::kLiveMarker);
    EXPECT_EQ(linear.GetPtrSize(block), 100u);
    EXPECT_TRUE(linear.Contains(block));
    // The count covers the whole chunk: 100 bytes plus room for the header and alignment, 179 in
    // all.
    EXPECT_EQ(linear.AllocatedBytes(), 100u + 64 + 15);
    // The constructor already creates the first block, and nothing here needs a second one.
    EXPECT_EQ(linear.ReservedBytes(), size_t(kBlockSize));
    EXPECT_EQ(linear.Reallocate(block, 80, 64), block);  // still fits
    // 300 is more than the stored 100, so the contents move to a new chunk and the old one is
    // freed, which its marker shows.
    char* grown = static_cast<char*>(linear.Reallocate(block, 300, 16));
    EXPECT_NE(grown, block);
    EXPECT_EQ(MarkerOf(block), ThreadsafeLinearAllocator::kFreedMarker);
    linear.Deallocate(grown);
    EXPECT_EQ(MarkerOf(grown), ThreadsafeLinearAllocator::kFreedMarker);
}

TEST_F(LinearAllocatorTest, OversizedRequestsGoToTempOverflow)
{
    struct Case
    {
        // A request at alignment 16 takes 31 extra bytes. 4064 makes a chunk of 4095, which still
        // fits a 4096-byte block; 4065 makes exactly 4096, which already counts as too large.
        size_t size;
        bool overflow;
    } cases[] = {{kBlockSize - 16 - 15 - 1, false}, {kBlockSize - 16 - 15, true}, {100000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        void* block = linear.Allocate(c.size, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(linear.GetLiveOverflowCount(), c.overflow ? 1 : 0);
        EXPECT_TRUE(linear.Contains(block));
        linear.Deallocate(block);
        EXPECT_EQ(linear.GetLiveOverflowCount(), 0);
        // Only overflow chunks are forgotten once freed. For a block chunk Contains tests the
        // address range, so it stays true after the free.
        EXPECT_FALSE(c.overflow && linear.Contains(block));
    }
}

TEST_F(LinearAllocatorTest, ExhaustedBlocksOverflowAndTheFirstToEmptyServesAgain)
{
    std::vector<std::vector<void*>> perBlock(kBlocks);
    // 1000-byte requests take 1031-byte chunks: three per block.
    for (int i = 0; i < kBlocks * 3; ++i)
    {
        int before = linear.GetCurrentBlockIndex();
        void* block = linear.Allocate(1000, 16);
        // The index is read after the allocation, since the call itself may move on to the next
        // block.
        perBlock[before >= 0 ? linear.GetCurrentBlockIndex() : 0].push_back(block);
    }
    EXPECT_EQ(linear.GetBlockCount(), kBlocks);
    void* spill = linear.Allocate(1000, 16);  // the last block is full too
    EXPECT_EQ(linear.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(linear.GetLiveOverflowCount(), 1);

    // Freeing the third chunk brings the live count to zero while no block is current, and that
    // makes block 2 current again.
    for (void* block : perBlock[2])
        linear.Deallocate(block);
    EXPECT_EQ(linear.GetCurrentBlockIndex(), 2);
    void* again = linear.Allocate(1000, 16);
    EXPECT_EQ(again, perBlock[2][0]);  // the block starts over from its beginning
    linear.Deallocate(again);
    linear.Deallocate(spill);
    for (int b : {0, 1, 3})
        for (void* block : perBlock[b])
            linear.Deallocate(block);
    // The blocks' used counts are still above zero here; a block without live chunks simply counts
    // as empty.
    EXPECT_EQ(linear.AllocatedBytes(), 0u);
}

// Each thread fills its chunks with its own number and later checks the first and last byte, so
// two chunks sharing memory would show up as a foreign value. Mismatches are summed in an atomic
// and checked after the joins.
TEST_F(LinearAllocatorTest, EightThreadsExhaustAndRecover)
{
    std::atomic<int> overlaps{0};
    std::atomic<int> overflowed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    std::vector<unsigned char*> mine;
                    // A chunk takes 531 bytes, so a block holds 7 and four blocks hold 28, while
                    // up to 48 can be live at once.
                    for (int i = 0; i < 6; ++i)  // 8 threads x 6 chunks outgrow 4 blocks
                    {
                        auto* p = static_cast<unsigned char*>(linear.Allocate(500, 16));
                        std::memset(p, t, 500);
                        overflowed += linear.Contains(p) && linear.GetCurrentBlockIndex() == -1;
                        mine.push_back(p);
                    }
                    for (unsigned char* p : mine)
                    {
                        overlaps += p[0] != t || p[499] != t;
                        linear.Deallocate(p);
                    }
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(linear.GetLiveOverflowCount(), 0);
    EXPECT_EQ(linear.AllocatedBytes(), 0u);
    // Recovered: a block serves again.
    void* block = linear.Allocate(500, 16);
    EXPECT_NE(linear.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(linear.GetLiveOverflowCount(), 0);
    linear.Deallocate(block);
}
