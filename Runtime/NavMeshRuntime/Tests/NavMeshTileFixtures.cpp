/*
 * Builds navigation tiles in memory: NavQuad and NavTileParams zero their structs before filling
 * them, so fields not set there reach the writer as zero, and WriteNavTile turns both into a block
 * of bytes.
 */
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"

dtTileWriterPolygon NavQuad(float x0, float z0, float x1, float z1, float y, unsigned char area,
                            unsigned int flags)
{
    dtTileWriterPolygon p;
    std::memset(&p, 0, sizeof(p));
    const float corners[4][3] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    std::memcpy(p.verts, corners, sizeof(corners));
    p.vertCount = 4;
    p.area = area;
    p.flags = flags;
    return p;
}

dtTileWriterParams NavTileParams(int tx, int ty, float tileSize, bool bvTree)
{
    dtTileWriterParams params;
    std::memset(&params, 0, sizeof(params));
    params.x = tx;
    params.y = ty;
    // Tile 2 of size 10 spans 20 to 30 and tile -1 spans -10 to 0, so neighbouring tiles meet at a
    // shared edge.
    params.bmin[0] = tx * tileSize;
    params.bmin[1] = -1;
    params.bmin[2] = ty * tileSize;
    params.bmax[0] = (tx + 1) * tileSize;
    params.bmax[1] = 1;
    params.bmax[2] = (ty + 1) * tileSize;
    params.cellSize = 0.3f;
    params.buildBvTree = bvTree;
    return params;
}

std::vector<unsigned char> WriteNavTile(const dtTileWriterParams& params,
                                        const std::vector<dtTileWriterPolygon>& polys)
{
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtWriteTile(params, polys.data(), (int)polys.size(), &data, &size))
        return {};
    // The bytes are copied first, since the writer's buffer has to go back through dtFree.
    std::vector<unsigned char> block(data, data + size);
    dtFree(data);
    return block;
}
