#pragma once
// The compiled rig an animator evaluates: the avatar's skeleton and poses,
// the human description of a humanoid rig with the node maps between the
// human and avatar skeletons, and the root-motion bone with its skeleton.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    // Per human skeleton node: the avatar node with its id, or -1.
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    // Per avatar node: the human node mapped to it, or -1.
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    // Per root-motion skeleton node: its avatar node.
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

static_assert(sizeof(AvatarConstant) == 256 && alignof(AvatarConstant) == 16);
}  // namespace movira
