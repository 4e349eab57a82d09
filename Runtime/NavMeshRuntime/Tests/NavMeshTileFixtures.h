#pragma once
// Tiles from squares, written with the tile writer: shared by the navigation
// tests, the tile fuzz target and the benchmarks.

#include <vector>

#include "Runtime/NavMeshRuntime/NavMeshTileWriter.h"

// The xz rectangle [x0, x1] x [z0, z1] at height y, in the mesh's winding.
dtTileWriterPolygon NavQuad(float x0, float z0, float x1, float z1, float y = 0,
                            unsigned char area = 0, unsigned int flags = 1);

// A tile of cell (tx, ty) with the given size, its bounds from y -1 to 1, cell size 0.3.
dtTileWriterParams NavTileParams(int tx, int ty, float tileSize, bool bvTree = true);

// The written block, owned by the vector; empty when the writer refuses.
std::vector<unsigned char> WriteNavTile(const dtTileWriterParams& params,
                                        const std::vector<dtTileWriterPolygon>& polys);
