// A tween runner drives its tween from its owner's coroutines in the frame loop.

#include <gtest/gtest.h>

#include <vector>

#include "Kits/ClassLibrary/GenericList.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/TweenRunner.h"

namespace TweenRunnerTests
{
using System::Collections::Generic::List;

// The list is expanded twice, for the members of the struct and for its registration at the end.
// The tests initialise tweens by position, so target, duration and ignoreTimeScale must keep this
// order.
#define RECORDING_TWEEN_MEMBERS(X)                                                                 \
    X(Field, List<float>*, target, kScriptingFieldPublic)                                          \
    X(Field, float, duration, kScriptingFieldPublic)                                               \
    X(Field, bool, ignoreTimeScale, kScriptingFieldPublic)

// A tween that records every percentage applied to it in its target list.
struct RecordingTween
{
    TAVIX_MANAGED_STRUCT(RecordingTween)

    bool ValidTarget() const { return target != nullptr; }
    float get_duration() const { return duration; }
    bool get_ignoreTimeScale() const { return ignoreTimeScale; }
    void TweenValue(float percentage)
    {
        if (target != nullptr)
            target->Add(percentage);
    }

    TAVIX_MANAGED_MEMBERS(RECORDING_TWEEN_MEMBERS)
};
using Runner = TavixEngine::UI::TweenRunner<RecordingTween>;

class TweenRunnerTest : public ScriptComponentTest
{
protected:
    // The time scale is global: left at zero by one test, it would stop scaled time in the next.
    void TearDown() override
    {
        TavixEngine::Time::set_timeScale(1.0f);
        ScriptComponentTest::TearDown();
    }

    // A runner owned by a new script; the frame loop is warmed up past its two
    // start-up steps so that the next frame's delta time is the clock's.
    Runner* NewRunner(bool active = true)
    {
        GameObject& gameObject = NewGameObject("Owner", active);
        m_Owner = &gameObject;
        MonoBehaviour* owner = AddScript(gameObject, "Recorder");
        auto* runner = New<Runner>();
        runner->Init(static_cast<TavixEngine::MonoBehaviour*>(owner->GetInstance()));
        Frame(0.02);
        Frame(0.02);
        return runner;
    }
    RecordingTween Tween(float duration, bool ignoreTimeScale = false)
    {
        // The list is held by reference, so values added through a copy of the tween can still be
        // read from the test's own tween.
        return RecordingTween{New<List<float>>(), duration, ignoreTimeScale};
    }
    static std::vector<float> Applied(const RecordingTween& tween)
    {
        std::vector<float> values;
        for (int32_t i = 0; i < tween.target->get_Count(); ++i)
            values.push_back(tween.target->get_Item(i));
        return values;
    }

    GameObject* m_Owner = nullptr;
};

TEST_F(TweenRunnerTest, StepsOncePerFrameAndEndsAtOne)
{
    Runner* runner = NewRunner();
    Frame(0.2);
    RecordingTween tween = Tween(0.5f);
    runner->StartTween(tween);  // the first step runs at once
    for (int i = 0; i < 4; ++i)
        Frame(0.2);
    const std::vector<float> applied = Applied(tween);
    ASSERT_EQ(applied.size(), 4u);
    EXPECT_FLOAT_EQ(applied[0], 0.4f);
    EXPECT_FLOAT_EQ(applied[1], 0.8f);
    EXPECT_EQ(applied[2], 1.0f);  // clamped
    EXPECT_EQ(applied[3], 1.0f);  // as it finishes
}

// With no duration there is nothing to step through, so only the closing 1 is applied. A tween
// without a target has nowhere to record, so its end shows in the count of live coroutines.
TEST_F(TweenRunnerTest, ZeroDurationOrNoTargetEndsInTheFirstStep)
{
    Runner* runner = NewRunner();
    RecordingTween instant = Tween(0.0f);
    runner->StartTween(instant);
    Frame(0.2);
    EXPECT_EQ(Applied(instant), std::vector<float>{1.0f});

    RecordingTween none{nullptr, 1.0f, false};
    runner->StartTween(none);
    Frame(0.2);
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}

TEST_F(TweenRunnerTest, AnUnscaledTweenAdvancesWhileTimeStands)
{
    Runner* runner = NewRunner();
    TavixEngine::Time::set_timeScale(0.0f);
    Frame(0.1);
    RecordingTween scaled = Tween(0.5f);
    RecordingTween unscaled = Tween(0.5f, true);
    runner->StartTween(scaled);
    // One runner keeps a single tween going, so the unscaled tween needs a second runner. Both use
    // the same behaviour for their coroutines.
    Runner* second = New<Runner>();
    second->Init(runner->m_CoroutineContainer);
    second->StartTween(unscaled);
    Frame(0.1);
    // Each tween steps once at the start and once in the frame. Scaled time adds 0 both times,
    // while unscaled time adds 0.1 of 0.5, giving 0.2 and 0.4.
    EXPECT_EQ(Applied(scaled), (std::vector<float>{0.0f, 0.0f}));
    const std::vector<float> applied = Applied(unscaled);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_FLOAT_EQ(applied[0], 0.2f);
    EXPECT_FLOAT_EQ(applied[1], 0.4f);
}

// The first tween keeps only the value from its immediate step and gets no closing 1. The second
// has its own immediate step and two frames, hence three values.
TEST_F(TweenRunnerTest, StartingATweenStopsTheRunningOne)
{
    Runner* runner = NewRunner();
    Frame(0.1);
    RecordingTween first = Tween(1.0f);
    RecordingTween second = Tween(1.0f);
    runner->StartTween(first);
    runner->StartTween(second);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(Applied(first).size(), 1u);  // never reaches its end
    EXPECT_EQ(Applied(second).size(), 3u);
}

// An inactive object cannot run coroutines, so the runner applies the final value directly and
// leaves nothing to continue in later frames.
TEST_F(TweenRunnerTest, AnInactiveOwnerAppliesTheEndAtOnce)
{
    Runner* runner = NewRunner(false);
    RecordingTween tween = Tween(1.0f);
    runner->StartTween(tween);
    EXPECT_EQ(Applied(tween), std::vector<float>{1.0f});
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
    Frame(0.1);
    EXPECT_EQ(Applied(tween).size(), 1u);
}

TEST_F(TweenRunnerTest, WithoutALiveOwnerItOnlyWarns)
{
    const char kWarning[] = "The tween runner has no live owner: call Init with a behaviour first.";
    RecordingTween tween = Tween(1.0f);
    TestLog::ExpectWarning(kWarning);
    New<Runner>()->StartTween(tween);

    Runner* runner = NewRunner();
    // Empties the fixture's list before the object it holds is destroyed by hand.
    m_GameObjects.clear();
    DestroyObjectImmediate(m_Owner);
    TestLog::ExpectWarning(kWarning);
    runner->StartTween(tween);
    // Unlike with an inactive owner, not even the end value is applied.
    EXPECT_TRUE(Applied(tween).empty());
}

// The empty tween has no target, so the first MoveNext already reports the end. Reset throws
// instead of starting over.
TEST(TweenCoroutine, CannotBeReset)
{
    auto* coroutine = New<TavixEngine::UI::TweenCoroutine<RecordingTween>>(RecordingTween{});
    EXPECT_FALSE(coroutine->MoveNext());
    EXPECT_THROW(coroutine->Reset(), ScriptingThrownException);
}
}  // namespace TweenRunnerTests

TAVIX_MANAGED_CLASS_REGISTRATION(TweenRunnerTests::RecordingTween, "RuntimeTests",
                                 "TweenRunnerTests", "RecordingTween", RECORDING_TWEEN_MEMBERS);
