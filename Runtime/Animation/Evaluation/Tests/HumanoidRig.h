/*
 * Builds a skeleton, a reference pose and the Human that binds them, all in memory owned by the
 * rig object. The constructor first lists nodes through Add, parents before children, and Build
 * then turns that list into the skeleton, joint frames and bone bindings. Node 0 is the root and
 * has no joint frame, so node i uses frame i - 1. NamedHumanoidRig builds on the finished rig and
 * replaces its node IDs with path hashes.
 */
#pragma once
// A humanoid rig for the tests: a root, every human bone (chest, neck and
// shoulders optional) and both hands' fifteen phalanges, in a T-pose facing
// +z with the right side at +x; each bone has a joint frame of its own.

#include <cmath>
#include <string>
#include <vector>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
// Leaving a bone out removes its node, and its children hang on the next bone up instead.
struct HumanoidRigOptions
{
    bool chest = true;
    bool neck = true;
    bool shoulders = true;
};

// The axis must have unit length. Normalizing at the end repairs the quaternion's length, but a
// longer axis would still change the angle.
inline math::float4 RigAxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return math::normalize(math::float4(x * s, y * s, z * s, std::cos(angle * 0.5f)));
}

class HumanoidRig
{
public:
    // Declared first so that it is destroyed last. The skeleton and poses below live in its memory
    // and are not freed one by one.
    memory::ChainedAllocator allocator{64 * 1024};
    Human human;
    Hand leftHand, rightHand;
    Skeleton* skeleton = nullptr;
    // Build writes node positions into this pose only. Tests fill local, global and scratch
    // through the functions they call.
    SkeletonPose* reference = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* scratch = nullptr;

    explicit HumanoidRig(const HumanoidRigOptions& options = {})
    {
        // Add returns the new node's index, which the following calls pass as parent. A bone of -1
        // means that the node is not a human bone.
        Add(-1, -1, 0, 0, 0);                 // root
        const int hips = Add(0, 0, 0, 1, 0);  // hips
        for (int side = 0; side < 2; ++side)  // 0 left (-x), 1 right (+x)
        {
            const float x = side == 0 ? -0.1f : 0.1f;
            // Left and right bones have neighbouring numbers, so adding side picks the right one:
            // 1 and 2, 3 and 4, and so on.
            const int upper = Add(hips, 1 + side, x, -0.05f, 0);
            const int lower = Add(upper, 3 + side, 0, -0.45f, 0);
            const int foot = Add(lower, 5 + side, 0, -0.45f, 0);
            Add(foot, 19 + side, 0, -0.05f, 0.15f);
        }
        const int spine = Add(hips, 7, 0, 0.1f, 0);
        // A missing bone's variable takes its parent's index, so the code below can attach
        // children without asking whether the bone exists.
        const int chest = options.chest ? Add(spine, 8, 0, 0.2f, 0) : spine;
        const int neck = options.neck ? Add(chest, 9, 0, 0.25f, 0) : chest;
        // Without a neck the head takes over both offsets, 0.25 + 0.1 = 0.35, and keeps its
        // height.
        const int head = Add(neck, 10, 0, options.neck ? 0.1f : 0.35f, 0);
        Add(head, 21, -0.03f, 0.08f, 0.08f);
        Add(head, 22, 0.03f, 0.08f, 0.08f);
        Add(head, 23, 0, -0.03f, 0.06f);
        for (int side = 0; side < 2; ++side)
        {
            const float x = side == 0 ? -1.0f : 1.0f;
            const int shoulder =
                options.shoulders ? Add(chest, 11 + side, 0.05f * x, 0.2f, 0) : chest;
            const int upper = Add(shoulder, 13 + side, 0.1f * x, options.shoulders ? 0 : 0.2f, 0);
            const int lower = Add(upper, 15 + side, 0.28f * x, 0, 0);
            const int hand = Add(lower, 17 + side, 0.25f * x, 0, 0);
            Hand& h = side == 0 ? leftHand : rightHand;
            for (int finger = 0; finger < kFingerCount; ++finger)
            {
                int parent = hand;
                for (int p = 0; p < kPhalangeCount; ++p)
                {
                    // The z offset repeats at each phalanx, so the fingers fan out: finger 0
                    // drifts by -0.04 per joint, finger 2 runs straight and finger 4 drifts by
                    // +0.04.
                    parent = Add(parent, -1, (p == 0 ? 0.08f : 0.03f) * x, 0, 0.02f * (finger - 2));
                    h.m_HandBoneIndex[finger * kPhalangeCount + p] = parent;
                }
            }
        }
        Build();
    }

    // The result is used directly as an array index, so ask only for bones that the options
    // include.
    int32_t Node(uint32_t bone) const { return human.m_HumanBoneIndex[bone]; }
    const Axes& AxesOf(uint32_t bone) const
    {
        return skeleton->m_AxesArray[skeleton->m_Node[Node(bone)].m_AxesId];
    }

private:
    struct NodeDesc
    {
        int parent;
        int bone;
        math::float4 t;
    };
    std::vector<NodeDesc> m_Nodes;

    int Add(int parent, int bone, float x, float y, float z)
    {
        m_Nodes.push_back({parent, bone, math::float4(x, y, z, 0)});
        return int(m_Nodes.size()) - 1;
    }

    void Build()
    {
        const uint32_t count = uint32_t(m_Nodes.size());
        skeleton = AllocSkeleton(count, count - 1, allocator);
        reference = AllocPoseFor(*skeleton, allocator);
        for (uint32_t i = 0; i < count; ++i)
        {
            const NodeDesc& desc = m_Nodes[i];
            skeleton->m_Node[i].m_ParentId = desc.parent;
            skeleton->m_ID[i] = 1000 + i;
            reference->m_X[i].t = desc.t;
            if (i == 0)
                continue;
            // Joint frames of every kind, turned a little, with uneven limits.
            const int32_t axesId = int32_t(i - 1);
            // The root was skipped above, so the count - 1 frames are used up exactly, one per
            // remaining node.
            skeleton->m_Node[i].m_AxesId = axesId;
            Axes& axes = skeleton->m_AxesArray[axesId];
            // The angles cycle with periods 5 and 3 to vary the frames between neighbours. Node 7
            // gets 0.2 rad about z before the joint and 0.07 rad about y after it.
            axes.m_PreQ = RigAxisAngle(0, 0, 1, 0.1f * float(i % 5));
            axes.m_PostQ = RigAxisAngle(0, 1, 0, 0.07f * float(i % 3));
            // The minimum and maximum differ in size on each axis, so code that mixes up the two
            // limits gives visibly wrong rotations.
            axes.m_Limit.m_Min = math::float4(-0.6f, -0.8f, -1.0f, 0);
            axes.m_Limit.m_Max = math::float4(0.7f, 0.9f, 1.1f, 0);
            axes.m_Type = desc.bone == -1 ? 1 : uint32_t(desc.bone % 3);
            axes.m_Length = 0.2f + 0.01f * float(i);
            if (desc.bone != -1)
                human.m_HumanBoneIndex[desc.bone] = int32_t(i);
        }
        human.m_Skeleton.Set(skeleton);
        human.m_SkeletonPose.Set(reference);
        // The Human refers to the hands inside this same object, so it is usable only while the
        // rig exists.
        human.m_LeftHand.Set(&leftHand);
        human.m_RightHand.Set(&rightHand);
        human.m_HasLeftHand = human.m_HasRightHand = true;
        local = AllocPoseFor(*skeleton, allocator);
        global = AllocPoseFor(*skeleton, allocator);
        scratch = AllocPoseFor(*skeleton, allocator);
    }
};
// The rig with node i named "b<i>" below its parent, node 0 (the root)
// unnamed; each node's ID is the CRC-32 of its path, 0 for the root.
struct NamedHumanoidRig
{
    HumanoidRig rig;
    // Both lists start with an empty entry for the root, which keeps list index and node index
    // equal.
    std::vector<std::string> names{""}, paths{""};

    NamedHumanoidRig()
    {
        const Skeleton& skeleton = *rig.skeleton;
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        {
            const int32_t parent = skeleton.m_Node[i].m_ParentId;
            names.push_back("b" + std::to_string(i));
            // The parent's path is already there because parents come first. Children of the root
            // get no leading slash: node 1 is "b1" and node 2 is "b1/b2".
            paths.push_back(parent == 0 ? names[i] : paths[size_t(parent)] + "/" + names[i]);
        }
        rig.skeleton->m_ID[0] = 0;
        // Replaces the 1000 + i IDs that Build assigned. The hash covers the characters only,
        // without a terminator.
        for (uint32_t i = 1; i < skeleton.m_Count; ++i)
            rig.skeleton->m_ID[i] =
                CRC32Done(CRC32Feed(CRC32Begin(), paths[i].data(), paths[i].size()));
    }
};

}  // namespace movira
