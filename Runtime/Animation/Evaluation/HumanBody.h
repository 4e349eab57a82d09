#pragma once
// What a humanoid's skeleton says about its body: body points, centre of mass
// and orientation, the limbs' middle joints; and its muscle values turned
// into the bound bones' local rotations, with the values of missing optional
// bones folded into their neighbours first.

#include <cstdint>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human.h"

namespace movira
{
// The muscle of each axis (twist x, swings y and z) of a human bone, -1
// where it has none.
const int32_t* HumanBoneMuscles(uint32_t bone);

// Body point of a bound bone, from the global pose: a bone's position or a
// mean of it with its neighbours.
math::float4 HumanBonePosition(const Human& human, const SkeletonPose& global, uint32_t point);
// t the mass-weighted centre of the bound bones, q the body orientation.
math::xform HumanCenterOfMass(const Human& human, const SkeletonPose& global);
math::float4 HumanBodyOrientation(const Human& human, const SkeletonPose& global);
// The knee or elbow of goal 0..3 (left foot, right foot, left hand, right hand).
math::float4 HumanHintBonePosition(const Human& human, const SkeletonPose& global, uint32_t goal);

// Neck into head, chest into spine, shoulders into the arms, for the bones
// the human does not bind.
void FillMissingHumanDoF(const Human& human, HumanPose& pose);
// The local rotation of one bound human bone from the pose's muscles.
void HumanBoneToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local,
                         uint32_t bone);
// The local rotations of a hand's bound phalanges from its finger values.
void HandPoseToSkeleton(const Skeleton& skeleton, const Hand& hand, const HandPose& pose,
                        SkeletonPose& local);
// Bones 1..23 that are bound, then the fingers of each hand the human has.
void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local);
}  // namespace movira
