#pragma once
// The image effects that read the camera: edge detection from its depth (and
// normals), distance and height fog, tilt-shift lens blur, and vignette with
// chromatic aberration.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
// Draws the edges its shader finds; the mode is also the shader pass (0 and
// 1 from depth and normals, 2 and 3 from depth).
class EdgeDetection : public EffectBase
{
    TAVIX_MANAGED_CLASS(EdgeDetection, EffectBase)

    void ctor();
    void Start();
    void OnEnable();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // Adds the mode's depth-texture bit to the camera's; never removes one.
    void SetCameraFlag();

    int32_t mode;
    float sensitivityDepth;
    float sensitivityNormals;
    float threshold;
    float edgeExponent;
    float sampleDistance;
    float edgesOnly;
    TavixEngine::Color edgesOnlyBackground;
    Shader* edgeDetectShader;
    Material* edgeDetectMaterial;
    int32_t lastMode;
};

// Distance and height fog over opaque geometry, from the camera's depth and
// the frustum's corner rays; pass 0 both fogs, 1 distance only, 2 height only.
class GlobalFog : public EffectBase
{
    TAVIX_MANAGED_CLASS(GlobalFog, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // One quad over the destination whose vertex z is its corner's row in the
    // corner matrix (3 bottom left, 2 bottom right, 1 top right, 0 top left).
    static void CustomGraphicsBlit(RenderTexture* source, RenderTexture* destination,
                                   Material* material, int32_t pass);

    bool distanceFog;
    bool useRadialDistance;
    bool heightFog;
    float height;
    float heightDensity;
    float startDistance;
    Shader* fogShader;
    Material* fogMaterial;
};

// Lens blur away from a band (mode 0) or a spot (other modes) in three
// qualities (passes quality * 2 + mode), optionally at half size and laid
// over the sharp source (pass 6).
class TiltShift : public EffectBase
{
    TAVIX_MANAGED_CLASS(TiltShift, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    int32_t mode;
    int32_t quality;
    float blurArea;
    float maxBlurSize;
    int32_t downsample;
    Shader* tiltShiftShader;
    Material* tiltShiftMaterial;
};

// A vignette (optionally blurring the edges), then a chromatic aberration:
// mode 1 the axial one (pass 2), any other mode the simple one (pass 1).
class VignetteAndChromaticAberration : public EffectBase
{
    TAVIX_MANAGED_CLASS(VignetteAndChromaticAberration, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    int32_t mode;
    float intensity;
    float chromaticAberration;
    float axialAberration;
    float blur;
    float blurSpread;
    float luminanceDependency;
    float blurDistance;
    Shader* vignetteShader;
    Shader* separableBlurShader;
    Shader* chromAberrationShader;
    Material* vignetteMaterial;
    Material* separableBlurMaterial;
    Material* chromAberrationMaterial;
};
}  // namespace Game::ImageEffects
