/*
 * Advances the state machines of a controller by one frame and leaves their clip leaves, times and
 * blend factors in the outputs. EvaluateController gathers the layer inputs and runs the machines
 * in turn. In EvaluateStateMachine the current state goes first, because its times and duration
 * drive the transition tests; then a go-to request or the transition lists may pick a next state,
 * which is evaluated and blended in. State that lasts across frames lives in StateMachineMemory,
 * while outputs and workspaces are rewritten. Triggers that transitions use are flagged on the way
 * and cleared after the last machine.
 */
#include "Runtime/Animation/Controller/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Controller/ParameterValues.h"

namespace movira
{
namespace
{
// The index is not checked, so the -1 that stands for the any-state list or for no state has to be
// handled before coming here.
const StateConstant& StateAt(const StateMachineConstant& constant, int32_t index)
{
    return *constant.m_StateConstantArray[uint32_t(index)].Get();
}

// Resetting the count is enough: the leaf arrays keep old entries, and readers have to stop at the
// count.
void ClearLeaves(StateOutput& output, uint32_t motionSets)
{
    for (uint32_t i = 0; i < motionSets; ++i)
        output.m_MotionSetOutputs[i].m_LeafCount = 0;
}

bool HasLeaves(const StateOutput& output, uint32_t motionSet)
{
    return output.m_MotionSetOutputs[motionSet].m_LeafCount > 0;
}

// Passes a running transition allows by its interruption source.
uint32_t PassCount(const TransitionConstant* active)
{
    // With nothing running there are two passes, the any-state list and then the current state's
    // list.
    if (active == nullptr)
        return 2;
    switch (active->m_InterruptionSource)
    {
        // Sources 1 and 2 name one state's list and 3 and 4 name both, each with the any-state
        // pass in front. Any other value gives no pass at all, so not even an any-state transition
        // can interrupt.
        case 1:
        case 2:
            return 2;
        case 3:
        case 4:
            return 3;
        default:
            return 0;
    }
}

// Under ordered interruption, the pass that tries the running transition's
// own list, or -1.
int32_t SourcePass(const TransitionConstant& active, const StateMachineMemory& memory)
{
    // A transition taken from the any-state list has its own list in pass 0, whatever its
    // interruption source.
    if (memory.m_TransitionSourceStateIndex == -1)
        return 0;
    // The source can differ from the current state: a transition that interrupted another may come
    // from the list of the state that was next at that time.
    const bool sourceIsCurrent = memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex;
    switch (active.m_InterruptionSource)
    {
        // Source 1 walks the current state's list in pass 1, so the transition's own list is met
        // there if the current state started it, and otherwise not at all. Source 2 is the
        // reverse.
        case 1:
            return sourceIsCurrent ? 1 : -1;
        case 2:
            return sourceIsCurrent ? -1 : 1;
        // Sources 3 and 4 walk both lists in opposite order, so the answer is pass 1 or pass 2 and
        // not -1. These numbers have to agree with the order in PassSource.
        case 3:
            return sourceIsCurrent ? 1 : 2;
        case 4:
            return sourceIsCurrent ? 2 : 1;
        default:
            return -1;
    }
}

// Pass p's list: the any-state list at 0; after it the current state's,
// or the states the running transition's interruption source names.
int32_t PassSource(uint32_t pass, const TransitionConstant* active,
                   const StateMachineMemory& memory)
{
    // Here -1 means the any-state list, the same code that m_TransitionSourceStateIndex stores.
    if (pass == 0)
        return -1;
    bool current = true;
    if (active != nullptr)
        switch (active->m_InterruptionSource)
        {
            case 2:
                current = false;
                break;
            // Source 3 takes the current state and then the next one; source 4 takes the next
            // state first.
            case 3:
                current = pass == 1;
                break;
            case 4:
                current = pass != 1;
                break;
            default:
                break;
        }
    return current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
}
}  // namespace

// Without a behaviour player there is no host to lose and the answer is false. Sending a message
// can end the host, so callers ask again afterwards and abandon the evaluation without touching
// more state.
bool BehaviourHostLost(const StateMachineInput& input)
{
    return input.m_BehaviourPlayer != nullptr && !input.m_BehaviourPlayer->IsBehaviourHostAlive();
}

// An id may be a full path, path or name hash. The first state in array order that matches in one
// of the three wins, even if a later state matches by full path. Returns -1 if none does.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i].Get();
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return int32_t(i);
    }
    return -1;
}

// The stored index has a meaning only together with the stored source, which tells whose list it
// counts in. A go-to transition stores -1 and so gives null here, although a transition is
// running.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant,
                                              const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex == -1)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex == -1)
        return constant.m_AnyStateTransitionConstantArray[index].Get();
    return StateAt(constant, memory.m_TransitionSourceStateIndex)
        .m_TransitionConstantArray[index]
        .Get();
}

// A missing parameter or one of the wrong type fails in every mode. If-not is therefore not the
// plain opposite of if: both are false for a parameter that does not exist.
bool TestCondition(const ConditionConstant& condition, const ValueArrayConstant& constant,
                   const ValueArray& values)
{
    const ValueConstant* entry = FindParameter(&constant, condition.m_EventID);
    if (entry == nullptr)
        return false;
    const float threshold = condition.m_EventThreshold;
    const uint32_t type = entry->m_Type;
    const bool isBool = type == kBoolType || type == kTriggerType;
    switch (condition.m_ConditionMode)
    {
        case kConditionIf:
            return isBool && values.m_BoolValues[entry->m_Index];
        case kConditionIfNot:
            return isBool && !values.m_BoolValues[entry->m_Index];
        case kConditionGreater:
        case kConditionLess:
        {
            float value;
            // Integers are compared as floats, which are exact up to 16777216; beyond that,
            // neighbouring integers can compare as the same number.
            if (type == kFloatType)
                value = values.m_FloatValues[entry->m_Index];
            else if (type == kIntType)
                value = float(values.m_IntValues[entry->m_Index]);
            else
                return false;
            // Both comparisons are strict, so a value equal to the threshold passes neither.
            return condition.m_ConditionMode == kConditionGreater ? value > threshold
                                                                  : value < threshold;
        }
        case kConditionEquals:
        case kConditionNotEqual:
        {
            if (type != kIntType)
                return false;
            const bool equal = float(values.m_IntValues[entry->m_Index]) == threshold;
            return condition.m_ConditionMode == kConditionEquals ? equal : !equal;
        }
        default:
            return false;
    }
}

// An empty condition list passes, which lets a selector end its list with an unconditional
// fallback. TestTransition treats an empty list differently.
bool TestConditions(const SelectorTransitionConstant& transition,
                    const ValueArrayConstant& constant, const ValueArray& values)
{
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
        if (!TestCondition(*transition.m_ConditionConstantArray[i].Get(), constant, values))
            return false;
    return true;
}

// Marks the triggers instead of clearing them. The parameter values stay as they are until
// EvaluateController has run its machines, so a trigger used by one machine can still fire a
// transition in another during the same frame.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                     const ValueArrayConstant& constant, bool* triggerFlags)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i].Get();
        // A trigger tested with another mode, such as if-not, is not used up by the transition.
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* entry = FindParameter(&constant, condition.m_EventID);
        if (entry != nullptr && entry->m_Type == kTriggerType)
            triggerFlags[entry->m_Index] = true;
    }
}

// Passes when the exit time was crossed in this step, if there is one, and the conditions hold.
// The overshoot tells how far the state ran past its exit time, as a fraction of the state's
// length.
TransitionTest TestTransition(const TransitionConstant& transition, float previousTime, float time,
                              const ValueArrayConstant& constant, const ValueArray& values)
{
    TransitionTest test{transition.m_ConditionConstantCount > 0, 0};
    if (transition.m_HasExitTime)
    {
        test.m_Pass = false;
        const float exit = transition.m_ExitTime;
        // An exit time up to 1 recurs in every loop, so it is compared with the fractions of the
        // times. One above 1 is met once, for example 2.5 in the middle of the third loop, and is
        // compared with the full times.
        if (exit <= 1)
        {
            const float f0 = previousTime - std::trunc(previousTime);
            const float f1 = time - std::trunc(time);
            // Across a loop the window is [f0 - 1, f1] or [f0, f1 + 1].
            const bool looped = f1 < f0;
            // From 0.9 to 1.1, f0 is 0.9 and f1 is 0.1, so a is -0.1 and b is 1.1. An exit of 0.05
            // passes the first test with overshoot 0.05; an exit of 0.95 passes the second with
            // 0.15.
            const float a = looped ? f0 - 1 : f0;
            const float b = looped ? f1 + 1 : f1;
            // The windows are open at the start and closed at the end, so a step that lands on the
            // exit time fires it and the next step, which starts there, does not fire it again.
            if (a < exit && exit <= f1)
                test = {true, f1 - exit};
            else if (f0 < exit && exit <= b)
                test = {true, b - exit};
            else
                return {};
        }
        else if (previousTime < exit && exit <= time)
            test = {true, time - exit};
        else
            return {};
    }
    else if (transition.m_ConditionConstantCount == 0)
        return {};
    // Conditions are needed in addition to the exit time. For a transition without conditions the
    // loop does nothing and the exit time alone decides.
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount && test.m_Pass; ++i)
        test.m_Pass =
            TestCondition(*transition.m_ConditionConstantArray[i].Get(), constant, values);
    return test;
}

// Follows a destination through entry and exit selectors until it names a state, and returns that
// state's index. A dead end, a cycle or an absent destination gives state 0. The caller has to set
// m_TransitionType first, because the selectors passed on the way are added to it as flags.
uint32_t ResolveDestination(const StateMachineConstant& constant, const ValueArrayConstant& values,
                            const ValueArray& parameters, uint32_t destination,
                            const StateMachineInput& input, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace)
{
    std::fill_n(workspace.m_SelectorVisited, workspace.m_SelectorCount, false);
    for (;;)
    {
        // The 0 returned for a lost host is not a real destination; TryTransitions checks the host
        // before it uses the result.
        if (BehaviourHostLost(input) || destination == kNoDestination)
            return 0;
        // Values below kSelectorDestination are state indices and those above count selectors from
        // it, so kSelectorDestination + 2 is selector 2.
        if (destination < kSelectorDestination)
            return destination;
        const uint32_t selectorIndex = destination - kSelectorDestination;
        // Selectors met again would walk a cycle of entries and exits forever.
        if (workspace.m_SelectorVisited[selectorIndex])
            return 0;
        workspace.m_SelectorVisited[selectorIndex] = true;

        const SelectorStateConstant& selector =
            *constant.m_SelectorStateConstantArray[selectorIndex].Get();
        memory.m_TransitionType |= selector.m_IsEntry ? StateMachineMemory::kTransitionThroughEntry
                                                      : StateMachineMemory::kTransitionThroughExit;
        if (input.m_BehaviourPlayer != nullptr)
        {
            input.m_BehaviourPlayer->SendStateMachineMessage(
                selector.m_FullPathID, selector.m_IsEntry ? kStateMachineEnter : kStateMachineExit);
            // The message may have ended the host, so it is checked before the selector's
            // transitions are walked.
            if (BehaviourHostLost(input))
                return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        // List order is priority: the first transition whose conditions hold is taken and the rest
        // are not tested.
        for (uint32_t i = 0; i < selector.m_TransitionConstantCount && taken == nullptr; ++i)
        {
            const SelectorTransitionConstant& transition =
                *selector.m_TransitionConstantArray[i].Get();
            if (TestConditions(transition, values, parameters))
                taken = &transition;
        }
        if (taken == nullptr)
            return 0;
        // Triggers on the way through selectors are used up as well, in addition to those of the
        // transition that led here.
        ConsumeTriggers(taken->m_ConditionConstantArray.Get(), taken->m_ConditionConstantCount,
                        values, workspace.m_TriggerFlags);
        destination = taken->m_Destination;
    }
}

// Starts the first transition of the list that passes and returns 1, with its overshoot left in
// test for the caller. A return of 0 can also mean that the host was lost halfway, so the caller
// must check for that before it tries another list.
int TryTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count,
                   float previousTime, float time, TransitionTest& test,
                   const StateMachineConstant& constant, const StateMachineInput& input,
                   StateMachineOutput& output, StateMachineMemory& memory,
                   StateMachineWorkspace& workspace, int32_t sourceStateIndex)
{
    const ValueArrayConstant& values = *workspace.m_ValuesConstant;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *transitions[i].Get();
        test = TestTransition(transition, previousTime, time, values, *input.m_Values);
        if (!test.m_Pass)
            continue;
        // Compared with the destination as stored, before selectors are resolved, and just while
        // no transition is running.
        if (!transition.m_CanTransitionToSelf && !memory.m_InTransition &&
            transition.m_DestinationState == uint32_t(memory.m_CurrentStateIndex))
        {
            // The caller reads m_Pass to tell whether a transition began in this frame, so a
            // rejected one must not leave it set.
            test.m_Pass = false;
            continue;
        }
        ConsumeTriggers(transition.m_ConditionConstantArray.Get(),
                        transition.m_ConditionConstantCount, values, workspace.m_TriggerFlags);
        // Must come before m_InTransition is set, since it records whether another transition was
        // still running.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        // Reset before ResolveDestination, which adds its entry and exit flags to this value.
        memory.m_TransitionType = StateMachineMemory::kTransitionOrdinary;
        memory.m_NextStateIndex =
            int32_t(ResolveDestination(constant, values, *input.m_Values,
                                       transition.m_DestinationState, input, memory, workspace));
        if (BehaviourHostLost(input))
            return 0;

        // Index and source are stored as a pair, for GetActiveTransition to find the same entry
        // again in later frames.
        memory.m_TransitionIndex = int32_t(i);
        memory.m_TransitionSourceStateIndex = sourceStateIndex;
        memory.m_TransitionDuration = transition.m_TransitionDuration;
        memory.m_TransitionOffset = transition.m_TransitionOffset;
        memory.m_TransitionTime = 0;
        memory.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : time;
        // Together with the request filled in below, this makes the coming EvaluateState of the
        // next state place its time instead of advancing it.
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition.m_HasFixedDuration;
        if (GotoStateRequest* request = input.m_GotoState)
        {
            // The next state starts at the offset plus the exit overshoot in
            // its own time.
            const float duration = memory.m_CurrentStateDuration;
            *request = GotoStateRequest();
            request->m_NormalizedTime = transition.m_TransitionOffset;
            // The overshoot is turned into seconds because the two states differ in length: 0.1 of
            // a state lasting 2 seconds is 0.2 seconds, which is 0.05 of a next state 4 seconds
            // long. A state at speed 0 has infinite duration, and 0 times infinity would give NaN.
            request->m_TimeOffset = std::isinf(duration) ? 0 : test.m_Overshoot * duration;
        }
        // Written before the next state is evaluated; EvaluateState keeps a message that is
        // already set.
        output.m_NextState.m_StateID = StateAt(constant, memory.m_NextStateIndex).m_FullPathID;
        output.m_NextState.m_Messages = kStateEntered;
        return 1;
    }
    return 0;
}

namespace
{
// A state's blend trees are evaluated in scratch on the stack while the
// workspace's records are complete and this small: the trees' input, leaves,
// node weights and duration live only for one state's evaluation, and the
// stack stays in the cache from one animator to the next.
constexpr uint32_t kStackMotionSets = 4;
constexpr uint32_t kStackLeaves = 16;
constexpr uint32_t kStackNodes = 16;

struct StackTreeScratch
{
    StackTreeScratch() {}  // each evaluation writes what it reads
    // A member of an anonymous union is not constructed by the empty constructor, so declaring the
    // scratch does no work for the leaves.
    union
    {
        BlendTreeLeaf m_Leaves[kStackLeaves];
    };
    float m_NodeWeights[kStackNodes];
    float m_ChildWeights[kStackNodes];
    int32_t m_CropIndices[kStackNodes];
    Vector2f m_SampleVectors[kStackNodes];
    float m_Durations[kStackMotionSets];
};

// The limits are those of the arrays in StackTreeScratch and must change with them. If one is
// exceeded, the workspace's own records are used for the whole state.
bool FitsStackScratch(const StateWorkspace& workspace, uint32_t motionSets)
{
    return workspace.m_RecordsComplete && motionSets <= kStackMotionSets &&
           workspace.m_LeafCapacity <= kStackLeaves && workspace.m_NodeCapacity <= kStackNodes;
}
}  // namespace

// Evaluates the state's blend tree for each motion set, appends the leaves to the output and
// returns the blended duration. Leaves are added after those already there, so the caller clears
// the counts first.
float EvaluateStateLeaves(const StateConstant& state, StateOutput& output,
                          StateWorkspace& workspace, const ValueArrayConstant& values,
                          const StateMachineInput& input, const ClipSet& clipSet, float weightScale)
{
    // The state's own setting is the fallback: it stays in force if no parameter is named, or if
    // the named one is missing or not a bool or trigger.
    bool mirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0)
        ReadBoolParameter(&values, *input.m_Values, state.m_MirrorParamID, mirror);
    float cycle = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        ReadFloatParameter(&values, *input.m_Values, state.m_CycleOffsetParamID, cycle);
    cycle = std::clamp(cycle, 0.0f, 1.0f);
    const float mirrorOffset = mirror ? 0.5f : 0.0f;

    const uint32_t motionSets = std::min(state.m_MotionSetCount, workspace.m_MotionSetCount);
    const bool onStack = FitsStackScratch(workspace, motionSets);
    // One scratch serves the motion sets in turn, because a set's leaves are copied to the output
    // before the next tree overwrites them.
    StackTreeScratch scratch;
    BlendTreeInput stackInput;
    BlendTreeOutput stackOutput;
    BlendTreeWorkspace stackWorkspace;
    if (onStack)
    {
        stackOutput.m_Leaves = scratch.m_Leaves;
        // Takes the workspace's capacity and not the array's size, so both paths stop at the same
        // number of leaves.
        stackOutput.m_LeafCapacity = workspace.m_LeafCapacity;
        // Child weights start at 0 as the records do, for a child that a
        // tree's data leaves unwritten; the tree walk zeroes node weights itself
        // and the sample vectors are written first.
        std::fill_n(scratch.m_ChildWeights, kStackNodes, 0.0f);
        stackWorkspace.m_Capacity = workspace.m_NodeCapacity;
        stackWorkspace.m_NodeWeights = scratch.m_NodeWeights;
        stackWorkspace.m_ChildWeights = scratch.m_ChildWeights;
        stackWorkspace.m_CropIndices = scratch.m_CropIndices;
        stackWorkspace.m_SampleVectors = scratch.m_SampleVectors;
    }
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[i];
        // A motion set without a tree keeps its leaf count of 0, which later reads as the set not
        // playing.
        if (treeIndex == -1)
            continue;
        const LeafInfoConstant& leafInfo = state.m_LeafInfoArray[i];
        BlendTreeInput& treeInput = onStack ? stackInput : workspace.m_BlendTreeInputs[i];
        CreateBlendTreeInput(treeInput, &values, input.m_Values);
        BlendTreeOutput& treeOutput = onStack ? stackOutput : *workspace.m_BlendTreeOutputs[i];
        EvaluateBlendTree(*state.m_BlendTreeConstantArray[uint32_t(treeIndex)].Get(), treeInput,
                          treeOutput,
                          onStack ? stackWorkspace : *workspace.m_BlendTreeWorkspaces[i], clipSet,
                          leafInfo.m_IndexOffset);
        // The next tree overwrites the shared output, and the durations are needed once more after
        // the loop.
        if (onStack)
            scratch.m_Durations[i] = stackOutput.m_Duration;

        MotionSetOutput& motionSet = output.m_MotionSetOutputs[i];
        // The tree's leaves are matched to the state's clip ids in order, each search going on
        // behind the last hit, so a clip used twice gets two slots. With ids 7, 9, 7 and offset
        // 10, two leaves of clip 7 become clip indices 10 and 12.
        uint32_t searchFrom = 0;
        for (uint32_t l = 0; l < treeOutput.m_LeafCapacity; ++l)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[l];
            if (leaf.m_ClipID == kNoClip)
                break;
            uint32_t k = searchFrom;
            while (k < leafInfo.m_Count && leafInfo.m_IDArray[k] != leaf.m_ClipID)
                ++k;
            // A leaf that is not found further on, or an output that is full, ends the set; the
            // leaves after it are dropped.
            if (k == leafInfo.m_Count || motionSet.m_LeafCount == motionSet.m_Capacity)
                break;
            searchFrom = k + 1;
            const uint32_t slot = motionSet.m_LeafCount++;
            motionSet.m_ClipIndex[slot] = leafInfo.m_IndexOffset + k;
            motionSet.m_Weight[slot] = leaf.m_Weight * weightScale;
            // Carries the sign of the state's speed, which EvaluateState leaves out of its time.
            // The speed parameter is not included here and goes out as m_Speed.
            motionSet.m_TimeScale[slot] = state.m_Speed * leaf.m_TimeScale;
            // Two mirrors cancel: a mirrored leaf in a mirrored state plays unmirrored.
            motionSet.m_Mirror[slot] = (leaf.m_Mirror != 0) != mirror;
            // The sum is not wrapped and can exceed 1, for example 0.5 for the mirror plus a cycle
            // of 0.8.
            motionSet.m_CycleOffset[slot] = mirrorOffset + cycle + leaf.m_CycleOffset;
        }
    }

    // Later motion sets override earlier ones in timing as in blending.
    float duration = 0;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[i];
        if (treeIndex == -1)
            continue;
        // With weights 1 and 0.25 and durations of 2 and 4 seconds, set 0 keeps a share of 0.75
        // and set 1 gets 0.25, so the state lasts 1.5 + 1 = 2.5 seconds. A later set without a
        // tree takes nothing away.
        float share = input.m_MotionSetWeights[i];
        for (uint32_t t = i + 1; t < motionSets; ++t)
            if (state.m_BlendTreeConstantIndexArray[t] != -1)
                share *= 1 - input.m_MotionSetWeights[t];
        duration +=
            (onStack ? scratch.m_Durations[i] : workspace.m_BlendTreeOutputs[i]->m_Duration) *
            share;
    }
    return duration;
}

// Evaluates one state's leaves, moves its normalized time and returns the seconds one loop takes
// at its speed. The current flag chooses which pair of time and duration in the memory is read and
// written.
float EvaluateState(const ValueArrayConstant& values, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                    StateWorkspace& workspace, bool current, const ClipSet& clipSet,
                    bool continueDynamicTransition)
{
    ClearLeaves(output, workspace.m_MotionSetCount);
    output.m_IKOnFeet = state.m_IKOnFeet;
    output.m_WriteDefaultValues = state.m_WriteDefaultValues;

    float length = EvaluateStateLeaves(state, output, workspace, values, input, clipSet, 1.0f);
    // A state with no clips has length 0; a length of 1 second keeps the divisions below defined
    // and lets its time, and so its exit times, go on.
    if (length == 0)
        length = 1;
    float speedFactor = 1;
    if (state.m_SpeedParamID != 0)
        ReadFloatParameter(&values, *input.m_Values, state.m_SpeedParamID, speedFactor);
    // Only the state's own speed loses its sign. A negative speed parameter still moves the time
    // backwards.
    const float speed = speedFactor * std::fabs(state.m_Speed);
    const float seconds =
        speed == 0 ? std::numeric_limits<float>::infinity() : length / std::fabs(speed);
    // Times are in loops of the state: 0.1 seconds at speed 1.5 in a state 2 seconds long advance
    // it by 0.075.
    const float increment = speed * input.m_DeltaTime / length;

    GotoStateRequest* request = input.m_GotoState;
    float time, previous;
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // A replay of the current state, or a freshly started transition
        // placing its destination.
        time = request->m_NormalizedTime + request->m_TimeOffset / length;
        // A placed state has no real previous time, so one is made up an ordinary step back; later
        // readers then see a step of the usual size.
        previous = time - increment;
        memory.m_ActiveGotoState = false;
        // Offset and flag are cleared once used, so that the next evaluation advances the time
        // normally.
        request->m_TimeOffset = 0;
    }
    else if (continueDynamicTransition && request != nullptr)
    {
        // The go-to step has already stored the requested normalized time, transition time
        // included, so just the offset in seconds is left to add.
        time = memory.m_NextStatePreviousTime + request->m_TimeOffset / length;
        previous = time - increment;
        request->m_TimeOffset = 0;
    }
    else
    {
        previous = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        time = previous + increment;
    }

    if (current)
    {
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = seconds;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = seconds;
    }
    output.m_NormalizedTime = time;
    output.m_PreviousNormalizedTime = previous;
    output.m_Speed = speedFactor;
    output.m_StateID = state.m_FullPathID;
    // A state entered in this frame already has its message; the others get one here.
    if (output.m_Messages == kStateMessagesUnset)
        output.m_Messages = input.m_FirstEval == 1 ? kStateEntered : kStateUpdated;
    return seconds;
}

// Runs one machine for the frame. The numbered steps depend on their order: a replay request is
// used up by the current state, a go-to request shuts out the transition lists, and the next state
// is evaluated after both could have chosen it.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ClipSet& clipSet)
{
    // The current and the next state share this workspace, so the next one overwrites the tree
    // records; what has to last is already in the outputs.
    StateWorkspace& stateWorkspace = *workspace.m_StateWorkspace;
    const ValueArrayConstant& values = *workspace.m_ValuesConstant;
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    const uint32_t motionSets = std::min(memory.m_MotionSetCount, output.m_MotionSetCount);

    // 1-2. Reset the output.
    output.m_BlendFactor = 0;
    output.m_Interrupted = false;
    ClearLeaves(output.m_CurrentState, output.m_MotionSetCount);
    ClearLeaves(output.m_NextState, output.m_MotionSetCount);
    if (constant.m_StateConstantCount == 0)
    {
        std::fill_n(autoWeights, memory.m_MotionSetCount, 0.0f);
        return;
    }
    // Must precede the evaluations, since EvaluateState fills in a message only where it finds
    // this mark.
    output.m_CurrentState.m_Messages = kStateMessagesUnset;
    output.m_NextState.m_Messages = kStateMessagesUnset;

    // 3-4. The current state, and which motion sets it plays.
    const float currentSeconds =
        EvaluateState(values, StateAt(constant, memory.m_CurrentStateIndex), input, memory,
                      output.m_CurrentState, stateWorkspace, true, clipSet, false);
    for (uint32_t i = 0; i < motionSets; ++i)
        autoWeights[i] = HasLeaves(output.m_CurrentState, i) ? 1.0f : 0.0f;

    // 5-6. A go-to request for another state starts a dynamic transition.
    const bool wasInTransition = memory.m_InTransition;
    bool gotoStarted = false;
    // A request without a state id was taken by the current state above, which cleared the flag,
    // so what remains names a state.
    if (memory.m_ActiveGotoState && input.m_GotoState != nullptr)
    {
        const GotoStateRequest& request = *input.m_GotoState;
        const int32_t state = FindStateIndex(constant, request.m_StateID);
        // An id that matches no state starts nothing, and the transition lists are tried as usual.
        if (state != -1)
        {
            gotoStarted = true;
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = state;
            // A go-to transition has no entry in the constant, so there is no index to keep;
            // m_InDynamicTransition is what identifies it.
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request.m_TransitionDuration;
            memory.m_TransitionOffset = request.m_NormalizedTime;
            memory.m_TransitionTime = request.m_TransitionTime;
            memory.m_FixedTransition = request.m_FixedDuration;
            memory.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            output.m_Interrupted = wasInTransition;
            output.m_NextState.m_StateID = request.m_StateID;
            output.m_NextState.m_Messages = kStateEntered;
        }
    }

    // 7-8. Transition passes.
    const TransitionConstant* active = gotoStarted || memory.m_InDynamicTransition
                                           ? nullptr
                                           : GetActiveTransition(constant, memory);
    TransitionTest test;
    // While a go-to transition runs, the lists are not tried, so nothing but another go-to request
    // can interrupt it.
    if (!gotoStarted && !memory.m_InDynamicTransition)
    {
        const uint32_t passes = PassCount(active);
        const bool ordered = wasInTransition && active != nullptr && active->m_OrderedInterruption;
        const int32_t sourcePass = ordered ? SourcePass(*active, memory) : -1;
        // The running transition's index is a limit only in the list it came from. If its source
        // is neither the any-state list nor the current state, the list walked in that pass
        // belongs to another state and is tried in full.
        const bool limitSourcePass =
            memory.m_TransitionSourceStateIndex == -1 ||
            memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex;
        // Keeps the -1 of no transition from turning into a huge unsigned count.
        const uint32_t activeIndex = uint32_t(std::max(memory.m_TransitionIndex, 0));
        // Exit times are tested against the current state's step in every pass, also for
        // transitions from the next state's list.
        const float previousTime = output.m_CurrentState.m_PreviousNormalizedTime;
        const float time = output.m_CurrentState.m_NormalizedTime;
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            const int32_t source = PassSource(pass, active, memory);
            const OffsetPtr<TransitionConstant>* list;
            uint32_t count;
            if (source == -1)
            {
                list = constant.m_AnyStateTransitionConstantArray.Get();
                count = constant.m_AnyStateTransitionConstantCount;
            }
            else
            {
                const StateConstant& state = StateAt(constant, source);
                list = state.m_TransitionConstantArray.Get();
                count = state.m_TransitionConstantCount;
            }
            if (sourcePass != -1)
            {
                // Under ordered interruption only entries ahead of the running transition may
                // replace it. If it is any-state entry 2, pass 0 tries entries 0 and 1 and the
                // later passes try nothing.
                if (int32_t(pass) > sourcePass)
                    count = 0;
                else if (int32_t(pass) == sourcePass && limitSourcePass)
                    count = std::min(count, activeIndex);
            }
            const bool started =
                count != 0 && TryTransitions(list, count, previousTime, time, test, constant, input,
                                             output, memory, workspace, source) != 0;
            // Return at once: a transition may be half written in the memory, and its next state
            // must not be evaluated.
            if (BehaviourHostLost(input))
                return;
            output.m_Interrupted = started && wasInTransition;
            if (started)
                break;
        }
    }

    // 9. Advance, evaluate and complete the transition.
    if (!memory.m_InTransition)
        return;
    // A fixed transition measures its duration in seconds, any other in loops of the current
    // state.
    const bool fixed =
        memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    const float d = currentSeconds;
    // A transition that fired in this frame advances by its overshoot alone, not by the whole
    // step. One already running, not fixed, with a duration of 0.25 in a state of 2 seconds, moves
    // 0.1 / 2 / 0.25 = 0.2 in a step of 0.1 seconds.
    const float base = test.m_Pass ? 0 : input.m_DeltaTime / (fixed || d == 0 ? 1.0f : d);
    // An overshoot of 0 adds nothing, also from a state of infinite duration.
    const float overshoot = test.m_Overshoot != 0 ? test.m_Overshoot * (fixed ? d : 1.0f) : 0;
    // A duration of 0 completes at once, without a division by zero.
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0 ? 1.0f : (base + overshoot) / memory.m_TransitionDuration;
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

    // gotoStarted is true just in the frame of the request, so the time is placed once and
    // advances normally afterwards.
    EvaluateState(values, StateAt(constant, memory.m_NextStateIndex), input, memory,
                  output.m_NextState, stateWorkspace, false, clipSet, gotoStarted);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const bool inCurrent = HasLeaves(output.m_CurrentState, i);
        const bool inNext = HasLeaves(output.m_NextState, i);
        // A motion set played by one of the two states fades with the transition: at a blend
        // factor of 0.3 it gets 0.3 if the next state has it and 0.7 if the current one does.
        // Played by both it stays at 1, by neither at 0.
        if (inNext && !inCurrent)
            autoWeights[i] = output.m_BlendFactor;
        else if (inCurrent && !inNext)
            autoWeights[i] = 1 - output.m_BlendFactor;
    }

    // Completion moves the memory on to the next state but leaves the outputs in place: in this
    // frame m_CurrentState is still the old state, now marked as exited, and the roles change with
    // the next evaluation.
    if (memory.m_TransitionTime >= 1)
    {
        // The exit fields have to be copied before the current state is overwritten below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.m_CurrentState.m_Messages = kStateExited;
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0;
        memory.m_TransitionOffset = 0;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        // The new current state goes on from the time it reached as the next state, so it does not
        // jump.
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        output.m_BlendFactor = 1;
    }
}

// Returns true if the behaviour host was lost, in which case the evaluation is incomplete and the
// caller must stop; a null controller returns false with nothing changed.
bool EvaluateController(const AvatarInput& input, AvatarMemory& memory, AvatarWorkspace& workspace,
                        const ControllerConstant* controller, const ClipSet& clipSet)
{
    if (controller == nullptr)
        return false;
    workspace.m_IKOnFeet = false;
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    ControllerWorkspace& controllerWorkspace = *workspace.m_ControllerWorkspace;
    ValueArray& values = *controllerMemory.m_Values.Get();
    bool* triggers = controllerWorkspace.m_TriggerFlags;
    const uint32_t triggerSlots =
        std::min(values.m_BoolCount, controllerWorkspace.m_TriggerFlagCount);
    // The flags are shared by the machines and gather over the whole loop, so they are reset here
    // and not per machine.
    std::fill_n(triggers, triggerSlots, false);

    for (uint32_t i = 0; i < controller->m_StateMachineCount; ++i)
    {
        StateMachineInput machineInput;
        // One weight array serves the machines in turn; it is refilled for each and must not be
        // read after that machine's evaluation.
        float* weights = controllerWorkspace.m_MotionSetWeights;
        std::fill_n(weights, controllerWorkspace.m_MotionSetCount, 0.0f);
        for (uint32_t j = 0; j < controller->m_LayerCount; ++j)
        {
            const LayerConstant& layer = *controller->m_LayerArray[j].Get();
            if (layer.m_StateMachineIndex != i)
                continue;
            const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
            if (motionSet == 0)
            {
                weights[0] = 1;
                // Requests are stored per layer, and a machine obeys the one of the layer that
                // plays its motion set 0. Requests for layers on other motion sets are not read.
                if (input.m_GotoStateRequests != nullptr)
                    machineInput.m_GotoState = &input.m_GotoStateRequests[j];
            }
            else
                weights[motionSet] =
                    layer.m_SyncedLayerAffectsTiming ? controllerMemory.m_LayerWeights[j] : 0;
        }
        machineInput.m_DeltaTime = input.m_DeltaTime;
        machineInput.m_Values = &values;
        machineInput.m_MotionSetWeights = weights;
        machineInput.m_FirstEval = controllerMemory.m_FirstEval;
        machineInput.m_BehaviourPlayer = input.m_BehaviourPlayer;
        StateMachineWorkspace& machineWorkspace = *controllerWorkspace.m_StateMachineWorkspaces[i];
        // Set before the call, since EvaluateStateMachine finds the parameter descriptions and the
        // trigger flags through its workspace.
        machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
        machineWorkspace.m_TriggerFlags = triggers;

        StateMachineOutput& output = *controllerWorkspace.m_StateMachineOutputs[i];
        EvaluateStateMachine(*controller->m_StateMachineArray[i].Get(), machineInput, output,
                             *controllerMemory.m_StateMachineMemory[i].Get(), machineWorkspace,
                             clipSet);
        // Leaves before the triggers are cleared, so no further parameter is written once the host
        // is gone.
        if (BehaviourHostLost(machineInput))
            return true;
        if (output.m_CurrentState.m_IKOnFeet || output.m_NextState.m_IKOnFeet)
            workspace.m_IKOnFeet = true;
    }

    // Just the triggers some transition used are cleared; one that was set but not used stays set
    // for later frames.
    for (uint32_t slot = 0; slot < triggerSlots; ++slot)
        if (triggers[slot])
            values.m_BoolValues[slot] = false;
    return false;
}
}  // namespace movira
