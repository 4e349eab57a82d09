// Carved tiles: a hole around a box, a tile wholly covered, obstacles that
// reach no surface, the border sides of new edges, the detail fans, and the
// block's own soundness as the mesh checks it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/NavMeshCarving/CarveTile.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
// Carve passes these values to CarveTile and ExpectSoundBlock builds its mesh with them, so both
// sides agree on the tile size, height and radius.
constexpr float kTileSize = 8.0f;
constexpr float kHeight = 2.0f;
constexpr float kRadius = 0.5f;

// The axes are the world's, so the bounds are simply the centre plus and minus the extents; a
// turned box would need larger ones.
CarveShape Box(const Vector3f& center, const Vector3f& extents)
{
    CarveShape shape;
    shape.shape = 1;
    shape.center = center;
    shape.extents = extents;
    shape.xAxis = Vector3f(1, 0, 0);
    shape.yAxis = Vector3f(0, 1, 0);
    shape.zAxis = Vector3f(0, 0, 1);
    shape.bounds = MinMaxAABB(center - extents, center + extents);
    return shape;
}

// One tile block's arrays, read in place.
struct TileView
{
    // The bytes are copied first and the pointers are taken into that copy, so they hold even when
    // the caller's vector goes away, but only as long as this view lives.
    explicit TileView(const std::vector<unsigned char>& bytes) : block(bytes)
    {
        header = reinterpret_cast<const dtMeshHeader*>(block.data());
        dtTileLayout layout;
        // ASSERT_TRUE returns from its function and cannot be used in a constructor.
        EXPECT_TRUE(dtCalcTileLayout(*header, layout));
        size = layout.size;
        verts = reinterpret_cast<const float*>(block.data() + layout.verts);
        polys = reinterpret_cast<const dtPoly*>(block.data() + layout.polys);
        details = reinterpret_cast<const dtPolyDetail*>(block.data() + layout.detailMeshes);
        tris = reinterpret_cast<const unsigned short*>(block.data() + layout.detailTris);
    }
    Vector3f Vertex(int poly, int corner) const
    {
        const float* v = &verts[polys[poly].verts[corner] * 3];
        return Vector3f(v[0], v[1], v[2]);
    }

    std::vector<unsigned char> block;
    const dtMeshHeader* header;
    int64_t size;
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* details;
    const unsigned short* tris;
};

// The block is empty for a restored tile, an invalid one and one cut away entirely; only the
// status tells these apart.
struct Carved
{
    int status;
    std::vector<unsigned char> block;
};

// Runs CarveTile and moves its result into a vector. The returned memory is released here with
// dtFree, so tests have nothing to clean up.
Carved Carve(const std::vector<unsigned char>& baked, const std::vector<CarveShape>& shapes)
{
    // Starts as null so that a call that hands back no block can be recognised below.
    unsigned char* data = nullptr;
    int size = 0;
    Carved carved;
    carved.status = CarveTile(data, size, baked.data(), int(baked.size()), int(shapes.size()),
                              shapes.data(), kHeight, kRadius, kTileSize);
    if (data != nullptr)
    {
        carved.block.assign(data, data + size);
        dtFree(data);
    }
    return carved;
}

// Gives twice the signed area of the triangle seen from above: (x, z) = (0, 0), (0, 1), (1, 1)
// yields 1.
float TileTurn(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

// What the mesh and the format ask of every carved block.
void ExpectSoundBlock(const std::vector<unsigned char>& block)
{
    // Has to come before the view, which reads the 72-byte header. The empty block of a removed
    // tile stops here.
    ASSERT_GE(block.size(), 72u);
    TileView tile(block);
    const dtMeshHeader& h = *tile.header;
    EXPECT_EQ(h.bvNodeCount, 0);
    EXPECT_EQ(h.detailMeshCount, h.polyCount);
    // The 44 bytes per polygon cover the polygon and its detail record, which is why the two
    // counts must match. A lone quad with two detail triangles takes 72 + 48 + 44 + 0 + 16 = 180
    // bytes.
    EXPECT_EQ(int64_t(block.size()), 72 + 12 * h.vertCount + 44 * h.polyCount +
                                         12 * h.detailVertCount + 8 * h.detailTriCount);
    EXPECT_EQ(tile.size, int64_t(block.size()));
    for (int p = 0; p < h.polyCount; ++p)
    {
        const dtPoly& poly = tile.polys[p];
        const int n = poly.vertCount;
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 6);
        EXPECT_EQ(poly.reserved[0], 0);
        EXPECT_EQ(poly.reserved[1], 0);
        // The flags are derived from the area: area 3 gives 1 << 3 = 8. The mask keeps the shift
        // below 32.
        EXPECT_EQ(poly.flags, 1u << (poly.area & 31));
        for (int v = 0; v < n; ++v)
        {
            EXPECT_GT(TileTurn(tile.Vertex(p, (v + n - 1) % n), tile.Vertex(p, v),
                               tile.Vertex(p, (v + 1) % n)),
                      0.0f);
            const unsigned nei = poly.neis[v];
            if (nei == 0 || (nei & DT_EXT_LINK) != 0)
                continue;
            const dtPoly& other = tile.polys[nei - 1];
            bool back = false;
            // Asks only that some edge of the neighbour points back to p; which vertices the two
            // edges share is not compared.
            for (int e = 0; e < other.vertCount; ++e)
                back |= other.neis[e] == p + 1;
            EXPECT_TRUE(back) << p << " " << v;
        }
        const dtPolyDetail& detail = tile.details[p];
        for (int t = 0; t < detail.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                EXPECT_LT(tile.tris[(detail.triBase + t) * 4 + k], n + detail.vertCount);
    }
    // The last check hands the block to a real mesh, which must accept it.
    NavTestMesh mesh(NavMeshParams{kTileSize, kHeight, kRadius, 0.4f, 0.3f});
    EXPECT_FALSE(dtStatusFailed(mesh.add(block)));
}

// Twice the area of every polygon of the block.
float TileAreaSum(const TileView& tile)
{
    float sum = 0.0f;
    // Each polygon is split into a fan from corner 0, which is exact because the polygons are
    // convex. An uncut 8 x 8 tile gives 128.
    for (int p = 0; p < tile.header->polyCount; ++p)
        for (int k = 1; k + 1 < tile.polys[p].vertCount; ++k)
            sum += TileTurn(tile.Vertex(p, 0), tile.Vertex(p, k), tile.Vertex(p, k + 1));
    return sum;
}

TEST(CarveTile, ABoxInTheMiddleOfASquareLeavesAWidenedSquareHole)
{
    const std::vector<unsigned char> baked =
        WriteNavTile(NavTileParams(0, 0, kTileSize), {NavQuad(0, 0, 8, 8, 0, 3, 8)});
    const Carved carved = Carve(baked, {Box(Vector3f(4, 0.5f, 4), Vector3f(0.5f, 1, 0.5f))});
    ASSERT_EQ(carved.status, CARVE_REPLACE);
    ExpectSoundBlock(carved.block);
    TileView tile(carved.block);
    // A convex polygon can lie along only one side of the square hole, so its four sides need at
    // least four polygons.
    ASSERT_GE(tile.header->polyCount, 4);
    // The footprint widened by the radius and then by 0.011.
    const float hole = 0.5f + kRadius + 0.011f;
    // Smallest distance of a vertex from the centre (4, 4), taken as the larger of the x and z
    // offsets, so that every point on the square hole's outline has the same value.
    float nearest = 100.0f;
    int holeEdges = 0;
    for (int p = 0; p < tile.header->polyCount; ++p)
    {
        const dtPoly& poly = tile.polys[p];
        EXPECT_EQ(poly.area, 3);
        for (int v = 0; v < poly.vertCount; ++v)
        {
            const Vector3f a = tile.Vertex(p, v);
            const Vector3f b = tile.Vertex(p, (v + 1) % poly.vertCount);
            nearest = std::min(nearest, std::max(std::fabs(a.x - 4), std::fabs(a.z - 4)));
            // An edge belongs to the hole when both its ends lie on the outline; one end alone
            // would also match the edges that run outward from its corners.
            const bool onHole = std::max(std::fabs(a.x - 4), std::fabs(a.z - 4)) < hole + 1e-3f &&
                                std::max(std::fabs(b.x - 4), std::fabs(b.z - 4)) < hole + 1e-3f;
            if (onHole)
            {
                // Nothing is left on the other side of the hole, so its edges have no neighbour.
                EXPECT_EQ(poly.neis[v], 0);
                ++holeEdges;
            }
        }
    }
    // A vertex left inside the hole would make this smaller, and a cut that took too much would
    // make it larger.
    EXPECT_NEAR(nearest, hole, 1e-3f);
    EXPECT_GE(holeEdges, 4);
    // The hole's half side is 1.011, so about 4.09 of the 64 square units are gone and the doubled
    // area is about 119.82. Overlapping or lost pieces would change the sum even where the hole's
    // outline is right.
    EXPECT_NEAR(TileAreaSum(tile), 2.0f * (64.0f - 4.0f * hole * hole), 1e-2f);
}

TEST(CarveTile, NothingToCutRestoresAndForeignBlocksAreInvalid)
{
    const std::vector<unsigned char> baked =
        WriteNavTile(NavTileParams(0, 0, kTileSize), {NavQuad(0, 0, 8, 8)});
    EXPECT_EQ(Carve(baked, {}).status, CARVE_RESTORE);
    // Far above the surface, and beside the tile.
    EXPECT_EQ(Carve(baked, {Box(Vector3f(4, 10, 4), Vector3f(0.5f, 1, 0.5f))}).status,
              CARVE_RESTORE);
    // This box begins at x = 19.5, far past the tile's edge at 8 even after widening.
    EXPECT_EQ(Carve(baked, {Box(Vector3f(20, 0, 4), Vector3f(0.5f, 1, 0.5f))}).status,
              CARVE_RESTORE);
    // Only the version differs from a good block, and the box would cut the surface, so the result
    // can come from the header alone.
    std::vector<unsigned char> wrong = baked;
    wrong[4] = 15;  // version
    const Carved invalid = Carve(wrong, {Box(Vector3f(4, 0, 4), Vector3f(0.5f, 1, 0.5f))});
    EXPECT_EQ(invalid.status, CARVE_INVALID);
    EXPECT_TRUE(invalid.block.empty());
}

TEST(CarveTile, AnObstacleOverTheWholeTileRemovesIt)
{
    const std::vector<unsigned char> baked =
        WriteNavTile(NavTileParams(0, 0, kTileSize), {NavQuad(0, 0, 8, 8)});
    // The box spans -1 to 9 on both axes and covers the 8 x 8 tile even before it is widened.
    const Carved carved = Carve(baked, {Box(Vector3f(4, 0, 4), Vector3f(5, 1, 5))});
    // A tile with nothing left is still a replacement, not a restore, which would bring the baked
    // polygons back.
    EXPECT_EQ(carved.status, CARVE_REPLACE);
    EXPECT_TRUE(carved.block.empty());
}

// Moves the quad's right edge away from the border at x = 8. A gap of 0.005 still counts as on the
// border, while one of 0.02 makes the edge a plain wall. The value 0x8000 is DT_EXT_LINK with side
// 0, the side towards positive x.
TEST(CarveTile, EdgesOnTheTileBorderGetTheirSideAndEdgesInsideItAreWalls)
{
    const struct
    {
        float right;
        unsigned short want;
    } cases[] = {{8.0f, 0x8000}, {7.995f, 0x8000}, {7.98f, 0}};
    for (const auto& c : cases)
    {
        const std::vector<unsigned char> baked =
            WriteNavTile(NavTileParams(0, 0, kTileSize), {NavQuad(0, 0, c.right, 8)});
        const Carved carved = Carve(baked, {Box(Vector3f(4, 0.5f, 4), Vector3f(0.5f, 1, 0.5f))});
        ASSERT_EQ(carved.status, CARVE_REPLACE);
        TileView tile(carved.block);
        int found = 0;
        for (int p = 0; p < tile.header->polyCount; ++p)
            for (int v = 0; v < tile.polys[p].vertCount; ++v)
            {
                const Vector3f a = tile.Vertex(p, v);
                const Vector3f b = tile.Vertex(p, (v + 1) % tile.polys[p].vertCount);
                // Picks out the pieces of the quad's right edge by position, since carving may
                // have split or renumbered them.
                if (std::fabs(a.x - c.right) < 1e-4f && std::fabs(b.x - c.right) < 1e-4f)
                {
                    // With this winding the right side runs towards smaller z.
                    EXPECT_LT(b.z, a.z);
                    EXPECT_EQ(tile.polys[p].neis[v], c.want) << c.right;
                    ++found;
                }
            }
        // Without a match the checks above would not have run at all.
        EXPECT_GE(found, 1) << c.right;
    }
}

TEST(CarveTile, TrianglesWithoutAClippedDetailMeshGetOneFanTriangle)
{
    // A triangle source polygon: its carved triangles share its vertex count
    // and get fans.
    dtTileWriterPolygon triangle = NavQuad(0, 0, 8, 8, 0, 2);
    // The fourth corner stays in the array but no longer counts, which leaves half of the square.
    triangle.vertCount = 3;
    const std::vector<unsigned char> baked =
        WriteNavTile(NavTileParams(0, 0, kTileSize), {triangle});
    // Widened by 0.5 and 0.011, the hole runs from x = 1.189 to 2.811.
    const Carved carved = Carve(baked, {Box(Vector3f(2, 0.5f, 4), Vector3f(0.3f, 1, 0.3f))});
    ASSERT_EQ(carved.status, CARVE_REPLACE);
    ExpectSoundBlock(carved.block);
    TileView tile(carved.block);
    int fans = 0;
    for (int p = 0; p < tile.header->polyCount; ++p)
    {
        const dtPolyDetail& detail = tile.details[p];
        // Only triangles without detail vertices of their own are looked at; other polygons may
        // have a different number of detail triangles.
        if (tile.polys[p].vertCount != 3 || detail.vertCount != 0)
            continue;
        ASSERT_EQ(detail.triCount, 1);
        // triBase counts triangles, each stored as four values. The first three must name the
        // polygon's own corners in order.
        const unsigned short* t = &tile.tris[detail.triBase * 4];
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[1], 1);
        EXPECT_EQ(t[2], 2);
        EXPECT_EQ(t[3], 21);
        ++fans;
    }
    // Makes sure that the loop met at least one such triangle.
    EXPECT_GE(fans, 1);
}
}  // namespace
