/*
 * Transforms, measures and ray-tests axis-aligned boxes. The fast transforms map the centre as a
 * point and multiply the half-size by the absolute 3x3 part of the matrix, visiting no corner.
 * TransformAABBSlow and TransformAABBCorners instead bound the eight transformed corners, growing
 * from an empty box. Both IntersectRayAABB overloads share one slab test and differ in what they
 * write on a miss. Nothing is kept between calls.
 */
#include "Foundation/Math/AABB.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"

const AABB AABB::zero = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

namespace
{
// |M| · v over the upper 3x3, column-major with the given column length.
Vector3f AbsMultiply(const float* m, int columnLength, const Vector3f& v)
{
    // Absolute values make every term push outward, which gives the furthest reach of the corners
    // on each axis. With extent (1, 1, 1) turned 45 degrees about z, x becomes 0.707 + 0.707 =
    // 1.414 and z stays 1. A columnLength of 4 steps over the bottom row of a Matrix4x4f.
    const float* c0 = m;
    const float* c1 = m + columnLength;
    const float* c2 = m + 2 * columnLength;
    Vector3f r;
    for (int row = 0; row < 3; ++row)
        r[row] = std::fabs(c0[row]) * v.x + std::fabs(c1[row]) * v.y + std::fabs(c2[row]) * v.z;
    return r;
}

#if defined(__SSE2__)
// The four corners at one depth, in GetMinMaxAABBCorners's order, from the
// columns' products with the low and high x and y (lanes x, y, z).
inline void AddCornersAtDepth(__m128 xLow, __m128 xHigh, __m128 yLow, __m128 yHigh, __m128 zPart,
                              __m128 offset, __m128& lowest, __m128& highest)
{
    // MinMaxAABB::Encapsulate: b < a ? b : a and a < b ? b : a.
    auto add = [&lowest, &highest](__m128 corner)
    {
        // The operand order matters: these instructions return the second operand when either is
        // NaN or both are zero, so a NaN corner leaves the bound found so far in place.
        lowest = _mm_min_ps(corner, lowest);
        highest = _mm_max_ps(corner, highest);
    };
    // Float addition is not associative, so each sum keeps the grouping offset + ((x + y) + z) of
    // the per-corner product; another grouping could change the last bits.
    add(_mm_add_ps(offset, _mm_add_ps(_mm_add_ps(xLow, yLow), zPart)));
    add(_mm_add_ps(offset, _mm_add_ps(_mm_add_ps(xHigh, yLow), zPart)));
    add(_mm_add_ps(offset, _mm_add_ps(_mm_add_ps(xHigh, yHigh), zPart)));
    add(_mm_add_ps(offset, _mm_add_ps(_mm_add_ps(xLow, yHigh), zPart)));
}

Vector3f Lanes(__m128 v)
{
    return Vector3f(_mm_cvtss_f32(v), _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))),
                    _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
}
#else
// One axis of the four corners at one depth, in GetMinMaxAABBCorners's
// order, from the row's products with the low and high x and y.
void AddCornersAtDepth(float xLow, float xHigh, float yLow, float yHigh, float zPart, float offset,
                       float& lowest, float& highest)
{
    const float corners[4] = {offset + ((xLow + yLow) + zPart), offset + ((xHigh + yLow) + zPart),
                              offset + ((xHigh + yHigh) + zPart),
                              offset + ((xLow + yHigh) + zPart)};
    for (const float corner : corners)
    {
        lowest = corner < lowest ? corner : lowest;
        highest = highest < corner ? corner : highest;
    }
}
#endif

MinMaxAABB BoundsOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& matrix)
{
    MinMaxAABB bounds;
    bounds.Init();
    const float* m = matrix.GetPtr();
    for (int i = 0; i < 8; ++i)
    {
        // Matrix4x4f::MultiplyPoint3, in line.
        const Vector3f& v = corners[i];
        bounds.Encapsulate(Vector3f(m[12] + (m[0] * v.x + m[4] * v.y + m[8] * v.z),
                                    m[13] + (m[1] * v.x + m[5] * v.y + m[9] * v.z),
                                    m[14] + (m[2] * v.x + m[6] * v.y + m[10] * v.z)));
    }
    return bounds;
}

// offsetBefore is added before the rotation and offsetAfter after it, so one body serves both
// directions: the forward transform passes zero and the position, the inverse the negated position
// and zero. Neither touches the extent, since moving a box does not resize it.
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
    entry = -std::numeric_limits<float>::infinity();
    exit = std::numeric_limits<float>::infinity();
    bool missesSlab = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Dividing by a zero component would give infinities, or NaN for an origin exactly on a
        // face, so position alone decides this axis.
        if (direction[axis] == 0.0f)
        {
            // Parallel to this slab: inside it or never.
            missesSlab |= origin[axis] < min[axis] || origin[axis] > max[axis];
            // The miss is only recorded, so the remaining axes still narrow entry and exit.
            continue;
        }
        // t counts lengths of direction, which need not be a unit vector. From x = -5 with
        // direction 2, a slab from -1 to 1 gives t1 = 2 and t2 = 3.
        float t1 = (min[axis] - origin[axis]) / direction[axis];
        float t2 = (max[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        entry = std::max(entry, t1);
        exit = std::min(exit, t2);
    }
    // The last condition rejects a box wholly behind the origin. A zero direction leaves the range
    // infinite, so it hits exactly when the origin is inside.
    return !missesSlab && entry <= exit && exit >= 0.0f;
}
}  // namespace

bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry)
{
    float exit;
    // outEntry is passed straight through, so a miss overwrites it too.
    return RaySlabs(origin, direction, box, outEntry, exit);
}

bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry, float& outExit)
{
    float entry, exit;
    if (!RaySlabs(origin, direction, box, entry, exit))
        return false;
    outEntry = entry;
    outExit = exit;
    return true;
}

void MinMaxAABB::Init()
{
    // Any finite point is below +infinity and above -infinity, so the first Encapsulate replaces
    // both bounds. The centre of a still empty box would be infinity minus infinity, which is NaN.
    const float infinity = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(infinity, infinity, infinity);
    m_Max = Vector3f(-infinity, -infinity, -infinity);
}

float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sqrDistance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Only the overshoot past a face counts. With centre 0 and extent 1 on each axis, the
        // point (3, 0, -2) adds 4, 0 and 1, giving 5.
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
    // A point inside adds nothing, so the sum is exactly zero. Returning the point itself avoids
    // the rounding of subtracting and re-adding the centre.
    if (outSqrDistance == 0.0f)
    {
        outPoint = point;
        return;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Clamps the offset from the centre to the extent: centre 10, extent 2 and point 15 give
        // 5, clamped to 2, so 12.
        float d = point[axis] - box.m_Center[axis];
        float e = box.m_Extent[axis];
        if (d < -e)
            d = -e;
        else if (d > e)
            d = e;
        outPoint[axis] = d + box.m_Center[axis];
    }
}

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
    // Centre and extent each depend only on their own old value, so box and result may be the same
    // object. For non-negative extents the outcome matches TransformAABBSlow, apart from rounding.
    Vector3f extent = AbsMultiply(matrix.m_Data, 4, box.m_Extent);
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

void TransformAABBWithPositionRotation(const AABB& box, const Vector3f& position,
                                       const Quaternionf& rotation, AABB& result)
{
    RotateAABB(box, rotation, Vector3f(0.0f, 0.0f, 0.0f), position, result);
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                          AABB& result)
{
    // The conjugate is the inverse only for a unit quaternion. The position has to come off before
    // rotating, because the forward transform adds it last.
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
    // The corners in GetMinMaxAABBCorners's order, each of the matrix's
    // products with a low or high coordinate made once: the values and the
    // order of Matrix4x4f::MultiplyPoint3 per corner and of
    // MinMaxAABB::Encapsulate. The canvas bounds an element so when it moves.
    const Vector3f& a = box.m_Min;
    const Vector3f& b = box.m_Max;
    // The last four corners of a flat box (a UI element's) repeat the first four.
    const bool flat = a.z == b.z && std::signbit(a.z) == std::signbit(b.z);
    // 0.0 and -0.0 compare equal but can give products of different sign, so flat also demands
    // equal sign bits before the second face is skipped.
    const float* m = matrix.GetPtr();
#if defined(__SSE2__)
    const __m128 column0 = _mm_loadu_ps(m), column1 = _mm_loadu_ps(m + 4),
                 column2 = _mm_loadu_ps(m + 8), offset = _mm_loadu_ps(m + 12);
    const __m128 xLow = _mm_mul_ps(column0, _mm_set1_ps(a.x));
    const __m128 xHigh = _mm_mul_ps(column0, _mm_set1_ps(b.x));
    const __m128 yLow = _mm_mul_ps(column1, _mm_set1_ps(a.y));
    const __m128 yHigh = _mm_mul_ps(column1, _mm_set1_ps(b.y));
    __m128 lowest = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 highest = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    AddCornersAtDepth(xLow, xHigh, yLow, yHigh, _mm_mul_ps(column2, _mm_set1_ps(a.z)), offset,
                      lowest, highest);
    if (!flat)
        AddCornersAtDepth(xLow, xHigh, yLow, yHigh, _mm_mul_ps(column2, _mm_set1_ps(b.z)), offset,
                          lowest, highest);
    result.m_Min = Lanes(lowest);
    result.m_Max = Lanes(highest);
#else
    MinMaxAABB bounds;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float xLow = m[axis] * a.x, xHigh = m[axis] * b.x;
        const float yLow = m[4 + axis] * a.y, yHigh = m[4 + axis] * b.y;
        float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
        AddCornersAtDepth(xLow, xHigh, yLow, yHigh, m[8 + axis] * a.z, m[12 + axis], lowest,
                          highest);
        if (!flat)
            AddCornersAtDepth(xLow, xHigh, yLow, yHigh, m[8 + axis] * b.z, m[12 + axis], lowest,
                              highest);
        bounds.m_Min[axis] = lowest;
        bounds.m_Max[axis] = highest;
    }
    // Filling a local first keeps box intact for the later axes when result is the same object.
    result = bounds;
#endif
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is binary
    // 101, so max x, min y, max z.
    Vector3f min = box.GetMin();
    Vector3f max = box.GetMax();
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
}

void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f corners[8])
{
    const Vector3f& a = box.m_Min;
    const Vector3f& b = box.m_Max;
    // This order walks around the face, so corners 2 and 3, and likewise 6 and 7, are swapped
    // against GetAABBCorners.
    corners[0] = Vector3f(a.x, a.y, a.z);
    corners[1] = Vector3f(b.x, a.y, a.z);
    corners[2] = Vector3f(b.x, b.y, a.z);
    corners[3] = Vector3f(a.x, b.y, a.z);
    corners[4] = Vector3f(a.x, a.y, b.z);
    corners[5] = Vector3f(b.x, a.y, b.z);
    corners[6] = Vector3f(b.x, b.y, b.z);
    corners[7] = Vector3f(a.x, b.y, b.z);
}
