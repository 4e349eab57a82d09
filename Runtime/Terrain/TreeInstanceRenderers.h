#pragma once
// The renderers of tree instances that the camera's culling and render loop
// treat like any other: LegacyTreeInstanceRenderer draws one mesh-tree
// instance with the prototype's material copies and its own bend, colour and
// squash values; LODTreeInstanceRenderer one mesh renderer of a LOD tree's
// levels, BillboardTreeInstanceRenderer its billboard through the billboard
// batcher. They are placed in their tree renderer's block allocator and never
// deleted one by one.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/IntermediateRenderer.h"

class Material;
class Mesh;
class TerrainTreeRenderer;
struct TreeInstance;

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
    TerrainTreeRenderer& GetOwner() const { return m_Owner; }
    size_t GetInstanceIndex() const { return m_InstanceIndex; }
    // The values of the pass, hashed once filled.
    void SetProperties(const PropertyBlock& block);
    // Light probes: usage 2 with the probe's index, 1 interpolated, 0 none.
    void SetLightProbes(uint32_t usage, int index)
    {
        m_LightProbeUsage = usage;
        m_LightProbeSlot = index;
    }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    // The values drawn with this frame (null: the material's alone).
    void SetCustomProperties(const PropertyBlock* block)
    {
        m_CustomProperties = const_cast<PropertyBlock*>(block);
    }

protected:
    // The mesh's sub-mesh with the own values (the mesh renderers' Render),
    // and a run of nodes through batched mesh drawing.
    void DrawMeshSubset(int subsetIndex, const ChannelAssigns& channels);
    static void DrawMeshNodes(const BatchDescription& batch, const ChannelAssigns& channels);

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

    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        DrawMeshSubset(subsetIndex, channels);
    }
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override
    {
        DrawMeshNodes(batch, channels);
    }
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

// One mesh renderer of a LOD tree's level, at the instance's matrix.
class LODTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    LODTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance, Mesh* mesh,
                            const dynamic_array<PPtr<Material>>& materials, int windRecord,
                            bool noWind);

    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        DrawMeshSubset(subsetIndex, channels);
    }
    // A tree in the wind this frame draws alone.
    bool CanBatch() const override { return !m_HasWind && m_Mesh != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override
    {
        DrawMeshNodes(batch, channels);
    }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Material> GetMaterialID(int index) const override { return m_Materials[size_t(index)]; }
    int GetSubsetIndex(int index) const override { return index; }
    bool QueryBatchMesh(BatchMeshQuery& query) const override
    {
        query.mesh = m_Mesh;
        return m_Mesh != nullptr;
    }

    int GetWindRecord() const { return m_NoWind ? -1 : m_WindRecord; }
    bool HasWind() const { return m_HasWind; }
    bool GetNoWind() const { return m_NoWind; }
    void SetWind(const PropertyBlock* block, bool hasWind)
    {
        SetCustomProperties(block);
        m_HasWind = hasWind;
    }

private:
    const dynamic_array<PPtr<Material>>& m_Materials;
    int m_WindRecord;
    bool m_HasWind = false;
    bool m_NoWind;
};

// A LOD tree's billboard: drawn alone with its instance's values, or with
// others in one batch of the billboard batcher.
class BillboardTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    // Vertex and index totals that close a run of a batch.
    static constexpr uint32_t kRunVertexLimit = 65536;
    static constexpr uint32_t kRunIndexLimit = 32001;

    BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance, int billboardAsset,
                                  int windRecord);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;

    // The batcher's material and mesh of the asset (null when it has none).
    void ApplyBatchMaterialAndMesh(Material* material, Mesh* mesh);
    int GetBillboardAsset() const { return m_BillboardAsset; }
    int GetWindRecord() const { return m_NoWind ? -1 : m_WindRecord; }
    bool GetNoWind() const { return m_NoWind; }
    float GetWindValue() const { return m_WindValue; }
    void SetWind(const PropertyBlock* block, float windValue)
    {
        SetCustomProperties(block);
        m_WindValue = windValue;
    }
    // Where runs of these nodes end: after the node whose vertex and index
    // counts bring a run's sums to a limit (every node alone without batching).
    static void CutRuns(const uint32_t* vertexCounts, const uint32_t* indexCounts, int count,
                        bool batching, dynamic_array<int>& runEnds);

private:
    void DrawAlone(const ChannelAssigns& channels);
    const TreeInstance& Instance() const;

    int m_BillboardAsset;
    int m_WindRecord;
    float m_WindValue = 0.0f;
    bool m_NoWind = true;
};
