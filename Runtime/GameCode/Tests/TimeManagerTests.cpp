/*
 * Drives a TimeManager with a virtual clock, so that the tests choose the length of each frame,
 * and checks frame time, fixed steps, smoothing, limits and storage. After a reset the first
 * Update only counts, the second advances by a constant start-up step, and from the third on the
 * frame time follows the clock. StartAt takes a test past the counting update, so the first Frame
 * after it is the start-up step. Fixed steps are drained after a frame by repeated calls of
 * StepFixedTime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include <algorithm>
#include <cstring>

// Writes the two settings fields directly, with no bounds applied, so a test can hand
// CheckConsistency values it has to correct.
struct TimeManagerTestAccess
{
    static void SetSettings(TimeManager& time, float fixedDelta, float maximumTimestep)
    {
        time.m_FixedTime.deltaTime = fixedDelta;
        time.m_MaximumAllowedTimestep = maximumTimestep;
    }
};

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    // Resets at the clock's current reading and runs the counting-only first update.
    void StartAt(float scale)
    {
        m_Time->SetTimeScale(scale);
        m_Time->ResetTime();
        m_Time->Update();
    }
    // Advances the clock, then the frame.
    void Frame(double seconds)
    {
        m_Clock.Advance(seconds);
        m_Time->Update();
    }
    // Runs StepFixedTime until it returns false and answers how many steps were made. Within a
    // step the current time and delta are the fixed ones; the call that returns false switches
    // them back to the frame's, so a loop left early would leave the manager in a fixed step.
    int RunFixedSteps()
    {
        int steps = 0;
        while (m_Time->StepFixedTime())
        {
            EXPECT_TRUE(m_Time->IsInFixedStep());
            EXPECT_EQ(m_Time->GetDeltaTime(), m_Time->GetFixedDeltaTime());
            EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
            ++steps;
        }
        EXPECT_FALSE(m_Time->IsInFixedStep());
        EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFrameTime());
        return steps;
    }

    // Declared before the manager, so the clock is in place when the manager is made and still
    // there when it is destroyed.
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

TEST_F(TimeManagerTest, FirstFramesCountThenStepByTheStartUpDeltaThenFollowTheClock)
{
    for (float scale : {1.0f, 0.5f, 2.0f})
    {
        m_Time->SetTimeScale(scale);
        m_Time->ResetTime();
        Frame(0.05);
        EXPECT_EQ(m_Time->GetFrameCount(), 1);
        EXPECT_EQ(m_Time->GetCurTime(), 0.0);
        // The time stands still, yet the delta already reads the 0.02 start-up value, whatever the
        // scale.
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);

        Frame(0.05);
        EXPECT_EQ(m_Time->GetFrameCount(), 2);
        EXPECT_EQ(m_Time->GetRenderFrameCount(), 2);
        double second = m_Time->GetCurTime();
        EXPECT_EQ(second, static_cast<double>(0.02f * scale));

        Frame(0.05);
        // At scale 1 the double step is added as it is; at other scales it is rounded to float and
        // multiplied. Scale 0.5: 0.01 after the start-up step, then 0.01 + 0.025 = 0.035.
        double expected = scale == 1.0f ? second + 0.05 : second + static_cast<float>(0.05) * scale;
        EXPECT_NEAR(m_Time->GetCurTime(), expected, 1e-12) << scale;
        EXPECT_EQ(m_Time->GetDeltaTime(), static_cast<float>(m_Time->GetCurTime() - second));
    }
}

TEST_F(TimeManagerTest, LongStallsAdvanceByTheMaximumTimestepAndShortOnesByTheMinimum)
{
    struct Case
    {
        float scale;
        double realStep;
        float expectedStep;
    };
    // The limits act on the real step before the scale is applied: a stall of 2 seconds is cut to
    // a third of a second, which scale 3 turns into 1 second, while 0.000001 is raised to 0.00001
    // and then doubled by scale 2.
    const Case cases[] = {
        {1.0f, 2.0, 0.33333334f},          {0.5f, 2.0, 0.33333334f * 0.5f},
        {3.0f, 2.0, 0.33333334f * 3.0f},   {1.0f, 0.0, 0.00001f},
        {2.0f, 0.000001, 0.00001f * 2.0f},
    };
    for (const Case& c : cases)
    {
        StartAt(c.scale);
        // Uses up the start-up step, which ignores the clock; the limits first matter in the next
        // frame.
        Frame(0.02);
        double before = m_Time->GetCurTime();
        Frame(c.realStep);
        EXPECT_EQ(m_Time->GetCurTime(), before + c.expectedStep) << c.scale << " " << c.realStep;
        EXPECT_EQ(m_Time->GetDeltaTime(), static_cast<float>(m_Time->GetCurTime() - before));
        // The clock is re-anchored: the next frame advances by the real time again.
        Frame(0.03);
        double expected = c.scale == 1.0f ? 0.03 : static_cast<double>(0.03f * c.scale);
        EXPECT_NEAR(m_Time->GetDeltaTime(), expected, 1e-6);
    }
}

TEST_F(TimeManagerTest, ScaleOneFollowsTheRealClockWithoutFloatRounding)
{
    StartAt(1.0f);
    Frame(0.02);
    double before = m_Time->GetCurTime();
    // More digits than a float can hold, so the last check would fail if the step had passed
    // through a float.
    double step = 0.0123456789012345;
    Frame(step);
    EXPECT_NEAR(m_Time->GetCurTime() - before, step, 1e-12);
    EXPECT_NE(m_Time->GetCurTime(), before + static_cast<float>(step));
}

TEST_F(TimeManagerTest, FixedStepsRunWhileTheyDoNotPassTheFrameTime)
{
    StartAt(1.0f);
    // The first fixed step after a reset always runs, at fixed time 0.
    EXPECT_EQ(RunFixedSteps(), 1);
    EXPECT_EQ(m_Time->GetFixedTime(), 0.0);

    Frame(0.05);  // the start-up step: 0.02
    EXPECT_EQ(RunFixedSteps(), 1);
    Frame(0.05);  // frame time 0.07
    EXPECT_EQ(RunFixedSteps(), 2);
    // Fixed time went 0.02, 0.04, 0.06; a step to 0.08 would pass 0.07, so 0.01 is carried over.
    EXPECT_NEAR(m_Time->GetFrameTime() - m_Time->GetFixedTime(), 0.01, 1e-6);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.05f, 1e-6);
    Frame(0.01);  // frame time 0.08: the carried 0.01 makes one more step
    EXPECT_EQ(RunFixedSteps(), 1);
}

TEST_F(TimeManagerTest, ScaleZeroFreezesTheFrameTimeAndTheFixedStepsCatchUp)
{
    StartAt(1.0f);
    RunFixedSteps();
    Frame(0.05);
    Frame(0.05);
    Frame(0.05);
    RunFixedSteps();
    m_Time->SetTimeScale(0.0f);
    Frame(0.05);
    double frozen = m_Time->GetFrameTime();
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.05);
        EXPECT_EQ(m_Time->GetFrameTime(), frozen);
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
        // A delta of 0 has no inverse, so 1 is returned instead of infinity.
        EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f);
        RunFixedSteps();
        EXPECT_LE(m_Time->GetFixedTime(), frozen);
        EXPECT_GT(m_Time->GetFixedTime() + m_Time->GetFixedDeltaTime(), frozen);
    }
}

TEST_F(TimeManagerTest, SmoothingTakesTheFirstDeltaAfterTheStartUpStepUnchanged)
{
    StartAt(1.0f);
    Frame(0.05);
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), 0.02f);
    Frame(0.04);
    float third = m_Time->GetDeltaTime();
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), third);
    Frame(0.06);
    // The weight is 0.2 * 0.8 + 0.2 = 0.36, so the new delta counts for 0.2 / 0.36, about 0.556:
    // deltas of 0.04 and 0.06 give about 0.051. The comparison is exact, so the order of the float
    // operations matters.
    float weight = 0.2f * 0.8f + 0.2f;
    float k = 0.2f / weight;
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), (1.0f - k) * third + k * m_Time->GetDeltaTime());
}

TEST_F(TimeManagerTest, LevelLoadsAndPausesRestartTheStep)
{
    StartAt(2.0f);
    Frame(0.05);
    Frame(0.05);
    double atLoad = m_Time->GetFrameTime();
    m_Time->DidLoadLevel();
    // With scale 2 the load happens at 0.04 + 0.1 = 0.14; an offset of -0.14 brings the sum of the
    // two to zero.
    EXPECT_EQ(m_Time->GetLevelOffset(), -atLoad);

    Frame(0.5);  // only counts
    EXPECT_EQ(m_Time->GetFrameTime(), atLoad);
    Frame(0.5);  // the start-up step, whatever the clock did
    EXPECT_EQ(m_Time->GetFrameTime(), atLoad + 0.02f * 2.0f);

    Frame(0.05);
    double beforePause = m_Time->GetFrameTime();
    // Unlike a level load, this flag brings no counting-only frame: the next Update is the
    // start-up step at once, 0.04 and not the 0.6 that 0.3 seconds would give.
    m_Time->SetFirstStepFlag();
    Frame(0.3);
    EXPECT_EQ(m_Time->GetFrameTime(), beforePause + 0.02f * 2.0f);
}

TEST_F(TimeManagerTest, RealTimeIsMeasuredFromTheLastReset)
{
    m_Clock.Advance(7.0);
    StartAt(1.0f);
    Frame(0.25);
    EXPECT_DOUBLE_EQ(m_Time->GetUnscaledTime(), 0.25);
    Frame(0.5);
    EXPECT_DOUBLE_EQ(m_Time->GetUnscaledTime(), 0.75);
    EXPECT_DOUBLE_EQ(m_Time->GetUnscaledDeltaTime(), 0.5);
    // No Update follows, so the 1.75 has to come from reading the clock itself: 0.25 + 0.5 + 1.
    m_Clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(m_Time->GetRealtimeSinceStartup(), 1.75);
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        bool accepted;
    };
    const Case cases[] = {{100.0f, true},  {0.0f, true},   {0.25f, true},
                          {100.5f, false}, {-0.1f, false}, {nan, false}};
    for (const Case& c : cases)
    {
        // Differs from the value of every case, so a refused one shows by leaving 3 in place.
        m_Time->SetTimeScale(3.0f);
        if (!c.accepted)
            TestLog::ExpectError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        m_Time->SetTimeScale(c.value);
        EXPECT_EQ(m_Time->GetTimeScale(), c.accepted ? c.value : 3.0f) << c.value;
    }
}

TEST_F(TimeManagerTest, ConsistencyBoundsTheLoadedSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float fixedDelta, maximumTimestep;
        float expectedFixedDelta, expectedMaximum;
    };
    // The fixed step is held between 0.0001 and 10, and the maximum timestep is raised to it when
    // it is smaller: a step of 20 becomes 10 and lifts 0.1 to 10.
    const Case cases[] = {
        {0.02f, 0.33333334f, 0.02f, 0.33333334f},
        {0.0f, 0.1f, 0.0001f, 0.1f},
        {20.0f, 0.1f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.05f, 0.05f},
        // A NaN step would never catch up with the frame time: it takes the default.
        {nan, nan, 0.02f, 0.02f},
    };
    for (const Case& c : cases)
    {
        TimeManagerTestAccess::SetSettings(*m_Time, c.fixedDelta, c.maximumTimestep);
        m_Time->CheckConsistency();
        m_Time->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixedDelta) << c.fixedDelta;
        EXPECT_EQ(m_Time->GetMaximumAllowedTimestep(), c.expectedMaximum) << c.fixedDelta;
    }
    EXPECT_EQ(SafeInverse(0.00001f), 1.0f);
    EXPECT_EQ(SafeInverse(0.5f), 2.0f);
}

// A stored scale the setter would refuse is reported with the setter's message
// and brought into 0..100; NaN gives the default scale.
TEST_F(TimeManagerTest, AStoredTimeScaleOutsideZeroToHundredIsClampedOnRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float stored, expected;
    };
    const Case cases[] = {{1.5f, 1.5f}, {0.0f, 0.0f},     {100.0f, 100.0f}, {-0.1f, 0.0f},
                          {-inf, 0.0f}, {100.5f, 100.0f}, {inf, 100.0f},    {nan, 1.0f}};
    for (const Case& c : cases)
    {
        const float stored[] = {0.02f, 0.25f, c.stored};
        StreamBytes bytes(sizeof(stored));
        std::memcpy(bytes.data(), stored, sizeof(stored));
        // Written as a negated range check so that NaN, for which both comparisons are false,
        // counts as out of range.
        if (!(c.stored >= 0.0f && c.stored <= 100.0f))
            TestLog::ExpectError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        Object* object =
            CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault);
        TimeManager& loaded = *static_cast<TimeManager*>(object);
        ReadObjectStream(bytes, loaded);
        EXPECT_EQ(loaded.GetTimeScale(), c.expected) << c.stored;
        DestroySingleObject(object);
    }
}

// A stored fixed step that would never catch up with the frame time (0, below
// 0, tiny, NaN) is bounded as it is read, so the fixed steps of a frame end.
TEST_F(TimeManagerTest, AStoredFixedStepIsBoundedOnRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixedDelta, maximumTimestep;
        float expectedFixedDelta, expectedMaximum;
    };
    // Infinity is cut to 10 and pulls the maximum up with it, while a NaN or negative maximum ends
    // up at the fixed step.
    const Case cases[] = {
        {0.02f, 0.25f, 0.02f, 0.25f},    {0.0f, 0.25f, 0.0001f, 0.25f},
        {-1.0f, 0.25f, 0.0001f, 0.25f},  {-4.9e26f, 0.25f, 0.0001f, 0.25f},
        {1e-30f, 0.25f, 0.0001f, 0.25f}, {nan, 0.25f, 0.02f, 0.25f},
        {-inf, 0.25f, 0.0001f, 0.25f},   {inf, 0.25f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.05f, 0.05f},    {0.02f, nan, 0.02f, 0.02f},
        {0.02f, -3.0f, 0.02f, 0.02f},
    };
    for (const Case& c : cases)
    {
        const float stored[] = {c.fixedDelta, c.maximumTimestep, 1.0f};
        StreamBytes bytes(sizeof(stored));
        std::memcpy(bytes.data(), stored, sizeof(stored));
        // The fixture's own manager is read into, since StartAt and Frame drive that one.
        TimeManager& loaded = *m_Time;
        ReadObjectStream(bytes, loaded);
        loaded.OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(loaded.GetFixedDeltaTime(), c.expectedFixedDelta) << c.fixedDelta;
        EXPECT_EQ(loaded.GetMaximumAllowedTimestep(), c.expectedMaximum) << c.maximumTimestep;

        // Two frames of a quarter second: the fixed steps of each come to an end.
        StartAt(1.0f);
        for (int frame = 0; frame < 2; ++frame)
        {
            Frame(0.25);
            int steps = 0;
            // The cap on the count lets an endless catch-up fail the check below instead of
            // hanging the run.
            while (m_Time->StepFixedTime() && steps <= 10000)
                ++steps;
            // A frame of 0.25 seconds at the smallest step of 0.0001 takes 2500 steps; one more is
            // allowed.
            EXPECT_LE(steps, 2501) << c.fixedDelta;
        }
    }
}

TEST_F(TimeManagerTest, SettingsAreStoredAsThreeFloats)
{
    TimeManagerTestAccess::SetSettings(*m_Time, 0.01f, 0.2f);
    m_Time->SetTimeScale(1.5f);
    StreamBytes bytes = WriteObjectStream(*m_Time);
    const float stored[] = {0.01f, 0.2f, 1.5f};
    StreamBytes expected(sizeof(stored));
    std::memcpy(expected.data(), stored, sizeof(stored));
    EXPECT_EQ(bytes, expected);

    StreamBytes swapped = bytes;
    // Reversing the four bytes of each float gives the stream as a machine of the other byte order
    // would write it.
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::reverse(swapped.begin() + i, swapped.begin() + i + 4);
    for (bool swap : {false, true})
    {
        Object* object =
            CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault);
        TimeManager& loaded = *static_cast<TimeManager*>(object);
        size_t end = swap ? ReadObjectStream<SwappedBinaryReadTransfer>(swapped, loaded)
                          : ReadObjectStream(bytes, loaded);
        EXPECT_EQ(end, 12u);
        EXPECT_EQ(loaded.GetFixedDeltaTime(), 0.01f);
        EXPECT_EQ(loaded.GetMaximumAllowedTimestep(), 0.2f);
        EXPECT_EQ(loaded.GetTimeScale(), 1.5f);
        DestroySingleObject(object);
    }

    TypeTree tree;
    GenerateObjectTypeTree(*m_Time, tree, 0);
    ASSERT_EQ(tree.GetNodeCount(), 4);
    const char* const fields[] = {"Base", "Fixed Timestep", "Maximum Allowed Timestep",
                                  "m_TimeScale"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(tree.GetFieldName(i), fields[i]);
        EXPECT_STREQ(tree.GetTypeName(i), i == 0 ? "TimeManager" : "float");
    }
}
}  // namespace
