#pragma once
// The fast blurs: a one-material bloom and a separable blur on quarter- or
// half-size copies of the picture, and a four-tap cone blur whose material
// every instance shares.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
#define BLOOM_OPTIMIZED_MEMBERS(X)                                                                 \
    X(Field, float, threshold, kScriptingFieldPublic)                                              \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, float, blurSize, kScriptingFieldPublic)                                               \
    X(Field, int32_t, resolution, kScriptingFieldPublic)                                           \
    X(Field, int32_t, blurIterations, kScriptingFieldPublic)                                       \
    X(Field, int32_t, blurType, kScriptingFieldPublic)                                             \
    X(Field, Shader*, fastBloomShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, fastBloomMaterial, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnDisable, OnRenderImage)

// Bright parts blurred at a quarter (resolution 0) or half size and added
// back: pass 1 the bright downsample, 2 and 3 (or 4 and 5 for the other blur
// type) the blurs, 0 the composite.
class BloomOptimized : public EffectBase
{
    TAVIX_MANAGED_CLASS(BloomOptimized, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(BLOOM_OPTIMIZED_MEMBERS)
};

#define BLUR_OPTIMIZED_MEMBERS(X)                                                                  \
    X(Field, int32_t, downsample, kScriptingFieldPublic)                                           \
    X(Field, float, blurSize, kScriptingFieldPublic)                                               \
    X(Field, int32_t, blurIterations, kScriptingFieldPublic)                                       \
    X(Field, int32_t, blurType, kScriptingFieldPublic)                                             \
    X(Field, Shader*, blurShader, kScriptingFieldPublic)                                           \
    X(Field, Material*, blurMaterial, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnDisable, OnRenderImage)

// The picture reduced by 2 to the downsample's power, then blurred: pass 0
// the downsample, 1 and 2 (or 3 and 4 for the other blur type) the blurs.
class BlurOptimized : public EffectBase
{
    TAVIX_MANAGED_CLASS(BlurOptimized, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(BLUR_OPTIMIZED_MEMBERS)
};

#define BLUR_MEMBERS(X)                                                                            \
    X(Field, int32_t, iterations, kScriptingFieldPublic)                                           \
    X(Field, float, blurSpread, kScriptingFieldPublic)                                             \
    X(Field, Shader*, blurShader, kScriptingFieldPublic)                                           \
    X(Static, Material*, s_Material, kScriptingFieldPublic)                                        \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDisable, OnRenderImage)

// A quarter-size copy blurred by four-tap cones that spread with each
// iteration; one material for every instance, made from the first asker's
// shader and destroyed when any instance is disabled.
class Blur : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Blur, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    void OnDisable();
    Material* GetMaterial();
    void FourTapCone(RenderTexture* from, RenderTexture* to, int32_t iteration);
    void DownSample4x(RenderTexture* from, RenderTexture* to);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(BLUR_MEMBERS)
};
}  // namespace Game::ImageEffects
