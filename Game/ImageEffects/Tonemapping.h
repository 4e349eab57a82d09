#pragma once
// Tonemapping: a high-dynamic-range picture mapped into displayable range by
// one of four fixed operators, a user curve, or two operators that adapt to
// the picture's luminance, measured through ever smaller textures into a
// 1 x 1 adaptation texture kept from frame to frame.

#include "Game/ImageEffects/EffectBase.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace Game::ImageEffects
{
#define TONEMAPPING_MEMBERS(X)                                                                     \
    X(Field, int32_t, type, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, adaptiveTextureSize, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::AnimationCurve*, remapCurve, kScriptingFieldPublic)                      \
    X(Field, float, exposureAdjustment, kScriptingFieldPublic)                                     \
    X(Field, float, middleGrey, kScriptingFieldPublic)                                             \
    X(Field, float, white, kScriptingFieldPublic)                                                  \
    X(Field, float, adaptionSpeed, kScriptingFieldPublic)                                          \
    X(Field, Shader*, tonemapper, kScriptingFieldPublic)                                           \
    X(Field, bool, validRenderTextureFormat, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Texture2D*, curveTex, kScriptingFieldPrivate)                            \
    X(Field, Material*, tonemapMaterial, kScriptingFieldPrivate)                                   \
    X(Field, RenderTexture*, rt, kScriptingFieldPrivate)                                           \
    X(Field, RenderTextureFormat, rtFormat, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnDisable, UpdateCurve, CreateInternalRenderTexture,              \
      OnRenderImage)                                                                               \
    X(Attribute, TavixEngine::ImageEffectTransformsToLDR)

class Tonemapping : public EffectBase
{
    TAVIX_MANAGED_CLASS(Tonemapping, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnDisable();
    // The remap curve in the curve texture (an empty curve becomes the keys
    // (0, 0) and (2, 1) first); answers 1 / the curve's range.
    float UpdateCurve();
    // Makes the adaptation texture when there is none; true when it did.
    bool CreateInternalRenderTexture();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(TONEMAPPING_MEMBERS)
};
}  // namespace Game::ImageEffects
