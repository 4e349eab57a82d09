#pragma once
// The image effects that work on the picture alone: the fisheye, twirl and
// vortex displacements, grayscale and sepia tones, the screen overlay, and
// the motion blur that accumulates frames.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
#define FISHEYE_MEMBERS(X)                                                                         \
    X(Field, float, strengthX, kScriptingFieldPublic)                                              \
    X(Field, float, strengthY, kScriptingFieldPublic)                                              \
    X(Field, Shader*, fishEyeShader, kScriptingFieldPublic)                                        \
    X(Field, Material*, fisheyeMaterial, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// Bends the picture outwards, its strength corrected for the aspect.
class Fisheye : public EffectBase
{
    TAVIX_MANAGED_CLASS(Fisheye, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(FISHEYE_MEMBERS)
};

#define TWIRL_MEMBERS(X)                                                                           \
    X(Field, TavixEngine::Vector2, radius, kScriptingFieldPublic)                                  \
    X(Field, float, angle, kScriptingFieldPublic)                                                  \
    X(Field, TavixEngine::Vector2, center, kScriptingFieldPublic)                                  \
    X(Constructor)                                                                                 \
    X(Method, OnRenderImage)

// Turns the texels within the radius around the centre by the angle.
class Twirl : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Twirl, SimpleShaderEffect)

    void ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(TWIRL_MEMBERS)
};

#define VORTEX_MEMBERS(X)                                                                          \
    X(Field, TavixEngine::Vector2, radius, kScriptingFieldPublic)                                  \
    X(Field, float, angle, kScriptingFieldPublic)                                                  \
    X(Field, TavixEngine::Vector2, center, kScriptingFieldPublic)                                  \
    X(Constructor)                                                                                 \
    X(Method, OnRenderImage)

// The twirl's code with a wider default radius and its own shader.
class Vortex : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Vortex, SimpleShaderEffect)

    void ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(VORTEX_MEMBERS)
};

#define GRAYSCALE_MEMBERS(X)                                                                       \
    X(Field, Texture*, textureRamp, kScriptingFieldPublic)                                         \
    X(Field, float, rampOffset, kScriptingFieldPublic)                                             \
    X(Method, OnRenderImage)

// Grey levels looked up in a ramp texture, moved by an offset.
class Grayscale : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Grayscale, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(GRAYSCALE_MEMBERS)
};

#define SEPIA_TONE_MEMBERS(X) X(Method, OnRenderImage)

class SepiaTone : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(SepiaTone, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(SEPIA_TONE_MEMBERS)
};

#define SCREEN_OVERLAY_MEMBERS(X)                                                                  \
    X(Field, int32_t, blendMode, kScriptingFieldPublic)                                            \
    X(Field, float, intensity, kScriptingFieldPublic)                                              \
    X(Field, Texture*, texture, kScriptingFieldPublic)                                             \
    X(Field, Shader*, overlayShader, kScriptingFieldPublic)                                        \
    X(Field, Material*, overlayMaterial, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, OnRenderImage)

// A texture over the picture, combined through the blend mode's pass.
class ScreenOverlay : public EffectBase
{
    TAVIX_MANAGED_CLASS(ScreenOverlay, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(SCREEN_OVERLAY_MEMBERS)
};

#define MOTION_BLUR_MEMBERS(X)                                                                     \
    X(Field, float, blurAmount, kScriptingFieldPublic)                                             \
    X(Field, bool, extraBlur, kScriptingFieldPublic)                                               \
    X(Field, RenderTexture*, accumTexture, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDisable, OnRenderImage)

// Draws each frame over an accumulation of the earlier ones, which persists
// from frame to frame and starts again at a new size.
class MotionBlur : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(MotionBlur, SimpleShaderEffect)

    void ctor();
    void Start();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(MOTION_BLUR_MEMBERS)
};
}  // namespace Game::ImageEffects
