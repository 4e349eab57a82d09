/*
 * Runs dtPathCorridor, the two start-merge helpers and dtLocalBoundary on small hand-built meshes
 * whose answers can be worked out on paper. The corridor tests place the start with reset, hand
 * over a polygon list with setCorridor, then read back corners, counts and end polygons. That
 * order matters because setCorridor takes a target but no start position. The merge test uses bare
 * numbers as references and needs no mesh. The last test swaps the allocator that the library
 * shares, so it has to put the test allocator back before it goes on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMeshCrowd/PathCorridor.h"
#include "Runtime/NavMeshCrowd/Tests/CrowdTestSupport.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Holds the outcome of one findCorners call. The arrays have room for four corners, and only the
// entries below n carry values, so tests assert n before they read further.
struct Corners
{
    dtStatus status;
    int n = 0;
    float verts[4 * 3];
    unsigned char flags[4];
    dtPolyRef polys[4];
};

// The 4 passed here must match the array sizes in Corners, since findCorners is told its room only
// through that number.
Corners FindCorners(const dtPathCorridor& corridor, const dtNavMeshQuery* query)
{
    Corners c;
    c.status = corridor.findCorners(c.verts, c.flags, c.polys, &c.n, 4, query);
    return c;
}

// An L of three 2 x 2 squares: (0..2, 0..2), (2..4, 0..2), (2..4, 2..4).
struct LMesh : CrowdTestMesh
{
    LMesh()
    {
        // The tile has to be in the mesh before NavPolyAt is asked for polygons on the next line.
        addOrFail(WriteNavTile(NavTileParams(0, 0, 10),
                               {NavQuad(0, 0, 2, 2), NavQuad(2, 0, 4, 2), NavQuad(2, 2, 4, 4)}));
        path = {NavPolyAt(*mesh, 1, 1), NavPolyAt(*mesh, 3, 1), NavPolyAt(*mesh, 3, 3)};
    }
    std::vector<dtPolyRef> path;
};
}  // namespace

TEST(PathCorridor, CornersAtThePositionAreDroppedAConnectionStartEndsTheList)
{
    LMesh m;
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(m.mesh));
    const float target[3] = {3, 0, 3.5f};
    // Far from the inner corner (2, 2): it comes first.
    const float start[3] = {1, 0, 1};
    // The straight line from (1, 1) to (3, 3.5) crosses x = 2 at z = 2.25, past the end of the
    // shared edge at z = 2. The path therefore bends at (2, 2), which gives two corners: the bend
    // and the end.
    corridor.reset(m.path[0], start);
    corridor.setCorridor(target, m.query, m.path.data(), 3, false);
    Corners far = FindCorners(corridor, m.query);
    ASSERT_EQ(2, far.n);
    EXPECT_FLOAT_EQ(2, far.verts[0]);
    EXPECT_FLOAT_EQ(2, far.verts[2]);
    // 0.005 from it: only the end remains.
    const float near[3] = {1.996f, 0, 1.997f};
    // From here the straight line still crosses x = 2 at about z = 2.003, so the bend remains part
    // of the geometry. It is missing from the result only because it lies so close to the
    // position.
    corridor.reset(m.path[0], near);
    corridor.setCorridor(target, m.query, m.path.data(), 3, false);
    const Corners c = FindCorners(corridor, m.query);
    ASSERT_EQ(1, c.n);
    EXPECT_EQ(DT_SUCCESS, c.status);
    EXPECT_TRUE(c.flags[0] & DT_STRAIGHTPATH_END);
    EXPECT_FLOAT_EQ(3.5f, c.verts[2]);

    // A connection's start stays even at the position, and nothing follows it.
    CrowdTestMesh gap;
    const dtPolyRef con = gap.addGapWithConnection();
    // The connection is listed as a path element of its own, between the ground polygons on either
    // side of the gap.
    const std::vector<dtPolyRef> over = {NavPolyAt(*gap.mesh, 5, 5), con,
                                         NavPolyAt(*gap.mesh, 25, 5)};
    dtPathCorridor crossing;
    ASSERT_TRUE(crossing.init(gap.mesh));
    // x = 9 is the connection's own start, as the check on a[0] below confirms, so distance alone
    // would drop this corner.
    const float atStart[3] = {9, 0, 5};
    const float beyond[3] = {28, 0, 5};
    crossing.reset(over[0], atStart);
    crossing.setCorridor(beyond, gap.query, over.data(), 3, false);
    const Corners k = FindCorners(crossing, gap.query);
    ASSERT_EQ(1, k.n);
    EXPECT_TRUE(k.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    EXPECT_EQ(con, k.polys[0]);

    // Moving over it cuts the path after the connection and stands at its end.
    float a[3], b[3];
    // A reference that is not in the path must be refused without using up the path, or the valid
    // call after it would fail.
    EXPECT_FALSE(crossing.moveOverOffmeshConnection(con + 1, a, b, gap.query));
    ASSERT_TRUE(crossing.moveOverOffmeshConnection(con, a, b, gap.query));
    EXPECT_EQ(1, crossing.getPathCount());
    EXPECT_EQ(over[2], crossing.getFirstPoly());
    EXPECT_FLOAT_EQ(21, crossing.getPos()[0]);
    EXPECT_FLOAT_EQ(9, a[0]);
}

// The corridor starts with room for 32 polygons, so 33 is the smallest count that forces it to
// grow, and it grows to 64 rather than 33. The list runs row by row and jumps back at each row's
// end, so it is no walkable route; setCorridor is expected to take it as given.
TEST(PathCorridor, SetCorridorGrowsInStepsOf32)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(m.mesh));
    std::vector<dtPolyRef> path;
    for (int i = 0; i < 33; ++i)
        path.push_back(NavPolyAt(*m.mesh, 0.5f + (i % 10), 0.5f + (i / 10)));
    // The height 5 is deliberately off the flat mesh, so the last check can tell whether the
    // target was put on the surface.
    const float target[3] = {3.5f, 5, 3.5f};
    corridor.setCorridor(target, m.query, path.data(), 33, true);
    EXPECT_EQ(64, corridor.getMaxPath());
    EXPECT_EQ(33, corridor.getPathCount());
    EXPECT_EQ(path.back(), corridor.getLastPoly());
    EXPECT_TRUE(corridor.isValid());
    EXPECT_TRUE(corridor.isPartial());
    EXPECT_FLOAT_EQ(0, corridor.getTarget()[1]);  // the last polygon's height
}

TEST(PathCorridor, AdjustTargetNeedsTheLastPolygonAndACurrentRevision)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(m.mesh));
    const dtPolyRef a = NavPolyAt(*m.mesh, 0.5f, 0.5f);
    const dtPolyRef b = NavPolyAt(*m.mesh, 1.5f, 0.5f);
    const float pos[3] = {0.5f, 0, 0.5f};
    corridor.reset(a, pos);
    const dtPolyRef path[2] = {a, b};
    corridor.setCorridor(pos, m.query, path, 2, false);
    const float moved[3] = {1.7f, 0, 0.3f};
    // The target may move only within the last polygon of the path, so the first polygon is
    // refused even though it belongs to the corridor.
    EXPECT_FALSE(corridor.adjustTarget(a, moved));
    EXPECT_TRUE(corridor.adjustTarget(b, moved));
    EXPECT_FLOAT_EQ(1.7f, corridor.getTarget()[0]);
    // Adding a connection changes the mesh's off-mesh revision. That alone makes the corridor
    // stale, although neither of its polygons was touched.
    ASSERT_NE(0u, m.mesh->addOffMeshConnection(CrowdConnection(1, 1, 5, 5)));
    EXPECT_TRUE(corridor.isStale());
    // The same polygon was accepted above, so this refusal comes from the stale revision alone,
    // and the target must keep its earlier value.
    EXPECT_FALSE(corridor.adjustTarget(b, pos));
    EXPECT_FLOAT_EQ(1.7f, corridor.getTarget()[0]);
}

TEST(PathCorridor, TopologyNeedsThreePolygonsAndMovesFollowTheSurface)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(m.mesh));
    const float pos[3] = {0.5f, 0, 0.5f};
    const dtPolyRef two[2] = {NavPolyAt(*m.mesh, 0.5f, 0.5f), NavPolyAt(*m.mesh, 1.5f, 0.5f)};
    corridor.reset(two[0], pos);
    corridor.setCorridor(pos, m.query, two, 2, false);
    // Two polygons leave nothing between the ends to replace, so the call reports false and the
    // path stays as it was.
    EXPECT_FALSE(corridor.optimizePathTopology(m.query, &m.filter));
    EXPECT_EQ(2, corridor.getPathCount());

    // A detour through (0, 1) to (1, 1) becomes the direct step.
    const dtPolyRef detour[3] = {two[0], NavPolyAt(*m.mesh, 0.5f, 1.5f),
                                 NavPolyAt(*m.mesh, 1.5f, 1.5f)};
    const float target[3] = {1.5f, 0, 1.5f};
    corridor.reset(two[0], pos);
    corridor.setCorridor(target, m.query, detour, 3, false);
    EXPECT_TRUE(corridor.optimizePathTopology(m.query, &m.filter));
    // Only the ends are compared, so the test does not fix which polygons lie between them.
    EXPECT_EQ(detour[0], corridor.getFirstPoly());
    EXPECT_EQ(detour[2], corridor.getLastPoly());

    // A move along the path advances its start.
    const float next[3] = {1.5f, 0, 0.5f};
    corridor.reset(two[0], pos);
    corridor.setCorridor(next, m.query, two, 2, false);
    // The move visits both squares. The merge keeps the path from the furthest shared one, so
    // {first, second} shrinks to {second}.
    corridor.movePosition(next, m.query, &m.filter);
    EXPECT_EQ(1, corridor.getPathCount());
    EXPECT_EQ(two[1], corridor.getFirstPoly());
    EXPECT_FLOAT_EQ(1.5f, corridor.getPos()[0]);
}

TEST(PathCorridor, MergesKeepTheFurthestCommonPolygon)
{
    // Moved: the visited polygons, reversed, replace the path up to the common one.
    dtPolyRef path[8] = {1, 2, 3, 4};
    const dtPolyRef visited[3] = {1, 2, 3};
    // The furthest shared polygon is 3, the last one visited. Nothing was visited after it, so the
    // result is 3 followed by the untouched rest, 4.
    ASSERT_EQ(2, dtMergeCorridorStartMoved(path, 4, 8, visited, 3));
    EXPECT_EQ(3u, path[0]);
    EXPECT_EQ(4u, path[1]);
    // Shortcut: the visited polygons before the common one go in front of it.
    dtPolyRef route[8] = {1, 5, 6, 3, 4};
    const dtPolyRef shortcut[2] = {1, 3};
    // The shared polygon 3 sits at index 3 of the route. The detour 5, 6 gives way to the 1 that
    // precedes 3 in the shortcut, and the length falls from five to three.
    ASSERT_EQ(3, dtMergeCorridorStartShortcut(route, 5, 8, shortcut, 2));
    EXPECT_EQ((std::vector<dtPolyRef>{1, 3, 4}), std::vector<dtPolyRef>(route, route + 3));
    // Nothing shared: unchanged.
    dtPolyRef other[4] = {7, 8};
    EXPECT_EQ(2, dtMergeCorridorStartMoved(other, 2, 4, visited, 3));
    EXPECT_EQ(7u, other[0]);
}

TEST(LocalBoundary, KeepsTheEightNearestWallsAndDropsWalkablePortals)
{
    // A strip of five squares, the last with flags 2: twelve walls, the inner
    // edges portals, the one into the last square a wall for filter 1.
    CrowdTestMesh m;
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10),
                             {NavQuad(0, 0, 1, 1), NavQuad(1, 0, 2, 1), NavQuad(2, 0, 3, 1),
                              NavQuad(3, 0, 4, 1), NavQuad(4, 0, 5, 1, 0, 0, 2)}));
    // The middle of the third square is 0.5 from the long sides. Distances are kept squared, hence
    // the 0.25 expected for the nearest wall.
    const float pos[3] = {2.5f, 0, 0.5f};
    // With every flag included the last square is walkable and x = 4 is a portal. With filter 1 it
    // becomes a wall at squared distance 1.5 * 1.5 = 2.25, behind six walls at 0.25 or 0.5, so it
    // still makes the list of eight.
    for (unsigned int include : {0xffffffffu, 1u})
    {
        dtQueryFilter filter;
        filter.setIncludeFlags(include);
        dtLocalBoundary boundary;
        boundary.update(NavPolyAt(*m.mesh, 2.5f, 0.5f), pos, 10.0f, m.query, &filter);
        ASSERT_EQ(8, boundary.getSegmentCount());
        bool innerWall = false;
        for (int i = 0; i < boundary.getSegmentCount(); ++i)
        {
            const float* s = boundary.getSegment(i);
            // Equal x at both ends means the segment runs across the strip: either a strip end or
            // an edge between two squares.
            const bool across = s[0] == s[3];
            // The portals at x = 1, 2 and 3 must not appear. The limits 0.5 and 3.5 leave out the
            // strip's end at 0 and the edge at 4, which is checked separately.
            EXPECT_FALSE(across && s[0] > 0.5f && s[0] < 3.5f) << include << " " << i;
            innerWall = innerWall || (across && s[0] == 4);
            if (i > 0)
            {
                // Equal distances are normal here, since the strip is symmetric around the
                // position, so the order is not strict.
                EXPECT_LE(boundary.getSegmentDistance(i - 1), boundary.getSegmentDistance(i));
            }
        }
        EXPECT_FLOAT_EQ(0.25f, boundary.getSegmentDistance(0));
        EXPECT_EQ(include == 1u, innerWall) << include;
    }

    // addSegment on its own: nearest first, the ninth dropped.
    dtLocalBoundary list;
    const float seg[6] = {0, 0, 0, 1, 0, 0};
    // The first eight values fill the list. Then 6 pushes out 9, and 0.5 pushes out 8, which
    // leaves 0.5 and 1 to 7.
    for (float d : {5.0f, 3.0f, 9.0f, 1.0f, 7.0f, 2.0f, 8.0f, 4.0f, 6.0f, 0.5f})
        list.addSegment(d, seg);
    ASSERT_EQ(8, list.getSegmentCount());
    const float expected[8] = {0.5f, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(expected[i], list.getSegmentDistance(i)) << i;
}

namespace
{
void* RefuseEverything(size_t)
{
    return nullptr;
}
}  // namespace

TEST(PathCorridor, APathThatCannotGrowLeavesTheOldPathAndInvalidatesTheCorridor)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(m.mesh));
    const float pos[3] = {0.5f, 0, 0.5f};
    const dtPolyRef start = NavPolyAt(*m.mesh, 0.5f, 0.5f);
    corridor.reset(start, pos);
    // Forty entries exceed the initial room of 32. They may all be the same polygon because only
    // the count matters for growth.
    std::vector<dtPolyRef> path(40, start);
    dtSetAllocator(RefuseEverything, nullptr, RefuseEverything, nullptr, nullptr);
    corridor.setCorridor(pos, m.query, path.data(), 40, false);
    // Restored right after the one call under test, because the second setCorridor below and
    // whatever runs later need working memory.
    NavInstallTestAllocator();
    EXPECT_FALSE(corridor.isValid());
    EXPECT_EQ(1, corridor.getPathCount());
    EXPECT_EQ(32, corridor.getMaxPath());
    EXPECT_EQ(start, corridor.getFirstPoly());
    // With memory again it grows.
    corridor.setCorridor(pos, m.query, path.data(), 40, false);
    EXPECT_TRUE(corridor.isValid());
    EXPECT_EQ(64, corridor.getMaxPath());
}
