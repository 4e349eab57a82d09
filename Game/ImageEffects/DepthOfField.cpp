/*
 * Blurs the camera picture according to each pixel's distance from a focal plane. OnRenderImage
 * settles the parameters for the frame, has WriteCoc store the blur amount in the source itself,
 * and then takes one of two routes: a disc blur at full or half size, or Splat, which collects
 * points in a compute buffer and draws them as bokeh shapes. internalBlurWidth is computed anew
 * each frame and read by all the later steps, so it must be set before any of them. The blur
 * offsets live on the shared material and have to be set again before each pass that needs other
 * values.
 */
#include "Game/ImageEffects/DepthOfFieldEffects.h"
#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::Mathf;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

namespace
{
// Plain integers handed to the surface: the topology of the indirect draw and the kinds of the two
// compute buffers.
constexpr int32_t kPointTopology = 5;
constexpr int32_t kIndirectArguments = 256;
constexpr int32_t kAppend = 2;

// Keeps the format of its input, so a high-range picture is not cut down on the way; the shift
// rounds odd sizes down, 1921 to 960.
RenderTexture* HalfOf(RenderTexture* texture)
{
    return TemporaryOfAtLeastOnePixel(texture->get_width() >> 1, texture->get_height() >> 1,
                                      texture->get_format());
}
}  // namespace

void DepthOfField::ctor()
{
    EffectBase::ctor();
    visualizeFocus = false;
    focalLength = 10.0f;
    focalSize = 0.05f;
    aperture = 11.5f;
    maxBlurSize = 2.0f;
    highResolution = false;
    blurType = 0;
    blurSampleCount = 2;
    nearBlur = false;
    foregroundOverlap = 1.0f;
    dx11BokehThreshold = 0.5f;
    dx11SpawnHeuristic = 0.0875f;
    dx11BokehScale = 1.2f;
    dx11BokehIntensity = 2.5f;
    // This and internalBlurWidth are only starting values; OnRenderImage overwrites both before a
    // pass reads them.
    focalDistance01 = 10.0f;
    internalBlurWidth = 1.0f;
}

bool DepthOfField::PrepareResources()
{
    VerifySupport(true);
    dofHdrMaterial = EnsureMaterial(dofHdrShader, dofHdrMaterial);
    // The compute route is set up only when it is chosen and supported. Without support,
    // dx11bokehMaterial is not made and OnRenderImage falls through to the disc blur, even with a
    // blurType of 1.
    if (supportsCompute && blurType == 1)
    {
        dx11bokehMaterial = EnsureMaterial(dx11BokehShader, dx11bokehMaterial);
        CreateComputeResources();
    }
    return SupportedOrWarned();
}

void DepthOfField::OnEnable()
{
    EffectBase::OnEnable();
    // The blur amount is derived from scene depth, so the camera has to be asked to render a depth
    // texture.
    AddDepthTextureBits(GetComponent<TavixEngine::Camera>(),
                        int32_t(TavixEngine::DepthTextureMode::Depth));
}

void DepthOfField::OnDisable()
{
    // Compute buffers are not freed with the materials and need an explicit release.
    ReleaseComputeResources();
    DestroyIfAlive(dofHdrMaterial);
    dofHdrMaterial = nullptr;
    DestroyIfAlive(dx11bokehMaterial);
    dx11bokehMaterial = nullptr;
}

void DepthOfField::CreateComputeResources()
{
    EffectSurface& surface = GetEffectSurface();
    if (cbDrawArgs == nullptr)
    {
        // One record of 16 bytes, four 32-bit integers: vertex count, instance count, first vertex
        // and first instance. The vertex count starts at 0 and is filled in on the GPU by
        // DrawPoints, so 300 collected points turn the record into 300, 1, 0, 0.
        cbDrawArgs = surface.NewComputeBuffer(1, 16, kIndirectArguments);
        auto* arguments = System::ArrayOf<int32_t>::New(4);
        (*arguments)[0] = 0;
        (*arguments)[1] = 1;
        (*arguments)[2] = 0;
        (*arguments)[3] = 0;
        surface.SetBufferData(cbDrawArgs, arguments);
    }
    // Each buffer has its own null test, so repeated preparation neither leaks a buffer nor makes
    // a second one.
    if (cbPoints == nullptr)
        cbPoints = surface.NewComputeBuffer(kMaxPoints, kPointStride, kAppend);
}

void DepthOfField::ReleaseComputeResources()
{
    EffectSurface& surface = GetEffectSurface();
    // The loop goes over the addresses of the fields so that it can null them too;
    // CreateComputeResources tests for null and would otherwise keep a released buffer.
    for (TavixEngine::ComputeBuffer** buffer : {&cbDrawArgs, &cbPoints})
    {
        if (*buffer != nullptr)
            surface.ReleaseBuffer(*buffer);
        *buffer = nullptr;
    }
}

// Maps a distance to 0 at the near plane and 1 at the far plane. With planes at 0.3 and 1000, a
// distance of 10 puts the point 9.7 in front of the camera, and 9.7 / 999.7 is about 0.0097.
float DepthOfField::FocalDistance01(float worldDistance)
{
    auto* camera = GetComponent<TavixEngine::Camera>();
    TavixEngine::Transform* transform = camera->get_transform();
    const Vector3 at = transform->get_position() +
                       transform->get_forward() * (worldDistance - camera->get_nearClipPlane());
    return camera->WorldToViewportPoint(at).z /
           (camera->get_farClipPlane() - camera->get_nearClipPlane());
}

void DepthOfField::WriteCoc(RenderTexture* fromTo, bool fgDilate)
{
    EffectSurface& surface = GetEffectSurface();
    Material* m = dofHdrMaterial;
    // The material keeps its bindings between frames, and Splat leaves a foreground texture bound
    // that it has already released, so the slot is emptied first.
    surface.SetTexture(m, Properties::foregroundOverlap, nullptr);
    // Lets the blur of near objects reach past their outlines: the foreground amount is extracted
    // at half size, blurred down and then across, and merged back in pass 13. Without near blur,
    // pass 0 writes the amount directly.
    if (nearBlur && fgDilate)
    {
        const float o = internalBlurWidth * foregroundOverlap;
        RenderTexture* a = HalfOf(fromTo);
        BlitPass(fromTo, a, m, 4);
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, o, 0.0f, o});
        RenderTexture* b = HalfOf(fromTo);
        BlitPass(a, b, m, 2);
        surface.ReleaseTemporary(a);
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{o, 0.0f, 0.0f, o});
        // a was released above and is taken again, so no more than two half-size textures are held
        // at once.
        a = HalfOf(fromTo);
        BlitPass(b, a, m, 2);
        surface.ReleaseTemporary(b);
        surface.SetTexture(m, Properties::foregroundOverlap, a);
        // fromTo is the target here, yet the picture in it is still needed by the later blur
        // passes, so its contents must be kept.
        surface.MarkRestoreExpected(fromTo);
        BlitOntoItself(fromTo, m, 13);
        surface.ReleaseTemporary(a);
        return;
    }
    surface.MarkRestoreExpected(fromTo);
    BlitOntoItself(fromTo, m, 0);
}

void DepthOfField::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    auto* camera = GetComponent<TavixEngine::Camera>();
    // The public settings themselves are clamped, so a script reads back the corrected values.
    aperture = Mathf::Max(aperture, 0.0f);
    maxBlurSize = Mathf::Max(maxBlurSize, 0.1f);
    focalSize = Mathf::Clamp(focalSize, 0.0f, 2.0f);
    // Starting again from maxBlurSize each frame keeps the doubling further down from piling up.
    internalBlurWidth = Mathf::Max(maxBlurSize, 0.0f);
    // A live focalTransform takes precedence over focalLength and lets the focus follow an object.
    focalDistance01 = Alive(focalTransform)
                          ? camera->WorldToViewportPoint(focalTransform->get_position()).z /
                                camera->get_farClipPlane()
                          : FocalDistance01(focalLength);
    Material* m = dofHdrMaterial;
    // The aperture is scaled by a tenth on its way to the shader, so the default of 11.5 arrives
    // as 1.15.
    surface.SetVector(m, Properties::curveParameters,
                      Vector4{1.0f, focalSize, aperture / 10.0f, focalDistance01});

    if (visualizeFocus)
    {
        WriteCoc(source, true);
        BlitPass(source, destination, m, 16);
        return;
    }
    // Leaves before the high-resolution doubling below, so Splat works with the plain blur width.
    if (blurType == 1 && Alive(dx11bokehMaterial))
    {
        Splat(source, destination);
        return;
    }

    source->set_filterMode(TavixEngine::FilterMode::Bilinear);
    // Must come before WriteCoc, whose foreground blur uses the width too: a maxBlurSize of 2
    // gives 4 for both.
    if (highResolution)
        internalBlurWidth *= 2.0f;
    WriteCoc(source, true);
    RenderTexture* low = HalfOf(source);
    RenderTexture* lower = HalfOf(source);
    // blurSampleCount picks the blur pass here and the combining pass below. A count of 2 uses 17
    // and then 18, 1 uses 17 and then 12, and any other value 11 and then 12.
    const int32_t blurPass = blurSampleCount == 1 || blurSampleCount == 2 ? 17 : 11;
    const float w = internalBlurWidth;
    if (highResolution)
    {
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, w, 0.025f, w});
        BlitPass(source, destination, m, blurPass);
    }
    else
    {
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, w, 0.1f, w});
        BlitPass(source, low, m, 6);
        BlitPass(low, lower, m, blurPass);
        surface.SetTexture(m, Properties::lowResolution, lower);
        // WriteCoc may have bound its foreground texture, which is released by now, so the binding
        // is removed before the final pass.
        surface.SetTexture(m, Properties::foregroundOverlap, nullptr);
        // Converts the width from texels of the small texture to those of the source: 1920 / 960 *
        // 2 gives 4.
        const float scale = float(source->get_width()) / float(lower->get_width()) * w;
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{scale, scale, scale, scale});
        BlitPass(source, destination, m, blurSampleCount == 2 ? 18 : 12);
    }
    surface.ReleaseTemporary(low);
    surface.ReleaseTemporary(lower);
}

// The threshold is clamped only in the value sent, so the public field keeps what was set. A null
// mask means that near blur is off.
void DepthOfField::SetBokehParameters(RenderTexture* blurred, RenderTexture* mask)
{
    EffectSurface& surface = GetEffectSurface();
    Material* b = dx11bokehMaterial;
    surface.SetTexture(b, Properties::blurredColor, blurred);
    surface.SetFloat(b, Properties::spawnHeuristic, dx11SpawnHeuristic);
    surface.SetVector(b, Properties::bokehParameters,
                      Vector4{dx11BokehScale, dx11BokehIntensity,
                              Mathf::Clamp(dx11BokehThreshold, 0.005f, 4.0f), internalBlurWidth});
    surface.SetTexture(b, Properties::foregroundCocMask, mask);
}

void DepthOfField::DrawPoints(RenderTexture* target, float width, float height, int32_t pass)
{
    EffectSurface& surface = GetEffectSurface();
    Material* b = dx11bokehMaterial;
    surface.SetActive(target);
    // Copies the number of appended points into the first integer of the draw arguments, so the
    // CPU never has to read the count back and wait for the GPU.
    surface.CopyCount(cbPoints, cbDrawArgs, 0);
    surface.SetBuffer(b, Properties::pointBuffer, cbPoints);
    surface.SetTexture(b, Properties::mainTexture, dx11BokehTexture);
    surface.SetVector(b, Properties::screen,
                      Vector4{1.0f / width, 1.0f / height, internalBlurWidth, 0.0f});
    // Comes after all the property calls, because activating the pass is what applies them to the
    // draw that follows.
    surface.SetPass(b, pass);
    surface.DrawProceduralIndirect(kPointTopology, cbDrawArgs, 0);
}

void DepthOfField::Splat(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    Material* m = dofHdrMaterial;
    Material* b = dx11bokehMaterial;
    const int32_t width = source->get_width(), height = source->get_height();
    // Blurs in two passes, down into to and across into back. back may be the same texture as
    // from, as in every call below, but to has to differ from both, and its contents are lost.
    auto spread =
        [&](RenderTexture* from, RenderTexture* to, RenderTexture* back, int32_t pass, float o)
    {
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, o, 0.0f, o});
        BlitPass(from, to, m, pass);
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{o, 0.0f, 0.0f, o});
        BlitPass(to, back, m, pass);
    };
    if (highResolution)
    {
        internalBlurWidth = Mathf::Max(internalBlurWidth, 0.1f);
        const float w = internalBlurWidth;
        const float o = w * foregroundOverlap;
        RenderTexture* full = TemporaryOfAtLeastOnePixel(width, height, source->get_format());
        RenderTexture* result = TemporaryOfAtLeastOnePixel(width, height, source->get_format());
        // No dilation here, because this route extracts and spreads the foreground itself.
        WriteCoc(source, false);
        RenderTexture* blurred = HalfOf(source);
        RenderTexture* mask = HalfOf(source);
        BlitPass(source, blurred, m, 15);
        // mask is merely scratch space at this point and gets its real contents afterwards, so the
        // two steps cannot be swapped.
        spread(blurred, mask, blurred, 19, 1.5f);
        if (nearBlur)
            BlitPass(source, mask, m, 4);
        SetBokehParameters(blurred, nearBlur ? mask : nullptr);
        // While this pass writes full, its shader appends points to cbPoints. The write target is
        // cleared before DrawPoints, since a buffer cannot be bound for writing and reading at
        // once.
        surface.SetRandomWriteTarget(1, cbPoints);
        BlitPass(source, full, b, 0);
        surface.ClearRandomWriteTargets();
        if (nearBlur)
        {
            // Now blurred serves as scratch space, which is possible because the point pass has
            // already sampled it.
            spread(mask, blurred, mask, 2, o);
            BlitPass(mask, full, m, 3);
        }
        BlitPass(full, result, m, 20);
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{w, 0.0f, 0.0f, w});
        // The source doubles as the intermediate texture of the two-way blur, so from here on it
        // no longer holds the camera picture.
        BlitPass(full, source, m, 5);
        surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, w, 0.0f, w});
        BlitPass(source, result, m, 21);
        DrawPoints(result, float(width), float(height), 2);
        surface.Copy(result, destination);
        surface.ReleaseTemporary(result);
        surface.ReleaseTemporary(blurred);
        surface.ReleaseTemporary(mask);
        surface.ReleaseTemporary(full);
        return;
    }
    RenderTexture* half = HalfOf(source);
    RenderTexture* result = HalfOf(source);
    const float w = internalBlurWidth;
    const float o = w * foregroundOverlap;
    WriteCoc(source, false);
    source->set_filterMode(TavixEngine::FilterMode::Bilinear);
    BlitPass(source, half, m, 6);
    // Half of a half: a source of 1920 x 1080 gives 480 x 270 for the blurred colour that the
    // point pass compares against.
    RenderTexture* blurred = HalfOf(half);
    RenderTexture* other = HalfOf(half);
    BlitPass(half, blurred, m, 15);
    spread(blurred, other, blurred, 19, 1.5f);
    RenderTexture* foreground = nullptr;
    if (nearBlur)
    {
        foreground = HalfOf(source);
        BlitPass(source, foreground, m, 4);
    }
    SetBokehParameters(blurred, foreground);
    surface.SetRandomWriteTarget(1, cbPoints);
    BlitPass(half, result, b, 0);
    surface.ClearRandomWriteTargets();
    surface.ReleaseTemporary(blurred);
    surface.ReleaseTemporary(other);
    if (nearBlur)
    {
        // half can be overwritten because the point pass has finished with it, and it is the same
        // size as foreground.
        spread(foreground, half, foreground, 2, o);
        BlitPass(foreground, result, m, 3);
    }
    surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{w, 0.0f, 0.0f, w});
    BlitPass(result, half, m, 5);
    surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{0.0f, w, 0.0f, w});
    BlitPass(half, result, m, 5);
    // Points are drawn after both blur passes so that these do not smear their shapes.
    DrawPoints(result, float(result->get_width()), float(result->get_height()), 1);
    surface.SetTexture(m, Properties::lowResolution, result);
    surface.SetTexture(m, Properties::foregroundOverlap, foreground);
    // Same conversion as in the disc blur: a width of 2 becomes 4 source texels when result is
    // half as wide.
    const float scale = w * float(width) / float(result->get_width());
    surface.SetVector(m, Properties::bloomBlurOffsets, Vector4{scale, scale, scale, scale});
    BlitPass(source, destination, m, 9);
    // Null whenever near blur is off, as nothing was taken then.
    if (foreground != nullptr)
        surface.ReleaseTemporary(foreground);
    surface.ReleaseTemporary(half);
    surface.ReleaseTemporary(result);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::DepthOfField, "Game.ImageEffects",
                                 "Game.ImageEffects", "DepthOfField", DEPTH_OF_FIELD_MEMBERS);
