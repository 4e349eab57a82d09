// One-frame mesh renderers from their pools: what they keep of their
// arguments, which list takes them and when it deletes them, a mesh destroyed
// before its renderer, and the pools' blocks reused frame after frame.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Utilities/MemoryPool.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/Tests/PooledRendererState.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// A mesh of two sub-meshes with its bounds from (-1, 0, 2) to (3, 4, 6).
Mesh& NewTwoPartMesh()
{
    Mesh& mesh = *NewObjectOfClass<Mesh>();
    const Vector3f vertices[] = {Vector3f(-1, 0, 2), Vector3f(3, 4, 6), Vector3f(0, 1, 3)};
    mesh.SetVertices(vertices, 3);
    mesh.SetSubMeshCount(2, false);
    const int32_t triangle[] = {0, 1, 2};
    mesh.SetTrianglesChecked(triangle, 3, 0);
    mesh.SetTrianglesChecked(triangle, 3, 1);
    mesh.RecalculateBounds();
    return mesh;
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

class MeshIntermediateRendererTest : public CameraScene
{
protected:
    ~MeshIntermediateRendererTest() override { GetRendererScene().ClearIntermediateRenderers(); }
};

TEST_F(MeshIntermediateRendererTest, ArgumentsOutsideTheirRangesAreStoredAsZero)
{
    Mesh& mesh = NewTwoPartMesh();
    const struct
    {
        int layer;
        int subMesh;
        int storedLayer;
        uint32_t mask;
        int storedSubMesh;
    } cases[] = {{31, 1, 31, 0x80000000u, 1}, {40, -1, 0, 1u, 0}, {-3, 2, 0, 1u, 0}};
    for (const auto& c : cases)
    {
        MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
            Identity(), &mesh, PPtr<Material>(), c.layer, 1, true, c.subMesh, nullptr);
        EXPECT_EQ(renderer->GetLayer(), c.storedLayer);
        EXPECT_EQ(renderer->GetLayerMask(), c.mask);
        EXPECT_EQ(renderer->GetSubsetIndex(5), c.storedSubMesh);
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMesh(), &mesh);
    }
    // The mesh's local bounds, or a zero box without a mesh.
    MeshIntermediateRenderer* withMesh =
        AddMeshIntermediateRenderer(Identity(), &mesh, PPtr<Material>(), 0, 0, false, 0, nullptr);
    AABB bounds;
    withMesh->GetWorldAABB(bounds);
    EXPECT_EQ(bounds.GetMin().x, -1.0f);
    EXPECT_EQ(bounds.GetMax().z, 6.0f);
    MeshIntermediateRenderer* empty = AddMeshIntermediateRenderer(
        Identity(), nullptr, PPtr<Material>(), 0, 0, false, -1, nullptr);
    empty->GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Extent.x, 0.0f);
    EXPECT_FALSE(empty->CanBatch());
    EXPECT_EQ(empty->GetSubsetIndex(0), -1);  // kept as given without a mesh

    // The sorting order keeps its low 16 bits.
    auto* sorted = AddMeshIntermediateRendererWithSortingOrder(
        Identity(), &mesh, 70000, AABB::zero, PPtr<Material>(), 0, 0, false, 0, nullptr);
    EXPECT_EQ(sorted->GetCustomSortOrder(), 4464);
    GetRendererScene().ClearIntermediateRenderers();
    DestroySingleObject(&mesh);
}

TEST_F(MeshIntermediateRendererTest, TheCamerasListOrTheScenesTakesItUntilItIsTruncated)
{
    Camera& camera = NewCamera();
    RendererScene& scene = GetRendererScene();
    const size_t sceneBefore = scene.GetIntermediateRenderers().size();
    MeshIntermediateRenderer* own =
        AddMeshIntermediateRenderer(Identity(), nullptr, PPtr<Material>(), 0, 0, false, 0, &camera);
    AddMeshIntermediateRenderer(Identity(), nullptr, PPtr<Material>(), 0, 0, false, 0, nullptr);
    ASSERT_EQ(camera.GetIntermediateRenderers().size(), 1u);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetEntries()[0].renderer, own);
    EXPECT_EQ(scene.GetIntermediateRenderers().size(), sceneBefore + 1);

    // The end of the frame deletes what a camera that did not render holds;
    // the block goes back to the pool and is the next one handed out.
    DeleteUnrenderedCameraIntermediateRenderers();
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
    MeshIntermediateRenderer* again =
        AddMeshIntermediateRenderer(Identity(), nullptr, PPtr<Material>(), 0, 0, false, 0, &camera);
    EXPECT_EQ(again, own);
    // After the frame is presented the scene's list is emptied.
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(scene.GetIntermediateRenderers().size(), 0u);
    // A null entry is skipped; truncating an empty list does nothing.
    camera.GetIntermediateRenderers().PushBack({nullptr, 0, -1, 0, 0, false, false}, AABB::zero);
    camera.GetIntermediateRenderers().Truncate(0);
    camera.GetIntermediateRenderers().Truncate(0);
    camera.GetIntermediateRenderers().Truncate(0);
    EXPECT_TRUE(camera.GetIntermediateRenderers().empty());
}

TEST_F(MeshIntermediateRendererTest, AMeshDestroyedFirstLeavesARendererThatDrawsNothing)
{
    Mesh& mesh = NewTwoPartMesh();
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Identity(), &mesh, PPtr<Material>(), 0, 0, false, 1, nullptr);
    ASSERT_TRUE(renderer->CanBatch());
    DestroySingleObject(&mesh);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_FALSE(renderer->CanBatch());
    // Deleting it afterwards touches no mesh.
    GetRendererScene().ClearIntermediateRenderers();
}

// A block given back dirty and taken again: what the renderer does not get
// from its arguments comes from its defaults, not from the block.
TEST_F(MeshIntermediateRendererTest, ARendererInAReusedDirtyBlockStartsFromItsDefaults)
{
    for (int sorted = 0; sorted < 2; ++sorted)
    {
        MemoryPool& pool = sorted ? GetMeshIntermediateRendererWithSortingOrderPool()
                                  : GetMeshIntermediateRendererPool();
        void* block = pool.Allocate(sizeof(MeshIntermediateRendererWithDistanceSortingOrder));
        std::memset(block, 0xA5, sizeof(MeshIntermediateRendererWithDistanceSortingOrder));
        pool.Deallocate(block);
        MeshIntermediateRenderer* renderer =
            sorted
                ? AddMeshIntermediateRendererWithSortingOrder(
                      Identity(), nullptr, 7, AABB::zero, PPtr<Material>(), 0, 0, false, 0, nullptr)
                : AddMeshIntermediateRenderer(Identity(), nullptr, PPtr<Material>(), 0, 0, false, 0,
                                              nullptr);
        ASSERT_EQ(static_cast<void*>(renderer), block) << sorted;
        for (int which = 0; which < 2; ++which)
        {
            EXPECT_EQ(renderer->GetLightmapIndex(which), kLightmapIndexNone) << sorted;
            EXPECT_EQ(renderer->GetLightmapST(which), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)) << sorted;
        }
        EXPECT_EQ(renderer->GetReflectionProbeUsage(), 0) << sorted;
        EXPECT_EQ(renderer->GetLightProbeUsage(), 0u) << sorted;
        EXPECT_EQ(renderer->GetLightProbeSlot(), -1) << sorted;
        EXPECT_EQ(renderer->GetProbeAnchor().GetInstanceID(), 0) << sorted;
        EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u) << sorted;
        EXPECT_EQ(renderer->GetPropertyBlock(), nullptr) << sorted;
        EXPECT_TRUE(renderer->GetProperties().IsEmpty()) << sorted;
        EXPECT_EQ(renderer->GetCustomSortOrder(), sorted ? 7 : 0) << sorted;
        // Deleting it unlinks and frees only what it made.
        GetRendererScene().ClearIntermediateRenderers();
    }
}

// The same renderer made in a block given back dirty and in a clean one: no
// member takes its value from the block.
TEST_F(MeshIntermediateRendererTest, ARendererInADirtyBlockEqualsOneInACleanBlock)
{
    Mesh& mesh = NewTwoPartMesh();
    Matrix4x4f matrix = Identity();
    matrix.Get(0, 0) = 2.0f;
    matrix.Get(1, 3) = 5.0f;
    constexpr size_t kBlockSize = sizeof(MeshIntermediateRendererWithDistanceSortingOrder);
    for (int sorted = 0; sorted < 2; ++sorted)
    {
        SCOPED_TRACE(sorted);
        MemoryPool& pool = sorted ? GetMeshIntermediateRendererWithSortingOrderPool()
                                  : GetMeshIntermediateRendererPool();
        MeshIntermediateRenderer* made[2] = {};
        const int fills[2] = {0xA5, 0x00};
        for (int i = 0; i < 2; ++i)
        {
            void* block = pool.Allocate(kBlockSize);
            std::memset(block, fills[i], kBlockSize);
            pool.Deallocate(block);
            made[i] = sorted ? AddMeshIntermediateRendererWithSortingOrder(
                                   matrix, &mesh, 7, mesh.GetBounds(), PPtr<Material>(), 3, 2,
                                   false, 1, nullptr)
                             : AddMeshIntermediateRenderer(matrix, &mesh, PPtr<Material>(), 3, 2,
                                                           false, 1, nullptr);
            ASSERT_EQ(static_cast<void*>(made[i]), block);
        }
        ExpectSameRendererState(*made[0], *made[1]);
        GetRendererScene().ClearIntermediateRenderers();
    }
    DestroySingleObject(&mesh);
}

TEST_F(MeshIntermediateRendererTest, TenThousandRenderersAFrameReuseThePoolsBlocks)
{
    MemoryPool& pool = GetMeshIntermediateRendererPool();
    MemoryPool& sortedPool = GetMeshIntermediateRendererWithSortingOrderPool();
    size_t bubbles = 0;
    size_t sortedBubbles = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        for (int i = 0; i < 10000; ++i)
        {
            if (i % 2 == 0)
                AddMeshIntermediateRenderer(Identity(), nullptr, PPtr<Material>(), i % 32, 0, false,
                                            0, nullptr);
            else
                AddMeshIntermediateRendererWithSortingOrder(
                    Identity(), nullptr, i, AABB::zero, PPtr<Material>(), 0, 0, false, 0, nullptr);
        }
        GetRendererScene().ClearIntermediateRenderers();
        if (frame == 0)
        {
            bubbles = pool.GetBubbleCount();
            sortedBubbles = sortedPool.GetBubbleCount();
            EXPECT_EQ(pool.GetBubbleSize(), 65536);
        }
    }
    EXPECT_EQ(pool.GetBubbleCount(), bubbles);
    EXPECT_EQ(sortedPool.GetBubbleCount(), sortedBubbles);
}
}  // namespace
