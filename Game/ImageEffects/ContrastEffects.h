/*
 * Declares three effects whose shaders are public settings and whose materials are private and
 * built from those shaders at run time. ContrastEnhance and CreaseShading leave preparation to the
 * EffectBase scheme through PrepareResources. ContrastStretch derives straight from MonoBehaviour,
 * so it checks support in Start and manages its textures in OnEnable and OnDisable. It is also the
 * only one of the three whose picture depends on earlier frames.
 */
#pragma once
// The effects that change local contrast: unsharp masking against a blurred
// quarter-size copy, an eye-like adaptation of the luminance range, and
// crease shading from the depth buffer against a blurred copy of it.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
// Each shader has a matching material entry; adding a pass with its own shader means adding both
// here and one EnsureMaterial call in PrepareResources.
#define CONTRAST_ENHANCE_MEMBERS(X)                                                                \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, float, threshold, kScriptingFieldPublic)                                              \
    X(Field, Material*, separableBlurMaterial, kScriptingFieldPrivate)                             \
    X(Field, Material*, contrastCompositeMaterial, kScriptingFieldPrivate)                         \
    X(Field, float, blurSpread, kScriptingFieldPublic)                                             \
    X(Field, Shader*, separableBlurShader, kScriptingFieldPublic)                                  \
    X(Field, Shader*, contrastCompositeShader, kScriptingFieldPublic)                              \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Holds nothing between frames but its settings and two materials; the shrunken pictures are
// temporaries that live for one OnRenderImage call.
class ContrastEnhance : public EffectBase
{
    TAVIX_MANAGED_CLASS(ContrastEnhance, EffectBase)

    void ctor();
    // OnRenderImage uses both materials without testing them, so each has to be set up here.
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(CONTRAST_ENHANCE_MEMBERS)
};

// curAdaptIndex is 0 or 1 and names the slot of adaptRenderTex written last; the other slot holds
// the value of the frame before.
#define CONTRAST_STRETCH_MEMBERS(X)                                                                \
    X(Field, float, adaptationSpeed, kScriptingFieldPublic)                                        \
    X(Field, float, limitMinimum, kScriptingFieldPublic)                                           \
    X(Field, float, limitMaximum, kScriptingFieldPublic)                                           \
    X(Field, System::ArrayOf<RenderTexture*>*, adaptRenderTex, kScriptingFieldPrivate)             \
    X(Field, int32_t, curAdaptIndex, kScriptingFieldPrivate)                                       \
    X(Field, Shader*, shaderLum, kScriptingFieldPublic)                                            \
    X(Field, Material*, lumMaterial, kScriptingFieldPrivate)                                       \
    X(Field, Shader*, shaderReduce, kScriptingFieldPublic)                                         \
    X(Field, Material*, reduceMaterial, kScriptingFieldPrivate)                                    \
    X(Field, Shader*, shaderAdapt, kScriptingFieldPublic)                                          \
    X(Field, Material*, adaptMaterial, kScriptingFieldPrivate)                                     \
    X(Field, Shader*, shaderApply, kScriptingFieldPublic)                                          \
    X(Field, Material*, applyMaterial, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnEnable, OnDisable, OnRenderImage)

// Reduces the picture's luminance to one texel, moves an adapted value
// (kept in two 1 x 1 textures used in turn) towards it, and stretches the
// picture's contrast with the adapted value.
class ContrastStretch : public TavixEngine::MonoBehaviour
{
    // The limits go to the adaptation pass and not to the final one, so they act on the adapted
    // value that is carried on from frame to frame.
    TAVIX_MANAGED_CLASS(ContrastStretch, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    // Pairs with OnDisable, which destroys both textures: switching the component off and on again
    // starts the adaptation afresh.
    void OnEnable();
    void OnDisable();
    // The four getters make their material on first use, so call them instead of reading the
    // fields, which may be null or refer to a destroyed material. They are absent from the Methods
    // list and serve the C++ code only.
    Material* GetLuminanceMaterial();
    Material* GetReduceMaterial();
    Material* GetAdaptMaterial();
    Material* GetApplyMaterial();
    // Call once per frame: each call swaps the two textures and advances the adaptation by one
    // frame's time, so a second call would double the speed.
    void CalculateAdaptation(Texture* current);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(CONTRAST_STRETCH_MEMBERS)
};

// softness counts blur rounds, whereas spread sets how far a single round reaches, so only
// softness changes the number of passes.
#define CREASE_SHADING_MEMBERS(X)                                                                  \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, int32_t, softness, kScriptingFieldPublic)                                             \
    X(Field, float, spread, kScriptingFieldPublic)                                                 \
    X(Field, Shader*, blurShader, kScriptingFieldPublic)                                           \
    X(Field, Material*, blurMaterial, kScriptingFieldPrivate)                                      \
    X(Field, Shader*, depthFetchShader, kScriptingFieldPublic)                                     \
    X(Field, Material*, depthFetchMaterial, kScriptingFieldPrivate)                                \
    X(Field, Shader*, creaseApplyShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, creaseApplyMaterial, kScriptingFieldPrivate)                               \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// The depth is fetched once at full size and copied to half size; only the half-size copy is
// blurred, which keeps the cost of extra rounds down.
class CreaseShading : public EffectBase
{
    TAVIX_MANAGED_CLASS(CreaseShading, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(CREASE_SHADING_MEMBERS)
};
}  // namespace Game::ImageEffects
