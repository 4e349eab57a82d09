#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira::math;

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}  // namespace

// The refined reciprocal square root is a function of the input's bits alone:
// every processor (with or without a hardware estimate, with or without FMA)
// gives these.
TEST(XformMath, RsqrtGivesTheSameBitsOnEveryProcessor)
{
    struct Case
    {
        float value;
        uint32_t bits;
    };
    const Case cases[] = {
        {0x1p+0f, 0x3f800000},        {0x1.4p+0f, 0x3f64f92e},
        {0x1p-1f, 0x3fb504f3},        {0x1p+1f, 0x3f3504f3},
        {0x1.8p+1f, 0x3f13cd3a},      {0x1.8p-1f, 0x3f93cd3a},
        {0x1.000002p+0f, 0x3f7fffff}, {0x1.fffffep-1f, 0x3f800000},
        {0x1.79ca1p-67f, 0x501502f9}, {0x1.6168e2p+102f, 0x25d9e1b6},
        {0x1.edd2f2p+6f, 0x3db85212}, {0x1.16c2p-133f, 0x60ad790a},  // a denormal
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bits(Rsqrt(c.value)), c.bits) << std::hexfloat << c.value;
    // A dot product of exactly 0 takes the raw estimate.
    EXPECT_EQ(Rsqrt(0.0f), std::numeric_limits<float>::infinity());
}

TEST(XformMath, UnitQuaternionsNormaliseToThemselves)
{
    const float4 units[] = {
        float4(0, 0, 0, 1),
        float4(0, 0, 0, -1),
        float4(1, 0, 0, 0),
        float4(0, -1, 0, 0),
        float4(0.5f, 0.5f, 0.5f, 0.5f),
        float4(-0.5f, 0.5f, -0.5f, 0.5f),
        float4(0.6f, 0, 0.8f, 0),
    };
    for (const float4& q : units)
    {
        const float4 n = normalize(q);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Bits(n[i]), Bits(q[i])) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

// At least as accurate as a hardware estimate after its two steps: within one
// unit in the last place of 1/sqrt over every mantissa of both exponent
// parities (scaling the input by 4 only scales the result by 1/2).
TEST(XformMath, RsqrtIsWithinOneUnitInTheLastPlace)
{
    int worst = 0;
    float worstValue = 0;
    for (float x = 1.0f; x < 4.0f; x = std::nextafter(x, 4.0f))
    {
        const float exact = static_cast<float>(1.0 / std::sqrt(static_cast<double>(x)));
        const int ulps = std::abs(static_cast<int>(Bits(Rsqrt(x)) - Bits(exact)));
        if (ulps > worst)
        {
            worst = ulps;
            worstValue = x;
        }
    }
    EXPECT_LE(worst, 1) << std::hexfloat << worstValue;
}
