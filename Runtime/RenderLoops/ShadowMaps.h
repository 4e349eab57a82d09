#pragma once
// The sizing and layout rules of a light's shadow map and the ordering of
// its casters: cascade split distances, the map size per light type within
// the device's limits and video memory, the cascade tiles, and the caster
// sort keys with their batching rule.

#include <cstdint>

class Material;
class RenderTexture;
class Shader;
struct ActiveLight;
struct Matrix4x4f;
struct MinMaxAABB;
struct ShaderGlobalState;
struct ShadowCasterRecord;
struct ShadowCullData;

// One material slot of a caster that has a shadow-caster pass: the renderer's
// subset, the shader drawn with (the replacement shader when one is set) and
// its sub-shader.
struct ShadowCasterPart
{
    int subsetIndex;
    Shader* shader;
    int subShaderIndex;
    Material* material;
};

// Renders the light's shadow map into a temporary render texture of the pool
// and returns it (the caller gives it back), or null when none is made: no
// casters bounds, no usable format, too little video memory, no caster with a
// shadow-caster pass. Directional lights fill up to four cascades (their
// matrices, spheres and splits in worldToShadow and cullData; one cascade
// without the device's cascaded-shadow capability), spot lights one view,
// point lights the six faces of a cube. The device's render flag, back-face
// mode, matrices and forced cull mode are as before afterwards.
RenderTexture* RenderShadowMap(ShadowCullData& cullData, const ActiveLight& light,
                               const MinMaxAABB& castersBounds, ShaderGlobalState& state,
                               Matrix4x4f worldToShadow[4]);
// Draws the parts of the casters whose cascade mask has the bit of
// cascadeIndex into the current target: sorted by their keys, batched while
// material state, mesh, property block and LOD fade allow, two-sided casters
// with culling off.
void RenderShadowCasters(int cascadeIndex, const ShadowCasterRecord* casters, int casterCount,
                         const ShadowCasterPart* parts, const ShadowCullData& cullData,
                         ShaderGlobalState& state);

// Cascade i spans distances[i] to distances[i + 1] (fractions of the range
// near..far likewise). Two and four cascades split where the quality level
// says; three split the range in thirds.
void CalculateCascadeSplits(int count, float distances[5], float fractions[5], float nearPlane,
                            float farPlane);

struct ShadowMapLimits
{
    float videoMemoryMB;
    int maxRenderTextureSize;
    int maxCubemapSize;
};
// The limits of the current device.
ShadowMapLimits GetShadowMapLimits();

// The smallest power of two not below the value (0 for 0).
uint32_t RoundUpToPowerOfTwo(uint32_t value);

// The square size of a light's map before the memory budget: from the
// target's larger side for directional lights, from the light's extent on
// screen (fractions of the target) for spot and point lights, shifted right by
// resolutionShift (3 - the light's resolution) and held between a floor and
// the light type's limit. Any other type: 128.
int CalculateShadowMapSize(int lightType, int targetWidth, int targetHeight, float lightScreenWidth,
                           float lightScreenHeight, int resolutionShift,
                           const ShadowMapLimits& limits);

// Halves width and height while the map's estimated kilobytes are not below
// the budget, stopping after a step that started below 10 texels wide or
// at most 9 high. False (no map) when a side ends below 5.
template <class Estimate>
bool FitShadowMapToBudget(int& width, int& height, int64_t budgetKB, Estimate estimateBytes)
{
    while (estimateBytes(width, height) / 1024 >= budgetKB)
    {
        const bool last = width < 10 || height <= 9;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}
// 30 % of the video memory the device's counters leave free, in kilobytes.
int64_t CalculateShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes);

// Columns and rows of the cascade tiles: 2 x 1 for two, 2 x 2 for four,
// else one tile.
void GetCascadeTileLayout(int cascadeCount, int& columns, int& rows);

// The caster's sort key, high bits first: two-sided (so those sort first), 31
// bits of the material's sort identifier, 16 bits of the mesh key, 2 zero
// bits and 14 bits of the clip depth (0 below 0, 16383 past 1).
int64_t MakeShadowCasterSortKey(bool twoSided, uint32_t materialSortID, uint32_t meshSortKey,
                                float clipDepth);
// Two casters' LOD fades allow one batch: the same sign, and within 1e-6 when
// negative, else the same sixteenth.
bool ShadowCasterFadesBatch(float a, float b);
