#pragma once
// The records one animator evaluates with, made once when it binds an avatar
// and a controller and freed when it unbinds, so that no evaluation step
// allocates. The records the animator keeps from step to step (avatar,
// controller and state machine memory, blending states) link by OffsetPtr so
// that they can be copied as one movable image; scratch records use plain
// pointers. Every Destroy function accepts null.

#include <cstdint>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/BlendTree.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

namespace movira
{
class IBehaviourPlayer;

// A layer's request to play a state (0: the current one) at a time, or to
// cross-fade into it.
struct GotoStateRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    float m_TimeOffset = 0;  // seconds
    bool m_FixedDuration = false;
};

struct AvatarInput
{
    GotoStateRequest* m_GotoStateRequests = nullptr;  // one per layer
    float m_DeltaTime = 0;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    float m_FeetPivotWeight = 1;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectBody = false;
    bool m_LinearVelocityBlending = false;
    IBehaviourPlayer* m_BehaviourPlayer = nullptr;
};

struct ControllerMemory;

struct AvatarMemory
{
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtr(transfer, m_ControllerMemory, "m_ControllerMemory");
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    }
};

struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtr(transfer, m_DynamicValuesBlending, "m_DynamicValuesBlending");
        TransferOffsetPtr(transfer, m_DynamicValuesBlendingMask, "m_DynamicValuesBlendingMask");
        TransferOffsetPtr(transfer, m_MotionBlending, "m_MotionBlending");
        TransferOffsetPtr(transfer, m_HumanPoseBlending, "m_HumanPoseBlending");
        transfer.Transfer(m_BlendFactor, "m_BlendFactor");
    }
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    int32_t m_CurrentStateIndex = 0;
    int32_t m_NextStateIndex = 0;
    int32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;             // in the source's list
    int32_t m_TransitionSourceStateIndex = -1;  // -1: the any-state list
    uint32_t m_TransitionType = kTransitionOrdinary;
    float m_CurrentStatePreviousTime = 0;  // normalised
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;  // seconds
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_TransitionStartTime = 0;
    float m_TransitionTime = 0;  // progress
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;  // started by a go-to request
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_MotionSetCount, m_MotionSetAutoWeightArray,
                                  "m_MotionSetAutoWeightArray");
        transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
        transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
        transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
        transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
        transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
        transfer.Transfer(m_TransitionType, "m_TransitionType");
        transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
        transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
        transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
        transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
        transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
        transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
        transfer.Transfer(m_TransitionTime, "m_TransitionTime");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
        transfer.Transfer(m_InTransition, "m_InTransition");
        transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
        transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
        transfer.Transfer(m_FixedTransition, "m_FixedTransition");
    }

    // Bits of m_TransitionType.
    enum : uint32_t
    {
        kTransitionOrdinary = 1,
        kTransitionThroughEntry = 2,
        kTransitionThroughExit = 4,
    };
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<BlendingState> m_BlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0;  // 0 never evaluated, 1 first evaluation, 2 later

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_StateMachineCount, m_StateMachineMemory,
                                  "m_StateMachineMemory");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_LayerCount, m_InteruptedTransitionsBlendingStateArray,
                                  "m_InteruptedTransitionsBlendingStateArray");
        // The other per-layer arrays share the count.
        TransferBlobArray(transfer,
                          MakeBlobArrayProxy(transfer, m_BlendingStateArray, m_LayerCount),
                          "m_BlendingStateArray", true);
        TransferBlobArray(transfer, MakeBlobArrayProxy(transfer, m_LayerWeights, m_LayerCount),
                          "m_LayerWeights", true);
        TransferOffsetPtr(transfer, m_Values, "m_Values");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
    }
};

static_assert(sizeof(GotoStateRequest) == 24);
static_assert(sizeof(AvatarMemory) == 192 && alignof(AvatarMemory) == 16);
static_assert(sizeof(ControllerMemory) == 104 && alignof(ControllerMemory) == 8);
static_assert(sizeof(StateMachineMemory) == 96 && alignof(StateMachineMemory) == 8);
static_assert(sizeof(BlendingState) == 72 && alignof(BlendingState) == 8);

// Message bits of a StateOutput; the same values are the behaviour message ids.
enum StateMessage : uint32_t
{
    kStateEnter = 1,
    kStateExit = 2,
    kStateUpdate = 4,
    kStateMove = 8,
    kStateIK = 16,
    kStateMachineEnter = 32,
    kStateMachineExit = 64,
    kStateMessagesUnset = 128,
    kStateEntered = kStateEnter | kStateMove | kStateIK,   // 25
    kStateExited = kStateExit | kStateMove | kStateIK,     // 26
    kStateUpdated = kStateUpdate | kStateMove | kStateIK,  // 28
};

// The leaves a state weights in one motion set, up to the ClipSet capacity.
struct MotionSetOutput
{
    uint32_t m_LeafCount = 0;
    uint32_t m_Capacity = 0;
    uint32_t* m_ClipIndex = nullptr;  // ClipSet entries
    float* m_Weight = nullptr;
    float* m_TimeScale = nullptr;
    uint8_t* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    MotionSetOutput* m_MotionSetOutputs = nullptr;
    float m_NormalizedTime = 0;
    float m_PreviousNormalizedTime = 0;
    float m_Speed = 1;  // the speed parameter's factor
    uint32_t m_StateID = 0;
    uint32_t m_Messages = kStateMessagesUnset;
    bool m_IKOnFeet = false;
    bool m_WriteDefaultValues = true;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0;
    StateOutput m_CurrentState;
    StateOutput m_NextState;
    bool m_Interrupted = false;
    uint32_t m_MotionSetCount = 0;
};

// Per motion set of a state machine: the blend tree records its states use.
struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    BlendTreeInput* m_BlendTreeInputs = nullptr;
    BlendTreeOutput** m_BlendTreeOutputs = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaces = nullptr;
    // Every motion set's records were made, each output with this many leaves
    // and each workspace for this many nodes.
    bool m_RecordsComplete = false;
    uint32_t m_LeafCapacity = 0;
    uint32_t m_NodeCapacity = 0;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    // Set by each controller step.
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool* m_TriggerFlags = nullptr;
    // One flag per selector, for one destination walk.
    uint32_t m_SelectorCount = 0;
    bool* m_SelectorVisited = nullptr;
};

// One clip of the controller as the animator binds it.
struct ClipSetEntry
{
    const ClipMuscleConstant* m_Clip = nullptr;
    int32_t m_ClipIndex = -1;
    uint32_t m_TotalCurveCount = 0;
    ClipBindings m_Bindings;
};

// The clips a controller plays and what its evaluation is sized by; built by
// the animator per controller, shared read-only by its animators.
struct ClipSet
{
    uint32_t m_MaxBlendBuffers = 2;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    ClipSetEntry* m_Clips = nullptr;
    // Per controller parameter: the bound float value that drives it, or -1.
    uint32_t m_ValueCount = 0;
    int32_t* m_ValueMap = nullptr;
    ValueArrayMask** m_LayerMasks = nullptr;  // per layer, null until filled
    bool* m_LayerMaskFull = nullptr;          // per layer: its mask lets every value through
    ValueArrayConstant* m_DynamicValuesConstant = nullptr;
    int32_t m_IntegerStride = -1;
    int32_t m_GravityWeightIndex = -1;
    bool m_HasRootMotion = false;
};

// One ClipMemory per clip of a ClipSet that has one, and the shared output.
struct ClipMemorySet
{
    uint32_t m_ClipCount = 0;
    // The output's count when the sampling of every clip writes all of it (so
    // that no sample is read where an earlier clip left it), else 0.
    uint32_t m_FilledOutputCount = 0;
    ClipMemory** m_ClipMemories = nullptr;
    ClipOutput* m_ClipOutput = nullptr;
};

struct ClipBlendBuffers
{
    ValueArray** m_Values = nullptr;
    MotionOutput** m_Motions = nullptr;
    HumanPose** m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
    uint32_t m_SlotCount = 0;
};

// One clip played by one layer in a frame, for clip information and events.
struct ClipEvaluationRecord
{
    int32_t m_ClipID = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0;
    float m_PreviousTime = 0;
    float m_Time = 0;
    float m_TimeScale = 1;
    uint32_t m_StateID = 0;
    bool m_FirstEval = false;
};

// The layer being blended, shaped like a BlendingState.
struct LayerOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_Mask = nullptr;
    MotionOutput* m_Motion = nullptr;
    HumanPose* m_HumanPose = nullptr;
    float m_BlendFactor = 0;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    StateMachineOutput** m_StateMachineOutputs = nullptr;
    uint32_t m_StateMachineCount = 0;
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetWeights = nullptr;
    ClipBlendBuffers* m_ClipBlendBuffers = nullptr;
    LayerOutput m_LayerOutput;
    uint32_t m_ClipRecordCount = 0;
    uint32_t m_ClipRecordCapacity = 0;
    ClipEvaluationRecord* m_ClipRecords = nullptr;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArrayMask* m_ClipMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_OutputMask = nullptr;
    uint32_t m_TriggerFlagCount = 0;
    bool* m_TriggerFlags = nullptr;  // per bool-part slot: reset after the step
    // Layer 0's held values are the output values (all but the bools, every
    // mask flag set), not yet written into its blending state: the last
    // evaluation's one clip wrote the output directly and filled every value.
    bool m_HeldValuesInOutput = false;
};

struct AvatarWorkspace
{
    // Of a human's skeleton: local, global and scratch.
    SkeletonPose* m_HumanLocalPose = nullptr;
    SkeletonPose* m_HumanGlobalPose = nullptr;
    SkeletonPose* m_HumanScratchPose = nullptr;
    // Of the root-motion skeleton.
    SkeletonPose* m_RootMotionLocalPose = nullptr;
    SkeletonPose* m_RootMotionGlobalPose = nullptr;
    HumanPose* m_AdditiveReferencePose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    math::xform m_AvatarX;
    float m_LeftFootSpeedT = 0;
    float m_LeftFootSpeedQ = 0;
    float m_RightFootSpeedT = 0;
    float m_RightFootSpeedQ = 0;
    bool m_IKOnFeet = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    // Layers whose body mask has the root; all layers.
    HumanPose* m_HumanPoseBase = nullptr;
    HumanPose* m_HumanPose = nullptr;
};

// Root motion needs a human, a root-motion bone or the clips' motion curves.
bool IsRootMotionPossible(const AvatarConstant& avatar, const ClipSet* clipSet);

// Null parts give the empty avatar. A human maps its skeleton onto the avatar
// skeleton both ways; otherwise a root-motion bone maps the root-motion
// skeleton onto it.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* pose,
                                     SkeletonPose* defaultPose, Human* human,
                                     Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX,
                                     memory::Allocator& allocator);
// Frees the index arrays and the record, not the parts.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

AvatarInput* CreateAvatarInput(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& avatar, memory::Allocator& allocator);
// Frees the record only (or a copied image as one block).
void FreeIfNotNull(void* block, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// boundValues describes the animator's bound values.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller,
                                         const AvatarConstant& avatar,
                                         const ValueArrayConstant& boundValues, bool rootMotion,
                                         memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant,
                                             memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& controller,
                                               const AvatarConstant& avatar, const ClipSet& clipSet,
                                               const ValueArrayConstant& boundValues,
                                               bool rootMotion, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant,
                                                   uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount,
                                     uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* AllocStateMachineOutput(uint32_t motionSetCount, uint32_t leafCapacity,
                                            memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant,
                                             uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

ClipBlendBuffers* CreateClipBlendBuffers(uint32_t slotCount, const ValueArrayConstant& values,
                                         bool human, bool rootMotion, memory::Allocator& allocator);
void DestroyClipBlendBuffers(ClipBlendBuffers* buffers, memory::Allocator& allocator);

// Capacity twice the most leaves any state weights at once, at least 2.
ClipSet* CreateClipSet(const ControllerConstant& controller, uint32_t clipCount,
                       memory::Allocator& allocator);
// Frees what the animator filled in as well: index tables, masks, constant.
void DestroyClipSet(ClipSet* clipSet, memory::Allocator& allocator);
// Curve counts from the entries when the animator trimmed constant curves,
// else from the clips.
ClipMemorySet* CreateClipMemorySet(const ClipSet& clipSet, bool countsFromEntries,
                                   memory::Allocator& allocator);
void DestroyClipMemorySet(ClipMemorySet* set, memory::Allocator& allocator);
}  // namespace movira
