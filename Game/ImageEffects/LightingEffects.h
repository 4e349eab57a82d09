#pragma once
// The image effects that shade the picture from the camera's depth: ambient
// obscurance and occlusion darken creases and contacts, and sun shafts draw
// light rays from a bright sun across what stands in front of it.

#include "Game/ImageEffects/EffectBase.h"

namespace TavixEngine
{
class Transform;
}

namespace Game::ImageEffects
{
// Obscurance from the depth texture (pass 0), scaled up from half size
// (pass 4), blurred along each axis (pass 1) and laid over the picture
// (pass 2).
class ScreenSpaceAmbientObscurance : public EffectBase
{
    TAVIX_MANAGED_CLASS(ScreenSpaceAmbientObscurance, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float intensity;
    float radius;
    int32_t blurIterations;
    float blurFilterDistance;
    int32_t downsample;
    Texture* rand;
    Shader* aoShader;
    Material* aoMaterial;
};

// Occlusion from the depth-and-normals texture with the sample count as the
// pass (0, 1 or 2), blurred (pass 3) and laid over the picture (pass 4). Its
// support is checked once at start; the shader must have five passes.
class ScreenSpaceAmbientOcclusion : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScreenSpaceAmbientOcclusion, TavixEngine::MonoBehaviour)

    static constexpr int32_t kPassCount = 5;

    void ctor();
    static Material* CreateMaterial(Shader* shader);
    static void DestroyMaterial(Material* material);
    void CreateMaterials();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float radius;
    int32_t sampleCount;
    float occlusionIntensity;
    int32_t blur;
    int32_t downsampling;
    float occlusionAttenuation;
    float minZ;
    Shader* ssaoShader;
    Texture* randomTexture;
    Material* ssaoMaterial;
    bool supported;
};

// Shafts from the sun's screen position: a mask of the bright sky (from the
// depth texture, pass 2, or from a skybox render, pass 3), blurred outwards
// in widening steps (pass 1) and screen-blended (pass 0) or added (pass 4).
class SunShafts : public EffectBase
{
    TAVIX_MANAGED_CLASS(SunShafts, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    int32_t resolution;
    int32_t screenBlendMode;
    TavixEngine::Transform* sunTransform;
    int32_t radialBlurIterations;
    TavixEngine::Color sunColor;
    TavixEngine::Color sunThreshold;
    float sunShaftBlurRadius;
    float sunShaftIntensity;
    float maxRadius;
    bool useDepthTexture;
    Shader* sunShaftsShader;
    Shader* simpleClearShader;
    Material* sunShaftsMaterial;
    Material* simpleClearMaterial;
};
}  // namespace Game::ImageEffects
