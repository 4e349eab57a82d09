/*
 * Checks the script vectors at the points where float behaviour matters: thresholds, NaN, signed
 * zeros, clamped factors and out-of-range indices. Results that must be exact are compared by
 * their bits, those that pass through roots or trigonometry by a tolerance. Equality comes in two
 * kinds that are tested against each other, the tolerant operator and the exact Equals on a boxed
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

using namespace TavixEngine;
using namespace ScriptingAPITests;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Comparing bits tells +0 from -0 and lets a NaN match the same NaN, neither of which a float
// comparison does.
void ExpectBits(Vector3 actual, Vector3 expected)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x));
    EXPECT_EQ(Bits(actual.y), Bits(expected.y));
    EXPECT_EQ(Bits(actual.z), Bits(expected.z));
}
}  // namespace

TEST(Vector, NormalizeAtTheThreshold)
{
    struct Case
    {
        Vector3 v;
        Vector3 expected;
    };
    // Too short a vector becomes zero instead of being blown up to unit length. A NaN length ends
    // there too, because NaN is not greater than the threshold. The last case divides by its
    // length 5: 3 / 5 = 0.6.
    const Case cases[] = {
        {{1e-6f, 0, 0}, {0, 0, 0}},     {{2e-5f, 0, 0}, {1, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}},  // not greater than the threshold
        {{0, 0, 0}, {0, 0, 0}},         {{kNaN, 1, 0}, {0, 0, 0}},
        {{3, 0, -4}, {0.6f, 0, -0.8f}},
    };
    for (const Case& c : cases)
    {
        ExpectBits(Vector3::Normalize(c.v), c.expected);
        // The in-place form, the static form and the property must agree to the bit.
        Vector3 v = c.v;
        v.Normalize();
        ExpectBits(v, c.expected);
        ExpectBits(c.v.get_normalized(), c.expected);

        // Takes x and z because y is 0 in every case but the NaN one, so the length and the
        // expected values carry over to two dimensions.
        Vector2 v2{c.v.x, c.v.z};
        v2.Normalize();
        EXPECT_EQ(Bits(v2.x), Bits(c.expected.x));
        EXPECT_EQ(Bits(v2.y), Bits(c.expected.z));
    }
}

TEST(Vector, EqualityOperatorToleratesWhatEqualsDoesNot)
{
    Vector3 a{1, 2, 3};
    // Off by about 5e-6, which the operator accepts; the next one is off by about 2e-5, which it
    // does not.
    Vector3 close{1, 2, 3.000005f};
    Vector3 far{1, 2, 3.00002f};
    EXPECT_TRUE(a == close);
    EXPECT_FALSE(a != close);
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);
    EXPECT_FALSE(a.Equals(Box(close)));
    EXPECT_TRUE(a.Equals(Box(a)));

    // Exact equality still treats +0 and -0 as equal.
    EXPECT_TRUE((Vector3{0, 0, 0}).Equals(Box(Vector3{-0.0f, 0, 0})));
    EXPECT_FALSE((Vector3{kNaN, 0, 0}) == (Vector3{kNaN, 0, 0}));
    EXPECT_FALSE(a.Equals(nullptr));
    // The boxed type has to match: a Vector3 with z = 0 is not equal to a Vector2 with the same x
    // and y.
    EXPECT_FALSE((Vector2{1, 2}).Equals(Box(Vector3{1, 2, 0})));
    EXPECT_FALSE((Vector4{1, 2, 3, 4}).Equals(Box(Vector3{1, 2, 3})));
    EXPECT_TRUE((Vector4{1, 2, 3, 4}) == (Vector4{1, 2, 3, 4.000005f}));
    EXPECT_TRUE((Vector2{1, 2}) == (Vector2{1.000005f, 2}));
    EXPECT_FALSE((Vector2{1, 2}) == (Vector2{1.00002f, 2}));
}

TEST(Vector, NaNEqualsNaNUnderEquals)
{
    // Equals uses the float type's own equality, under which NaN equals NaN;
    // the operator compares distances, which NaN never passes.
    Vector3 n{kNaN, 1, 2};
    EXPECT_TRUE(n.Equals(Box(n)));
    EXPECT_FALSE(n == n);
    EXPECT_TRUE((Vector4{kNaN, 0, 0, 0}).Equals(Box(Vector4{kNaN, 0, 0, 0})));
    EXPECT_TRUE((Vector2{0, kNaN}).Equals(Box(Vector2{0, kNaN})));
}

TEST(Vector, Indexers)
{
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Vector4 v4{1, 2, 3, 4};
    EXPECT_EQ(v3.get_Item(2), 3.0f);
    EXPECT_EQ(v4.get_Item(3), 4.0f);
    v3.set_Item(0, 9.0f);
    EXPECT_EQ(v3.x, 9.0f);

    const char* kIndexError = "System.IndexOutOfRangeException";
    EXPECT_EQ(ThrownClass([&] { v2.get_Item(2); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { v2.set_Item(-1, 5.0f); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { v3.get_Item(3); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { v4.set_Item(4, 5.0f); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { v4.get_Item(INT32_MIN); }), kIndexError);
    // The rejected writes at 4 and -1 left the neighbouring components untouched.
    EXPECT_EQ(v4.w, 4.0f);
    EXPECT_EQ(v2.x, 1.0f);
}

// The bits are combined as x ^ (y << 2) ^ (z >> 2) ^ (w >> 1), as far as the vector has
// components. For (1, 2), 0x40000000 << 2 drops out of 32 bits, leaving the bits of x.
TEST(Vector, HashCodesShiftArithmetically)
{
    // 1.0 is 0x3F800000, 2.0 is 0x40000000, -2.0 is 0xC0000000, -1.0 is 0xBF800000.
    EXPECT_EQ(uint32_t((Vector2{1, 2}).GetHashCode()), 0x3F800000u);
    // The sign bit is copied in: 0xC0000000 >> 2 is 0xF0000000, not 0x30000000.
    EXPECT_EQ(uint32_t((Vector3{1, 0, -2}).GetHashCode()), 0x3F800000u ^ 0xF0000000u);
    EXPECT_EQ(uint32_t((Vector3{0, 1, 0}).GetHashCode()), 0xFE000000u);
    EXPECT_EQ(uint32_t((Vector4{0, 0, 0, -1}).GetHashCode()), 0xDFC00000u);
    EXPECT_EQ(uint32_t((Vector4{0, 0, -2, 0}).GetHashCode()), 0xF0000000u);
    // Equal values hash alike, +0 and -0 do not.
    EXPECT_EQ((Vector3{1, 2, 3}).GetHashCode(), (Vector3{1, 2, 3}).GetHashCode());
    // Equals calls these two equal although their hashes differ, so -0 and +0 can miss each other
    // in a hashed lookup.
    EXPECT_NE((Vector3{0, 0, 0}).GetHashCode(), (Vector3{-0.0f, 0, 0}).GetHashCode());
}

TEST(Vector, AngleMovementAndClamping)
{
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    // A zero vector has no direction; its dot product of 0 reads as a right angle.
    EXPECT_NEAR(Vector3::Angle({0, 0, 0}, {5, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle({2, 0, 0}, {7, 0, 0}), 0.0f);

    Vector3 target{3, 4, 0};
    // A step of 10 over a distance of 5 stops exactly on the target and does not overshoot.
    ExpectBits(Vector3::MoveTowards({0, 0, 0}, target, 10.0f), target);
    // The distance is zero here, so the target is returned without dividing by it.
    ExpectBits(Vector3::MoveTowards(target, target, 0.0f), target);
    Vector3 step = Vector3::MoveTowards({0, 0, 0}, target, 1.0f);
    EXPECT_NEAR(step.x, 0.6f, 1e-6f);
    EXPECT_NEAR(step.y, 0.8f, 1e-6f);
    // A negative step moves away from the target: -5 / 5 times (3, 4) gives (-3, -4).
    Vector3 away = Vector3::MoveTowards({0, 0, 0}, target, -5.0f);
    EXPECT_NEAR(away.x, -3.0f, 1e-6f);
    EXPECT_NEAR(away.y, -4.0f, 1e-6f);

    Vector3 clamped = Vector3::ClampMagnitude({30, 40, 0}, 5.0f);
    EXPECT_NEAR(clamped.x, 3.0f, 1e-6f);
    EXPECT_NEAR(clamped.y, 4.0f, 1e-6f);
    // A length equal to the limit is not rescaled, so the bits stay as they were.
    ExpectBits(Vector3::ClampMagnitude({3, 4, 0}, 5.0f), {3, 4, 0});

    ExpectBits(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6});
    ExpectBits(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, -1.0f), {0, 0, 0});
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f).y, 2.0f);
    EXPECT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(Vector3::Distance({0, 0, 0}, {2, 3, 6}), 7.0f);
    ExpectBits(Vector3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    // When a comparison involves NaN, the second argument is taken: Min drops the NaN in its first
    // argument, while Max returns the one in its second.
    ExpectBits(Vector3::Min({1, -1, kNaN}, {0, 5, 2}), {0, -1, 2});
    ExpectBits(Vector3::Max({1, -1, 2}, {0, 5, kNaN}), {1, 5, kNaN});
}

TEST(Vector, SlerpClampsTAndKeepsLength)
{
    // Opposite vectors define no single plane to turn in, and a linear blend would pass through
    // zero. The halfway result must still have length 1 and be perpendicular to both.
    Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.get_magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    ExpectBits(Vector3::Slerp({2, 0, 0}, {0, 3, 0}, 7.0f),
               Vector3::Slerp({2, 0, 0}, {0, 3, 0}, 1.0f));
    // A zero vector gives the linear blend.
    ExpectBits(Vector3::Slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0});
}

TEST(Vector, Conversions)
{
    Vector3 v{1, 2, 3};
    Vector2 v2 = Vector2::FromVector3(v);
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.y, 2.0f);
    ExpectBits(v2.ToVector3(), {1, 2, 0});
    Vector4 v4 = Vector4::FromVector3(v);
    EXPECT_EQ(v4.w, 0.0f);
    EXPECT_EQ(Vector4::FromVector2(v2).z, 0.0f);
    Vector3 xy;
    // Calls the two-argument constructor on an existing value; z becomes 0.
    xy.ctor(5.0f, 6.0f);
    ExpectBits(xy, {5, 6, 0});
}

TEST(Vector, Texts)
{
    EXPECT_EQ(Text((Vector2{1, -2.26f}).ToString()), "(1.0, -2.3)");
    EXPECT_EQ(Text((Vector3{1, 2.26f, -3}).ToString()), "(1.0, 2.3, -3.0)");
    EXPECT_EQ(Text((Vector3{1, 2.26f, -3}).ToString(System::String::New("F3"))),
              "(1.000, 2.260, -3.000)");
    // N1 groups thousands with a comma, while NaN is written as a word whatever the format.
    EXPECT_EQ(Text((Vector3{1500, 0.5f, kNaN}).ToString(System::String::New("N1"))),
              "(1,500.0, 0.5, NaN)");
    EXPECT_EQ(Text((Vector4{0, 1, 2, 3}).ToString()), "(0.0, 1.0, 2.0, 3.0)");
}
