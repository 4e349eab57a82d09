#pragma once
// The image effects that work on the picture alone: the fisheye, twirl and
// vortex displacements, grayscale and sepia tones, the screen overlay, and
// the motion blur that accumulates frames.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
// Bends the picture outwards, its strength corrected for the aspect.
class Fisheye : public EffectBase
{
    TAVIX_MANAGED_CLASS(Fisheye, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float strengthX;
    float strengthY;
    Shader* fishEyeShader;
    Material* fisheyeMaterial;
};

// Turns the texels within the radius around the centre by the angle.
class Twirl : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Twirl, SimpleShaderEffect)

    void ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TavixEngine::Vector2 radius;
    float angle;
    TavixEngine::Vector2 center;
};

// The twirl's code with a wider default radius and its own shader.
class Vortex : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Vortex, SimpleShaderEffect)

    void ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TavixEngine::Vector2 radius;
    float angle;
    TavixEngine::Vector2 center;
};

// Grey levels looked up in a ramp texture, moved by an offset.
class Grayscale : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(Grayscale, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    Texture* textureRamp;
    float rampOffset;
};

class SepiaTone : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(SepiaTone, SimpleShaderEffect)

    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

// A texture over the picture, combined through the blend mode's pass.
class ScreenOverlay : public EffectBase
{
    TAVIX_MANAGED_CLASS(ScreenOverlay, EffectBase)

    void ctor();
    bool PrepareResources() override;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    int32_t blendMode;
    float intensity;
    Texture* texture;
    Shader* overlayShader;
    Material* overlayMaterial;
};

// Draws each frame over an accumulation of the earlier ones, which persists
// from frame to frame and starts again at a new size.
class MotionBlur : public SimpleShaderEffect
{
    TAVIX_MANAGED_CLASS(MotionBlur, SimpleShaderEffect)

    void ctor();
    void Start();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    float blurAmount;
    bool extraBlur;
    RenderTexture* accumTexture;
};
}  // namespace Game::ImageEffects
