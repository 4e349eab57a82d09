#pragma once
// The look-at passes of the human IK: the spine, chest, neck, head and eyes
// turned toward a target point, each part by its own weight, after the target
// is first pulled toward the head's view when a clamp weight asks for it.

#include <cstdint>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human.h"

namespace movira
{
// The arc that turns bone so that the look point (origin o moved back along
// frame q's axis a by the distance to target) moves toward target, its vector
// part scaled by weight. A zero arc (target or look point at the bone) gives
// the identity.
math::float4 WeightedAimRotation(const math::xform& bone, const math::float4* origin,
                                 const math::float4* frame, const math::float4* axis,
                                 const math::float4* target, const float* weight);
// The target limit, body, head and eye passes by the pose's look-at weights
// (clamped to 0..1) on the human skeleton's local and global poses; the
// global pose is current on entry. The pose is only read.
void SolveHumanLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local,
                      SkeletonPose& global);
}  // namespace movira
