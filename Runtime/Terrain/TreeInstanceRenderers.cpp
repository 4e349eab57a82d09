/*
 * Draws tree instances for the render loop, either as meshes or as billboards. A renderer is first
 * bound to its owner and an instance index; the material, mesh and wind values are set on it
 * later, and the draw calls read them. Mesh trees go through DrawMeshSubset or DrawMeshNodes. A
 * billboard batch is cut into runs by CutRuns: a run of one node is drawn with its own instance
 * values, and a longer run is handed to the billboard batcher.
 */
#include "Runtime/Terrain/TreeInstanceRenderers.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BatchedMeshDrawing.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
FastPropertyName s_BillboardInstanceData;
// The comma expression calls Init for its effect and yields true, so the constant exists only to
// hand the name over during static initialisation, ahead of DrawAlone reading the index.
[[maybe_unused]] const bool s_TreeInstanceNamesQueued =
    (FastPropertyName::Init(&s_BillboardInstanceData, "_InstanceData"), true);

// The batcher's block to the device, then the renderer's own when another.
void ApplyBillboardBlocks(GfxDevice& device, const PropertyBlock* own)
{
    const PropertyBlock& shared = GetBillboardBatchManager().GetCameraProperties();
    ApplyPropertyBlock(device, shared);
    // A billboard without wind has the shared block set as its own, so comparing addresses avoids
    // applying the same block twice.
    if (own != nullptr && own != &shared)
        ApplyPropertyBlock(device, *own);
}
}  // namespace

TreeIntermediateRenderer::TreeIntermediateRenderer(Kind kind, TerrainTreeRenderer& owner,
                                                   size_t instance, Mesh* mesh)
    : m_Kind(kind), m_Owner(owner), m_InstanceIndex(instance), m_Mesh(mesh)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    // Keeps the low five bits, so the result lies in 0 to 31; an owner layer of 33 gives 1.
    return m_Owner.GetLayer() & 31;
}

void TreeIntermediateRenderer::DrawMeshSubset(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(GetGfxDevice(), *m_CustomProperties);
    DrawMeshRaw(channels, *m_Mesh, subsetIndex, nullptr);
}

void TreeIntermediateRenderer::DrawMeshNodes(const BatchDescription& batch,
                                             const ChannelAssigns& channels)
{
    DrawBatchedMeshNodes(batch, channels);
}

void TreeIntermediateRenderer::SetProperties(const PropertyBlock& block)
{
    m_Properties = block;
    PropertiesChanged();
}

// The base of the class takes the mesh, but the material list is kept by reference, so the list
// passed in must outlive the renderer.
LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance,
                                                       Mesh* mesh,
                                                       const dynamic_array<Material*>& materials)
    : TreeIntermediateRenderer(kMeshTree, owner, instance, mesh), m_Materials(materials)
{
}

PPtr<Material> LegacyTreeInstanceRenderer::GetMaterialID(int index) const
{
    // An index outside the list gives an empty pointer instead of reading past the end.
    if (index < 0 || size_t(index) >= m_Materials.size())
        return PPtr<Material>();
    return PPtr<Material>(m_Materials[size_t(index)]);
}

LODTreeInstanceRenderer::LODTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance,
                                                 Mesh* mesh,
                                                 const dynamic_array<PPtr<Material>>& materials,
                                                 int windRecord, bool noWind)
    : TreeIntermediateRenderer(kLODTreeMesh, owner, instance, mesh), m_Materials(materials),
      m_WindRecord(windRecord), m_NoWind(noWind)
{
}

// The mesh starts as null and wind starts off, so CanBatch is false and DrawAlone does nothing
// until ApplyBatchMaterialAndMesh has supplied a mesh.
BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner,
                                                             size_t instance, int billboardAsset,
                                                             int windRecord)
    : TreeIntermediateRenderer(kLODTreeBillboard, owner, instance, nullptr),
      m_BillboardAsset(billboardAsset), m_WindRecord(windRecord)
{
}

// Looked up by index on each call, so a draw uses the scale and rotation the database holds at
// that moment. The index must still be valid there.
const TreeInstance& BillboardTreeInstanceRenderer::Instance() const
{
    return m_Owner.GetDatabase()->m_Instances[m_InstanceIndex];
}

void BillboardTreeInstanceRenderer::ApplyBatchMaterialAndMesh(Material* material, Mesh* mesh)
{
    m_Material = PPtr<Material>(material);
    m_Mesh = mesh;
    static const int windQuality = FastPropertyName::NameToIndex("_WindQuality");
    // Without a material, without the property or with quality 0, the billboard counts as
    // windless, and GetWindRecord then returns -1 whatever record it was given.
    m_NoWind = material == nullptr || !material->HasProperty(windQuality) ||
               material->GetFloat(windQuality) == 0.0f;
}

// Sets only the values of this one instance. The caller must already have applied the shared
// blocks, and RenderBatch also sets the object matrix first.
void BillboardTreeInstanceRenderer::DrawAlone(const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    const TreeInstance& instance = Instance();
    PropertyBlock values;
    values.AddVector(
        s_BillboardInstanceData.index,
        Vector4f(instance.widthScale, instance.heightScale, instance.rotation, m_WindValue));
    // The hash is computed after the last value is added, so it covers the full contents.
    values.ComputeHash();
    ApplyPropertyBlock(GetGfxDevice(), values);
    DrawMeshRaw(channels, *m_Mesh, 0, nullptr);
}

void BillboardTreeInstanceRenderer::Render(int, const ChannelAssigns& channels)
{
    ApplyBillboardBlocks(GetGfxDevice(), m_CustomProperties);
    DrawAlone(channels);
}

void BillboardTreeInstanceRenderer::CutRuns(const uint32_t* vertexCounts,
                                            const uint32_t* indexCounts, int count, bool batching,
                                            dynamic_array<int>& runEnds)
{
    runEnds.clear();
    uint32_t vertices = 0, indices = 0;
    for (int i = 0; i < count; ++i)
    {
        vertices += vertexCounts[i];
        indices += indexCounts[i];
        // The sums are tested after adding, so the node that reaches a limit still belongs to the
        // run it closes. Index counts 20000, 12001 and 6 give sums 20000, then 32001, which closes
        // a run after two nodes; the last node closes its own, and runEnds is 2, 3.
        if (!batching || vertices >= kRunVertexLimit || indices >= kRunIndexLimit || i + 1 == count)
        {
            runEnds.push_back(i + 1);
            vertices = indices = 0;
        }
    }
}

void BillboardTreeInstanceRenderer::RenderBatch(const BatchDescription& batch,
                                                const ChannelAssigns& channels)
{
    if (batch.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The block of the first node is applied once and stands for the whole batch.
    ApplyBillboardBlocks(device, batch.instances[0].renderer->GetPropertyBlock());
    dynamic_array<uint32_t> vertexCounts(kMemTempAlloc), indexCounts(kMemTempAlloc);
    for (int i = 0; i < batch.count; ++i)
    {
        const Mesh* mesh =
            static_cast<const BillboardTreeInstanceRenderer*>(batch.instances[i].renderer)->m_Mesh;
        // A node without a drawable sub-mesh counts as zero, so it keeps its place in the arrays
        // and the run ends still match the batch's node indices.
        const bool drawn = mesh != nullptr && mesh->GetSubMeshCount() > 0;
        vertexCounts.push_back(drawn ? mesh->GetSubMesh(0).vertexCount : 0);
        indexCounts.push_back(drawn ? mesh->GetSubMesh(0).indexCount : 0);
    }
    dynamic_array<int> runEnds(kMemTempAlloc);
    CutRuns(vertexCounts.data(), indexCounts.data(), batch.count, batch.dynamicBatching, runEnds);
    BillboardBatchManager& batcher = GetBillboardBatchManager();
    int start = 0;
    for (int end : runEnds)
    {
        // Each run covers the nodes from start up to but not including end.
        if (end - start == 1)
        {
            const BatchInstanceData& node = batch.instances[start];
            SetObjectMatrix(device, node.worldMatrix, node.transformType);
            static_cast<BillboardTreeInstanceRenderer*>(node.renderer)->DrawAlone(channels);
        }
        else if (batcher.BeginBatch(batch.instances[start].renderer->GetMaterialID(0).Deref(),
                                    &channels))
        {
            for (int i = start; i < end; ++i)
            {
                const BatchInstanceData& node = batch.instances[i];
                const auto& renderer =
                    *static_cast<const BillboardTreeInstanceRenderer*>(node.renderer);
                const TreeInstance& instance = renderer.Instance();
                // The batcher gets only the position from the matrix; scale and rotation come from
                // the instance.
                batcher.AddInstance(renderer.m_BillboardAsset, node.worldMatrix.GetPosition(),
                                    instance.widthScale, instance.heightScale, instance.rotation,
                                    renderer.m_WindValue);
            }
            batcher.EndBatch();
        }
        start = end;
    }
}
