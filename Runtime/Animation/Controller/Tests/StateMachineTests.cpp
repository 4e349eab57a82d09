/*
 * Builds small animator controllers from descriptions, steps them in fixed time slices and checks
 * what each step leaves behind. A description goes through BuildController into an allocator, an
 * AnimatorRecords runs the result, and the tests read its Output, its Memory and its parameters.
 * Parameters are set with SetBool followed by Step, or with Fire, which does both. Helper
 * functions supply the recurring machines, and a recording behaviour player catches the messages
 * sent on the way. ConsumeTriggers, TestCondition and TestTransition are also called directly, on
 * hand-made constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Animation/Controller/StateMachine.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"

using namespace movira;

namespace
{
// State ids and parameter ids share no value here, so an id used in the wrong role cannot match by
// accident.
constexpr uint32_t kHidden = 1001, kShown = 1002, kA = 2001, kB = 2002, kC = 2003, kD = 2004;
constexpr uint32_t kShow = 11, kGate = 12, kHide = 13, kEarly = 14, kGo = 15, kLate = 16, kAny = 17,
                   kAny0 = 18, kAny1 = 19, kAny2 = 20;
// A power of two, so sums of steps are exact in float and many checks can use EXPECT_EQ. Sixteen
// steps make exactly 0.25 s.
constexpr float kStep = 1.0f / 64;

// Hidden -> Shown on the trigger "Show", no exit time, 0.25 s fixed.
ControllerDesc ScreenRoad(std::vector<ConditionDesc> conditions = {If(kShow)})
{
    // OnTrigger supplies destination and duration; its conditions are then replaced, so a caller
    // can demand more than the trigger, as {If(kShow), If(kGate)} does.
    TransitionDesc show = OnTrigger(1, kShow, 0.25f);
    show.conditions = std::move(conditions);
    MachineDesc machine;
    machine.states = {OneClipState(kHidden, 0, {show}), OneClipState(kShown, 1)};
    return SingleMachine({{kShow, kTriggerType}, {kGate, kBoolType}, {kHide, kTriggerType}},
                         machine);
}

// Owns the memory the controllers live in. Animators are locals of a test body, so they are
// destroyed before these members are.
class StateMachineTest : public ::testing::Test
{
protected:
    // The desc's animator after its first step.
    std::unique_ptr<AnimatorRecords> Start(const ControllerDesc& desc,
                                           IBehaviourPlayer* player = nullptr)
    {
        // Each controller gets an allocator of its own, held by the fixture, so it outlives the
        // returned animator and a test can start several. The vector holds pointers, so its growth
        // does not move an allocator that is already in use.
        m_Controllers.push_back(std::make_unique<memory::ChainedAllocator>(64 * 1024));
        uint32_t clips = 0;
        ControllerConstant* controller = BuildController(desc, *m_Controllers.back(), &clips);
        auto animator = std::make_unique<AnimatorRecords>(*controller, clips, m_Heap);
        // The first step enters the default state. Callers therefore begin with that state running
        // and its entered message already spent.
        animator->Step(kStep, player);
        return animator;
    }

    // For tests that build their controller themselves instead of through Start.
    memory::ChainedAllocator m_Data{64 * 1024};
    memory::MoviraAllocator m_Heap{kMemAnimation};
    std::vector<std::unique_ptr<memory::ChainedAllocator>> m_Controllers;
};

TEST_F(StateMachineTest, ScreenTriggerCrossFadesInSixteenStepsOfAQuarterSecond)
{
    // Built by hand rather than with Start, because the outcome of the very first step is checked
    // here.
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(ScreenRoad(), m_Data, &clips);
    AnimatorRecords animator(*controller, clips, m_Heap);

    // False means the step ran to its end; LostHostStopsTheStepBeforeTriggersReset shows the other
    // result.
    EXPECT_FALSE(animator.Step(kStep));
    EXPECT_EQ(animator.Output().m_CurrentState.m_Messages, uint32_t(kStateEntered));
    EXPECT_EQ(animator.Output().m_CurrentState.m_StateID, kHidden);
    EXPECT_FALSE(animator.Memory().m_InTransition);

    animator.Fire(kShow, kStep);
    // Bound once and read again after later steps, so the loop below sees each new step's values
    // through the same reference.
    const StateMachineOutput& output = animator.Output();
    EXPECT_TRUE(animator.Memory().m_InTransition);
    EXPECT_EQ(output.m_NextState.m_Messages, uint32_t(kStateEntered));
    EXPECT_EQ(output.m_NextState.m_StateID, kShown);
    // The old state still plays during the fade, so it reports an update while the next one
    // reports its entry.
    EXPECT_EQ(output.m_CurrentState.m_Messages, uint32_t(kStateUpdated));
    // The step that starts the fade adds no progress of its own: a trigger has no exit time to
    // overshoot.
    EXPECT_EQ(output.m_BlendFactor, 0.0f);
    EXPECT_FALSE(animator.Bool(kShow));

    // After k further steps the fade has run k/64 s of 0.25 s, which is k/16. The sixteenth step
    // would end it, so the loop stops at 15.
    for (int k = 1; k < 16; ++k)
    {
        animator.Step(kStep);
        ASSERT_EQ(output.m_BlendFactor, float(k) / 16) << "step " << k;
        EXPECT_EQ(output.m_NextState.m_Messages, uint32_t(kStateUpdated));
        EXPECT_TRUE(animator.Memory().m_InTransition);
    }
    // On the finishing step output and memory differ on purpose: the output still has the old
    // state as current, with its exit message, while the memory already points at state 1.
    animator.Step(kStep);
    EXPECT_EQ(output.m_BlendFactor, 1.0f);
    EXPECT_EQ(output.m_CurrentState.m_Messages, uint32_t(kStateExited));
    EXPECT_FALSE(animator.Memory().m_InTransition);
    EXPECT_EQ(animator.Memory().m_CurrentStateIndex, 1);
    EXPECT_EQ(animator.Memory().m_ExitStateIndex, 0);

    // Shown is now the current state, but it reports an update, since its entry was reported when
    // the fade began.
    animator.Step(kStep);
    EXPECT_EQ(output.m_CurrentState.m_StateID, kShown);
    EXPECT_EQ(output.m_CurrentState.m_Messages, uint32_t(kStateUpdated));
}

TEST_F(StateMachineTest, TriggerStaysSetWhenItsTransitionFails)
{
    // Both conditions must hold, so Show alone cannot start the transition and must not be used up
    // by the attempt.
    std::unique_ptr<AnimatorRecords> owned = Start(ScreenRoad({If(kShow), If(kGate)}));
    AnimatorRecords& animator = *owned;
    animator.Fire(kShow, kStep);
    EXPECT_FALSE(animator.Memory().m_InTransition);
    EXPECT_TRUE(animator.Bool(kShow));

    // Show is still set from the earlier step, so opening the gate is enough. Taking the
    // transition then clears the trigger.
    animator.Fire(kGate, kStep);
    EXPECT_TRUE(animator.Memory().m_InTransition);
    EXPECT_FALSE(animator.Bool(kShow));
    EXPECT_TRUE(animator.Bool(kGate));  // bools are never consumed
}

TEST_F(StateMachineTest, OnlyModeOneConditionsOnTriggersAreConsumed)
{
    // ConsumeTriggers is called directly here; the controller serves only to supply the parameter
    // table that maps ids to slots.
    const ControllerDesc desc = ScreenRoad();
    ControllerConstant* controller = BuildController(desc, m_Data);
    const ValueArrayConstant& values = *controller->m_Values.Get();
    // Bool slots: Show 0, Gate 1, Hide 2.
    struct Case
    {
        ConditionDesc condition;
        // The slot expected to be flagged, or -1 for none. A negated test of a trigger, a plain
        // bool and an unknown id must all leave the flags alone.
        int flagged;
    } cases[] = {
        {{kConditionIf, kShow}, 0}, {{kConditionIfNot, kHide}, -1}, {{kConditionIf, kGate}, -1},
        {{kConditionIf, 999}, -1},  {{kConditionIf, kHide}, 2},
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.condition.mode;
        condition.m_EventID = c.condition.parameter;
        OffsetPtr<ConditionConstant> link;
        link.Set(&condition);
        // Fresh flags for each case, so a slot flagged by one cannot hide a miss in the next.
        bool flags[3] = {};
        ConsumeTriggers(&link, 1, values, flags);
        // With flagged at -1 the comparison is false for every slot, so all three flags must stay
        // clear.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(flags[slot], slot == c.flagged)
                << "mode " << c.condition.mode << " on " << c.condition.parameter;
    }
}

TEST_F(StateMachineTest, ConditionsCompareByModeAndKind)
{
    // One parameter of each kind, with its default: bool 1 is true, trigger 2 unset, float 3 is
    // 0.5 and int 4 is 3. The machine is empty because the conditions are tested without stepping.
    ControllerDesc desc = SingleMachine(
        {{1, kBoolType, 1}, {2, kTriggerType, 0}, {3, kFloatType, 0.5f}, {4, kIntType, 3}}, {});
    ControllerConstant* controller = BuildController(desc, m_Data);
    const ValueArrayConstant& values = *controller->m_Values.Get();
    const ValueArray& defaults = *controller->m_DefaultValues.Get();
    struct Case
    {
        uint32_t mode, parameter;
        // Integers are compared with the fractional threshold: 3 is greater than 2.5 and less than
        // 3.5. Truncating 3.5 to 3 would break the second case.
        float threshold;
        // Mismatched pairs are false rather than errors: Equals on a float is false even at
        // exactly 0.5, as are If on a float, Greater on a bool, the modes 0 and 5, and the unknown
        // parameter 77.
        bool result;
    } cases[] = {
        {kConditionIf, 1, 0, true},
        {kConditionIfNot, 1, 0, false},
        {kConditionIf, 2, 0, false},
        {kConditionIfNot, 2, 0, true},
        {kConditionGreater, 3, 0.4f, true},
        {kConditionLess, 3, 0.4f, false},
        {kConditionGreater, 4, 2.5f, true},
        {kConditionLess, 4, 3.5f, true},
        {kConditionEquals, 4, 3, true},
        {kConditionNotEqual, 4, 3, false},
        {kConditionEquals, 3, 0.5f, false},
        {kConditionIf, 3, 0, false},
        {kConditionGreater, 1, -1, false},
        {5, 3, 0, false},
        {0, 1, 0, false},
        {kConditionIf, 77, 0, false},
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = c.parameter;
        condition.m_EventThreshold = c.threshold;
        // The defaults stand in for live values, so no animator is needed.
        EXPECT_EQ(TestCondition(condition, values, defaults), c.result)
            << "mode " << c.mode << " parameter " << c.parameter;
    }
}

TEST_F(StateMachineTest, ExitTimeWindowsFollowTheLoop)
{
    // Empty tables suffice, because the transitions tested here carry no conditions.
    ValueArrayConstant noValues;
    ValueArray none;
    struct Case
    {
        // Times are normalised and keep counting over loops. Exit time 0.75 is passed within 1.70
        // -> 1.80, by 0.05. The window 0.95 -> 1.10 crosses a loop end, so 0.05 is met at 1.05 and
        // 0.97 before the wrap, with overshoots of 0.05 and 0.13.
        float exitTime, previous, time;
        bool pass;
        // How far the step ran past the exit time. The window excludes its start and includes its
        // end: 1.5 passes on 1.40 -> 1.50 with overshoot 0 but not on 1.50 -> 1.60, so two
        // adjoining steps cannot both pass it. An empty window, 0.70 -> 0.70, passes nothing.
        float overshoot;
    } cases[] = {
        {0.75f, 1.70f, 1.80f, true, 0.05f}, {0.05f, 0.95f, 1.10f, true, 0.05f},
        {0.97f, 0.95f, 1.10f, true, 0.13f}, {0.50f, 0.95f, 1.10f, false, 0},
        {1.5f, 1.40f, 1.50f, true, 0},      {1.5f, 1.50f, 1.60f, false, 0},
        {1.5f, 1.30f, 1.45f, false, 0},     {0.75f, 0.70f, 0.70f, false, 0},
    };
    for (const Case& c : cases)
    {
        TransitionConstant transition;
        // With no conditions, the exit time alone decides.
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        const TransitionTest test = TestTransition(transition, c.previous, c.time, noValues, none);
        EXPECT_EQ(test.m_Pass, c.pass) << c.exitTime << " over " << c.previous << " -> " << c.time;
        EXPECT_NEAR(test.m_Overshoot, c.overshoot, 1e-5f) << c.exitTime;
    }
    // With neither an exit time nor a condition to meet, a transition is expected not to fire,
    // even over a whole loop.
    TransitionConstant unconditional;
    EXPECT_FALSE(TestTransition(unconditional, 0, 1, noValues, none).m_Pass);
}

TEST_F(StateMachineTest, ZeroDurationReportsExitAndEnterInOneOutput)
{
    ControllerDesc desc = ScreenRoad();
    // The fade begins and ends within one step, so both messages share an output and the blend
    // factor must be a plain 1 despite the zero duration.
    desc.machines[0].states[0].transitions[0].duration = 0;
    std::unique_ptr<AnimatorRecords> owned = Start(desc);
    AnimatorRecords& animator = *owned;
    animator.Fire(kShow, kStep);
    EXPECT_EQ(animator.Output().m_CurrentState.m_Messages, uint32_t(kStateExited));
    EXPECT_EQ(animator.Output().m_NextState.m_Messages, uint32_t(kStateEntered));
    EXPECT_EQ(animator.Output().m_BlendFactor, 1.0f);
    EXPECT_EQ(animator.Memory().m_CurrentStateIndex, 1);
}

TEST_F(StateMachineTest, GotoRequestsRetimeJumpOrStayPending)
{
    std::unique_ptr<AnimatorRecords> owned = Start(ScreenRoad());
    AnimatorRecords& animator = *owned;

    // Id 0: the current state at the requested time, no transition.
    animator.Request() = GotoStateRequest();
    animator.Request().m_NormalizedTime = 0.5f;
    // The flag is what submits a request. The step clears it once the request has been carried
    // out.
    animator.Memory().m_ActiveGotoState = true;
    animator.Step(kStep);
    // Exactly the requested time: the step that applies the request does not add its own advance.
    // The next step does.
    EXPECT_EQ(animator.Output().m_CurrentState.m_NormalizedTime, 0.5f);
    EXPECT_FALSE(animator.Memory().m_ActiveGotoState);
    EXPECT_FALSE(animator.Memory().m_InTransition);
    animator.Step(kStep);
    EXPECT_FLOAT_EQ(animator.Output().m_CurrentState.m_NormalizedTime, 0.5f + kStep);

    // An unknown id stays pending.
    animator.Request().m_StateID = 4242;
    // The flag surviving two steps shows that the request is kept rather than dropped after a
    // first failure.
    animator.Memory().m_ActiveGotoState = true;
    animator.Step(kStep);
    animator.Step(kStep);
    EXPECT_TRUE(animator.Memory().m_ActiveGotoState);
    EXPECT_FALSE(animator.Memory().m_InTransition);

    // A known id cross-fades dynamically.
    animator.Request() = GotoStateRequest();
    // The fresh request replaces the one that could not be resolved, and the pending flag now
    // refers to this id.
    animator.Request().m_StateID = kShown;
    animator.Request().m_TransitionDuration = 0.5f;
    animator.Request().m_FixedDuration = true;
    animator.Request().m_NormalizedTime = 0.25f;
    animator.Memory().m_ActiveGotoState = true;
    animator.Step(kStep);
    EXPECT_TRUE(animator.Memory().m_InDynamicTransition);
    // No authored transition is behind this fade, so its index is -1.
    EXPECT_EQ(animator.Memory().m_TransitionIndex, -1);
    EXPECT_EQ(animator.Output().m_NextState.m_Messages, uint32_t(kStateEntered));
    EXPECT_FLOAT_EQ(animator.Output().m_NextState.m_NormalizedTime, 0.25f);
    // Unlike a triggered fade, this one has already advanced by the step that started it: 1/64 of
    // 0.5 s is 1/32. The next state still stands at the requested 0.25.
    EXPECT_FLOAT_EQ(animator.Output().m_BlendFactor, kStep / 0.5f);
}

// A: Early -> C, Go -> B, Late -> D; any state: Any -> D.
ControllerDesc Interruptions(int32_t source, bool ordered)
{
    // One second is 64 steps, so a fade is still running when a test raises the second trigger.
    auto to = [](uint32_t destination, uint32_t trigger)
    { return OnTrigger(destination, trigger, 1); };
    // Go gets the interruption settings. Its place in A's list, after Early and before Late, is
    // what the ordered setting is tested against.
    TransitionDesc go = to(1, kGo);
    go.interruptionSource = source;
    go.ordered = ordered;
    MachineDesc machine;
    // Early leads to C from both A and B, so the expected next state is 2 whichever of the two
    // lists supplies it.
    machine.states = {OneClipState(kA, 0, {to(2, kEarly), go, to(3, kLate)}),
                      OneClipState(kB, 1, {to(2, kEarly)}), OneClipState(kC, 2),
                      OneClipState(kD, 3)};
    machine.anyState = {to(3, kAny)};
    return SingleMachine(
        {{kEarly, kTriggerType}, {kGo, kTriggerType}, {kLate, kTriggerType}, {kAny, kTriggerType}},
        machine);
}

TEST_F(StateMachineTest, InterruptionSourceAndOrderDecideWhatInterrupts)
{
    struct Case
    {
        // Under source 1, an ordered Go yields to Early but not to Late, and an unordered one
        // yields to Late as well. The any-state transition interrupts under sources 1 and 2 but
        // not under 0 or 5.
        int32_t source;
        bool ordered;
        uint32_t trigger;
        int32_t next;  // the next state after the step
    } cases[] = {
        {1, true, kEarly, 2}, {1, true, kLate, 1},  {1, true, kAny, 3},   {1, false, kLate, 3},
        {0, true, kAny, 1},   {0, true, kEarly, 1}, {0, false, kAny, 1},  {2, true, kEarly, 2},
        {2, true, kAny, 3},   {3, true, kLate, 1},  {3, true, kEarly, 2}, {4, true, kEarly, 2},
        {5, true, kAny, 1},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator data(64 * 1024);
        std::unique_ptr<AnimatorRecords> owned = Start(Interruptions(c.source, c.ordered));
        AnimatorRecords& animator = *owned;
        // Starts the A -> B fade. The second trigger is raised only afterwards, because otherwise
        // it would compete with Go for the start instead of interrupting it.
        animator.Fire(kGo, kStep);
        ASSERT_EQ(animator.Memory().m_NextStateIndex, 1);
        animator.SetBool(c.trigger, true);
        animator.Step(kStep);
        EXPECT_EQ(animator.Memory().m_NextStateIndex, c.next)
            << "source " << c.source << (c.ordered ? " ordered" : "") << " trigger " << c.trigger;
        // B staying the next state means no interruption took place.
        EXPECT_EQ(animator.Output().m_Interrupted, c.next != 1) << "source " << c.source;
        // A trigger is used up only if it did interrupt; otherwise it remains set after the step.
        EXPECT_EQ(animator.Bool(c.trigger), c.next == 1) << "source " << c.source;
    }
}

TEST_F(StateMachineTest, RunningAnyStateTransitionYieldsOnlyToEarlierAnyStateTransitions)
{
    // All three any-state transitions allow interruption by source 1, in order, so their position
    // in the list is what separates the cases.
    auto to = [](uint32_t destination, uint32_t trigger)
    {
        TransitionDesc transition = OnTrigger(destination, trigger, 1);
        transition.interruptionSource = 1;
        transition.ordered = true;
        return transition;
    };
    MachineDesc machine;
    // A's own Early transition is there to be refused: the running fade comes from the any-state
    // list, not from A's.
    machine.states = {OneClipState(kA, 0, {to(3, kEarly)}), OneClipState(kB, 1),
                      OneClipState(kC, 2), OneClipState(kD, 3)};
    machine.anyState = {to(1, kAny0), to(2, kAny1), to(3, kAny2)};
    const ControllerDesc desc = SingleMachine({{kEarly, kTriggerType},
                                               {kAny0, kTriggerType},
                                               {kAny1, kTriggerType},
                                               {kAny2, kTriggerType}},
                                              machine);
    // Any1 is running towards state 2. Any0 stands before it and takes over, giving 1; Any2 stands
    // after it, and Early belongs to A, so both leave 2.
    const struct
    {
        uint32_t trigger;
        int32_t next;
    } cases[] = {{kAny0, 1}, {kAny2, 2}, {kEarly, 2}};
    for (const auto& c : cases)
    {
        memory::ChainedAllocator data(64 * 1024);
        std::unique_ptr<AnimatorRecords> owned = Start(desc);
        AnimatorRecords& animator = *owned;
        animator.Fire(kAny1, kStep);
        ASSERT_EQ(animator.Memory().m_NextStateIndex, 2);
        // -1 marks a fade that came from the any-state list rather than from a state.
        ASSERT_EQ(animator.Memory().m_TransitionSourceStateIndex, -1);
        animator.SetBool(c.trigger, true);
        animator.Step(kStep);
        EXPECT_EQ(animator.Memory().m_NextStateIndex, c.next) << "trigger " << c.trigger;
    }
}

TEST_F(StateMachineTest, SelfTransitionNeedsPermission)
{
    for (bool toSelf : {false, true})
    {
        TransitionDesc self;
        // The machine's one state is state 0, so this transition leads back to its own source.
        self.destination = 0;
        self.conditions = {If(kShow)};
        self.toSelf = toSelf;
        MachineDesc machine;
        machine.states = {OneClipState(kHidden, 0, {self})};
        memory::ChainedAllocator data(16 * 1024);
        std::unique_ptr<AnimatorRecords> owned =
            Start(SingleMachine({{kShow, kTriggerType}}, machine));
        AnimatorRecords& animator = *owned;
        animator.Fire(kShow, kStep);
        // A refused self transition counts as failed, so its trigger stays set.
        EXPECT_EQ(animator.Bool(kShow), !toSelf);
        EXPECT_EQ(animator.Output().m_NextState.m_Messages,
                  toSelf ? uint32_t(kStateEntered) : uint32_t(kStateMessagesUnset));
    }
}

TEST_F(StateMachineTest, StandingStateHasInfiniteDurationAndStallsNonFixedTransitions)
{
    ControllerDesc desc = ScreenRoad();
    // At speed 0 the state makes no progress, hence an infinite duration and a normalised time
    // fixed at 0.
    desc.machines[0].states[0].speed = 0;
    // A reference into desc, so later changes through it reach the next controller built from
    // desc.
    TransitionDesc& show = desc.machines[0].states[0].transitions[0];
    // A non-fixed duration is measured in the source state's normalised time. Since that time
    // stands still, the fade starts but gets nowhere in any number of steps.
    show.fixed = false;
    show.duration = 0.5f;
    std::unique_ptr<AnimatorRecords> owned = Start(desc);
    AnimatorRecords& animator = *owned;
    EXPECT_TRUE(std::isinf(animator.Memory().m_CurrentStateDuration));
    animator.SetBool(kShow, true);
    for (int i = 0; i < 8; ++i)
        animator.Step(kStep);
    EXPECT_EQ(animator.Output().m_CurrentState.m_NormalizedTime, 0.0f);
    EXPECT_TRUE(animator.Memory().m_InTransition);
    EXPECT_EQ(animator.Memory().m_TransitionTime, 0.0f);
    EXPECT_EQ(animator.Output().m_BlendFactor, 0.0f);

    // Fixed, it advances by seconds; an overshoot of 0 adds nothing (not NaN).
    show.fixed = true;
    // A second controller is needed to pick up the change: the first was already built from the
    // non-fixed description.
    std::unique_ptr<AnimatorRecords> fixed = Start(desc);
    fixed->Fire(kShow, kStep);
    fixed->Step(kStep);
    // Fire starts the fade at 0 and the one step after it adds 1/64 s of 0.5 s, that is 1/32.
    EXPECT_EQ(fixed->Output().m_BlendFactor, kStep / 0.5f);
}

TEST_F(StateMachineTest, SpeedParameterScalesTimeAndDuration)
{
    ControllerDesc desc = ScreenRoad();
    // Defaults to 2, so the magnitude of the combined speed is 0.5 x 2 = 1.
    desc.parameters.push_back({50, kFloatType, 2});
    desc.machines[0].states[0].speed = -0.5f;  // only its magnitude counts
    desc.machines[0].states[0].speedParameter = 50;
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(desc, m_Data, &clips);
    AnimatorRecords animator(*controller, clips, m_Heap);
    // Must precede the step, which derives the state's duration from the clip: 4 s at speed 1
    // gives 4 s, and 0.5 s of that is 0.125.
    animator.SetClipLength(0, 4);
    animator.Step(0.5f);
    EXPECT_FLOAT_EQ(animator.Output().m_CurrentState.m_NormalizedTime, 0.125f);
    EXPECT_FLOAT_EQ(animator.Memory().m_CurrentStateDuration, 4.0f);
    // Here the parameter's value appears alone; the state's own -0.5 is found in the leaf's time
    // scale.
    EXPECT_EQ(animator.Output().m_CurrentState.m_Speed, 2.0f);
    // The leaf time scale carries the state's own speed, sign included.
    EXPECT_EQ(animator.Output().m_CurrentState.m_MotionSetOutputs[0].m_TimeScale[0], -0.5f);
}

TEST_F(StateMachineTest, MachineWithoutStatesHasNoWeightsOrLeaves)
{
    ControllerDesc desc = SingleMachine({}, MachineDesc());
    ControllerConstant* controller = BuildController(desc, m_Data);
    AnimatorRecords animator(*controller, 1, m_Heap);
    // A leftover value is planted, so the 0 read afterwards must have been written by the step.
    animator.Memory().m_MotionSetAutoWeightArray[0] = 1;
    EXPECT_FALSE(animator.Step(kStep));
    EXPECT_EQ(animator.Memory().m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(animator.Output().m_CurrentState.m_MotionSetOutputs[0].m_LeafCount, 0u);
    EXPECT_EQ(animator.Output().m_NextState.m_MotionSetOutputs[0].m_LeafCount, 0u);
}

// Counts the nested state machine messages; can drop its host on one.
class CountingPlayer : public IBehaviourPlayer
{
public:
    bool IsBehaviourHostAlive() const override { return m_Alive; }
    bool SendStateMachineMessage(uint32_t pathID, uint32_t messageID) override
    {
        // Recorded before the drop, so the message that loses the host is counted too.
        m_Messages.push_back({pathID, messageID});
        if (messageID == m_DropOn)
            m_Alive = false;
        return true;
    }
    // Pairs of path id and message id, in the order sent.
    std::vector<std::pair<uint32_t, uint32_t>> m_Messages;
    uint32_t m_DropOn = 0;
    bool m_Alive = true;
};

// A -> selector 0; entries and exits as given.
ControllerDesc Selectors(std::vector<SelectorDesc> selectors)
{
    // Selectors are addressed as kSelectorDestination plus their index. The zero duration makes
    // the move complete within the step.
    const TransitionDesc enter = OnTrigger(kSelectorDestination, kShow, 0);
    MachineDesc machine;
    machine.states = {OneClipState(kA, 0, {enter}), OneClipState(kB, 1), OneClipState(kC, 2)};
    machine.selectors = std::move(selectors);
    return SingleMachine({{kShow, kTriggerType}, {kHide, kTriggerType}}, machine);
}

TEST_F(StateMachineTest, SelectorsRouteByConditionsAndSendTheirMessages)
{
    // Routes are tried in order: Hide leads to state 2, and the unconditional second route leads
    // on to selector 1, the exit, which leads to state 1.
    SelectorDesc entry{true, 700, {{2, {If(kHide)}}, {kSelectorDestination + 1, {}}}};
    SelectorDesc exit{false, 701, {{1, {}}}};
    CountingPlayer player;
    std::unique_ptr<AnimatorRecords> owned = Start(Selectors({entry, exit}), &player);
    AnimatorRecords& animator = *owned;
    animator.Fire(kShow, kStep, &player);
    EXPECT_EQ(animator.Memory().m_NextStateIndex, 1);
    EXPECT_EQ(animator.Memory().m_TransitionType, 7u);
    // One message for each selector passed, in the order of the route.
    ASSERT_EQ(player.m_Messages.size(), 2u);
    EXPECT_EQ(player.m_Messages[0], std::make_pair(700u, uint32_t(kStateMachineEnter)));
    EXPECT_EQ(player.m_Messages[1], std::make_pair(701u, uint32_t(kStateMachineExit)));

    // Without a player nothing is sent; the route is the same.
    std::unique_ptr<AnimatorRecords> ownedQuiet = Start(Selectors({entry, exit}));
    AnimatorRecords& quiet = *ownedQuiet;
    // Set without stepping, so that Show and Hide are both up in the single step that Fire makes.
    quiet.SetBool(kShow, true);
    quiet.Fire(kHide, kStep);
    EXPECT_EQ(quiet.Memory().m_NextStateIndex, 2);
    EXPECT_FALSE(quiet.Bool(kHide));  // consumed by the selector's route
}

TEST_F(StateMachineTest, EntryExitCycleEndsInTheFirstState)
{
    // Each selector leads only to the other, so following the routes would not end by itself.
    SelectorDesc entry{true, 700, {{kSelectorDestination + 1, {}}}};
    SelectorDesc exit{false, 701, {{kSelectorDestination, {}}}};
    CountingPlayer player;
    std::unique_ptr<AnimatorRecords> owned = Start(Selectors({entry, exit}), &player);
    owned->Fire(kShow, kStep, &player);
    // The search gives up on the cycle and falls back to state 0. Two messages mean that each
    // selector was passed just once.
    EXPECT_EQ(owned->Memory().m_NextStateIndex, 0);
    EXPECT_EQ(player.m_Messages.size(), 2u);
}

TEST_F(StateMachineTest, LostHostStopsTheStepBeforeTriggersReset)
{
    SelectorDesc entry{true, 700, {{1, {}}}};
    ControllerDesc desc = Selectors({entry});
    // A second copy on a layer of its own would react to the same trigger and send its own message
    // if it were stepped.
    desc.machines.push_back(desc.machines[0]);
    desc.layers.push_back({1});
    CountingPlayer player;
    // The host is lost in the middle of the step, while the first machine is passing its entry
    // selector.
    player.m_DropOn = kStateMachineEnter;
    std::unique_ptr<AnimatorRecords> animator = Start(desc, &player);
    // True reports that the step was cut short because the host is gone.
    EXPECT_TRUE(animator->Fire(kShow, kStep, &player));
    EXPECT_EQ(player.m_Messages.size(), 1u);  // the second machine was not stepped
    // Triggers are cleared at the end of a step, which was not reached.
    EXPECT_TRUE(animator->Bool(kShow));
}

TEST_F(StateMachineTest, SyncedLayersWeighTimingOnlyWhenAsked)
{
    ControllerDesc desc = ScreenRoad();
    MachineDesc& machine = desc.machines[0];
    machine.motionSets = 2;
    // One tree for each motion set: clip 0 for set 0 and clip 1 for set 1.
    machine.states[0].trees = {{Leaf(0)}, {Leaf(1)}};
    for (bool affectsTiming : {false, true})
    {
        // Both layers share machine 0. The second plays motion set 1 at weight 0.5 and may or may
        // not influence the duration.
        desc.layers = {{0, 0, 1}, {0, 1, 0.5f, affectsTiming}};
        memory::ChainedAllocator data(64 * 1024);
        uint32_t clips = 0;
        ControllerConstant* controller = BuildController(desc, data, &clips);
        AnimatorRecords animator(*controller, clips, m_Heap);
        animator.SetClipLength(0, 2);
        animator.SetClipLength(1, 4);
        animator.Step(0.1f);
        // Motion set 1 overrides set 0 by its weight: 2 x 0.5 + 4 x 0.5.
        EXPECT_FLOAT_EQ(animator.Memory().m_CurrentStateDuration, affectsTiming ? 3.0f : 2.0f);
        // The set's automatic weight is 1 in both runs; only the duration depends on the timing
        // setting.
        EXPECT_EQ(animator.Memory().m_MotionSetAutoWeightArray[1], 1.0f);
    }
}

TEST_F(StateMachineTest, ABlendTreeStateGivesItsLeavesAndDurationAtEverySize)
{
    // A 1D tree over n leaves (thresholds 0 .. n - 1, leaf i playing clip i,
    // i + 1 s long) at 1.25: leaves 1 and 2 at 0.75 and 0.25, 2.25 s; small
    // trees and ones of more nodes than an evaluation keeps on its stack.
    constexpr uint32_t kBlend = 31;
    for (const uint32_t n : {3u, 9u, 20u})
    {
        NodeDesc root;
        root.parameter = kBlend;
        std::vector<NodeDesc> tree = {root};
        for (uint32_t i = 0; i < n; ++i)
        {
            // Node 0 is the root, so leaf i sits at index i + 1 once it is appended. The root is
            // reached through tree[0] because the vector holds a copy of it.
            tree[0].thresholds.push_back(float(i));
            tree[0].children.push_back(i + 1);
            tree.push_back(Leaf(i));
        }
        MachineDesc machine;
        machine.states = {OneClipState(kA, 0)};
        machine.states[0].trees = {tree};
        memory::ChainedAllocator data(64 * 1024);
        uint32_t clips = 0;
        ControllerConstant* controller =
            BuildController(SingleMachine({{kBlend, kFloatType, 1.25f}}, machine), data, &clips);
        AnimatorRecords animator(*controller, clips, m_Heap);
        for (uint32_t i = 0; i < n; ++i)
            animator.SetClipLength(i, float(i + 1));
        animator.Step(0.1f);
        const MotionSetOutput& leaves = animator.Output().m_CurrentState.m_MotionSetOutputs[0];
        // Leaves without weight are left out, so the count is 2 whatever the size of the tree.
        ASSERT_EQ(leaves.m_LeafCount, 2u) << n;
        EXPECT_EQ(leaves.m_ClipIndex[0], 1u) << n;
        EXPECT_EQ(leaves.m_ClipIndex[1], 2u) << n;
        EXPECT_FLOAT_EQ(leaves.m_Weight[0], 0.75f) << n;
        EXPECT_FLOAT_EQ(leaves.m_Weight[1], 0.25f) << n;
        // The clip lengths weighted by the blend: 0.75 x 2 s + 0.25 x 3 s.
        EXPECT_FLOAT_EQ(animator.Memory().m_CurrentStateDuration, 2.25f) << n;
    }
}

TEST_F(StateMachineTest, ExitOvershootPlacesTheNextStateAndAdvancesTheTransition)
{
    for (bool fixed : {true, false})
    {
        TransitionDesc exit;
        exit.destination = 1;
        exit.hasExitTime = true;
        exit.exitTime = 0.5f;
        exit.offset = 0.25f;
        exit.duration = 0.5f;
        exit.fixed = fixed;
        MachineDesc machine;
        machine.states = {OneClipState(kA, 0, {exit}), OneClipState(kB, 1)};
        memory::ChainedAllocator data(16 * 1024);
        uint32_t clips = 0;
        ControllerConstant* controller = BuildController(SingleMachine({}, machine), data, &clips);
        AnimatorRecords animator(*controller, clips, m_Heap);
        animator.SetClipLength(0, 2);
        animator.SetClipLength(1, 4);
        // Three steps make 0.9 s of a 2 s clip, which is 0.45 and just short of the exit time.
        for (int step = 0; step < 3; ++step)
            animator.Step(0.3f);
        ASSERT_FALSE(animator.Memory().m_InTransition);
        animator.Step(0.3f);  // 0.45 -> 0.6 passes 0.5 by 0.1, that is 0.2 s of A
        ASSERT_TRUE(animator.Memory().m_InTransition);
        // The fade counts from the exit time itself, not from 0.6 where the step ended.
        EXPECT_EQ(animator.Memory().m_TransitionStartTime, 0.5f);
        const StateOutput& next = animator.Output().m_NextState;
        // B starts as if the switch had come exactly at 0.5: the 0.2 s left over is 0.05 of its 4
        // s, on top of the offset 0.25.
        EXPECT_NEAR(next.m_NormalizedTime, 0.25f + 0.2f / 4, 1e-5f) << fixed;
        // One whole step back in B's time, 0.3 - 0.075 = 0.225, which lies before the offset.
        EXPECT_NEAR(next.m_PreviousNormalizedTime, 0.3f - 0.3f / 4, 1e-5f) << fixed;
        // Fixed: 0.2 s of 0.5 s; otherwise 0.1 of a normalised 0.5.
        EXPECT_NEAR(animator.Output().m_BlendFactor, fixed ? 0.4f : 0.2f, 1e-5f);
        // No time offset may remain in the request once the step is done.
        EXPECT_EQ(animator.Request().m_TimeOffset, 0.0f);
    }
}
}  // namespace
