// Legacy animation states: wrapping, time steps with their event windows,
// fades and automatic stops, the final sample, enabling, the clip's change
// and destruction, and the managed handle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "Runtime/Animation/Legacy/AnimationManager.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AnimationEvent.h"

namespace StateTests
{
// Event times in the order they fired; SetUp empties the list.
std::vector<float> s_Fired;
std::vector<std::string> s_Lines;
// Runs inside each "Hit", with the event's time.
std::function<void(float)> s_OnHit;

// The member list is used twice, inside the class and in its registration, so one edit keeps both
// in step.
#define STATE_LISTENER_MEMBERS(X) X(Methods, Hit, TakesEvent)

// Receives the clips' events on the host object. Hit takes the event's float parameter, TakesEvent
// the event object itself, and both record what they got for the tests to compare.
class StateListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StateListener, TavixEngine::MonoBehaviour)
    void Hit(float time)
    {
        // Recorded before the callback runs, so an event whose handler changes the state still
        // counts as fired.
        s_Fired.push_back(time);
        if (s_OnHit)
            s_OnHit(time);
    }
    void TakesEvent(TavixEngine::AnimationEvent* e)
    {
        TavixEngine::AnimationState* sender = e->get_firingState();
        s_Lines.push_back("legacy " + std::to_string(e->get_firedByLegacyAnimation()) + " sender " +
                          (sender != nullptr ? "set" : "null"));
        s_Senders.push_back(sender);
    }
    static inline std::vector<TavixEngine::AnimationState*> s_Senders;

    TAVIX_MANAGED_MEMBERS(STATE_LISTENER_MEMBERS)
};
}  // namespace StateTests

TAVIX_MANAGED_CLASS_REGISTRATION(StateTests::StateListener, "Assembly-Game", "Game",
                                 "StateListener", STATE_LISTENER_MEMBERS);

namespace
{
using StateTests::s_Fired;
using Times = std::vector<float>;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Runs states on their own, without an Animation component: the tests advance m_Global and pass it
// to the update, while the host object carries the listener for events. The time manager matters
// where a state reads the current time itself, as on enabling.
class AnimationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Time->ResetTime();
        // Both clocks start at the same time, so that a state enabled in NewState does not see a
        // gap on its first step.
        m_Global = m_Time->GetCurTime();
        s_Fired.clear();
        StateTests::s_Lines.clear();
        StateTests::StateListener::s_Senders.clear();
        StateTests::s_OnHit = nullptr;
        // Clip changes reach the states through this hook. The fixture creates no animation
        // manager, so it is installed by hand and taken out again in TearDown.
        g_AnimationClipLegacyCalls.EntriesForTests().didModifyClip =
            &AnimationManager::DidModifyClip;
        const char* transform = "Transform";
        m_Host = &CreateGameObjectWithHideFlags("host", true, 0, &transform, 1);
        EngineString error;
        AddComponentWithoutChecks(*m_Host, ClassID(MonoBehaviour),
                                  TestWorld::GameClass("StateListener"), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
    }
    void TearDown() override
    {
        // The handler may capture a test's locals by reference, and they are gone by now.
        StateTests::s_OnHit = nullptr;
        // States go first, so that they leave their clips' lists while the clips still exist.
        m_States.clear();
        // Clips are kept by instance ID because a test may destroy one itself, after which a
        // stored pointer would dangle.
        for (int id : m_Clips)
            DestroyObjectImmediate(Object::IDToPointer(id));
        DestroyObjectImmediate(m_Host);
        g_AnimationClipLegacyCalls.EntriesForTests().didModifyClip = nullptr;
    }

    // A clip over [start, end] (a float curve keyed at both) with "Hit"
    // events at the times.
    AnimationClip& NewClip(float start, float end, std::initializer_list<float> times,
                           const char* function = "Hit")
    {
        auto* clip = static_cast<AnimationClip*>(CreateObjectFromClassID(
            ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
        m_Clips.push_back(clip->GetInstanceID());
        FloatCurve curve;
        curve.attribute = "m_Speed";
        curve.curve.AddKey(Keyframe(start, 0.0f));
        // A clip of no length gets a single key instead of two at the same time.
        if (end != start)
            curve.curve.AddKey(Keyframe(end, 1.0f));
        clip->GetFloatCurves().push_back(curve);
        // Times should lie within the range: an event past the last key extends the clip, as
        // AClipChangeReachesTheStatesThatPlayIt shows.
        for (float time : times)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = function;
            // The parameter repeats the time, so Hit receives the time of the event that called
            // it.
            event.floatParameter = time;
            clip->GetEvents().push_back(event);
        }
        // Brings the clip up to date with the curves and events added above; they were pushed
        // straight into its arrays.
        clip->OnAfterLoad(kDefaultAwakeFromLoad);
        return *clip;
    }
    // Initialised at the global time, enabled, weight 1.
    AnimationState& NewState(AnimationClip* clip, int32_t wrapMode)
    {
        // Held by pointer, since the clip's list refers to the state by address and a growing
        // vector would move it.
        m_States.push_back(std::make_unique<AnimationState>());
        AnimationState& state = *m_States.back();
        state.Init("state", clip, wrapMode, false, m_Global);
        state.SetWeightImmediate(1, false);
        state.SetEnabled(true);
        return state;
    }
    Component& Host() { return *m_Host->GetTransform(); }
    // Moves the global time on by dt and updates the state to it.
    bool Step(AnimationState& state, double dt)
    {
        // The result is true when the state stopped itself in this update and wants a final
        // sample.
        m_Global += dt;
        return state.UpdateAnimationState(m_Global, Host());
    }

    // Declared before the time manager, so the virtual clock is in place when the manager is
    // created and outlives it.
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    double m_Global = 0;  // the time manager's current time until a test moves it
    GameObject* m_Host = nullptr;
    std::vector<int> m_Clips;
    std::vector<std::unique_ptr<AnimationState>> m_States;
};
}  // namespace

TEST(WrapTimeTest, ModesWrapIntoTheRange)
{
    // The range starts at 1 and not at 0, so a wrap that forgets to subtract the start shows up.
    const std::pair<float, float> range(1.0f, 3.0f);
    // With length 2, looping takes 3.5 to 2.5 past the start, leaves 0.5 and gives 1.5; time 3
    // counts as the start of the next cycle. Ping-pong runs 2 forward and 0.5 back, which gives
    // 2.5. The default mode and the unknown mode 7 return the time unchanged.
    const struct
    {
        int32_t mode;
        float t, wrapped;
    } cases[] = {
        {kWrapModeLoop, 3.5f, 1.5f},
        {kWrapModeLoop, 0.5f, 2.5f},
        {kWrapModeLoop, 2.0f, 2.0f},
        {kWrapModeLoop, 3.0f, 1.0f},
        {kWrapModePingPong, 3.5f, 2.5f},
        {kWrapModePingPong, 5.5f, 1.5f},
        {kWrapModePingPong, 0.5f, 1.5f},
        {kWrapModeOnce, 3.5f, 3.0f},
        {kWrapModeOnce, 0.5f, 1.0f},
        {kWrapModeClampForever, 9.0f, 3.0f},
        {kWrapModeDefault, 3.5f, 3.5f},
        {kWrapModeDefault, -2.0f, -2.0f},
        {7, 3.5f, 3.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WrapTime(range, c.mode, c.t), c.wrapped) << c.mode << " at " << c.t;
    // A range of no length: looping and ping-pong stay at its start, never NaN.
    for (int32_t mode : {kWrapModeLoop, kWrapModePingPong})
        for (float t : {0.0f, 2.5f, -4.0f})
            EXPECT_EQ(WrapTime({2.0f, 2.0f}, mode, t), 2.0f) << mode << " at " << t;
}

TEST_F(AnimationStateTest, InitStartsAtTheClipStartAndSeeksItsFirstEvent)
{
    AnimationClip& clip = NewClip(0.5f, 2.0f, {1.0f});
    AnimationState state;
    state.Init("walk", &clip, kWrapModeOnce, true, 7.0);
    EXPECT_STREQ(state.GetName().c_str(), "walk");
    EXPECT_EQ(state.GetRange(), std::make_pair(0.5f, 2.0f));
    EXPECT_EQ(state.GetFlags(), AnimationState::kHasEvents | AnimationState::kIsClone |
                                    AnimationState::kEventCursorSeek);
    EXPECT_EQ(state.GetDirtyMask(), 3u);
    // The cursor has no event yet; the seek flag asks for the first one to be looked up.
    EXPECT_EQ(state.GetEventCursor(), -1);
    EXPECT_EQ(state.GetWrappedTime(), 0.5f);
    EXPECT_EQ(state.GetStopTime(), 2.0f);
    // The clip keeps its states in a circular list, so with one entry next and previous are the
    // same node.
    EXPECT_EQ(clip.GetStates().next, clip.GetStates().previous);
    EXPECT_EQ(clip.GetStates().next->state, &state);

    // Stop times: the range's end, its start when playing backward, else infinite.
    const struct
    {
        int32_t mode;
        float speed, stop;
    } cases[] = {
        {kWrapModeDefault, 1, 2.0f},           {kWrapModeOnce, -1, 0.5f},
        {kWrapModeLoop, 1, kInfinity},         {kWrapModePingPong, -1, -kInfinity},
        {kWrapModeClampForever, 0, kInfinity},
    };
    for (const auto& c : cases)
    {
        // Speed and mode are both set before the check, since the stop time depends on the two
        // together.
        state.SetSpeed(c.speed);
        state.SetWrapMode(c.mode);
        EXPECT_EQ(state.GetStopTime(), c.stop) << c.mode;
    }
}

TEST_F(AnimationStateTest, ALoopFiresTheEventsBeforeAndAfterItsWrap)
{
    AnimationState& state = NewState(&NewClip(0, 2, {0.1f, 1.0f, 1.95f}), kWrapModeLoop);
    // 1.9 + 0.3 = 2.2 wraps to 0.2. The stretch from 1.9 to 2 fires 1.95 and the one from 0 to 0.2
    // fires 0.1, while the event at 1.0 is not reached. GetTime keeps the unwrapped 2.2, and the
    // cursor waits at index 1, the event at 1.0.
    state.SetTime(1.9);
    Step(state, 0.3);
    EXPECT_NEAR(state.GetWrappedTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(state.GetTime(), 2.2, 1e-6);
    EXPECT_EQ(s_Fired, (Times{1.95f, 0.1f}));
    EXPECT_EQ(state.GetEventCursor(), 1);
}

TEST_F(AnimationStateTest, ALoopHandlesOneWrapPerUpdate)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.5f}), kWrapModeLoop);
    state.SetTime(0.2);
    // From 0.2 to 2.8 the event's time comes by three times, at 0.5, 1.5 and 2.5, but it fires
    // twice: once up to the first wrap and once from the start to 0.8. The whole cycle between
    // them is skipped.
    Step(state, 2.6);
    EXPECT_NEAR(state.GetWrappedTime(), 0.8f, 1e-5f);
    EXPECT_EQ(s_Fired, (Times{0.5f, 0.5f}));
}

TEST_F(AnimationStateTest, ALoopFiresItsEventOncePerCycle)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.5f}), kWrapModeLoop);
    // 180 frames of 1/60 s make three cycles of the one-second clip.
    for (int frame = 0; frame < 180; ++frame)
        Step(state, 1.0 / 60.0);
    EXPECT_EQ(s_Fired, (Times{0.5f, 0.5f, 0.5f}));
}

TEST_F(AnimationStateTest, APingPongBounceFiresTowardTheEndThenBack)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.5f, 0.95f, 1.0f}), kWrapModePingPong);
    state.SetTime(0.9);
    // 0.9 + 0.2 = 1.1 folds back to 0.9. The way up fires 0.95 and 1.0, the way down 0.95 again;
    // the event at the turning point fires once.
    Step(state, 0.2);
    EXPECT_NEAR(state.GetWrappedTime(), 0.9f, 1e-5f);
    EXPECT_EQ(s_Fired, (Times{0.95f, 1.0f, 0.95f}));

    // Back at the start it turns forward again.
    s_Fired.clear();
    // The time is now 2.1: down from 0.9 to 0, which passes 0.5, then up to 0.1.
    Step(state, 1.0);
    EXPECT_NEAR(state.GetWrappedTime(), 0.1f, 1e-5f);
    EXPECT_EQ(s_Fired, (Times{0.5f}));
}

TEST_F(AnimationStateTest, AHandlerThatSetsTheTimeEndsTheWalk)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.3f, 0.4f}), kWrapModeLoop);
    StateTests::s_OnHit = [&](float time)
    {
        // The exact comparison works because the parameter is the same float the clip was given.
        if (time == 0.3f)
            state.SetTime(0.8);
    };
    Step(state, 0.5);
    // The step to 0.5 would also pass 0.4, but the handler's jump ends it. The time it set stays
    // and is not overwritten with 0.5.
    EXPECT_EQ(s_Fired, (Times{0.3f}));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.8f);
    EXPECT_EQ(state.GetTime(), 0.8);
}

TEST_F(AnimationStateTest, TimeSetPastTheLastEventFiresNothingUntilTheWrap)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.2f}), kWrapModeLoop);
    state.SetTime(0.5);
    Step(state, 0.1);
    EXPECT_TRUE(s_Fired.empty());
    // No event lies ahead in this cycle, so the cursor is parked in a state of its own until the
    // wrap.
    EXPECT_EQ(state.GetFlags() & AnimationState::kEventCursorMask,
              AnimationState::kEventCursorNone);
    Step(state, 0.3);
    EXPECT_TRUE(s_Fired.empty());
    Step(state, 0.25);  // wraps to 0.15
    EXPECT_TRUE(s_Fired.empty());
    // From 0.15 to 0.25 in the new cycle, which passes the event at 0.2.
    Step(state, 0.1);
    EXPECT_EQ(s_Fired, (Times{0.2f}));
}

TEST_F(AnimationStateTest, OncePastTheEndClampsStopsAndAsksForAFinalSample)
{
    AnimationState& state = NewState(&NewClip(0, 1, {}), kWrapModeOnce);
    EXPECT_FALSE(Step(state, 0.6));
    EXPECT_TRUE(state.GetEnabled());
    // The time reaches 1.2, past the stop time 1. The state is switched off, rewound and set to
    // weight 0 in the same update, so the clip's last pose has to come from the final sample.
    EXPECT_TRUE(Step(state, 0.6));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));

    // For the final sample the state is put at the end of the clip, enabled and given a weight;
    // EndFinalSample puts back the stopped values.
    state.BeginFinalSample();
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
    float weight = state.GetWeight();
    uint32_t bits;
    // Compared as raw bits, so that the weight has to match exactly and not just nearly.
    std::memcpy(&bits, &weight, sizeof bits);
    EXPECT_EQ(bits, 0x38D1ECC8u);
    EXPECT_TRUE(state.GetEnabled());
    state.EndFinalSample();
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, TheAutomaticFadeOutStartsBeforeTheStopTime)
{
    AnimationState& state = NewState(&NewClip(0, 1, {}), kWrapModeDefault);
    state.SetAutoFadeLength(0.5f);
    // The stop time is 1 and the fade length 0.5, so the fade begins at 0.5; at 0.4 the weight is
    // still full.
    Step(state, 0.4);
    EXPECT_EQ(state.GetWeight(), 1.0f);
    // At 0.65 the fade (speed -2) has run 0.15 s by x, then 0.25 s by the frame's step.
    EXPECT_FALSE(Step(state, 0.25));
    EXPECT_TRUE(state.HasFlag(AnimationState::kAutoFadeOutStarted));
    // 1 - 2 * 0.15 - 2 * 0.25 = 0.2.
    EXPECT_NEAR(state.GetWeight(), 0.2f, 1e-5f);
    // Another 0.2 s at speed 2 would take off 0.4, more than the 0.2 left. The weight reaches 0
    // and the state stops at 0.85, before the stop time itself.
    EXPECT_TRUE(Step(state, 0.2));
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, ClampForeverAndLoopsNeverStop)
{
    for (int32_t mode : {kWrapModeClampForever, kWrapModeLoop, kWrapModePingPong})
    {
        AnimationState& state = NewState(&NewClip(0, 1, {}), mode);
        // Ten steps of 0.5 s cover five lengths of the clip, well past the point where a once
        // state stops.
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(Step(state, 0.5)) << mode;
        EXPECT_TRUE(state.GetEnabled()) << mode;
        EXPECT_EQ(state.GetWeight(), 1.0f) << mode;
        if (mode == kWrapModeClampForever)
        {
            EXPECT_EQ(state.GetWrappedTime(), 1.0f);
        }
    }
}

TEST_F(AnimationStateTest, FadesKeepAFasterSpeedAndSnapWhenAlreadyThere)
{
    AnimationState& state = NewState(&NewClip(0, 1, {}), kWrapModeLoop);
    state.SetWeightImmediate(0, false);
    // The speed is distance over length, here 1 / 0.5 = 2.
    state.FadeTo(1, 0.5f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    state.FadeTo(1, 2.0f, false);  // same target, slower: the faster speed stays
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 2.0f);
    // The new target is 0.5 away from weight 0, so 0.5 / 2 = 0.25 replaces the old speed although
    // it is slower.
    state.FadeTo(0.5f, 2.0f, false);  // another target
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 0.25f);
    // 1 / 0.0005 would be 2000; so short a fade takes the fixed snap speed instead.
    state.FadeTo(1, 0.0005f, false);  // no length
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);

    // Already at the target: speed 100000, done at the next step.
    state.SetWeightImmediate(0.5f, false);
    // The last argument asks for a stop at the end of the fade, hence the disabled state after the
    // step.
    state.FadeTo(0.5f, 1.0f, true);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
    EXPECT_TRUE(state.StepFade(false, 0.01f));
    EXPECT_EQ(state.GetWeight(), 0.5f);
    EXPECT_FALSE(state.GetEnabled());
}

TEST_F(AnimationStateTest, EnablingStartsTheNextStepAtTheMomentOfEnabling)
{
    AnimationState& state = NewState(&NewClip(0, 10, {}), kWrapModeLoop);
    Step(state, 1.0);
    state.SetEnabled(false);
    // Only the time manager moves on here; m_Global stays behind, so the updates below pass their
    // times directly instead of using Step.
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Clock.Advance(0.2);
        m_Time->Update();
    }
    const double enabledAt = m_Time->GetCurTime();
    // The gap must be well above the 0.25 s step, or a state that went on from its last update
    // would not be told apart.
    ASSERT_GT(enabledAt, m_Global + 1.0);
    state.SetEnabled(true);
    state.UpdateAnimationState(enabledAt + 0.25, Host());
    // 1.0 from before the pause plus the 0.25 since enabling; the time spent disabled is not
    // played.
    EXPECT_NEAR(state.GetTime(), 1.25, 1e-6);
    // Enabling an enabled state stamps nothing.
    state.SetEnabled(true);
    state.UpdateAnimationState(enabledAt + 0.5, Host());
    // A fresh stamp would have set the last update back to enabledAt, and the step of 0.5 would
    // give 1.75.
    EXPECT_NEAR(state.GetTime(), 1.5, 1e-6);
}

TEST_F(AnimationStateTest, ALoopOverAClipOfNoLengthStaysAtItsStart)
{
    // The event also raises no trouble with the range: it sits on the only time the clip has, so
    // start and end stay at 0.5.
    AnimationState& state = NewState(&NewClip(0.5f, 0.5f, {0.5f}), kWrapModeLoop);
    for (int i = 0; i < 5; ++i)
    {
        Step(state, 0.1);
        EXPECT_EQ(state.GetWrappedTime(), 0.5f);
    }
    EXPECT_FALSE(std::isnan(state.GetWrappedTime()));
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedOnEveryUpdate)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.2f}), 3);
    for (int i = 0; i < 2; ++i)
    {
        // An expectation is placed before each update, since the error is logged by each of them.
        TestLog::ExpectError("Unknown wrapMode");
        Step(state, 0.4);
    }
    // The time runs on unwrapped through 0.4 to 0.8, and the event at 0.2 is passed over without
    // firing.
    EXPECT_NEAR(state.GetWrappedTime(), 0.8f, 1e-6f);
    EXPECT_TRUE(s_Fired.empty());
}

TEST_F(AnimationStateTest, EventsCarryTheStateAsTheirSender)
{
    AnimationState& state = NewState(&NewClip(0, 1, {0.25f}, "TakesEvent"), kWrapModeLoop);
    Step(state, 0.5);
    // From 0.5 to 1.5 crosses the wrap and reaches 0.25 of the second cycle, so the event fires
    // once more.
    Step(state, 1.0);
    EXPECT_EQ(StateTests::s_Lines,
              (std::vector<std::string>{"legacy 1 sender set", "legacy 1 sender set"}));
    const auto& senders = StateTests::StateListener::s_Senders;
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], senders[1]);  // one handle, kept by the state
    // The managed object refers back to the native state by a bare pointer, which is why the state
    // has to clear it when it goes.
    EXPECT_EQ(senders[0]->m_Ptr, &state);
    EXPECT_NE(state.GetScriptObjectHandle(), 0u);
    // The state going clears the handle's pointer.
    m_States.clear();
    EXPECT_EQ(senders[0]->m_Ptr, nullptr);
}

TEST_F(AnimationStateTest, AClipChangeReachesTheStatesThatPlayIt)
{
    AnimationClip& clip = NewClip(0, 1, {});
    AnimationState& first = NewState(&clip, kWrapModeLoop);
    AnimationState& second = NewState(&clip, kWrapModeLoop);
    // New states start dirty, as Init shows; cleared here, the mask tells only what the clip
    // change sets.
    first.ClearDirtyMask();
    second.ClearDirtyMask();
    AnimationEvent event;
    // Beyond the last key at 1, so the clip's range must grow to 3, and the clip goes from no
    // events to one.
    event.time = 3;
    clip.GetEvents().push_back(event);
    // The edit itself goes unnoticed; this call passes the change on to the states through the
    // hook set in SetUp.
    clip.OnAfterLoad(kDefaultAwakeFromLoad);
    for (AnimationState* state : {&first, &second})
    {
        EXPECT_EQ(state->GetRange(), std::make_pair(0.0f, 3.0f));
        EXPECT_TRUE(state->HasFlag(AnimationState::kHasEvents));
        EXPECT_EQ(state->GetDirtyMask(), AnimationState::kRebindDirty);
    }

    // Destroyed while they play it: no clip, no events, a rebind asked for.
    DestroyObjectImmediate(&clip);
    for (AnimationState* state : {&first, &second})
    {
        EXPECT_EQ(state->GetClip(), nullptr);
        EXPECT_FALSE(state->HasFlag(AnimationState::kHasEvents));
        EXPECT_EQ(state->GetDirtyMask() & AnimationState::kRebindDirty,
                  AnimationState::kRebindDirty);
        // Without a clip an update still has to work, and it reports no stop.
        EXPECT_FALSE(Step(*state, 0.1));
    }
    // The states then go without touching the clip's list.
    m_States.clear();
}
