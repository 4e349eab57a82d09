#pragma once
// QuadTreeNodeRenderer: the one-frame renderer of one drawn terrain patch with
// one material. Made from the process-wide pool "QuadTreeNodeRenderer" by the
// patch renderer; drawing it makes the patch's vertex and index buffers current
// first. Deleting it gives the block back.

#include <cstdint>

#include "Runtime/Graphics/IntermediateRenderer.h"

class TerrainRenderer;
class Transform;
struct QuadTreeNode;

class QuadTreeNodeRenderer final : public IntermediateRenderer
{
public:
    // A constructed renderer from the pool, or null when the pool has none.
    static QuadTreeNodeRenderer* Create();
    static MemoryPool& GetPool();

    MemoryPool* GetOwningPool() const override;

    void Setup(TerrainRenderer* terrainRenderer, QuadTreeNode* patch, int reflectionProbeUsage,
               Transform* anchor);
    // Slot 0 static, 1 dynamic.
    void SetLightmap(uint16_t index, const Vector4f& scaleOffset, int slot);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void OnMeshChanged() override {}

private:
    TerrainRenderer* m_TerrainRenderer = nullptr;
    QuadTreeNode* m_Patch = nullptr;
};
