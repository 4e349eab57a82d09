/*
 * Checks how a mesh links tiles, hands out references, answers box queries and survives failed
 * allocations. Most tests write small square tiles of side 10, add them through NavTestMesh, turn
 * the tile reference into a polygon reference with getPolyRefBase, and then inspect links or query
 * results. The last test works on a bare mesh instead, because it has to swap the global allocator
 * hooks before the mesh exists and put them back after it is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
// One square filling cell (tx, 0), at height y.
std::vector<unsigned char> SquareTile(int tx, float y = 0, int ty = 0)
{
    // Corners are exact multiples of 10, so tiles of adjacent cells share their border exactly: tx
    // = 0 ends at x = 10, where tx = 1 starts.
    const float x0 = tx * 10.0f;
    const float z0 = ty * 10.0f;
    return WriteNavTile(NavTileParams(tx, ty, 10), {NavQuad(x0, z0, x0 + 10, z0 + 10, y)});
}

// Returns the first link on the given side, or null. In these tests side 0 faces the neighbour at
// higher x, and side 4 the one at lower x.
const dtLink* BorderLink(const dtNavMesh& mesh, dtPolyRef ref, int side)
{
    for (const dtLink* link = mesh.getFirstLink(ref); link; link = mesh.getNextLink(link))
        if (link->side == side)
            return link;
    return nullptr;
}

// A cell holds one tile per surface number. A second tile for the same cell and surface is refused
// without touching the existing links, while another surface number gives a separate layer.
TEST(NavMesh, TilesOfACellAreApartPerSurface)
{
    NavTestMesh mesh;
    const std::vector<unsigned char> block = SquareTile(0);
    const dtTileRef first = mesh.addOrFail(block, 1);
    mesh.addOrFail(SquareTile(1), 1);
    const dtPolyRef firstPoly = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(first));
    // The one link leads to the tile in cell (1, 0); the later checks compare against this count.
    ASSERT_EQ(1, NavLinkCount(*mesh.mesh, firstPoly));

    dtTileRef ref = 0;
    EXPECT_EQ(DT_FAILURE, mesh.add(block, 1, &ref));
    EXPECT_EQ(0u, ref);
    EXPECT_EQ(2, mesh.mesh->getTileCount());
    EXPECT_EQ(first, mesh.mesh->getTileRefAt(1, 0, 0));
    EXPECT_EQ(1, NavLinkCount(*mesh.mesh, firstPoly));

    // Another surface: loaded, and linked neither to the first nor to its neighbour.
    const dtTileRef second = mesh.addOrFail(block, 2);
    const dtPolyRef secondPoly = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(second));
    EXPECT_EQ(0, NavLinkCount(*mesh.mesh, secondPoly));
    EXPECT_EQ(1, NavLinkCount(*mesh.mesh, firstPoly));
    const dtMeshTile* tiles[4];
    EXPECT_EQ(2, mesh.mesh->getTilesAt(0, 0, tiles, 4));
    EXPECT_EQ(mesh.mesh->getTileByRef(second), tiles[0]);  // the newest first
}

TEST(NavMesh, BorderLinksNeedTheStepWithinOneCell)
{
    // A height and whether the neighbour at that height should be linked. The sign doesn't matter,
    // and a step of exactly one cell height still links.
    struct Case
    {
        float y;
        bool linked;
    };
    // Cell size 0.3: the neighbour's edge offset at both ends decides.
    const Case cases[] = {{0, true}, {0.29f, true}, {-0.3f, true}, {0.31f, false}, {2, false}};
    for (const Case& c : cases)
    {
        NavTestMesh mesh;
        const dtTileRef a = mesh.addOrFail(SquareTile(0));
        const dtTileRef b = mesh.addOrFail(SquareTile(1, c.y));
        const dtPolyRef pa = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(a));
        const dtPolyRef pb = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(b));
        // Links come in pairs, one stored with each polygon, so both directions are counted.
        EXPECT_EQ(c.linked ? 1 : 0, NavLinkCount(*mesh.mesh, pa, pb)) << c.y;
        EXPECT_EQ(c.linked ? 1 : 0, NavLinkCount(*mesh.mesh, pb, pa)) << c.y;
        if (!c.linked)
            continue;
        const dtLink* ab = BorderLink(*mesh.mesh, pa, 0);
        const dtLink* ba = BorderLink(*mesh.mesh, pb, 4);
        // Fatal, because the checks below dereference both links.
        ASSERT_TRUE(ab && ba);
        // 0 to 255 spans the whole edge, as the two borders cover each other fully.
        EXPECT_EQ(0, ab->bmin);
        EXPECT_EQ(255, ab->bmax);
        EXPECT_EQ(2, ab->edge);  // from (10, 10) to (10, 0)
        // Edge 0 is the low-x side of a square and edge 2 the high-x side, so both edges lie on x
        // = 10.
        EXPECT_EQ(0, ba->edge);
    }
}

// bmin and bmax give the covered part of the owner's edge as bytes, measured along the edge's own
// direction and not along z.
TEST(NavMesh, PartlyCoveredBorderGivesTheCoveredFraction)
{
    struct Case
    {
        float z0, z1;
        int bmin, bmax;
    };
    // The first tile's border edge runs from z = 10 down to z = 0.
    const Case cases[] = {{2.5f, 7.48f, 64, 191}, {0, 5, 127, 255}, {5, 10, 0, 127}};
    // For z from 2.5 to 7.48 the cover starts at (10 - 7.48) / 10 = 0.252 and ends at 0.75; times
    // 255 that is 64.26 and 191.25, cut to 64 and 191. The half-covered cases show the cut too:
    // 127.5 becomes 127, not 128.
    for (const Case& c : cases)
    {
        NavTestMesh mesh;
        const dtTileRef a = mesh.addOrFail(SquareTile(0));
        // This square fills only part of its cell's border, so the link is partial.
        mesh.addOrFail(WriteNavTile(NavTileParams(1, 0, 10), {NavQuad(10, c.z0, 20, c.z1)}));
        const dtPolyRef pa = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(a));
        const dtLink* link = BorderLink(*mesh.mesh, pa, 0);
        ASSERT_NE(nullptr, link) << c.z0;
        EXPECT_EQ(c.bmin, link->bmin) << c.z0;
        EXPECT_EQ(c.bmax, link->bmax) << c.z0;
    }
}

TEST(NavMesh, BorderEdgeLinksEveryNeighbourPiece)
{
    // Two polygons on the right tile meet the left tile's single border edge,
    // which an extra detail vertex subdivides.
    static const float onEdge[3] = {10, 0, 5};
    // Index 4 is the extra vertex, after the corners 0 to 3. It splits edge 2, from (10, 10) to
    // (10, 0), into 2-4 and 4-3, which belong to different triangles.
    static const unsigned short tris[3 * 3] = {0, 1, 4, 1, 2, 4, 0, 4, 3};
    dtTileWriterPolygon left = NavQuad(0, 0, 10, 10);
    left.detailVerts = onEdge;
    left.detailVertCount = 1;
    left.detailTris = tris;
    left.detailTriCount = 3;
    NavTestMesh mesh;
    const dtTileRef a = mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {left}));
    mesh.addOrFail(
        WriteNavTile(NavTileParams(1, 0, 10), {NavQuad(10, 0, 20, 5), NavQuad(10, 5, 20, 10)}));
    const dtPolyRef pa = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(a));
    // One link per neighbouring polygon; the split of the detail edge must not add more.
    EXPECT_EQ(2, NavLinkCount(*mesh.mesh, pa));
    // One row of four references for each of the four edges, so the row of edge 2 starts at 2 * 4.
    dtPolyRef neighbours[4 * 4];
    float verts[4 * 3];
    ASSERT_EQ(4, mesh.mesh->getPolyGeometry(pa, verts, neighbours, 4));
    EXPECT_NE(0u, neighbours[2 * 4 + 0]);
    EXPECT_NE(0u, neighbours[2 * 4 + 1]);
    EXPECT_EQ(0u, neighbours[2 * 4 + 2]);
    // Edge 0 lies at x = 0, where no tile was added.
    EXPECT_EQ(0u, neighbours[0]);
}

// A reference carries a slot, a salt and a polygon index. Removing a tile changes the salt of its
// slot, so references kept from before stop matching even when the same block is loaded again.
TEST(NavMesh, ReferencesOfARemovedTileFail)
{
    NavTestMesh mesh;
    const std::vector<unsigned char> block = SquareTile(0);
    const dtTileRef first = mesh.addOrFail(block);
    const dtPolyRef poly = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(first));
    ASSERT_TRUE(mesh.mesh->isValidPolyRef(poly));
    EXPECT_FALSE(mesh.mesh->isValidPolyRef(poly + 1));  // index beyond polyCount

    ASSERT_EQ(DT_SUCCESS, mesh.mesh->removeTile(first, nullptr, nullptr));
    EXPECT_EQ(nullptr, mesh.mesh->getTileByRef(first));
    EXPECT_FALSE(mesh.mesh->isValidPolyRef(poly));
    const dtMeshTile* tile;
    const dtPoly* p;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.mesh->getTileAndPolyByRef(poly, &tile, &p));
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.mesh->removeTile(first, nullptr, nullptr));
    // Reference 0 gives the plain failure, while a stale reference also carries the invalid
    // parameter detail.
    EXPECT_EQ(DT_FAILURE, mesh.mesh->getTileAndPolyByRef(0, &tile, &p));
    EXPECT_EQ(0u, mesh.mesh->getPolyFlags(poly));

    const dtTileRef second = mesh.addOrFail(block);
    // The freed slot is used again, so the salt alone tells the new tile from the old one.
    EXPECT_EQ(dtDecodeRefTile(first), dtDecodeRefTile(second));
    EXPECT_EQ(dtDecodeRefSalt(first) + 1, dtDecodeRefSalt(second));
    EXPECT_EQ(nullptr, mesh.mesh->getTileByRef(first));
    EXPECT_FALSE(mesh.mesh->isValidPolyRef(poly));
}

// The salt counts 1 to 0xffff and skips 0. The first 0xfffe removals bring it from 1 to 0xffff,
// and the last one takes it back to 1. With salt 0, the first polygon of slot 0 would get
// reference 0, which means none.
TEST(NavMesh, SaltWrapsToOneAfter0xFFFFRemovals)
{
    NavTestMesh mesh;
    const std::vector<unsigned char> block = SquareTile(0);
    dtTileRef ref = mesh.addOrFail(block);
    for (int i = 0; i < 0xffff; ++i)
    {
        // Fatal, so a failure ends the test at once and isn't repeated for thousands of rounds.
        ASSERT_EQ(DT_SUCCESS, mesh.mesh->removeTile(ref, nullptr, nullptr));
        ASSERT_EQ(DT_SUCCESS, mesh.add(block, 1, &ref));
    }
    EXPECT_EQ(1u, dtDecodeRefSalt(ref));
    EXPECT_EQ(0u, dtDecodeRefTile(ref));
}

TEST(NavMesh, RemovingACallersTileGivesItsBlockBack)
{
    NavTestMesh mesh;
    std::vector<unsigned char> block = SquareTile(0);
    dtTileRef ref = 0;
    // Without DT_TILE_FREE_DATA the mesh uses the caller's memory and doesn't free it, so the
    // vector has to outlive the tile.
    ASSERT_EQ(DT_SUCCESS, mesh.mesh->addTile(block.data(), (int)block.size(), 0, 1, &ref));
    mesh.addOrFail(SquareTile(1));
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(DT_SUCCESS, mesh.mesh->removeTile(ref, &data, &size));
    // The same pointer comes back, not a copy, so the caller can go on using or freeing its block.
    EXPECT_EQ(block.data(), data);
    EXPECT_EQ((int)block.size(), size);
    // The neighbour lost its link back.
    const dtPolyRef other = NavPolyAt(*mesh.mesh, 15, 5);
    ASSERT_NE(0u, other);
    EXPECT_EQ(0, NavLinkCount(*mesh.mesh, other));
}

// Records the size of each batch and the x cell of its tile. A tile with more than one batch
// appears more than once in tiles.
class BatchCounter : public dtQueryCallback
{
public:
    void process(const dtMeshTile* tile, const dtPolyRef*, const dtPoly* const*, int count) override
    {
        batches.push_back(count);
        tiles.push_back(tile->header->x);
    }
    std::vector<int> batches;
    std::vector<int> tiles;
};

TEST(NavMesh, QueryPolygonsHandsOverBatchesOf32)
{
    // The tree search and the plain scan gather polygons separately, so both have to keep the
    // batch limit.
    for (bool bvTree : {true, false})
    {
        // Forty strips across one tile.
        std::vector<dtTileWriterPolygon> polys;
        for (int i = 0; i < 40; ++i)
            polys.push_back(NavQuad(i * 0.25f, 0, (i + 1) * 0.25f, 10));
        NavTestMesh mesh;
        mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10, bvTree), polys));
        BatchCounter counter;
        // The box from -1 to 11 covers the whole tile, so all forty strips match and arrive as 32
        // and then the remaining 8.
        const float center[3] = {5, 0, 5};
        const float extents[3] = {6, 1, 6};
        EXPECT_EQ(DT_SUCCESS, mesh.mesh->queryPolygons(center, extents, &counter));
        EXPECT_EQ((std::vector<int>{32, 8}), counter.batches) << bvTree;
    }
}

TEST(NavMesh, QueryPolygonsVisitsOnlyTilesInTheGridBounds)
{
    NavTestMesh mesh;
    mesh.addOrFail(SquareTile(0));
    mesh.addOrFail(SquareTile(1));
    BatchCounter counter;
    // From x = -1000 to 1000: cells -100 to 100, cut to 0 and 1.
    const float center[3] = {0, 0, 5};
    const float extents[3] = {1000, 1, 1};
    mesh.mesh->queryPolygons(center, extents, &counter);
    EXPECT_EQ((std::vector<int>{0, 1}), counter.tiles);
    // Removal never narrows the bounds; the emptied cell has nothing to visit.
    ASSERT_EQ(DT_SUCCESS,
              mesh.mesh->removeTile(mesh.mesh->getTileRefAt(1, 1, 0), nullptr, nullptr));
    // 1e30 divided by the tile size doesn't fit an int, so the range has to be cut to the grid's
    // bounds before it becomes cell indices.
    const float huge[3] = {1e30f, 1e30f, 1e30f};
    BatchCounter all;
    mesh.mesh->queryPolygons(center, huge, &all);
    EXPECT_EQ((std::vector<int>{0}), all.tiles);
}

TEST(NavMesh, FindNearestPolyUsesTheDetailSurface)
{
    NavTestMesh mesh;
    mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), NavGridPolys(0, 0, 10, 2)));
    const float center[3] = {7, 0.4f, 2};
    const float extents[3] = {1, 1, 1};
    // Starts at values the query can't return here, so an output left unwritten would show.
    float nearest[3] = {-1, -1, -1};
    const dtPolyRef ref = mesh.mesh->findNearestPoly(center, extents, nearest);
    ASSERT_NE(0u, ref);
    // The grid is written row by row: column 1 of row 0 gives index 0 * 2 + 1 = 1.
    EXPECT_EQ(1u, dtDecodeRefIndex(ref));  // the square from (5, 0) to (10, 5)
    EXPECT_FLOAT_EQ(7, nearest[0]);
    // The point drops from height 0.4 to the surface at 0.
    EXPECT_FLOAT_EQ(0, nearest[1]);
    EXPECT_FLOAT_EQ(2, nearest[2]);
    // At height 3 the box reaches from 2 to 4 and misses the surface, so nothing is found.
    const float away[3] = {7, 3, 2};
    EXPECT_EQ(0u, mesh.mesh->findNearestPoly(away, extents, nearest));
}

// The middle square of a 3 x 3 grid has a neighbour across each of its four edges. Its links must
// come in edge order, and getPolyGeometry must put each neighbour into the row of its edge.
TEST(NavMesh, InnerLinksRunInEdgeOrderAndGeometryFillsRows)
{
    NavTestMesh mesh;
    mesh.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), NavGridPolys(0, 0, 10, 3)));
    const dtPolyRef centre = NavPolyAt(*mesh.mesh, 5, 5);
    std::vector<int> edges;
    for (const dtLink* link = mesh.mesh->getFirstLink(centre); link;
         link = mesh.mesh->getNextLink(link))
    {
        edges.push_back(link->edge);
        // Links inside a tile carry this marker in place of a border side.
        EXPECT_EQ(DT_NULL_LINK_SIDE, link->side);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), edges);
    dtPolyRef neighbours[4 * 2];
    float verts[4 * 3];
    // With two entries per edge, edge e starts at neighbours[e * 2]; the second entry stays 0 when
    // there is one neighbour.
    ASSERT_EQ(4, mesh.mesh->getPolyGeometry(centre, verts, neighbours, 2));
    EXPECT_EQ(NavPolyAt(*mesh.mesh, 1, 5), neighbours[0]);  // edge 0 at x = 3.33
    EXPECT_EQ(0u, neighbours[1]);
    EXPECT_EQ(NavPolyAt(*mesh.mesh, 5, 9), neighbours[2]);
    EXPECT_EQ(NavPolyAt(*mesh.mesh, 9, 5), neighbours[4]);
    EXPECT_EQ(NavPolyAt(*mesh.mesh, 5, 1), neighbours[6]);
}

// Hooks that count what is taken and refuse after a budget.
int s_budget = 0;
// Blocks taken and not yet given back; 0 after the mesh is destroyed means that nothing leaked.
int s_live = 0;
void* BudgetAlloc(size_t size)
{
    // A budget of 2 grants two requests and refuses the rest, as the counter keeps falling below
    // zero.
    if (s_budget-- <= 0)
        return nullptr;
    ++s_live;
    return std::malloc(size);
}
void* BudgetRealloc(void* ptr, size_t size)
{
    if (s_budget-- <= 0)
        return nullptr;
    // Growing a block keeps the count, since one block replaces another. A refused call returns
    // earlier, so the old block stays live and counted.
    if (ptr == nullptr)
        ++s_live;
    return std::realloc(ptr, size);
}
void BudgetFree(void* ptr)
{
    --s_live;
    std::free(ptr);
}

// Lets the second addTile fail at its first, second and later allocations in turn. A failed add
// has to report lack of memory, keep the first tile and leave no block behind.
TEST(NavMesh, AllocationFailuresLeaveTheMeshUnchanged)
{
    std::vector<unsigned char> first = SquareTile(0);
    std::vector<unsigned char> second = SquareTile(1);
    for (int budget = 0; budget < 8; ++budget)
    {
        s_live = 0;
        s_budget = 1 << 20;
        // Set before the mesh is created, so the mesh's memory is both taken and freed by the
        // counting hooks.
        dtSetAllocator(BudgetAlloc, BudgetFree, BudgetAlloc, BudgetFree, BudgetRealloc);
        dtNavMesh* mesh = dtCreateNavMesh();
        ASSERT_EQ(DT_SUCCESS, mesh->init(NavTestParams()));
        ASSERT_EQ(DT_SUCCESS, mesh->addTile(first.data(), (int)first.size(), 0, 1, nullptr));
        // From here the budget is tight; creating the mesh and adding the first tile were not
        // limited.
        s_budget = budget;
        const dtStatus status = mesh->addTile(second.data(), (int)second.size(), 0, 1, nullptr);
        // A budget that covers every request lets the add succeed, so only failures are checked.
        if (dtStatusFailed(status))
        {
            EXPECT_EQ(DT_FAILURE | DT_OUT_OF_MEMORY, status) << budget;
            EXPECT_EQ(1, mesh->getTileCount());
        }
        s_budget = 1 << 20;
        dtDestroyNavMesh(mesh);
        EXPECT_EQ(0, s_live) << budget;
        // Only after the mesh is gone: its blocks came from malloc and must not reach the engine's
        // free.
        NavInstallTestAllocator();
    }
}
}  // namespace
