/*
 * Cuts obstacle hulls out of convex polygons and rebuilds what is left as a linked polygon mesh.
 * Vertices and polygons go in first, with one data value per polygon in a parallel array.
 * ClipPolys then clips the polygons a hull lists, triangulates the part outside the hull, merges
 * the triangles into larger convex pieces and appends them. Finalize comes last: it removes
 * slivers and repeated or unused vertices, then links neighbours. Too many vertices or polygons
 * during cutting only sets a flag, which makes Finalize return false. Merging, sliver removal and
 * linking rely on polygons that wind with a positive Turn.
 */
#include "Runtime/NavMeshCarving/DynamicMesh.h"

#include <algorithm>
#include <cstring>

namespace
{
// Tags below this are source edge numbers; with this bit set, the low seven bits are a plane
// index. The two stay apart only for source edges and planes numbered up to 127.
constexpr int kOnPlaneTag = 0x80;
// In the units of Turn, twice an area: a corner with legs of 0.2 and 0.1 at a right angle gives
// 0.02 and passes.
constexpr float kMergeTurn = 0.01f;

// Accepts indices on either side of the range: with four vertices, -1 gives 3 and 5 gives 1.
const Vector3f& Cyclic(const DynamicMesh::Piece& piece, int i)
{
    const int n = piece.count;
    return piece.v[((i % n) + n) % n];
}

bool IsZero(const Vector3f& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
}  // namespace

// The same q goes to the welder and to the plane tests as m_Epsilon.
DynamicMesh::DynamicMesh(float q)
    : m_Polys(kMemAI), m_Verts(kMemAI), m_PolyData(kMemAI),
      m_Welder(m_Verts, kWelderBuckets, q, kMemAI), m_Epsilon(q), m_Overflowed(false)
{
}

// Twice the signed area of the triangle in x and z; y is ignored. The (x, z) points (0,0), (0,1),
// (1,1) give 1 * 1 - 0 * 1 = 1, so positive means clockwise with x to the right and z up.
float DynamicMesh::Turn(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

void DynamicMesh::Reserve(int vertexCount, int polygonCount)
{
    m_Polys.reserve(size_t(polygonCount));
    m_PolyData.reserve(size_t(polygonCount));
    m_Verts.reserve(size_t(vertexCount));
    m_Welder.Reserve(size_t(vertexCount));
}

int DynamicMesh::AddVertex(const Vector3f& position)
{
    return m_Welder.Add(position);
}

// Indices past kMaxPolyVerts are dropped. The zeroed neighbours mean "no link" until
// BuildAdjacency fills them.
void DynamicMesh::AddPolygon(const uint16_t* indices, int count, int data)
{
    Poly poly;
    std::memset(&poly, 0, sizeof(poly));
    poly.vertCount = uint8_t(std::min(count, int(kMaxPolyVerts)));
    std::copy(indices, indices + poly.vertCount, poly.verts);
    m_Polys.push_back(poly);
    m_PolyData.push_back(data);
}

// Reduces the polygon to its part inside all planes, where a negative distance is inside. Each tag
// describes the edge that ends at its vertex: the source edge it runs along, or the plane that cut
// it. SubtractClippedPolygon needs this to know which borders face removed or remaining area.
void DynamicMesh::ClipPolygonByHull(Polygon& polygon, const dynamic_array<Plane>& planes,
                                    dynamic_array<int>& tags) const
{
    tags.resize_uninitialized(polygon.size());
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i] = int(i);
    dynamic_array<float> distances(kMemTempAlloc);
    Polygon clipped(kMemTempAlloc);
    dynamic_array<int> clippedTags(kMemTempAlloc);
    for (size_t k = 0; k < planes.size() && !polygon.empty(); ++k)
    {
        const Plane& plane = planes[k];
        const int n = int(polygon.size());
        distances.resize_uninitialized(size_t(n));
        float low = 0.0f, high = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            float d = Dot(plane.normal, polygon[i]) + plane.distance;
            // Snapping to zero keeps a vertex near the plane as it is, instead of adding a
            // crossing point right beside it.
            if (std::fabs(d) < m_Epsilon)
                d = 0.0f;
            distances[i] = d;
            low = i == 0 ? d : std::min(low, d);
            high = i == 0 ? d : std::max(high, d);
        }
        if (high < 0.0f)
            continue;
        // A polygon that merely touches the plane has low == 0, so it goes on and may shrink to an
        // edge or a single point.
        if (low > 0.0f)
        {
            polygon.clear();
            tags.clear();
            return;
        }
        if (n == 1)
            continue;
        clipped.clear();
        clippedTags.clear();
        const int planeTag = int(k) | kOnPlaneTag;
        for (int cur = 0, prev = n - 1; cur < n; prev = cur++)
        {
            const float dc = distances[cur];
            const float dp = distances[prev];
            if (dc < 0.0f && dp > 0.0f)
            {
                // Both crossing formulas start from the inside vertex, so two polygons that walk a
                // shared edge in opposite directions compute the same point. With dc = -1 and dp =
                // 3 the factor is -1 / -4 = 0.25.
                clipped.push_back(polygon[cur] + (polygon[prev] - polygon[cur]) * (dc / (dc - dp)));
                clippedTags.push_back(planeTag);
            }
            if (dc > 0.0f && dp < 0.0f)
            {
                clipped.push_back(polygon[prev] +
                                  (polygon[cur] - polygon[prev]) * (dp / (dp - dc)));
                // The shortened edge still lies on the edge that ended at cur, so it takes that
                // tag.
                clippedTags.push_back(tags[cur]);
            }
            if (dc <= 0.0f)
            {
                clipped.push_back(polygon[cur]);
                // Arriving on the plane from outside means the edge that now ends here runs along
                // the plane.
                clippedTags.push_back(dp > 0.0f && dc == 0.0f ? planeTag : tags[cur]);
            }
        }
        polygon.swap(clipped);
        tags.swap(clippedTags);
    }
}

// Covers source minus inside with triangles. Each cut edge gets a triangle to the source vertex
// farthest beyond its plane, then fans around the inside vertices fill the gaps up to the source
// border. Take the square (0,0), (0,2), (2,2), (2,0) in x and z, cut to x <= 1: the cut edge joins
// (2,2), and a fan at (1,0) adds the triangle to (2,2) and (2,0).
void DynamicMesh::SubtractClippedPolygon(const Polygon& source, const Polygon& inside,
                                         const dynamic_array<int>& tags,
                                         const dynamic_array<Plane>& planes,
                                         dynamic_array<Piece>& triangles) const
{
    const int n = int(source.size());
    const int m = int(inside.size());
    // Entry i stands for the source edge that ends at vertex i. It is set once that edge borders
    // the inside part or a triangle of a fan, so no fan covers it again.
    dynamic_array<uint8_t> marked(size_t(n), kMemTempAlloc);
    std::fill(marked.begin(), marked.end(), uint8_t(0));
    for (int tag : tags)
        if (tag < kOnPlaneTag)
            marked[tag] = 1;
    triangles.clear();
    // False when the triangle is degenerate and was dropped.
    auto emit = [&triangles](const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        // The test is for exactly zero; very thin triangles still pass.
        if (IsZero(Cross(b - a, c - a)))
            return false;
        Piece triangle = {};
        triangle.v[0] = a;
        triangle.v[1] = b;
        triangle.v[2] = c;
        triangle.count = 3;
        triangles.push_back(triangle);
        return true;
    };
    // The hull touches at one point, so a fan from there covers the source. For a quad touched at
    // corner 0, the two edges meeting there give degenerate triangles and the other two edges
    // remain.
    if (m == 1)
    {
        for (int i = 0; i < n; ++i)
            if (marked[i] == 0)
                emit(inside[0], source[i], source[(i + 1) % n]);
        return;
    }

    dynamic_array<int> apexIn(size_t(m), kMemTempAlloc);
    dynamic_array<int> apexOut(size_t(m), kMemTempAlloc);
    std::fill(apexIn.begin(), apexIn.end(), -1);
    std::fill(apexOut.begin(), apexOut.end(), -1);
    for (int i = 0; i < m; ++i)
    {
        if ((tags[i] & kOnPlaneTag) == 0)
            continue;
        const Plane& plane = planes[tags[i] & 0x7F];
        int apex = -1;
        float farthest = m_Epsilon;
        for (int c = 0; c < n; ++c)
        {
            const float d = Dot(plane.normal, source[c]) + plane.distance;
            if (d > farthest)
            {
                farthest = d;
                apex = c;
            }
        }
        // No source vertex lies beyond the plane by more than the tolerance, so this edge has
        // nothing outside it to fill.
        if (apex == -1)
            continue;
        const int before = (i + m - 1) % m;
        // The edge runs from before to i, so its apex is recorded as incoming at i and outgoing at
        // before. A vertex whose two apexes differ has a gap between them.
        apexIn[i] = apex;
        apexOut[before] = apex;
        // The inside edge is taken backwards because the triangle lies on its other side; this
        // keeps the source's winding.
        emit(inside[i], inside[before], source[apex]);
    }
    for (int j = 0; j < m; ++j)
    {
        int a = apexIn[j];
        // Walks forward from the incoming apex until the outgoing apex or a covered edge. Each
        // step marks an edge, so the walk ends even when there is no outgoing apex.
        if (a != -1 && a != apexOut[j])
            for (int pos = (a + 1) % n; marked[pos] == 0; pos = (a + 1) % n)
            {
                if (!emit(inside[j], source[a], source[pos]))
                    break;
                marked[pos] = 1;
                a = pos;
                if (a == apexOut[j])
                    break;
            }
        // Walks backward from the outgoing apex, for gaps the forward walk could not reach, such
        // as at a vertex with no incoming apex.
        int pos = apexOut[j];
        if (pos != -1 && pos != apexIn[j])
            while (marked[pos] == 0)
            {
                const int before = (pos + n - 1) % n;
                if (!emit(inside[j], source[before], source[pos]))
                    break;
                marked[pos] = 1;
                pos = before;
                if (pos == apexIn[j])
                    break;
            }
    }
}

// Joins two pieces over an edge they run in opposite directions, with exactly equal end points. On
// failure merged is left untouched.
bool DynamicMesh::MergeConvexPolygons(const Piece& a, const Piece& b, Piece& merged)
{
    const int na = a.count;
    const int nb = b.count;
    // The shared edge's two end points are counted in both pieces, so two triangles make 3 + 3 - 2
    // = 4 vertices.
    if (na < 3 || nb < 3 || na + nb - 2 > kMaxPolyVerts)
        return false;
    int ea = -1, eb = -1;
    for (int i = 0; i < na && ea == -1; ++i)
        for (int j = 0; j < nb; ++j)
            if (a.v[i] == Cyclic(b, j + 1) && Cyclic(a, i + 1) == b.v[j])
            {
                ea = i;
                eb = j;
                break;
            }
    if (ea == -1)
        return false;
    // Checks the two corners where the pieces join. The negated comparison also rejects NaN.
    if (!(Turn(Cyclic(a, ea - 1), a.v[ea], Cyclic(b, eb + 2)) > 0.0f) ||
        !(Turn(Cyclic(a, ea + 1), Cyclic(a, ea + 2), Cyclic(b, eb - 1)) > 0.0f))
        return false;
    // Built apart from merged, because MergePolygonList passes the same piece as a and merged.
    Piece result;
    result.count = 0;
    for (int k = 1; k < na; ++k)
        result.v[result.count++] = Cyclic(a, ea + k);
    for (int k = 1; k < nb; ++k)
        result.v[result.count++] = Cyclic(b, eb + k);
    // Every corner must turn clearly, so a union with a nearly straight corner is refused too.
    for (int k = 0; k < result.count; ++k)
        if (!(Turn(Cyclic(result, k - 1), result.v[k], Cyclic(result, k + 1)) > kMergeTurn))
            return false;
    merged = result;
    return true;
}

void DynamicMesh::MergePolygonList(dynamic_array<Piece>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        Piece current = list[i];
        // Going from the back, an erase moves only entries already tried against this piece.
        for (size_t j = list.size() - 1; j > i; --j)
            if (MergeConvexPolygons(current, list[j], current))
                list.erase(list.begin() + j);
        list[i] = current;
    }
}

void DynamicMesh::CreatePolygon(const Piece& piece, uint8_t carved, int data)
{
    Poly poly;
    std::memset(&poly, 0, sizeof(poly));
    poly.vertCount = uint8_t(piece.count);
    for (int i = 0; i < poly.vertCount; ++i)
    {
        const int index = m_Welder.FindOrAdd(piece.v[i]);
        // The index is still stored in 16 bits below, so after an overflow the mesh is unusable
        // and Finalize must refuse it.
        m_Overflowed |= index > kMaxVertices;
        poly.verts[i] = uint16_t(index);
    }
    poly.carved = carved;
    m_Polys.push_back(poly);
    m_PolyData.push_back(data);
    m_Overflowed |= m_Polys.size() > size_t(kMaxPolygons);
}

// Replaces each listed polygon that a hull meets with its remaining pieces and returns whether any
// was replaced. One wholly covered leaves no pieces and just disappears.
bool DynamicMesh::ClipPolys(const DetailHull* hulls, int hullCount)
{
    bool cut = false;
    Polygon source(kMemTempAlloc);
    Polygon inside(kMemTempAlloc);
    dynamic_array<int> tags(kMemTempAlloc);
    dynamic_array<Piece> pieces(kMemTempAlloc);
    for (int h = 0; h < hullCount; ++h)
    {
        const DetailHull& hull = hulls[h];
        size_t removed = 0;
        // Pieces appended for this hull lie past this count, so it does not cut them again. They
        // keep their source's data, so later hulls can still find them.
        const size_t present = m_Polys.size();
        for (size_t j = 0; j < present; ++j)
        {
            const int data = m_PolyData[j];
            if (std::find(hull.polys.begin(), hull.polys.end(), data) == hull.polys.end())
                continue;
            source.clear();
            for (int v = 0; v < m_Polys[j].vertCount; ++v)
                source.push_back(m_Verts[m_Polys[j].verts[v]]);
            inside = source;
            ClipPolygonByHull(inside, hull.planes, tags);
            if (inside.empty())
                continue;
            SubtractClippedPolygon(source, inside, tags, hull.planes, pieces);
            MergePolygonList(pieces);
            // Slots below removed are dead and those from removed to j - 1 are kept, so the first
            // kept one moves into the freed slot. With A B C and B cut, A moves to slot 1 and the
            // single erase below drops slot 0.
            if (removed != j)
            {
                m_Polys[j] = m_Polys[removed];
                m_PolyData[j] = m_PolyData[removed];
            }
            ++removed;
            for (const Piece& piece : pieces)
                CreatePolygon(piece, 1, data);
            cut = true;
        }
        if (removed > 0)
        {
            m_Polys.erase(m_Polys.begin(), m_Polys.begin() + removed);
            m_PolyData.erase(m_PolyData.begin(), m_PolyData.begin() + removed);
        }
    }
    return cut;
}

// The last polygon takes slot p, so a caller looping over polygons must look at p again.
void DynamicMesh::RemovePolygonSwap(int p)
{
    const size_t last = m_Polys.size() - 1;
    m_Polys[p] = m_Polys[last];
    m_PolyData[p] = m_PolyData[last];
    m_Polys.resize_uninitialized(last);
    m_PolyData.resize_uninitialized(last);
}

// Closes the polygon up instead of leaving a hole: its shortest edges are welded, start onto end,
// in all polygons until two vertices remain. With vertices 5, 6, 7 and squared lengths 1, 9, 10,
// every 5 becomes 6.
void DynamicMesh::CollapsePolygon(int p)
{
    const Poly& poly = m_Polys[p];
    // A copy is needed because the welding below also rewrites this polygon's own indices.
    dynamic_array<uint16_t> verts(kMemTempAlloc);
    dynamic_array<float> lengths(kMemTempAlloc);
    for (int e = 0; e < poly.vertCount; ++e)
    {
        verts.push_back(poly.verts[e]);
        const int next = poly.verts[(e + 1) % poly.vertCount];
        lengths.push_back(SqrMagnitude(m_Verts[next] - m_Verts[poly.verts[e]]));
    }
    while (verts.size() > 2)
    {
        const size_t d = size_t(std::min_element(lengths.begin(), lengths.end()) - lengths.begin());
        const uint16_t from = verts[d];
        const uint16_t to = verts[(d + 1) % verts.size()];
        for (Poly& other : m_Polys)
            for (int v = 0; v < other.vertCount; ++v)
                if (other.verts[v] == from)
                    other.verts[v] = to;
        verts.erase(verts.begin() + d);
        lengths.erase(lengths.begin() + d);
    }
    RemovePolygonSwap(p);
}

// Twice the signed area in x and z, as a fan from the first vertex; needs at least one vertex.
float DynamicMesh::AreaSum(const Poly& poly) const
{
    float sum = 0.0f;
    const Vector3f& first = m_Verts[poly.verts[0]];
    for (int k = 1; k + 1 < poly.vertCount; ++k)
        sum += Turn(first, m_Verts[poly.verts[k]], m_Verts[poly.verts[k + 1]]);
    return sum;
}

void DynamicMesh::RemoveSlivers()
{
    const float tiny = 0.01f * m_Epsilon;
    for (size_t i = 0; i < m_Polys.size();)
    {
        const Poly& poly = m_Polys[i];
        bool sliver = poly.vertCount < 3;
        if (!sliver)
        {
            const float s = AreaSum(poly);
            float reach = 0.0f;
            for (int v = 1; v < poly.vertCount; ++v)
                reach =
                    std::max(reach, SqrMagnitude(m_Verts[poly.verts[v]] - m_Verts[poly.verts[0]]));
            // Twice the area divided by the longest reach from vertex 0 approximates the width;
            // squaring both sides avoids the root. With tiny = 0.001 and a reach of 10, the limit
            // for s is 0.01.
            sliver = !(s > 0.0f) || s * s <= tiny * tiny * reach;
        }
        if (sliver)
            CollapsePolygon(int(i));
        else
            ++i;
    }
}

// Collapsing can leave the same index twice in a row in other polygons. Here 4, 4, 7, 9 becomes 4,
// 7, 9, and a polygon left with two vertices or fewer is removed.
void DynamicMesh::RemoveRepeatedVertices()
{
    for (size_t i = 0; i < m_Polys.size();)
    {
        Poly& poly = m_Polys[i];
        for (int v = 0; v < poly.vertCount && poly.vertCount > 1;)
        {
            const int before = (v + poly.vertCount - 1) % poly.vertCount;
            if (poly.verts[v] != poly.verts[before])
            {
                ++v;
                continue;
            }
            std::copy(poly.verts + v + 1, poly.verts + poly.vertCount, poly.verts + v);
            --poly.vertCount;
            v = 0;
        }
        if (poly.vertCount <= 2)
            RemovePolygonSwap(int(i));
        else
            ++i;
    }
}

// Renumbers vertices in order of first use and drops those no polygon uses. Only the polygons'
// indices are updated, not m_Welder, so add vertices before this step.
void DynamicMesh::CompactVertices()
{
    dynamic_array<int> remap(m_Verts.size(), kMemTempAlloc);
    std::fill(remap.begin(), remap.end(), -1);
    dynamic_array<Vector3f> used(kMemAI);
    used.reserve(m_Verts.size());
    for (Poly& poly : m_Polys)
        for (int v = 0; v < poly.vertCount; ++v)
        {
            int& to = remap[poly.verts[v]];
            if (to == -1)
            {
                to = int(used.size());
                used.push_back(m_Verts[poly.verts[v]]);
            }
            poly.verts[v] = uint16_t(to);
        }
    m_Verts.swap(used);
}

// Links polygons that run the same edge in opposite directions: the first pass records edges with
// rising indices, the second matches falling ones. An edge without a partner keeps neighbour 0.
bool DynamicMesh::BuildAdjacency()
{
    struct Edge
    {
        uint16_t vertA, vertB, poly0, poly1, edge0, edge1;
    };
    constexpr uint16_t kNone = 0xFFFF;
    dynamic_array<Edge> edges(kMemTempAlloc);
    dynamic_array<uint16_t> firstEdge(m_Verts.size(), kMemTempAlloc);
    dynamic_array<uint16_t> nextEdge(kMemTempAlloc);
    std::fill(firstEdge.begin(), firstEdge.end(), kNone);
    // Each polygon's edges e in the order n - 1, 0, ..., n - 2, from a to b.
    auto forEachEdge = [this](auto&& visit)
    {
        for (size_t p = 0; p < m_Polys.size(); ++p)
        {
            const Poly& poly = m_Polys[p];
            const int n = poly.vertCount;
            for (int k = 0; k < n; ++k)
            {
                const int e = (k + n - 1) % n;
                if (!visit(uint16_t(p), uint16_t(e), poly.verts[e], poly.verts[(e + 1) % n]))
                    return false;
            }
        }
        return true;
    };
    const bool fits = forEachEdge(
        [&](uint16_t p, uint16_t e, uint16_t a, uint16_t b)
        {
            if (a >= b)
                return true;
            // Edge numbers are 16-bit and 0xFFFF ends a chain, so no edge may get that number.
            if (edges.size() >= kNone)
                return false;
            edges.push_back({a, b, p, kNone, e, kNone});
            // Edges are chained by their lower vertex, newest first, so the second pass searches
            // just the chain of b.
            nextEdge.push_back(firstEdge[a]);
            firstEdge[a] = uint16_t(edges.size() - 1);
            return true;
        });
    if (!fits)
        return false;
    forEachEdge(
        [&](uint16_t p, uint16_t e, uint16_t a, uint16_t b)
        {
            if (b >= a)
                return true;
            for (uint16_t r = firstEdge[b]; r != kNone; r = nextEdge[r])
                if (edges[r].vertA == b && edges[r].vertB == a)
                {
                    edges[r].poly1 = p;
                    edges[r].edge1 = e;
                    break;
                }
            return true;
        });
    for (const Edge& edge : edges)
        if (edge.poly1 != kNone)
        {
            // Stored plus one, as 0 means no neighbour: polygons 0 and 4 sharing an edge store 5
            // and 1.
            m_Polys[edge.poly0].neis[edge.edge0] = uint16_t(edge.poly1 + 1);
            m_Polys[edge.poly1].neis[edge.edge1] = uint16_t(edge.poly0 + 1);
        }
    return true;
}

// The limits are checked before anything changes. Slivers go first because collapsing them creates
// repeated and unused vertices, and links come last because the earlier steps move polygons and
// edges.
bool DynamicMesh::Finalize()
{
    if (m_Overflowed || m_Verts.size() > size_t(kMaxVertices) ||
        m_Polys.size() > size_t(kMaxPolygons))
        return false;
    RemoveSlivers();
    RemoveRepeatedVertices();
    CompactVertices();
    return BuildAdjacency();
}
