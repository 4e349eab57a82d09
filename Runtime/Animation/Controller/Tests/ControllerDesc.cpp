/*
 * Turns the plain description structs that tests write into the records the controller code reads,
 * and runs a LayerAnimator over such records. BuildController works downwards from parameters and
 * layers to machines, selectors, states and their blend trees, taking memory from the caller's
 * allocator, which must outlive the result. SetArray and SetRecords do the common work of storing
 * a count along with its array. AnimatorRecords owns the clips and value tables that the animator
 * refers to, and offers short calls to step it and to reach its parameters, outputs and memory.
 */
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"

#include <algorithm>

#include "Runtime/Animation/Controller/ParameterValues.h"

namespace movira
{
namespace
{
// Stores a flat array of values and its count together, so that the two cannot disagree. The
// values are copied, so the vector may be a temporary. An empty vector gives count 0.
template <class T>
void SetArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& data,
              const std::vector<T>& values)
{
    count = uint32_t(values.size());
    T* elements = allocator.ConstructArray<T>(values.size());
    std::copy(values.begin(), values.end(), elements);
    data.Set(elements);
}

// Stores an array of n pointers, each to a default-constructed record of its own, and returns the
// first pointer so that the caller can fill the records in.
template <class T>
OffsetPtr<T>* SetRecords(memory::Allocator& allocator, uint32_t& count,
                         OffsetPtr<OffsetPtr<T>>& data, size_t n)
{
    count = uint32_t(n);
    // The pointer array must be in place before the loop, which reaches its elements through data.
    data.Set(allocator.ConstructArray<OffsetPtr<T>>(n));
    for (size_t i = 0; i < n; ++i)
        data[i].Set(allocator.Construct<T>());
    return data.Get();
}

void SetConditions(memory::Allocator& allocator, uint32_t& count,
                   OffsetPtr<OffsetPtr<ConditionConstant>>& data,
                   const std::vector<ConditionDesc>& conditions)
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

// Shared by a state's own transitions and a machine's any-state transitions. The order of the
// descriptions is kept.
void SetTransitions(memory::Allocator& allocator, uint32_t& count,
                    OffsetPtr<OffsetPtr<TransitionConstant>>& data,
                    const std::vector<TransitionDesc>& transitions)
{
    SetRecords(allocator, count, data, transitions.size());
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        const TransitionDesc& desc = transitions[i];
        TransitionConstant& transition = *data[i].Get();
        // Each transition carries its own condition list. With no conditions the count is 0.
        SetConditions(allocator, transition.m_ConditionConstantCount,
                      transition.m_ConditionConstantArray, desc.conditions);
        transition.m_DestinationState = desc.destination;
        transition.m_TransitionDuration = desc.duration;
        transition.m_TransitionOffset = desc.offset;
        transition.m_ExitTime = desc.exitTime;
        transition.m_HasExitTime = desc.hasExitTime;
        transition.m_HasFixedDuration = desc.fixed;
        transition.m_InterruptionSource = desc.interruptionSource;
        transition.m_OrderedInterruption = desc.ordered;
        transition.m_CanTransitionToSelf = desc.toSelf;
    }
}

// Lists the clip ids of the leaves in node order, passing over inner nodes, which have kNoClip. A
// clip played by two leaves appears twice, so the length is the number of leaves and not of
// distinct clips.
std::vector<uint32_t> LeafClips(const std::vector<NodeDesc>& nodes)
{
    std::vector<uint32_t> clips;
    for (const NodeDesc& node : nodes)
        if (node.clip != kNoClip)
            clips.push_back(node.clip);
    return clips;
}

// Builds the table of parameters and, through defaults, the values they start with. Both come from
// the allocator and belong to the caller.
ValueArrayConstant* BuildParameters(const std::vector<ParameterDesc>& parameters,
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
        // Each type counts its own slots, because the values live in separate arrays: a float, a
        // bool and another float get the indices 0, 0 and 1. Whatever is neither float nor int is
        // stored as a bool, triggers included.
        entries[i].m_Index = type == kFloatType ? floats++ : type == kIntType ? ints++ : bools++;
    }
    SetArray(allocator, constant->m_Count, constant->m_ValueArray, entries);
    // Comes after the entries are stored, since the value arrays are laid out from the finished
    // table.
    defaults = CreateValueArray(*constant, allocator);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const uint32_t slot = entries[i].m_Index;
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

NodeDesc Leaf(uint32_t clip, float duration)
{
    NodeDesc node;
    node.clip = clip;
    node.duration = duration;
    return node;
}

// The condition looks only at the parameter, so the threshold is a plain 0.
ConditionDesc If(uint32_t parameter)
{
    return {kConditionIf, parameter, 0};
}

// Builds a transition guarded by a single bool or trigger parameter. Fields not set here, such as
// exit time and interruption, keep the defaults of TransitionDesc.
TransitionDesc OnTrigger(uint32_t destination, uint32_t trigger, float duration)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = {If(trigger)};
    transition.duration = duration;
    transition.fixed = true;
    return transition;
}

StateDesc OneClipState(uint32_t id, uint32_t clip, std::vector<TransitionDesc> transitions)
{
    StateDesc state;
    state.id = id;
    // The outer list holds one tree for each motion set and the inner one that tree's nodes, so
    // this is one motion set with a single leaf.
    state.trees = {{Leaf(clip)}};
    state.transitions = std::move(transitions);
    return state;
}

// Makes one record for each description at the same index, so child indices carry over unchanged.
// They are not checked against the number of nodes.
BlendTreeConstant* BuildBlendTree(const std::vector<NodeDesc>& nodes, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>();
    SetRecords(allocator, tree->m_NodeCount, tree->m_NodeArray, nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const NodeDesc& desc = nodes[i];
        BlendTreeNodeConstant& node = *tree->m_NodeArray[i].Get();
        node.m_BlendType = desc.type;
        node.m_BlendEventID = desc.parameter;
        node.m_BlendEventYID = desc.parameterY;
        SetArray(allocator, node.m_ChildCount, node.m_ChildIndices, desc.children);
        node.m_ClipID = desc.clip;
        node.m_Duration = desc.duration;
        node.m_CycleOffset = desc.cycleOffset;
        node.m_Mirror = desc.mirror;
        // Every node gets all three data blocks whatever its blend type. Those its type does not
        // use simply hold empty arrays, so their pointers are set in any case.
        Blend1dDataConstant* oneD = allocator.Construct<Blend1dDataConstant>();
        SetArray(allocator, oneD->m_ChildCount, oneD->m_ChildThresholdArray, desc.thresholds);
        node.m_Blend1dData.Set(oneD);
        Blend2dDataConstant* twoD = allocator.Construct<Blend2dDataConstant>();
        // Only the positions are filled in. The magnitudes, pair vectors and neighbour lists that
        // the freeform weights use keep their constructed values, and a test that needs them sets
        // them itself.
        SetArray(allocator, twoD->m_ChildPositionCount, twoD->m_ChildPositionArray, desc.positions);
        node.m_Blend2dData.Set(twoD);
        BlendDirectDataConstant* direct = allocator.Construct<BlendDirectDataConstant>();
        SetArray(allocator, direct->m_ChildBlendEventIDCount, direct->m_ChildBlendEventIDArray,
                 desc.directParameters);
        direct->m_NormalizedBlendValues = desc.normalized;
        node.m_BlendDirectData.Set(direct);
    }
    return tree;
}

// The indices in the description, such as a layer's machine or a transition's destination, are
// copied as they are, so they must already fit the order of the lists. If leafCount is given, it
// receives the number of leaves in the whole controller.
ControllerConstant* BuildController(const ControllerDesc& desc, memory::Allocator& allocator,
                                    uint32_t* leafCount)
{
    ControllerConstant* controller = allocator.Construct<ControllerConstant>();
    ValueArray* defaults = nullptr;
    controller->m_Values.Set(BuildParameters(desc.parameters, allocator, defaults));
    controller->m_DefaultValues.Set(defaults);

    OffsetPtr<LayerConstant>* layers = SetRecords(allocator, controller->m_LayerCount,
                                                  controller->m_LayerArray, desc.layers.size());
    for (size_t i = 0; i < desc.layers.size(); ++i)
    {
        LayerConstant& layer = *layers[i].Get();
        layer.m_StateMachineIndex = desc.layers[i].machine;
        layer.m_StateMachineMotionSetIndex = desc.layers[i].motionSet;
        layer.m_DefaultWeight = desc.layers[i].weight;
        layer.m_SyncedLayerAffectsTiming = desc.layers[i].syncedTiming;
    }

    // Runs on across all machines, states and motion sets, so that each leaf has an index of its
    // own in the controller.
    uint32_t leafBase = 0;
    OffsetPtr<StateMachineConstant>* machines =
        SetRecords(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray,
                   desc.machines.size());
    for (size_t m = 0; m < desc.machines.size(); ++m)
    {
        const MachineDesc& machineDesc = desc.machines[m];
        StateMachineConstant& machine = *machines[m].Get();
        machine.m_DefaultState = machineDesc.defaultState;
        machine.m_MotionSetCount = machineDesc.motionSets;
        SetTransitions(allocator, machine.m_AnyStateTransitionConstantCount,
                       machine.m_AnyStateTransitionConstantArray, machineDesc.anyState);
        OffsetPtr<SelectorStateConstant>* selectors =
            SetRecords(allocator, machine.m_SelectorStateConstantCount,
                       machine.m_SelectorStateConstantArray, machineDesc.selectors.size());
        for (size_t s = 0; s < machineDesc.selectors.size(); ++s)
        {
            SelectorStateConstant& selector = *selectors[s].Get();
            selector.m_IsEntry = machineDesc.selectors[s].entry;
            selector.m_FullPathID = machineDesc.selectors[s].id;
            // A selector's routes hold just a destination and conditions, so they are filled here
            // and not by SetTransitions.
            const auto& routes = machineDesc.selectors[s].routes;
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
                       machineDesc.states.size());
        for (size_t s = 0; s < machineDesc.states.size(); ++s)
        {
            const StateDesc& stateDesc = machineDesc.states[s];
            StateConstant& state = *states[s].Get();
            // One id serves as name, path and full path, so a test can look a state up by any of
            // them.
            state.m_NameID = state.m_PathID = state.m_FullPathID = stateDesc.id;
            state.m_Speed = stateDesc.speed;
            state.m_SpeedParamID = stateDesc.speedParameter;
            state.m_MirrorParamID = stateDesc.mirrorParameter;
            state.m_CycleOffsetParamID = stateDesc.cycleParameter;
            state.m_CycleOffset = stateDesc.cycleOffset;
            state.m_Mirror = stateDesc.mirror;
            state.m_IKOnFeet = stateDesc.ikOnFeet;
            SetTransitions(allocator, state.m_TransitionConstantCount,
                           state.m_TransitionConstantArray, stateDesc.transitions);

            const uint32_t motionSets = machineDesc.motionSets;
            // -1 marks a motion set without a tree. For three motion sets with the trees A, none
            // and B, the indices become 0, -1 and 1, and two trees are stored.
            std::vector<int32_t> treeIndices(motionSets, -1);
            std::vector<const std::vector<NodeDesc>*> trees;
            // Missing trees at the end count as empty, and trees beyond the number of motion sets
            // are ignored.
            for (uint32_t i = 0; i < motionSets && i < stateDesc.trees.size(); ++i)
                if (!stateDesc.trees[i].empty())
                {
                    treeIndices[i] = int32_t(trees.size());
                    // Keeps a pointer and no copy, which holds because the description does not
                    // change during the build.
                    trees.push_back(&stateDesc.trees[i]);
                }
            SetArray(allocator, state.m_MotionSetCount, state.m_BlendTreeConstantIndexArray,
                     treeIndices);
            // There is one entry for each motion set, also for those without a tree, because the
            // array is indexed by motion set and not by tree.
            LeafInfoConstant* leafInfo = allocator.ConstructArray<LeafInfoConstant>(motionSets);
            state.m_LeafInfoArray.Set(leafInfo);
            for (uint32_t i = 0; i < motionSets; ++i)
                if (treeIndices[i] != -1)
                {
                    const std::vector<uint32_t> clips = LeafClips(*trees[size_t(treeIndices[i])]);
                    SetArray(allocator, leafInfo[i].m_Count, leafInfo[i].m_IDArray, clips);
                    // If the first two trees have 2 and 3 leaves, their offsets are 0 and 2, and
                    // the next tree starts at 5.
                    leafInfo[i].m_IndexOffset = leafBase;
                    leafBase += uint32_t(clips.size());
                }
            // Only the pointers are allocated here, since BuildBlendTree constructs the tree
            // records itself. SetRecords would make a second, unused set.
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

// Wraps one machine in a controller with a single default layer. An empty machine is enough when
// only the parameter tables are wanted.
ControllerDesc SingleMachine(std::vector<ParameterDesc> parameters, MachineDesc machine)
{
    ControllerDesc desc;
    desc.parameters = std::move(parameters);
    desc.machines.push_back(std::move(machine));
    desc.layers.push_back(LayerDesc());
    return desc;
}

// Keeps references to the controller and the allocator, so both must outlive this object.
AnimatorRecords::AnimatorRecords(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& allocator)
    : m_Controller(controller), m_Allocator(allocator)
{
    // The animator gets a value table as constructed, with no entries added, and defaults made
    // from it. Both are built first because its constructor takes them.
    m_BoundValues = allocator.Construct<ValueArrayConstant>();
    m_Defaults = CreateValueArray(*m_BoundValues, allocator);
    m_Animator = std::make_unique<LayerAnimator>(controller, *m_BoundValues, *m_Defaults, clipCount,
                                                 allocator);
    ClipSet& clipSet = m_Animator->Clips();
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        m_Clips.push_back(allocator.Construct<ClipMuscleConstant>());
        // The clip set points at the same clip that m_Clips holds, so a length set later through
        // SetClipLength reaches the animator.
        clipSet.m_Clips[i].m_Clip = m_Clips.back();
        clipSet.m_Clips[i].m_ClipIndex = int32_t(i);
    }
    // Starting comes last, when each entry of the clip set has its clip.
    m_Animator->Start(false);
}

AnimatorRecords::~AnimatorRecords()
{
    // The animator goes first, as it still refers to the clips, defaults and value table released
    // below.
    m_Animator.reset();
    for (ClipMuscleConstant* clip : m_Clips)
        m_Allocator.Deallocate(clip);
    DestroyValueArray(m_Defaults, m_Allocator);
    m_Allocator.Deallocate(m_BoundValues);
}

bool AnimatorRecords::Step(float deltaTime, IBehaviourPlayer* player)
{
    return m_Animator->StepController(deltaTime, player);
}

// Sets the trigger before stepping, so that this very step can act on it. Nothing here sets it
// back; Bool shows whether the step used it up.
bool AnimatorRecords::Fire(uint32_t trigger, float deltaTime, IBehaviourPlayer* player)
{
    SetBool(trigger, true);
    return Step(deltaTime, player);
}

// The start is set to 0 so that the stop time equals the length. The entry is an index into the
// clip set and must be below the clip count given at construction.
void AnimatorRecords::SetClipLength(uint32_t entry, float seconds)
{
    m_Clips[entry]->m_StartTime = 0;
    m_Clips[entry]->m_StopTime = seconds;
}

// Outputs live in the animator's workspace, while Memory reads the state kept in the controller's
// memory. Both return references to live data, and the machine index is not checked.
StateMachineOutput& AnimatorRecords::Output(uint32_t machine)
{
    return *Workspace().m_StateMachineOutputs[machine];
}

StateMachineMemory& AnimatorRecords::Memory(uint32_t machine)
{
    return *Controller().m_StateMachineMemory[machine].Get();
}

bool AnimatorRecords::Bool(uint32_t parameter) const
{
    // Starts as false, so the result is defined even if the read finds no such parameter and
    // writes nothing.
    bool value = false;
    ReadBoolParameter(m_Controller.m_Values.Get(), *m_Animator->Controller().m_Values.Get(),
                      parameter, value);
    return value;
}

// Writes the animator's current value and leaves the controller's defaults alone. The parameter
// must exist and be stored as a bool, because its index counts within that type only.
void AnimatorRecords::SetBool(uint32_t parameter, bool value)
{
    const ValueConstant* entry = FindParameter(m_Controller.m_Values.Get(), parameter);
    Controller().m_Values.Get()->m_BoolValues[entry->m_Index] = value;
}

// The same holds for floats: index 0 here is the first float parameter, whatever other types are
// declared before it.
void AnimatorRecords::SetFloat(uint32_t parameter, float value)
{
    const ValueConstant* entry = FindParameter(m_Controller.m_Values.Get(), parameter);
    Controller().m_Values.Get()->m_FloatValues[entry->m_Index] = value;
}
}  // namespace movira
