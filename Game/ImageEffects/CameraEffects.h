#pragma once
// The image effects that read the camera: edge detection from its depth (and
// normals), distance and height fog, tilt-shift lens blur, and vignette with
// chromatic aberration.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
#define EDGE_DETECTION_MEMBERS(X)                                                                  \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, float, sensitivityDepth, kScriptingFieldPublic)                                       \
    X(Field, float, sensitivityNormals, kScriptingFieldPublic)                                     \
    X(Field, float, threshold, kScriptingFieldPublic)                                              \
    X(Field, float, edgeExponent, kScriptingFieldPublic)                                           \
    X(Field, float, sampleDistance, kScriptingFieldPublic)                                         \
    X(Field, float, edgesOnly, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Color, edgesOnlyBackground, kScriptingFieldPublic)                       \
    X(Field, Shader*, edgeDetectShader, kScriptingFieldPublic)                                     \
    X(Field, Material*, edgeDetectMaterial, kScriptingFieldPrivate)                                \
    X(Field, int32_t, lastMode, kScriptingFieldPrivate)                                            \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnEnable, PrepareResources, OnRenderImage)                                   \
    X(Attribute, TavixEngine::ImageEffectOpaque)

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

    TAVIX_MANAGED_MEMBERS(EDGE_DETECTION_MEMBERS)
};

#define GLOBAL_FOG_MEMBERS(X)                                                                      \
    X(Field, bool, distanceFog, kScriptingFieldPublic)                                             \
    X(Field, bool, useRadialDistance, kScriptingFieldPublic)                                       \
    X(Field, bool, heightFog, kScriptingFieldPublic)                                               \
    X(Field, float, height, kScriptingFieldPublic)                                                 \
    X(Field, float, heightDensity, kScriptingFieldPublic)                                          \
    X(Field, float, startDistance, kScriptingFieldPublic)                                          \
    X(Field, Shader*, fogShader, kScriptingFieldPublic)                                            \
    X(Field, Material*, fogMaterial, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)                                                    \
    X(Attribute, TavixEngine::ImageEffectOpaque)                                                   \
    X(Method, CustomGraphicsBlit)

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

    TAVIX_MANAGED_MEMBERS(GLOBAL_FOG_MEMBERS)
};

#define TILT_SHIFT_MEMBERS(X)                                                                      \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, quality, kScriptingFieldPublic)                                              \
    X(Field, float, blurArea, kScriptingFieldPublic)                                               \
    X(Field, float, maxBlurSize, kScriptingFieldPublic)                                            \
    X(Field, int32_t, downsample, kScriptingFieldPublic)                                           \
    X(Field, Shader*, tiltShiftShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, tiltShiftMaterial, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Lens blur away from a band (mode 0) or a spot (other modes) in three
// qualities (passes quality * 2 + mode), optionally at half size and laid
// over the sharp source (pass 6).
class TiltShift : public EffectBase
{
    TAVIX_MANAGED_CLASS(TiltShift, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(TILT_SHIFT_MEMBERS)
};

#define VIGNETTE_AND_CHROMATIC_ABERRATION_MEMBERS(X)                                               \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, float, chromaticAberration, kScriptingFieldPublic)                                    \
    X(Field, float, axialAberration, kScriptingFieldPublic)                                        \
    X(Field, float, blur, kScriptingFieldPublic)                                                   \
    X(Field, float, blurSpread, kScriptingFieldPublic)                                             \
    X(Field, float, luminanceDependency, kScriptingFieldPublic)                                    \
    X(Field, float, blurDistance, kScriptingFieldPublic)                                           \
    X(Field, Shader*, vignetteShader, kScriptingFieldPublic)                                       \
    X(Field, Shader*, separableBlurShader, kScriptingFieldPublic)                                  \
    X(Field, Shader*, chromAberrationShader, kScriptingFieldPublic)                                \
    X(Field, Material*, vignetteMaterial, kScriptingFieldPrivate)                                  \
    X(Field, Material*, separableBlurMaterial, kScriptingFieldPrivate)                             \
    X(Field, Material*, chromAberrationMaterial, kScriptingFieldPrivate)                           \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// A vignette (optionally blurring the edges), then a chromatic aberration:
// mode 1 the axial one (pass 2), any other mode the simple one (pass 1).
class VignetteAndChromaticAberration : public EffectBase
{
    TAVIX_MANAGED_CLASS(VignetteAndChromaticAberration, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(VIGNETTE_AND_CHROMATIC_ABERRATION_MEMBERS)
};
}  // namespace Game::ImageEffects
