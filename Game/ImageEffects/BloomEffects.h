/*
 * Declares two bloom components, the numbers they share and the macros that list their members.
 * Both follow the same course: PrepareResources makes materials from the public shaders, and
 * OnRenderImage filters, blurs, adds flares and blends, calling the helper methods in between. The
 * helpers read the materials and settings from fields and pass pictures only through their texture
 * arguments. They therefore rely on preparation having succeeded.
 */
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
// Ghosting is tested first. Everything else draws streaks, and only a value other than Anamorphic
// then adds ghosts, so 2 gives both.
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
// These are pass indices handed straight to the shader, so a value can change only together with
// the shader's pass order. Screen and Add are also the values of blendMode, which is passed on as
// the final pass without translation.
enum : int32_t
{
    Screen = 0,
    Add = 1,
    // Both blooms use it to shrink the source, though Bloom does so only in high quality.
    Downsample = 2,
    MaskedVignette = 3,
    // Only Bloom uses this, after shrinking and again after summing the blur levels.
    Soften = 6,
    // Reads no main texture, which lets Bloom mask a texture that is also the target.
    MaskInPlace = 7,
    // Takes its factor from the same intensity property as the final blend, so that property has
    // to be set before each of the two.
    AddScaled = 9,
    // Needs a target that already holds the earlier levels. At half weight per step, the later and
    // wider blurs count most: after three levels the weights are a quarter, a quarter and a half.
    Accumulate = 10,
};
}  // namespace ScreenBlendPass

// The single list of members for the class body and the registration. bloomBlurIterations is not
// just an input, since drawing writes the limited value back into it. hdrThisFrame is worked out
// anew for each image.
#define BLOOM_MEMBERS(X)                                                                           \
    X(Field, int32_t, editorMode, kScriptingFieldPublic)                                           \
    X(Field, int32_t, blendMode, kScriptingFieldPublic)                                            \
    X(Field, int32_t, hdrMode, kScriptingFieldPublic)                                              \
    X(Field, bool, hdrThisFrame, kScriptingFieldPrivate)                                           \
    X(Field, float, blurSpread, kScriptingFieldPublic)                                             \
    X(Field, int32_t, quality, kScriptingFieldPublic)                                              \
    X(Field, float, bloomIntensity, kScriptingFieldPublic)                                         \
    X(Field, float, bloomThreshold, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Color, thresholdColor, kScriptingFieldPublic)                            \
    X(Field, int32_t, bloomBlurIterations, kScriptingFieldPublic)                                  \
    X(Field, int32_t, flareBlurIterations, kScriptingFieldPublic)                                  \
    X(Field, float, flareRotation, kScriptingFieldPublic)                                          \
    X(Field, int32_t, lensFlareMode, kScriptingFieldPublic)                                        \
    X(Field, float, flareStretchWidth, kScriptingFieldPublic)                                      \
    X(Field, float, lensFlareIntensity, kScriptingFieldPublic)                                     \
    X(Field, float, lensFlareThreshold, kScriptingFieldPublic)                                     \
    X(Field, float, flareSaturation, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Color, flareColorA, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorB, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorC, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorD, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Texture2D*, flareVignetteMask, kScriptingFieldPublic)                    \
    X(Field, Shader*, lensFlareShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, lensFlareMaterial, kScriptingFieldPrivate)                                 \
    X(Field, Shader*, screenBlendShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, screenBlendMaterial, kScriptingFieldPrivate)                               \
    X(Field, Shader*, blurAndFlaresShader, kScriptingFieldPublic)                                  \
    X(Field, Material*, blurAndFlaresMaterial, kScriptingFieldPrivate)                             \
    X(Field, Shader*, brightPassShader, kScriptingFieldPublic)                                     \
    X(Field, Material*, brightPassMaterial, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Keeps no textures between frames: the temporaries are taken and released inside OnRenderImage,
// and only materials and settings persist.
class Bloom : public EffectBase
{
    TAVIX_MANAGED_CLASS(Bloom, EffectBase)

    void ctor();
    // Has to succeed before any of the helpers below is used, since they draw with its materials
    // without checking them.
    bool PrepareResources() override;
    // Releases every temporary it takes before it returns. The early exit comes before the first
    // one is taken.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    // For the bloom itself, with a separate limit per channel.
    void BrightFilter(TavixEngine::Color threshold, RenderTexture* from, RenderTexture* to);
    // For the ghost flares, with one limit for all channels.
    void BrightFilter(float threshold, RenderTexture* from, RenderTexture* to);
    // Both arguments may be the same texture.
    void Vignette(RenderTexture* from, RenderTexture* to);
    // The target must already hold a picture, since the flares are laid over it.
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    void AddTo(float amount, RenderTexture* from, RenderTexture* to);

    TAVIX_MANAGED_MEMBERS(BLOOM_MEMBERS)
};

// Has no quality, rotation or saturation setting. Flares are switched by lensFlares, and the
// single blur and flare shader of Bloom is split over several shader and material pairs.
#define BLOOM_AND_FLARES_MEMBERS(X)                                                                \
    X(Field, int32_t, editorMode, kScriptingFieldPublic)                                           \
    X(Field, int32_t, blendMode, kScriptingFieldPublic)                                            \
    X(Field, int32_t, hdrMode, kScriptingFieldPublic)                                              \
    X(Field, bool, hdrThisFrame, kScriptingFieldPrivate)                                           \
    X(Field, float, blurSpread, kScriptingFieldPublic)                                             \
    X(Field, float, alphaMaskAmount, kScriptingFieldPublic)                                        \
    X(Field, float, bloomIntensity, kScriptingFieldPublic)                                         \
    X(Field, float, bloomThreshold, kScriptingFieldPublic)                                         \
    X(Field, int32_t, bloomBlurIterations, kScriptingFieldPublic)                                  \
    X(Field, bool, lensFlares, kScriptingFieldPublic)                                              \
    X(Field, int32_t, flareBlurIterations, kScriptingFieldPublic)                                  \
    X(Field, int32_t, lensFlareMode, kScriptingFieldPublic)                                        \
    X(Field, float, flareStretchWidth, kScriptingFieldPublic)                                      \
    X(Field, float, lensFlareIntensity, kScriptingFieldPublic)                                     \
    X(Field, float, lensFlareThreshold, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Color, flareColorA, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorB, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorC, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Color, flareColorD, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Texture2D*, flareVignetteMask, kScriptingFieldPublic)                    \
    X(Field, Shader*, lensFlareShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, lensFlareMaterial, kScriptingFieldPrivate)                                 \
    X(Field, Shader*, vignetteShader, kScriptingFieldPublic)                                       \
    X(Field, Material*, vignetteMaterial, kScriptingFieldPrivate)                                  \
    X(Field, Shader*, separableBlurShader, kScriptingFieldPublic)                                  \
    X(Field, Material*, separableBlurMaterial, kScriptingFieldPrivate)                             \
    X(Field, Shader*, addBrightShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, addBrightMaterial, kScriptingFieldPrivate)                                 \
    X(Field, Shader*, screenBlendShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, screenBlendMaterial, kScriptingFieldPrivate)                               \
    X(Field, Shader*, anamorphicFlaresShader, kScriptingFieldPublic)                               \
    X(Field, Material*, anamorphicFlaresMaterial, kScriptingFieldPrivate)                          \
    X(Field, Shader*, brightPassShader, kScriptingFieldPublic)                                     \
    X(Field, Material*, brightPassMaterial, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Does the same job with three fixed quarter-size textures instead of taking new ones in each blur
// round, and keeps only the last blur, not a sum of levels.
class BloomAndFlares : public EffectBase
{
    TAVIX_MANAGED_CLASS(BloomAndFlares, EffectBase)

    void ctor();
    bool PrepareResources() override;
    // Raises bloomBlurIterations to at least 1 in the field itself and sets no upper limit, so the
    // cost grows with the value given.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    // Reads hdrThisFrame, so it is meant to be called from OnRenderImage after the HDR decision.
    void BrightFilter(float threshold, float maskAmount, RenderTexture* from, RenderTexture* to);
    // The amount is ignored when flareVignetteMask is set.
    void Vignette(float amount, RenderTexture* from, RenderTexture* to);
    // The caller marks the target as kept beforehand, where Bloom does it inside the method.
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    // Has its own material, so it can run at any point before the final blend without upsetting
    // that blend's intensity.
    void AddTo(float amount, RenderTexture* from, RenderTexture* to);

    TAVIX_MANAGED_MEMBERS(BLOOM_AND_FLARES_MEMBERS)
};
}  // namespace Game::ImageEffects
