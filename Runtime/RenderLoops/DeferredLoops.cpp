// The light pre-pass loop (rendering path 2): the base pass writes normals
// and specular power with the deferred objects' stencil bits, each visible
// light adds into the light buffer, and the final pass draws the objects
// again reading it. Objects without a light pre-pass sub-shader are left
// over for the forward loop.

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/RenderPathMaterial.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/RenderLoops/DeferredLightPass.h"
#include "Runtime/RenderLoops/RenderLoopDrawing.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
enum PrePassSlots
{
    kSlotDepthNormals = 4,
    kSlotDeferredDepth = 5,
    kSlotBasePassDepth = 6,
    kSlotNormalsSpec = 7,
    kSlotLightBuffer = 8,
    // RenderGBuffer adds the target's index to this one, so slots 10 to 13 belong to the G-buffer
    // and a new slot must stay clear of them.
    kSlotGBuffer0 = 10,
};

// These caches are handed by reference to GetRenderPathMaterial and outlive a single queue call,
// so each deferred shader has its own.
PPtr<Material> s_LightPassMaterial;
PPtr<Material> s_DeferredShadingMaterial;
PPtr<Material> s_CombineDepthNormalsMaterial;

// An empty light list for the draw state keys: deferred objects are drawn without lights of their
// own, so lights never tell two keys apart here. It is static because callers get a reference to
// it.
const DrawLights& NoLights()
{
    static const DrawLights s_None{nullptr, 0, 0, nullptr, 0.0f, 0.0f};
    return s_None;
}

// The texture is created at once, so its surface handles can be read straight after. A failed
// request comes back as null, which the callers test before they bind or publish anything.
RenderTexture* TakeTexture(int width, int height, int depthFormat, int format, const char* name)
{
    RenderTexture* texture = GetNamedTempTexture(width, height, depthFormat, format, name);
    if (texture != nullptr)
        texture->Create();
    return texture;
}

// Null means the back buffer, and it is also the answer for a target of another class. The class
// test has to come before the static_cast.
RenderTexture* CameraTarget(const Camera& camera)
{
    Object* target = camera.GetCurrentTargetTexture();
    return target != nullptr && IsDerivedFromClassID(target->GetClassID(), ClassID(RenderTexture))
               ? static_cast<RenderTexture*>(target)
               : nullptr;
}

// The depth buffer that goes with the camera's colour target: the target texture's own, else the
// one set on the camera, else the back buffer's. The passes that fill depth and stencil bind it
// through here, so they share one buffer.
RenderSurfaceHandle CameraTargetDepth(const Camera& camera)
{
    if (const RenderTexture* target = CameraTarget(camera))
        return target->GetDepthSurfaceHandle();
    if (RenderSurfaceHandle depth = camera.GetTargetDepthBuffer())
        return depth;
    return GetGfxDevice().GetBackBufferDepthSurface();
}

// Puts a temporary colour texture over the camera's depth buffer, so that the depth and stencil
// values drawn along with it land where the later passes of the same camera find them.
void SetActiveOverCameraDepth(const Camera& camera, RenderTexture& texture, uint32_t flags)
{
    const RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, CameraTargetDepth(camera), &texture, 0, -1, flags);
}

// An index already stored in the node wins over the path's own. DrawDeferredObjects stores one for
// each node it draws, so later passes get the same sub-shader back, while a left-over with none
// stored is looked up for the path asked. The result is -1 without a runtime shader.
int PathSubShader(const RenderNodeData& node, int renderPath)
{
    if (node.HasSubShader())
        return node.GetSubShader();
    const Shadron::RuntimeShader* runtime =
        node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->renderPathSubShader[renderPath] : -1;
}

// Takes the result of PathSubShader unchecked: -1 or an index past the end gives null, which the
// passes read as a node that does not belong to their path.
const Shadron::SubShader* SubShaderOf(const RenderNodeData& node, int index)
{
    const Shadron::RuntimeShader* runtime =
        node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || index < 0 || index >= int(runtime->subShaders.size()))
        return nullptr;
    return runtime->subShaders[size_t(index)];
}

// The node is not entirely beyond the shadow distance.
bool WithinShadowDistance(const RenderLoop& loop, const RenderNodeData& node)
{
    // Without shadow data the distance is 0, so a node counts as within only if its box reaches
    // the camera's plane.
    const float distance =
        loop.shadowCullData != nullptr ? loop.shadowCullData->shadowDistance : 0.0f;
    const AABB& bounds = node.node->transformInfo.worldAABB;
    const Matrix4x4f& view = loop.viewMatrix;
    // The absolute third row of the view matrix turns the box's half size into its reach along the
    // view depth. Looking straight along z with a half size of 15 there, a node at depth 60 starts
    // at 45 and is within a distance of 50.
    const float extent = std::fabs(view.Get(2, 0)) * bounds.m_Extent.x +
                         std::fabs(view.Get(2, 1)) * bounds.m_Extent.y +
                         std::fabs(view.Get(2, 2)) * bounds.m_Extent.z;
    return node.depth - extent <= distance;
}

const DeviceStencilState* BaseStencilState(GfxDevice& device)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    // 0xEF leaves out bit 4 (value 16), which the light passes use to mark volumes. The objects'
    // own values use bits 0 to 3 for layers and bits 5 to 7 for the rest, so the two never meet.
    state.writeMask = 0xEF;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpReplace;
    return device.CreateStencilState(state);
}

// The pass indices of the sub-shader whose light mode is the mode.
template <class Each>
void ForEachPassOfMode(const Shadron::SubShader& subShader, int mode, Each each)
{
    // A sub-shader may hold several passes of one mode; each is visited in order, and none at all
    // is no error.
    for (int i = 0; i < subShader.passCount; ++i)
        if (subShader.passes[size_t(i)]->lightMode == mode)
            each(i);
}

// What the steps of one queue share. BeginDeferredQueue builds the table and empties the bounds,
// DrawDeferredObjects then reads the table and grows the bounds, and LightEachVisibleLight hands
// both to the lights, so the three must run in that order.
struct PrePassState
{
    RenderLoop& loop;
    Camera& camera;
    ShaderGlobalState& state;
    LightLayerStencilTable table;
    MinMaxAABB receiverBounds;
    bool forwardReceivesShadows = false;
};

// The deferred objects' pass of the path's light mode with their stencil bits:
// 128, 64 unless lightmapped or probe-lit, 32 beyond the shadow distance, the
// layer's bit. Nodes without the path's sub-shader go to leftOvers; the
// shadow receivers grow the pass's bounds.
void DrawDeferredObjects(PrePassState& pass, RenderNodeList& nodes, RenderNodeList& leftOvers,
                         int renderPath, int lightMode)
{
    GfxDevice& device = GetGfxDevice();
    const DeviceStencilState* stencil = BaseStencilState(device);
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool probes = lightmaps != nullptr && lightmaps->LightProbesHaveProbes();
    const bool probeData = lightmaps != nullptr && lightmaps->LightProbesHaveData();
    BatchRenderer batch;
    PreviousDrawState previous;
    // No pass index is -1 and no stencil value is below 128, so the first draw is sure to set both
    // the material and the stencil state.
    int lastPass = -1, lastStencil = -1;
    const ChannelAssigns* channels = nullptr;
    for (RenderNodeData& node : nodes)
    {
        BaseRenderer& renderer = *node.node->renderer;
        const bool within = WithinShadowDistance(pass.loop, node);
        const int subShaderIndex = PathSubShader(node, renderPath);
        const Shadron::SubShader* subShader = SubShaderOf(node, subShaderIndex);
        const bool receives = within && renderer.GetReceiveShadows();
        if (subShader == nullptr)
        {
            // A left-over is drawn later by another loop, yet its box joins the bounds here and
            // the flag tells the light passes that such receivers exist. Beyond the shadow
            // distance it does neither.
            if (receives)
            {
                pass.receiverBounds.Encapsulate(node.node->transformInfo.worldAABB);
                pass.forwardReceivesShadows = true;
            }
            // The node is copied and stays in nodes as well, which is why every later pass over
            // nodes has to test for the sub-shader again.
            leftOvers.push_back(node);
            continue;
        }
        // Keeps the choice in the node, where PathSubShader finds it in the passes that follow.
        node.SetSubShader(subShaderIndex);
        const DrawStateKey key = MakeDrawStateKey(node, 0, 0, NoLights(), true);
        // When the draw state cannot carry on from the previous node, forgetting the pass forces
        // the material to be set again even if the pass index is the same.
        if (!previous.Continue(key, true, false, batch, pass.state))
            lastPass = -1;

        // The index values 0xFFFE and 0xFFFF do not count as a lightmap; a renderer lit by probes
        // at the moment is treated like a lightmapped one.
        const bool baked = node.GetStaticLightmapIndex() < 0xFFFE ||
                           renderer.UsesLightProbesNow(probes, probeData);
        // The mask keeps the index inside the table's 32 entries.
        const int layerBit = pass.table.layerBits[renderer.GetLayer() & 31];
        // The parts use separate bits, so adding them is the same as combining them. An unbaked
        // object beyond the shadow distance on a layer with bit 3 gets 192 + 32 + 8 = 232; a baked
        // one within it on a layer without a bit gets 128.
        const int stencilValue =
            (baked ? 128 : 192) + (within ? 0 : 32) + (layerBit >= 0 ? 1 << layerBit : 0);
        ForEachPassOfMode(
            *subShader, lightMode,
            [&](int passIndex)
            {
                if (passIndex != lastPass || stencilValue != lastStencil)
                {
                    // The batch still holds renderers meant for the old pass and stencil value.
                    // They must be drawn before either changes, or they would be written with the
                    // new object's bits.
                    batch.FlushRenderers();
                    lastPass = passIndex;
                    lastStencil = stencilValue;
                    channels = node.material->SetPassWithShader(passIndex, node.shader, pass.state,
                                                                subShaderIndex);
                    device.SetStencilState(stencil, stencilValue | device.GetStencilRefBits());
                }
                // This sits inside the pass loop, so a deferred object without a pass of the mode
                // adds nothing to the receivers' bounds.
                if (receives)
                    pass.receiverBounds.Encapsulate(node.node->transformInfo.worldAABB);
                if (channels != nullptr)
                    batch.Add(&renderer, *node.node, node.subset, *channels);
            });
    }
    batch.FlushRenderers();
}

// Every visible light with the light material, the marked main light last,
// after command-buffer event 6; the normals texture is published for them.
// The wireframe flag and the device matrices are as before afterwards.
template <class RenderOne>
void LightEachVisibleLight(PrePassState& pass, ActiveLights& lights, Material& material,
                           RenderTexture* normals, RenderOne renderOne)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = pass.camera;
    ShaderGlobalState& state = pass.state;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    // The lights work on a copy, so whatever they change in it does not reach the loop's own data.
    // Without any data in the loop the copy stays zeroed.
    ShadowCullData shadowData{};
    if (pass.loop.shadowCullData != nullptr)
        shadowData = *pass.loop.shadowCullData;
    MinMaxAABB receivers = pass.receiverBounds;
    // An empty box has its minimum above its maximum and is left alone, so that it still reads as
    // empty. Others grow by 0.01 on each side, which gives a flat receiver some thickness: a floor
    // at height 0 spans -0.01 to 0.01.
    if (receivers.m_Min.x <= receivers.m_Max.x)
    {
        receivers.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        receivers.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
    }

    // The meshes must be resolved before the first light, since spot and point lights may be drawn
    // as a pyramid or sphere.
    LoadLightMeshes();
    if (normals != nullptr)
        state.globalProperties.SetTextureWithScaleOffset(
            FastPropertyName::NameToIndex("_CameraNormalsTexture"), normals, 1.0f, 1.0f, 0.0f,
            0.0f);
    // Light shapes have to cover whole pixels, so wireframe is off while they are drawn and its
    // old value is put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetInvertProjectionMatrix(false);
    GfxStencilState off;
    DeferredLightPassContext context{};
    context.loop = &pass.loop;
    context.shadowCullData = &shadowData;
    context.qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    context.lightmapsMode = lightmaps != nullptr ? lightmaps->GetLightmapsMode() : 0;
    context.cameraTarget = CameraTarget(camera);
    context.stencilOff = device.CreateStencilState(off);
    context.receiverBounds = receivers;
    // The matrices are read before any light is drawn, because drawing a shadow map or a screen
    // quad needs others. The light passes can return to these, and so does the end of this
    // function.
    context.savedView = device.GetViewMatrix();
    context.savedProjection = device.GetProjectionMatrix();
    context.shadowFade = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    context.layerTable = &pass.table;
    context.forwardReceivesShadows = pass.forwardReceivesShadows;
    context.state = &state;
    context.lightMaterial = &material;
    context.hdr = camera.IsHDREnabled();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    camera.GetCommandBuffers().ExecuteEvent(6, state);

    // A marked main light is the first entry. With three lights the order is then 1, 2, 0; without
    // the mark it is 0, 1, 2.
    const size_t first = lights.hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
        renderOne(context, lights.lights[i]);
    // The mark alone does not prove that the list has an entry, so the list is tested before its
    // first element is read.
    if (lights.hasMainLight && !lights.lights.empty())
        renderOne(context, lights.lights[0]);

    // The last light may have left its shadow keyword, stencil state and matrices in place;
    // without this reset they would carry over into the passes that follow.
    SetShadowsOffKeyword(state);
    device.SetStencilState(context.stencilOff, 0);
    device.SetProjectionMatrix(context.savedProjection);
    device.SetViewMatrix(context.savedView);
    device.SetWireframe(wireframe);
}

// The material of the graphics settings' shader for a deferred path (at
// least two passes); null while the settings name no shader.
Material* RenderPathMaterial(BuiltinShaderSettings GraphicsSettings::*path, PPtr<Material>& cache)
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    if (graphics == nullptr || (graphics->*path).m_Shader.IsNull())
        return nullptr;
    // Two passes are required because the deferred shading loop copies its result to the camera
    // with pass index 1.
    GetRenderPathMaterial((graphics->*path).m_Shader, cache, 2);
    return cache;
}

// "tavix_Ambient": the render settings' scaled sky colour, in linear space
// when rendering linear.
void PublishAmbient(ShaderGlobalState& state)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return;
    ColorRGBA ambient = settings->GetScaledAmbientSkyColor();
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        // Only the three colour channels are converted; alpha is passed on as it is.
        ambient.r = GammaToLinearSpace(ambient.r);
        ambient.g = GammaToLinearSpace(ambient.g);
        ambient.b = GammaToLinearSpace(ambient.b);
    }
    state.globalProperties.SetVector(FastPropertyName::NameToIndex("tavix_Ambient"),
                                     Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

// On OpenGL ES 3 devices the current depth buffer resolved into "Deferred
// Depth" (slot 5), which becomes the depth texture; else null.
RenderTexture* ResolveDeferredDepth(RenderLoop& loop, bool& resolved)
{
    GfxDevice& device = GetGfxDevice();
    const int renderer = device.GetRenderer();
    // Desktop OpenGL core takes this path too. For any other renderer, resolved is left alone, so
    // the caller's false stands.
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    RenderTexture* depth = TakeTexture(-1, -1, kDepthBuffer24, kRTFormatDepth, "Deferred Depth");
    if (depth == nullptr)
        return nullptr;
    // The slot is set as soon as the texture is taken, so the loop holds it before the copy is
    // made.
    loop.SetTempTexture(kSlotDeferredDepth, depth);
    device.ResolveDepthIntoTexture(depth->GetColorSurfaceHandle(), depth->GetDepthSurfaceHandle());
    resolved = true;
    return depth;
}

// What both deferred loops do first: the nodes sorted in place, the ambient
// published, the camera's target made, the light-layer stencil table built,
// and the shader passes' own stencil switched off.
void BeginDeferredQueue(PrePassState& pass, RenderNodeList& nodes,
                        bool (*less)(bool, const RenderNodeData&, const RenderNodeData&))
{
    // The flag is read once, outside the comparison, so that the order cannot change during the
    // sort, which std::sort relies on.
    const bool coarse = !HiddenSurfaceRemovalGPU();
    std::sort(nodes.begin(), nodes.end(),
              [coarse, less](const RenderNodeData& a, const RenderNodeData& b)
              { return less(coarse, a, b); });
    PublishAmbient(pass.state);
    // The target has to exist before the passes ask for its depth surface.
    if (RenderTexture* target = CameraTarget(pass.camera))
        target->Create();
    // This must come before the objects are drawn, since their stencil values take the layer bits
    // from the table.
    BuildLightLayerStencilTable(pass.table, GetExcludedLightLayers());
    pass.receiverBounds.Init();
    // A shader's own stencil settings would overwrite the deferred objects' bits that the lights
    // test. Both queues switch them on again once the lights are done.
    SetStencilStateEnabled(false);
}

// The left-overs' depth, before the lights read it, into the target
// (the colour surface over the camera target's depth buffer, or on OpenGL ES
// 2 the base pass's own depth texture): every left-over when the camera asks
// for a depth texture, else those that receive shadows and draw forward, and
// only when the first light is a shadowed directional light.
void RenderForwardObjectsDepth(PrePassState& pass, const RenderNodeList& leftOvers,
                               RenderTexture& target, bool targetsOwnDepth,
                               const ActiveLights& lights)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    Camera& camera = pass.camera;
    const bool asksDepth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    // Only the first entry is looked at: a shadowed directional light further down the list does
    // not count.
    const bool shadowedSun = !lights.lights.empty() && lights.lights[0].type == kLightDirectional &&
                             lights.lights[0].shadows != 0;
    if (!caps.supportsDepthStencilRenderTextures || leftOvers.empty() ||
        (!asksDepth && !shadowedSun))
        return;
    RenderNodeList nodes(kMemTempAlloc);
    // When the camera asks for depth every left-over is drawn. When only the shadowed light does,
    // an object that receives no shadows or has no forward sub-shader is skipped.
    for (const RenderNodeData& node : leftOvers)
        if (asksDepth || (node.node->renderer->GetReceiveShadows() &&
                          PathSubShader(node, Shadron::kRenderPathForward) >= 0))
            nodes.push_back(node);
    if (nodes.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // With a depth buffer of its own the target is bound as a whole; otherwise its colour goes
    // over the camera's depth, with flags of 0 so that the base pass's colour and depth are kept.
    if (targetsOwnDepth)
        RenderTexture::SetActive(&target);
    else
        SetActiveOverCameraDepth(camera, target, 0);
    // The bias applies to this list alone and goes back to zero afterwards, so later draws are not
    // shifted.
    if (caps.requestsGlobalDepthBias)
        device.SetGlobalDepthBias(0.0f, 1.0f);
    RenderDepthPassForList(nodes, nullptr, -1, pass.state);
    if (caps.requestsGlobalDepthBias)
        device.SetGlobalDepthBias(0.0f, 0.0f);
}

// "Camera DepthNormals" (slot 4, published as "_CameraDepthNormalsTexture")
// from the deferred objects' depth and normals through the first pass of
// "Hidden/Internal-CombineDepthNormals"; null without the shader.
RenderTexture* RenderCameraDepthNormalsTexture(RenderLoop& loop, ShaderGlobalState& state)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader =
        mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
    if (shader == nullptr)
        return nullptr;
    GetRenderPathMaterial(PPtr<Object>(shader), s_CombineDepthNormalsMaterial, 1);
    Material* material = s_CombineDepthNormalsMaterial;
    RenderTexture* texture =
        material != nullptr
            ? TakeTexture(-1, -1, kDepthBufferNone, kRTFormatARGB32, "Camera DepthNormals")
            : nullptr;
    if (texture == nullptr)
        return nullptr;
    // The texture is still the active target on return, so both callers bind the camera's target
    // again.
    RenderTexture::SetActive(texture);
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    BlitWithMaterial(nullptr, texture, *material, 0, false, -1);
    // Slot and shader property are set after the blit, so the texture is published with its
    // content in place.
    loop.SetTempTexture(kSlotDepthNormals, texture);
    state.globalProperties.SetTextureWithScaleOffset(
        FastPropertyName::NameToIndex("_CameraDepthNormalsTexture"), texture, 1.0f, 1.0f, 0.0f,
        0.0f);
    return texture;
}
}  // namespace

namespace LightPrePass
{
// Draws the deferred objects between command-buffer events 4 and 5 into the normals texture.
// Without that texture it returns null before any node is drawn or moved to leftOvers.
RenderTexture* RenderBasePass(PrePassState& pass, RenderNodeList& nodes, RenderNodeList& leftOvers)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoop& loop = pass.loop;
    Camera& camera = pass.camera;
    device.SetInvertProjectionMatrix(false);

    RenderTexture* normals =
        TakeTexture(-1, -1, kDepthBufferNone, kRTFormatARGB32, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    // A camera that clears nothing builds on the depth already there, so depth is loaded and only
    // the colour cleared. In the other case depth and stencil are cleared as well, and loading
    // them would be wasted work.
    const bool colorOnly = camera.GetClearFlags() == kCameraClearNothing;
    SetActiveOverCameraDepth(camera, *normals,
                             colorOnly ? RenderTexture::kFlagDontLoadColor
                                       : RenderTexture::kFlagDontLoadColor |
                                             RenderTexture::kFlagDontLoadDepth);
    loop.SetTempTexture(kSlotNormalsSpec, normals);
    // Stencil 0 marks a pixel without a deferred object, as each object writes at least 128.
    device.Clear(colorOnly ? kGfxClearColor : kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f,
                 0);
    device.SetViewMatrix(loop.viewMatrix);
    camera.GetCommandBuffers().ExecuteEvent(4, pass.state);

    DrawDeferredObjects(pass, nodes, leftOvers, Shadron::kRenderPathPrePass,
                        Shadron::kLightModePrePassBase);
    camera.GetCommandBuffers().ExecuteEvent(5, pass.state);
    return normals;
}

// Repeats the base pass's draws one by one, without a batch, so the LOD fade and the object matrix
// are set here by hand. It relies on DrawDeferredObjects having stored the sub-shaders, and skips
// the nodes that have none for this path.
RenderTexture* RenderBasePassDepth(PrePassState& pass, RenderNodeList& nodes)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoop& loop = pass.loop;
    RenderTexture* depth =
        TakeTexture(-1, -1, kDepthBuffer24, kRTFormatDepth, "Deferred BasePassDepth");
    if (depth == nullptr)
        return nullptr;
    RenderTexture::SetActive(depth);
    loop.SetTempTexture(kSlotBasePassDepth, depth);
    device.Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(loop.viewMatrix);
    for (RenderNodeData& node : nodes)
    {
        const int subShaderIndex = PathSubShader(node, Shadron::kRenderPathPrePass);
        const Shadron::SubShader* subShader = SubShaderOf(node, subShaderIndex);
        if (subShader == nullptr)
            continue;
        ApplyLODFade(device, pass.state, node.node->lodFade);
        BaseRenderer& renderer = *node.node->renderer;
        ForEachPassOfMode(*subShader, Shadron::kLightModePrePassBase,
                          [&](int passIndex)
                          {
                              const ChannelAssigns* channels = node.material->SetPassWithShader(
                                  passIndex, node.shader, pass.state, subShaderIndex);
                              if (channels == nullptr)
                                  return;
                              SetObjectMatrix(device, node.node->transformInfo.worldMatrix,
                                              node.node->transformInfo.transformType);
                              renderer.Render(node.subset, *channels);
                          });
    }
    return depth;
}

// Lights the scene into a buffer and returns it for RenderFinalPass. It must follow the base pass,
// whose normals, stencil bits and receiver bounds the lights use.
RenderTexture* RenderLighting(PrePassState& pass, RenderTexture* normals, Object* depthTexture,
                              ActiveLights& lights)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = pass.camera;
    ShaderGlobalState& state = pass.state;
    // The lambda holds this pointer by reference: the first light that draws makes the buffer, and
    // the next ones find it there and add to it.
    RenderTexture* lightBuffer = nullptr;
    if (Material* material =
            RenderPathMaterial(&GraphicsSettings::m_LegacyDeferred, s_LightPassMaterial))
    {
        // The cast holds because both callers' values come from functions that return a render
        // texture, even though the parameter is a plain Object.
        if (GetGraphicsCaps().supportsDepthStencilRenderTextures && depthTexture != nullptr)
            state.globalProperties.SetTextureWithScaleOffset(
                FastPropertyName::NameToIndex("_CameraDepthTexture"),
                static_cast<RenderTexture*>(depthTexture), 1.0f, 1.0f, 0.0f, 0.0f);
        LightEachVisibleLight(
            pass, lights, *material, normals,
            [&lightBuffer](DeferredLightPassContext& context, const ActiveLight& light)
            { DeferredLightPass::RenderLight(context, light, lightBuffer); });
    }
    // Reached when the settings name no shader, when there are no lights or when none of them made
    // a buffer. The tiny texture is filled with the value for no light, black in HDR and white
    // otherwise, so the final pass can read it like a real one.
    if (lightBuffer == nullptr)
    {
        lightBuffer = TakeTexture(16, 16, kDepthBufferNone, kRTFormatARGB32, "Fake Light Buffer");
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer);
            device.Clear(kGfxClearColor,
                         camera.IsHDREnabled() ? ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)
                                               : ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f),
                         1.0f, 0);
        }
    }
    pass.loop.SetTempTexture(kSlotLightBuffer, lightBuffer);
    camera.GetCommandBuffers().ExecuteEvent(7, state);
    return lightBuffer;
}

// Draws the deferred objects a second time, now into the camera's target and with the light buffer
// as input, between events 8 and 9. The buffer has to be published before event 8, so that its
// commands see it too.
void RenderFinalPass(PrePassState& pass, RenderNodeList& nodes, RenderTexture* lightBuffer)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = pass.camera;
    ShaderGlobalState& state = pass.state;
    device.SetInvertProjectionMatrix(false);
    RenderTexture::SetActive(CameraTarget(camera));
    camera.Clear(true);
    const int lightBufferName = FastPropertyName::NameToIndex("_LightBuffer");
    // The buffer is null only if even the small replacement could not be had; the built-in texture
    // then gives the same unlit value.
    if (lightBuffer != nullptr)
        state.globalProperties.SetTextureWithScaleOffset(lightBufferName, lightBuffer, 1.0f, 1.0f,
                                                         0.0f, 0.0f);
    else
        state.globalProperties.SetTextureWithScaleOffset(
            lightBufferName, camera.IsHDREnabled() ? GetBlackTexture() : GetWhiteTexture(), 1.0f,
            1.0f, 0.0f, 0.0f);
    camera.GetCommandBuffers().ExecuteEvent(8, state);
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    SetupBuiltinLightmapParams(lightmaps, device);

    BatchRenderer batch;
    PreviousDrawState previous;
    int lastPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (RenderNodeData& node : nodes)
    {
        const int subShaderIndex = PathSubShader(node, Shadron::kRenderPathPrePass);
        const Shadron::SubShader* subShader = SubShaderOf(node, subShaderIndex);
        // The left-overs are still in the list and are passed over here.
        if (subShader == nullptr)
            continue;
        BaseRenderer& renderer = *node.node->renderer;
        const DrawStateKey key = MakeDrawStateKey(node, 0, 0, NoLights(), true);
        // As in the base pass, a broken draw state clears the remembered pass, so that lightmaps
        // and material are set again for this node.
        if (!previous.Continue(key, true, false, batch, state))
            lastPass = -1;
        ForEachPassOfMode(*subShader, Shadron::kLightModePrePassFinal,
                          [&](int passIndex)
                          {
                              if (passIndex != lastPass)
                              {
                                  batch.FlushRenderers();
                                  lastPass = passIndex;
                                  // The shift passes on the upper 16 bits alone as the second
                                  // index: 0x0003FFFF gives 3.
                                  SetupRendererLightmaps(lightmaps, state,
                                                         node.GetStaticLightmapIndex(),
                                                         uint16_t(node.lightmapIndices >> 16));
                                  channels = node.material->SetPassWithShader(
                                      passIndex, node.shader, state, subShaderIndex);
                              }
                              if (channels != nullptr)
                                  batch.Add(&renderer, *node.node, node.subset, *channels);
                          });
    }
    batch.FlushRenderers();
    camera.GetCommandBuffers().ExecuteEvent(9, state);
}
}  // namespace LightPrePass

// Runs the three stages in a fixed order: normals and stencil bits, then depth and lights, then
// the final colours. The depth texture has to be ready before the lights, and the stencil bits
// must last until the lights are done.
void RenderLightPrePassQueue(RenderLoop& loop, RenderNodeList& nodes, RenderNodeList& leftOvers,
                             Object*& depthTexture, Object*& depthNormalsTexture,
                             ActiveLights& lights, bool& depthResolved)
{
    // The outputs are reset first, so a stage that fails leaves null and false rather than the
    // caller's old values.
    depthTexture = depthNormalsTexture = nullptr;
    depthResolved = false;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *loop.camera;
    ShaderGlobalState& state = *loop.globalState;
    // The table and bounds start out as plain defaults here; BeginDeferredQueue, called next,
    // makes them usable.
    PrePassState pass{loop, camera, state, {}, {}};
    BeginDeferredQueue(pass, nodes, &RenderLoopSort::PrePassLess);

    RenderTexture* normals = LightPrePass::RenderBasePass(pass, nodes, leftOvers);
    // OpenGL ES 2 cannot copy a depth buffer into a texture: the deferred
    // objects are drawn again into a depth texture of their own.
    const bool es2 = device.GetRenderer() == kGfxRendererOpenGLES20;
    RenderTexture* baseDepth = es2 ? LightPrePass::RenderBasePassDepth(pass, nodes) : nullptr;
    // The left-overs go into the texture the lights will read. If it could not be made, they go
    // over the camera's depth instead and depthTexture stays null.
    if (baseDepth != nullptr)
    {
        depthTexture = baseDepth;
        depthResolved = true;
        RenderForwardObjectsDepth(pass, leftOvers, *baseDepth, true, lights);
    }
    else if (normals != nullptr)
        RenderForwardObjectsDepth(pass, leftOvers, *normals, false, lights);
    // The copy comes after the left-overs' depth, or they would be missing from the depth the
    // lights read. The test keeps the OpenGL ES 2 texture from being replaced by null.
    if (!es2)
        depthTexture = ResolveDeferredDepth(loop, depthResolved);

    RenderTexture* lightBuffer = LightPrePass::RenderLighting(pass, normals, depthTexture, lights);
    // From here on the shader passes may use their own stencil again, as the lights no longer need
    // the objects' bits.
    SetStencilStateEnabled(true);
    // Clearing any earlier would take away the bits that limit the lights to the deferred objects.
    if (camera.GetClearStencilAfterLighting())
        device.Clear(kGfxClearStencil, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    LightPrePass::RenderFinalPass(pass, nodes, lightBuffer);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        depthNormalsTexture = RenderCameraDepthNormalsTexture(loop, state);
        RenderTexture::SetActive(CameraTarget(camera));
    }
    // The passes and command buffers above may have left another view matrix or projection
    // setting, so the caller gets the loop's own back.
    device.SetViewMatrix(loop.viewMatrix);
    device.SetInvertProjectionMatrix(false);
}

namespace DeferredShading
{
// The G-buffer's targets into gbuffer (the camera's target as the fourth for
// HDR cameras), the deferred objects drawn into them with their stencil bits.
void RenderGBuffer(PrePassState& pass, RenderNodeList& nodes, RenderNodeList& leftOvers,
                   RenderTexture* gbuffer[4], bool hdr)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = pass.camera;
    device.SetInvertProjectionMatrix(false);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The ten-bit format gives the third and fourth targets finer steps than eight bits; without
    // support they fall back to the format of the first two.
    const int wide = caps.supportsRenderTextureFormat[kRTFormatARGB2101010] ? kRTFormatARGB2101010
                                                                            : kRTFormatARGB32;
    const int gammaMode = caps.requestsLinearGBuffer ? TempRenderTexturePool::kReadWriteLinear
                                                     : TempRenderTexturePool::kReadWriteDefault;
    const int formats[4] = {kRTFormatARGB32, kRTFormatARGB32, wide, wide};
    // Just the first two targets follow the platform's colour setting. The third, which the lights
    // read as normals, and the fourth hold linear data.
    const int modes[4] = {gammaMode, gammaMode, TempRenderTexturePool::kReadWriteLinear,
                          TempRenderTexturePool::kReadWriteLinear};
    const int made = hdr ? 3 : 4;
    // All four are set to null first because a failed request returns early; the caller can then
    // tell which targets exist.
    for (int i = 0; i < 4; ++i)
        gbuffer[i] = nullptr;
    if (hdr)
    {
        // In HDR the lights add straight into the camera's target, so its background has to be
        // there before the objects are drawn.
        gbuffer[3] = CameraTarget(camera);
        RenderTexture::SetActive(gbuffer[3]);
        camera.Clear(true);
    }
    RenderSurfaceHandle colors[4] = {};
    for (int i = 0; i < made; ++i)
    {
        gbuffer[i] =
            GetNamedTempTexture(-1, -1, kDepthBufferNone, formats[i], "Deferred GBuffer", modes[i]);
        if (gbuffer[i] == nullptr)
            return;
        gbuffer[i]->Create();
        pass.loop.SetTempTexture(kSlotGBuffer0 + i, gbuffer[i]);
        colors[i] = gbuffer[i]->GetColorSurfaceHandle();
    }
    const bool colorOnly = camera.GetClearFlags() == kCameraClearNothing;
    // Loading matches the clear below: a camera that clears nothing keeps its depth, so that depth
    // must be loaded.
    uint32_t flags = colorOnly
                         ? RenderTexture::kFlagDontLoadColor
                         : RenderTexture::kFlagDontLoadColor | RenderTexture::kFlagDontLoadDepth;
    if (hdr)
        flags |= RenderTexture::kFlagNoViewport;
    // For HDR just the three temporary targets are bound for the clear. With the fourth bound too,
    // the zero colour would wipe out the background that the camera has just cleared into its
    // target.
    RenderTexture::SetActiveSurfaces(made, colors, CameraTargetDepth(camera), gbuffer[0], 0, -1,
                                     flags);
    device.Clear(colorOnly ? kGfxClearColor : kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f,
                 0);
    if (hdr)
    {
        // A camera without a target texture draws to the back buffer, so that colour surface takes
        // the fourth place.
        colors[3] = gbuffer[3] != nullptr ? gbuffer[3]->GetColorSurfaceHandle()
                                          : device.GetBackBufferColorSurface();
        // This second binding carries no flag that skips loading, since the colours and depth
        // cleared a moment ago must survive it.
        RenderTexture::SetActiveSurfaces(4, colors, CameraTargetDepth(camera), gbuffer[0], 0, -1,
                                         RenderTexture::kFlagNoViewport);
    }
    device.SetViewMatrix(pass.loop.viewMatrix);
    camera.GetCommandBuffers().ExecuteEvent(4, pass.state);
    // Lightmap parameters are needed this early because the G-buffer pass is the only time these
    // objects are drawn, unlike in the pre-pass loop, which sets them for its final pass.
    SetupBuiltinLightmapParams(GetLightmapSettingsPtr(), device);
    DrawDeferredObjects(pass, nodes, leftOvers, Shadron::kRenderPathDeferred,
                        Shadron::kLightModeDeferred);
    camera.GetCommandBuffers().ExecuteEvent(5, pass.state);
}

// Each light is drawn into the fourth target, with the third serving as the normals. Unlike the
// pre-pass variant, the target exists before the first light, so the lambda needs only a copy of
// the pointer. In HDR a null target means the back buffer.
void RenderLighting(PrePassState& pass, ActiveLights& lights, Material& material,
                    RenderTexture* gbuffer[4])
{
    RenderTexture* lightingTarget = gbuffer[3];
    LightEachVisibleLight(
        pass, lights, material, gbuffer[2],
        [lightingTarget](DeferredLightPassContext& context, const ActiveLight& light)
        { DeferredShadingLightPass::RenderLight(context, light, lightingTarget); });
    pass.camera.GetCommandBuffers().ExecuteEvent(7, pass.state);
}

// Cameras without HDR: the lighting target copied into the camera's target
// with the material's second pass.
void RenderFinalPass(PrePassState& pass, Material& material, RenderTexture* lightingTarget)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = pass.camera;
    ShaderGlobalState& state = pass.state;
    device.SetInvertProjectionMatrix(false);
    RenderTexture* target = CameraTarget(camera);
    RenderTexture::SetActive(target);
    // The copy has to fill the screen, so wireframe is off for it and restored at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // Each deferred object's stencil value contains 128, baked or not, and the background's is 0,
    // so this one bit tells them apart.
    state.globalProperties.SetFloat(FastPropertyName::NameToIndex("_StencilNonBackground"), 128.0f);
    camera.Clear(true);
    const int lightBufferName = FastPropertyName::NameToIndex("_LightBuffer");
    // Without HDR white stands for no light, as in the pre-pass loop.
    if (lightingTarget != nullptr)
        state.globalProperties.SetTextureWithScaleOffset(lightBufferName, lightingTarget, 1.0f,
                                                         1.0f, 0.0f, 0.0f);
    else
        state.globalProperties.SetTextureWithScaleOffset(lightBufferName, GetWhiteTexture(), 1.0f,
                                                         1.0f, 0.0f, 0.0f);
    camera.GetCommandBuffers().ExecuteEvent(8, state);
    // Pass index 1 does the copy; it is the reason for asking for two passes in
    // RenderPathMaterial.
    BlitWithMaterial(nullptr, target, material, 1, true, -1);
    camera.GetCommandBuffers().ExecuteEvent(9, state);
    device.SetWireframe(wireframe);
}
}  // namespace DeferredShading

void RenderDeferredShadingQueue(RenderLoop& loop, RenderNodeList& nodes, RenderNodeList& leftOvers,
                                Object*& depthTexture, Object*& depthNormalsTexture,
                                ActiveLights& lights, bool& depthResolved)
{
    depthTexture = depthNormalsTexture = nullptr;
    depthResolved = false;
    Material* material =
        RenderPathMaterial(&GraphicsSettings::m_Deferred, s_DeferredShadingMaterial);
    // Leaving here, before the sort and the first state change, keeps both node lists as they came
    // in and the outputs null and false.
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *loop.camera;
    ShaderGlobalState& state = *loop.globalState;
    PrePassState pass{loop, camera, state, {}, {}};
    BeginDeferredQueue(pass, nodes, &RenderLoopSort::DeferredLess);

    const bool hdr = camera.IsHDREnabled();
    RenderTexture* gbuffer[4];
    DeferredShading::RenderGBuffer(pass, nodes, leftOvers, gbuffer, hdr);
    // The first target serves as the colour surface while the left-overs' depth is drawn, so
    // without it that step is skipped. In HDR the camera's target is then bound again in its
    // place.
    if (gbuffer[0] != nullptr)
    {
        RenderForwardObjectsDepth(pass, leftOvers, *gbuffer[0], false, lights);
        if (hdr)
            RenderTexture::SetActive(CameraTarget(camera));
    }
    // As in the pre-pass loop, the depth is copied once the left-overs are in it and before the
    // lights read it.
    depthTexture = ResolveDeferredDepth(loop, depthResolved);
    // Static, so the names are looked up on the first call only.
    static const int s_GBufferNames[4] = {FastPropertyName::NameToIndex("_CameraGBufferTexture0"),
                                          FastPropertyName::NameToIndex("_CameraGBufferTexture1"),
                                          FastPropertyName::NameToIndex("_CameraGBufferTexture2"),
                                          FastPropertyName::NameToIndex("_CameraGBufferTexture3")};
    if (GetGraphicsCaps().supportsDepthStencilRenderTextures)
    {
        if (depthTexture != nullptr)
            state.globalProperties.SetTextureWithScaleOffset(
                FastPropertyName::NameToIndex("_CameraDepthTexture"),
                static_cast<RenderTexture*>(depthTexture), 1.0f, 1.0f, 0.0f, 0.0f);
        // Targets that could not be made are left out. In HDR the fourth is the camera's own
        // target, or null for the back buffer.
        for (int i = 0; i < 4; ++i)
            if (gbuffer[i] != nullptr)
                state.globalProperties.SetTextureWithScaleOffset(s_GBufferNames[i], gbuffer[i],
                                                                 1.0f, 1.0f, 0.0f, 0.0f);
    }
    DeferredShading::RenderLighting(pass, lights, *material, gbuffer);
    // The lights have used the objects' bits by now, so shader passes get their own stencil
    // settings back.
    SetStencilStateEnabled(true);
    // In HDR the light is already in the camera's target and there is nothing to copy. Events 8
    // and 9 are still run, so command buffers attached to them work for both kinds of camera.
    if (hdr)
    {
        camera.GetCommandBuffers().ExecuteEvent(8, state);
        camera.GetCommandBuffers().ExecuteEvent(9, state);
    }
    else
        DeferredShading::RenderFinalPass(pass, *material, gbuffer[3]);
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        depthNormalsTexture = RenderCameraDepthNormalsTexture(loop, state);
    // Bound again before the stencil clear, because a clear acts on the active target and the
    // depth-normals step may have left its own texture there.
    RenderTexture::SetActive(CameraTarget(camera));
    if (camera.GetClearStencilAfterLighting())
        device.Clear(kGfxClearStencil, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(loop.viewMatrix);
    device.SetInvertProjectionMatrix(false);
}
