/*
 * Checks the numeric behaviour of the script-side Quaternion and Matrix4x4: bit for bit where a
 * result has to pass through unchanged or match the engine, and within a tolerance where
 * trigonometry rounds. Matrices are built with FromRows, so their literals read row by row
 * although the storage runs down the columns. Bad indices are observed through the managed
 * exception they raise, and the zero look direction through the log report it leaves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

using namespace TavixEngine;
using namespace ScriptingAPITests;

namespace
{
// Value i goes to row i / 4 and column i % 4: the seventh value (i = 6) lands in row 1, column 2.
// A list shorter than 16 leaves the remaining entries zero.
Matrix4x4 FromRows(std::initializer_list<float> rowByRow)
{
    Matrix4x4 m = {};
    int i = 0;
    for (float v : rowByRow)
    {
        m.set_Item(i / 4, i % 4, v);
        ++i;
    }
    return m;
}

// Compares component by component, so q and -q count as different although they turn points alike.
// A tolerance of 0 demands equal values, but still lets +0 match -0.
void ExpectNear(Quaternion a, Quaternion b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}
}  // namespace

TEST(Quaternion, InequalityByDotProduct)
{
    Quaternion q = Quaternion::AngleAxis(30.0f, {0, 1, 0});
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_FALSE(q != q);
    // The negated quaternion describes the same rotation, yet its dot product with q is about -1
    // instead of 1, so the operator reports a difference.
    EXPECT_TRUE(q != negated);
    // About one axis the dot product is the cosine of half the angle between the rotations. One
    // degree apart gives cos(0.5°), about 0.99996, which is told apart; 0.01 degree gives about 1
    // - 4e-9, closer to 1 than a float can express.
    EXPECT_TRUE(q != Quaternion::AngleAxis(31.0f, {0, 1, 0}));
    EXPECT_FALSE(q != Quaternion::AngleAxis(30.01f, {0, 1, 0}));
}

TEST(Quaternion, IdentityProductsAreExact)
{
    // The squared length is 0.63, not 1, so a product that normalised its result would change
    // these bits.
    Quaternion p{0.1f, -0.7f, 0.3f, 0.2f};
    Quaternion r = Quaternion::get_identity() * p;
    EXPECT_EQ(Bits(r.x), Bits(p.x));
    EXPECT_EQ(Bits(r.y), Bits(p.y));
    EXPECT_EQ(Bits(r.z), Bits(p.z));
    EXPECT_EQ(Bits(r.w), Bits(p.w));
    Vector3 v{1.5f, -2, 7};
    Vector3 rotated = Quaternion::get_identity() * v;
    EXPECT_TRUE(rotated.EqualsValue(v));
}

TEST(Quaternion, EulerConvertsDegreesForTheEngine)
{
    // (0, 90, 0) degrees reach the engine as (0, 1.57079637, 0) radians.
    Quaternionf expected = EulerToQuaternion(Vector3f(0.0f, 1.57079637f, 0.0f));
    Quaternion q = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_EQ(Bits(q.x), Bits(expected.x));
    EXPECT_EQ(Bits(q.y), Bits(expected.y));
    EXPECT_EQ(Bits(q.w), Bits(expected.w));

    Vector3 back = q.get_eulerAngles();
    EXPECT_NEAR(back.y, 90.0f, 1e-3f);
    // A quaternion too short to normalise reads as the identity.
    Vector3 none = Quaternion{0, 0, 0, 0}.get_eulerAngles();
    // The squared magnitude is zero only when all three angles are, so one check covers them.
    EXPECT_EQ(none.get_sqrMagnitude(), 0.0f);
}

TEST(Quaternion, EngineCallsOfRotations)
{
    // An axis without a direction gives the identity exactly, not NaN from a division by zero
    // length.
    ExpectNear(Quaternion::AngleAxis(90.0f, {0, 0, 0}), Quaternion::get_identity(), 0.0f);
    // The axis of length 2 is normalised first. Half of 180 degrees has sine 1 and cosine 0,
    // giving (0, 0, 1, 0) up to rounding.
    ExpectNear(Quaternion::AngleAxis(180.0f, {0, 0, 2}), {0, 0, 1, 0}, 1e-6f);
    // Only the signs of x, y and z change; there is no division by the squared length, here 30.
    // The result is therefore a true inverse only for unit quaternions.
    ExpectNear(Quaternion::Inverse({1, 2, 3, 4}), {-1, -2, -3, 4}, 0.0f);

    Quaternion a = Quaternion::get_identity();
    Quaternion b = Quaternion::AngleAxis(90.0f, {0, 1, 0});
    // The blend factor is clamped to 0..1, so 3 gives b and -1 gives a.
    ExpectNear(Quaternion::Slerp(a, b, 3.0f), b, 1e-6f);
    ExpectNear(Quaternion::Slerp(a, b, -1.0f), a, 1e-6f);

    Vector3 forward = Quaternion::LookRotation({1, 0, 0}) * Vector3{0, 0, 1};
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    // Forward parallel to up: the rotation from (0, 0, 1) to forward.
    Vector3 up = Quaternion::LookRotation({0, 3, 0}, {0, 1, 0}) * Vector3{0, 0, 1};
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
}

TEST(Quaternion, LookRotationOfZeroLogsAndGivesIdentity)
{
    ExpectNear(Quaternion::LookRotation({0, 0, 0}), Quaternion::get_identity(), 0.0f);
    std::vector<TestLog::Report> reports = TestLog::Reports();
    // Stops the test on a wrong count, because reports[0] below needs an element to exist.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(reports[0].type, kLogTypeLog);
}

TEST(Matrix4x4, IndexingByStorageOrder)
{
    // Each literal is the storage index its cell must have, row + 4 * column: row 1, column 2
    // holds 1 + 8 = 9. Reading index i must then give i.
    Matrix4x4 m = FromRows({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.get_Item(i), float(i));
    EXPECT_EQ(m.get_Item(1, 0), 1.0f);
    EXPECT_EQ(m.m10, 1.0f);
    EXPECT_TRUE(m.GetColumn(1).EqualsValue({4, 5, 6, 7}));
    EXPECT_TRUE(m.GetRow(1).EqualsValue({1, 5, 9, 13}));

    const char* kIndexError = "System.IndexOutOfRangeException";
    EXPECT_EQ(ThrownClass([&] { m.get_Item(16); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { m.set_Item(-1, 0.0f); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { m.get_Item(0, 4); }), kIndexError);
    EXPECT_EQ(ThrownClass([&] { m.SetColumn(4, {}); }), kIndexError);

    m.SetRow(2, {-1, -2, -3, -4});
    EXPECT_TRUE(m.GetRow(2).EqualsValue({-1, -2, -3, -4}));
    // Row 2, column 3 is the last value written, which ties SetRow to the named fields.
    EXPECT_EQ(m.m23, -4.0f);
}

TEST(Matrix4x4, PointsAndVectors)
{
    // The row of nines shows which calls read the last row. MultiplyPoint3x4 skips it but adds the
    // translation, so x = 2 + 1 = 3; MultiplyVector skips both, so x = 2.
    Matrix4x4 m = FromRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 9, 9, 9, 9});
    Vector3 p{1, 1, 1};
    EXPECT_TRUE(m.MultiplyPoint3x4(p).EqualsValue({3, 5, 7}));
    EXPECT_TRUE(m.MultiplyVector(p).EqualsValue({2, 3, 4}));
    // w = 9 + 9 + 9 + 9
    Vector3 projected = m.MultiplyPoint(p);
    EXPECT_FLOAT_EQ(projected.x, 3.0f / 36.0f);

    // With a last row of (0, 0, 0, 1), w is 1 and the division changes nothing, so both point
    // forms agree.
    Matrix4x4 affine = FromRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1});
    EXPECT_TRUE(affine.MultiplyPoint(p).EqualsValue(affine.MultiplyPoint3x4(p)));

    Matrix4x4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix4x4 b = FromRows({1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2});
    Matrix4x4 product = a * b;  // swaps columns 1 and 2, doubles column 3
    EXPECT_TRUE(product.GetRow(0).EqualsValue({1, 3, 2, 8}));
    EXPECT_TRUE(product.GetRow(3).EqualsValue({13, 15, 14, 32}));
    // The vector picks column 0 plus column 3: 1 + 4 = 5 in the first row, 5 + 8 = 13 in the
    // second.
    EXPECT_TRUE((a * Vector4{1, 0, 0, 1}).EqualsValue({5, 13, 21, 29}));

    Matrix4x4 s = Matrix4x4::Scale({2, 3, 4});
    EXPECT_TRUE(s.GetRow(3).EqualsValue({0, 0, 0, 1}));
    EXPECT_EQ(s.m22, 4.0f);
}

TEST(Matrix4x4, InversionThroughTheEngine)
{
    // The second row is twice the first, so the determinant is zero and no inverse exists.
    Matrix4x4 singular = FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1});
    // Starts as the identity so that the zero matrix seen after the failed inversion must have
    // been written by Invert.
    Matrix4x4 result = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(singular, result));
    EXPECT_TRUE(result == Matrix4x4::get_zero());
    EXPECT_TRUE(singular.get_inverse() == Matrix4x4::get_zero());
    EXPECT_EQ(singular.m01, 2.0f);  // the caller's matrix is never written

    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(40.0f, {0, 0, 1}), {2, 2, 2});
    EXPECT_TRUE(Matrix4x4::Invert(trs, result));
    // The product carries rounding errors; this holds because the matrix == tolerates small
    // differences.
    EXPECT_TRUE(result * trs == Matrix4x4::get_identity());
    EXPECT_TRUE(trs.get_transpose().GetRow(3).EqualsValue(trs.GetColumn(3)));

    Matrix4x4 nearly = Matrix4x4::get_identity();
    // The identity check allows a deviation of 0.00001 in either direction; 0.0000101 is already
    // too much.
    nearly.m01 = 0.00001f;
    nearly.m32 = -0.00001f;
    EXPECT_TRUE(nearly.get_isIdentity());
    nearly.m01 = 0.0000101f;
    EXPECT_FALSE(nearly.get_isIdentity());

    Matrix4x4 moved;
    moved.SetTRS({5, 6, 7}, Quaternion::get_identity(), {1, 1, 1});
    EXPECT_TRUE(moved.GetColumn(3).EqualsValue({5, 6, 7, 1}));
    EXPECT_EQ(Matrix4x4::Ortho(-1, 1, -1, 1, -1, 1).m00, 1.0f);
    // The vertical scale is 1 / tan(half the field of view), and tan(45°) is 1.
    EXPECT_NEAR(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f).m11, 1.0f, 1e-6f);
}

TEST(Matrix4x4, EqualityHashAndTexts)
{
    Matrix4x4 a = Matrix4x4::get_identity();
    Matrix4x4 b = a;
    // A difference of about 5e-6 passes the tolerant ==, but not Equals, which compares exactly.
    // At 2e-5 the operator tells the matrices apart too.
    b.m33 = 1.000005f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(Box(b)));
    EXPECT_TRUE(a.Equals(Box(a)));
    b.m33 = 1.00002f;
    EXPECT_TRUE(a != b);

    // Column i's Vector4 hash, combined as four floats are.
    Matrix4x4 c = Matrix4x4::get_zero();
    c.m30 = -1.0f;  // column 0 hashes as Vector4 (0, 0, 0, -1): 0xDFC00000
    EXPECT_EQ(uint32_t(c.GetHashCode()), 0xDFC00000u);
    c = Matrix4x4::get_zero();
    c.m03 = -2.0f;  // column 3 hashes as 0xC0000000, shifted right by one
    // The shift is arithmetic and copies the sign bit: 0xC0000000 becomes 0xE0000000, where a
    // logical shift would give 0x60000000.
    EXPECT_EQ(uint32_t(c.GetHashCode()), 0xE0000000u);

    // Tabs separate the columns and each row ends in a line feed, the last one included. Without a
    // format, five decimals are written.
    EXPECT_EQ(Text(Matrix4x4::get_identity().ToString()), "1.00000\t0.00000\t0.00000\t0.00000\n"
                                                          "0.00000\t1.00000\t0.00000\t0.00000\n"
                                                          "0.00000\t0.00000\t1.00000\t0.00000\n"
                                                          "0.00000\t0.00000\t0.00000\t1.00000\n");
    Matrix4x4 rows = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(Text(rows.ToString(System::String::New("F0"))),
              "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n13\t14\t15\t16\n");
    EXPECT_EQ(Text((Quaternion{0, 0, 0, 1}).ToString()), Text((Vector4{0, 0, 0, 1}).ToString()));
}
