/*
 * Turns the alpha of an image into polygon outlines and, on request, triangles. Building marks the
 * corners of solid pixels in two equal grids; tracing erases each outline from the search grid,
 * while the reference grid stays whole to tell outer outlines from holes. Each kept outline is
 * reduced to corners and moved by an offset, then simplified by removing its cheapest vertices,
 * clipped if it is outer, and rounded. Outer paths are traced with positive signed area and holes
 * with negative, which the normals, the removal costs and the tessellator's winding rule depend
 * on.
 */
#include "Runtime/Image/SpriteOutline.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>

namespace
{
// Twice the signed area of the triangle spanned by a and b, positive when b lies counter-clockwise
// from a with y up: (1, 0) and (0, 1) give 1.
float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Whether a and b are within 10 representable floats of each other.
bool WithinTenUlps(float a, float b)
{
    if (a == b)
        return true;
    if (std::signbit(a) != std::signbit(b))
        return false;
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    return std::abs(int64_t(ia) - int64_t(ib)) <= 10;
}

// Clamped to 0..1; NaN gives 0.
float Clamp01(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

float DistanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // Stays 0 for a segment of no length, which gives the distance to a. Otherwise it marks the
    // nearest point on the segment: p (2, 3) against (0, 0) to (4, 0) gives 8 / 16 = 0.5 and a
    // distance of 3.
    float t = 0.0f;
    if (lengthSquared > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The eight neighbours in the order the corner walk tries them.
constexpr int kOffsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                {1, 0},  {1, 1},   {0, 1},  {-1, 1}};

// Direction number of a step by the signs of (from - to).
int StepDirection(const OutlinePoint& from, const OutlinePoint& to)
{
    // The numbers go round the circle in 45 degree steps, so directions can be subtracted modulo
    // 8. A step from (0, 0) to (1, 0) has dx -1 and dy 0 and gives 1; the opposite step gives 5.
    // Equal points give -1.
    const float dx = from.x - to.x, dy = from.y - to.y;
    if (dx < 0)
        return dy > 0 ? 0 : dy == 0 ? 1 : 2;
    if (dx == 0)
        return dy > 0 ? 7 : dy < 0 ? 3 : -1;
    return dy > 0 ? 6 : dy == 0 ? 5 : 4;
}
}  // namespace

// Corner grid

void CornerGrid::BuildFromAlpha(const uint8_t* pixels, int width, int height,
                                uint8_t alphaThreshold, int extrude)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_Width = width + 1;
    m_Height = height + 1;
    m_Bits.assign(size_t((int64_t(m_Width) * m_Height + 31) / 32), 0);
    if (width == 0 || height == 0)
        return;
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> solid(count);
    for (size_t i = 0; i < count; ++i)
        solid[i] = pixels[i * 4 + 3] > alphaThreshold;
    if (extrude > 0)
    {
        // City-block distance to the nearest solid pixel, in two passes.
        std::vector<int32_t> distance(count);
        const int32_t far = width + height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t i = size_t(y) * width + x;
                int32_t d = solid[i] ? 0 : far;
                if (y > 0)
                    d = std::min(d, distance[i - width] + 1);
                if (x > 0)
                    d = std::min(d, distance[i - 1] + 1);
                distance[i] = d;
            }
        // The first pass carried distances only towards larger x and y; this one brings them back.
        // With one solid pixel at x 2 in a row of 5, the distances become 2 1 0 1 2, so extruding
        // by 1 makes x 1 to 3 solid.
        for (int y = height - 1; y >= 0; --y)
            for (int x = width - 1; x >= 0; --x)
            {
                const size_t i = size_t(y) * width + x;
                int32_t d = distance[i];
                if (y + 1 < height)
                    d = std::min(d, distance[i + width] + 1);
                if (x + 1 < width)
                    d = std::min(d, distance[i + 1] + 1);
                distance[i] = d;
                solid[i] = d <= extrude;
            }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (solid[size_t(y) * width + x])
                for (int c = 0; c < 4; ++c)
                {
                    // Bit 0 of c picks the column and bit 1 the row. In an image 3 wide, pixel (1,
                    // 0) sets bits 1, 2, 5 and 6; neighbouring pixels share corners, hence the OR.
                    const int64_t bit = int64_t(y + (c >> 1)) * m_Width + x + (c & 1);
                    m_Bits[size_t(bit >> 5)] |= 1u << (bit & 31);
                }
}

bool CornerGrid::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    const int64_t bit = int64_t(y) * m_Width + x;
    return (m_Bits[size_t(bit >> 5)] >> (bit & 31)) & 1;
}

void CornerGrid::Toggle(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const int64_t bit = int64_t(y) * m_Width + x;
    m_Bits[size_t(bit >> 5)] ^= 1u << (bit & 31);
}

void CornerGrid::Clear(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const int64_t bit = int64_t(y) * m_Width + x;
    m_Bits[size_t(bit >> 5)] &= ~(1u << (bit & 31));
}

// The search begins at the start of the word that holds from, so it may return an earlier bit:
// from 40 starts at bit 32. A caller that wants the first bit at or after from must have no set
// bits left before it.
bool CornerGrid::FindFirstSet(int64_t from, int& x, int& y) const
{
    for (size_t word = size_t(std::max<int64_t>(from, 0) >> 5); word < m_Bits.size(); ++word)
        if (m_Bits[word] != 0)
        {
            const int64_t bit = int64_t(word) * 32 + std::countr_zero(m_Bits[word]);
            x = int(bit % m_Width);
            y = int(bit / m_Width);
            return true;
        }
    return false;
}

int64_t CornerGrid::CountSet() const
{
    int64_t count = 0;
    for (uint32_t word : m_Bits)
        count += std::popcount(word);
    return count;
}

// Tracing

bool SpriteOutlineBuilder::FindNextCorner(int x, int y, int previousX, int previousY, int& nextX,
                                          int& nextY) const
{
    // The direction back to the previous corner. The search starts one neighbour after it and
    // comes to it last, so a dead end leads back the way it came. A corner with no set neighbour
    // ends the walk.
    int from = -1;
    for (int i = 0; i < 8; ++i)
        if (kOffsets[i][0] == previousX - x && kOffsets[i][1] == previousY - y)
            from = i;
    if (from < 0)
        return false;
    for (int k = 1; k <= 8; ++k)
    {
        const int* offset = kOffsets[(from + k) & 7];
        if (m_Search.Get(x + offset[0], y + offset[1]))
        {
            nextX = x + offset[0];
            nextY = y + offset[1];
            return true;
        }
    }
    return false;
}

bool SpriteOutlineBuilder::TraceNextOutline(std::vector<OutlinePoint>& points, int& sign,
                                            float& area)
{
    for (;;)
    {
        int startX, startY;
        if (!m_Search.FindFirstSet(m_SearchFrom, startX, startY))
            return false;
        // Corners before the start never become set again.
        m_SearchFrom = int64_t(startY) * m_Search.GetWidth() + startX;
        // Erasing an outer outline inverts the corners inside it, so the clear corners of a hole
        // become set in m_Search. They are still clear in m_Reference, which gives the hole away.
        sign = m_Reference.Get(startX, startY) ? OutlinePath::kOuter : OutlinePath::kHole;

        // A walk is a function of (corner, previous corner): one longer than
        // eight steps a set corner circles without reaching its start, and
        // ends there like a walk that cannot continue.
        const int64_t maximumSteps = 8 * m_Search.CountSet();
        points.clear();
        double signedArea = 0;
        int x = startX, y = startY, previousX = startX - 1, previousY = startY;
        for (int64_t step = 0; step < maximumSteps; ++step)
        {
            points.emplace_back(float(x), float(y));
            int nextX, nextY;
            if (!FindNextCorner(x, y, previousX, previousY, nextX, nextY))
                break;
            signedArea += (double(x) * nextY - double(y) * nextX) / 2;
            if (nextX == startX && nextY == startY)
                break;
            previousX = x, previousY = y;
            x = nextX, y = nextY;
        }
        // Erased before the area test, or a small outline would be found again for ever. It also
        // needs the walk's own order, which the reversal below may undo.
        RemoveTracedRegion(points);
        area = float(std::fabs(signedArea));
        // Areas are measured between corners: a 2 by 2 block of pixels has 4 and stays, a single
        // row of 3 pixels has 3 and is dropped.
        if (area < 4.0f)
            continue;
        if ((sign == OutlinePath::kOuter) == (signedArea < 0))
            std::reverse(points.begin(), points.end());
        return true;
    }
}

void SpriteOutlineBuilder::RemoveTracedRegion(const std::vector<OutlinePoint>& points)
{
    // Toggling each row's span from a crossing to the first point's column, at
    // every crossing, inverts the enclosed corners (even-odd).
    const int count = int(points.size());
    const int b = int(points[0].x);
    int c = int(points[size_t(count) - 1].y);
    auto toggleSpan = [&](int row, int a)
    {
        for (int column = std::min(a, b); column < std::max(a, b); ++column)
            m_Search.Toggle(column, row);
    };
    // Neighbouring points on one row form a run, which counts as one crossing at column a: the
    // run's largest column when the row number has risen, the smallest when it has fallen. For a 3
    // by 3 block of set corners, row 1 toggles columns 0 and 1, which clears the middle corner.
    for (int i = 0; i < count;)
    {
        const int d = int(points[size_t(i)].y);
        int a = int(points[size_t(i)].x);
        int j = i + 1;
        for (; j < count && int(points[size_t(j)].y) == d; ++j)
        {
            const int px = int(points[size_t(j)].x);
            if ((px > a && c < d) || (px < a && c > d))
                a = px;
        }
        toggleSpan(d, a);
        // A run that is entered from and left to the same row is a turning point, not a crossing,
        // so the second toggle cancels the first. Rows 4, 5, 4 leave row 5 as it was.
        if (j < count && c != d && int(points[size_t(j)].y) == c)
            toggleSpan(d, a);
        c = d;
        i = j;
    }
    // The outline's own corners may or may not have been toggled, so they are cleared outright.
    for (const OutlinePoint& p : points)
        m_Search.Clear(int(p.x), int(p.y));
}

// Outline paths

OutlinePath::OutlinePath(const std::vector<OutlinePoint>& traced, int width, int height, int sign,
                         float area, float offset)
    : m_Points(traced), m_Width(width), m_Height(height), m_Sign(sign), m_Area(area)
{
    ReduceToCorners(offset);
    UpdateBounds();
    m_SavedPoints = m_Points;
}

int OutlinePath::Wrap(int index) const
{
    // The second modulo brings negative indices into range: with 5 points, -2 becomes 3.
    const int n = int(m_Points.size());
    return ((index % n) + n) % n;
}

Vector2f OutlinePath::ComputeVertexNormal(const OutlinePoint& previous, const OutlinePoint& point,
                                          const OutlinePoint& next)
{
    // perp (v) / |v| of (previous - point) and (point - next), each ignored when
    // too short.
    float nx = 0, ny = 0;
    // Turning v by 90 degrees gives a normal that faces away from the solid side, for outer paths
    // and holes alike, given their opposite winding. Along (1, 0), (2, 0), (2, 1) the two normals
    // are (0, -1) and (1, 0).
    auto add = [&](float vx, float vy)
    {
        const float length = std::sqrt(vx * vx + vy * vy);
        if (length > 0.00001f)
            nx += -vy / length, ny += vx / length;
    };
    add(previous.x - point.x, previous.y - point.y);
    add(point.x - next.x, point.y - next.y);
    const float length = std::sqrt(nx * nx + ny * ny);
    if (!(length > 0.00001f))
        return Vector2f(0, 0);
    return Vector2f(nx / length, ny / length);
}

void OutlinePath::ReduceToCorners(float offset)
{
    const int n = int(m_Points.size());
    if (n < 3)
        return;
    // Corners: where the direction turns by more than one step from the run's
    // first direction, or a run has seen more than two directions.
    std::vector<int> corners = {0};
    int first = -1;
    uint8_t marks = 0;
    for (int i = 0; i < n; ++i)
    {
        const int direction = StepDirection(m_Points[size_t(i)], m_Points[size_t((i + 1) % n)]);
        if (direction < 0)
            continue;
        marks |= uint8_t(1u << direction);
        if (first < 0)
        {
            first = direction;
            continue;
        }
        // Difference of directions modulo 8, so 1 and 7 are one step to either side. A slanted
        // line of pixels can alternate between two adjacent directions; a third one means that it
        // bends.
        const int turn = (direction - first + 8) & 7;
        if ((turn > 1 && turn < 7) || std::popcount(marks) > 2)
        {
            if (i != 0)
                corners.push_back(i);
            marks = 0;
            first = -1;
        }
    }
    std::vector<OutlinePoint> kept;
    SubdivideByDeviation(corners, kept);
    m_Points = kept;

    const int m = int(m_Points.size());
    // All normals are computed before any point moves, or a moved neighbour would tilt the normals
    // after it.
    std::vector<Vector2f> normals(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        normals[size_t(i)] = ComputeVertexNormal(
            m_Points[size_t((i + m - 1) % m)], m_Points[size_t(i)], m_Points[size_t((i + 1) % m)]);
    for (int i = 0; i < m; ++i)
    {
        m_Points[size_t(i)].x += offset * normals[size_t(i)].x;
        m_Points[size_t(i)].y += offset * normals[size_t(i)].y;
    }
}

// Splits each stretch between corners at its farthest point until the points lie close to their
// chord. Only the end of an accepted span is kept; its start was the end of the span before, so no
// vertex is added twice.
void OutlinePath::SubdivideByDeviation(const std::vector<int>& corners,
                                       std::vector<OutlinePoint>& kept) const
{
    const int n = int(m_Points.size());
    struct Span
    {
        int s, e;
    };
    std::vector<Span> pending;  // a stack: the nearest span last
    for (size_t c = 0; c < corners.size(); ++c)
    {
        pending.push_back({corners[c], corners[(c + 1) % corners.size()]});
        while (!pending.empty())
        {
            const Span span = pending.back();
            pending.pop_back();
            // Spans may wrap past the last point: from 8 to 2 among 10 points is a length of 4.
            const int length = (span.e - span.s + n) % n;
            const OutlinePoint& s = m_Points[size_t(span.s)];
            const OutlinePoint& e = m_Points[size_t(span.e)];
            int farthest = span.s;
            float largest = -1.0f;
            for (int k = 0; k <= length && length > 1; ++k)
            {
                const int index = (span.s + k) % n;
                const OutlinePoint& p = m_Points[size_t(index)];
                const float deviation =
                    std::fabs(Cross(e.x - s.x, e.y - s.y, p.x - s.x, p.y - s.y));
                if (deviation > largest)
                    largest = deviation, farthest = index;
            }
            // Deviation is distance times chord length, so no division is needed. For a chord from
            // (0, 0) to (10, 0) the tolerance is 5: a point half a unit off passes, and a point
            // one unit off, with 10, causes a split.
            const float tolerance = 0.5f * std::max(std::fabs(e.x - s.x), std::fabs(e.y - s.y));
            if (length <= 1 || largest <= tolerance)
            {
                kept.push_back(e);
                continue;
            }
            // The first half is pushed last so that it is handled first, which keeps the points in
            // outline order.
            pending.push_back({farthest, span.e});
            pending.push_back({span.s, farthest});
        }
    }
}

void OutlinePath::UpdateBounds()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const OutlinePoint& p : m_Points)
    {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    auto clampTo = [](float value, int size) { return std::clamp(value, 0.0f, float(size)); };
    m_MinX = clampTo(minX, m_Width), m_MaxX = clampTo(maxX, m_Width);
    m_MinY = clampTo(minY, m_Height), m_MaxY = clampTo(maxY, m_Height);
}

// Simplification

float OutlinePath::ComputeConcaveRemovalCost(int index) const
{
    const OutlinePoint& prev = m_Points[size_t(Wrap(index - 1))];
    const OutlinePoint& p = m_Points[size_t(index)];
    const OutlinePoint& next = m_Points[size_t(Wrap(index + 1))];
    // Twice the area of the triangle that the new edge from prev to next adds to the solid side:
    // (0, 0), (2, 1), (4, 0) gives 4. A cost of -1 marks a vertex that must stay.
    const float h = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
    return h >= 0 ? h : -1.0f;
}

// Dropping a convex vertex outright would cut off solid area. So prev and next are both pushed out
// by one shift until their new edge passes through the vertex, and the cost is twice the area
// gained.
float OutlinePath::ComputeConvexRemovalCost(int index)
{
    if (m_Points.size() <= 4)
        return -1.0f;
    OutlinePoint& p = m_Points[size_t(index)];
    const OutlinePoint& prev = m_Points[size_t(Wrap(index - 1))];
    const OutlinePoint& next = m_Points[size_t(Wrap(index + 1))];
    const OutlinePoint& q = m_Points[size_t(Wrap(index - 2))];
    const OutlinePoint& r = m_Points[size_t(Wrap(index + 2))];
    const float npx = prev.normalX, npy = prev.normalY, nnx = next.normalX, nny = next.normalY;
    const float v = npx * nnx + npy * nny;
    // Normals more than 90 degrees apart, at right angles or parallel are not solved for; a
    // neighbour without a normal gives 0 and ends here too.
    if (v < 0 || WithinTenUlps(v, 0.0f) || WithinTenUlps(v, 1.0f))
        return -1.0f;

    // prev and next move by J along their normals until p lies between them:
    // F J^2 - G J + H = 0.
    const float f = Cross(nnx, nny, npx, npy);
    const float g = Cross(prev.x - next.x, prev.y - next.y, npx, npy) +
                    Cross(nnx - npx, nny - npy, p.x - prev.x, p.y - prev.y);
    const float h = Cross(prev.x - next.x, prev.y - next.y, p.x - prev.x, p.y - prev.y);
    float j;
    if (std::fabs(f) < 0.00001f)
    {
        if (std::fabs(g) <= 0.00001f)
            return -1.0f;
        j = h / g;
        if (!(j > -1.0f))
            return -1.0f;
    }
    else
    {
        // With prev (-1, 0), p (0, -1), next (1, 0) and normals (-0.6, -0.8) and (0.6, -0.8), f is
        // -0.96, g is 0.4 and h is 2. The root is 2.8, the solutions are -1.67 and 1.25, and 1.25
        // brings both neighbours to y = -1.
        const float discriminant = g * g - 4 * f * h;
        if (discriminant < 0)
            return -1.0f;
        const float root = std::sqrt(discriminant);
        const float a = (g + root) / (2 * f), b = (g - root) / (2 * f);
        j = a > 0 && b > 0 ? std::min(a, b) : std::max(a, b);
    }
    // Negative shifts would pull the neighbours inward. NaN fails both tests and is refused as
    // well.
    if (!(j > 0) && !(j >= 0 && WithinTenUlps(j, 0.0f)))
        return -1.0f;

    const float px = prev.x + j * npx, py = prev.y + j * npy;
    const float nx = next.x + j * nnx, ny = next.y + j * nny;
    const float cost = Cross(nx - p.x, ny - p.y, next.x - p.x, next.y - p.y) +
                       Cross(p.x - px, p.y - py, prev.x - px, prev.y - py) +
                       Cross(px - q.x, py - q.y, prev.x - q.x, prev.y - q.y) +
                       Cross(r.x - nx, r.y - ny, next.x - nx, next.y - ny);
    p.removalShift = j;
    return cost;
}

void OutlinePath::UpdateDirtyVertices()
{
    for (int index : m_Dirty)
    {
        OutlinePoint& p = m_Points[size_t(index)];
        const OutlinePoint& prev = m_Points[size_t(Wrap(index - 1))];
        const OutlinePoint& next = m_Points[size_t(Wrap(index + 1))];
        const Vector2f normal = ComputeVertexNormal(prev, p, next);
        p.normalX = normal.x;
        p.normalY = normal.y;
        const float c = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
        const float dy = prev.y - next.y;
        // A vertex in line with its neighbours has c of 0 and no side of its own, so the direction
        // from prev to next decides: concave when it runs towards larger y, or towards smaller x
        // when level.
        const bool concave = c > 0 || (c == 0 && (dy == 0 ? next.x - prev.x < 0 : dy < 0));
        p.side = concave ? 1 : -1;
    }
    // A second loop, because the convex cost reads the normals of the neighbours, which may be
    // dirty themselves.
    for (int index : m_Dirty)
    {
        OutlinePoint& p = m_Points[size_t(index)];
        p.removalCost =
            p.side > 0 ? ComputeConcaveRemovalCost(index) : ComputeConvexRemovalCost(index);
    }
    m_Dirty.clear();
}

bool OutlinePath::SegmentCrossesPath(const OutlinePoint& a, const OutlinePoint& b) const
{
    auto same = [](const OutlinePoint& u, const OutlinePoint& v)
    { return u.x == v.x && u.y == v.y; };
    const size_t n = m_Points.size();
    const float dx = b.x - a.x, dy = b.y - a.y;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& p = m_Points[i];
        const OutlinePoint& q = m_Points[(i + 1) % n];
        if (same(p, a) || same(p, b) || same(q, a) || same(q, b))
            continue;
        const float ex = q.x - p.x, ey = q.y - p.y;
        const float denominator = Cross(dx, dy, ex, ey);
        if (std::fabs(denominator) < 0.00001f)
            continue;
        // Positions of the meeting point along the segment and along the edge. From (0, 0) to (4,
        // 0) against the edge (1, -1) to (1, 1), the denominator is 8, s is 0.25 and t is 0.5, so
        // they cross.
        const float s = Cross(p.x - a.x, p.y - a.y, ex, ey) / denominator;
        const float t = Cross(p.x - a.x, p.y - a.y, dx, dy) / denominator;
        if (s >= 0 && s <= 1 && t >= 0 && t <= 1)
            return true;
    }
    return false;
}

bool OutlinePath::RemoveCheapestVertex()
{
    const int n = int(m_Points.size());
    if (n < 5)
        return false;
    // A vertex whose removal would cause a crossing gets cost -1 and is passed over, so one
    // attempt per vertex is enough. It can come up again once an update recomputes its cost.
    for (int attempt = 0; attempt < n; ++attempt)
    {
        int best = -1;
        float bestCost = 0;
        for (int i = 0; i < n; ++i)
        {
            const OutlinePoint& p = m_Points[size_t(i)];
            // The accumulated part carries the costs of neighbours already removed, so that the
            // changes spread along the outline and do not pile up in one place.
            if (p.removalCost >= 0 && (best < 0 || p.removalCost + p.accumulatedCost < bestCost))
                best = i, bestCost = p.removalCost + p.accumulatedCost;
        }
        if (best < 0)
            return false;
        OutlinePoint& p = m_Points[size_t(best)];
        const int iq = Wrap(best - 2), ip = Wrap(best - 1), in = Wrap(best + 1),
                  ir = Wrap(best + 2);
        OutlinePoint& prev = m_Points[size_t(ip)];
        OutlinePoint& next = m_Points[size_t(in)];
        if (p.side < 0)
        {
            OutlinePoint movedPrev(prev.x + p.removalShift * prev.normalX,
                                   prev.y + p.removalShift * prev.normalY);
            OutlinePoint movedNext(next.x + p.removalShift * next.normalX,
                                   next.y + p.removalShift * next.normalY);
            if (SegmentCrossesPath(m_Points[size_t(iq)], movedPrev) ||
                SegmentCrossesPath(movedPrev, movedNext) ||
                SegmentCrossesPath(movedNext, m_Points[size_t(ir)]))
            {
                p.removalCost = -1.0f;
                continue;
            }
            prev.x = movedPrev.x, prev.y = movedPrev.y;
            next.x = movedNext.x, next.y = movedNext.y;
            m_Dirty.insert(m_Dirty.end(), {iq, ip, in, ir});
        }
        else
        {
            if (SegmentCrossesPath(prev, next))
            {
                p.removalCost = -1.0f;
                continue;
            }
            m_Dirty.insert(m_Dirty.end(), {ip, in});
        }
        // Must come before the erase, which shifts the points under these references.
        prev.accumulatedCost += p.removalCost;
        next.accumulatedCost += p.removalCost;
        m_Points.erase(m_Points.begin() + best);
        std::sort(m_Dirty.begin(), m_Dirty.end());
        m_Dirty.erase(std::unique(m_Dirty.begin(), m_Dirty.end()), m_Dirty.end());
        m_Dirty.erase(std::remove(m_Dirty.begin(), m_Dirty.end(), best), m_Dirty.end());
        // Indices behind the removed vertex move down by one: removing 3 turns 1, 2, 4, 5 into 1,
        // 2, 3, 4.
        for (int& index : m_Dirty)
            if (index > best)
                --index;
        return true;
    }
    return false;
}

void OutlinePath::Simplify(float d)
{
    // Starting from the saved points makes repeated calls independent of each other.
    m_Points = m_SavedPoints;
    m_Dirty.clear();
    const int n = int(m_Points.size());
    if (n > 4)
    {
        const float target = float(n) * (1.0f - Clamp01(d));
        // 20 points with d 0.5 give a limit of 10. The count is read before each removal, so the
        // last one happens at 10 and leaves 9, unless no vertex can be removed earlier; the lowest
        // limit of 5 leaves 4.
        const int limit = std::max(int(target), 5);
        for (int i = 0; i < n; ++i)
            m_Dirty.push_back(i);
        for (;;)
        {
            UpdateDirtyVertices();
            const int before = int(m_Points.size());
            if (!RemoveCheapestVertex() || before <= limit)
                break;
        }
        m_Dirty.clear();
    }
    if (m_Sign == kOuter)
        ClipToBounds();
}

void OutlinePath::ClipToBounds()
{
    struct Edge
    {
        int axis;  // 0: x, 1: y
        double bound;
        bool keepAbove;
    };
    const Edge edges[4] = {
        {0, m_MinX, true}, {0, m_MaxX, false}, {1, m_MinY, true}, {1, m_MaxY, false}};
    // Cuts against one side at a time, each taking the previous result as its input. A path wholly
    // outside a side ends up empty.
    for (const Edge& edge : edges)
    {
        const std::vector<OutlinePoint> input = m_Points;
        m_Points.clear();
        const size_t n = input.size();
        auto inside = [&](const OutlinePoint& p)
        {
            const double v = edge.axis == 0 ? p.x : p.y;
            return edge.keepAbove ? v >= edge.bound : v <= edge.bound;
        };
        auto intersect = [&](const OutlinePoint& a, const OutlinePoint& b)
        {
            const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
            if (edge.axis == 0)
            {
                // The two ends lie on different sides of the bound, so bx - ax is not 0. From (8,
                // 0) to (12, 4) with the bound at x 10, t is 0.5 and the point is (10, 2).
                const double t = (edge.bound - ax) / (bx - ax);
                return OutlinePoint(float(edge.bound), float(ay + t * (by - ay)));
            }
            if (ax == bx)
                return OutlinePoint(a.x, float(edge.bound));
            const double t = (edge.bound - ay) / (by - ay);
            return OutlinePoint(float(ax + t * (bx - ax)), float(edge.bound));
        };
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& current = input[i];
            const OutlinePoint& next = input[(i + 1) % n];
            if (inside(next))
            {
                if (!inside(current))
                    m_Points.push_back(intersect(current, next));
                m_Points.emplace_back(next.x, next.y);
            }
            else if (inside(current))
                m_Points.push_back(intersect(current, next));
        }
    }
}

void OutlinePath::Round()
{
    for (OutlinePoint& p : m_Points)
    {
        p.x = std::floor(p.x + 0.5f);
        p.y = std::floor(p.y + 0.5f);
    }
}

void RemoveCollinearPoints(std::vector<OutlinePoint>& points)
{
    constexpr float kTolerance = 0.0001f;
    // After an erase i stays put, because the point now at i has a new neighbour before it.
    // Distance is taken to the segment, not to its line, so the tip of a spike stays. The two ends
    // are tested after the loop, across the seam.
    for (size_t i = 1; i + 1 < points.size();)
    {
        if (DistanceToSegment(points[i], points[i - 1], points[i + 1]) <= kTolerance)
            points.erase(points.begin() + ptrdiff_t(i));
        else
            ++i;
    }
    if (points.size() < 3)
        return;
    if (DistanceToSegment(points.front(), points.back(), points[1]) <= kTolerance)
        points.erase(points.begin());
    const size_t n = points.size();
    if (n >= 3 && DistanceToSegment(points.back(), points[n - 2], points.front()) <= kTolerance)
        points.pop_back();
}

// The builder

void SpriteOutlineBuilder::Build(const uint8_t* pixels, int width, int height,
                                 uint8_t alphaThreshold, bool keepHoles, int extrude, float detail,
                                 float offset)
{
    m_Paths.clear();
    m_SearchFrom = 0;
    if (pixels == nullptr || width < 1 || height < 1)
        return;
    m_Reference.BuildFromAlpha(pixels, width, height, alphaThreshold, extrude);
    m_Search.BuildFromAlpha(pixels, width, height, alphaThreshold, extrude);

    const bool automatic = detail < 0;
    const float quarterArea = float(width) * float(height) / 4.0f;
    float total = 0;
    std::vector<OutlinePoint> points;
    int sign;
    float area;
    while (TraceNextOutline(points, sign, area))
    {
        if (sign == OutlinePath::kHole && (!keepHoles || (automatic && area < quarterArea)))
            continue;
        total += sign == OutlinePath::kOuter ? area : -area;
        m_Paths.emplace_back(points, width, height, sign, area, offset);
    }

    float d = detail;
    if (automatic)
    {
        float vertices = 0;
        for (const OutlinePath& path : m_Paths)
            vertices +=
                path.GetSign() == OutlinePath::kHole ? 2.0f : float(path.GetPoints().size()) - 2.0f;
        // The more area per counted vertex, the lower d and the more vertices stay: an area of
        // 10000 over 8 gives about 0.49. Without paths this is 0 / 0, and Clamp01 turns the NaN
        // into 0.
        d = Clamp01(1.0f - 0.00040690103f * total / vertices);
    }
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(d);
        path.Round();
    }
}

std::vector<OutlinePoint> SpriteOutlineBuilder::GetPath(int index) const
{
    // Rounding can bring points into line, so they are dropped from a copy here; the stored path
    // keeps them.
    std::vector<OutlinePoint> points = m_Paths[size_t(index)].GetPoints();
    RemoveCollinearPoints(points);
    return points;
}

bool SpriteOutlineBuilder::GetBounds(Rectf& rect) const
{
    if (m_Paths.empty())
        return false;
    Rectf bounds = m_Paths[0].GetBounds();
    float minX = bounds.x, minY = bounds.y;
    float maxX = bounds.x + bounds.width, maxY = bounds.y + bounds.height;
    for (const OutlinePath& path : m_Paths)
    {
        bounds = path.GetBounds();
        minX = std::min(minX, bounds.x), minY = std::min(minY, bounds.y);
        maxX = std::max(maxX, bounds.x + bounds.width),
        maxY = std::max(maxY, bounds.y + bounds.height);
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

namespace
{
// What the tessellator's callbacks fill: the corners of its triangles, and
// the points it makes where contours cross.
struct Tessellation
{
    std::vector<Vector2f> corners;
    // A deque, because the tessellator keeps pointers to these points and growing at the end does
    // not move them.
    std::deque<std::array<GLdouble, 3>> madePoints;
};

void TessVertex(void* vertex, void* data)
{
    const auto* point = static_cast<const GLdouble*>(vertex);
    static_cast<Tessellation*>(data)->corners.emplace_back(float(point[0]), float(point[1]));
}

void TessCombine(GLdouble coordinates[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto& made = static_cast<Tessellation*>(data)->madePoints;
    made.push_back({coordinates[0], coordinates[1], 0.0});
    *out = made.back().data();
}

void TessEdgeFlag(GLboolean)
{
    // Present so that the tessellator gives separate triangles only.
}
}  // namespace

void SpriteOutlineBuilder::Triangulate(std::vector<uint32_t>& indices,
                                       std::vector<Vector2f>& vertices) const
{
    indices.clear();
    vertices.clear();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<Callback>(&TessEdgeFlag));
    // A hole winds against the outer path around it, so the winding number inside it is 0 and it
    // stays open; overlapping outer paths merge.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);

    Tessellation result;
    // Must outlive gluTessEndPolygon, which still reads through the pointers given for each
    // vertex.
    std::deque<std::array<GLdouble, 3>> contourPoints;
    gluTessBeginPolygon(tess, &result);
    for (int i = 0; i < GetPathCount(); ++i)
    {
        const std::vector<OutlinePoint> points = GetPath(i);
        if (points.empty())
            continue;
        gluTessBeginContour(tess);
        for (const OutlinePoint& p : points)
        {
            contourPoints.push_back({p.x, p.y, 0.0});
            gluTessVertex(tess, contourPoints.back().data(), contourPoints.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    const size_t corners = result.corners.size() / 3 * 3;
    for (size_t c = 0; c < corners; ++c)
    {
        const Vector2f& corner = result.corners[c];
        // Corners within the tolerance on both axes share a vertex, so a square's two triangles
        // give six indices and four vertices. The search is linear, so the time grows with corners
        // times vertices.
        size_t index = 0;
        while (index < vertices.size() && !(std::fabs(vertices[index].x - corner.x) <= 0.00001f &&
                                            std::fabs(vertices[index].y - corner.y) <= 0.00001f))
            ++index;
        if (index == vertices.size())
            vertices.push_back(corner);
        indices.push_back(uint32_t(index));
    }
    // Rounded only after merging, so the indices stay valid even where two vertices land on the
    // same spot.
    for (Vector2f& v : vertices)
        v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
}
