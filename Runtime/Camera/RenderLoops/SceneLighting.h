#pragma once
// The lighting the render loops ask for per object and per pass, in the form
// a scene without lights, light probes, lightmaps or reflection probes needs:
// an object's light block holds the ambient spherical harmonics and no
// lights, passes get no main light and no vertex lights, renderers no
// lightmaps.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/DynamicArray.h"

class BaseRenderer;
class Camera;
class Light;
class RenderTexture;
class GfxDevice;
struct ActiveLight;
struct ActiveLights;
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
// ambient: so it is while no light reaches the view.
bool ObjectLightingIsUniform(const ActiveLights& lights);
// Appends the node's ForwardLightsBlock to the buffer.
void ComputeObjectLighting(const int* lightIndices, int lightIndexCount, const ActiveLights& lights,
                           const VisibleNode& node, const ObjectLightSettings& settings,
                           dynamic_array<uint8_t>& buffer);
// Appends the node's vertex-lit light list {count, light pointers}.
void AppendObjectLightIndices(const int* lightIndices, int lightIndexCount,
                              const ActiveLights& lights, int maxLights,
                              dynamic_array<uint8_t>& buffer);

// The main light of a forward base pass and its vertex lights.
void SetupLightsForPass(GfxDevice& device, ShaderGlobalState& state,
                        const ForwardLightsBlock& block);
// Vertex lights to the device's fixed-function lights.
void SetupVertexLights(GfxDevice& device, int lightCount, const ActiveLight* const* lights);
// The lightmap keywords (and, with lightmaps, textures) of a renderer.
void SetupRendererLightmaps(const LightmapSettings* settings, ShaderGlobalState& state,
                            uint16_t staticIndex, uint16_t dynamicIndex);
// "tavix_Lightmap_HDR" and "tavix_DynamicLightmap_HDR".
void SetupBuiltinLightmapParams(const LightmapSettings* settings, GfxDevice& device);
// Whether the settings hold a lightmap for the static index.
bool HasLightmapTexture(const LightmapSettings* settings, uint16_t staticIndex);
// The scene's ambient lighting: the render settings' final probe and scaled
// sky colour; zero while no render settings exist.
const float* GetAmbientProbe();
Vector4f GetSceneAmbient();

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
