/*
 * Draws three contrast effects by passing the camera picture through small temporary textures and
 * combining the result with the untouched source in a last pass. ContrastEnhance and CreaseShading
 * follow one pattern: prepare the materials, shrink, blur, composite, release. ContrastStretch
 * instead makes its materials on first use and carries an adapted luminance from frame to frame in
 * two 1 x 1 textures. Each temporary taken here has to be released or handed on before the method
 * returns.
 */
#include "Game/ImageEffects/ContrastEffects.h"

#include <cmath>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::ImageEffects
{
using TavixEngine::Vector4;

namespace
{
// The material of the shader, made (hide flags 61) when missing or destroyed.
Material* HiddenMaterial(Shader* shader, Material*& material)
{
    // The material comes in by reference, so a new one lands in the caller's field and the next
    // frame reuses it.
    if (!Alive(material))
    {
        material = GetEffectSurface().NewMaterial(shader);
        material->set_hideFlags(kHideFlagsHideAndDontSave);
    }
    return material;
}

bool Supported(Shader* shader)
{
    // The Alive test must stand first, since a shader that was never assigned cannot be asked for
    // its support.
    return Alive(shader) && shader->get_isSupported();
}
}  // namespace

// Contrast enhance

void ContrastEnhance::ctor()
{
    EffectBase::ctor();
    intensity = 0.5f;
    threshold = 0.0f;
    blurSpread = 1.0f;
}

bool ContrastEnhance::PrepareResources()
{
    // Support is verified before any material is made, and SupportedOrWarned comes last so that
    // its answer covers the whole preparation.
    VerifySupport();
    contrastCompositeMaterial = EnsureMaterial(contrastCompositeShader, contrastCompositeMaterial);
    separableBlurMaterial = EnsureMaterial(separableBlurShader, separableBlurMaterial);
    return SupportedOrWarned();
}

void ContrastEnhance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // On failure nothing has been allocated yet, so returning here leaks no temporary.
    if (!PreparedOrCopied(source, destination))
        return;
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    // The picture is shrunk in two steps, 1920 x 1080 to 960 x 540 to 480 x 270, and the half-size
    // texture goes back as soon as the quarter has been filled from it.
    RenderTexture* half = TemporaryOfAtLeastOnePixel(w / 2, h / 2);
    surface.Copy(source, half);
    RenderTexture* quarter = TemporaryOfAtLeastOnePixel(w / 4, h / 4);
    surface.Copy(half, quarter);
    surface.ReleaseTemporary(half);

    // The size is read from the texture and not computed as w / 4, because a source 3 pixels wide
    // gives 3 / 4 = 0 and the offset below would divide by zero.
    const float quarterWidth = float(quarter->get_width());
    const float quarterHeight = float(quarter->get_height());
    // Only the returned texture is kept and later released, so ownership of the one passed in ends
    // with this call. Offsets are in texture coordinates: a blurSpread of 1 steps 1/270 down and
    // 1/480 across on a 480 x 270 quarter, one texel each way.
    quarter = BlurBothWays(quarter, w / 4, h / 4, kDefaultFormat, separableBlurMaterial,
                           Vector4{0.0f, blurSpread / quarterHeight, 0.0f, 0.0f},
                           Vector4{blurSpread / quarterWidth, 0.0f, 0.0f, 0.0f});

    Material* m = contrastCompositeMaterial;
    surface.SetTexture(m, Properties::blurredTexture, quarter);
    surface.SetFloat(m, Properties::intensity, intensity);
    surface.SetFloat(m, Properties::threshold, threshold);
    surface.Blit(source, destination, m, -1);
    surface.ReleaseTemporary(quarter);
}

// Contrast stretch

void ContrastStretch::ctor()
{
    adaptationSpeed = 0.02f;
    limitMinimum = 0.2f;
    limitMaximum = 0.6f;
    // Only the array is made here, with two empty slots; OnEnable fills them with textures.
    adaptRenderTex = System::ArrayOf<RenderTexture*>::New(2);
    curAdaptIndex = 0;
}

Material* ContrastStretch::GetLuminanceMaterial()
{
    return HiddenMaterial(shaderLum, lumMaterial);
}

Material* ContrastStretch::GetReduceMaterial()
{
    return HiddenMaterial(shaderReduce, reduceMaterial);
}

Material* ContrastStretch::GetAdaptMaterial()
{
    return HiddenMaterial(shaderAdapt, adaptMaterial);
}

Material* ContrastStretch::GetApplyMaterial()
{
    return HiddenMaterial(shaderApply, applyMaterial);
}

void ContrastStretch::Start()
{
    // All four shaders are required, since every frame runs all four passes; one unsupported
    // shader switches the component off.
    if (!TavixEngine::SystemInfo::get_supportsImageEffects() || !Supported(shaderAdapt) ||
        !Supported(shaderApply) || !Supported(shaderLum) || !Supported(shaderReduce))
        set_enabled(false);
}

void ContrastStretch::OnEnable()
{
    // Slots that still hold a live texture are kept, so the adapted value in them survives.
    for (int32_t i = 0; i < 2; ++i)
        if (!Alive((*adaptRenderTex)[i]))
        {
            RenderTexture* texture = GetEffectSurface().NewRenderTexture(1, 1, 0);
            texture->set_hideFlags(kHideFlagsHideAndDontSave);
            (*adaptRenderTex)[i] = texture;
        }
}

void ContrastStretch::OnDisable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        // The slot is emptied after the destroy, so the array does not go on referring to a dead
        // texture; OnEnable then makes a new one.
        DestroyIfAlive((*adaptRenderTex)[i]);
        (*adaptRenderTex)[i] = nullptr;
    }
    // The material fields need no reset: HiddenMaterial tests Alive and replaces a destroyed
    // material at the next use.
    DestroyIfAlive(lumMaterial);
    DestroyIfAlive(reduceMaterial);
    DestroyIfAlive(adaptMaterial);
    DestroyIfAlive(applyMaterial);
}

void ContrastStretch::CalculateAdaptation(Texture* current)
{
    EffectSurface& surface = GetEffectSurface();
    // The index moves on before drawing, so last frame's value is read from one texture while the
    // other is written; a single texture would have to be read and written in the same pass.
    const int32_t previous = curAdaptIndex;
    curAdaptIndex = (curAdaptIndex + 1) % 2;
    // Makes the speed independent of the frame rate, with adaptationSpeed as the share covered in
    // 1/30 second. At 0.02, a frame of 1/30 s gives 1 - 0.98 = 0.02 and one of 1/60 s about 0.01.
    // Shorter frames hit the 0.01 floor, so adaptation never stalls, not even at a delta time of
    // 0.
    const float lerp = TavixEngine::Mathf::Clamp(
        1.0f - float(std::pow(double(1.0f - adaptationSpeed),
                              double(30.0f * TavixEngine::Time::get_deltaTime()))),
        0.01f, 1.0f);
    Material* m = GetAdaptMaterial();
    surface.SetTexture(m, Properties::currentLuminance, current);
    surface.SetVector(m, Properties::adaptationParameters,
                      Vector4{lerp, limitMinimum, limitMaximum, 0.0f});
    RenderTexture* target = (*adaptRenderTex)[curAdaptIndex];
    surface.SetActive(target);
    surface.Clear(TavixEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    surface.Blit((*adaptRenderTex)[previous], target, m, -1);
}

void ContrastStretch::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    RenderTexture* luminance =
        TemporaryOfAtLeastOnePixel(source->get_width(), source->get_height());
    surface.Blit(source, luminance, GetLuminanceMaterial(), -1);
    // Halves both sides until one texel is left: 1920 x 1080 takes ten rounds. The one-pixel
    // minimum matters for long shapes, as 4 x 1 would otherwise become 2 x 0. Each round releases
    // its input, so only the last texture is still held after the loop.
    while (luminance->get_width() > 1 || luminance->get_height() > 1)
    {
        RenderTexture* reduced =
            TemporaryOfAtLeastOnePixel(luminance->get_width() / 2, luminance->get_height() / 2);
        surface.Blit(luminance, reduced, GetReduceMaterial(), -1);
        surface.ReleaseTemporary(luminance);
        luminance = reduced;
    }
    // Has to run before the apply pass, because it moves curAdaptIndex to the texture just
    // written, which is the one bound below.
    CalculateAdaptation(luminance);
    Material* m = GetApplyMaterial();
    surface.SetTexture(m, Properties::adaptedTexture, (*adaptRenderTex)[curAdaptIndex]);
    surface.Blit(source, destination, m, -1);
    surface.ReleaseTemporary(luminance);
}

// Crease shading

void CreaseShading::ctor()
{
    EffectBase::ctor();
    intensity = 0.5f;
    softness = 1;
    spread = 1.0f;
}

bool CreaseShading::PrepareResources()
{
    VerifySupport(true);
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    depthFetchMaterial = EnsureMaterial(depthFetchShader, depthFetchMaterial);
    creaseApplyMaterial = EnsureMaterial(creaseApplyShader, creaseApplyMaterial);
    return SupportedOrWarned();
}

void CreaseShading::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    // Dividing the horizontal offset by the aspect keeps the blur round on screen. At 1920 x 1080
    // and a spread of 1, 1/512 of the height and 1/910 of the width are both about 2.1 pixels.
    const float aspect = float(w) / float(h);
    const float texel = 1.0f / 512.0f;
    RenderTexture* depth = TemporaryOfAtLeastOnePixel(w, h);
    RenderTexture* lowDepth = TemporaryOfAtLeastOnePixel(w / 2, h / 2);
    surface.Blit(source, depth, depthFetchMaterial, -1);
    // The sharp depth stays in its own texture, as the final pass compares it with the blurred
    // copy.
    surface.Copy(depth, lowDepth);
    // Every round blurs the result of the one before, so softness widens the blur and costs two
    // more passes per step. At 0 or below, lowDepth stays a plain half-size copy.
    for (int32_t i = 0; i < softness; ++i)
        lowDepth = BlurBothWays(lowDepth, w / 2, h / 2, kDefaultFormat, blurMaterial,
                                Vector4{0.0f, spread * texel, 0.0f, 0.0f},
                                Vector4{spread * texel / aspect, 0.0f, 0.0f, 0.0f});
    Material* m = creaseApplyMaterial;
    surface.SetTexture(m, Properties::highDepth, depth);
    surface.SetTexture(m, Properties::lowDepth, lowDepth);
    surface.SetFloat(m, Properties::intensity, intensity);
    surface.Blit(source, destination, m, -1);
    surface.ReleaseTemporary(depth);
    surface.ReleaseTemporary(lowDepth);
}
}  // namespace Game::ImageEffects

// The same macro list that declares the members in the header is handed over here, so a new field
// needs one entry and no change in this place.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ContrastEnhance, "Game.ImageEffects",
                                 "Game.ImageEffects", "ContrastEnhance", CONTRAST_ENHANCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ContrastStretch, "Game.ImageEffects",
                                 "Game.ImageEffects", "ContrastStretch", CONTRAST_STRETCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::CreaseShading, "Game.ImageEffects",
                                 "Game.ImageEffects", "CreaseShading", CREASE_SHADING_MEMBERS);
