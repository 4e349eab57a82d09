#pragma once
// CarveTile: one tile's baked block rebuilt with the obstacles cut out, as a
// new block of the tile format with detail triangles for every new polygon.
// Reads only its inputs and allocates its output, so that jobs can run it at
// once on many tiles; the baked block is never changed.

struct CarveShape;

enum CarveStatus
{
    // Carved: the new block, or none when nothing is left or no memory could be had.
    CARVE_REPLACE = 0,
    // No obstacle cuts the tile: its baked block goes back.
    CARVE_RESTORE = 1,
    // Not a tile block of this format.
    CARVE_INVALID = 2
};

// The shapes in the order the job sorted them; the block is allocated with dtAlloc.
int CarveTile(unsigned char*& data, int& dataSize, const unsigned char* block, int blockSize,
              int shapeCount, const CarveShape* shapes, float walkableHeight, float walkableRadius,
              float tileSize);
