/*
 * Pins the numeric behaviour of the script math functions, above all where a plausible rewrite
 * would change it: halves, NaN, infinities, signed zero, integer limits and reversed ranges. Most
 * tests are tables of inputs with results worked out by hand. Bit patterns are compared where ==
 * cannot see a difference, and tolerances appear where rounding is expected. The damping tests
 * also pass a velocity by reference, which each step reads and updates, so it has to be carried
 * from one step to the next.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

using TavixEngine::Mathf;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An empty list gives an array of length zero, which is a different case from a null array in the
// tests below.
System::ArrayOf<float>* FloatArray(std::initializer_list<float> values)
{
    auto* array = System::ArrayOf<float>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (float v : values)
        (*array)[i++] = v;
    return array;
}
}  // namespace

TEST(Mathf, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        float value;
        float round;
        int32_t roundToInt, floorToInt, ceilToInt;
    };
    // 2.5 goes to 3, where rounding halves to even would give 2. 8388609 is 2^23 + 1, where floats
    // have no fraction bits left: adding 0.5 in float would round up to 8388610, so a plain
    // add-and-floor fails that row.
    const Case cases[] = {
        {0.5f, 1.0f, 1, 0, 1},
        {-0.5f, -1.0f, -1, -1, 0},
        {2.5f, 3.0f, 3, 2, 3},
        {-2.5f, -3.0f, -3, -3, -2},
        {1.4999999f, 1.0f, 1, 1, 2},
        {-0.0f, -0.0f, 0, 0, 0},
        {8388609.0f, 8388609.0f, 8388609, 8388609, 8388609},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Round(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.roundToInt) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floorToInt) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceilToInt) << c.value;
    }
}

TEST(Mathf, IntegerConversionOutOfRangeGivesMostNegativeInt)
{
    // A plain C++ cast is undefined for these values, so the result has to be fixed explicitly.
    // The last one is 2^31, just one above the largest int.
    for (float value : {kNaN, kInfinity, -kInfinity, 3e9f, -3e9f, 2147483648.0f})
        EXPECT_EQ(Mathf::RoundToInt(value), INT32_MIN) << value;
    EXPECT_EQ(Mathf::FloorToInt(-2147483648.0f), INT32_MIN);
    // This is the largest float below 2^31, so it must still convert exactly.
    EXPECT_EQ(Mathf::CeilToInt(2147483520.0f), 2147483520);
}

TEST(Mathf, SignAndAbs)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    // Only values below zero give -1; NaN fails that comparison and lands on the positive side
    // along with both zeros.
    EXPECT_EQ(Mathf::Sign(kNaN), 1.0f);
    EXPECT_EQ(Mathf::Abs(-3), 3);
    // The positive counterpart does not fit in an int, so the value comes back unchanged instead
    // of raising an overflow.
    EXPECT_EQ(Mathf::Abs(INT32_MIN), INT32_MIN);
    // The bits are compared because -0.0f == 0.0f is true and would hide a leftover sign bit.
    EXPECT_EQ(std::bit_cast<uint32_t>(Mathf::Abs(-0.0f)), 0u);
}

TEST(Mathf, MinMaxAndClampFollowTheirComparisons)
{
    // a < b ? a : b: a NaN first gives the second, a NaN second is kept.
    EXPECT_EQ(Mathf::Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Mathf::Min(1.0f, kNaN)));
    EXPECT_EQ(Mathf::Max(kNaN, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Min(-3, 2), -3);
    EXPECT_EQ(Mathf::Max(-3, 2), 2);
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 10), 0);
    // NaN fails both range comparisons and passes through unclamped.
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    // The fraction is limited to 0..1, so 7 counts as 1 and gives the end value.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(Mathf, MinOfArray)
{
    EXPECT_EQ(Mathf::Min(FloatArray({})), 0.0f);
    EXPECT_EQ(Mathf::Min(FloatArray({3.0f, -1.0f, 2.0f})), -1.0f);
    EXPECT_EQ(Mathf::Min(FloatArray({1.0f, kNaN})), 1.0f);
    // The first element starts as the minimum and is replaced only by a smaller one. Nothing
    // compares below NaN, so a leading NaN stays, unlike in the two-argument form.
    EXPECT_TRUE(std::isnan(Mathf::Min(FloatArray({kNaN, 1.0f}))));

    bool threw = false;
    try
    {
        Mathf::Min(nullptr);
    }
    catch (const ScriptingThrownException& e)
    {
        threw = As<System::NullReferenceException>(e.GetException()) != nullptr;
    }
    EXPECT_TRUE(threw);
}

TEST(Mathf, Approximately)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(Mathf::Epsilon), 1u);
    struct Case
    {
        float a, b;
        bool expected;
    };
    // The rows fit a strict comparison against the larger of one millionth of the bigger magnitude
    // and eight times Epsilon. In the last two, the values lie 7 and 8 smallest steps apart: 7 is
    // below the limit and 8 is not. Equal infinities fail because their difference is NaN.
    const Case cases[] = {
        {1.0f, 1.0000001f, true},   {0.0f, 1e-45f, true},      {0.0f, 1e-40f, false},
        {1000.0f, 1000.001f, true}, {1.0f, 1.00001f, false},   {-1.0f, 1.0f, false},
        {0.0f, -0.0f, true},        {kNaN, kNaN, false},       {kInfinity, kInfinity, false},
        {1e-45f, 1.1e-44f, true},   {1e-45f, 1.2e-44f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " " << c.a;
    }
}

TEST(Mathf, InterpolationEdges)
{
    struct Case
    {
        float from, to, value, expected;
    };
    // Equal ends give 0 for any value instead of dividing by zero. A reversed range works too:
    // (2.5 - 10) / (0 - 10) = 0.75.
    const Case inverse[] = {
        {5, 5, -100, 0}, {5, 5, 5, 0},         {5, 5, 100, 0}, {10, 0, 2.5f, 0.75f}, {0, 10, -1, 0},
        {0, 10, 11, 1},  {0, 10, 2.5f, 0.25f}, {10, 0, 11, 0}, {10, 0, -1, 1},
    };
    for (const Case& c : inverse)
        EXPECT_EQ(Mathf::InverseLerp(c.from, c.to, c.value), c.expected)
            << c.from << " " << c.to << " " << c.value;

    // The turn takes the shorter way and the result is not wrapped: 350 to 10 is +20, so half of
    // it gives 360. In the fourth case 810 reduces to a turn of 90, and the fraction 2 is limited
    // to 1.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_EQ(Mathf::LerpAngle(0.0f, 190.0f, 1.0f), -170.0f);
    EXPECT_EQ(Mathf::LerpAngle(0.0f, 720.0f + 90.0f, 2.0f), 90.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_EQ(Mathf::Repeat(725.0f, 360.0f), 5.0f);

    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);
    // A negative step moves away from the target.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -1.0f), -1.0f);
    EXPECT_EQ(Mathf::MoveTowards(10.0f, 0.0f, 4.0f), 6.0f);

    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 10.0f, -1.0f), 2.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
}

TEST(Mathf, DoublePrecisionFunctionsNarrowOnce)
{
    // Computed in double and narrowed once: one rounding, never two.
    for (float f : {0.1f, 1.0f, 3.0f, 100.0f, -7.25f})
    {
        EXPECT_EQ(Mathf::Sin(f), static_cast<float>(std::sin(static_cast<double>(f))));
        EXPECT_EQ(Mathf::Cos(f), static_cast<float>(std::cos(static_cast<double>(f))));
        EXPECT_EQ(Mathf::Tan(f), static_cast<float>(std::tan(static_cast<double>(f))));
    }
    EXPECT_EQ(Mathf::Pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(Mathf::Atan2(1.0f, 1.0f), 0.785398163f);
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    EXPECT_EQ(Mathf::Log(1.0f, 0.0f), 0.0f);
    // Dividing natural logarithms would give infinity for base 1 and zero for bases 0 and
    // infinity, so these bases need handling of their own.
    for (auto [f, p] : {std::pair{8.0f, 1.0f}, std::pair{8.0f, 0.0f}, std::pair{8.0f, kInfinity},
                        std::pair{kNaN, 2.0f}, std::pair{2.0f, kNaN}})
        EXPECT_TRUE(std::isnan(Mathf::Log(f, p))) << f << " " << p;
}

// One step worked by hand: ω = 2, x = 0.2, k = 1 / 1.22108.
TEST(Mathf, SmoothDampStep)
{
    // The offset from the target is -10 and the step term is (0 + 2 * -10) * 0.1 = -2. The output
    // is then 10 + (-10 - 2) * k and the new velocity (0 - 2 * -2) * k = 4k.
    float velocity = 0.0f;
    float output = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, kInfinity, 0.1f);
    EXPECT_NEAR(output, 10.0f - 12.0f / 1.22108f, 1e-5f);
    EXPECT_NEAR(velocity, 4.0f / 1.22108f, 1e-5f);
}

TEST(Mathf, SmoothDampOverFixedStepsApproachesWithoutOvershoot)
{
    float current = 0.0f;
    float velocity = 0.0f;
    // 120 steps of 1/30 make four seconds, more than thirteen smooth times, so the remaining
    // distance is negligible.
    for (int step = 0; step < 120; ++step)
    {
        float next = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, kInfinity, 1.0f / 30.0f);
        ASSERT_GE(next, current) << step;
        ASSERT_LE(next, 10.0f) << step;
        ASSERT_GE(velocity, 0.0f) << step;
        current = next;
    }
    EXPECT_NEAR(current, 10.0f, 1e-4f);
}

TEST(Mathf, SmoothDampEdges)
{
    // A smooth time below 1e-4 counts as 1e-4, bit for bit.
    float v1 = 1.0f;
    // Each call updates its velocity, so the two calls need separate variables with the same
    // start.
    float v2 = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, v1, 0.0f, 100.0f, 1e-5f),
              Mathf::SmoothDamp(0.0f, 1.0f, v2, 0.0001f, 100.0f, 1e-5f));
    EXPECT_EQ(v1, v2);

    // Overshooting stops at the target with zero velocity.
    float velocity = 100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.99f, 10.0f, velocity, 1.0f, kInfinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // At the target with a zero step: the velocity is zero, not 0 / 0.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 1.0f, kInfinity, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    // The maximum speed limits the distance that one step takes into account.
    velocity = 0.0f;
    // The distance considered is at most maximum speed times smooth time, here 1 * 1 = 1. The step
    // from 0 towards 100 therefore moves as far as the step from 99 to 100.
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 1.0f, 0.1f);
    velocity = 0.0f;
    float near = Mathf::SmoothDamp(99.0f, 100.0f, velocity, 1.0f, kInfinity, 0.1f);
    EXPECT_NEAR(limited, near - 99.0f, 1e-4f);
}
