#pragma once
// Tiles for the navigation tests, written with the tile writer from squares.

#include <vector>

#include "Runtime/NavMesh/MeshRuntime/NavMesh.h"
#include "Runtime/NavMesh/MeshRuntime/NavMeshTileWriter.h"

// Installs the hooks of the tests (the engine's allocator under the AI label).
void NavInstallTestAllocator();

// The xz rectangle [x0, x1] x [z0, z1] at height y, in the mesh's winding.
dtTileWriterPolygon NavQuad(float x0, float z0, float x1, float z1, float y = 0,
                            unsigned char area = 0, unsigned int flags = 1);

// A tile of cell (tx, ty) with the given size, its bounds from y -1 to 1.
dtTileWriterParams NavTileParams(int tx, int ty, float tileSize, bool bvTree = true);

// The written block, owned by the vector.
std::vector<unsigned char> WriteNavTile(const dtTileWriterParams& params,
                                        const std::vector<dtTileWriterPolygon>& polys);

// An n x n grid of squares filling cell (tx, ty).
std::vector<dtTileWriterPolygon> NavGridPolys(int tx, int ty, float tileSize, int n, float y = 0);

// A mesh of tile size 10, cell size 0.3, walkable radius 0.5 and climb 0.9.
NavMeshParams NavTestParams();

// A mesh whose tiles come from the test: adds each block (the mesh frees it).
struct NavTestMesh
{
    NavTestMesh();
    explicit NavTestMesh(const NavMeshParams& params);
    ~NavTestMesh();
    NavTestMesh(const NavTestMesh&) = delete;
    NavTestMesh& operator=(const NavTestMesh&) = delete;

    dtStatus add(const std::vector<unsigned char>& block, unsigned int surfaceId = 1,
                 dtTileRef* ref = nullptr);
    dtTileRef addOrFail(const std::vector<unsigned char>& block, unsigned int surfaceId = 1);

    dtNavMesh* mesh;
};

// The reference of the polygon under (x, z) (within half a unit of height), 0 when none.
dtPolyRef NavPolyAt(const dtNavMesh& mesh, float x, float z, float y = 0);

// Counts the links of a polygon or connection, and those pointing at target.
int NavLinkCount(const dtNavMesh& mesh, dtPolyRef owner, dtPolyRef target = 0);
