/*
 * Checks the conversions between quaternions, matrices and Euler angles, then the builders and
 * blends that work on directions, and finally the conversion of floats to half precision. Most
 * tests turn a rotation into a matrix, apply it to a known vector and compare the result within a
 * tolerance, because two quaternions or two sets of angles can describe one rotation. Tables hold
 * the special inputs, such as zero, parallel, opposite and non-finite vectors, and fixed seeds
 * make the random inputs repeat. The helpers at the top build quaternions, rotate vectors and
 * compare by component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/HalfConverter.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"

namespace
{
const float kPi = 3.14159265358979f;

// Uses half the angle, as a unit quaternion stores sin(angle/2) along the axis and cos(angle/2) in
// w. The axis must have length 1, or the result is not a unit quaternion. A quarter turn about z
// gives (0, 0, 0.7071, 0.7071).
Quaternionf AxisAngleQuaternion(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// Goes through the matrix, so a check made with it depends on QuaternionToMatrix3x3 as well as on
// the function under test.
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m.MultiplyVector3(v);
}

// The tolerance is absolute and applies to each component on its own. A tolerance of 0 demands
// equal values.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares the signs too, so q and -q do not match here. A caller that accepts either must align
// them first.
void ExpectNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The trace of a rotation matrix is 4w² - 1, so it is positive only while |w| is above 0.5. The
// half turns have w = 0 and trace -1, and the three rows with a named largest component keep |w|
// small, so the conversion has to start from the largest diagonal element.
TEST(Rotations, QuaternionMatrixRoundTripTakesEveryBranch)
{
    const Quaternionf cases[] = {
        Quaternionf(0, 0, 0, 1),                           // trace > 0
        Quaternionf(1, 0, 0, 0),                           // half turn about x: i = 0
        Quaternionf(0, 1, 0, 0),                           // about y: i = 1
        Quaternionf(0, 0, 1, 0),                           // about z: i = 2
        Normalize(Quaternionf(0.9f, 0.1f, -0.3f, 0.05f)),  // x largest
        Normalize(Quaternionf(-0.2f, 0.8f, 0.3f, 0.1f)),   // y largest
        Normalize(Quaternionf(0.2f, -0.3f, 0.9f, -0.1f)),  // z largest
        AxisAngleQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f),
    };
    for (const Quaternionf& q : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back = MatrixToQuaternion(m);
        // q and -q are the same rotation.
        if (Dot(back, q) < 0.0f)
            back = Quaternionf(-back.x, -back.y, -back.z, -back.w);
        ExpectNear(back, q, 2e-6f);
    }
    // The half turn about x comes back exactly.
    Matrix3x3f halfTurn;
    // diag(1, -1, -1) is the half turn about x written without sines or cosines. No rounding
    // enters, so the comparison can be exact.
    halfTurn.SetScale(Vector3f(1.0f, -1.0f, -1.0f));
    EXPECT_EQ(MatrixToQuaternion(halfTurn), Quaternionf(1, 0, 0, 0));
}

TEST(Rotations, QuaternionToMatrix4x4HasNoTranslation)
{
    Quaternionf q = AxisAngleQuaternion(Vector3f(0, 0, 1), kPi / 2);
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    ExpectNear(m.MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 1e-6f);
    // Matrices are stored by columns: elements 12 to 14 hold the translation and 15 is the corner,
    // which must be 1 for points to transform without scaling.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
    ExpectNear(Matrix4x4ToQuaternion(m), q, 1e-6f);
}

TEST(Rotations, EulerAnglesApplyZThenXThenY)
{
    // A turn of 90° has a half angle of 45°, and sin 45° = cos 45° = 0.7071068 fills both y and w.
    ExpectNear(EulerToQuaternion(Vector3f(0, kPi / 2, 0)),
               Quaternionf(0, 0.7071068f, 0, 0.7071068f), 1e-7f);
    ExpectNear(QuaternionToEuler(EulerToQuaternion(Vector3f(0, kPi / 2, 0))),
               Vector3f(0, kPi / 2, 0), 1e-5f);

    // About x by 90° takes y to z; then about y by 90° takes z to x.
    ExpectNear(Rotate(EulerToQuaternion(Vector3f(kPi / 2, kPi / 2, 0)), Vector3f(0, 1, 0)),
               Vector3f(1, 0, 0), 1e-6f);
    // About z by 90° takes x to y first; then about x by 90° takes y to z.
    ExpectNear(Rotate(EulerToQuaternion(Vector3f(kPi / 2, 0, kPi / 2)), Vector3f(1, 0, 0)),
               Vector3f(0, 0, 1), 1e-6f);
}

TEST(Rotations, EulerRoundTripAwayFromGimbal)
{
    std::mt19937 engine(11);
    // The x angle stays within ±1.4, short of π/2 = 1.5708, where the y and z angles turn about
    // the same axis and can no longer be told apart.
    std::uniform_real_distribution<float> full(0.0f, 6.28f), pitch(-1.4f, 1.4f);
    for (int i = 0; i < 1000; ++i)
    {
        float x = pitch(engine);
        // A negative x angle moves up by one turn, so -1 becomes about 5.283. This flips the sign
        // of the quaternion but keeps the rotation.
        Vector3f euler(x < 0 ? x + 2 * kPi : x, full(engine), full(engine));
        // Rotating x and y is enough to compare two rotations, since the image of z is the cross
        // product of the other two.
        Vector3f back = QuaternionToEuler(EulerToQuaternion(euler));
        // Compare rotations, not angles: near 0 and 2π both are fine.
        for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0)})
            ExpectNear(Rotate(EulerToQuaternion(back), v), Rotate(EulerToQuaternion(euler), v),
                       1e-5f);
        // The angles must come back within one turn. The lower limit leaves a little slack for
        // values that round to just below zero.
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(back[k], -0.0001f);
            EXPECT_LT(back[k], 2 * kPi);
        }
    }
}

TEST(Rotations, EulerAnglesWrapIntoOneTurn)
{
    // A turn of -10° has to come back as 350°, which is 6.1086524 radians.
    Vector3f euler = QuaternionToEuler(AxisAngleQuaternion(Vector3f(0, 1, 0), -10.0f * kPi / 180));
    EXPECT_NEAR(euler.y, 6.1086524f, 1e-5f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-6f);
}

TEST(Rotations, MatrixToEulerGimbalCases)
{
    struct Case
    {
        float angle;
        float x;
    };
    // With x at ±90° the function returns false but still fills in usable angles, with z exactly
    // 0. The x angle is compared exactly, and -π/2 is reported as 3π/2 = 4.712389.
    const Case cases[] = {{kPi / 2, 1.5707964f}, {-kPi / 2, 4.712389f}};
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetAxisAngle(Vector3f(1, 0, 0), c.angle);
        Vector3f euler;
        EXPECT_FALSE(MatrixToEuler(m, euler));
        EXPECT_EQ(euler.x, c.x);
        EXPECT_EQ(euler.z, 0.0f);
        EXPECT_NEAR(euler.y, 0.0f, 1e-6f);
    }
    Matrix3x3f regular;
    regular.SetAxisAngle(Vector3f(1, 0, 0), 1.0f);
    Vector3f euler;
    EXPECT_TRUE(MatrixToEuler(regular, euler));
    EXPECT_NEAR(euler.x, 1.0f, 1e-6f);
}

// The two functions fail differently: LookRotationToMatrix returns false and writes the identity,
// while LookRotationToQuaternion returns false and leaves its output as it was. A caller that
// ignores the result gets no rotation from the first and its own old value from the second.
TEST(Rotations, LookRotation)
{
    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(2, 0, 0), Vector3f(0, 1, 0), m));
    // Looking along +x: a quarter turn about y (z goes to x).
    ExpectNear(m.MultiplyVector3(Vector3f(0, 0, 1)), Vector3f(1, 0, 0), 1e-6f);
    ExpectNear(m.MultiplyVector3(Vector3f(0, 1, 0)), Vector3f(0, 1, 0), 1e-6f);

    struct Case
    {
        Vector3f forward, up;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Degenerate: a zero forward, up along forward, and any input that is not finite.
    const Case failures[] = {
        {{0, 0, 0}, {0, 1, 0}},   {{0, 3, 0}, {0, 1, 0}},   {{1, 1, 0}, {2, 2, 0}},
        {{nan, 0, 1}, {0, 1, 0}}, {{0, 0, inf}, {0, 1, 0}}, {{1, -inf, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, nan, 0}}, {{0, 0, 1}, {inf, 1, 0}},
    };
    for (const Case& c : failures)
    {
        // Filled with 5 so that elements left over from an earlier call cannot pass for the
        // identity.
        for (float& e : m.m_Data)
            e = 5.0f;
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, m));
        Matrix3x3f identity;
        identity.SetIdentity();
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(m[i], identity[i]);

        // Four distinct values that are not a unit quaternion, so a write by the failing call
        // would show.
        Quaternionf q(1, 2, 3, 4);
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, q));
        EXPECT_EQ(q, Quaternionf(1, 2, 3, 4));
    }

    Quaternionf q;
    // Looking along -z with y up is a half turn about y. Its quaternion may have either sign, so
    // the rotated vector is compared instead.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, -1), Vector3f(0, 1, 0), q));
    ExpectNear(Rotate(q, Vector3f(0, 0, 1)), Vector3f(0, 0, -1), 1e-6f);
}

TEST(Rotations, FromToRotation)
{
    std::mt19937 engine(12);
    std::normal_distribution<float> normal;
    std::vector<std::pair<Vector3f, Vector3f>> pairs = {
        {{1, 0, 0}, {1, 0, 0}},  {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}},
        {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {0, 1, 0}},
    };
    for (int i = 0; i < 200; ++i)
    {
        Vector3f from = Normalize(Vector3f(normal(engine), normal(engine), normal(engine)));
        Vector3f to = Normalize(Vector3f(normal(engine), normal(engine), normal(engine)));
        pairs.push_back({from, to});
        // For opposite directions the cross product is zero and gives no axis, so the function has
        // to pick a perpendicular one itself. Pairing each random direction with its negative
        // tests this away from the coordinate axes too.
        pairs.push_back({from, -from});
    }
    for (const auto& [from, to] : pairs)
    {
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        ExpectNear(m.MultiplyVector3(from), to, 2e-5f);
        // A rotation: orthonormal with determinant +1.
        Matrix4x4f wide(m);
        // A mirroring matrix could also carry from onto to, but its determinant would be -1.
        EXPECT_NEAR(wide.GetDeterminant(), 1.0, 1e-4);
    }
}

TEST(Rotations, Slerp)
{
    Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    // Represents the same rotation as q with a dot product of -1. Slerp has to take the short way,
    // so the result stays at q even for t = 1, where the literal end would be minus.
    Quaternionf minus(-q.x, -q.y, -q.z, -q.w);
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectNear(Slerp(q, minus, t), q, 1e-7f);

    // Far apart: the true spherical path.
    Quaternionf identity = Quaternionf::Identity();
    Quaternionf quarter = AxisAngleQuaternion(Vector3f(0, 0, 1), kPi / 2);
    ExpectNear(Slerp(identity, quarter, 0.5f), AxisAngleQuaternion(Vector3f(0, 0, 1), kPi / 4),
               1e-6f);
    ExpectNear(Slerp(identity, quarter, 0.25f), AxisAngleQuaternion(Vector3f(0, 0, 1), kPi / 8),
               1e-6f);

    // Close (dot 0.96): the normalised linear path, off the spherical one.
    float half = std::acos(0.96f);
    // With t = 0.25 the linear blend is (0.07, 0, 0, 0.99), and dividing by its length 0.99247
    // gives x = 0.07053. The spherical path would give sin(0.07095) = 0.07089, far enough away for
    // the check below to tell them apart.
    Quaternionf close(std::sin(half), 0, 0, 0.96f);
    Quaternionf result = Slerp(identity, close, 0.25f);
    float linearX =
        0.25f * std::sin(half) /
        std::sqrt(std::pow(0.25f * std::sin(half), 2.0f) + std::pow(0.75f + 0.25f * 0.96f, 2.0f));
    EXPECT_NEAR(result.x, linearX, 1e-6f);
    EXPECT_GT(std::fabs(result.x - std::sin(half * 0.25f)), 1e-5f);

    // The dot product is cos 45°, half the rotation angle, so the function has to double the arc
    // cosine to reach 90°.
    EXPECT_NEAR(QuaternionAngle(identity, quarter), kPi / 2, 1e-6f);
    // |q1·q2| above 1 (rounding) is clamped: no NaN.
    EXPECT_EQ(QuaternionAngle(identity, Quaternionf(0, 0, 0, -1.0000001f)), 0.0f);
}

TEST(Rotations, SlerpVector3)
{
    // Opposite vectors do not fix a plane to turn in. The expected value settles the choice: from
    // x to -x the path goes through -z.
    ExpectNear(SlerpVector3(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f), Vector3f(0, 0, -1),
               1e-6f);
    // Direction and length both interpolate.
    ExpectNear(SlerpVector3(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5f),
               Vector3f(3 * 0.70710677f, 3 * 0.70710677f, 0), 1e-5f);
    // Degenerate input falls back to the straight line.
    ExpectNear(SlerpVector3(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f), Vector3f(0, 1, 0), 0.0f);
    // Vectors with the same direction leave no angle to turn through, so the plain blend (1 + 3) /
    // 2 = 2 must come out exactly.
    ExpectNear(SlerpVector3(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), Vector3f(2, 0, 0), 0.0f);
}

TEST(Rotations, OrthoNormalize)
{
    struct Case
    {
        Vector3f a, b, expectedA, expectedB;
    };
    // The first vector keeps its direction and the second loses the part along it: (5, 1, 0)
    // against y leaves (5, 0, 0), then (1, 0, 0). A zero first vector becomes the x axis, and a
    // second vector parallel to the first is replaced by a perpendicular one.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 3}, {0, 0, 1}, {0, 0, 1}, {0, -1, 0}},
        {{0, 3, 0}, {5, 1, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Vector3f a = c.a, b = c.b;
        OrthoNormalize(a, b);
        ExpectNear(a, c.expectedA, 1e-7f);
        ExpectNear(b, c.expectedB, 1e-7f);
    }
    EXPECT_NEAR(Dot(OrthoNormalVector(Vector3f(0.3f, 0.4f, 0.5f)), Vector3f(0.3f, 0.4f, 0.5f)),
                0.0f, 1e-7f);
}

TEST(Rotations, NormalizeRobust)
{
    struct Case
    {
        Vector3f v, expected;
        float inverseLength;
    };
    // A component that is tiny beside the largest counts as zero, so (3e-6, 0, 2) gives exactly z
    // and 1/2. Squaring 1e30 would overflow a float, so the vector has to be scaled before its
    // length is taken. Vectors that are zero or too short give the y axis with an inverse length
    // of 0, which a caller can test for.
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}, 0.0f},
        {{3e-6f, 0, 2}, {0, 0, 1}, 0.5f},
        {{-4, 0, 0}, {-1, 0, 0}, 0.25f},
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 0.2f},
        {{0, -3, 4}, {0, -0.6f, 0.8f}, 0.2f},
        {{1e30f, 1e30f, 0}, {0.70710677f, 0.70710677f, 0}, 7.0710677e-31f},
        {{1e-6f, -1e-6f, 0}, {0, 1, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Preset to -1 so that the expected 0 has to be written by the call.
        float inverseLength = -1.0f;
        Vector3f r = NormalizeRobust(c.v, inverseLength);
        ExpectNear(r, c.expected, 1e-7f);
        EXPECT_FLOAT_EQ(inverseLength, c.inverseLength);
    }
}

TEST(HalfConverter, ConvertsByTruncation)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Extra mantissa bits are dropped: 65535 becomes 0x7BFF, the largest finite half, where
    // rounding to nearest would give infinity. Below 2^-14 the result is a denormal in steps of
    // 2^-24, so 0.999 · 1024 = 1022.98 gives 1022 = 0x3FE. Values under 2^-24 become zero, and a
    // negative zero keeps its sign bit.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65536.0f, 0x7C00},
        {65504.0f, 0x7BFF},
        {65535.0f, 0x7BFF},
        {1e-8f, 0x0000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},
        {0.999f * std::ldexp(1.0f, -14), 0x03FE},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
    };
    // Starts zeroed, with m_Initialized at 0, so its first Convert has to build the tables.
    HalfConverter fresh = {};
    for (const Case& c : cases)
    {
        EXPECT_EQ(g_HalfConverter.Convert(c.value), c.half) << c.value;
        EXPECT_EQ(fresh.Convert(c.value), c.half) << c.value;  // built on first use
    }
    EXPECT_EQ(fresh.m_Initialized, 1);
    // Compares the tables and the flag byte by byte, so building on first use must give the same
    // content as the global converter.
    EXPECT_EQ(0, std::memcmp(&fresh, &g_HalfConverter, sizeof(fresh)));
}

TEST(ColorSpace, UnknownWithoutPlayerSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
}
}  // namespace
