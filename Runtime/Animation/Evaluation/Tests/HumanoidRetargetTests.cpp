/*
 * Checks the humanoid code from muscle values to placed skeleton on a synthetic rig. HumanBody
 * tests cover body points, centre of mass and the muscle-to-rotation step; TwistDistribution tests
 * cover moving twist between a limb's two bones; HumanRetarget tests run the whole of
 * ApplyHumanPoseToSkeleton. Most checks set muscles or a local pose, run one operation, then read
 * the result back through RotationToMuscles or PoseToGlobal. Global positions are valid only after
 * PoseToGlobal has run on the current local pose, so tests call it before measuring.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

using namespace movira;
using namespace movira::math;

namespace
{
// A bone's local rotation is PreQ * muscle rotation * conj(PostQ). With all muscles at zero the
// middle factor is identity, which leaves this product.
float4 ZeroRotation(const Axes& axes)
{
    return normalize(quatMul(axes.m_PreQ, quatConj(axes.m_PostQ)));
}

// A pose with every muscle and finger value set, the same each time.
HumanPose BusyPose()
{
    HumanPose pose;
    // The 1.7 step makes neighbouring muscles differ in size and sign, so a swapped index shows up
    // as a wrong value. Amplitudes stay at or below 0.4.
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.4f * std::sin(float(i) * 1.7f);
    for (uint32_t i = 0; i < kFingerDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.3f * std::cos(float(i));
        pose.m_RightHandPose.m_DoFArray[i] = -0.2f * std::sin(float(i));
    }
    return pose;
}

// Rotation of the lower bone as seen from the upper bone's parent. It multiplies just two local
// rotations, so the lower bone must be a direct child of the upper one. Moving twist between the
// two must leave this product unchanged.
float4 LowerRelativeToParent(const HumanoidRig& rig, const SkeletonPose& local, uint32_t upper,
                             uint32_t lower)
{
    const int32_t n = rig.Node(upper);
    return normalize(quatMul(local.m_X[n].q, local.m_X[rig.Node(lower)].q));
}
}  // namespace

TEST(HumanBody, BodyPointsFollowTheOptionalBones)
{
    // The options are chest, neck, shoulders in that order, so this rig has no chest. Bone 7 then
    // takes over the upper body: 0.1 of its own position plus 0.45 of each upper arm, weights that
    // add up to 1.
    HumanoidRig rig({false, true, true});
    PoseToGlobal(*rig.skeleton, *rig.reference, *rig.global);
    auto at = [&](uint32_t bone) { return rig.global->m_X[rig.Node(bone)].t; };
    EXPECT_TRUE(Float4Near(HumanBonePosition(rig.human, *rig.global, 7),
                           at(7) * 0.1f + (at(13) + at(14)) * 0.45f, 1e-6f, 3));

    // Without shoulders, bone 8 is the plain mean of itself and both upper arms. The limb check on
    // bone 15 is the midpoint between it and its child, bone 17.
    HumanoidRig noShoulders({true, true, false});
    PoseToGlobal(*noShoulders.skeleton, *noShoulders.reference, *noShoulders.global);
    auto at2 = [&](uint32_t bone) { return noShoulders.global->m_X[noShoulders.Node(bone)].t; };
    EXPECT_TRUE(Float4Near(HumanBonePosition(noShoulders.human, *noShoulders.global, 8),
                           (at2(8) + at2(13) + at2(14)) * (1.0f / 3), 1e-6f, 3));
    EXPECT_TRUE(Float4Near(HumanBonePosition(noShoulders.human, *noShoulders.global, 15),
                           (at2(15) + at2(17)) * 0.5f, 1e-6f, 3));
}

TEST(HumanBody, CenterOfMassAndOrientationOfATurnedBody)
{
    HumanoidRig rig;
    CopyPoseXforms(*rig.reference, *rig.local);
    const float4 turn = RigAxisAngle(0, 1, 0, 0.8f);
    // Only the root turns, so the whole body moves rigidly and the body orientation must equal
    // this one rotation.
    rig.local->m_X[0].q = turn;
    PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);

    xform com = HumanCenterOfMass(rig.human, *rig.global);
    EXPECT_TRUE(Float4Near(com.q, turn, 1e-5f));
    // Only the bound bones weigh: unbinding the jaw (no mass) changes nothing,
    // unbinding the chest moves the centre.
    rig.human.m_HumanBoneIndex[23] = -1;
    EXPECT_TRUE(XformNear(HumanCenterOfMass(rig.human, *rig.global), com, 1e-6f));
    // An index of -1 marks a bone as unbound. Both unbindings stay in force for the rest of the
    // test.
    rig.human.m_HumanBoneIndex[8] = -1;
    EXPECT_FALSE(XformNear(HumanCenterOfMass(rig.human, *rig.global), com, 1e-3f));

    // The human's own root rotation is taken off.
    rig.human.m_RootX.q = RigAxisAngle(0, 1, 0, 0.3f);
    // Both turns are about y, so the angles subtract: 0.8 - 0.3 = 0.5.
    EXPECT_TRUE(Float4Near(HumanBodyOrientation(rig.human, *rig.global),
                           RigAxisAngle(0, 1, 0, 0.5f), 1e-5f));
    // The hint of goal 2, a hand goal, is the joint in the middle of that arm: bone 15. Tolerance
    // 0 asks for the node's own position, not a computed one.
    EXPECT_TRUE(Float4Near(HumanHintBonePosition(rig.human, *rig.global, 2),
                           rig.global->m_X[rig.Node(15)].t, 0, 3));
}

TEST(HumanBody, MissingOptionalBonesFoldIntoTheirNeighbours)
{
    struct Case
    {
        // The bone left out by the options decides which muscle (from) is folded into which
        // neighbour (into), and factor scales the amount carried over.
        HumanoidRigOptions options;
        uint32_t from, into;
        float factor;
    };
    // Rows come in groups: no neck, no chest, then no shoulders for the left and right arm. Neck
    // and chest muscles move over whole, while shoulder muscles move at a reduced share.
    const Case cases[] = {
        {{true, false, true}, 6, 9, 1},       {{true, false, true}, 8, 11, 1},
        {{false, true, true}, 3, 0, 1},       {{false, true, true}, 5, 2, 1},
        {{true, true, false}, 34, 36, 0.15f}, {{true, true, false}, 35, 37, 0.28125f},
        {{true, true, false}, 43, 45, 0.15f}, {{true, true, false}, 44, 46, 0.28125f}};
    for (const Case& c : cases)
    {
        HumanoidRig rig(c.options);
        HumanPose pose;
        pose.m_DoFArray[c.from] = 1;
        // The target starts at 0.25 rather than 0 to prove that the folded value is added, not
        // assigned. For 34 into 36 the result is 0.25 + 0.15 = 0.4, and muscle 34 ends at 0 so
        // that it is not counted twice.
        pose.m_DoFArray[c.into] = 0.25f;
        FillMissingHumanDoF(rig.human, pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[c.into], 0.25f + c.factor) << c.from;
        EXPECT_EQ(pose.m_DoFArray[c.from], 0) << c.from;
    }
    // With every optional bone present there is nothing to fold, so each muscle must come through
    // bit for bit.
    HumanoidRig full;
    HumanPose pose = BusyPose();
    const HumanPose before = pose;
    FillMissingHumanDoF(full.human, pose);
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        EXPECT_EQ(pose.m_DoFArray[i], before.m_DoFArray[i]);
}

TEST(HumanBody, MusclesReachTheirBonesAndFingers)
{
    HumanoidRig rig;
    const HumanPose pose = BusyPose();
    // The local pose needs the reference first, because the muscle step writes rotations only for
    // bound bones and leaves other transforms as they were.
    CopyPoseXforms(*rig.reference, *rig.local);
    HumanPoseToSkeletonRotations(rig.human, pose, *rig.local);
    // Each bone's muscle vector comes back from its rotation.
    for (uint32_t bone = 1; bone < kBoneCount; ++bone)
    {
        // Gives the muscle index for each of the bone's three axes. An entry of -1 means that axis
        // has no muscle, so its value must read back as 0.
        const int32_t* muscles = HumanBoneMuscles(bone);
        const float4 m = RotationToMuscles(*rig.skeleton, *rig.local, rig.Node(bone));
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(m[lane], muscles[lane] == -1 ? 0 : pose.m_DoFArray[muscles[lane]], 2e-3f)
                << HumanBoneName(bone) << " lane " << lane;
    }
    // The right index finger: proximal (0, spread, 1 stretched), then one stretch each.
    const float* values = pose.m_RightHandPose.m_DoFArray + 4;
    // The +4 skips the first finger's four values, just as 3 + p skips its three phalanges.
    // Stretch sits in lane z and spread in lane y, which is why values[0] and values[1] appear
    // swapped.
    const float4 expected[3] = {float4(0, values[1], values[0], 0), float4(0, 0, values[2], 0),
                                float4(0, 0, values[3], 0)};
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(Float4Near(
            RotationToMuscles(*rig.skeleton, *rig.local, rig.rightHand.m_HandBoneIndex[3 + p]),
            expected[p], 2e-3f))
            << p;
    // The hips and unbound nodes keep the reference.
    EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(0)], rig.reference->m_X[rig.Node(0)], 0));
}

TEST(TwistDistribution, ShareOneKeepsAndShareZeroMovesTheTwist)
{
    HumanoidRig rig;
    CopyPoseXforms(*rig.reference, *rig.local);
    HumanPoseToSkeletonRotations(rig.human, BusyPose(), *rig.local);
    // Upper and lower bone of each pair: two from the right arm's side and left upper arm, then
    // both legs. Bone 15 appears in two pairs, so the loop must restore the pose after each one.
    const uint32_t pairs[][2] = {{15, 17}, {13, 15}, {3, 5}, {2, 4}};
    for (const auto& pair : pairs)
    {
        SkeletonPose& local = *rig.local;
        const xform upper = local.m_X[rig.Node(pair[0])], lower = local.m_X[rig.Node(pair[1])];
        const float4 relative = LowerRelativeToParent(rig, local, pair[0], pair[1]);
        ShareTwist(rig.human, local, *rig.scratch, pair[0], pair[1], 1.0f);
        // A quaternion and its negative are the same rotation, so quatAlign brings the result to
        // the sign of the expected value before the lanes are compared.
        EXPECT_TRUE(Float4Near(quatAlign(upper.q, local.m_X[rig.Node(pair[0])].q), upper.q, 1e-3f));
        EXPECT_TRUE(Float4Near(quatAlign(lower.q, local.m_X[rig.Node(pair[1])].q), lower.q, 1e-3f));

        // Aligning the axis again leaves a trace of twist in the swing-twist split.
        const float twist = RotationToMuscles(*rig.skeleton, local, rig.Node(pair[0])).x;
        ShareTwist(rig.human, local, *rig.scratch, pair[0], pair[1], 0.0f);
        // Lane x is the twist about the bone. With a share of 0 the upper bone may keep at most a
        // tenth of its former twist, plus a small absolute margin for bones that had hardly any.
        EXPECT_LT(std::fabs(RotationToMuscles(*rig.skeleton, local, rig.Node(pair[0])).x),
                  0.1f * std::fabs(twist) + 1e-3f);
        const float4 after = LowerRelativeToParent(rig, local, pair[0], pair[1]);
        // The twist has to reappear in the lower bone: the combined rotation of the pair stays
        // put, and so does the direction in which the upper bone points.
        EXPECT_TRUE(Float4Near(quatAlign(relative, after), relative, 1e-4f)) << pair[0];
        EXPECT_TRUE(Float4Near(BoneAxis(rig.AxesOf(pair[0]), local.m_X[rig.Node(pair[0])].q),
                               BoneAxis(rig.AxesOf(pair[0]), upper.q), 1e-4f, 3));
        // Undo both calls so that the next pair starts from the muscle pose.
        local.m_X[rig.Node(pair[0])] = upper;
        local.m_X[rig.Node(pair[1])] = lower;
    }
}

TEST(TwistDistribution, ShiftTwistToParentStopsEarly)
{
    HumanoidRig rig;
    CopyPoseXforms(*rig.reference, *rig.local);
    HumanPose pose;
    HumanPoseToSkeletonRotations(rig.human, pose, *rig.local);
    const xform upper = rig.local->m_X[rig.Node(15)], lower = rig.local->m_X[rig.Node(17)];
    // No twist in the hand (muscle values 0), and no pass at all.
    for (int32_t passes : {0, 1})
    {
        ShiftTwistToParent(rig.human, *rig.local, *rig.scratch, 15, 17, passes, 0.05f);
        // Tolerance 0: when there is nothing to move, the nodes must keep their exact values
        // instead of being rebuilt from a split rotation.
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(15)], upper, 0));
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(17)], lower, 0));
    }
    // A twisted hand hands its twist up and keeps its orientation.
    const Axes& hand = rig.AxesOf(17);
    // A pure twist of 0.6 rad about the joint's x axis, placed between PreQ and PostQ so that the
    // other two axes stay at zero.
    const float4 twisted = normalize(
        quatMul(quatMul(hand.m_PreQ, RigAxisAngle(1, 0, 0, 0.6f)), quatConj(hand.m_PostQ)));
    rig.local->m_X[rig.Node(17)].q = twisted;
    const float4 relative = LowerRelativeToParent(rig, *rig.local, 15, 17);
    ShiftTwistToParent(rig.human, *rig.local, *rig.scratch, 15, 17, 1, 0.05f);
    EXPECT_TRUE(Float4Near(quatAlign(relative, LowerRelativeToParent(rig, *rig.local, 15, 17)),
                           relative, 1e-4f));
    // The forearm must have changed. Without this check, a call that did nothing would also pass
    // the orientation test above.
    EXPECT_FALSE(Float4Near(rig.local->m_X[rig.Node(15)].q, upper.q, 1e-3f));
}

TEST(HumanRetarget, ZeroMusclesPutEveryBoneAtItsFrame)
{
    HumanoidRig rig;
    HumanPose pose, work;
    pose.m_RootX.t = float4(0.5f, 0.9f, -1, 0);
    xform x;
    x.t = float4(3, 0, 0, 0);
    // The null argument means no second pose, so the goals and muscles come from the first one.
    // The placed and scaled result goes to work, and the pose passed in is an input.
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, x, work, *rig.local, *rig.global);
    for (uint32_t bone = 1; bone < kBoneCount; ++bone)
        EXPECT_TRUE(
            Float4Near(rig.local->m_X[rig.Node(bone)].q, ZeroRotation(rig.AxesOf(bone)), 1e-6f))
            << HumanBoneName(bone);
    // Root placement adds the two translations: 3 + 0.5 = 3.5 in x, with y and z taken from the
    // pose.
    EXPECT_TRUE(Float4Near(rig.local->m_X[0].t, float4(3.5f, 0.9f, -1, 0), 1e-6f, 3));
    // The hips, relative to the body frame: the global pose's centre of mass
    // sits at the root once the hips are placed.
    PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
    EXPECT_TRUE(
        Float4Near(HumanCenterOfMass(rig.human, *rig.global).t, rig.local->m_X[0].t, 1e-5f, 3));
}

TEST(HumanRetarget, GoalsAreScaledPlacedAndFeetMovedBack)
{
    HumanoidRig rig;
    rig.human.m_Scale = 2;
    HumanPose pose, work;
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
    {
        pose.m_GoalArray[goal].m_X.t = float4(float(goal), 1, 0, 0);
        // A quarter turn about y makes the foot offset run along z, where it cannot be confused
        // with the goal's own x and y position.
        pose.m_GoalArray[goal].m_X.q = RigAxisAngle(0, 1, 0, 1.5707964f);
        // The goal's own scale must not enter the result. Only the human's scale of 2 appears in
        // the expected positions.
        pose.m_GoalArray[goal].m_X.s = float4(2, 2, 2, 0);
    }
    pose.m_RootX.t = float4(0, 1, 0, 0);
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, xform(), work, *rig.local, *rig.global);
    EXPECT_TRUE(Float4Near(work.m_RootX.t, float4(0, 2, 0, 0), 1e-6f, 3));
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
    {
        // Turned a quarter about y, the goal's x axis points along -z.
        const float back = goal < 2 ? 2 * rig.AxesOf(goal == 0 ? 5 : 6).m_Length : 0;
        // Goals 0 and 1 are feet and are moved by the foot's axis length times the human scale.
        // The left foot is node 4 with length 0.24, so its goal ends at z = 0.48; hand goals stay
        // at z = 0.
        EXPECT_TRUE(
            Float4Near(work.m_GoalArray[goal].m_X.t, float4(2 * float(goal), 2, back, 0), 1e-5f, 3))
            << goal;
    }
    // The bones' own translations are never scaled.
    for (uint32_t node = 2; node < rig.skeleton->m_Count; ++node)
        EXPECT_TRUE(Float4Near(rig.local->m_X[node].t, rig.reference->m_X[node].t, 0, 3));
}

TEST(HumanRetarget, ASecondPoseGivesGoalsAndMusclesButNotTheHips)
{
    HumanoidRig rig;
    HumanPose main = BusyPose(), second, work;
    // Differs from the main pose's value for this muscle, so the checks can tell which pose was
    // used.
    second.m_DoFArray[21] = 0.7f;
    second.m_GoalArray[2].m_X.t = float4(1, 2, 3, 0);
    ApplyHumanPoseToSkeleton(rig.human, main, nullptr, xform(), work, *rig.local, *rig.global);
    // Hips from the run without a second pose. The second run must reproduce them exactly, since
    // the body position is still solved from the main pose's muscles.
    const xform hips = rig.local->m_X[rig.Node(0)];

    ApplyHumanPoseToSkeleton(rig.human, main, &second, xform(), work, *rig.local, *rig.global);
    EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(0)], hips, 0));
    EXPECT_TRUE(Float4Near(work.m_GoalArray[2].m_X.t, float4(1, 2, 3, 0), 1e-6f, 3));
    EXPECT_EQ(work.m_DoFArray[21], 0.7f);
    EXPECT_NEAR(RotationToMuscles(*rig.skeleton, *rig.local, rig.Node(3)).z, 0.7f, 2e-3f);
    // The second pose leaves this arm at zero while the main pose bends it, so the second pose
    // replaces the muscles instead of adding to them.
    EXPECT_TRUE(Float4Near(rig.local->m_X[rig.Node(13)].q, ZeroRotation(rig.AxesOf(13)), 1e-6f));
}
