#pragma once
// Writes tile blocks from convex polygons: vertices welded, neighbours found by
// shared edges, border codes for edges on the tile bounds, detail triangles
// (a fan unless the polygon brings its own) with their outline flags, and an
// optional BV tree, in either byte order. The tests build their tiles with it,
// and carving writes its rebuilt tiles through it.

#include "Runtime/NavMeshRuntime/NavMeshTileData.h"

struct dtTileWriterPolygon
{
    // Corners in the mesh's winding: turn(a, b, c) > 0 at every corner, with
    // turn(a, b, c) = (b.z - a.z)(c.x - a.x) - (b.x - a.x)(c.z - a.z).
    float verts[DT_VERTS_PER_POLYGON * 3];
    int vertCount;
    unsigned char area;
    unsigned int flags;
    // Extra detail vertices (3 floats each) and detail triangles (three local
    // indices each: below vertCount a corner, else an extra vertex).
    const float* detailVerts;
    int detailVertCount;
    const unsigned short* detailTris;
    int detailTriCount;
    // Bytes 30 and 31 of the stored polygon.
    unsigned char reserved[2];
};

struct dtTileWriterParams
{
    int x;
    int y;
    float bmin[3];
    float bmax[3];
    // The BV tree's unit; its quantisation factor is 1 / cellSize.
    float cellSize;
    bool buildBvTree;
    bool foreignByteOrder;
    unsigned int reserved;
};

// The block comes from dtAlloc (so the mesh may own it with DT_TILE_FREE_DATA).
// False for a polygon with no or more than 6 corners, an area of 32 or more, or
// more than 65535 distinct vertices.
bool dtWriteTile(const dtTileWriterParams& params, const dtTileWriterPolygon* polys, int polyCount,
                 unsigned char** outData, int* outDataSize);
