/*
 * Creates avatar constants, tests their skeletons and rebuilds data that older stored versions
 * lack. Both rebuild functions read the avatar skeleton, build their result in new allocations and
 * store it into the constant only at the end. An early return therefore leaves the constant as it
 * was loaded.
 */
#include "Runtime/Animation/Evaluation/AvatarConstant.h"

#include <algorithm>

namespace movira
{
AvatarConstant* AllocateAvatarConstant(memory::Allocator& allocator, size_t alignment)
{
    // An alignment below 16 is raised to 16, the alignment the type itself needs; a request for 4
    // yields 16 and one for 64 stays 64.
    void* storage = allocator.Allocate(sizeof(AvatarConstant), std::max(alignment, size_t(16)));
    return storage == nullptr ? nullptr : new (storage) AvatarConstant();
}

bool IsHumanAvatar(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && human->m_Skeleton.Get() != nullptr &&
           human->m_Skeleton.Get()->m_Count > 0;
}

const char* CheckAvatarSkeletons(const AvatarConstant& constant)
{
    // A missing skeleton counts as acceptable here and is skipped; the first failure found is the
    // reason returned.
    const Skeleton* skeletons[] = {
        constant.m_AvatarSkeleton.Get(), constant.m_RootMotionSkeleton.Get(),
        constant.m_Human.IsNull() ? nullptr : constant.m_Human.Get()->m_Skeleton.Get()};
    for (const Skeleton* skeleton : skeletons)
        if (skeleton != nullptr)
            if (const char* reason = CheckSkeleton(*skeleton))
                return reason;
    return nullptr;
}

namespace
{
bool IsWalkable(const Skeleton* skeleton)
{
    return skeleton != nullptr && CheckSkeleton(*skeleton) == nullptr;
}

}  // namespace

void RebuildRootMotionSkeleton(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    if (constant.m_RootMotionBoneIndex == -1 || !IsWalkable(avatar))
        return;
    Skeleton* skeleton = AllocSkeleton(avatar->m_Count, avatar->m_AxesCount, allocator);
    // The skeleton can come back without its arrays, so each is tested too. A null array is
    // accepted only where its count is 0.
    if (skeleton == nullptr ||
        (avatar->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull())) ||
        (avatar->m_AxesCount != 0 && skeleton->m_AxesArray.IsNull()))
        return;  // out of memory: kept as stored
    CloneSkeletonInto(*avatar, *skeleton);
    SkeletonPose* pose = AllocPoseFor(*skeleton, allocator);
    int32_t* indices = allocator.ConstructArray<int32_t>(avatar->m_Count);
    if (pose == nullptr || (avatar->m_Count != 0 && (pose->m_X.IsNull() || indices == nullptr)))
        return;
    if (const SkeletonPose* avatarPose = constant.m_AvatarSkeletonPose.Get())
        if (!avatarPose->m_X.IsNull())
            CopyPoseXforms(*avatarPose, *pose);
    // The clone keeps the avatar's nodes in their order, so the map is the identity.
    for (uint32_t i = 0; i < avatar->m_Count; ++i)
        indices[i] = int32_t(i);
    constant.m_RootMotionSkeleton.Set(skeleton);
    constant.m_RootMotionSkeletonPose.Set(pose);
    constant.m_RootMotionSkeletonIndexCount = avatar->m_Count;
    constant.m_RootMotionSkeletonIndexArray.Set(indices);
}

void RebuildHumanReverseIndexArray(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const Human* human = constant.m_Human.Get();
    if (avatar == nullptr || !IsHumanAvatar(constant))
        return;
    int32_t* reverse = allocator.ConstructArray<int32_t>(avatar->m_Count);
    if (avatar->m_Count != 0 && reverse == nullptr)
        return;
    // Avatar nodes that no human node maps to keep this -1.
    std::fill_n(reverse, avatar->m_Count, -1);
    const int32_t* forward = constant.m_HumanSkeletonIndexArray.Get();
    const uint32_t humanCount =
        std::min(human->m_Skeleton.Get()->m_Count, constant.m_HumanSkeletonIndexCount);
    // With 4 avatar nodes, a forward map of {2, -1, 0} gives {2, -1, 0, -1}. If two human nodes
    // name the same avatar node, the later one wins.
    for (uint32_t j = 0; j < humanCount; ++j)
        if (forward[j] >= 0 && uint32_t(forward[j]) < avatar->m_Count)
            reverse[forward[j]] = int32_t(j);
    constant.m_HumanSkeletonReverseIndexCount = avatar->m_Count;
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
}
}  // namespace movira
