#pragma once
// The 134 curves of a humanoid clip (motion and root transforms, the four
// goals, the body muscles and both hands' finger values) by name and id, and
// the readers that turn a clip's curves into transforms and human poses.

#include <cstdint>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Evaluation/Clip.h"

namespace movira
{
enum
{
    kMotionCurves = 0,
    kRootCurves = 7,
    kGoalCurves = 14,      // seven per goal
    kMuscleCurves = 42,    // one per muscle
    kLeftHandCurves = 94,  // one per finger value
    kRightHandCurves = 114,
    kMuscleCurveNameSize = 128,
};

// Names and the id table; at the Animator's class initialisation.
void BuildMuscleCurveTable();
// Every name empty and no id known.
void ClearMuscleCurveTable();
// Position of the curve with the id (CRC-32 of its name), or -1.
int32_t FindMuscleCurveById(uint32_t id);
// Empty while the table is not built.
const char* GetMuscleCurveName(uint32_t position);

bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// Transforms sampled at a clip time: missing components 0, a rotation's w 1;
// the rotation normalised, scale 1.
math::xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
math::xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, float time,
                        uint32_t goal);
// The same from the stored start and stop values.
math::xform MotionStartX(const ClipMuscleConstant& constant);
math::xform MotionStopX(const ClipMuscleConstant& constant);
math::xform RootStartX(const ClipMuscleConstant& constant);
math::xform RootStopX(const ClipMuscleConstant& constant);

// Root, goal transforms, muscles and finger values from sampled values
// (output has one value per clip curve) or from the start values.
void HumanPoseFromClipOutput(const ClipMuscleConstant& constant, const ClipOutput& output,
                             HumanPose& pose);
void HumanPoseFromStartValues(const ClipMuscleConstant& constant, HumanPose& pose);
}  // namespace movira
