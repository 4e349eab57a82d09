/*
 * Checks the process-wide memory manager through its public calls: which allocator a label leads
 * to, what the statistics show, and how null, foreign and oversized requests are answered. The
 * tests share one manager, so they read a counter first, compare against that reading and give
 * back what they took; fixed totals would depend on what ran before. An expected log error is
 * announced before the call that raises it. Stopping the manager would affect the tests that
 * follow, so that case runs in a child process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Allocator/StackAllocator.h"
#include "Foundation/Allocator/TLSAllocator.h"
#include "Foundation/Threads/Thread.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

// The out-of-memory tests ask the system for more than any machine has: under a
// sanitizer the request must answer null, as the C library does, not stop.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}

// Linear search by exact name over the registered allocators. It answers null for an unknown name,
// and most callers use the result unchecked, so renaming an allocator has to be followed here.
BaseAllocator* Named(const char* name)
{
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
        if (std::strcmp(Manager().GetAllocatorAt(i)->GetName(), name) == 0)
            return Manager().GetAllocatorAt(i);
    return nullptr;
}

void* Allocate(size_t size, MemLabelIdentifier label, int alignment = 16, int options = 0)
{
    return AllocateWithLabel(size, alignment, label, options, "MemoryManagerTests.cpp", 42);
}

// At 2^62 there is still room in a 64-bit size_t for a header and alignment padding, so the
// request fails for lack of memory and not because a sum wrapped round to a small number.
constexpr size_t kHuge = size_t(1) << 62;  // no system can give this
}  // namespace

TEST(MemoryManager, OverviewListsTheAllocatorsInOrderWithTheirFigures)
{
    const char* order[] = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                           "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
    // Fatal on purpose: the loop below indexes the allocators up to 5, and the names are compared
    // position by position.
    ASSERT_EQ(Manager().GetAllocatorCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(Manager().GetAllocatorAt(i)->GetName(), order[i]);

    BaseAllocator* profiler = Named("ALLOC_PROFILER");
    // Readings taken before the test's own blocks; the expected line is built from them.
    size_t used = profiler->AllocatedBytes(), reserved = profiler->ReservedBytes();
    size_t peak = profiler->PeakAllocatedBytes();
    // With 1000 and 500 bytes live together the use rises to used + 1500. Freeing the first and
    // taking 200 leaves used + 700, so current use and peak differ in the printed line.
    void* a = Allocate(1000, kMemProfiler);
    void* b = Allocate(500, kMemMemoryProfilerString);
    FreeWithLabel(a, kMemProfiler);
    void* c = Allocate(200, kMemMemoryProfiler);

    TempString text;
    Manager().PrintMemoryOverview(text);
    // The peak may already stand higher from earlier work, hence the maximum. The reserved figure
    // grows by the 700 live bytes plus 23 for each of the two live blocks, 746 in all.
    std::string expectedProfiler = "[ ALLOC_PROFILER ] used: " + std::to_string(used + 700) +
                                   "B | peak: " + std::to_string(std::max(peak, used + 1500)) +
                                   "B | reserved: " + std::to_string(reserved + 700 + 2 * 23) +
                                   "B \n";
    std::string overview(text.c_str());
    // With a start position of 0, rfind can match at index 0 alone, which makes this a test for
    // the prefix.
    EXPECT_EQ(overview.rfind("Memory overview\n\n", 0), 0u);
    size_t at = 0;
    for (const char* name : order)
    {
        // Each search starts where the previous name was found, so a name printed out of order is
        // not found and the assertion fails.
        size_t line = overview.find(std::string("[ ") + name + " ]", at);
        ASSERT_NE(line, std::string::npos) << name;
        at = line;
    }
    // After the loop, at marks the profiler entry. Comparing the whole remainder also proves that
    // nothing is printed after it.
    EXPECT_EQ(overview.substr(at), expectedProfiler);
    FreeWithLabel(b, kMemMemoryProfilerString);
    FreeWithLabel(c, kMemMemoryProfiler);
}

TEST(MemoryManager, EveryLabelIsCountedUnderItsAllocator)
{
    // The expected routing, written out separately from the manager's own table. A label not named
    // here is expected in ALLOC_DEFAULT, so a new label with another home needs a case of its own.
    auto expectedAllocator = [](int label) -> BaseAllocator*
    {
        switch (label)
        {
            case kMemTempAlloc:
                return Manager().GetTempThreadAllocator();
            case kMemTempJobAlloc:
                return Named("ALLOC_TEMP_JOB");
            case kMemNewDelete:
                return Named("IOS new_delete");
            case kMemBaseObject:
                return Named("ALLOC_GAMEOBJECT");
            case kMemDynamicGeometry:
            case kMemVertexData:
            case kMemImmediateGeometry:
            case kMemGeometry:
            case kMemBatchedGeometry:
            case kMemTexture:
                return Named("ALLOC_GFX");
            case kMemProfiler:
            case kMemMemoryProfiler:
            case kMemMemoryProfilerString:
                return Named("ALLOC_PROFILER");
            default:
                return Named("ALLOC_DEFAULT");
        }
    };
    for (int l = 0; l < kMemLabelCount; ++l)
    {
        MemLabelIdentifier label = static_cast<MemLabelIdentifier>(l);
        SCOPED_TRACE(GetMemLabelName(label));
        BaseAllocator* allocator = expectedAllocator(l);
        ASSERT_NE(allocator, nullptr);
        EXPECT_EQ(Manager().GetAllocator(label), allocator);
        size_t before = allocator->AllocatedBytes();
        void* block = Allocate(100, label);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Manager().FindAllocator(block), allocator);
        // The job allocator counts more than the request: 100 + 16 + 15 = 131 bytes for this
        // block. The allocators in the last branch count the 100 requested bytes alone.
        if (label == kMemTempJobAlloc)
        {
            EXPECT_EQ(allocator->AllocatedBytes(), before + 100 + 16 + 15);  // the whole chunk
        }
        else if (label != kMemNewDelete)  // the new/delete allocator keeps no statistics
        {
            EXPECT_EQ(allocator->AllocatedBytes(), before + 100);
        }
        FreeWithLabel(block, label);
        // For the other labels the free must bring the count back, and the address must no longer
        // be attributed to the allocator.
        if (label != kMemTempJobAlloc && label != kMemTempAlloc)
        {
            // Temporary blocks stay inside their allocator's address range.
            EXPECT_EQ(allocator->AllocatedBytes(), before);
            EXPECT_NE(Manager().FindAllocator(block), allocator);
        }
    }
}

TEST(MemoryManager, SizesAndAlignmentsAreRounded)
{
    // Two live zero-size requests must get distinct non-null pointers, and the default allocator
    // reports a size of 1 for such a block.
    void* a = Allocate(0, kMemDefault);
    void* b = Allocate(0, kMemDefault);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Named("ALLOC_DEFAULT")->GetPtrSize(a), 1u);
    FreeWithLabel(a, kMemDefault);
    FreeWithLabel(b, kMemDefault);

    struct Case
    {
        // The result is never below 16, and a value between two steps goes up: 17 becomes 32,
        // while 64 and 4096 stay as they are.
        int requested, rounded;
    } cases[] = {{1, 16}, {8, 16}, {16, 16}, {17, 32}, {32, 32}, {64, 64}, {4096, 4096}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(RoundAllocationAlignment(c.requested), c.rounded);
        for (MemLabelIdentifier label :
             {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
        {
            // The raw alignment is passed on and the address is tested against the rounded one, so
            // a request for 1 must still land on a multiple of 16.
            void* block = Allocate(40, label, c.requested);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.rounded, 0u) << GetMemLabelName(label);
            FreeWithLabel(block, label);
        }
    }
}

TEST(MemoryManager, NullAndZeroSizeEdges)
{
    BaseAllocator* defaults = Named("ALLOC_DEFAULT");
    // Freeing null has to be harmless under every label, whichever allocator the label leads to.
    for (int label = 0; label < kMemLabelCount; ++label)
        FreeWithLabel(nullptr, static_cast<MemLabelIdentifier>(label));
    int count = defaults->AllocationCount();
    // Reallocating null acts as an allocation and adds one block; reallocating to size 0 acts as a
    // free, returns null and takes the count back.
    void* block = ReallocateWithLabel(nullptr, 64, 16, kMemDefault, 0, __FILE__, __LINE__);
    EXPECT_EQ(defaults->AllocationCount(), count + 1);
    EXPECT_EQ(ReallocateWithLabel(block, 0, 16, kMemDefault, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(defaults->AllocationCount(), count);
}

TEST(MemoryManager, FreeWithAnotherLabelFindsTheOwner)
{
    BaseAllocator* defaults = Named("ALLOC_DEFAULT");
    int count = defaults->AllocationCount();
    void* block = Allocate(64, kMemDefault);
    EXPECT_EQ(Manager().FindAllocator(block), defaults);
    // The label passed here belongs to another allocator. The block must still go back to the one
    // that owns it, which the restored count shows.
    FreeWithLabel(block, kMemNewDelete);
    EXPECT_EQ(defaults->AllocationCount(), count);
}

TEST(MemoryManager, ReallocateMovesABlockIntoTheLabelsAllocator)
{
    BaseAllocator* defaults = Named("ALLOC_DEFAULT");
    BaseAllocator* gfx = Named("ALLOC_GFX");
    int defaultCount = defaults->AllocationCount();
    // Reference copy holding the values 0 to 99. It stays in place while each case below
    // reallocates a fresh duplicate of it.
    auto* block = static_cast<unsigned char*>(Allocate(100, kMemDefault));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<unsigned char>(i);

    struct Case
    {
        size_t size;
        // The smaller of the old size, 100, and the new one: shrinking to 50 keeps 50 bytes,
        // growing to 300 keeps the original 100.
        size_t kept;
    } cases[] = {{50, 50}, {300, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        auto* copy = static_cast<unsigned char*>(Allocate(100, kMemDefault));
        std::memcpy(copy, block, 100);
        auto* moved = static_cast<unsigned char*>(
            ReallocateWithLabel(copy, c.size, 16, kMemTexture, 0, __FILE__, __LINE__));
        // The label decides where the result lives, even though the source block came from the
        // default allocator.
        EXPECT_EQ(Manager().FindAllocator(moved), gfx);
        EXPECT_EQ(gfx->GetPtrSize(moved), c.size);
        EXPECT_EQ(std::memcmp(moved, block, c.kept), 0);
        FreeWithLabel(moved, kMemTexture);
    }
    FreeWithLabel(block, kMemDefault);
    // Back to the starting count only if each reallocation also released its source block in the
    // allocator it left.
    EXPECT_EQ(defaults->AllocationCount(), defaultCount);
}

TEST(MemoryManager, TempAllocWithoutAThreadStackIsServedAsDefault)
{
    BaseAllocator* defaults = Named("ALLOC_DEFAULT");
    // A plain std::thread gets no temporary stack, unlike the engine's Thread in the next test.
    std::thread(
        [defaults]
        {
            // A fatal assertion inside the lambda leaves the lambda only; the test itself goes on
            // to the join.
            ASSERT_EQ(TLSAllocator::GetCurrentAllocator(), nullptr);
            int count = defaults->AllocationCount();
            void* block = Allocate(128, kMemTempAlloc);
            EXPECT_EQ(Manager().FindAllocator(block), defaults);
            // Growing under the temporary label must take the same fallback as the first request,
            // with no stack appearing in between.
            block = ReallocateWithLabel(block, 4000, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            EXPECT_EQ(Manager().FindAllocator(block), defaults);
            FreeWithLabel(block, kMemTempAlloc);
            EXPECT_EQ(defaults->AllocationCount(), count);
        })
        .join();
}

TEST(MemoryManager, EngineThreadsGetA64KBTemporaryStack)
{
    // Filled in by the thread and read after WaitForExit, so the two threads do not touch it at
    // the same time. The defaults make the test fail if the function did not run.
    struct Seen
    {
        size_t blockSize = 0;
        bool fromStack = false;
    } seen;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Seen* s = static_cast<Seen*>(data);
            StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
            s->blockSize = stack != nullptr ? stack->GetBlockSize() : 0;
            void* block = Allocate(256, kMemTempAlloc);
            // Asked while the block is still live. The null test comes first, so a thread without
            // a stack yields false and does not crash.
            s->fromStack = stack != nullptr && stack->Contains(block);
            FreeWithLabel(block, kMemTempAlloc);
            return nullptr;
        },
        &seen);
    thread.WaitForExit();
    EXPECT_EQ(seen.blockSize, 64u * 1024u);
    EXPECT_TRUE(seen.fromStack);
    ASSERT_NE(TLSAllocator::GetCurrentAllocator(), nullptr);
    EXPECT_GE(TLSAllocator::GetCurrentAllocator()->GetBlockSize(), 1024u * 1024u);  // main thread
}

TEST(MemoryManager, PointerNoAllocatorHandedOutIsReportedNotFreed)
{
    // One announcement for each report to come, in order: two frees under different labels, then
    // one reallocation.
    TestLog::ExpectError(kFreeOfUnknownPointerMessage);
    TestLog::ExpectError(kFreeOfUnknownPointerMessage);
    TestLog::ExpectError(kReallocateOfUnknownPointerMessage);
    char* foreign = static_cast<char*>(std::malloc(64));
    std::memset(foreign, 7, 64);
    FreeWithLabel(foreign, kMemDefault);
    FreeWithLabel(foreign, kMemString);
    // The refused reallocation returns null and, like the frees, must leave the 64 bytes alone;
    // the last one is read back below.
    EXPECT_EQ(ReallocateWithLabel(foreign, 200, 16, kMemString, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(foreign[63], 7);
    std::free(foreign);  // still valid: nobody handed it to the C library
}

TEST(MemoryManager, OutOfMemoryIsReportedWithSizeAlignmentLabelAndCallSite)
{
    TempString overview;
    // The report ends with the memory overview. Taking it before the failing request means that
    // request must leave the figures unchanged for the texts to match.
    Manager().PrintMemoryOverview(overview);
    std::string expected = "Could not allocate memory: System out of memory!\n"
                           "Trying to allocate: " +
                           std::to_string(kHuge) +
                           "B with 32 alignment. MemoryLabel: Texture\n"
                           "Allocation happend at: Line:42 in MemoryManagerTests.cpp\n" +
                           overview.c_str();
    TestLog::ExpectError(expected);
    ConsoleCapture console;
    // The requested alignment of 20 is reported as 32, the rounded value.
    EXPECT_EQ(Allocate(kHuge, kMemTexture, 20), nullptr);
    ASSERT_EQ(ConsoleCapture::Lines().size(), 2u);  // the plain print, then the error report
    EXPECT_EQ(ConsoleCapture::Lines()[0].text, expected);

    // Asked to fail quietly: null and no report.
    ConsoleCapture::Lines().clear();
    EXPECT_EQ(Allocate(kHuge, kMemDefault, 16, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_TRUE(ConsoleCapture::Lines().empty());
}

TEST(MemoryManager, OutOfMemoryReportDoesNotRecurse)
{
    // Static because the callback captures nothing. The separate reset to 0 matters when the test
    // runs more than once in a process.
    static int s_Prints = 0;
    s_Prints = 0;
    // A console that itself runs out of memory while the report is printed.
    SetConsolePrintCallback(
        [](ConsoleKind, const char*, va_list)
        {
            ++s_Prints;
            // This nested request must come back null without printing. If it reported too, the
            // callback would be entered again from within itself and the count would pass 2.
            EXPECT_EQ(Allocate(kHuge, kMemDefault), nullptr);
            return 0;
        });
    TempString overview;
    Manager().PrintMemoryOverview(overview);
    TestLog::ExpectError("Could not allocate memory: System out of memory!\n"
                         "Trying to allocate: " +
                         std::to_string(kHuge) +
                         "B with 16 alignment. MemoryLabel: Default\n"
                         "Allocation happend at: Line:42 in MemoryManagerTests.cpp\n" +
                         overview.c_str());
    EXPECT_EQ(Allocate(kHuge, kMemDefault), nullptr);
    // Removed before the test ends, so console output of later tests does not end up in this
    // callback.
    SetConsolePrintCallback(nullptr);
    EXPECT_EQ(s_Prints, 2);  // the plain print and the error: one report only
}

TEST(MemoryManager, AfterShutdownTheFallbackAllocatorServes)
{
    // The statement runs in a child process, where stopping the manager cannot disturb other
    // tests, and its exit code carries the verdict. The pointer to the new/delete allocator is
    // fetched before the stop and then used to check that the old block is still attributed to it.
    // The results gather in ok, so one failed condition is enough to exit with 1.
    EXPECT_EXIT(
        {
            void* library = GlobalOperatorNew(40, "Overloaded New");
            BaseAllocator* newDelete = Named("IOS new_delete");
            StopMemoryManager();
            void* block = Allocate(100, kMemDefault);
            bool ok = !Manager().IsActive() && block != nullptr &&
                      Manager().FindAllocator(block) == Manager().GetFallbackAllocator();
            FreeWithLabel(block, kMemDefault);
            // A library freeing in its exit handler what it took while the
            // engine ran: the block is still known, and freed.
            ok = ok && Manager().GetAllocatorCount() == 1 &&
                 Manager().FindAllocator(library) == newDelete;
            GlobalOperatorDelete(library);
            ok = ok && !newDelete->Contains(library);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryManager, GlobalNewRoutesThroughNewDeleteLabel)
{
    BaseAllocator* newDelete = Named("IOS new_delete");
    // A size of 0 must still give a block of at least 4 usable bytes on a 16-byte boundary.
    void* block = GlobalOperatorNew(0, "Overloaded New");
    EXPECT_EQ(Manager().FindAllocator(block), newDelete);
    EXPECT_GE(newDelete->GetPtrSize(block), 4u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    GlobalOperatorDelete(block);
    EXPECT_FALSE(newDelete->Contains(block));
    // The variant that does not throw has to reach the same allocator, so that one delete serves
    // both.
    void* quiet = GlobalOperatorNewNoThrow(24);
    EXPECT_EQ(Manager().FindAllocator(quiet), newDelete);
    GlobalOperatorDelete(quiet);
    GlobalOperatorDelete(nullptr);
}
