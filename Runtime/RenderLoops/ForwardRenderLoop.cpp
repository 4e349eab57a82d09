/*
 * Draws one queue of nodes with forward lighting, in two steps that must run in order. Preparation
 * picks a subshader for a node, packs its lights into a shared byte buffer, gathers shadow
 * receivers and emits one entry per suitable pass, then sorts the entries. Rendering draws the
 * needed shadow maps first, returns to the camera's target, and walks the sorted entries, changing
 * device state only where neighbouring entries differ. Entries reach their node by index and the
 * node's lights by byte offset, so sorting never moves nodes or light data. The pass filters at
 * the end decide which passes become entries.
 */
#include <algorithm>
#include <cstring>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/RenderLoops/ForwardShadows.h"
#include "Runtime/RenderLoops/RenderLoopDrawing.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// Stands in for the probe coefficients in passes other than ForwardBase, so ambient light is added
// once per object and not again by later passes.
const float kZeroSH[kSHCoefficientCount] = {};

// Device shadows, a shadowing quality level and a positive shadow distance.
bool ShadowsPossible()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The null test comes before the settings are read, so missing quality settings simply mean no
    // shadows. A shadow distance of exactly 0 also gives false.
    return GetGraphicsCaps().supportsShadowMaps && quality != nullptr &&
           quality->GetCurrent().shadows != 0 && quality->GetShadowDistance() > 0.0f;
}

// With an ordinary projection, clip-space depth does not depend on view x or y, so both terms are
// exactly zero. Any other value means a tilted near plane, and Prepare then collects no shadows.
bool HasObliqueNearPlane(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

void ApplyReflectionProbes(GfxDevice& device, const ReflectionBlendData& info)
{
    device.GetBuiltinVector(kShaderVecSpecCube0HDR) = info.slots[0].decodeValues;
    device.GetBuiltinVector(kShaderVecSpecCube1HDR) = info.slots[1].decodeValues;
}

// Lives for one queue. It keeps references to the loop context and the node list, so both must
// outlive it, and the node list must not be reordered between Prepare and PerformRendering because
// offsets and entries refer to it by index.
class ForwardRenderLoop
{
public:
    ForwardRenderLoop(RenderLoop& context, RenderNodeList& nodes)
        : m_Context(context), m_Nodes(nodes), m_Shadows(context)
    {
        m_BlockOffsets.reserve(nodes.size());
        // 160 bytes per node is only a starting size: 100 nodes reserve 16000 bytes, and the
        // buffer can still grow past that.
        m_LightBlocks.reserve(nodes.size() * 160);
    }

    void Prepare(bool opaque, ActiveLights& lights);
    void PerformRendering(bool noBatchOnReuse, bool clearFirst, bool opaque);

private:
    // The reference points into the byte buffer and is good only until another block is appended,
    // since growth may move the storage. Prepare therefore calls this again after computing
    // lighting, while PerformRendering can hold on to it because nothing is appended there.
    const ForwardLightsBlock& BlockOf(uint32_t node) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(m_LightBlocks.data() +
                                                            m_BlockOffsets[node]);
    }

    RenderLoop& m_Context;
    RenderNodeList& m_Nodes;
    // Parallel to the node list: element i is the byte offset of node i's block. Several nodes may
    // hold the same offset.
    dynamic_array<uint32_t> m_BlockOffsets{kMemTempAlloc};
    // Blocks of varying size packed end to end, which is why they are found by offset and not by
    // index.
    dynamic_array<uint8_t> m_LightBlocks{kMemTempAlloc};
    dynamic_array<ForwardPassEntry> m_Entries{kMemTempAlloc};
    // Decided in Prepare and read again in PerformRendering, so both steps agree on whether shadow
    // maps exist.
    bool m_CollectShadows = false;
    ForwardShadows m_Shadows;
};

void ForwardRenderLoop::Prepare(bool opaque, ActiveLights& lights)
{
    Camera& camera = *m_Context.camera;
    // Only the opaque queue collects shadow receivers; a transparent queue leaves this false and
    // skips the shadow maps altogether.
    m_CollectShadows =
        opaque && ShadowsPossible() && !HasObliqueNearPlane(camera.GetProjectionMatrix());
    const bool useRGBM = UseRGBMLightmaps();
    const uint32_t available = GetAvailablePassFeatures();
    const QualitySettings* quality = GetQualitySettingsPtr();

    ObjectLightSettings settings;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    settings.flags = lightmapSettings != nullptr && lightmapSettings->GetLightmapsMode() != 0
                         ? ObjectLightSettings::kDirectionalLightmaps
                         : 0;
    // Without quality settings the limit is 0 pixel lights.
    settings.pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    settings.probesHaveProbes =
        lightmapSettings != nullptr && lightmapSettings->LightProbesHaveProbes();
    settings.probesHaveData =
        lightmapSettings != nullptr && lightmapSettings->LightProbesHaveData();
    // The destination sets the byte count, so the ambient probe must supply at least as many
    // coefficients as the settings hold.
    std::memcpy(settings.ambientSH, GetAmbientProbe(), sizeof(settings.ambientSH));

    // Wait for the culling work behind this fence before the loop below reads or changes nodes.
    if (m_Context.cullResults != nullptr)
        SyncJobFence(m_Context.cullResults->renderNodeFence);

    // Nodes lit alike read one block.
    const bool uniformLighting = ObjectLightingIsUniform(lights);
    // Offset 0 is a real block, the first one, so "none yet" needs a value that no offset takes.
    constexpr uint32_t kNoBlock = ~0u;
    uint32_t uniformBlock = kNoBlock;
    m_Entries.reserve(m_Nodes.size());
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        RenderNodeData& node = m_Nodes[i];
        // Index 0xFFFD still counts as lightmapped; 0xFFFE and 0xFFFF do not.
        const bool lightmapped = node.GetStaticLightmapIndex() < 0xFFFE;
        // One settings object serves the whole loop, so the three per-node bits are cleared before
        // being set again. Otherwise a fallback node would pass its flag on to the next node. The
        // directional lightmap bit is kept.
        settings.flags = uint8_t((settings.flags & ~(ObjectLightSettings::kLightmapped |
                                                     ObjectLightSettings::kVertexLitFallback |
                                                     ObjectLightSettings::kNoForwardAdd)) |
                                 (lightmapped ? ObjectLightSettings::kLightmapped : 0));
        // Pushed before any early continue, so offsets stay in step with node indices. A skipped
        // node keeps 0, which is never read because it gets no entries.
        m_BlockOffsets.push_back(0);

        const Shadron::RuntimeShader* shader =
            node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
        if (shader == nullptr)
            continue;
        bool fallback = false;
        // A node without a subshader takes the forward one if the shader has it, else the
        // vertex-lit one matching its lightmap state, else it is skipped. The choice is stored on
        // the node because drawing reads it back from there.
        if (!node.HasSubShader())
        {
            int index = shader->renderPathSubShader[Shadron::kRenderPathForward];
            if (index < 0)
            {
                index =
                    shader->renderPathSubShader[lightmapped ? Shadron::kRenderPathVertexLightmaps
                                                            : Shadron::kRenderPathVertex];
                fallback = true;
            }
            if (index < 0)
                continue;
            node.SetSubShader(index);
        }
        if (node.GetSubShader() >= int(shader->subShaders.size()))
            continue;
        const Shadron::SubShader& subShader = *shader->subShaders[size_t(node.GetSubShader())];
        if (fallback)
            settings.flags |= ObjectLightSettings::kVertexLitFallback;
        else if (!subShader.hasForwardAdd)
            settings.flags |= ObjectLightSettings::kNoForwardAdd;

        // Objects lit by probes have blocks of their own.
        const bool shared =
            uniformLighting && !node.node->renderer->UsesLightProbesNow(settings.probesHaveProbes,
                                                                        settings.probesHaveData);
        // The first node that can share computes the block, and later ones just copy its offset.
        if (shared && uniformBlock != kNoBlock)
            m_BlockOffsets[i] = uniformBlock;
        else
        {
            // Taken before the block is appended: with 320 bytes already in the buffer, the new
            // block starts at offset 320.
            m_BlockOffsets[i] = uint32_t(m_LightBlocks.size());
            int lightCount = 0;
            const LightPair* lightList =
                GetNodeLightList(m_Context.cullResults, *node.node, lightCount);
            ComputeObjectLighting(lightList, lightCount, lights, *node.node, settings,
                                  m_LightBlocks);
            if (shared)
                uniformBlock = m_BlockOffsets[i];
        }
        const VisibleNode& visible = *node.node;
        // Receivers count only if they touch the shadow culling region, so objects outside it do
        // not add to the area the maps must serve.
        if (m_CollectShadows && m_Context.shadowCullData != nullptr &&
            visible.renderer->GetReceiveShadows() &&
            IntersectsShadowCullRegion(*m_Context.shadowCullData, visible.transformInfo.worldAABB))
            m_Shadows.AddNodeReceivers(visible.transformInfo.worldAABB, BlockOf(i),
                                       subShader.forwardAddShadows);
        const bool hasPixelLights = BlockOf(i).pixelLightCount > 0;
        // The filter runs once per pass of the subshader; a pass it refuses gets no entry and
        // costs nothing while drawing.
        AppendPassEntries(m_Entries, i, subShader, true,
                          [&](const Shadron::Pass& pass)
                          {
                              return IsForwardPassSuitable(available, GetPassRequiredFeatures(pass),
                                                           pass.lightMode, lightmapped, useRGBM,
                                                           fallback, hasPixelLights);
                          });
    }

    // Entries are sorted only after the loop, once the passes of all nodes are known. The opaque
    // flag picks which of the two orders applies.
    SortPassEntries(m_Entries, m_Nodes, &RenderLoopSort::OpaqueLess,
                    &RenderLoopSort::TransparentLess, opaque);
}

void ForwardRenderLoop::PerformRendering(bool noBatchOnReuse, bool clearFirst, bool opaque)
{
    ShaderGlobalState& state = *m_Context.globalState;
    GfxDevice& device = GetGfxDevice();

    // The maps are drawn before the list begins because they use render targets of their own, and
    // they are skipped when no light gathered a receiver.
    if (m_CollectShadows &&
        (m_Shadows.GetMain().light != nullptr || !m_Shadows.GetOthers().empty()))
    {
        m_Shadows.RenderShadowedLights(state);
        // Back to the camera's target and view after the maps.
        Camera& camera = *m_Context.camera;
        camera.ApplyRenderingState(state, camera.GetRenderingState(), kRenderFlagSetRenderTarget);
    }
    const bool softShadows = SoftShadowFilterAllowed();
    SetShadowsOffKeyword(state);
    // Local lights change the scissor during the loop, so the caller's state is saved here and put
    // back after each such light and at the end.
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const Rectf viewport = m_Context.camera->GetScreenPixelRect();

    SetupBuiltinLightmapParams(GetLightmapSettingsPtr(), device);
    device.SetViewMatrix(m_Context.viewMatrix);
    BeginListDrawing(m_Context, clearFirst, opaque);

    ListDrawing list(m_Context);
    BatchRenderer& batch = list.batch;
    LightProbeDrawState probes(batch, nullptr);
    LightmapDrawState lightmaps(batch, nullptr);
    // The cached values let equal neighbours skip an update. Starting from zeros, no probe call is
    // made until an entry brings nonzero coefficients.
    float lastSH[kSHCoefficientCount] = {};
    ReflectionBlendData lastReflection = ReflectionProbes::GetDefaultReflectionData();
    ReflectionBlendData reflection;

    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();

    for (const ForwardPassEntry& entry : m_Entries)
    {
        const RenderNodeData& node = m_Nodes[entry.nodeIndex];
        const ForwardLightsBlock& block = BlockOf(entry.nodeIndex);
        BaseRenderer& renderer = *node.node->renderer;
        list.AtNode(node);

        const int passType = entry.GetPassType();
        const DrawLights lights{block.mainLight,          block.pixelLightCount,
                                block.vertexLightCount,   block.GetLights(),
                                block.lastPixelLightFade, block.lastVertexLightFade};
        // Only the base pass reads the main light's shadows here; additive passes look up a map
        // for each light in their own loop.
        const ShadowedLight* shadowed =
            passType == Shadron::kLightModeForwardBase && renderer.GetReceiveShadows()
                ? m_Shadows.FindWithTexture(block.mainLight)
                : nullptr;
        DrawStateKey key = MakeDrawStateKey(node, passType, entry.GetPassIndex(), lights, true);
        // Part of the key, so that a receiver and a non-receiver lit alike are still told apart.
        key.receivesShadows = shadowed != nullptr;
        // Nodes with a batch mesh may always batch. Others may not if they have many passes or if
        // the caller forbids it.
        const bool noBatch =
            node.batchMeshID != 0 ? false : (entry.HasManyPasses() || noBatchOnReuse);

        // True when pass state has to be set again. When false, the channels left by the previous
        // entry are reused below.
        const bool setPass = !list.previous.Continue(key, passType != Shadron::kLightModeForwardAdd,
                                                     noBatch, batch, state);

        lightmaps.ApplyLightmapST(renderer, node.batchMeshID != 0);
        const float* sh = passType == Shadron::kLightModeForwardBase ? block.sh : kZeroSH;
        if (std::memcmp(sh, lastSH, sizeof(lastSH)) != 0)
        {
            std::memcpy(lastSH, sh, sizeof(lastSH));
            probes.ApplyLightProbeSH(lastSH);
        }
        ReflectionProbes::GetBlendInfoForRenderer(renderer, reflection);
        if (!(reflection == lastReflection))
        {
            lastReflection = reflection;
            // Renderers already queued belong to the old probe values, so they must be drawn
            // before the device vectors change.
            batch.FlushRenderers();
            ApplyReflectionProbes(device, reflection);
        }

        // One draw per per-pixel light, scissored to a local light's rectangle,
        // reading that light's shadows when it has a map.
        if (passType == Shadron::kLightModeForwardAdd)
        {
            const ActiveLight* const* pixelLights = block.GetLights();
            for (int l = 0; l < block.pixelLightCount; ++l)
            {
                const ActiveLight& light = *pixelLights[l];
                const bool local = light.type != kLightDirectional;
                device.SetWorldMatrix(list.identity);
                // Only the last pixel light is faded: with three lights, the first two get 1.0 and
                // the third gets the block's fade value.
                light.light->SetupForPass(l == block.pixelLightCount - 1 ? block.lastPixelLightFade
                                                                         : 1.0f);
                const ShadowedLight* lightShadows =
                    renderer.GetReceiveShadows() ? m_Shadows.FindWithTexture(&light) : nullptr;
                if (lightShadows != nullptr)
                {
                    m_Shadows.SetupShadowReceiving(light, lightShadows->texture,
                                                   lightShadows->worldToShadow, state);
                    SetShadowKeywords(state, light.type, light.light->GetShadows(), !local,
                                      softShadows);
                }
                else
                    SetShadowsOffKeyword(state);
                if (local)
                    SetScissorRectForLight(light.screenRect, viewport, false, device);
                // Light, shadow and keyword state must be in place by now, because the pass is
                // applied with them. A null result skips the draw, yet the scissor is still
                // restored below.
                list.channels = node.material->SetPassWithShader(entry.GetPassIndex(), node.shader,
                                                                 state, node.GetSubShader());
                if (list.channels != nullptr)
                {
                    batch.Add(&renderer, *node.node, node.subset, *list.channels);
                    // Flushed for each light, since the next iteration replaces the light setup
                    // this draw depends on.
                    batch.FlushRenderers();
                }
                if (local)
                    SetScissorEnabled(scissorWasOn, scissorRect, device);
            }
            SetShadowsOffKeyword(state);
            // The channels of the last light's pass must not serve a later entry.
            list.channels = nullptr;
            continue;
        }

        if (setPass)
        {
            const uint16_t staticIndex = node.GetStaticLightmapIndex();
            // The dynamic lightmap index is the high half of the packed value: 0x0003FFFF gives 3.
            const uint16_t dynamicIndex = uint16_t(node.lightmapIndices >> 16);
            // The range test relies on the vertex light modes being consecutive in the enum.
            if (passType >= Shadron::kLightModeVertex &&
                passType <= Shadron::kLightModeVertexLMRGBM)
            {
                device.SetWorldMatrix(list.identity);
                SetupRendererLightmaps(lightmapSettings, state, staticIndex, dynamicIndex);
                // Pixel lights come first in the block's list. With 2 pixel and 3 vertex lights,
                // the vertex lights start at index 2.
                SetupVertexLights(device, block.vertexLightCount,
                                  block.GetLights() + block.pixelLightCount);
            }
            else if (passType == Shadron::kLightModeForwardBase)
            {
                device.SetWorldMatrix(list.identity);
                SetupLightsForPass(device, state, block);
                if (shadowed != nullptr)
                {
                    m_Shadows.SetupShadowReceiving(*shadowed->light, shadowed->texture,
                                                   shadowed->worldToShadow, state);
                    // Main lights are directional: their shadows read in screen form.
                    SetShadowKeywords(state, kLightDirectional,
                                      shadowed->light->light->GetShadows(), true, softShadows);
                }
                SetupRendererLightmaps(lightmapSettings, state, staticIndex, dynamicIndex);
            }
            else
            {
                // Passes that are neither vertex-lit nor ForwardBase draw without lights, so those
                // of an earlier entry are switched off.
                device.DisableLights(0);
                SetupRendererLightmaps(lightmapSettings, state, staticIndex, dynamicIndex);
            }
            list.channels = node.material->SetPassWithShader(entry.GetPassIndex(), node.shader,
                                                             state, node.GetSubShader());
        }
        if (list.channels != nullptr)
            batch.Add(&renderer, *node.node, node.subset, *list.channels);
        if (passType == Shadron::kLightModeForwardBase)
            SetShadowsOffKeyword(state);
    }

    // The last queued renderers must go out before the keywords and scissor they were queued under
    // are reset.
    batch.FlushRenderers();
    SetShadowsOffKeyword(state);
    if (scissorWasOn)
        device.SetScissorRect(scissorRect);
    else
        device.DisableScissor();
    list.queueRenderables.DrawRemaining();
    EndListDrawing(m_Context, opaque);
    if (m_Context.camera->GetStereoEnabled())
        m_Shadows.ReleasePerEyeTextures();
}
}  // namespace

bool IsForwardPassSuitable(uint32_t availableFeatures, uint32_t requiredFeatures, int passType,
                           bool lightmapped, bool useRGBM, bool vertexLitFallback,
                           bool hasPixelLights)
{
    // Each required bit must be available: required 6 with available 2 leaves 2, which is not 6,
    // so the pass is refused. A pass requiring nothing gets through.
    if ((requiredFeatures & availableFeatures) != requiredFeatures)
        return false;
    if (vertexLitFallback)
        return IsVertexLitPassSuitable(availableFeatures, requiredFeatures, passType, lightmapped,
                                       useRGBM);
    switch (passType)
    {
        case Shadron::kLightModeAlways:
        case Shadron::kLightModeForwardBase:
            return true;
        // Without pixel lights the additive loop would have nothing to draw, so the entry is not
        // made at all.
        case Shadron::kLightModeForwardAdd:
            return hasPixelLights;
        default:
            return false;
    }
}

// Always passes are accepted, plus one vertex mode chosen by lightmap state: a lightmapped object
// with RGBM maps takes VertexLMRGBM and refuses both Vertex and VertexLM.
bool IsVertexLitPassSuitable(uint32_t availableFeatures, uint32_t requiredFeatures, int passType,
                             bool lightmapped, bool useRGBM)
{
    if ((requiredFeatures & availableFeatures) != requiredFeatures)
        return false;
    switch (passType)
    {
        case Shadron::kLightModeAlways:
            return true;
        case Shadron::kLightModeVertex:
            return !lightmapped;
        case Shadron::kLightModeVertexLM:
            return lightmapped && !useRGBM;
        case Shadron::kLightModeVertexLMRGBM:
            return lightmapped && useRGBM;
        default:
            return false;
    }
}

// Runs both steps on a local object, so light blocks and entries are gone on return. Subshader
// choices stay behind, because they are written into the caller's nodes.
void RenderForwardQueue(RenderLoop& loop, RenderNodeList& nodes, bool opaque, bool noBatchOnReuse,
                        ActiveLights& lights, bool clearFirst)
{
    ForwardRenderLoop forward(loop, nodes);
    forward.Prepare(opaque, lights);
    forward.PerformRendering(noBatchOnReuse, clearFirst, opaque);
}
