/*
 * Blurs a rendered picture by its distance from a focal plane, in steps that share their materials
 * and a set of temporary textures held in fields. OnRenderImage drives it: it checks support,
 * turns the focus settings into shader curves, allocates the textures, blurs and composes the
 * background, does the same for the foreground when wanted, and releases the textures. The blur,
 * downsample and bokeh helpers leave their parameters on the shared materials, so the order of the
 * passes matters. The blurs also read widthOverHeight and oneOverBaseSize, which have to fit the
 * current source first.
 */
#include "Game/ImageEffects/DepthOfFieldEffects.h"
#include "Game/ImageEffects/EffectProperties.h"
#include "Game/ImageEffects/EffectUtilities.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::GL;
using TavixEngine::Mathf;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

namespace
{
// AllocateTextures passes foregroundTexture here even when it is null, so the test has to come
// before the call.
void Bilinear(Texture* texture)
{
    if (Alive(texture))
        texture->set_filterMode(TavixEngine::FilterMode::Bilinear);
}
}  // namespace

void DepthOfFieldDeprecated::ctor()
{
    EffectBase::ctor();
    quality = 1;
    resolution = 4;
    simpleTweakMode = true;
    focalPoint = 1.0f;
    smoothness = 0.5f;
    focalZDistance = 0.0f;
    focalZStartCurve = 1.0f;
    focalZEndCurve = 1.0f;
    focalSize = 0.0f;
    // Serves as the iteration count of the low resolution blurs; 2 selects the hexagonal blur
    // alone.
    bluriness = 2;
    maxBlurSpread = 1.75f;
    foregroundBlurExtrude = 1.15f;
    visualize = false;
    bokehDestination = 1;
    bokeh = false;
    bokehSupport = true;
    bokehScale = 2.4f;
    bokehIntensity = 0.15f;
    bokehThresholdContrast = 0.1f;
    bokehThresholdLuminance = 0.55f;
    bokehDownsample = 1;
    // The values from here down are only a start: OnRenderImage computes them again before a pass
    // reads them.
    focalStartCurve = 2.0f;
    focalEndCurve = 2.0f;
    focalDistance01 = 0.1f;
    widthOverHeight = 1.25f;
    oneOverBaseSize = 1.0f / 512.0f;
}

void DepthOfFieldDeprecated::OnEnable()
{
    EffectBase::OnEnable();
    // Kept to save a lookup per picture; OnRenderImage fetches it again if the camera has gone.
    camera = GetComponent<TavixEngine::Camera>();
    AddDepthTextureBits(camera, int32_t(TavixEngine::DepthTextureMode::Depth));
}

void DepthOfFieldDeprecated::OnDisable()
{
    QuadMeshBatch::Cleanup();
}

bool DepthOfFieldDeprecated::PrepareResources()
{
    // The result isn't read here, because a failure stays in isSupported, which the last line
    // returns. The call has to come first: it sets isSupported back to true and would wipe out a
    // failure noted by EnsureMaterial.
    VerifySupport(true);
    dofBlurMaterial = EnsureMaterial(dofBlurShader, dofBlurMaterial);
    dofMaterial = EnsureMaterial(dofShader, dofMaterial);
    // Without a bokeh shader there is no bokeh, and the effect runs without it.
    bokehSupport = Alive(bokehShader) && bokehShader->get_isSupported();
    // Built only when bokeh is wanted, so bokehMaterial can be missing; AddBokeh tests for that.
    if (bokeh && bokehSupport)
        bokehMaterial = EnsureMaterial(bokehShader, bokehMaterial);
    return SupportedOrWarned();
}

float DepthOfFieldDeprecated::FocalDistance01(float worldDistance)
{
    TavixEngine::Transform* transform = camera->get_transform();
    // The near plane is taken off the distance and the depth is divided by the clip range. With
    // near 1, far 101 and a distance of 11, the point lies 10 ahead of the camera, and a z of 10
    // gives 0.1.
    const Vector3 at = transform->get_position() +
                       transform->get_forward() * (worldDistance - camera->get_nearClipPlane());
    return camera->WorldToViewportPoint(at).z /
           (camera->get_farClipPlane() - camera->get_nearClipPlane());
}

// Divides the source size for the medium textures: a width of 1920 becomes 960 at resolutions 3
// and 4 and stays 1920 at other values.
int32_t DepthOfFieldDeprecated::GetDividerBasedOnQuality()
{
    return resolution == 3 || resolution == 4 ? 2 : 1;
}

// Doubles the medium divider at resolutions 2 and 4. As medium and low dividers, resolution 1
// gives 1 and 1, 2 gives 1 and 2, 3 gives 2 and 2, and 4 gives 2 and 4.
int32_t DepthOfFieldDeprecated::GetLowResolutionDividerBasedOnQuality(int32_t baseDivider)
{
    int32_t divider = baseDivider;
    if (resolution == 2)
        divider *= 2;
    if (resolution == 4)
        divider *= 2;
    return divider;
}

bool DepthOfFieldDeprecated::BokehApplies() const
{
    // A bit test, so the values 2 and 3 pass and 1 does not. It governs the sprites of both the
    // background and the foreground stage.
    return bokeh && (bokehDestination & 2) != 0;
}

void DepthOfFieldDeprecated::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // On failure the source has already been copied to the destination and no texture is allocated
    // yet, so there is nothing to release.
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    if (!Alive(camera))
        camera = GetComponent<TavixEngine::Camera>();
    // Simple mode divides by a curve that is the focal distance times smoothness, so a smoothness
    // of 0 would mean a division by zero. The raised value is written back to the setting.
    if (smoothness < 0.1f)
        smoothness = 0.1f;
    // Also written back: without support the setting stays off until something sets it again.
    // AllocateTextures and BokehApplies rely on this having run.
    bokeh = bokeh && bokehSupport;
    const float amplifier = bokeh ? kBokehExtraBlur : 1.0f;
    // Below quality 2 there is no foreground stage, and the background composition goes straight
    // to the destination.
    const bool blurForeground =
        quality >= 2 && focalPoint > camera->get_nearClipPlane() + kSmallestPositive;
    const float depthRange = camera->get_farClipPlane() - camera->get_nearClipPlane();

    // A focus object puts the focal plane at its depth.
    focalDistance01 = Alive(objectFocus)
                          ? camera->WorldToViewportPoint(objectFocus->get_position()).z /
                                camera->get_farClipPlane()
                          : FocalDistance01(simpleTweakMode ? focalPoint : focalZDistance);
    // Simple mode uses one curve for both sides of the focus and sends its reciprocal: a focal
    // distance of 0.1 with smoothness 0.5 gives 0.05, sent as 20. Otherwise the two curve settings
    // reach the shader as they are.
    focalStartCurve = simpleTweakMode ? focalDistance01 * smoothness : focalZStartCurve;
    focalEndCurve = simpleTweakMode ? focalStartCurve : focalZEndCurve;
    widthOverHeight = float(source->get_width()) / float(source->get_height());
    oneOverBaseSize = 1.0f / 512.0f;

    Material* dof = dofMaterial;
    surface.SetFloat(dof, Properties::foregroundBlurExtrude, foregroundBlurExtrude);
    // The third component is half the focal size as a share of the clip range: a size of 2 in a
    // range of 100 gives 0.01.
    surface.SetVector(dof, Properties::curveParameters,
                      Vector4{simpleTweakMode ? 1.0f / focalStartCurve : focalStartCurve,
                              simpleTweakMode ? 1.0f / focalEndCurve : focalEndCurve,
                              focalSize / depthRange * 0.5f, focalDistance01});
    surface.SetVector(
        dof, Properties::inverseRenderTargetSize,
        Vector4{1.0f / float(source->get_width()), 1.0f / float(source->get_height()), 0.0f, 0.0f});

    const int32_t divider = GetDividerBasedOnQuality();
    AllocateTextures(blurForeground, source, divider,
                     GetLowResolutionDividerBasedOnQuality(divider));

    // Changes source itself. It has to run before the first Downsample, so that the smaller
    // textures are made from what this pass wrote.
    BlitOntoItself(source, dof, 3);
    Downsample(source, mediumRezWorkTexture);
    Blur(mediumRezWorkTexture, mediumRezWorkTexture, 1, 4, maxBlurSpread);
    // bokehSource2 is filled now because AddBokeh needs it after the blurred background is ready.
    // The amplifier then widens the low resolution blur, from 1.75 to 3.5 with the default spread.
    if (BokehApplies())
    {
        surface.SetVector(dof, Properties::thresholdVector,
                          Vector4{bokehThresholdContrast, bokehThresholdLuminance, 0.95f, 0.0f});
        BlitPass(mediumRezWorkTexture, bokehSource2, dof, 11);
        surface.Copy(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread * amplifier);
    }
    else
    {
        Downsample(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread);
    }
    // The blit below has no source texture: its pass gets its pictures from these two bindings, so
    // both must be set first.
    surface.SetTexture(dofBlurMaterial, Properties::tapLow, lowRezWorkTexture);
    surface.SetTexture(dofBlurMaterial, Properties::tapMedium, mediumRezWorkTexture);
    BlitPass(nullptr, finalDefocus, dofBlurMaterial, 3);
    if (BokehApplies())
        AddBokeh(bokehSource2, bokehSource, finalDefocus);
    surface.SetTexture(dof, Properties::tapLowBackground, finalDefocus);
    surface.SetTexture(dof, Properties::tapMedium, mediumRezWorkTexture);
    // When a foreground stage follows, the composed background waits in foregroundTexture, since
    // that stage reads it while it rewrites source.
    BlitPass(source, blurForeground ? foregroundTexture : destination, dof, visualize ? 2 : 0);

    if (blurForeground)
    {
        // Source now takes the result of this pass, and the final composition starts from it. The
        // medium, low and bokeh textures are used again, as their background contents have already
        // been composed.
        BlitPass(foregroundTexture, source, dof, 5);
        Downsample(source, mediumRezWorkTexture);
        BlurFg(mediumRezWorkTexture, mediumRezWorkTexture, 1, 2, maxBlurSpread);
        if (BokehApplies())
        {
            // The foreground halves the contrast threshold, so the default 0.1 becomes 0.05.
            surface.SetVector(
                dof, Properties::thresholdVector,
                Vector4{bokehThresholdContrast * 0.5f, bokehThresholdLuminance, 0.0f, 0.0f});
            BlitPass(mediumRezWorkTexture, bokehSource2, dof, 11);
            surface.Copy(mediumRezWorkTexture, lowRezWorkTexture);
            BlurFg(lowRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread * amplifier);
        }
        else
            BlurFg(mediumRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread);
        surface.Copy(lowRezWorkTexture, finalDefocus);
        surface.SetTexture(dof, Properties::tapLowForeground, finalDefocus);
        BlitPass(source, destination, dof, visualize ? 1 : 4);
        if (BokehApplies())
            AddBokeh(bokehSource2, bokehSource, destination);
    }
    ReleaseTextures();
}

// Works through a temporary of the target's size, so from and to may be the same texture. An
// iteration count of 1 runs one vertical and horizontal pair, 2 the hexagonal blur alone, 3 or
// more the hexagonal blur and one pair, and 0 or less leaves the target as it was.
void DepthOfFieldDeprecated::Blur(RenderTexture* from, RenderTexture* to, int32_t iterations,
                                  int32_t blurPass, float spread)
{
    EffectSurface& surface = GetEffectSurface();
    RenderTexture* temporary = TemporaryOfAtLeastOnePixel(to->get_width(), to->get_height());
    if (iterations > 1)
        BlurHex(from, to, blurPass, spread, temporary);
    if (iterations == 1 || iterations > 2)
    {
        // After the hexagonal blur a further pair runs on the result.
        RenderTexture* start = iterations > 1 ? to : from;
        // A spread of 1.75 over the base of 512 gives an offset of about 0.0034. The horizontal
        // offset is also divided by the aspect ratio, so that as shares of height and width the
        // two cover equal distances.
        surface.SetVector(dofBlurMaterial, Properties::separableBlurOffsets,
                          Vector4{0.0f, spread * oneOverBaseSize, 0.0f, 0.0f});
        BlitPass(start, temporary, dofBlurMaterial, blurPass);
        surface.SetVector(dofBlurMaterial, Properties::separableBlurOffsets,
                          Vector4{spread / widthOverHeight * oneOverBaseSize, 0.0f, 0.0f, 0.0f});
        BlitPass(temporary, to, dofBlurMaterial, blurPass);
    }
    surface.ReleaseTemporary(temporary);
}

void DepthOfFieldDeprecated::BlurFg(RenderTexture* from, RenderTexture* to, int32_t iterations,
                                    int32_t blurPass, float spread)
{
    // Blur doesn't set this texture itself, so it has to be bound before the blur starts.
    GetEffectSurface().SetTexture(dofBlurMaterial, Properties::tapHigh, from);
    Blur(from, to, iterations, blurPass, spread);
}

// Blurs vertically, horizontally and along two diagonals, each blit reading the one before. The
// four blits alternate between temporary and to, so the even count is what leaves the result in
// to.
void DepthOfFieldDeprecated::BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass,
                                     float spread, RenderTexture* temporary)
{
    EffectSurface& surface = GetEffectSurface();
    Material* m = dofBlurMaterial;
    const float vertical = spread * oneOverBaseSize;
    const float horizontal = spread / widthOverHeight * oneOverBaseSize;
    surface.SetVector(m, Properties::separableBlurOffsets, Vector4{0.0f, vertical, 0.0f, 0.0f});
    BlitPass(from, temporary, m, blurPass);
    surface.SetVector(m, Properties::separableBlurOffsets, Vector4{horizontal, 0.0f, 0.0f, 0.0f});
    BlitPass(temporary, to, m, blurPass);
    surface.SetVector(m, Properties::separableBlurOffsets,
                      Vector4{horizontal, vertical, 0.0f, 0.0f});
    BlitPass(to, temporary, m, blurPass);
    surface.SetVector(m, Properties::separableBlurOffsets,
                      Vector4{horizontal, -vertical, 0.0f, 0.0f});
    BlitPass(temporary, to, m, blurPass);
}

// The reciprocal size stays on the shared material, so later passes of dofMaterial read this
// target's size and not that of source, until it is set again.
void DepthOfFieldDeprecated::Downsample(RenderTexture* from, RenderTexture* to)
{
    GetEffectSurface().SetVector(
        dofMaterial, Properties::inverseRenderTargetSize,
        Vector4{1.0f / float(to->get_width()), 1.0f / float(to->get_height()), 0.0f, 0.0f});
    BlitPass(from, to, dofMaterial, kSmoothDownsamplePass);
}

void DepthOfFieldDeprecated::AddBokeh(RenderTexture* bokehInfo, RenderTexture* temporary,
                                      RenderTexture* target)
{
    if (!Alive(bokehMaterial))
        return;
    EffectSurface& surface = GetEffectSurface();
    // The grid follows the size of temporary, which matches bokehInfo because AllocateTextures
    // makes both with the same divider.
    System::ArrayOf<TavixEngine::Mesh*>* meshes =
        QuadMeshBatch::GetMeshes(temporary->get_width(), temporary->get_height());
    surface.SetActive(temporary);
    surface.Clear(TavixEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    GL::PushMatrix();
    GL::LoadIdentity();
    // Point filtering makes a lookup return one texel and not a mix of neighbours; bilinear is put
    // back at the end.
    bokehInfo->set_filterMode(TavixEngine::FilterMode::Point);
    const float aspect = float(bokehInfo->get_width()) / float(bokehInfo->get_height());
    // With the defaults and a width of 480 this is 2 / 480 + 2.4 * 1.75 * 2 / 512, about 0.0206.
    // The vertical scale is multiplied by the aspect ratio to keep the sprites' proportions.
    const float scale = 2.0f / float(bokehInfo->get_width()) +
                        bokehScale * maxBlurSpread * kBokehExtraBlur * oneOverBaseSize;
    surface.SetTexture(bokehMaterial, Properties::bokehSource, bokehInfo);
    surface.SetTexture(bokehMaterial, Properties::mainTexture, bokehTexture);
    surface.SetVector(bokehMaterial, Properties::aspectScale,
                      Vector4{scale, scale * aspect, 0.5f, 0.5f * aspect});
    surface.SetFloat(bokehMaterial, Properties::intensity, bokehIntensity);
    // Selects the pass for the immediate draws below, so it comes after the properties are set and
    // before the first mesh.
    surface.SetPass(bokehMaterial, 0);
    for (int32_t i = 0; i < meshes->get_Length(); ++i)
        if (TavixEngine::Mesh* mesh = (*meshes)[i]; Alive(mesh))
            surface.DrawMeshNow(mesh, TavixEngine::Matrix4x4::get_identity());
    GL::PopMatrix();
    BlitPass(temporary, target, dofMaterial, 8);
    bokehInfo->set_filterMode(TavixEngine::FilterMode::Bilinear);
}

void DepthOfFieldDeprecated::AllocateTextures(bool blurForeground, RenderTexture* source,
                                              int32_t divider, int32_t lowDivider)
{
    EffectSurface& surface = GetEffectSurface();
    const int32_t width = source->get_width(), height = source->get_height();
    foregroundTexture = blurForeground ? TemporaryOfAtLeastOnePixel(width, height) : nullptr;
    mediumRezWorkTexture = TemporaryOfAtLeastOnePixel(width / divider, height / divider);
    finalDefocus = TemporaryOfAtLeastOnePixel(width / divider, height / divider);
    lowRezWorkTexture = TemporaryOfAtLeastOnePixel(width / lowDivider, height / lowDivider);
    // Cleared first so that ReleaseTextures skips both when bokeh is off.
    bokehSource = nullptr;
    bokehSource2 = nullptr;
    if (bokeh)
    {
        // A bokehDownsample of 0 or less counts as 1. With a low divider of 4 and a setting of 1,
        // a source of 1920 by 1080 gives 480 by 270.
        const int32_t bokehDivider = lowDivider * Mathf::Max(bokehDownsample, 1);
        bokehSource =
            TemporaryOfAtLeastOnePixel(width / bokehDivider, height / bokehDivider, kHDRFormat);
        bokehSource2 =
            TemporaryOfAtLeastOnePixel(width / bokehDivider, height / bokehDivider, kHDRFormat);
        Bilinear(bokehSource);
        Bilinear(bokehSource2);
        // A temporary texture may still hold an earlier picture, so it is emptied before use.
        surface.SetActive(bokehSource2);
        surface.Clear(TavixEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    }
    for (Texture* texture :
         {static_cast<Texture*>(source), static_cast<Texture*>(finalDefocus),
          static_cast<Texture*>(mediumRezWorkTexture), static_cast<Texture*>(lowRezWorkTexture),
          static_cast<Texture*>(foregroundTexture)})
        Bilinear(texture);
}

void DepthOfFieldDeprecated::ReleaseTextures()
{
    EffectSurface& surface = GetEffectSurface();
    // Goes through the addresses of the fields so that each can be set to null after its release;
    // a second call then finds nothing to give back.
    for (RenderTexture** texture : {&foregroundTexture, &finalDefocus, &mediumRezWorkTexture,
                                    &lowRezWorkTexture, &bokehSource, &bokehSource2})
    {
        if (*texture != nullptr)
            surface.ReleaseTemporary(*texture);
        *texture = nullptr;
    }
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::DepthOfFieldDeprecated, "Game.ImageEffects",
                                 "Game.ImageEffects", "DepthOfFieldDeprecated",
                                 DEPTH_OF_FIELD_DEPRECATED_MEMBERS);
