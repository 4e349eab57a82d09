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
// Depth of field by the circle of confusion. Its depth-of-field shader
// writes the circle into alpha (0, or 13 with the foreground's dilation, fed
// by 4 and 2), blurs it by discs (11 and 17, composed by 12 and 18, the high
// resolution one at once), shows it (16), and carries the splatting's
// downsamples, blurs and compositions (3, 5, 6, 9, 15, 19, 20, 21); the
// bokeh shader appends bright pixels to a point buffer (pass 0) and draws
// the points as sprites at half and full size (1, 2).
class DepthOfField : public EffectBase
{
    TAVIX_MANAGED_CLASS(DepthOfField, EffectBase)

    static constexpr int32_t kMaxPoints = 90000;
    static constexpr int32_t kPointStride = 28;

    void ctor();
    bool PrepareResources() override;
    void OnEnable();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void CreateComputeResources();
    void ReleaseComputeResources();
    float FocalDistance01(float worldDistance);
    void WriteCoc(RenderTexture* fromTo, bool fgDilate);

    bool visualizeFocus;
    float focalLength;
    float focalSize;
    float aperture;
    TavixEngine::Transform* focalTransform;
    float maxBlurSize;
    bool highResolution;
    int32_t blurType;
    int32_t blurSampleCount;
    bool nearBlur;
    float foregroundOverlap;
    Shader* dofHdrShader;
    Material* dofHdrMaterial;
    Shader* dx11BokehShader;
    Material* dx11bokehMaterial;
    float dx11BokehThreshold;
    float dx11SpawnHeuristic;
    TavixEngine::Texture2D* dx11BokehTexture;
    float dx11BokehScale;
    float dx11BokehIntensity;
    float focalDistance01;
    TavixEngine::ComputeBuffer* cbDrawArgs;
    TavixEngine::ComputeBuffer* cbPoints;
    float internalBlurWidth;

private:
    void Splat(RenderTexture* source, RenderTexture* destination);
    void SetBokehParameters(RenderTexture* blurred, RenderTexture* mask);
    void DrawPoints(RenderTexture* target, float width, float height, int32_t pass);
};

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
