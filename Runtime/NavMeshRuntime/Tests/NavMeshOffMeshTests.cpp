/*
 * Checks how off-mesh connections attach to polygons, how their references age and what moves the
 * mesh's off-mesh revision. The tests build flat 10 x 10 squares, one to a tile, and bridge cells
 * 0 and 2, which share no border. Links are counted in both directions, because a connection is
 * entered through the polygon's link and left through its own. Each test builds its own mesh, so
 * slots, salts and the revision start afresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMeshRuntime/NavMeshMath.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
std::vector<unsigned char> SquareAt(int tx)
{
    // The quad fills its cell exactly: tx = 2 covers x from 20 to 30.
    const float x0 = tx * 10.0f;
    return WriteNavTile(NavTileParams(tx, 0, 10), {NavQuad(x0, 0, x0 + 10, 10)});
}

dtOffMeshConnectionParams Connection(float x0, float z0, float x1, float z1, bool bidir,
                                     float y0 = 0, float y1 = 0)
{
    dtOffMeshConnectionParams params = {};
    const float start[3] = {x0, y0, z0};
    const float end[3] = {x1, y1, z1};
    for (int i = 0; i < 3; ++i)
    {
        params.startPos[i] = start[i];
        params.endPos[i] = end[i];
    }
    params.radius = 0.5f;
    // A negative override means none, which leaves the cost to the area.
    params.costOverride = -1;
    params.direction = bidir ? DT_OFFMESH_CON_BIDIR : 0;
    params.area = 2;
    params.flags = 1u << 2;
    params.userId = 77;
    return params;
}

// Tiles in cells 0 and 2, which do not touch.
struct GapMesh : NavTestMesh
{
    GapMesh()
    {
        addOrFail(SquareAt(0));
        addOrFail(SquareAt(2));
        // Looked up once both tiles are in. A reference goes stale when its tile is removed, so a
        // test that removes one must not rely on the old value afterwards.
        left = NavPolyAt(*mesh, 5, 5);
        right = NavPolyAt(*mesh, 25, 5);
    }
    dtPolyRef left;
    dtPolyRef right;
};

TEST(NavOffMesh, EndsSnapOnlyWithinRadiusAndClimb)
{
    struct Case
    {
        float x, y, z;
        bool connected;
    };
    // Walkable radius 0.5 in xz and climb 0.9 in y from the square from (20, 0) to (30, 10).
    const Case cases[] = {
        {21, 0, 5, true},       {19.6f, 0, 5, true},       // 0.4 beyond the edge
        {19.6f, 0.8f, 5, true}, {19.6f, 0, -0.4f, false},  // beyond the corner: 0.57 away
        {21, 0.95f, 5, false},  {21, -0.95f, 5, false},   {19.4f, 0, 5, false},
    };
    // The reach is a circle in xz and not a box, as 0.4 on both axes already fails. Height has its
    // own limit in both directions: 0.8 passes, 0.95 and -0.95 do not.
    for (const Case& c : cases)
    {
        GapMesh gap;
        const dtPolyRef ref =
            gap.mesh->addOffMeshConnection(Connection(9, 5, c.x, c.z, true, 0, c.y));
        // An end that finds no polygon does not refuse the connection: it is added with that end
        // unconnected and one link fewer.
        ASSERT_NE(0u, ref) << c.x;
        const dtOffMeshConnection* con = gap.mesh->getOffMeshConnectionByRef(ref);
        ASSERT_NE(nullptr, con);
        EXPECT_EQ(1, con->endPoints[0].connected);
        EXPECT_EQ(c.connected ? 1 : 0, con->endPoints[1].connected) << c.x << "," << c.y;
        EXPECT_EQ(c.connected ? 1 : 0, NavLinkCount(*gap.mesh, gap.right, ref)) << c.x;
        EXPECT_EQ(c.connected ? 2 : 1, NavLinkCount(*gap.mesh, ref));
        if (c.connected)
        {
            // Snapping moves an end to the nearest point of the polygon: 19.6 goes to the edge at
            // 20, 21 stays, and y drops to the square's 0.
            EXPECT_FLOAT_EQ(dtMax(20.0f, c.x), con->endPoints[1].snappedPos[0]);
            EXPECT_FLOAT_EQ(0, con->endPoints[1].snappedPos[1]);
        }
    }
}

TEST(NavOffMesh, OneWayConnectionsAreLinkedFromTheStartOnly)
{
    for (bool bidir : {false, true})
    {
        GapMesh gap;
        const dtPolyRef ref = gap.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, bidir));
        ASSERT_TRUE(dtIsOffMeshRef(ref));
        // The tile field of this reference is 0, the same as for polygons in tile slot 0; the last
        // test builds on this.
        EXPECT_EQ(0u, dtDecodeRefTile(ref));
        EXPECT_EQ(1, NavLinkCount(*gap.mesh, gap.left, ref));
        EXPECT_EQ(bidir ? 1 : 0, NavLinkCount(*gap.mesh, gap.right, ref));
        // The connection links to both polygons either way. What makes it one-way is that the far
        // polygon has no link to it, so a search there cannot step onto it.
        EXPECT_EQ(1, NavLinkCount(*gap.mesh, ref, gap.left));
        EXPECT_EQ(1, NavLinkCount(*gap.mesh, ref, gap.right));
        EXPECT_EQ(4u, gap.mesh->getPolyFlags(ref));
        EXPECT_EQ(2, gap.mesh->getPolyArea(ref));
        int id = 0;
        EXPECT_EQ(DT_SUCCESS, gap.mesh->getOffMeshConnectionUserId(ref, &id));
        EXPECT_EQ(77, id);
    }
}

TEST(NavOffMesh, EndPointsComeInTheDirectionOfEntry)
{
    GapMesh gap;
    const dtPolyRef ref = gap.mesh->addOffMeshConnection(Connection(9, 5, 21, 6, true));
    float a[3], b[3];
    // The first argument is the polygon the connection is entered from: a receives the end on that
    // side and b the far one, so entering from the right swaps them.
    ASSERT_EQ(DT_SUCCESS, gap.mesh->getOffMeshConnectionEndPoints(gap.left, ref, a, b));
    EXPECT_EQ(9, a[0]);
    EXPECT_EQ(21, b[0]);
    ASSERT_EQ(DT_SUCCESS, gap.mesh->getOffMeshConnectionEndPoints(gap.right, ref, a, b));
    EXPECT_EQ(21, a[0]);
    EXPECT_EQ(6, a[2]);
    EXPECT_EQ(9, b[0]);
    EXPECT_EQ(DT_FAILURE, gap.mesh->getOffMeshConnectionEndPoints(ref, ref, a, b));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM,
              gap.mesh->getOffMeshConnectionEndPoints(gap.left, gap.left, a, b));
}

TEST(NavOffMesh, RemovedSlotsComeBackWithTheNextSalt)
{
    GapMesh gap;
    const dtPolyRef first = gap.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, true));
    ASSERT_EQ(DT_SUCCESS, gap.mesh->removeOffMeshConnection(first));
    EXPECT_EQ(nullptr, gap.mesh->getOffMeshConnectionByRef(first));
    EXPECT_FALSE(gap.mesh->isValidPolyRef(first));
    EXPECT_EQ(0, NavLinkCount(*gap.mesh, gap.left));
    EXPECT_EQ(0, NavLinkCount(*gap.mesh, gap.right));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, gap.mesh->removeOffMeshConnection(first));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, gap.mesh->removeOffMeshConnection(gap.left));

    const dtPolyRef second = gap.mesh->addOffMeshConnection(Connection(8, 5, 22, 5, false));
    EXPECT_EQ(dtDecodeRefIndex(first), dtDecodeRefIndex(second));
    // The slot is reused, so the index repeats. The higher salt is what tells the new connection
    // from the old and keeps a call with first from changing second.
    EXPECT_EQ(dtDecodeRefSalt(first) + 1, dtDecodeRefSalt(second));
    EXPECT_NE(nullptr, gap.mesh->getOffMeshConnectionByRef(second));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, gap.mesh->setOffMeshConnectionFlags(first, 0));
}

TEST(NavOffMesh, RevisionCountsConnectionChangesOnly)
{
    GapMesh gap;
    // Adding the two tiles has left the counter at its starting value of 1. It then rises by one
    // per successful change, reaching 6 after the removal below.
    int revision = gap.mesh->getOffMeshRevision();
    EXPECT_EQ(1, revision);
    const dtPolyRef ref = gap.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, true));
    EXPECT_EQ(++revision, gap.mesh->getOffMeshRevision());
    EXPECT_EQ(DT_SUCCESS, gap.mesh->setOffMeshConnectionCostOverride(ref, 3));
    EXPECT_EQ(++revision, gap.mesh->getOffMeshRevision());
    EXPECT_EQ(3.0f, gap.mesh->getOffMeshConnectionByRef(ref)->costOverride);
    // -7 is stored as -1, the value for no override, and still counts as a change.
    EXPECT_EQ(DT_SUCCESS, gap.mesh->setOffMeshConnectionCostOverride(ref, -7));
    EXPECT_EQ(-1.0f, gap.mesh->getOffMeshConnectionByRef(ref)->costOverride);
    EXPECT_EQ(++revision, gap.mesh->getOffMeshRevision());
    EXPECT_EQ(DT_SUCCESS, gap.mesh->setOffMeshConnectionFlags(ref, 0));
    EXPECT_EQ(++revision, gap.mesh->getOffMeshRevision());

    const dtTileRef tile = gap.addOrFail(SquareAt(5));
    ASSERT_EQ(DT_SUCCESS, gap.mesh->removeTile(tile, nullptr, nullptr));
    // This tile holds the end of ref, which loses its links there, but the revision covers edits
    // of connections and not their attachment to tiles.
    ASSERT_EQ(DT_SUCCESS, gap.mesh->removeTile(gap.mesh->getTileRefAt(1, 2, 0), nullptr, nullptr));
    EXPECT_EQ(revision, gap.mesh->getOffMeshRevision());

    EXPECT_EQ(DT_SUCCESS, gap.mesh->removeOffMeshConnection(ref));
    EXPECT_EQ(++revision, gap.mesh->getOffMeshRevision());

    // Refusals change nothing.
    dtOffMeshConnectionParams bad = Connection(9, 5, 21, 5, true);
    bad.area = 40;
    EXPECT_EQ(0u, gap.mesh->addOffMeshConnection(bad));
    EXPECT_EQ(revision, gap.mesh->getOffMeshRevision());
    EXPECT_EQ(0, NavLinkCount(*gap.mesh, gap.left));
    // A mesh without tiles refuses the connection, whereas a single tile under the start is enough
    // in the next test.
    NavTestMesh empty;
    EXPECT_EQ(0u, empty.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, true)));
    EXPECT_EQ(1, empty.mesh->getOffMeshRevision());
}

TEST(NavOffMesh, EndsFollowTheTilesOfTheirCells)
{
    NavTestMesh mesh;
    mesh.addOrFail(SquareAt(0));
    const dtPolyRef ref = mesh.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, true));
    const dtPolyRef left = NavPolyAt(*mesh.mesh, 5, 5);
    const dtOffMeshConnection* con = mesh.mesh->getOffMeshConnectionByRef(ref);
    EXPECT_EQ(1, con->endPoints[0].connected);
    EXPECT_EQ(0, con->endPoints[1].connected);
    EXPECT_EQ(1, NavLinkCount(*mesh.mesh, ref));

    // Two rounds, so that the end has to attach again after being detached, under the same
    // connection reference and without leaving old links that would raise the counts.
    for (int round = 0; round < 2; ++round)
    {
        const dtTileRef tile = mesh.addOrFail(SquareAt(2));
        const dtPolyRef right = NavPolyAt(*mesh.mesh, 25, 5);
        con = mesh.mesh->getOffMeshConnectionByRef(ref);
        EXPECT_EQ(1, con->endPoints[1].connected) << round;
        EXPECT_EQ(1, NavLinkCount(*mesh.mesh, ref, right));
        EXPECT_EQ(1, NavLinkCount(*mesh.mesh, right, ref));

        ASSERT_EQ(DT_SUCCESS, mesh.mesh->removeTile(tile, nullptr, nullptr));
        con = mesh.mesh->getOffMeshConnectionByRef(ref);
        EXPECT_EQ(0, con->endPoints[1].connected) << round;
        EXPECT_EQ(1, con->endPoints[0].connected);
        EXPECT_EQ(1, NavLinkCount(*mesh.mesh, ref));
        EXPECT_EQ(1, NavLinkCount(*mesh.mesh, left, ref));
    }
}
}  // namespace

namespace
{
TEST(NavOffMesh, ConnectionReferencesPassTheTileCheckOfSlotZero)
{
    GapMesh gap;
    const dtPolyRef ref = gap.mesh->addOffMeshConnection(Connection(9, 5, 21, 5, true));
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // Salt 1 of the connection slot against salt 1 of tile slot 0.
    EXPECT_EQ(DT_SUCCESS, gap.mesh->getTileAndPolyByRef(ref, &tile, &poly));
    EXPECT_EQ(nullptr, tile);
    EXPECT_EQ(nullptr, poly);

    // Tile slot 0 moves on to salt 2: the same reference now fails the tile check,
    // while the connection itself stays valid.
    const dtTileRef first = gap.mesh->getTileRefAt(1, 0, 0);
    ASSERT_EQ(0u, dtDecodeRefTile(first));
    ASSERT_EQ(DT_SUCCESS, gap.mesh->removeTile(first, nullptr, nullptr));
    gap.addOrFail(SquareAt(0));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, gap.mesh->getTileAndPolyByRef(ref, &tile, &poly));
    EXPECT_TRUE(gap.mesh->isValidPolyRef(ref));
}
}  // namespace
