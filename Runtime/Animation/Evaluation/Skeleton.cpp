/*
 * Allocates, copies, checks and frees skeletons and poses, maps nodes between skeletons by id, and
 * converts poses between local and global transforms. The conversions rely on the order
 * CheckSkeleton demands, with each parent stored before its children: whole poses go forward
 * through the array, and single chains follow m_ParentId until they meet the root or the stop
 * node. Full transforms and rotations alone have separate chain functions, the latter leaving
 * position and scale untouched.
 */
#include "Runtime/Animation/Evaluation/Skeleton.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

Axes* ConstructAxesArray(memory::Allocator& allocator, uint32_t count, size_t alignment)
{
    return allocator.ConstructArray<Axes>(count, alignment);
}

Skeleton* AllocSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    void* storage = allocator.Allocate(sizeof(Skeleton), 8);
    if (storage == nullptr)
        return nullptr;
    Skeleton* skeleton = new (storage) Skeleton();
    // The counts are set whether or not the arrays could be allocated. CheckSkeleton reports a
    // non-zero count with a null array, so it can also tell whether the allocation was complete.
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(allocator.ConstructArray<Node>(nodeCount, 4));
    if (nodeCount != 0)
        skeleton->m_ID.Set(
            static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * nodeCount, 4)));
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(ConstructAxesArray(allocator, axesCount, 16));
    return skeleton;
}

void FreeSkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The array pointers are members of the skeleton, so its own storage has to go last.
    allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton);
}

void CloneSkeletonInto(const Skeleton& source, Skeleton& destination)
{
    // The destination's counts are overwritten while its array pointers stay, so its former
    // capacity is no longer recorded afterwards.
    destination.m_Count = source.m_Count;
    std::copy_n(source.m_Node.Get(), source.m_Count, destination.m_Node.Get());
    std::copy_n(source.m_ID.Get(), source.m_Count, destination.m_ID.Get());
    destination.m_AxesCount = source.m_AxesCount;
    std::copy_n(source.m_AxesArray.Get(), source.m_AxesCount, destination.m_AxesArray.Get());
}

const char* CheckSkeleton(const Skeleton& skeleton)
{
    // An empty skeleton passes even with null arrays, and its axes are not looked at.
    if (skeleton.m_Count == 0)
        return nullptr;
    if (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull())
        return "the skeleton's nodes or ids are missing";
    if (skeleton.m_AxesCount != 0 && skeleton.m_AxesArray.IsNull())
        return "the skeleton's axes are missing";
    const Node* nodes = skeleton.m_Node.Get();
    if (nodes[0].m_ParentId != -1)
        return "the first node of a skeleton has a parent";
    // Requiring a parent index below i rules out cycles and lets one forward pass suffice: node 3
    // may have parent 1, but not 3 or 5. The loop starts at 0 so that the root's axes index is
    // checked too.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        if (i != 0 && (nodes[i].m_ParentId < 0 || uint32_t(nodes[i].m_ParentId) >= i))
            return "a skeleton node's parent does not come before it";
        if (nodes[i].m_AxesId < -1 ||
            (nodes[i].m_AxesId >= 0 && uint32_t(nodes[i].m_AxesId) >= skeleton.m_AxesCount))
            return "a skeleton node's axes index is out of range";
    }
    return nullptr;
}

SkeletonPose* AllocPoseFor(const Skeleton& skeleton, memory::Allocator& allocator)
{
    void* storage = allocator.Allocate(sizeof(SkeletonPose), 8);
    if (storage == nullptr)
        return nullptr;
    SkeletonPose* pose = new (storage) SkeletonPose();
    // The count is set even if the transform array could not be had, so m_X has to be checked as
    // well as the returned pointer.
    pose->m_Count = skeleton.m_Count;
    pose->m_X.Set(allocator.ConstructArray<xform>(skeleton.m_Count, 16));
    return pose;
}

void FreePose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void CopyPoseXforms(const SkeletonPose& source, SkeletonPose& destination)
{
    std::copy_n(source.m_X.Get(), std::min(source.m_Count, destination.m_Count),
                destination.m_X.Get());
}

void ScatterPoseXforms(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                       const int32_t* index)
{
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    // When two entries of index are equal the later source node wins. Targets are not compared
    // with the destination's count.
    for (uint32_t i = 0; i < count; ++i)
        if (index[i] != -1)
            to[index[i]] = from[i];
}

int32_t NodeIndexOfId(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void MapNodesById(int32_t* out, const Skeleton& a, const Skeleton& b)
{
    const uint32_t* ids = a.m_ID.Get();
    // Each node of a costs a linear search through b. Where ids repeat in b, the first node with
    // the id is used.
    for (uint32_t i = 0; i < a.m_Count; ++i)
        out[i] = NodeIndexOfId(b, ids[i]);
}

void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& a, const Skeleton& b)
{
    // The fill comes first because nodes of b that nothing maps to are not visited below. With map
    // {0, 2, -1, 2} and four nodes in b, out becomes {0, -1, 3, -1}.
    std::fill_n(out, b.m_Count, -1);
    for (uint32_t i = 0; i < a.m_Count; ++i)
        if (map[i] != -1)
            out[map[i]] = int32_t(i);
}

void PoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* in = local.m_X.Get();
    xform* out = global.m_X.Get();
    if (skeleton.m_Count == 0)
        return;
    out[0] = in[0];
    // A parent's slot is already global when its child is reached, while the child's own slot
    // still holds its local transform. That is why the conversion also works in place, and why the
    // order must not change.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        out[i] = xformMul(out[nodes[i].m_ParentId], in[i]);
}

void NodeToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                  int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    xform* out = global.m_X.Get();
    if (parent == -1)
    {
        out[node] = local.m_X[node];
        return;
    }
    // The recursion reaches the ancestors first, so each product finds its parent up to date. The
    // stop node is recomputed too, from the global its parent already has: on the chain 0-1-2-3,
    // node 3 with stop 2 rewrites 2 and 3 and relies on global 1. A stop of -1 matches no node, so
    // the walk goes up to the root.
    if (node != stop)
        NodeToGlobal(skeleton, local, global, parent, stop);
    out[node] = xformMul(out[parent], local.m_X[node]);
}

void NodeRotationToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                          int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    xform* out = global.m_X.Get();
    if (parent == -1)
    {
        out[node].q = local.m_X[node].q;
        return;
    }
    if (node != stop)
        NodeRotationToGlobal(skeleton, local, global, parent, stop);
    // Normalising at each level keeps rounding errors from building up along a long chain. Only q
    // is written, so the position and scale in global may no longer match it.
    out[node].q = normalize(quatMul(out[parent].q, local.m_X[node].q));
}

void ChainToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                  int32_t node, int32_t stop)
{
    const xform* in = global.m_X.Get();
    xform* out = local.m_X.Get();
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent == -1)
        {
            out[node] = in[node];
            return;
        }
        // Walking from child to parent means in[parent] has not been overwritten yet when local
        // and global are the same pose. Going from the root down would break that.
        out[node] = xformInvMul(in[parent], in[node]);
        // Tested after the write, so the stop node is converted as well; its parent's global must
        // be valid.
        if (node == stop)
            return;
        node = parent;
    }
}

void ChainRotationToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                          int32_t node, int32_t stop)
{
    const xform* in = global.m_X.Get();
    xform* out = local.m_X.Get();
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent == -1)
        {
            out[node].q = in[node].q;
            return;
        }
        // The conjugate stands for the inverse only if the parent's global rotation is a unit
        // quaternion.
        out[node].q = normalize(quatMul(quatConj(in[parent].q), in[node].q));
        if (node == stop)
            return;
        node = parent;
    }
}
}  // namespace movira
