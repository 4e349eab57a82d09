#pragma once
// Tonemapping: a high-dynamic-range picture mapped into displayable range by
// one of four fixed operators, a user curve, or two operators that adapt to
// the picture's luminance, measured through ever smaller textures into a
// 1 x 1 adaptation texture kept from frame to frame.

#include "Game/ImageEffects/EffectBase.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"

namespace Game::ImageEffects
{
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

    int32_t type;
    int32_t adaptiveTextureSize;
    TavixEngine::AnimationCurve* remapCurve;
    float exposureAdjustment;
    float middleGrey;
    float white;
    float adaptionSpeed;
    Shader* tonemapper;
    bool validRenderTextureFormat;
    TavixEngine::Texture2D* curveTex;
    Material* tonemapMaterial;
    RenderTexture* rt;
    RenderTextureFormat rtFormat;
};
}  // namespace Game::ImageEffects
