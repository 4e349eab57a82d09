// Seeded random boxes and capsules, upright and tilted, carved out of a ramp of
// four tiles with detail vertices: every carved block is one the mesh accepts,
// sound in its polygons, neighbours and detail indices, and a path still
// leads along the free strip past every hole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/NavMeshCarving/CarveTile.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
// The four tiles stand in a row along x, so the ramp covers x from 0 to 32 and z from 0 to 8, and
// at slope 0.1 it climbs from 0 to 3.2.
constexpr float kRampTileSize = 8.0f;
constexpr float kRampSlope = 0.1f;
constexpr int kRampTiles = 4;

float RampHeight(float x)
{
    return kRampSlope * x;
}

// Tile tx: 4 x 4 squares of 2 units, each with a raised centre vertex and a fan
// of four detail triangles around it.
std::vector<unsigned char> RampTile(int tx)
{
    // Indices 0 to 3 are the polygon's own corners and 4 is its first detail vertex, the raised
    // centre.
    static const unsigned short kFan[] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    // The polygons hold raw pointers into these vectors, so centres has to outlive the
    // WriteNavTile call.
    std::vector<std::vector<float>> centres;
    std::vector<dtTileWriterPolygon> polys;
    centres.reserve(16);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const float x0 = tx * kRampTileSize + i * 2.0f, z0 = j * 2.0f;
            dtTileWriterPolygon p = NavQuad(x0, z0, x0 + 2.0f, z0 + 2.0f);
            // Height depends on x alone, so corners shared by neighbouring squares or tiles get
            // the same y and the ramp has no steps.
            for (int v = 0; v < 4; ++v)
                p.verts[v * 3 + 1] = RampHeight(p.verts[v * 3]);
            // The centre lies 0.05 above the ramp plane, so the detail surface differs from the
            // flat polygon: the first square's centre is (1, 0.15, 1).
            centres.push_back({x0 + 1.0f, RampHeight(x0 + 1.0f) + 0.05f, z0 + 1.0f});
            p.detailVerts = centres.back().data();
            p.detailVertCount = 1;
            p.detailTris = kFan;
            p.detailTriCount = 4;
            polys.push_back(p);
        }
    dtTileWriterParams params = NavTileParams(tx, 0, kRampTileSize);
    // The vertical bounds have to hold the whole ramp, whose heights run from 0 to about 3.2.
    params.bmin[1] = -1.0f;
    params.bmax[1] = 5.0f;
    return WriteNavTile(params, polys);
}

// xorshift32: the same draws on every machine.
struct RampRandom
{
    // Must start non-zero, since the shifts and xors would keep a zero state at zero.
    uint32_t state;
    float Next(float low, float high)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits convert to float exactly, and both ends of the range can be drawn.
        return low + (high - low) * float(state & 0xFFFFFF) / float(0xFFFFFF);
    }
};

Vector3f Rotated(const Vector3f& v, float pitch, float yaw)
{
    // About x, then about y.
    const Vector3f a(v.x, v.y * std::cos(pitch) - v.z * std::sin(pitch),
                     v.y * std::sin(pitch) + v.z * std::cos(pitch));
    return Vector3f(a.x * std::cos(yaw) + a.z * std::sin(yaw), a.y,
                    -a.x * std::sin(yaw) + a.z * std::cos(yaw));
}

CarveShape RandomShape(RampRandom& random)
{
    CarveShape shape;
    shape.shape = random.Next(0, 1) < 0.5f ? 0 : 1;
    const float x = random.Next(0.5f, 31.5f);
    shape.center = Vector3f(x, RampHeight(x) + random.Next(-0.5f, 0.8f), random.Next(3.0f, 5.0f));
    shape.extents =
        Vector3f(random.Next(0.2f, 0.8f), random.Next(0.3f, 1.2f), random.Next(0.2f, 0.8f));
    const bool tilted = random.Next(0, 1) < 0.5f;
    const float pitch = tilted ? random.Next(-0.5f, 0.5f) : 0.0f;
    const float yaw = random.Next(-3.0f, 3.0f);
    // All three axes turn by the same angles, so they stay perpendicular and of unit length.
    shape.xAxis = Rotated(Vector3f(1, 0, 0), pitch, yaw);
    shape.yAxis = Rotated(Vector3f(0, 1, 0), pitch, yaw);
    shape.zAxis = Rotated(Vector3f(0, 0, 1), pitch, yaw);
    // The extents are measured along the shape's own axes, so the world box has to be computed
    // from the turned axes. A capsule is round about its y axis and needs only that one.
    const Vector3f half =
        shape.shape == 1 ? BoxWorldExtents(shape.extents, shape.xAxis, shape.yAxis, shape.zAxis)
                         : CapsuleWorldExtents(shape.extents, shape.yAxis);
    shape.bounds = MinMaxAABB(shape.center - half, shape.center + half);
    return shape;
}

// Works on packed x, y, z floats and ignores y. Corners (x, z) = (0, 0), (0, 1), (1, 1) give 1,
// the positive sign of a convex corner.
float RampTurn(const float* a, const float* b, const float* c)
{
    return (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// A failed ASSERT here returns from this helper only; the calling test goes on with the same
// block.
void ExpectSoundRampBlock(const std::vector<unsigned char>& block, int seed)
{
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(block.data());
    dtTileLayout layout;
    ASSERT_TRUE(dtCalcTileLayout(h, layout)) << seed;
    // The layout is computed from the header's counts, so an equal size shows that the counts and
    // the bytes written agree.
    ASSERT_EQ(layout.size, int64_t(block.size())) << seed;
    EXPECT_EQ(h.bvNodeCount, 0);
    const float* verts = reinterpret_cast<const float*>(block.data() + layout.verts);
    const dtPoly* polys = reinterpret_cast<const dtPoly*>(block.data() + layout.polys);
    const dtPolyDetail* details =
        reinterpret_cast<const dtPolyDetail*>(block.data() + layout.detailMeshes);
    const unsigned short* tris =
        reinterpret_cast<const unsigned short*>(block.data() + layout.detailTris);
    for (int p = 0; p < h.polyCount; ++p)
    {
        const dtPoly& poly = polys[p];
        const int n = poly.vertCount;
        ASSERT_TRUE(n >= 3 && n <= 6) << seed;
        EXPECT_TRUE(poly.reserved[0] == 0 && poly.reserved[1] == 0) << seed;
        for (int v = 0; v < n; ++v)
        {
            // Strictly positive, so corners on a straight line and repeated vertices fail as well
            // as concave ones. Adding n before the modulo keeps the index of the previous corner
            // from going negative at v = 0.
            EXPECT_GT(RampTurn(&verts[poly.verts[(v + n - 1) % n] * 3], &verts[poly.verts[v] * 3],
                               &verts[poly.verts[(v + 1) % n] * 3]),
                      0.0f)
                << seed << " polygon " << p;
            // 0 is a wall and DT_EXT_LINK marks a tile border; other values are the neighbour's
            // index plus 1.
            const unsigned nei = poly.neis[v];
            if (nei == 0 || (nei & DT_EXT_LINK) != 0)
                continue;
            // Has to be fatal, because the next line indexes the polygons with this value.
            ASSERT_LE(int(nei), h.polyCount) << seed;
            const dtPoly& other = polys[nei - 1];
            bool back = false;
            // Both polygons wind the same way, so a shared edge running A to B here must run B to
            // A in the neighbour, and that very edge must point back to p.
            for (int e = 0; e < other.vertCount; ++e)
                back |= other.neis[e] == p + 1 && other.verts[e] == poly.verts[(v + 1) % n] &&
                        other.verts[(e + 1) % other.vertCount] == poly.verts[v];
            EXPECT_TRUE(back) << seed << " polygon " << p << " edge " << v;
        }
        const dtPolyDetail& d = details[p];
        // Summed in 64 bits so that a corrupt base cannot wrap round and pass.
        ASSERT_LE(int64_t(d.triBase) + d.triCount, int64_t(h.detailTriCount)) << seed;
        ASSERT_LE(int64_t(d.vertBase) + d.vertCount, int64_t(h.detailVertCount)) << seed;
        // Each triangle takes four values, of which the fourth is no vertex index. Indices below n
        // name polygon corners and those from n on name the polygon's detail vertices.
        for (int t = 0; t < d.triCount * 4; ++t)
            if (t % 4 != 3)
            {
                EXPECT_LT(tris[d.triBase * 4 + t], n + d.vertCount) << seed;
            }
    }
}

TEST(CarveTileInvariants, SeededObstaclesOnARampGiveSoundTilesAndAPathPastThem)
{
    std::vector<std::vector<unsigned char>> baked;
    for (int tx = 0; tx < kRampTiles; ++tx)
        baked.push_back(RampTile(tx));
    int carvedTiles = 0;
    for (int seed = 1; seed <= 200; ++seed)
    {
        // The multiplier is odd, so the product modulo 2^32 is non-zero for each seed from 1 to
        // 200, as the generator needs.
        RampRandom random{uint32_t(seed) * 2654435761u};
        std::vector<CarveShape> shapes;
        // The draw is truncated to 0, 1 or 2, which gives 1 to 3 shapes.
        const int count = 1 + int(random.Next(0, 2.99f));
        for (int s = 0; s < count; ++s)
            shapes.push_back(RandomShape(random));

        NavTestMesh mesh(NavMeshParams{kRampTileSize, 2.0f, 0.5f, 0.4f, 0.3f});
        for (int tx = 0; tx < kRampTiles; ++tx)
        {
            unsigned char* data = nullptr;
            int size = 0;
            const int status = CarveTile(data, size, baked[tx].data(), int(baked[tx].size()), count,
                                         shapes.data(), 2.0f, 0.5f, kRampTileSize);
            // Starts as the baked tile, which is what gets added when CarveTile returns no data.
            std::vector<unsigned char> block = baked[tx];
            if (data != nullptr)
            {
                // Data goes with CARVE_REPLACE. A replacement without data, meaning a removed
                // tile, would fail in the other branch; the free strip keeps part of each tile.
                ASSERT_EQ(status, CARVE_REPLACE) << seed;
                ++carvedTiles;
                block.assign(data, data + size);
                dtFree(data);
                ExpectSoundRampBlock(block, seed);
            }
            else
                ASSERT_EQ(status, CARVE_RESTORE) << seed << " tile " << tx;
            // The mesh keeps its own copy: blocks live as long as it.
            unsigned char* copy = static_cast<unsigned char*>(dtAlloc(block.size()));
            // DT_TILE_FREE_DATA lets the mesh release the block itself, so the memory must come
            // from dtAlloc and not from the vector.
            std::memcpy(copy, block.data(), block.size());
            ASSERT_FALSE(dtStatusFailed(
                mesh.mesh->addTile(copy, int(block.size()), DT_TILE_FREE_DATA, 1, nullptr)))
                << seed << " tile " << tx;
        }

        // The strip z < 0.6 stays free: a path leads from one end to the other.
        dtNavMeshQuery query;
        ASSERT_FALSE(dtStatusFailed(query.init(mesh.mesh, 2048)));
        dtQueryFilter filter;
        // With extents of 0.1 the search around z = 0.2 covers only 0.1 to 0.3, well inside the
        // free strip.
        const float start[3] = {0.2f, RampHeight(0.2f), 0.2f};
        const float end[3] = {31.8f, RampHeight(31.8f), 0.2f};
        const float extents[3] = {0.1f, 1.0f, 0.1f};
        dtPolyRef startRef = 0, endRef = 0;
        float nearest[3];
        query.findNearestPoly(start, extents, &filter, &startRef, nearest);
        query.findNearestPoly(end, extents, &filter, &endRef, nearest);
        ASSERT_NE(startRef, 0u) << seed;
        ASSERT_NE(endRef, 0u) << seed;
        query.initSlicedFindPath(startRef, endRef, start, end, &filter);
        int iterations = 0;
        // The limit is large so that this single call can run the search to its end before it is
        // finalized.
        query.updateSlicedFindPath(100000, &iterations);
        int pathCount = 0;
        query.finalizeSlicedFindPath(&pathCount);
        // One spare element keeps the buffer non-empty when no path was found.
        std::vector<dtPolyRef> path(size_t(pathCount) + 1);
        ASSERT_FALSE(dtStatusFailed(query.getPathResult(path.data(), &pathCount, pathCount)))
            << seed;
        ASSERT_GT(pathCount, 0) << seed;
        // A search that cannot reach its goal still returns a path to the closest polygon it
        // found, so a non-empty path alone proves nothing.
        EXPECT_EQ(path[pathCount - 1], endRef) << seed;
    }
    // Every placement cuts at least one tile (1 to 3 shapes reaching the surface).
    EXPECT_GE(carvedTiles, 200);
}
}  // namespace
