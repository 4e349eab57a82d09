#pragma once
// The human IK solve: the look-at passes, then each limb's position goal
// (stretch, a two-bone bend and aim), its bend hint and its end bone's
// rotation goal. Analytic and iteration-free; the approximations' constants
// are part of the results.

#include <cstdint>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human.h"

namespace movira
{
// Lengthens the middle and end bones once target lies beyond (1 - h) of the
// limb's length, by at most 1 + h. A limb of length 0 stays.
void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                 const math::float4* target, const float* stretch, SkeletonPose& local,
                 SkeletonPose& global);
// Bends the middle joint so that the end can reach goal and aims the top
// bone at it, both blended toward their input rotations by w. A goal at the
// top joint or a bone of length 0 leaves the limb as it is.
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                      const math::float4* goal, SkeletonPose& local, SkeletonPose& global, float w);
// Turns the limb about its top-to-end axis so that its bend points toward
// hint; nothing for a limb straighter than tolerance of its length.
void SwingLimbToHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end,
                     const math::float4* hint, SkeletonPose& local, SkeletonPose& global, float w,
                     float tolerance);
// The goal's end bone takes the global rotation q; its twist moves up onto
// the middle bone.
void SetGoalRotation(const Human& human, const math::float4* q, uint32_t goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& scratch);
// Look-at, then all position goals and hints, then all rotation goals; the
// global pose is current on entry, and only the local pose is on return.
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local,
                  SkeletonPose& global, SkeletonPose& scratch);
}  // namespace movira
