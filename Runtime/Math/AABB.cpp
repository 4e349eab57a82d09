/*
 * Box arithmetic for culling-style queries: containment, ray hits, point distance and transforms.
 * AABB holds a centre and half sizes, MinMaxAABB two opposite corners. Transforms go one of two
 * ways: the fast ones move the centre and multiply the extent by the absolute matrix, the corner
 * ones transform the corners and bound them. The AABB transforms finish reading the input box
 * before they overwrite what they still need, so result may be the input box itself.
 */
#include "Runtime/Math/AABB.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotations.h"

const AABB AABB::zero = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

namespace
{
// |M| · v over the upper 3x3, column-major with the given column length.
Vector3f AbsMultiply(const float* m, int columnLength, const Vector3f& v)
{
    // A column length of 3 fits Matrix3x3f; 4 fits Matrix4x4f and steps over the fourth element of
    // each column.
    const float* c0 = m;
    const float* c1 = m + columnLength;
    const float* c2 = m + 2 * columnLength;
    Vector3f r;
    // Absolute values add up the farthest reach along each axis. A quarter turn about z takes
    // extent (1, 2, 3) to (2, 1, 3); with signs kept, the -1 in the matrix would give a negative
    // extent.
    for (int row = 0; row < 3; ++row)
        r[row] = std::fabs(c0[row]) * v.x + std::fabs(c1[row]) * v.y + std::fabs(c2[row]) * v.z;
    return r;
}

// Bounds the first count corners only, so a caller passing fewer than 8 must know that the rest
// add nothing.
MinMaxAABB BoundsOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& matrix,
                                      int count = 8)
{
    MinMaxAABB bounds;
    bounds.Init();
    const float* m = matrix.GetPtr();
    for (int i = 0; i < count; ++i)
    {
        // Matrix4x4f::MultiplyPoint3, in line: the canvas transforms a box per
        // element it rebuilds.
        const Vector3f& v = corners[i];
        // Affine matrices only: the bottom row is ignored and nothing is divided by w.
        bounds.Encapsulate(Vector3f(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                                    m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                                    m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z)));
    }
    return bounds;
}

// Computes R · (centre + offsetBefore) + offsetAfter. The two offsets let one routine serve both
// the forward and the inverse transform; neither affects the extent.
void RotateAABB(const AABB& box, const Quaternionf& rotation, const Vector3f& offsetBefore,
                const Vector3f& offsetAfter, AABB& result)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    Vector3f extent = AbsMultiply(r.m_Data, 3, box.m_Extent);
    result.m_Center = r.MultiplyVector3(box.m_Center + offsetBefore) + offsetAfter;
    result.m_Extent = extent;
}
}  // namespace

// Points on a face count as inside.
bool AABB::IsInside(const Vector3f& point) const
{
    Vector3f min = GetMin();
    Vector3f max = GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < min[axis] || point[axis] > max[axis])
            return false;
    }
    return true;
}

namespace
{
// Slab test: the entry and exit t of the ray; whether the ray meets the box.
bool RaySlabs(const Vector3f& origin, const Vector3f& direction, const AABB& box, float& entry,
              float& exit)
{
    Vector3f min = box.GetMin();
    Vector3f max = box.GetMax();
    // Starts with the whole line; each axis then narrows the interval. For a box from 1 to 2 on x,
    // origin 0 and direction (2, 0, 0), t runs from 0.5 to 1: t counts lengths of direction, which
    // need not be normalised.
    entry = -std::numeric_limits<float>::infinity();
    exit = std::numeric_limits<float>::infinity();
    bool missesSlab = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Handled apart because the division would give 0 / 0, a NaN, for an origin lying exactly
        // on a face.
        if (direction[axis] == 0.0f)
        {
            // Parallel to this slab: inside it or never.
            missesSlab |= origin[axis] < min[axis] || origin[axis] > max[axis];
            continue;
        }
        float t1 = (min[axis] - origin[axis]) / direction[axis];
        float t2 = (max[axis] - origin[axis]) / direction[axis];
        // A negative direction reaches the max face first.
        if (t1 > t2)
            std::swap(t1, t2);
        entry = std::max(entry, t1);
        exit = std::min(exit, t2);
    }
    // Touching an edge counts as a hit. A box wholly behind the origin has exit below 0 and is
    // refused; an origin inside the box gives a negative entry.
    return !missesSlab && entry <= exit && exit >= 0.0f;
}
}  // namespace

// Writes outEntry even when the ray misses, so it means something only when the answer is true.
bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry)
{
    float exit;
    return RaySlabs(origin, direction, box, outEntry, exit);
}

bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry, float& outExit)
{
    // Locals keep the caller's outputs unchanged on a miss, unlike the overload above.
    float entry, exit;
    if (!RaySlabs(origin, direction, box, entry, exit))
        return false;
    outEntry = entry;
    outExit = exit;
    return true;
}

// An inverted, empty box: the first point encapsulated becomes both its minimum and its maximum.
void MinMaxAABB::Init()
{
    const float infinity = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(infinity, infinity, infinity);
    m_Max = Vector3f(-infinity, -infinity, -infinity);
}

// Adds up the squared overshoot per axis; inside or on the surface it is 0. With centre 0 and
// extent 1, the point (3, 0, -2) overshoots by 2 and -1, giving 4 + 1 = 5.
float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sqrDistance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float d = point[axis] - box.m_Center[axis];
        float e = box.m_Extent[axis];
        if (d < -e)
        {
            float delta = d + e;
            sqrDistance += delta * delta;
        }
        else if (d > e)
        {
            float delta = d - e;
            sqrDistance += delta * delta;
        }
    }
    return sqrDistance;
}

void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint,
                           float& outSqrDistance)
{
    outSqrDistance = CalculateSqrDistancePointAABB(point, box);
    // A point inside is returned unchanged; going through the centre and back could round it.
    if (outSqrDistance == 0.0f)
    {
        outPoint = point;
        return;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        float d = point[axis] - box.m_Center[axis];
        float e = box.m_Extent[axis];
        if (d < -e)
            d = -e;
        else if (d > e)
            d = e;
        outPoint[axis] = d + box.m_Center[axis];
    }
}

// Shared faces are allowed, so a box is contained in itself.
bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (innerMin[axis] < outerMin[axis] || innerMax[axis] > outerMax[axis])
            return false;
    }
    return true;
}

void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    Vector3f extent = AbsMultiply(matrix.m_Data, 4, box.m_Extent);
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

void TransformAABBWithPositionRotation(const AABB& box, const Vector3f& position,
                                       const Quaternionf& rotation, AABB& result)
{
    RotateAABB(box, rotation, Vector3f(0.0f, 0.0f, 0.0f), position, result);
}

// Undoes TransformAABBWithPositionRotation: subtract the position first, then turn back. The
// conjugate is the inverse only for a unit quaternion.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                          AABB& result)
{
    RotateAABB(box, Conjugate(rotation), -position, Vector3f(0.0f, 0.0f, 0.0f), result);
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds = BoundsOfTransformedCorners(corners, matrix);
    result.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
    result.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
}

void TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result)
{
    Vector3f corners[8];
    // Corners 0 to 3 all lie at the minimum z, which is what makes the count of 4 below enough for
    // a flat box.
    GetMinMaxAABBCorners(box, corners);
    // The last four corners of a flat box (a UI element's) repeat the first four.
    const bool flat =
        box.m_Min.z == box.m_Max.z && std::signbit(box.m_Min.z) == std::signbit(box.m_Max.z);
    // The sign bits are compared as well because 0 and -0 are equal as floats yet are not the same
    // corner bit for bit.
    result = BoundsOfTransformedCorners(corners, matrix, flat ? 4 : 8);
}

// Bits 0, 1 and 2 of the corner number choose the maximum on x, y and z: corner 5 is (max.x,
// min.y, max.z).
void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    Vector3f min = box.GetMin();
    Vector3f max = box.GetMax();
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
}

// Walks round the face at minimum z, then round the one at maximum z. Corners 2 and 3, and 6 and
// 7, are therefore swapped against GetAABBCorners.
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f corners[8])
{
    const Vector3f& a = box.m_Min;
    const Vector3f& b = box.m_Max;
    corners[0] = Vector3f(a.x, a.y, a.z);
    corners[1] = Vector3f(b.x, a.y, a.z);
    corners[2] = Vector3f(b.x, b.y, a.z);
    corners[3] = Vector3f(a.x, b.y, a.z);
    corners[4] = Vector3f(a.x, a.y, b.z);
    corners[5] = Vector3f(b.x, a.y, b.z);
    corners[6] = Vector3f(b.x, b.y, b.z);
    corners[7] = Vector3f(a.x, b.y, b.z);
}
