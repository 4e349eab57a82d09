// The reach of a light: the falloff curve the attenuation texture holds, the
// range factor, and which ranges and cones count as valid.

#include <gtest/gtest.h>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"

namespace
{
TEST(LightAttenuation, TheFalloffCurveFadesOverTheLastPartOfTheRange)
{
    struct Case
    {
        float x, expected;
    };
    // 0.64f lies below the fade's start and keeps 1 / 17.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.64f, 0.05882353f}, Case{0.82f, 0.023255819f},
                          Case{1.0f, 0.0f}, Case{1.5f, 0.0f}})
        EXPECT_FLOAT_EQ(LightAttenuation(c.x), c.expected) << c.x;
    EXPECT_FLOAT_EQ(AttenuationFactorForRange(10.0f), 0.25f);
    TestLights lights;
    Light& light = lights.New();
    light.SetRange(10.0f);
    EXPECT_FLOAT_EQ(light.ComputeAttenuation(4.0f), 1.0f / (1.0f + 0.25f * 4.0f));
}

TEST(LightAttenuation, ValidRanges)
{
    struct Case
    {
        int type;
        float range, spotAngle;
        bool valid;
    };
    const Case cases[] = {
        {kLightPoint, 1e-9f, 30.0f, false},  {kLightPoint, 1e-8f, 30.0f, true},
        {kLightSpot, 0.0005f, 30.0f, false}, {kLightSpot, 0.001f, 30.0f, true},
        {kLightSpot, 10.0f, 0.0005f, false}, {kLightDirectional, 0.0f, 0.0f, true},
        {kLightArea, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        TestLights lights;
        Light& light = lights.New();
        light.SetType(c.type);
        light.SetRange(c.range);
        light.SetSpotAngle(c.spotAngle);
        EXPECT_EQ(light.HasValidRange(), c.valid) << c.type << " " << c.range;
    }
}
}  // namespace
