#pragma once
// A clip's root motion for one evaluation: the motion transforms at the
// clip's start, stop and current time and the motion since the previous
// evaluation as velocities, looping across the clip's end.

#include <cstdint>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Constants/MoviraMath.h"
#include "Runtime/Animation/Evaluation/Clip.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"

namespace movira
{
// One clip leaf as a state plays it.
struct ClipMuscleInput
{
    float m_Time = 0;  // the state's normalised times
    float m_PreviousTime = 0;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1;
    float m_TimeScale = 1;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

// A normalised time as clip seconds with its whole cycles; a looping clip
// corrects by the sign of the input's current time.
struct ClipMotionTime
{
    float m_Time = 0;
    float m_Cycle = 0;
    float m_NormalizedTime = 0;  // of the cycle
};
ClipMotionTime ComputeClipMotionTime(const ClipMuscleConstant& constant,
                                     const ClipMuscleInput& input, float normalizedTime);

// From the motion curves, else the root curves flattened onto the ground
// with the clip's offsets; identity without either.
void ComputeGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                              MotionOutput& output, ClipMemory& memory);
// The previous-time motion, root and feet of a humanoid clip.
void ComputeHumanPreviousTransforms(const ClipMuscleConstant& constant,
                                    const ClipMuscleInput& input, MotionOutput& output,
                                    ClipMemory& memory);

// After ComputeHumanPreviousTransforms: the pose from the sampled values with
// its root and goals relative to the motion, the motion since the previous
// time, the previous feet and the target-matching transform; mirrored when
// the leaf's mirror differs from the clip's.
void ComputeHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                      const ClipOutput& values, MotionOutput& output, HumanPose& pose,
                      ClipMemory& memory);

// From prev to cur across loops whole loop ends (start to stop per loop).
math::xform ComputeLoopDelta(const math::xform& cur, const math::xform& prev,
                             const math::xform& start, const math::xform& stop, uint32_t loops);
// x composed count times (scale 1); identity below 1.
math::xform ComposeRepeated(const math::xform& x, int32_t count);
// The rotation about the vertical axis nearest to q.
math::float4 ProjectOnVertical(const math::float4& q);
// The clip's orientation offset (degrees) as a rotation about the vertical.
math::float4 OrientationOffset(float degrees);
}  // namespace movira
