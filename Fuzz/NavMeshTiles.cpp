// Navigation tile blocks as assets and carving hand them to the mesh: each
// input is one block, converted between byte orders, then added to a mesh
// whose cell (0, 0) is ringed by eight square tiles, and queried. A block
// either loads or is refused with the mesh unchanged; a loaded tile's
// polygons all have valid references; removal gives the caller's block back;
// a conversion that succeeds both ways restores every byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
// Cell (x, y) spans x * 10 to (x + 1) * 10 on one axis and y likewise on the other, for the ring
// and the seeds alike.
const float kTileSize = 10;

dtTileWriterPolygon Square(float x0, float z0, float x1, float z1)
{
    return NavQuad(x0, z0, x1, z1);
}

dtTileWriterParams TileParams(int tx, int ty)
{
    return NavTileParams(tx, ty, kTileSize);
}

// An empty result means the writer refused the tile. Ring tiles and seeds must all be writable,
// even the one without polygons.
std::vector<uint8_t> Write(const dtTileWriterParams& params,
                           const std::vector<dtTileWriterPolygon>& polys)
{
    std::vector<uint8_t> block = WriteNavTile(params, polys);
    if (block.empty())
        __builtin_trap();
    return block;
}

// A 3 x 3 grid of squares over cell (0, 0), split into triangles on one row.
std::vector<dtTileWriterPolygon> CentrePolys()
{
    // Columns run from 0 to 3.5, 3.5 to 6.5 and 6.5 to 10, and rows likewise, so neighbours meet
    // on equal coordinates and the outer edges lie on the cell's border.
    std::vector<dtTileWriterPolygon> polys;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            polys.push_back(Square(i * 3.0f + (i ? 0.5f : 0), j * 3.0f + (j ? 0.5f : 0),
                                   i == 2 ? 10 : (i + 1) * 3.0f + 0.5f,
                                   j == 2 ? 10 : (j + 1) * 3.0f + 0.5f));
    // Index 4 is i = 1, j = 1, the middle square. Dropping its fourth corner leaves one triangle.
    dtTileWriterPolygon& t = polys[4];
    t.vertCount = 3;
    return polys;
}

// The zero test keeps memcmp from being given the null pointer that an empty vector may return.
bool Same(const uint8_t* a, const uint8_t* b, size_t n)
{
    return n == 0 || std::memcmp(a, b, n) == 0;
}

void SwapRoundTrip(const uint8_t* data, size_t size)
{
    // The swaps work in place, so they run on a copy.
    std::vector<uint8_t> block(data, data + size);
    const int n = (int)size;
    // Arrays then header (a producer for the other order) and back.
    if (dtNavMeshDataSwapEndian(block.data(), n))
    {
        // The array swap needs the header in native order to find the arrays, so the header is
        // swapped away and back before the arrays are restored. After the check the copy equals
        // the input again, ready for the foreign reading below.
        if (!dtNavMeshHeaderSwapEndian(block.data(), n) ||
            !dtNavMeshHeaderSwapEndian(block.data(), n) ||
            !dtNavMeshDataSwapEndian(block.data(), n) || !Same(block.data(), data, size))
            __builtin_trap();
    }
    else if (!Same(block.data(), data, size))
    {
        // A refused swap must not have changed a single byte.
        __builtin_trap();
    }
    // A reader of foreign data: header then arrays.
    if (dtNavMeshHeaderSwapEndian(block.data(), n))
        dtNavMeshDataSwapEndian(block.data(), n);
}

// The eight neighbours, each a single square filling its cell. Cell (0, 0) is left free for the
// input's tile.
struct Ring
{
    Ring()
    {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                if (x != 0 || y != 0)
                    blocks.push_back(Write(TileParams(x, y),
                                           {Square(x * kTileSize, y * kTileSize,
                                                   (x + 1) * kTileSize, (y + 1) * kTileSize)}));
    }
    NavMeshParams params = {kTileSize, 2, 0.5f, 0.9f, 0.3f};
    std::vector<std::vector<uint8_t>> blocks;
};

// Expects a tile that is already loaded. Apart from the references and the extra connection,
// results are not checked: the calls only have to end without a fault.
void Query(dtNavMesh& mesh, const dtMeshTile* tile)
{
    dtNavMeshQuery query;
    if (dtStatusFailed(query.init(&mesh, 128)))
        __builtin_trap();
    dtQueryFilter filter;
    const float extents[3] = {2, 4, 2};
    // A polygon's reference is the tile's base with the polygon's index in the low bits, so the
    // base itself names polygon 0.
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    const int polyCount = tile->header->polyCount;
    for (int i = 0; i < polyCount; ++i)
        if (!mesh.isValidPolyRef(base | (dtPolyRef)i))
            __builtin_trap();

    // Points: the tile's first corner, its middle and a fixed point of cell (0, 0).
    float points[3][3] = {{5, 0, 5}, {0, 0, 0}, {0, 0, 0}};
    // A tile without vertices keeps the origin, which is a corner of cell (0, 0).
    if (tile->header->vertCount > 0)
        dtVcopy(points[1], tile->verts);
    dtVlerp(points[2], tile->header->bmin, tile->header->bmax, 0.5f);
    // Zero stands for no polygon; the loop below skips such a start.
    dtPolyRef refs[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        float nearest[3];
        mesh.findNearestPoly(points[k], extents, nearest);
        query.findNearestPoly(points[k], extents, &filter, &refs[k], nearest);
    }
    // Guarantees one start inside the loaded tile, even if no polygon was found near the points.
    // The position paired with it need not lie on that polygon.
    if (polyCount > 0)
        refs[0] = base | (dtPolyRef)(polyCount - 1);
    // Leads from the tile's first corner to the middle of ring cell (-1, 0). It is added before
    // the searches, so their paths may use it.
    const dtOffMeshConnectionParams con = {
        {points[1][0], points[1][1], points[1][2]}, {-5, 0, 5}, 0.5f, -1, 1, 1, 3, 0, 9};
    const dtPolyRef conRef = mesh.addOffMeshConnection(con);

    const dtPolyRef far = mesh.getTileRefAt(1, 1, 1);  // polygon 0 of cell (1, 1)
    for (int k = 0; k < 3; ++k)
    {
        const dtPolyRef start = refs[k];
        if (start == 0)
            continue;
        dtPolyRef path[32];
        int count = 0;
        // One update of at most 512 steps. A search that is still unfinished is finalised as it
        // stands, and may give a partial path or none.
        if (dtStatusInProgress(query.initSlicedFindPath(start, far, points[k], points[0], &filter)))
            query.updateSlicedFindPath(512, nullptr);
        query.finalizeSlicedFindPath(&count);
        query.getPathResult(path, &count, 32);
        // A straight path needs at least one polygon to run through.
        if (count > 0)
        {
            float straight[16 * 3];
            unsigned char flags[16];
            dtPolyRef straightRefs[16];
            int corners = 0;
            query.findStraightPath(points[k], points[0], path, count, straight, flags, straightRefs,
                                   &corners, 16);
        }
        float result[3];
        dtPolyRef visited[16];
        int visitedCount = 0;
        query.moveAlongSurface(start, points[k], points[0], &filter, result, visited, &visitedCount,
                               16);
        dtRaycastHit hit;
        // From here on path and count are scratch space; the found path is no longer needed.
        query.raycast(start, points[k], points[0], &filter, &hit, path, &count, 32);
        // Six floats a segment, for its two end points.
        float segments[24 * 6];
        dtPolyRef segmentRefs[24];
        query.getPolyWallSegments(start, &filter, segments, segmentRefs, &count, 24);
        query.findLocalNeighbourhood(start, points[k], 3, &filter, path, nullptr, &count, 32);
        float h;
        query.getPolyHeight(start, points[k], &h);
        float closest[3];
        query.closestPointOnPoly(start, points[k], closest);
        // Room for six corners and four neighbours an edge; the limit of 4 passed below must match
        // the second array.
        float verts[6 * 3];
        dtPolyRef neighbours[6 * 4];
        mesh.getPolyGeometry(start, verts, neighbours, 4);
    }
    // Zero means the connection was not made, which is allowed. One that was made must come off
    // again before the caller removes the tile.
    if (conRef != 0 && dtStatusFailed(mesh.removeOffMeshConnection(conRef)))
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Ring ring;
    SwapRoundTrip(data, size);

    dtNavMesh mesh;
    if (dtStatusFailed(mesh.init(ring.params)))
        __builtin_trap();
    // Copied for each run, because the mesh works in the memory it is given and the shared ring
    // must stay as built.
    std::vector<std::vector<uint8_t>> blocks = ring.blocks;
    for (std::vector<uint8_t>& block : blocks)
        if (dtStatusFailed(mesh.addTile(block.data(), (int)block.size(), 0, 1, nullptr)))
            __builtin_trap();

    // An empty input still gets a one-byte allocation, so addTile is handed a real pointer with
    // size 0.
    unsigned char* block = (unsigned char*)dtAlloc(size ? size : 1);
    if (size > 0)
        std::memcpy(block, data, size);
    dtTileRef ref = 0;
    const dtStatus status = mesh.addTile(block, (int)size, 0, 1, &ref);
    if (dtStatusFailed(status))
    {
        // Refusal leaves the eight ring tiles and no reference.
        if (mesh.getTileCount() != (int)blocks.size() || ref != 0)
            __builtin_trap();
    }
    else
    {
        Query(mesh, mesh.getTileByRef(ref));
        // The same block under another surface loads beside it, unlinked.
        dtTileRef other = 0;
        if (dtStatusFailed(mesh.addTile(block, (int)size, 0, 2, &other)))
            __builtin_trap();
        // The mesh never owned the block, so removal must return the very pointer and size passed
        // in.
        unsigned char* back = nullptr;
        int backSize = 0;
        if (dtStatusFailed(mesh.removeTile(ref, &back, &backSize)) || back != block ||
            backSize != (int)size)
            __builtin_trap();
        if (dtStatusFailed(mesh.removeTile(other, nullptr, nullptr)))
            __builtin_trap();
    }
    // Freed only here, as both tiles used this memory until they were removed. After a refusal it
    // is the caller's as well.
    dtFree(block);
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    const std::vector<dtTileWriterPolygon> polys = CentrePolys();
    const std::vector<uint8_t> centre = Write(TileParams(0, 0), polys);
    seeds.push_back({"centre", centre});

    dtTileWriterParams plain = TileParams(0, 0);
    plain.buildBvTree = false;
    seeds.push_back({"no-bv-tree", Write(plain, polys)});
    dtTileWriterParams foreign = TileParams(0, 0);
    foreign.foreignByteOrder = true;
    seeds.push_back({"foreign-order", Write(foreign, polys)});
    seeds.push_back({"empty", Write(TileParams(0, 0), {})});

    // Indices 0 to 3 are the square's own corners, 4 and 5 these extra vertices. Vertex 4 lies on
    // the edge x = 10 and splits edge 2-3; vertex 5 is the raised middle, which all five triangles
    // share.
    static const float extra[2 * 3] = {10, 0, 5, 5, 0.5f, 5};
    static const unsigned short tris[5 * 3] = {0, 1, 5, 1, 2, 5, 2, 4, 5, 4, 3, 5, 3, 0, 5};
    dtTileWriterPolygon detailed = Square(0, 0, 10, 10);
    detailed.detailVerts = extra;
    detailed.detailVertCount = 2;
    detailed.detailTris = tris;
    detailed.detailTriCount = 5;
    seeds.push_back({"detail-vertices", Write(TileParams(0, 0), {detailed})});

    std::vector<uint8_t> truncated = centre;
    truncated.resize(truncated.size() - 7);
    seeds.push_back({"truncated", truncated});
    seeds.push_back({"header-only", std::vector<uint8_t>(centre.begin(), centre.begin() + 60)});

    dtMeshHeader header;
    std::memcpy(&header, centre.data(), sizeof(header));
    dtTileLayout layout;
    // Gives the offset of each array in the block, which the damaged seeds below build on.
    dtCalcTileLayout(header, layout);
    // Each call starts from a fresh copy of the centre tile, so each seed has one damaged field.
    // The offset plus n must stay inside the block.
    auto damaged = [&](const char* name, size_t offset, const void* value, size_t n)
    {
        std::vector<uint8_t> block = centre;
        std::memcpy(block.data() + offset, value, n);
        seeds.push_back({name, block});
    };
    const int32_t negative = -3;
    damaged("negative-count", 24, &negative, 4);
    // Eight squares and a triangle have at most 35 corners, so index 200 lies past the vertices.
    const uint16_t badVertex = 200;
    damaged("bad-vertex", (size_t)layout.polys + 2, &badVertex, 2);
    // Far above the tile's nine polygons, and without the external link flag, so it reads as a
    // neighbour inside the tile.
    const uint16_t badNeighbour = 0x7000;
    damaged("bad-neighbour", (size_t)layout.polys + 12, &badNeighbour, 2);
    const uint8_t area40 = 40;
    damaged("area-40", (size_t)layout.polys + 29, &area40, 1);
    // One more than the six corners that Query's buffers hold.
    const uint8_t sevenCorners = 7;
    damaged("seven-corners", (size_t)layout.polys + 28, &sevenCorners, 1);
    const uint32_t badBase = 1000;
    damaged("bad-detail-base", (size_t)layout.detailMeshes + 4, &badBase, 4);
    const int32_t badSkip = -100;
    damaged("bad-bv-skip", (size_t)layout.bvTree + 12, &badSkip, 4);
    // The same field as in bad-neighbour, but with the external link flag set, so the low bits
    // name a side of the tile instead of a polygon.
    const uint16_t odd = DT_EXT_LINK | 3;
    damaged("odd-border-side", (size_t)layout.polys + 12, &odd, 2);
    return seeds;
}
