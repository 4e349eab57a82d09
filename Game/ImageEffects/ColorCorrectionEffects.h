#pragma once
// The colour correction effects: per-channel curves (with depth-dependent
// curves, saturation and a selective colour replacement), a 3D lookup texture
// made from a 2D strip, and a ramp texture.

#include "Game/ImageEffects/EffectBase.h"
#include "Runtime/ScriptingAPI/Texture3D.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"

namespace Game::ImageEffects
{
class ColorCorrectionCurves : public EffectBase
{
    TAVIX_MANAGED_CLASS(ColorCorrectionCurves, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void Start();
    // The curves written into their 256-entry textures (a missing curve
    // leaves them as they are).
    void UpdateParameters();
    void UpdateTextures() { UpdateParameters(); }
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TavixEngine::AnimationCurve* redChannel;
    TavixEngine::AnimationCurve* greenChannel;
    TavixEngine::AnimationCurve* blueChannel;
    bool useDepthCorrection;
    TavixEngine::AnimationCurve* zCurve;
    TavixEngine::AnimationCurve* depthRedChannel;
    TavixEngine::AnimationCurve* depthGreenChannel;
    TavixEngine::AnimationCurve* depthBlueChannel;
    Material* ccMaterial;
    Material* ccDepthMaterial;
    Material* selectiveCcMaterial;
    TavixEngine::Texture2D* rgbChannelTex;
    TavixEngine::Texture2D* rgbDepthChannelTex;
    TavixEngine::Texture2D* zCurveTex;
    float saturation;
    bool selectiveCc;
    TavixEngine::Color selectiveFromColor;
    TavixEngine::Color selectiveToColor;
    int32_t mode;
    bool updateTextures;
    Shader* colorCorrectionCurvesShader;
    Shader* simpleColorCorrectionCurvesShader;
    Shader* colorCorrectionSelectiveShader;
    bool updateTexturesOnStartup;
};

class ColorCorrectionLookup : public EffectBase
{
    TAVIX_MANAGED_CLASS(ColorCorrectionLookup, EffectBase)

    void ctor();
    bool PrepareResources() override;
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

    Shader* shader;
    Material* material;
    TavixEngine::Texture3D* converted3DLut;
    System::String* basedOnTempTex;
};

class ColorCorrectionRamp : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(ColorCorrectionRamp, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    Texture* textureRamp;
};
}  // namespace Game::ImageEffects
