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
#define SCREEN_SPACE_AMBIENT_OBSCURANCE_MEMBERS(X)                                                 \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, float, radius, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, blurIterations, kScriptingFieldPublic)                                       \
    X(Field, float, blurFilterDistance, kScriptingFieldPublic)                                     \
    X(Field, int32_t, downsample, kScriptingFieldPublic)                                           \
    X(Field, Texture*, rand, kScriptingFieldPublic)                                                \
    X(Field, Shader*, aoShader, kScriptingFieldPublic)                                             \
    X(Field, Material*, aoMaterial, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnDisable, OnRenderImage)                                         \
    X(Attribute, TavixEngine::ImageEffectOpaque)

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

    TAVIX_MANAGED_MEMBERS(SCREEN_SPACE_AMBIENT_OBSCURANCE_MEMBERS)
};

#define SCREEN_SPACE_AMBIENT_OCCLUSION_MEMBERS(X)                                                  \
    X(FieldAs, "m_Radius", float, radius, kScriptingFieldPublic)                                   \
    X(FieldAs, "m_SampleCount", int32_t, sampleCount, kScriptingFieldPublic)                       \
    X(FieldAs, "m_OcclusionIntensity", float, occlusionIntensity, kScriptingFieldPublic)           \
    X(FieldAs, "m_Blur", int32_t, blur, kScriptingFieldPublic)                                     \
    X(FieldAs, "m_Downsampling", int32_t, downsampling, kScriptingFieldPublic)                     \
    X(FieldAs, "m_OcclusionAttenuation", float, occlusionAttenuation, kScriptingFieldPublic)       \
    X(FieldAs, "m_MinZ", float, minZ, kScriptingFieldPublic)                                       \
    X(FieldAs, "m_SSAOShader", Shader*, ssaoShader, kScriptingFieldPublic)                         \
    X(FieldAs, "m_RandomTexture", Texture*, randomTexture, kScriptingFieldPublic)                  \
    X(FieldAs, "m_SSAOMaterial", Material*, ssaoMaterial, kScriptingFieldPrivate)                  \
    X(FieldAs, "m_Supported", bool, supported, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnEnable, OnDisable, OnRenderImage)                                          \
    X(Attribute, TavixEngine::ImageEffectOpaque)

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

    TAVIX_MANAGED_MEMBERS(SCREEN_SPACE_AMBIENT_OCCLUSION_MEMBERS)
};

#define SUN_SHAFTS_MEMBERS(X)                                                                      \
    X(Field, int32_t, resolution, kScriptingFieldPublic)                                           \
    X(Field, int32_t, screenBlendMode, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Transform*, sunTransform, kScriptingFieldPublic)                         \
    X(Field, int32_t, radialBlurIterations, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Color, sunColor, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Color, sunThreshold, kScriptingFieldPublic)                              \
    X(Field, float, sunShaftBlurRadius, kScriptingFieldPublic)                                     \
    X(Field, float, sunShaftIntensity, kScriptingFieldPublic)                                      \
    X(Field, float, maxRadius, kScriptingFieldPublic)                                              \
    X(Field, bool, useDepthTexture, kScriptingFieldPublic)                                         \
    X(Field, Shader*, sunShaftsShader, kScriptingFieldPublic)                                      \
    X(Field, Shader*, simpleClearShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, sunShaftsMaterial, kScriptingFieldPrivate)                                 \
    X(Field, Material*, simpleClearMaterial, kScriptingFieldPrivate)                               \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Shafts from the sun's screen position: a mask of the bright sky (from the
// depth texture, pass 2, or from a skybox render, pass 3), blurred outwards
// in widening steps (pass 1) and screen-blended (pass 0) or added (pass 4).
class SunShafts : public EffectBase
{
    TAVIX_MANAGED_CLASS(SunShafts, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(SUN_SHAFTS_MEMBERS)
};
}  // namespace Game::ImageEffects
