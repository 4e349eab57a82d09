#pragma once
// Meshes and connections for the crowd tests.

#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

// A one-way connection from (x0, z0) to (x1, z1) at height 0, radius 0.5, flags 4.
dtOffMeshConnectionParams CrowdConnection(float x0, float z0, float x1, float z1);

// A mesh with a query of 2048 nodes.
struct CrowdTestMesh : NavTestMesh
{
    CrowdTestMesh();
    ~CrowdTestMesh();

    // n x n squares filling tile (tx, ty), flags 1.
    void addGrid(int tx, int ty, int n);
    // Two 10 x 10 squares in cells 0 and 2 with a connection from (9, 5) to (21, 5).
    dtPolyRef addGapWithConnection();

    dtNavMeshQuery* query;
    dtQueryFilter filter;
};
