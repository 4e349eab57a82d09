/*
 * Cuts obstacle shapes out of one baked tile and writes what remains as a new tile block. Shapes
 * become planes and then hulls, DynamicMesh clips the polygons by those hulls, and the detail
 * triangles are cut to match, all relative to the tile's centre. A counting pass then picks a
 * detail form for each polygon and adds up the sizes, one block is allocated, and a writing pass
 * fills it in the same polygon order. The two passes must agree on each form, or the data would
 * not fit the block.
 */
#include "Runtime/NavMeshCarving/CarveTile.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/NavMeshCarving/DetailMesh.h"
#include "Runtime/NavMeshCarving/DynamicMesh.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
constexpr float kReach = 1.415f;
constexpr float kBorderTolerance = 0.01f;
constexpr float kOnEdgeSquared = 1e-4f;

void Store(const Vector3f& v, float* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The border side of an open edge a to b in world space, or 0 for a wall.
unsigned short BorderEdge(const Vector3f& a, const Vector3f& b, const dtMeshHeader& header)
{
    auto near = [](float u, float v) { return std::fabs(u - v) < kBorderTolerance; };
    // An edge belongs to a side only if both ends lie on that border and it runs the way the
    // tile's polygons are wound there. With bmax x 8, an edge at x 8 from z 5 to z 3 gets
    // DT_EXT_LINK | 0. Sides 2, 4 and 6 are z max, x min and z min.
    if (b.z - a.z < 0.0f && near(a.x, header.bmax[0]) && near(b.x, header.bmax[0]))
        return DT_EXT_LINK | 0;
    if (b.x - a.x > 0.0f && near(a.z, header.bmax[2]) && near(b.z, header.bmax[2]))
        return DT_EXT_LINK | 2;
    if (b.z - a.z > 0.0f && near(a.x, header.bmin[0]) && near(b.x, header.bmin[0]))
        return DT_EXT_LINK | 4;
    if (b.x - a.x < 0.0f && near(a.z, header.bmin[2]) && near(b.z, header.bmin[2]))
        return DT_EXT_LINK | 6;
    return 0;
}

enum DetailForm
{
    kDetailBaked,
    kDetailClipped,
    kDetailFan
};
}  // namespace

int CarveTile(unsigned char*& data, int& dataSize, const unsigned char* block, int, int shapeCount,
              const CarveShape* shapes, float walkableHeight, float walkableRadius, float tileSize)
{
    // Cleared first, so that each early return leaves the caller without a block; both are set
    // together at the very end.
    data = nullptr;
    dataSize = 0;
    if (shapeCount == 0)
        return CARVE_RESTORE;
    const dtMeshHeader& baked = *reinterpret_cast<const dtMeshHeader*>(block);
    if (baked.magic != DT_NAVMESH_MAGIC || baked.version != DT_NAVMESH_VERSION)
        return CARVE_INVALID;
    dtMeshTile tile;
    if (!MakeCarveTileView(block, tile))
        return CARVE_INVALID;
    // The geometry is worked on relative to the centre, where coordinates are small and floats
    // finer. Detail vertices, planes, bounds and polygon vertices must all have c taken off, or
    // they would not meet.
    const Vector3f c((baked.bmin[0] + baked.bmax[0]) * 0.5f, (baked.bmin[1] + baked.bmax[1]) * 0.5f,
                     (baked.bmin[2] + baked.bmax[2]) * 0.5f);
    DetailMesh detail;
    detail.Build(tile, c);

    std::vector<DynamicMesh::DetailHull> hulls;
    hulls.reserve(32);
    Plane planes[kCarveHullMaxPlanes];
    const float reachX = kReach * walkableRadius;
    const float reachY = kReach * walkableHeight;
    for (int s = 0; s < shapeCount; ++s)
    {
        const CarveShape& shape = shapes[s];
        int planeCount = 0;
        bool built = false;
        if (shape.shape == 1)
            built = BuildBoxCarveHull(shape, c, walkableHeight, walkableRadius, planes, planeCount);
        else if (shape.shape == 0)
            built =
                BuildCapsuleCarveHull(shape, c, walkableHeight, walkableRadius, planes, planeCount);
        if (!built)
            continue;
        MinMaxAABB bounds(shape.bounds.m_Min - c, shape.bounds.m_Max - c);
        // The box grows downwards and sideways but not up, as an agent standing below a shape can
        // still touch it. With a walkable height of 2 it reaches 2.83 further down.
        bounds.m_Min -= Vector3f(reachX, reachY, reachX);
        bounds.m_Max += Vector3f(reachX, 0.0f, reachX);
        BuildDetailHulls(hulls, planes, planeCount, bounds, detail, tile);
    }

    // The factor is 1/16384, so a tile of 8 units gives about 0.00049. The polygon clipping and
    // the welding of cut detail triangles share this value.
    const float q = tileSize * 0.00006103515625f;
    DynamicMesh mesh(q);
    mesh.Reserve(baked.vertCount, baked.polyCount);
    for (int v = 0; v < baked.vertCount; ++v)
        mesh.AddVertex(Vector3f(tile.verts[v * 3], tile.verts[v * 3 + 1], tile.verts[v * 3 + 2]) -
                       c);
    // k travels with the polygon, so GetPolyData later names the baked polygon a piece came from;
    // its area, height and detail are looked up through that index.
    for (int k = 0; k < baked.polyCount; ++k)
        mesh.AddPolygon(tile.polys[k].verts, tile.polys[k].vertCount, k);
    if (!mesh.ClipPolys(hulls.data(), int(hulls.size())))
        return CARVE_RESTORE;
    if (mesh.GetPolyCount() == 0)
        return CARVE_REPLACE;

    // Vertices of carved polygons take their height from the baked detail of their source polygon;
    // those left at -1 keep their own. Where carved polygons share a vertex the last one decides,
    // so the vertex still has a single height.
    std::vector<int> heightSource(size_t(mesh.GetVertexCount()), -1);
    for (int p = 0; p < mesh.GetPolyCount(); ++p)
        if (mesh.GetPoly(p).carved == 1)
            for (int v = 0; v < mesh.GetPoly(p).vertCount; ++v)
                heightSource[mesh.GetPoly(p).verts[v]] = mesh.GetPolyData(p);
    for (int v = 0; v < mesh.GetVertexCount(); ++v)
        if (heightSource[v] != -1)
            mesh.GetVertex(v).y = PickDetailPolyHeight(detail, heightSource[v], mesh.GetVertex(v));

    if (!mesh.Finalize())
        return CARVE_REPLACE;
    std::vector<std::unique_ptr<ClippedDetailMesh>> clipped;
    ClipDetailMeshes(clipped, mesh, detail, tile, c, q);

    const int polyCount = mesh.GetPolyCount();
    std::vector<uint8_t> forms(static_cast<size_t>(polyCount));
    int detailVerts = 0;
    int detailTris = 0;
    for (int p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        const int source = mesh.GetPolyData(p);
        // An uncarved polygon that lost a vertex keeps no baked detail: its
        // local indices would no longer match.
        if (poly.carved == 0 && poly.vertCount == tile.polys[source].vertCount)
        {
            forms[p] = kDetailBaked;
            detailVerts += tile.detailMeshes[source].vertCount;
            detailTris += tile.detailMeshes[source].triCount;
        }
        else if (poly.carved == 1 && clipped[p] != nullptr)
        {
            forms[p] = kDetailClipped;
            detailVerts += int(clipped[p]->verts.size());
            detailTris += int(clipped[p]->tris.size() / 3);
        }
        else
        {
            forms[p] = kDetailFan;
            detailTris += poly.vertCount - 2;
        }
    }
    if (detailVerts > 0xFFFF || detailTris > 0xFFFF)
        return CARVE_REPLACE;

    const int vertCount = mesh.GetVertexCount();
    // A header takes 72 bytes, a vertex 12, a polygon with its detail record 44, a detail vertex
    // 12 and a detail triangle 8. One quad filled by a fan needs 72 + 48 + 44 + 0 + 16 = 180.
    const int size = 72 + 12 * vertCount + 44 * polyCount + 12 * detailVerts + 8 * detailTris;
    unsigned char* out = static_cast<unsigned char*>(dtAlloc(size_t(size)));
    if (out == nullptr)
        return CARVE_REPLACE;
    std::memset(out, 0, size_t(size));

    dtMeshHeader& header = *reinterpret_cast<dtMeshHeader*>(out);
    // Bounds and the other tile fields carry over. The new counts must be in place before
    // MakeCarveTileView runs, since it works out the array offsets from them. No tree nodes are
    // written, hence bvNodeCount 0.
    std::memcpy(&header, &baked, sizeof(header));
    header.polyCount = polyCount;
    header.vertCount = vertCount;
    header.detailMeshCount = polyCount;
    header.detailVertCount = detailVerts;
    header.detailTriCount = detailTris;
    header.bvNodeCount = 0;
    dtMeshTile view;
    MakeCarveTileView(out, view);

    std::vector<Vector3f> world(static_cast<size_t>(vertCount));
    for (int v = 0; v < vertCount; ++v)
    {
        world[v] = mesh.GetVertex(v) + c;
        Store(world[v], &view.verts[v * 3]);
    }

    for (int p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& from = mesh.GetPoly(p);
        dtPoly& poly = view.polys[p];
        const unsigned char area = tile.polys[mesh.GetPolyData(p)].area;
        std::copy(from.verts, from.verts + DynamicMesh::kMaxPolyVerts, poly.verts);
        std::copy(from.neis, from.neis + DynamicMesh::kMaxPolyVerts, poly.neis);
        poly.flags = 1u << (area & 31);
        poly.vertCount = from.vertCount;
        poly.area = area;
        // AddPolygon was given no neighbours, so an edge still at 0 is either a wall or lies on
        // the tile's border. BorderEdge tells them apart by position, in world space like the
        // header's bounds.
        for (int j = 0; j < poly.vertCount; ++j)
            if (poly.neis[j] == 0)
                poly.neis[j] = BorderEdge(world[poly.verts[j]],
                                          world[poly.verts[(j + 1) % poly.vertCount]], baked);
    }

    int vertBase = 0;
    int triBase = 0;
    for (int p = 0; p < polyCount; ++p)
    {
        const dtPoly& poly = view.polys[p];
        dtPolyDetail& polyDetail = view.detailMeshes[p];
        const int n = poly.vertCount;
        unsigned short* tris = view.detailTris + triBase * 4;
        if (forms[p] == kDetailBaked)
        {
            const dtPolyDetail& source = tile.detailMeshes[mesh.GetPolyData(p)];
            polyDetail.vertBase = unsigned(vertBase);
            polyDetail.triBase = unsigned(triBase);
            polyDetail.vertCount = source.vertCount;
            polyDetail.triCount = source.triCount;
            std::memcpy(&view.detailVerts[vertBase * 3], &tile.detailVerts[source.vertBase * 3],
                        sizeof(float) * 3 * source.vertCount);
            std::memcpy(tris, &tile.detailTris[source.triBase * 4],
                        sizeof(unsigned short) * 4 * source.triCount);
        }
        else if (forms[p] == kDetailClipped)
        {
            const ClippedDetailMesh& piece = *clipped[p];
            const int count = int(piece.verts.size());
            const int triangles = int(piece.tris.size() / 3);
            polyDetail.vertBase = unsigned(vertBase);
            polyDetail.triBase = unsigned(triBase);
            polyDetail.vertCount = uint16_t(count);
            polyDetail.triCount = uint16_t(triangles);
            // Bit e means that the vertex lies on polygon edge e. A triangle side is part of the
            // outline when its two ends share a bit: 0b011 and 0b010 do, 0b001 and 0b010 do not.
            std::vector<unsigned> masks(size_t(count), 0);
            for (int v = 0; v < count; ++v)
            {
                const float point[3] = {piece.verts[v].x, piece.verts[v].y, piece.verts[v].z};
                Store(piece.verts[v], &view.detailVerts[(vertBase + v) * 3]);
                for (int e = 0; e < n; ++e)
                {
                    float a[3], b[3], t = 0.0f;
                    Store(world[poly.verts[e]], a);
                    Store(world[poly.verts[(e + 1) % n]], b);
                    if (dtDistancePtSegSqr2D(point, a, b, t) < kOnEdgeSquared)
                        masks[v] |= 1u << e;
                }
            }
            for (int t = 0; t < triangles; ++t)
            {
                const uint16_t i = piece.tris[t * 3], j = piece.tris[t * 3 + 1],
                               k = piece.tris[t * 3 + 2];
                // Local indices below n stand for the polygon's own corners, so the piece's
                // vertices start at n: with n 5, piece vertex 0 becomes 5.
                tris[t * 4] = uint16_t(n + i);
                tris[t * 4 + 1] = uint16_t(n + j);
                tris[t * 4 + 2] = uint16_t(n + k);
                tris[t * 4 + 3] = uint16_t(((masks[i] & masks[j]) != 0 ? 1 : 0) |
                                           ((masks[j] & masks[k]) != 0 ? 4 : 0) |
                                           ((masks[i] & masks[k]) != 0 ? 16 : 0));
            }
        }
        else
        {
            polyDetail.vertBase = 0;
            polyDetail.vertCount = 0;
            polyDetail.triBase = unsigned(triBase);
            polyDetail.triCount = uint16_t(n - 2);
            // For n 5 the triangles are 0 1 2, 0 2 3 and 0 3 4 with flags 5, 4 and 20. The side
            // opposite corner 0 is on the outline each time; the first triangle adds side 0 1 and
            // the last the side back to 0.
            for (int m = 0; m <= n - 3; ++m)
            {
                tris[m * 4] = 0;
                tris[m * 4 + 1] = uint16_t(m + 1);
                tris[m * 4 + 2] = uint16_t(m + 2);
                tris[m * 4 + 3] = uint16_t(4 | (m == 0 ? 1 : 0) | (m == n - 3 ? 16 : 0));
            }
        }
        vertBase += polyDetail.vertCount;
        triBase += polyDetail.triCount;
    }

    data = out;
    dataSize = size;
    return CARVE_REPLACE;
}
