#pragma once
// The lighting the render loops ask for per object and per pass: each
// object's choice of main, per-pixel, vertex and spherical-harmonics lights,
// its device setup, and the scene's ambient, lightmap and shadow values.

#include <cstdint>

#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/ObjectTypes/PPtr.h"

class BaseRenderer;
struct AABB;
class Camera;
class Light;
class RenderTexture;
class GfxDevice;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct LightPair;
class LightmapSettings;
struct Matrix4x4f;
struct ShaderGlobalState;
struct ShadowCullData;
struct VisibleNode;

// What the forward loop hands the object-lighting step.
struct ObjectLightSettings
{
    enum
    {
        kLightmapped = 1 << 0,
        kDirectionalLightmaps = 1 << 1,
        kVertexLitFallback = 1 << 2,
        kNoForwardAdd = 1 << 3,
    };
    uint8_t flags;
    int pixelLightCount;
    float ambientSH[kSHCoefficientCount];
    // The scene's light probes hold probes, and data for them.
    bool probesHaveProbes = false;
    bool probesHaveData = false;
};

// One object's lights, followed in the buffer by its light pointers: the
// per-pixel lights, then the vertex lights.
struct ForwardLightsBlock
{
    float sh[kSHCoefficientCount];
    const ActiveLight* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    const ActiveLight* const* GetLights() const
    {
        return reinterpret_cast<const ActiveLight* const*>(this + 1);
    }
    int GetLightCount() const { return pixelLightCount + vertexLightCount; }
};

// Whether every node's ForwardLightsBlock is the same for one settings'
// ambient: so it is while no light reaches the view, for the nodes that take
// no light probes.
bool ObjectLightingIsUniform(const ActiveLights& lights);
// The light list of a visible node of the results (null, count 0 without one).
const LightPair* GetNodeLightList(const CullResults* results, const VisibleNode& node, int& count);
// Appends the node's ForwardLightsBlock to the buffer: from its light list
// (most important first) the main directional light, up to the settings'
// pixel light count of per-pixel lights (important lights beyond it), up to
// four vertex lights and the rest in the block's spherical harmonics, with
// the fades of the last per-pixel and the last vertex light.
void ComputeObjectLighting(const LightPair* lightList, int lightCount, const ActiveLights& lights,
                           const VisibleNode& node, const ObjectLightSettings& settings,
                           dynamic_array<uint8_t>& buffer);
// Adds one light, weighted, to an object's spherical harmonics: directional
// lights from their direction, local ones from the object's centre,
// attenuated at the larger of its distance and its box's extent.
void AddLightToObjectSH(const VisibleNode& node, const ActiveLight& light,
                        float sh[kSHCoefficientCount], float weight);
// The vertex-lit light list of a node: a count (padded to pointer size) and
// the first count lights' pointers, at most maxLights.
struct VertexLightList
{
    int32_t count;
    int32_t padding;

    const ActiveLight* const* GetLights() const
    {
        return reinterpret_cast<const ActiveLight* const*>(this + 1);
    }
};
// Appends the node's VertexLightList.
void AppendObjectLightIndices(const LightPair* lightList, int lightCount,
                              const ActiveLights& lights, int maxLights,
                              dynamic_array<uint8_t>& buffer);

// The main light of a forward base pass and its four vertex lights (as
// vectors of x, y, z and attenuation, with "VERTEXLIGHT_ON").
void SetupLightsForPass(GfxDevice& device, ShaderGlobalState& state,
                        const ForwardLightsBlock& block);
// Vertex lights to the device's fixed-function lights, each scaled by its fade.
void SetupVertexLights(GfxDevice& device, int lightCount, const ActiveLight* const* lights);
// A light's screen rectangle (viewport units) in pixels of the viewport,
// offset by its origin unless keepOrigin; before any flip.
RectInt LightScissorPixelRect(const Rectf& rect, const Rectf& viewport, bool keepOrigin);
// That rectangle, flipped where the device needs it, as the scissor.
void SetScissorRectForLight(const Rectf& rect, const Rectf& viewport, bool keepOrigin,
                            GfxDevice& device);
// The scissor back to a saved state.
void SetScissorEnabled(bool enabled, const RectInt& rect, GfxDevice& device);
// The lightmap keywords (and, with lightmaps, textures) of a renderer.
void SetupRendererLightmaps(const LightmapSettings* settings, ShaderGlobalState& state,
                            uint16_t staticIndex, uint16_t dynamicIndex);
// "tavix_Lightmap_HDR" and "tavix_DynamicLightmap_HDR".
void SetupBuiltinLightmapParams(const LightmapSettings* settings, GfxDevice& device);
// The decode values of the first lightmap's texture (a plain texture's
// without one), and of realtime lightmaps: (5, 1) linear, (5, 1 / 2.2) gamma.
Vector4f GetLightmapDecodeValues(const LightmapSettings* settings);
Vector4f GetDynamicLightmapDecodeValues();
// Whether the settings hold a lightmap for the static index.
bool HasLightmapTexture(const LightmapSettings* settings, uint16_t staticIndex);
// The renderer's light-probe SH when useProbes and it has one, else the
// default (the ambient probe).
void GetLightProbeSHForRenderer(BaseRenderer& renderer, const AABB& bounds,
                                const float defaultSH[kSHCoefficientCount], bool useProbes,
                                float sh[kSHCoefficientCount]);
// The scene's ambient lighting: the render settings' final probe; zero while no
// render settings exist.
const float* GetAmbientProbe();

// Shadow keywords of one light, and all of them off.
void SetShadowKeywords(ShaderGlobalState& state, int lightType, int shadowType, bool screenSpace,
                       bool softAllowed);
void SetShadowsOffKeyword(ShaderGlobalState& state);
// The quality level allows soft shadows (shadows 2), its shadow distance is
// above 0 and the device can run the soft filter.
bool SoftShadowFilterAllowed();
// The device can render shadow maps (render textures, cube targets, its
// shadow-map flag, non-power-of-two render textures) and the quality level
// has shadows, and with requireDistance a shadow distance above 0.
bool ShadowsAvailable(bool requireDistance);
// The GPU texture ID of a lightmap reference (a 2D texture); the built-in
// black texture's for one that does not resolve.
TextureID ResolveLightmapTexture(const PPtr<Object>& reference);
// The light's shadow fade ("_LightShadowData"): x = 1 - strength; with a
// sphere radius above 0, y = far / shadow distance and z, w fade the shadow
// over the outer fifth of the shadow distance (z · d + w); else y = +infinity,
// z = 0, w = 1.
void CalculateLightShadowFade(const Camera& camera, Vector4f& outFade, float strength,
                              float shadowDistance, float radius);
// The cascade values of a directional light's shadows: the four
// world-to-shadow matrices, the split distances, the cascade spheres with
// their squared radii, each cascade's scale against the first, and
// "SHADOWS_SINGLE_CASCADE" for fewer than two cascades.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[4],
                                   const ShadowCullData& cullData, ShaderGlobalState& state);
// Collects a directional light's shadows from its map into a temporary
// texture of the camera's pixel size, "Screenspace ShadowMap", cleared to
// (1, 0, 1, 0) and drawn with "Hidden/Internal-PrePassCollectShadows" (its
// "PCF_5x5" filter sub-shader for soft shadows where allowed). The map goes
// back to the pool unless the camera renders in stereo. Null without the
// shader or a texture.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap,
                                         int shadowType, ShaderGlobalState& state);
