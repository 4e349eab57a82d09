#pragma once
// The two full blooms: the bright parts of the picture blurred at a quarter
// of its size and laid back over it, with lens flares (ghosts around the
// centre, anamorphic streaks or both) drawn from them when asked. Bloom works
// at quarter size with optional half-size steps and accumulated blur levels;
// BloomAndFlares is the older one with one material per step.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
// The values of the blooms' lensFlareMode.
namespace LensFlareMode
{
enum : int32_t
{
    Ghosting = 0,
    Anamorphic = 1,
    // Any other value: ghosts and streaks.
};
}  // namespace LensFlareMode

// Passes of the screen-blend shader the two blooms share: 0 screen and 1 add
// the bloom (the main texture) over the colour buffer; 2 a four-tap
// downsample; 3 the main texture times the vignette mask (the colour
// buffer), 7 the target times the mask; 6 a soft five-tap filter; 9 adds the
// main texture by the intensity; 10 blends one blur level half over the
// target.
namespace ScreenBlendPass
{
enum : int32_t
{
    Screen = 0,
    Add = 1,
    Downsample = 2,
    MaskedVignette = 3,
    Soften = 6,
    MaskInPlace = 7,
    AddScaled = 9,
    Accumulate = 10,
};
}  // namespace ScreenBlendPass

class Bloom : public EffectBase
{
    TAVIX_MANAGED_CLASS(Bloom, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    void BrightFilter(TavixEngine::Color threshold, RenderTexture* from, RenderTexture* to);
    void BrightFilter(float threshold, RenderTexture* from, RenderTexture* to);
    void Vignette(RenderTexture* from, RenderTexture* to);
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    void AddTo(float amount, RenderTexture* from, RenderTexture* to);

    int32_t editorMode;
    int32_t blendMode;
    int32_t hdrMode;
    bool hdrThisFrame;
    float blurSpread;
    int32_t quality;
    float bloomIntensity;
    float bloomThreshold;
    TavixEngine::Color thresholdColor;
    int32_t bloomBlurIterations;
    int32_t flareBlurIterations;
    float flareRotation;
    int32_t lensFlareMode;
    float flareStretchWidth;
    float lensFlareIntensity;
    float lensFlareThreshold;
    float flareSaturation;
    TavixEngine::Color flareColorA;
    TavixEngine::Color flareColorB;
    TavixEngine::Color flareColorC;
    TavixEngine::Color flareColorD;
    TavixEngine::Texture2D* flareVignetteMask;
    Shader* lensFlareShader;
    Material* lensFlareMaterial;
    Shader* screenBlendShader;
    Material* screenBlendMaterial;
    Shader* blurAndFlaresShader;
    Material* blurAndFlaresMaterial;
    Shader* brightPassShader;
    Material* brightPassMaterial;
};

class BloomAndFlares : public EffectBase
{
    TAVIX_MANAGED_CLASS(BloomAndFlares, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    void BrightFilter(float threshold, float maskAmount, RenderTexture* from, RenderTexture* to);
    void Vignette(float amount, RenderTexture* from, RenderTexture* to);
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    void AddTo(float amount, RenderTexture* from, RenderTexture* to);

    int32_t editorMode;
    int32_t blendMode;
    int32_t hdrMode;
    bool hdrThisFrame;
    float blurSpread;
    float alphaMaskAmount;
    float bloomIntensity;
    float bloomThreshold;
    int32_t bloomBlurIterations;
    bool lensFlares;
    int32_t flareBlurIterations;
    int32_t lensFlareMode;
    float flareStretchWidth;
    float lensFlareIntensity;
    float lensFlareThreshold;
    TavixEngine::Color flareColorA;
    TavixEngine::Color flareColorB;
    TavixEngine::Color flareColorC;
    TavixEngine::Color flareColorD;
    TavixEngine::Texture2D* flareVignetteMask;
    Shader* lensFlareShader;
    Material* lensFlareMaterial;
    Shader* vignetteShader;
    Material* vignetteMaterial;
    Shader* separableBlurShader;
    Material* separableBlurMaterial;
    Shader* addBrightShader;
    Material* addBrightMaterial;
    Shader* screenBlendShader;
    Material* screenBlendMaterial;
    Shader* anamorphicFlaresShader;
    Material* anamorphicFlaresMaterial;
    Shader* brightPassShader;
    Material* brightPassMaterial;
};
}  // namespace Game::ImageEffects
