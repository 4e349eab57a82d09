/*
 * Recolours the rendered frame in three separate ways: by curves per channel, by a 3D lookup
 * texture, and by a ramp texture. The curves effect bakes its curves into small textures through
 * UpdateParameters, and its OnRenderImage then reads those textures rather than the curves. The
 * lookup effect holds a 3D texture built by Convert from a flat 2D strip, or by SetIdentityLookup
 * when there is none. The ramp effect is a single blit.
 */
#include "Game/ImageEffects/ColorCorrectionEffects.h"

#include <cmath>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/QualitySettings.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ImageEffects
{
using System::String;
using TavixEngine::AnimationCurve;
using TavixEngine::Color;
using TavixEngine::Keyframe;
using TavixEngine::Texture2D;
using TavixEngine::Texture3D;
using TavixEngine::TextureFormat;

namespace
{
// The format has eight bits per channel and holds values from 0 to 1, which is why Grey clamps
// what a curve returns.
constexpr TextureFormat kLookupFormat = TextureFormat::ARGB32;

// (0, 0) to (1, 1) with flat tangents.
AnimationCurve* DefaultCurve()
{
    // The flat tangents make the curve ease in and out between its end points rather than run
    // straight.
    auto* keys = System::ArrayOf<Keyframe>::New(2);
    keys->Data()[0] = Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
    keys->Data()[1] = Keyframe{1.0f, 1.0f, 0.0f, 0.0f};
    return New<AnimationCurve>(keys);
}

// A linear, clamped, unmipped 2D texture of the lookup format, not saved.
Texture2D* LookupTexture(Texture2D* texture, int32_t width, int32_t height)
{
    // A live texture is returned as it is, without comparing its size with the one asked for. To
    // change the dimensions, the old texture has to be destroyed first.
    if (Alive(texture))
        return texture;
    auto* made = New<Texture2D>(width, height, kLookupFormat, false, true);
    made->set_hideFlags(kHideFlagsDontSave);
    made->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
    return made;
}

// Writes the same value to red, green and blue, so a reader can take any of the three. A curve
// that overshoots to 1.2 is stored as 1.
Color Grey(AnimationCurve* curve, float at)
{
    const float v = TavixEngine::Mathf::Clamp(curve->Evaluate(at), 0.0f, 1.0f);
    return Color{v, v, v, 1.0f};
}
}  // namespace

// Curves

void ColorCorrectionCurves::ctor()
{
    EffectBase::ctor();
    redChannel = DefaultCurve();
    greenChannel = DefaultCurve();
    blueChannel = DefaultCurve();
    zCurve = DefaultCurve();
    depthRedChannel = DefaultCurve();
    depthGreenChannel = DefaultCurve();
    depthBlueChannel = DefaultCurve();
    saturation = 1.0f;
    selectiveFromColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    selectiveToColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    updateTextures = true;
    updateTexturesOnStartup = true;
}

bool ColorCorrectionCurves::PrepareResources()
{
    VerifySupport(mode == 1);
    // All three materials and all three textures are ensured whatever the current settings, so
    // switching depth or selective correction on later needs no extra setup.
    ccMaterial = EnsureMaterial(simpleColorCorrectionCurvesShader, ccMaterial);
    ccDepthMaterial = EnsureMaterial(colorCorrectionCurvesShader, ccDepthMaterial);
    selectiveCcMaterial = EnsureMaterial(colorCorrectionSelectiveShader, selectiveCcMaterial);
    // Four rows high, of which UpdateParameters fills three: row 0 red, row 1 green, row 2 blue.
    // The depth texture has the same layout, while the z curve needs a single row.
    rgbChannelTex = LookupTexture(rgbChannelTex, 256, 4);
    rgbDepthChannelTex = LookupTexture(rgbDepthChannelTex, 256, 4);
    zCurveTex = LookupTexture(zCurveTex, 256, 1);
    return SupportedOrWarned();
}

void ColorCorrectionCurves::Start()
{
    PrepareResources();
    // Requests a bake at the next render instead of doing it here.
    updateTexturesOnStartup = true;
}

void ColorCorrectionCurves::UpdateParameters()
{
    // Runs first because the textures written below may not exist yet. If any curve is null, the
    // method then returns with the textures unchanged.
    PrepareResources();
    for (AnimationCurve* curve : {redChannel, greenChannel, blueChannel, zCurve, depthRedChannel,
                                  depthGreenChannel, depthBlueChannel})
        if (curve == nullptr)
            return;
    // 256 steps of 1/255, summed in single precision as the columns' times.
    for (float i = 0.0f; i <= 1.0f; i += 1.0f / 255.0f)
    {
        // The column is the curve time scaled to 0 to 255 and rounded down, so a time of 0.3
        // (76.5) falls in column 76.
        const int32_t x = int32_t(std::floor(i * 255.0f));
        rgbChannelTex->SetPixel(x, 0, Grey(redChannel, i));
        rgbChannelTex->SetPixel(x, 1, Grey(greenChannel, i));
        rgbChannelTex->SetPixel(x, 2, Grey(blueChannel, i));
        zCurveTex->SetPixel(x, 0, Grey(zCurve, i));
        rgbDepthChannelTex->SetPixel(x, 0, Grey(depthRedChannel, i));
        rgbDepthChannelTex->SetPixel(x, 1, Grey(depthGreenChannel, i));
        rgbDepthChannelTex->SetPixel(x, 2, Grey(depthBlueChannel, i));
    }
    // SetPixel changes only the copy in main memory; Apply uploads it, and without it the shaders
    // would go on reading the old contents.
    rgbChannelTex->Apply();
    rgbDepthChannelTex->Apply();
    zCurveTex->Apply();
}

void ColorCorrectionCurves::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    // The bake happens once and the flag is then cleared. A curve edited afterwards shows only
    // when UpdateParameters is called or the flag is set again.
    if (updateTexturesOnStartup)
    {
        UpdateParameters();
        updateTexturesOnStartup = false;
    }
    if (useDepthCorrection)
        AddDepthTextureBits(GetComponent<TavixEngine::Camera>(),
                            int32_t(TavixEngine::DepthTextureMode::Depth));
    // With selective correction on, the first blit goes to a temporary that the second one reads.
    // Otherwise the first blit writes straight to the destination.
    RenderTexture* target = destination;
    if (selectiveCc)
        target = surface.GetTemporary(source->get_width(), source->get_height(), 0, kDefaultFormat);
    if (useDepthCorrection)
    {
        surface.SetTexture(ccDepthMaterial, Properties::rgbTexture, rgbChannelTex);
        surface.SetTexture(ccDepthMaterial, Properties::zCurveTexture, zCurveTex);
        surface.SetTexture(ccDepthMaterial, Properties::rgbDepthTexture, rgbDepthChannelTex);
        surface.SetFloat(ccDepthMaterial, Properties::saturation, saturation);
        surface.Blit(source, target, ccDepthMaterial, -1);
    }
    else
    {
        surface.SetTexture(ccMaterial, Properties::rgbTexture, rgbChannelTex);
        surface.SetFloat(ccMaterial, Properties::saturation, saturation);
        surface.Blit(source, target, ccMaterial, -1);
    }
    if (selectiveCc)
    {
        surface.SetColor(selectiveCcMaterial, Properties::selectiveFromColor, selectiveFromColor);
        surface.SetColor(selectiveCcMaterial, Properties::selectiveToColor, selectiveToColor);
        surface.Blit(target, destination, selectiveCcMaterial, -1);
        // Released only in this branch, because elsewhere target is the caller's destination and
        // not a temporary.
        surface.ReleaseTemporary(target);
    }
}

// Lookup

void ColorCorrectionLookup::ctor()
{
    EffectBase::ctor();
    basedOnTempTex = String::New("");
}

bool ColorCorrectionLookup::PrepareResources()
{
    VerifySupport();
    material = EnsureMaterial(shader, material);
    // Without 3D textures the effect stays on: the warning repeats and the
    // frame is copied.
    if (!isSupported || !TavixEngine::SystemInfo::get_supports3DTextures())
        WarnAutoDisabled();
    // The result leaves out 3D texture support, so OnRenderImage has to test that itself as well.
    return isSupported;
}

// Only the material goes here. The lookup texture stays until OnDestroy, so disabling and enabling
// the effect does not lose a converted table.
void ColorCorrectionLookup::OnDisable()
{
    DestroyIfAlive(material);
    material = nullptr;
}

void ColorCorrectionLookup::OnDestroy()
{
    DestroyIfAlive(converted3DLut);
    converted3DLut = nullptr;
}

void ColorCorrectionLookup::SetIdentityLookup()
{
    constexpr int32_t dim = 16;
    // Holds 4096 entries with red varying fastest, then green, then blue. Entry (i, j, k) = (1, 2,
    // 3) sits at 1 + 32 + 768 = 801 and holds (1/15, 2/15, 3/15), its own coordinates as a colour,
    // so the lookup changes nothing visible.
    auto* colors = System::ArrayOf<Color>::New(dim * dim * dim);
    for (int32_t k = 0; k < dim; ++k)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t i = 0; i < dim; ++i)
                colors->Data()[i + j * dim + k * dim * dim] =
                    Color{float(i) / float(dim - 1), float(j) / float(dim - 1),
                          float(k) / float(dim - 1), 1.0f};
    // This object owns the table, so the old one is destroyed before the pointer is replaced;
    // otherwise it would be leaked.
    DestroyIfAlive(converted3DLut);
    converted3DLut = New<Texture3D>(dim, dim, dim, kLookupFormat, false);
    converted3DLut->SetPixels(colors);
    converted3DLut->Apply();
    basedOnTempTex = String::New("");
}

bool ColorCorrectionLookup::ValidDimensions(Texture2D* texture)
{
    if (!Alive(texture))
        return false;
    // A 256 by 16 strip passes: the root of 256 is 16, and 16 * 16 is 256. A width of 260 also
    // gives 16 after rounding down, and only the second test rejects it.
    const int32_t height = texture->get_height();
    // The width must also be the height squared: a strip of height squares.
    return height == int32_t(std::floor(std::sqrt(double(texture->get_width())))) &&
           texture->get_width() == height * height;
}

void ColorCorrectionLookup::Convert(Texture2D* texture, String* path)
{
    if (!Alive(texture))
    {
        TavixEngine::Debug::LogError(
            String::New("Couldn't color correct with 3D LUT texture. Image Effect will be "
                        "disabled."));
        return;
    }
    const int32_t dim = texture->get_height();
    // A rejected texture leaves the current table in place, so rendering continues with the
    // previous colours.
    if (!ValidDimensions(texture))
    {
        TavixEngine::Debug::LogWarning(String::Concat(
            String::Concat(String::New("The given 2D texture "), texture->get_name()),
            String::New(" cannot be used as a 3D LUT.")));
        basedOnTempTex = String::New("");
        return;
    }
    // The strip is dim squares side by side, one per blue level, so a row is dim * dim pixels
    // long. Green is flipped: j = 0 reads the last row of the array. With dim = 16, entry (1, 2,
    // 3) is read from 1 + 48 + 13 * 256 = 3377 and stored at 801.
    System::ArrayOf<Color>* strip = texture->GetPixels();
    auto* colors = System::ArrayOf<Color>::New(dim * dim * dim);
    for (int32_t i = 0; i < dim; ++i)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t k = 0; k < dim; ++k)
                colors->Data()[i + j * dim + k * dim * dim] =
                    strip->Data()[i + k * dim + (dim - 1 - j) * dim * dim];
    DestroyIfAlive(converted3DLut);
    converted3DLut = New<Texture3D>(dim, dim, dim, kLookupFormat, false);
    converted3DLut->SetPixels(colors);
    converted3DLut->Apply();
    // Recorded last, so the path is stored only once a conversion has succeeded.
    basedOnTempTex = path;
}

void ColorCorrectionLookup::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PrepareResources() || !TavixEngine::SystemInfo::get_supports3DTextures())
    {
        surface.Copy(source, destination);
        return;
    }
    // With no table converted yet, an identity table stands in, so the pass below has a texture to
    // sample.
    if (!Alive(converted3DLut))
        SetIdentityLookup();
    const int32_t size = converted3DLut->get_width();
    converted3DLut->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
    // Scale and offset map colours 0 and 1 to the centres of the first and last texels rather than
    // the outer edges. For size 16 they are 0.9375 and 0.03125, so 0 reads at 0.03125 and 1 at
    // 0.96875.
    surface.SetFloat(material, Properties::lookupScale, float(size - 1) / float(size));
    surface.SetFloat(material, Properties::lookupOffset, 1.0f / (2.0f * float(size)));
    surface.SetTexture(material, Properties::lookupTexture, converted3DLut);
    const bool linear =
        TavixEngine::QualitySettings::get_activeColorSpace() == TavixEngine::ColorSpace::Linear;
    // Pass 1 serves the linear colour space and pass 0 any other.
    BlitPass(source, destination, material, linear ? 1 : 0);
}

// Ramp

void ColorCorrectionRamp::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // The material comes from GetMaterial, not from a PrepareResources step as in the two effects
    // above. The ramp is set on each render, so replacing textureRamp takes effect in the next
    // frame.
    Material* m = GetMaterial();
    surface.SetTexture(m, Properties::rampTexture, textureRamp);
    surface.Blit(source, destination, m, -1);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ColorCorrectionCurves, "Game.ImageEffects",
                                 "Game.ImageEffects", "ColorCorrectionCurves",
                                 COLOR_CORRECTION_CURVES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ColorCorrectionLookup, "Game.ImageEffects",
                                 "Game.ImageEffects", "ColorCorrectionLookup",
                                 COLOR_CORRECTION_LOOKUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ColorCorrectionRamp, "Game.ImageEffects",
                                 "Game.ImageEffects", "ColorCorrectionRamp",
                                 COLOR_CORRECTION_RAMP_MEMBERS);
