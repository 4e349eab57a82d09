#include "Runtime/Animation/Constants/ControllerConstant.h"

#include "Runtime/Serialize/TypeConverter.h"

namespace movira
{
void RegisterControllerConstantRenames()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterStateConstantRenames()
{
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}

void RegisterAvatarConstantRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

namespace
{
// An array is there when it has elements to follow.
template <class T>
bool HasArray(uint32_t count, const OffsetPtr<T>& data)
{
    return count == 0 || !data.IsNull();
}

// Every element pointer of an array of pointers is there.
template <class T>
bool HasElements(uint32_t count, const OffsetPtr<OffsetPtr<T>>& data)
{
    if (!HasArray(count, data))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (data[i].IsNull())
            return false;
    return true;
}

bool IsDestination(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == kNoDestination)
        return true;
    if (destination < kSelectorDestination)
        return destination < machine.m_StateConstantCount;
    return destination - kSelectorDestination < machine.m_SelectorStateConstantCount;
}

const char* CheckTransitions(uint32_t count, const OffsetPtr<OffsetPtr<TransitionConstant>>& data,
                             const StateMachineConstant& machine)
{
    if (!HasElements(count, data))
        return "missing transition";
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *data[i].Get();
        if (!HasElements(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray))
            return "missing condition";
        if (!IsDestination(transition.m_DestinationState, machine))
            return "transition destination out of range";
    }
    return nullptr;
}

bool IsPerChild(uint32_t count, uint32_t childCount)
{
    return count == childCount;
}

const char* CheckNode(const BlendTreeNodeConstant& node, uint32_t index, uint32_t nodeCount)
{
    if (!HasArray(node.m_ChildCount, node.m_ChildIndices) || node.m_Blend1dData.IsNull() ||
        node.m_Blend2dData.IsNull() || node.m_BlendDirectData.IsNull())
        return "missing blend tree node data";
    // A leaf's children are not used.
    if (node.IsLeaf() || node.m_ChildCount == 0)
        return nullptr;
    for (uint32_t c = 0; c < node.m_ChildCount; ++c)
    {
        const uint32_t child = node.m_ChildIndices[c];
        if (child >= nodeCount || child <= index)
            return "blend tree child index out of range";
    }
    const uint32_t n = node.m_ChildCount;
    const Blend1dDataConstant& blend1d = *node.m_Blend1dData.Get();
    const Blend2dDataConstant& blend2d = *node.m_Blend2dData.Get();
    const BlendDirectDataConstant& direct = *node.m_BlendDirectData.Get();
    switch (node.m_BlendType)
    {
        case kBlend1d:
            if (!IsPerChild(blend1d.m_ChildCount, n) ||
                !HasArray(blend1d.m_ChildCount, blend1d.m_ChildThresholdArray))
                return "blend thresholds do not match the children";
            return nullptr;
        case kBlend2dSimpleDirectional:
        case kBlend2dFreeformDirectional:
        case kBlend2dFreeformCartesian:
        {
            if (!IsPerChild(blend2d.m_ChildPositionCount, n) ||
                !HasArray(blend2d.m_ChildPositionCount, blend2d.m_ChildPositionArray))
                return "blend positions do not match the children";
            if (node.m_BlendType == kBlend2dSimpleDirectional)
                return nullptr;
            const uint64_t pairs = uint64_t(n) * n;
            if ((node.m_BlendType == kBlend2dFreeformDirectional &&
                 (!IsPerChild(blend2d.m_ChildMagnitudeCount, n) ||
                  !HasArray(blend2d.m_ChildMagnitudeCount, blend2d.m_ChildMagnitudeArray))) ||
                blend2d.m_ChildPairVectorCount != pairs ||
                !HasArray(blend2d.m_ChildPairVectorCount, blend2d.m_ChildPairVectorArray) ||
                blend2d.m_ChildPairAvgMagInvCount != pairs ||
                !HasArray(blend2d.m_ChildPairAvgMagInvCount, blend2d.m_ChildPairAvgMagInvArray) ||
                !IsPerChild(blend2d.m_ChildNeighborListCount, n) ||
                !HasArray(blend2d.m_ChildNeighborListCount, blend2d.m_ChildNeighborListArray))
                return "blend pair data do not match the children";
            for (uint32_t c = 0; c < n; ++c)
            {
                const MotionNeighborList& list = blend2d.m_ChildNeighborListArray[c];
                if (!HasArray(list.m_Count, list.m_NeighborArray))
                    return "missing neighbour list";
                for (uint32_t k = 0; k < list.m_Count; ++k)
                    if (list.m_NeighborArray[k] >= n)
                        return "neighbour index out of range";
            }
            return nullptr;
        }
        case kBlendDirect:
            if (!IsPerChild(direct.m_ChildBlendEventIDCount, n) ||
                !HasArray(direct.m_ChildBlendEventIDCount, direct.m_ChildBlendEventIDArray))
                return "direct blend parameters do not match the children";
            return nullptr;
        default:
            return "unknown blend type";
    }
}

const char* CheckBlendTree(const BlendTreeConstant& tree)
{
    if (!HasElements(tree.m_NodeCount, tree.m_NodeArray))
        return "missing blend tree node";
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (const char* error = CheckNode(*tree.m_NodeArray[i].Get(), i, tree.m_NodeCount))
            return error;
    return nullptr;
}

const char* CheckState(const StateConstant& state, const StateMachineConstant& machine,
                       uint32_t clipCount)
{
    if (const char* error = CheckTransitions(state.m_TransitionConstantCount,
                                             state.m_TransitionConstantArray, machine))
        return error;
    if (state.m_MotionSetCount != machine.m_MotionSetCount)
        return "state motion sets differ from the state machine's";
    if (!HasArray(state.m_MotionSetCount, state.m_BlendTreeConstantIndexArray) ||
        !HasArray(state.m_MotionSetCount, state.m_LeafInfoArray) ||
        !HasElements(state.m_BlendTreeCount, state.m_BlendTreeConstantArray))
        return "missing state data";
    for (uint32_t i = 0; i < state.m_BlendTreeCount; ++i)
        if (const char* error = CheckBlendTree(*state.m_BlendTreeConstantArray[i].Get()))
            return error;
    for (uint32_t m = 0; m < state.m_MotionSetCount; ++m)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
        if (tree != -1 && (tree < 0 || uint32_t(tree) >= state.m_BlendTreeCount))
            return "blend tree index out of range";
        if (tree != -1 && state.m_BlendTreeConstantArray[uint32_t(tree)].Get()->m_NodeCount == 0)
            return "blend tree without nodes";
        const LeafInfoConstant& leaves = state.m_LeafInfoArray[m];
        if (!HasArray(leaves.m_Count, leaves.m_IDArray) ||
            uint64_t(leaves.m_IndexOffset) + leaves.m_Count > clipCount)
            return "leaf clips out of range";
    }
    return nullptr;
}

const char* CheckStateMachine(const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!HasElements(machine.m_StateConstantCount, machine.m_StateConstantArray) ||
        !HasElements(machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray))
        return "missing state";
    // A state machine without states plays nothing.
    if (machine.m_StateConstantCount != 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return "default state out of range";
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        if (const char* error =
                CheckState(*machine.m_StateConstantArray[i].Get(), machine, clipCount))
            return error;
    if (const char* error = CheckTransitions(machine.m_AnyStateTransitionConstantCount,
                                             machine.m_AnyStateTransitionConstantArray, machine))
        return error;
    for (uint32_t i = 0; i < machine.m_SelectorStateConstantCount; ++i)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[i].Get();
        if (!HasElements(selector.m_TransitionConstantCount, selector.m_TransitionConstantArray))
            return "missing selector transition";
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant& transition =
                *selector.m_TransitionConstantArray[t].Get();
            if (!HasElements(transition.m_ConditionConstantCount,
                             transition.m_ConditionConstantArray))
                return "missing condition";
            if (!IsDestination(transition.m_Destination, machine))
                return "selector destination out of range";
        }
    }
    return nullptr;
}
}  // namespace

const char* CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount)
{
    if (constant.m_Values.IsNull() || constant.m_DefaultValues.IsNull())
        return "missing parameters";
    const ValueArrayConstant& values = *constant.m_Values.Get();
    const ValueArray& defaults = *constant.m_DefaultValues.Get();
    if (!HasArray(values.m_Count, values.m_ValueArray) ||
        !HasArray(defaults.m_BoolCount, defaults.m_BoolValues) ||
        !HasArray(defaults.m_IntCount, defaults.m_IntValues) ||
        !HasArray(defaults.m_FloatCount, defaults.m_FloatValues) ||
        !HasArray(defaults.m_PositionCount, defaults.m_PositionValues) ||
        !HasArray(defaults.m_QuaternionCount, defaults.m_QuaternionValues) ||
        !HasArray(defaults.m_ScaleCount, defaults.m_ScaleValues))
        return "missing parameter values";
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        if (value.m_Type != kLastType && value.m_Index >= defaults.CountOfType(value.m_Type))
            return "parameter index out of range";
    }

    if (!HasElements(constant.m_StateMachineCount, constant.m_StateMachineArray))
        return "missing state machine";
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        if (const char* error =
                CheckStateMachine(*constant.m_StateMachineArray[i].Get(), clipCount))
            return error;

    if (!HasElements(constant.m_LayerCount, constant.m_LayerArray))
        return "missing layer";
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i].Get();
        if (layer.m_SkeletonMask.IsNull() ||
            !HasArray(layer.m_SkeletonMask.Get()->m_Count, layer.m_SkeletonMask.Get()->m_Data))
            return "missing layer mask";
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return "layer state machine index out of range";
        const StateMachineConstant& machine =
            *constant.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        if (layer.m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            return "layer motion set index out of range";
    }
    return nullptr;
}
}  // namespace movira
