/*
 * Tests boxes, spheres, planes, rays and triangles against one another, and works out frustum
 * corners, slices, enclosing spheres and clipped hulls. A plane's inside is where Dot(normal,
 * point) + distance is zero or more, and the clipping code keeps that side.
 * CalculateFrustumCorners sets a corner order, 0 to 3 on one face and 4 to 7 on the opposite one
 * with i and i + 4 on the same edge, which slicing, sphere fitting and the light hull rely on. The
 * renderer bounds functions report a zero box when there is nothing to measure.
 */
#include "Runtime/Camera/Intersection.h"

#include <algorithm>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
Vector3f Column(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

// Determinant of four rows (a, b, c, d).
double Determinant4(const float rows[4][4])
{
    Matrix4x4f m;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m.Get(row, column) = rows[row][column];
    return m.GetDeterminant();
}

// Where the ray from point along direction leaves the box; false when it
// never runs inside it. Components within 1e-10 of 0 count as parallel.
bool RayExitFromBox(const Vector3f& point, const Vector3f& direction, const MinMaxAABB& box,
                    Vector3f& exit)
{
    constexpr float kInfinity = 1e30f;
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Dividing by a near-zero component would blow up, so a parallel axis only checks that the
        // point lies between the two faces and leaves tNear and tFar alone.
        if (std::fabs(direction[axis]) <= 1e-10f)
        {
            if (point[axis] < box.m_Min[axis] || point[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t1 = (box.m_Min[axis] - point[axis]) / direction[axis];
        float t2 = (box.m_Max[axis] - point[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        // The ray is inside the box where the intervals of the axes overlap. For a box from -1 to
        // 1, a start at the origin and direction (2, 0, 0), x gives -0.5 to 0.5, so the exit is
        // (1, 0, 0). A negative tFar puts the whole box behind the start.
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    exit = point + direction * tFar;
    return true;
}
}  // namespace

Vector3f ProjectPointDivided(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // A w this close to zero has no usable quotient. The caller gets the origin and cannot tell it
    // from a real result.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The bit is 64 wide so that it can pass a mask with bit 31 set; a 32-bit one would shift to 0
    // and the loop would not end. Bit numbers index planes, so mask 5 tests planes[0] and
    // planes[2].
    uint64_t bit = 1;
    for (int i = 0; bit <= mask; ++i, bit <<= 1)
        if ((mask & bit) != 0 && IsAABBBehindPlane(box, planes[i]))
            return false;
    return true;
}

int TransposePlanesForSIMD(const Plane* planes, int count, SimdPlanes* out)
{
    if (count <= 0)
        return 0;
    // Rounds up to whole blocks of four: 6 planes give (6 + 3) & ~3 = 8 lanes, so out needs two
    // blocks. Lanes 6 and 7 repeat plane 5, which leaves the outcome of testing against all planes
    // unchanged.
    const int lanes = (count + 3) & ~3;
    for (int lane = 0; lane < lanes; ++lane)
    {
        const Plane& plane = planes[std::min(lane, count - 1)];
        SimdPlanes& block = out[lane / 4];
        block.x[lane % 4] = plane.normal.x;
        block.y[lane % 4] = plane.normal.y;
        block.z[lane % 4] = plane.normal.z;
        block.distance[lane % 4] = plane.distance;
    }
    return lanes;
}

// Boxes that only touch count as intersecting: [0, 2] and [2, 5] on an axis pass, and
// IntersectionAABB then returns a box of zero thickness there.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.m_Min[axis] > b.m_Max[axis] || b.m_Min[axis] > a.m_Max[axis])
            return false;
    return true;
}

bool IntersectionAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& matrix,
                                    uint32_t transformType, const Sphere& sphere)
{
    const float r = sphere.radius;
    if ((transformType & kNonUniformScaleTransform) != 0)
    {
        const Vector3f center = matrix.MultiplyPoint3(localBox.m_Center);
        const Vector3f offset = sphere.center - center;
        if (SqrMagnitude(offset) <= r * r)
            return true;

        Vector3f axes[3];
        float lengths[3];
        for (int i = 0; i < 3; ++i)
        {
            axes[i] = Column(matrix, i);
            lengths[i] = Magnitude(axes[i]);
            axes[i] = lengths[i] > 0.0f ? axes[i] / lengths[i] : Vector3f(0.0f, 0.0f, 0.0f);
        }
        // Non-uniform scale combined with rotation can shear the axes. The cosine between each
        // pair shows it, and beyond 1e-4 the axes no longer serve as face normals.
        const float skew =
            std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])),
                      std::fabs(Dot(axes[2], axes[0]))});
        float distances[3];
        if (skew > 1e-4f)
        {
            // Face normals: the columns of the inverse transposed axis matrix.
            Matrix3x3f inverse(matrix);
            inverse.InvertTranspose();
            for (int i = 0; i < 3; ++i)
            {
                Vector3f normal(inverse.Get(0, i), inverse.Get(1, i), inverse.Get(2, i));
                const float length = Magnitude(normal);
                normal = length < 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : normal / length;
                // Each normal is perpendicular to the other two axes, so only column i adds to the
                // half size along it.
                const float halfSize =
                    std::fabs(Dot(Column(matrix, i) * localBox.m_Extent[i], normal));
                distances[i] = std::max(std::fabs(Dot(offset, normal)) - halfSize, 0.0f);
            }
            // The three gaps are not measured along perpendicular directions here, so their
            // squares cannot be summed. The largest alone decides, which can accept a sphere just
            // off an edge or corner.
            return std::max({distances[0], distances[1], distances[2]}) < r;
        }
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            // The gap outside the box along this axis, 0 when within it. Gaps of 3, 4 and 0 sum to
            // 25, so a sphere of radius 5 that just touches is not a hit.
            distances[i] =
                std::max(std::fabs(Dot(offset, axes[i])) - localBox.m_Extent[i] * lengths[i], 0.0f);
            sum += distances[i] * distances[i];
        }
        return sum < r * r;
    }

    // Here the sphere moves into box space. Dotting with the columns undoes a pure rotation, but
    // with uniform scale s it yields s * s times the local value. At scale 2, an offset of 4 along
    // x gives 8, and 8 / 4 = 2 is the local offset, while the radius halves.
    const Vector3f offset = sphere.center - matrix.GetPosition();
    Vector3f local(Dot(Column(matrix, 0), offset), Dot(Column(matrix, 1), offset),
                   Dot(Column(matrix, 2), offset));
    float radius = r;
    if (transformType != 0)
    {
        const float sqrScale = SqrMagnitude(Column(matrix, 0));
        local = local * (1.0f / sqrScale);
        radius = r * (1.0f / std::sqrt(sqrScale));
    }
    return IntersectAABBSphere(localBox, Sphere{local, radius});
}

bool IntersectRayPlane(const Vector3f& origin, const Vector3f& direction, const Plane& plane,
                       float& outDistance)
{
    const float d = Dot(plane.normal, direction);
    if (std::fabs(d) <= 1e-6f)
        return false;
    // Solves Dot(normal, origin + t * direction) + distance = 0 for t. From (0, 5, 0) along (0,
    // -1, 0) to the plane y = 0, t = -5 / -1 = 5. The result counts in lengths of direction and is
    // written even when the plane lies behind and the answer is false.
    outDistance = -(Dot(plane.normal, origin) + plane.distance) / d;
    return outDistance > 0.0f;
}

bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a,
                          const Vector3f& b, const Vector3f& c, float& outDistance)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // The determinant is near 0 when the ray runs parallel to the triangle or the triangle has no
    // area. Testing its absolute value lets both sides of the triangle be hit.
    if (std::fabs(determinant) < 1e-6f)
        return false;
    const float inverse = 1.0f / determinant;
    const Vector3f t = origin - a;
    // u and v are the weights of b and c at the hit, leaving 1 - u - v for a; the point is inside
    // when none of the three is negative.
    const float u = Dot(t, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t, edge1);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float distance = Dot(edge2, q) * inverse;
    if (distance < 0.0f)
        return false;
    outDistance = distance;
    return true;
}

bool IntersectRayTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a,
                          const Vector3f& b, const Vector3f& c)
{
    float distance;
    return IntersectRayTriangle(origin, direction, a, b, c, distance);
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5f;
}

void BuildPyramidPoints(const Matrix4x4f& matrix, float distance, float ratio, Vector3f out[5])
{
    const Vector3f position = matrix.GetPosition();
    // ratio is the distance over the half width of the base: distance 10 and ratio 2 put the base
    // corners 5 to either side of the centre, before any scale in the matrix.
    const float half = distance / ratio;
    const Vector3f base = position + Column(matrix, 2) * distance;
    const Vector3f x = Column(matrix, 0) * half;
    const Vector3f y = Column(matrix, 1) * half;
    out[0] = position;
    out[1] = base - x - y;
    out[2] = base + x - y;
    out[3] = base + x + y;
    out[4] = base - x + y;
}

void CalculateFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f out[8])
{
    // The corners of each face go round its edge in order, so CalculateFocusedLightHull can use
    // them as polygons.
    static const Vector3f kClipCorners[8] = {
        {-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f},
        {-1.0f, -1.0f, 1.0f},  {1.0f, -1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f}};
    for (int i = 0; i < 8; ++i)
        out[i] = ProjectPointDivided(clipToWorld, kClipCorners[i]);
}

void SliceFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // out must not be the corners array, because corners[i] is read again for b after out[i]
        // is written.
        out[i] = Lerp(corners[i], corners[i + 4], a);
        out[i + 4] = Lerp(corners[i], corners[i + 4], b);
    }
}

void CalculateFrustumSliceSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& near0 = corners[0];
    const Vector3f& near3 = corners[3];
    const Vector3f& far5 = corners[5];
    const Vector3f& far7 = corners[7];

    // Corners 5 and 7 lie diagonally across their face, so in a symmetric frustum their midpoint
    // and half diagonal give the smallest sphere around that face. A wide, shallow slice can fit
    // in it entirely.
    Vector3f center = (far5 + far7) * 0.5f;
    float sqrRadius = SqrMagnitude(far5 - center);
    if (SqrMagnitude(near0 - center) <= sqrRadius && SqrMagnitude(near3 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    center = (near0 + near3) * 0.5f;
    sqrRadius = SqrMagnitude(near0 - center);
    if (SqrMagnitude(far5 - center) <= sqrRadius && SqrMagnitude(far7 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    const Vector3f points[4] = {near0, near3, far5, far7};
    CalculateSphereThroughFourPoints(points, outCenter, outRadius);
}

void CalculateSphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter,
                                      float& outRadius)
{
    float rows[4][4];
    float s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = SqrMagnitude(points[i]);
    auto fill = [&](int column0, int column1, int column2, int column3)
    {
        // Columns: 0-2 the point's x, y, z; 3 the squared length; 4 the one.
        for (int i = 0; i < 4; ++i)
        {
            const float values[5] = {points[i].x, points[i].y, points[i].z, s[i], 1.0f};
            rows[i][0] = values[column0];
            rows[i][1] = values[column1];
            rows[i][2] = values[column2];
            rows[i][3] = values[column3];
        }
        return Determinant4(rows);
    };
    // Writing the sphere as s = 2 * Dot(center, p) - k, with k the squared centre length minus the
    // squared radius, gives four linear equations that the determinants solve by Cramer's rule.
    // The points (1, 0, 0), (-1, 0, 0), (0, 1, 0) and (0, 0, 1) give a centre of 0 and c / a = -1,
    // so the radius is 1. The points must not share a plane, as a is then 0.
    const double a = fill(0, 1, 2, 4);
    const double bx = fill(3, 1, 2, 4);
    const double by = fill(0, 3, 2, 4);
    const double bz = fill(0, 1, 3, 4);
    const double c = fill(3, 0, 1, 2);
    outCenter = Vector3f(float(bx * 0.5 / a), float(by * 0.5 / a), float(bz * 0.5 / a));
    outRadius = std::sqrt(SqrMagnitude(outCenter) - float(c / a));
}

bool ClipPolygonByPlane(const Vector3f* points, int count, const Plane& plane, Vector3f* out,
                        int& outCount, Vector3f* crossings, int& crossingCount)
{
    TAVIX_ASSERT(count <= 255);
    outCount = 0;
    if (count < 3)
        return false;
    bool outside[256];
    for (int i = 0; i < count; ++i)
        outside[i] = Dot(plane.normal, points[i]) + plane.distance < 0.0f;
    // Emits the end of each edge when it is inside, and the crossing when the edge changes sides,
    // so a triangle with one corner outside becomes four points. An edge adds at most two, so out
    // needs room for 2 * count.
    for (int k = 0; k < count; ++k)
    {
        const int next = k + 1 < count ? k + 1 : 0;
        const Vector3f& start = points[k];
        const Vector3f& end = points[next];
        if (!outside[k] && !outside[next])
        {
            out[outCount++] = end;
            continue;
        }
        if (outside[k] && outside[next])
            continue;
        Vector3f crossing;
        if (IntersectSegmentPlane(start, end, plane, crossing))
        {
            out[outCount++] = crossing;
            crossings[crossingCount++] = crossing;
        }
        if (outside[k])
            out[outCount++] = end;
    }
    return outCount != 0;
}

void ClipAndProjectPolygons(const Vector3f* points, const uint8_t* vertexCounts, int polygonCount,
                            const Plane& plane, const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    Vector3f clipped[512];
    Vector3f crossings[256];
    for (int p = 0; p < polygonCount; ++p)
    {
        const int count = vertexCounts[p];
        int clippedCount = 0;
        int crossingCount = 0;
        // Clipping comes before the projection, so points on the plane's negative side neither
        // reach the divide nor widen the bounds. The buffer fits the largest polygon: 255 points
        // give at most 510 clipped ones.
        ClipPolygonByPlane(points, count, plane, clipped, clippedCount, crossings, crossingCount);
        for (int i = 0; i < clippedCount; ++i)
            bounds.Encapsulate(ProjectPointDivided(matrix, clipped[i]));
        points += count;
    }
    // z keeps its full range. The bounds were grown and not reset, so the caller chooses their
    // starting value.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

void CalculateFocusedLightHull(const Vector3f corners[8], const Vector3f& lightDirection,
                               const MinMaxAABB& box, dynamic_array<Vector3f>& outPoints)
{
    outPoints.clear();
    // Each polygon: its points in a shared list, its vertex count beside it.
    // A clip at most adds one point per polygon (all convex), and the cut face
    // gathers at most two crossings per polygon.
    dynamic_array<Vector3f> points(kMemTempAlloc);
    dynamic_array<uint8_t> counts(kMemTempAlloc);
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& face : kFaces)
    {
        for (int corner : face)
            points.push_back(corners[corner]);
        counts.push_back(4);
    }

    // Each plane keeps the box's side of one face. With m_Min.y = 2, a point at y = 3 gives 3 - 2
    // = 1 and stays, while one at y = 1 gives -1 and goes.
    const Plane clipPlanes[6] = {
        {Vector3f(0.0f, 1.0f, 0.0f), -box.m_Min.y}, {Vector3f(0.0f, -1.0f, 0.0f), box.m_Max.y},
        {Vector3f(1.0f, 0.0f, 0.0f), -box.m_Min.x}, {Vector3f(-1.0f, 0.0f, 0.0f), box.m_Max.x},
        {Vector3f(0.0f, 0.0f, 1.0f), -box.m_Min.z}, {Vector3f(0.0f, 0.0f, -1.0f), box.m_Max.z}};
    dynamic_array<Vector3f> nextPoints(kMemTempAlloc);
    dynamic_array<uint8_t> nextCounts(kMemTempAlloc);
    dynamic_array<Vector3f> crossings(kMemTempAlloc);
    Vector3f clipped[512];
    for (int planeIndex = 0; planeIndex < 6 && !counts.empty(); ++planeIndex)
    {
        nextPoints.clear();
        nextCounts.clear();
        crossings.resize_uninitialized(points.size());
        int crossingCount = 0;
        const Vector3f* polygon = points.data();
        for (uint8_t count : counts)
        {
            int clippedCount = 0;
            if (ClipPolygonByPlane(polygon, count, clipPlanes[planeIndex], clipped, clippedCount,
                                   crossings.data() + crossingCount, crossingCount))
            {
                clippedCount = std::min(clippedCount, 255);
                for (int i = 0; i < clippedCount; ++i)
                    nextPoints.push_back(clipped[i]);
                nextCounts.push_back(uint8_t(clippedCount));
            }
            polygon += count;
        }
        if (planeIndex < 5 && crossingCount != 0)
        {
            crossingCount = std::min(crossingCount, 255);
            for (int i = 0; i < crossingCount; ++i)
                nextPoints.push_back(crossings[i]);
            nextCounts.push_back(uint8_t(crossingCount));
        }
        std::swap(points, nextPoints);
        std::swap(counts, nextCounts);
    }
    if (counts.empty())
        return;

    outPoints.reserve(points.size() * 2);
    const Vector3f towardsLight = -lightDirection;
    for (const Vector3f& p : points)
    {
        outPoints.push_back(p);
        Vector3f exit;
        // The exit point carries the hull on to the box face on the light's side, taking in the
        // space between. Corners shared by several polygons appear more than once in the result.
        if (RayExitFromBox(p, towardsLight, box, exit))
            outPoints.push_back(exit);
    }
}

bool GetRendererWorldBounds(GameObject& gameObject, AABB& outBox)
{
    Component* component = gameObject.QueryComponentDerivedFrom(ClassID(Renderer));
    BaseRenderer* renderer =
        component != nullptr ? dynamic_cast<BaseRenderer*>(component) : nullptr;
    if (renderer != nullptr)
    {
        renderer->GetWorldAABB(outBox);
        // A box of zero extent is treated the same as having no renderer.
        if (outBox.m_Extent != Vector3f(0.0f, 0.0f, 0.0f))
            return true;
    }
    outBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}

AABB GetRendererWorldBounds(GameObject& gameObject)
{
    AABB box;
    GetRendererWorldBounds(gameObject, box);
    return box;
}

bool GameObject::GetRendererBounds(AABB& outBox)
{
    Component* component = QueryComponentDerivedFrom(ClassID(Renderer));
    BaseRenderer* renderer =
        component != nullptr ? dynamic_cast<BaseRenderer*>(component) : nullptr;
    if (renderer != nullptr)
    {
        // Brings dirty transform info up to date and clears the flags.
        AABB world;
        renderer->GetWorldAABB(world);
        const TransformInfo& info = renderer->GetTransformInfo();
        if (info.localAABB.m_Extent != Vector3f(0.0f, 0.0f, 0.0f))
        {
            // Takes the local box through world space into object space as one matrix and fits it
            // once. Turning the world box back would fit a box around a box, which can come out
            // larger under rotation.
            Matrix4x4f toObject = GetTransform()->GetWorldToLocalMatrix();
            toObject *= info.worldMatrix;
            TransformAABB(info.localAABB, toObject, outBox);
            return true;
        }
    }
    outBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}
