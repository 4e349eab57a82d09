/*
 * Draws seven full-screen picture effects, each by setting values on a material and drawing the
 * source through it with the shared effect surface. Fisheye and the overlay make their material in
 * PrepareResources and draw only when PreparedOrCopied returns true; the others take theirs from
 * GetMaterial. Motion blur is the one effect here that keeps a picture between frames, in a
 * texture it creates while rendering and destroys when disabled or resized. The registrations at
 * the end tie each class to its member list.
 */
#include "Game/ImageEffects/ScreenEffects.h"

#include "Game/ImageEffects/EffectProperties.h"
#include "Game/ImageEffects/EffectUtilities.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ImageEffects
{
using TavixEngine::Vector2;
using TavixEngine::Vector4;

// Fisheye

void Fisheye::ctor()
{
    // ctor is an ordinary method to C++, so the base part runs only because it is called by name
    // here.
    EffectBase::ctor();
    strengthX = 0.05f;
    strengthY = 0.05f;
}

bool Fisheye::PrepareResources()
{
    VerifySupport(false);
    // The old material goes in and the result is stored back, so the field must be reassigned on
    // every call.
    fisheyeMaterial = EnsureMaterial(fishEyeShader, fisheyeMaterial);
    return SupportedOrWarned();
}

void Fisheye::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    // Both sides are converted before dividing; whole-number division would turn 48 / 32 into 1
    // instead of 1.5.
    const float aspect = float(source->get_width()) / float(source->get_height());
    const float k = 0.15625f;  // 80 / 512
    // The same x and y pair fills both halves of the vector. With the default strengths and a
    // 64x32 source, the aspect is 2, so x is 0.05 * 2 * 0.15625 = 0.015625 and y is 0.0078125.
    surface.SetVector(
        fisheyeMaterial, Properties::fisheyeIntensity,
        Vector4{strengthX * aspect * k, strengthY * k, strengthX * aspect * k, strengthY * k});
    surface.Blit(source, destination, fisheyeMaterial, -1);
}

// Twirl and vortex

void Twirl::ctor()
{
    radius = Vector2{0.3f, 0.3f};
    angle = 50.0f;
    center = Vector2{0.5f, 0.5f};
}

void Twirl::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffectUtility::RenderDistortion(GetMaterial(), source, destination, angle, center, radius);
}

void Vortex::ctor()
{
    radius = Vector2{0.4f, 0.4f};
    angle = 50.0f;
    center = Vector2{0.5f, 0.5f};
}

void Vortex::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffectUtility::RenderDistortion(GetMaterial(), source, destination, angle, center, radius);
}

// Tones

void Grayscale::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    Material* m = GetMaterial();
    // Both values are set again on each frame, so a field changed from a script shows in the next
    // picture.
    surface.SetTexture(m, Properties::rampTexture, textureRamp);
    surface.SetFloat(m, Properties::rampOffset, rampOffset);
    surface.Blit(source, destination, m, -1);
}

void SepiaTone::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    GetEffectSurface().Blit(source, destination, GetMaterial(), -1);
}

// Screen overlay

void ScreenOverlay::ctor()
{
    EffectBase::ctor();
    blendMode = 3;
    intensity = 1.0f;
}

bool ScreenOverlay::PrepareResources()
{
    VerifySupport(false);
    overlayMaterial = EnsureMaterial(overlayShader, overlayMaterial);
    return SupportedOrWarned();
}

void ScreenOverlay::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    surface.SetVector(overlayMaterial, Properties::uvTransform, Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    surface.SetFloat(overlayMaterial, Properties::intensity, intensity);
    surface.SetTexture(overlayMaterial, Properties::overlayTexture, texture);
    // The blend mode is the pass index itself, so its values must follow the order of the passes
    // in the overlay shader; the default 3 selects the fourth.
    BlitPass(source, destination, overlayMaterial, blendMode);
}

// Accumulation motion blur

void MotionBlur::ctor()
{
    blurAmount = 0.8f;
    extraBlur = false;
}

void MotionBlur::Start()
{
    // Checked before the base Start, because the effect cannot work without a texture to
    // accumulate in; when it switches itself off here, the base Start is skipped.
    if (!TavixEngine::SystemInfo::get_supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    SimpleShaderEffect::Start();
}

void MotionBlur::OnDisable()
{
    SimpleShaderEffect::OnDisable();
    // The field is not reset after this, so OnRenderImage depends on Alive to notice the destroyed
    // texture and begin a new accumulation once the effect is enabled again.
    if (Alive(accumTexture))
        TavixEngine::Object::DestroyImmediate(accumTexture);
}

void MotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    // True on the first frame, after OnDisable and whenever the source changes size; a history of
    // another size is dropped, not rescaled.
    if (!Alive(accumTexture) || accumTexture->get_width() != w || accumTexture->get_height() != h)
    {
        if (Alive(accumTexture))
            TavixEngine::Object::DestroyImmediate(accumTexture);
        accumTexture = surface.NewRenderTexture(w, h, 0);
        accumTexture->set_hideFlags(kHideFlagsHideAndDontSave);
        // Filling the new texture with the current frame gives the blend below a valid history, so
        // the first result mixes the frame with itself and not with undefined contents.
        surface.Copy(source, accumTexture);
    }
    if (extraBlur)
    {
        // Shrinking the history to a quarter of each side and stretching it back smears it before
        // the new frame is added: 1920x1080 passes through 480x270.
        RenderTexture* blurred = surface.GetTemporary(w / 4, h / 4, 0, kDefaultFormat);
        surface.MarkRestoreExpected(accumTexture);
        surface.Copy(accumTexture, blurred);
        surface.Copy(blurred, accumTexture);
        surface.ReleaseTemporary(blurred);
    }
    // The clamped value is written back to the public field. The upper limit keeps the origin
    // below at 0.08 or more, never 0; the default 0.8 gives 0.2.
    blurAmount = TavixEngine::Mathf::Clamp(blurAmount, 0.0f, 0.92f);
    Material* m = GetMaterial();
    surface.SetTexture(m, Properties::mainTexture, accumTexture);
    surface.SetFloat(m, Properties::accumulationOrigin, 1.0f - blurAmount);
    surface.MarkRestoreExpected(accumTexture);
    surface.Blit(source, accumTexture, m, -1);
    // The blend has to land in the accumulation first, since the next frame builds on it; the
    // destination only receives a copy.
    surface.Copy(accumTexture, destination);
}
}  // namespace Game::ImageEffects

// The header declares the members from this same list macro, so a new field or method is added to
// the list and reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Fisheye, "Game.ImageEffects",
                                 "Game.ImageEffects", "Fisheye", FISHEYE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Twirl, "Game.ImageEffects",
                                 "Game.ImageEffects", "Twirl", TWIRL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Vortex, "Game.ImageEffects",
                                 "Game.ImageEffects", "Vortex", VORTEX_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Grayscale, "Game.ImageEffects",
                                 "Game.ImageEffects", "Grayscale", GRAYSCALE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::SepiaTone, "Game.ImageEffects",
                                 "Game.ImageEffects", "SepiaTone", SEPIA_TONE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ScreenOverlay, "Game.ImageEffects",
                                 "Game.ImageEffects", "ScreenOverlay", SCREEN_OVERLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::MotionBlur, "Game.ImageEffects",
                                 "Game.ImageEffects", "MotionBlur", MOTION_BLUR_MEMBERS);
