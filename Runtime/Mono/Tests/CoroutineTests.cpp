/*
 * Checks when coroutines start, resume and stop and when their records are released, by comparing
 * logs line by line. Each step of a test enumerator logs its name, step number, frame and pass, so
 * "null#1@2 update" is step 1 of "null" in the update of frame 2; the pass is "none" outside a
 * frame. Step 0 runs inside the call that starts the coroutine, so it is logged before the next
 * frame. Tests start coroutines, advance with Frame and take the log, which also empties it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using ScriptTests::On;
using ScriptTests::Steps;

class CoroutineTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Taken before the test starts any coroutine, so that TearDown can compare against it.
        m_LiveBefore = Coroutine::GetLiveCount();
        m_Runner = &NewScript("R", "Runner");
        Frame();  // frame 1: past the start
        TakeLog();
    }
    void TearDown() override
    {
        // The world has to go down before the count is read, because coroutines that are still
        // waiting when a test ends are released with it.
        ScriptComponentTest::TearDown();
        // Stopped, ended and dropped coroutines hold no reference any more.
        EXPECT_EQ(Coroutine::GetLiveCount(), m_LiveBefore);
    }

    // Gives the managed handle, or null when the coroutine ended within its first step or could
    // not start.
    ScriptingObjectPtr Start(Steps* steps) { return m_Runner->StartCoroutineManaged(steps); }

    MonoBehaviour* m_Runner = nullptr;
    int32_t m_LiveBefore = 0;
};

TEST_F(CoroutineTest, EachYieldResumesInItsPass)
{
    struct Case
    {
        const char* name;
        // A function, so that the yielded object is made on its case's turn and not while the
        // table is built.
        std::function<System::Object*()> yield;
        Lines log;  // started between frames 1 and 2, then three frames
    } cases[] = {
        {"null", [] { return nullptr; }, {"null#0@1 none", "null#1@2 update"}},
        {"plain object",
         [] { return New<System::Object>(); },
         {"plain object#0@1 none", "plain object#1@2 update"}},
        {"fixed",
         [] { return New<TavixEngine::WaitForFixedUpdate>(); },
         {"fixed#0@1 none", "fixed#1@2 fixed"}},
        {"end of frame",
         [] { return New<TavixEngine::WaitForEndOfFrame>(); },
         {"end of frame#0@1 none", "end of frame#1@2 end"}},
        {"0.05 seconds",
         [] { return ScriptTests::WaitSeconds(0.05f); },
         {"0.05 seconds#0@1 none", "0.05 seconds#1@4 update"}},
    };
    for (const Case& c : cases)
    {
        // Puts every case back to frame 1 after the Frame call below, which lets the expected logs
        // name fixed frame numbers.
        m_Time->ResetTime();
        Frame();
        TakeLog();
        EXPECT_NE(Start(Steps::Make(c.name, {c.yield()})), nullptr);
        // Three frames are needed for the timed case, which resumes in frame 4; the others resume
        // in frame 2 and must log nothing more.
        Frame();
        Frame();
        Frame();
        EXPECT_EQ(TakeLog(), c.log) << c.name;
    }
}

TEST_F(CoroutineTest, EndOfFrameYieldedDuringUpdateResumesInTheSameFrame)
{
    MonoBehaviour& recorder = NewScript("U");
    Frame();
    // The number of the frame about to run, since the count still tells the last one.
    const int frame = m_Time->GetFrameCount() + 1;
    bool started = false;
    On("U.Update",
       [&]
       {
           // exchange returns the old value, so only the first Update starts the coroutine.
           if (!std::exchange(started, true))
               recorder.CreateCoroutine(Steps::Make("e", {New<TavixEngine::WaitForEndOfFrame>()}),
                                        nullptr);
       });
    TakeLog();
    Frame();
    Lines log = TakeLog();
    const std::string f = std::to_string(frame);
    // Step 0 bears the update pass because it runs inside Update. Step 1 follows LateUpdate with
    // the same frame number, so the wait did not slip into the next frame.
    EXPECT_EQ(log, (Lines{"U.FixedUpdate", "U.Update", "e#0@" + f + " update", "U.LateUpdate",
                          "e#1@" + f + " end"}));
}

TEST_F(CoroutineTest, WaitingForAnotherCoroutine)
{
    // One that has already finished: continues at once.
    ScriptingObjectPtr done = Start(Steps::Make("done", {nullptr}));
    // Ends "done" in frame 2, before "after" waits for it.
    Frame();
    TakeLog();
    Start(Steps::Make("after", {done}));
    // Both steps carry "none": the second ran within the same Start call, without waiting for a
    // frame.
    EXPECT_EQ(TakeLog(), (Lines{"after#0@2 none", "after#1@2 none"}));

    // One that runs: resumes right after its last step. A second waiter is
    // refused and never resumes.
    ScriptingObjectPtr slow = Start(Steps::Make("slow", {nullptr, nullptr}));
    // The first waiter takes the one place a coroutine has for a waiter, so the next one is
    // refused.
    Start(Steps::Make("first", {slow}));
    Start(Steps::Make("second", {slow}));
    EXPECT_EQ(TakeLog(), (Lines{"slow#0@2 none", "first#0@2 none", "second#0@2 none"}));
    bool refused = false;
    // Other reports may be in the log too, so all are looked through and one match is enough.
    for (const TestLog::Report& report : TestLog::Reports())
        refused |= report.message == "Another coroutine is already waiting for this coroutine!\n"
                                     "Currently only one coroutine can wait for another coroutine!";
    EXPECT_TRUE(refused);
    Frame();
    Frame();
    Frame();
    // Two yields make three steps: "slow" runs step 1 in frame 3 and ends with step 2 in frame 4,
    // where "first" follows in the same pass. "second" stays absent even from the third frame.
    EXPECT_EQ(TakeLog(), (Lines{"slow#1@3 update", "slow#2@4 update", "first#1@4 update"}));
}

TEST_F(CoroutineTest, ACoroutineThatNeverYieldsStartsToNull)
{
    // With nothing to yield, the only step runs and ends inside the start call, so there is no
    // coroutine left to hand out.
    EXPECT_EQ(Start(Steps::Make("quick", {})), nullptr);
    EXPECT_EQ(TakeLog(), (Lines{"quick#0@1 none"}));
}

TEST_F(CoroutineTest, StoppingFromInsideItself)
{
    Steps* steps = Steps::Make("s", {nullptr, nullptr, nullptr});
    // The hook runs while step 1 is still executing, so the coroutine is stopped with its
    // enumerator in use. Steps 2 and 3 must not follow in the later frames.
    On("s#1@2 update", [&] { m_Runner->StopCoroutineByEnumerator(steps); });
    Start(steps);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"s#0@1 none", "s#1@2 update"}));
}

TEST_F(CoroutineTest, StoppingByNameStopsTheFirstAndCancelsEveryContinuationOfTheName)
{
    // Routine returns whatever this static holds and is called at once by the start, so it has to
    // be set anew before each start.
    ScriptTests::Runner::s_NextRoutine = Steps::Make("a", {nullptr, nullptr});
    m_Runner->StartCoroutineByName("Routine", nullptr);
    ScriptTests::Runner::s_NextRoutine = Steps::Make("b", {nullptr, nullptr});
    m_Runner->StartCoroutineByName("Routine", nullptr);
    Start(Steps::Make("other", {nullptr, nullptr}));
    m_Runner->StopCoroutineByName("Routine");
    Frame();
    Frame();
    // Neither "a" nor "b" gets to step 1, though both had a step due in frame 2. "other" was
    // started from its enumerator, not by name, and runs to its end.
    EXPECT_EQ(TakeLog(), (Lines{"R.Routine", "a#0@1 none", "R.Routine", "b#0@1 none",
                                "other#0@1 none", "other#1@2 update", "other#2@3 update"}));
}

TEST_F(CoroutineTest, AnOwnerDestroyedMidWaitNeverResumes)
{
    MonoBehaviour& owner = NewScript("O", "Runner");
    // One coroutine waits for time and the other for the next frame, so both kinds of wait are
    // pending when the owner goes.
    owner.CreateCoroutine(Steps::Make("w", {ScriptTests::WaitSeconds(0.03f), nullptr}), nullptr);
    owner.CreateCoroutine(Steps::Make("n", {nullptr}), nullptr);
    DestroyObjectImmediate(&owner.GetGameObject());
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"w#0@1 none", "n#0@1 none"}));
}

TEST_F(CoroutineTest, DeactivatingStopsEveryCoroutineAndActivatingDoesNotRestartThem)
{
    GameObject& gameObject = m_Runner->GetGameObject();
    m_Runner->CreateCoroutine(Steps::Make("d", {nullptr, nullptr}), nullptr);
    gameObject.SetActive(false);
    Frame();
    gameObject.SetActive(true);
    Frame();
    // Step 1 is missing both from the inactive frame and from the one after reactivation.
    EXPECT_EQ(TakeLog(), (Lines{"d#0@1 none"}));
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());

    // Announced before the call that reports it.
    TestLog::ExpectError("Coroutine couldn't be started because the the game object 'R' is "
                         "inactive!");
    gameObject.SetActive(false);
    EXPECT_EQ(Start(Steps::Make("late", {nullptr})), nullptr);
    gameObject.SetActive(true);
}

TEST_F(CoroutineTest, ACollectionBetweenFramesFreesNothingARunningCoroutineHolds)
{
    for (int i = 0; i < 8; ++i)
        m_Runner->CreateCoroutine(Steps::Make(("c" + std::to_string(i)).c_str(),
                                              {nullptr, New<System::Object>(), nullptr}),
                                  nullptr);
    // Drops the eight step 0 lines, so only resumed steps are counted below.
    TakeLog();
    for (int frame = 0; frame < 4; ++frame)
    {
        // Collecting before each frame leaves the enumerators and yielded objects only what the
        // running coroutines hold; if one were freed, its later steps would be missing.
        ScriptRuntimeCollect();
        ScriptRuntimeRunFinalizers();
        Frame();
    }
    Lines log = TakeLog();
    // Eight coroutines with three resumed steps each. They run in frames 2 to 4 and in starting
    // order within a frame, so c0 comes first and c7 last; the fourth frame adds nothing.
    ASSERT_EQ(log.size(), 24u);
    EXPECT_EQ(log[0], "c0#1@2 update");
    EXPECT_EQ(log[23], "c7#3@4 update");
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

TEST_F(CoroutineTest, AnEndedCoroutinesRecordIsReusedWhileItsManagedObjectLives)
{
    ScriptingObjectPtr handle = Start(Steps::Make("m", {nullptr}));
    // After the next frame this pointer serves only for comparing addresses, since the record may
    // then belong to another coroutine.
    Coroutine* record = Coroutine::FromManaged(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->finished);
    Frame();
    // The managed object now tells an ended coroutine; its record went back at once.
    Coroutine* ended = Coroutine::FromManaged(handle);
    ASSERT_NE(ended, nullptr);
    EXPECT_NE(ended, record);
    EXPECT_TRUE(ended->finished);
    // Being in no list, it has nothing to unlink when it is stopped later.
    EXPECT_FALSE(ended->link.IsInList());
    TakeLog();
    ScriptingObjectPtr next = Start(Steps::Make("n", {nullptr}));
    // The new coroutine gets the same record back, so the old handle must no longer lead to it;
    // otherwise stopping the old one would stop this one.
    EXPECT_EQ(Coroutine::FromManaged(next), record);
    // Stopping or awaiting the ended one leaves the new one running.
    m_Runner->StopCoroutineByHandle(Coroutine::FromManaged(handle));
    Start(Steps::Make("after", {handle}));
    Frame();
    // "after" runs both steps at once because the awaited coroutine has ended, and "n" still
    // resumes in frame 3 despite the stop call.
    EXPECT_EQ(TakeLog(), (Lines{"n#0@2 none", "after#0@2 none", "after#1@2 none", "n#1@3 update"}));
    // Lets the collector take the old managed object while "next" is still held.
    handle = nullptr;
    for (int round = 0; round < 3; ++round)
    {
        ScriptRuntimeCollect();
        ScriptRuntimeRunFinalizers();
    }
    // "n" ended in frame 3, and its handle must still tell so after the collections.
    EXPECT_EQ(Coroutine::FromManaged(next)->finished, true);
}

TEST_F(CoroutineTest, AThrowingStepEndsTheCoroutine)
{
    Steps* steps = Steps::Make("t", {nullptr, nullptr});
    // The step is logged before its hook throws, which is why "t#1" still appears in the log.
    On("t#1@2 update", [] { Throw(New<System::ArgumentException>(System::String::New("step"))); });
    TestLog::ExpectError("ArgumentException: step");
    m_Runner->CreateCoroutine(steps, nullptr);
    Frame();
    // A second frame gives step 2 the chance to run, so its absence shows that the coroutine has
    // ended.
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"t#0@1 none", "t#1@2 update"}));
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}
}  // namespace
