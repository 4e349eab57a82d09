/*
 * Checks the operations on human poses: copy, reset, subtract, add, scale, mirror and blend, some
 * of them limited by a mask, and the defaults of Human and Hand. Seeded random poses serve as
 * input where a part that is left alone has to be told from one that is reset. Poses set by hand
 * serve where the result can be worked out. ExpectPosesNear doesn't look at look-at, weights,
 * hints or grab values, so tests that care about those check them by name. A tolerance of 0 marks
 * values that must be taken over exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/Human.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
xform RandomX(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1, 1);
    // The scale is left at its default, so random poses differ in translation and rotation alone.
    xform x;
    x.t = float4(unit(random), unit(random), unit(random), 0);
    x.q = normalize(float4(unit(random), unit(random), unit(random), unit(random)));
    return x;
}

// Random transforms, muscles, finger values, weights and look-at.
HumanPose RandomPose(uint32_t seed)
{
    // The seed alone decides the pose, so a test can call this twice with one seed and start from
    // the same values again.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    HumanPose pose;
    pose.m_RootX = RandomX(random);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = RandomX(random);
        goal.m_WeightT = unit(random);
        goal.m_HintT = float4(unit(random), 0, 0, 0);
    }
    pose.m_LookAtPosition = float4(unit(random), 1, 2, 0);
    for (float& value : pose.m_DoFArray)
        value = unit(random);
    for (float& value : pose.m_LeftHandPose.m_DoFArray)
        value = unit(random);
    for (float& value : pose.m_RightHandPose.m_DoFArray)
        value = unit(random);
    // Fixed values that can't be mistaken for defaults. The copy and reset tests look for them.
    pose.m_LeftHandPose.m_Grab = 0.5f;
    pose.m_LeftHandPose.m_GrabX.t = float4(3, 0, 0, 0);
    return pose;
}

// Every transform, muscle and finger value within tolerance.
void ExpectPosesNear(const HumanPose& actual, const HumanPose& expected, float tolerance)
{
    EXPECT_TRUE(XformNear(actual.m_RootX, expected.m_RootX, tolerance));
    for (uint32_t g = 0; g < kGoalCount; ++g)
        EXPECT_TRUE(XformNear(actual.m_GoalArray[g].m_X, expected.m_GoalArray[g].m_X, tolerance))
            << "goal " << g;
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        EXPECT_NEAR(actual.m_DoFArray[i], expected.m_DoFArray[i], tolerance) << "muscle " << i;
    for (uint32_t i = 0; i < kFingerDoFCount; ++i)
    {
        EXPECT_NEAR(actual.m_LeftHandPose.m_DoFArray[i], expected.m_LeftHandPose.m_DoFArray[i],
                    tolerance);
        EXPECT_NEAR(actual.m_RightHandPose.m_DoFArray[i], expected.m_RightHandPose.m_DoFArray[i],
                    tolerance);
    }
}

// The tests rely on this layout: bit 0 is the root, 1 + i is muscle i, 53 + g is goal g, 57 is the
// left hand's fingers and 58 the right hand's.
HumanPoseMask MaskOf(std::initializer_list<uint32_t> bits)
{
    HumanPoseMask mask;
    for (uint32_t bit : bits)
        SetMaskBit(mask, bit);
    return mask;
}

// The axis must have length 1, or the result is no unit rotation. A quarter turn about y gives (0,
// 0.7071, 0, 0.7071).
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return float4(x * s, y * s, z * s, std::cos(angle / 2));
}
}  // namespace

TEST(HumanPoseMask, BitsCountOverBothWords)
{
    const HumanPoseMask full = FullHumanPoseMask();
    EXPECT_TRUE(IsFullHumanPoseMask(full));
    EXPECT_TRUE(MaskBit(full, 58));
    // 58 is the last bit in use. A mask with bit 59 set as well no longer counts as full, so an
    // extra bit matters as much as a missing one.
    EXPECT_FALSE(MaskBit(full, 59));
    HumanPoseMask more = full;
    SetMaskBit(more, 59);
    EXPECT_FALSE(IsFullHumanPoseMask(more));
    EXPECT_TRUE(MaskHasLeftFootGoal(MaskOf({53})));
    EXPECT_FALSE(MaskHasRightFootGoal(MaskOf({53})));
    EXPECT_TRUE(MaskHasRightFootGoal(MaskOf({54})));
    // Bit 33 is bit 1 of the second 32-bit word, which gives 1 << 1 = 2. Bit 0 goes into the other
    // word and must not show here.
    EXPECT_EQ(MaskOf({0, 33}).word1, 2u);
}

TEST(HumanPose, CopyNeverTouchesLookAtWeightsHintsOrHandValues)
{
    const HumanPose from = RandomPose(1);
    // The target starts from defaults, so whatever still has its default after the copy was not
    // copied.
    HumanPose to;
    CopyHumanPose(to, from);
    ExpectPosesNear(to, from, 0);
    EXPECT_EQ(to.m_LookAtPosition, float4(0, 0, 0, 0));
    EXPECT_EQ(to.m_GoalArray[0].m_WeightT, 0.0f);
    EXPECT_EQ(to.m_GoalArray[0].m_HintT, float4(0, 0, 0, 0));
    EXPECT_EQ(to.m_LeftHandPose.m_Grab, 0.0f);
    EXPECT_TRUE(XformNear(to.m_LeftHandPose.m_GrabX, xform(), 0));

    HumanPose kept;
    // The last argument keeps the root out of the copy, while the muscles still come across.
    CopyHumanPose(kept, from, true);
    EXPECT_TRUE(XformNear(kept.m_RootX, xform(), 0));
    EXPECT_EQ(kept.m_DoFArray[7], from.m_DoFArray[7]);
}

TEST(HumanPose, MaskedCopyResetsWhatTheMaskLeavesOut)
{
    const HumanPose from = RandomPose(2);
    // Filled with other random values first, so a zero below shows a reset and not an untouched
    // default.
    HumanPose to = RandomPose(3);
    CopyHumanPoseMasked(to, from, MaskOf({0}));
    EXPECT_TRUE(XformNear(to.m_RootX, from.m_RootX, 0));
    for (const HumanGoal& goal : to.m_GoalArray)
        EXPECT_TRUE(XformNear(goal.m_X, xform(), 0));
    for (float value : to.m_DoFArray)
        EXPECT_EQ(value, 0.0f);
    for (float value : to.m_RightHandPose.m_DoFArray)
        EXPECT_EQ(value, 0.0f);

    to = RandomPose(3);
    // Selects muscle 5, goal 1 and the right hand's fingers. Muscle 4, the root and the left hand
    // are checked as parts left out.
    CopyHumanPoseMasked(to, from, MaskOf({1 + 5, 54, 58}));
    EXPECT_EQ(to.m_DoFArray[5], from.m_DoFArray[5]);
    EXPECT_EQ(to.m_DoFArray[4], 0.0f);
    EXPECT_TRUE(XformNear(to.m_GoalArray[1].m_X, from.m_GoalArray[1].m_X, 0));
    EXPECT_TRUE(XformNear(to.m_RootX, xform(), 0));
    EXPECT_EQ(to.m_RightHandPose.m_DoFArray[19], from.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(to.m_LeftHandPose.m_DoFArray[19], 0.0f);

    to = RandomPose(3);
    // A full mask leaves nothing to reset, so the result equals the source.
    CopyHumanPoseMasked(to, from, FullHumanPoseMask());
    ExpectPosesNear(to, from, 0);
}

TEST(HumanPose, ResetLeavesLookAtAndWeights)
{
    HumanPose pose = RandomPose(4);
    ResetHumanPose(pose);
    EXPECT_TRUE(XformNear(pose.m_GoalArray[2].m_X, xform(), 0));
    EXPECT_EQ(pose.m_DoFArray[51], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[0], 0.0f);
    // From here on come the parts that a reset has to pass over.
    EXPECT_NE(pose.m_GoalArray[2].m_WeightT, 0.0f);
    EXPECT_EQ(pose.m_LookAtPosition.y, 1.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.5f);
}

TEST(HumanPose, SubtractThenAddGivesTheBaseBack)
{
    const HumanPose a = RandomPose(5);
    HumanPose relative;
    // A pose relative to itself is neutral: identity transforms and zero values.
    SubtractHumanPose(relative, a, a);
    EXPECT_TRUE(XformNear(relative.m_RootX, xform(), 1e-6f));
    EXPECT_EQ(relative.m_DoFArray[3], 0.0f);

    const HumanPose base = RandomPose(6);
    SubtractHumanPose(relative, a, base);
    HumanPose sum;
    // The base comes first and the difference second, the reverse of taking a relative to base.
    AddHumanPose(sum, base, relative);
    ExpectPosesNear(sum, a, 1e-5f);
}

TEST(HumanPose, ScalingWeighsTranslationsRotationsAndValues)
{
    HumanPose pose;
    pose.m_RootX.t = float4(2, 4, 6, 0);
    pose.m_RootX.q = AxisAngle(0, 1, 0, 1.0f);
    pose.m_RootX.s = float4(3, 3, 3, 1);
    pose.m_DoFArray[0] = 0.8f;
    HumanPose scaled;
    ScaleHumanPose(scaled, pose, 0.5f);
    EXPECT_TRUE(Float4Near(scaled.m_RootX.t, float4(1, 2, 3, 0), 0, 3));
    // The rotation is blended with the identity: x, y and z are halved, w is kept and the result
    // is normalized. A turn of 1 radian thus becomes about 0.533, not exactly 0.5.
    EXPECT_TRUE(Float4Near(scaled.m_RootX.q,
                           normalize(float4(0, 0.5f * std::sin(0.5f), 0, std::cos(0.5f))), 1e-6f));
    // The scale is not weighted. It goes from 3 to 1, not to 1.5 or 2.
    EXPECT_TRUE(Float4Near(scaled.m_RootX.s, float4(1, 1, 1, 1), 0, 3));
    EXPECT_FLOAT_EQ(scaled.m_DoFArray[0], 0.4f);
}

TEST(HumanPose, MirrorSwapsSidesAndTwiceGivesThePoseBack)
{
    const HumanPose pose = RandomPose(7);
    HumanPose mirrored = pose;
    MirrorHumanPose(mirrored);
    // Muscles on the body's middle stay in place, and some change sign, such as 1 and 17. The
    // limbs' muscles swap sides: 18 takes the value of 26, and 43 that of 34.
    EXPECT_EQ(mirrored.m_DoFArray[0], pose.m_DoFArray[0]);
    EXPECT_EQ(mirrored.m_DoFArray[1], -pose.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_DoFArray[14], pose.m_DoFArray[14]);
    EXPECT_EQ(mirrored.m_DoFArray[17], -pose.m_DoFArray[17]);
    EXPECT_EQ(mirrored.m_DoFArray[18], pose.m_DoFArray[26]);
    EXPECT_EQ(mirrored.m_DoFArray[43], pose.m_DoFArray[34]);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[3], pose.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.t.x, -pose.m_GoalArray[1].m_X.t.x);
    // The weight stays with its goal index although the transforms have changed places.
    EXPECT_EQ(mirrored.m_GoalArray[0].m_WeightT, pose.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(mirrored.m_RootX.t.x, -pose.m_RootX.t.x);
    const float4 q = pose.m_RootX.q;
    // Mirroring across the plane x = 0 keeps x and w of a rotation and negates y and z.
    EXPECT_EQ(mirrored.m_RootX.q, float4(q.x, -q.y, -q.z, q.w));

    MirrorHumanPose(mirrored);
    ExpectPosesNear(mirrored, pose, 1e-5f);
}

TEST(HumanPose, WeightedBlendPullsTowardIdentityBelowFullWeight)
{
    HumanPose pose;
    pose.m_RootX.t = float4(2, 0, 0, 0);
    pose.m_RootX.q = AxisAngle(0, 0, 1, 1.2f);
    pose.m_DoFArray[9] = 0.6f;
    pose.m_LookAtPosition = float4(1, 1, 1, 0);
    HumanPose to;
    const float half = 0.5f;
    // The missing half of the weight goes to the identity: translation 2 becomes 1, the turn of
    // 1.2 becomes 0.6 and the muscle value 0.6 becomes 0.3.
    BlendHumanPoses(to, &pose, &half, 1);
    EXPECT_TRUE(Float4Near(to.m_RootX.t, float4(1, 0, 0, 0), 0, 3));
    EXPECT_TRUE(Float4Near(to.m_RootX.q, AxisAngle(0, 0, 1, 0.6f), 1e-6f));
    EXPECT_FLOAT_EQ(to.m_DoFArray[9], 0.3f);
    // The look-at position is no part of the blend, although the source has one.
    EXPECT_EQ(to.m_LookAtPosition, float4(0, 0, 0, 0));
    EXPECT_TRUE(Float4Near(to.m_GoalArray[3].m_X.q, float4(0, 0, 0, 1), 1e-6f));

    // Equal rotations of opposite sign.
    HumanPose poses[2] = {pose, pose};
    // The negated quaternion is the same rotation. Summed as they are with equal weights the two
    // would cancel to zero, so the blend has to align their signs.
    poses[1].m_RootX.q = -pose.m_RootX.q;
    const float weights[2] = {0.5f, 0.5f};
    BlendHumanPoses(to, poses, weights, 2);
    EXPECT_TRUE(Float4Near(to.m_RootX.q, pose.m_RootX.q, 1e-6f));
    // The weights add up to 1, so nothing is pulled toward zero: 0.5 * 0.6 + 0.5 * 0.6 = 0.6.
    EXPECT_FLOAT_EQ(to.m_DoFArray[9], 0.6f);
}

TEST(HumanPose, OverrideLayerBlendsMaskedPartsByWeight)
{
    const HumanPose from = RandomPose(8);
    const HumanPose original = RandomPose(9);
    // The root, muscle 0 and the left hand's fingers.
    const HumanPoseMask mask = MaskOf({0, 1, 57});

    HumanPose to = original;
    BlendHumanPoseOverride(to, from, mask, 0);
    ExpectPosesNear(to, original, 0);

    to = original;
    BlendHumanPoseOverride(to, from, mask, 1);
    // At full weight the masked parts must equal the source exactly, with no rounding from a
    // blend.
    EXPECT_TRUE(XformNear(to.m_RootX, from.m_RootX, 0));
    EXPECT_EQ(to.m_DoFArray[0], from.m_DoFArray[0]);
    EXPECT_EQ(to.m_LeftHandPose.m_DoFArray[4], from.m_LeftHandPose.m_DoFArray[4]);
    // No resets, unlike a masked copy.
    EXPECT_EQ(to.m_DoFArray[1], original.m_DoFArray[1]);
    EXPECT_TRUE(XformNear(to.m_GoalArray[0].m_X, original.m_GoalArray[0].m_X, 0));

    to = original;
    BlendHumanPoseOverride(to, from, mask, 0.25f);
    EXPECT_FLOAT_EQ(to.m_DoFArray[0], 0.75f * original.m_DoFArray[0] + 0.25f * from.m_DoFArray[0]);
    EXPECT_TRUE(Float4Near(to.m_RootX.t, lerp(original.m_RootX.t, from.m_RootX.t, 0.25f), 1e-6f));
    EXPECT_TRUE(
        Float4Near(to.m_RootX.q, quatNlerp(original.m_RootX.q, from.m_RootX.q, 0.25f), 1e-6f));
    // Muscle 1 has bit 2, which the mask lacks, so it keeps its value at a partial weight too.
    EXPECT_EQ(to.m_DoFArray[1], original.m_DoFArray[1]);
}

TEST(HumanPose, AdditiveLayerAddsInTheTargetsFrame)
{
    HumanPose to;
    to.m_RootX.t = float4(1, 0, 0, 0);
    to.m_RootX.q = AxisAngle(0, 1, 0, 1.5707964f);
    to.m_RootX.s = float4(2, 2, 2, 1);
    to.m_DoFArray[0] = 1;
    HumanPose add;
    add.m_RootX.t = float4(1, 0, 0, 0);
    add.m_RootX.q = AxisAngle(0, 1, 0, 0.5f);
    add.m_DoFArray[0] = 0.5f;
    HumanPose untouched = to;
    // A negative weight must add nothing, even with a full mask.
    BlendHumanPoseAdditive(untouched, add, FullHumanPoseMask(), -1);
    ExpectPosesNear(untouched, to, 0);

    BlendHumanPoseAdditive(to, add, MaskOf({0, 1}), 0.5f);
    // Half of (1, 0, 0) scaled by 2, turned a quarter about y: (0, 0, -1).
    EXPECT_TRUE(Float4Near(to.m_RootX.t, float4(1, 0, -1, 0), 1e-6f, 3));
    // The added pose has the default scale, which leaves the target's 2 as it is.
    EXPECT_TRUE(Float4Near(to.m_RootX.s, float4(2, 2, 2, 1), 0, 3));
    // The added turn is weighted as in scaling, with half of sin(0.25) and w kept, then
    // normalized. It multiplies from the right, in the target's frame.
    EXPECT_TRUE(
        Float4Near(to.m_RootX.q,
                   quatMul(AxisAngle(0, 1, 0, 1.5707964f),
                           normalize(float4(0, 0.5f * std::sin(0.25f), 0, std::cos(0.25f)))),
                   1e-6f));
    // 1 + 0.5 * 0.5 = 1.25.
    EXPECT_FLOAT_EQ(to.m_DoFArray[0], 1.25f);
}

TEST(Human, DefaultsShareTheBodyMassAndTwist)
{
    Human human;
    // Masses are stored as shares of the whole body, so they must add up to 1.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[8], 24 / 82.5f);
    float sum = 0;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // -1 marks a bone or collider that is not bound to a node.
    EXPECT_EQ(human.m_HumanBoneIndex[23], -1);
    EXPECT_EQ(human.m_ColliderIndex[0], -1);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_TRUE(human.m_Skeleton.IsNull());
    Hand hand;
    // Set to another value first, so the -1 below must come from InitHand and not from the
    // constructor.
    hand.m_HandBoneIndex[3] = 4;
    InitHand(hand);
    EXPECT_EQ(hand.m_HandBoneIndex[3], -1);
    // Each goal frame is a unit rotation.
    for (uint32_t goal = 0; goal < kGoalCount; ++goal)
        EXPECT_NEAR(dot(HumanGoalAxisRotation(goal), HumanGoalAxisRotation(goal)), 1.0f, 1e-6f);
    EXPECT_EQ(HumanGoalAxisRotation(2), float4(0.7071068f, 0, 0.7071068f, 0));
}
