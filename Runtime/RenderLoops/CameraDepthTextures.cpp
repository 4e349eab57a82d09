// A camera's depth and depth-normals textures: when it renders them, the
// depth pass (every opaque object's shadow-caster pass, batched, front to
// back within a sub-shader) and the replacement pass (every pass of the
// replacement shader's sub-shader that an object's tag selects, unbatched).

#include <algorithm>
#include <cstring>
#include <span>

#include "Foundation/Math/Color.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
// One material slot waiting to be drawn. The append functions copy in the keys, shader and
// sub-shader, so the list can be reordered freely before drawing. The node is only pointed to and
// has to outlive the list.
struct DepthPassItem
{
    uint32_t sortKey;
    int32_t subShader;
    Material* material;
    const VisibleNode* node;
    Shader* shader;
    int32_t materialIndex;
    // This key and customOrder are compared in DrawReplacementItems alone; the depth pass orders
    // by sortKey.
    uint32_t sortingKey;
    uint16_t customOrder;
};
using DepthPassItems = dynamic_array<DepthPassItem>;

// Null and an object of another class both give null, so callers treat them alike. The class test
// has to come first, because static_cast checks nothing at run time.
RenderTexture* AsTemporaryTexture(Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassID(RenderTexture))
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

// Without a current camera the view is the identity, so view space is then world space and the
// passes can still run.
Matrix4x4f CurrentCameraView()
{
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera != nullptr)
        return camera->GetWorldToCameraMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

// Multiplies the centre of the world bounds by the third row of the view matrix, which yields just
// the z. With the row (0, 0, -1, 0) a centre of (3, 4, 5) gives -5.
float ViewSpaceZ(const Matrix4x4f& view, const VisibleNode& node)
{
    const Vector3f& c = node.transformInfo.worldAABB.m_Center;
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

// One material slot of an object, with its batch mesh and the depth it sorts by.
struct ItemSource
{
    const VisibleNode* node;
    int materialIndex;
    int batchMeshID;
    // View-space z of the object's centre in the passes over visible nodes, the node's distanceKey
    // in the passes over a node list. It feeds the sort key and nothing else.
    float depth;
};

// Adds the slot if it has a material in the opaque queue range, a sub-shader is found for it, and
// that sub-shader has a shadow-caster pass. Otherwise the slot is left out silently and writes no
// depth.
void AppendDepthItem(DepthPassItems& items, const ItemSource& source, Shader* replacement,
                     int replacementTag)
{
    BaseRenderer& renderer = *source.node->renderer;
    Material* material = renderer.GetMaterialID(source.materialIndex);
    if (material == nullptr || material->GetActualRenderQueue() > kRenderQueueOpaqueLast)
        return;
    // A negative replacementTag means that no tag selects the sub-shader, and the value passed on
    // is then -1 as well.
    const int value = replacementTag >= 0 ? material->GetTagID(replacementTag, true) : -1;
    const int subShader =
        GetReplacementSubShaderIndex(material->GetShader(), replacement, replacementTag, value);
    if (subShader < 0)
        return;
    // The sub-shader index belongs to the shader that will draw, so the replacement is preferred
    // here just as in the lookup above; the pass is then looked up in that same shader.
    Shader* shader = replacement != nullptr ? replacement : material->GetShader();
    int passIndex = 0;
    if (shader == nullptr || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
        return;
    items.push_back(DepthPassItem{MakeDepthPassSortKey(subShader, source.batchMeshID, source.depth,
                                                       material->GetInstanceID()),
                                  subShader, material, source.node, shader, source.materialIndex,
                                  renderer.GetSortingKey(), renderer.GetCustomSortOrder()});
}

// Unlike the depth pass, this tests neither the render queue nor a shadow-caster pass, so
// transparent materials can be added too. The shader must not be null, since DrawReplacementItems
// dereferences it for each item.
void AppendReplacementItem(DepthPassItems& items, const ItemSource& source, Shader* shader, int tag)
{
    BaseRenderer& renderer = *source.node->renderer;
    Material* material = renderer.GetMaterialID(source.materialIndex);
    // The tag is read before the shared material stands in for an empty slot. In the other order
    // an empty slot would be matched by the shared material's tag instead of by -1.
    const int value = material != nullptr && tag >= 0 ? material->GetTagID(tag, true) : -1;
    if (material == nullptr)
        material = Material::GetSharedInternalMaterial();
    const int subShader = GetReplacementSubShaderIndex(material->GetShader(), shader, tag, value);
    if (subShader < 0)
        return;
    items.push_back(DepthPassItem{MakeDepthPassSortKey(subShader, source.batchMeshID, source.depth,
                                                       material->GetInstanceID()),
                                  subShader, material, source.node, shader, source.materialIndex,
                                  renderer.GetSortingKey(), renderer.GetCustomSortOrder()});
}

// What has to agree for two items to share one batch. Renderers without a property block use hash
// 0.
struct DepthDrawState
{
    float lodFade;
    const Material* material;
    const Shader* shader;
    int subShader;
    uint32_t propertyBlockHash;

    // Everything but the fade must be equal. Differing fades are accepted when
    // ShadowCasterFadesBatch allows the pair, so objects at different fade values need not split a
    // batch.
    bool Continues(const DepthDrawState& o) const
    {
        return material == o.material && shader == o.shader && subShader == o.subShader &&
               propertyBlockHash == o.propertyBlockHash &&
               (lodFade == o.lodFade || ShadowCasterFadesBatch(lodFade, o.lodFade));
    }
};

// Sorts the items, then walks them as runs that share their state: the pass is set once at the
// start of a run, and its renderers are collected in the batch until the state changes.
void DrawDepthItems(DepthPassItems& items, const Matrix4x4f& view, ShaderGlobalState& state)
{
    // The sort is stable, so items with equal keys keep the order in which they were appended.
    std::stable_sort(items.begin(), items.end(),
                     [](const DepthPassItem& a, const DepthPassItem& b)
                     { return a.sortKey < b.sortKey; });
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch;
    device.SetViewMatrix(view);
    // The casters draw as into a directional light's depth map.
    state.globalKeywords.Disable(kKeywordShadowsCube);
    state.globalKeywords.Enable(kKeywordShadowsDepth);

    DepthDrawState previous{};
    bool hasPrevious = false;
    const ChannelAssigns* channels = nullptr;
    for (const DepthPassItem& item : items)
    {
        BaseRenderer& renderer = *item.node->renderer;
        const PropertyBlock* block = renderer.GetPropertyBlock();
        const DepthDrawState current{item.node->lodFade, item.material, item.shader, item.subShader,
                                     block != nullptr ? block->GetHash() : 0};
        // The comparison is with the item that began the run, not with the one just before,
        // because previous changes only here. The fade applied for a run is that of its first
        // item.
        if (!hasPrevious || !current.Continues(previous))
        {
            // The collected renderers belong to the old pass, so they are drawn before the fade
            // and the material pass change.
            batch.FlushRenderers();
            previous = current;
            hasPrevious = true;
            ApplyLODFade(device, state, current.lodFade);
            channels =
                item.material->SetShadowCasterPassWithShader(item.shader, state, item.subShader);
        }
        // If the pass could not be set, channels stays null and the whole run is skipped, up to
        // the next change of state.
        if (channels != nullptr)
            batch.Add(&renderer, *item.node, renderer.GetSubsetIndex(item.materialIndex),
                      *channels);
    }
    // Draws the last run, which no change of state has flushed.
    batch.FlushRenderers();
}

// Draws each item on its own, with all passes of the chosen sub-shader one after the other before
// the next item starts.
void DrawReplacementItems(DepthPassItems& items, const Matrix4x4f& view, ShaderGlobalState& state)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const DepthPassItem& a, const DepthPassItem& b)
                     {
                         // The renderer's sorting key comes first, then the packed key. Among
                         // items equal in both, the higher customOrder is drawn first.
                         if (a.sortingKey != b.sortingKey)
                             return a.sortingKey < b.sortingKey;
                         if (a.sortKey != b.sortKey)
                             return a.sortKey < b.sortKey;
                         return a.customOrder > b.customOrder;
                     });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view);
    for (const DepthPassItem& item : items)
    {
        const Shadron::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        // Guards the index into subShaders below. Negative indices were already dropped when the
        // item was appended.
        if (runtime == nullptr || item.subShader >= int(runtime->subShaders.size()))
            continue;
        ApplyLODFade(device, state, item.node->lodFade);
        BaseRenderer& renderer = *item.node->renderer;
        const int passCount = runtime->subShaders[size_t(item.subShader)]->passCount;
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels =
                item.material->SetPassWithShader(pass, item.shader, state, item.subShader);
            // A pass that could not be set is skipped by itself; the item's remaining passes are
            // still tried.
            if (channels == nullptr)
                continue;
            SetObjectMatrix(device, item.node->transformInfo.worldMatrix,
                            item.node->transformInfo.transformType);
            renderer.Render(renderer.GetSubsetIndex(item.materialIndex), *channels);
        }
    }
}

// A temporary texture of the camera's pixel size, named, point filtered and
// made the active target; null when the pool has none.
RenderTexture* TakeCameraTexture(int depthFormat, int colorFormat, const char* name)
{
    RenderTexture* texture = GetNamedTempTexture(-1, -1, depthFormat, colorFormat, name);
    if (texture != nullptr)
        RenderTexture::SetActive(texture);
    return texture;
}

// Takes the pointer by reference and nulls it, so a second call does nothing and the texture goes
// back to the pool once. An object that is not a render texture is merely forgotten.
void ReleaseCameraTexture(Object*& texture)
{
    if (RenderTexture* rt = AsTemporaryTexture(texture))
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(rt);
    texture = nullptr;
}

// A sub-shader index of 0 or more means that the shader has one for that path. The pre-pass path
// counts here as well, and a null replacement or one without a runtime shader gives false.
bool HasForwardOrVertexLitPasses(Shader* replacement)
{
    const Shadron::RuntimeShader* runtime =
        replacement != nullptr ? replacement->GetRuntimeShader() : nullptr;
    return runtime != nullptr && (runtime->renderPathSubShader[Shadron::kRenderPathVertex] >= 0 ||
                                  runtime->renderPathSubShader[Shadron::kRenderPathForward] >= 0 ||
                                  runtime->renderPathSubShader[Shadron::kRenderPathPrePass] >= 0);
}
}  // namespace

RenderTexture* GetNamedTempTexture(int width, int height, int depthFormat, int colorFormat,
                                   const char* name, int readWrite)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(width, height, depthFormat,
                                                                   colorFormat, 0, readWrite, 1)
                                             : nullptr;
    if (texture == nullptr)
        return nullptr;
    // Name and filter are set on every call, so the caller does not depend on what the pool's
    // texture was set to before.
    texture->SetName(name);
    texture->SetFilterMode(0);
    return texture;
}

// Packs the order into 32 bits, from the top: sub-shader, batch mesh, depth, material. Sub-shader
// 1, mesh 2, depth -1.0 and material ID 6 give 0x08000000 | 0x00100000 | 0x0005FC00 | 0x30 =
// 0x0815FC30. Depth therefore orders items within one sub-shader and mesh ID.
uint32_t MakeDepthPassSortKey(int subShader, int batchMeshID, float depth, int materialInstanceID)
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    // The mask keeps the low 8 bits of the mesh ID and the top 10 bits of the float: sign,
    // exponent and one mantissa bit. For negative depths the bits grow with distance, so -1.0
    // (0x5FC00) comes before -2.0 (0x60000), while -1.0 and -1.4 share a value.
    const uint32_t middle =
        ((uint32_t(batchMeshID) << 19) | (depthBits >> 13)) & 0x07FFFE00u;  // bits 9-26
    // Five bits hold the sub-shader, so indices 0 to 31 stay distinct. The material's bits sit
    // lowest and just bring equal materials together, which makes longer batches.
    return (uint32_t(subShader) << 27) | middle |
           (((uint32_t(materialInstanceID) >> 1) & 0x1F) << 4);
}

void RenderDepthPass(const VisibleNode* nodes, size_t count, Shader* replacement,
                     int replacementTag, ShaderGlobalState& state)
{
    const Matrix4x4f view = CurrentCameraView();
    DepthPassItems items(kMemTempAlloc);
    for (const VisibleNode& node : std::span(nodes, count))
    {
        BaseRenderer& renderer = *node.renderer;
        // A cast-shadows setting of 3 keeps the renderer out of both depth passes. The replacement
        // passes do not look at it.
        if (renderer.GetCastShadows() == 3)
            continue;
        const float depth = ViewSpaceZ(view, node);
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            AppendDepthItem(items, ItemSource{&node, i, renderer.GetBatchMeshID(), depth},
                            replacement, replacementTag);
    }
    DrawDepthItems(items, view, state);
}

// Each entry is a single material slot that carries its own mesh ID and distance key, so there is
// no loop over materials and no depth to work out.
void RenderDepthPassForList(const RenderNodeList& nodes, Shader* replacement, int replacementTag,
                            ShaderGlobalState& state)
{
    DepthPassItems items(kMemTempAlloc);
    for (const RenderNodeData& node : nodes)
    {
        if (node.node->renderer->GetCastShadows() == 3)
            continue;
        AppendDepthItem(
            items, ItemSource{node.node, node.materialIndex, node.batchMeshID, node.distanceKey},
            replacement, replacementTag);
    }
    DrawDepthItems(items, CurrentCameraView(), state);
}

void RenderReplacementPass(const VisibleNode* nodes, size_t count, Shader* shader,
                           const char* tagName, ShaderGlobalState& state)
{
    // A null or empty tag name becomes -1, which the lookups take as "no tag"; it is interned once
    // for the whole pass rather than for each object.
    const int tag = tagName != nullptr && tagName[0] != '\0' ? ShaderTagName::Intern(tagName) : -1;
    const Matrix4x4f view = CurrentCameraView();
    DepthPassItems items(kMemTempAlloc);
    for (const VisibleNode& node : std::span(nodes, count))
    {
        BaseRenderer& renderer = *node.renderer;
        const float depth = ViewSpaceZ(view, node);
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            AppendReplacementItem(items, ItemSource{&node, i, renderer.GetBatchMeshID(), depth},
                                  shader, tag);
    }
    DrawReplacementItems(items, view, state);
}

void RenderReplacementPassForList(const RenderNodeList& nodes, Shader* shader, const char* tagName,
                                  ShaderGlobalState& state)
{
    const int tag = tagName != nullptr && tagName[0] != '\0' ? ShaderTagName::Intern(tagName) : -1;
    DepthPassItems items(kMemTempAlloc);
    for (const RenderNodeData& node : nodes)
        AppendReplacementItem(
            items, ItemSource{node.node, node.materialIndex, node.batchMeshID, node.distanceKey},
            shader, tag);
    DrawReplacementItems(items, CurrentCameraView(), state);
}

namespace
{
// The depth surface of the camera's current target: its texture's, else the
// explicit buffer's, else the back buffer's.
RenderSurfaceHandle CameraTargetDepthSurface(const Camera& camera)
{
    if (const RenderTexture* target = AsTemporaryTexture(camera.GetCurrentTargetTexture()))
        return target->GetDepthSurfaceHandle();
    if (RenderSurfaceHandle depth = camera.GetTargetDepthBuffer())
        return depth;
    return GetGfxDevice().GetBackBufferDepthSurface();
}

// The texture's colour over the camera target's depth, as the active target.
void SetActiveWithCameraDepth(RenderTexture& texture, const Camera& camera)
{
    const RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, CameraTargetDepthSurface(camera), &texture, 0, -1,
                                     0);
}
}  // namespace

// Draws the listed objects on top of what the two textures already hold; nothing is cleared here.
// After each pass SetupRender puts back the camera's target, viewport and matrices, since the pass
// has moved the active target.
void RenderForwardObjectsIntoDepthTextures(Camera& camera, Object* depthTexture,
                                           Object* depthNormalsTexture, const RenderNodeList& nodes,
                                           Shader* replacement, int replacementTag,
                                           bool depthResolved, bool skipDepth, bool keepTarget,
                                           ShaderGlobalState& state)
{
    RenderTexture* depth = AsTemporaryTexture(depthTexture);
    // The depth texture is required even for the normals pass: without it, or with an empty list,
    // neither texture is touched.
    if (depth == nullptr || nodes.empty())
        return;
    const int setupFlags = keepTarget
                               ? kRenderFlagSetRenderTarget
                               : kRenderFlagSetRenderTarget | kRenderFlagOpaqueImageFilterTarget;
    const int mode = camera.GetDepthTextureMode();
    if (GetGraphicsCaps().supportsDepthStencilRenderTextures && !skipDepth &&
        (mode & kDepthTextureModeDepth) != 0)
    {
        // A resolved depth texture is drawn into directly. Otherwise the objects are tested
        // against, and written to, the depth surface of the camera's own target.
        if (depthResolved)
            RenderTexture::SetActive(depth);
        else
            SetActiveWithCameraDepth(*depth, camera);
        RenderDepthPassForList(nodes, replacement, replacementTag, state);
        camera.SetupRender(state, setupFlags);
    }
    RenderTexture* depthNormals = AsTemporaryTexture(depthNormalsTexture);
    if (depthNormals != nullptr && (mode & kDepthTextureModeDepthNormals) != 0)
        if (Shader* shader = GetDepthNormalsShader())
        {
            SetActiveWithCameraDepth(*depthNormals, camera);
            RenderReplacementPassForList(nodes, shader, "RenderType", state);
            camera.SetupRender(state, setupFlags);
        }
}

// Null when there is no script mapper, the shader is not found or the hardware does not support
// it. Callers then leave out the depth-normals pass.
Shader* GetDepthNormalsShader()
{
    const ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader =
        mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

// An oblique or off-axis projection has a nonzero value in the first two entries of its third row;
// the exact comparison with 0 rules these out.
bool Camera::UsesScreenSpaceShadows() const
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    return GetGraphicsCaps().supportsScreenSpaceShadows && projection.Get(2, 0) == 0.0f &&
           projection.Get(2, 1) == 0.0f;
}

// Works out which textures this render needs from the camera's mode, its path and the device, then
// renders them. It runs before the camera's target is set up, because both renders change the
// active target.
void Camera::UpdateDepthTextures(CullResults& results, ShaderGlobalState& globalState)
{
    ShaderKeywordSet& keywords = globalState.globalKeywords;
    // Switched off first, so that every early return leaves soft particles off unless a branch
    // below has turned them on.
    keywords.Disable(kKeywordSoftParticlesOn);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool softParticles =
        !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const int path = CalculateRenderingPath();
    const bool deferred = path == kRenderPathPrePass || path == kRenderPathDeferred;
    if (softParticles && deferred)
        keywords.Enable(kKeywordSoftParticlesOn);

    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t requested = uint32_t(m_DepthTextureMode);
    // A deferred camera on a device without depth-stencil render textures gets its depth from the
    // pass here, whatever its own mode asks for.
    if (deferred && !caps.supportsDepthStencilRenderTextures)
        requested |= kDepthTextureModeDepth;
    Shader* replacement = static_cast<Shader*>(results.replacementShader);
    // Outside the deferred paths, screen-space shadows of the main light need the depth texture,
    // so it is requested even if the camera's mode does not include it.
    if (!deferred && caps.supportsScreenSpaceShadows &&
        (replacement == nullptr || HasForwardOrVertexLitPasses(replacement)) &&
        results.activeLights.hasMainLight && UsesScreenSpaceShadows())
        requested |= kDepthTextureModeDepth;
    // With both bits requested, a device that supports depth-stencil textures ends at 0 and
    // returns below; one without the support keeps the depth bit and renders that texture alone.
    if (deferred)
    {
        // The deferred loops make both from their own buffers.
        if (caps.supportsDepthStencilRenderTextures)
            requested &= ~uint32_t(kDepthTextureModeDepth);
        requested &= ~uint32_t(kDepthTextureModeDepthNormals);
    }
    if (requested == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender() ||
        !caps.supportsRenderToTexture)
        return;

    // Outside the deferred paths soft particles need the depth texture, so the keyword waits until
    // the request has passed the device checks.
    if ((requested & kDepthTextureModeDepth) != 0 && softParticles)
        keywords.Enable(kKeywordSoftParticlesOn);
    if ((requested & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(results, globalState);
    if ((requested & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(results, globalState);

    // On the OpenGL renderers the camera's target becomes active again at once. On others the last
    // depth texture stays active until a later call sets the target.
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
        renderer == kGfxRendererOpenGLCore)
        RenderTexture::SetActive(AsTemporaryTexture(m_CurrentTargetTexture));
}

void Camera::RenderDepthTexture(CullResults& results, ShaderGlobalState& globalState)
{
    // The texture of an earlier render goes back to the pool before a new one is taken;
    // overwriting the member would lose it.
    ReleaseCameraTexture(m_DepthTexture);
    RenderTexture* texture =
        TakeCameraTexture(kDepthBuffer24, kRTFormatDepth, "Camera DepthTexture");
    if (texture == nullptr)
        return;
    m_DepthTexture = texture;
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    // Flags of 0 set matrices, keywords and shader values but leave the active target alone, so
    // the depth texture bound above remains the one drawn into.
    ApplyRenderingState(globalState, GetRenderingState(), 0);
    m_CommandBuffers->ExecuteEvent(0, globalState);

    RenderDepthPass(results.visibleNodes.data(), results.visibleNodes.size(),
                    static_cast<Shader*>(results.replacementShader), results.replacementTag,
                    globalState);

    // Drawing mirrored objects can leave the flipped winding set, which would turn the culling
    // around for what is drawn next.
    device.SetOddNegativeScale(false);
    static const int s_Name = FastPropertyName::NameToIndex("_CameraDepthTexture");
    globalState.globalProperties.SetTextureWithScaleOffset(s_Name, texture, 1.0f, 1.0f, 0.0f, 0.0f);
    m_CommandBuffers->ExecuteEvent(1, globalState);
}

// The shader is looked up before anything is released or taken, so without it the method changes
// nothing. The steps then match those of RenderDepthTexture, with a replacement pass selected by
// the "RenderType" tag.
void Camera::RenderDepthNormalsTexture(CullResults& results, ShaderGlobalState& globalState)
{
    Shader* shader = GetDepthNormalsShader();
    if (shader == nullptr)
        return;
    ReleaseCameraTexture(m_DepthNormalsTexture);
    RenderTexture* texture =
        TakeCameraTexture(kDepthBuffer16, kRTFormatARGB32, "Camera DepthNormalsTexture");
    if (texture == nullptr)
        return;
    m_DepthNormalsTexture = texture;
    ClearRenderTarget(kGfxClearAll, ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, &globalState);
    ApplyRenderingState(globalState, GetRenderingState(), 0);
    m_CommandBuffers->ExecuteEvent(2, globalState);

    RenderReplacementPass(results.visibleNodes.data(), results.visibleNodes.size(), shader,
                          "RenderType", globalState);

    GetGfxDevice().SetOddNegativeScale(false);
    static const int s_Name = FastPropertyName::NameToIndex("_CameraDepthNormalsTexture");
    globalState.globalProperties.SetTextureWithScaleOffset(s_Name, texture, 1.0f, 1.0f, 0.0f, 0.0f);
    m_CommandBuffers->ExecuteEvent(3, globalState);
}

// Can be called at any time, also when neither texture was made, because ReleaseCameraTexture
// accepts null.
void Camera::ReleaseDepthTextures()
{
    ReleaseCameraTexture(m_DepthTexture);
    ReleaseCameraTexture(m_DepthNormalsTexture);
}
