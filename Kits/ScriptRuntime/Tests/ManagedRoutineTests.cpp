/*
 * Checks that a coroutine stepped through ManagedRoutine answers like a hand-written IEnumerator
 * state machine, and that an object held only by a suspended coroutine frame outlives garbage
 * collection. Each coroutine class forwards MoveNext to its routine member and passes itself; that
 * resumes its Steps body, and the outcome shows in the owner's current and state fields. Calls
 * steps either form and records what a caller can observe, Ended evens out the state numbers, and
 * Text makes the records comparable. The collection test relies on Held, whose finalizer notes its
 * id in a set shared under a lock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Kits/ScriptRuntime/Tests/TestClasses.h"

using namespace RuntimeTests;

namespace ManagedRoutineTests
{
using System::Collections::IEnumerator;

// The list is the only place where seconds is declared: the class body expands it into the field
// and the registration further down reads the same list, so the two cannot drift apart.
#define WAIT_MEMBERS(X)                                                                            \
    X(Field, float, seconds, kScriptingFieldPublic)                                                \
    X(Constructor)

// What a routine waits for.
class Wait : public System::Object
{
    TAVIX_MANAGED_CLASS(Wait, System::Object)
    void ctor(float seconds_) { seconds = seconds_; }
    TAVIX_MANAGED_MEMBERS(WAIT_MEMBERS)
};

// An object that tells when it is finalized.
std::mutex s_FinalizedLock;
// Ids of the Held objects finalized so far. Nothing clears the set, so an id must not be used for
// two objects whose fates are asked about separately. It is touched only under s_FinalizedLock,
// which lets a finalizer and the asking test be on different threads.
std::set<int32_t> s_Finalized;

#define HELD_MEMBERS(X)                                                                            \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    /* id * 7, to see that the memory was not reused */                                            \
    X(Field, int32_t, check, kScriptingFieldPublic)

// Leaves its id behind when it is finalized, so a test can ask about the object afterwards without
// keeping a pointer, which would itself keep the object alive.
class Held : public System::Object
{
    TAVIX_MANAGED_CLASS(Held, System::Object)
    void Finalize() override
    {
        std::lock_guard<std::mutex> lock(s_FinalizedLock);
        // Only the number is copied out. Storing the object's address here would be of no use once
        // its memory is handed out again.
        s_Finalized.insert(id);
    }
    TAVIX_MANAGED_MEMBERS(HELD_MEMBERS)
};

// Answers for finalizers that have already run. An object that is unreachable but still waiting
// for its finalizer counts as not finalized, so run the finalizers before asking.
bool WasFinalized(int32_t id)
{
    std::lock_guard<std::mutex> lock(s_FinalizedLock);
    return s_Finalized.count(id) != 0;
}

// Ties check to id, so that overwritten memory shows: id 41 gives check 287, and a block filled
// with one repeated byte does not keep that relation.
Held* MakeHeld(int32_t id)
{
    auto* held = New<Held>();
    held->id = id;
    held->check = id * 7;
    return held;
}

// The routines in the form written by hand before, and the same steps as
// coroutines. Each pair answers the same MoveNext and Current call by call.

#define HAND_NULLS_MEMBERS(X)                                                                      \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Methods, MoveNext, get_Current, Reset)

// Null twice, then the end, Current kept.
class HandNulls : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(HandNulls, System::Object)
    bool MoveNext() override
    {
        // state names the step to run next. A new object starts at 0, each step sets its successor
        // before it returns, and -1 matches no case, so calls after the end land in default and
        // change nothing.
        switch (state)
        {
            case 0:
                ++steps;
                current = nullptr;
                state = 1;
                return true;
            case 1:
                ++steps;
                current = nullptr;
                state = 2;
                return true;
            case 2:
                // The last step counts too, so a full run leaves steps at 3 although only two
                // calls answered true. current is not written here and keeps the null of the step
                // before.
                ++steps;
                state = -1;
                return false;
            default:
                return false;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(HAND_NULLS_MEMBERS)
};

// The routine member is no managed field, but it has to be listed as Native all the same: debug
// and sanitizer builds refuse to start the runtime when a class has a member its list leaves out.
// state and current are listed as ordinary fields, and the routine works on them through the
// owner.
#define NULLS_MEMBERS(X)                                                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The coroutine twin of HandNulls. No switch is needed, because the suspended frame remembers
// where to go on.
class Nulls : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Nulls, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // Runs on the first MoveNext, not when the object is made. The three increments fall on
        // the first, second and third call, the third of which then runs off the end of the body
        // and answers false.
        ++steps;
        co_yield nullptr;
        ++steps;
        co_yield nullptr;
        ++steps;
    }
    TAVIX_MANAGED_MEMBERS(NULLS_MEMBERS)
};

#define HAND_WAITS_MEMBERS(X)                                                                      \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, int32_t, index, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Methods, MoveNext, get_Current, Reset)

// A wait per piece of a list, then the end with Current cleared.
class HandWaits : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(HandWaits, System::Object)
    bool MoveNext() override
    {
        // The first call sets up the loop and falls through into the loop step, so it already
        // yields a wait. With count at 0 it would go straight to the end.
        switch (state)
        {
            case 0:
                index = 0;
                state = 1;
                [[fallthrough]];
            case 1:
                if (index < count)
                {
                    // index is raised before it is used, so a count of 3 gives waits of 0.25, 0.5
                    // and 0.75 seconds, and index equals the number of waits handed out.
                    current = New<Wait>(0.25f * static_cast<float>(++index));
                    return true;
                }
                // Unlike HandNulls this end clears current, so the last wait is not reported again
                // once the routine is over.
                state = -1;
                current = nullptr;
                return false;
            default:
                return false;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(HAND_WAITS_MEMBERS)
};

#define WAITS_MEMBERS(X)                                                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, int32_t, index, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The coroutine twin of HandWaits. The loop counter is the registered field index and not a local,
// so it stays visible on the object between steps, as in the hand-written form.
class Waits : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Waits, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // The loop header has no increment because the yielded expression raises index itself.
        // Adding one would skip every second wait: with count 3 the waits would be 0.25 and 0.75
        // only.
        for (index = 0; index < count;)
            co_yield New<Wait>(0.25f * static_cast<float>(++index));
        // Reached on the call that ends the routine. Without this line Current would go on
        // answering the last wait, and the comparison with HandWaits would fail.
        current = nullptr;
    }
    TAVIX_MANAGED_MEMBERS(WAITS_MEMBERS)
};

#define HAND_NESTED_MEMBERS(X)                                                                     \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, HandNulls*, child, kScriptingFieldPublic)                                             \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Methods, MoveNext, get_Current, Reset)

// Another routine to wait for, a frame, and a last step that yields null
// once more after the work is done.
class HandNested : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(HandNested, System::Object)
    bool MoveNext() override
    {
        // Four calls make a full run: the child, a null, a null after the counted work, then the
        // end. The work is done on the third call, yet that call still answers true, so the caller
        // learns of the end one step later.
        switch (state)
        {
            case 0:
                // The child is made and handed out but not stepped here. Advancing it is left to
                // whoever reads Current, so its own steps stay at 0 in these tests.
                child = New<HandNulls>();
                current = child;
                state = 1;
                return true;
            case 1:
                current = nullptr;
                state = 2;
                return true;
            case 2:
                ++steps;
                state = 3;
                current = nullptr;
                return true;
            case 3:
                state = -1;
                current = nullptr;
                return false;
            default:
                return false;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(HAND_NESTED_MEMBERS)
};

#define NESTED_MEMBERS(X)                                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Nulls*, child, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The coroutine twin of HandNested. Its child is a Nulls where the other has a HandNulls, so the
// two Current values differ in class and match only through Describe.
class Nested : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Nested, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // The child is stored in a field as well as yielded, so it stays reachable from this
        // object after Current has moved on to null.
        child = New<Nulls>();
        co_yield child;
        co_yield nullptr;
        // Sits between two yields, so it runs on the third call, the same one on which HandNested
        // passes through its state 2.
        ++steps;
        co_yield nullptr;
        current = nullptr;
    }
    TAVIX_MANAGED_MEMBERS(NESTED_MEMBERS)
};

#define HAND_ENDS_MEMBERS(X)                                                                       \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, waits, kScriptingFieldPublic)                                                \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Methods, MoveNext, get_Current, Reset)

// The end at once (no waits), or after a wait, which Current keeps.
class HandEnds : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(HandEnds, System::Object)
    bool MoveNext() override
    {
        // Both ways to the end leave the switch by break and share the tail below, where the step
        // is counted once. The default case returns instead, so later calls do not count again.
        switch (state)
        {
            case 0:
                if (waits > 0)
                {
                    current = New<Wait>(2.0f);
                    state = 1;
                    return true;
                }
                break;
            case 1:
                break;
            default:
                return false;
        }
        // current is left alone. After a wait it still answers that wait, and with no waits it is
        // still the null it started with.
        ++steps;
        state = -1;
        return false;
    }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(HAND_ENDS_MEMBERS)
};

#define ENDS_MEMBERS(X)                                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, waits, kScriptingFieldPublic)                                                \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The coroutine twin of HandEnds. With waits at 0 the body runs to its end on the first MoveNext,
// which tests a coroutine that never yields.
class Ends : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Ends, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // The condition covers the yield only. The increment after it runs on both paths, on the
        // first call without a wait and on the second call with one.
        if (waits > 0)
            co_yield New<Wait>(2.0f);
        ++steps;
    }
    TAVIX_MANAGED_MEMBERS(ENDS_MEMBERS)
};

#define THROWS_MEMBERS(X)                                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// Throws on its second step.
class Throws : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Throws, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // The yield comes first so that the exception is raised from a resumed frame and not
        // during the first start of the body.
        co_yield nullptr;
        ++steps;
        System::ThrowNotSupportedException();
        // Not reached, since the call above throws. It keeps the test honest: if the body were
        // resumed past the throw, steps would read 2 and not 1.
        ++steps;
    }
    TAVIX_MANAGED_MEMBERS(THROWS_MEMBERS)
};

#define KEEPER_MEMBERS(X)                                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)                                                       \
    X(Static, Keeper*, s_Static, kScriptingFieldPublic)

// Holds an object in a local of its frame only, across two yields.
class Keeper : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(Keeper, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        // The local is needed after the first yield, so it has to live in the coroutine frame
        // while the routine is suspended. Until the second yield no managed field refers to the
        // object, so the collector can find it only by looking into that frame.
        Held* held = MakeHeld(id);
        co_yield nullptr;
        // Hands the same object out through Current at last, so the test can look at its contents
        // after the collections.
        co_yield held;
    }
    TAVIX_MANAGED_MEMBERS(KEEPER_MEMBERS)
};
// The member list only declares the static, so it needs this definition. The registered field is
// what holds the Keeper while no stack refers to it.
Keeper* Keeper::s_Static = nullptr;

// Each registration takes the member list its class body was expanded from. Giving a class another
// one's list would describe fields it does not have.
TAVIX_MANAGED_CLASS_REGISTRATION(Wait, "RuntimeTests", "ManagedRoutineTests", "Wait", WAIT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Held, "RuntimeTests", "ManagedRoutineTests", "Held", HELD_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HandNulls, "RuntimeTests", "ManagedRoutineTests", "HandNulls",
                                 HAND_NULLS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Nulls, "RuntimeTests", "ManagedRoutineTests", "Nulls",
                                 NULLS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HandWaits, "RuntimeTests", "ManagedRoutineTests", "HandWaits",
                                 HAND_WAITS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Waits, "RuntimeTests", "ManagedRoutineTests", "Waits",
                                 WAITS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HandNested, "RuntimeTests", "ManagedRoutineTests", "HandNested",
                                 HAND_NESTED_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Nested, "RuntimeTests", "ManagedRoutineTests", "Nested",
                                 NESTED_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HandEnds, "RuntimeTests", "ManagedRoutineTests", "HandEnds",
                                 HAND_ENDS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Ends, "RuntimeTests", "ManagedRoutineTests", "Ends", ENDS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Throws, "RuntimeTests", "ManagedRoutineTests", "Throws",
                                 THROWS_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Keeper, "RuntimeTests", "ManagedRoutineTests", "Keeper",
                                 KEEPER_MEMBERS);

// What Current answers, told apart by kind and value: a wait by its seconds,
// a routine by its class.
std::string Describe(System::Object* current)
{
    // Null is answered first, so the casts below work on a real object.
    if (current == nullptr)
        return "null";
    if (auto* wait = As<Wait>(current))
        return "wait " + std::to_string(wait->seconds);
    // The hand-written and the coroutine child get the same word on purpose. With their class
    // names the pair HandNested and Nested could never compare equal.
    if (As<HandNulls>(current) != nullptr || As<Nulls>(current) != nullptr)
        return "routine";
    return "other";
}

// Each call's result and Current, the steps the body ran, and the state.
struct Call
{
    // What a caller sees after one MoveNext. steps and state are read from the object after the
    // call, so they show the effect of that call and not the position before it.
    bool more;
    std::string current;
    int32_t steps;
    int32_t state;
    bool operator==(const Call&) const = default;
};

// Works for both forms because it needs only the IEnumerator interface and a state field the test
// can read. It goes on after the end, so the records also show that a finished routine stays
// finished.
template <typename R>
std::vector<Call> Calls(R* routine, int32_t calls)
{
    std::vector<Call> seen;
    IEnumerator* enumerator = routine;
    for (int32_t i = 0; i < calls; ++i)
    {
        bool more = enumerator->MoveNext();
        int32_t steps = 0;
        // HandWaits and Waits have no steps field. The requires check drops the read for them at
        // compile time, and their records carry 0.
        if constexpr (requires { routine->steps; })
            steps = routine->steps;
        seen.push_back(Call{more, Describe(enumerator->get_Current()), steps, routine->state});
    }
    return seen;
}

// One line for each call, so a failed comparison prints the whole run and shows at which call the
// two forms part.
std::string Text(const std::vector<Call>& calls)
{
    std::string text;
    for (const Call& c : calls)
        text += std::string(c.more ? "true " : "false ") + c.current + " steps " +
                std::to_string(c.steps) + " state " + std::to_string(c.state) + "\n";
    return text;
}

// The hand-written state numbers are their own; the coroutine's state is 1
// while it waits, -1 once it ended. Compared: result, Current, steps, and
// whether the routine has ended.
std::vector<Call> Ended(std::vector<Call> calls)
{
    // Takes a copy of the records, so the raw states stay available for the exact checks.
    // HandNulls goes through 1, 2, -1 and becomes 1, 1, -1, which is what the coroutine reports.
    for (Call& c : calls)
        c.state = c.state < 0 ? -1 : 1;
    return calls;
}

TEST(ManagedRoutine, EachKindOfYieldAnswersAsTheHandWrittenRoutineCallByCall)
{
    // The longest routines here end on their fourth call, so six calls leave at least two after
    // the end for every case.
    constexpr int32_t kCalls = 6;
    struct Case
    {
        const char* name;
        std::vector<Call> hand;
        std::vector<Call> coroutine;
    };
    // The inputs must be set before the table is built, because Calls runs each routine to its end
    // while the initializer is evaluated.
    auto* handWaits = New<HandWaits>();
    handWaits->count = 3;
    auto* waits = New<Waits>();
    waits->count = 3;
    auto* handEndsAfterAWait = New<HandEnds>();
    handEndsAfterAWait->waits = 1;
    auto* endsAfterAWait = New<Ends>();
    endsAfterAWait->waits = 1;
    const Case cases[] = {
        {"null", Calls(New<HandNulls>(), kCalls), Calls(New<Nulls>(), kCalls)},
        {"wait", Calls(handWaits, kCalls), Calls(waits, kCalls)},
        {"another routine", Calls(New<HandNested>(), kCalls), Calls(New<Nested>(), kCalls)},
        {"end at once", Calls(New<HandEnds>(), kCalls), Calls(New<Ends>(), kCalls)},
        {"end after a wait", Calls(handEndsAfterAWait, kCalls), Calls(endsAfterAWait, kCalls)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Ended(c.coroutine)), Text(Ended(c.hand))) << c.name;

    // The coroutine's own figures, to see that the comparison compares something.
    EXPECT_EQ(Text(cases[1].coroutine), "true wait 0.250000 steps 0 state 1\n"
                                        "true wait 0.500000 steps 0 state 1\n"
                                        "true wait 0.750000 steps 0 state 1\n"
                                        "false null steps 0 state -1\n"
                                        "false null steps 0 state -1\n"
                                        "false null steps 0 state -1\n");
    // The second call runs the body past its wait to the end: it answers false with steps 1, and
    // Current keeps the wait of 2 seconds. The four later calls change nothing.
    EXPECT_EQ(Text(cases[4].coroutine), "true wait 2.000000 steps 0 state 1\n"
                                        "false wait 2.000000 steps 1 state -1\n"
                                        "false wait 2.000000 steps 1 state -1\n"
                                        "false wait 2.000000 steps 1 state -1\n"
                                        "false wait 2.000000 steps 1 state -1\n"
                                        "false wait 2.000000 steps 1 state -1\n");
    // Each resume adds one step, and the one that reaches the end counts as well: two true
    // answers, but steps stops at 3.
    EXPECT_EQ(Text(cases[0].coroutine), "true null steps 1 state 1\n"
                                        "true null steps 2 state 1\n"
                                        "false null steps 3 state -1\n"
                                        "false null steps 3 state -1\n"
                                        "false null steps 3 state -1\n"
                                        "false null steps 3 state -1\n");
}

// Making the object must neither create the coroutine nor run any of its body. The fields can
// therefore still be filled in after New, as the other tests do with count, waits and id.
TEST(ManagedRoutine, NothingRunsBeforeTheFirstStep)
{
    auto* nulls = New<Nulls>();
    EXPECT_FALSE(nulls->routine.Started());
    EXPECT_EQ(nulls->state, 0);
    EXPECT_EQ(nulls->steps, 0);
    EXPECT_TRUE(nulls->MoveNext());
    EXPECT_TRUE(nulls->routine.Started());
    EXPECT_EQ(nulls->steps, 1);
}

TEST(ManagedRoutine, AThrowingStepEndsTheRoutine)
{
    auto* throws = New<Throws>();
    // Takes the routine to its first yield. If this failed, the throw expected next would come
    // from another step, so the test stops here.
    ASSERT_TRUE(throws->MoveNext());
    // The exception passes through the coroutine out to the caller of MoveNext; it is not
    // swallowed or turned into a plain false.
    EXPECT_THROW(throws->MoveNext(), ScriptingThrownException);
    EXPECT_EQ(throws->steps, 1);
    EXPECT_EQ(throws->state, -1);
    // A further call reports the end quietly. It neither raises the exception again nor resumes
    // the body, so steps stays at 1.
    EXPECT_FALSE(throws->MoveNext());
    EXPECT_EQ(throws->steps, 1);
}

// Overwrites the stack below this frame, where stale object pointers may linger.
[[gnu::noinline, gnu::no_sanitize_address]] void ScrubStack()
{
    // volatile keeps the compiler from dropping writes to an array nobody reads. The function must
    // not be inlined either, or the array would become part of the caller's frame and not lie
    // below it.
    volatile char scratch[64 * 1024];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0;
}

TEST(ManagedRoutine, AnObjectHeldOnlyBySuspendedFramesSurvivesFullCollections)
{
    // The loose ids run from 100 to 139, apart from the kept id 41, so the shared set can tell the
    // two groups apart.
    constexpr int32_t kFirstLoose = 100;
    constexpr int32_t kLooseCount = 40;
    // Made on a thread that then ends: only the routine's frame holds the
    // object, and the static field the routine. The loose ones nothing holds.
    OnAttachedThread(
        []
        {
            auto* keeper = New<Keeper>();
            keeper->id = 41;
            Keeper::s_Static = keeper;
            // Runs the body up to its first yield, which makes the Held object and leaves it in
            // the suspended frame.
            EXPECT_TRUE(keeper->MoveNext());
            // Current must be null at this point. If it already answered the object, the current
            // field would keep it alive and the test would prove nothing about the frame.
            EXPECT_EQ(keeper->get_Current(), nullptr);
            for (int32_t id = kFirstLoose; id < kFirstLoose + kLooseCount; ++id)
                MakeHeld(id);
        });
    ScrubStack();
    // One round fills 32 block sizes with 50 blocks each, 1600 in all. Their addresses are dropped
    // at once, so the next round can collect and reuse them.
    for (int round = 0; round < 3; ++round)
    {
        ScriptRuntimeCollect();
        // Whatever was freed is handed out again and written over.
        for (size_t size = 16; size <= 512; size += 16)
            for (int i = 0; i < 50; ++i)
                std::memset(ScriptRuntimeAllocateScanned(size), 0xA5, size);
    }
    // Must come before the set is read. Otherwise a count of 0 could just mean that the finalizers
    // of dead objects had not run yet.
    ScriptRuntimeRunFinalizers();

    EXPECT_FALSE(WasFinalized(41));
    // The collector scans conservatively: a stale word may keep any one loose
    // object alive, but not all of them.
    int32_t looseFinalized = 0;
    for (int32_t id = kFirstLoose; id < kFirstLoose + kLooseCount; ++id)
        looseFinalized += WasFinalized(id) ? 1 : 0;
    // Guards the check on id 41: if no loose object had been finalized, survival would only show
    // that the collections freed nothing.
    EXPECT_GT(looseFinalized, 0);

    Keeper* keeper = Keeper::s_Static;
    // The second step resumes the frame after its first yield and hands out the object it kept
    // through all three rounds.
    ASSERT_TRUE(keeper->MoveNext());
    auto* held = As<Held>(keeper->get_Current());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->id, 41);
    // 287 is expected. Had the block been freed and reused, the 0xA5 fill would have replaced both
    // numbers.
    EXPECT_EQ(held->check, 41 * 7);
    EXPECT_FALSE(keeper->MoveNext());
    // Drops the root, so the keeper and what it holds can be collected and do not stay behind for
    // later tests.
    Keeper::s_Static = nullptr;
}
}  // namespace ManagedRoutineTests
