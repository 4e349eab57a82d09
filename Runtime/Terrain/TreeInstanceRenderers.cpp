#include "Runtime/Terrain/TreeInstanceRenderers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BatchedMeshDrawing.h"
#include "Runtime/Graphics/Mesh/DrawMesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"

TreeIntermediateRenderer::TreeIntermediateRenderer(Kind kind, TerrainTreeRenderer& owner,
                                                   size_t instance, Mesh* mesh)
    : m_Kind(kind), m_Owner(owner), m_InstanceIndex(instance), m_Mesh(mesh)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    return m_Owner.GetLayer() & 31;
}

void TreeIntermediateRenderer::SetProperties(const PropertyBlock& block)
{
    m_Properties = block;
    PropertiesChanged();
}

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, size_t instance,
                                                       Mesh* mesh,
                                                       const dynamic_array<Material*>& materials)
    : TreeIntermediateRenderer(kMeshTree, owner, instance, mesh), m_Materials(materials)
{
}

void LegacyTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(GetGfxDevice(), *m_CustomProperties);
    DrawMeshRaw(channels, *m_Mesh, subsetIndex, nullptr);
}

void LegacyTreeInstanceRenderer::RenderBatch(const BatchDescription& batch,
                                             const ChannelAssigns& channels)
{
    DrawBatchedMeshNodes(batch, channels);
}

PPtr<Material> LegacyTreeInstanceRenderer::GetMaterialID(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return PPtr<Material>();
    return PPtr<Material>(m_Materials[size_t(index)]);
}
