/*
 * Turns plain vector-based descriptions of an animation controller into the linked constant
 * records that the runtime evaluates, and wraps an animator around such a controller so that it
 * can be stepped, fired and inspected. Building runs from the top down: parameters with their
 * defaults, layers, then each machine with its transitions, selectors and states, and last each
 * state's blend trees. The records come from the caller's allocator and the builders free none of
 * them. The animator side owns its clips and an empty set of bound values, and reaches parameters
 * by ID through the value slots handed out while building.
 */
#include "Runtime/Animation/Controller/Tests/ControllerSpec.h"

#include <algorithm>

#include "Runtime/Animation/Controller/ParameterValues.h"

namespace movira
{
namespace
{
// Writes count and pointer together, so a record's count always matches the array beside it. An
// empty vector gives count 0 and a zero-length allocation.
template <class T>
void SetArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& data,
              const std::vector<T>& values)
{
    count = uint32_t(values.size());
    T* elements = allocator.ConstructArray<T>(values.size());
    std::copy(values.begin(), values.end(), elements);
    data.Set(elements);
}

// Makes two levels: one array of n pointers, and a separately constructed record behind each of
// them. The returned start of the array lets a caller fill the records by index; with n = 0 there
// is no element that may be touched.
template <class T>
OffsetPtr<T>* SetRecords(memory::Allocator& allocator, uint32_t& count,
                         OffsetPtr<OffsetPtr<T>>& data, size_t n)
{
    count = uint32_t(n);
    data.Set(allocator.ConstructArray<OffsetPtr<T>>(n));
    for (size_t i = 0; i < n; ++i)
        data[i].Set(allocator.Construct<T>());
    return data.Get();
}

// Record i takes condition i, so the order of the description is the order in the constant.
void SetConditions(memory::Allocator& allocator, uint32_t& count,
                   OffsetPtr<OffsetPtr<ConditionConstant>>& data,
                   const std::vector<ConditionSpec>& conditions)
{
    SetRecords(allocator, count, data, conditions.size());
    for (size_t i = 0; i < conditions.size(); ++i)
    {
        ConditionConstant& condition = *data[i].Get();
        condition.m_ConditionMode = conditions[i].mode;
        condition.m_EventID = conditions[i].parameter;
        condition.m_EventThreshold = conditions[i].threshold;
    }
}

// The records must exist before the loop, because each one then receives its own nested condition
// array.
void SetTransitions(memory::Allocator& allocator, uint32_t& count,
                    OffsetPtr<OffsetPtr<TransitionConstant>>& data,
                    const std::vector<TransitionSpec>& transitions)
{
    SetRecords(allocator, count, data, transitions.size());
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        const TransitionSpec& spec = transitions[i];
        TransitionConstant& transition = *data[i].Get();
        SetConditions(allocator, transition.m_ConditionConstantCount,
                      transition.m_ConditionConstantArray, spec.conditions);
        // The destination is copied as a plain number and not followed here, so a transition may
        // name a state that is built later, or the very state it belongs to.
        transition.m_DestinationState = spec.destination;
        transition.m_TransitionDuration = spec.duration;
        transition.m_TransitionOffset = spec.offset;
        transition.m_ExitTime = spec.exitTime;
        transition.m_HasExitTime = spec.hasExitTime;
        transition.m_HasFixedDuration = spec.fixed;
        transition.m_InterruptionSource = spec.interruptionSource;
        transition.m_OrderedInterruption = spec.ordered;
        transition.m_CanTransitionToSelf = spec.toSelf;
    }
}

// Collects the clips in node order and keeps duplicates: nodes with clips 4, none, 4 give {4, 4}.
// Two leaves on one clip therefore count as two leaves in the numbering done by BuildController.
std::vector<uint32_t> LeafClips(const std::vector<NodeSpec>& nodes)
{
    std::vector<uint32_t> clips;
    for (const NodeSpec& node : nodes)
        if (node.clip != kNoClip)
            clips.push_back(node.clip);
    return clips;
}

// Returns the parameter table and hands back, through defaults, a value array filled with the
// start values. The table has to be complete before CreateValueArray is called, since the array is
// made from it.
ValueArrayConstant* BuildParameters(const std::vector<ParameterSpec>& parameters,
                                    memory::Allocator& allocator, ValueArray*& defaults)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    std::vector<ValueConstant> entries(parameters.size());
    uint32_t bools = 0, ints = 0, floats = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        entries[i].m_ID = parameters[i].id;
        entries[i].m_Type = parameters[i].type;
        const uint32_t type = parameters[i].type;
        // Each value type counts its own slots, so an index means nothing without its type. The
        // types float, trigger, bool, float get the indices 0, 0, 1, 1: whatever is neither float
        // nor int shares the bool slots.
        entries[i].m_Index = type == kFloatType ? floats++ : type == kIntType ? ints++ : bools++;
    }
    SetArray(allocator, constant->m_Count, constant->m_ValueArray, entries);
    defaults = CreateValueArray(*constant, allocator);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const uint32_t slot = entries[i].m_Index;
        // The description holds every default as a float. An int drops its fraction, so 2.7
        // becomes 2, and a bool or trigger is true for anything but 0.
        const float value = parameters[i].value;
        if (parameters[i].type == kFloatType)
            defaults->m_FloatValues[slot] = value;
        else if (parameters[i].type == kIntType)
            defaults->m_IntValues[slot] = int32_t(value);
        else
            defaults->m_BoolValues[slot] = value != 0;
    }
    return constant;
}
}  // namespace

NodeSpec Leaf(uint32_t clip, float duration)
{
    NodeSpec node;
    node.clip = clip;
    node.duration = duration;
    return node;
}

ConditionSpec If(uint32_t parameter)
{
    return {kConditionIf, parameter, 0};
}

// Offset, exit time and interruption stay at the defaults of TransitionSpec; a caller who needs
// others changes the returned value before building.
TransitionSpec OnTrigger(uint32_t destination, uint32_t trigger, float duration)
{
    TransitionSpec transition;
    transition.destination = destination;
    transition.conditions = {If(trigger)};
    transition.duration = duration;
    transition.fixed = true;
    return transition;
}

// The nested braces mean one motion set whose tree is a single leaf. In a machine with more motion
// sets the remaining ones find no tree here and get index -1 in BuildController.
StateSpec OneClipState(uint32_t id, uint32_t clip, std::vector<TransitionSpec> transitions)
{
    StateSpec state;
    state.id = id;
    state.trees = {{Leaf(clip)}};
    state.transitions = std::move(transitions);
    return state;
}

// Keeps the nodes in the given order, which matters because children are stored as indices and not
// as pointers: moving a node would redirect its parents.
BlendTreeConstant* BuildBlendTree(const std::vector<NodeSpec>& nodes,
                                  memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>();
    SetRecords(allocator, tree->m_NodeCount, tree->m_NodeArray, nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const NodeSpec& spec = nodes[i];
        BlendTreeNodeConstant& node = *tree->m_NodeArray[i].Get();
        node.m_BlendType = spec.type;
        node.m_BlendEventID = spec.parameter;
        node.m_BlendEventYID = spec.parameterY;
        SetArray(allocator, node.m_ChildCount, node.m_ChildIndices, spec.children);
        node.m_ClipID = spec.clip;
        node.m_Duration = spec.duration;
        node.m_CycleOffset = spec.cycleOffset;
        node.m_Mirror = spec.mirror;
        // All three kinds of blend data are made for each node whatever its blend type, so none of
        // the three pointers is left unset. Those the description doesn't use hold empty arrays
        // with count 0.
        Blend1dDataConstant* oneD = allocator.Construct<Blend1dDataConstant>();
        SetArray(allocator, oneD->m_ChildCount, oneD->m_ChildThresholdArray, spec.thresholds);
        node.m_Blend1dData.Set(oneD);
        Blend2dDataConstant* twoD = allocator.Construct<Blend2dDataConstant>();
        SetArray(allocator, twoD->m_ChildPositionCount, twoD->m_ChildPositionArray, spec.positions);
        node.m_Blend2dData.Set(twoD);
        BlendDirectDataConstant* direct = allocator.Construct<BlendDirectDataConstant>();
        SetArray(allocator, direct->m_ChildBlendEventIDCount, direct->m_ChildBlendEventIDArray,
                 spec.directParameters);
        direct->m_NormalizedBlendValues = spec.normalized;
        node.m_BlendDirectData.Set(direct);
    }
    return tree;
}

// Builds the whole constant in one pass. Layers name their machine by index, so they can be
// written before any machine exists. Pass leafCount to learn how many leaf clips the controller
// has in total, or null to do without it.
ControllerConstant* BuildController(const ControllerSpec& spec, memory::Allocator& allocator,
                                    uint32_t* leafCount)
{
    ControllerConstant* controller = allocator.Construct<ControllerConstant>();
    ValueArray* defaults = nullptr;
    controller->m_Values.Set(BuildParameters(spec.parameters, allocator, defaults));
    controller->m_DefaultValues.Set(defaults);

    OffsetPtr<LayerConstant>* layers =
        SetRecords(allocator, controller->m_LayerCount, controller->m_LayerArray, spec.layers.size());
    for (size_t i = 0; i < spec.layers.size(); ++i)
    {
        LayerConstant& layer = *layers[i].Get();
        layer.m_StateMachineIndex = spec.layers[i].machine;
        layer.m_StateMachineMotionSetIndex = spec.layers[i].motionSet;
        layer.m_DefaultWeight = spec.layers[i].weight;
        layer.m_SyncedLayerAffectsTiming = spec.layers[i].syncedTiming;
    }

    // Runs on across all machines, states and motion sets and is never reset, so each leaf clip of
    // the controller gets a number of its own.
    uint32_t leafBase = 0;
    OffsetPtr<StateMachineConstant>* machines =
        SetRecords(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray,
                   spec.machines.size());
    for (size_t m = 0; m < spec.machines.size(); ++m)
    {
        const MachineSpec& machineSpec = spec.machines[m];
        StateMachineConstant& machine = *machines[m].Get();
        machine.m_DefaultState = machineSpec.defaultState;
        machine.m_MotionSetCount = machineSpec.motionSets;
        // Any-state transitions use the same record type as a state's own transitions, but hang on
        // the machine.
        SetTransitions(allocator, machine.m_AnyStateTransitionConstantCount,
                       machine.m_AnyStateTransitionConstantArray, machineSpec.anyState);
        OffsetPtr<SelectorStateConstant>* selectors =
            SetRecords(allocator, machine.m_SelectorStateConstantCount,
                       machine.m_SelectorStateConstantArray, machineSpec.selectors.size());
        for (size_t s = 0; s < machineSpec.selectors.size(); ++s)
        {
            SelectorStateConstant& selector = *selectors[s].Get();
            selector.m_IsEntry = machineSpec.selectors[s].entry;
            selector.m_FullPathID = machineSpec.selectors[s].id;
            const auto& routes = machineSpec.selectors[s].routes;
            // Selector transitions carry just a destination and conditions, with no duration or
            // offset, so SetTransitions can't be used for them.
            OffsetPtr<SelectorTransitionConstant>* transitions =
                SetRecords(allocator, selector.m_TransitionConstantCount,
                           selector.m_TransitionConstantArray, routes.size());
            for (size_t r = 0; r < routes.size(); ++r)
            {
                transitions[r].Get()->m_Destination = routes[r].destination;
                SetConditions(allocator, transitions[r].Get()->m_ConditionConstantCount,
                              transitions[r].Get()->m_ConditionConstantArray, routes[r].conditions);
            }
        }

        OffsetPtr<StateConstant>* states =
            SetRecords(allocator, machine.m_StateConstantCount, machine.m_StateConstantArray,
                       machineSpec.states.size());
        for (size_t s = 0; s < machineSpec.states.size(); ++s)
        {
            const StateSpec& stateSpec = machineSpec.states[s];
            StateConstant& state = *states[s].Get();
            // One ID serves as name, path and full path, so a lookup by any of the three finds the
            // state under the same number.
            state.m_NameID = state.m_PathID = state.m_FullPathID = stateSpec.id;
            state.m_Speed = stateSpec.speed;
            state.m_SpeedParamID = stateSpec.speedParameter;
            state.m_MirrorParamID = stateSpec.mirrorParameter;
            state.m_CycleOffsetParamID = stateSpec.cycleParameter;
            state.m_CycleOffset = stateSpec.cycleOffset;
            state.m_Mirror = stateSpec.mirror;
            state.m_IKOnFeet = stateSpec.ikOnFeet;
            SetTransitions(allocator, state.m_TransitionConstantCount,
                           state.m_TransitionConstantArray, stateSpec.transitions);

            const uint32_t motionSets = machineSpec.motionSets;
            // Maps each motion set to a place in the compacted tree list, with -1 for none. With
            // three motion sets and the trees A, empty, B the indices become 0, -1, 1 and two
            // trees are stored. Trees beyond the machine's motion set count are dropped.
            std::vector<int32_t> treeIndices(motionSets, -1);
            // Holds pointers into the description, which stays unchanged while the state is built,
            // so they remain valid until the trees are made below.
            std::vector<const std::vector<NodeSpec>*> trees;
            for (uint32_t i = 0; i < motionSets && i < stateSpec.trees.size(); ++i)
                if (!stateSpec.trees[i].empty())
                {
                    treeIndices[i] = int32_t(trees.size());
                    trees.push_back(&stateSpec.trees[i]);
                }
            SetArray(allocator, state.m_MotionSetCount, state.m_BlendTreeConstantIndexArray,
                     treeIndices);
            // There is one entry per motion set, not per tree, so it is indexed like treeIndices.
            // A motion set without a tree keeps its entry as constructed.
            LeafInfoConstant* leafInfo = allocator.ConstructArray<LeafInfoConstant>(motionSets);
            state.m_LeafInfoArray.Set(leafInfo);
            for (uint32_t i = 0; i < motionSets; ++i)
                if (treeIndices[i] != -1)
                {
                    const std::vector<uint32_t> clips = LeafClips(*trees[size_t(treeIndices[i])]);
                    SetArray(allocator, leafInfo[i].m_Count, leafInfo[i].m_IDArray, clips);
                    // The offset is taken before the base moves on: if the first tree has two leaf
                    // clips and the next has one, their offsets are 0 and 2 and the base ends at
                    // 3.
                    leafInfo[i].m_IndexOffset = leafBase;
                    leafBase += uint32_t(clips.size());
                }
            // Sized by the trees really present, so every stored index other than -1 points at a
            // built tree.
            OffsetPtr<BlendTreeConstant>* treeRecords =
                allocator.ConstructArray<OffsetPtr<BlendTreeConstant>>(trees.size());
            state.m_BlendTreeCount = uint32_t(trees.size());
            state.m_BlendTreeConstantArray.Set(treeRecords);
            for (size_t t = 0; t < trees.size(); ++t)
                treeRecords[t].Set(BuildBlendTree(*trees[t], allocator));
        }
    }
    if (leafCount != nullptr)
        *leafCount = leafBase;
    return controller;
}

// Takes its arguments by value and moves them in, so a caller's machine description can be used
// again. The one layer has the default settings of LayerSpec.
ControllerSpec SingleMachine(std::vector<ParameterSpec> parameters, MachineSpec machine)
{
    ControllerSpec spec;
    spec.parameters = std::move(parameters);
    spec.machines.push_back(std::move(machine));
    spec.layers.push_back(LayerSpec());
    return spec;
}

// Sets up an animator for looking at state machine behaviour: the bound values are an empty table,
// and each clip entry gets a muscle clip of its own whose length can be changed later. The
// controller is kept by reference and must outlive this object.
AnimatorRecords::AnimatorRecords(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& allocator)
    : m_Controller(controller), m_Allocator(allocator)
{
    m_BoundValues = allocator.Construct<ValueArrayConstant>();
    m_Defaults = CreateValueArray(*m_BoundValues, allocator);
    m_Animator = std::make_unique<LayerAnimator>(controller, *m_BoundValues, *m_Defaults,
                                                 clipCount, allocator);
    // The entries must be filled before Start, which makes the controller's workspace and the clip
    // memories from this clip set.
    ClipSet& clipSet = m_Animator->Clips();
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        m_Clips.push_back(allocator.Construct<ClipMuscleConstant>());
        clipSet.m_Clips[i].m_Clip = m_Clips.back();
        clipSet.m_Clips[i].m_ClipIndex = int32_t(i);
    }
    m_Animator->Start(false);
}

// The animator goes first because it holds pointers to the clips, the defaults and the bound
// values freed after it. The defaults are destroyed before the table they were made from.
AnimatorRecords::~AnimatorRecords()
{
    m_Animator.reset();
    for (ClipMuscleConstant* clip : m_Clips)
        m_Allocator.Deallocate(clip);
    DestroyValueArray(m_Defaults, m_Allocator);
    m_Allocator.Deallocate(m_BoundValues);
}

// Runs the state machines without the layer evaluation, so outputs and memory change but no values
// are blended. The result is that of LayerAnimator::StepController.
bool AnimatorRecords::Step(float deltaTime, IBehaviourPlayer* player)
{
    return m_Animator->StepController(deltaTime, player);
}

// The trigger is set before the step, so the transition it allows can start within this same call.
bool AnimatorRecords::Fire(uint32_t trigger, float deltaTime, IBehaviourPlayer* player)
{
    SetBool(trigger, true);
    return Step(deltaTime, player);
}

// The clip set points at this same record, so a new length is seen without starting the animator
// again.
void AnimatorRecords::SetClipLength(uint32_t entry, float seconds)
{
    m_Clips[entry]->m_StartTime = 0;
    m_Clips[entry]->m_StopTime = seconds;
}

// Indexed by state machine, not by layer; the two differ when a layer has no machine or shares
// one.
StateMachineOutput& AnimatorRecords::Output(uint32_t machine)
{
    return *Workspace().m_StateMachineOutputs[machine];
}

StateMachineMemory& AnimatorRecords::Memory(uint32_t machine)
{
    return *Controller().m_StateMachineMemory[machine].Get();
}

// Reads the live value in the controller memory, not the default. The answer is false when
// ReadBoolParameter writes nothing.
bool AnimatorRecords::Bool(uint32_t parameter) const
{
    bool value = false;
    ReadBoolParameter(m_Controller.m_Values.Get(), *m_Animator->Controller().m_Values.Get(),
                      parameter, value);
    return value;
}

// Needs the ID of a parameter in this controller whose type is bool or trigger: the entry found is
// used straight away, and its index counts within the bool slots.
void AnimatorRecords::SetBool(uint32_t parameter, bool value)
{
    const ValueConstant* entry = FindParameter(m_Controller.m_Values.Get(), parameter);
    Controller().m_Values.Get()->m_BoolValues[entry->m_Index] = value;
}

// Follows the same rule as SetBool, but for float parameters, as the index counts within the float
// slots.
void AnimatorRecords::SetFloat(uint32_t parameter, float value)
{
    const ValueConstant* entry = FindParameter(m_Controller.m_Values.Get(), parameter);
    Controller().m_Values.Get()->m_FloatValues[entry->m_Index] = value;
}
}  // namespace movira
