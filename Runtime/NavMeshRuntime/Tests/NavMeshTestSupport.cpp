/*
 * Installs the engine's allocator for navigation memory and gives the tests grids, meshes and
 * lookups to work with. The registered environment sets the hooks before the first test and clears
 * them after the last. NavTestMesh owns one mesh: add copies a block into memory from the hooks
 * and hands it over, and NavPolyAt and NavLinkCount then read the result through references.
 */
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"

namespace
{
void* NavTestAlloc(size_t size)
{
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void* NavTestRealloc(void* ptr, size_t size)
{
    // Alignment and label match NavTestAlloc, so NavTestFree can release a block from either.
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void NavTestFree(void* ptr)
{
    FreeWithLabel(ptr, kMemAI);
}

// Every navigation block of the tests comes from the engine's allocator.
class NavAllocatorEnvironment : public ::testing::Environment
{
    void SetUp() override { NavInstallTestAllocator(); }
    void TearDown() override { dtSetAllocator(nullptr, nullptr, nullptr, nullptr, nullptr); }
};

// Runs during static initialisation, ahead of the tests. Google Test takes ownership of the
// environment, so nothing deletes it here.
[[maybe_unused]] ::testing::Environment* const s_NavAllocator =
    ::testing::AddGlobalTestEnvironment(new NavAllocatorEnvironment);
}  // namespace

void NavInstallTestAllocator()
{
    dtSetAllocator(NavTestAlloc, NavTestFree, NavTestAlloc, NavTestFree, NavTestRealloc);
}

std::vector<dtTileWriterPolygon> NavGridPolys(int tx, int ty, float tileSize, int n, float y)
{
    std::vector<dtTileWriterPolygon> polys;
    const float step = tileSize / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            const float x0 = tx * tileSize + i * step;
            const float z0 = ty * tileSize + j * step;
            // The last column and row end on the cell border itself: with n = 3 and size 10, x0 +
            // step could miss 10 by rounding, and the edge would not match the next tile's.
            polys.push_back(NavQuad(x0, z0, i + 1 == n ? (tx + 1) * tileSize : x0 + step,
                                    j + 1 == n ? (ty + 1) * tileSize : z0 + step, y));
        }
    return polys;
}

NavMeshParams NavTestParams()
{
    NavMeshParams params;
    params.tileSize = 10;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.9f;
    params.cellSize = 0.3f;
    return params;
}

NavTestMesh::NavTestMesh() : NavTestMesh(NavTestParams())
{
}

NavTestMesh::NavTestMesh(const NavMeshParams& params) : mesh(dtCreateNavMesh())
{
    // A constructor can't use the fatal asserts, so a failed init is recorded and the test goes
    // on.
    EXPECT_EQ(DT_SUCCESS, mesh->init(params));
}

NavTestMesh::~NavTestMesh()
{
    dtDestroyNavMesh(mesh);
}

dtStatus NavTestMesh::add(const std::vector<unsigned char>& block, unsigned int surfaceId,
                          dtTileRef* ref)
{
    unsigned char* data = (unsigned char*)dtAlloc(block.size() ? block.size() : 1);
    std::memcpy(data, block.data(), block.size());
    const dtStatus status =
        mesh->addTile(data, (int)block.size(), DT_TILE_FREE_DATA, surfaceId, ref);
    // The mesh owns the copy only once the tile is in; after a failure it is still ours to free.
    if (dtStatusFailed(status))
        dtFree(data);
    return status;
}

dtTileRef NavTestMesh::addOrFail(const std::vector<unsigned char>& block, unsigned int surfaceId)
{
    dtTileRef ref = 0;
    EXPECT_EQ(DT_SUCCESS, add(block, surfaceId, &ref));
    return ref;
}

dtPolyRef NavPolyAt(const dtNavMesh& mesh, float x, float z, float y)
{
    const float center[3] = {x, y, z};
    // Narrow in x and z, so a point well inside a square can't pick up its neighbours.
    const float extents[3] = {0.01f, 0.5f, 0.01f};
    return mesh.findNearestPoly(center, extents, nullptr);
}

int NavLinkCount(const dtNavMesh& mesh, dtPolyRef owner, dtPolyRef target)
{
    int n = 0;
    for (const dtLink* link = mesh.getFirstLink(owner); link; link = mesh.getNextLink(link))
        if (target == 0 || link->ref == target)
            ++n;
    return n;
}
