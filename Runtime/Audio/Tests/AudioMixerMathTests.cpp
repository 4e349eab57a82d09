// The mixer's decibel arithmetic and transition curves.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioMixerMath.h"

namespace
{
// Checks the mixer's scalar math against values worked out by hand or by the standard library. The
// approximate power of ten comes first, because the gain tests after it cover the same kind of
// conversion in decibels, for one value and for an array. The last test follows the curves that
// carry a value from a start to an end.
TEST(AudioMixerMath, TheFastPowerOfTenStaysNearTheTruePower)
{
    EXPECT_EQ(MixerFastPow10(0.0f), 1.0f);
    for (float x : {-8.0f, -3.5f, -0.3f, 0.05f, 0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(x);
        const float exact = std::pow(10.0f, x);
        // The tolerance is one percent of the true power, so it stays meaningful at 10^-8, where a
        // fixed one would accept almost anything.
        EXPECT_NEAR(MixerFastPow10(x), exact, exact * 0.01f);
    }
    EXPECT_EQ(MixerFastPow10(-40.0f), 0.0f);  // y = -127 and below
    // 10^100 is far beyond the largest float, about 3.4e38, yet the result must not become
    // infinite.
    EXPECT_TRUE(std::isfinite(MixerFastPow10(100.0f)));
}

TEST(AudioMixerMath, MinusEightyDecibelsLessAndNaNAreSilence)
{
    // The limit belongs to silence: -80 gives exactly 0, while -79 still gives 10^(-79/20), about
    // 1.122e-4.
    EXPECT_EQ(MixerGainOfDecibels(-80.0f), 0.0f);
    EXPECT_EQ(MixerGainOfDecibels(-200.0f), 0.0f);
    EXPECT_EQ(MixerGainOfDecibels(NAN), 0.0f);
    EXPECT_EQ(MixerGainOfDecibels(-NAN), 0.0f);
    const float quiet = MixerGainOfDecibels(-79.0f);
    EXPECT_GT(quiet, 0.0f);
    EXPECT_NEAR(quiet, 1.122e-4f, 1e-6f);
    EXPECT_EQ(MixerGainOfDecibels(0.0f), 1.0f);
    EXPECT_NEAR(MixerGainOfDecibels(-6.0f), 0.501f, 0.003f);
}

// The batch conversion gives each value's gain bit for bit: a fine sweep
// over the levels in use, the ends of every range and random bit patterns
// (NaNs among them).
TEST(AudioMixerMath, GainsOfABatchEqualEachValuesGainBitForBit)
{
    std::vector<float> decibels;
    // Counting in integers keeps rounding errors from adding up over the 260001 steps from -200 to
    // 60 dB.
    for (int i = -200000; i <= 60000; ++i)
        decibels.push_back(float(i) * 0.001f);
    for (float edge :
         {-80.0f, -79.99999f, -0.0f, 0.0f, 1e-30f, -1e-30f, 762.0f, 770.5f, 1e30f, -1e30f, INFINITY,
          -INFINITY, NAN, std::nextafter(-80.0f, 0.0f), std::nextafter(-80.0f, -100.0f)})
        decibels.push_back(edge);
    // A fixed seed makes the sequence the same in each run; the unsigned multiplication wraps,
    // which is well defined.
    uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i)
    {
        bits = bits * 1664525u + 1013904223u;
        decibels.push_back(std::bit_cast<float>(bits));
    }
    std::vector<float> gains(decibels.size());
    MixerGainsOfDecibels(decibels.data(), gains.data(), uint32_t(decibels.size()));
    size_t differ = 0;
    for (size_t i = 0; i < decibels.size(); ++i)
    {
        const float one = MixerGainOfDecibels(decibels[i]);
        // Comparing bits lets equal NaNs match and tells -0 from 0, neither of which == would do.
        const bool same = std::bit_cast<uint32_t>(one) == std::bit_cast<uint32_t>(gains[i]);
        // The increment runs for each difference, so the total is complete although just the first
        // five are printed.
        if (!same && ++differ <= 5)
            ADD_FAILURE() << decibels[i] << " dB: " << gains[i] << " instead of " << one;
    }
    EXPECT_EQ(differ, 0u);
}

TEST(AudioMixerMath, TransitionCurvesFromStartToEnd)
{
    struct Case
    {
        uint32_t kind;
        float t;
        float expected;  // from 2 to 6
    };
    // With s as the fraction of the way from 2 to 6, kind 1 at 0.25 has s = 3t^2 - 2t^3 = 0.15625,
    // giving 2.625. Kind 2 squares t, kind 3 takes its root, kind 4 jumps as soon as t leaves 0
    // and kind 5 waits until t is 1. Kinds 6 and 99 give 0, not the start value.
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
