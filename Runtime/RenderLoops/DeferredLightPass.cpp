/*
 * Draws the lighting of one light at a time over the pixels of a deferred renderer, using the
 * stencil buffer to choose which pixels take part. Two entry points share one path: the first
 * draws into a light buffer it creates on demand, the second into a target its caller supplies.
 * That path publishes the light's values, obtains a shadow map, rebinds the target and camera
 * matrices, optionally marks the light's volume in the stencil, and then draws the light's shape
 * once or twice. The shape is a screen quad or one of three shared meshes, which LoadLightMeshes
 * must have set for point and spot lights to be drawn as volumes.
 */
#include "Runtime/RenderLoops/DeferredLightPass.h"

#include <cmath>
#include <functional>

#include "Foundation/Math/Color.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Streaming/ResourceManager.h"

namespace
{
// Stencil bit 4: the light volume's mark.
constexpr uint8_t kVolumeBit = 16;

// Shared by all lights. DrawLightShape draws nothing for a light whose mesh does not resolve.
DeferredLightMeshes s_LightMeshes;

// Property indices are looked up by string once and then reused for each light.
struct LightPassNames
{
    int lightPos = FastPropertyName::NameToIndex("_LightPos");
    int lightDir = FastPropertyName::NameToIndex("_LightDir");
    int lightColor = FastPropertyName::NameToIndex("_LightColor");
    int lightAsQuad = FastPropertyName::NameToIndex("_LightAsQuad");
    int lightTexture0 = FastPropertyName::NameToIndex("_LightTexture0");
    int lightTextureB0 = FastPropertyName::NameToIndex("_LightTextureB0");
    int shadowMapTexture = FastPropertyName::NameToIndex("_ShadowMapTexture");
    int srcBlend = FastPropertyName::NameToIndex("_SrcBlend");
    int dstBlend = FastPropertyName::NameToIndex("_DstBlend");
    int shadowOffsets[4] = {FastPropertyName::NameToIndex("_ShadowOffsets0"),
                            FastPropertyName::NameToIndex("_ShadowOffsets1"),
                            FastPropertyName::NameToIndex("_ShadowOffsets2"),
                            FastPropertyName::NameToIndex("_ShadowOffsets3")};
};

const LightPassNames& Names()
{
    // A function-local static is built on the first call, so the name lookups do not run during
    // static initialization.
    static const LightPassNames s_Names;
    return s_Names;
}

// Matches only the inverted infinite box, the state of bounds to which no point has been added.
// SetupShadows takes it to mean that nothing receives shadows.
bool IsEmpty(const MinMaxAABB& bounds)
{
    return bounds.m_Min.x == INFINITY && bounds.m_Min.y == INFINITY && bounds.m_Min.z == INFINITY &&
           bounds.m_Max.x == -INFINITY && bounds.m_Max.y == -INFINITY &&
           bounds.m_Max.z == -INFINITY;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

// The light texture matrix of the light's type (area lights have none).
bool LightTextureMatrix(const Light& light, Matrix4x4f& out)
{
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    switch (light.GetType())
    {
        case kLightPoint:
            out = worldToLight;
            return true;
        case kLightDirectional:
        {
            // Maps one cookie tile to 0..1 around the light's axis. With a cookie size of 10,
            // light-space x = -5 gives 0, x = 0 gives 0.5 and x = 5 gives 1. The z scale of 0
            // drops the distance along the light.
            const float inverse = 1.0f / light.GetCookieSize();
            out = Translation(0.5f, 0.5f, 0.0f);
            out *= Scale(inverse, inverse, 0.0f);
            out *= worldToLight;
            return true;
        }
        case kLightSpot:
        {
            Matrix4x4f perspective;
            perspective.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0f, light.GetRange());
            // The matrices apply from right to left. The 0.5 offset acts before the divide by w,
            // so it is multiplied by w and comes out of the divide as 0.5 again.
            out = Translation(0.5f, 0.5f, 0.0f);
            out *= Scale(-0.5f, -0.5f, 1.0f);
            out *= perspective;
            out *= worldToLight;
            return true;
        }
        default:
            // The output is left untouched, and the caller then leaves the device's light matrix
            // as it was.
            return false;
    }
}

// Spot lights: the light's frame scaled to the cone, (r / c, r / c, r); point
// lights: a sphere of the range at the light's position.
Matrix4x4f LightShapeMatrix(const Light& light, const Matrix4x4f& localToWorld)
{
    const float range = light.GetRange();
    if (light.GetType() == kLightSpot)
    {
        Matrix4x4f m = localToWorld;
        // A range of 10 with a cotangent of 2 gives a scale of (5, 5, 10): a narrower cone has a
        // larger cotangent and thinner sides.
        const float side = range / light.GetSpotCotangent();
        m *= Scale(side, side, range);
        return m;
    }
    // Rotation is left out, since a sphere looks the same from any side.
    const Vector3f& position = light.GetWorldPosition();
    Matrix4x4f m = Translation(position.x, position.y, position.z);
    m *= Scale(range, range, range);
    return m;
}

Matrix4x4f LocalToWorld(const Light& light)
{
    Matrix4x4f inverse;
    // A matrix without an inverse falls back to identity, which makes the light's forward
    // direction +Z.
    if (!light.GetWorldToLocalMatrix().Invert(inverse))
        inverse.SetIdentity();
    return inverse;
}

// Front and back faces get the same settings, because the light shapes are drawn with either side
// culled or with both sides visible. The reference value is not part of the state and goes to
// SetStencilState separately.
const DeviceStencilState* StencilState(GfxDevice& device, uint8_t readMask, uint8_t writeMask,
                                       CompareFunction compare, StencilOp pass, StencilOp fail,
                                       StencilOp depthFail)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.stencilFuncFront = state.stencilFuncBack = compare;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = depthFail;
    return device.CreateStencilState(state);
}

void SetRasterAndDepth(GfxDevice& device, CullMode cull, CompareFunction depthFunc)
{
    GfxRasterState raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    // Light shapes are tested against the scene's depth but do not write it, so later lights still
    // see the depth of the surfaces.
    depth.depthWrite = 0;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

// Marks the pixels inside the light's volume: bit 4 inverted where the back
// or front faces fail the depth test, outside the excluded layers' pixels.
void MarkLightVolume(const DeferredLightPassContext& context, const ActiveLight& active,
                     const Vector3f& position, const Matrix4x4f& lightMatrix, uint32_t layerBits)
{
    // Counts by parity. For a surface inside the volume only the back face fails the depth test,
    // so the bit flips once and ends up set. For a surface behind the volume neither face fails,
    // and for one in front of it both do, so the bit ends up clear. This needs a closed shape with
    // no faces clipped away, which is why the caller excludes lights that cross the near or far
    // plane.
    GfxDevice& device = GetGfxDevice();
    const ChannelAssigns* channels =
        Material::GetSharedInternalMaterial()->SetPass(0, *context.state);
    GfxBlendState blend;
    // Only the stencil should change in this draw, so color writes are masked off.
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    SetRasterAndDepth(device, kCullOff, kFuncLEqual);
    // The write mask confines the inversion to bit 4. The other stencil bits stay intact for the
    // lighting passes, which compare them.
    device.SetStencilState(StencilState(device, 0xFF, kVolumeBit,
                                        layerBits != 0 ? kFuncNotEqual : kFuncAlways,
                                        kStencilOpKeep, kStencilOpKeep, kStencilOpInvert),
                           int(layerBits | 192));
    DrawLightShape(context, active, position, lightMatrix, false, channels);
    // Color writes come back on so that the empty mask does not carry over into the light's own
    // draw.
    blend.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
}

// Only the first count entries are meaningful. A single pass leaves the second entry at 0.
struct LightPasses
{
    int count;
    uint8_t readMask[2];
    uint8_t reference[2];
};

// The layer bits go into the read mask but not into the reference, so a pixel passes only if all
// of them are clear. With layer bits 3, kind 0 tests mask 131 against 128: a stencil value of 192
// passes and 193 does not.
LightPasses PassesOfKind(int kind, int lightmapsMode, uint32_t layerBits)
{
    const auto mask = [layerBits](int bits) { return uint8_t(bits | int(layerBits)); };
    if (kind == 0)
        return LightPasses{1, {mask(128), 0}, {128, 0}};
    if (lightmapsMode == 1)
        return LightPasses{2, {mask(192), mask(224)}, {192, 128}};
    return LightPasses{1, {mask(192), 0}, {192, 0}};
}

// The light's shadow map for the deferred objects: from the camera's cache,
// else rendered. Publishes the shadow values; release is set when the map
// is this light's alone.
RenderTexture* SetupShadows(DeferredLightPassContext& context, const ActiveLight& active,
                            bool& justRendered, bool& release)
{
    // Both flags are cleared first, so the early returns leave the caller with nothing to release.
    justRendered = release = false;
    Light& light = *active.light;
    ShaderGlobalState& state = *context.state;
    GfxDevice& device = GetGfxDevice();
    if (active.shadowData == nullptr || IsEmpty(context.receiverBounds) ||
        context.qualityShadows == 0 || context.shadowCullData == nullptr)
    {
        SetShadowsOffKeyword(state);
        return nullptr;
    }
    // Quality 1 forces shadow type 1 on the light. Other nonzero qualities keep the light's own
    // setting.
    const int shadowType = context.qualityShadows == 1 ? 1 : light.GetShadows();
    SetShadowKeywords(state, light.GetType(), shadowType, false, true);
    device.SetViewMatrix(context.loop->viewMatrix);
    // The stencil test of the previous light's draw may still be set, and it must not reject
    // pixels of the shadow map.
    device.SetStencilState(context.stencilOff, 0);

    RenderTexture* texture = nullptr;
    // Records are keyed by the light's address. A hit reuses the map and leaves justRendered and
    // release false.
    CameraTempTextureMap* cache = context.loop->tempTextureMap;
    if (const CameraShadowRecord* record =
            cache != nullptr ? PerObjectRenderCache::Find(*cache, &light) : nullptr)
        texture = static_cast<RenderTexture*>(record->shadowMap);
    Matrix4x4f worldToShadow[4];
    for (Matrix4x4f& matrix : worldToShadow)
        matrix.SetIdentity();
    if (texture == nullptr)
    {
        texture = RenderShadowMap(*context.shadowCullData, active, context.receiverBounds, state,
                                  worldToShadow);
        justRendered = texture != nullptr;
        // A new map is cached when forward objects will need it too, except for directional lights
        // without screen-space shadow support. In the other cases, or with no cache, release tells
        // RenderLightWith to return it to the pool after drawing.
        if (justRendered)
        {
            const bool keep =
                context.forwardReceivesShadows && !(light.GetType() == kLightDirectional &&
                                                    !GetGraphicsCaps().supportsScreenSpaceShadows);
            if (keep && cache != nullptr)
                PerObjectRenderCache::Insert(*cache, CameraShadowRecord{texture}, &light);
            else
                release = true;
        }
    }
    if (texture == nullptr)
    {
        SetShadowsOffKeyword(state);
        return nullptr;
    }

    // Stored inverted: a strength of 0.75 gives 0.25, and full strength gives 0.
    device.GetBuiltinVector(kShaderVecLightShadowData).x =
        1.0f - light.GetShadowSettings().m_Strength;
    // With a cached map the local matrices are still identity, and copying them would wipe the
    // device's values. A spot light has one matrix, while a directional light fills four.
    if (light.GetType() != kLightPoint && justRendered)
    {
        const int shadowMatrices[4] = {kShaderMatWorld2Shadow, kShaderMatWorld2Shadow1,
                                       kShaderMatWorld2Shadow2, kShaderMatWorld2Shadow3};
        for (int i = 0; i < (light.GetType() == kLightSpot ? 1 : 4); ++i)
            device.GetBuiltinMatrix(shadowMatrices[i]) = worldToShadow[i];
    }
    // Half a texel in each direction, so the four samples sit at the corners of a one-texel
    // square. A width of 1024 gives offsets of about 0.00049 to either side.
    const float h = 0.5f / float(texture->GetWidth());
    const float v = 0.5f / float(texture->GetHeight());
    const Vector4f offsets[4] = {Vector4f(-h, -v, 0, 0), Vector4f(h, -v, 0, 0),
                                 Vector4f(-h, v, 0, 0), Vector4f(h, v, 0, 0)};
    for (int i = 0; i < 4; ++i)
        state.globalProperties.SetVector(Names().shadowOffsets[i], offsets[i]);
    context.lightMaterial->SetTexture(Names().shadowMapTexture, texture);
    return texture;
}

// Rendering a shadow map leaves the light's matrices on the device. The light's shape has to be
// drawn with the camera's, saved in the context.
void RestoreAfterShadows(DeferredLightPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(context.savedProjection);
    device.SetViewMatrix(context.savedView);
    device.SetInvertProjectionMatrix(false);
}

// Everything both variants do for one light; drawPass makes the light
// material's pass current for pass i and answers its channels.
template <class DrawPass>
void RenderLightWith(DeferredLightPassContext& context, const ActiveLight& active,
                     DrawPass drawPass, const std::function<void()>& afterShadowMap)
{
    Light& light = *active.light;
    const int kind = GetDeferredLightKind(active);
    if (kind == 2)
        return;  // baked or area: lighting it twice over the same pixels helps no one
    GfxDevice& device = GetGfxDevice();
    ShaderGlobalState& state = *context.state;
    const LightPassNames& names = Names();
    const Matrix4x4f localToWorld = LocalToWorld(light);
    const Vector3f position = light.GetWorldPosition();
    // The third column is the light's Z axis in world space. Normalizing removes any scale in the
    // matrix.
    Vector3f forward(localToWorld.Get(0, 2), localToWorld.Get(1, 2), localToWorld.Get(2, 2));
    forward = Normalize(forward);

    light.SetLightTypeKeyword();
    Matrix4x4f textureMatrix;
    if (LightTextureMatrix(light, textureMatrix))
        device.GetBuiltinMatrix(kShaderMatLightMatrix0) = textureMatrix;
    if (Object* cookie = light.GetCookieTexture())
        context.lightMaterial->SetTexture(names.lightTexture0, static_cast<Texture*>(cookie));
    else if (light.GetType() == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            context.lightMaterial->SetTexture(names.lightTexture0, settings->GetSpotCookie());

    // A volume that crosses both clip planes has neither its front nor its back faces complete, so
    // the light's screen rectangle is drawn instead. A directional light has no volume at all.
    const bool forceQuad =
        (active.crossesNearPlane && active.crossesFarPlane) || light.GetType() == kLightDirectional;
    const float range = light.GetRange();
    state.globalProperties.SetFloat(names.lightAsQuad, forceQuad ? 1.0f : 0.0f);
    // The w component is 1 / range squared. For a range of 10 it is 0.01, so squared distance
    // times w reaches 1 exactly at the edge of the light.
    state.globalProperties.SetVector(
        names.lightPos, Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    state.globalProperties.SetVector(names.lightDir,
                                     Vector4f(forward.x, forward.y, forward.z, 0.0f));
    const ColorRGBA& color = light.GetFinalColor();
    state.globalProperties.SetVector(names.lightColor,
                                     Vector4f(color.r, color.g, color.b, color.a));
    context.lightMaterial->SetTexture(names.lightTextureB0, GetAttenuationTexture());

    // Has to come before the stencil and light draws, because rendering a shadow map changes the
    // target and the matrices. The callback rebinds the target in the way its variant needs.
    bool justRendered = false, release = false;
    RenderTexture* shadowMap = SetupShadows(context, active, justRendered, release);
    if (shadowMap != nullptr)
    {
        afterShadowMap();
        RestoreAfterShadows(context);
    }

    const uint32_t layerBits =
        GetLightLayerStencilBits(light.GetCullingMask(), *context.layerTable);
    const LightPasses passes = PassesOfKind(kind, context.lightmapsMode, layerBits);
    const bool local = light.GetType() == kLightPoint || light.GetType() == kLightSpot;
    // Marking is limited to kind 0 point and spot lights whose volume lies fully between the clip
    // planes, where the parity count in MarkLightVolume holds.
    const bool marked = kind == 0 && local && !active.crossesNearPlane && !active.crossesFarPlane;
    const Matrix4x4f lightMatrix = LightShapeMatrix(light, localToWorld);
    if (marked)
        MarkLightVolume(context, active, position, lightMatrix, layerBits);

    const Vector4f& fade = context.shadowFade;
    const float strength = light.GetShadowSettings().m_Strength;
    for (int i = 0; i < passes.count; ++i)
    {
        // Only the second pass of a kind 1 light is not full. It gets the whole fade vector, while
        // the last two components of its shadow data are 0. The x component repeats the value from
        // SetupShadows.
        const bool full = i == 0 || kind == 0;
        device.GetBuiltinVector(kShaderVecLightmapFade) =
            full ? Vector4f(fade.x, fade.y, 0.0f, 0.0f) : fade;
        device.GetBuiltinVector(kShaderVecLightShadowData) =
            full ? Vector4f(1.0f - strength, fade.y, fade.z, fade.w)
                 : Vector4f(1.0f - strength, fade.y, 0.0f, 0.0f);
        // Set before the pass is made current. The strong negative bias keeps sampling at the
        // sharp mips, even where texture coordinates jump between neighbouring pixels at the edges
        // of objects.
        if (const Shadron::PropertySheet* sheet = context.lightMaterial->GetProperties())
            if (Shadron::TexEnv* slot = sheet->FindTexEnv(names.lightTexture0))
                slot->SetMipBias(-8.0f);
        const ChannelAssigns* channels = drawPass();

        uint8_t readMask = passes.readMask[i];
        uint8_t reference = passes.reference[i];
        uint8_t writeMask = 0xFF;
        StencilOp op = kStencilOpKeep;
        // For a marked light, mask 128 and reference 128 both become 144, so only pixels inside
        // the volume pass. The operation is zero for all three test outcomes and writes only bit
        // 4, so drawing the light also erases its mark before the next light.
        if (marked)
        {
            readMask |= kVolumeBit;
            reference |= kVolumeBit;
            writeMask = kVolumeBit;
            op = kStencilOpZero;
        }
        device.SetStencilState(StencilState(device, readMask, writeMask, kFuncEqual, op, op, op),
                               reference);
        // With the camera inside the volume the front faces are cut by the near plane, so the back
        // faces are drawn where they lie behind the scene's surface. In the other cases, quads
        // included, front faces are drawn where they lie in front of it.
        if (local && active.crossesNearPlane && !active.crossesFarPlane)
            SetRasterAndDepth(device, kCullFront, kFuncGreater);
        else
            SetRasterAndDepth(device, kCullBack, kFuncLEqual);
        DrawLightShape(context, active, position, lightMatrix, forceQuad, channels);
    }
    // Waits until the last pass has sampled the map. A cached map is not released here.
    if (release)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(shadowMap);
}

RenderSurfaceHandle TargetDepthSurface(const DeferredLightPassContext& context)
{
    // No camera target means the camera draws to the back buffer, so its depth surface is used.
    if (context.cameraTarget != nullptr)
        return context.cameraTarget->GetDepthSurfaceHandle();
    return GetGfxDevice().GetBackBufferDepthSurface();
}

void SetActiveWithTargetDepth(const DeferredLightPassContext& context, RenderTexture& texture,
                              uint32_t flags)
{
    // The light buffer is created without depth. The light draws need the scene's depth and
    // stencil, so the texture's color is paired with the camera target's depth surface.
    const RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, TargetDepthSurface(context), &texture, 0, -1,
                                     flags);
}
}  // namespace

// Returns 0 for lights that are not lightmapped, 1 for lightmapped ones whose mode is 1, and 2 for
// area lights and other lightmapped ones. Kind 2 is not drawn, and PassesOfKind picks the stencil
// tests for the other two.
int GetDeferredLightKind(const ActiveLight& active)
{
    const Light& light = *active.light;
    if (light.GetType() == kLightArea)
        return 2;
    if (light.GetActuallyLightmapped())
        return light.GetLightmapping() == 1 ? 1 : 2;
    return 0;
}

namespace DeferredLightPass
{
void RenderLight(DeferredLightPassContext& context, const ActiveLight& light,
                 RenderTexture*& lightBuffer)
{
    // Checked before the buffer is created, so a light that will not be drawn does not allocate
    // one.
    if (GetDeferredLightKind(light) == 2)
        return;
    // The first drawn light creates the buffer and passes it back through the reference for later
    // lights to share. Nothing here returns it to the pool, so that is left to the caller. If no
    // buffer can be had, the light is skipped, the pointer stays null and the next light tries
    // again.
    if (lightBuffer == nullptr)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        const int format =
            context.hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : int(kRTFormatARGB32);
        lightBuffer = pool != nullptr
                          ? pool->GetTempBuffer(-1, -1, kDepthBufferNone, format, 0,
                                                TempRenderTexturePool::kReadWriteLinear, 1)
                          : nullptr;
        if (lightBuffer == nullptr)
            return;
        lightBuffer->SetName("Light Buffer");
        lightBuffer->Create();
        lightBuffer->SetFilterMode(0);
        SetActiveWithTargetDepth(context, *lightBuffer, RenderTexture::kFlagDontLoadColor);
        // The buffer starts black for HDR and white otherwise. Only color is cleared: depth and
        // stencil belong to the camera's target and hold the scene values that the light draws
        // test against.
        GetGfxDevice().Clear(kGfxClearColor,
                             context.hdr ? ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f)
                                         : ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f),
                             1.0f, 0);
    }
    RenderTexture* buffer = lightBuffer;
    RenderLightWith(
        context, light,
        [&context] { return context.lightMaterial->SetPass(context.hdr ? 1 : 0, *context.state); },
        [&context, buffer]
        {
            // Color is loaded this time (flags 0), because the buffer already holds the lights
            // drawn before this one.
            if (buffer != nullptr)
                SetActiveWithTargetDepth(context, *buffer, 0);
            else
                RenderTexture::SetActive(context.cameraTarget);
        });
}
}  // namespace DeferredLightPass

namespace DeferredShadingLightPass
{
void RenderLight(DeferredLightPassContext& context, const ActiveLight& light,
                 RenderTexture* lightingTarget)
{
    RenderLightWith(
        context, light,
        [&context]
        {
            Material& material = *context.lightMaterial;
            // The blend factors are material properties, so they must be set before SetPass. This
            // runs again for each pass of the light.
            material.SetFloat(Names().srcBlend, context.hdr ? 1.0f : 2.0f);
            material.SetFloat(Names().dstBlend, context.hdr ? 1.0f : 0.0f);
            return material.SetPass(0, *context.state);
        },
        [&context, lightingTarget]
        {
            // The target needs rebinding only if the shadow map took its place. A cached map may
            // have left it active.
            if (lightingTarget != nullptr && RenderTexture::GetActive() != lightingTarget)
                SetActiveWithTargetDepth(context, *lightingTarget, 0);
        });
}
}  // namespace DeferredShadingLightPass

void DrawLightQuad(const Camera& camera, const ChannelAssigns* channels, float x0, float x1,
                   float y0, float y1, float depth)
{
    // The rectangle is in 0..1 screen units. Both matrices are saved because the orthographic
    // setup replaces them, and later draws need the camera's.
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Matrix4x4f inverse;
    if (!camera.GetProjectionMatrix().Invert(inverse))
        inverse.SetIdentity();
    // Each corner's point through the inverse projection at the near plane,
    // x and y divided by w, with the depth as z.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector3f points[4];
    for (int i = 0; i < 4; ++i)
    {
        // Converts 0..1 to -1..1, so 0.25 becomes -0.5.
        const float cx = corners[i][0] * 2.0f - 1.0f, cy = corners[i][1] * 2.0f - 1.0f;
        // This multiplies the inverse by the point (cx, cy, -1, 1), which is why the third column
        // is subtracted and the fourth is added as it stands.
        const float x =
            inverse.Get(0, 0) * cx + inverse.Get(0, 1) * cy - inverse.Get(0, 2) + inverse.Get(0, 3);
        const float y =
            inverse.Get(1, 0) * cx + inverse.Get(1, 1) * cy - inverse.Get(1, 2) + inverse.Get(1, 3);
        const float w =
            inverse.Get(3, 0) * cx + inverse.Get(3, 1) * cy - inverse.Get(3, 2) + inverse.Get(3, 3);
        // A w of 0 would divide by zero, so x and y are then kept undivided.
        points[i] = w != 0.0f ? Vector3f(x / w, y / w, depth) : Vector3f(x, y, depth);
    }
    LoadFullScreenOrthoMatrix(false, device, 0.0f, camera.GetFar());
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        // The normal carries the corner's view-space point, which is interpolated across the quad.
        // It goes before its vertex because immediate mode attaches the current normal to the next
        // vertex.
        device.ImmediateNormal(points[i].x, points[i].y, points[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void DrawLightShape(const DeferredLightPassContext& context, const ActiveLight& active,
                    const Vector3f&, const Matrix4x4f& lightMatrix, bool forceQuad,
                    const ChannelAssigns*)
{
    const Light& light = *active.light;
    const Camera& camera = *context.loop->camera;
    if (forceQuad || light.GetType() == kLightDirectional || light.GetType() == kLightArea)
    {
        const Rectf& r = active.screenRect;
        ChannelAssigns quad;
        quad.Bind(kShaderChannelVertex, 0);
        quad.Bind(kShaderChannelNormal, 2);
        // The depth lies just past the near plane: a near distance of 0.3 gives 0.3003.
        DrawLightQuad(camera, &quad, r.x, r.x + r.width, r.y, r.y + r.height,
                      camera.GetNear() * 1.001f);
        return;
    }
    // The height is a fraction of the screen. Point lights taller than a quarter of it get the
    // icosphere, and those at exactly 0.25 or below get the icosahedron.
    const PPtr<Mesh>& reference = light.GetType() == kLightSpot      ? s_LightMeshes.pyramid
                                  : active.screenRect.height > 0.25f ? s_LightMeshes.icosphere
                                                                     : s_LightMeshes.icosahedron;
    Mesh* mesh = reference;
    if (mesh == nullptr)
        return;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelNormal, 2);
    DrawMeshNow(channels, *mesh, lightMatrix, -1);
}

DeferredLightMeshes& GetDeferredLightMeshes()
{
    return s_LightMeshes;
}

// References that already resolve are skipped, so repeated calls keep the loaded meshes. For the
// others only the instance ID is stored, and the mesh is resolved when the reference is used.
void LoadLightMeshes()
{
    const struct
    {
        PPtr<Mesh>* reference;
        const char* name;
    } meshes[] = {{&s_LightMeshes.icosahedron, "icosahedron.fbx"},
                  {&s_LightMeshes.icosphere, "icosphere.fbx"},
                  {&s_LightMeshes.pyramid, "pyramid.fbx"}};
    for (const auto& entry : meshes)
        if (entry.reference->Deref() == nullptr)
            entry.reference->SetInstanceID(
                GetBuiltinResourceManager().FindInstanceID(ClassID(Mesh), entry.name));
}
