#include <gtest/gtest.h>

#include "Runtime/NavMeshCrowd/HeightMeshQuery.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

namespace
{
// A flat terrain at a fixed height under any point, for a terrain data of our choosing.
struct FlatTerrains : ITerrainManager
{
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& position, const Vector3f&,
                               float& height) override
    {
        if (!terrainData)
            return false;
        height = position.y;
        return true;
    }
};

void AddTriangle(HeightMeshData& mesh, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const int base = (int)mesh.m_Vertices.size();
    mesh.m_Vertices.push_back(a);
    mesh.m_Vertices.push_back(b);
    mesh.m_Vertices.push_back(c);
    for (int k = 0; k < 3; ++k)
        mesh.m_Indices.push_back(base + k);
}

void Bound(HeightMeshData& mesh)
{
    Vector3f mn = mesh.m_Vertices[0], mx = mn;
    for (size_t i = 0; i < mesh.m_Vertices.size(); ++i)
    {
        mn = Min(mn, mesh.m_Vertices[i]);
        mx = Max(mx, mesh.m_Vertices[i]);
    }
    mesh.m_Bounds = AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
}

// A flat square at height y over [-5, 5] in x and z, with a one-leaf tree.
HeightMeshData Floor(float y, bool tree)
{
    HeightMeshData mesh;
    AddTriangle(mesh, Vector3f(-5, y, -5), Vector3f(-5, y, 5), Vector3f(5, y, 5));
    AddTriangle(mesh, Vector3f(-5, y, -5), Vector3f(5, y, 5), Vector3f(5, y, -5));
    Bound(mesh);
    if (tree)
    {
        mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(-6, -1, -6), Vector3f(6, 6, 6), -2, 0});
        mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(-5, y, -5), Vector3f(5, y, 5), 0, 2});
    }
    return mesh;
}
}  // namespace

TEST(HeightMeshQuery, HighestSurfaceBelowTheSamplingStart)
{
    // Climb 0.9 x 1.05 above the point; cell size 0.3.
    HeightMeshQuery query;
    query.Init(0.9f * 1.05f, 0.3f);
    std::vector<HeightMeshData> meshes;
    meshes.push_back(Floor(0, true));
    meshes.push_back(Floor(3, false));  // a bridge far above
    HeightMeshData slope;
    AddTriangle(slope, Vector3f(10, 0, -5), Vector3f(10, 0, 5), Vector3f(20, 1, 0));
    Bound(slope);
    meshes.push_back(slope);
    query.AddHeightData(1, &meshes, nullptr);

    const struct
    {
        Vector3f point;
        bool found;
        float y;
    } cases[] = {
        {Vector3f(1, 0, 1), true, 0.0f},        // on the floor
        {Vector3f(1, 0.5f, 1), true, 0.0f},     // above it, within the climb
        {Vector3f(1, 1.5f, 1), true, 0.0f},     // under the bridge: the bridge is too high
        {Vector3f(1, 2.8f, 1), true, 3.0f},     // on the bridge
        {Vector3f(15, 0.5f, 0), true, 0.53f},   // slope: highest y within 0.3 of x 15
        {Vector3f(40, 0.5f, 40), false, 0.5f},  // nothing below
    };
    for (const auto& c : cases)
    {
        Vector3f p = c.point;
        EXPECT_EQ(c.found, query.SetPositionHeight(p)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.y, p.y, 1e-5f) << c.point.x << "," << c.point.y;
    }

    query.RemoveHeightData(1);
    Vector3f p(1, 0.5f, 1);
    EXPECT_FALSE(query.SetPositionHeight(p));
    EXPECT_EQ(0.5f, p.y);
}

TEST(HeightMeshQuery, TheSurfaceNearerTheStartWinsOverATerrain)
{
    FlatTerrains terrains;
    SetITerrainManager(&terrains);
    HeightMeshQuery query;
    query.Init(1.0f, 0.3f);
    // The height mesh 0.1 below the sampling start, the terrain 0.3 below it.
    std::vector<HeightMeshData> meshes;
    meshes.push_back(Floor(0.9f, true));
    Object* terrainData =
        CreateObjectFromClassID(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, terrainData);
    std::vector<HeightmapData> maps;
    maps.push_back(HeightmapData{Vector3f(0, 0.7f, 0), PPtr<Object>(terrainData)});
    query.AddHeightData(1, &meshes, &maps);
    Vector3f p(0, 0, 0);
    EXPECT_TRUE(query.SetPositionHeight(p));
    EXPECT_FLOAT_EQ(0.9f, p.y);
    // Without the mesh the terrain answers; without the terrain manager nothing does.
    query.AddHeightData(1, nullptr, &maps);
    p = Vector3f(0, 0, 0);
    EXPECT_TRUE(query.SetPositionHeight(p));
    EXPECT_FLOAT_EQ(0.7f, p.y);
    SetITerrainManager(nullptr);
    p = Vector3f(0, 0, 0);
    EXPECT_FALSE(query.SetPositionHeight(p));
    DestroySingleObject(terrainData);
}

TEST(HeightMeshQuery, AHeightMeshPointingOutsideItsArraysIsLeftOut)
{
    HeightMeshData badIndex = Floor(0, true);
    badIndex.m_Indices[4] = 6;
    HeightMeshData badLeaf = Floor(0, true);
    badLeaf.m_Nodes[1].n = 3;
    HeightMeshData badSkip = Floor(0, true);
    badSkip.m_Nodes[0].i = -3;
    HeightMeshData negativeIndex = Floor(0, false);
    negativeIndex.m_Indices[0] = -1;
    for (const HeightMeshData* bad : {&badIndex, &badLeaf, &badSkip, &negativeIndex})
    {
        EXPECT_FALSE(IsHeightMeshUsable(*bad));
        HeightMeshQuery query;
        query.Init(1.0f, 0.3f);
        std::vector<HeightMeshData> meshes;
        meshes.push_back(*bad);
        meshes.push_back(Floor(-0.5f, false));  // the surface's other mesh still counts
        query.AddHeightData(7, &meshes, nullptr);
        Vector3f p(0, 0, 0);
        EXPECT_TRUE(query.SetPositionHeight(p));
        EXPECT_FLOAT_EQ(-0.5f, p.y);
    }
    EXPECT_TRUE(IsHeightMeshUsable(Floor(0, true)));
}
