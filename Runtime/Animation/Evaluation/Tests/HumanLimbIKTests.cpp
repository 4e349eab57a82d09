/*
 * Solves limbs of a humanoid rig and checks where they end up, mostly on the left arm, whose
 * shoulder, elbow and hand are bones 13, 15 and 17. A test poses the rig, brings its global pose
 * up to date, sets weights on a HumanPose and lets the solver change the poses in place. Positions
 * are measured after Refresh has rebuilt the globals, so they show what the local pose holds.
 * Expected values come from geometry taken before the solve or from a second rig posed alike.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanLimbIK.h"
#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"

using namespace movira;
using namespace movira::math;

namespace
{
// The left arm (goal 2) bent at the elbow, globals current.
void BendArm(HumanoidRig& rig, float elbow = 0.5f)
{
    // Starting from the reference makes two rigs bent by the same amount equal, which the tests
    // that compare against a second rig count on.
    CopyPoseXforms(*rig.reference, *rig.local);
    MusclesToRotation(*rig.skeleton, *rig.local, float4(0.1f, 0, elbow, 0), rig.Node(15));
    PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
}

// Reads the global pose, so after a change to the local pose it is out of date until Refresh has
// run.
float4 At(const HumanoidRig& rig, uint32_t bone)
{
    return rig.global->m_X[rig.Node(bone)].t;
}

// The hand's distance from the shoulder when the arm is straight. It is measured from the current
// globals, so a stretched arm gives a greater length.
float ArmLength(const HumanoidRig& rig)
{
    return length3(At(rig, 15) - At(rig, 13)) + length3(At(rig, 17) - At(rig, 15));
}

// Local pose to global again, as a reader of the local pose sees it.
void Refresh(HumanoidRig& rig)
{
    PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
}

}  // namespace

TEST(HumanLimbIK, ApproximationsOfThePowerOfTheBlend)
{
    for (float x : {0.001f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(Log2Approx(x), std::log2(x), 5e-3f) << x;
    // The bound is relative here: exp2(-20.5) is about 7e-7, and an absolute bound of 6e-3 would
    // accept almost any small number.
    for (float y : {-20.5f, -4.0f, -1.3f, -0.25f, 0.0f})
        EXPECT_NEAR(Exp2Approx(y), std::exp2(y), 6e-3f * std::exp2(y)) << y;
    // Full weight leaves exactly nothing of the input; weight 0 all of it.
    EXPECT_EQ(Exp2Approx(4 * Log2Approx(0)), 0.0f);
    // Far below the range of a float the result has to be exactly 0.
    EXPECT_EQ(Exp2Approx(-500), 0.0f);
    EXPECT_EQ(Exp2Approx(4 * Log2Approx(1)), 1.0f);
}

TEST(HumanLimbIK, PositionGoalsReachStretchOrStraighten)
{
    struct Case
    {
        const char* name;
        float stretch;  // the human's arm stretch
        float reach;    // goal distance from the shoulder over the arm's length
        float grown;    // factor the lower bones' translations take
        bool onGoal;    // the hand lands on the goal, else on the ray toward it
    };
    // A reach of 1 is a straight arm. The third case needs its whole allowance, 1 + 0.5 = 1.5, so
    // the bones grow by 1.5. The last has the same allowance, but a goal at half the length needs
    // no growth.
    const Case cases[] = {
        {"within reach", 0.05f, 0.8f, 1, true},
        {"beyond, no stretch", 0, 2.0f, 1, false},
        {"stretched by half", 0.5f, 1.5f, 1.5f, true},
        {"short of the stretch", 0.5f, 0.5f, 1, true},
    };
    for (const Case& c : cases)
    {
        HumanoidRig rig;
        rig.human.m_ArmStretch = c.stretch;
        BendArm(rig);
        // Taken before the solve and compared with the hand after it, as a goal for the hand
        // leaves the shoulder in its place.
        const float4 shoulder = At(rig, 13);
        const float4 direction = normalize3(float4(-0.4f, -0.6f, 0.5f, 0));
        HumanPose pose;
        pose.m_GoalArray[2].m_WeightT = 1;
        pose.m_GoalArray[2].m_X.t = shoulder + direction * (c.reach * ArmLength(rig));
        const float4 elbowT = rig.local->m_X[rig.Node(15)].t,
                     handT = rig.local->m_X[rig.Node(17)].t;

        SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
        Refresh(rig);
        // Stretch shows as longer local translations of the two lower bones, which must both take
        // the same factor. A factor of 1 says that they are unchanged.
        EXPECT_TRUE(Float4Near(rig.local->m_X[rig.Node(15)].t, elbowT * c.grown, 1e-6f, 3))
            << c.name;
        EXPECT_TRUE(Float4Near(rig.local->m_X[rig.Node(17)].t, handT * c.grown, 1e-6f, 3))
            << c.name;
        const float4 hand = At(rig, 17);
        // The approximations of the angles hold the hand within 2 mm.
        if (c.onGoal)
            EXPECT_TRUE(Float4Near(hand, pose.m_GoalArray[2].m_X.t, 2e-3f, 3)) << c.name;
        else
        {
            // Both checks are needed: the first says the hand lies on the ray to the goal, the
            // second that the arm is straight. A bent arm could pass the first alone.
            EXPECT_NEAR(dot3(normalize3(hand - shoulder), direction), 1, 1e-5f) << c.name;
            EXPECT_NEAR(length3(hand - shoulder), ArmLength(rig), 2e-3f) << c.name;
        }
    }
}

TEST(HumanLimbIK, ZeroWeightsLeaveTheLimbsWhileLookAtRuns)
{
    HumanoidRig rig;
    BendArm(rig);
    HumanoidRig before;
    BendArm(before);
    HumanPose pose;
    // Goals and hints lie well away from the limbs, so it is the weights left at their defaults
    // that must hold the solver back.
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X.t = float4(0.3f, 0.2f, 0.4f, 0);
        goal.m_HintT = float4(0, 0, 1, 0);
    }
    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    EXPECT_TRUE(SamePoseXforms(*rig.local, *before.local));

    pose.m_LookAtPosition = float4(0.5f, 1.8f, 1, 0);
    pose.m_LookAtWeight = float4(0, 1, 0, 0);
    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    // The body look-at has to turn bone 7, while the limb bones keep their local transforms
    // exactly. They are carried along in global space without being solved.
    EXPECT_FALSE(XformNear(rig.local->m_X[rig.Node(7)], before.local->m_X[rig.Node(7)], 1e-4f));
    for (uint32_t bone : {13u, 15u, 17u, 1u, 3u, 5u})
        EXPECT_TRUE(XformNear(rig.local->m_X[rig.Node(bone)], before.local->m_X[rig.Node(bone)], 0))
            << bone;
}

TEST(HumanLimbIK, NoWeightGivesTheInputRotationsBack)
{
    HumanoidRig rig;
    BendArm(rig);
    const xform top = rig.local->m_X[rig.Node(13)], middle = rig.local->m_X[rig.Node(15)];
    const float4 goal = At(rig, 13) + float4(-0.2f, -0.3f, 0.2f, 0);
    // Calls the limb solver directly, with a goal that would move the hand and 0 as the weight.
    SolveTwoBoneLimb(*rig.skeleton, rig.Node(13), rig.Node(15), rig.Node(17), &goal, *rig.local,
                     *rig.global, 0);
    // A quaternion and its negative are the same rotation, so the signs are aligned before
    // comparing.
    EXPECT_TRUE(Float4Near(quatAlign(top.q, rig.local->m_X[rig.Node(13)].q), top.q, 1e-6f));
    EXPECT_TRUE(Float4Near(quatAlign(middle.q, rig.local->m_X[rig.Node(15)].q), middle.q, 1e-6f));
}

TEST(HumanLimbIK, DegenerateLimbsAndGoalsStayFiniteAndUnchanged)
{
    struct Case
    {
        const char* name;
        bool coincident;  // the elbow at the shoulder
        bool atShoulder;  // the goal at the top joint
    };
    // A goal at the shoulder leaves no direction to aim at, and coincident joints leave an upper
    // bone of length 0. Normalizing either vector would divide by zero.
    for (const Case& c :
         {Case{"goal at the shoulder", false, true}, Case{"coincident joints", true, false}})
    {
        HumanoidRig rig;
        BendArm(rig);
        if (c.coincident)
        {
            rig.local->m_X[rig.Node(15)].t = float4(0, 0, 0, 0);
            Refresh(rig);
        }
        // Copied after the elbow has been moved, so it holds exactly the input the solver gets.
        HumanoidRig before;
        CopyPoseXforms(*rig.local, *before.local);
        HumanPose pose;
        pose.m_GoalArray[2].m_WeightT = 1;
        pose.m_GoalArray[2].m_X.t =
            c.atShoulder ? At(rig, 13) : At(rig, 13) + float4(0, -0.2f, 0, 0);
        SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
        EXPECT_TRUE(PoseIsFinite(*rig.local)) << c.name;
        EXPECT_TRUE(SamePoseXforms(*rig.local, *before.local)) << c.name;
    }
}

TEST(HumanLimbIK, HintsTurnTheBendPlaneOnlyOfABentLimb)
{
    struct Case
    {
        const char* name;
        float elbow;  // muscle value of the bend
        bool onAxis;  // the hint on the shoulder-to-hand axis
        bool turns;
    };
    const Case cases[] = {{"bent, hint aside", 0.6f, false, true},
                          {"bent, hint on the axis", 0.6f, true, false},
                          {"straight", 0, false, false}};
    for (const Case& c : cases)
    {
        HumanoidRig rig;
        CopyPoseXforms(*rig.reference, *rig.local);
        if (c.elbow != 0)
            MusclesToRotation(*rig.skeleton, *rig.local, float4(0, 0, c.elbow, 0), rig.Node(15));
        PoseToGlobal(*rig.skeleton, *rig.local, *rig.global);
        const float4 shoulder = At(rig, 13), axis = normalize3(At(rig, 17) - shoulder);
        // A hint perpendicular to the limb and to its present bend.
        const float4 bend = (At(rig, 15) - shoulder) - axis * dot3(At(rig, 15) - shoulder, axis);
        // Without a bend the cross product is zero and can't be normalized, so a straight arm
        // takes a fixed direction.
        const float4 aside =
            dot3(bend, bend) > 0 ? normalize3(cross(axis, bend)) : float4(0, 0, 1, 0);
        HumanPose pose;
        pose.m_GoalArray[2].m_HintWeightT = 1;
        // Only the part of the hint across the axis can turn the limb: axis * 0.3 has none, while
        // in axis * 0.2 + aside it is aside.
        pose.m_GoalArray[2].m_HintT = shoulder + (c.onAxis ? axis * 0.3f : axis * 0.2f + aside);
        const xform top = rig.local->m_X[rig.Node(13)];

        SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
        EXPECT_EQ(!XformNear(rig.local->m_X[rig.Node(13)], top, 1e-6f), c.turns) << c.name;
        if (c.turns)
        {
            Refresh(rig);
            const float4 after =
                (At(rig, 15) - shoulder) - axis * dot3(At(rig, 15) - shoulder, axis);
            // The elbow must now point where the hint lies, a quarter turn from its former bend.
            EXPECT_NEAR(dot3(normalize3(after), aside), 1, 1e-4f) << c.name;
            // Turning about the shoulder-to-hand line moves the elbow but leaves the hand on that
            // line.
            EXPECT_TRUE(Float4Near(At(rig, 17), shoulder + axis * length3(At(rig, 17) - shoulder),
                                   1e-5f, 3))
                << c.name;
        }
    }
}

TEST(HumanLimbIK, RotationGoalSetsTheHandAndMovesItsTwistUp)
{
    HumanoidRig rig;
    BendArm(rig);
    const xform middle = rig.local->m_X[rig.Node(15)];
    const float4 postQ = rig.AxesOf(17).m_PostQ;
    HumanPose pose;
    HumanGoal& goal = pose.m_GoalArray[2];
    goal.m_WeightR = 1;
    // A hand frame turned a good deal about the forearm's axis.
    goal.m_X.q = normalize(quatMul(RigAxisAngle(1, 0.2f, 0, 0.9f),
                                   normalize(quatMul(rig.global->m_X[rig.Node(17)].q, postQ))));

    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    Refresh(rig);
    // A rotation goal is given in the hand's axes frame, which is the global rotation times postQ.
    // Multiplying by the conjugate takes postQ off again and leaves the bone's rotation.
    const float4 expected = normalize(quatMul(goal.m_X.q, quatConj(postQ)));
    EXPECT_TRUE(Float4Near(quatAlign(expected, rig.global->m_X[rig.Node(17)].q), expected, 1e-4f));
    // The forearm must have taken the twist, which leaves the hand's own twist muscle near 0.
    EXPECT_FALSE(XformNear(rig.local->m_X[rig.Node(15)], middle, 1e-3f));
    EXPECT_LT(std::fabs(RotationToMuscles(*rig.skeleton, *rig.local, rig.Node(17)).x), 0.05f);
}

TEST(HumanLimbIK, AHintAloneTurnsTheLimbWhereTheBodyLookAtLeftIt)
{
    HumanoidRig rig;
    CopyPoseXforms(*rig.reference, *rig.local);
    MusclesToRotation(*rig.skeleton, *rig.local, float4(0, 0, 0.6f, 0), rig.Node(15));
    Refresh(rig);
    HumanPose pose;
    // The body turns toward a point far to the left and up, carrying the arm.
    pose.m_LookAtPosition = float4(-2, 2.5f, 0.5f, 0);
    pose.m_LookAtWeight = float4(0, 1, 0, 0);
    pose.m_GoalArray[2].m_HintWeightT = 1;
    pose.m_GoalArray[2].m_HintT = float4(-0.4f, 1.2f, 0.8f, 0);

    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    Refresh(rig);
    // The bend points toward the hint from the shoulder the look-at left.
    const float4 shoulder = At(rig, 13), axis = normalize3(At(rig, 17) - shoulder);
    const float4 toHint = pose.m_GoalArray[2].m_HintT - shoulder;
    // A turn about the axis can't answer the part of the hint along it, so that part is removed.
    // Axis and shoulder are read after the solve, because the look-at has moved them; those from
    // before would give another plane.
    const float4 wanted = toHint - axis * dot3(toHint, axis);
    const float4 bend = (At(rig, 15) - shoulder) - axis * dot3(At(rig, 15) - shoulder, axis);
    EXPECT_NEAR(dot3(normalize3(bend), normalize3(wanted)), 1, 1e-4f);
}
