// The detail surface of carving: the box tree, queries, the hulls an obstacle
// gives over connected polygons, and the heights picked for new vertices.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/NavMeshCarving/DetailMesh.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
struct RecordingCallback : QueryDetailBVTreeCallback
{
    void process(const DetailMesh&, const DetailMesh::Poly&, const int* tris, int count) override
    {
        ++calls;
        seen.insert(seen.end(), tris, tris + count);
    }
    int calls = 0;
    std::vector<int> seen;
};

// One polygon of n triangles side by side along x, triangle t over x in [t, t + 1].
DetailMesh Strip(int n)
{
    DetailMesh mesh;
    for (int t = 0; t <= n; ++t)
    {
        mesh.verts.push_back(Vector3f(float(t), 0, 0));
        mesh.verts.push_back(Vector3f(float(t), 0, 1));
    }
    for (int t = 0; t < n; ++t)
    {
        const uint16_t tri[] = {uint16_t(2 * t), uint16_t(2 * t + 1), uint16_t(2 * t + 2), 0};
        for (uint16_t value : tri)
            mesh.tris.push_back(value);
    }
    DetailMesh::Poly poly = {0, int(mesh.verts.size()), 0, n, 0, 0};
    if (n > 6)
    {
        std::vector<DetailMesh::BVItem> items(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t)
            items[t] = {MinMaxAABB(Vector3f(float(t), 0, 0), Vector3f(float(t + 1), 0, 1)), t};
        BuildDetailBVTree(items.data(), 0, n, mesh.nodes);
        poly.bvCount = int(mesh.nodes.size());
    }
    mesh.polys.push_back(poly);
    return mesh;
}

TEST(DetailMesh, SevenTrianglesMakeATreeOfThirteenNodesThatQueriesWalk)
{
    const DetailMesh mesh = Strip(7);
    ASSERT_EQ(mesh.nodes.size(), 13u);
    EXPECT_EQ(mesh.nodes[0].i, -12);
    std::vector<int> leaves;
    for (const DetailMesh::BVNode& node : mesh.nodes)
        if (node.i >= 0)
            leaves.push_back(node.i);
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(leaves, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    const struct
    {
        float x0, x1;
        std::vector<int> want;
    } cases[] = {{2.5f, 2.6f, {2}}, {3.0f, 3.0f, {2, 3}}, {5.5f, 9.0f, {5, 6}}, {20.0f, 21.0f, {}}};
    for (const auto& c : cases)
    {
        RecordingCallback record;
        QueryDetailBVTree(mesh, mesh.polys[0], Vector3f(c.x0, 0, 0.5f), Vector3f(c.x1, 0, 0.5f),
                          record);
        std::sort(record.seen.begin(), record.seen.end());
        EXPECT_EQ(record.seen, c.want) << c.x0;
        EXPECT_EQ(record.calls, c.want.empty() ? 0 : 1);
    }
    // With a tree, a point whose box meets no triangle keeps its height.
    EXPECT_EQ(PickDetailPolyHeight(mesh, 0, Vector3f(3.5f, 5, 0.5f)), 0.0f);
    EXPECT_EQ(PickDetailPolyHeight(mesh, 0, Vector3f(20, 5, 0.5f)), 5.0f);
}

TEST(DetailMesh, SixTrianglesGetNoTreeAndAreSearchedWhole)
{
    const DetailMesh mesh = Strip(6);
    EXPECT_TRUE(mesh.nodes.empty());
    RecordingCallback record;
    QueryDetailBVTree(mesh, mesh.polys[0], Vector3f(20, 0, 0), Vector3f(21, 0, 0), record);
    EXPECT_EQ(record.seen.size(), 6u);
}

TEST(DetailMesh, HeightsComeFromTheTriangleElseItsNearestEdgeWithinReach)
{
    DetailMesh mesh;
    // y = (x + z) / 2 over the triangle x, z >= 0, x + z <= 2.
    mesh.verts.push_back(Vector3f(0, 0, 0));
    mesh.verts.push_back(Vector3f(0, 1, 2));
    mesh.verts.push_back(Vector3f(2, 1, 0));
    const uint16_t tri[] = {0, 1, 2, 0};
    for (uint16_t value : tri)
        mesh.tris.push_back(value);
    mesh.polys.push_back({0, 3, 0, 1, 0, 0});
    const struct
    {
        Vector3f p;
        float want;
    } cases[] = {
        {Vector3f(0.5f, 5, 0.5f), 0.5f},    // over it
        {Vector3f(1.0f, 5, 1.0f), 1.0f},    // on the edge
        {Vector3f(1.05f, 5, 1.05f), 1.0f},  // just outside: the nearest edge point (1, 1)
        {Vector3f(3.0f, 5, 3.0f), 1.0f},    // without a tree every triangle is asked
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PickDetailPolyHeight(mesh, 0, c.p), c.want, 1e-4f) << c.p.x;
}

TEST(DetailMesh, AnObstacleOverTwoUnconnectedPolygonsGivesTwoHullsAndAboveTheSurfaceNone)
{
    // Two squares with a gap between them.
    const std::vector<unsigned char> block =
        WriteNavTile(NavTileParams(0, 0, 8.0f), {NavQuad(0, 0, 2, 2), NavQuad(2.5f, 0, 4.5f, 2)});
    dtMeshTile tile;
    ASSERT_TRUE(MakeCarveTileView(block.data(), tile));
    const Vector3f c(0, 0, 0);
    DetailMesh mesh;
    mesh.Build(tile, c);
    const Plane planes[] = {{Vector3f(-1, 0, 0), 1.0f},
                            {Vector3f(1, 0, 0), -3.5f},
                            {Vector3f(0, 0, -1), 0.5f},
                            {Vector3f(0, 0, 1), -1.5f}};
    const MinMaxAABB bounds(Vector3f(1, -1, 0.5f), Vector3f(3.5f, 1, 1.5f));
    std::vector<DynamicMesh::DetailHull> hulls;
    BuildDetailHulls(hulls, planes, 4, bounds, mesh, tile);
    ASSERT_EQ(hulls.size(), 2u);
    for (int h = 0; h < 2; ++h)
    {
        ASSERT_EQ(hulls[h].polys.size(), 1u);
        EXPECT_EQ(hulls[h].polys[0], h);
        // The offset outline of the cut part: a square's 4 sides and its corners.
        EXPECT_GE(hulls[h].planes.size(), 4u);
        // Its planes hold the cut part (x from 1 to 2 or 2.5 to 3.5) and 0.011 more.
        const float x0 = h == 0 ? 1.0f : 2.5f;
        const float x1 = h == 0 ? 2.0f : 3.5f;
        for (float x : {x0 - 0.0105f, x1 + 0.0105f})
        {
            bool inside = true;
            for (const Plane& plane : hulls[h].planes)
                inside &= Dot(plane.normal, Vector3f(x, 0, 1)) + plane.distance <= 0.0f;
            EXPECT_TRUE(inside) << h << " " << x;
        }
    }

    // Lifted above the surface: a hull per island, but none reaches it.
    const Plane above[] = {planes[0], planes[1], planes[2], planes[3], {Vector3f(0, -1, 0), 5.0f}};
    hulls.clear();
    BuildDetailHulls(hulls, above, 5, bounds, mesh, tile);
    ASSERT_EQ(hulls.size(), 2u);
    for (const DynamicMesh::DetailHull& hull : hulls)
        EXPECT_TRUE(hull.polys.empty());
}
}  // namespace
