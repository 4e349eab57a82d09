/*
 * Builds a stored navigation tile from a list of convex polygons. Corners are first welded into a
 * shared vertex list, and the neighbour search compares the resulting indices, so two polygons
 * join only where both ends of an edge weld. Once the counts are known, the block is allocated in
 * one piece and filled in place through pointers taken from the computed layout. The optional BV
 * tree is filled last, and the byte order is converted only when everything has been written.
 */
#include "Runtime/NavMeshRuntime/NavMeshTileWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
const float kWeldEps = 1e-4f;

// Compares per axis, height included, so corners at one x and z but at different heights stay
// separate vertices.
bool SamePoint(const float* a, const float* b)
{
    return std::fabs(a[0] - b[0]) <= kWeldEps && std::fabs(a[1] - b[1]) <= kWeldEps &&
           std::fabs(a[2] - b[2]) <= kWeldEps;
}

// A temporary array through the navigation hooks.
template <class T>
struct TempArray
{
    // Asks for one element when n is 0 or less, so the request is never for zero bytes. The memory
    // is raw: no constructor of T runs.
    explicit TempArray(int n) : data((T*)dtAllocTemp(sizeof(T) * (size_t)(n > 0 ? n : 1))) {}
    ~TempArray() { dtFreeTemp(data); }
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;
    T* data;
};

struct BvItem
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

// Minimum corners round down and maximum corners round up, so that within the 16-bit range the
// quantised box still holds the real one. With cellSize 0.5 an offset of 1.3 becomes 2.6, stored
// as 2 for a minimum and 3 for a maximum.
unsigned short QuantiseDown(float v)
{
    return (unsigned short)dtClamp((int)std::floor(v), 0, 0xffff);
}

unsigned short QuantiseUp(float v)
{
    return (unsigned short)dtClamp((int)std::ceil(v), 0, 0xffff);
}

// Writes the subtree over items imin to imax - 1 depth first, a node before its children, and
// advances curNode by 2n - 1 for n items. The range must not be empty. Three items give root 0,
// leaf 1, inner node 2 and leaves 3 and 4.
void Subdivide(BvItem* items, int imin, int imax, int& curNode, dtBVNode* nodes)
{
    const int inum = imax - imin;
    const int icur = curNode;
    dtBVNode& node = nodes[curNode++];
    if (inum == 1)
    {
        std::memcpy(node.bmin, items[imin].bmin, sizeof(node.bmin));
        std::memcpy(node.bmax, items[imin].bmax, sizeof(node.bmax));
        node.i = items[imin].i;
        return;
    }
    for (int a = 0; a < 3; ++a)
    {
        node.bmin[a] = items[imin].bmin[a];
        node.bmax[a] = items[imin].bmax[a];
        for (int k = imin + 1; k < imax; ++k)
        {
            node.bmin[a] = dtMin(node.bmin[a], items[k].bmin[a]);
            node.bmax[a] = dtMax(node.bmax[a], items[k].bmax[a]);
        }
    }
    int axis = 0;
    int longest = node.bmax[0] - node.bmin[0];
    for (int a = 1; a < 3; ++a)
    {
        if (node.bmax[a] - node.bmin[a] > longest)
        {
            longest = node.bmax[a] - node.bmin[a];
            axis = a;
        }
    }
    // The index breaks ties, which fixes the order of equal boxes and so makes the tree the same
    // on every run.
    std::sort(items + imin, items + imax,
              [axis](const BvItem& l, const BvItem& r)
              { return l.bmin[axis] != r.bmin[axis] ? l.bmin[axis] < r.bmin[axis] : l.i < r.i; });
    const int split = imin + inum / 2;
    Subdivide(items, imin, split, curNode, nodes);
    Subdivide(items, split, imax, curNode, nodes);
    // A leaf holds a polygon index, 0 or more. An inner node holds minus the number of nodes in
    // its subtree, itself included, which is the step that skips it. In the three-item tree the
    // root gets -5 and node 2 gets -3.
    node.i = -(curNode - icur);
}

// The side code of an edge with both ends on one tile bound: 0 for +x, 2 for +z, 4 for -x, 6 for
// -z, or -1 when there is none. The first match wins.
int BorderSide(const float* a, const float* b, const dtTileWriterParams& params)
{
    auto on = [](float v, float w, float edge)
    { return std::fabs(v - edge) <= kWeldEps && std::fabs(w - edge) <= kWeldEps; };
    if (on(a[0], b[0], params.bmax[0]))
        return 0;
    if (on(a[2], b[2], params.bmax[2]))
        return 2;
    if (on(a[0], b[0], params.bmin[0]))
        return 4;
    if (on(a[2], b[2], params.bmin[2]))
        return 6;
    return -1;
}

// Edge flags of a detail triangle: 1 for each edge on the polygon's outline.
unsigned short OutlineFlags(const float* const* v, const float* polyVerts, int nverts)
{
    unsigned short flags = 0;
    for (int e = 0; e < 3; ++e)
    {
        const float* a = v[e];
        const float* b = v[(e + 1) % 3];
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            float t;
            // Both ends must lie on the same polygon edge; otherwise the triangle edge is a
            // diagonal. The limit is squared, so 1e-8 is a distance of 1e-4. In the fan of a
            // square, triangle 0, 1, 2 gets 1 + 4 = 5 and triangle 0, 2, 3 gets 4 + 16 = 20.
            if (dtDistancePtSegSqr2D(a, &polyVerts[j * 3], &polyVerts[i * 3], t) < 1e-8f &&
                dtDistancePtSegSqr2D(b, &polyVerts[j * 3], &polyVerts[i * 3], t) < 1e-8f)
            {
                flags |= (unsigned short)(1 << (e * 2));
                break;
            }
        }
    }
    return flags;
}
}  // namespace

bool dtWriteTile(const dtTileWriterParams& params, const dtTileWriterPolygon* polys, int polyCount,
                 unsigned char** outData, int* outDataSize)
{
    *outData = nullptr;
    *outDataSize = 0;
    if (polyCount < 0 || polyCount > 0xffff)
        return false;

    int cornerCount = 0;
    int detailVertCount = 0;
    int detailTriCount = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        const dtTileWriterPolygon& p = polys[i];
        if (p.vertCount < 1 || p.vertCount > DT_VERTS_PER_POLYGON || p.area >= DT_MAX_AREAS)
            return false;
        cornerCount += p.vertCount;
        detailVertCount += p.detailVertCount;
        // A polygon without its own triangles is fanned, n - 2 triangles for n corners and none
        // for 1 or 2 corners. The fill loop below must count the same way, or it would not match
        // the array sized here.
        detailTriCount += p.detailTris ? p.detailTriCount : dtMax(0, p.vertCount - 2);
    }

    // Weld the corners.
    TempArray<float> verts(cornerCount * 3);
    TempArray<unsigned short> indices(cornerCount);
    int vertCount = 0;
    for (int i = 0, c = 0; i < polyCount; ++i)
    {
        for (int j = 0; j < polys[i].vertCount; ++j, ++c)
        {
            const float* v = &polys[i].verts[j * 3];
            int found = 0;
            while (found < vertCount && !SamePoint(&verts.data[found * 3], v))
                ++found;
            if (found == vertCount)
            {
                // Checked before adding, so indices stay at 65534 or less and fit 16 bits.
                if (vertCount == 0xffff)
                    return false;
                dtVcopy(&verts.data[vertCount * 3], v);
                ++vertCount;
            }
            indices.data[c] = (unsigned short)found;
        }
    }

    // A binary tree with one polygon per leaf has n leaves and n - 1 inner nodes.
    const int bvNodeCount = params.buildBvTree && polyCount > 0 ? polyCount * 2 - 1 : 0;
    dtMeshHeader header;
    std::memset(&header, 0, sizeof(header));
    header.magic = DT_NAVMESH_MAGIC;
    header.version = DT_NAVMESH_VERSION;
    header.x = params.x;
    header.y = params.y;
    header.reserved = params.reserved;
    header.polyCount = polyCount;
    header.vertCount = vertCount;
    header.detailMeshCount = polyCount;
    header.detailVertCount = detailVertCount;
    header.detailTriCount = detailTriCount;
    header.bvNodeCount = bvNodeCount;
    dtVcopy(header.bmin, params.bmin);
    dtVcopy(header.bmax, params.bmax);
    header.bvQuantFactor = params.cellSize > 0 ? 1.0f / params.cellSize : 1.0f;

    dtTileLayout layout;
    dtCalcTileLayout(header, layout);
    if (layout.size > 0x7fffffff)
        return false;
    unsigned char* data = (unsigned char*)dtAlloc((size_t)layout.size);
    if (data == nullptr)
        return false;
    // Corner and neighbour slots beyond a polygon's vertCount are not written later and stay 0
    // through this.
    std::memset(data, 0, (size_t)layout.size);
    std::memcpy(data, &header, sizeof(header));
    std::memcpy(data + layout.verts, verts.data, sizeof(float) * 3 * (size_t)vertCount);

    dtPoly* outPolys = (dtPoly*)(data + layout.polys);
    dtPolyDetail* outDetails = (dtPolyDetail*)(data + layout.detailMeshes);
    float* outDetailVerts = (float*)(data + layout.detailVerts);
    unsigned short* outTris = (unsigned short*)(data + layout.detailTris);
    int firstCorner = 0;
    int vertBase = 0;
    int triBase = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        const dtTileWriterPolygon& p = polys[i];
        dtPoly& poly = outPolys[i];
        poly.vertCount = (unsigned char)p.vertCount;
        poly.area = p.area;
        poly.flags = p.flags;
        poly.reserved[0] = p.reserved[0];
        poly.reserved[1] = p.reserved[1];
        for (int j = 0; j < p.vertCount; ++j)
            poly.verts[j] = indices.data[firstCorner + j];

        // Neighbours: the polygon with the same edge the other way round.
        for (int j = 0; j < p.vertCount; ++j)
        {
            const unsigned short a = poly.verts[j];
            const unsigned short b = poly.verts[(j + 1) % p.vertCount];
            unsigned short nei = 0;
            // kc is the position in indices of polygon k's first corner. It must advance before k
            // does, and it does so in the loop header, so the skip below cannot leave it behind.
            for (int k = 0, kc = 0; k < polyCount && nei == 0; kc += polys[k].vertCount, ++k)
            {
                // A polygon with two corners would otherwise find its own edge reversed.
                if (k == i)
                    continue;
                for (int e = 0; e < polys[k].vertCount; ++e)
                {
                    if (indices.data[kc + e] == b &&
                        indices.data[kc + (e + 1) % polys[k].vertCount] == a)
                    {
                        // Stored as index plus one, which leaves 0 for no neighbour; polygon 2 is
                        // stored as 3.
                        nei = (unsigned short)(k + 1);
                        break;
                    }
                }
            }
            if (nei == 0)
            {
                // Only an edge that no other polygon shares is given a border code, such as 0x8002
                // on the +z side.
                const int side = BorderSide(&verts.data[a * 3], &verts.data[b * 3], params);
                if (side >= 0)
                    nei = (unsigned short)(DT_EXT_LINK | side);
            }
            poly.neis[j] = nei;
        }

        dtPolyDetail& detail = outDetails[i];
        detail.vertBase = (unsigned int)vertBase;
        detail.triBase = (unsigned int)triBase;
        detail.vertCount = (unsigned short)p.detailVertCount;
        if (p.detailVertCount > 0)
            std::memcpy(&outDetailVerts[vertBase * 3], p.detailVerts,
                        sizeof(float) * 3 * (size_t)p.detailVertCount);
        const int ntris = p.detailTris ? p.detailTriCount : dtMax(0, p.vertCount - 2);
        detail.triCount = (unsigned short)ntris;
        for (int t = 0; t < ntris; ++t)
        {
            unsigned short* tri = &outTris[(triBase + t) * 4];
            if (p.detailTris)
            {
                for (int k = 0; k < 3; ++k)
                    tri[k] = p.detailTris[t * 3 + k];
            }
            else
            {
                tri[0] = 0;
                tri[1] = (unsigned short)(t + 1);
                tri[2] = (unsigned short)(t + 2);
            }
            const float* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = tri[k] < p.vertCount ? &p.verts[tri[k] * 3]
                                            : &p.detailVerts[(tri[k] - p.vertCount) * 3];
            tri[3] = OutlineFlags(v, p.verts, p.vertCount);
        }
        firstCorner += p.vertCount;
        vertBase += p.detailVertCount;
        triBase += ntris;
    }

    if (bvNodeCount > 0)
    {
        TempArray<BvItem> items(polyCount);
        const float q = header.bvQuantFactor;
        for (int i = 0; i < polyCount; ++i)
        {
            const dtTileWriterPolygon& p = polys[i];
            float bmin[3], bmax[3];
            dtVcopy(bmin, &p.verts[0]);
            dtVcopy(bmax, &p.verts[0]);
            for (int j = 1; j < p.vertCount; ++j)
            {
                dtVmin(bmin, &p.verts[j * 3]);
                dtVmax(bmax, &p.verts[j * 3]);
            }
            // Extra detail vertices may lie above or below the corners, so the box must take them
            // in too.
            for (int j = 0; j < p.detailVertCount; ++j)
            {
                dtVmin(bmin, &p.detailVerts[j * 3]);
                dtVmax(bmax, &p.detailVerts[j * 3]);
            }
            BvItem& item = items.data[i];
            for (int a = 0; a < 3; ++a)
            {
                item.bmin[a] = QuantiseDown(
                    (dtClamp(bmin[a], params.bmin[a], params.bmax[a]) - params.bmin[a]) * q);
                item.bmax[a] = QuantiseUp(
                    (dtClamp(bmax[a], params.bmin[a], params.bmax[a]) - params.bmin[a]) * q);
            }
            item.i = i;
        }
        int curNode = 0;
        Subdivide(items.data, 0, polyCount, curNode, (dtBVNode*)(data + layout.bvTree));
    }

    // The arrays go first, because their conversion reads its counts from the header and refuses
    // one already turned foreign.
    if (params.foreignByteOrder)
    {
        dtNavMeshDataSwapEndian(data, (int)layout.size);
        dtNavMeshHeaderSwapEndian(data, (int)layout.size);
    }
    *outData = data;
    *outDataSize = (int)layout.size;
    return true;
}
