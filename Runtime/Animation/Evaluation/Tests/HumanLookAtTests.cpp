/*
 * Aims a humanoid rig at a target and checks which bones turn and how far. The look-at weight's x,
 * y, z and w limit the target and turn the body, the head and the eyes. Pose leaves the local and
 * global poses in step, as the solver takes both and changes both. Frame then gives the direction
 * a bone looks in, measured from the solved globals. Where an exact turn is expected, the tests
 * work it out with WeightedAimRotation, which has a test of its own first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanLookAt.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"

using namespace movira;
using namespace movira::math;

namespace
{
const float4 kTarget(0.4f, 1.9f, 1.5f, 0);

// The rig in its reference pose, turned a little so that no rotation is the
// identity, with the global pose current.
void Pose(HumanoidRig& rig)
{
    CopyPoseXforms(*rig.reference, *rig.local);
    // The rig's options can leave out bones such as the neck, whose node is then -1 and must not
    // be used as an index.
    for (uint32_t bone : {7u, 8u, 9u, 10u, 21u, 22u})
        if (rig.Node(bone) >= 0)
            rig.local->m_X[rig.Node(bone)].q = RigAxisAngle(1, 0.5f, 0, 0.05f * float(bone % 4));
    PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
}

HumanPose LookAt(const float4& weights, const float4& target = kTarget)
{
    HumanPose pose;
    pose.m_LookAtPosition = target;
    pose.m_LookAtWeight = weights;
    return pose;
}

// View directions are fixed in this frame, not in the bone's own: -y for the head and +x for an
// eye.
float4 Frame(const HumanoidRig& rig, uint32_t bone)
{
    return normalize(quatMul(rig.global->m_X[rig.Node(bone)].q, rig.AxesOf(bone).m_PostQ));
}

// Cosine of the angle between two directions.
float CosBetween(const float4& a, const float4& b)
{
    // The inputs need not have unit length, but neither may be zero.
    return dot3(a, b) / (length3(a) * length3(b));
}

float4 HeadOrigin(const HumanoidRig& rig, bool offset)
{
    const xform& head = rig.global->m_X[rig.Node(10)];
    if (!offset)
        return head.t;
    // The midpoint of the two eyes in the reference pose, so turning the eyes doesn't shift it. It
    // is in the head's space and goes through the head's scale, rotation and translation to become
    // global.
    const float4 centre =
        (rig.reference->m_X[rig.Node(21)].t + rig.reference->m_X[rig.Node(22)].t) * 0.5f;
    return head.t + quatMulVec(head.q, head.s * centre);
}

}  // namespace

TEST(HumanLookAt, WeightedAimRotationTurnsTheLookPointTowardTheTarget)
{
    xform bone;
    bone.t = float4(0, 1, 0, 0);
    const float4 origin(0, 1.5f, 0, 0), frame = RigAxisAngle(0, 0, 1, 0.3f), axis(0, 1, 0, 0);
    const float4 target(1, 2, 0.5f, 0);
    const float full = 1, none = 0, half = 0.5f;

    // Full weight: the look point lands on the ray from the bone to the target.
    const float4 r = WeightedAimRotation(bone, &origin, &frame, &axis, &target, &full);
    // The look point is put as far from the origin as the target is: (1, 0.5, 0.5) has a length of
    // about 1.22. It lies against the axis, hence the minus in the next line.
    const float d = length3(target - origin);
    const float4 look = origin - quatMulVec(frame, axis * d);
    // The rotation is about the bone, 0.5 below the look origin, so the directions are compared
    // from the bone.
    EXPECT_NEAR(CosBetween(quatMulVec(r, look - bone.t), target - bone.t), 1, 1e-5f);
    // Half weight turns less; weight 0 not at all.
    const float4 h = WeightedAimRotation(bone, &origin, &frame, &axis, &target, &half);
    // w is the cosine of half the angle, so a greater w is a smaller turn.
    EXPECT_GT(h.w, r.w);
    EXPECT_TRUE(Float4Near(h, quatWeight(r, 0.5f), 1e-6f));
    EXPECT_TRUE(Float4Near(WeightedAimRotation(bone, &origin, &frame, &axis, &target, &none),
                           quatIdentity(), 0));

    // A target at the look origin or at the bone gives the identity.
    for (const float4& at : {origin, bone.t})
        EXPECT_TRUE(Float4Near(WeightedAimRotation(bone, &origin, &frame, &axis, &at, &full),
                               quatIdentity(), 0))
            << at.y;
}

TEST(HumanLookAt, ZeroWeightsTouchNothing)
{
    HumanoidRig rig;
    Pose(rig);
    HumanoidRig before;
    Pose(before);
    // The clamp weight alone limits only the target; negative weights clamp to 0.
    for (const float4& weights : {float4(0, 0, 0, 0), float4(1, 0, 0, 0), float4(-1, -2, -3, -4)})
    {
        // The same rig goes through all three weights, so even a small change would stay and show.
        SolveHumanLookAt(rig.human, LookAt(weights), *rig.local, *rig.global);
        EXPECT_TRUE(SamePoseXforms(*rig.local, *before.local)) << weights.x << " " << weights.y;
        EXPECT_TRUE(SamePoseXforms(*rig.global, *before.global)) << weights.x << " " << weights.y;
    }
}

TEST(HumanLookAt, HeadPassesLookAtTheTargetFromTheEyeCentre)
{
    struct Case
    {
        HumanoidRigOptions options;
        bool bothEyes;
    };
    // With and without a neck, and with two eyes or one bound.
    const Case cases[] = {{{true, true, true}, true},
                          {{true, false, true}, true},
                          {{true, true, true}, false},
                          {{true, false, true}, false}};
    for (const Case& c : cases)
    {
        HumanoidRig rig(c.options);
        // Unbinds the eye from the human while its node stays in the skeleton.
        if (!c.bothEyes)
            rig.human.m_HumanBoneIndex[22] = -1;
        Pose(rig);
        const xform spine = rig.local->m_X[rig.Node(7)], chest = rig.local->m_X[rig.Node(8)];
        const float4 target(0.6f, 1.2f, 1.0f, 0);
        SolveHumanLookAt(rig.human, LookAt(float4(0, 0, 1, 0), target), *rig.local, *rig.global);
        // The head looks along -y of its frame, from the eye centre only when
        // both eyes exist.
        const float4 view = quatMulVec(Frame(rig, 10), float4(0, -1, 0, 0));
        // Read after the solve, because turning the head also carries the eye centre along.
        const float4 toTarget = target - HeadOrigin(rig, c.bothEyes);
        EXPECT_GT(CosBetween(view, toTarget), 0.9999f) << c.options.neck << c.bothEyes;
        // With a body weight of 0 the spine and chest have to stay exactly as they were.
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(7)], spine, 0));
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(8)], chest, 0));
        // The locals stored agree with the globals left.
        HumanoidRig check(c.options);
        // Rebuilds the globals from the solved locals alone, on a rig that was never solved.
        CopyPoseXforms(*rig.local, *check.local);
        PoseToGlobal(*check.skeleton, *check.local, *check.global);
        EXPECT_TRUE(
            XformNear(check.global->m_X[rig.Node(10)], rig.global->m_X[rig.Node(10)], 1e-5f));
    }
}

TEST(HumanLookAt, HalfHeadWeightTurnsTheHeadThreeTimesByAQuarter)
{
    HumanoidRig rig({true, false, true});
    rig.human.m_HumanBoneIndex[22] = -1;  // no eye offset
    Pose(rig);
    HumanoidRig replay({true, false, true});
    Pose(replay);
    const int32_t head = rig.Node(10);
    const xform before = rig.local->m_X[head];
    SolveHumanLookAt(rig.human, LookAt(float4(0, 0, 0.5f, 0)), *rig.local, *rig.global);

    const float4 axis(0, 1, 0, 0);
    // Half of the head weight of 0.5, used in each of the three passes.
    const float quarter = 0.25f;
    for (int pass = 0; pass < 3; ++pass)
    {
        // Origin and frame are read again because the last pass turned the head. Each pass takes a
        // quarter of the angle still left, so about 0.75 * 0.75 * 0.75 = 0.42 of it remains, not
        // 0.25.
        const float4 origin = replay.global->m_X[head].t, frame = Frame(replay, 10);
        const float4 r = WeightedAimRotation(replay.global->m_X[head], &origin, &frame, &axis,
                                             &kTarget, &quarter);
        replay.global->m_X[head].q = normalize(quatMul(r, replay.global->m_X[head].q));
        // Stores the turned global rotation in the local pose, then rebuilds the global from it,
        // so the next pass starts from poses that agree.
        ChainRotationToLocal(*replay.skeleton, *replay.global, *replay.local, head, head);
        NodeToGlobal(*replay.skeleton, *replay.local, *replay.global, head, head);
    }
    EXPECT_TRUE(XformNear(rig.local->m_X[head], replay.local->m_X[head], 1e-6f));
    EXPECT_FALSE(XformNear(rig.local->m_X[head], before, 1e-3f));
}

TEST(HumanLookAt, BodyWeightIsSharedWithTheChestWhenThereIsOne)
{
    for (bool chest : {true, false})
    {
        HumanoidRig rig({chest, true, true});
        Pose(rig);
        const int32_t spine = rig.Node(7), head = rig.Node(10);
        const xform spineBefore = rig.global->m_X[spine];
        // Taken before the solve, as the spine turns first and aims the head's look while pivoting
        // at its own joint.
        const float4 origin = rig.global->m_X[head].t, frame = Frame(rig, 10), axis(0, 1, 0, 0);
        // With a chest the spine takes half of the body weight of 1. Without one it takes all of
        // it.
        const float spineWeight = chest ? 0.5f : 1.0f;
        const float4 r =
            WeightedAimRotation(spineBefore, &origin, &frame, &axis, &kTarget, &spineWeight);

        SolveHumanLookAt(rig.human, LookAt(float4(0, 1, 0, 0)), *rig.local, *rig.global);
        EXPECT_TRUE(
            Float4Near(rig.global->m_X[spine].q, normalize(quatMul(r, spineBefore.q)), 1e-6f))
            << chest;
        if (chest)
        {
            EXPECT_FALSE(
                XformNear(rig.local->m_X[rig.Node(8)], rig.reference->m_X[rig.Node(8)], 1e-3f));
        }
    }
}

TEST(HumanLookAt, EyesTurnAlongTheirOwnAxisOnlyWhenBound)
{
    for (bool bothEyes : {true, false})
    {
        HumanoidRig rig;
        const int32_t rightEye = rig.Node(22);
        // The node was looked up before the eye is unbound, so its transform can still be checked
        // below.
        if (!bothEyes)
            rig.human.m_HumanBoneIndex[22] = -1;
        Pose(rig);
        const xform right = rig.local->m_X[rightEye], head = rig.local->m_X[rig.Node(10)];
        SolveHumanLookAt(rig.human, LookAt(float4(0, 0, 0, 1)), *rig.local, *rig.global);
        // An eye looks along +x of its frame, from its own position.
        const int32_t leftEye = rig.Node(21);
        const float4 view = quatMulVec(Frame(rig, 21), float4(1, 0, 0, 0));
        EXPECT_GT(CosBetween(view, kTarget - rig.global->m_X[leftEye].t), 0.9999f) << bothEyes;
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(10)], head, 0));
        // The right eye must turn exactly when both are bound, while the left one aims at the
        // target in either case.
        EXPECT_EQ(bool(XformNear(rig.local->m_X[rightEye], right, 1e-3f)), !bothEyes);
    }
}

TEST(HumanLookAt, ClampWeightPullsTheTargetTowardTheView)
{
    // Degrees the head turns for a target well to its side, by clamp weight.
    auto headTurn = [](float clamp, const float4& target)
    {
        // A new rig for each call keeps one turn from adding to the next.
        HumanoidRig rig({true, false, true});
        Pose(rig);
        const float4 before = quatMulVec(Frame(rig, 10), float4(0, -1, 0, 0));
        SolveHumanLookAt(rig.human, LookAt(float4(clamp, 0, 1, 0), target), *rig.local,
                         *rig.global);
        const float4 after = quatMulVec(Frame(rig, 10), float4(0, -1, 0, 0));
        // Rounding can lift the cosine just above 1, where acos gives NaN, so it is capped. The
        // factor turns radians into degrees.
        return std::acos(std::fmin(1.0f, CosBetween(before, after))) * 57.29578f;
    };
    HumanoidRig rig;
    Pose(rig);
    const float4 view = quatMulVec(Frame(rig, 10), float4(0, -1, 0, 0));
    const float4 head = rig.global->m_X[rig.Node(10)].t;
    // A target close to the view is not limited by a clamp weight just above 0
    // (it only goes through the rotation that finds it again).
    const float4 near = head + view + float4(0.2f, 0, 0, 0);
    // The target is at most about 12 degrees off the view, as it is moved 0.2 from a point at
    // distance 1.
    EXPECT_NEAR(headTurn(0.01f, near), headTurn(0, near), 1e-3f);
    // A target almost behind the view: limits tighten as the clamp weight grows.
    const float4 side = head - view + quatMulVec(Frame(rig, 10), float4(0.3f, 0, 0, 0));
    // One back and 0.3 aside puts the target about 163 degrees from the view, far enough for the
    // clamp to matter.
    const float free = headTurn(0, side), half = headTurn(0.5f, side), full = headTurn(1, side);
    EXPECT_GT(free, half);
    EXPECT_GT(half, full);
    // Even the full clamp weight must leave some turn.
    EXPECT_GT(full, 0);
}

TEST(HumanLookAt, TargetsAtTheLookOriginOrABoneStayFinite)
{
    HumanoidRig rig;
    Pose(rig);
    // These are points that directions to the target are measured from. A target on one of them
    // gives a zero vector, which normalizing would turn into NaN.
    const float4 origins[] = {HeadOrigin(rig, true), rig.global->m_X[rig.Node(7)].t,
                              rig.global->m_X[rig.Node(10)].t};
    for (const float4& at : origins)
    {
        HumanoidRig solved;
        Pose(solved);
        // All weights are 1, so the clamp, body, head and eyes all take part.
        SolveHumanLookAt(solved.human, LookAt(float4(1, 1, 1, 1), at), *solved.local,
                         *solved.global);
        EXPECT_TRUE(PoseIsFinite(*solved.local)) << at.y;
        EXPECT_TRUE(PoseIsFinite(*solved.global)) << at.y;
    }
}
