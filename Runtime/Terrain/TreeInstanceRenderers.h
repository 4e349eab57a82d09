#pragma once
// The renderers of tree instances that the camera's culling and render loop
// treat like any other: LegacyTreeInstanceRenderer draws one mesh-tree
// instance with the prototype's material copies and its own bend, colour and
// squash values. They are placed in their tree renderer's block allocator and
// never deleted one by one.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Utilities/DynamicArray.h"

class Material;
class Mesh;
class TerrainTreeRenderer;

class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    enum Kind : int32_t
    {
        kMeshTree = 0,
        kLODTreeMesh = 1,
        kLODTreeBillboard = 2,
    };
    TreeIntermediateRenderer(Kind kind, TerrainTreeRenderer& owner, size_t instance, Mesh* mesh);

    int GetLayer() const override;
    Mesh* GetMesh() const override { return m_Mesh; }
    void OnMeshChanged() override {}
    Kind GetKind() const { return m_Kind; }
    size_t GetInstanceIndex() const { return m_InstanceIndex; }
    // The values of the pass, hashed once filled.
    void SetProperties(const PropertyBlock& block);

protected:
    Kind m_Kind;
    TerrainTreeRenderer& m_Owner;
    size_t m_InstanceIndex;
    Mesh* m_Mesh;
};

class LegacyTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance, Mesh* mesh,
                               const dynamic_array<Material*>& materials);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Material> GetMaterialID(int index) const override;
    int GetSubsetIndex(int index) const override { return index; }
    // Each tree bends by its own values: never merged with another.
    bool QueryBatchMesh(BatchMeshQuery& query) const override
    {
        query.mesh = m_Mesh;
        query.meshOverride = true;
        return m_Mesh != nullptr;
    }

private:
    const dynamic_array<Material*>& m_Materials;
};
