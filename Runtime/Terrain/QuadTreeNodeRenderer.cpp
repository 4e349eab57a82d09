/*
 * Draws one terrain patch and refreshes its buffers just before the draw. Create takes a block
 * from a shared pool, Setup and SetLightmap fill in what the draw needs, and Render fetches vertex
 * or index buffers only where the patch's dirty flags or a null pointer ask for it. Buffers and
 * flags live in the patch rather than here, so several renderers of one patch share a single
 * refresh. The pool exists only between the registered init and cleanup calls, and Create must
 * fall between them.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
constexpr int kPoolBubbleSize = 7200;

MemoryPool* s_Pool = nullptr;

void CreatePool(void*)
{
    // The block size is that of this exact class, which is what Create asks for; the class is
    // final, so no larger object can come from here.
    s_Pool = TAVIX_NEW(MemoryPool, kMemPoolAlloc)(false, "QuadTreeNodeRenderer",
                                                  int(sizeof(QuadTreeNodeRenderer)),
                                                  kPoolBubbleSize, kMemTerrain);
}

void DestroyPool(void*)
{
    TAVIX_DELETE(s_Pool, kMemPoolAlloc);
    s_Pool = nullptr;
}

InitCleanupRegistration s_PoolRegistration(&CreatePool, &DestroyPool, 0);
}  // namespace

MemoryPool& QuadTreeNodeRenderer::GetPool()
{
    return *s_Pool;
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create()
{
    // Default-initialised: every member has its initialiser, and "()" would
    // first clear the whole block.
    void* memory = s_Pool->Allocate(sizeof(QuadTreeNodeRenderer));
    return memory != nullptr ? new (memory) QuadTreeNodeRenderer : nullptr;
}

MemoryPool* QuadTreeNodeRenderer::GetOwningPool() const
{
    return s_Pool;
}

// Keeps plain pointers to the terrain renderer and the patch, so both must outlive the Render
// call. If either is null, Render draws nothing.
void QuadTreeNodeRenderer::Setup(TerrainRenderer* terrainRenderer, QuadTreeNode* patch,
                                 int reflectionProbeUsage, Transform* anchor)
{
    m_TerrainRenderer = terrainRenderer;
    m_Patch = patch;
    m_ReflectionProbeUsage = reflectionProbeUsage;
    m_ProbeAnchor = PPtr<Transform>(anchor);
}

void QuadTreeNodeRenderer::SetLightmap(uint16_t index, const Vector4f& scaleOffset, int slot)
{
    if (slot == 0)
    {
        m_LightmapIndex = index;
        m_LightmapST = scaleOffset;
    }
    else
    {
        m_DynamicLightmapIndex = index;
        m_DynamicLightmapST = scaleOffset;
    }
}

void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_TerrainRenderer == nullptr || m_Patch == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(device, *m_CustomProperties);

    QuadTreeNode& patch = *m_Patch;
    // The old vertex buffer goes back to the terrain renderer before its pointer is overwritten,
    // or it would be lost. The flag is cleared last, and the next renderer of this patch then
    // skips the block.
    if ((patch.flags & QuadTreeNode::kVerticesDirty) != 0 || patch.vertexBuffer == nullptr)
    {
        if (patch.vertexBuffer != nullptr)
            m_TerrainRenderer->ReturnVertexBuffer(patch.vertexBuffer);
        patch.vertexBuffer = m_TerrainRenderer->GetPatchVertexBuffer(
            patch.x, patch.y, patch.level, patch.vertexStride, patch.range.vertexCount);
        patch.range.firstVertex = 0;
        patch.flags &= ~QuadTreeNode::kVerticesDirty;
    }
    // A new edgeMask reaches the draw only through this branch, so whoever changes the mask must
    // also set kIndicesDirty. Unlike the vertex buffer, the old index buffer is not handed back.
    if ((patch.flags & QuadTreeNode::kIndicesDirty) != 0 || patch.indexBuffer == nullptr)
    {
        patch.indexBuffer =
            m_TerrainRenderer->GetIndexBuffer(patch.edgeMask, patch.range.indexCount);
        patch.range.topology = kPrimitiveTriangles;
        patch.range.firstIndexByte = 0;
        patch.flags &= ~QuadTreeNode::kIndicesDirty;
    }

    // The same channel set selects both the default streams and the vertex declaration; the two
    // have to describe the same layout.
    const uint32_t requested = channels.GetSourceMap();
    MeshBuffers buffers;
    buffers.indexBuffer = patch.indexBuffer;
    buffers.streams[0] = VertexStreamSource{patch.vertexBuffer, patch.vertexStride, 0};
    buffers.streamCount = 1;
    GeometryVertexCounts geometry;
    geometry.counts[0] = patch.range.vertexCount;
    AddDefaultVertexStreamsForGeometry(buffers, geometry, requested,
                                       TerrainRenderer::kPatchChannelMask);
    buffers.vertexDeclaration = m_TerrainRenderer->GetVertexDeclaration(requested);
    // streamCount is read after the default streams were requested, not assumed to be still one.
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &patch.range,
                       1, buffers.vertexDeclaration, &channels);
}
