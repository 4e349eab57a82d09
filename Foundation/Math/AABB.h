#pragma once
// Axis-aligned boxes: by centre and half-size (AABB), and by corners
// (MinMaxAABB).

#include "Foundation/Math/Vector3.h"

struct Matrix4x4f;
struct Quaternionf;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;  // half-size per axis, non-negative for a valid box

    static const AABB zero;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center), m_Extent(extent)
    {
    }

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Every coordinate within centre ± extent, bounds included.
    bool IsInside(const Vector3f& point) const;

    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    // Empty: minimum +infinity, maximum -infinity.
    void Init();
    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(m_Min, point);
        m_Max = Max(m_Max, point);
    }
    // Grows to hold the box's two corners.
    void Encapsulate(const AABB& box)
    {
        Encapsulate(box.GetMin());
        Encapsulate(box.GetMax());
    }
};

// 0 inside or on the surface.
float CalculateSqrDistancePointAABB(const Vector3f& point, const AABB& box);
// The closest point of the box; a point inside gives itself and 0.
void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outPoint,
                           float& outSqrDistance);
// Slab test of the ray origin + t · direction against the box: a hit when the
// entry t is not greater than the exit t and the exit t is not negative.
// outEntry receives the entry t (negative when the origin lies inside).
bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry);
// The same test; entry and exit are written only on a hit.
bool IntersectRayAABB(const Vector3f& origin, const Vector3f& direction, const AABB& box,
                      float& outEntry, float& outExit);
// Centres at most the sum of the extents apart on every axis: touching boxes
// intersect.
inline bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) > a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    return true;
}
// Touching boxes do not intersect.
inline bool IntersectAABBAABBStrict(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    return true;
}
// Inner's corners lie within outer's on every axis, equality allowed.
bool IsContainedInAABB(const AABB& inner, const AABB& outer);

// centre := M · centre, extent := |M3x3| · extent.
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result);
// centre := R · centre + position, extent := |R| · extent.
void TransformAABBWithPositionRotation(const AABB& box, const Vector3f& position,
                                       const Quaternionf& rotation, AABB& result);
// centre := R⁻¹ · (centre - position), extent := |R⁻¹| · extent.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation,
                          AABB& result);
// The box around the eight transformed corners.
void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result);
void TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result);

// x varies fastest, then y, then z, from centre - extent.
void GetAABBCorners(const AABB& box, Vector3f corners[8]);
// The minimum-z face (min x min y, max x min y, max x max y, min x max y), then
// the same four at maximum z.
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f corners[8]);
