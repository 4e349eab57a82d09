/*
 * Declares two image effects whose scripting members are kept in macro lists. A list names the
 * fields, the constructor and the entry points once; the class expands it through
 * TAVIX_MANAGED_MEMBERS, and the registration of DepthOfFieldDeprecated takes the same list, so
 * declaration and registration stay in step. Helpers that are left out of the Methods entry are
 * plain C++ functions of the class. Both classes override PrepareResources, which EffectBase calls
 * at start and before a picture is drawn.
 */
#pragma once
// Depth of field: the picture blurred by each pixel's distance from the focal
// plane. DepthOfField blurs by the circle of confusion in full-screen passes
// (a disc blur) or, where compute runs, splats bright pixels as bokeh
// sprites; DepthOfFieldDeprecated blurs the background at reduced size, the
// foreground in a second pass, and adds bokeh sprites from a grid of quads.

#include "Game/ImageEffects/EffectBase.h"

namespace TavixEngine
{
// Only pointers to these types are used below, so forward declarations are enough; a source file
// that calls into them includes their headers itself.
class Camera;
class ComputeBuffer;
class Texture2D;
class Transform;
}  // namespace TavixEngine

namespace Game::ImageEffects
{
// Public entries are the settings and the shaders and textures to assign; private ones are working
// state, such as the materials, the compute buffers and the focal distance. The class has no other
// data members, so new state belongs in this list.
#define DEPTH_OF_FIELD_MEMBERS(X)                                                                  \
    X(Field, bool, visualizeFocus, kScriptingFieldPublic)                                          \
    X(Field, float, focalLength, kScriptingFieldPublic)                                            \
    X(Field, float, focalSize, kScriptingFieldPublic)                                              \
    X(Field, float, aperture, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Transform*, focalTransform, kScriptingFieldPublic)                       \
    X(Field, float, maxBlurSize, kScriptingFieldPublic)                                            \
    X(Field, bool, highResolution, kScriptingFieldPublic)                                          \
    X(Field, int32_t, blurType, kScriptingFieldPublic)                                             \
    X(Field, int32_t, blurSampleCount, kScriptingFieldPublic)                                      \
    X(Field, bool, nearBlur, kScriptingFieldPublic)                                                \
    X(Field, float, foregroundOverlap, kScriptingFieldPublic)                                      \
    X(Field, Shader*, dofHdrShader, kScriptingFieldPublic)                                         \
    X(Field, Material*, dofHdrMaterial, kScriptingFieldPrivate)                                    \
    X(Field, Shader*, dx11BokehShader, kScriptingFieldPublic)                                      \
    X(Field, Material*, dx11bokehMaterial, kScriptingFieldPrivate)                                 \
    X(Field, float, dx11BokehThreshold, kScriptingFieldPublic)                                     \
    X(Field, float, dx11SpawnHeuristic, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Texture2D*, dx11BokehTexture, kScriptingFieldPublic)                     \
    X(Field, float, dx11BokehScale, kScriptingFieldPublic)                                         \
    X(Field, float, dx11BokehIntensity, kScriptingFieldPublic)                                     \
    X(Field, float, focalDistance01, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::ComputeBuffer*, cbDrawArgs, kScriptingFieldPrivate)                      \
    X(Field, TavixEngine::ComputeBuffer*, cbPoints, kScriptingFieldPrivate)                        \
    X(Field, float, internalBlurWidth, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnEnable, OnDisable, OnRenderImage)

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
    // At 90000 points of this stride a buffer takes 2,520,000 bytes. The point layout in the
    // shader has to agree with the stride, so the two can only change together.
    static constexpr int32_t kPointStride = 28;

    void ctor();
    // Reached through the base class by Start and PreparedOrCopied, so it has to bear being called
    // again and again. Returning false makes PreparedOrCopied pass the picture through unchanged.
    bool PrepareResources() override;
    void OnEnable();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void CreateComputeResources();
    void ReleaseComputeResources();
    float FocalDistance01(float worldDistance);
    void WriteCoc(RenderTexture* fromTo, bool fgDilate);

    // Expands the list above into the class, so a field is added or renamed there and not here.
    TAVIX_MANAGED_MEMBERS(DEPTH_OF_FIELD_MEMBERS)

private:
    void Splat(RenderTexture* source, RenderTexture* destination);
    void SetBokehParameters(RenderTexture* blurred, RenderTexture* mask);
    void DrawPoints(RenderTexture* target, float width, float height, int32_t pass);
};

// The public settings get their defaults in ctor, apart from the shaders, bokehTexture and
// objectFocus, which have to be assigned from outside. bokehSupport is public too, but
// PrepareResources overwrites it on each call. The private numbers are recomputed for each
// picture, and the six private textures are set only while OnRenderImage runs. FieldAs gives the
// camera a scripting name, "_camera", that differs from its C++ name; a plain Field uses one name
// for both.
#define DEPTH_OF_FIELD_DEPRECATED_MEMBERS(X)                                                       \
    X(Field, int32_t, quality, kScriptingFieldPublic)                                              \
    X(Field, int32_t, resolution, kScriptingFieldPublic)                                           \
    X(Field, bool, simpleTweakMode, kScriptingFieldPublic)                                         \
    X(Field, float, focalPoint, kScriptingFieldPublic)                                             \
    X(Field, float, smoothness, kScriptingFieldPublic)                                             \
    X(Field, float, focalZDistance, kScriptingFieldPublic)                                         \
    X(Field, float, focalZStartCurve, kScriptingFieldPublic)                                       \
    X(Field, float, focalZEndCurve, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Transform*, objectFocus, kScriptingFieldPublic)                          \
    X(Field, float, focalSize, kScriptingFieldPublic)                                              \
    X(Field, int32_t, bluriness, kScriptingFieldPublic)                                            \
    X(Field, float, maxBlurSpread, kScriptingFieldPublic)                                          \
    X(Field, float, foregroundBlurExtrude, kScriptingFieldPublic)                                  \
    X(Field, Shader*, dofBlurShader, kScriptingFieldPublic)                                        \
    X(Field, Shader*, dofShader, kScriptingFieldPublic)                                            \
    X(Field, bool, visualize, kScriptingFieldPublic)                                               \
    X(Field, int32_t, bokehDestination, kScriptingFieldPublic)                                     \
    X(Field, bool, bokeh, kScriptingFieldPublic)                                                   \
    X(Field, bool, bokehSupport, kScriptingFieldPublic)                                            \
    X(Field, Shader*, bokehShader, kScriptingFieldPublic)                                          \
    X(Field, Texture*, bokehTexture, kScriptingFieldPublic)                                        \
    X(Field, float, bokehScale, kScriptingFieldPublic)                                             \
    X(Field, float, bokehIntensity, kScriptingFieldPublic)                                         \
    X(Field, float, bokehThresholdContrast, kScriptingFieldPublic)                                 \
    X(Field, float, bokehThresholdLuminance, kScriptingFieldPublic)                                \
    X(Field, int32_t, bokehDownsample, kScriptingFieldPublic)                                      \
    X(Field, float, focalStartCurve, kScriptingFieldPrivate)                                       \
    X(Field, float, focalEndCurve, kScriptingFieldPrivate)                                         \
    X(Field, float, focalDistance01, kScriptingFieldPrivate)                                       \
    X(Field, float, widthOverHeight, kScriptingFieldPrivate)                                       \
    X(Field, float, oneOverBaseSize, kScriptingFieldPrivate)                                       \
    X(Field, Material*, dofBlurMaterial, kScriptingFieldPrivate)                                   \
    X(Field, Material*, dofMaterial, kScriptingFieldPrivate)                                       \
    X(Field, Material*, bokehMaterial, kScriptingFieldPrivate)                                     \
    X(FieldAs, "_camera", TavixEngine::Camera*, camera, kScriptingFieldPrivate)                    \
    X(Field, RenderTexture*, foregroundTexture, kScriptingFieldPrivate)                            \
    X(Field, RenderTexture*, mediumRezWorkTexture, kScriptingFieldPrivate)                         \
    X(Field, RenderTexture*, finalDefocus, kScriptingFieldPrivate)                                 \
    X(Field, RenderTexture*, lowRezWorkTexture, kScriptingFieldPrivate)                            \
    X(Field, RenderTexture*, bokehSource, kScriptingFieldPrivate)                                  \
    X(Field, RenderTexture*, bokehSource2, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, PrepareResources, OnRenderImage)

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
    // Doubles the spread of the low resolution blur when bokeh applies, and enters the sprite
    // scale in AddBokeh as well, so a change here alters both together.
    static constexpr float kBokehExtraBlur = 2.0f;

    void ctor();
    // Calls the base version itself, which sets isSupported back to true after an earlier failure.
    void OnEnable();
    void OnDisable();
    // Runs for each picture as well as at start. That is affordable because EnsureMaterial hands
    // back a material that still fits its shader.
    bool PrepareResources() override;
    // Writes to source as well as to destination: one pass blits source onto itself, and the
    // foreground stage overwrites it. A caller can't count on source being unchanged afterwards.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // Needs a live camera, which it uses without a test; OnRenderImage fetches one before it calls
    // this.
    float FocalDistance01(float worldDistance);
    int32_t GetDividerBasedOnQuality();
    // Takes the result of GetDividerBasedOnQuality as its base, so the low resolution textures are
    // never larger than the medium ones.
    int32_t GetLowResolutionDividerBasedOnQuality(int32_t baseDivider);

    // Expands the list into the fields that the methods below share; none of them is passed as an
    // argument unless a method serves several textures.
    TAVIX_MANAGED_MEMBERS(DEPTH_OF_FIELD_DEPRECATED_MEMBERS)

private:
    // Needs widthOverHeight, oneOverBaseSize and dofBlurMaterial to be ready. The last argument is
    // a spread before scaling, not a finished offset.
    void Blur(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t blurPass,
              float spread);
    // Blur with its input also bound as a second texture for the foreground passes. The binding
    // stays on dofBlurMaterial afterwards.
    void BlurFg(RenderTexture* from, RenderTexture* to, int32_t iterations, int32_t blurPass,
                float spread);
    // The caller owns temporary, which has to be a different texture from both from and to, since
    // each blit reads one and writes the other.
    void BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass, float spread,
                 RenderTexture* temporary);
    // The two textures must differ, as this is a single blit with no temporary between them.
    void Downsample(RenderTexture* from, RenderTexture* to);
    // Overwrites temporary completely and adds the result to target. It releases none of the three
    // textures, and without a live bokehMaterial it returns before touching them.
    void AddBokeh(RenderTexture* bokehInfo, RenderTexture* temporary, RenderTexture* target);
    // Expects bokeh to be settled already and both dividers to be at least 1, as it divides by
    // them. Each call has to be matched by ReleaseTextures, because a second call would replace
    // the fields and lose the textures they hold.
    void AllocateTextures(bool blurForeground, RenderTexture* source, int32_t divider,
                          int32_t lowDivider);
    // Has to run after the last pass, since the fields are null afterwards.
    void ReleaseTextures();
    // Tells whether sprites are drawn, not whether their textures exist: allocation depends on
    // bokeh alone.
    bool BokehApplies() const;
};
}  // namespace Game::ImageEffects
