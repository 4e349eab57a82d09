// The mixer's decibel arithmetic and transition curves.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Audio/AudioMixerMath.h"

namespace
{
TEST(AudioMixerMath, TheFastPowerOfTenStaysNearTheTruePower)
{
    EXPECT_EQ(MixerFastPow10(0.0f), 1.0f);
    for (float x : {-8.0f, -3.5f, -0.3f, 0.05f, 0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(x);
        const float exact = std::pow(10.0f, x);
        EXPECT_NEAR(MixerFastPow10(x), exact, exact * 0.01f);
    }
    EXPECT_EQ(MixerFastPow10(-40.0f), 0.0f);  // y = -127 and below
    EXPECT_TRUE(std::isfinite(MixerFastPow10(100.0f)));
}

TEST(AudioMixerMath, MinusEightyDecibelsAndLessAreSilence)
{
    EXPECT_EQ(MixerGainOfDecibels(-80.0f), 0.0f);
    EXPECT_EQ(MixerGainOfDecibels(-200.0f), 0.0f);
    const float quiet = MixerGainOfDecibels(-79.0f);
    EXPECT_GT(quiet, 0.0f);
    EXPECT_NEAR(quiet, 1.122e-4f, 1e-6f);
    EXPECT_EQ(MixerGainOfDecibels(0.0f), 1.0f);
    EXPECT_NEAR(MixerGainOfDecibels(-6.0f), 0.501f, 0.003f);
}

TEST(AudioMixerMath, TransitionCurvesFromStartToEnd)
{
    struct Case
    {
        uint32_t kind;
        float t;
        float expected;  // from 2 to 6
    };
    const Case cases[] = {
        {0, 0.25f, 3.0f},  {0, 0.5f, 4.0f},  {0, 1.0f, 6.0f},  {1, 0.25f, 2.625f},
        {1, 0.5f, 4.0f},   {1, 1.0f, 6.0f},  {1, -0.5f, 2.0f}, {2, 0.25f, 2.25f},
        {2, 0.5f, 3.0f},   {2, 1.0f, 6.0f},  {3, 0.25f, 4.0f}, {3, 1.0f, 6.0f},
        {4, 0.0f, 2.0f},   {4, 1e-6f, 6.0f}, {4, 0.5f, 6.0f},  {5, 0.25f, 2.0f},
        {5, 0.999f, 2.0f}, {5, 1.0f, 6.0f},  {6, 0.5f, 0.0f},  {99, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.t);
        EXPECT_FLOAT_EQ(MixerTransitionValue(c.kind, c.t, 2.0f, 6.0f), c.expected);
    }
    EXPECT_NEAR(MixerTransitionValue(3, 0.5f, 2.0f, 6.0f), 2.0f + 4.0f * std::sqrt(0.5f), 1e-5f);
}
}  // namespace
