/*
 * Works out where the arrays of a tile block lie and reverses the byte order of such a block in
 * place. The layout comes from the header's counts, and the array conversion walks the block by
 * it. That conversion reads its counts from a native header, so a foreign block needs its header
 * converted first and its arrays second, while a native block being turned foreign needs its
 * arrays converted first.
 */
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"

#include <cstring>

namespace
{
// The native magic and version as they read with their bytes reversed: version 16, 0x00000010,
// becomes 0x10000000.
const unsigned int kForeignMagic = 0x56414E44;
const int kForeignVersion = 0x10000000;

void SwapBytes(unsigned char* p, int n)
{
    for (int i = 0; i < n / 2; ++i)
    {
        const unsigned char t = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = t;
    }
}

void SwapWords(unsigned char* p, int64_t words, int size)
{
    for (int64_t i = 0; i < words; ++i)
        SwapBytes(p + i * size, size);
}
}  // namespace

bool dtCalcTileLayout(const dtMeshHeader& h, dtTileLayout& layout)
{
    if (h.polyCount < 0 || h.vertCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0)
        return false;
    // The products are 64-bit, so 32-bit counts cannot overflow them. For 4 vertices, 1 polygon, 1
    // detail mesh, 2 detail triangles and 1 BV node the arrays start at 72, 120, 152, 164, 164 and
    // 180, and the size is 196.
    layout.verts = sizeof(dtMeshHeader);
    layout.polys = layout.verts + 12 * (int64_t)h.vertCount;
    layout.detailMeshes = layout.polys + (int64_t)sizeof(dtPoly) * h.polyCount;
    layout.detailVerts = layout.detailMeshes + (int64_t)sizeof(dtPolyDetail) * h.detailMeshCount;
    layout.detailTris = layout.detailVerts + 12 * (int64_t)h.detailVertCount;
    layout.bvTree = layout.detailTris + 8 * (int64_t)h.detailTriCount;
    layout.size = layout.bvTree + (int64_t)sizeof(dtBVNode) * h.bvNodeCount;
    return true;
}

bool dtNavMeshHeaderSwapEndian(unsigned char* data, int dataSize)
{
    if (data == nullptr || dataSize < (int)sizeof(dtMeshHeader))
        return false;
    unsigned int magic;
    int version;
    std::memcpy(&magic, data, 4);
    std::memcpy(&version, data + 4, 4);
    const bool native = magic == DT_NAVMESH_MAGIC && version == DT_NAVMESH_VERSION;
    const bool foreign = magic == kForeignMagic && version == kForeignVersion;
    if (!native && !foreign)
        return false;
    SwapWords(data, sizeof(dtMeshHeader) / 4, 4);
    return true;
}

bool dtNavMeshDataSwapEndian(unsigned char* data, int dataSize)
{
    if (data == nullptr || dataSize < (int)sizeof(dtMeshHeader))
        return false;
    dtMeshHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
        return false;
    dtTileLayout layout;
    // The exact size match keeps the swaps below inside the block.
    if (!dtCalcTileLayout(header, layout) || layout.size != dataSize)
        return false;

    SwapWords(data + layout.verts, 3 * (int64_t)header.vertCount, 4);
    for (int i = 0; i < header.polyCount; ++i)
    {
        unsigned char* poly = data + layout.polys + i * (int64_t)sizeof(dtPoly);
        SwapWords(poly, 2 * DT_VERTS_PER_POLYGON, 2);
        // The four single bytes after the flags have no byte order and stay as they are.
        SwapBytes(poly + 24, 4);
    }
    for (int i = 0; i < header.detailMeshCount; ++i)
    {
        unsigned char* detail = data + layout.detailMeshes + i * (int64_t)sizeof(dtPolyDetail);
        SwapWords(detail, 2, 4);
        SwapWords(detail + 8, 2, 2);
    }
    SwapWords(data + layout.detailVerts, 3 * (int64_t)header.detailVertCount, 4);
    SwapWords(data + layout.detailTris, 4 * (int64_t)header.detailTriCount, 2);
    for (int i = 0; i < header.bvNodeCount; ++i)
    {
        unsigned char* node = data + layout.bvTree + i * (int64_t)sizeof(dtBVNode);
        SwapWords(node, 6, 2);
        SwapBytes(node + 12, 4);
    }
    return true;
}
