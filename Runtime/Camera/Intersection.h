#pragma once
// Allocation-free geometric tests shared by culling, shadows, lights, physics
// and the raycast interface. A point p lies inside (in front of) a plane when
// Dot (normal, p) + distance >= 0; frustum planes come left, right, bottom,
// top, near, far. A box only touching a plane counts as inside.

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Utilities/DynamicArray.h"

class GameObject;
struct Matrix4x4f;

// Four planes component by component: the four x values, the four y values,
// the four z values, then the four distances.
struct alignas(16) SimdPlanes
{
    float x[4];
    float y[4];
    float z[4];
    float distance[4];
};

struct Sphere
{
    Vector3f center;
    float radius;
};

// The box lies wholly behind the plane.
inline bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                        std::fabs(n.z) * box.m_Extent.z;
    return plane.distance + Dot(n, box.m_Center) + reach < 0.0f;
}

// False as soon as the box lies wholly behind one plane; true for count <= 0.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
inline bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}
// Tests plane i only where bit i of the mask is set.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);

// One block per four planes; the missing lanes of the last block repeat the
// last plane. Returns count rounded up to a multiple of 4 (the lanes written).
int TransposePlanesForSIMD(const Plane* planes, int count, SimdPlanes* out);
// IntersectAABBPlanes over blocks of TransposePlanesForSIMD; count is its
// result (lanes, a multiple of 4).
inline bool IntersectAABBPlanesSIMD(const AABB& box, const SimdPlanes* blocks, int count)
{
#if defined(__SSE2__)
    static_assert(sizeof(AABB) == 6 * sizeof(float), "centre and extent are adjacent");
    // Centre and extent as (cx, cy, cz, ex) and (cz, ex, ey, ez).
    const __m128 low = _mm_loadu_ps(&box.m_Center.x);
    const __m128 high = _mm_loadu_ps(&box.m_Center.z);
    const __m128 cx = _mm_shuffle_ps(low, low, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 cy = _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 cz = _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 ex = _mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 ey = _mm_shuffle_ps(high, high, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 ez = _mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 behind = _mm_setzero_ps();
    for (int i = 0; i < count / 4; ++i)
    {
        const SimdPlanes& b = blocks[i];
        const __m128 nx = _mm_load_ps(b.x);
        const __m128 ny = _mm_load_ps(b.y);
        const __m128 nz = _mm_load_ps(b.z);
        // d + n · c + |n| · e, added in the plain test's order.
        __m128 d = _mm_add_ps(
            _mm_load_ps(b.distance),
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, cx), _mm_mul_ps(ny, cy)), _mm_mul_ps(nz, cz)));
        d = _mm_add_ps(d, _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_andnot_ps(sign, nx), ex),
                                                _mm_mul_ps(_mm_andnot_ps(sign, ny), ey)),
                                     _mm_mul_ps(_mm_andnot_ps(sign, nz), ez)));
        behind = _mm_or_ps(behind, _mm_cmplt_ps(d, _mm_setzero_ps()));
    }
    return _mm_movemask_ps(behind) == 0;
#else
    for (int i = 0; i < count; ++i)
    {
        const SimdPlanes& b = blocks[i / 4];
        const int lane = i % 4;
        const Plane plane{Vector3f(b.x[lane], b.y[lane], b.z[lane]), b.distance[lane]};
        if (IsAABBBehindPlane(box, plane))
            return false;
    }
    return true;
#endif
}

// DistanceBehindNearestPlane over blocks of TransposePlanesForSIMD; count is
// its result (lanes, a multiple of 4). The same value, four planes at a time.
inline float DistanceBehindNearestPlaneSIMD(const Vector3f& point, const SimdPlanes* blocks,
                                            int count)
{
#if defined(__SSE2__)
    const __m128 px = _mm_set1_ps(point.x);
    const __m128 py = _mm_set1_ps(point.y);
    const __m128 pz = _mm_set1_ps(point.z);
    const __m128 zero = _mm_setzero_ps();
    __m128 nearest = _mm_set1_ps(-INFINITY);
    __m128 behind = zero;
    for (int i = 0; i < count / 4; ++i)
    {
        const SimdPlanes& b = blocks[i];
        // n · p + d, added in Dot's order.
        const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(b.x), px),
                                                          _mm_mul_ps(_mm_load_ps(b.y), py)),
                                               _mm_mul_ps(_mm_load_ps(b.z), pz)),
                                    _mm_load_ps(b.distance));
        const __m128 negative = _mm_cmplt_ps(d, zero);
        behind = _mm_or_ps(behind, negative);
        // Lanes in front count as -infinity.
        nearest = _mm_max_ps(nearest, _mm_or_ps(_mm_and_ps(negative, d),
                                                _mm_andnot_ps(negative, _mm_set1_ps(-INFINITY))));
    }
    if (_mm_movemask_ps(behind) == 0)
        return 0.0f;
    nearest = _mm_max_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(1, 0, 3, 2)));
    nearest = _mm_max_ps(nearest, _mm_shuffle_ps(nearest, nearest, _MM_SHUFFLE(2, 3, 0, 1)));
    return -_mm_cvtss_f32(nearest);
#else
    float nearest = -INFINITY;
    bool behind = false;
    for (int i = 0; i < count; ++i)
    {
        const SimdPlanes& b = blocks[i / 4];
        const int lane = i % 4;
        const float d = Dot(Vector3f(b.x[lane], b.y[lane], b.z[lane]), point) + b.distance[lane];
        behind |= d < 0.0f;
        nearest = d < 0.0f && d > nearest ? d : nearest;
    }
    return behind ? -nearest : 0.0f;
#endif
}

// Touching counts as overlap.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// The overlap of two boxes and true; false and out untouched when apart.
bool IntersectionAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

// The squared distance from the centre to the box is below the squared radius.
inline bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistancePointAABB(sphere.center, box) < sphere.radius * sphere.radius;
}
// A box in the space of matrix against a world sphere; transformType holds
// the TransformType bits of the matrix.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix,
                                    uint32_t transformType, const Sphere& sphere);

// Of the planes the point lies behind, how far behind the nearest one is
// (positive); 0 when the point is in front of every plane. Without branches:
// the light cull asks it of every light.
inline float DistanceBehindNearestPlane(const Vector3f& point, const Plane* planes, int count)
{
    float nearest = -INFINITY;
    bool behind = false;
    for (int i = 0; i < count; ++i)
    {
        const float d = Dot(planes[i].normal, point) + planes[i].distance;
        behind |= d < 0.0f;
        nearest = d < 0.0f && d > nearest ? d : nearest;
    }
    return behind ? -nearest : 0.0f;
}

// Nothing is written when the ray runs parallel to the plane (|n · d| <=
// 1e-6); otherwise the distance along the ray is written, and the result is
// whether it is positive.
bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane,
                       float& outDistance);

// Möller-Trumbore: a determinant below 1e-6 in magnitude misses; the distance
// is written on a hit (never negative).
bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a,
                          const Vector3f& b, const Vector3f& c, float& outDistance);
bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a,
                          const Vector3f& b, const Vector3f& c);

// Half the length of (b - a) x (c - a).
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// The matrix position, then the base corners at distance d along the z axis,
// half-size d / ratio along x and y: (-x, -y), (+x, -y), (+x, +y), (-x, +y).
void BuildPyramidPoints(const Matrix4x4f& matrix, float distance, float ratio, Vector3f out[5]);

// M · (p, 1) with perspective division; (0, 0, 0) when w is within 1e-7 of 0.
Vector3f ProjectPointDivided(const Matrix4x4f& m, const Vector3f& p);

// The eight clip-space corners (-1, -1, -1), (1, -1, -1), (1, 1, -1),
// (-1, 1, -1), then the same at z = 1, taken to world space; a corner whose w
// is within 1e-7 of 0 becomes (0, 0, 0). Corner i + 4 is the far end of the
// side edge from corner i.
void CalculateFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f out[8]);
// The part of the frustum between fractions a (near) and b (far) of each side edge.
void SliceFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);
// A bounding sphere of a slice from near corners 0, 3 and far corners 5, 7.
void CalculateFrustumSliceSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
void CalculateSphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter,
                                      float& outRadius);

// Clips a polygon of count points (out needs room for 2 · count). Each
// crossing point is also appended to crossings (room for count more) and
// crossingCount grows. Returns whether any point is left.
bool ClipPolygonByPlane(const Vector3f* points, int count, const Plane& plane, Vector3f* out,
                        int& outCount, Vector3f* crossings, int& crossingCount);
// Clips each polygon (vertexCounts[i] points each, in order) by the plane,
// projects the points left with perspective division, grows bounds by them and
// then limits x and y to [-1, 1].
void ClipAndProjectPolygons(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount,
                            const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds);
// The slice cut down to the box, each point followed by where a ray from it
// towards the light leaves the box; empty when nothing of the slice is left.
void CalculateFocusedLightHull(const Vector3f corners[8], const Vector3f& lightDirection,
                               const MinMaxAABB& box, dynamic_array<Vector3f>& outPoints);

// The world box of the game object's first renderer component; false and a
// zero box when it has none or its box has zero extent.
bool GetRendererWorldBounds(GameObject& gameObject, AABB& outBox);
AABB GetRendererWorldBounds(GameObject& gameObject);
