/*
 * Keeps navigation tiles in a growable pool, finds them through a hash of their cell, and joins
 * their polygons into one graph of links. addTile checks the data block, takes a slot, links
 * polygons inside the tile and then in both directions with tiles in the same and the eight
 * surrounding cells; removeTile undoes this and changes the slot's salt. References combine salt,
 * slot and polygon index, so those to a removed tile stop resolving. Tiles, links and connections
 * live in arrays that may move when they grow, so keep indices or references rather than pointers.
 * Box queries walk the cells, then the tiles, and report polygons in batches.
 */
#include "Runtime/NavMeshRuntime/NavMesh.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Must stay a power of two, because init uses the size minus one as a bit mask.
const int kTileHashSize = 1024;
// Limits the arrays handed to getTilesAt, which stops at this number, so it also bounds how many
// tiles of one cell take part in linking and box queries.
const int kMaxTilesPerCell = 32;
const int kMaxEdgePoints = 16;
const int kMaxEdgeCandidates = 64;
const int kMaxConnectingPolys = 4;
const int kQueryBatch = 32;

bool AllFinite(const float* values, int64_t count)
{
    // The 64-bit count lets callers pass three times a vertex count without overflow.
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

unsigned int HashTileCell(int x, int y)
{
    const unsigned int h1 = 0x8da6b343;
    const unsigned int h2 = 0xd8163841;
    // The unsigned casts make negative coordinates wrap in a defined way. Callers mask the result
    // down to a bucket, so different cells can share one.
    return h1 * (unsigned int)x + h2 * (unsigned int)y;
}

// x / tileSize clamped to -2^24..2^24 (NaN to the low end) and floored.
int TileCoordinate(float v, float tileSize)
{
    const float limit = 16777216.0f;
    float q = v / tileSize;
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here as
    // well.
    if (!(q >= -limit))
        q = -limit;
    if (q > limit)
        q = limit;
    // The clamp above keeps this conversion within int. Floor rather than truncation puts -0.5 in
    // cell -1; truncating would merge the cells on both sides of zero.
    return (int)std::floor(q);
}

// Grows a pool of records threaded on a free list through their next fields.
template <class T, class Fresh>
bool GrowPool(T*& records, int& capacity, int& freeHead, Fresh fresh)
{
    // The capacity goes 4, 8, 16 and so on; the check below keeps the size in bytes within a
    // signed 32-bit range.
    const int64_t newCapacity = capacity == 0 ? 4 : (int64_t)capacity * 2;
    if (newCapacity > 0x7fffffff / (int64_t)sizeof(T))
        return false;
    T* grown = (T*)dtRealloc(records, sizeof(T) * (size_t)newCapacity);
    if (grown == nullptr)
        return false;
    // Overwritten only after the allocation succeeded, so a failed growth leaves the pool as it
    // was. On success the block may have moved, and pointers into the old one are no longer valid.
    records = grown;
    // Runs downwards so that the lowest new index ends up at the head of the free list: growing
    // from 4 to 8 hands out 4, 5, 6, 7.
    for (int i = (int)newCapacity - 1; i >= capacity; --i)
    {
        std::memset(&records[i], 0, sizeof(T));
        // Comes after the memset, since it sets the fields that must not start at zero, such as
        // the salt.
        fresh(records[i]);
        records[i].next = freeHead;
        freeHead = i;
    }
    capacity = (int)newCapacity;
    return true;
}

// Quantised query box component: 0..65535, NaN to 0.
int QuantiseBox(float v)
{
    // Both limits are applied before the cast because converting an out-of-range float to int is
    // undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return (int)v;
}

// Gives the position of the border plane itself: x for sides 0 and 4, z for sides 2 and 6. Two
// edges can only meet if these values agree.
float SlabCoord(const float* v, int side)
{
    if (side == 0 || side == 4)
        return v[0];
    if (side == 2 || side == 6)
        return v[2];
    return 0;
}

// Projects 3D edge points onto the slab plane as (u, y), increasing in u.
void ProjectSlab(const float* points, int count, int side, float* out)
{
    for (int i = 0; i < count; ++i)
    {
        const float* p = &points[i * 3];
        if (side == 0 || side == 4)
            out[i * 2] = p[2];
        else if (side == 2 || side == 6)
            out[i * 2] = p[0];
        else
            out[i * 2] = 0;
        out[i * 2 + 1] = (side & 1) ? 0 : p[1];
    }
    // Two facing edges run in opposite directions, so one of them comes out decreasing. Points at
    // u = 3, 1 are turned round to 1, 3, which the overlap test relies on.
    if (!(out[0] < out[(count - 1) * 2]))
    {
        for (int i = 0; i < count / 2; ++i)
        {
            const int j = count - 1 - i;
            for (int k = 0; k < 2; ++k)
            {
                const float t = out[i * 2 + k];
                out[i * 2 + k] = out[j * 2 + k];
                out[j * 2 + k] = t;
            }
        }
    }
}

// Linear interpolation between two (u, y) points. It needs a and b at different u;
// SlabSegmentsConnect ensures this by asking only after it has found a common range that leaves
// both segments at least 0.02 wide.
float SegmentHeight(const float* a, const float* b, float u)
{
    return a[1] + (b[1] - a[1]) * (u - a[0]) / (b[0] - a[0]);
}

bool SlabSegmentsConnect(const float* a0, const float* a1, const float* b0, const float* b1,
                         float cellSize)
{
    const float eps = 0.01f;
    // Both segments are shortened by eps at each end, so edges that only touch at a corner do not
    // connect: 0..2 and 2..4 give lo = 2.01 and hi = 1.99.
    const float lo = dtMax(a0[0] + eps, b0[0] + eps);
    const float hi = dtMin(a1[0] - eps, b1[0] - eps);
    if (!(lo <= hi))
        return false;
    const float dmin = SegmentHeight(a0, a1, lo) - SegmentHeight(b0, b1, lo);
    const float dmax = SegmentHeight(a0, a1, hi) - SegmentHeight(b0, b1, hi);
    const float climb = cellSize * cellSize;
    // The segments connect if they cross, which shows as height differences of opposite sign, or
    // if they come within one cell size at either end of the overlap. With a cell size of 0.2 a
    // gap of 0.15 passes (0.0225 <= 0.04), while 0.3 at both ends fails.
    return dmin * dmax < 0 || dmax * dmax <= climb || dmin * dmin <= climb;
}

// Compares each segment of one edge with each of the other. A single matching pair is enough, so
// edges that part in height further along still connect.
bool SlabsConnect(const float* a, int na, const float* b, int nb, float cellSize)
{
    for (int i = 0; i + 1 < na; ++i)
        for (int j = 0; j + 1 < nb; ++j)
            if (SlabSegmentsConnect(&a[i * 2], &a[i * 2 + 2], &b[j * 2], &b[j * 2 + 2], cellSize))
                return true;
    return false;
}

unsigned char PortalFraction(float t)
{
    // Also catches NaN, which the caller's division gives when an edge has no extent along the
    // axis.
    if (!(t >= 0))
        return 0;
    if (t > 1)
        return 255;
    // Truncates, so 0.5 becomes 127, and only 1 itself reaches 255.
    return (unsigned char)(t * 255.0f);
}
}  // namespace

// The points along a polygon edge: its ends and the polygon's extra detail
// vertices on it, sorted, thinned to maxPoints by dropping the inner point
// nearest to the line through its neighbours.
static int GetEdgeSubdivision(const dtMeshTile* tile, const dtPoly* poly, int edge, float* points,
                              int maxPoints)
{
    const float* va = &tile->verts[poly->verts[edge] * 3];
    const float* vb = &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3];
    const float len = dtVdist2D(va, vb);
    const float invLen = len > 0 ? 1.0f / len : 0.0f;

    // ts holds the position along the edge from 0 to 1 and ps the matching points. Both stay
    // sorted, with the edge's ends as the first and last entries.
    float ts[kMaxEdgeCandidates];
    float ps[kMaxEdgeCandidates * 3];
    int n = 2;
    ts[0] = 0;
    dtVcopy(&ps[0], va);
    ts[1] = 1;
    dtVcopy(&ps[3], vb);

    // The polygon's index comes from pointer subtraction, so poly must point into this tile's own
    // array.
    const dtPolyDetail* detail = &tile->detailMeshes[poly - tile->polys];
    for (int k = 0; k < detail->vertCount; ++k)
    {
        const float* v = &tile->detailVerts[(detail->vertBase + k) * 3];
        float segT;
        // The limit applies to a squared distance: a detail vertex counts as lying on the edge
        // within 0.01, measured in the xz plane.
        if (!(dtDistancePtSegSqr2D(v, va, vb, segT) < 1e-4f))
            continue;
        const float t = invLen * dtVdist2D(va, v);
        // Keeps out points that would repeat an end, and stops at the array size before anything
        // is shifted. On an edge of zero length t is 0, so no inner point is added.
        if (!(t >= 1e-4f && t <= 0.9999f) || n >= kMaxEdgeCandidates)
            continue;
        int at = 0;
        // Needs no separate end case: t is at most 0.9999, so the scan stops at the last entry, 1,
        // at the latest.
        while (at < n && ts[at] < t)
            ++at;
        std::memmove(&ts[at + 1], &ts[at], sizeof(float) * (n - at));
        std::memmove(&ps[(at + 1) * 3], &ps[at * 3], sizeof(float) * 3 * (n - at));
        ts[at] = t;
        dtVcopy(&ps[at * 3], v);
        ++n;
    }

    while (n > maxPoints)
    {
        int drop = 1;
        float best = FLT_MAX;
        // The first and last points are never candidates, so the edge keeps its full extent
        // however much is thinned out. A point exactly on the line through its neighbours has
        // distance 0 and goes first.
        for (int i = 1; i < n - 1; ++i)
        {
            float t;
            const float d = dtDistancePtSegSqr(&ps[i * 3], &ps[(i - 1) * 3], &ps[(i + 1) * 3], t);
            if (d < best)
            {
                best = d;
                drop = i;
            }
        }
        // Only the points move up; ts is no longer read once the insertions are done.
        std::memmove(&ps[drop * 3], &ps[(drop + 1) * 3], sizeof(float) * 3 * (n - drop - 1));
        --n;
    }
    std::memcpy(points, ps, sizeof(float) * 3 * n);
    return n;
}

dtNavMesh* dtCreateNavMesh()
{
    void* memory = dtAlloc(sizeof(dtNavMesh));
    if (memory == nullptr)
        return nullptr;
    // Built in place in memory from dtAlloc, so the mesh must be released through dtDestroyNavMesh
    // and not with delete. It accepts no tiles until init has run.
    return new (memory) dtNavMesh;
}

void dtDestroyNavMesh(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~dtNavMesh();
    dtFree(mesh);
}

// The tile bounds start inverted, minimum above maximum. The first tile then sets them, and a
// query on an empty mesh gets an empty cell range. Free lists and the bucket table use -1 for
// none, since 0 is a valid index.
dtNavMesh::dtNavMesh()
    : m_tileHashSize(0), m_tileHashMask(0), m_posLookup(nullptr), m_nextFreeTile(-1),
      m_tileCapacity(0), m_tiles(nullptr), m_tileCount(0), m_polyCount(0), m_nextFreeLink(-1),
      m_linkCapacity(0), m_links(nullptr), m_nextFreeOffMesh(-1), m_offMeshCapacity(0),
      m_offMesh(nullptr), m_firstUsedOffMesh(-1), m_offMeshRevision(1), m_tileMinX(0x7fffffff),
      m_tileMinY(0x7fffffff), m_tileMaxX(-0x7fffffff - 1), m_tileMaxY(-0x7fffffff - 1), m_params()
{
}

dtNavMesh::~dtNavMesh()
{
    for (int i = 0; i < m_tileCapacity; ++i)
    {
        dtMeshTile& tile = m_tiles[i];
        // Tile data without this flag belongs to whoever passed it to addTile and is left alone.
        if (tile.header != nullptr && (tile.flags & DT_TILE_FREE_DATA))
            dtFree(tile.data);
        dtFree(tile.polyLinks);
    }
    dtFree(m_tiles);
    dtFree(m_links);
    dtFree(m_offMesh);
    dtFree(m_posLookup);
}

dtStatus dtNavMesh::init(const NavMeshParams& params)
{
    m_params = params;
    // Allocated before the old table is released, so a failure keeps the existing lookup usable. A
    // new table starts with empty buckets and does not take over tiles already present, so init
    // belongs before the first addTile.
    int* lookup = (int*)dtAlloc(sizeof(int) * kTileHashSize);
    if (lookup == nullptr)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    dtFree(m_posLookup);
    m_posLookup = lookup;
    m_tileHashSize = kTileHashSize;
    m_tileHashMask = kTileHashSize - 1;
    for (int i = 0; i < kTileHashSize; ++i)
        m_posLookup[i] = -1;
    return DT_SUCCESS;
}

int dtNavMesh::allocTile()
{
    // Growing may move m_tiles, so tile pointers taken earlier must not be used after this call.
    // New slots start with salt 1, which keeps the reference of slot 0 apart from the null
    // reference 0.
    if (m_nextFreeTile == -1 &&
        !GrowPool(m_tiles, m_tileCapacity, m_nextFreeTile, [](dtMeshTile& t) { t.salt = 1; }))
        return -1;
    const int index = m_nextFreeTile;
    m_nextFreeTile = m_tiles[index].next;
    m_tiles[index].next = -1;
    return index;
}

int dtNavMesh::allocLink()
{
    if (m_nextFreeLink == -1 && !GrowPool(m_links, m_linkCapacity, m_nextFreeLink, [](dtLink&) {}))
        return -1;
    const int index = m_nextFreeLink;
    m_nextFreeLink = m_links[index].next;
    m_links[index].next = 0;
    return index;
}

void dtNavMesh::freeLink(int link)
{
    // Only puts the link on the free list. The caller must already have taken it out of its
    // polygon's list, because next is reused here.
    m_links[link].next = m_nextFreeLink;
    m_nextFreeLink = link;
}

int dtNavMesh::allocOffMesh()
{
    if (m_nextFreeOffMesh == -1 && !GrowPool(m_offMesh, m_offMeshCapacity, m_nextFreeOffMesh,
                                             [](dtOffMeshConnection& c) { c.salt = 1; }))
        return -1;
    const int index = m_nextFreeOffMesh;
    m_nextFreeOffMesh = m_offMesh[index].next;
    m_offMesh[index].next = -1;
    return index;
}

// Puts a new link at the head of the list, so the link added last is visited first. The head must
// not lie inside m_links, as allocLink may move that array. When no link can be had, the list
// stays as it was.
void dtNavMesh::addLink(int* first, dtPolyRef ref, unsigned char edge, unsigned char side,
                        unsigned char bmin, unsigned char bmax)
{
    const int index = allocLink();
    if (index == -1)
        return;
    dtLink& link = m_links[index];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = *first;
    *first = index;
}

// Every index inside the block must point inside it before the mesh uses it.
bool dtNavMesh::checkTile(const unsigned char* data, const dtMeshHeader& header,
                          const dtTileLayout& layout) const
{
    // A polygon's index must fit the 16 index bits of its reference.
    if (header.detailMeshCount != header.polyCount || header.polyCount > 0xffff)
        return false;
    // Every position finite: the queries' comparisons go nowhere on NaN.
    const float* verts = (const float*)(data + layout.verts);
    const float* detailVerts = (const float*)(data + layout.detailVerts);
    // The products are formed in 64 bits, because three times a large count would overflow an int.
    if (!AllFinite(verts, 3 * (int64_t)header.vertCount) ||
        !AllFinite(detailVerts, 3 * (int64_t)header.detailVertCount) ||
        !AllFinite(header.bmin, 3) || !AllFinite(header.bmax, 3))
        return false;
    const dtPoly* polys = (const dtPoly*)(data + layout.polys);
    const dtPolyDetail* details = (const dtPolyDetail*)(data + layout.detailMeshes);
    const unsigned short* tris = (const unsigned short*)(data + layout.detailTris);
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 1 || poly.vertCount > DT_VERTS_PER_POLYGON ||
            poly.area >= DT_MAX_AREAS)
            return false;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= header.vertCount)
                return false;
            // A neighbour inside the tile, never the polygon itself.
            const unsigned short nei = poly.neis[j];
            // Neighbour numbers are one-based, with 0 for no neighbour: in a tile of five polygons
            // 5 means index 4 and 6 is rejected. Values marked external hold a side rather than an
            // index, so this check leaves them out.
            if (nei != 0 && !(nei & DT_EXT_LINK) && (nei - 1 >= header.polyCount || nei - 1 == i))
                return false;
        }
        const dtPolyDetail& detail = details[i];
        // Widened first, so that a large base plus a count cannot wrap round and pass the test.
        if ((int64_t)detail.vertBase + detail.vertCount > header.detailVertCount ||
            (int64_t)detail.triBase + detail.triCount > header.detailTriCount)
            return false;
        for (int t = 0; t < detail.triCount; ++t)
        {
            const unsigned short* tri = &tris[(detail.triBase + t) * 4];
            // Triangle indices count the polygon's own corners first and its extra detail vertices
            // after them: four corners and two extras allow 0 to 5.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + detail.vertCount)
                    return false;
        }
    }
    const dtBVNode* nodes = (const dtBVNode*)(data + layout.bvTree);
    for (int n = 0; n < header.bvNodeCount; ++n)
    {
        const int64_t i = nodes[n].i;
        // A node holds either a polygon index or, when negative, how many nodes to skip. A skip
        // may reach the end of the array but not pass it: with 10 nodes, node 7 may hold -3 at
        // most. Skips always lead forward, so the walk in queryPolygonsInTile ends.
        if (i >= 0 ? i >= header.polyCount : -i > header.bvNodeCount - n)
            return false;
    }
    return true;
}

// Takes over the block in place, without a copy, so data must stay alive and unmoved while the
// tile is in the mesh. Every failing path returns before the tile is entered, which leaves the
// block with the caller. After success DT_TILE_FREE_DATA decides who releases it.
dtStatus dtNavMesh::addTile(unsigned char* data, int dataSize, unsigned int flags,
                            unsigned int surfaceId, dtTileRef* result)
{
    if (result != nullptr)
        *result = 0;
    if (data == nullptr || dataSize < (int)sizeof(dtMeshHeader) || m_posLookup == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshHeader* header = (dtMeshHeader*)data;
    dtTileLayout layout;
    // Reads the header's counts, which is why the block was first checked to be at least as long
    // as a header.
    if (!dtCalcTileLayout(*header, layout))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (header->magic != DT_NAVMESH_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (header->version != DT_NAVMESH_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    // A cell holds at most one tile per surface, but tiles of different surfaces may share it.
    if (getTileAt(surfaceId, header->x, header->y) != nullptr)
        return DT_FAILURE;
    if (layout.size != dataSize)
        return DT_FAILURE;
    if (!checkTile(data, *header, layout))
        return DT_FAILURE | DT_INVALID_PARAM;

    // Allocated before a slot is taken, so that running out of memory at either step leaves the
    // mesh unchanged. An empty tile still gets one entry, because a request for zero bytes might
    // return null.
    int* polyLinks = (int*)dtAlloc(sizeof(int) * (header->polyCount > 0 ? header->polyCount : 1));
    if (polyLinks == nullptr)
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    const int slot = allocTile();
    if (slot == -1)
    {
        dtFree(polyLinks);
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    dtMeshTile* tile = &m_tiles[slot];
    const unsigned int bucket = HashTileCell(header->x, header->y) & (unsigned int)m_tileHashMask;
    tile->next = m_posLookup[bucket];
    m_posLookup[bucket] = slot;

    tile->verts = (float*)(data + layout.verts);
    tile->polys = (dtPoly*)(data + layout.polys);
    tile->detailMeshes = (dtPolyDetail*)(data + layout.detailMeshes);
    tile->detailVerts = (float*)(data + layout.detailVerts);
    tile->detailTris = (unsigned short*)(data + layout.detailTris);
    tile->bvTree = header->bvNodeCount > 0 ? (dtBVNode*)(data + layout.bvTree) : nullptr;
    tile->surfaceId = surfaceId;
    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;
    tile->polyLinks = polyLinks;
    // The lists must be marked empty before the first link goes in, because addLink chains to
    // whatever head it finds.
    for (int i = 0; i < header->polyCount; ++i)
        polyLinks[i] = -1;

    connectIntLinks(tile);

    // These pointers stay valid throughout the linking, since only the link pool can grow here and
    // not the tile array.
    const dtMeshTile* neighbours[kMaxTilesPerCell];
    int count = getTilesAt(header->x, header->y, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        if (neighbours[i] == tile)
            continue;
        // Links lead one way, so each pair of tiles is joined twice, once from either end. Side -1
        // accepts external edges of any direction, as tiles in one cell have no side towards each
        // other.
        connectExtLinks(tile, neighbours[i], -1);
        connectExtLinks(const_cast<dtMeshTile*>(neighbours[i]), tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = getNeighbourTilesAt(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count; ++i)
        {
            connectExtLinks(tile, neighbours[i], side);
            // The neighbour sees this tile on the opposite side, half a turn on: side 0 becomes 4,
            // and 6 becomes 2.
            connectExtLinks(const_cast<dtMeshTile*>(neighbours[i]), tile, (side + 4) & 7);
        }
    }

    ++m_tileCount;
    m_polyCount += header->polyCount;
    // These bounds only ever widen, as removeTile does not shrink them. They limit the cells
    // queryPolygons visits, so being too wide costs time but loses no tile.
    m_tileMinX = dtMin(m_tileMinX, header->x);
    m_tileMinY = dtMin(m_tileMinY, header->y);
    m_tileMaxX = dtMax(m_tileMaxX, header->x);
    m_tileMaxY = dtMax(m_tileMaxY, header->y);

    connectOffMeshLinksToTile(tile);

    if (result != nullptr)
        *result = getTileRef(tile);
    return DT_SUCCESS;
}

void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly* poly = &tile->polys[i];
        // Runs backwards because addLink inserts at the head, so the finished list begins with
        // edge 0.
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            // As a signed number, an external edge is negative and an edge without a neighbour is
            // 0, so one test skips both.
            if ((short)poly->neis[j] <= 0)
                continue;
            addLink(&tile->polyLinks[i], base | (dtPolyRef)(poly->neis[j] - 1), (unsigned char)j,
                    DT_NULL_LINK_SIDE, 0, 0);
        }
    }
}

// Adds links from tile to target but not back; addTile calls it again with the two swapped. Tiles
// of different surfaces are never joined here, even in the same cell.
void dtNavMesh::connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side)
{
    if (tile == nullptr || target == nullptr || tile->surfaceId != target->surfaceId)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if (!(poly->neis[j] & DT_EXT_LINK))
                continue;
            // The low byte of an external edge holds the side it faces. The target's edge must
            // face the other way, hence dir + 4 in the search below.
            const int dir = poly->neis[j] & 0xff;
            if (side != -1 && dir != side)
                continue;

            float points[kMaxEdgePoints * 3];
            const int npoints = GetEdgeSubdivision(tile, poly, j, points, kMaxEdgePoints);
            dtPolyRef refs[kMaxConnectingPolys];
            float intervals[kMaxConnectingPolys * 2];
            const int found = findConnectingPolys(points, npoints, target, (dir + 4) & 7, refs,
                                                  intervals, kMaxConnectingPolys);
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
            for (int k = 0; k < found; ++k)
            {
                unsigned char bmin = 0;
                unsigned char bmax = 255;
                if (dir == 0 || dir == 4 || dir == 2 || dir == 6)
                {
                    const int axis = (dir == 0 || dir == 4) ? 2 : 0;
                    // Turns the shared range from world coordinates into fractions along this
                    // edge. An edge running from z = 4 to 0 that shares 1..3 gives 0.75 and 0.25,
                    // so the two are sorted and stored as 63 and 191.
                    const float t0 = (intervals[k * 2] - va[axis]) / (vb[axis] - va[axis]);
                    const float t1 = (intervals[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                    bmin = PortalFraction(dtMin(t0, t1));
                    bmax = PortalFraction(dtMax(t0, t1));
                }
                addLink(&tile->polyLinks[i], refs[k], (unsigned char)j, (unsigned char)dir, bmin,
                        bmax);
            }
        }
    }
}

int dtNavMesh::findConnectingPolys(const float* points, int npoints, const dtMeshTile* tile,
                                   int side, dtPolyRef* con, float* conarea, int maxcon) const
{
    if (tile == nullptr || npoints < 2)
        return 0;
    float slab[kMaxEdgePoints * 2];
    ProjectSlab(points, npoints, side, slab);
    const float apos = SlabCoord(points, side);
    // Only edges marked external and facing exactly this side can match, so the plain comparison
    // also rules out inner edges and walls.
    const unsigned short match = DT_EXT_LINK | (unsigned short)side;
    const dtPolyRef base = getPolyRefBase(tile);

    int n = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if (poly->neis[j] != match)
                continue;
            const float* vc = &tile->verts[poly->verts[j] * 3];
            // The two borders must lie in the same plane to within 0.01 before the costlier
            // comparison of heights is worth doing.
            if (std::fabs(apos - SlabCoord(vc, side)) > 0.01f)
                continue;
            float edge[kMaxEdgePoints * 3];
            const int nedge = GetEdgeSubdivision(tile, poly, j, edge, kMaxEdgePoints);
            float edgeSlab[kMaxEdgePoints * 2];
            ProjectSlab(edge, nedge, side, edgeSlab);
            if (!SlabsConnect(slab, npoints, edgeSlab, nedge, m_params.cellSize))
                continue;
            if (n < maxcon)
            {
                // The shared range is the overlap of both edges: 0..2 and 1..3 give 1..2. Both
                // slabs increase in u, so their first and last points are the limits.
                conarea[n * 2] = dtMax(slab[0], edgeSlab[0]);
                conarea[n * 2 + 1] = dtMin(slab[(npoints - 1) * 2], edgeSlab[(nedge - 1) * 2]);
                con[n] = base | (dtPolyRef)i;
                ++n;
            }
            // One matching edge is enough, so a polygon is returned at most once even if several
            // of its edges lie on this border.
            break;
        }
    }
    return n;
}

// Empties the lists of the tile's polygons and, for each link, removes the one leading back from
// the other end. Must run while the tile still has its header and old salt, because links inside
// the tile resolve references to it.
void dtNavMesh::unconnectLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        while (tile->polyLinks[i] != -1)
        {
            const int index = tile->polyLinks[i];
            const dtPolyRef target = m_links[index].ref;
            tile->polyLinks[i] = m_links[index].next;
            freeLink(index);
            unlinkRef(target, base | (dtPolyRef)i);
        }
    }
}

// Returns the address of the list head rather than its value, so that callers can replace the
// first link. Null means that the reference is zero or no longer resolves.
int* dtNavMesh::linkListOf(dtPolyRef ref)
{
    if (ref == 0)
        return nullptr;
    if (dtIsOffMeshRef(ref))
    {
        const dtOffMeshConnection* con = getOffMeshConnectionByRef(ref);
        return con ? &m_offMesh[dtDecodeRefIndex(ref)].firstLink : nullptr;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return nullptr;
    return &m_tiles[dtDecodeRefTile(ref)].polyLinks[dtDecodeRefIndex(ref)];
}

// Removes the first link from owner to target and leaves further ones in place; unconnectLinks
// calls it once per link it removes. An owner that no longer resolves is skipped.
void dtNavMesh::unlinkRef(dtPolyRef owner, dtPolyRef target)
{
    int* first = linkListOf(owner);
    if (first == nullptr)
        return;
    int prev = -1;
    for (int index = *first; index != -1; prev = index, index = m_links[index].next)
    {
        if (m_links[index].ref != target)
            continue;
        if (prev == -1)
            *first = m_links[index].next;
        else
            m_links[prev].next = m_links[index].next;
        // When the owner is an off-mesh connection, the low bit of the link's edge tells which end
        // was attached, and that end is marked as loose. This is read before the link goes back to
        // the pool.
        if (dtIsOffMeshRef(owner))
            m_offMesh[dtDecodeRefIndex(owner)].endPoints[m_links[index].edge & 1].connected = 0;
        freeLink(index);
        return;
    }
}

dtStatus dtNavMesh::removeTile(dtTileRef ref, unsigned char** data, int* dataSize)
{
    if (ref == 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const unsigned int slot = dtDecodeRefTile(ref);
    // The salt rejects references to an earlier tile in this slot, and the header test rejects a
    // slot that is free.
    if (slot >= (unsigned int)m_tileCapacity || m_tiles[slot].salt != dtDecodeRefSalt(ref) ||
        m_tiles[slot].header == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshTile* tile = &m_tiles[slot];

    const unsigned int bucket =
        HashTileCell(tile->header->x, tile->header->y) & (unsigned int)m_tileHashMask;
    // Walks the addresses of the next fields, so removing the first tile of a bucket needs no
    // special case.
    for (int* at = &m_posLookup[bucket]; *at != -1; at = &m_tiles[*at].next)
    {
        if (*at == (int)slot)
        {
            *at = tile->next;
            break;
        }
    }

    m_polyCount -= tile->header->polyCount;
    // Both steps must come before the data is released, since the header and the polygons lie
    // inside that block.
    unconnectLinks(tile);
    unconnectOffMeshLinksOfTile(tile);

    // With the flag the mesh frees the block and hands back null and 0. Without it the caller gets
    // the pointer and size and becomes responsible for the block again.
    if (tile->flags & DT_TILE_FREE_DATA)
    {
        dtFree(tile->data);
        if (data != nullptr)
            *data = nullptr;
        if (dataSize != nullptr)
            *dataSize = 0;
    }
    else
    {
        if (data != nullptr)
            *data = tile->data;
        if (dataSize != nullptr)
            *dataSize = tile->dataSize;
    }

    dtFree(tile->polyLinks);
    // Saved before the slot is wiped, because the salt is what must outlive the tile: the next
    // tile here gets a new one, and old references fail the comparison.
    const unsigned int salt = dtNextSalt(tile->salt);
    std::memset(tile, 0, sizeof(*tile));
    tile->salt = salt;
    tile->next = m_nextFreeTile;
    m_nextFreeTile = (int)slot;
    --m_tileCount;
    return DT_SUCCESS;
}

const dtMeshTile* dtNavMesh::getTileAt(unsigned int surfaceId, int x, int y) const
{
    if (m_posLookup == nullptr)
        return nullptr;
    const unsigned int bucket = HashTileCell(x, y) & (unsigned int)m_tileHashMask;
    for (int i = m_posLookup[bucket]; i != -1; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        // The coordinates are compared as well because a bucket can hold tiles of other cells.
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y &&
            tile.surfaceId == surfaceId)
            return &tile;
    }
    return nullptr;
}

dtTileRef dtNavMesh::getTileRefAt(unsigned int surfaceId, int x, int y) const
{
    return getTileRef(getTileAt(surfaceId, x, y));
}

// Collects tiles of every surface in the cell, unlike getTileAt, and stops without notice once
// maxTiles is reached.
int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    if (m_posLookup == nullptr)
        return 0;
    int n = 0;
    const unsigned int bucket = HashTileCell(x, y) & (unsigned int)m_tileHashMask;
    for (int i = m_posLookup[bucket]; i != -1 && n < maxTiles; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y)
            tiles[n++] = &tile;
    }
    return n;
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles,
                                   int maxTiles) const
{
    // The sides go round in eighths of a turn, starting at +x with 2 at +y, so adding 4 gives the
    // opposite side. The cell's y follows world z.
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    // Wrapping arithmetic: a cell at the edge of the int range has no neighbour there.
    const int nx = (int)((unsigned int)x + (unsigned int)dx[side & 7]);
    const int ny = (int)((unsigned int)y + (unsigned int)dy[side & 7]);
    return getTilesAt(nx, ny, tiles, maxTiles);
}

dtTileRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    // The slot is found by pointer subtraction, so tile must point into m_tiles and not to a copy.
    return dtEncodePolyRef(tile->salt, (unsigned int)(tile - m_tiles), 0);
}

dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    // The tile reference has polygon index 0, so a polygon's reference is formed by combining this
    // base with its index.
    return getTileRef(tile);
}

const dtMeshTile* dtNavMesh::getTileByRef(dtTileRef ref) const
{
    if (ref == 0)
        return nullptr;
    const unsigned int slot = dtDecodeRefTile(ref);
    if (slot >= (unsigned int)m_tileCapacity || m_tiles[slot].salt != dtDecodeRefSalt(ref))
        return nullptr;
    return &m_tiles[slot];
}

void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = TileCoordinate(pos[0], m_params.tileSize);
    *ty = TileCoordinate(pos[2], m_params.tileSize);
}

dtStatus dtNavMesh::getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile,
                                        const dtPoly** poly) const
{
    *tile = nullptr;
    *poly = nullptr;
    if (ref == 0)
        return DT_FAILURE;
    const unsigned int slot = dtDecodeRefTile(ref);
    if (slot >= (unsigned int)m_tileCapacity || m_tiles[slot].salt != dtDecodeRefSalt(ref) ||
        m_tiles[slot].header == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // A connection has no tile polygon, so success comes with both outputs null. linkListOf and
    // getPolyGeometry, which go on to use the outputs, sort out such references before calling.
    if (dtIsOffMeshRef(ref))
        return DT_SUCCESS;
    const unsigned int index = dtDecodeRefIndex(ref);
    if (index >= (unsigned int)m_tiles[slot].header->polyCount)
        return DT_FAILURE | DT_INVALID_PARAM;
    *tile = &m_tiles[slot];
    *poly = &m_tiles[slot].polys[index];
    return DT_SUCCESS;
}

// Checks neither salt, slot nor index, so the reference must be known to be current; otherwise it
// reads another tile or past the array.
void dtNavMesh::getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile,
                                          const dtPoly** poly) const
{
    if (dtIsOffMeshRef(ref))
    {
        *tile = nullptr;
        *poly = nullptr;
        return;
    }
    *tile = &m_tiles[dtDecodeRefTile(ref)];
    *poly = &(*tile)->polys[dtDecodeRefIndex(ref)];
}

bool dtNavMesh::isValidPolyRef(dtPolyRef ref) const
{
    if (ref == 0)
        return false;
    if (dtIsOffMeshRef(ref))
        return getOffMeshConnectionByRef(ref) != nullptr;
    const unsigned int slot = dtDecodeRefTile(ref);
    return slot < (unsigned int)m_tileCapacity && m_tiles[slot].salt == dtDecodeRefSalt(ref) &&
           m_tiles[slot].header != nullptr &&
           dtDecodeRefIndex(ref) < (unsigned int)m_tiles[slot].header->polyCount;
}

unsigned int dtNavMesh::getPolyFlags(dtPolyRef ref) const
{
    unsigned int flags;
    unsigned char area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return flags;
}

unsigned char dtNavMesh::getPolyArea(dtPolyRef ref) const
{
    unsigned int flags;
    unsigned char area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return area;
}

// A reference that does not resolve gives flags 0 and area 0, which looks the same as a polygon
// holding those values. Callers that must tell them apart need isValidPolyRef.
void dtNavMesh::getPolyFlagsAndArea(dtPolyRef ref, unsigned int* flags, unsigned char* area) const
{
    *flags = 0;
    *area = 0;
    if (!isValidPolyRef(ref))
        return;
    if (dtIsOffMeshRef(ref))
    {
        const dtOffMeshConnection& con = m_offMesh[dtDecodeRefIndex(ref)];
        *flags = con.flags;
        *area = con.area;
        return;
    }
    const dtPoly& poly = m_tiles[dtDecodeRefTile(ref)].polys[dtDecodeRefIndex(ref)];
    *flags = poly.flags;
    *area = poly.area;
}

const dtLink* dtNavMesh::getFirstLink(dtPolyRef ref) const
{
    // The cast only lets this const method share linkListOf; nothing is written through the
    // pointer.
    int* first = const_cast<dtNavMesh*>(this)->linkListOf(ref);
    return first ? getLink(*first) : nullptr;
}

// The caller provides three floats per corner and maxPerEdge references per edge. Neighbours are
// stored in rows: with maxPerEdge 2, edge 3 uses entries 6 and 7, and unused entries are 0.
int dtNavMesh::getPolyGeometry(dtPolyRef ref, float* verts, dtPolyRef* neighbours,
                               int maxPerEdge) const
{
    if (dtIsOffMeshRef(ref))
        return 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return 0;
    const int nverts = poly->vertCount;
    if (verts != nullptr)
        for (int i = 0; i < nverts; ++i)
            dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (neighbours != nullptr && maxPerEdge > 0)
    {
        for (int i = 0; i < nverts * maxPerEdge; ++i)
            neighbours[i] = 0;
        for (const dtLink* link = getFirstLink(ref); link != nullptr; link = getNextLink(link))
        {
            // Links to connections are left out because they do not cross one of the polygon's
            // edges.
            if (link->ref == 0 || dtIsOffMeshRef(link->ref) || link->edge >= nverts)
                continue;
            dtPolyRef* row = &neighbours[link->edge * maxPerEdge];
            for (int k = 0; k < maxPerEdge; ++k)
            {
                if (row[k] == 0)
                {
                    row[k] = link->ref;
                    break;
                }
            }
        }
    }
    return nverts;
}

void dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax,
                                    dtQueryCallback* callback) const
{
    dtPolyRef refs[kQueryBatch];
    const dtPoly* polys[kQueryBatch];
    int n = 0;
    const dtPolyRef base = getPolyRefBase(tile);
    auto report = [&](int index)
    {
        // The batch is handed over only when another entry needs room, so a full batch may wait
        // for the final call below. The callback can run several times per tile, and the arrays
        // are reused between calls.
        if (n == kQueryBatch)
        {
            callback->process(tile, refs, polys, n);
            n = 0;
        }
        refs[n] = base | (dtPolyRef)index;
        polys[n] = &tile->polys[index];
        ++n;
    };

    const dtMeshHeader* header = tile->header;
    if (tile->bvTree != nullptr)
    {
        const float* tbmin = header->bmin;
        const float* tbmax = header->bmax;
        const float qfac = header->bvQuantFactor;
        int bmin[3], bmax[3];
        for (int a = 0; a < 3; ++a)
        {
            const float lo = dtClamp(qmin[a], tbmin[a], tbmax[a]) - tbmin[a];
            const float hi = dtClamp(qmax[a], tbmin[a], tbmax[a]) - tbmin[a];
            // Rounds the box outwards, the lower bound down to even and the upper up to odd, so
            // that quantising cannot lose a polygon at the border: 7.9 becomes 6 as a lower bound
            // and 9 as an upper one.
            bmin[a] = QuantiseBox(qfac * lo) & 0xfffe;
            bmax[a] = (QuantiseBox(qfac * hi) + 1) | 1;
        }
        const dtBVNode* node = tile->bvTree;
        const dtBVNode* end = tile->bvTree + header->bvNodeCount;
        while (node < end)
        {
            const bool overlap = bmin[0] <= node->bmax[0] && bmax[0] >= node->bmin[0] &&
                                 bmin[1] <= node->bmax[1] && bmax[1] >= node->bmin[1] &&
                                 bmin[2] <= node->bmax[2] && bmax[2] >= node->bmin[2];
            const bool leaf = node->i >= 0;
            if (leaf && overlap)
                report(node->i);
            // Nodes are stored parent first, so stepping on by one enters the children, and no
            // stack is needed. An inner node outside the box jumps over its whole branch: a value
            // of -5 moves five nodes ahead.
            if (overlap || leaf)
                ++node;
            else
                node += -(int64_t)node->i;
        }
    }
    else
    {
        // Without a tree the bounds come from the polygon's corners alone; detail vertices above
        // or below them do not widen the box.
        for (int i = 0; i < header->polyCount; ++i)
        {
            const dtPoly* poly = &tile->polys[i];
            float bmin[3], bmax[3];
            dtVcopy(bmin, &tile->verts[poly->verts[0] * 3]);
            dtVcopy(bmax, bmin);
            for (int j = 1; j < poly->vertCount; ++j)
            {
                dtVmin(bmin, &tile->verts[poly->verts[j] * 3]);
                dtVmax(bmax, &tile->verts[poly->verts[j] * 3]);
            }
            if (qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] &&
                qmax[1] >= bmin[1] && qmin[2] <= bmax[2] && qmax[2] >= bmin[2])
                report(i);
        }
    }
    if (n > 0)
        callback->process(tile, refs, polys, n);
}

dtStatus dtNavMesh::queryPolygons(const float* center, const float* halfExtents,
                                  dtQueryCallback* callback) const
{
    float bmin[3], bmax[3];
    dtVsub(bmin, center, halfExtents);
    dtVadd(bmax, center, halfExtents);
    // Limited to the cells where tiles have ever been, so a huge box does not walk empty space.
    const int minx = dtMax(TileCoordinate(bmin[0], m_params.tileSize), m_tileMinX);
    const int miny = dtMax(TileCoordinate(bmin[2], m_params.tileSize), m_tileMinY);
    const int maxx = dtMin(TileCoordinate(bmax[0], m_params.tileSize), m_tileMaxX);
    const int maxy = dtMin(TileCoordinate(bmax[2], m_params.tileSize), m_tileMaxY);
    const dtMeshTile* tiles[kMaxTilesPerCell];
    // Counted in 64 bits so that stepping past a maximum at the top of the int range cannot
    // overflow.
    for (int64_t y = miny; y <= maxy; ++y)
    {
        for (int64_t x = minx; x <= maxx; ++x)
        {
            const int count = getTilesAt((int)x, (int)y, tiles, kMaxTilesPerCell);
            for (int i = 0; i < count; ++i)
                queryPolygonsInTile(tiles[i], bmin, bmax, callback);
        }
    }
    return DT_SUCCESS;
}

namespace
{
// The nearest point of a polygon's detail triangles; false without triangles.
bool ClosestPointOnDetailMesh(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                              float* closest)
{
    const dtPolyDetail* detail = &tile->detailMeshes[poly - tile->polys];
    float best = FLT_MAX;
    bool found = false;
    for (int t = 0; t < detail->triCount; ++t)
    {
        const float* v[3];
        dtGetDetailTriangle(tile, poly, t, v);
        float pt[3];
        dtClosestPtPointTriangle(pt, pos, v[0], v[1], v[2]);
        const float d = dtVdistSqr(pos, pt);
        // The first triangle is taken whatever its distance, so closest is set whenever true is
        // returned.
        if (!found || d < best)
        {
            dtVcopy(closest, pt);
            best = d;
            found = true;
        }
    }
    return found;
}

// Carries the best candidate from batch to batch and across tiles. It keeps the pointer to the
// centre, so that array must outlive the query. With equal distances the polygon reported first
// stays.
class NearestQuery : public dtQueryCallback
{
public:
    explicit NearestQuery(const float* center) : m_center(center) {}

    void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys,
                 int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            // Polygons without detail triangles have no surface to measure here and cannot be the
            // result.
            if (!ClosestPointOnDetailMesh(tile, polys[i], m_center, closest))
                continue;
            const float d = dtVdistSqr(m_center, closest);
            if (d < m_nearestDistanceSqr)
            {
                dtVcopy(m_nearestPoint, closest);
                m_nearestDistanceSqr = d;
                m_nearestRef = refs[i];
            }
        }
    }

    const float* m_center;
    float m_nearestDistanceSqr = FLT_MAX;
    float m_nearestPoint[3] = {0, 0, 0};
    dtPolyRef m_nearestRef = 0;
};
}  // namespace

// Returns 0 and leaves nearestPt untouched when nothing is found. The box only selects polygons by
// their bounds, so the returned point may lie outside it, for instance on a large polygon that
// just reaches in.
dtPolyRef dtNavMesh::findNearestPoly(const float* center, const float* halfExtents,
                                     float* nearestPt) const
{
    NearestQuery query(center);
    queryPolygons(center, halfExtents, &query);
    if (nearestPt != nullptr && query.m_nearestRef != 0)
        dtVcopy(nearestPt, query.m_nearestPoint);
    return query.m_nearestRef;
}
