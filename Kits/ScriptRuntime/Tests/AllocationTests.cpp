// Managed allocation from the threads' free lists: every object comes zeroed and
// belongs to one owner only, whatever collections run meanwhile on other
// threads; pointer-free objects keep nothing alive.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"
#include "Runtime/Testing/Sanitizers.h"

namespace AllocationTests
{
using RuntimeTests::OnAttachedThread;

// The size follows from the list: a 16 byte header and two 8 byte fields make 32.
#define BITS32_MEMBERS(X)                                                                          \
    X(Field, int64_t, mark, kScriptingFieldPublic)                                                 \
    X(Field, int64_t, check, kScriptingFieldPublic)

// Without references: allocated pointer-free.
class Bits32 : public System::Object
{
    TAVIX_MANAGED_CLASS(Bits32, System::Object)
    TAVIX_MANAGED_MEMBERS(BITS32_MEMBERS)
};
// The four words of rest bring the object to 16 + 16 + 32 = 64 bytes, a second pointer-free size.
#define BITS64_MEMBERS(X)                                                                          \
    X(Field, int64_t, mark, kScriptingFieldPublic)                                                 \
    X(Field, int64_t, check, kScriptingFieldPublic)                                                \
    X(Native, int64_t[4], rest)

class Bits64 : public System::Object
{
    TAVIX_MANAGED_CLASS(Bits64, System::Object)
    TAVIX_MANAGED_MEMBERS(BITS64_MEMBERS)
};
#define LINKED_MEMBERS(X)                                                                          \
    X(Field, int64_t, mark, kScriptingFieldPublic)                                                 \
    X(Field, int64_t, check, kScriptingFieldPublic)                                                \
    X(Field, System::Object*, next, kScriptingFieldPublic)

// With a reference: scanned.
class Linked : public System::Object
{
    TAVIX_MANAGED_CLASS(Linked, System::Object)
    TAVIX_MANAGED_MEMBERS(LINKED_MEMBERS)
};
// The tests rely on these sizes to cover different allocation sizes, so a member added to one of
// the lists must be matched here.
static_assert(sizeof(Bits32) == 32 && sizeof(Bits64) == 64 && sizeof(Linked) == 40);

// Which of the current run's two objects were finalized: objects of an earlier
// run (a repeated test) whose finalizers run late do not count.
std::atomic<int32_t> s_Run{0};
// Indexed by Finalizable::id, which must therefore be 0 or 1. An entry goes from 0 to 1 when that
// object's finalizer runs.
std::atomic<int64_t> s_FinalizedIds[2];

#define FINALIZABLE_MEMBERS(X)                                                                     \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, run, kScriptingFieldPublic)

class Finalizable : public System::Object
{
    TAVIX_MANAGED_CLASS(Finalizable, System::Object)
    void Finalize() override
    {
        // A fresh object has run 0, while runs count from 1, so an object finalized before its run
        // was set is ignored too.
        if (run == s_Run.load())
            s_FinalizedIds[id].store(1);
    }
    TAVIX_MANAGED_MEMBERS(FINALIZABLE_MEMBERS)
};

// Each registration takes the same member list as the class body, so the fields that the runtime
// is told of and the C++ members cannot drift apart.
TAVIX_MANAGED_CLASS_REGISTRATION(Bits32, "RuntimeTests", "AllocationTests", "Bits32",
                                 BITS32_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Bits64, "RuntimeTests", "AllocationTests", "Bits64",
                                 BITS64_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Linked, "RuntimeTests", "AllocationTests", "Linked",
                                 LINKED_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Finalizable, "RuntimeTests", "AllocationTests", "Finalizable",
                                 FINALIZABLE_MEMBERS);

// The kinds of object a test allocates in turn: marks a fresh one with id (after
// checking that it came zeroed), and checks the marks later.
constexpr int kShapes = 5;

// Reports through zeroed what the memory held before the first write, so each case must test it
// before it sets a mark. The shape and id fully determine the contents, which lets StillMarked
// recompute them without a stored copy.
System::Object* MakeMarked(int32_t shape, int64_t id, bool* zeroed)
{
    switch (shape)
    {
        case 0:
        {
            Bits32* o = New<Bits32>();
            *zeroed = o->mark == 0 && o->check == 0;
            o->mark = id;
            // The complement tells a marked object from a cleared one even for id 0: mark is then
            // 0 as in fresh memory, but check is -1.
            o->check = ~id;
            return o;
        }
        case 1:
        {
            Bits64* o = New<Bits64>();
            *zeroed = o->mark == 0 && o->check == 0 &&
                      std::all_of(o->rest, o->rest + 4, [](int64_t v) { return v == 0; });
            o->mark = id;
            o->check = ~id;
            std::fill(o->rest, o->rest + 4, id);
            return o;
        }
        case 2:
        {
            Linked* o = New<Linked>();
            *zeroed = o->mark == 0 && o->check == 0 && o->next == nullptr;
            o->mark = id;
            o->check = ~id;
            return o;
        }
        case 3:
        {
            // Strings of 0 to 40 units: 16 to 104 bytes, pointer-free.
            int32_t length = static_cast<int32_t>(id % 41);
            // The zero test covers length + 1 units, so the terminator is included and an empty
            // string still has one unit to test.
            System::String* s = ScriptRuntimeNewString(length);
            char16_t* chars = s->GetChars();
            *zeroed = std::all_of(chars, chars + length + 1, [](char16_t c) { return c == 0; });
            // Units wrap at 16 bits: id 65536 would start again at 0. StillMarked applies the same
            // cast, so the comparison holds for large ids.
            for (int32_t i = 0; i < length; ++i)
                chars[i] = static_cast<char16_t>(id + i);
            return s;
        }
        default:
        {
            // Lengths run from 0 to 12, so arrays take 32 to 128 bytes with their 32 byte header.
            // With length 0 there is no element to test or fill, and only the length is checked
            // later.
            auto* a = System::ArrayOf<int64_t>::New(static_cast<int32_t>(id % 13));
            int64_t* data = a->Data();
            *zeroed = std::all_of(data, data + a->get_Length(), [](int64_t v) { return v == 0; });
            std::fill(data, data + a->get_Length(), id);
            return a;
        }
    }
}

// The shape must be the one given to MakeMarked, because the casts are unchecked. A mismatch means
// that another owner wrote to the memory or that it was cleared.
bool StillMarked(System::Object* object, int32_t shape, int64_t id)
{
    switch (shape)
    {
        case 0:
        {
            auto* o = static_cast<Bits32*>(object);
            return o->mark == id && o->check == ~id;
        }
        case 1:
        {
            auto* o = static_cast<Bits64*>(object);
            return o->mark == id && o->check == ~id &&
                   std::all_of(o->rest, o->rest + 4, [id](int64_t v) { return v == id; });
        }
        case 2:
        {
            auto* o = static_cast<Linked*>(object);
            return o->mark == id && o->check == ~id;
        }
        case 3:
        {
            auto* s = static_cast<System::String*>(object);
            // The length is compared first, since it bounds the loop below: a reused object with
            // another length is rejected before its units are read.
            if (s->get_Length() != static_cast<int32_t>(id % 41))
                return false;
            for (int32_t i = 0; i < s->get_Length(); ++i)
                if (s->GetChars()[i] != static_cast<char16_t>(id + i))
                    return false;
            return s->GetChars()[s->get_Length()] == 0;
        }
        default:
        {
            auto* a = static_cast<System::ArrayOf<int64_t>*>(object);
            return a->get_Length() == static_cast<int32_t>(id % 13) &&
                   std::all_of(a->Data(), a->Data() + a->get_Length(),
                               [id](int64_t v) { return v == id; });
        }
    }
}

// Each of four threads fills its own pinned array with marked objects while all of them allocate
// garbage and force collections. If an object in use were handed out twice, the second owner's
// marks would replace the first's, and the check after the join would find it.
TEST(ScriptRuntimeAllocation, ObjectsComeZeroedAndHaveOneOwnerWhileThreadsCollect)
{
#if TAVIX_THREAD_SANITIZER
    // See the collector stress test: collections with a second registered
    // thread running abort under the thread sanitizer.
    GTEST_SKIP() << "the thread sanitizer cannot deliver the collector's stop signals to a "
                    "second running thread";
#endif
    constexpr int kThreads = 4;
    constexpr int32_t kCount = 20000;
    // Sized before the threads start and written at one index per thread, so it needs no lock. The
    // main thread reads the other slots only after joining.
    std::vector<uint32_t> handles(kThreads);
    std::atomic<int> notZeroed{0};
    auto work = [&](int t)
    {
        // The array is pinned before it is filled, and its elements are references, so each object
        // stored in it stays reachable after the thread's stack is gone.
        auto* kept = System::ArrayOf<System::Object*>::New(kCount);
        handles[static_cast<size_t>(t)] = ScriptRuntimeGCHandleNewPinned(kept);
        for (int32_t i = 0; i < kCount; ++i)
        {
            bool zeroed = false;
            // Ids are unique across threads: object 5 of thread 2 gets 2 * 20000 + 5 = 40005. The
            // shape comes from i alone, and the check below must use the same two formulas.
            kept->Data()[i] = MakeMarked(i % kShapes, int64_t(t) * kCount + i, &zeroed);
            notZeroed += zeroed ? 0 : 1;
            // Garbage between the kept objects, and collections from every thread.
            MakeMarked((i + 1) % kShapes, i, &zeroed);
            // Each thread collects ten times, at steps offset by 200: thread 0 at 1000, 3000 and
            // so on to 19000, thread 3 at 1600, 3600 and so on to 19600.
            if (i % 2000 == 1000 + 200 * t)
                ScriptRuntimeCollect();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t)
        threads.emplace_back(
            [&work, t]
            {
                // The thread attaches before its first managed allocation and detaches after its
                // last; the kept array outlives it through the handle.
                ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
                work(t);
                ScriptRuntimeThreadDetach(thread);
            });
    // The main thread does the share of index 0 itself, which is why the loop above starts at 1.
    // It is attached already.
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    // One more collection with all workers gone: objects reachable only through the pinned arrays
    // must survive this one as well.
    ScriptRuntimeCollect();

    EXPECT_EQ(notZeroed.load(), 0);
    std::set<System::Object*> distinct;
    for (int t = 0; t < kThreads; ++t)
    {
        auto* kept = static_cast<System::ArrayOf<System::Object*>*>(
            ScriptRuntimeGCHandleGetTarget(handles[static_cast<size_t>(t)]));
        for (int32_t i = 0; i < kCount; ++i)
        {
            System::Object* object = kept->Data()[i];
            // Collects bare addresses, which count as distinct objects only while no memory is
            // reused. The test makes no managed object after the threads end, so freeing an
            // array's handle below does not disturb the count of 80000.
            distinct.insert(object);
            ASSERT_TRUE(StillMarked(object, i % kShapes, int64_t(t) * kCount + i))
                << "object " << i << " of thread " << t << " was handed out again";
        }
        ScriptRuntimeGCHandleFree(handles[static_cast<size_t>(t)]);
    }
    EXPECT_EQ(distinct.size(), size_t(kThreads) * kCount);
}

TEST(ScriptRuntimeAllocation, PointerFreeObjectsKeepNothingAlive)
{
    // fetch_add returns the old value, so adding 1 gives the number now in s_Run, which the
    // finalizers compare with.
    const int32_t run = s_Run.fetch_add(1) + 1;
    s_FinalizedIds[0].store(0);
    s_FinalizedIds[1].store(0);
    // Object 0's address goes into an integer field of a pointer-free object,
    // object 1's into a reference field; both holders are pinned. All are made
    // on a thread that then ends, so that the integer field is the only place
    // that holds object 0's address: a stale copy on a scanned stack (a spilled
    // register, an address computed for a sanitizer's check) would keep it
    // alive.
    uint32_t handles[2] = {};
    OnAttachedThread(
        [&handles, run]
        {
            auto* pointerFree = New<Bits64>();
            auto* scanned = New<Linked>();
            // The holders are pinned before the objects they refer to are made, so they outlive
            // the thread and only the way each one holds its object differs.
            handles[0] = ScriptRuntimeGCHandleNewPinned(pointerFree);
            handles[1] = ScriptRuntimeGCHandleNewPinned(scanned);
            auto* hidden = New<Finalizable>();
            hidden->id = 0;
            hidden->run = run;
            // The same address in a scanned object could keep the target alive; here it must not,
            // as Bits64 has no reference field.
            pointerFree->mark = reinterpret_cast<intptr_t>(hidden);
            auto* kept = New<Finalizable>();
            kept->id = 1;
            kept->run = run;
            scanned->next = kept;
        });
    // The order matters: the collection finds what is unreachable, and finalizers run only in the
    // call after it. The handles are freed after both checks, or the object behind the reference
    // field could be finalized as well.
    ScriptRuntimeCollect();
    ScriptRuntimeRunFinalizers();
    EXPECT_EQ(s_FinalizedIds[0].load(), 1) << "an integer field kept an object alive";
    EXPECT_EQ(s_FinalizedIds[1].load(), 0) << "a reference field did not keep its object";
    ScriptRuntimeGCHandleFree(handles[0]);
    ScriptRuntimeGCHandleFree(handles[1]);
}
}  // namespace AllocationTests

namespace AllocationTests
{
// An array or string whose only reference points just past its last element
// (an end iterator, held in a scanned field) stays alive, also when its size
// fills its granules exactly; the garbage made around it takes its place only
// if it was collected.
struct EndPointerCase
{
    const char* name;
    bool isString;
    int32_t length;
};

// Sets end to the first byte after the object. For a string of 5 that is 20 + 2 * (5 + 1) = 32
// bytes from the start, terminator included; for an array of 2 it is 32 + 8 * 2 = 48.
System::Object* MakeFilled(const EndPointerCase& c, int64_t id, char** end)
{
    if (c.isString)
    {
        System::String* s = ScriptRuntimeNewString(c.length);
        for (int32_t i = 0; i < c.length; ++i)
            s->GetChars()[i] = static_cast<char16_t>(id + i);
        *end = reinterpret_cast<char*>(s) + kScriptingStringCharsOffset + 2 * (c.length + 1);
        return s;
    }
    auto* a = System::ArrayOf<int64_t>::New(c.length);
    std::fill(a->Data(), a->Data() + c.length, id);
    *end = reinterpret_cast<char*>(a->Data() + c.length);
    return a;
}

bool StillFilled(const EndPointerCase& c, System::Object* object, int64_t id)
{
    if (c.isString)
    {
        auto* s = static_cast<System::String*>(object);
        // As the length must match before any element is read, a shorter object in the same place
        // cannot lead the loop past its end.
        if (s->get_Length() != c.length)
            return false;
        for (int32_t i = 0; i < c.length; ++i)
            if (s->GetChars()[i] != static_cast<char16_t>(id + i))
                return false;
        return true;
    }
    auto* a = static_cast<System::ArrayOf<int64_t>*>(object);
    return a->get_Length() == c.length &&
           std::all_of(a->Data(), a->Data() + c.length, [id](int64_t v) { return v == id; });
}

TEST(ScriptRuntimeAllocation, APointerJustPastAnArrayOrStringKeepsItAlive)
{
    // All four sizes are multiples of 16, so no padding follows the last byte and the end pointer
    // may equal the address of the next object.
    const EndPointerCase cases[] = {
        {"int64 array of 2 (48 bytes)", false, 2},
        {"int64 array of 6 (80 bytes)", false, 6},
        {"string of 5 (32 bytes)", true, 5},
        {"string of 13 (48 bytes)", true, 13},
    };
    for (const EndPointerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No garbage id equals this value, 24301: the rounds use 0 to 19999, 100000 to 119999 and
        // 200000 to 219999. Cut to 16 bits for strings, the last two become 34464 to 54463 and
        // 3392 to 23391, which also miss it.
        constexpr int64_t kKept = 0x5EED;
        uint32_t handle = 0;
        size_t toEnd = 0;
        OnAttachedThread(
            [&]
            {
                auto* holder = New<Linked>();
                handle = ScriptRuntimeGCHandleNewPinned(holder);
                char* end = nullptr;
                System::Object* kept = MakeFilled(c, kKept, &end);
                // Only the distance leaves the thread, such as 48, not the address: a copy of kept
                // on the main thread's stack would keep the object alive and make the test pass
                // for the wrong reason.
                toEnd = static_cast<size_t>(end - reinterpret_cast<char*>(kept));
                // Not a real object, so next must not be dereferenced; it is stored in a reference
                // field only because the collector scans that.
                holder->next = reinterpret_cast<System::Object*>(end);
            });
        for (int32_t round = 0; round < 3; ++round)
        {
            // Collecting before allocating gives the garbage a chance to take the kept object's
            // place if it was freed. Later rounds also collect the garbage of the round before.
            ScriptRuntimeCollect();
            OnAttachedThread(
                [&c, round]
                {
                    char* end = nullptr;
                    for (int32_t i = 0; i < 20000; ++i)
                        MakeFilled(c, round * 100000 + i, &end);
                });
        }
        auto* holder = static_cast<Linked*>(ScriptRuntimeGCHandleGetTarget(handle));
        // Steps back from the stored end pointer by the saved distance to recover the start of the
        // object.
        auto* kept =
            reinterpret_cast<System::Object*>(reinterpret_cast<char*>(holder->next) - toEnd);
        EXPECT_TRUE(StillFilled(c, kept, kKept));
        ScriptRuntimeGCHandleFree(handle);
    }
}
}  // namespace AllocationTests
