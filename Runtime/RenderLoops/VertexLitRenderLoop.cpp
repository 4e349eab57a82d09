/*
 * Draws a queue of render nodes with the shader passes suited to vertex lighting, in two steps
 * over one short-lived object. Prepare picks a subshader for each node, packs the node's light
 * list into a shared byte buffer and collects sorted pass entries. PerformRendering then walks the
 * entries, sets up a pass only where the state changes and hands the geometry to the batch
 * renderer. Entries name their node by index, so the node list must keep its order between the two
 * steps.
 */
#include <algorithm>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/RenderLoops/RenderLoopDrawing.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
class VertexLitRenderLoop
{
public:
    VertexLitRenderLoop(RenderLoop& context, RenderNodeList& nodes)
        : m_Context(context), m_Nodes(nodes)
    {
        m_ListOffsets.reserve(nodes.size());
        m_LightLists.reserve(nodes.size() * 28);
    }

    void Prepare(bool opaque, ActiveLights& lights);
    void PerformRendering(bool clearFirst, bool opaque);

private:
    // Valid only for nodes that have a pass entry: a node skipped in Prepare keeps the placeholder
    // offset 0, which is not a list of its own.
    const VertexLightList& ListOf(uint32_t node) const
    {
        return *reinterpret_cast<const VertexLightList*>(m_LightLists.data() + m_ListOffsets[node]);
    }

    RenderLoop& m_Context;
    RenderNodeList& m_Nodes;
    // Byte offsets into m_LightLists, one per node. Offsets stay valid when the buffer grows and
    // moves; pointers would not.
    dynamic_array<uint64_t> m_ListOffsets{kMemTempAlloc};
    dynamic_array<uint8_t> m_LightLists{kMemTempAlloc};
    dynamic_array<VertexLitPassEntry> m_Entries{kMemTempAlloc};
};

void VertexLitRenderLoop::Prepare(bool opaque, ActiveLights& lights)
{
    const uint32_t available = GetAvailablePassFeatures();
    const bool useRGBM = UseRGBMLightmaps();
    // Waits for the job behind the render nodes before the loop below reads and changes them.
    if (m_Context.cullResults != nullptr)
        SyncJobFence(m_Context.cullResults->renderNodeFence);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const int maxLights = std::min(GetGraphicsCaps().maxVertexLights, 8);

    m_Entries.reserve(m_Nodes.size());
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        RenderNodeData& node = m_Nodes[i];
        // Pushed before any continue, so that the index of an offset stays equal to the index of
        // its node even when nodes are skipped.
        m_ListOffsets.push_back(0);
        const bool lightmapped =
            HasLightmapTexture(lightmapSettings, node.GetStaticLightmapIndex());
        const Shadron::RuntimeShader* shader =
            node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
        if (shader == nullptr)
            continue;
        // The choice is stored in the node, so a node that already has a subshader keeps it. A
        // negative index means the shader has none for this render path, and the node is not
        // drawn.
        if (!node.HasSubShader())
        {
            const int index =
                shader->renderPathSubShader[lightmapped ? Shadron::kRenderPathVertexLightmaps
                                                        : Shadron::kRenderPathVertex];
            if (index < 0)
                continue;
            node.SetSubShader(index);
        }
        // Also covers a subshader index that was set on the node earlier and was not chosen from
        // this shader's table above.
        if (node.GetSubShader() >= int(shader->subShaders.size()))
            continue;
        // Taken before the append, while the buffer's size is still the start of this node's list.
        m_ListOffsets[i] = m_LightLists.size();
        int lightCount = 0;
        const LightPair* lightList =
            GetNodeLightList(m_Context.cullResults, *node.node, lightCount);
        AppendObjectLightIndices(lightList, lightCount, lights, maxLights, m_LightLists);
        AppendPassEntries(m_Entries, i, *shader->subShaders[size_t(node.GetSubShader())], false,
                          [&](const Shadron::Pass& pass)
                          {
                              return IsVertexLitPassSuitable(available,
                                                             GetPassRequiredFeatures(pass),
                                                             pass.lightMode, lightmapped, useRGBM);
                          });
    }

    // Sorting moves only the entries; each carries its node index, so the light list offsets still
    // match.
    SortPassEntries(m_Entries, m_Nodes, &RenderLoopSort::VertexLitOpaqueLess,
                    &RenderLoopSort::VertexLitTransparentLess, opaque);
}

void VertexLitRenderLoop::PerformRendering(bool clearFirst, bool opaque)
{
    ShaderGlobalState& state = *m_Context.globalState;
    GfxDevice& device = GetGfxDevice();

    device.SetViewMatrix(m_Context.viewMatrix);
    BeginListDrawing(m_Context, clearFirst, opaque);

    ListDrawing list(m_Context);
    BatchRenderer& batch = list.batch;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();

    for (const VertexLitPassEntry& entry : m_Entries)
    {
        const RenderNodeData& node = m_Nodes[entry.nodeIndex];
        const VertexLightList& lights = ListOf(entry.nodeIndex);
        BaseRenderer& renderer = *node.node->renderer;
        list.AtNode(node);

        const DrawLights drawLights{nullptr, 0, lights.count, lights.GetLights(), 1.0f, 1.0f};
        const DrawStateKey key = MakeDrawStateKey(node, 0, entry.GetPassIndex(), drawLights, false);
        // Nodes with a batchMeshID may batch even when they have many passes; for other nodes,
        // many passes rule it out.
        const bool noBatch = node.batchMeshID != 0 ? false : entry.HasManyPasses();

        // When the key continues the previous one, the lightmaps, lights and pass set for the
        // earlier entry stay in force and the setup below is skipped.
        const bool setPass = !list.previous.Continue(key, true, noBatch, batch, state);

        device.SetWorldMatrix(list.identity);
        ApplyVertexLitLightmapST(renderer, device, node.batchMeshID != 0);
        if (setPass)
        {
            // The upper 16 bits of lightmapIndices are passed as the second index: 0x00030001
            // gives 3.
            SetupRendererLightmaps(lightmapSettings, state, node.GetStaticLightmapIndex(),
                                   uint16_t(node.lightmapIndices >> 16));
            SetupVertexLights(device, lights.count, lights.GetLights());
            list.channels = node.material->SetPassWithShader(entry.GetPassIndex(), node.shader,
                                                             state, node.GetSubShader());
        }
        // The channels persist from the entry that last set the pass. If that gave null, the
        // entries continuing its state are skipped too.
        if (list.channels != nullptr)
            batch.Add(&renderer, *node.node, node.subset, *list.channels);
    }

    // Draws what the batch still holds after the last entry, before the view matrix is set again
    // and the remaining queue renderables follow.
    batch.FlushRenderers();
    device.SetViewMatrix(m_Context.viewMatrix);
    list.queueRenderables.DrawRemaining();
    EndListDrawing(m_Context, opaque);
}
}  // namespace

// The object is made anew for each queue: Prepare adds to its arrays without clearing them, and
// PerformRendering reads what it left there.
void RenderVertexLitQueue(RenderLoop& loop, RenderNodeList& nodes, bool opaque,
                          ActiveLights& lights, bool clearFirst)
{
    VertexLitRenderLoop vertexLit(loop, nodes);
    vertexLit.Prepare(opaque, lights);
    vertexLit.PerformRendering(clearFirst, opaque);
}
