/*
 * Builds skeletons and poses whose parents, IDs and positions all follow from the node index, so a
 * test can work out what to expect at each node.
 */
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"

namespace movira
{
Skeleton* Chain(memory::Allocator& allocator, uint32_t n)
{
    Skeleton* skeleton = AllocSkeleton(n, 0, allocator);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Node 0 gets -1, no parent.
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    return skeleton;
}

SkeletonPose* ChainPose(memory::Allocator& allocator, const Skeleton& skeleton)
{
    SkeletonPose* pose = AllocPoseFor(skeleton, allocator);
    for (uint32_t i = 0; i < pose->m_Count; ++i)
        pose->m_X[i].t.x = float(i);
    return pose;
}
}  // namespace movira
