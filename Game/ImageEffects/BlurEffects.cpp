/*
 * Draws three blur-based picture effects, each shrinking the source into a temporary, blurring it
 * by repeated passes and writing the result to the destination. The two optimized effects keep a
 * material per instance and share TwoPasses for their blur rounds, while Blur draws four-tap blits
 * with one static material. Temporaries change hands as the blur proceeds: a new one is drawn from
 * the old, the old one is released, and the last is released after the final draw. Shader values
 * are set before the blit that uses them, because each round overwrites the same parameters.
 */
#include "Game/ImageEffects/BlurEffects.h"

#include <algorithm>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ImageEffects
{
using TavixEngine::FilterMode;
using TavixEngine::Vector2;
using TavixEngine::Vector4;

namespace
{
// A bilinear temporary of the size (at least one pixel a side) and format.
RenderTexture* BilinearTemporary(int32_t width, int32_t height, RenderTextureFormat format)
{
    RenderTexture* texture = TemporaryOfAtLeastOnePixel(width, height, format);
    texture->set_filterMode(FilterMode::Bilinear);
    return texture;
}

// Two passes from texture into new temporaries of its size, each replacing it.
RenderTexture* TwoPasses(RenderTexture* texture, int32_t width, int32_t height,
                         RenderTextureFormat format, Material* material, int32_t first,
                         int32_t second)
{
    // Takes over the texture passed in and releases it, so a caller must go on with the returned
    // texture alone and release that one itself.
    EffectSurface& surface = GetEffectSurface();
    for (int32_t pass : {first, second})
    {
        RenderTexture* next = BilinearTemporary(width, height, format);
        BlitPass(texture, next, material, pass);
        // Released only after the blit has read it; the next pass then reads what this one wrote.
        surface.ReleaseTemporary(texture);
        texture = next;
    }
    return texture;
}
}  // namespace

// Bloom (optimized)

void BloomOptimized::ctor()
{
    EffectBase::ctor();
    threshold = 0.25f;
    intensity = 0.75f;
    blurSize = 1.0f;
    resolution = 0;
    blurIterations = 1;
    blurType = 0;
}

bool BloomOptimized::PrepareResources()
{
    VerifySupport();
    fastBloomMaterial = EnsureMaterial(fastBloomShader, fastBloomMaterial);
    return SupportedOrWarned();
}

void BloomOptimized::OnDisable()
{
    DestroyIfAlive(fastBloomMaterial);
}

void BloomOptimized::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    Material* m = fastBloomMaterial;
    // The offset is halved at quarter size, so offset times divider is the same for both
    // resolutions: with blurSize 1, 0.5 * 4 and 1 * 2 both give 2.
    const float scale = resolution == 0 ? 0.5f : 1.0f;
    surface.SetVector(m, Properties::parameters,
                      Vector4{blurSize * scale, 0.0f, threshold, intensity});
    source->set_filterMode(FilterMode::Bilinear);
    // A 1920x1080 source becomes 480x270 at resolution 0 and 960x540 otherwise. A side that
    // divides to 0 is raised to one pixel by BilinearTemporary.
    const int32_t divider = resolution == 0 ? 4 : 2;
    const int32_t width = source->get_width() / divider;
    const int32_t height = source->get_height() / divider;
    const RenderTextureFormat format = source->get_format();
    RenderTexture* blurred = BilinearTemporary(width, height, format);
    BlitPass(source, blurred, m, 1);
    const int32_t first = blurType == 0 ? 2 : 4;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // The offset widens by one each round: 0.5, 1.5, 2.5 for blurSize 1 at resolution 0.
        // Threshold and intensity are sent again because the whole vector is replaced, and the
        // composite after the loop still uses it.
        surface.SetVector(m, Properties::parameters,
                          Vector4{float(i) + blurSize * scale, 0.0f, threshold, intensity});
        blurred = TwoPasses(blurred, width, height, format, m, first, first + 1);
    }
    // Bound before the composite and released after it, since pass 0 combines it with source. With
    // blurIterations at 0 this is the unblurred bright copy.
    surface.SetTexture(m, Properties::bloomTexture, blurred);
    BlitPass(source, destination, m, 0);
    surface.ReleaseTemporary(blurred);
}

// Blur (optimized)

void BlurOptimized::ctor()
{
    EffectBase::ctor();
    downsample = 1;
    blurSize = 3.0f;
    blurIterations = 2;
    blurType = 0;
}

bool BlurOptimized::PrepareResources()
{
    VerifySupport();
    blurMaterial = EnsureMaterial(blurShader, blurMaterial);
    return SupportedOrWarned();
}

void BlurOptimized::OnDisable()
{
    DestroyIfAlive(blurMaterial);
}

void BlurOptimized::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    Material* m = blurMaterial;
    // The mask keeps the shift within the 32 bits of the int, so 33 acts as 1. A downsample of 1
    // gives a scale of 0.5, and 2 gives 0.25.
    const float scale = 1.0f / float(1 << (downsample & 31));
    surface.SetVector(m, Properties::parameters,
                      Vector4{blurSize * scale, -blurSize * scale, 0.0f, 0.0f});
    source->set_filterMode(FilterMode::Bilinear);
    const int32_t width = source->get_width() >> (downsample & 31);
    const int32_t height = source->get_height() >> (downsample & 31);
    const RenderTextureFormat format = source->get_format();
    RenderTexture* blurred = BilinearTemporary(width, height, format);
    BlitPass(source, blurred, m, 0);
    const int32_t first = blurType == 0 ? 1 : 3;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // With the constructor's values (blurSize 3, downsample 1) the two rounds use 1.5 and then
        // 2.5. Both signs of the offset are sent.
        const float offset = blurSize * scale + float(i);
        surface.SetVector(m, Properties::parameters, Vector4{offset, -offset, 0.0f, 0.0f});
        blurred = TwoPasses(blurred, width, height, format, m, first, first + 1);
    }
    surface.Copy(blurred, destination);
    surface.ReleaseTemporary(blurred);
}

// Blur

Material* Blur::s_Material = nullptr;

void Blur::ctor()
{
    iterations = 3;
    blurSpread = 0.6f;
}

// Creates the material on first use and again after an OnDisable has destroyed it, so callers
// should ask here each time and not keep the pointer.
Material* Blur::GetMaterial()
{
    if (!Alive(s_Material))
    {
        s_Material = GetEffectSurface().NewMaterial(blurShader);
        s_Material->set_hideFlags(kHideFlagsDontSave);
    }
    return s_Material;
}

void Blur::OnDisable()
{
    DestroyIfAlive(s_Material);
}

void Blur::Start()
{
    // The order matters: GetMaterial builds from blurShader, so it is reached only once the shader
    // is known to be alive.
    if (!TavixEngine::SystemInfo::get_supportsImageEffects() || !Alive(blurShader) ||
        !GetMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
}

void Blur::FourTapCone(RenderTexture* from, RenderTexture* to, int32_t iteration)
{
    // The taps move outward each round: a blurSpread of 0.6 gives 0.5, 1.1 and 1.7 for iterations
    // 0 to 2. The 0.5 keeps the first round's taps apart, where the iteration term is zero.
    const float o = float(iteration) * blurSpread + 0.5f;
    auto* offsets = System::ArrayOf<Vector2>::New(4);
    offsets->Data()[0] = Vector2{-o, -o};
    offsets->Data()[1] = Vector2{-o, o};
    offsets->Data()[2] = Vector2{o, o};
    offsets->Data()[3] = Vector2{o, -o};
    GetEffectSurface().BlitMultiTap(from, to, GetMaterial(), offsets);
}

void Blur::DownSample4x(RenderTexture* from, RenderTexture* to)
{
    // Uses the same material as the cones but a fixed offset of one, so blurSpread has no effect
    // on this step.
    auto* offsets = System::ArrayOf<Vector2>::New(4);
    offsets->Data()[0] = Vector2{-1.0f, -1.0f};
    offsets->Data()[1] = Vector2{-1.0f, 1.0f};
    offsets->Data()[2] = Vector2{1.0f, 1.0f};
    offsets->Data()[3] = Vector2{1.0f, -1.0f};
    GetEffectSurface().BlitMultiTap(from, to, GetMaterial(), offsets);
}

void Blur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // This effect calls GetTemporary directly, so the one-pixel minimum is applied here: a side of
    // 3 would otherwise divide to 0.
    const int32_t width = std::max(source->get_width() / 4, 1);
    const int32_t height = std::max(source->get_height() / 4, 1);
    RenderTexture* blurred = surface.GetTemporary(width, height, 0, kDefaultFormat);
    DownSample4x(source, blurred);
    // With iterations at 0 the loop is skipped and the plain quarter-size copy is stretched to the
    // destination.
    for (int32_t i = 0; i < iterations; ++i)
    {
        RenderTexture* next = surface.GetTemporary(width, height, 0, kDefaultFormat);
        FourTapCone(blurred, next, i);
        surface.ReleaseTemporary(blurred);
        blurred = next;
    }
    surface.Copy(blurred, destination);
    surface.ReleaseTemporary(blurred);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::BloomOptimized, "Game.ImageEffects",
                                 "Game.ImageEffects", "BloomOptimized", BLOOM_OPTIMIZED_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::BlurOptimized, "Game.ImageEffects",
                                 "Game.ImageEffects", "BlurOptimized", BLUR_OPTIMIZED_MEMBERS);

// BLUR_MEMBERS lists Start, OnDisable and OnRenderImage as methods; GetMaterial, FourTapCone and
// DownSample4x are left out and are called from C++ here.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Blur, "Game.ImageEffects", "Game.ImageEffects",
                                 "Blur", BLUR_MEMBERS);
