/*
 * Declares three camera image effects for the script runtime and keeps each class's fields in a
 * macro list instead of the class body. TAVIX_MANAGED_MEMBERS takes that list inside the class, so
 * a field exists only through its entry, and the first word of an entry (Field, Constructor,
 * Method or Methods) says what it is. Public entries are settings and shaders that come from
 * outside; private ones are working state such as materials and generated textures. Two of the
 * classes prepare their own resources on top of EffectBase, while the ramp adds one texture to
 * SimpleShaderEffect.
 */
#pragma once
// The colour correction effects: per-channel curves (with depth-dependent
// curves, saturation and a selective colour replacement), a 3D lookup texture
// made from a 2D strip, and a ramp texture.

#include "Game/ImageEffects/EffectBase.h"
#include "ScriptInterface/ScriptingAPI/Texture3D.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace Game::ImageEffects
{
// Keep // comments out of this list: the backslash that ends a line joins the next one to it, so
// the remaining entries would disappear into the comment.
#define COLOR_CORRECTION_CURVES_MEMBERS(X)                                                         \
    X(Field, TavixEngine::AnimationCurve*, redChannel, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::AnimationCurve*, greenChannel, kScriptingFieldPublic)                    \
    X(Field, TavixEngine::AnimationCurve*, blueChannel, kScriptingFieldPublic)                     \
    X(Field, bool, useDepthCorrection, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::AnimationCurve*, zCurve, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AnimationCurve*, depthRedChannel, kScriptingFieldPublic)                 \
    X(Field, TavixEngine::AnimationCurve*, depthGreenChannel, kScriptingFieldPublic)               \
    X(Field, TavixEngine::AnimationCurve*, depthBlueChannel, kScriptingFieldPublic)                \
    X(Field, Material*, ccMaterial, kScriptingFieldPrivate)                                        \
    X(Field, Material*, ccDepthMaterial, kScriptingFieldPrivate)                                   \
    X(Field, Material*, selectiveCcMaterial, kScriptingFieldPrivate)                               \
    X(Field, TavixEngine::Texture2D*, rgbChannelTex, kScriptingFieldPrivate)                       \
    X(Field, TavixEngine::Texture2D*, rgbDepthChannelTex, kScriptingFieldPrivate)                  \
    X(Field, TavixEngine::Texture2D*, zCurveTex, kScriptingFieldPrivate)                           \
    X(Field, float, saturation, kScriptingFieldPublic)                                             \
    X(Field, bool, selectiveCc, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Color, selectiveFromColor, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Color, selectiveToColor, kScriptingFieldPublic)                          \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, bool, updateTextures, kScriptingFieldPublic)                                          \
    X(Field, Shader*, colorCorrectionCurvesShader, kScriptingFieldPublic)                          \
    X(Field, Shader*, simpleColorCorrectionCurvesShader, kScriptingFieldPublic)                    \
    X(Field, Shader*, colorCorrectionSelectiveShader, kScriptingFieldPublic)                       \
    X(Field, bool, updateTexturesOnStartup, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, Start, UpdateParameters, UpdateTextures, OnRenderImage)

// Seven curves feed three private textures, which are what the shaders can sample. A curve edited
// by a script therefore shows only after UpdateParameters has written it again.
class ColorCorrectionCurves : public EffectBase
{
    TAVIX_MANAGED_CLASS(ColorCorrectionCurves, EffectBase)

    void ctor();
    // Virtual in the base, so shared code can prepare the effect without knowing its type; the
    // result says whether it can run.
    bool PrepareResources() override;
    // No override: the Methods entry above names it, so the two must be renamed together.
    void Start();
    // The curves written into their 256-entry textures (a missing curve
    // leaves them as they are).
    void UpdateParameters();
    // Second script-visible name for the same work; changes belong in UpdateParameters.
    void UpdateTextures() { UpdateParameters(); }
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(COLOR_CORRECTION_CURVES_MEMBERS)
};

#define COLOR_CORRECTION_LOOKUP_MEMBERS(X)                                                         \
    X(Field, Shader*, shader, kScriptingFieldPublic)                                               \
    X(Field, Material*, material, kScriptingFieldPrivate)                                          \
    X(Field, TavixEngine::Texture3D*, converted3DLut, kScriptingFieldPrivate)                      \
    X(Field, System::String*, basedOnTempTex, kScriptingFieldPublic)                               \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnDisable, OnDestroy, SetIdentityLookup, ValidDimensions,         \
      Convert, OnRenderImage)

// Convert needs a strip whose width is its height squared: 256 x 16 holds 16 slices of 16 x 16,
// while 256 x 32 holds only 8 of the 32 it would need and does not qualify.
class ColorCorrectionLookup : public EffectBase
{
    TAVIX_MANAGED_CLASS(ColorCorrectionLookup, EffectBase)

    void ctor();
    bool PrepareResources() override;
    // Disabling can happen many times in a component's life and destruction once, so whatever is
    // let go here must be possible to make again.
    void OnDisable();
    void OnDestroy();
    // A 16 x 16 x 16 lookup that maps every colour to itself.
    void SetIdentityLookup();
    // Whether the strip can be converted: square slices side by side, as
    // many as a slice is high.
    bool ValidDimensions(TavixEngine::Texture2D* texture);
    // The strip's squares become the lookup's slices (rows flipped).
    void Convert(TavixEngine::Texture2D* texture, System::String* path);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(COLOR_CORRECTION_LOOKUP_MEMBERS)
};

// There is no Constructor entry because the class declares no ctor of its own; a default value for
// the ramp would need both.
#define COLOR_CORRECTION_RAMP_MEMBERS(X)                                                           \
    X(Field, Texture*, textureRamp, kScriptingFieldPublic)                                         \
    X(Method, OnRenderImage)

class ColorCorrectionRamp : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(ColorCorrectionRamp, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(COLOR_CORRECTION_RAMP_MEMBERS)
};
}  // namespace Game::ImageEffects
