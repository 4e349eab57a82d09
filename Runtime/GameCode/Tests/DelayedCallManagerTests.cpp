#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"

namespace
{
// What a call does when it runs: log its name, then an optional action.
struct Work
{
    std::string name;
    std::function<void()> action;
    int cleanups = 0;
};

class DelayedCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Test = this;
        m_Time->ResetTime();
    }
    void TearDown() override
    {
        m_Calls->ClearAll();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        s_Test = nullptr;
    }

    Object* NewObject()
    {
        m_Objects.push_back(
            CreateObjectFromClassID(kTestBaseClassID, 0, kMemBaseObject, kCreateObjectDefault));
        return m_Objects.back();
    }
    void Destroy(Object* object)
    {
        std::erase(m_Objects, object);
        DestroySingleObject(object);
    }

    Work& Call(Object* object, const char* name, int mode, float delay, float repeat = 0,
               std::function<void()> action = nullptr)
    {
        m_Work.push_back(std::make_unique<Work>(Work{name, std::move(action)}));
        m_Calls->CallDelayed(&Run, object, m_Work.back().get(), &Cleanup, mode, delay, repeat);
        return *m_Work.back();
    }

    void Pass(int mask, const char* name)
    {
        m_Pass = name;
        m_Calls->Update(mask);
    }
    // One frame's passes in the player loop's order.
    void Frame(double realSeconds = 0.05)
    {
        m_Clock.Advance(realSeconds);
        m_Time->Update();
        Pass(kDelayedCallAfterInput, "input");
        while (m_Time->StepFixedTime())
            Pass(kDelayedCallFixedStep, "fixed");
        Pass(kDelayedCallUpdate, "update");
        Pass(kDelayedCallUpdate, "late");
        Pass(kDelayedCallEndOfFrame, "end");
    }

    static void Run(Object*, void* userData)
    {
        Work& work = *static_cast<Work*>(userData);
        s_Test->m_Log.push_back(work.name + "@" + std::to_string(s_Test->m_Time->GetFrameCount()) +
                                " " + s_Test->m_Pass);
        if (work.action)
            work.action();
    }
    static void Cleanup(void* userData) { ++static_cast<Work*>(userData)->cleanups; }

    std::vector<std::string> TakeLog() { return std::exchange(m_Log, {}); }

    static inline DelayedCallTest* s_Test = nullptr;
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};
    std::vector<Object*> m_Objects;
    std::vector<std::unique_ptr<Work>> m_Work;
    std::vector<std::string> m_Log;
    std::string m_Pass = "none";
};

using Log = std::vector<std::string>;

TEST_F(DelayedCallTest, CallsRunInThePassesTheirModeAdmits)
{
    Object* owner = NewObject();
    Call(owner, "fixed", kDelayedCallFixedStep, 0);
    Call(owner, "end", kDelayedCallEndOfFrame, -1);
    Call(owner, "start", 7, -10);  // first Start: the first pass of input, fixed step or update
    Call(owner, "loaded", kDelayedCallAfterSceneLoad, 0);
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"start@1 input", "fixed@1 fixed", "end@1 end"}));
    Pass(kDelayedCallAfterSceneLoad, "after load");
    EXPECT_EQ(TakeLog(), (Log{"loaded@1 after load"}));
}

TEST_F(DelayedCallTest, ACallAddedInAnUpdatePassWaitsForTheNextFrame)
{
    Object* owner = NewObject();
    Frame();
    // Added from the first update pass of frame 2: neither that pass (pass number)
    // nor the late pass of frame 2 (frame gate) runs it.
    Call(owner, "adder", kDelayedCallUpdate, 0, 0, [&] { Call(owner, "continuation", 10, 0); });
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"adder@2 update", "continuation@3 update"}));
}

TEST_F(DelayedCallTest, DueTimesFollowTheClockTheModeChooses)
{
    Object* owner = NewObject();
    Frame();
    Frame();
    Frame(0.015);  // frame time 0.035, fixed time 0.02
    ASSERT_LT(m_Time->GetFixedTime(), m_Time->GetFrameTime());
    // Base: the frame time for update calls; the smaller fixed time with both bits.
    Call(owner, "on frame time", kDelayedCallUpdate, 0.01f);
    Call(owner, "on the smaller", kDelayedCallUpdate | kDelayedCallFixedStep, 0.01f);
    Pass(kDelayedCallUpdate, "late");
    EXPECT_EQ(TakeLog(), (Log{"on the smaller@3 late"}));
    Frame(0.02);
    EXPECT_EQ(TakeLog(), (Log{"on frame time@4 update"}));
}

TEST_F(DelayedCallTest, EqualDueTimesRunInTheOrderTheyWereAdded)
{
    Object* owner = NewObject();
    for (const char* name : {"a", "b", "c", "d"})
        Call(owner, name, kDelayedCallUpdate, 0.5f);
    Call(owner, "early", kDelayedCallUpdate, 0.25f);
    // Frame times 0, 0.02, 0.07, 0.12, ...
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(TakeLog(),
              (Log{"early@7 update", "a@12 update", "b@12 update", "c@12 update", "d@12 update"}));
}

// Calls made after others were removed (whose places the manager keeps for
// later calls) carry their own work and keep the order of their due times and
// of their adding; a call that adds itself again each frame runs each frame.
TEST_F(DelayedCallTest, CallsMadeAfterRemovedOnesKeepTheirWorkAndOrder)
{
    Object* owner = NewObject();
    Work& x1 = Call(owner, "x1", kDelayedCallUpdate, 0.5f);
    Work& x2 = Call(owner, "x2", kDelayedCallUpdate, 0.25f);
    m_Calls->CancelCallDelayed(owner, &Run, nullptr, nullptr);
    EXPECT_EQ(x1.cleanups + x2.cleanups, 2);
    int steps = 0;
    std::function<void()> step = [&]
    {
        if (++steps < 3)
            Call(owner, "step", kDelayedCallUpdate | kDelayedCallNotBeforeNextFrame, 0, 0, step);
    };
    Call(owner, "a", kDelayedCallUpdate, 0.5f);
    Call(owner, "step", kDelayedCallUpdate, 0, 0, step);
    Call(owner, "b", kDelayedCallUpdate, 0.25f);
    Call(owner, "c", kDelayedCallUpdate, 0.5f);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(TakeLog(), (Log{"step@1 update", "step@2 update", "step@3 update", "b@7 update",
                              "a@12 update", "c@12 update"}));
    EXPECT_EQ(x1.cleanups + x2.cleanups, 2);
}

TEST_F(DelayedCallTest, RepeatingCallsCatchUpBehindTheCursor)
{
    Object* owner = NewObject();
    Frame();
    Frame();
    // Invoke-style repeats 0.1 apart; a stall makes them due several times. Each
    // copy lands after the other call, behind the cursor, and is met again.
    Call(owner, "a", 3, 0, 0.1f);
    Call(owner, "b", 3, 0, 0.1f);
    Pass(kDelayedCallUpdate, "next");
    EXPECT_EQ(TakeLog(), (Log{"a@2 next", "b@2 next"}));
    m_Clock.Advance(0.31);
    m_Time->Update();
    ASSERT_NEAR(m_Time->GetCurTime(), 0.33, 1e-6);
    Pass(kDelayedCallUpdate, "update");
    EXPECT_EQ(TakeLog(), (Log{"a@3 update", "b@3 update", "a@3 update", "b@3 update", "a@3 update",
                              "b@3 update"}));

    // With the once-per-frame bit a repeating call runs at most once per frame:
    // here in the first fixed step.
    m_Calls->CancelCallDelayed(owner, &Run, nullptr, nullptr);
    Call(owner, "gated", 3 | kDelayedCallNotBeforeNextFrame, 0, 0.01f);
    Call(owner, "gated too", 3 | kDelayedCallNotBeforeNextFrame, 0, 0.01f);
    Frame(0.3);
    Frame(0.3);
    EXPECT_EQ(TakeLog(),
              (Log{"gated@4 fixed", "gated too@4 fixed", "gated@5 fixed", "gated too@5 fixed"}));
}

// A repeating call still due after a run is met again in the same pass, alone
// or among other calls, whether its copy lands before or after the cursor.
TEST_F(DelayedCallTest, RepeatingCallsCatchUpWhereverTheirCopyLands)
{
    struct Case
    {
        const char* what;
        std::function<void(Object*)> add;  // calls added at time 0.02
        Log expected;                      // the pass at time 0.33
    };
    const Case cases[] = {
        {"alone",
         [&](Object* o) { Call(o, "a", 3, 0.1f, 0.1f); },
         {"a@3 update", "a@3 update", "a@3 update"}},
        {"before a call that is due later in the pass",
         [&](Object* o)
         {
             Call(o, "a", 3, 0.1f, 0.1f);
             Call(o, "b", 3, 0.25f);
         },
         {"a@3 update", "a@3 update", "b@3 update", "a@3 update"}},
        {"before a call that is not due yet",
         [&](Object* o)
         {
             Call(o, "a", 3, 0.1f, 0.1f);
             Call(o, "later", 3, 10.0f);
         },
         {"a@3 update", "a@3 update", "a@3 update"}},
        {"after a call due earlier",
         [&](Object* o)
         {
             Call(o, "b", 3, 0.05f);
             Call(o, "a", 3, 0.1f, 0.1f);
         },
         {"b@3 update", "a@3 update", "a@3 update", "a@3 update"}},
        {"alone, once per frame",
         [&](Object* o) { Call(o, "a", 3 | kDelayedCallNotBeforeNextFrame, 0.1f, 0.1f); },
         {"a@3 update"}},
        // A negative rate never catches up: once per due pass.
        {"alone, negative rate", [&](Object* o) { Call(o, "a", 3, 0.1f, -1.0f); }, {"a@3 update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Time->ResetTime();
        Object* owner = NewObject();
        Frame();
        Frame();
        c.add(owner);
        m_Clock.Advance(0.31);
        m_Time->Update();
        ASSERT_NEAR(m_Time->GetCurTime(), 0.33, 1e-6);
        Pass(kDelayedCallUpdate, "update");
        EXPECT_EQ(TakeLog(), c.expected);
        m_Calls->CancelCallDelayed(owner, &Run, nullptr, nullptr);
        Destroy(owner);
    }
}

TEST_F(DelayedCallTest, CatchUpIsBoundedPerPass)
{
    Object* owner = NewObject();
    Frame();
    Frame();
    // Rates so small that catching up would not end; the smaller cannot even
    // move the due time. Each call, alone or beside another, runs a bounded
    // number of times per pass, and the rest of its catch-up waits for the next pass.
    for (auto [rate, names] : {std::pair{1e-7f, Log{"x", "y"}}, std::pair{1e-30f, Log{"x", "y"}},
                               std::pair{1e-7f, Log{"x"}}, std::pair{1e-30f, Log{"x"}}})
    {
        for (const std::string& name : names)
            Call(owner, name.c_str(), 3, 0, rate);
        int fixedSteps = 0;
        m_Clock.Advance(0.05);
        m_Time->Update();
        while (m_Time->StepFixedTime())
        {
            ++fixedSteps;
            Pass(kDelayedCallFixedStep, "fixed");
        }
        Pass(kDelayedCallUpdate, "update");
        Pass(kDelayedCallUpdate, "late");
        Log log = TakeLog();
        std::string frame = "@" + std::to_string(m_Time->GetFrameCount());
        for (const std::string& name : names)
        {
            EXPECT_EQ(std::count(log.begin(), log.end(), name + frame + " fixed"),
                      fixedSteps * DelayedCallManager::kMaxRunsPerPass)
                << rate;
            EXPECT_EQ(std::count(log.begin(), log.end(), name + frame + " update"),
                      DelayedCallManager::kMaxRunsPerPass);
            EXPECT_EQ(std::count(log.begin(), log.end(), name + frame + " late"),
                      DelayedCallManager::kMaxRunsPerPass);
        }
        EXPECT_GT(fixedSteps, 0);
        m_Calls->CancelCallDelayed(owner, &Run, nullptr, nullptr);
    }
}

TEST_F(DelayedCallTest, NegativeRatesRepeatOncePerFrameAndZeroRunsOnce)
{
    Object* owner = NewObject();
    // A script waiting for a download: once per frame, from the frame after the
    // current count (the first frame here).
    Work& poll = Call(owner, "poll", 10, 0, -1.0f);
    Work& once = Call(owner, "once", 3, 0, 0.0f);
    Frame(1.0);
    Frame(1.0);
    Frame(1.0);
    EXPECT_EQ(TakeLog(), (Log{"once@1 fixed", "poll@1 update", "poll@2 update", "poll@3 update"}));
    EXPECT_EQ(once.cleanups, 1);
    EXPECT_EQ(poll.cleanups, 0);
    m_Calls->CancelCallDelayed(
        owner, &Run, [](void* data, void* match) { return data == match; }, &poll);
    EXPECT_EQ(poll.cleanups, 1);
    Frame();
    EXPECT_EQ(TakeLog(), (Log{}));
}

TEST_F(DelayedCallTest, ACallWhoseObjectIsGoneIsOnlyCleanedUpWhenItFallsDue)
{
    Object* owner = NewObject();
    Work& late = Call(owner, "late", kDelayedCallUpdate, 0.2f);
    Work& end = Call(owner, "end", kDelayedCallEndOfFrame, 0.0f);
    Work& nobody = Call(nullptr, "nobody", kDelayedCallUpdate, 0.0f);
    Destroy(owner);
    Frame();
    EXPECT_EQ(late.cleanups, 0);  // not due yet
    EXPECT_EQ(end.cleanups, 1);
    EXPECT_EQ(nobody.cleanups, 1);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(late.cleanups, 1);
    EXPECT_EQ(TakeLog(), (Log{}));
}

TEST_F(DelayedCallTest, CallbacksMayCancelTheNextCallInThePass)
{
    Object* a = NewObject();
    Object* b = NewObject();
    Work* next = nullptr;
    Call(a, "first", kDelayedCallUpdate, 0, 0,
         [&] { m_Calls->CancelCallDelayed(b, &Run, nullptr, nullptr); });
    next = &Call(b, "second", kDelayedCallUpdate, 0);
    Work& other = Call(b, "other callback", kDelayedCallUpdate, 0);
    Call(a, "third", kDelayedCallUpdate, 0);
    Frame();
    // Both of b's calls share the callback: both are cancelled, with their cleanups.
    EXPECT_EQ(TakeLog(), (Log{"first@1 update", "third@1 update"}));
    EXPECT_EQ(next->cleanups, 1);
    EXPECT_EQ(other.cleanups, 1);
}

void OtherCallback(Object*, void*)
{
}

TEST_F(DelayedCallTest, CancelEitherRemovesBothCallbacksOfTheObjectOnly)
{
    Object* a = NewObject();
    Object* b = NewObject();
    Work& mine = Call(a, "mine", kDelayedCallUpdate, 1.0f);
    Work& theirs = Call(b, "theirs", kDelayedCallUpdate, 1.0f);
    m_Calls->CallDelayed(&OtherCallback, a, &mine, &Cleanup, kDelayedCallUpdate, 1.0f, 0);
    m_Calls->CancelCallDelayedEither(a, &OtherCallback, &Run);
    EXPECT_EQ(mine.cleanups, 2);
    EXPECT_EQ(theirs.cleanups, 0);
}

TEST_F(DelayedCallTest, ClearingRunsPendingDestroysAndEveryCleanup)
{
    Object* owner = NewObject();
    Object* gone = NewObject();
    Work& destroy = Call(owner, "destroy", 67, 100.0f);
    Work& coroutine = Call(owner, "coroutine", 10, 100.0f);
    Work& goneDestroy = Call(gone, "gone", 67, 100.0f);
    Work& added = Call(owner, "adds", 67, 200.0f, 0, [&] { Call(owner, "added at clear", 67, 0); });
    Destroy(gone);
    m_Calls->ClearAll();
    EXPECT_EQ(TakeLog(), (Log{"destroy@0 none", "adds@0 none"}));
    EXPECT_EQ(destroy.cleanups + coroutine.cleanups + goneDestroy.cleanups + added.cleanups, 4);
    // A call added while clearing is cleaned up, not run.
    EXPECT_EQ(m_Work.back()->cleanups, 1);
    Frame();
    EXPECT_EQ(TakeLog(), (Log{}));
}

TEST_F(DelayedCallTest, StoresNothingOfItsOwn)
{
    EXPECT_TRUE(WriteObjectStream(*m_Calls).empty());
    TypeTree tree;
    GenerateObjectTypeTree(*m_Calls, tree, 0);
    ASSERT_EQ(tree.GetNodeCount(), 1);
    EXPECT_STREQ(tree.GetFieldName(0), "Base");
    EXPECT_STREQ(tree.GetTypeName(0), "DelayedCallManager");
}

TEST_F(DelayedCallTest, DelayedDestructionWaitsForItsTimeOrTheClearing)
{
    Object* soon =
        CreateObjectFromClassID(kTestBaseClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* late =
        CreateObjectFromClassID(kTestBaseClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* already =
        CreateObjectFromClassID(kTestBaseClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const int soonID = soon->GetInstanceID(), lateID = late->GetInstanceID(),
              alreadyID = already->GetInstanceID();
    DestroyObjectDelayed(soon, 0.1f);
    DestroyObjectDelayed(late, 100.0f);
    DestroyObjectDelayed(already, -1.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    Frame();  // frame time 0: only the call due already
    EXPECT_EQ(Object::IDToPointer(alreadyID), nullptr);
    EXPECT_EQ(Object::IDToPointer(soonID), soon);
    for (int i = 0; i < 4; ++i)
        Frame();  // frame time 0.17
    EXPECT_EQ(Object::IDToPointer(soonID), nullptr);
    EXPECT_EQ(Object::IDToPointer(lateID), late);
    m_Calls->ClearAll();
    EXPECT_EQ(Object::IDToPointer(lateID), nullptr);
}
}  // namespace
