/*
 * Tests how motion outputs are reset, copied, interpolated and blended, and how a movement
 * converts to velocities and back. Filled makes an output whose fields all differ from the
 * defaults, and Copied turns a comparison of two outputs into a short string, so one table can
 * state which fields each kind and mask selects. The conversion tests depend on m_DeltaTime being
 * set before velocities are computed or applied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/MotionOutput.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
// Nothing is normalized here, so the axis must already have unit length; (0, 0.6, 0.8) used below
// does.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return float4(x * s, y * s, z * s, std::cos(angle / 2));
}

xform X(float t, const float4& q)
{
    xform x;
    x.t = float4(t, 0, 0, 0);
    x.q = q;
    return x;
}

// Every field set from a seed value.
MotionOutput Filled(float v)
{
    MotionOutput output;
    output.m_DeltaTime = v;
    // The two velocities use different axes, so swapping them would be noticed.
    output.m_Velocity = float4(v, 0, 0, 0);
    output.m_AngularVelocity = float4(0, v, 0, 0);
    const float4 q = AxisAngle(0, 1, 0, v);
    // The seed serves as both distance and angle: Filled(0.5) moves 0.5 along x and turns 0.5 rad
    // about y.
    output.m_PrevMotionX = output.m_MotionX = output.m_MotionStartX = output.m_MotionStopX =
        output.m_PrevRootX = output.m_PrevLeftFootX = output.m_PrevRightFootX = output.m_TargetX =
            X(v, q);
    output.m_GravityWeight = v;
    output.m_PivotXZWeight = v;
    return output;
}

HumanPoseMask MaskOf(std::initializer_list<uint32_t> bits)
{
    HumanPoseMask mask;
    for (uint32_t bit : bits)
        SetMaskBit(mask, bit);
    return mask;
}

// Which fields equal the source's, in field order after m_PrevMotionX:
// velocities, motion, start, stop, root, left foot, right foot, target,
// gravity weight, pivot weight.
std::string Copied(const MotionOutput& to, const MotionOutput& from)
{
    // The comparison is exact. A field counts as copied only if it has the source's very value, so
    // the target must start out different from the source for a dot to mean "left alone".
    std::string fields;
    fields += to.m_Velocity == from.m_Velocity ? 'v' : '.';
    for (auto field :
         {&MotionOutput::m_MotionX, &MotionOutput::m_MotionStartX, &MotionOutput::m_MotionStopX,
          &MotionOutput::m_PrevRootX, &MotionOutput::m_PrevLeftFootX,
          &MotionOutput::m_PrevRightFootX, &MotionOutput::m_TargetX})
        fields += to.*field == from.*field ? 'x' : '.';
    fields += to.m_GravityWeight == from.m_GravityWeight ? 'g' : '.';
    fields += to.m_PivotXZWeight == from.m_PivotXZWeight ? 'p' : '.';
    return fields;
}
}  // namespace

TEST(MotionOutput, ResetKeepsThePreviousMotion)
{
    MotionOutput output = Filled(0.5f);
    ResetMotionOutput(output);
    EXPECT_EQ(output.m_DeltaTime, 0.0f);
    EXPECT_EQ(output.m_Velocity, float4(0, 0, 0, 0));
    EXPECT_TRUE(XformNear(output.m_TargetX, xform(), 0));
    EXPECT_EQ(output.m_PivotXZWeight, 0.0f);
    // The previous motion is the one transform that has to survive a reset.
    EXPECT_TRUE(XformNear(output.m_PrevMotionX, Filled(0.5f).m_PrevMotionX, 0));
}

TEST(MotionOutput, KindAndMaskSelectTheParts)
{
    struct Case
    {
        bool generic, human;
        HumanPoseMask mask;
        const char* copied;
    };
    // Generic selects velocities, motion, start, stop and gravity weight, whatever the mask. Human
    // follows the mask: bit 0 selects velocities, root, target and both weights, while bits 53 and
    // 54 select the left and right foot, each with the pivot weight. With neither kind set, even a
    // full mask copies nothing.
    const Case cases[] = {
        {false, false, FullHumanPoseMask(), "..........."},
        {true, false, HumanPoseMask(), "vxxx....g.."},
        {false, true, MaskOf({0}), "v...x..xgp."},
        {false, true, MaskOf({53}), ".....x...p."},
        {false, true, MaskOf({54}), "......x..p."},
        {true, true, FullHumanPoseMask(), "vxxxxxxxgp."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.copied);
        const MotionOutput from = Filled(0.5f);
        {
            MotionOutput to;
            CopyMotionOutput(to, from, c.generic, c.human, c.mask);
            // Copied returns ten characters and the table strings have eleven, so a closing dot is
            // added before comparing.
            EXPECT_EQ(Copied(to, from) + ".", c.copied);
        }
        {
            // Lerp at 1 or more copies; one source at weight 1 blends to it.
            MotionOutput to;
            LerpMotionOutput(to, from, c.generic, c.human, c.mask, 1.5f);
            EXPECT_EQ(Copied(to, from) + ".", c.copied);
            MotionOutput blended;
            // A single source at full weight leaves no missing share, so the blend must return
            // exactly the source's values in the selected fields.
            const MotionOutput* sources[1] = {&from};
            const float one = 1;
            BlendMotionOutputs(blended, sources, &one, 1, c.generic, c.human, c.mask);
            EXPECT_EQ(Copied(blended, from) + ".", c.copied);
        }
    }
}

TEST(MotionOutput, BlendAlignsRotationsAndAddsTheMissingWeightAsIdentity)
{
    MotionOutput a = Filled(1.0f), b = Filled(3.0f);
    // The negated quaternion is the same rotation. Summed without aligning signs, the two equal
    // halves would cancel to zero.
    b.m_MotionX.q = -a.m_MotionX.q;
    const MotionOutput* sources[2] = {&a, &b};
    MotionOutput out;
    const float equal[2] = {0.5f, 0.5f};
    BlendMotionOutputs(out, sources, equal, 2, true, false, HumanPoseMask());
    EXPECT_TRUE(Float4Near(out.m_MotionX.q, a.m_MotionX.q, 1e-6f));
    // Halfway between 1 and 3 is 2, for the translation as for the velocity and gravity weight
    // below.
    EXPECT_TRUE(Float4Near(out.m_MotionX.t, float4(2, 0, 0, 0), 0, 3));
    EXPECT_TRUE(Float4Near(out.m_Velocity, float4(2, 0, 0, 0), 0, 3));
    EXPECT_FLOAT_EQ(out.m_GravityWeight, 2);

    // The sources array still points at b, so the next blend sees the new values.
    b = Filled(1.0f);
    const float light[2] = {0.3f, 0.2f};
    BlendMotionOutputs(out, sources, light, 2, true, false, HumanPoseMask());
    // The weights sum to 0.5, and identity fills the other half. The result is a turn of half the
    // angle, 0.5 rad instead of 1.
    EXPECT_TRUE(Float4Near(out.m_MotionX.q, normalize(a.m_MotionX.q * 0.5f + float4(0, 0, 0, 0.5f)),
                           1e-6f));
    // Weights are averaged over the total.
    EXPECT_FLOAT_EQ(out.m_GravityWeight, 1);
    // Velocity is not divided by the total weight: 0.3 * 1 + 0.2 * 1 = 0.5. Gravity weight is,
    // which gives 0.5 / 0.5 = 1.
    EXPECT_TRUE(Float4Near(out.m_Velocity, float4(0.5f, 0, 0, 0), 1e-6f, 3));
}

TEST(MotionOutput, LerpMovesSelectedPartsPartway)
{
    MotionOutput to = Filled(1.0f);
    const MotionOutput from = Filled(3.0f);
    LerpMotionOutput(to, from, true, false, HumanPoseMask(), 0.25f);
    // A quarter of the way from 1 to 3 is 1.5.
    EXPECT_TRUE(Float4Near(to.m_Velocity, float4(1.5f, 0, 0, 0), 1e-6f, 3));
    EXPECT_TRUE(Float4Near(to.m_MotionX.q,
                           quatNlerp(AxisAngle(0, 1, 0, 1.0f), AxisAngle(0, 1, 0, 3.0f), 0.25f),
                           1e-6f));
    EXPECT_FLOAT_EQ(to.m_GravityWeight, 1.5f);
    // Pivot weight and root belong to the human part, which is off here, so both keep their
    // starting values.
    EXPECT_FLOAT_EQ(to.m_PivotXZWeight, 1.0f);
    EXPECT_TRUE(XformNear(to.m_PrevRootX, Filled(1.0f).m_PrevRootX, 0));
}

TEST(MotionOutput, VelocitiesAndDeltasConvertBothWays)
{
    struct Case
    {
        float angle;
        float deltaTime;
    };
    // All angles stay below pi, the largest turn that an arc sine of the half angle can give back.
    // The last case, at 3 rad, comes close to that end.
    for (const Case& c : {Case{0.5f, 0.1f}, Case{2.0f, 0.5f}, Case{3.0f, 1.0f}})
    {
        SCOPED_TRACE(c.angle);
        MotionOutput output;
        output.m_DeltaTime = c.deltaTime;
        xform delta;
        delta.t = float4(1, 2, 3, 0);
        delta.q = AxisAngle(0, 0.6f, 0.8f, c.angle);
        SetVelocitiesFromDelta(output, delta);
        EXPECT_TRUE(Float4Near(output.m_Velocity, delta.t * (1 / c.deltaTime), 1e-4f, 3));
        // The arc sine polynomial is good to about 1e-3 rad.
        EXPECT_NEAR(length3(output.m_AngularVelocity) * c.deltaTime, c.angle, 2e-3f);
        // Multiplying the velocities by the same delta time has to restore the movement. The
        // tolerance is wider than for translation alone because the rotation passes through two
        // approximations.
        const xform back = MotionDeltaX(output);
        EXPECT_TRUE(XformNear(back, delta, 1e-3f));
        EXPECT_TRUE(Float4Near(MotionDeltaTranslation(output), delta.t, 1e-5f, 3));
    }

    // Its value at a half: 2 (1.57046 + sqrt(0.5) (-1.57046 + 0.1013775 - 0.0118149)).
    MotionOutput sixth;
    sixth.m_DeltaTime = 1;
    // An x of 0.5 is the sine of half the angle, so the exact turn would be pi / 3, about 1.0472.
    // The expected 1.0466148 is the polynomial's own result, which pins its coefficients.
    SetAngularVelocityFromRotation(sixth, float4(0.5f, 0, 0, std::sqrt(0.75f)));
    EXPECT_NEAR(sixth.m_AngularVelocity.x, 1.0466148f, 1e-6f);
    // The sine polynomial at a quarter turn and at none.
    sixth.m_AngularVelocity = float4(3.14159265f, 0, 0, 0);
    // Turning at pi for a delta time of 1 gives a half angle of pi / 2, hence x = 1 and w = 0.
    EXPECT_TRUE(Float4Near(AngularVelocityToRotation(sixth), float4(1, 0, 0, 0), 2e-6f));

    MotionOutput still;
    still.m_DeltaTime = 0.5f;
    // No angular velocity must give the exact identity, with no division by a zero length on the
    // way.
    EXPECT_EQ(AngularVelocityToRotation(still), float4(0, 0, 0, 1));
    xform turn;
    turn.t = float4(1, 0, 0, 0);
    turn.q = AxisAngle(1, 0, 0, 1);
    // A delta time of 0 would make 1 / deltaTime infinite. The expected result is zero for both
    // velocities, even though the movement itself is not zero.
    still.m_DeltaTime = 0;
    SetVelocitiesFromDelta(still, turn);
    EXPECT_EQ(still.m_Velocity, float4(0, 0, 0, 0));
    EXPECT_EQ(still.m_AngularVelocity, float4(0, 0, 0, 0));
}
