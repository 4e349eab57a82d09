/*
 * Supplies the lighting inputs of the render loops: per-object light data, ambient light, lightmap
 * parameters and shadow state. ComputeObjectLighting appends a ForwardLightsBlock to a byte
 * buffer, and SetupLightsForPass turns such a block into device and keyword state. Objects receive
 * ambient light only, so the blocks carry no lights. Keywords and built-in vectors outlive a
 * single call, so the setup functions also switch off what an earlier pass may have left on. The
 * shadow functions combine the current quality level with the graphics capabilities and also work
 * while no quality settings exist.
 */
#include "Runtime/Camera/RenderLoops/SceneLighting.h"

#include <cstring>
#include <limits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
const float kZeroSH[kSHCoefficientCount] = {};

// Copies the raw bytes, so T must be trivially copyable. memcpy also copes with an offset that is
// not aligned for T, and the address is taken after the resize because growing may move the
// buffer.
template <class T>
void AppendBytes(dynamic_array<uint8_t>& buffer, const T& value)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(T));
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}
}  // namespace

bool ObjectLightingIsUniform(const ActiveLights& lights)
{
    return lights.numLights == 0;
}

void ComputeObjectLighting(const int*, int, const ActiveLights&, const VisibleNode&,
                           const ObjectLightSettings& settings, dynamic_array<uint8_t>& buffer)
{
    // No light reaches an object yet: ambient only.
    ForwardLightsBlock block;
    std::memcpy(block.sh, settings.ambientSH, sizeof(block.sh));
    // The null main light is what makes SetupLightsForPass set the main light colour to black.
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
    AppendBytes(buffer, block);
}

// An object without lights still takes four bytes, a zero with no index after it.
void AppendObjectLightIndices(const int*, int, const ActiveLights&, int,
                              dynamic_array<uint8_t>& buffer)
{
    AppendBytes(buffer, int32_t(0));
}

void SetupLightsForPass(GfxDevice& device, ShaderGlobalState& state,
                        const ForwardLightsBlock& block)
{
    // The vector would otherwise keep the colour of an earlier pass. With a main light present it
    // is left as it is.
    if (block.mainLight == nullptr)
        device.GetBuiltinVector(kShaderVecMainLightColor0) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    state.globalKeywords.Disable(kKeywordVertexLightOn);
    SetupVertexLights(device, 0, nullptr);
}

void SetupVertexLights(GfxDevice& device, int lightCount, const ActiveLight* const*)
{
    device.DisableLights(lightCount);
}

bool HasLightmapTexture(const LightmapSettings*, uint16_t)
{
    // The settings hold no lightmaps yet.
    return false;
}

// Each group of keywords ends with exactly one enabled: the off member of the directional, the
// static and the dynamic group. The others are disabled explicitly because the state is shared
// between draws.
void SetupRendererLightmaps(const LightmapSettings*, ShaderGlobalState& state, uint16_t, uint16_t)
{
    ShaderKeywordSet& keywords = state.globalKeywords;
    keywords.Disable(kKeywordDirLightmapCombined);
    keywords.Disable(kKeywordDirLightmapSeparate);
    keywords.Enable(kKeywordDirLightmapOff);
    keywords.Disable(kKeywordLightmapOn);
    keywords.Enable(kKeywordLightmapOff);
    keywords.Disable(kKeywordDynamicLightmapOn);
    keywords.Enable(kKeywordDynamicLightmapOff);
}

void SetupBuiltinLightmapParams(const LightmapSettings*, GfxDevice& device)
{
    // Plain values: there is no first lightmap whose encoding would count.
    device.GetBuiltinVector(kShaderVecLightmapHDR) = GetTextureDecodeValues(0, false, 1.0f);
    // Depends on the active colour space, so it has to be set again when that changes.
    device.GetBuiltinVector(kShaderVecDynamicLightmapHDR) =
        GetActiveColorSpace() == kLinearColorSpace ? Vector4f(5.0f, 1.0f, 0.0f, 0.0f)
                                                   : Vector4f(5.0f, 0.45454547f, 0.0f, 0.0f);
}

// Never returns null: without render settings it points at static zeros, so kSHCoefficientCount
// floats can be read without a test. The caller does not own the array.
const float* GetAmbientProbe()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetAmbientProbe().sh : kZeroSH;
}

Vector4f GetSceneAmbient()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const ColorRGBA sky = settings->GetScaledAmbientSkyColor();
    return Vector4f(sky.r, sky.g, sky.b, sky.a);
}

// Leaves exactly one of the screen, cube and depth keywords on, with soft, split spheres and
// native added where they apply. For example, a directional light with shadowType 2, soft shadows
// allowed, projection 1 and screenSpace set ends with soft, split spheres and screen; a point
// light with shadowType 1 and no screenSpace ends with cube alone.
void SetShadowKeywords(ShaderGlobalState& state, int lightType, int shadowType, bool screenSpace,
                       bool softAllowed)
{
    ShaderKeywordSet& keywords = state.globalKeywords;
    const GraphicsCaps& caps = GetGraphicsCaps();
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the projection counts as 0, which keeps split spheres off.
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    if (projection == 1 && lightType == kLightDirectional && shadowType != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
    {
        keywords.Disable(kKeywordShadowsSplitSpheres);
        keywords.Disable(kKeywordShadowsNative);
        keywords.Disable(kKeywordShadowsOff);
    }
    // Clears the map type before one is chosen below. The native keyword is off from here on, so
    // the branches below alone decide it, and a cube map never gets it.
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsNative);
    if (screenSpace)
    {
        keywords.Enable(kKeywordShadowsScreen);
        // In screen space the native keyword is added only on devices that lack cascaded shadows.
        if (caps.supportsNativeShadowMaps && !caps.supportsCascadedShadows)
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (caps.supportsNativeShadowMaps)
            keywords.Enable(kKeywordShadowsNative);
    }
}

// Relies on the shadow keywords having consecutive values from kKeywordShadowsOff to
// kKeywordShadowsSingleCascade. The loop clears the off keyword too, so enabling it has to come
// last.
void SetShadowsOffKeyword(ShaderGlobalState& state)
{
    for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        state.globalKeywords.Disable(keyword);
    state.globalKeywords.Enable(kKeywordShadowsOff);
}

// Needs a level whose shadows value is 2, a shadow distance above 0 and a device that does not
// exclude the filter.
bool SoftShadowFilterAllowed()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().shadows >= 2 &&
           quality->GetShadowDistance() > 0.0f && !GetGraphicsCaps().excludesSoftShadowFilter;
}

// The device is tested first, then the level. With requireDistance false, a shadow distance of 0
// still counts as available.
bool ShadowsAvailable(bool requireDistance)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderToTexture || !caps.supportsRenderToCubemap ||
        !caps.supportsShadowMaps || caps.npotRenderTextureSupport == 0)
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadows == 0)
        return false;
    return !requireDistance || quality->GetShadowDistance() > 0.0f;
}

// z and w describe a line over the distance d: d * z + w is 0 where the fade starts and 1 at
// radius. With shadowDistance 50 and radius 50 the fade starts at 40, z is 0.1 and w is -4, so 45
// gives 0.5. A radius above 0 needs a shadowDistance above 0, since both divisions depend on it.
void CalculateLightShadowFade(const Camera& camera, Vector4f& outFade, float strength,
                              float shadowDistance, float radius)
{
    outFade.x = 1.0f - strength;
    if (radius > 0.0f)
    {
        const float fadeStart = radius - 0.2f * shadowDistance;
        outFade.y = camera.GetFar() / shadowDistance;
        outFade.z = 1.0f / (radius - fadeStart);
        outFade.w = -fadeStart * outFade.z;
    }
    else
    {
        // Without a radius the line is flat: d * 0 + 1 is 1 at every finite distance.
        outFade.y = std::numeric_limits<float>::infinity();
        outFade.z = 0.0f;
        outFade.w = 1.0f;
    }
}
