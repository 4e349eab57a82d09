#pragma once
// Film noise: grain drawn over the picture as a grid of screen tiles, each
// showing a random cell of a noise texture, and grain with scratches laid
// over it at random offsets.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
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

    float intensityMultiplier;
    float generalIntensity;
    float blackIntensity;
    float whiteIntensity;
    float midGrey;
    bool dx11Grain;
    float softness;
    bool monochrome;
    TavixEngine::Vector3 intensities;
    TavixEngine::Vector3 tiling;
    float monochromeTiling;
    int32_t filterMode;
    Texture* noiseTexture;
    Shader* noiseShader;
    Shader* dx11NoiseShader;
    Material* noiseMaterial;
    Material* dx11NoiseMaterial;

private:
    void DrawWithSoftness(RenderTexture* source, RenderTexture* destination, Material* material,
                          int32_t grainPass, int32_t applyPass);
};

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

    bool monochrome;
    float grainIntensityMin;
    float grainIntensityMax;
    float grainSize;
    float scratchIntensityMin;
    float scratchIntensityMax;
    float scratchFPS;
    float scratchJitter;
    Texture* grainTexture;
    Texture* scratchTexture;
    Shader* shaderRGB;
    Shader* shaderYUV;
    Material* materialRGB;
    Material* materialYUV;
    bool rgbFallback;
    float scratchTimeLeft;
    float scratchX;
    float scratchY;
};
}  // namespace Game::ImageEffects
