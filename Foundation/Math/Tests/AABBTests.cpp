/*
 * Checks axis-aligned boxes: point queries, containment, corner order, transforms and the
 * serialized fields. Most tests start from one shared box with whole-number bounds, so
 * untransformed results are compared exactly, while rotated ones get a tolerance. The transform
 * tests play several routes to the same box against each other: matrix, position with rotation,
 * and bounding of the moved corners. One of them demands equal bits instead of near values, so a
 * faster route may not differ from the plain one even in the sign of a zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/Tests/MathTestUtilities.h"

namespace
{
// Centre and extent are equal, which puts the lower corner exactly at the origin; the containment
// case with AABB::zero relies on that.
const AABB kBox(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 2.0f, 3.0f));  // 0..2, 0..4, 0..6

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(AABB, DistanceClosestPointAndInside)
{
    // The distance is the sum of squared overshoots per axis: (3, 5, -1) is 1 past x = 2, 1 past y
    // = 4 and 1 below z = 0, giving 3. Points on the surface count as inside, with distance 0.
    struct Case
    {
        Vector3f point;
        float sqrDistance;
        Vector3f closest;
        bool inside;
    };
    const Case cases[] = {
        {{1, 2, 3}, 0, {1, 2, 3}, true},    // centre
        {{2, 4, 6}, 0, {2, 4, 6}, true},    // a corner, on the surface
        {{0, 1, 1}, 0, {0, 1, 1}, true},    // on a face
        {{3, 2, 3}, 1, {2, 2, 3}, false},   // beyond +x
        {{-2, 2, 3}, 4, {0, 2, 3}, false},  // beyond -x
        {{3, 5, -1}, 3, {2, 4, 0}, false},  // beyond a corner
        {{1, 2, 6.5f}, 0.25f, {1, 2, 6}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CalculateSqrDistancePointAABB(c.point, kBox), c.sqrDistance);
        Vector3f closest;
        // A squared distance can't be negative, so an output left unwritten shows up.
        float sqrDistance = -1.0f;
        CalculateClosestPoint(c.point, kBox, closest, sqrDistance);
        EXPECT_EQ(sqrDistance, c.sqrDistance);
        EXPECT_EQ(closest, c.closest);
        EXPECT_EQ(kBox.IsInside(c.point), c.inside);
    }
}

TEST(AABB, Containment)
{
    struct Case
    {
        AABB inner;
        bool contained;
    };
    // Bounds may touch, so the box contains itself. The third case reaches z = 6.5 where the box
    // ends at 6, and the fourth reaches x = 2.5 where it ends at 2.
    const Case cases[] = {
        {kBox, true},
        {AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)), true},
        {AABB(Vector3f(1, 2, 3), Vector3f(1.0f, 2.0f, 3.5f)), false},
        {AABB(Vector3f(1.5f, 2, 3), Vector3f(1.0f, 2.0f, 3.0f)), false},
        {AABB::zero, true},  // the point (0, 0, 0) is a corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsContainedInAABB(c.inner, kBox), c.contained);
}

TEST(AABB, TransformWithRotationOf45Degrees)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0, 0, 3.14159265f / 4));
    Matrix4x4f m;
    m.SetTR(Vector3f(10, 0, 0), q);
    AABB box(Vector3f(1, 0, 0), Vector3f(1, 1, 0)), result;
    TransformAABB(box, m, result);
    // Each rotated extent is cos 45° · 1 + sin 45° · 1 = √2. The box is flat in z and must stay
    // so. The centre (1, 0, 0) turns to (0.7071, 0.7071, 0) before the translation adds 10 to x.
    ExpectNear(result.m_Extent, Vector3f(std::sqrt(2.0f), std::sqrt(2.0f), 0), 1e-6f);
    ExpectNear(result.m_Center, Vector3f(10 + 0.70710677f, 0.70710677f, 0), 1e-6f);

    AABB viaRotation;
    TransformAABBWithPositionRotation(box, Vector3f(10, 0, 0), q, viaRotation);
    ExpectNear(viaRotation.m_Center, result.m_Center, 1e-6f);
    ExpectNear(viaRotation.m_Extent, result.m_Extent, 1e-6f);

    // The slow form bounds the transformed corners: the same box here.
    AABB slow;
    // The corners span x 0..2 and y -1..1; turned, their x runs from -0.7071 to 2.1213, again
    // centre 0.7071 and extent √2 before the translation.
    TransformAABBSlow(box, m, slow);
    ExpectNear(slow.m_Center, result.m_Center, 1e-5f);
    ExpectNear(slow.m_Extent, result.m_Extent, 1e-5f);
}

TEST(AABB, InverseTransformUndoesTheCentre)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f));
    Vector3f position(3, -2, 5);
    AABB world, local;
    TransformAABBWithPositionRotation(kBox, position, q, world);
    // Only the centre survives the round trip. The world box already encloses the turned one, and
    // turning it back encloses that again, so extents are checked as lower bounds, with slack for
    // rounding.
    InverseTransformAABB(world, position, q, local);
    ExpectNear(local.m_Center, kBox.m_Center, 1e-5f);
    // Rotating a box twice only grows it.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_GE(local.m_Extent[axis], kBox.m_Extent[axis] - 1e-5f);
}

TEST(AABB, CornersInTheirOrder)
{
    Vector3f corners[8];
    // The two corner functions number differently: here corner 2 is (0, 4, 0), while
    // GetMinMaxAABBCorners goes round the face and has (2, 4, 0) there. Code that uses corner
    // indices can't swap one for the other.
    GetAABBCorners(kBox, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[1], Vector3f(2, 0, 0));
    EXPECT_EQ(corners[2], Vector3f(0, 4, 0));
    EXPECT_EQ(corners[7], Vector3f(2, 4, 6));

    MinMaxAABB minMax(Vector3f(0, 0, 0), Vector3f(2, 4, 6));
    GetMinMaxAABBCorners(minMax, corners);
    const Vector3f expected[8] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0},
                                  {0, 0, 6}, {2, 0, 6}, {2, 4, 6}, {0, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(AABB, TransformCornersOfMinMaxBox)
{
    Matrix4x4f m;
    m.SetTR(Vector3f(0, 0, 1), EulerToQuaternion(Vector3f(0, 0, 3.14159265f / 2)));
    MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 4, 6)), result;
    // y 0..4 becomes x -4..0, x 0..2 becomes y 0..2, and z 0..6 is shifted by the translation to
    // 1..7.
    TransformAABBCorners(box, m, result);
    // A quarter turn about z: x goes to y, y to -x.
    ExpectNear(result.m_Min, Vector3f(-4, 0, 1), 1e-5f);
    ExpectNear(result.m_Max, Vector3f(0, 2, 7), 1e-5f);
}

TEST(AABB, TransformedCornersBoundEveryCornerMovedBitForBit)
{
    // Against each of the eight corners moved by MultiplyPoint3 and
    // encapsulated: deep and flat boxes (a zero depth of either sign, which
    // is not flat), a box of no size, and a coordinate that is not a number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MinMaxAABB boxes[] = {
        {Vector3f(-2, 1, -3), Vector3f(8, 5, 6)},    {Vector3f(-2, 1, 4), Vector3f(8, 5, 4)},
        {Vector3f(-2, 1, -0.0f), Vector3f(8, 5, 0)}, {Vector3f(1, 1, 1), Vector3f(1, 1, 1)},
        {Vector3f(-2, nan, 0), Vector3f(8, 5, 0)},
    };
    Matrix4x4f m;
    m.SetTRS(Vector3f(3, -4, 2), EulerToQuaternion(Vector3f(0.6f, -0.9f, 0.4f)),
             Vector3f(1.5f, 0.75f, 2));
    // Comparing bytes tells -0 from +0 and lets a NaN match the same NaN; operator== on floats
    // does neither.
    auto same = [](const Vector3f& x, const Vector3f& y)
    { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    for (const MinMaxAABB& box : boxes)
    {
        Vector3f corners[8];
        GetMinMaxAABBCorners(box, corners);
        MinMaxAABB expected;
        // The reference box starts from Init and grows corner by corner. Comparisons with NaN are
        // false, so the way bounds are compared can decide the resulting bits.
        expected.Init();
        for (const Vector3f& corner : corners)
            expected.Encapsulate(m.MultiplyPoint3(corner));
        MinMaxAABB result;
        TransformAABBCorners(box, m, result);
        EXPECT_TRUE(same(result.m_Min, expected.m_Min)) << box.m_Min.z << " " << box.m_Max.z;
        EXPECT_TRUE(same(result.m_Max, expected.m_Max)) << box.m_Min.z << " " << box.m_Max.z;
    }
}

TEST(AABB, ZeroBoxAndSerializedFields)
{
    EXPECT_EQ(AABB::zero.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f(0, 0, 0));
    AABB box = kBox;
    RecordingTransfer transfer;
    box.Transfer(transfer);
    // The assertion ends the test here if fields are missing, before the indexing below could read
    // past the end.
    ASSERT_EQ(transfer.fields.size(), 2u);
    EXPECT_EQ(transfer.fields[0].name, "m_Center");
    EXPECT_EQ(transfer.fields[1].name, "m_Extent");
    EXPECT_STREQ(AABB::GetTypeString(), "AABB");
}
}  // namespace
