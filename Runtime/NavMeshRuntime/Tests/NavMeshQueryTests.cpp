/*
 * Checks path searches, point queries, costs and portals of the mesh query on layouts whose
 * answers can be worked out by hand. QueryMesh adds a query and a filter to a test mesh, and its
 * search() makes the calls in the order they need: init, updates until the status leaves
 * DT_IN_PROGRESS, finalisation, then the result. Several tests lay strips one unit wide along x,
 * so the expected path is the strips in order. The filter lasts for a whole test, so changed flags
 * or area costs hold for the calls that follow.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
// Ten strips of 1 x 2 along x in one tile; strip i has flags flagsOf(i).
std::vector<unsigned char> StripTile(unsigned int excluded = ~0u)
{
    // The excluded strip gets flag 2 and the others 1, so a filter that includes flag 1 alone
    // turns it down. The default ~0u becomes -1 as an int, which no i equals, so then all ten get
    // 1.
    std::vector<dtTileWriterPolygon> polys;
    for (int i = 0; i < 10; ++i)
        polys.push_back(NavQuad((float)i, 0, (float)i + 1, 2, 0, 0, i == (int)excluded ? 2 : 1));
    return WriteNavTile(NavTileParams(0, 0, 10), polys);
}

struct QueryMesh : NavTestMesh
{
    explicit QueryMesh(int maxNodes = 256) : query(dtCreateNavMeshQuery(mesh, maxNodes)) {}
    // This body runs before the base class's destructor, so the query is destroyed ahead of the
    // base it was built on.
    ~QueryMesh() { dtDestroyNavMeshQuery(query); }

    // A whole search in one update; the path's refs and the final status.
    dtStatus search(dtPolyRef start, dtPolyRef end, const float* spos, const float* epos,
                    std::vector<dtPolyRef>& path, int maxPath = 64)
    {
        // When this or the finalisation fails, path keeps what it held before. Equal start and end
        // give DT_SUCCESS at once, and the loop is skipped.
        dtStatus status = query->initSlicedFindPath(start, end, spos, epos, &filter);
        if (dtStatusFailed(status))
            return status;
        while (dtStatusInProgress(status))
            status = query->updateSlicedFindPath(1000, nullptr);
        int count = 0;
        status = query->finalizeSlicedFindPath(&count);
        if (dtStatusFailed(status))
            return status;
        path.assign(count, 0);
        int written = 0;
        // This status is the one returned, so it carries the flags the tests look for, such as
        // DT_PARTIAL_RESULT; those of earlier calls are overwritten. The default maxPath of 64
        // leaves room to spare, since a path that exactly fills the buffer already sets
        // DT_BUFFER_TOO_SMALL.
        status = query->getPathResult(path.data(), &written, maxPath);
        path.resize(written);
        return status;
    }

    std::vector<dtPolyRef> strips(int from, int to)
    {
        std::vector<dtPolyRef> refs;
        // Samples the middle of each strip, with both from and to included, so the result can be
        // compared directly with a path.
        for (int i = from; i <= to; ++i)
            refs.push_back(NavPolyAt(*mesh, i + 0.5f, 1));
        return refs;
    }

    dtNavMeshQuery* query;
    dtQueryFilter filter;
};

TEST(NavQuery, InitRefusesTooManyNodesAndBadReferences)
{
    QueryMesh mesh;
    mesh.addOrFail(StripTile(3));
    dtNavMeshQuery query;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, query.init(mesh.mesh, 65536));
    EXPECT_EQ(DT_SUCCESS, query.init(mesh.mesh, 65535));
    EXPECT_EQ(16384, 65535 / 4 + 1);  // its buckets: the next power of two

    const std::vector<dtPolyRef> s = mesh.strips(0, 9);
    const float a[3] = {0.5f, 0, 1};
    const float b[3] = {9.5f, 0, 1};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.search(0, s[9], a, b, path));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.search(s[0], s[9] + 100, a, b, path));
    mesh.filter.setIncludeFlags(1);
    // Strip 3 has flag 2, so the filter turns down the start itself. That is a plain DT_FAILURE,
    // while the bad references above add DT_INVALID_PARAM.
    EXPECT_EQ(DT_FAILURE, mesh.search(s[3], s[9], a, b, path));
    int count = 0;
    EXPECT_EQ(DT_FAILURE, mesh.query->finalizeSlicedFindPath(&count));
}

TEST(NavQuery, StartEqualToEndGivesOneReference)
{
    QueryMesh mesh;
    mesh.addOrFail(StripTile());
    const dtPolyRef ref = mesh.strips(4, 4)[0];
    const float a[3] = {4.2f, 0, 1};
    const float b[3] = {4.8f, 0, 1.5f};
    // Finished at init, yet the usual calls after it still work and give a path of one.
    EXPECT_EQ(DT_SUCCESS, mesh.query->initSlicedFindPath(ref, ref, a, b, &mesh.filter));
    EXPECT_EQ(DT_SUCCESS, mesh.query->updateSlicedFindPath(10, nullptr));
    int count = 0;
    EXPECT_EQ(DT_SUCCESS, mesh.query->finalizeSlicedFindPath(&count));
    EXPECT_EQ(1, count);
    dtPolyRef path[4] = {};
    EXPECT_EQ(DT_SUCCESS, mesh.query->getPathResult(path, &count, 4));
    EXPECT_EQ(1, count);
    EXPECT_EQ(ref, path[0]);
}

TEST(NavQuery, PathAcrossTilesAndBufferLimits)
{
    QueryMesh mesh;
    mesh.addOrFail(StripTile());
    std::vector<dtTileWriterPolygon> next;
    for (int i = 10; i < 13; ++i)
        next.push_back(NavQuad((float)i, 0, (float)i + 1, 2));
    // Column 1 begins at x = 10, so strip 10 meets strip 9 at the border between the tiles, and
    // the path of 13 has to cross it.
    mesh.addOrFail(WriteNavTile(NavTileParams(1, 0, 10), next));
    const std::vector<dtPolyRef> s = mesh.strips(0, 12);
    const float a[3] = {0.5f, 0, 1};
    const float b[3] = {12.5f, 0, 1};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(DT_SUCCESS, mesh.search(s[0], s[12], a, b, path));
    EXPECT_EQ(s, path);

    // Exactly the path's length: all of it, and the buffer flag as well.
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, mesh.search(s[0], s[12], a, b, path, 13));
    EXPECT_EQ(s, path);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, mesh.search(s[0], s[12], a, b, path, 5));
    EXPECT_EQ(std::vector<dtPolyRef>(s.begin(), s.begin() + 5), path);
}

TEST(NavQuery, ExcludedPolygonEndsPartialAtTheSmallestEstimate)
{
    QueryMesh mesh;
    mesh.addOrFail(StripTile(6));
    mesh.filter.setIncludeFlags(1);
    const std::vector<dtPolyRef> s = mesh.strips(0, 9);
    const float a[3] = {0.5f, 0, 1};
    const float b[3] = {9.5f, 0, 1};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, mesh.search(s[0], s[9], a, b, path));
    // Strip 6 blocks the single row, so the path ends at strip 5, the reachable one closest to the
    // goal: 6 references, 0 to 5.
    EXPECT_EQ(std::vector<dtPolyRef>(s.begin(), s.begin() + 6), path);
}

TEST(NavQuery, SmallPoolRunsOutOfNodesAndStillGivesAPath)
{
    QueryMesh mesh(4);
    mesh.addOrFail(StripTile());
    const std::vector<dtPolyRef> s = mesh.strips(0, 9);
    const float a[3] = {0.5f, 0, 1};
    const float b[3] = {9.5f, 0, 1};
    std::vector<dtPolyRef> path;
    const dtStatus status = mesh.search(s[0], s[9], a, b, path);
    EXPECT_EQ(DT_SUCCESS | DT_OUT_OF_NODES | DT_PARTIAL_RESULT, status);
    // The 4 nodes go to strips 0 to 3, and with none left for strip 4 the path stops there.
    EXPECT_EQ(std::vector<dtPolyRef>(s.begin(), s.begin() + 4), path);
}

TEST(NavQuery, SlicedSearchFailsWhenItsTileGoes)
{
    QueryMesh mesh;
    const dtTileRef tile = mesh.addOrFail(StripTile());
    const std::vector<dtPolyRef> s = mesh.strips(0, 9);
    const float a[3] = {0.5f, 0, 1};
    const float b[3] = {9.5f, 0, 1};
    ASSERT_EQ(DT_IN_PROGRESS, mesh.query->initSlicedFindPath(s[0], s[9], a, b, &mesh.filter));
    int done = 0;
    EXPECT_EQ(DT_IN_PROGRESS, mesh.query->updateSlicedFindPath(2, &done));
    EXPECT_EQ(2, done);

    // A partial finalisation from the corridor the caller already has.
    const dtPolyRef existing[3] = {s[0], s[1], s[7]};
    int count = 0;
    // Two steps have got past s[0] and s[1], while s[7] is far beyond them. The corridor is cut
    // after its last reference that the search has visited, s[1], so 2 remain.
    EXPECT_EQ(DT_SUCCESS, mesh.query->finalizeSlicedFindPathPartial(&count, existing, 3));
    EXPECT_EQ(2, count);
    dtPolyRef path[8];
    EXPECT_EQ(DT_SUCCESS, mesh.query->getPathResult(path, &count, 8));
    EXPECT_EQ(s[1], path[1]);

    ASSERT_EQ(DT_IN_PROGRESS, mesh.query->initSlicedFindPath(s[0], s[9], a, b, &mesh.filter));
    // The tile goes between init and update, so the polygons of the search no longer exist. The
    // update fails and the later calls fail with it; getPathResult does not fall back on the
    // earlier path of 2.
    ASSERT_EQ(DT_SUCCESS, mesh.mesh->removeTile(tile, nullptr, nullptr));
    EXPECT_EQ(DT_FAILURE, mesh.query->updateSlicedFindPath(10, nullptr));
    EXPECT_EQ(DT_FAILURE, mesh.query->finalizeSlicedFindPath(&count));
    EXPECT_EQ(DT_FAILURE, mesh.query->getPathResult(path, &count, 8));
}

TEST(NavQuery, SearchStepsOverOffMeshConnections)
{
    QueryMesh mesh;
    mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    mesh.addOrFail(WriteNavTile(NavTileParams(2, 0, 10), {NavQuad(20, 0, 30, 10)}));
    // Zeroed, so direction stays 0 and the connection is one-way, from left to right.
    dtOffMeshConnectionParams params = {};
    const float start[3] = {9, 0, 5};
    const float end[3] = {21, 0, 5};
    for (int i = 0; i < 3; ++i)
    {
        params.startPos[i] = start[i];
        params.endPos[i] = end[i];
    }
    params.radius = 0.5f;
    params.costOverride = -1;
    params.area = 5;
    params.flags = 1;
    const dtPolyRef con = mesh.mesh->addOffMeshConnection(params);
    const dtPolyRef left = NavPolyAt(*mesh.mesh, 5, 5);
    const dtPolyRef right = NavPolyAt(*mesh.mesh, 25, 5);
    const float a[3] = {2, 0, 5};
    const float b[3] = {28, 0, 5};
    std::vector<dtPolyRef> path;
    EXPECT_EQ(DT_SUCCESS, mesh.search(left, right, a, b, path));
    EXPECT_EQ((std::vector<dtPolyRef>{left, con, right}), path);

    // One way: no path back.
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, mesh.search(right, left, b, a, path));
    EXPECT_EQ(std::vector<dtPolyRef>{right}, path);

    // The connection's cost: its override when set, else its area's.
    mesh.filter.setAreaCost(5, 3);
    EXPECT_EQ(3.0f, mesh.query->getAreaCost(&mesh.filter, con));
    mesh.mesh->setOffMeshConnectionCostOverride(con, 0.5f);
    EXPECT_EQ(0.5f, mesh.query->getAreaCost(&mesh.filter, con));
    EXPECT_EQ(1.0f, mesh.query->getAreaCost(&mesh.filter, left));

    float l[3], r[3];
    // A connection has no width: both portal points share the x of its end on that side, 9 going
    // in and 21 coming out.
    ASSERT_EQ(DT_SUCCESS, mesh.query->getPortalPoints(left, con, l, r));
    EXPECT_EQ(9, l[0]);
    EXPECT_EQ(9, r[0]);
    ASSERT_EQ(DT_SUCCESS, mesh.query->getPortalPoints(con, right, l, r));
    EXPECT_EQ(21, l[0]);
    EXPECT_EQ(DT_FAILURE, mesh.query->getPortalPoints(right, con, l, r));

    float h = 0;
    // x = 15 is exactly 6 from both 9 and 21. The height comes from the connection's own line,
    // whose ends lie at 0, and not from the point's y of 3.
    const float middle[3] = {15, 3, 5};
    EXPECT_EQ(DT_SUCCESS, mesh.query->getPolyHeight(con, middle, &h));
    EXPECT_FLOAT_EQ(0, h);
    float closest[3];
    EXPECT_EQ(DT_SUCCESS, mesh.query->closestPointOnPoly(con, middle, closest));
    EXPECT_EQ(21, closest[0]);  // the end, as the start is not strictly nearer
}

// A square sloping up along x: y = x / 2 over x from 0 to 10.
std::vector<unsigned char> SlopeTile()
{
    dtTileWriterPolygon p = NavQuad(0, 0, 10, 10);
    // Vertices 2 and 3 are the two at x = 10. The tile's upper bound is raised to 6 as well, so
    // that its box holds the slope.
    p.verts[2 * 3 + 1] = 5;
    p.verts[3 * 3 + 1] = 5;
    dtTileWriterParams params = NavTileParams(0, 0, 10);
    params.bmax[1] = 6;
    return WriteNavTile(params, {p});
}

TEST(NavQuery, PointsAndHeightsOnAPolygon)
{
    QueryMesh mesh;
    mesh.addOrFail(SlopeTile());
    const dtPolyRef ref = NavPolyAt(*mesh.mesh, 4, 5, 2);
    ASSERT_NE(0u, ref);
    struct Case
    {
        float p[3];
        float height;       // getPolyHeight at p
        float closest[3];   // closestPointOnPoly
        float boundary[3];  // closestPointOnPolyBoundary
    };
    const Case cases[] = {
        {{4, 9, 5}, 2, {4, 2, 5}, {4, 9, 5}},
        {{12, 0, 5}, 5, {10, 5, 5}, {10, 5, 5}},  // beyond the high edge
        {{-2, 3, 5}, 0, {0, 0, 5}, {0, 0, 5}},    // beyond the low edge
        {{6, 0, -4}, 3, {6, 3, 0}, {6, 3, 0}},    // beyond the side: the edge's slope
    };
    // Outside the polygon, the nearest point of the edge sets the height: x = 12 stops at 10,
    // giving 5. Inside, the boundary query returns the point untouched, y = 9 included, while
    // closestPointOnPoly puts it on the surface at y = 2.
    for (const Case& c : cases)
    {
        float h = -1;
        EXPECT_EQ(DT_SUCCESS, mesh.query->getPolyHeight(ref, c.p, &h));
        EXPECT_FLOAT_EQ(c.height, h) << c.p[0] << "," << c.p[2];
        float out[3];
        EXPECT_EQ(DT_SUCCESS, mesh.query->closestPointOnPoly(ref, c.p, out));
        EXPECT_FLOAT_EQ(c.closest[0], out[0]);
        EXPECT_FLOAT_EQ(c.closest[1], out[1]) << c.p[0];
        EXPECT_FLOAT_EQ(c.closest[2], out[2]);
        EXPECT_EQ(DT_SUCCESS, mesh.query->closestPointOnPolyBoundary(ref, c.p, out));
        EXPECT_FLOAT_EQ(c.boundary[1], out[1]) << c.p[0];
    }
    float h;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.query->getPolyHeight(ref + 9, cases[0].p, &h));

    // Without detail triangles the height is the largest float.
    dtTileWriterPolygon line = NavQuad(0, 0, 10, 10);
    // Two vertices make no triangle. The height call still reports success, so callers have to
    // compare the result with FLT_MAX before using it.
    line.vertCount = 2;
    QueryMesh bare;
    bare.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {line}));
    const dtPolyRef lineRef = bare.mesh->getPolyRefBase(bare.mesh->getTileSlot(0));
    EXPECT_EQ(DT_SUCCESS, bare.query->getPolyHeight(lineRef, cases[0].p, &h));
    EXPECT_EQ(FLT_MAX, h);
}

TEST(NavQuery, NearestPolyPassesTheFilter)
{
    QueryMesh mesh;
    mesh.addOrFail(StripTile(4));
    const float center[3] = {4.6f, 0.3f, 1};
    const float extents[3] = {2, 1, 2};
    dtPolyRef ref = 0;
    float pt[3];
    EXPECT_EQ(DT_SUCCESS, mesh.query->findNearestPoly(center, extents, &mesh.filter, &ref, pt));
    EXPECT_EQ(mesh.strips(4, 4)[0], ref);
    EXPECT_FLOAT_EQ(0, pt[1]);
    mesh.filter.setIncludeFlags(1);
    EXPECT_EQ(DT_SUCCESS, mesh.query->findNearestPoly(center, extents, &mesh.filter, &ref, pt));
    // With strip 4 filtered out, strip 5 begins 0.4 from x = 4.6 and strip 3 ends 0.6 away, so the
    // point lands at x = 5.
    EXPECT_EQ(mesh.strips(5, 5)[0], ref);
    EXPECT_FLOAT_EQ(5, pt[0]);
    const float far[3] = {50, 0, 50};
    // Finding nothing is a success too. A reference of 0 is the sign of it, so callers must test
    // that and not just the status.
    EXPECT_EQ(DT_SUCCESS, mesh.query->findNearestPoly(far, extents, &mesh.filter, &ref, pt));
    EXPECT_EQ(0u, ref);
}

TEST(NavQuery, PortalOfAPartlyCoveredBorder)
{
    QueryMesh mesh;
    mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    mesh.addOrFail(WriteNavTile(NavTileParams(1, 0, 10), {NavQuad(10, 2.5f, 20, 7.48f)}));
    const dtPolyRef a = NavPolyAt(*mesh.mesh, 5, 5);
    const dtPolyRef b = NavPolyAt(*mesh.mesh, 15, 5);
    float l[3], r[3];
    // The covered part of the edge is kept in whole steps of 1/255. From z = 10 down, (10 - 7.48)
    // / 10 * 255 = 64.26 gives 64, and (10 - 2.5) / 10 * 255 = 191.25 gives 191. The portal
    // therefore runs from about 7.490 to 2.510, slightly off the quad's own corners.
    ASSERT_EQ(DT_SUCCESS, mesh.query->getPortalPoints(a, b, l, r));
    // The edge runs from z = 10 to z = 0.
    EXPECT_FLOAT_EQ(10, l[0]);
    EXPECT_FLOAT_EQ(10 - 10 * 64 / 255.0f, l[2]);
    EXPECT_FLOAT_EQ(10 - 10 * 191 / 255.0f, r[2]);
    // A polygon has no link to itself, so there is no portal to return.
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.query->getPortalPoints(a, a, l, r));
}
}  // namespace
