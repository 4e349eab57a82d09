/*
 * Turns a human pose into local bone transforms with up to two passes over the muscles. The first
 * pass takes the main pose to a global pose, whose centre of mass then places the hips; a second
 * pose, when given, replaces the muscles afterwards. Both passes share the work pose, which also
 * carries the scaled root and goals out to the caller.
 */
#include "Runtime/Animation/Evaluation/HumanRetarget.h"

#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
xform ScaledInto(const xform& x, xform placed, float scale)
{
    // Only the offset is scaled, and before composing, so x's own translation stays as given: an
    // offset of 2 at scale 0.5 lies 1 away in x's frame.
    placed.t = placed.t * scale;
    return xformMul(x, placed);
}

float FootLength(const Human& human, uint32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node == -1)
        return 0;
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t axes = skeleton.m_Node[node].m_AxesId;
    return axes == -1 ? 0.0f : skeleton.m_AxesArray[axes].m_Length;
}

void MusclesOntoSkeleton(const Human& human, HumanPose& work, SkeletonPose& local)
{
    FillMissingHumanDoF(human, work);
    HumanPoseToSkeletonRotations(human, work, local);
}
}  // namespace

void ApplyHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* second,
                              const xform& x, HumanPose& work, SkeletonPose& local,
                              SkeletonPose& global)
{
    const float scale = human.m_Scale;
    CopyHumanPose(work, pose);
    work.m_RootX = ScaledInto(x, work.m_RootX, scale);
    const HumanPose& goals = second != nullptr ? *second : pose;
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
    {
        xform& g = work.m_GoalArray[goal].m_X;
        g = ScaledInto(x, goals.m_GoalArray[goal].m_X, scale);
        if (goal < 2)
        {
            const float length = FootLength(human, goal == 0 ? kLeftFoot : kRightFoot);
            // Moves back along the goal's own x axis; unrotated and at scale 1, a length of 0.1
            // takes 0.1 off t.x.
            g.t = g.t - quatMulVec(g.q, float4(g.s.x * length, 0, 0, 0));
        }
    }

    CopyPoseXforms(*human.m_SkeletonPose.Get(), local);
    MusclesOntoSkeleton(human, work, local);
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    PoseToGlobal(skeleton, local, global);
    const xform body = HumanCenterOfMass(human, global);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    const xform& hipsX = global.m_X[hips];
    // The hips are expressed relative to the body frame, so that the root written to node 0 below
    // carries the centre of mass with it.
    local.m_X[hips].t = quatMulVec(quatConj(body.q), hipsX.t - body.t);
    local.m_X[hips].q = normalize(quatMul(quatConj(body.q), hipsX.q));
    local.m_X[hips].s = hipsX.s;

    if (second != nullptr)
    {
        // Passing true keeps the scaled root and goals already in work.
        CopyHumanPose(work, *second, true);
        MusclesOntoSkeleton(human, work, local);
    }
    local.m_X[0] = work.m_RootX;
}
}  // namespace movira
