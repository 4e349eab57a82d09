#pragma once
// Transforms between a skeleton pose and the animator's values through per
// node value slots, and the root-motion bone's chain rewritten so that its
// root carries the root motion.

#include <cstdint>

#include "Runtime/Animation/Constants/MoviraMath.h"
#include "Runtime/Animation/Constants/ValueArray.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
// A node's position, quaternion and scale slots in a ValueArray; -1 unbound.
struct NodeValueSlots
{
    int32_t m_T = -1;
    int32_t m_Q = -1;
    int32_t m_S = -1;
};

// Nodes firstNode..nodeCount-1 not marked in skip (null, or -1 entries are
// unmarked) from their slots; unbound parts from the default pose.
void SkeletonPoseFromValues(uint32_t nodeCount, const SkeletonPose& defaultPose,
                            const ValueArray& values, const NodeValueSlots* slots,
                            SkeletonPose& pose, const int32_t* skip, uint32_t firstNode);
// Every bound part of the first nodeCount nodes into its slot.
void ValuesFromSkeletonPose(uint32_t nodeCount, const SkeletonPose& pose,
                            const NodeValueSlots* slots, ValueArray& values);

// slots are per avatar node. The chain from below the root to the root-motion
// bone is rewritten in values so that the root carries x and the bone keeps
// its global transform; local and global are poses of the root-motion
// skeleton. Unbound parts read the avatar's pose and are never written.
void ApplyRootMotionToBones(const AvatarConstant& avatar, const NodeValueSlots* slots,
                            const math::xform& x, ValueArray& values, SkeletonPose& local,
                            SkeletonPose& global);
}  // namespace movira
