#pragma once
// Depth of field: the picture blurred by each pixel's distance from the focal
// plane. DepthOfField blurs by the circle of confusion in full-screen passes
// (a disc blur) or, where compute runs, splats bright pixels as bokeh
// sprites; DepthOfFieldDeprecated blurs the background at reduced size, the
// foreground in a second pass, and adds bokeh sprites from a grid of quads.

#include "Game/ImageEffects/EffectBase.h"

namespace TavixEngine
{
class Camera;
class ComputeBuffer;
class Texture2D;
class Transform;
}  // namespace TavixEngine

namespace Game::ImageEffects
{
// The older depth of field. Its depth-of-field shader prepares the circle of
// confusion (pass 3), downsamples (6), composes the background (0, or 2 to
// show the focus) and the foreground (4, or 1), takes the foreground's
// circle (5), adds bokeh (8) and finds bokeh sources (11); its blur shader
// blurs the background (0), the foreground (1 and 2) and blends two blurs
// (3); the bokeh shader draws the sprites.
class DepthOfFieldDeprecated : public EffectBase
{
    TAVIX_MANAGED_CLASS(DepthOfFieldDeprecated, EffectBase)

    static constexpr int32_t kSmoothDownsamplePass = 6;
    static constexpr float kBokehExtraBlur = 2.0f;

    void ctor();
    void OnEnable();
    void OnDisable();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    float FocalDistance01(float worldDistance);
    int32_t GetDividerBasedOnQuality();
    int32_t GetLowResolutionDividerBasedOnQuality(int32_t baseDivider);

    int32_t quality;
    int32_t resolution;
    bool simpleTweakMode;
    float focalPoint;
    float smoothness;
    float focalZDistance;
    float focalZStartCurve;
    float focalZEndCurve;
    TavixEngine::Transform* objectFocus;
    float focalSize;
    int32_t bluriness;
    float maxBlurSpread;
    float foregroundBlurExtrude;
    Shader* dofBlurShader;
    Shader* dofShader;
    bool visualize;
    int32_t bokehDestination;
    bool bokeh;
    bool bokehSupport;
    Shader* bokehShader;
    Texture* bokehTexture;
    float bokehScale;
    float bokehIntensity;
    float bokehThresholdContrast;
    float bokehThresholdLuminance;
    int32_t bokehDownsample;

    float focalStartCurve;
    float focalEndCurve;
    float focalDistance01;
    float widthOverHeight;
    float oneOverBaseSize;
    Material* dofBlurMaterial;
    Material* dofMaterial;
    Material* bokehMaterial;
    TavixEngine::Camera* camera;
    RenderTexture* foregroundTexture;
    RenderTexture* mediumRezWorkTexture;
    RenderTexture* finalDefocus;
    RenderTexture* lowRezWorkTexture;
    RenderTexture* bokehSource;
    RenderTexture* bokehSource2;

private:
    void Blur(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t blurPass,
              float spread);
    void BlurFg(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t blurPass,
                float spread);
    void BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass, float spread,
                 RenderTexture* temporary);
    void Downsample(RenderTexture* from, RenderTexture* to);
    void AddBokeh(RenderTexture* bokehInfo, RenderTexture* temporary, RenderTexture* target);
    void AllocateTextures(bool blurForeground, RenderTexture* source, int32_t divider,
                          int32_t lowDivider);
    void ReleaseTextures();
    bool BokehApplies() const;
};
}  // namespace Game::ImageEffects
