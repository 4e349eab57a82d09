// The wheel's friction curves and tire forces: the curve's segments and their
// joins, signs, the friction circle, stiffness and load, and curves whose
// extremum value is 0; the curve's stored form.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Dynamics/WheelFriction.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"

inline bool Same(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
{
    return a.m_ExtremumSlip == b.m_ExtremumSlip && a.m_ExtremumValue == b.m_ExtremumValue &&
           a.m_AsymptoteSlip == b.m_AsymptoteSlip && a.m_AsymptoteValue == b.m_AsymptoteValue &&
           a.m_Stiffness == b.m_Stiffness;
}

namespace
{
struct CurveCase
{
    float slip;
    float expected;
};

TEST(WheelFrictionCurve, RisesToTheExtremumThenEasesToTheAsymptote)
{
    const WheelFrictionCurve forward = WheelFrictionCurve::Forward();
    const CurveCase cases[] = {
        {0.0f, 0.0f},     {0.2f, 0.625f},  // t = 0.5 on the cubic rise
        {0.39999f, 1.0f},                  // the rise meets the extremum
        {0.4f, 1.0f},                      // exactly at the extremum: the second segment's start
        {-0.4f, 1.0f},                     // the curve reads |slip|
        {0.6f, 0.75f},                     // halfway down the smooth step
        {0.8f, 0.5f},                      // at the asymptote slip
        {25.0f, 0.5f},                     // and beyond it
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(forward.Evaluate(c.slip), c.expected, 1e-4f) << "slip " << c.slip;
    EXPECT_EQ(forward.Evaluate(0.4f), forward.m_ExtremumValue);
    EXPECT_EQ(forward.Evaluate(3.0f), forward.m_AsymptoteValue);
}

TEST(WheelFrictionCurve, DefaultsOfBothCurves)
{
    const WheelFrictionCurve forward = WheelFrictionCurve::Forward();
    const WheelFrictionCurve sideways = WheelFrictionCurve::Sideways();
    const float forwardValues[] = {0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    const float sidewaysValues[] = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    const WheelFrictionCurve* curves[] = {&forward, &sideways};
    const float* values[] = {forwardValues, sidewaysValues};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(curves[i]->m_ExtremumSlip, values[i][0]);
        EXPECT_EQ(curves[i]->m_ExtremumValue, values[i][1]);
        EXPECT_EQ(curves[i]->m_AsymptoteSlip, values[i][2]);
        EXPECT_EQ(curves[i]->m_AsymptoteValue, values[i][3]);
        EXPECT_EQ(curves[i]->m_Stiffness, values[i][4]);
    }
}

struct TireCase
{
    const char* name;
    WheelFrictionCurve curves[2];
    float longitudinalSlip;
    float lateralSlip;
    float radius;
    float load;
    TireForces expected;
};

TEST(TireForces, FollowTheCurvesSignsCircleStiffnessAndLoad)
{
    const WheelFrictionCurve f = WheelFrictionCurve::Forward();
    const WheelFrictionCurve s = WheelFrictionCurve::Sideways();
    const float half = 0.70710677f;
    const TireCase cases[] = {
        // Inside the circle: the forward force pushes with the slip, the
        // torque holds the wheel back.
        {"forward only", {f, s}, 0.2f, 0.0f, 0.5f, 1000.0f, {-312.5f, 625.0f, 0.0f, 0.0f}},
        // The lateral force opposes the lateral slip.
        {"sideways only", {f, s}, 0.0f, -0.1f, 0.5f, 1000.0f, {0.0f, 0.0f, 625.0f, 0.0f}},
        {"negative sideways", {f, s}, 0.0f, 0.1f, 0.5f, 1000.0f, {0.0f, 0.0f, -625.0f, 0.0f}},
        // Both at their extremum: k = 2, each force divided by its root.
        {"circle",
         {f, s},
         -0.4f,
         0.2f,
         0.4f,
         100.0f,
         {0.4f * 100.0f * half, -100.0f * half, -100.0f * half, 0.0f}},
        // Stiffness scales each direction after the circle.
        {"stiffness",
         {{0.4f, 1.0f, 0.8f, 0.5f, 2.0f}, {0.2f, 1.0f, 0.5f, 0.75f, 0.5f}},
         0.2f,
         -0.1f,
         1.0f,
         10.0f,
         {-12.5f, 12.5f, 3.125f, 0.0f}},
        // Past both asymptotes k = 0.8125: no scaling.
        {"asymptotes", {f, s}, 2.0f, -2.0f, 0.5f, 10.0f, {-2.5f, 5.0f, 7.5f, 0.0f}},
    };
    for (const TireCase& c : cases)
    {
        const TireForces forces =
            ComputeTireForces(c.curves, c.longitudinalSlip, c.lateralSlip, c.radius, c.load);
        EXPECT_NEAR(forces.wheelTorque, c.expected.wheelTorque, 1e-3f) << c.name;
        EXPECT_NEAR(forces.longitudinalForce, c.expected.longitudinalForce, 1e-3f) << c.name;
        EXPECT_NEAR(forces.lateralForce, c.expected.lateralForce, 1e-3f) << c.name;
        EXPECT_EQ(forces.aligningMoment, 0.0f) << c.name;
    }
}

TEST(TireForces, AForwardExtremumValueOfZeroGivesFiniteForces)
{
    const WheelFrictionCurve curves[2] = {{0.4f, 0.0f, 0.8f, 0.5f, 1.0f},
                                          WheelFrictionCurve::Sideways()};
    struct ZeroCase
    {
        float longitudinalSlip;
        float expectedLateral;
    };
    // On the rise the forward force is 0 and k is 0/0: nothing is divided.
    // Past the extremum the forward force is positive, k is infinite and both
    // forces become 0.
    const ZeroCase cases[] = {{0.2f, -100.0f}, {0.6f, 0.0f}, {2.0f, 0.0f}};
    for (const ZeroCase& c : cases)
    {
        const TireForces forces = ComputeTireForces(curves, c.longitudinalSlip, 0.2f, 0.5f, 100.0f);
        EXPECT_TRUE(std::isfinite(forces.longitudinalForce)) << c.longitudinalSlip;
        EXPECT_TRUE(std::isfinite(forces.lateralForce)) << c.longitudinalSlip;
        EXPECT_TRUE(std::isfinite(forces.wheelTorque)) << c.longitudinalSlip;
        EXPECT_EQ(forces.longitudinalForce, 0.0f) << c.longitudinalSlip;
        EXPECT_NEAR(forces.lateralForce, c.expectedLateral, 1e-4f) << c.longitudinalSlip;
    }
}

TEST(WheelFrictionCurve, StoresItsFiveFloatsInOrderInEveryBackend)
{
    // Five distinct values, so that two fields swapped show.
    const WheelFrictionCurve curve{0.3f, 1.25f, 0.9f, 0.6f, 1.5f};
    CheckForm("curve", curve,
              [](ByteBuilder& b) { b.F32(0.3f).F32(1.25f).F32(0.9f).F32(0.6f).F32(1.5f); });

    WheelFrictionCurve model = curve;
    TypeTree tree;
    const std::vector<Row> rows = Generate(model, kNoTransferOptions, tree);
    const char* const names[] = {"m_ExtremumSlip", "m_ExtremumValue", "m_AsymptoteSlip",
                                 "m_AsymptoteValue", "m_Stiffness"};
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].type, "WheelFrictionCurve");
    EXPECT_EQ(rows[0].byteSize, 20);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(rows[size_t(i) + 1].name, names[i]);
        EXPECT_EQ(rows[size_t(i) + 1].type, "float");
        EXPECT_EQ(rows[size_t(i) + 1].flags & kFieldScript, kFieldScript);
    }
    WheelFrictionCurve matched = WheelFrictionCurve::Sideways();
    ASSERT_TRUE(ReadMatched(tree, WriteValue(model), matched));
    EXPECT_TRUE(Same(matched, curve));
}
}  // namespace
