/*
 * Checks the script value types for colours, spherical harmonics and bone weights: how they round,
 * index, hash, compare and calculate. Directional light is also added to the engine's own
 * spherical harmonics, and both must end with the same bits. The spherical harmonics tests start
 * from Cleared, whose zeros their expected values build on.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Math/Vector3.h"
#include "ScriptInterface/ScriptingAPI/BoneWeight.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/SphericalHarmonicsL2.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

using namespace TavixEngine;
using namespace ScriptingAPITests;
using SH = TavixEngine::Rendering::SphericalHarmonicsL2;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool SameBytes(Color32 a, Color32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SH Cleared()
{
    SH sh;
    // Each coefficient gets a nonzero value first, so one that Clear misses would still hold 12
    // and upset the tests.
    for (float& c : sh.coefficients)
        c = 12.0f;
    sh.Clear();
    return sh;
}
}  // namespace

TEST(Color, ConversionToColor32Truncates)
{
    struct Case
    {
        Color color;
        Color32 expected;
    };
    // Channels are clamped to 0 to 1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so
    // 127, 0.999 gives 254.7 and so 254, 0.00392 gives 0.9996 and so 0. NaN becomes 0, whatever
    // its sign, and the infinities go to the ends of the range.
    const Case cases[] = {
        {{1, 0.5f, -0.2f, 1.5f}, {255, 127, 0, 255}},
        {{0.999f, 1.0f / 255.0f, kNaN, 0}, {254, 1, 0, 0}},
        {{-0.0f, 0.00392f, 1.0000001f, -kNaN}, {0, 0, 255, 0}},
        {{kNaN, kInfinity, -kInfinity, 0.5f}, {0, 255, 0, 127}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBytes(Color32::FromColor(c.color), c.expected)) << c.color.r;

    Color back = Color32{255, 51, 0, 128}.ToColor();
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.2f);
    EXPECT_EQ(back.a, 128.0f / 255.0f);
}

TEST(Color, Color32LerpTruncatesEachChannel)
{
    Color32 black{0, 0, 0, 0};
    Color32 white{255, 255, 255, 255};
    EXPECT_TRUE(SameBytes(Color32::Lerp(black, white, 0.5f), {127, 127, 127, 127}));
    // Going down, the cut applies to the final 127.5. Cutting the step of -127.5 before adding it
    // to 255 would give 128.
    EXPECT_TRUE(SameBytes(Color32::Lerp(white, black, 0.5f), {127, 127, 127, 127}));
    EXPECT_TRUE(SameBytes(Color32::Lerp(black, white, 3.0f), white));
    // Red is 10 + 10 · 0.25 = 12.5, cut to 12; green is 200 - 100 · 0.25 = 175.
    EXPECT_TRUE(SameBytes(Color32::Lerp({10, 200, 0, 0}, {20, 100, 0, 0}, 0.25f), {12, 175, 0, 0}));
}

TEST(Color, ArithmeticConstantsAndIdentity)
{
    Color c = Color{0.5f, 0.25f, 1, 0.5f} * 2.0f;
    EXPECT_TRUE(c.ToVector4().EqualsValue({1, 0.5f, 2, 1}));
    EXPECT_TRUE((2.0f * Color{1, 1, 1, 1}).ToVector4().EqualsValue({2, 2, 2, 2}));
    EXPECT_TRUE(
        (Color{1, 1, 1, 1} - Color{0.5f, 0, 1, 1}).ToVector4().EqualsValue({0.5f, 1, 0, 0}));
    EXPECT_TRUE(Color::Lerp(Color::get_black(), Color::get_white(), 2.0f)
                    .ToVector4()
                    .EqualsValue({1, 1, 1, 1}));
    EXPECT_TRUE(Color::get_gray().Equals(Box(Color::get_grey())));
    // Yellow is not the pure (1, 1, 0) that its name suggests.
    EXPECT_EQ(Color::get_yellow().g, 235.0f / 255.0f);
    EXPECT_EQ(Color::get_yellow().b, 4.0f / 255.0f);
    Color rgb;
    rgb.ctor(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(rgb.a, 1.0f);
    // A colour hashes like the vector of its four channels, but Equals on the next line still
    // refuses a boxed vector because it is another type.
    EXPECT_EQ(c.GetHashCode(), c.ToVector4().GetHashCode());
    EXPECT_FALSE(c.Equals(Box(c.ToVector4())));
    EXPECT_EQ(Text(Color::get_red().ToString()), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ(Text(Color32{1, 2, 3, 255}.ToString()), "RGBA(1, 2, 3, 255)");
}

TEST(SphericalHarmonics, IndexingChecksTheFlatPositionOnly)
{
    SH sh = Cleared();
    // The flat position is channel · 9 + coefficient, so (1, 1) is 10 and can be read as (0, 10)
    // too: the coefficient alone is not held below 9.
    sh.set_Item(1, 1, 5.0f);
    EXPECT_EQ(sh.get_Item(0, 10), 5.0f);
    EXPECT_EQ(sh.coefficients[10], 5.0f);
    // The position is computed in wrapping 32-bit arithmetic: 477218589 · 9 is 2^32 + 5.
    EXPECT_EQ(sh.get_Item(477218589, 0), sh.coefficients[5]);
    sh.set_Item(2, 8, 7.0f);
    EXPECT_EQ(sh.coefficients[26], 7.0f);

    const char* kIndexError = "System.IndexOutOfRangeException";
    // Valid positions are 0 to 26. (3, 0) is 27, one past the end, and (0, -1) is -1. The pair of
    // INT32_MAX wraps to -10, which is refused as well.
    EXPECT_EQ(ThrownClass([&] { sh.get_Item(3, 0); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { sh.get_Item(0, -1); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { sh.set_Item(0, 27, 1.0f); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { sh.get_Item(INT32_MAX, INT32_MAX); }), kIndexError);
}

TEST(SphericalHarmonics, HashAndEquality)
{
    SH cleared = Cleared();
    EXPECT_EQ(cleared.GetHashCode(), -196692169);
    SH negativeZero = cleared;
    // The hash works on the bits, which differ between 0 and -0, while both forms of equality
    // compare the values and find them equal.
    negativeZero.coefficients[4] = -0.0f;
    EXPECT_NE(negativeZero.GetHashCode(), cleared.GetHashCode());
    EXPECT_TRUE(negativeZero == cleared);
    EXPECT_TRUE(negativeZero.Equals(Box(cleared)));
    EXPECT_FALSE(cleared.Equals(Box(Vector3{})));

    SH withNaN = cleared;
    withNaN.coefficients[0] = kNaN;
    // NaN differs from itself, so one NaN coefficient makes the whole value unequal to its own
    // copy, boxed or not.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_FALSE(withNaN.Equals(Box(withNaN)));
}

TEST(SphericalHarmonics, ArithmeticAndLight)
{
    SH cleared = Cleared();
    EXPECT_TRUE(cleared + cleared == cleared);

    SH sh = cleared;
    sh.AddAmbientLight({0.5f, 0.25f, 1, 0.3f});
    for (int i = 0; i < SH::kFloatCount; ++i)
    {
        // Ambient light reaches only the first of each channel's nine coefficients, at 0, 9 and 18
        // for red, green and blue. The alpha of 0.3 appears nowhere.
        float expected = i == 0 ? 0.5f : i == 9 ? 0.25f : i == 18 ? 1.0f : 0.0f;
        EXPECT_EQ(sh.coefficients[i], expected) << i;
    }
    EXPECT_TRUE(2.0f * sh == sh * 2.0f);
    EXPECT_EQ((sh * 2.0f).coefficients[9], 0.5f);
    EXPECT_EQ((sh + sh).coefficients[18], 2.0f);

    // Intensity 0.5 passes the colour unchanged, 1 passes twice the colour.
    Vector3f direction(0.3f, -0.5f, 0.8f);
    ::SphericalHarmonicsL2 engine;
    engine.SetZero();
    engine.AddDirectionalLight(direction, Vector3f(0.2f, 0.4f, 0.6f));
    SH half = cleared;
    half.AddDirectionalLight({0.3f, -0.5f, 0.8f}, {0.2f, 0.4f, 0.6f, 1}, 0.5f);
    // The second light is added to what the first left on both sides, so the comparison covers
    // accumulation as well as the scaling by intensity.
    engine.AddDirectionalLight(direction, Vector3f(0.4f, 0.8f, 1.2f));
    SH both = half;
    both.AddDirectionalLight({0.3f, -0.5f, 0.8f}, {0.2f, 0.4f, 0.6f, 1}, 1.0f);
    for (int i = 0; i < SH::kFloatCount; ++i)
        EXPECT_EQ(Bits(both.coefficients[i]), Bits(engine.sh[i])) << i;
}

TEST(BoneWeight, OperatorToleratesWhatEqualsDoesNot)
{
    BoneWeight a = {0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 4};
    BoneWeight close = a;
    // The operator lets a weight differ by 0.000001, while Equals wants the exact value. A changed
    // bone index is refused by both.
    close.set_weight1(0.250001f);
    EXPECT_TRUE(a == close);
    EXPECT_FALSE(a.Equals(Box(close)));
    EXPECT_TRUE(a.Equals(Box(a)));

    BoneWeight otherBone = a;
    otherBone.set_boneIndex3(5);
    EXPECT_TRUE(a != otherBone);
    EXPECT_FALSE(a.Equals(Box(otherBone)));
    EXPECT_FALSE(a.Equals(Box(a.Weights())));

    // Index hashes shifted as four values, weights by 5, 4, -4 and -3.
    BoneWeight h = {};
    h.set_boneIndex1(1);
    h.set_weight0(1.0f);   // 0x3F800000 << 5
    h.set_weight2(-2.0f);  // 0xC0000000 >> 4, arithmetic
    // Index 1 is shifted left by 2 and gives 4, the first weight overflows to 0xF0000000, and the
    // fields left at zero add nothing; the whole comes to 0x0C000004.
    EXPECT_EQ(uint32_t(h.GetHashCode()), 4u ^ (0x3F800000u << 5) ^ 0xFC000000u);
}
