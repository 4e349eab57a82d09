/*
 * Moves node transforms between skeleton poses and a ValueArray, finding each node's position,
 * quaternion and scale by slot. Reads fall back to a default transform and writes are dropped when
 * a slot is unbound or out of range. ApplyRootMotionToBones uses both directions: it reads the
 * root-motion chain, moves its root, recomputes the bone against the moved parent and writes the
 * chain back.
 */
#include "Runtime/Animation/Evaluation/PoseValues.h"

#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
// The slot's value, or the fallback when it is unbound or past the part.
inline const float4& ReadSlot(const OffsetPtr<float4>& part, uint32_t count, int32_t slot,
                              const float4& fallback)
{
    // The sign is tested before the cast, since -1 as unsigned would be a huge index. The result
    // is a reference, so the fallback must outlive its use.
    return slot >= 0 && uint32_t(slot) < count ? part[slot] : fallback;
}

inline void WriteSlot(OffsetPtr<float4>& part, uint32_t count, int32_t slot, const float4& value)
{
    if (slot >= 0 && uint32_t(slot) < count)
        part[slot] = value;
}

xform ReadNode(const ValueArray& values, const NodeValueSlots& slots, const xform& fallback)
{
    xform x;
    x.t = ReadSlot(values.m_PositionValues, values.m_PositionCount, slots.m_T, fallback.t);
    x.q = ReadSlot(values.m_QuaternionValues, values.m_QuaternionCount, slots.m_Q, fallback.q);
    x.s = ReadSlot(values.m_ScaleValues, values.m_ScaleCount, slots.m_S, fallback.s);
    return x;
}

void WriteNode(ValueArray& values, const NodeValueSlots& slots, const xform& x)
{
    WriteSlot(values.m_PositionValues, values.m_PositionCount, slots.m_T, x.t);
    WriteSlot(values.m_QuaternionValues, values.m_QuaternionCount, slots.m_Q, x.q);
    WriteSlot(values.m_ScaleValues, values.m_ScaleCount, slots.m_S, x.s);
}
}  // namespace

void SkeletonPoseFromValues(uint32_t nodeCount, const SkeletonPose& defaultPose,
                            const ValueArray& values, const NodeValueSlots* slots,
                            SkeletonPose& pose, const int32_t* skip, uint32_t firstNode)
{
    const xform* defaults = defaultPose.m_X.Get();
    xform* out = pose.m_X.Get();
    for (uint32_t i = firstNode; i < nodeCount; ++i)
    {
        if (skip == nullptr || skip[i] == -1)
            out[i] = ReadNode(values, slots[i], defaults[i]);
    }
}

void ValuesFromSkeletonPose(uint32_t nodeCount, const SkeletonPose& pose,
                            const NodeValueSlots* slots, ValueArray& values)
{
    const xform* in = pose.m_X.Get();
    for (uint32_t i = 0; i < nodeCount; ++i)
        WriteNode(values, slots[i], in[i]);
}

void ApplyRootMotionToBones(const AvatarConstant& avatar, const NodeValueSlots* slots,
                            const xform& x, ValueArray& values, SkeletonPose& local,
                            SkeletonPose& global)
{
    const Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    if (chain == nullptr || chain->m_Count == 0)
        return;
    const Node* nodes = chain->m_Node.Get();
    const int32_t* avatarNode = avatar.m_RootMotionSkeletonIndexArray.Get();
    const xform* defaults = avatar.m_AvatarSkeletonPose.Get()->m_X.Get();
    xform* locals = local.m_X.Get();
    const int32_t bone = int32_t(chain->m_Count) - 1;

    // i counts nodes of the root-motion skeleton, whose last node is the bone; slots and defaults
    // belong to the avatar and are reached through avatarNode.
    for (int32_t i = bone; i > 0; i = nodes[i].m_ParentId)
        locals[i] = ReadNode(values, slots[avatarNode[i]], defaults[avatarNode[i]]);
    // This must run before the root moves, as it records the global transform the bone has to
    // keep. It reads local[0] as the caller left it.
    PoseToGlobal(*chain, local, global);
    locals[0] = x;
    // The bone's parent moves with x; the bone keeps its global transform.
    if (avatar.m_RootMotionBoneIndex > 0 && bone > 0)
        NodeToGlobal(*chain, local, global, nodes[bone].m_ParentId, -1);
    // With stop equal to node only the bone's own local is recomputed. For a bone directly under
    // the root, without rotation or scaling, at global (0, 1, 2) and x at (0, 0, 2), it becomes
    // (0, 1, 0).
    ChainToLocal(*chain, global, local, bone, bone);
    // Leaves the root unmoved for the next call that reuses this pose. x itself is not written to
    // values, because the loop below stops before node 0.
    locals[0] = xformIdentity();
    for (int32_t i = bone; i > 0; i = nodes[i].m_ParentId)
        WriteNode(values, slots[avatarNode[i]], locals[i]);
}
}  // namespace movira
