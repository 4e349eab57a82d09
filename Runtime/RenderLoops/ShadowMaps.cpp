/*
 * Turns a light's type, the camera range and the device's limits into the figures a shadow map is
 * built from, and packs and compares the values that order its casters. GetShadowMapLimits
 * supplies the limits CalculateShadowMapSize clamps to, after rounding through
 * RoundUpToPowerOfTwo; CalculateShadowMapBudgetKB gives the figure a map can then be shrunk
 * against. Apart from reading the quality level and device capabilities, the functions work on
 * their arguments alone.
 */
#include "Runtime/RenderLoops/ShadowMaps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

void CalculateCascadeSplits(int count, float distances[5], float fractions[5], float nearPlane,
                            float farPlane)
{
    distances[0] = nearPlane;
    distances[count] = farPlane;
    fractions[0] = 0.0f;
    fractions[count] = 1.0f;
    static const QualitySetting kDefaultLevel;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the splits come from a default-constructed level, so two and four
    // cascades still get fractions.
    const QualitySetting& level = quality != nullptr ? quality->GetCurrent() : kDefaultLevel;
    if (count == 4)
    {
        const Vector3f& split = level.shadowCascade4Split;
        fractions[1] = split.x;
        fractions[2] = split.y;
        fractions[3] = split.z;
    }
    else if (count == 3)
    {
        fractions[1] = 1.0f / 3.0f;
        fractions[2] = 2.0f / 3.0f;
    }
    else if (count == 2)
    {
        fractions[1] = level.shadowCascade2Split;
    }
    for (int i = 1; i < count; ++i)
        distances[i] = nearPlane + (farPlane - nearPlane) * fractions[i];
}

ShadowMapLimits GetShadowMapLimits()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return ShadowMapLimits{caps.graphicsMemoryMB, caps.maxRenderTargetSize, caps.maxCubemapSize};
}

uint32_t RoundUpToPowerOfTwo(uint32_t value)
{
    // Subtracting first keeps exact powers: 256 becomes 255 and returns as 256, while 300 goes
    // through 299 and 511 to 512. Zero wraps to all ones and back to 0.
    value -= 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

int CalculateShadowMapSize(int lightType, int targetWidth, int targetHeight, float lightScreenWidth,
                           float lightScreenHeight, int resolutionShift,
                           const ShadowMapLimits& limits)
{
    const bool plenty = limits.videoMemoryMB >= 480.0f;
    int limit;
    int floor;
    float base;
    switch (lightType)
    {
        case kLightDirectional:
            limit = std::min(plenty ? 4096 : 2048, limits.maxRenderTextureSize);
            floor = 32;
            base = float(int(float(std::max(targetWidth, targetHeight)) * 3.8f));
            break;
        case kLightSpot:
        case kLightPoint:
        {
            const float extent = std::max(lightScreenWidth * float(targetWidth),
                                          lightScreenHeight * float(targetHeight));
            if (lightType == kLightSpot)
            {
                limit = std::min(plenty ? 2048 : 1024, limits.maxRenderTextureSize);
                base = 2.0f * extent;
            }
            else
            {
                limit = std::min(plenty ? 1024 : 512, limits.maxCubemapSize);
                base = extent;
            }
            floor = 16;
            break;
        }
        default:
            return 128;
    }
    // A directional light on 1920 x 1080 has a base near 7296, rounded up to 8192; a shift of 1
    // leaves 4096.
    const int size = int(RoundUpToPowerOfTwo(uint32_t(std::max(int(base), 0))) >> resolutionShift);
    // A size below the floor returns the floor without looking at the limit.
    return size < floor ? floor : std::min(size, limit);
}

int64_t CalculateShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes)
{
    // Negative once more is used than the device has; FitShadowMapToBudget then ends without a
    // map.
    return int64_t(double(int64_t(videoMemoryMB * 1024.0f) - usedBytes / 1024) * 0.3);
}

void GetCascadeTileLayout(int cascadeCount, int& columns, int& rows)
{
    columns = cascadeCount == 2 || cascadeCount == 4 ? 2 : 1;
    rows = cascadeCount == 4 ? 2 : 1;
}

int64_t MakeShadowCasterSortKey(bool twoSided, uint32_t materialSortID, uint32_t meshSortKey,
                                float clipDepth)
{
    const float depth = std::max(clipDepth, 0.0f);
    const uint64_t quantised = depth > 1.0f ? 16383u : uint64_t(int(depth * 16383.0f)) & 0x3FFFu;
    const uint64_t key = (uint64_t(twoSided) << 63) |
                         (uint64_t(materialSortID & 0x7FFFFFFFu) << 32) |
                         (uint64_t(meshSortKey & 0xFFFFu) << 16) | quantised;
    // Bit 63 becomes the sign, so two-sided keys are negative and come first in a signed ascending
    // sort.
    return int64_t(key);
}

bool ShadowCasterFadesBatch(float a, float b)
{
    if ((a < 0.0f) != (b < 0.0f))
        return false;
    if (a < 0.0f)
        return std::fabs(a - b) <= 1e-6f;
    // 0.5 and 0.55 both give 8 and batch; 0.49 gives 7 and does not.
    return int(a * 16.0f) == int(b * 16.0f);
}
