#pragma once
// DynamicMesh: the editable polygons in which carving cuts one tile. The
// tile's polygons are loaded, the parts inside the obstacles' hulls are cut
// away, what is left is re-triangulated and merged back into convex polygons
// of at most six vertices, slivers and repeated vertices are removed and the
// adjacency is rebuilt. Coordinates are relative to the tile centre; polygons
// wind so that turn(a, b, c) = (b.z - a.z)(c.x - a.x) - (b.x - a.x)(c.z - a.z)
// is positive at convex corners.

#include <cstdint>

#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/NavMeshCarving/VertexWelder.h"

class DynamicMesh
{
public:
    enum
    {
        kMaxPolyVerts = 6,
        kMaxVertices = 0xFFFF,
        kMaxPolygons = 0xFFFE,
        kWelderBuckets = 2048
    };

    struct Poly
    {
        // Per edge j (vertex j to j + 1): 0 none, else the neighbour's index + 1.
        uint16_t neis[kMaxPolyVerts];
        uint16_t verts[kMaxPolyVerts];
        uint8_t vertCount;
        // 0 taken over from the tile, 1 made by clipping.
        uint8_t carved;
    };

    // Planes (inside where the distance is at most 0) and the source polygons
    // they may cut.
    struct DetailHull
    {
        dynamic_array<Plane> planes;
        dynamic_array<int> polys;
    };

    // A piece of a cut polygon: a triangle or a merge of them.
    struct Piece
    {
        Vector3f v[kMaxPolyVerts];
        int count;
    };

    // q: the quantisation; vertices of the pieces are welded within it.
    explicit DynamicMesh(float q);
    DynamicMesh(const DynamicMesh&) = delete;
    DynamicMesh& operator=(const DynamicMesh&) = delete;

    void Reserve(int vertexCount, int polygonCount);
    // Appends without welding: the tile's own vertices never merge.
    int AddVertex(const Vector3f& position);
    void AddPolygon(const uint16_t* indices, int count, int data);
    // Cuts the hulls out of the polygons they name; true when any was cut.
    bool ClipPolys(const DetailHull* hulls, int hullCount);
    // Slivers, repeated vertices, compaction and adjacency. False when the
    // mesh passed its 16-bit limits (its contents are then unusable).
    bool Finalize();

    static bool MergeConvexPolygons(const Piece& a, const Piece& b, Piece& merged);
    static void MergePolygonList(dynamic_array<Piece>& list);

    int GetPolyCount() const { return int(m_Polys.size()); }
    const Poly& GetPoly(int i) const { return m_Polys[i]; }
    // The source polygon a polygon stems from.
    int GetPolyData(int i) const { return m_PolyData[i]; }
    int GetVertexCount() const { return int(m_Verts.size()); }
    const Vector3f& GetVertex(int i) const { return m_Verts[i]; }
    Vector3f& GetVertex(int i) { return m_Verts[i]; }

private:
    typedef dynamic_array<Vector3f> Polygon;

    static float Turn(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    void ClipPolygonByHull(Polygon& polygon, const dynamic_array<Plane>& planes,
                           dynamic_array<int>& tags) const;
    void SubtractClippedPolygon(const Polygon& source, const Polygon& inside,
                                const dynamic_array<int>& tags, const dynamic_array<Plane>& planes,
                                dynamic_array<Piece>& triangles) const;
    void CreatePolygon(const Piece& piece, uint8_t carved, int data);
    void CollapsePolygon(int p);
    void RemovePolygonSwap(int p);
    float AreaSum(const Poly& poly) const;
    void RemoveSlivers();
    void RemoveRepeatedVertices();
    void CompactVertices();
    bool BuildAdjacency();

    dynamic_array<Poly> m_Polys;
    dynamic_array<Vector3f> m_Verts;
    dynamic_array<int> m_PolyData;
    VertexWelder m_Welder;
    float m_Epsilon;
    bool m_Overflowed;
};
