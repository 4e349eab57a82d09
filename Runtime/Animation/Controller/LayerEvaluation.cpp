/*
 * Evaluates a controller's layers for one frame. Within a layer, the clips that the current and
 * next states weight are sampled into numbered slots, and the slots are blended by weight into the
 * layer's values, motion and human pose. Layers are merged into the avatar output in index order,
 * and values that no layer wrote get the defaults. A layer's blended result is also kept in its
 * BlendingState, where interrupted transitions and states that write no defaults read it later.
 * For layer 0 that copy can be postponed while the output still holds the same values, so code
 * that changes the output or reads the copy must settle it first.
 */
#include "Runtime/Animation/Controller/LayerEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
// A weight of 0.9999995 still counts as full, so rounding in a sum or product of weights does not
// force a lone clip through the blend path.
constexpr float kFullWeightTolerance = 1e-6f;
// The most curves a clip is sampled with on the stack (1 KB).
constexpr uint32_t kStackSampleCount = 256;

// One animator's evaluation of one frame.
struct Evaluation
{
    // EvaluateAvatarLayers initialises the references by position, so their order here must match
    // the initialiser there. The flags below are set after it.
    const EvaluationConstant& constant;
    const AvatarInput& input;
    AvatarOutput& output;
    AvatarWorkspace& avatar;
    ControllerWorkspace& workspace;
    ControllerMemory& memory;
    ClipMemorySet& clips;
    ClipOutput& samples;  // where the clips are sampled
    const ClipSet& clipSet;
    const ValueArray& defaults;
    bool human = false;
    bool rootMotion = false;  // of either kind
    // Set only when human is false. It can be true while rootMotion is false, because rootMotion
    // also needs motion records to write to.
    bool rootMotionBone = false;
    // Layer 0's held values are the output values (ControllerWorkspace).
    bool heldInOutput = false;
};

// Layer 0's held values from the output values, as its blend writes them
// from the values its one clip wrote directly.
void WriteHeldValues(ControllerMemory& memory, const ValueArray& output)
{
    // The mask can be set whole because the output is left to stand for these values only after a
    // clip wrote every one of them.
    BlendingState& held = memory.m_BlendingStateArray[0];
    CopyValueArrayExceptBools(output, *held.m_DynamicValuesBlending.Get());
    FillValueArrayMask(*held.m_DynamicValuesBlendingMask.Get(), true);
}

// Before the output values change or layer 0's held values are read.
void SettleHeldValues(Evaluation& e)
{
    // Clearing the flag below makes repeated calls free. A call made after the output had changed
    // would store another layer's values or defaults as layer 0's own.
    if (!e.heldInOutput)
        return;
    WriteHeldValues(e.memory, *e.output.m_DynamicValues);
    e.heldInOutput = false;
}

// The layer being evaluated and its slots.
struct Layer
{
    // Initialised by position up to additive. The members after that start from their defaults for
    // every layer and change as slots are added.
    uint32_t index = 0;
    const LayerConstant& constant;
    const StateMachineOutput& machineOutput;
    const StateMachineMemory& machineMemory;
    BlendingState& blending;
    ValueArray* direct = nullptr;  // the output values, for layer 0
    bool additive = false;
    uint32_t slots = 0;
    // Slot 0's values are then in the output, and the slot's own buffer holds nothing current.
    // BlendLayerValues has to look in the right place.
    bool slot0Direct = false;
    bool maskFull = false;  // known to have every flag of the layer mask set
};

// The layer mask is the OR of its slots' masks: the first slot's mask is
// written into it directly, the others through the clip mask.
ValueArrayMask& SlotMask(Evaluation& e, const Layer& layer)
{
    // The choice depends on the slot count, so this must be called before the slot is counted.
    return layer.slots == 0 ? *e.workspace.m_LayerMask : *e.workspace.m_ClipMask;
}

// full: the slot's mask is known to have every flag set.
void AddSlotMask(Evaluation& e, Layer& layer, const ValueArrayMask& mask, bool full)
{
    ValueArrayMask& layerMask = *e.workspace.m_LayerMask;
    if (layer.slots == 0)
    {
        // A clip in slot 0 has already written its mask here through SlotMask, so only a mask from
        // elsewhere, such as that of a BlendingState, needs the copy.
        if (&mask != &layerMask)
            CopyValueArrayMask(layerMask, mask);
        layer.maskFull = full;
    }
    else
    {
        OrValueArrayMask(layerMask, mask);
        // One full mask is enough to make the OR full. False means only that fullness is not
        // known, which costs the faster path but not correctness.
        layer.maskFull = layer.maskFull || full;
    }
}

bool IsFullWeight(float weight)
{
    return std::fabs(weight - 1) <= kFullWeightTolerance;
}

// Tests the listed leaves, not the slots they produce: EvaluateLeafClips may still skip a leaf
// whose clip cannot be played.
bool HasLeaves(const StateOutput& state, uint32_t motionSet)
{
    return state.m_MotionSetOutputs[motionSet].m_LeafCount > 0;
}

// A BlendingState (the interrupted snapshot, or the layer's last values) as
// the next slot.
void AddBlendingStateSlot(Evaluation& e, Layer& layer, const BlendingState& state, float weight)
{
    // With no free slot the state is dropped and its weight is not given to the others.
    ClipBlendBuffers& buffers = *e.workspace.m_ClipBlendBuffers;
    if (layer.slots >= buffers.m_SlotCount)
        return;
    const uint32_t slot = layer.slots;
    // The source comes first here, while the mask copies take the destination first.
    CopyValueArray(*state.m_DynamicValuesBlending.Get(), *buffers.m_Values[slot]);
    // Must come before the count is raised, because slot 0 replaces the layer mask and later slots
    // are ORed into it. The saved mask's flags are not examined, so it is passed as not known to
    // be full.
    AddSlotMask(e, layer, *state.m_DynamicValuesBlendingMask.Get(), false);
    ++layer.slots;
    if (e.rootMotion)
        *buffers.m_Motions[slot] = *state.m_MotionBlending.Get();
    if (e.human)
        *buffers.m_HumanPoses[slot] = *state.m_HumanPoseBlending.Get();
    buffers.m_Weights[slot] = weight;
}

void SnapshotInterruptedLayer(Evaluation& e, const Layer& layer)
{
    // The layer's BlendingState still holds the previous evaluation's result at this point. The
    // snapshot has to be taken before BlendLayerValues, BlendLayerMotion and BlendLayerHumanPose
    // overwrite it.
    BlendingState& snapshot = e.memory.m_InteruptedTransitionsBlendingStateArray[layer.index];
    CopyValueArray(*layer.blending.m_DynamicValuesBlending.Get(),
                   *snapshot.m_DynamicValuesBlending.Get());
    CopyValueArrayMask(*snapshot.m_DynamicValuesBlendingMask.Get(),
                       *layer.blending.m_DynamicValuesBlendingMask.Get());
    if (e.rootMotion)
        CopyMotionOutput(*snapshot.m_MotionBlending.Get(), *layer.blending.m_MotionBlending.Get(),
                         !e.human, e.human, layer.constant.m_BodyMask);
    if (e.human)
        *snapshot.m_HumanPoseBlending.Get() = *layer.blending.m_HumanPoseBlending.Get();
}

// A humanoid clip's pose and motion; an additive layer's pose relative to the
// clip's start, without goals or motion.
void ComputeHumanSlot(Evaluation& e, const Layer& layer, const ClipMuscleConstant& clip,
                      ClipMuscleInput& clipInput, ClipMemory& clipMemory, MotionOutput& motion,
                      HumanPose& pose)
{
    // The default target index of -1 becomes 0, and 7 would become 5.
    clipInput.m_TargetIndex = std::clamp(e.input.m_TargetIndex, 0, 5);
    clipInput.m_TargetTime = e.input.m_TargetTime;
    // Reads the shared samples, so it must follow this clip's SampleClipCurves and come before the
    // next clip is sampled.
    ComputeHumanClip(clip, clipInput, e.samples, motion, pose, clipMemory);
    HumanPose* reference = e.avatar.m_AdditiveReferencePose;
    if (!layer.additive || reference == nullptr)
        return;
    // The reference is mirrored whenever the clip is, so that both poses are on the same side when
    // they are subtracted.
    HumanPoseFromStartValues(clip, *reference);
    if (clip.m_Mirror)
        MirrorHumanPose(*reference);
    // Puts the clip's motion back into the root before the subtraction. The motion is reset at the
    // end, so the movement is not counted both in the root and as motion.
    pose.m_RootX = xformMul(motion.m_MotionX, pose.m_RootX);
    SubtractHumanPose(pose, pose, *reference);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform();
    ResetMotionOutput(motion);
}

// The clip times of a record: an entered state at 0 (or 1) reaches just
// before it; a looping clip of an exited state stops where its transition
// ended.
void SetRecordTimes(const Evaluation& e, const Layer& layer, const StateOutput& state,
                    const ClipMuscleConstant& clip, float cycleOffset, float timeScale,
                    ClipEvaluationRecord& record)
{
    const auto clipTime = [&](float normalizedTime)
    {
        return ComputeClipTime(clip.m_LoopTime, normalizedTime, clip.m_StartTime, clip.m_StopTime,
                               cycleOffset, timeScale)
            .m_Time;
    };
    record.m_PreviousTime = clipTime(state.m_PreviousNormalizedTime);
    record.m_Time = clipTime(state.m_NormalizedTime);
    // An entered state whose clip time is 0 gets the span -0.000001 to 0, so the span has a length
    // and contains time 0 itself.
    if (state.m_Messages & kStateEnter)
    {
        if (record.m_Time == 0)
            record.m_PreviousTime = -1e-6f;
        else if (record.m_Time == 1.0f)
            record.m_PreviousTime = 1.000001f;
    }
    else if ((state.m_Messages & kStateExit) && clip.m_LoopTime)
    {
        const StateMachineMemory& machine = layer.machineMemory;
        // The duration is in seconds for a fixed transition, else a fraction of the current
        // state's duration. A transition starting at clip time 0.6 with duration 0.25 in a state
        // of 2 seconds ends at 0.6 + 0.5 = 1.1.
        const float end = clipTime(machine.m_TransitionStartTime) +
                          machine.m_TransitionDuration *
                              (machine.m_FixedTransition ? 1 : machine.m_CurrentStateDuration);
        // With a stop time of 1.5 the record ends at 1.1. With a stop time of 1.0 the end lies
        // past the loop point, and the wrapped times computed above are kept.
        if (end <= clip.m_StopTime)
        {
            record.m_Time = end;
            record.m_PreviousTime = std::min(record.m_PreviousTime, end);
        }
    }
    (void)e;
}

// A foot's goal moved by the frame's delta, relative to its previous transform.
xform FootStep(const xform& delta, const xform& goal, const xform& previous)
{
    // A planted foot gives the identity. Without rotation, a goal at x 0.2 moved by a delta of 0.1
    // meets a previous position of 0.3, so the step is 0.
    return xformInvMul(previous, xformMul(delta, goal));
}

// A foot's linear speed from its previous transform to its goal moved by delta.
float FootSpeed(const xform& delta, const xform& goal, const xform& previous, float deltaTime)
{
    // A paused frame counts as a foot at rest instead of dividing by zero.
    if (deltaTime == 0)
        return 0;
    return length3(FootStep(delta, goal, previous).t) / deltaTime;
}

// The angle of a rotation, taken per axis as 2 atan(v / w), over deltaTime.
float AngularSpeed(const float4& q, float deltaTime)
{
    const float w = q.w != 0 ? q.w : 1e-6f;
    const float4 angles(2 * std::atan(q.x / w), 2 * std::atan(q.y / w), 2 * std::atan(q.z / w), 0);
    return length3(angles) / deltaTime;
}

// Each foot speed of the workspace keeps the largest of the frame's clips.
void KeepFootSpeeds(AvatarWorkspace& avatar, const MotionOutput& motion, const HumanPose& pose)
{
    // This is the clip's own delta time. At 0 the clip has no speed to offer, and the maxima
    // gathered from earlier clips stay.
    const float dt = motion.m_DeltaTime;
    if (dt == 0)
        return;
    const xform delta = MotionDeltaX(motion);
    const auto keep =
        [&](const HumanGoal& goal, const xform& previous, float& linear, float& angular)
    {
        const xform step = FootStep(delta, goal.m_X, previous);
        linear = std::max(linear, length3(step.t) / dt);
        angular = std::max(angular, AngularSpeed(step.q, dt));
    };
    // Goal 0 is the left foot and goal 1 the right. The maxima start from the zeros that
    // EvaluateAvatarLayers writes before the layers run.
    keep(pose.m_GoalArray[0], motion.m_PrevLeftFootX, avatar.m_LeftFootSpeedT,
         avatar.m_LeftFootSpeedQ);
    keep(pose.m_GoalArray[1], motion.m_PrevRightFootX, avatar.m_RightFootSpeedT,
         avatar.m_RightFootSpeedQ);
}

// The slots of a state's leaves (at least one); out of line, so that an
// empty state costs no more than its test.
[[gnu::noinline]] void EvaluateLeafClips(Evaluation& e, Layer& layer, const StateOutput& state,
                                         const MotionSetOutput& leaves, float weight)
{
    ClipBlendBuffers& buffers = *e.workspace.m_ClipBlendBuffers;
    // Source for values the clip does not drive. When it is the layer's last values, layer 0's
    // must already be settled, which EvaluateLayer does before any clip is sampled.
    const ValueArray& fallback =
        state.m_WriteDefaultValues ? e.defaults : *layer.blending.m_DynamicValuesBlending.Get();
    const uint32_t leafCount = std::min(leaves.m_LeafCount, leaves.m_Capacity);
    for (uint32_t leaf = 0; leaf < leafCount; ++leaf)
    {
        const uint32_t clipIndex = leaves.m_ClipIndex[leaf];
        // A skipped leaf takes no slot, and its weight is not shared out among the remaining
        // leaves.
        if (clipIndex >= e.clipSet.m_ClipCount || clipIndex >= e.clips.m_ClipCount)
            continue;
        const ClipSetEntry& entry = e.clipSet.m_Clips[clipIndex];
        ClipMemory* clipMemory = e.clips.m_ClipMemories[clipIndex];
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.Get() == nullptr ||
            clipMemory == nullptr)
            continue;
        // Stops instead of skipping, since no later leaf could find a slot either.
        if (layer.slots >= buffers.m_SlotCount)
            break;
        const ClipMuscleConstant& clip = *entry.m_Clip;
        const uint32_t slot = layer.slots;
        const float timeScale = leaves.m_TimeScale[leaf];
        // Used for sampling the curves and for the clip record. The clipInput below carries the
        // leaf's offset alone, next to the clip itself.
        const float cycleOffset = clip.m_CycleOffset + leaves.m_CycleOffset[leaf];

        ClipMuscleInput clipInput;
        clipInput.m_Time = state.m_NormalizedTime;
        clipInput.m_PreviousTime = state.m_PreviousNormalizedTime;
        clipInput.m_TimeScale = timeScale;
        clipInput.m_Mirror = leaves.m_Mirror[leaf] != 0;
        clipInput.m_CycleOffset = leaves.m_CycleOffset[leaf];
        // Null without root motion. The human pose, foot speeds and gravity weight below are then
        // skipped as well.
        MotionOutput* motion = e.rootMotion ? buffers.m_Motions[slot] : nullptr;
        if (motion != nullptr)
        {
            if (e.human)
                ComputeHumanPreviousTransforms(clip, clipInput, *motion, *clipMemory);
            else
                ComputeGenericRootMotion(clip, clipInput, *motion, *clipMemory);
        }

        // Layer 0's first clip samples straight into the output, so a lone clip at full weight
        // needs no copy. Held values not yet written out are lost here, which is allowed because
        // EvaluateLayer settled them if a state or an interruption can read them.
        const bool toOutput = slot == 0 && layer.direct != nullptr;
        ValueArray& values = toOutput ? *layer.direct : *buffers.m_Values[slot];
        const ClipTime time =
            ComputeClipTime(clip.m_LoopTime, state.m_NormalizedTime, clip.m_StartTime,
                            clip.m_StopTime, cycleOffset, timeScale);
        SampleClipCurves(*clip.m_Clip.Get(), time.m_Time, *clipMemory, e.samples);
        // Fetched once, before the slot is counted. Every later step on this clip uses the same
        // mask, which for slot 0 is the layer mask itself.
        ValueArrayMask& clipMask = SlotMask(e, layer);
        const bool full = ApplyClipValues(fallback, e.samples, entry.m_Bindings,
                                          uint32_t(e.clipSet.m_IntegerStride), values, clipMask,
                                          !state.m_WriteDefaultValues);
        AddSlotMask(e, layer, clipMask, full);
        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // The workspace has one pair of start and stop arrays, overwritten by each clip that needs
        // them. They must be used up before the loop moves to the next leaf.
        if (layer.additive || loopBlend)
            StoreClipStartStopValues(clip, entry.m_Bindings, clipMask, *e.workspace.m_StartValues,
                                     *e.workspace.m_StopValues);

        if (motion != nullptr && e.human)
        {
            ComputeHumanSlot(e, layer, clip, clipInput, *clipMemory, *motion,
                             *buffers.m_HumanPoses[slot]);
            // Needs the goals that ComputeHumanSlot has just written, and must run before the
            // velocity is multiplied by the delta time below.
            if (e.input.m_StabilizeFeet)
                KeepFootSpeeds(e.avatar, *motion, *buffers.m_HumanPoses[slot]);
        }
        if (motion != nullptr)
        {
            // Also corrects the start and stop values, so it has to come after they are stored and
            // before they are subtracted or loop-blended.
            if (e.rootMotionBone)
            {
                if (layer.additive)
                    ResetMotionOutput(*motion);
                else
                    ApplyRootMotionToBoneSets(e.constant, *motion, values, e.avatar);
            }
            // Read before the additive or loop step changes values. The curve counts only if this
            // clip drives it; otherwise the weight comes from the clip's loop setting or is 1.
            const int32_t gravity = e.clipSet.m_GravityWeightIndex;
            if (gravity >= 0 && uint32_t(gravity) < values.m_FloatCount &&
                clipMask.m_FloatValues[gravity])
                motion->m_GravityWeight = values.m_FloatValues[gravity];
            else if (e.human || e.rootMotionBone)
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
            else
                motion->m_GravityWeight = 1;
            // Turns velocities into per-frame movements, so that clips are blended by distance. A
            // velocity of 2 over 0.02 seconds becomes 0.04, and EvaluateAvatarLayers multiplies by
            // 1 / 0.02 after the merge to return to 2.
            if (!e.input.m_LinearVelocityBlending)
            {
                motion->m_Velocity = motion->m_Velocity * motion->m_DeltaTime;
                motion->m_AngularVelocity = motion->m_AngularVelocity * motion->m_DeltaTime;
            }
        }

        // An additive layer needs the difference from the clip's start, so it takes this branch
        // even when the clip also loop-blends.
        if (layer.additive)
            SubtractValueArray(*e.workspace.m_StartValues, values, clipMask);
        else if (loopBlend)
            AddValueArrayDifference(*e.workspace.m_StartValues, *e.workspace.m_StopValues, values,
                                    clipMask, time.m_NormalizedTime);

        // A leaf of weight 0.5 in a state of weight 0.4 enters the blend with 0.2.
        buffers.m_Weights[slot] = leaves.m_Weight[leaf] * weight;
        // Kept set by the OR, as toOutput is false again for the second and later slots.
        layer.slot0Direct = layer.slot0Direct || toOutput;
        ++layer.slots;
        // A full record list loses only the information about the clip; its values are already in
        // the slot.
        if (e.workspace.m_ClipRecordCount < e.workspace.m_ClipRecordCapacity)
        {
            ClipEvaluationRecord& record =
                e.workspace.m_ClipRecords[e.workspace.m_ClipRecordCount++];
            record.m_ClipID = entry.m_ClipIndex;
            record.m_LayerIndex = int32_t(layer.index);
            record.m_Weight = buffers.m_Weights[slot];
            record.m_TimeScale = timeScale * state.m_Speed;
            record.m_StateID = state.m_StateID;
            record.m_FirstEval = e.memory.m_FirstEval == 1;
            SetRecordTimes(e, layer, state, clip, cycleOffset, timeScale, record);
        }
    }
}

// hold: an empty state that writes no defaults holds the layer's last values.
void EvaluateStateClips(Evaluation& e, Layer& layer, const StateOutput& state, float weight,
                        bool hold)
{
    // The index is not checked here. EvaluateAvatarLayers skips the layer if its motion set is out
    // of range.
    const MotionSetOutput& leaves =
        state.m_MotionSetOutputs[layer.constant.m_StateMachineMotionSetIndex];
    // Leaves are evaluated even at weight 0, so their clips are sampled and recorded. A state
    // whose listed leaves were all skipped does not fall through to holding the last values.
    if (leaves.m_LeafCount != 0)
        EvaluateLeafClips(e, layer, state, leaves, weight);
    else if (hold && !state.m_WriteDefaultValues && weight > 0)
        AddBlendingStateSlot(e, layer, layer.blending, weight);
}

// Answers whether the layer's one clip wrote the output values directly.
bool BlendLayerValues(Evaluation& e, const Layer& layer)
{
    // The output is about to receive other layers' values or defaults, so layer 0's postponed
    // values must be written out now or be lost.
    if (layer.slots == 0)
    {
        // No slot wrote the output, and nothing writes the held values.
        if (layer.index == 0)
            SettleHeldValues(e);
        return false;
    }
    ClipBlendBuffers& buffers = *e.workspace.m_ClipBlendBuffers;
    ValueArray& result = *e.workspace.m_LayerOutput.m_Values;
    const ValueArrayMask& mask = *e.workspace.m_LayerMask;
    bool wroteOutput = false;
    // A lone slot below full weight, say 0.6, does not qualify and goes through the blend, which
    // for a layer that is not additive also receives the defaults.
    if (layer.slots == 1 && IsFullWeight(buffers.m_Weights[0]))
    {
        if (layer.slot0Direct)
            wroteOutput = true;
        else
            CopyValuesMasked(*buffers.m_Values[0], result, mask);
    }
    else
    {
        // The blend reads slot 0 from the output when the clip was sampled there. The pointer is
        // put back afterwards because the buffers serve later layers and frames.
        ValueArray* own = buffers.m_Values[0];
        if (layer.slot0Direct)
            buffers.m_Values[0] = layer.direct;
        BlendValueArrays(layer.additive ? nullptr : &e.defaults, result, buffers.m_Values,
                         buffers.m_Weights, layer.slots, mask);
        buffers.m_Values[0] = own;
    }
    // The held values of one clip that wrote every output value are the
    // output values: they are written only when something is to read them.
    if (wroteOutput && layer.maskFull)
    {
        // Only layer 0 can get here, since the other layers have no direct target.
        e.heldInOutput = true;
        return true;
    }
    ValueArray& held = *layer.blending.m_DynamicValuesBlending.Get();
    const ValueArray& layerValues = wroteOutput ? *layer.direct : result;
    // With a partial mask, values the layer did not write are held as defaults. Either way every
    // held value is then defined, so the held mask is set whole below.
    if (layer.maskFull)
        CopyValueArrayExceptBools(layerValues, held);
    else
        SelectValuesByMask(layerValues, e.defaults, held, mask);
    FillValueArrayMask(*layer.blending.m_DynamicValuesBlendingMask.Get(), true);
    // The held values have just been written, so an older claim that the output stands for them
    // must end.
    if (layer.index == 0)
        e.heldInOutput = false;
    return wroteOutput;
}

void BlendLayerMotion(Evaluation& e, const Layer& layer)
{
    // Without slots the layer output still has an earlier layer's motion. Callers must check the
    // slot count before merging it.
    if (layer.slots == 0)
        return;
    ClipBlendBuffers& buffers = *e.workspace.m_ClipBlendBuffers;
    MotionOutput& result = *e.workspace.m_LayerOutput.m_Motion;
    const HumanPoseMask full = FullHumanPoseMask();
    if (layer.slots == 1 && IsFullWeight(buffers.m_Weights[0]))
        CopyMotionOutput(result, *buffers.m_Motions[0], !e.human, e.human, full);
    else
        BlendMotionOutputs(result, buffers.m_Motions, buffers.m_Weights, layer.slots, !e.human,
                           e.human, full);
    if (MotionOutput* held = layer.blending.m_MotionBlending.Get())
        CopyMotionOutput(*held, result, !e.human, e.human, full);
}

void BlendLayerHumanPose(Evaluation& e, const Layer& layer)
{
    if (layer.slots == 0)
        return;
    ClipBlendBuffers& buffers = *e.workspace.m_ClipBlendBuffers;
    HumanPose& result = *e.workspace.m_LayerOutput.m_HumanPose;
    // The blend is given only the address of slot 0's pose and a count, so it relies on the slots'
    // poses lying one after another in memory.
    if (layer.slots == 1 && IsFullWeight(buffers.m_Weights[0]))
        result = *buffers.m_HumanPoses[0];
    else
        BlendHumanPoses(result, buffers.m_HumanPoses[0], buffers.m_Weights, layer.slots);
    *layer.blending.m_HumanPoseBlending.Get() = result;
}

LayerResult EvaluateLayer(Evaluation& e, Layer& layer)
{
    const StateMachineOutput& output = layer.machineOutput;
    const uint32_t motionSet = layer.constant.m_StateMachineMotionSetIndex;
    const StateOutput& current = output.m_CurrentState;
    const StateOutput& next = output.m_NextState;
    // Stays set in the memory while the interrupted transition runs, whereas the output's
    // m_Interrupted asks for a new snapshot in this evaluation.
    const bool interrupted = layer.machineMemory.m_InInterruptedTransition;
    // Only states that write their defaults and no interruption leave the
    // held values unread.
    if (layer.index == 0 && (output.m_Interrupted || interrupted || !current.m_WriteDefaultValues ||
                             !next.m_WriteDefaultValues))
        SettleHeldValues(e);
    // Has to precede every slot, because the snapshot may be blended as a slot in this same
    // evaluation.
    if (output.m_Interrupted)
        SnapshotInterruptedLayer(e, layer);

    // A state that holds the layer's values gives the other one full weight;
    // its own held values then join only when nothing else fills the layer,
    // so that the weights never add up past 1.
    const bool nextHolds = !next.m_WriteDefaultValues && !HasLeaves(next, motionSet);
    // During an interrupted transition the snapshot takes the current state's place, so that state
    // can no longer hold anything.
    const bool currentHolds =
        !current.m_WriteDefaultValues && !HasLeaves(current, motionSet) && !interrupted;
    if (interrupted)
    {
        // With a blend factor of 0.3 the snapshot gets 0.7 and the next state 0.3.
        AddBlendingStateSlot(e, layer,
                             e.memory.m_InteruptedTransitionsBlendingStateArray[layer.index],
                             1 - output.m_BlendFactor);
    }
    else
    {
        // With a blend factor of 0.3, two states with clips get 0.7 and 0.3. If the next state
        // holds, the current clips get 1 and the next state adds no slot. If both hold, the last
        // values are added once, with weight 1.
        EvaluateStateClips(e, layer, current, nextHolds ? 1 : 1 - output.m_BlendFactor,
                           !currentHolds || !HasLeaves(next, motionSet));
    }
    // Must follow the current state, because a holding next state joins only if no slot has been
    // made by then.
    EvaluateStateClips(e, layer, next, currentHolds ? 1 : output.m_BlendFactor,
                       interrupted || !nextHolds || layer.slots == 0);
    // No slot has written the layer mask, so it still has the previous layer's flags, which would
    // let stale layer values into the merge.
    if (layer.slots == 0)
        FillValueArrayMask(*e.workspace.m_LayerMask, false);

    LayerResult result;
    result.m_SlotCount = layer.slots;
    result.m_WroteOutput = BlendLayerValues(e, layer);
    result.m_MaskFull = layer.maskFull;
    if (e.rootMotion)
        BlendLayerMotion(e, layer);
    if (e.human)
        BlendLayerHumanPose(e, layer);
    return result;
}

void MergeLayerMotion(Evaluation& e, const Layer& layer, float weight)
{
    MotionOutput& to = *e.output.m_MotionOutput;
    const MotionOutput& from = *e.workspace.m_LayerOutput.m_Motion;
    // Layer 0 replaces the motion outright; its weight is always 1.
    if (layer.index == 0)
    {
        CopyMotionOutput(to, from, !e.human, e.human, FullHumanPoseMask());
        return;
    }
    if (weight <= 0 || layer.additive)
        return;
    // Without a per-layer table every layer contributes generic motion. With one, a layer whose
    // entry is 0 does not.
    const bool generic = !e.human && (e.constant.m_LayerRootMotion == nullptr ||
                                      e.constant.m_LayerRootMotion[layer.index] != 0);
    LerpMotionOutput(to, from, generic, e.human, layer.constant.m_BodyMask, weight);
}
// Pose A takes the layers whose body mask has the root, pose B every layer.
void MergeLayerHumanPose(Evaluation& e, const Layer& layer, float weight)
{
    const HumanPose& from = *e.workspace.m_LayerOutput.m_HumanPose;
    HumanPoseMask mask = layer.constant.m_BodyMask;
    // The base pose is written here even if layer 0's body mask lacks the root; the root test
    // applies from layer 1 on.
    if (layer.index == 0)
    {
        CopyHumanPoseMasked(*e.output.m_HumanPoseBase, from, mask);
        CopyHumanPoseMasked(*e.output.m_HumanPose, from, mask);
        return;
    }
    if (weight <= 0)
        return;
    const Human& human = *e.constant.m_Avatar->m_Human.Get();
    // A hand the avatar does not have is taken out of the mask, so upper layers leave that part of
    // the pose alone.
    SetMaskBit(mask, kMaskLeftHandBit, MaskBit(mask, kMaskLeftHandBit) && human.m_HasLeftHand);
    SetMaskBit(mask, kMaskRightHandBit, MaskBit(mask, kMaskRightHandBit) && human.m_HasRightHand);
    const auto merge = [&](HumanPose& to)
    {
        if (layer.additive)
            BlendHumanPoseAdditive(to, from, mask, weight);
        else
            BlendHumanPoseOverride(to, from, mask, weight);
    };
    merge(*e.output.m_HumanPose);
    if (MaskBit(mask, kMaskRootBit))
        merge(*e.output.m_HumanPoseBase);
}

// The slower foot carries the pivot; the motion is corrected by the pivot's
// drift since the previous frame, then the frame's avatar transform follows.
void UpdateFeetPivot(Evaluation& e, AvatarMemory& memory)
{
    MotionOutput& motion = *e.output.m_MotionOutput;
    const HumanPose& pose = *e.output.m_HumanPose;
    xform delta = MotionDeltaX(motion);
    const float4 left = pose.m_GoalArray[0].m_X.t, right = pose.m_GoalArray[1].m_X.t;
    // Both speeds are taken with the uncorrected delta, so the correction below does not influence
    // which foot is chosen.
    const float leftSpeed =
        FootSpeed(delta, pose.m_GoalArray[0].m_X, motion.m_PrevLeftFootX, motion.m_DeltaTime);
    const float rightSpeed =
        FootSpeed(delta, pose.m_GoalArray[1].m_X, motion.m_PrevRightFootX, motion.m_DeltaTime);
    // The first evaluation has no stored pivot to compare with.
    if (!memory.m_FirstEval)
    {
        // Compares the pivot stored last frame with the same point rebuilt from this frame's
        // previous foot transforms. A stored x of 0.10 against 0.08 gives a drift of 0.02, which
        // the motion makes up; height is left out.
        const float4 drift = memory.m_Pivot - lerp(motion.m_PrevLeftFootX.t,
                                                   motion.m_PrevRightFootX.t, memory.m_PivotWeight);
        const float k = e.input.m_FeetPivotWeight * motion.m_PivotXZWeight;
        delta.t = delta.t + quatMulVec(delta.q, delta.s * float4(k * drift.x, 0, k * drift.z, 0));
        // Writes the corrected movement back, so that ApplyAvatarRootMotion, which reads the
        // motion output, includes the correction.
        SetVelocityFromDelta(motion, delta.t);
    }
    const float speeds = leftSpeed + rightSpeed;
    // With a left speed of 3 and a right speed of 1, a is 0.75 - 0.5 = 0.25. At full
    // m_PivotXZWeight the pivot weight is 0.75, three quarters of the way to the slower right
    // foot. Feet at rest, or an m_PivotXZWeight of 0, give the midpoint.
    const float a = speeds > 0 ? std::clamp(leftSpeed / speeds, 0.0f, 1.0f) - 0.5f : 0.0f;
    memory.m_PivotWeight = a * motion.m_PivotXZWeight + 0.5f;
    memory.m_Pivot = left + (right - left) * memory.m_PivotWeight;

    const Human* human = e.constant.m_Avatar->m_Human.Get();
    const float scale = human->m_Skeleton.Get() != nullptr ? human->m_Scale : 1.0f;
    // Only read here: the moved transform goes to the workspace. The stored one changes in
    // ApplyAvatarRootMotion.
    const xform& avatarX = memory.m_AvatarX;
    xform& frame = e.avatar.m_AvatarX;
    frame.t = avatarX.t + quatMulVec(avatarX.q, delta.t * scale * avatarX.s);
    frame.q = normalize(quatMul(avatarX.q, delta.q));
    frame.s = avatarX.s * delta.s;
}
}  // namespace

void ApplyRootMotionToBoneSets(const EvaluationConstant& constant, const MotionOutput& motion,
                               ValueArray& values, AvatarWorkspace& workspace)
{
    const AvatarConstant& avatar = *constant.m_Avatar;
    const NodeValueSlots* slots = constant.m_SkeletonSlots;
    // Without slots or a root-motion skeleton the three value sets stay as sampled.
    if (slots == nullptr || workspace.m_RootMotionLocalPose == nullptr)
        return;
    SkeletonPose& local = *workspace.m_RootMotionLocalPose;
    SkeletonPose& global = *workspace.m_RootMotionGlobalPose;
    ControllerWorkspace& controller = *workspace.m_ControllerWorkspace;
    // The same two poses serve as working space for all three calls. Start and stop values get
    // their own motion transforms, so that differences taken from them later match the corrected
    // current values.
    ApplyRootMotionToBones(avatar, slots, motion.m_MotionStartX, *controller.m_StartValues, local,
                           global);
    ApplyRootMotionToBones(avatar, slots, motion.m_MotionStopX, *controller.m_StopValues, local,
                           global);
    ApplyRootMotionToBones(avatar, slots, motion.m_MotionX, values, local, global);
}

void EvaluateAvatarLayers(const EvaluationConstant& constant, const AvatarInput& input,
                          AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                          ClipMemorySet& clips)
{
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    ControllerWorkspace& controllerWorkspace = *workspace.m_ControllerWorkspace;
    const ClipSet& clipSet = *constant.m_ClipSet;
    // When every clip writes the whole output, the samples go to a block on
    // the stack, which stays in the cache from one animator to the next,
    // instead of the animator's own output.
    alignas(16) float stackSamples[kStackSampleCount];
    ClipOutput stackOutput;
    ClipOutput* samples = clips.m_ClipOutput;
    // The stack block is not initialised, so it may be used only when every sample is known to be
    // written. A count of 0 gives no such promise, and 257 would not fit; both keep the animator's
    // own output.
    if (clips.m_FilledOutputCount != 0 && clips.m_FilledOutputCount <= kStackSampleCount)
    {
        stackOutput.m_Count = clips.m_FilledOutputCount;
        stackOutput.m_Values = stackSamples;
        samples = &stackOutput;
    }
    Evaluation e{constant,         input, output,   workspace, controllerWorkspace,
                 controllerMemory, clips, *samples, clipSet,   *constant.m_DefaultValues};
    // Needs every pose record that the merge writes to, so later code can use them without testing
    // for null.
    e.human = constant.m_HumanAvatar && output.m_HumanPose != nullptr &&
              output.m_HumanPoseBase != nullptr &&
              controllerWorkspace.m_LayerOutput.m_HumanPose != nullptr;
    e.rootMotionBone = !e.human && constant.m_RootMotionBone;
    e.rootMotion = (e.human || e.rootMotionBone || clipSet.m_HasRootMotion) &&
                   output.m_MotionOutput != nullptr &&
                   controllerWorkspace.m_LayerOutput.m_Motion != nullptr;
    // Carries over the last evaluation's postponed copy. The output values must not have changed
    // since then, unless SettleHeldLayerValues was called first.
    e.heldInOutput = controllerWorkspace.m_HeldValuesInOutput;

    ValueArray& values = *output.m_DynamicValues;
    // Every value waits for a layer to write it; a layer 0 that writes the
    // output directly sets the whole mask. Layers only ever clear flags, so
    // once none is set the defaults need not be copied. The mask is written
    // only when a layer reads it or its flags are mixed.
    ValueArrayMask& pending = *controllerWorkspace.m_OutputMask;
    enum
    {
        kAllPending,
        kNonePending,
        kPendingWritten
    } pendingState = kAllPending;
    const auto writePending = [&]
    {
        // Turns the two uniform states into real flags on first need; a mask already written is
        // left as it is.
        if (pendingState != kPendingWritten)
            FillValueArrayMask(pending, pendingState == kAllPending);
        pendingState = kPendingWritten;
    };
    controllerWorkspace.m_ClipRecordCount = 0;
    if (e.rootMotion)
        ResetMotionOutput(*output.m_MotionOutput);
    if (e.human)
    {
        // KeepFootSpeeds only raises these, so without the reset a fast frame would keep its speed
        // for good.
        workspace.m_LeftFootSpeedT = workspace.m_LeftFootSpeedQ = 0;
        workspace.m_RightFootSpeedT = workspace.m_RightFootSpeedQ = 0;
    }

    const ControllerConstant& controller = *constant.m_Controller;
    for (uint32_t i = 0; i < controller.m_LayerCount; ++i)
    {
        const LayerConstant& layerConstant = *controller.m_LayerArray[i].Get();
        // A layer is skipped when its state machine or motion set does not exist. The checks also
        // guard the array accesses that follow.
        const uint32_t machine = layerConstant.m_StateMachineIndex;
        // Layer 0 evaluated, or skipped: the output values are still its own.
        if (i > 0)
            SettleHeldValues(e);
        if (machine == kNoStateMachine || machine >= controllerWorkspace.m_StateMachineCount)
            continue;
        const StateMachineMemory& machineMemory =
            *controllerMemory.m_StateMachineMemory[machine].Get();
        const uint32_t motionSet = layerConstant.m_StateMachineMotionSetIndex;
        if (motionSet >= machineMemory.m_MotionSetCount ||
            motionSet >= controllerWorkspace.m_StateMachineOutputs[machine]->m_MotionSetCount)
            continue;
        // A layer weight of 0.5 with an automatic motion set weight of 0.8 gives 0.4. Layer 0
        // ignores both.
        const float weight = i == 0 ? 1.0f
                                    : controllerMemory.m_LayerWeights[i] *
                                          machineMemory.m_MotionSetAutoWeightArray[motionSet];
        // Only layer 0 gets the output as its direct target; an upper layer sampling there would
        // destroy what lies below it.
        Layer layer{i,
                    layerConstant,
                    *controllerWorkspace.m_StateMachineOutputs[machine],
                    machineMemory,
                    controllerMemory.m_BlendingStateArray[i],
                    i == 0 ? &values : nullptr,
                    layerConstant.m_LayerBlendingMode == kLayerBlendingAdditive};
        const LayerResult result = EvaluateLayer(e, layer);

        ValueArrayMask& layerMask = *controllerWorkspace.m_LayerMask;
        bool layerMaskFull = result.m_MaskFull;
        // A layer mask known to let everything through is not applied, which keeps a full result
        // known as full and saves writing the pending flags.
        if (clipSet.m_LayerMasks != nullptr && clipSet.m_LayerMasks[i] != nullptr &&
            !(clipSet.m_LayerMaskFull != nullptr && clipSet.m_LayerMaskFull[i]))
        {
            AndValueArrayMask(layerMask, *clipSet.m_LayerMasks[i]);
            layerMaskFull = false;
        }
        // Three cases follow: all values written, some written, or the layer's result still
        // waiting in its own buffer to be merged by weight.
        if (result.m_WroteOutput && layerMaskFull)
            pendingState = kNonePending;
        else if (result.m_WroteOutput)
            pendingState =
                CopyInvertedValueArrayMask(pending, layerMask) ? kPendingWritten : kNonePending;
        else
        {
            // The merge both reads and clears pending flags, so they must exist as real flags
            // first.
            writePending();
            BlendValueArrayLayer(e.defaults, *controllerWorkspace.m_LayerOutput.m_Values, layerMask,
                                 layer.additive, values, pending, weight);
        }

        if (e.rootMotion)
        {
            // A layer without slots must not merge, because the layer output still belongs to an
            // earlier layer.
            if (result.m_SlotCount > 0)
                MergeLayerMotion(e, layer, weight);
            else if (i == 0)
                ResetMotionOutput(*output.m_MotionOutput);
        }
        if (e.human)
        {
            if (result.m_SlotCount > 0)
            {
                MergeLayerHumanPose(e, layer, weight);
            }
            else if (i == 0)
            {
                // Nothing resets the poses before the loop, so an empty layer 0 has to, or the
                // last frame's pose would show through.
                ResetHumanPose(*output.m_HumanPoseBase);
                ResetHumanPose(*output.m_HumanPose);
            }
        }
    }

    // Also covers a controller with no usable layer, whose output becomes all defaults. Settling
    // comes first because the layer mask can exclude values that layer 0 still holds, and the
    // defaults are about to overwrite them.
    if (pendingState != kNonePending)
    {
        SettleHeldValues(e);
        writePending();
        CopyValuesMasked(e.defaults, values, pending);
    }
    const ValueArray* parameters = controllerMemory.m_Values.Get();
    const ValueArrayConstant* parameterConstant = controller.m_Values.Get();
    // Runs after all layers and defaults, so curves that drive controller parameters pass on their
    // final values. The map has one entry per parameter, hence the check that the counts agree.
    if (clipSet.m_ValueMap != nullptr && parameters != nullptr && parameterConstant != nullptr &&
        clipSet.m_ValueCount == parameterConstant->m_Count)
        CopyValuesByMap(*constant.m_ValuesConstant, values, *parameterConstant,
                        *controllerMemory.m_Values.Get(), clipSet.m_ValueMap);
    controllerWorkspace.m_HeldValuesInOutput = e.heldInOutput;

    if (e.rootMotion)
    {
        MotionOutput& motion = *output.m_MotionOutput;
        motion.m_DeltaTime = input.m_DeltaTime;
        // Undoes the per-frame scaling done for each clip. A delta time of 0 gives zero velocity
        // instead of a division by zero.
        if (!input.m_LinearVelocityBlending)
        {
            const float scale = input.m_DeltaTime != 0 ? 1 / input.m_DeltaTime : 0;
            motion.m_Velocity = motion.m_Velocity * scale;
            motion.m_AngularVelocity = motion.m_AngularVelocity * scale;
        }
    }
    // Comes last because the foot speeds and the drift correction need the merged pose and
    // velocities that are rates again.
    if (e.human && e.rootMotion)
        UpdateFeetPivot(e, memory);
}

void SettleHeldLayerValues(ControllerMemory& memory, ControllerWorkspace& workspace,
                           const ValueArray& output)
{
    // For code outside an evaluation that is about to change the output or read layer 0's held
    // values. A second call does nothing.
    if (!workspace.m_HeldValuesInOutput)
        return;
    WriteHeldValues(memory, output);
    workspace.m_HeldValuesInOutput = false;
}

void ApplyAvatarRootMotion(const AvatarConstant& avatar, const AvatarInput& input,
                           const AvatarOutput& output, AvatarMemory& memory)
{
    (void)input;
    if (output.m_MotionOutput == nullptr)
        return;
    xform delta = MotionDeltaX(*output.m_MotionOutput);
    // A human's motion is scaled to the avatar's size: 0.5 at a scale of 1.2 moves it by 0.6.
    if (IsHumanAvatar(avatar))
        delta.t = delta.t * avatar.m_Human.Get()->m_Scale;
    xform& x = memory.m_AvatarX;
    // The position is moved first, because the delta is expressed in the rotation and scale from
    // before this frame. Updating those earlier would bend the path.
    x.t = x.t + quatMulVec(x.q, delta.t * x.s);
    // Normalised on each call, since this rotation is carried from frame to frame and rounding
    // errors would otherwise build up.
    x.q = normalize(quatMul(x.q, delta.q));
    x.s = x.s * delta.s;
}
}  // namespace movira
