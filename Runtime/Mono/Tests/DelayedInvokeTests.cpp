/*
 * Queues delayed and repeating script calls on a DerivedRunner component and checks on which frame
 * each one reaches the script's log. The fixture settles the component first, so that RunFrames
 * can count frames from a known start and put the frame number before each log line. The tests
 * drop what is still pending with CancelInvoke or by destroying the component.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Mono/DelayedInvoke.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
class DelayedInvokeTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Runner = &NewScript("R", "DerivedRunner");
        // The frame runs whatever the new component still has queued, and emptying the log
        // afterwards keeps its start-up lines out of the first RunFrames result.
        Frame();
        TakeLog();
    }
    static ScriptingStringPtr Name(const char* text) { return ScriptingStringNew(text); }
    // The frames (1-based, counted from now) on which each line came.
    Lines RunFrames(int count)
    {
        Lines lines;
        for (int frame = 1; frame <= count; ++frame)
        {
            Frame();
            for (const std::string& line : TakeLog())
                lines.push_back(std::to_string(frame) + " " + line);
        }
        return lines;
    }

    MonoBehaviour* m_Runner = nullptr;
};

TEST_F(DelayedInvokeTest, RepeatRatesAtTheBoundAreRefusedIntoTheScript)
{
    struct Case
    {
        float rate;
        bool accepted;
    } cases[] = {{0.0f, true},      {0.0000101f, true},
                 {0.00001f, false}, {0.000005f, false},
                 {-1.0f, false},    {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases)
    {
        bool raised = false;
        try
        {
            // A refused rate raises here, before any frame runs. The bound itself is refused:
            // 0.0000101 passes, 0.00001 does not. Zero is accepted and asks for a single call.
            Invoke(m_Runner, Name("Ping"), 0.0f, c.rate);
        }
        catch (const ScriptingThrownException& thrown)
        {
            raised = true;
            EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(thrown.GetException())),
                         "TavixException");
            EXPECT_EQ(ScriptingStringToStdString(thrown.GetException()->m_Message),
                      "Invoke repeat rate has to be larger than 0.00001F)");
        }
        EXPECT_EQ(raised, !c.accepted) << c.rate;
        // Accepted cases leave a Ping pending, so it is dropped before the next case; the empty
        // result of the frames after the loop depends on this.
        CancelInvoke(m_Runner);
    }
    EXPECT_EQ(RunFrames(2), Lines{});
}

TEST_F(DelayedInvokeTest, OnceAndRepeatingInvokesFireOnTheirFrames)
{
    // Frames are 0.02 seconds apart on the test clock.
    Invoke(m_Runner, Name("Ping"), 0.0f, 0.0f);
    Invoke(m_Runner, Name("StaticPing"), 0.03f, 0.0f);  // a static method of the base class
    // Due at 0.05, it runs on frame 3 (0.06), and the repeat 0.04 later falls on frame 5 (0.10).
    // That makes two throws within six frames, hence the two expected errors.
    Invoke(m_Runner, Name("Throws"), 0.05f, 0.04f);     // keeps repeating though it throws
    Invoke(m_Runner, Name("Takes"), 0.0f, 0.0f);        // takes a parameter: nothing
    Invoke(m_Runner, Name("NoSuchMethod"), 0.0f, 0.0f);
    TestLog::ExpectError("ArgumentException: thrown by script");
    TestLog::ExpectError("ArgumentException: thrown by script");
    EXPECT_EQ(RunFrames(6), (Lines{"1 R.Ping", "2 StaticPing", "3 R.Throws", "5 R.Throws"}));
    CancelInvoke(m_Runner);
}

TEST_F(DelayedInvokeTest, CancelByNameLeavesOtherNamesAndCoroutines)
{
    Invoke(m_Runner, Name("Ping"), 0.01f, 0.02f);
    // A repeating and a single Ping now wait side by side, and cancelling by name has to drop
    // both.
    Invoke(m_Runner, Name("Ping"), 0.03f, 0.0f);
    Invoke(m_Runner, Name("StaticPing"), 0.01f, 0.02f);
    m_Runner->CreateCoroutine(ScriptTests::Steps::Make("c", {nullptr, nullptr}), nullptr);
    TakeLog();
    CancelInvoke(m_Runner, Name("Ping"));
    // Invokes may run in the fixed-step pass, before the coroutine's update pass.
    EXPECT_EQ(RunFrames(2),
              (Lines{"1 StaticPing", "1 c#1@2 update", "2 StaticPing", "2 c#2@3 update"}));
    CancelInvoke(m_Runner);
    EXPECT_EQ(RunFrames(2), Lines{});
}

TEST_F(DelayedInvokeTest, DestroyingTheComponentEndsItsInvokes)
{
    Invoke(m_Runner, Name("Ping"), 0.0f, 0.05f);
    EXPECT_EQ(RunFrames(1), Lines{"1 R.Ping"});
    DestroyObjectImmediate(m_Runner);
    EXPECT_EQ(RunFrames(2), (Lines{}));
}
}  // namespace
