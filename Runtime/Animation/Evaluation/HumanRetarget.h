#pragma once
// A human pose put onto a humanoid's own skeleton: muscles to bone
// rotations, the hips placed so that the centre of mass lands on the pose's
// root, and the goals brought into the same space for the limb solver.

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human.h"

namespace movira
{
// work receives the pose with its root and goals scaled by the human's scale
// and composed with x (foot goals moved back by the foot's length); local the
// complete local skeleton pose; global the global pose before the hips were
// placed. A second pose, when given, gives the goals and the muscles, while
// the hips stay placed by the main pose's muscles.
void ApplyHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* second,
                              const math::xform& x, HumanPose& work, SkeletonPose& local,
                              SkeletonPose& global);
}  // namespace movira
