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

    // Version 3. The type-tree reader upgrades older data once every field is
    // read: version 1 and older rebuild the root-motion skeleton from the
    // avatar skeleton, version 2 and older the human reverse map.
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(AvatarConstant) == 256 && alignof(AvatarConstant) == 16);

// A new constant with its defaults, or null when the allocator has no memory.
AvatarConstant* AllocateAvatarConstant(memory::Allocator& allocator, size_t alignment);

// A human whose skeleton has nodes.
bool IsHumanAvatar(const AvatarConstant& avatar);

// Null when every skeleton of the constant can be walked by the kernels (the
// two stored node arrays of each agree and CheckSkeleton passes), else why not.
const char* CheckAvatarSkeletons(const AvatarConstant& constant);

// The upgrades of older stored versions; each does nothing unless its inputs
// are present, and skips map entries outside the avatar skeleton.
void RebuildRootMotionSkeleton(AvatarConstant& constant, memory::Allocator& allocator);
void RebuildHumanReverseIndexArray(AvatarConstant& constant, memory::Allocator& allocator);

template <class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferOffsetPtr(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
    TransferOffsetPtr(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    TransferOffsetPtr(transfer, m_DefaultPose, "m_DefaultPose");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray,
                              "m_SkeletonNameIDArray");
    TransferOffsetPtr(transfer, m_Human, "m_Human");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray,
                              "m_HumanSkeletonIndexArray");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_HumanSkeletonReverseIndexCount,
                              m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetPtr(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
    TransferOffsetPtr(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_RootMotionSkeletonIndexCount,
                              m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        auto* allocator = BlobTransferDetail::BlobAllocator(transfer);
        if (allocator == nullptr)
            return;
        if (transfer.IsStoredVersionAtMost(1))
            RebuildRootMotionSkeleton(*this, *allocator);
        if (transfer.IsStoredVersionAtMost(2))
            RebuildHumanReverseIndexArray(*this, *allocator);
    }
}
}  // namespace movira
