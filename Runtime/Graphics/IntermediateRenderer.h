#pragma once
// One-frame renderers: draws without a renderer component (canvas batches,
// meshes submitted by code). Each carries a fixed world matrix, bounds, one
// material, a layer and shadow flags, and lives in one camera's list (drawn by
// that camera only) or the renderer scene's (drawn by every camera) until that
// list is truncated, which deletes it. Main thread only.

#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Mesh/MeshUserList.h"
#include "Runtime/Shaders/PropertyBlock.h"

class Camera;
class Mesh;

class IntermediateRenderer : public BaseRenderer, public MeshRenderUser
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Layer 32 or more is stored as 0. The transform info is final afterwards.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Material> material,
                    int layer, int castShadows, bool receiveShadows);
    // The same for a matrix that only translates: unscaled, the world box the
    // local one moved (what the general form finds, without its steps).
    void InitializeTranslated(const Vector3f& translation, const AABB& localBounds,
                              PPtr<Material> material, int layer, int castShadows,
                              bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterialID(int) const override { return m_Material; }
    void UpdateTransformInfo() override {}
    uint32_t GetLayerMask() const { return 1u << (static_cast<uint32_t>(m_Layer) % 32u); }
    virtual Mesh* GetMesh() const { return nullptr; }

    // The values drawn with, on top of the material's; hashed once filled.
    PropertyBlock& GetProperties() { return m_Properties; }
    void PropertiesChanged();
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }

    void OnMeshBoundsChanged() override {}

protected:
    // Material, layer, shadow flags; visible and final.
    void SetDrawState(PPtr<Material> material, int layer, int castShadows, bool receiveShadows);

    MeshUserNode m_MeshNode;
    PPtr<Material> m_Material;
    PropertyBlock m_Properties;
    int m_Layer = 0;
};

// Made from its pool by the add operations below (never with new or in other
// memory): deleting it gives the block back.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MemoryPool* GetOwningPool() const override;

    // A submesh outside the mesh's range becomes 0.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                    PPtr<Material> material, int layer, int castShadows, bool receiveShadows,
                    int subMesh);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMesh; }
    Mesh* GetMesh() const override { return m_Mesh; }
    // The mesh is going away: nothing is drawn afterwards.
    void OnMeshChanged() override { m_Mesh = nullptr; }

private:
    Mesh* m_Mesh = nullptr;
    int m_SubMesh = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder final : public MeshIntermediateRenderer
{
public:
    MemoryPool* GetOwningPool() const override;
    uint16_t GetCustomSortOrder() const override { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = static_cast<uint16_t>(order); }

private:
    uint16_t m_SortingOrder = 0;
};

// Made and listed for one frame: in the camera's own list, or the renderer
// scene's for every camera when camera is null. The local bounds are the
// mesh's, or a zero box without a mesh.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      PPtr<Material> material, int layer,
                                                      int castShadows, bool receiveShadows,
                                                      int subMesh, Camera* camera);
// The same with given local bounds and a sorting order, which keeps its low 16 bits.
MeshIntermediateRendererWithDistanceSortingOrder*
AddMeshIntermediateRendererWithSortingOrder(const Matrix4x4f& matrix, Mesh* mesh, int sortingOrder,
                                            const AABB& localBounds, PPtr<Material> material,
                                            int layer, int castShadows, bool receiveShadows,
                                            int subMesh, Camera* camera);
// Lists a made renderer as above, with its world bounds.
void AddIntermediateRenderer(IntermediateRenderer& renderer, Camera* camera);

// The pools the two kinds of one-frame mesh renderers come from (64 KiB
// bubbles), from start-up to shutdown.
MemoryPool& GetMeshIntermediateRendererPool();
MemoryPool& GetMeshIntermediateRendererWithSortingOrderPool();
