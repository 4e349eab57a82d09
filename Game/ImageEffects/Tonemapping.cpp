/*
 * Draws a frame through one pass of the tonemapping shader, chosen by type. Types 0, 2, 3 and 4
 * need a single blit, and type 1 first bakes the remap curve into a texture. Other types copy the
 * picture into a square, shrink it through a chain of temporaries and feed the last one into the
 * texture rt. That texture outlives the frame and carries the adaptation, until OnDisable destroys
 * it and the next adaptive frame starts afresh. The material and the curve texture come from
 * PrepareResources, so OnRenderImage goes on only after PreparedOrCopied has answered true.
 */
#include "Game/ImageEffects/Tonemapping.h"

#include <cmath>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ImageEffects
{
using TavixEngine::Keyframe;
using TavixEngine::Vector4;

namespace
{
constexpr RenderTextureFormat kTwoChannelHalf = RenderTextureFormat(13);
// The floor for the exposure, the adaptation speed and the middle grey. Zero and negative values
// are raised to it before they are handed to the shader.
constexpr float kSmallest = 0.001f;

// Pass of each fixed operator (types 0 to 4; type 1 is the curve).
constexpr int32_t kFixedPasses[5] = {6, 4, 5, 8, 7};
// These are positions in the shader, so they have to follow the order of its passes. An adaptive
// frame runs measure, then reduce for type 6, then one of the two adapt passes, then the final
// pass of its type.
constexpr int32_t kAdaptivePass = 0;
constexpr int32_t kMeasurePass = 1;
constexpr int32_t kAdaptPass = 2;
constexpr int32_t kFreshAdaptPass = 3;
constexpr int32_t kReducePass = 9;
constexpr int32_t kAdaptiveFilmicPass = 10;
}  // namespace

void Tonemapping::ctor()
{
    EffectBase::ctor();
    // Type 3 is a fixed operator, so a new effect needs neither the curve texture nor the
    // adaptation texture until its type is changed.
    type = 3;
    adaptiveTextureSize = 256;
    exposureAdjustment = 1.5f;
    middleGrey = 0.4f;
    white = 2.0f;
    adaptionSpeed = 1.5f;
    validRenderTextureFormat = true;
    // A starting value only: CreateInternalRenderTexture chooses the format again whenever it
    // makes the texture.
    rtFormat = kHDRFormat;
}

bool Tonemapping::PrepareResources()
{
    VerifySupport(false, true);
    tonemapMaterial = EnsureMaterial(tonemapper, tonemapMaterial);
    // The curve texture is made only once type 1 is chosen, and again if it was destroyed.
    // UpdateCurve writes to it without a check, so this has to run first.
    if (!Alive(curveTex) && type == 1)
    {
        // One texel for each of the 256 samples of the curve, in a single row.
        curveTex =
            New<TavixEngine::Texture2D>(256, 1, TavixEngine::TextureFormat::ARGB32, false, true);
        curveTex->set_filterMode(TavixEngine::FilterMode::Bilinear);
        // With clamping, a lookup past the last texel keeps the curve's end value instead of
        // wrapping round to its start.
        curveTex->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
        curveTex->set_hideFlags(kHideFlagsDontSave);
    }
    return SupportedOrWarned();
}

float Tonemapping::UpdateCurve()
{
    float range = 1.0f;
    // The replacement is stored in the field, so later frames find two keys and do not come here
    // again.
    if (remapCurve == nullptr || remapCurve->get_length() < 1)
    {
        auto* keys = System::ArrayOf<Keyframe>::New(2);
        keys->Data()[0] = Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
        keys->Data()[1] = Keyframe{2.0f, 1.0f, 0.0f, 0.0f};
        remapCurve = New<TavixEngine::AnimationCurve>(keys);
    }
    // The range is the time of the last key, so for the default keys it is 2.
    if (remapCurve->get_length() > 0)
        range = remapCurve->get_Item(remapCurve->get_length() - 1).time;
    for (float i = 0.0f; i <= 1.0f; i += 1.0f / 255.0f)
    {
        // The position is stretched over the range: with a range of 2, i = 0.5 reads the curve at
        // time 1. The caller hands the returned 0.5 to the shader as the scale.
        const float c = remapCurve->Evaluate(i * range);
        curveTex->SetPixel(int32_t(std::floor(i * 255.0f)), 0, TavixEngine::Color{c, c, c, 1.0f});
    }
    // The pixels set above reach the graphics texture only with this call.
    curveTex->Apply();
    return 1.0f / range;
}

bool Tonemapping::CreateInternalRenderTexture()
{
    // An existing texture is left alone, because it holds the adaptation of the frames before.
    if (Alive(rt))
        return false;
    // The format chosen here also serves the measuring square and its chain, so all of them match
    // the adaptation texture.
    rtFormat = TavixEngine::SystemInfo::SupportsRenderTextureFormat(kTwoChannelHalf)
                   ? kTwoChannelHalf
                   : kHDRFormat;
    rt = GetEffectSurface().NewRenderTexture(1, 1, 0, rtFormat);
    rt->set_hideFlags(kHideFlagsDontSave);
    return true;
}

void Tonemapping::OnDisable()
{
    DestroyIfAlive(rt);
    // With the pointer cleared, the next adaptive frame makes a new texture and starts from the
    // picture it sees, not from an old luminance.
    rt = nullptr;
    DestroyIfAlive(tonemapMaterial);
    tonemapMaterial = nullptr;
    DestroyIfAlive(curveTex);
    curveTex = nullptr;
}

void Tonemapping::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    Material* m = tonemapMaterial;
    exposureAdjustment = TavixEngine::Mathf::Max(exposureAdjustment, kSmallest);
    if (type == 0 || type == 2 || type == 3 || type == 4)
    {
        // Type 4 takes half the exposure, so the default 1.5 reaches the shader as 0.75. The field
        // itself is not halved.
        surface.SetFloat(m, Properties::exposureAdjustment,
                         type == 4 ? exposureAdjustment * 0.5f : exposureAdjustment);
        BlitPass(source, destination, m, kFixedPasses[type]);
        return;
    }
    if (type == 1)
    {
        // The curve is baked again on each frame of this type, so an edit to its keys shows on the
        // next one.
        surface.SetFloat(m, Properties::rangeScale, UpdateCurve());
        surface.SetTexture(m, Properties::curveTexture, curveTex);
        BlitPass(source, destination, m, kFixedPasses[1]);
        return;
    }

    // This goes before the temporaries because it settles rtFormat, which they are made with.
    const bool fresh = CreateInternalRenderTexture();
    // A size below 2 would make no measuring texture (or take the logarithm
    // of nothing): it is measured as 2.
    const int32_t size = std::max(adaptiveTextureSize, 2);
    RenderTexture* square = surface.GetTemporary(size, size, 0, rtFormat);
    surface.Copy(source, square);
    // The logarithm is truncated: 256 gives 8 textures, and 300 gives 8 as well, with 300 >> 8 = 1
    // as the last side. The smallest size, 2, gives 1, so the chain has at least one texture.
    const int32_t count = int32_t(float(std::log2(double(square->get_width()))));
    auto* chain = System::ArrayOf<RenderTexture*>::New(count);
    for (int32_t k = 0; k < count; ++k)
        (*chain)[k] =
            surface.GetTemporary(std::max(square->get_width() >> (k + 1), 1),
                                 std::max(square->get_width() >> (k + 1), 1), 0, rtFormat);
    BlitPass(square, (*chain)[0], m, kMeasurePass);
    for (int32_t k = 0; k + 1 < count; ++k)
    {
        // Type 6 shrinks with a pass of the shader and type 5 with plain copies.
        if (type == 6)
            BlitPass((*chain)[k], (*chain)[k + 1], m, kReducePass);
        else if (type == 5)
            surface.Copy((*chain)[k], (*chain)[k + 1]);
        else
            break;
    }
    RenderTexture* luminance = (*chain)[count - 1];

    adaptionSpeed = TavixEngine::Mathf::Max(adaptionSpeed, kSmallest);
    surface.SetFloat(m, Properties::adaptionSpeed, adaptionSpeed);
    // The adaptation blends into what the texture held before, so its old content is announced as
    // wanted just ahead of the draw.
    surface.MarkRestoreExpected(rt);
    // A texture made in this frame has no earlier luminance to adapt from, so it gets a pass of
    // its own.
    BlitPass(luminance, rt, m, fresh ? kFreshAdaptPass : kAdaptPass);

    middleGrey = TavixEngine::Mathf::Max(middleGrey, kSmallest);
    // The last component carries the white point squared: the default 2 goes in as 4.
    surface.SetVector(m, Properties::hdrParameters,
                      Vector4{middleGrey, middleGrey, middleGrey, white * white});
    surface.SetTexture(m, Properties::smallTexture, rt);
    if (type == 6)
        BlitPass(source, destination, m, kAdaptiveFilmicPass);
    else if (type == 5)
        BlitPass(source, destination, m, kAdaptivePass);
    else
    {
        TavixEngine::Debug::LogError(
            System::String::New("No valid adaptive tonemapper type found!"));
        surface.Copy(source, destination);
    }
    // No adaptive branch returns early, so the temporaries are given back after the error case
    // too.
    for (int32_t k = 0; k < count; ++k)
        surface.ReleaseTemporary((*chain)[k]);
    surface.ReleaseTemporary(square);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Tonemapping, "Game.ImageEffects",
                                 "Game.ImageEffects", "Tonemapping", TONEMAPPING_MEMBERS);
