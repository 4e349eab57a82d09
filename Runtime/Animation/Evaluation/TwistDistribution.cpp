/*
 * Moves twist between the upper and lower bone of a pair while the lower bone keeps its
 * orientation. Both operations follow the same path: the scratch pose's parent rotation is set to
 * identity, the lower bone's rotation relative to that parent is recorded, the upper bone is
 * changed, and the lower bone's local rotation is then recomputed from the record. The recording
 * must therefore come before the first change to the local pose.
 */
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
struct TwistPair
{
    const Skeleton& skeleton;
    // n is the upper bone, m the lower one and p the parent of n. p indexes the scratch pose
    // directly, so the upper bone must have a parent.
    int32_t n, m, p;

    TwistPair(const Human& human, uint32_t upper, uint32_t lower)
        : skeleton(*human.m_Skeleton.Get()), n(human.m_HumanBoneIndex[upper]),
          m(human.m_HumanBoneIndex[lower]), p(skeleton.m_Node[n].m_ParentId)
    {
    }

    // The lower bone's rotation relative to the upper bone's parent.
    float4 LowerRelativeToParent(const SkeletonPose& local, SkeletonPose& scratch,
                                 int32_t stop) const
    {
        NodeRotationToGlobal(skeleton, local, scratch, m, stop);
        return scratch.m_X[m].q;
    }
    // The lower bone's local rotation that gives it g relative to the parent.
    void RestoreLower(SkeletonPose& local, SkeletonPose& scratch, const float4& g) const
    {
        // The upper bone's rotation has changed since g was recorded, so the scratch rotations are
        // refreshed first. Then g replaces the lower bone's entry, and only that bone is converted
        // back to local.
        NodeRotationToGlobal(skeleton, local, scratch, m, n);
        scratch.m_X[m].q = g;
        ChainRotationToLocal(skeleton, scratch, local, m, m);
    }
};

const Axes& AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    return skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId];
}
}  // namespace

void ShareTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, uint32_t upper,
                uint32_t lower, const float& share)
{
    const TwistPair pair(human, upper, lower);
    scratch.m_X[pair.p].q = quatIdentity();
    const float4 g = pair.LowerRelativeToParent(local, scratch, pair.n);
    const float4 before = local.m_X[pair.n].q;
    float4 muscles = RotationToMuscles(pair.skeleton, local, pair.n);
    // x holds the twist muscle. A share of 1 keeps all of it, and 0.5 keeps half and leaves the
    // rest to the lower bone through RestoreLower.
    muscles.x *= share;
    MusclesToRotation(pair.skeleton, local, muscles, pair.n);
    AlignBoneAxis(pair.skeleton, before, local.m_X[pair.n].q, pair.n);
    pair.RestoreLower(local, scratch, g);
}

void ApplyTwistShares(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct Share
    {
        uint32_t upper, lower;
        const float* share;
    };
    // Within each limb the outer pair comes first. Bone 15 is the upper bone of the first pair and
    // the lower bone of the second, so the second step rewrites its local rotation once more.
    const Share shares[] = {
        {15, 17, &human.m_ForeArmTwist}, {13, 15, &human.m_ArmTwist},
        {16, 18, &human.m_ForeArmTwist}, {14, 16, &human.m_ArmTwist},
        {3, 5, &human.m_LegTwist},       {1, 3, &human.m_UpperLegTwist},
        {4, 6, &human.m_LegTwist},       {2, 4, &human.m_UpperLegTwist},
    };
    for (const Share& s : shares)
        ShareTwist(human, local, scratch, s.upper, s.lower, *s.share);
}

void ShiftTwistToParent(const Human& human, SkeletonPose& local, SkeletonPose& scratch,
                        uint32_t upper, uint32_t lower, int32_t passes, float tolerance)
{
    const TwistPair pair(human, upper, lower);
    const Axes& lowerAxes = AxesOfNode(pair.skeleton, pair.m);
    const Axes& upperAxes = AxesOfNode(pair.skeleton, pair.n);
    const float4 zeroN = normalize(quatMul(upperAxes.m_PreQ, quatConj(upperAxes.m_PostQ)));
    const float4 zeroM = normalize(quatMul(lowerAxes.m_PreQ, quatConj(lowerAxes.m_PostQ)));

    scratch.m_X[pair.p].q = quatIdentity();
    const float4 g = pair.LowerRelativeToParent(local, scratch, pair.n);
    const float4 before = local.m_X[pair.n].q;
    // With no passes the local pose stays as it was, although the scratch pose has already been
    // written.
    if (passes < 1)
        return;
    float previous = 360;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const float4 a = normalize(
            quatMul(quatMul(quatConj(lowerAxes.m_PreQ), local.m_X[pair.m].q), lowerAxes.m_PostQ));
        // The components are divided by w next, so a zero is replaced by a tiny value.
        const float w = a.w == 0 ? 0.000001f : a.w;
        const float tx = a.x / w, ty = a.y / w, tz = a.z / w;
        // Splits the rotation into a swing (0, sy, sz, 1) times a twist (tx, 0, 0, 1). For tx = 1,
        // ty = 1, tz = 0 both sy and sz are 0.5, and multiplying back gives y = 0.5 + 0.5 and z =
        // 0.5 - 0.5.
        const float sy = (ty - tz * tx) / (1 + tx * tx);
        const float sz = (tz + ty * tx) / (1 + tx * tx);
        const float twist = std::fabs(2 * std::atan(tx) * 57.29578f);
        if (twist < tolerance || (pass >= 2 && twist > previous))
            break;
        if (pass == 0)
        {
            // The first pass starts both bones from their zero rotations; later passes keep the
            // lower bone's swing and drop its twist.
            local.m_X[pair.n].q = zeroN;
            local.m_X[pair.m].q = zeroM;
            NodeRotationToGlobal(pair.skeleton, local, scratch, pair.m, pair.n);
        }
        else
        {
            local.m_X[pair.m].q =
                normalize(quatMul(quatMul(lowerAxes.m_PreQ, normalize(float4(0, sy, sz, 1))),
                                  quatConj(lowerAxes.m_PostQ)));
            NodeRotationToGlobal(pair.skeleton, local, scratch, pair.m, pair.m);
        }
        // d turns the lower bone from where it now lies to g. Applied to the upper bone, it hands
        // the missing twist to that bone.
        const float4 d = quatMul(g, quatConj(scratch.m_X[pair.m].q));
        local.m_X[pair.n].q = normalize(quatMul(d, local.m_X[pair.n].q));
        AlignBoneAxis(pair.skeleton, before, local.m_X[pair.n].q, pair.n);
        pair.RestoreLower(local, scratch, g);
        previous = twist;
    }
}
}  // namespace movira
