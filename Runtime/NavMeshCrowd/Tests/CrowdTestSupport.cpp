/*
 * Builds the small meshes the crowd tests walk on and sets up the engine's classes once around the
 * whole test run. Tiles are written first, and a connection is then added between squares that
 * already exist.
 */
#include "Runtime/NavMeshCrowd/Tests/CrowdTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// The height tests point at live engine objects as terrain data.
class CrowdEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const s_CrowdEnvironment =
    ::testing::AddGlobalTestEnvironment(new CrowdEnvironment);
}  // namespace

dtOffMeshConnectionParams CrowdConnection(float x0, float z0, float x1, float z1)
{
    dtOffMeshConnectionParams params = {};
    params.startPos[0] = x0;
    params.startPos[2] = z0;
    params.endPos[0] = x1;
    params.endPos[2] = z1;
    params.radius = 0.5f;
    params.costOverride = -1;
    params.area = 0;
    params.flags = 1u << 2;
    return params;
}

CrowdTestMesh::CrowdTestMesh() : query(dtCreateNavMeshQuery(mesh, 2048))
{
}

CrowdTestMesh::~CrowdTestMesh()
{
    // This body runs before the base class is destroyed, so the query goes while its mesh still
    // exists.
    dtDestroyNavMeshQuery(query);
}

void CrowdTestMesh::addGrid(int tx, int ty, int n)
{
    addOrFail(WriteNavTile(NavTileParams(tx, ty, 10), NavGridPolys(tx, ty, 10, n)));
}

dtPolyRef CrowdTestMesh::addGapWithConnection()
{
    addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
    addOrFail(WriteNavTile(NavTileParams(2, 0, 10), {NavQuad(20, 0, 30, 10)}));
    const dtPolyRef ref = mesh->addOffMeshConnection(CrowdConnection(9, 5, 21, 5));
    EXPECT_NE(0u, ref);
    return ref;
}
