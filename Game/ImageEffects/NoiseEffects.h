#pragma once
// Film noise: grain drawn over the picture as a grid of screen tiles, each
// showing a random cell of a noise texture, and grain with scratches laid
// over it at random offsets.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
#define NOISE_AND_GRAIN_MEMBERS(X)                                                                 \
    X(Field, float, intensityMultiplier, kScriptingFieldPublic)                                    \
    X(Field, float, generalIntensity, kScriptingFieldPublic)                                       \
    X(Field, float, blackIntensity, kScriptingFieldPublic)                                         \
    X(Field, float, whiteIntensity, kScriptingFieldPublic)                                         \
    X(Field, float, midGrey, kScriptingFieldPublic)                                                \
    X(Field, bool, dx11Grain, kScriptingFieldPublic)                                               \
    X(Field, float, softness, kScriptingFieldPublic)                                               \
    X(Field, bool, monochrome, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Vector3, intensities, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Vector3, tiling, kScriptingFieldPublic)                                  \
    X(Field, float, monochromeTiling, kScriptingFieldPublic)                                       \
    X(Field, int32_t, filterMode, kScriptingFieldPublic)                                           \
    X(Field, Texture*, noiseTexture, kScriptingFieldPublic)                                        \
    X(Field, Shader*, noiseShader, kScriptingFieldPublic)                                          \
    X(Field, Shader*, dx11NoiseShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, noiseMaterial, kScriptingFieldPrivate)                                     \
    X(Field, Material*, dx11NoiseMaterial, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage, DrawNoiseQuadGrid)

// Grain weighted by the picture's brightness (more in the blacks, the whites
// or evenly). The plain shader draws the grid through pass 0 (straight over
// the picture) or 2 (the grain alone into a smaller texture for softness,
// laid over through pass 1); the compute-capable one through passes 0 and 1
// (colour and monochrome), 2 and 3 (the grain alone) and 4.
class NoiseAndGrain : public EffectBase
{
    TAVIX_MANAGED_CLASS(NoiseAndGrain, EffectBase)

    static constexpr float kTileAmount = 64.0f;

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // One quad per screen tile into the destination, each with a random
    // noise cell (two draws per tile, across then up).
    static void DrawNoiseQuadGrid(RenderTexture* source, RenderTexture* destination,
                                  Material* material, Texture* noise, int32_t pass);

    TAVIX_MANAGED_MEMBERS(NOISE_AND_GRAIN_MEMBERS)

private:
    void DrawWithSoftness(RenderTexture* source, RenderTexture* destination, Material* material,
                          int32_t grainPass, int32_t applyPass);
};

#define NOISE_AND_SCRATCHES_MEMBERS(X)                                                             \
    X(Field, bool, monochrome, kScriptingFieldPublic)                                              \
    X(Field, float, grainIntensityMin, kScriptingFieldPublic)                                      \
    X(Field, float, grainIntensityMax, kScriptingFieldPublic)                                      \
    X(Field, float, grainSize, kScriptingFieldPublic)                                              \
    X(Field, float, scratchIntensityMin, kScriptingFieldPublic)                                    \
    X(Field, float, scratchIntensityMax, kScriptingFieldPublic)                                    \
    X(Field, float, scratchFPS, kScriptingFieldPublic)                                             \
    X(Field, float, scratchJitter, kScriptingFieldPublic)                                          \
    X(Field, Texture*, grainTexture, kScriptingFieldPublic)                                        \
    X(Field, Texture*, scratchTexture, kScriptingFieldPublic)                                      \
    X(Field, Shader*, shaderRGB, kScriptingFieldPublic)                                            \
    X(Field, Shader*, shaderYUV, kScriptingFieldPublic)                                            \
    X(FieldAs, "m_MaterialRGB", Material*, materialRGB, kScriptingFieldPrivate)                    \
    X(FieldAs, "m_MaterialYUV", Material*, materialYUV, kScriptingFieldPrivate)                    \
    X(Field, bool, rgbFallback, kScriptingFieldPrivate)                                            \
    X(Field, float, scratchTimeLeft, kScriptingFieldPrivate)                                       \
    X(Field, float, scratchX, kScriptingFieldPrivate)                                              \
    X(Field, float, scratchY, kScriptingFieldPrivate)                                              \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDisable, OnRenderImage)

// Grain and scratch textures at random offsets over the picture, through
// every pass of the basic shader (monochrome, and where the colour one cannot
// run) or the colour-noise one. A scratch position holds for a random share
// of two scratch frames.
class NoiseAndScratches : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NoiseAndScratches, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    Material* GetMaterial();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(NOISE_AND_SCRATCHES_MEMBERS)
};
}  // namespace Game::ImageEffects
