/*
 * Checks the conversion between a joint's local rotation and its muscle values in both directions,
 * for axes types 0 to 3, together with the approximate maths functions and the alignment of bone
 * axes. Joint builds a root with one child that uses the only Axes entry, and its helpers all work
 * on that child, node 1. A test sets type, frames, signs and limits, then compares the result with
 * a rotation known in closed form or converts it back again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
// One jointed node below a root.
struct Joint
{
    memory::ChainedAllocator allocator{4096};
    Skeleton* skeleton;
    SkeletonPose* pose;
    Axes* axes;

    explicit Joint(uint32_t type, const float4& preQ = quatIdentity(),
                   const float4& postQ = quatIdentity())
    {
        skeleton = AllocSkeleton(2, 1, allocator);
        skeleton->m_Node[1].m_ParentId = 0;
        skeleton->m_Node[1].m_AxesId = 0;
        // A new pose holds identity transforms; the identity test relies on this, as it never sets
        // Q().
        pose = AllocPoseFor(*skeleton, allocator);
        axes = &skeleton->m_AxesArray[0];
        axes->m_Type = type;
        axes->m_PreQ = preQ;
        axes->m_PostQ = postQ;
    }
    void Limits(const float4& min, const float4& max)
    {
        axes->m_Limit.m_Min = min;
        axes->m_Limit.m_Max = max;
    }
    float4& Q() { return pose->m_X[1].q; }
    float4 ToMuscles() { return RotationToMuscles(*skeleton, *pose, 1); }
    // The result also stays in the pose, so a ToMuscles call right after it converts that same
    // rotation back.
    float4 FromMuscles(const float4& m)
    {
        MusclesToRotation(*skeleton, *pose, m, 1);
        return Q();
    }
};

// A quaternion holds half the angle: 0.4 radians gives (sin 0.2, 0, 0, cos 0.2), about (0.199, 0,
// 0, 0.980).
float4 AboutX(float angle)
{
    return float4(std::sin(angle / 2), 0, 0, std::cos(angle / 2));
}
float4 AboutY(float angle)
{
    return float4(0, std::sin(angle / 2), 0, std::cos(angle / 2));
}

// Turned about all three axes, so a swapped multiplication order or a missing conjugate changes
// the result.
const float4 kFrame = normalize(float4(0.1f, -0.2f, 0.3f, 0.9f));
}  // namespace

TEST(MuscleSpace, ApproximationsStayCloseToTheLibrary)
{
    for (float a = -7; a <= 7; a += 0.37f)
    {
        // TurnSin and TurnCos take whole turns, not radians: 0.15915494 is 1 / (2 pi), so pi goes
        // in as 0.5. The loop runs past one full turn on both sides, which covers the wrap.
        EXPECT_NEAR(TurnSin(a * 0.15915494f), std::sin(a), 6e-4f) << a;
        EXPECT_NEAR(TurnCos(a * 0.15915494f), std::cos(a), 6e-4f) << a;
        // Doubling the cosine takes the point off the unit circle, so the arguments need not be
        // normalised.
        EXPECT_NEAR(Atan2Approx(std::sin(a), std::cos(a) * 2),
                    std::atan2(std::sin(a), std::cos(a) * 2), 6e-3f)
            << a;
    }
    for (float v = -1; v <= 1; v += 0.125f)
        EXPECT_NEAR(AsinApprox(v), std::asin(v), 1.5e-3f) << v;
    // Zero needs its own check: x times an estimate of 1 / sqrt(x) would be zero times infinity,
    // which is NaN.
    EXPECT_EQ(SqrtApprox(0), 0.0f);
    EXPECT_EQ(SqrtApprox(4), 2.0f);
}

TEST(MuscleSpace, IdentityAndZeroMusclesMeetAtTheFrame)
{
    for (uint32_t type = 0; type <= 3; ++type)
    {
        // Identity with equal frames gives no muscle, whatever the limits.
        Joint same(type, kFrame, kFrame);
        // The y range has no positive side and the z range no negative one; a zero limit must not
        // turn a zero angle into NaN.
        same.Limits(float4(-0.3f, -2, 0, 0), float4(0.5f, 0, 3, 0));
        EXPECT_TRUE(Float4Near(same.ToMuscles(), float4(0, 0, 0, 0), 1e-6f)) << type;

        Joint joint(type, kFrame, AboutY(0.4f));
        joint.Limits(float4(-0.5f, -0.5f, -0.5f, 0), float4(0.5f, 0.5f, 0.5f, 0));
        // Zero muscles mean conj(preQ) * q * postQ is the identity, so q is preQ * conj(postQ).
        // With equal frames that is the identity itself, which is why the joint above reads zero.
        const float4 expected = normalize(quatMul(kFrame, quatConj(joint.axes->m_PostQ)));
        EXPECT_TRUE(Float4Near(joint.FromMuscles(float4(0, 0, 0, 0)), expected, 1e-6f)) << type;
    }
}

TEST(MuscleSpace, SwingTwistTypesScaleByTheLimits)
{
    const float quarter = 0.78539819f;
    for (uint32_t type : {1u, 2u})
    {
        Joint joint(type);
        joint.Limits(float4(-quarter, -quarter, -quarter, 0), float4(quarter, quarter, quarter, 0));
        // Half of the limit angle, 0.3927 of 0.7854 radians, must read as muscle 0.5. The turn is
        // about x alone, so y and z stay zero.
        joint.Q() = AboutX(quarter / 2);
        EXPECT_TRUE(Float4Near(joint.ToMuscles(), float4(0.5f, 0, 0, 0), 1e-6f)) << type;
    }
}

TEST(MuscleSpace, MusclesUnscaleWrapAndHalve)
{
    struct Case
    {
        float max;
        float angle;  // after the wrap
    };
    // A muscle of 1 takes the max limit as its angle. 4 lies beyond pi and wraps to 4 - 2 pi =
    // -2.2832; the half angle then gives about (-0.909, 0, 0, 0.416), where the unwrapped angle
    // would give the same rotation with all signs reversed.
    const Case cases[] = {{3, 3}, {4, -2.2831853f}, {0, 0}};
    for (const Case& c : cases)
    {
        Joint joint(0);
        joint.Limits(float4(-1, -1, -1, 0), float4(c.max, 1, 1, 0));
        const float4 q = joint.FromMuscles(float4(1, 0, 0, 0));
        EXPECT_TRUE(Float4Near(q, AboutX(c.angle), 3e-4f)) << c.max;
    }
}

TEST(MuscleSpace, EulerTypeTakesItsSingularBranchesAtTheThreshold)
{
    struct Case
    {
        float d;  // x z - y w of the rotation
        float y;
        bool singular;
    };
    // The switch to the singular branch lies between 0.49999 and 0.4999995, on both signs of d.
    const Case cases[] = {{0.4999995f, -1.5707964f, true},
                          {-0.4999995f, 1.5707964f, true},
                          {0.49999f, -std::asin(2 * 0.49999f), false},
                          {-0.49999f, std::asin(2 * 0.49999f), false}};
    for (const Case& c : cases)
    {
        // About y by the angle whose sin(angle) / -2 is d.
        Joint joint(3);
        // For a turn about y, x z - y w is -sin(a / 2) * cos(a / 2) = -sin(a) / 2, so the angle
        // -asin(2 d) gives back d.
        joint.Q() = AboutY(-std::asin(2 * c.d));
        const float4 m = joint.ToMuscles();
        // The singular branch returns a fixed value, hence the exact compare. On the other branch
        // asin(0.99998) is about 1.5645, 0.0063 short of pi / 2, so a tolerance of 2e-3 still
        // tells the two apart.
        if (c.singular)
            EXPECT_EQ(m.y, c.y) << c.d;
        else
            EXPECT_NEAR(m.y, c.y, 2e-3f) << c.d;
        EXPECT_NEAR(m.x, 0, 1e-5f);
        EXPECT_NEAR(m.z, 0, 1e-5f);
    }
}

TEST(MuscleSpace, ANegativeZeroSignLaneFlips)
{
    // The flip follows the sign bit: multiplying by -0.0 would give zero, and a test for less than
    // zero would miss it. No limits are set, and with the default ones the muscle equals the angle
    // in radians.
    for (float sign : {1.0f, -0.0f})
    {
        Joint joint(0);
        joint.axes->m_Sgn = float4(sign, 1, 1, 1);
        joint.Q() = AboutX(0.4f);
        const float expected = std::signbit(sign) ? -0.4f : 0.4f;
        EXPECT_NEAR(joint.ToMuscles().x, expected, 1e-5f) << sign;
        EXPECT_TRUE(Float4Near(joint.FromMuscles(float4(expected, 0, 0, 0)), AboutX(0.4f), 3e-4f));
    }
}

TEST(MuscleSpace, RoundTripsWithinTheLimits)
{
    std::mt19937 random(187);
    std::uniform_real_distribution<float> value(-1, 1);
    for (uint32_t type = 0; type <= 2; ++type)
    {
        Joint joint(type, kFrame, AboutY(0.3f));
        joint.axes->m_Sgn = float4(1, -1, 1, 1);
        // The two sides differ, so each sign of a muscle must use its own limit: on x alone, 0.5
        // means 0.35 radians and -0.5 means -0.30.
        joint.Limits(float4(-0.6f, -0.8f, -1.0f, 0), float4(0.7f, 0.9f, 1.1f, 0));
        for (int i = 0; i < 50; ++i)
        {
            const float4 m(value(random), value(random), value(random), 0);
            joint.FromMuscles(m);
            EXPECT_TRUE(Float4Near(joint.ToMuscles(), m, 2e-3f)) << type;
        }
    }
}

TEST(MuscleSpace, AlignBoneAxisKeepsTwist)
{
    Joint joint(1, quatIdentity(), AboutY(0.2f));
    const float4 twisted = normalize(quatMul(AboutY(0.5f), AboutX(0.3f)));
    float4 q = twisted;
    // The bone already points along the reference's axis, so the correction is the identity and
    // the twist about x survives.
    AlignBoneAxis(*joint.skeleton, twisted, q, 1);
    EXPECT_TRUE(Float4Near(q, twisted, 1e-6f));

    // Pointing the bone along the reference's axis, whatever it pointed at.
    const float4 reference = AboutY(0.9f);
    q = normalize(quatMul(AboutY(-0.4f), AboutX(0.3f)));
    AlignBoneAxis(*joint.skeleton, reference, q, 1);
    // Only the axes are compared, since the twist about them may differ from the reference's.
    EXPECT_TRUE(Float4Near(BoneAxis(*joint.axes, q), BoneAxis(*joint.axes, reference), 1e-5f, 3));

    // Opposite axes: no shortest arc, q stays as it was and finite.
    Joint plain(1);
    q = quatIdentity();
    // (0, 0, 1, 0) is a half turn about z. Opposite axes have a zero cross product, so normalising
    // it to get an arc would give NaN.
    AlignBoneAxis(*plain.skeleton, float4(0, 0, 1, 0), q, 1);
    EXPECT_TRUE(Float4Near(q, quatIdentity(), 0));
}

TEST(MuscleSpace, NodesWithoutFrameTakeTheTangentForm)
{
    Joint joint(0);
    joint.skeleton->m_Node[1].m_AxesId = -1;
    joint.Q() = float4(0.6f, 0, 0, 0);
    // w is 0 here, so x / w would be infinite; the expected 600000 is 0.6 / 1e-6, which shows that
    // the divisor is kept off zero.
    EXPECT_TRUE(Float4Near(joint.ToMuscles(), float4(600000, 0, 0, 0), 1));
    // The way back puts the muscles beside a w of 1 and normalises: (1, 0, 0, 1) becomes about
    // (0.707, 0, 0, 0.707).
    EXPECT_TRUE(
        Float4Near(joint.FromMuscles(float4(1, 0, 0, 0)), normalize(float4(1, 0, 0, 1)), 1e-6f));
}
