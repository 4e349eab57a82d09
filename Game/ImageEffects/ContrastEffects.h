#pragma once
// The effects that change local contrast: unsharp masking against a blurred
// quarter-size copy, an eye-like adaptation of the luminance range, and
// crease shading from the depth buffer against a blurred copy of it.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
class ContrastEnhance : public EffectBase
{
    TAVIX_MANAGED_CLASS(ContrastEnhance, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float intensity;
    float threshold;
    Material* separableBlurMaterial;
    Material* contrastCompositeMaterial;
    float blurSpread;
    Shader* separableBlurShader;
    Shader* contrastCompositeShader;
};

// Reduces the picture's luminance to one texel, moves an adapted value
// (kept in two 1 x 1 textures used in turn) towards it, and stretches the
// picture's contrast with the adapted value.
class ContrastStretch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContrastStretch, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    Material* GetLuminanceMaterial();
    Material* GetReduceMaterial();
    Material* GetAdaptMaterial();
    Material* GetApplyMaterial();
    void CalculateAdaptation(Texture* current);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float adaptationSpeed;
    float limitMinimum;
    float limitMaximum;
    System::ArrayOf<RenderTexture*>* adaptRenderTex;
    int32_t curAdaptIndex;
    Shader* shaderLum;
    Material* lumMaterial;
    Shader* shaderReduce;
    Material* reduceMaterial;
    Shader* shaderAdapt;
    Material* adaptMaterial;
    Shader* shaderApply;
    Material* applyMaterial;
};

class CreaseShading : public EffectBase
{
    TAVIX_MANAGED_CLASS(CreaseShading, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float intensity;
    int32_t softness;
    float spread;
    Shader* blurShader;
    Material* blurMaterial;
    Shader* depthFetchShader;
    Material* depthFetchMaterial;
    Shader* creaseApplyShader;
    Material* creaseApplyMaterial;
};
}  // namespace Game::ImageEffects
