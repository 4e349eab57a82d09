/*
 * Keeps a tile's detail triangles in a form that can be searched and cut, and uses it to turn
 * obstacles into hulls, to give carved polygons their detail and to find heights. Build copies the
 * tile relative to a centre and gives larger polygons a box tree. The later steps query that tree,
 * which hands batches of triangles to a callback that clips, welds or measures them. Build must
 * therefore run first, and the points, planes and bounds passed in must be relative to the same
 * centre.
 */
#include "Runtime/NavMeshCarving/DetailMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Vector2.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
constexpr float kHullWeldTolerance = 0.01f;
constexpr float kHullSimplifyTolerance = 0.01f;
constexpr float kHullOffset = 0.011f;
constexpr float kPickReach = 0.1f;
constexpr int kDetailWelderBuckets = 64;

Vector3f FromFloats(const float* p)
{
    return Vector3f(p[0], p[1], p[2]);
}

// The vertical plane through the edge a to b of a polygon wound with positive
// turns, facing out; zero for an edge of length at most 1e-5.
Plane OutwardEdgePlane(float ax, float az, float bx, float bz)
{
    const float dx = bx - ax;
    const float dz = bz - az;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 1e-5f)
        return Plane{Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    // The edge (0, 0) to (1, 0) in x and z gives the normal (0, 0, 1), so the inside is at
    // negative z, the side ClipPolygonByPlane keeps. The zero plane of a very short edge measures
    // 0 everywhere and so cuts nothing.
    const float nx = -dz / length;
    const float nz = dx / length;
    return Plane{Vector3f(nx, 0.0f, nz), -(nx * ax + nz * az)};
}

const Vector3f& Corner(const DetailMesh& mesh, const DetailMesh::Poly& poly, int tri, int k)
{
    // tri counts through the whole mesh, but the stored index is local to the polygon, so vertBase
    // is added. Each triangle takes four values, of which the first three are corners.
    return mesh.verts[poly.vertBase + mesh.tris[tri * 4 + k]];
}

void LoadTriangle(const DetailMesh& mesh, const DetailMesh::Poly& poly, int tri,
                  dynamic_array<Vector3f>& out)
{
    out.resize_uninitialized(3);
    for (int k = 0; k < 3; ++k)
        out[k] = Corner(mesh, poly, tri, k);
}

// Welds what the obstacle's planes leave of each triangle into one point list.
class HullClipCallback : public QueryDetailBVTreeCallback
{
public:
    HullClipCallback(const Plane* planes, int planeCount)
        : m_Planes(planes), m_PlaneCount(planeCount), points(kMemAI),
          welder(points, kDetailWelderBuckets, kHullWeldTolerance, kMemAI), m_Polygon(kMemAI),
          m_Scratch(kMemAI), reached(false)
    {
    }

    void process(const DetailMesh& mesh, const DetailMesh::Poly& poly, const int* tris,
                 int count) override
    {
        for (int t = 0; t < count; ++t)
        {
            LoadTriangle(mesh, poly, tris[t], m_Polygon);
            ClipPolygonByPlanes(m_Polygon, m_Planes, m_PlaneCount, m_Scratch);
            for (const Vector3f& v : m_Polygon)
                welder.FindOrAdd(v);
            // Gathered over all batches of a query. BuildDetailHulls clears it before each polygon
            // to learn whether that one contributed, while the points pile up for the whole hull.
            reached |= !m_Polygon.empty();
        }
    }

private:
    const Plane* m_Planes;
    int m_PlaneCount;

public:
    // Must stay declared before welder, which is constructed over it: members are initialised in
    // declaration order.
    dynamic_array<Vector3f> points;
    VertexWelder welder;

private:
    dynamic_array<Vector3f> m_Polygon;
    dynamic_array<Vector3f> m_Scratch;

public:
    bool reached;
};

// Cuts the triangles by a carved polygon's edge planes into its own mesh.
class DetailClipCallback : public QueryDetailBVTreeCallback
{
public:
    DetailClipCallback(ClippedDetailMesh& target, const dynamic_array<Plane>& planes, float q)
        : m_Target(target), m_Planes(planes),
          m_Welder(target.verts, kDetailWelderBuckets, q, kMemAI), m_Polygon(kMemAI),
          m_Scratch(kMemAI)
    {
    }

    void process(const DetailMesh& mesh, const DetailMesh::Poly& poly, const int* tris,
                 int count) override
    {
        for (int t = 0; t < count; ++t)
        {
            LoadTriangle(mesh, poly, tris[t], m_Polygon);
            ClipPolygonByPlanes(m_Polygon, m_Planes.data(), int(m_Planes.size()), m_Scratch);
            if (m_Polygon.size() < 2)
                continue;
            // The clipped polygon is fanned out from its first vertex. Welding can merge
            // neighbours, and a triangle with a repeated index is dropped: indices 0 1 1 2 3 give
            // 0 1 2 and 0 2 3.
            const int first = m_Welder.FindOrAdd(m_Polygon[0]);
            int previous = m_Welder.FindOrAdd(m_Polygon[1]);
            for (size_t k = 2; k < m_Polygon.size(); ++k)
            {
                const int index = m_Welder.FindOrAdd(m_Polygon[k]);
                if (first != previous && previous != index && first != index)
                {
                    m_Target.tris.push_back(uint16_t(first));
                    m_Target.tris.push_back(uint16_t(previous));
                    m_Target.tris.push_back(uint16_t(index));
                }
                previous = index;
            }
        }
    }

private:
    ClippedDetailMesh& m_Target;
    const dynamic_array<Plane>& m_Planes;
    VertexWelder m_Welder;
    dynamic_array<Vector3f> m_Polygon;
    dynamic_array<Vector3f> m_Scratch;
};

// Finds the height of the detail surface at a point seen from above. best is the squared distance
// belonging to the height held so far: FLT_MAX before anything is found, 0 once a triangle covers
// the point. If no triangle is offered, height stays at the point's own y.
class PickHeightCallback : public QueryDetailBVTreeCallback
{
public:
    explicit PickHeightCallback(const Vector3f& p) : position(p), height(p.y), best(FLT_MAX) {}

    void process(const DetailMesh& mesh, const DetailMesh::Poly& poly, const int* tris,
                 int count) override
    {
        const float p[3] = {position.x, position.y, position.z};
        for (int t = 0; t < count; ++t)
        {
            float corners[3][3];
            for (int k = 0; k < 3; ++k)
            {
                const Vector3f& v = Corner(mesh, poly, tris[t], k);
                corners[k][0] = v.x;
                corners[k][1] = v.y;
                corners[k][2] = v.z;
            }
            float h = 0.0f;
            if (dtClosestHeightPointTriangle(p, corners[0], corners[1], corners[2], h))
            {
                height = h;
                best = 0.0f;
                continue;
            }
            // Once a triangle has covered the point, edges no longer count. A later triangle that
            // covers it too still replaces the height, as that test comes first.
            if (!(best > 0.0f))
                continue;
            float nearest = FLT_MAX;
            float nearestHeight = 0.0f;
            for (int e = 0; e < 3; ++e)
            {
                const float* start = corners[e];
                const float* end = corners[(e + 1) % 3];
                float along = 0.0f;
                const float d = dtDistancePtSegSqr2D(p, start, end, along);
                if (d < nearest)
                {
                    nearest = d;
                    // Height at the nearest point of the edge: between 2 and 4 with along 0.25 it
                    // is 2.5.
                    nearestHeight = start[1] + (end[1] - start[1]) * along;
                }
            }
            if (nearest < best)
            {
                height = nearestHeight;
                best = nearest;
            }
        }
    }

    Vector3f position;
    float height;
    float best;
};
}  // namespace

namespace
{
template <class T>
T* At(const unsigned char* block, int64_t offset)
{
    return reinterpret_cast<T*>(const_cast<unsigned char*>(block) + offset);
}
}  // namespace

bool MakeCarveTileView(const unsigned char* block, dtMeshTile& tile)
{
    // The view points into the block and owns nothing; pointers not set below stay null. The const
    // is cast away because CarveTile also fills its new block through such a view. The header's
    // counts must be final by now, as the layout is worked out from them.
    std::memset(&tile, 0, sizeof(tile));
    tile.header = At<dtMeshHeader>(block, 0);
    dtTileLayout layout;
    if (!dtCalcTileLayout(*tile.header, layout))
        return false;
    tile.verts = At<float>(block, layout.verts);
    tile.polys = At<dtPoly>(block, layout.polys);
    tile.detailMeshes = At<dtPolyDetail>(block, layout.detailMeshes);
    tile.detailVerts = At<float>(block, layout.detailVerts);
    tile.detailTris = At<unsigned short>(block, layout.detailTris);
    tile.data = const_cast<unsigned char*>(block);
    return true;
}

DetailMesh::DetailMesh() : verts(kMemAI), tris(kMemAI), polys(kMemAI), nodes(kMemAI)
{
}

void DetailMesh::Build(const dtMeshTile& tile, const Vector3f& c)
{
    const dtMeshHeader& header = *tile.header;
    verts.reserve(size_t(header.vertCount + header.detailVertCount));
    tris.resize_uninitialized(size_t(header.detailTriCount) * 4);
    polys.resize_uninitialized(size_t(header.detailMeshCount));
    for (int k = 0; k < header.detailMeshCount; ++k)
    {
        const dtPoly& poly = tile.polys[k];
        const dtPolyDetail& detail = tile.detailMeshes[k];
        Poly& out = polys[k];
        // A polygon gets its own run of vertices, corners first and detail vertices after, to
        // match the local indices in the tile: for a quad, 0 to 3 are corners and 4 is the first
        // detail vertex. A corner shared by polygons is stored once for each.
        out.vertBase = int(verts.size());
        for (int v = 0; v < poly.vertCount; ++v)
            verts.push_back(FromFloats(&tile.verts[poly.verts[v] * 3]) - c);
        for (int v = 0; v < detail.vertCount; ++v)
            verts.push_back(FromFloats(&tile.detailVerts[(detail.vertBase + v) * 3]) - c);
        out.vertCount = poly.vertCount + detail.vertCount;
        out.triBase = int(detail.triBase);
        out.triCount = detail.triCount;
        std::copy(tile.detailTris + detail.triBase * 4,
                  tile.detailTris + (detail.triBase + detail.triCount) * 4,
                  tris.begin() + detail.triBase * 4);
        out.bvBase = 0;
        out.bvCount = 0;
    }

    size_t treeTriangles = 0;
    for (const Poly& poly : polys)
        if (poly.triCount > 6)
            treeTriangles += size_t(poly.triCount);
    // A tree over n triangles has 2n - 1 nodes, 13 for 7. Polygons of up to 6 triangles get none
    // and keep bvCount 0, which the query takes as a plain scan. Both loops must use the same
    // limit.
    nodes.reserve(2 * treeTriangles);
    dynamic_array<BVItem> items(kMemTempAlloc);
    dynamic_array<BVNode> scratch(kMemTempAlloc);
    for (Poly& poly : polys)
    {
        if (poly.triCount <= 6)
            continue;
        items.resize_uninitialized(size_t(poly.triCount));
        for (int i = 0; i < poly.triCount; ++i)
        {
            BVItem& item = items[i];
            item.box.Init();
            for (int k = 0; k < 3; ++k)
                item.box.Encapsulate(Corner(*this, poly, poly.triBase + i, k));
            item.tri = i;
        }
        scratch.clear();
        BuildDetailBVTree(items.data(), 0, poly.triCount, scratch);
        poly.bvBase = int(nodes.size());
        poly.bvCount = int(scratch.size());
        for (const BVNode& node : scratch)
            nodes.push_back(node);
    }
}

void BuildDetailBVTree(DetailMesh::BVItem* items, int first, int end,
                       dynamic_array<DetailMesh::BVNode>& nodes)
{
    MinMaxAABB box = items[first].box;
    for (int i = first + 1; i < end; ++i)
    {
        box.Encapsulate(items[i].box.m_Min);
        box.Encapsulate(items[i].box.m_Max);
    }
    // Kept as an index, since the recursive calls append to nodes and may move its storage.
    const size_t index = nodes.size();
    DetailMesh::BVNode node;
    const float bmin[3] = {box.m_Min.x, box.m_Min.y, box.m_Min.z};
    const float bmax[3] = {box.m_Max.x, box.m_Max.y, box.m_Max.z};
    std::copy(bmin, bmin + 3, node.bmin);
    std::copy(bmax, bmax + 3, node.bmax);
    node.i = items[first].tri;
    nodes.push_back(node);
    if (end - first == 1)
        return;

    const Vector3f e = box.m_Max - box.m_Min;
    const float m = e.x < e.y ? e.y : e.x;
    // The longest side is split: extents 4, 1 and 6 give axis 2. The sort compares min + max,
    // twice the box centre, and being stable it keeps the order of triangles whose centres are
    // equal.
    const int axis = e.z > m ? 2 : (e.x < e.y ? 1 : 0);
    std::stable_sort(
        items + first, items + end,
        [axis](const DetailMesh::BVItem& a, const DetailMesh::BVItem& b)
        { return a.box.m_Min[axis] + a.box.m_Max[axis] < b.box.m_Min[axis] + b.box.m_Max[axis]; });
    const int split = first + (end - first) / 2;
    BuildDetailBVTree(items, first, split, nodes);
    BuildDetailBVTree(items, split, end, nodes);
    // The number of nodes below this one, negated, which tells it from a leaf, whose i is 0 or
    // more. Three triangles give five nodes: the root with -4, a leaf, an inner node with -2 and
    // two leaves.
    nodes[index].i = -int(nodes.size() - index - 1);
}

void QueryDetailBVTree(const DetailMesh& mesh, const DetailMesh::Poly& poly, const Vector3f& qmin,
                       const Vector3f& qmax, QueryDetailBVTreeCallback& callback)
{
    int batch[QueryDetailBVTreeCallback::kBatch];
    int count = 0;
    auto collect = [&](int tri)
    {
        if (count == QueryDetailBVTreeCallback::kBatch)
        {
            callback.process(mesh, poly, batch, count);
            count = 0;
        }
        batch[count++] = tri;
    };
    // Without a tree the polygon's triangles are all handed over, even those outside the box, so a
    // callback must not take nearness for granted.
    if (poly.bvCount == 0)
        for (int t = 0; t < poly.triCount; ++t)
            collect(poly.triBase + t);
    else
        for (int n = 0; n < poly.bvCount;)
        {
            const DetailMesh::BVNode& node = mesh.nodes[poly.bvBase + n];
            // Only x and z are compared, so triangles at any height come through and the callback
            // has to deal with height.
            const bool meets = qmin.x <= node.bmax[0] && qmax.x >= node.bmin[0] &&
                               qmin.z <= node.bmax[2] && qmax.z >= node.bmin[2];
            const bool leaf = node.i >= 0;
            if (meets && leaf)
                collect(poly.triBase + node.i);
            // Nodes lie in depth-first order, so a step of 1 goes to the first child or past a
            // leaf. A missed inner node jumps to the last leaf below it: from a root with -4 to
            // node 4, which lies within the missed box, fails the test as well and steps on by 1.
            n += meets || leaf ? 1 : -node.i;
        }
    if (count > 0)
        callback.process(mesh, poly, batch, count);
}

int ClipPolygonByPlane(const dynamic_array<Vector3f>& polygon, const Plane& plane,
                       dynamic_array<Vector3f>& out)
{
    const int n = int(polygon.size());
    float distances[64];
    dynamic_array<float> more(kMemTempAlloc);
    float* d = distances;
    if (n > 64)
    {
        more.resize_uninitialized(size_t(n));
        d = more.data();
    }
    float low = FLT_MAX, high = -FLT_MAX;
    for (int i = 0; i < n; ++i)
    {
        d[i] = Dot(plane.normal, polygon[i]) + plane.distance;
        low = std::min(low, d[i]);
        high = std::max(high, d[i]);
    }
    // Touching the plane counts as inside. The result -1 means the polygon stays as it is, 1 that
    // nothing is left, and 0 that the remainder is in out, which is untouched in the other two
    // cases.
    if (high <= 0.0f)
        return -1;
    if (low > 0.0f)
        return 1;
    out.clear();
    for (int cur = 0, prev = n - 1; cur < n; prev = cur++)
    {
        const float dc = d[cur];
        const float dp = d[prev];
        // Both branches go from the inside point to the outside one, so an edge shared by two
        // triangles gives the same point whichever way it is walked. Distances -1 and 3 give the
        // factor -1 / -4 = 0.25. A point at exactly 0 makes no crossing and is added once below.
        if (dc < 0.0f && dp > 0.0f)
            out.push_back(polygon[cur] + (polygon[prev] - polygon[cur]) * (dc / (dc - dp)));
        if (dc > 0.0f && dp < 0.0f)
            out.push_back(polygon[prev] + (polygon[cur] - polygon[prev]) * (dp / (dp - dc)));
        if (dc <= 0.0f)
            out.push_back(polygon[cur]);
    }
    return 0;
}

void ClipPolygonByPlanes(dynamic_array<Vector3f>& polygon, const Plane* planes, int planeCount,
                         dynamic_array<Vector3f>& scratch)
{
    for (int k = 0; k < planeCount && !polygon.empty(); ++k)
    {
        // scratch receives the cut polygon and is then swapped in, so two buffers serve all
        // planes; what scratch holds afterwards has no meaning.
        const int result = ClipPolygonByPlane(polygon, planes[k], scratch);
        if (result == 1)
            polygon.clear();
        else if (result == 0)
            polygon.swap(scratch);
    }
}

void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const Plane* planes,
                      int planeCount, const MinMaxAABB& bounds, const DetailMesh& mesh,
                      const dtMeshTile& tile)
{
    const int polyCount = int(mesh.polys.size());
    std::vector<uint8_t> marked(size_t(polyCount), 0);
    for (int k = 0; k < polyCount; ++k)
    {
        const DetailMesh::Poly& poly = mesh.polys[k];
        MinMaxAABB box;
        box.Init();
        for (int v = 0; v < poly.vertCount; ++v)
            box.Encapsulate(mesh.verts[poly.vertBase + v]);
        marked[k] = poly.vertCount > 0 && IntersectMinMaxAABB(box, bounds);
    }

    std::vector<DynamicMesh::DetailHull> found;
    std::vector<uint8_t> visited(size_t(polyCount), 0);
    std::vector<int> stack;
    // A flood fill across shared edges: marked polygons connected through marked ones form one
    // hull, so floors at different levels that do not join within the bounds get hulls of their
    // own.
    for (int l = 0; l < polyCount; ++l)
    {
        if (!marked[l] || visited[l])
            continue;
        visited[l] = 1;
        DynamicMesh::DetailHull& hull = found.emplace_back();
        stack.assign(1, l);
        while (!stack.empty())
        {
            const int p = stack.back();
            stack.pop_back();
            hull.polys.push_back(p);
            const dtPoly& poly = tile.polys[p];
            for (int j = 0; j < poly.vertCount; ++j)
            {
                const unsigned nei = poly.neis[j];
                if (nei == 0 || (nei & DT_EXT_LINK) != 0)
                    continue;
                // Neighbours are stored plus one, 0 being an open edge: a value of 5 is polygon 4.
                // Links to other tiles were passed over above.
                const int other = int(nei) - 1;
                if (other < polyCount && marked[other] && !visited[other])
                {
                    visited[other] = 1;
                    stack.push_back(other);
                }
            }
        }
    }

    std::vector<Vector2f> flat, outline, offset;
    for (DynamicMesh::DetailHull& hull : found)
    {
        HullClipCallback clip(planes, planeCount);
        // k moves on only when the polygon is kept. One that the planes do not reach is
        // overwritten by the last entry, which is then tested in the same slot, so the order of
        // hull.polys can change.
        for (size_t k = 0; k < hull.polys.size();)
        {
            clip.reached = false;
            QueryDetailBVTree(mesh, mesh.polys[hull.polys[k]], bounds.m_Min, bounds.m_Max, clip);
            if (clip.reached)
                ++k;
            else
            {
                hull.polys[k] = hull.polys[hull.polys.size() - 1];
                hull.polys.resize_uninitialized(hull.polys.size() - 1);
            }
        }
        if (clip.points.empty())
        {
            hull.polys.clear();
            continue;
        }
        flat.resize(clip.points.size());
        for (size_t i = 0; i < clip.points.size(); ++i)
            flat[i] = Vector2f(clip.points[i].x, clip.points[i].z);
        outline.resize(flat.size());
        int n = ConvexHull2D(flat.data(), int(flat.size()), outline.data());
        n = SimplifyConvexOutline(outline.data(), n, kHullSimplifyTolerance);
        // Fewer than three outline points enclose no area. The emptied hull still goes into the
        // list, without polygons or planes, as does one that got no points.
        if (n <= 2)
        {
            hull.polys.clear();
            continue;
        }
        offset.resize(size_t(2 * n));
        const int m = OffsetConvexOutline(outline.data(), n, kHullOffset, offset.data());
        for (int i = 0; i < m; ++i)
        {
            const Vector2f& a = offset[i];
            const Vector2f& b = offset[(i + 1) % m];
            // These planes are all upright, so the hull cuts as seen from above; the level it
            // belongs to is carried by hull.polys.
            hull.planes.push_back(OutwardEdgePlane(a.x, a.y, b.x, b.y));
        }
    }
    for (DynamicMesh::DetailHull& hull : found)
        hulls.push_back(std::move(hull));
}

void ClipDetailMeshes(std::vector<std::unique_ptr<ClippedDetailMesh>>& clipped,
                      const DynamicMesh& dynamicMesh, const DetailMesh& mesh, const dtMeshTile&,
                      const Vector3f& c, float q)
{
    // There is one slot for each polygon of dynamicMesh, so the indices match. A carved polygon
    // whose slot stays null is given a plain fan by CarveTile.
    clipped.clear();
    clipped.resize(size_t(dynamicMesh.GetPolyCount()));
    dynamic_array<Plane> planes(kMemTempAlloc);
    for (int k = 0; k < dynamicMesh.GetPolyCount(); ++k)
    {
        const DynamicMesh::Poly& poly = dynamicMesh.GetPoly(k);
        if (poly.carved == 0)
            continue;
        const DetailMesh::Poly& source = mesh.polys[dynamicMesh.GetPolyData(k)];
        if (source.vertCount == poly.vertCount)
            continue;
        planes.clear();
        MinMaxAABB box;
        box.Init();
        for (int v = 0; v < poly.vertCount; ++v)
        {
            const Vector3f& a = dynamicMesh.GetVertex(poly.verts[v]);
            const Vector3f& b = dynamicMesh.GetVertex(poly.verts[(v + 1) % poly.vertCount]);
            planes.push_back(OutwardEdgePlane(a.x, a.z, b.x, b.z));
            box.Encapsulate(a);
        }
        // A little wider than the polygon, so that triangles touching its rim are not lost to
        // rounding; the edge planes do the exact cutting. A tile of 8 units gives about 0.001.
        const Vector3f widen(2.0f * q, 0.0f, 2.0f * q);
        clipped[k] = std::make_unique<ClippedDetailMesh>();
        ClippedDetailMesh* target = clipped[k].get();
        target->poly = k;
        DetailClipCallback clip(*target, planes, q);
        QueryDetailBVTree(mesh, source, box.m_Min - widen, box.m_Max + widen, clip);
        // Moved to world space only now, since the planes and the welding work around the centre.
        // CarveTile stores these vertices as they are.
        for (Vector3f& v : target->verts)
            v += c;
    }
}

float PickDetailPolyHeight(const DetailMesh& mesh, int s, const Vector3f& p)
{
    PickHeightCallback pick(p);
    // The reach lets a point just outside the polygon take its height from the nearest triangle
    // edge. Both p and the returned height are relative to the centre.
    const Vector3f reach(kPickReach, 0.0f, kPickReach);
    QueryDetailBVTree(mesh, mesh.polys[s], p - reach, p + reach, pick);
    return pick.height;
}
