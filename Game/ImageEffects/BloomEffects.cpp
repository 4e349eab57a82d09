/*
 * Draws two bloom effects that extract bright areas, blur them at quarter size, optionally derive
 * lens flares from them and blend the result over the source. Both classes keep their working
 * pictures in temporaries that are reused for several roles within a frame, so the order of blits,
 * discards and releases matters. Shader properties are set just before the pass that reads them,
 * and some are shared between steps. Small helpers decide on HDR, texture sizes and flare colours
 * for both classes.
 */
#include "Game/ImageEffects/BloomEffects.h"

#include <cmath>
#include <utility>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace Game::ImageEffects
{
using TavixEngine::Color;
using TavixEngine::Mathf;
using TavixEngine::Vector4;

namespace
{
// The blur offsets are in steps of a 512-texel picture.
constexpr float kTexelStep = 1.0f / 512.0f;
// Used to clear a target before it is filled.
const Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Passes of the bloom's blur-and-flares shader (its pass 0 is not used).
constexpr int32_t kStretchPass = 1;
// BloomAndFlares passes this number, the shape pass and the stretch pass to its own anamorphic
// flares material, so that shader has to keep the same pass order.
constexpr int32_t kFlareThresholdPass = 2;
constexpr int32_t kFlareShapePass = 3;
constexpr int32_t kBlurPass = 4;
// Passes of the bloom's bright-pass shader.
constexpr int32_t kBrightByNumberPass = 0;
// The colour pass serves the bloom threshold of Bloom, the number pass the threshold of its ghost
// flares.
constexpr int32_t kBrightByColorPass = 1;

// HDR mode 0 follows the source and the camera, 1 asks for it; either only
// where the platform renders half floats.
bool DecideHDR(int32_t mode, RenderTexture* source, TavixEngine::Camera* camera, bool supported)
{
    // In mode 0 both the source format and the camera must be HDR, and a missing camera counts as
    // no. Values other than 0 and 1 turn HDR off.
    const bool wanted =
        mode == 0 ? source->get_format() == kHDRFormat && Alive(camera) && camera->get_hdr()
                  : mode == 1;
    return wanted && supported;
}

// The lens-flare material's four colours by the intensity.
void SetFlareColors(Material* material, const Color (&colors)[4], float intensity)
{
    EffectSurface& surface = GetEffectSurface();
    // The order has to match the colour array, since index i pairs the two. A red of 0.4 at
    // intensity 0.5 is sent as 0.2.
    PropertyName* names[4] = {&Properties::flareColorA, &Properties::flareColorB,
                              &Properties::flareColorC, &Properties::flareColorD};
    for (int i = 0; i < 4; ++i)
        surface.SetVector(material, *names[i], (colors[i] * intensity).ToVector4());
}

// The temporaries of one frame of a bloom: a quarter and a half of the
// source's size (at least one pixel a side), without depth.
struct BloomSizes
{
    // The size of the source, not of the temporaries. Each call of Quarter or Half takes another
    // texture, which the caller has to release.
    int32_t width, height;
    RenderTextureFormat format;

    RenderTexture* Quarter() const
    {
        // The division drops the remainder, so a width of 1922 gives 480. A side of 3 gives 0,
        // which is where the one-pixel minimum applies.
        return TemporaryOfAtLeastOnePixel(width / 4, height / 4, format);
    }
    RenderTexture* Half() const
    {
        return TemporaryOfAtLeastOnePixel(width / 2, height / 2, format);
    }
    // The casts come before the division: 1920 by 1080 gives about 1.78, where whole numbers would
    // give 1.
    float Aspect() const { return float(width) / float(height); }
};

BloomSizes SizesOf(RenderTexture* source, bool hdr)
{
    // The HDR decision picks the format here, so all quarter and half textures of a frame share
    // it.
    return BloomSizes{source->get_width(), source->get_height(), hdr ? kHDRFormat : kDefaultFormat};
}
}  // namespace

// Bloom

void Bloom::ctor()
{
    EffectBase::ctor();
    blendMode = ScreenBlendPass::Add;
    blurSpread = 2.5f;
    // Any value above 0 selects the high-quality path in OnRenderImage.
    quality = 1;
    bloomIntensity = 0.5f;
    bloomThreshold = 0.5f;
    thresholdColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    bloomBlurIterations = 2;
    flareBlurIterations = 2;
    lensFlareMode = LensFlareMode::Anamorphic;
    flareStretchWidth = 2.5f;
    lensFlareThreshold = 0.3f;
    flareSaturation = 0.75f;
    flareColorA = Color{0.4f, 0.4f, 0.8f, 0.75f};
    flareColorB = Color{0.4f, 0.8f, 0.8f, 0.75f};
    flareColorC = Color{0.8f, 0.4f, 0.8f, 0.75f};
    flareColorD = Color{0.8f, 0.4f, 0.0f, 0.75f};
}

// Each material field is passed in beside its shader and assigned from the result.
// SupportedOrWarned comes last and gives the return value.
bool Bloom::PrepareResources()
{
    VerifySupport();
    screenBlendMaterial = EnsureMaterial(screenBlendShader, screenBlendMaterial);
    lensFlareMaterial = EnsureMaterial(lensFlareShader, lensFlareMaterial);
    blurAndFlaresMaterial = EnsureMaterial(blurAndFlaresShader, blurAndFlaresMaterial);
    brightPassMaterial = EnsureMaterial(brightPassShader, brightPassMaterial);
    return SupportedOrWarned();
}

// Thresholds each channel with its own value, through the same shader property that the overload
// for a number fills.
void Bloom::BrightFilter(Color threshold, RenderTexture* from, RenderTexture* to)
{
    GetEffectSurface().SetVector(brightPassMaterial, Properties::bloomThreshold,
                                 threshold.ToVector4());
    BlitPass(from, to, brightPassMaterial, kBrightByColorPass);
}

void Bloom::BrightFilter(float threshold, RenderTexture* from, RenderTexture* to)
{
    // The one number is repeated in all four components because the property is a vector.
    GetEffectSurface().SetVector(brightPassMaterial, Properties::bloomThreshold,
                                 Vector4{threshold, threshold, threshold, threshold});
    BlitPass(from, to, brightPassMaterial, kBrightByNumberPass);
}

// With a mask, darkens the picture by it, either into another texture or in place. Without one it
// copies, or does nothing when both arguments are the same texture.
void Bloom::Vignette(RenderTexture* from, RenderTexture* to)
{
    EffectSurface& surface = GetEffectSurface();
    if (Alive(flareVignetteMask))
    {
        // This takes over the colour buffer slot of the blend material, so OnRenderImage has to
        // bind the source there again before the final blend.
        surface.SetTexture(screenBlendMaterial, Properties::colorBuffer, flareVignetteMask);
        surface.MarkRestoreExpected(to);
        // A texture cannot be read while it is the target. The in-place pass therefore gets no
        // source and multiplies what the target already holds.
        if (from == to)
            BlitPass(nullptr, to, screenBlendMaterial, ScreenBlendPass::MaskInPlace);
        else
            BlitPass(from, to, screenBlendMaterial, ScreenBlendPass::MaskedVignette);
    }
    else if (from != to)
    {
        // Clear acts on the active target, so the target has to be made active first.
        surface.SetActive(to);
        surface.Clear(kOpaqueBlack);
        surface.Copy(from, to);
    }
}

// Draws the flares over what the target already holds, hence the mark that its contents are to be
// kept. The intensity reaches the shader only through the four colours.
void Bloom::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    SetFlareColors(lensFlareMaterial, {flareColorA, flareColorB, flareColorC, flareColorD},
                   lensFlareIntensity);
    GetEffectSurface().MarkRestoreExpected(to);
    GetEffectSurface().Blit(from, to, lensFlareMaterial, kAllPasses);
}

// Leaves its amount in the blend material's intensity, which the final blend also reads, so the
// caller has to set that again afterwards.
void Bloom::AddTo(float amount, RenderTexture* from, RenderTexture* to)
{
    GetEffectSurface().SetFloat(screenBlendMaterial, Properties::intensity, amount);
    GetEffectSurface().MarkRestoreExpected(to);
    BlitPass(from, to, screenBlendMaterial, ScreenBlendPass::AddScaled);
}

void Bloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    // Decided once per frame and kept in a field, because the texture format and the final blend
    // both depend on it.
    hdrThisFrame = DecideHDR(hdrMode, source, GetComponent<TavixEngine::Camera>(), supportsHDR);
    // Screen blending in its usual form, 1 - (1 - a)(1 - b), expects values up to 1: two inputs of
    // 2 would give 0. HDR frames therefore add, whatever blendMode says.
    const int32_t finalPass = hdrThisFrame ? ScreenBlendPass::Add : blendMode;
    const BloomSizes sizes = SizesOf(source, hdrThisFrame);
    const float aspect = sizes.Aspect();
    const bool highQuality = quality > 0;
    Material* blend = screenBlendMaterial;
    Material* blur = blurAndFlaresMaterial;

    // The picture at a quarter of its size.
    RenderTexture* quarter = sizes.Quarter();
    RenderTexture* half = sizes.Half();
    // High quality shrinks in two filtered steps and softens from a separate texture, since a pass
    // cannot read the texture it writes. The other path copies to half size and softens directly
    // into the quarter.
    if (highQuality)
    {
        BlitPass(source, half, blend, ScreenBlendPass::Downsample);
        RenderTexture* smaller = sizes.Quarter();
        BlitPass(half, smaller, blend, ScreenBlendPass::Downsample);
        BlitPass(smaller, quarter, blend, ScreenBlendPass::Soften);
        surface.ReleaseTemporary(smaller);
    }
    else
    {
        surface.Copy(source, half);
        BlitPass(half, quarter, blend, ScreenBlendPass::Soften);
    }
    surface.ReleaseTemporary(half);

    // Its bright parts, blurred ever wider; high quality adds up the levels.
    RenderTexture* bright = sizes.Quarter();
    // The colour scales the threshold per channel: white at 0.5 gives 0.5 for each.
    BrightFilter(thresholdColor * bloomThreshold, quarter, bright);
    // The limit is written back to the public field, so 0 becomes 1 and 25 becomes 10. At least
    // one round has to run, because the first round replaces the picture in the quarter texture
    // with blurred light.
    bloomBlurIterations = Mathf::Clamp(bloomBlurIterations, 1, 10);
    for (int32_t i = 0; i < bloomBlurIterations; ++i)
    {
        // The spread grows by a quarter of blurSpread per round: with 2.5 it is 2.5, 3.125 and
        // then 3.75.
        const float spread = (1.0f + float(i) * 0.25f) * blurSpread;
        RenderTexture* vertical = sizes.Quarter();
        surface.SetVector(blur, Properties::bloomBlurOffsets,
                          Vector4{0.0f, spread * kTexelStep, 0.0f, 0.0f});
        BlitPass(bright, vertical, blur, kBlurPass);
        // Released only after the vertical pass has read it. The horizontal pass then writes a
        // newly taken texture.
        surface.ReleaseTemporary(bright);
        bright = sizes.Quarter();
        // Offsets are fractions of the picture's side, so the horizontal one is divided by the
        // aspect to cover as many pixels as the vertical one. At 16:9 a spread of 2.5 becomes
        // about 1.41.
        surface.SetVector(blur, Properties::bloomBlurOffsets,
                          Vector4{spread / aspect * kTexelStep, 0.0f, 0.0f, 0.0f});
        BlitPass(vertical, bright, blur, kBlurPass);
        surface.ReleaseTemporary(vertical);
        // Without high quality only the last and widest blur is kept, in the bright texture.
        if (!highQuality)
            continue;
        // The quarter texture still holds the shrunken picture, which the bright filter has
        // already read. The first level overwrites it and later levels are blended on top.
        if (i == 0)
        {
            surface.SetActive(quarter);
            surface.Clear(kOpaqueBlack);
            surface.Copy(bright, quarter);
        }
        else
        {
            surface.MarkRestoreExpected(quarter);
            BlitPass(bright, quarter, blend, ScreenBlendPass::Accumulate);
        }
    }
    if (highQuality)
    {
        // Moves the summed levels back, so from here on the bright texture holds the bloom in both
        // qualities and the quarter texture is free as scratch space.
        surface.SetActive(bright);
        surface.Clear(kOpaqueBlack);
        BlitPass(quarter, bright, blend, ScreenBlendPass::Soften);
    }

    // An intensity of zero or below skips all flare work, including its texture.
    if (lensFlareIntensity > Mathf::Epsilon)
    {
        RenderTexture* flares = sizes.Quarter();
        if (lensFlareMode == LensFlareMode::Ghosting)
        {
            // The threshold is applied to the blurred bloom, not to the source, so flares come
            // only from what already passed the bloom threshold.
            BrightFilter(lensFlareThreshold, bright, flares);
            if (highQuality)
            {
                // The offset is 1.5 texels of the quarter texture itself: at a height of 270 it is
                // about 0.0056. One vertical and one horizontal pass bring the result back into
                // the flares texture.
                surface.SetVector(blur, Properties::bloomBlurOffsets,
                                  Vector4{0.0f, 1.5f / float(quarter->get_height()), 0.0f, 0.0f});
                surface.SetActive(quarter);
                surface.Clear(kOpaqueBlack);
                BlitPass(flares, quarter, blur, kBlurPass);
                surface.SetVector(blur, Properties::bloomBlurOffsets,
                                  Vector4{1.5f / float(quarter->get_width()), 0.0f, 0.0f, 0.0f});
                surface.SetActive(flares);
                surface.Clear(kOpaqueBlack);
                BlitPass(quarter, flares, blur, kBlurPass);
            }
            // Same texture twice, so this masks in place and changes nothing when there is no
            // mask.
            Vignette(flares, flares);
            BlendFlares(flares, bright);
        }
        else
        {
            // The rotation is in radians and gives the direction of the streaks: 0 gives (1, 0),
            // which is horizontal.
            const float c = std::cos(flareRotation), s = std::sin(flareRotation);
            surface.SetVector(blur, Properties::bloomBlurOffsets, Vector4{c, s, 0.0f, 0.0f});
            surface.SetVector(blur, Properties::bloomThreshold,
                              Vector4{lensFlareThreshold, 1.0f, 0.0f, 0.0f});
            // Streaks take only colour A, weighted by its alpha: a red of 0.4 with alpha 0.75
            // gives 0.3 before the intensity.
            surface.SetVector(blur, Properties::flareTint,
                              (flareColorA * flareColorA.a * lensFlareIntensity).ToVector4());
            surface.SetFloat(blur, Properties::saturation, flareSaturation);
            // The streaks start from the blurred bright parts (the flare
            // texture holds nothing of this frame yet).
            surface.DiscardContents(quarter);
            BlitPass(bright, quarter, blur, kFlareThresholdPass);
            surface.DiscardContents(flares);
            BlitPass(quarter, flares, blur, kFlareShapePass);

            const float stretch = flareStretchWidth / aspect * kTexelStep;
            surface.SetVector(blur, Properties::bloomBlurOffsets,
                              Vector4{c * stretch, s * stretch, 0.0f, 0.0f});
            RenderTexture* from = flares;
            RenderTexture* to = quarter;
            // With flareStretchWidth 2.5 the widths are 2.5, 5 and 10. The textures swap after
            // each pass, and three passes, an odd number, end in the quarter texture. An even
            // number would leave the result in the other one, and the code below would read the
            // wrong texture.
            for (float width : {1.0f, 2.0f, 4.0f})
            {
                surface.SetFloat(blur, Properties::stretchWidth, flareStretchWidth * width);
                surface.DiscardContents(to);
                BlitPass(from, to, blur, kStretchPass);
                std::swap(from, to);
            }
            // The streaks are in the quarter texture now.
            for (int32_t i = 0; i < flareBlurIterations; ++i)
            {
                // Both passes of a round use the same offsets, so the blur runs only along the
                // streak. The pair brings the result back into the quarter texture, and a count of
                // 0 leaves the streaks as they are.
                const float wider = 2.0f * flareStretchWidth / aspect * kTexelStep;
                const Vector4 offsets{c * wider, s * wider, 0.0f, 0.0f};
                surface.SetVector(blur, Properties::bloomBlurOffsets, offsets);
                surface.DiscardContents(flares);
                BlitPass(quarter, flares, blur, kBlurPass);
                surface.SetVector(blur, Properties::bloomBlurOffsets, offsets);
                surface.DiscardContents(quarter);
                BlitPass(flares, quarter, blur, kBlurPass);
            }
            // For the combined mode, ghosts are made from the finished streaks and drawn over
            // them, so both reach the bloom in the one addition below.
            if (lensFlareMode != LensFlareMode::Anamorphic)
            {
                Vignette(quarter, flares);
                BlendFlares(flares, quarter);
            }
            AddTo(1.0f, quarter, bright);
        }
        surface.ReleaseTemporary(flares);
    }

    // Must follow the flare steps, since AddTo sets the same intensity to 1 and Vignette may have
    // bound the mask as the colour buffer.
    surface.SetFloat(blend, Properties::intensity, bloomIntensity);
    surface.SetTexture(blend, Properties::colorBuffer, source);
    if (highQuality)
    {
        // The bloom is enlarged to half size first, so the final pass has a smaller step up to the
        // full picture.
        RenderTexture* upsampled = sizes.Half();
        surface.Copy(bright, upsampled);
        BlitPass(upsampled, destination, blend, finalPass);
        surface.ReleaseTemporary(upsampled);
    }
    else
        BlitPass(bright, destination, blend, finalPass);
    surface.ReleaseTemporary(quarter);
    surface.ReleaseTemporary(bright);
}

// Bloom and flares

void BloomAndFlares::ctor()
{
    // The base constructor runs first, so the defaults below replace anything it sets in the same
    // fields.
    EffectBase::ctor();
    blendMode = ScreenBlendPass::Add;
    blurSpread = 1.5f;
    alphaMaskAmount = 0.5f;
    bloomIntensity = 1.0f;
    bloomThreshold = 0.5f;
    bloomBlurIterations = 2;
    flareBlurIterations = 2;
    lensFlareMode = LensFlareMode::Anamorphic;
    flareStretchWidth = 3.5f;
    lensFlareIntensity = 1.0f;
    lensFlareThreshold = 0.3f;
    flareColorA = Color{0.4f, 0.4f, 0.8f, 0.75f};
    flareColorB = Color{0.4f, 0.8f, 0.8f, 0.75f};
    flareColorC = Color{0.8f, 0.4f, 0.8f, 0.75f};
    flareColorD = Color{0.8f, 0.4f, 0.0f, 0.75f};
}

// Seven materials are needed here, because blurring, adding, the vignette and the streaks each
// have a shader of their own.
bool BloomAndFlares::PrepareResources()
{
    VerifySupport();
    screenBlendMaterial = EnsureMaterial(screenBlendShader, screenBlendMaterial);
    lensFlareMaterial = EnsureMaterial(lensFlareShader, lensFlareMaterial);
    vignetteMaterial = EnsureMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = EnsureMaterial(separableBlurShader, separableBlurMaterial);
    addBrightMaterial = EnsureMaterial(addBrightShader, addBrightMaterial);
    anamorphicFlaresMaterial = EnsureMaterial(anamorphicFlaresShader, anamorphicFlaresMaterial);
    brightPassMaterial = EnsureMaterial(brightPassShader, brightPassMaterial);
    return SupportedOrWarned();
}

// The scale stretches what lies above the threshold: 0.5 gives 2 and 0.3 gives about 1.43. In HDR
// it stays 1. hdrThisFrame has to be set for the frame before this is called.
void BloomAndFlares::BrightFilter(float threshold, float maskAmount, RenderTexture* from,
                                  RenderTexture* to)
{
    EffectSurface& surface = GetEffectSurface();
    // Outside HDR a threshold of 1 gives an infinite scale, which the
    // shader takes as its largest value.
    const float scale = hdrThisFrame ? 1.0f : 1.0f / (1.0f - threshold);
    surface.SetVector(brightPassMaterial, Properties::bloomThreshold,
                      Vector4{threshold, scale, 0.0f, 0.0f});
    surface.SetFloat(brightPassMaterial, Properties::alphaMask, maskAmount);
    surface.Blit(from, to, brightPassMaterial, kAllPasses);
}

// The amount matters only when there is no mask. Unlike its counterpart in Bloom this has no
// in-place path, so the two textures must differ.
void BloomAndFlares::Vignette(float amount, RenderTexture* from, RenderTexture* to)
{
    EffectSurface& surface = GetEffectSurface();
    if (Alive(flareVignetteMask))
    {
        surface.SetTexture(screenBlendMaterial, Properties::colorBuffer, flareVignetteMask);
        BlitPass(from, to, screenBlendMaterial, ScreenBlendPass::MaskedVignette);
    }
    else
    {
        surface.SetFloat(vignetteMaterial, Properties::vignetteIntensity, amount);
        surface.Blit(from, to, vignetteMaterial, kAllPasses);
    }
}

// Does not mark the target as kept. The caller does that before the call.
void BloomAndFlares::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    SetFlareColors(lensFlareMaterial, {flareColorA, flareColorB, flareColorC, flareColorD},
                   lensFlareIntensity);
    GetEffectSurface().Blit(from, to, lensFlareMaterial, kAllPasses);
}

// Uses the intensity of its own material, so the blend material's intensity is left alone.
void BloomAndFlares::AddTo(float amount, RenderTexture* from, RenderTexture* to)
{
    GetEffectSurface().SetFloat(addBrightMaterial, Properties::intensity, amount);
    GetEffectSurface().Blit(from, to, addBrightMaterial, kAllPasses);
}

void BloomAndFlares::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    hdrThisFrame = DecideHDR(hdrMode, source, GetComponent<TavixEngine::Camera>(), supportsHDR);
    const int32_t finalPass = hdrThisFrame ? ScreenBlendPass::Add : blendMode;
    const BloomSizes sizes = SizesOf(source, hdrThisFrame);
    const float aspect = sizes.Aspect();
    Material* blur = separableBlurMaterial;

    RenderTexture* half = sizes.Half();
    // Three quarter-size textures serve the whole frame: this one ends up with the result, and the
    // other two pass intermediate steps back and forth.
    RenderTexture* bloom = sizes.Quarter();
    RenderTexture* second = sizes.Quarter();
    RenderTexture* third = sizes.Quarter();
    BlitPass(source, half, screenBlendMaterial, ScreenBlendPass::Downsample);
    BlitPass(half, bloom, screenBlendMaterial, ScreenBlendPass::Downsample);
    surface.ReleaseTemporary(half);

    BrightFilter(bloomThreshold, alphaMaskAmount, bloom, second);
    // The shrunken picture has been filtered into the second texture and is not needed again.
    surface.DiscardContents(bloom);
    // There is only a lower limit here, written back to the field. The bloom texture has just been
    // discarded, so at least one round has to run to fill it again.
    if (bloomBlurIterations < 1)
        bloomBlurIterations = 1;
    for (int32_t i = 0; i < bloomBlurIterations; ++i)
    {
        // Grows by half of blurSpread per round: with 1.5 it is 1.5, 2.25 and then 3.
        const float spread = (1.0f + float(i) * 0.5f) * blurSpread;
        // The filtered light starts in the second texture. From the second round on, the input is
        // the result of the round before.
        RenderTexture* from = i == 0 ? second : bloom;
        surface.SetVector(blur, Properties::separableBlurOffsets,
                          Vector4{0.0f, spread * kTexelStep, 0.0f, 0.0f});
        surface.Blit(from, third, blur, kAllPasses);
        surface.DiscardContents(from);
        surface.SetVector(blur, Properties::separableBlurOffsets,
                          Vector4{spread / aspect * kTexelStep, 0.0f, 0.0f, 0.0f});
        surface.Blit(third, bloom, blur, kAllPasses);
        surface.DiscardContents(third);
    }

    // A flag switches the flares on here, where Bloom looks at the intensity.
    if (lensFlares)
    {
        // The flares are added to what a texture holds, so that texture is
        // kept (not discarded) before they are drawn into it.
        if (lensFlareMode == LensFlareMode::Ghosting)
        {
            // The mask amount is 0 for flares, while the bloom itself uses alphaMaskAmount.
            BrightFilter(lensFlareThreshold, 0.0f, bloom, third);
            Vignette(0.975f, third, second);
            surface.DiscardContents(third);
            surface.MarkRestoreExpected(bloom);
            BlendFlares(second, bloom);
        }
        else
        {
            Material* m = anamorphicFlaresMaterial;
            surface.SetVector(
                m, Properties::bloomThreshold,
                Vector4{lensFlareThreshold, 1.0f / (1.0f - lensFlareThreshold), 0.0f, 0.0f});
            surface.SetVector(m, Properties::flareTint,
                              (flareColorA * flareColorA.a * lensFlareIntensity).ToVector4());
            // The third texture still holds the last vertical blur.
            BlitPass(third, second, m, kFlareThresholdPass);
            surface.DiscardContents(third);
            BlitPass(second, third, m, kFlareShapePass);
            surface.DiscardContents(second);
            surface.SetVector(m, Properties::separableBlurOffsets,
                              Vector4{blurSpread / aspect * kTexelStep, 0.0f, 0.0f, 0.0f});
            RenderTexture* from = third;
            RenderTexture* to = second;
            // As in Bloom, three swaps bring the streaks into the texture that the blur rounds
            // start from, so the number of widths has to stay odd.
            for (float width : {1.0f, 2.0f, 4.0f})
            {
                surface.SetFloat(m, Properties::stretchWidth, flareStretchWidth * width);
                BlitPass(from, to, m, kStretchPass);
                surface.DiscardContents(from);
                std::swap(from, to);
            }
            // The streaks are in the second texture now.
            for (int32_t i = 0; i < flareBlurIterations; ++i)
            {
                // Both passes are horizontal, since these streaks have no rotation. With a width
                // of 3.5 at 16:9 the step is about 3.94 texels of 512.
                const Vector4 offsets{2.0f * flareStretchWidth / aspect * kTexelStep, 0.0f, 0.0f,
                                      0.0f};
                surface.SetVector(blur, Properties::separableBlurOffsets, offsets);
                surface.Blit(second, third, blur, kAllPasses);
                surface.DiscardContents(second);
                surface.SetVector(blur, Properties::separableBlurOffsets, offsets);
                surface.Blit(third, second, blur, kAllPasses);
                surface.DiscardContents(third);
            }
            if (lensFlareMode != LensFlareMode::Anamorphic)
            {
                Vignette(1.0f, second, third);
                // The streaks have to survive under the ghosts drawn next.
                surface.MarkRestoreExpected(second);
                BlendFlares(third, second);
                surface.DiscardContents(third);
            }
            AddTo(1.0f, second, bloom);
        }
        surface.DiscardContents(second);
    }

    surface.SetFloat(screenBlendMaterial, Properties::intensity, bloomIntensity);
    // Bound after the flares, because Vignette may have left the mask in this slot.
    surface.SetTexture(screenBlendMaterial, Properties::colorBuffer, source);
    BlitPass(bloom, destination, screenBlendMaterial, finalPass);
    surface.ReleaseTemporary(bloom);
    surface.ReleaseTemporary(second);
    surface.ReleaseTemporary(third);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Bloom, "Game.ImageEffects",
                                 "Game.ImageEffects", "Bloom", BLOOM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::BloomAndFlares, "Game.ImageEffects",
                                 "Game.ImageEffects", "BloomAndFlares", BLOOM_AND_FLARES_MEMBERS);
