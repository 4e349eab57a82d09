/*
 * Builds and frees the records that playing a controller on an avatar needs: inputs, memories,
 * workspaces, outputs and clip tables. Sizes come from the constant data and are stored in the
 * records, so the Destroy functions need just the record and the allocator it was made with.
 * CreateClipSet has to run before CreateControllerWorkspace: it finds the largest blend tree and
 * turns it into m_MaxBlendBuffers, which then sizes the leaf arrays, blend slots and clip records.
 * Optional parts follow from two questions, whether the avatar is human and whether root motion is
 * wanted. Some members are left unset by the Create functions and filled later, yet the Destroy
 * functions still free them, so the records own whatever is put there.
 */
#include "Runtime/Animation/Controller/ControllerRecords.h"

#include <algorithm>
#include <cstring>

namespace movira
{
namespace
{
// An index past the last machine gives null instead of reading beyond the array, so a layer may
// name a machine that does not exist. Callers have to test the result.
const StateMachineConstant* StateMachineAt(const ControllerConstant& controller, uint32_t index)
{
    return index < controller.m_StateMachineCount ? controller.m_StateMachineArray[index].Get()
                                                  : nullptr;
}

// Calls visit(tree) for every blend tree a state of the machine plays.
template <class Visit>
void ForEachStateBlendTree(const StateMachineConstant& machine, Visit&& visit)
{
    // A state has one tree index per motion set, and -1 means that it plays no tree for that set.
    // A tree reached through several motion sets is visited once for each of them, which does no
    // harm to callers that take a maximum but would distort a sum.
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray[s].Get();
        for (uint32_t m = 0; m < state.m_MotionSetCount; ++m)
        {
            const int32_t index = state.m_BlendTreeConstantIndexArray[m];
            if (index != -1)
                visit(*state.m_BlendTreeConstantArray[index].Get());
        }
    }
}

// Frees what the state points to but not the state itself, which is an element of an array that
// DestroyControllerMemory releases as one block afterwards.
void FreeBlendingState(BlendingState& state, memory::Allocator& allocator)
{
    DestroyValueArray(state.m_DynamicValuesBlending.Get(), allocator);
    DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), allocator);
    allocator.Deallocate(state.m_MotionBlending.Get());
    allocator.Deallocate(state.m_HumanPoseBlending.Get());
}

// The values and their mask are both laid out by boundValues, so they describe the same entries.
// The motion and the human pose are made on request, and stay unset for a controller that needs
// neither.
void MakeBlendingState(BlendingState& state, const ValueArrayConstant& boundValues, bool rootMotion,
                       bool human, memory::Allocator& allocator)
{
    state.m_DynamicValuesBlending.Set(CreateValueArray(boundValues, allocator));
    state.m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(boundValues, allocator));
    if (rootMotion)
        state.m_MotionBlending.Set(allocator.Construct<MotionOutput>());
    if (human)
        state.m_HumanPoseBlending.Set(allocator.Construct<HumanPose>());
}

// The array does not carry its own length, so count must be the one given to MakeMotionSetOutputs.
// StateMachineOutput keeps it in m_MotionSetCount for this purpose.
void FreeMotionSetOutputs(MotionSetOutput* outputs, uint32_t count, memory::Allocator& allocator)
{
    // The loop below reads through the array, so a null array has to leave before it.
    if (outputs == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        allocator.Deallocate(outputs[i].m_ClipIndex);
        allocator.Deallocate(outputs[i].m_Weight);
        allocator.Deallocate(outputs[i].m_TimeScale);
        allocator.Deallocate(outputs[i].m_Mirror);
        allocator.Deallocate(outputs[i].m_CycleOffset);
    }
    allocator.Deallocate(outputs);
}

// Makes one output per motion set, each with five arrays of equal length, so that one index below
// m_Capacity is valid in all five. With count 2 and capacity 8 this gives two outputs of five
// arrays of 8 entries.
MotionSetOutput* MakeMotionSetOutputs(uint32_t count, uint32_t capacity,
                                      memory::Allocator& allocator)
{
    MotionSetOutput* outputs = allocator.ConstructArray<MotionSetOutput>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        outputs[i].m_Capacity = capacity;
        outputs[i].m_ClipIndex = allocator.ConstructArray<uint32_t>(capacity);
        outputs[i].m_Weight = allocator.ConstructArray<float>(capacity);
        outputs[i].m_TimeScale = allocator.ConstructArray<float>(capacity);
        outputs[i].m_Mirror = allocator.ConstructArray<uint8_t>(capacity);
        outputs[i].m_CycleOffset = allocator.ConstructArray<float>(capacity);
    }
    return outputs;
}
}  // namespace

// One of three sources is enough: a human avatar, a root motion bone, or a clip set flagged as
// having root motion. A null clipSet is allowed and leaves the answer to the avatar alone.
bool IsRootMotionPossible(const AvatarConstant& avatar, const ClipSet* clipSet)
{
    return IsHumanAvatar(avatar) || avatar.m_RootMotionBoneIndex != -1 ||
           (clipSet != nullptr && clipSet->m_HasRootMotion);
}

// Takes pointers to the skeletons, poses and human without copying what they point to, so these
// must outlive the record. What it allocates itself is the record and the index maps between
// skeletons, matched by node id.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose,
                                     SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX,
                                     memory::Allocator& allocator)
{
    AvatarConstant* constant = allocator.Construct<AvatarConstant>();
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    if (human != nullptr)
    {
        // A human without a skeleton ends here with no maps. It does not go on to the root motion
        // branch, which is for avatars that have no human at all.
        if (humanSkeleton != nullptr && skeleton != nullptr)
        {
            // A map has one entry per node of the skeleton it starts from. With 25 human nodes and
            // 60 avatar nodes, forward has 25 entries and reverse has 60; swapping the two counts
            // would overrun the shorter array.
            int32_t* forward = allocator.ConstructArray<int32_t>(humanSkeleton->m_Count);
            MapNodesById(forward, *humanSkeleton, *skeleton);
            int32_t* reverse = allocator.ConstructArray<int32_t>(skeleton->m_Count);
            // The reverse map is derived from the forward one, so MapNodesById must have filled
            // forward first.
            InvertNodeMap(reverse, forward, *humanSkeleton, *skeleton);
            constant->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
            constant->m_HumanSkeletonIndexArray.Set(forward);
            constant->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
            constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        // Without a human a single map is made, from the root motion skeleton to the avatar
        // skeleton, and no reverse map goes with it.
        int32_t* map = allocator.ConstructArray<int32_t>(rootMotionSkeleton->m_Count);
        MapNodesById(map, *rootMotionSkeleton, *skeleton);
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
        constant->m_RootMotionSkeletonIndexArray.Set(map);
    }
    return constant;
}

// Frees the three index maps and the record. The skeletons, poses and human were handed in by the
// caller of CreateAvatarConstant and remain the caller's to free. At most two of the maps were
// made, as the human and root motion branches exclude each other.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // CreateAvatarInput does not make this array. Code that attaches one has to take it from the
    // same allocator and must not free it as well.
    allocator.Deallocate(input->m_GotoStateRequests);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarMemory>();
}

void FreeIfNotNull(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

// Makes either the human poses or the root motion poses, never both, and neither when the avatar
// has no use for them. Code that uses a pose has to follow the same conditions.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>();
    const Skeleton* rootMotionSkeleton = avatar.m_RootMotionSkeleton.Get();
    // Both conditions must hold, so a human avatar without an avatar skeleton drops to the root
    // motion test below and may still get those poses.
    if (IsHumanAvatar(avatar) && avatar.m_AvatarSkeleton.Get() != nullptr)
    {
        // The human and its skeleton are read without a test, on the strength of IsHumanAvatar
        // having returned true.
        const Skeleton& human = *avatar.m_Human.Get()->m_Skeleton.Get();
        workspace->m_HumanLocalPose = AllocPoseFor(human, allocator);
        // These three poses have the size of the human skeleton, not of the avatar skeleton, so
        // they are indexed by human node.
        workspace->m_HumanGlobalPose = AllocPoseFor(human, allocator);
        workspace->m_HumanScratchPose = AllocPoseFor(human, allocator);
        workspace->m_AdditiveReferencePose = allocator.Construct<HumanPose>();
    }
    else if (avatar.m_RootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        workspace->m_RootMotionLocalPose = AllocPoseFor(*rootMotionSkeleton, allocator);
        workspace->m_RootMotionGlobalPose = AllocPoseFor(*rootMotionSkeleton, allocator);
    }
    return workspace;
}

// Does not ask which branch of CreateAvatarWorkspace ran: the poses of both are passed on, and
// those of the branch not taken are still unset.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    FreePose(workspace->m_HumanLocalPose, allocator);
    FreePose(workspace->m_HumanGlobalPose, allocator);
    FreePose(workspace->m_HumanScratchPose, allocator);
    FreePose(workspace->m_RootMotionLocalPose, allocator);
    FreePose(workspace->m_RootMotionGlobalPose, allocator);
    allocator.Deallocate(workspace->m_AdditiveReferencePose);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const bool human = IsHumanAvatar(avatar);
    // With a transform hierarchy, a pose buffer is made just for human avatars; without one, every
    // avatar with a skeleton gets it. So a non-human avatar with a hierarchy has no
    // m_SkeletonPose, and neither has one whose skeleton has no nodes.
    if (skeleton != nullptr && skeleton->m_Count > 0 && (!hasTransformHierarchy || human))
        output->m_SkeletonPose = AllocPoseFor(*skeleton, allocator);
    if (human)
    {
        output->m_HumanPoseBase = allocator.Construct<HumanPose>();
        output->m_HumanPose = allocator.Construct<HumanPose>();
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The dynamic values here and the motion output below are not made by CreateAvatarOutput. Once
    // attached they belong to the output, so they must come from this allocator and must not be
    // shared with a record that frees them too.
    DestroyValueArray(output->m_DynamicValues, allocator);
    FreePose(output->m_SkeletonPose, allocator);
    allocator.Deallocate(output->m_MotionOutput);
    allocator.Deallocate(output->m_HumanPoseBase);
    allocator.Deallocate(output->m_HumanPose);
    allocator.Deallocate(output);
}

// Two different value layouts meet here. The controller's own parameters in m_Values follow
// controller.m_Values, while the blending states follow boundValues, so an index into one has no
// meaning in the other.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller,
                                         const AvatarConstant& avatar,
                                         const ValueArrayConstant& boundValues, bool rootMotion,
                                         memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    // The machine and layer counts are copied into the memory because DestroyControllerMemory
    // walks the arrays without seeing the controller.
    memory->m_StateMachineCount = controller.m_StateMachineCount;
    memory->m_StateMachineMemory.Set(
        allocator.ConstructArray<OffsetPtr<StateMachineMemory>>(controller.m_StateMachineCount));
    const uint32_t layers = controller.m_LayerCount;
    memory->m_LayerCount = layers;
    memory->m_InteruptedTransitionsBlendingStateArray.Set(
        allocator.ConstructArray<BlendingState>(layers));
    memory->m_BlendingStateArray.Set(allocator.ConstructArray<BlendingState>(layers));
    memory->m_LayerWeights.Set(allocator.ConstructArray<float>(layers));

    ValueArray* values = CreateValueArray(*controller.m_Values.Get(), allocator);
    // Default values are optional. Without them the parameters keep whatever CreateValueArray gave
    // them.
    if (const ValueArray* defaults = controller.m_DefaultValues.Get())
        CopyValueArray(*defaults, *values);
    memory->m_Values.Set(values);

    const bool human = IsHumanAvatar(avatar);
    for (uint32_t i = 0; i < layers; ++i)
    {
        // Weights start at the layer's default and live in the memory, so changing one at run time
        // leaves the shared constant as it was.
        memory->m_LayerWeights[i] = controller.m_LayerArray[i].Get()->m_DefaultWeight;
        // A layer has two blending states of the same shape, one of them for interrupted
        // transitions, so both can hold values at the same time.
        MakeBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], boundValues,
                          rootMotion, human, allocator);
        MakeBlendingState(memory->m_BlendingStateArray[i], boundValues, rootMotion, human,
                          allocator);
    }
    // The machine pointers are read without a test here, so every slot below m_StateMachineCount
    // must be set, even one that no layer refers to.
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
        memory->m_StateMachineMemory[i].Set(
            CreateStateMachineMemory(*controller.m_StateMachineArray[i].Get(), allocator));
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The contents go first, then the arrays: the loops read the pointers out of the arrays, which
    // must still be there.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    allocator.Deallocate(memory->m_StateMachineMemory.Get());
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        FreeBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], allocator);
        FreeBlendingState(memory->m_BlendingStateArray[i], allocator);
    }
    allocator.Deallocate(memory->m_InteruptedTransitionsBlendingStateArray.Get());
    allocator.Deallocate(memory->m_BlendingStateArray.Get());
    allocator.Deallocate(memory->m_LayerWeights.Get());
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory);
}

// The weights need one entry per motion set. The machine starts in its default state, so a new
// memory is ready for use without a separate reset.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>();
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray.Set(
        allocator.ConstructArray<float>(constant.m_MotionSetCount));
    memory->m_CurrentStateIndex = int32_t(constant.m_DefaultState);
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

// The capacity comes from the clip set, so clipSet must already be complete in this respect.
// boundValues has to be the layout that the clips are evaluated into, as the slots, the layer
// output, the start and stop values and the masks are all shaped by it.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const ClipSet& clipSet,
                                               const ValueArrayConstant& boundValues,
                                               bool rootMotion, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    const uint32_t machines = controller.m_StateMachineCount;
    // This one number limits the leaves per motion set, the blend slots and the clip records per
    // layer. Changing it for one of them alone would let a full tree overrun another.
    const uint32_t capacity = clipSet.m_MaxBlendBuffers;
    workspace->m_StateMachineCount = machines;
    workspace->m_StateMachineWorkspaces =
        allocator.ConstructArray<StateMachineWorkspace*>(machines);
    workspace->m_StateMachineOutputs = allocator.ConstructArray<StateMachineOutput*>(machines);
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machines; ++i)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray[i].Get();
        workspace->m_StateMachineWorkspaces[i] =
            CreateStateMachineWorkspace(machine, capacity, allocator);
        workspace->m_StateMachineOutputs[i] =
            CreateStateMachineOutput(machine, capacity, allocator);
        // One weight array serves all machines, so it needs the largest motion set count and not
        // the sum. Machines with 1 and 3 motion sets give 3 entries.
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
    }
    workspace->m_MotionSetCount = motionSets;
    workspace->m_MotionSetWeights = allocator.ConstructArray<float>(motionSets);

    const bool human = IsHumanAvatar(avatar);
    workspace->m_ClipBlendBuffers =
        CreateClipBlendBuffers(capacity, boundValues, human, rootMotion, allocator);
    workspace->m_LayerOutput.m_Values = CreateValueArray(boundValues, allocator);
    if (rootMotion)
        workspace->m_LayerOutput.m_Motion = allocator.Construct<MotionOutput>();
    if (human)
        workspace->m_LayerOutput.m_HumanPose = allocator.Construct<HumanPose>();
    // Each layer can fill its whole share of records. With 2 layers and a capacity of 8 there is
    // room for 16.
    workspace->m_ClipRecordCapacity = controller.m_LayerCount * capacity;
    workspace->m_ClipRecords =
        allocator.ConstructArray<ClipEvaluationRecord>(workspace->m_ClipRecordCapacity);
    workspace->m_StartValues = CreateValueArray(boundValues, allocator);
    workspace->m_StopValues = CreateValueArray(boundValues, allocator);
    workspace->m_ClipMask = CreateValueArrayMask(boundValues, allocator);
    workspace->m_LayerMask = CreateValueArrayMask(boundValues, allocator);
    workspace->m_OutputMask = CreateValueArrayMask(boundValues, allocator);

    const ValueArrayConstant& parameters = *controller.m_Values.Get();
    uint32_t flags = 0;
    for (uint32_t i = 0; i < parameters.m_Count; ++i)
    {
        const uint32_t type = parameters.m_ValueArray[i].m_Type;
        // The comparison adds 1 for a bool or trigger parameter and 0 for other types. Parameters
        // of the types float, bool, trigger and int give 2 flags, so a flag's position is not the
        // parameter's index.
        flags += type == kBoolType || type == kTriggerType;
    }
    workspace->m_TriggerFlagCount = flags;
    workspace->m_TriggerFlags = allocator.ConstructArray<bool>(flags);
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The count stored at creation bounds both arrays, which hold one workspace and one output per
    // machine.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
        DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
    }
    allocator.Deallocate(workspace->m_StateMachineWorkspaces);
    allocator.Deallocate(workspace->m_StateMachineOutputs);
    allocator.Deallocate(workspace->m_MotionSetWeights);
    DestroyClipBlendBuffers(workspace->m_ClipBlendBuffers, allocator);
    DestroyValueArray(workspace->m_LayerOutput.m_Values, allocator);
    // CreateControllerWorkspace leaves this mask unset. One attached later is freed here, so it
    // must not be the same object as the clip, layer or output mask freed below.
    DestroyValueArrayMask(workspace->m_LayerOutput.m_Mask, allocator);
    allocator.Deallocate(workspace->m_LayerOutput.m_Motion);
    allocator.Deallocate(workspace->m_LayerOutput.m_HumanPose);
    allocator.Deallocate(workspace->m_ClipRecords);
    DestroyValueArray(workspace->m_StartValues, allocator);
    DestroyValueArray(workspace->m_StopValues, allocator);
    DestroyValueArrayMask(workspace->m_ClipMask, allocator);
    DestroyValueArrayMask(workspace->m_LayerMask, allocator);
    DestroyValueArrayMask(workspace->m_OutputMask, allocator);
    allocator.Deallocate(workspace->m_TriggerFlags);
    allocator.Deallocate(workspace);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t leafCapacity,
                                                   memory::Allocator& allocator)
{
    uint32_t nodes = 0;
    // Takes the largest node count over the trees of all states, so the scratch fits whichever
    // state is played. Trees of 3, 7 and 5 nodes give 7, and a machine without trees gives 0.
    ForEachStateBlendTree(constant, [&nodes](const BlendTreeConstant& tree)
                          { nodes = std::max(nodes, tree.m_NodeCount); });
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    workspace->m_StateWorkspace =
        CreateStateWorkspace(constant.m_MotionSetCount, nodes, leafCapacity, allocator);
    // The number of selector states is kept beside the flags to bound them, one flag per selector.
    workspace->m_SelectorCount = constant.m_SelectorStateConstantCount;
    workspace->m_SelectorVisited =
        allocator.ConstructArray<bool>(constant.m_SelectorStateConstantCount);
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyStateWorkspace(workspace->m_StateWorkspace, allocator);
    allocator.Deallocate(workspace->m_SelectorVisited);
    allocator.Deallocate(workspace);
}

// Makes a blend tree input, output and scratch for each motion set, and notes whether every
// allocation succeeded. The scratch has the same node capacity for all sets, although their trees
// may differ in size.
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount,
                                     uint32_t leafCapacity, memory::Allocator& allocator)
{
    StateWorkspace* workspace = allocator.Construct<StateWorkspace>();
    workspace->m_MotionSetCount = motionSetCount;
    workspace->m_BlendTreeInputs = allocator.ConstructArray<BlendTreeInput>(motionSetCount);
    workspace->m_BlendTreeOutputs = allocator.ConstructArray<BlendTreeOutput*>(motionSetCount);
    workspace->m_BlendTreeWorkspaces =
        allocator.ConstructArray<BlendTreeWorkspace*>(motionSetCount);
    // With no motion sets there is nothing to hold, so null arrays still count as complete.
    bool complete = motionSetCount == 0 || (workspace->m_BlendTreeInputs != nullptr &&
                                            workspace->m_BlendTreeOutputs != nullptr &&
                                            workspace->m_BlendTreeWorkspaces != nullptr);
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        BlendTreeOutput* output = CreateBlendTreeOutput(leafCapacity, allocator);
        BlendTreeWorkspace* scratch = CreateBlendTreeWorkspace(nodeCount, allocator);
        workspace->m_BlendTreeOutputs[i] = output;
        workspace->m_BlendTreeWorkspaces[i] = scratch;
        // Once false, the flag stays false for the remaining sets. The capacity is compared as
        // well as the pointer, so an output with fewer leaves than asked for counts as incomplete.
        // Scratch arrays may be null when nodeCount is 0, as no node would use them.
        complete = complete && output != nullptr && output->m_LeafCapacity == leafCapacity &&
                   scratch != nullptr &&
                   (nodeCount == 0 ||
                    (scratch->m_NodeWeights != nullptr && scratch->m_ChildWeights != nullptr &&
                     scratch->m_CropIndices != nullptr && scratch->m_SampleVectors != nullptr));
    }
    // One flag stands for all the checks above, and the two capacities next to it say which sizes
    // it vouches for. A tree with more nodes or leaves than these does not fit, whatever the flag
    // says.
    workspace->m_RecordsComplete = complete;
    workspace->m_LeafCapacity = leafCapacity;
    workspace->m_NodeCapacity = nodeCount;
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The inputs are stored by value and go with their array, while outputs and scratch are
    // separate records that have to be freed one by one before the arrays holding them.
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutputs[i], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaces[i], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeInputs);
    allocator.Deallocate(workspace->m_BlendTreeOutputs);
    allocator.Deallocate(workspace->m_BlendTreeWorkspaces);
    allocator.Deallocate(workspace);
}

// The current and the next state get separate outputs of the same size, so both can be filled in
// full at once. The stored motion set count is what DestroyStateMachineOutput later uses for both.
StateMachineOutput* AllocStateMachineOutput(uint32_t motionSetCount, uint32_t leafCapacity,
                                            memory::Allocator& allocator)
{
    StateMachineOutput* output = allocator.Construct<StateMachineOutput>();
    output->m_MotionSetCount = motionSetCount;
    output->m_CurrentState.m_MotionSetOutputs =
        MakeMotionSetOutputs(motionSetCount, leafCapacity, allocator);
    output->m_NextState.m_MotionSetOutputs =
        MakeMotionSetOutputs(motionSetCount, leafCapacity, allocator);
    return output;
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant,
                                             uint32_t leafCapacity, memory::Allocator& allocator)
{
    return AllocStateMachineOutput(constant.m_MotionSetCount, leafCapacity, allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeMotionSetOutputs(output->m_CurrentState.m_MotionSetOutputs, output->m_MotionSetCount,
                         allocator);
    FreeMotionSetOutputs(output->m_NextState.m_MotionSetOutputs, output->m_MotionSetCount,
                         allocator);
    allocator.Deallocate(output);
}

// Makes slotCount slots, each with its own values and, on request, a motion and a human pose.
// m_Motions and m_HumanPoses stay unset when not requested, which is how DestroyClipBlendBuffers
// tells that there is nothing in them.
ClipBlendBuffers* CreateClipBlendBuffers(uint32_t slotCount, const ValueArrayConstant& values,
                                         bool human, bool rootMotion, memory::Allocator& allocator)
{
    ClipBlendBuffers* buffers = allocator.Construct<ClipBlendBuffers>();
    buffers->m_SlotCount = slotCount;
    buffers->m_Values = allocator.ConstructArray<ValueArray*>(slotCount);
    if (rootMotion)
        buffers->m_Motions = allocator.ConstructArray<MotionOutput*>(slotCount);
    // One block of poses, so that they blend as an array.
    HumanPose* poses = nullptr;
    if (human)
    {
        buffers->m_HumanPoses = allocator.ConstructArray<HumanPose*>(slotCount);
        poses = allocator.ConstructArray<HumanPose>(slotCount);
    }
    buffers->m_Weights = allocator.ConstructArray<float>(slotCount);
    for (uint32_t i = 0; i < slotCount; ++i)
    {
        buffers->m_Values[i] = CreateValueArray(values, allocator);
        if (rootMotion)
            buffers->m_Motions[i] = allocator.Construct<MotionOutput>();
        // Slot i points into the shared block instead of owning a pose. Slot 0 therefore holds the
        // address of the block itself, and the pointers must keep their order, since
        // DestroyClipBlendBuffers frees the block through slot 0.
        if (human)
            buffers->m_HumanPoses[i] = poses + i;
    }
    return buffers;
}

void DestroyClipBlendBuffers(ClipBlendBuffers* buffers, memory::Allocator& allocator)
{
    if (buffers == nullptr)
        return;
    for (uint32_t i = 0; i < buffers->m_SlotCount; ++i)
    {
        DestroyValueArray(buffers->m_Values[i], allocator);
        // Motions, unlike poses, were constructed one at a time and are freed one at a time. The
        // array is null without root motion, so it is tested before being indexed.
        if (buffers->m_Motions != nullptr)
            allocator.Deallocate(buffers->m_Motions[i]);
    }
    // Freeing the first pose releases the whole block; the other pointers lie inside it and must
    // not be passed to the allocator. The slot count is tested because an empty array has no first
    // entry to read.
    if (buffers->m_HumanPoses != nullptr && buffers->m_SlotCount > 0)
        allocator.Deallocate(buffers->m_HumanPoses[0]);
    allocator.Deallocate(buffers->m_Values);
    allocator.Deallocate(buffers->m_Motions);
    allocator.Deallocate(buffers->m_HumanPoses);
    allocator.Deallocate(buffers->m_Weights);
    allocator.Deallocate(buffers);
}

// Sizes the tables and leaves most of them to be filled later: the clip entries, the layer masks
// and the dynamic value layout are not set here. Only machines that a layer refers to are counted,
// and a layer whose machine index is out of range adds nothing.
ClipSet* CreateClipSet(const ControllerConstant& controller, uint32_t clipCount,
                       memory::Allocator& allocator)
{
    uint32_t leaves = 0;
    for (uint32_t i = 0; i < controller.m_LayerCount; ++i)
    {
        const StateMachineConstant* machine =
            StateMachineAt(controller, controller.m_LayerArray[i].Get()->m_StateMachineIndex);
        if (machine != nullptr)
            ForEachStateBlendTree(*machine, [&leaves](const BlendTreeConstant& tree)
                                  { leaves = std::max(leaves, CountBlendTreeLeaves(tree)); });
    }
    ClipSet* clipSet = allocator.Construct<ClipSet>();
    // Twice the largest leaf count lets the leaves of two trees fit together, whichever two they
    // are. A 1D tree over five clips weights at most 2 and a 2D tree over four clips weights 4, so
    // the larger gives 8. Without trees the minimum is 2, one clip for each of two states.
    clipSet->m_MaxBlendBuffers = leaves == 0 ? 2 : 2 * leaves;
    clipSet->m_LayerCount = controller.m_LayerCount;
    clipSet->m_ClipCount = clipCount;
    clipSet->m_Clips = allocator.ConstructArray<ClipSetEntry>(clipCount);
    const uint32_t parameters = controller.m_Values.Get()->m_Count;
    clipSet->m_ValueCount = parameters;
    clipSet->m_ValueMap = allocator.ConstructArray<int32_t>(parameters);
    // Every parameter starts as unmapped. The mark has to be -1 because 0 is a usable index.
    std::fill_n(clipSet->m_ValueMap, parameters, -1);
    clipSet->m_LayerMasks = allocator.ConstructArray<ValueArrayMask*>(controller.m_LayerCount);
    clipSet->m_LayerMaskFull = allocator.ConstructArray<bool>(controller.m_LayerCount);
    return clipSet;
}

void DestroyClipSet(ClipSet* clipSet, memory::Allocator& allocator)
{
    if (clipSet == nullptr)
        return;
    for (uint32_t i = 0; i < clipSet->m_ClipCount; ++i)
    {
        // The clip set owns the binding tables of its entries but not the clips: m_Clip is left
        // alone here.
        const ClipBindings& bindings = clipSet->m_Clips[i].m_Bindings;
        // The tables have different element types, and a braced list needs a single one, hence the
        // casts to const void*. The const is taken off again for the allocator.
        for (const void* table : {static_cast<const void*>(bindings.m_PositionBindings),
                                  static_cast<const void*>(bindings.m_QuaternionBindings),
                                  static_cast<const void*>(bindings.m_ScaleBindings),
                                  static_cast<const void*>(bindings.m_FloatBindings),
                                  static_cast<const void*>(bindings.m_IntegerBindings)})
            allocator.Deallocate(const_cast<void*>(table));
    }
    allocator.Deallocate(clipSet->m_Clips);
    allocator.Deallocate(clipSet->m_ValueMap);
    for (uint32_t i = 0; i < clipSet->m_LayerCount; ++i)
        DestroyValueArrayMask(clipSet->m_LayerMasks[i], allocator);
    allocator.Deallocate(clipSet->m_LayerMasks);
    allocator.Deallocate(clipSet->m_LayerMaskFull);
    DestroyValueArrayConstant(clipSet->m_DynamicValuesConstant, allocator);
    allocator.Deallocate(clipSet);
}

// Makes a sampling memory per clip and one output shared by all of them. With countsFromEntries
// the curve counts are read from the entries, whose m_TotalCurveCount must be filled in by then;
// otherwise they are computed from the clips.
ClipMemorySet* CreateClipMemorySet(const ClipSet& clipSet, bool countsFromEntries,
                                   memory::Allocator& allocator)
{
    ClipMemorySet* set = allocator.Construct<ClipMemorySet>();
    set->m_ClipCount = clipSet.m_ClipCount;
    set->m_ClipMemories = allocator.ConstructArray<ClipMemory*>(clipSet.m_ClipCount);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < clipSet.m_ClipCount; ++i)
    {
        const ClipSetEntry& entry = clipSet.m_Clips[i];
        const Clip* clip = entry.m_Clip != nullptr ? entry.m_Clip->m_Clip.Get() : nullptr;
        // An entry without a clip keeps a null memory instead of being dropped, so that an index
        // means the same clip in m_Clips and in m_ClipMemories.
        if (clip == nullptr)
            continue;
        const uint32_t curves =
            countsFromEntries ? entry.m_TotalCurveCount : GetClipCurveCount(*entry.m_Clip);
        set->m_ClipMemories[i] = CreateClipMemory(*clip, curves, allocator);
        largest = std::max(largest, curves);
    }
    // Clips of 40 and 120 curves share an output of 120. Sampling one clip overwrites the result
    // of the previous one, so it has to be used before the next is sampled.
    set->m_ClipOutput = CreateClipOutput(largest, allocator);
    // A clip's sampling writes its streamed, dense and kept constant curves,
    // the output's first ones.
    const uint32_t count = set->m_ClipOutput != nullptr ? set->m_ClipOutput->m_Count : 0;
    // The loop ends at the first clip that falls short, as one is enough to settle the answer. An
    // empty or missing output starts as not filled and skips the loop.
    bool filled = count != 0;
    for (uint32_t i = 0; i < clipSet.m_ClipCount && filled; ++i)
    {
        const ClipMemory* memory = set->m_ClipMemories[i];
        if (memory == nullptr)
            continue;
        // A memory exists only where the earlier loop found a clip, so both pointers can be
        // followed here without testing them again.
        const Clip& clip = *clipSet.m_Clips[i].m_Clip->m_Clip.Get();
        // Widening the first term makes the whole sum 64-bit. In 32 bits, large counts could wrap
        // to a small number and make a clip seem to write too little.
        const uint64_t written = uint64_t(clip.m_StreamedClip.curveCount) +
                                 clip.m_DenseClip.m_CurveCount + memory->m_ConstantCurveCount;
        filled = written >= count;
    }
    // The result is the full count or 0, never a part. For an output of 120, clips writing 120 and
    // 120 give 120, while clips writing 120 and 100 give 0, because the second would leave the
    // last 20 values as they were.
    set->m_FilledOutputCount = filled ? count : 0;
    return set;
}

void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Entries that had no clip still have null memories, and these are passed on like the others.
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        DestroyClipMemory(set->m_ClipMemories[i], allocator);
    allocator.Deallocate(set->m_ClipMemories);
    DestroyClipOutput(set->m_ClipOutput, allocator);
    allocator.Deallocate(set);
}
}  // namespace movira
