// The dynamic mesh of carving: welding, hulls cutting polygons away or around
// a corner, merging pieces back into convex polygons, slivers, repeated
// vertices, the compaction of the vertices and the adjacency.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMeshCarving/DynamicMesh.h"

namespace
{
constexpr float kQ = 4.0f / 16384.0f;

Vector3f XZ(float x, float z)
{
    return Vector3f(x, 0.0f, z);
}

float Turn(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

// Adds one polygon of fresh vertices (wound with positive turns).
void AddSquare(DynamicMesh& mesh, float x0, float z0, float x1, float z1, int data)
{
    const Vector3f corners[] = {XZ(x0, z0), XZ(x0, z1), XZ(x1, z1), XZ(x1, z0)};
    uint16_t indices[4];
    for (int i = 0; i < 4; ++i)
        indices[i] = uint16_t(mesh.AddVertex(corners[i]));
    mesh.AddPolygon(indices, 4, data);
}

// The box x0..x1, z0..z1 over every height, cutting polygons of these data values.
DynamicMesh::DetailHull BoxHull(float x0, float z0, float x1, float z1, std::vector<int> polys)
{
    DynamicMesh::DetailHull hull;
    hull.planes.push_back({Vector3f(-1, 0, 0), x0});
    hull.planes.push_back({Vector3f(1, 0, 0), -x1});
    hull.planes.push_back({Vector3f(0, 0, -1), z0});
    hull.planes.push_back({Vector3f(0, 0, 1), -z1});
    for (int p : polys)
        hull.polys.push_back(p);
    return hull;
}

Vector3f Position(const DynamicMesh& mesh, int poly, int corner)
{
    return mesh.GetVertex(mesh.GetPoly(poly).verts[corner]);
}

// Twice the area, from the turns of the fan.
float AreaSum(const DynamicMesh& mesh, int poly)
{
    float sum = 0.0f;
    for (int k = 1; k + 1 < mesh.GetPoly(poly).vertCount; ++k)
        sum += Turn(Position(mesh, poly, 0), Position(mesh, poly, k), Position(mesh, poly, k + 1));
    return sum;
}

// Convex polygons of 3 to 6 vertices whose inner neighbours name each other back.
void ExpectSoundPolygons(const DynamicMesh& mesh)
{
    for (int p = 0; p < mesh.GetPolyCount(); ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        ASSERT_GE(poly.vertCount, 3);
        ASSERT_LE(poly.vertCount, 6);
        for (int v = 0; v < poly.vertCount; ++v)
        {
            const int n = poly.vertCount;
            EXPECT_GT(Turn(Position(mesh, p, (v + n - 1) % n), Position(mesh, p, v),
                           Position(mesh, p, (v + 1) % n)),
                      0.0f)
                << "polygon " << p << " corner " << v;
            if (poly.neis[v] == 0)
                continue;
            const DynamicMesh::Poly& other = mesh.GetPoly(poly.neis[v] - 1);
            bool back = false;
            for (int e = 0; e < other.vertCount; ++e)
                back |= other.neis[e] == p + 1 && other.verts[e] == poly.verts[(v + 1) % n] &&
                        other.verts[(e + 1) % other.vertCount] == poly.verts[v];
            EXPECT_TRUE(back) << "polygon " << p << " edge " << v;
        }
    }
}

TEST(VertexWelder, FindsAVertexWithinTheToleranceAcrossCellsAndAddsOthers)
{
    dynamic_array<Vector3f> vertices(kMemAI);
    VertexWelder welder(vertices, 64, 0.01f, kMemAI);
    ASSERT_EQ(welder.FindOrAdd(Vector3f(0.0999f, 0, 0)), 0);
    const struct
    {
        Vector3f position;
        int index;
    } cases[] = {
        {Vector3f(0.1001f, 0, 0), 0},        // the next cell, 0.0002 away
        {Vector3f(0.0999f, 0, -0.005f), 0},  // below in z, within the tolerance
        {Vector3f(0.1100f, 0, 0), 1},        // 0.0101 away
        {Vector3f(-0.0999f, 0, 0), 2},       // the other side of zero
        {Vector3f(-0.0990f, 0, 0), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(welder.FindOrAdd(c.position), c.index) << c.position.x;
    // Add never searches.
    EXPECT_EQ(welder.Add(Vector3f(0.0999f, 0, 0)), 3);
    EXPECT_EQ(vertices.size(), 4u);
}

TEST(DynamicMesh, TheTilesVerticesNeverWeldButThePiecesWeldOntoAnyVertex)
{
    DynamicMesh mesh(kQ);
    EXPECT_EQ(mesh.AddVertex(XZ(1, 1)), 0);
    EXPECT_EQ(mesh.AddVertex(XZ(1, 1)), 1);

    // Two squares side by side with their own vertices, a hole cut in the
    // left one: its pieces take the right square's corners on x = 1 and
    // become its neighbours; the left square's own corners there go unused.
    DynamicMesh cut(kQ);
    AddSquare(cut, 0, 0, 1, 1, 0);
    AddSquare(cut, 1, 0, 2, 1, 1);
    const DynamicMesh::DetailHull hull = BoxHull(0.4f, 0.4f, 0.6f, 0.6f, {0});
    ASSERT_TRUE(cut.ClipPolys(&hull, 1));
    ASSERT_TRUE(cut.Finalize());
    ExpectSoundPolygons(cut);
    EXPECT_EQ(cut.GetVertexCount(), 10);
    int rightNeighbours = 0;
    for (int p = 0; p < cut.GetPolyCount(); ++p)
        for (int e = 0; e < cut.GetPoly(p).vertCount; ++e)
            rightNeighbours += cut.GetPolyData(p) == 1 && cut.GetPoly(p).neis[e] != 0;
    EXPECT_EQ(rightNeighbours, 1);
}

TEST(DynamicMesh, APolygonInsideAHullGoesAndOneOutsideStaysUncarved)
{
    const struct
    {
        float x0, z0, x1, z1;
        bool cut;
        int polygons;
    } cases[] = {
        {-1, -1, 3, 3, true, 1},             // covers the first square
        {5, 5, 6, 6, false, 2},              // reaches nothing
        {0.5f, 0.5f, 0.5f, 0.5f, true, -1},  // a point: counts as cut
    };
    for (const auto& c : cases)
    {
        DynamicMesh mesh(kQ);
        AddSquare(mesh, 0, 0, 2, 2, 0);
        AddSquare(mesh, 2, 0, 4, 2, 1);
        const DynamicMesh::DetailHull hull = BoxHull(c.x0, c.z0, c.x1, c.z1, {0});
        EXPECT_EQ(mesh.ClipPolys(&hull, 1), c.cut);
        ASSERT_TRUE(mesh.Finalize());
        ExpectSoundPolygons(mesh);
        if (c.polygons > 0)
        {
            EXPECT_EQ(mesh.GetPolyCount(), c.polygons);
        }
        float area = 0.0f;
        for (int p = 0; p < mesh.GetPolyCount(); ++p)
        {
            EXPECT_EQ(mesh.GetPoly(p).carved, mesh.GetPolyData(p) == 0 && c.cut ? 1 : 0);
            area += AreaSum(mesh, p);
        }
        EXPECT_NEAR(area, c.polygons == 1 ? 8.0f : 16.0f, 1e-4f);
    }
}

TEST(DynamicMesh, ACornerCutLeavesConvexPiecesThatShareTheirEdges)
{
    DynamicMesh mesh(kQ);
    AddSquare(mesh, 0, 0, 2, 2, 7);
    const DynamicMesh::DetailHull hull = BoxHull(1.5f, 1.5f, 3.0f, 3.0f, {7});
    ASSERT_TRUE(mesh.ClipPolys(&hull, 1));
    ASSERT_TRUE(mesh.Finalize());
    ExpectSoundPolygons(mesh);
    ASSERT_GE(mesh.GetPolyCount(), 2);
    EXPECT_LE(mesh.GetPolyCount(), 3);
    float area = 0.0f;
    int shared = 0;
    for (int p = 0; p < mesh.GetPolyCount(); ++p)
    {
        EXPECT_EQ(mesh.GetPoly(p).carved, 1);
        EXPECT_EQ(mesh.GetPolyData(p), 7);
        area += AreaSum(mesh, p);
        for (int e = 0; e < mesh.GetPoly(p).vertCount; ++e)
        {
            shared += mesh.GetPoly(p).neis[e] != 0;
            const Vector3f& v = Position(mesh, p, e);
            EXPECT_FALSE(v.x > 1.5f + 1e-4f && v.z > 1.5f + 1e-4f);
        }
    }
    EXPECT_NEAR(area, 2.0f * 3.75f, 1e-4f);
    EXPECT_GE(shared, 2);
    // The vertices are only those used: the square's 4 corners gave 6 points.
    EXPECT_EQ(mesh.GetVertexCount(), 6 + (mesh.GetPolyCount() == 3 ? 1 : 0));
}

TEST(DynamicMesh, MergingNeedsASharedEdgeAndATurnAboveAHundredthAtEveryCorner)
{
    auto piece = [](std::vector<Vector3f> points)
    {
        DynamicMesh::Piece p;
        p.count = int(points.size());
        for (int i = 0; i < p.count; ++i)
            p.v[i] = points[i];
        return p;
    };
    const DynamicMesh::Piece lower = piece({XZ(0, 0), XZ(0, 1), XZ(1, 0)});
    // Merged with a triangle whose far corner is (2, z), the corner at (1, 0)
    // turns by z.
    const struct
    {
        DynamicMesh::Piece other;
        bool merges;
    } cases[] = {
        {piece({XZ(0, 1), XZ(1, 1), XZ(1, 0)}), true},        // a square
        {piece({XZ(0, 1), XZ(2, 0.03f), XZ(1, 0)}), true},    // a turn of 0.03
        {piece({XZ(0, 1), XZ(2, 0.005f), XZ(1, 0)}), false},  // convex, but 0.005
        {piece({XZ(0, 1), XZ(2, 0), XZ(1, 0)}), false},       // straight
        {piece({XZ(5, 5), XZ(5, 6), XZ(6, 5)}), false},       // no shared edge
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        DynamicMesh::Piece merged;
        EXPECT_EQ(DynamicMesh::MergeConvexPolygons(lower, cases[i].other, merged), cases[i].merges)
            << i;
        if (cases[i].merges)
        {
            ASSERT_EQ(merged.count, 4);
            EXPECT_EQ(merged.v[0], XZ(1, 0));
            EXPECT_EQ(merged.v[3], cases[i].other.v[1]);
        }
    }
}

TEST(DynamicMesh, ASliverCollapsesAlongItsShortestEdgeAndNeighboursLoseThatVertex)
{
    DynamicMesh mesh(kQ);
    const Vector3f points[] = {XZ(0, 0), XZ(0, 1), XZ(1, 1), XZ(1, 0), XZ(1, 0.4f)};
    for (const Vector3f& p : points)
        mesh.AddVertex(p);
    const uint16_t square[] = {0, 1, 2, 3};
    // Flat along x = 1: no area; (1, 0) to (1, 0.4) is its shortest edge.
    const uint16_t sliver[] = {3, 4, 2};
    mesh.AddPolygon(sliver, 3, 1);
    mesh.AddPolygon(square, 4, 0);
    ASSERT_TRUE(mesh.Finalize());
    ASSERT_EQ(mesh.GetPolyCount(), 1);
    EXPECT_EQ(mesh.GetPolyData(0), 0);
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    const Vector3f want[] = {XZ(0, 0), XZ(0, 1), XZ(1, 1), XZ(1, 0.4f)};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Position(mesh, 0, v), want[v]) << v;
}

TEST(DynamicMesh, RepeatedIndicesGoAndVerticesFollowTheirFirstUse)
{
    DynamicMesh mesh(kQ);
    const Vector3f points[] = {XZ(9, 9), XZ(1, 0), XZ(0, 0), XZ(0, 1), XZ(1, 1), XZ(0.5f, 2)};
    for (const Vector3f& p : points)
        mesh.AddVertex(p);
    const uint16_t repeated[] = {2, 3, 3, 4, 1, 2};
    const uint16_t twice[] = {3, 5, 5};
    const uint16_t top[] = {3, 5, 4};
    mesh.AddPolygon(repeated, 6, 0);
    mesh.AddPolygon(twice, 3, 1);
    mesh.AddPolygon(top, 3, 2);
    ASSERT_TRUE(mesh.Finalize());
    ASSERT_EQ(mesh.GetPolyCount(), 2);
    EXPECT_EQ(mesh.GetPoly(0).vertCount, 4);
    EXPECT_EQ(mesh.GetPolyData(1), 2);
    // The first 2 repeats the last and goes. (9, 9) is dropped; the rest
    // follow their first use.
    const Vector3f want[] = {XZ(0, 1), XZ(1, 1), XZ(1, 0), XZ(0, 0), XZ(0.5f, 2)};
    ASSERT_EQ(mesh.GetVertexCount(), 5);
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(mesh.GetVertex(v), want[v]) << v;
    // The square and the triangle on top share the edge (0, 1)-(1, 1).
    EXPECT_EQ(mesh.GetPoly(0).neis[0], 2);
    EXPECT_EQ(mesh.GetPoly(1).neis[2], 1);
    ExpectSoundPolygons(mesh);
}
}  // namespace
