/*
 * Turns oriented boxes and capsules into flat shapes that an agent's circle can be tested against,
 * and into plane sets for carving. A box is cut between two heights into loose points, which the
 * hull routine orders into a convex outline for edge offsetting or a depth test. A capsule is cut
 * to a circle or a thick segment and needs no hull for that. Carving projects its points onto the
 * horizontal plane, hulls, thins and widens that outline, then closes it with planes below and
 * above. The functions keep no state, and the normal and offset code relies on the winding that
 * the hull routine produces.
 */
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Segment2D.h"

namespace
{
// Positive when c lies to the right of the line from a to b, with x drawn right and y up; zero
// when the three are collinear. For a (0,0), b (0,1) and c (1,0) it is 1 * 1 - 0 = 1.
inline float Turn(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return (b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y);
}

inline float Length2(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Unit direction from a to b; zero for an edge of at most 1e-5.
inline Vector2f EdgeDirection(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = b - a;
    const float length = Length2(d);
    if (length <= 1e-5f)
        return Vector2f(0, 0);
    return Vector2f(d.x / length, d.y / length);
}

// Outward unit normal of the edge a-b of an outline; zero for a degenerate edge.
inline Vector2f OutwardNormal(const Vector2f& a, const Vector2f& b)
{
    const float length = Length2(b - a);
    if (length <= 1e-5f)
        return Vector2f(0, 0);
    return Vector2f((a.y - b.y) / length, (b.x - a.x) / length);
}

// Squared distance from p to the segment a-b (to a when the segment has no length).
float DistancePointSegmentSqr(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSqr = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (lengthSqr > 0.0f)
    {
        // The projection of p as a fraction of ab; clamping keeps the nearest point between the
        // ends. For a (0,0), b (4,0) and p (6,0), t is 24 / 16 = 1.5, becomes 1, and the result is
        // 4.
        t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSqr;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    const float dx = a.x + ab.x * t - p.x;
    const float dy = a.y + ab.y * t - p.y;
    return dx * dx + dy * dy;
}

// Mixes two points and keeps x and z; t = 1 gives upper and t = 0 gives lower, so callers measure
// t from the lower end.
inline Vector2f Blend(const Vector3f& upper, const Vector3f& lower, float t)
{
    return Vector2f(upper.x * t + lower.x * (1.0f - t), upper.z * t + lower.z * (1.0f - t));
}

inline float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
}  // namespace

// Extents (0.5, 1, 0.5) give radius 0.5 and half segment 0.5. When extents.y is below the radius
// the clamp gives 0 and the capsule becomes a sphere.
void CapsuleRadiusAndHalfHeight(const Vector3f& extents, float& radius, float& halfSegment)
{
    radius = std::max(extents.x, extents.z);
    halfSegment = std::max(extents.y - radius, 0.0f);
}

// The radius reaches equally far along each world axis, and the segment adds its own share. The
// absolute value makes up and -up give the same box; upAxis must have unit length.
Vector3f CapsuleWorldExtents(const Vector3f& extents, const Vector3f& upAxis)
{
    float radius, halfSegment;
    CapsuleRadiusAndHalfHeight(extents, radius, halfSegment);
    return Vector3f(radius + halfSegment * std::fabs(upAxis.x),
                    radius + halfSegment * std::fabs(upAxis.y),
                    radius + halfSegment * std::fabs(upAxis.z));
}

// Summing absolute values gives the reach of the farthest corner along each world axis without
// visiting all eight.
Vector3f BoxWorldExtents(const Vector3f& extents, const Vector3f& xAxis, const Vector3f& yAxis,
                         const Vector3f& zAxis)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(xAxis[i]) * extents.x + std::fabs(yAxis[i]) * extents.y +
                    std::fabs(zAxis[i]) * extents.z;
    return result;
}

// Works on a sorted copy, so out may be the same array as points. Distinct collinear points leave
// their two ends, a count of 2, so callers that need an area must ask for at least 3.
int ConvexHull2D(const Vector2f* points, int n, Vector2f* out)
{
    if (n <= 0)
        return 0;
    // The shapes give at most 34 points; the sorted copy stays on the stack.
    Vector2f sorted[64];
    if (n > 64)
        return 0;
    std::copy(points, points + n, sorted);
    std::sort(sorted, sorted + n,
              [](const Vector2f& a, const Vector2f& b)
              { return a.x < b.x || (!(b.x < a.x) && a.y < b.y); });
    // Monotone chain: a lower then an upper pass, at most 2n points in all.
    Vector2f hull[129];
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        // Popping at a zero turn as well removes points in the middle of a straight edge, so the
        // corners that stay are strictly convex.
        while (count >= 2 && Turn(hull[count - 2], hull[count - 1], sorted[i]) <= 0.0f)
            --count;
        hull[count++] = sorted[i];
    }
    // The upper pass must not pop the last point of the lower chain, and t guards it.
    const int t = count + 1;
    for (int i = n - 2; i >= 0; --i)
    {
        while (count >= t && Turn(hull[count - 2], hull[count - 1], sorted[i]) <= 0.0f)
            --count;
        hull[count++] = sorted[i];
    }
    // The upper pass ends by adding sorted[0] again, so the repeat is dropped. For a lone point
    // that pass adds nothing and the count falls to 0.
    --count;
    std::copy(hull, hull + count, out);
    return count;
}

int SimplifyConvexOutline(Vector2f* outline, int n, float tolerance)
{
    int i = 0;
    // After a removal i stays put, because the next vertex has moved into its slot. Vertices
    // already passed are not tested again, and a hull of two or more keeps at least two.
    while (n > 2 && i < n)
    {
        const Vector2f& prev = outline[(i + n - 1) % n];
        const Vector2f& next = outline[(i + 1) % n];
        if (tolerance * tolerance > DistancePointSegmentSqr(outline[i], prev, next))
        {
            const bool wasLast = i == n - 1;
            std::copy(outline + i + 1, outline + n, outline + i);
            --n;
            if (wasLast || n == 2)
                break;
        }
        else
            ++i;
    }
    return n;
}

int OffsetConvexOutline(const Vector2f* outline, int n, float r, Vector2f* out)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& prev = outline[(i + n - 1) % n];
        const Vector2f& p = outline[i];
        const Vector2f& next = outline[(i + 1) % n];
        const Vector2f d1 = EdgeDirection(prev, p);
        const Vector2f d2 = EdgeDirection(p, next);
        const float dot = d1.x * d2.x + d1.y * d2.y;
        // A turn of more than a right angle gets two vertices, since the single one below would
        // move ever farther out as the turn nears a full reversal. This is why out needs room for
        // 2n.
        if (dot < -1e-4f)
        {
            const Vector2f pushed = p + d1 * (r * (0.75f * std::fabs(dot) + 0.25f));
            out[count++] = pushed + Vector2f(-d1.y, d1.x) * r;
            out[count++] = pushed + Vector2f(-d2.y, d2.x) * r;
        }
        else
        {
            // m is the mean of the two outward normals, and dividing by its squared length puts
            // the vertex at distance r from both edge lines. With normals (0,1) and (1,0), m is
            // (0.5, 0.5), w is 0.5 and the vertex moves by (r, r).
            const Vector2f m((-d1.y - d2.y) / 2.0f, (d1.x + d2.x) / 2.0f);
            const float w = m.x * m.x + m.y * m.y;
            out[count++] = w > 0.0f ? p + Vector2f(r * m.x / w, r * m.y / w) : p + m * r;
        }
    }
    return count;
}

int CollectBoxSlicePoints(const float* corners, int cornerCount, float ymin, float ymax,
                          Vector2f* out)
{
    if (cornerCount != 8)
        return 0;
    int count = 0;
    for (int i = 0; i < 8; ++i)
    {
        const float* v = corners + i * 3;
        if (ymin < v[1] && v[1] < ymax)
            out[count++] = Vector2f(v[0], v[2]);
    }
    // The two indices of a pair differ in one bit, so each edge runs along one box axis. The table
    // holds only for that corner order.
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                      {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges)
    {
        const float* lo = corners + edge[0] * 3;
        const float* hi = corners + edge[1] * 3;
        if (hi[1] < lo[1])
            std::swap(lo, hi);
        // Both comparisons are strict, so a level edge or one that ends at the height adds
        // nothing, and the division below never meets a zero difference. With lo at 0, hi at 2 and
        // y at 0.5, t is 0.25.
        for (float y : {ymax, ymin})
            if (lo[1] < y && y < hi[1])
            {
                const float t = (y - lo[1]) / (hi[1] - lo[1]);
                out[count++] =
                    Vector2f(hi[0] * t + lo[0] * (1.0f - t), hi[2] * t + lo[2] * (1.0f - t));
            }
    }
    return count;
}

int BoxObstacleOutline(const float* corners, float ymin, float ymax, float offset, float* segments,
                       Vector2f* points)
{
    Vector2f slice[kBoxSliceMaxPoints];
    const int sliceCount = CollectBoxSlicePoints(corners, 8, ymin, ymax, slice);
    const int n = ConvexHull2D(slice, sliceCount, points);
    if (n <= 2)
        return 0;
    for (int k = 0; k < n; ++k)
    {
        const Vector2f& a = points[k];
        const Vector2f& b = points[(k + 1) % n];
        // Each edge moves along its own normal, so with a nonzero offset neighbouring segments no
        // longer share end points; points keeps the outline unmoved.
        const Vector2f normal = OutwardNormal(a, b) * offset;
        segments[k * 4 + 0] = a.x + normal.x;
        segments[k * 4 + 1] = a.y + normal.y;
        segments[k * 4 + 2] = b.x + normal.x;
        segments[k * 4 + 3] = b.y + normal.y;
    }
    return n;
}

int BoxObstaclePenetration(const float* corners, const float* position, float radius, float ymin,
                           float ymax, float& depth)
{
    Vector2f slice[kBoxSliceMaxPoints];
    Vector2f outline[kBoxSliceMaxPoints];
    const int sliceCount = CollectBoxSlicePoints(corners, 8, ymin, ymax, slice);
    const int n = ConvexHull2D(slice, sliceCount, outline);
    if (n > 2)
        return ConvexOutlinePenetration(outline, n, Vector2f(position[0], position[2]), radius,
                                        depth);
    depth = 0.0f;
    return 0;
}

// Splits the plane into wedges from the mean of the vertices through each edge and measures only
// against the edge of the wedge that holds q, which need not be the nearest edge when q is inside.
// The outline must wind as ConvexHull2D gives it, or the side tests reverse.
int ConvexOutlinePenetration(const Vector2f* outline, int n, const Vector2f& q, float r,
                             float& depth)
{
    depth = 0.0f;
    if (n <= 0)
        return 0;
    Vector2f m(0, 0);
    for (int i = 0; i < n; ++i)
        m = m + outline[i];
    m = Vector2f(m.x / (float)n, m.y / (float)n);
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& a = outline[(i + n - 1) % n];
        const Vector2f& b = outline[i];
        if ((a.x - m.x) * (q.y - m.y) - (a.y - m.y) * (q.x - m.x) > 0.0f ||
            (q.y - m.y) * (b.x - m.x) - (q.x - m.x) * (b.y - m.y) < 0.0f)
            continue;
        const float d2 = DistancePointSegmentSqr(q, a, b);
        // Inside, the circle must clear the edge completely, so the distance adds to r: 0.5 from
        // the edge with r 0.3 gives 0.8. Outside it subtracts: 0.2 away gives 0.1, and a circle
        // that only touches returns 0.
        if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < 0.0f)
        {
            depth = std::sqrt(d2) + r;
            return 1;
        }
        if (d2 >= r * r)
            return 0;
        depth = r - std::sqrt(d2);
        return 1;
    }
    return 0;
}

int CapsuleSliceSegment(const Vector3f& centre, const Vector3f& extents, const Vector3f& up,
                        float ymin, float ymax, Vector2f* segment, float& radius)
{
    float R, H;
    CapsuleRadiusAndHalfHeight(extents, R, H);
    // Flips a downward axis so that L is the lower end and U the upper, which keeps span from
    // going negative.
    const float s = up.y < 0.0f ? -1.0f : 1.0f;
    const Vector3f u = up * s;
    const float k = std::fabs(up.y);
    const Vector3f L = centre - u * H;
    const Vector3f U = centre + u * H;
    // Extra height allowed when the segment is cut: 0 for an upright capsule, R for a level one.
    const float e = R * (1.0f - k);
    const float span = U.y - L.y;
    if (L.y > ymax)
    {
        const float d = L.y - ymax;
        if (d > R)
            return 0;
        segment[0] = Vector2f(L.x, L.z);
        // The radius of the end sphere where the height limit cuts it: R 0.5 and d 0.3 give
        // sqrt(0.25 - 0.09) = 0.4. The test of d against R keeps the root's argument from going
        // negative.
        radius = std::sqrt(R * R - d * d);
        // Close to upright the result is one circle and segment[1] is not written, so callers must
        // look at the returned count first.
        if (k > 0.99f)
            return 1;
        segment[1] = U.y - ymax < R ? Vector2f(U.x, U.z) : Blend(U, L, Clamp01((e + d) / span));
        return 2;
    }
    if (U.y < ymin)
    {
        const float d = ymin - U.y;
        if (d > R)
            return 0;
        segment[0] = Vector2f(U.x, U.z);
        radius = std::sqrt(R * R - d * d);
        if (k > 0.99f)
            return 1;
        segment[1] =
            ymin - L.y < R ? Vector2f(L.x, L.z) : Blend(U, L, Clamp01((ymin - L.y - e) / span));
        return 2;
    }
    // Here the segment overlaps the range, so the radius stays full. An end outside is cut e
    // beyond the limit, and Clamp01 stops the cut from passing the real end. A cut happens only
    // when L and U differ in height, so span is not zero here.
    segment[0] = L.y >= ymin ? Vector2f(L.x, L.z) : Blend(U, L, Clamp01((ymin - L.y - e) / span));
    segment[1] = U.y <= ymax ? Vector2f(U.x, U.z) : Blend(U, L, Clamp01((e + ymax - L.y) / span));
    radius = R;
    return 2;
}

int CapsuleObstaclePenetration(const Vector3f& centre, const Vector3f& extents, const Vector3f& up,
                               const float* position, float radius, float ymin, float ymax,
                               float& depth)
{
    depth = 0.0f;
    Vector2f segment[2];
    float sliceRadius = 0.0f;
    const int kind = CapsuleSliceSegment(centre, extents, up, ymin, ymax, segment, sliceRadius);
    if (kind == 0)
        return 0;
    const Vector2f p(position[0], position[2]);
    const Vector2f nearest =
        kind == 1 ? segment[0] : ClosestPointOnSegment2D(p, segment[0], segment[1]);
    // Centre distance less both radii: 1.0 - 0.5 - 0.6 gives a gap of -0.1 and a depth of 0.1.
    // Exact contact counts as a hit of depth 0, unlike in ConvexOutlinePenetration.
    const float gap = Length2(p - nearest) - sliceRadius - radius;
    if (gap > 0.0f)
        return 0;
    depth = -gap;
    return 1;
}

bool BuildBoxCarveHull(const CarveShape& shape, const Vector3f& c, float walkableHeight,
                       float walkableRadius, Plane* planes, int& planeCount)
{
    const Vector3f centre = shape.center - c;
    Vector3f points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = centre + shape.xAxis * ((i & 1) ? shape.extents.x : -shape.extents.x) +
                    shape.yAxis * ((i & 2) ? shape.extents.y : -shape.extents.y) +
                    shape.zAxis * ((i & 4) ? shape.extents.z : -shape.extents.z);
    return BuildCarveHull(shape, c, points, 8, walkableHeight, walkableRadius, planes, planeCount);
}

bool BuildCapsuleCarveHull(const CarveShape& shape, const Vector3f& c, float walkableHeight,
                           float walkableRadius, Plane* planes, int& planeCount)
{
    float R, H;
    CapsuleRadiusAndHalfHeight(shape.extents, R, H);
    const float r1 = R * 1.0823922f;
    const float r2 = R * 0.70710677f * 1.0823922f;
    const Vector3f centre = shape.center - c;
    Vector3f points[34];
    int count = 0;
    // Eight directions with four points each give 32, and the two tips make 34, the most that
    // BuildCarveHull accepts. More directions would need larger arrays there too.
    for (int i = 0; i < 8; ++i)
    {
        const float a = (float)i * 0.125f * 2.0f * 3.14159265358979323846f;
        const Vector3f w = shape.xAxis * std::cos(a) + shape.zAxis * std::sin(a);
        points[count++] = centre + w * r1 - shape.yAxis * H;
        points[count++] = centre + w * r1 + shape.yAxis * H;
        points[count++] = centre + w * r2 - shape.yAxis * (r2 + H);
        points[count++] = centre + w * r2 + shape.yAxis * (r2 + H);
    }
    points[count++] = centre - shape.yAxis * (r1 + H);
    points[count++] = centre + shape.yAxis * (r1 + H);
    return BuildCarveHull(shape, c, points, count, walkableHeight, walkableRadius, planes,
                          planeCount);
}

bool BuildCarveHull(const CarveShape& shape, const Vector3f& c, const Vector3f* points,
                    int pointCount, float h, float r, Plane* planes, int& planeCount)
{
    planeCount = 0;
    if (pointCount > 34)
        return false;
    Vector2f projected[34];
    for (int i = 0; i < pointCount; ++i)
        projected[i] = Vector2f(points[i].x, points[i].z);
    Vector2f hull[34];
    int n = ConvexHull2D(projected, pointCount, hull);
    n = SimplifyConvexOutline(hull, n, 0.1f * r);
    Vector2f outline[68];
    n = OffsetConvexOutline(hull, n, r, outline);
    // Points in one vertical plane still pass for a positive r, since each end of their two-vertex
    // hull becomes two vertices. No points, or points that all project to one place, stop here,
    // before points[0] is read.
    if (n < 3)
        return false;
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& a = outline[i];
        const Vector2f normal = OutwardNormal(a, outline[(i + 1) % n]);
        // Points inside give a negative value and points on the edge give 0. An edge at x = 2 with
        // normal (1, 0, 0) stores -2, so x = 1 gives -1.
        planes[planeCount++] =
            Plane{Vector3f(normal.x, 0, normal.y), -(normal.x * a.x + normal.y * a.y)};
    }
    const Vector3f& e = shape.extents;
    // Each axis is weighted by its own y, so flipping an axis changes nothing and up never points
    // down. The larger of the other two extents favours the axis across the broadest faces.
    Vector3f up = shape.xAxis * (shape.xAxis.y * std::max(e.y, e.z)) +
                  shape.yAxis * (shape.yAxis.y * std::max(e.x, e.z)) +
                  shape.zAxis * (shape.zAxis.y * std::max(e.x, e.y));
    const float length = Magnitude(up);
    up = length > 1e-5f ? Vector3f(up.x / length, up.y / length, up.z / length) : Vector3f(0, 0, 0);
    if (SqrMagnitude(up) <= 1e-10f)
        up = Vector3f(0, 1, 0);
    float lo = Dot(up, points[0]);
    float hi = lo;
    for (int i = 1; i < pointCount; ++i)
    {
        const float d = Dot(up, points[i]);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // The lower plane drops by h, so the hull also covers ground with less than that height free
    // beneath the shape. A box from 1 to 3 with h 2 covers -1 to 3.
    planes[planeCount++] = Plane{-up, lo - h};
    planes[planeCount++] = Plane{up, -hi};
    // A leaning up direction leaves the slanted pair reaching past the shape's real heights, so
    // two level planes close the hull. The bounds are in world space, hence the subtraction of
    // c.y.
    if (std::fabs(up.y) <= 0.9848077f)
    {
        planes[planeCount++] = Plane{Vector3f(0, -1, 0), shape.bounds.m_Min.y - c.y - h};
        planes[planeCount++] = Plane{Vector3f(0, 1, 0), -(shape.bounds.m_Max.y - c.y)};
    }
    return true;
}
