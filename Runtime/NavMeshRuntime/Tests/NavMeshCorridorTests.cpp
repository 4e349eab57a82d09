/*
 * Checks the corridor queries of the navigation mesh: straight paths, sliding moves, raycasts,
 * wall segments and local neighbourhoods. The tests build small meshes from axis-aligned quads,
 * look up polygon references by position, run the queries and compare the results with values that
 * can mostly be worked out by hand. Points are three floats: x, height and z. Where a result's
 * size matters for what follows, ASSERT checks it first, because indexing past a shorter result
 * would be undefined instead of a plain test failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/NavMeshRuntime/NavMeshMath.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
struct CorridorMesh : NavTestMesh
{
    // The base class is constructed first, so mesh can be handed to the query here, and the
    // destructor releases the query before the base part goes.
    CorridorMesh() : query(dtCreateNavMeshQuery(mesh, 64)) {}
    ~CorridorMesh() { dtDestroyNavMeshQuery(query); }

    // Ten strips of 1 x 2 along x; strip `excluded` gets flags 2.
    void addStrips(int excluded = -1)
    {
        std::vector<dtTileWriterPolygon> polys;
        for (int i = 0; i < 10; ++i)
            polys.push_back(NavQuad((float)i, 0, (float)i + 1, 2, 0, 0, i == excluded ? 2 : 1));
        addOrFail(WriteNavTile(NavTileParams(0, 0, 10), polys));
        // References are looked up in the mesh, so the tile must be added first. strips[i] then
        // covers x from i to i + 1.
        for (int i = 0; i < 10; ++i)
            strips.push_back(NavPolyAt(*mesh, i + 0.5f, 1));
    }

    struct Corners
    {
        dtStatus status;
        std::vector<float> points;
        std::vector<unsigned char> flags;
        std::vector<dtPolyRef> refs;
    };

    // Runs findStraightPath with room for max points and cuts the arrays to the returned count, so
    // their sizes tell how many points came back.
    Corners straight(const float* start, const float* end, const std::vector<dtPolyRef>& path,
                     int max = 16)
    {
        Corners c;
        c.points.resize(max * 3);
        c.flags.resize(max);
        c.refs.resize(max);
        int count = 0;
        c.status =
            query->findStraightPath(start, end, path.data(), (int)path.size(), c.points.data(),
                                    c.flags.data(), c.refs.data(), &count, max);
        c.points.resize(count * 3);
        c.flags.resize(count);
        c.refs.resize(count);
        return c;
    }

    dtNavMeshQuery* query;
    dtQueryFilter filter;
    std::vector<dtPolyRef> strips;
};

// Compares x and z only. A failed ASSERT here leaves just this helper; the calling test goes on.
void ExpectPoint(const std::vector<float>& points, int i, float x, float z)
{
    ASSERT_GE(points.size(), (size_t)(i + 1) * 3);
    EXPECT_FLOAT_EQ(x, points[i * 3]) << "point " << i;
    EXPECT_FLOAT_EQ(z, points[i * 3 + 2]) << "point " << i;
}

TEST(NavCorridor, OnePolygonCorridorGivesStartAndEnd)
{
    CorridorMesh m;
    m.addStrips();
    const float a[3] = {0.2f, 0, 0.5f};
    const float b[3] = {0.8f, 0, 1.5f};
    CorridorMesh::Corners c = m.straight(a, b, {m.strips[0]});
    EXPECT_EQ(DT_SUCCESS, c.status);
    ASSERT_EQ(2u, c.flags.size());
    EXPECT_EQ(DT_STRAIGHTPATH_START, c.flags[0]);
    EXPECT_EQ(DT_STRAIGHTPATH_END, c.flags[1]);
    EXPECT_EQ(m.strips[0], c.refs[0]);
    EXPECT_EQ(0u, c.refs[1]);

    // Start and end at one place collapse into a single point, which is flagged as the end and not
    // as the start.
    c = m.straight(a, a, {m.strips[0]});
    EXPECT_EQ(DT_SUCCESS, c.status);
    ASSERT_EQ(1u, c.flags.size());
    EXPECT_EQ(DT_STRAIGHTPATH_END, c.flags[0]);
    EXPECT_EQ(0u, c.refs[0]);

    // A full buffer is still a success, with a detail bit added; a reference of 0 in the corridor
    // is a failure.
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, m.straight(a, b, {m.strips[0]}, 1).status);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, m.straight(a, b, {0}).status);
}

// An L of three squares: (0, 0)-(2, 2), (2, 0)-(4, 2) and (2, 2)-(4, 4).
std::vector<dtPolyRef> AddBend(CorridorMesh& m)
{
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10),
                             {NavQuad(0, 0, 2, 2), NavQuad(2, 0, 4, 2), NavQuad(2, 2, 4, 4)}));
    return {NavPolyAt(*m.mesh, 1, 1), NavPolyAt(*m.mesh, 3, 1), NavPolyAt(*m.mesh, 3, 3)};
}

TEST(NavCorridor, BentCorridorTurnsAtItsCorner)
{
    CorridorMesh m;
    const std::vector<dtPolyRef> path = AddBend(m);
    const float a[3] = {1, 0, 1};
    const float b[3] = {3, 0, 3.5f};
    CorridorMesh::Corners c = m.straight(a, b, path);
    EXPECT_EQ(DT_SUCCESS, c.status);
    ASSERT_EQ(3u, c.flags.size());
    // The direct line from (1, 1) to (3, 3.5) passes x = 2 at z = 2.25, beyond the first portal,
    // which spans z from 0 to 2. The path must therefore bend at (2, 2).
    ExpectPoint(c.points, 1, 2, 2);
    EXPECT_EQ(0, c.flags[1]);
    // A corner carries the polygon that the path goes on into, here the third square, not the one
    // being left.
    EXPECT_EQ(path[2], c.refs[1]);
    ExpectPoint(c.points, 2, 3, 3.5f);

    c = m.straight(a, b, path, 2);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL, c.status);
    ASSERT_EQ(2u, c.flags.size());
    ExpectPoint(c.points, 1, 2, 2);

    // A broken corridor ends at the nearest point of what it reaches.
    c = m.straight(a, b, {path[0], path[2]});
    // The first and third squares meet only in the point (2, 2) and share no edge, so the walk
    // cannot leave the first. Of that square, (2, 2) is also the point nearest to the end.
    EXPECT_EQ(DT_SUCCESS | DT_PARTIAL_RESULT, c.status);
    ASSERT_EQ(2u, c.flags.size());
    ExpectPoint(c.points, 1, 2, 2);
    EXPECT_EQ(path[0], c.refs[1]);
}

// A staircase of squares bending left and right; each position of the tile in
// turn made NaN (a tile damaged in memory: loading refuses it). The funnel
// must end whatever its portals compare to.
TEST(NavCorridor, StraightPathEndsWithAPortalThatIsNotFinite)
{
    // The loop sets no bound here, because the number of floats is read from the loaded tile. Six
    // welded squares give 14 vertices and so 42 floats; the 14 heights are skipped, which leaves
    // 28 damaged meshes.
    for (int damaged = 0;; ++damaged)
    {
        // A fresh mesh for each pass, so just one position is damaged at a time.
        CorridorMesh m;
        m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10),
                                 {NavQuad(0, 0, 2, 2), NavQuad(2, 0, 4, 2), NavQuad(2, 2, 4, 4),
                                  NavQuad(4, 2, 6, 4), NavQuad(4, 4, 6, 6), NavQuad(6, 4, 8, 6)}));
        // Looked up before the damage, so that finding the polygons does not depend on the damaged
        // position.
        const std::vector<dtPolyRef> path = {NavPolyAt(*m.mesh, 1, 1), NavPolyAt(*m.mesh, 3, 1),
                                             NavPolyAt(*m.mesh, 3, 3), NavPolyAt(*m.mesh, 5, 3),
                                             NavPolyAt(*m.mesh, 5, 5), NavPolyAt(*m.mesh, 7, 5)};
        const dtMeshTile* tile = m.mesh->getTileAt(1, 0, 0);
        ASSERT_NE(tile, nullptr);
        if (damaged == tile->header->vertCount * 3)
            break;
        if (damaged % 3 == 1)
            continue;  // heights take no part in the funnel
        tile->verts[damaged] = NAN;
        SCOPED_TRACE(damaged);
        const float a[3] = {1, 0, 1};
        const float b[3] = {7, 0, 5};
        CorridorMesh::Corners c = m.straight(a, b, path);
        // No particular path is expected, only that the call returns and stays within its room.
        // The ray below is held to the same.
        EXPECT_LE(c.flags.size(), 16u);
        dtRaycastHit hit;
        dtPolyRef visited[8];
        int count = 0;
        m.query->raycast(path[0], a, b, &m.filter, &hit, visited, &count, 8);
        EXPECT_LE(count, 8);
    }
}

// Two copies of one square, each the other's neighbour on every edge: a ray
// leaves one into the other without end unless the walk is bounded.
TEST(NavCorridor, RaycastFailsOnPolygonsThatLeadBackToEachOther)
{
    std::vector<unsigned char> block =
        WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 2, 2), NavQuad(0, 0, 2, 2)});
    dtTileLayout layout;
    ASSERT_TRUE(dtCalcTileLayout(*reinterpret_cast<dtMeshHeader*>(block.data()), layout));
    dtPoly* polys = reinterpret_cast<dtPoly*>(block.data() + layout.polys);
    // Neighbours are stored as index plus one: polygon 0 gets 2 and polygon 1 gets 1. The writer
    // does not make such links by itself, since both copies run their edges in the same direction.
    // The edit must come before the block is added, so that the mesh is loaded with it.
    for (int p = 0; p < 2; ++p)
        for (int j = 0; j < polys[p].vertCount; ++j)
            polys[p].neis[j] = (unsigned short)(2 - p);  // the other one
    CorridorMesh m;
    m.addOrFail(block);
    const dtPolyRef start = NavPolyAt(*m.mesh, 1, 1);
    const float a[3] = {1, 0, 1};
    const float b[3] = {5, 0, 1};
    dtRaycastHit hit;
    dtPolyRef path[8];
    int count = 0;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM,
              m.query->raycast(start, a, b, &m.filter, &hit, path, &count, 8));
    // The buffer has room for 8, so it is not the buffer that ends the walk here.
    EXPECT_EQ(3, count);  // one more than the mesh's polygons
}

TEST(NavCorridor, OffMeshConnectionIsACorner)
{
    CorridorMesh m;
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    // Tile 1 is left out, so nothing but the connection bridges the gap from x = 10 to x = 20.
    m.addOrFail(WriteNavTile(NavTileParams(2, 0, 10), {NavQuad(20, 0, 30, 10)}));
    dtOffMeshConnectionParams params = {};
    params.startPos[0] = 9;
    params.startPos[2] = 5;
    params.endPos[0] = 21;
    params.endPos[2] = 5;
    params.radius = 0.5f;
    params.costOverride = -1;
    params.flags = 1;
    const dtPolyRef con = m.mesh->addOffMeshConnection(params);
    // The connection stands in the corridor as an entry of its own, between the polygon it leaves
    // and the one it reaches.
    const std::vector<dtPolyRef> path = {NavPolyAt(*m.mesh, 5, 5), con, NavPolyAt(*m.mesh, 25, 5)};
    const float end[3] = {28, 0, 5};

    const float away[3] = {2, 0, 5};
    CorridorMesh::Corners c = m.straight(away, end, path);
    EXPECT_EQ(DT_SUCCESS, c.status);
    ASSERT_EQ(4u, c.flags.size());
    ExpectPoint(c.points, 1, 9, 5);
    EXPECT_EQ(DT_STRAIGHTPATH_OFFMESH_CONNECTION, c.flags[1]);
    EXPECT_EQ(con, c.refs[1]);
    ExpectPoint(c.points, 2, 21, 5);
    EXPECT_EQ(DT_STRAIGHTPATH_END, c.flags[3]);

    // Entered where the agent stands: the entry point comes right after the start.
    const float atEntry[3] = {9, 0, 5.0005f};
    // The agent stands 0.0005 from the entry, yet the start must remain a point of its own.
    c = m.straight(atEntry, end, path);
    ASSERT_GE(c.flags.size(), 3u);
    EXPECT_EQ(DT_STRAIGHTPATH_START, c.flags[0]);
    ExpectPoint(c.points, 1, 9, 5);
    EXPECT_EQ(DT_STRAIGHTPATH_OFFMESH_CONNECTION, c.flags[1]);
    EXPECT_EQ(con, c.refs[1]);
}

TEST(NavCorridor, MoveAlongSurfaceSlidesOnWalls)
{
    CorridorMesh m;
    m.addStrips();
    struct Case
    {
        float target[3];
        float result[3];
        int visited;
    };
    // Target, expected position and number of polygons visited, each from (0.5, 1) in strip 0. The
    // third target has x = 3.5, so strips 0 to 3 are visited and z is held at 2.
    const Case cases[] = {
        {{1.5f, 0, 1}, {1.5f, 0, 1}, 2},     // into the neighbour
        {{0.5f, 0, 3}, {0.5f, 0, 2}, 1},     // against the wall above
        {{3.5f, 0, 2.5f}, {3.5f, 0, 2}, 4},  // along the strips, then the wall
        {{-2, 0, 1}, {0, 0, 1}, 1},          // against the tile's border
    };
    const float start[3] = {0.5f, 0, 1};
    for (const Case& c : cases)
    {
        float result[3];
        dtPolyRef visited[8];
        int count = 0;
        EXPECT_EQ(DT_SUCCESS, m.query->moveAlongSurface(m.strips[0], start, c.target, &m.filter,
                                                        result, visited, &count, 8));
        EXPECT_FLOAT_EQ(c.result[0], result[0]) << c.target[0];
        EXPECT_FLOAT_EQ(c.result[2], result[2]) << c.target[0];
        ASSERT_EQ(c.visited, count) << c.target[0];
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(m.strips[i], visited[i]);
    }
    float result[3];
    dtPolyRef visited[2];
    int count = 0;
    const float far[3] = {6.5f, 0, 1};
    // The target lies in strip 6, the seventh polygon along. Only the list is cut to two entries;
    // the move itself still arrives.
    EXPECT_EQ(
        DT_SUCCESS | DT_BUFFER_TOO_SMALL,
        m.query->moveAlongSurface(m.strips[0], start, far, &m.filter, result, visited, &count, 2));
    EXPECT_EQ(2, count);
    EXPECT_FLOAT_EQ(6.5f, result[0]);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM,
              m.query->moveAlongSurface(0, start, far, &m.filter, result, visited, &count, 2));
}

TEST(NavCorridor, RaycastStopsAtWallsAndFilteredPolygons)
{
    CorridorMesh m;
    m.addStrips(2);
    // Strip 2 has flags 2, which this filter does not include, so rays treat it as a wall.
    m.filter.setIncludeFlags(1);
    const float start[3] = {0.5f, 0, 1};
    dtRaycastHit hit;
    dtPolyRef path[8];
    int count = 0;

    const float open[3] = {1.5f, 0, 1.5f};
    EXPECT_EQ(DT_SUCCESS,
              m.query->raycast(m.strips[0], start, open, &m.filter, &hit, path, &count, 8));
    // A ray that arrives reports exactly 1 and names the final polygon as both the last and the
    // blocked one, so blockedPoly alone does not tell of a hit.
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ(m.strips[1], hit.lastPoly);
    EXPECT_EQ(m.strips[1], hit.blockedPoly);
    EXPECT_EQ(0.0f, hit.hitNormal[0]);
    EXPECT_EQ(2, count);
    EXPECT_FLOAT_EQ(dtVdist(start, open), hit.pathCost);

    const float up[3] = {0.5f, 0, 4};  // the wall at z = 2, a third of the way
    EXPECT_EQ(DT_SUCCESS,
              m.query->raycast(m.strips[0], start, up, &m.filter, &hit, path, &count, 8));
    EXPECT_FLOAT_EQ(1.0f / 3, hit.t);
    EXPECT_EQ(m.strips[0], hit.lastPoly);
    EXPECT_EQ(0u, hit.blockedPoly);
    // The normal has two parts, x and z. A negative product with the ray's direction means that it
    // points back against the ray.
    EXPECT_LT(hit.hitNormal[0] * (up[0] - start[0]) + hit.hitNormal[1] * (up[2] - start[2]), 0);
    EXPECT_FLOAT_EQ(1, hit.hitNormal[0] * hit.hitNormal[0] + hit.hitNormal[1] * hit.hitNormal[1]);

    const float across[3] = {3.5f, 0, 1};  // strip 2 is filtered out
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL,
              m.query->raycast(m.strips[0], start, across, &m.filter, &hit, path, &count, 1));
    // Strip 2 begins at x = 2, which is 1.5 of the 3 units from x = 0.5, hence 0.5. The one-entry
    // buffer cuts the list, but lastPoly still names strip 1.
    EXPECT_FLOAT_EQ(0.5f, hit.t);
    EXPECT_EQ(m.strips[1], hit.lastPoly);
    EXPECT_EQ(m.strips[2], hit.blockedPoly);
    EXPECT_EQ(-1.0f, hit.hitNormal[0]);
    EXPECT_EQ(1, count);

    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM,
              m.query->raycast(0, start, up, &m.filter, &hit, path, &count, 8));
}

TEST(NavCorridor, RaycastFollowsPartlyCoveredBorders)
{
    CorridorMesh m;
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    m.addOrFail(WriteNavTile(NavTileParams(1, 0, 10), {NavQuad(10, 0, 20, 5)}));
    const dtPolyRef a = NavPolyAt(*m.mesh, 5, 5);
    const dtPolyRef b = NavPolyAt(*m.mesh, 15, 2);
    const float start[3] = {5, 0, 2};
    dtRaycastHit hit;
    dtPolyRef path[4];
    int count = 0;
    const float low[3] = {15, 0, 2};
    // At z = 2 the ray meets the border inside the neighbour's span, z from 0 to 5, and passes.
    m.query->raycast(a, start, low, &m.filter, &hit, path, &count, 4);
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ(b, hit.lastPoly);
    const float high[3] = {15, 0, 10};  // crosses the border at z = 6: uncovered
    m.query->raycast(a, start, high, &m.filter, &hit, path, &count, 4);
    // The border at x = 10 is halfway. No polygon lies behind it, so blockedPoly is 0, unlike at a
    // polygon refused by the filter.
    EXPECT_FLOAT_EQ(0.5f, hit.t);
    EXPECT_EQ(a, hit.lastPoly);
    EXPECT_EQ(0u, hit.blockedPoly);
}

TEST(NavCorridor, WallSegmentsOfAPartlyCoveredBorder)
{
    CorridorMesh m;
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    m.addOrFail(WriteNavTile(NavTileParams(1, 0, 10), {NavQuad(10, 0, 20, 5)}));
    const dtPolyRef a = NavPolyAt(*m.mesh, 5, 5);
    const dtPolyRef b = NavPolyAt(*m.mesh, 15, 2);
    float segs[16 * 6];
    dtPolyRef refs[16];
    int count = 0;
    ASSERT_EQ(DT_SUCCESS, m.query->getPolyWallSegments(a, &m.filter, segs, refs, &count, 16));
    // Three border edges without neighbours, then the covered edge: portal, then wall.
    ASSERT_EQ(5, count);
    int portals = 0;
    for (int i = 0; i < count; ++i)
    {
        // Reference 0 marks a wall segment; any other value is a portal to that polygon.
        if (refs[i] == 0)
            continue;
        ++portals;
        EXPECT_EQ(b, refs[i]);
        EXPECT_FLOAT_EQ(10, segs[i * 6]);
        // The neighbour covers half of the edge. Half in steps of 1/255 is 127.5, cut to 127, so
        // the portal begins at about z = 5.02 and not at 5, and the wall part runs from z = 10 to
        // the same place.
        EXPECT_NEAR(10 - 10 * 127 / 255.0f, segs[i * 6 + 2], 1e-4f);
        EXPECT_FLOAT_EQ(0, segs[i * 6 + 5]);
        EXPECT_EQ(0u, refs[i + 1]);
        EXPECT_FLOAT_EQ(10, segs[(i + 1) * 6 + 2]);
        EXPECT_NEAR(10 - 10 * 127 / 255.0f, segs[(i + 1) * 6 + 5], 1e-4f);
    }
    EXPECT_EQ(1, portals);

    // Without a refs array only walls are returned: the three free edges and the uncovered part of
    // the fourth.
    ASSERT_EQ(DT_SUCCESS, m.query->getPolyWallSegments(a, &m.filter, segs, nullptr, &count, 16));
    EXPECT_EQ(4, count);
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL,
              m.query->getPolyWallSegments(a, &m.filter, segs, refs, &count, 3));
    EXPECT_EQ(3, count);
}

TEST(NavCorridor, WallSegmentsInsideATile)
{
    CorridorMesh m;
    m.addStrips(2);
    float segs[8 * 6];
    dtPolyRef refs[8];
    int count = 0;
    ASSERT_EQ(DT_SUCCESS,
              m.query->getPolyWallSegments(m.strips[1], &m.filter, segs, refs, &count, 8));
    ASSERT_EQ(4, count);
    EXPECT_EQ(m.strips[0], refs[1]);  // the edge ending at vertex 0 comes first
    EXPECT_EQ(m.strips[2], refs[3]);
    EXPECT_EQ(0u, refs[0]);
    EXPECT_EQ(0u, refs[2]);
    ASSERT_EQ(DT_SUCCESS,
              m.query->getPolyWallSegments(m.strips[1], &m.filter, segs, nullptr, &count, 8));
    // The portals to strips 0 and 2 are left out, so the sides at z = 0 and z = 2 remain.
    EXPECT_EQ(2, count);
    m.filter.setIncludeFlags(1);
    ASSERT_EQ(DT_SUCCESS,
              m.query->getPolyWallSegments(m.strips[1], &m.filter, segs, nullptr, &count, 8));
    // Strip 2 is now refused by the filter, so the edge towards it counts as a wall too.
    EXPECT_EQ(3, count);
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM,
              m.query->getPolyWallSegments(0, &m.filter, segs, nullptr, &count, 8));
}

TEST(NavCorridor, LocalNeighbourhoodWithinTheRadius)
{
    CorridorMesh m;
    m.addStrips();
    const float centre[3] = {4.5f, 0, 1};
    dtPolyRef refs[8];
    dtPolyRef parents[8];
    int count = 0;
    ASSERT_EQ(DT_SUCCESS, m.query->findLocalNeighbourhood(m.strips[4], centre, 1.2f, &m.filter,
                                                          refs, parents, &count, 8));
    // The portals at x = 4 and x = 5 are 0.5 away; the next ones, at x = 3 and x = 6, are 1.5 away
    // and beyond the radius of 1.2.
    ASSERT_EQ(3, count);
    EXPECT_EQ(m.strips[4], refs[0]);
    EXPECT_EQ(m.strips[3], refs[1]);
    EXPECT_EQ(m.strips[5], refs[2]);
    // The start polygon comes first and has no parent, which is written as 0.
    EXPECT_EQ(0u, parents[0]);
    EXPECT_EQ(m.strips[4], parents[1]);
    EXPECT_EQ(m.strips[4], parents[2]);

    ASSERT_EQ(DT_SUCCESS, m.query->findLocalNeighbourhood(m.strips[4], centre, 2.6f, &m.filter,
                                                          refs, nullptr, &count, 8));
    EXPECT_EQ(7, count);  // strips 1 to 7 (the portals at x = 2 and x = 7 are 2.5 away)
    EXPECT_EQ(DT_SUCCESS | DT_BUFFER_TOO_SMALL,
              m.query->findLocalNeighbourhood(m.strips[4], centre, 2.6f, &m.filter, refs, nullptr,
                                              &count, 2));
    EXPECT_EQ(2, count);
}
}  // namespace
