#pragma once
// The detail surface of a tile as carving uses it: a copy of each polygon's
// detail vertices and triangles (relative to the tile centre) with a box tree
// over polygons of more than six triangles. Carving finds where an obstacle's
// hull meets the surface, cuts each carved polygon's own detail triangles out
// of its source polygon's, and picks the surface height of new vertices.

#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/NavMeshCarving/DynamicMesh.h"

struct dtMeshTile;

// A tile view whose arrays point into the block; false for counts that give
// no layout.
bool MakeCarveTileView(const unsigned char* block, dtMeshTile& tile);

class DetailMesh
{
public:
    struct Poly
    {
        int vertBase;
        int vertCount;  // polygon vertices, then extra detail vertices
        int triBase;
        int triCount;
        int bvBase;
        int bvCount;  // 0: no tree
    };
    // A leaf holds its triangle's index within the polygon; an internal node
    // minus the number of nodes of its subtree after it. Depth first.
    struct BVNode
    {
        float bmin[3];
        float bmax[3];
        int i;
    };
    struct BVItem
    {
        MinMaxAABB box;
        int tri;
    };

    DetailMesh();
    void Build(const dtMeshTile& tile, const Vector3f& c);

    dynamic_array<Vector3f> verts;
    // Three local vertex indices and the edge flags per triangle.
    dynamic_array<uint16_t> tris;
    dynamic_array<Poly> polys;
    dynamic_array<BVNode> nodes;
};

// A carved polygon's own detail triangles, in world space.
struct ClippedDetailMesh
{
    ClippedDetailMesh() : poly(-1), verts(kMemAI), tris(kMemAI) {}
    int poly;
    dynamic_array<Vector3f> verts;
    dynamic_array<uint16_t> tris;  // three vertex indices per triangle
};

class QueryDetailBVTreeCallback
{
public:
    enum
    {
        kBatch = 32
    };
    virtual ~QueryDetailBVTreeCallback() = default;
    // Up to kBatch triangle indices, already offset by the polygon's triBase.
    virtual void process(const DetailMesh& mesh, const DetailMesh::Poly& poly, const int* tris,
                         int count) = 0;
};

void BuildDetailBVTree(DetailMesh::BVItem* items, int first, int end,
                       dynamic_array<DetailMesh::BVNode>& nodes);
// Every triangle of the polygon whose box meets the query box in x and z.
void QueryDetailBVTree(const DetailMesh& mesh, const DetailMesh::Poly& poly, const Vector3f& qmin,
                       const Vector3f& qmax, QueryDetailBVTreeCallback& callback);

// -1 wholly inside (nothing written), 1 wholly outside, 0 out holds the inside part.
int ClipPolygonByPlane(const dynamic_array<Vector3f>& polygon, const Plane& plane,
                       dynamic_array<Vector3f>& out);
// By each plane in turn; wholly outside one empties the polygon.
void ClipPolygonByPlanes(dynamic_array<Vector3f>& polygon, const Plane* planes, int planeCount,
                         dynamic_array<Vector3f>& scratch);

// Appends one obstacle's hulls: one per connected set of the polygons its
// bounds reach, cut where its planes meet their detail surface. A hull that
// meets no surface keeps an empty polygon list.
void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const Plane* planes,
                      int planeCount, const MinMaxAABB& bounds, const DetailMesh& mesh,
                      const dtMeshTile& tile);
// One clipped mesh per carved polygon that needs one, null for the others.
void ClipDetailMeshes(std::vector<std::unique_ptr<ClippedDetailMesh>>& clipped,
                      const DynamicMesh& dynamicMesh, const DetailMesh& mesh,
                      const dtMeshTile& tile, const Vector3f& c, float q);
// The surface height at p over source polygon s: the triangle's under p, else
// the nearest triangle edge's within 0.1 around it, else p.y.
float PickDetailPolyHeight(const DetailMesh& mesh, int s, const Vector3f& p);
