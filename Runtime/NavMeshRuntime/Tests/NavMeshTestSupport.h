#pragma once
// Tiles for the navigation tests, written with the tile writer from squares.

#include <vector>

#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

// Installs the hooks of the tests (the engine's allocator under the AI label).
void NavInstallTestAllocator();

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
