/*
 * Three camera effects that each build a grey or light mask in temporary render textures, blur it,
 * and then combine it with the source in one last blit. Parameters travel as material properties,
 * which hold their value until set again, so each value is set just before the blit that reads it.
 * Ambient obscurance and sun shafts prepare their materials through the effect base on each
 * render. Ambient occlusion instead checks support once in Start and keeps the verdict in a flag.
 * A temporary texture is released only after the blit that reads it, and one local pointer follows
 * the newest result.
 */
#include "Game/ImageEffects/LightingEffects.h"

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::Color;
using TavixEngine::Mathf;
using TavixEngine::Matrix4x4;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

// Ambient obscurance

void ScreenSpaceAmbientObscurance::ctor()
{
    EffectBase::ctor();
    intensity = 0.5f;
    radius = 0.2f;
    blurIterations = 1;
    blurFilterDistance = 1.25f;
    downsample = 0;
}

bool ScreenSpaceAmbientObscurance::PrepareResources()
{
    VerifySupport(true);
    aoMaterial = EnsureMaterial(aoShader, aoMaterial);
    return SupportedOrWarned();
}

// Clears the pointer along with the material, so nothing keeps a reference to a destroyed object
// and the next PrepareResources starts from null.
void ScreenSpaceAmbientObscurance::OnDisable()
{
    DestroyIfAlive(aoMaterial);
    aoMaterial = nullptr;
}

void ScreenSpaceAmbientObscurance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    auto* camera = GetComponent<TavixEngine::Camera>();
    const Matrix4x4 projection = camera->get_projectionMatrix();
    const float w = float(camera->get_pixelWidth());
    const float h = float(camera->get_pixelHeight());
    const float p0 = projection.get_Item(0), p5 = projection.get_Item(5);
    const float p2 = projection.get_Item(2), p6 = projection.get_Item(6);
    Material* m = aoMaterial;
    // Taken as pixel * xy + zw, this maps a pixel to a view-space slope. With p0 = 1, p2 = 0 and a
    // width of 1920, x is -2/1920 and z is 1, so pixel 0 gives 1, pixel 960 gives 0 and pixel 1920
    // gives -1.
    surface.SetVector(
        m, Properties::projectionInfo,
        Vector4{-2.0f / (w * p0), -2.0f / (h * p5), (1.0f - p2) / p0, (1.0f + p6) / p5});
    surface.SetMatrix(m, Properties::inverseProjection, projection.get_inverse());
    surface.SetTexture(m, Properties::randomTexture, rand);
    surface.SetFloat(m, Properties::radius, radius);
    surface.SetFloat(m, Properties::squaredRadius, radius * radius);
    surface.SetFloat(m, Properties::intensity, intensity);
    surface.SetFloat(m, Properties::blurFilterDistance, blurFilterDistance);

    const int32_t width = source->get_width(), height = source->get_height();
    // Each downsample step halves both sides: 1 turns 1920 x 1080 into 960 x 540. The mask keeps
    // the shift count within 0 to 31, because shifting a 32-bit value by more is undefined in C++.
    RenderTexture* occlusion = surface.GetTemporary(width >> (downsample & 31),
                                                    height >> (downsample & 31), 0, kDefaultFormat);
    BlitPass(source, occlusion, m, 0);
    // Every texture after the first is full size: the blur and the composite
    // read the obscurance at the picture's texels.
    auto replace = [&](int32_t pass)
    {
        // The new texture is taken while the old one is still held, since the blit reads one and
        // writes the other. The lambda captures occlusion by reference, so after each call it
        // names the one texture still to be released.
        RenderTexture* next = surface.GetTemporary(width, height, 0, kDefaultFormat);
        BlitPass(occlusion, next, m, pass);
        surface.ReleaseTemporary(occlusion);
        occlusion = next;
    };
    if (downsample > 0)
        replace(4);
    // A two-dimensional blur split into a horizontal and a vertical pass, which needs far fewer
    // samples than a square kernel. The axis must be set before each replace, as the blit uses the
    // value the material holds at that moment. With zero iterations the obscurance goes to the
    // composite unblurred.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        surface.SetVector(m, Properties::axis, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        replace(1);
        surface.SetVector(m, Properties::axis, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        replace(1);
    }
    // Bound only now because every replace above changes which texture holds the result.
    surface.SetTexture(m, Properties::occlusionTexture, occlusion);
    BlitPass(source, destination, m, 2);
    surface.ReleaseTemporary(occlusion);
}

// Ambient occlusion

void ScreenSpaceAmbientOcclusion::ctor()
{
    radius = 0.4f;
    sampleCount = 1;
    occlusionIntensity = 1.5f;
    blur = 2;
    downsampling = 2;
    occlusionAttenuation = 1.0f;
    minZ = 0.01f;
    // Stays false until Start has passed all its checks; OnRenderImage switches the effect off
    // when it finds it false.
    supported = false;
}

// Returns null for a missing shader. The hide flags keep the material out of saved scenes and out
// of automatic cleanup, so its owner has to destroy it, which OnDisable does.
Material* ScreenSpaceAmbientOcclusion::CreateMaterial(Shader* shader)
{
    if (!Alive(shader))
        return nullptr;
    Material* material = GetEffectSurface().NewMaterial(shader);
    material->set_hideFlags(kHideFlagsHideAndDontSave);
    return material;
}

void ScreenSpaceAmbientOcclusion::DestroyMaterial(Material* material)
{
    DestroyIfAlive(material);
}

// Cheap to call on each render, since it does nothing while the material is alive. The random
// texture is bound once, when the material is made.
void ScreenSpaceAmbientOcclusion::CreateMaterials()
{
    // A missing shader makes no material, so the effect finds itself
    // unsupported instead of failing on a null shader.
    if (!Alive(ssaoMaterial) && Alive(ssaoShader) && ssaoShader->get_isSupported())
    {
        ssaoMaterial = CreateMaterial(ssaoShader);
        GetEffectSurface().SetTexture(ssaoMaterial, Properties::randomTexture, randomTexture);
    }
}

// Either failure leaves the flag false and disables the component. The material is made here
// already because its pass count can only be read from a live material.
void ScreenSpaceAmbientOcclusion::Start()
{
    using TavixEngine::SystemInfo;
    if (!SystemInfo::get_supportsImageEffects() ||
        !SystemInfo::SupportsRenderTextureFormat(kDepthFormat))
    {
        supported = false;
        set_enabled(false);
        return;
    }
    CreateMaterials();
    // OnRenderImage addresses passes by fixed index up to 4, so a shader with another layout is
    // refused here.
    if (!Alive(ssaoMaterial) || ssaoMaterial->get_passCount() != kPassCount)
    {
        supported = false;
        set_enabled(false);
        return;
    }
    supported = true;
}

void ScreenSpaceAmbientOcclusion::OnEnable()
{
    AddDepthTextureBits(GetComponent<TavixEngine::Camera>(),
                        int32_t(TavixEngine::DepthTextureMode::DepthNormals));
}

// The pointer is not cleared, but CreateMaterials tests whether the material is alive rather than
// non-null, so the next render after enabling again builds a new one.
void ScreenSpaceAmbientOcclusion::OnDisable()
{
    DestroyMaterial(ssaoMaterial);
}

void ScreenSpaceAmbientOcclusion::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // The source is still copied on the way out, so the frame that turns the effect off shows the
    // plain picture.
    if (!supported || !Alive(ssaoShader) || !ssaoShader->get_isSupported())
    {
        set_enabled(false);
        surface.Copy(source, destination);
        return;
    }
    CreateMaterials();
    // The clamped values are written back to the public fields. The lower bounds also guard the
    // divisions below: downsampling is at least 1, and an attenuation of at least 0.2 keeps its
    // reciprocal at 5 or less.
    downsampling = Mathf::Clamp(downsampling, 1, 6);
    radius = Mathf::Clamp(radius, 0.05f, 1.0f);
    minZ = Mathf::Clamp(minZ, 0.00001f, 0.5f);
    occlusionIntensity = Mathf::Clamp(occlusionIntensity, 0.5f, 4.0f);
    occlusionAttenuation = Mathf::Clamp(occlusionAttenuation, 0.2f, 2.0f);
    blur = Mathf::Clamp(blur, 0, 4);

    const int32_t width = source->get_width(), height = source->get_height();
    RenderTexture* target = TemporaryOfAtLeastOnePixel(width / downsampling, height / downsampling);
    auto* camera = GetComponent<TavixEngine::Camera>();
    const float farPlane = camera->get_farClipPlane();
    // Half the height of the view frustum at the far plane, from which the aspect gives half the
    // width. A 60 degree field of view, a far plane of 1000 and an aspect of 16:9 give y = 1000 *
    // tan(30) = 577 and x = 1026.
    const float y = Mathf::Tan(camera->get_fieldOfView() * kDegreesToRadians * 0.5f) * farPlane;
    const float x = y * camera->get_aspect();
    Material* m = ssaoMaterial;
    surface.SetVector(m, Properties::farCorner, Vector4{x, y, farPlane, 0.0f});
    float noiseWidth = 1.0f, noiseHeight = 1.0f;
    if (Alive(randomTexture))
    {
        noiseWidth = float(randomTexture->get_width());
        noiseHeight = float(randomTexture->get_height());
    }
    // How often the noise repeats across the target so that one noise texel covers one target
    // pixel: a 960 pixel target and a 64 texel texture give 15. Without a texture the size counts
    // as 1, which avoids dividing by zero.
    surface.SetVector(m, Properties::noiseScale,
                      Vector4{float(target->get_width()) / noiseWidth,
                              float(target->get_height()) / noiseHeight, 0.0f, 0.0f});
    surface.SetVector(m, Properties::ssaoParameters,
                      Vector4{radius, minZ, 1.0f / occlusionAttenuation, occlusionIntensity});
    BlitPass(blur == 0 ? source : nullptr, target, m, sampleCount);
    if (blur > 0)
    {
        // The first blur pass runs across and also brings the reduced occlusion up to full size;
        // the second runs vertically. The step is blur texels of the full-size picture, so blur 2
        // at a width of 1920 gives 2/1920.
        RenderTexture* across = surface.GetTemporary(width, height, 0, kDefaultFormat);
        surface.SetVector(m, Properties::texelOffset,
                          Vector4{float(blur) / float(width), 0.0f, 0.0f, 0.0f});
        surface.SetTexture(m, Properties::occlusionTexture, target);
        BlitPass(nullptr, across, m, 3);
        surface.ReleaseTemporary(target);
        RenderTexture* up = surface.GetTemporary(width, height, 0, kDefaultFormat);
        surface.SetVector(m, Properties::texelOffset,
                          Vector4{0.0f, float(blur) / float(height), 0.0f, 0.0f});
        surface.SetTexture(m, Properties::occlusionTexture, across);
        BlitPass(source, up, m, 3);
        surface.ReleaseTemporary(across);
        target = up;
    }
    // Here target is either the raw occlusion or the blurred one, so a single bind and a single
    // release serve both paths.
    surface.SetTexture(m, Properties::occlusionTexture, target);
    BlitPass(source, destination, m, 4);
    surface.ReleaseTemporary(target);
}

// Sun shafts

void SunShafts::ctor()
{
    EffectBase::ctor();
    resolution = 1;
    screenBlendMode = 0;
    radialBlurIterations = 2;
    sunColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    sunThreshold = Color{0.87f, 0.74f, 0.65f, 1.0f};
    sunShaftBlurRadius = 2.5f;
    sunShaftIntensity = 1.15f;
    maxRadius = 0.75f;
    useDepthTexture = true;
}

bool SunShafts::PrepareResources()
{
    // Depth support is asked for only when the mask comes from the depth texture; the skybox path
    // does without it.
    VerifySupport(useDepthTexture);
    sunShaftsMaterial = EnsureMaterial(sunShaftsShader, sunShaftsMaterial);
    simpleClearMaterial = EnsureMaterial(simpleClearShader, simpleClearMaterial);
    return SupportedOrWarned();
}

void SunShafts::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    EffectSurface& surface = GetEffectSurface();
    auto* camera = GetComponent<TavixEngine::Camera>();
    if (useDepthTexture)
        AddDepthTextureBits(camera, int32_t(TavixEngine::DepthTextureMode::Depth));
    // Without a sun transform the shafts start from the middle of the screen. Its z of 0 passes
    // the test for a sun in front of the camera, so they are still drawn.
    Vector3 sun{0.5f, 0.5f, 0.0f};
    if (Alive(sunTransform))
        sun = camera->WorldToViewportPoint(sunTransform->get_position());

    // Resolution 2 works at full size, 1 at half and any other value at a quarter: a 1920 pixel
    // source gives 1920, 960 or 480. The maximum with 1 keeps tiny sources from asking for an
    // empty texture.
    const int32_t divider = resolution == 2 ? 1 : resolution == 1 ? 2 : 4;
    const int32_t w = Mathf::Max(source->get_width() / divider, 1);
    const int32_t h = Mathf::Max(source->get_height() / divider, 1);
    RenderTexture* mask = surface.GetTemporary(w, h, 0, kDefaultFormat);

    Material* m = sunShaftsMaterial;
    const Vector4 sunPosition{sun.x, sun.y, sun.z, maxRadius};
    surface.SetVector(m, Properties::blurRadius4,
                      Vector4{sunShaftBlurRadius, sunShaftBlurRadius, 0.0f, 0.0f});
    surface.SetVector(m, Properties::sunPosition, sunPosition);
    surface.SetColor(m, Properties::sunThreshold, sunThreshold);
    if (useDepthTexture)
        BlitPass(source, mask, m, 2);
    else
    {
        const RenderTextureFormat format = camera->get_hdr() ? kHDRDefaultFormat : kDefaultFormat;
        RenderTexture* sky =
            surface.GetTemporary(source->get_width(), source->get_height(), 0, format);
        // The skybox clear draws into whichever target is active, so the sky texture has to be
        // made active first.
        surface.SetActive(sky);
        surface.ClearWithSkybox(false, camera);
        surface.SetTexture(m, Properties::skybox, sky);
        BlitPass(source, mask, m, 3);
        surface.ReleaseTemporary(sky);
    }
    DrawBorder(mask, simpleClearMaterial);

    radialBlurIterations = Mathf::Clamp(radialBlurIterations, 1, 4);
    // Replaces the unscaled radius that the mask pass was given; the blur passes work with these
    // much smaller steps.
    float offset = sunShaftBlurRadius / 768.0f;
    surface.SetVector(m, Properties::blurRadius4, Vector4{offset, offset, 0.0f, 0.0f});
    surface.SetVector(m, Properties::sunPosition, sunPosition);
    auto blurInto = [&]
    {
        RenderTexture* next = surface.GetTemporary(w, h, 0, kDefaultFormat);
        BlitPass(mask, next, m, 1);
        surface.ReleaseTemporary(mask);
        mask = next;
    };
    // Each offset set here applies to the following blur, and every blur reads the result of the
    // one before, so the reach grows quickly. With a radius of 2.5 the first four blurs use
    // 2.5/768 = 0.0033, then 15/768 = 0.0195, 30/768 = 0.039 and 45/768 = 0.059.
    for (int32_t i = 0; i < radialBlurIterations; ++i)
    {
        blurInto();
        offset = sunShaftBlurRadius * ((float(i) * 2.0f + 1.0f) * 6.0f) / 768.0f;
        surface.SetVector(m, Properties::blurRadius4, Vector4{offset, offset, 0.0f, 0.0f});
        blurInto();
        offset = sunShaftBlurRadius * ((float(i) * 2.0f + 2.0f) * 6.0f) / 768.0f;
        surface.SetVector(m, Properties::blurRadius4, Vector4{offset, offset, 0.0f, 0.0f});
    }
    // A sun behind the camera lights nothing.
    const Color shafts =
        sun.z >= 0.0f ? sunColor * sunShaftIntensity : Color{0.0f, 0.0f, 0.0f, 0.0f};
    surface.SetVector(m, Properties::sunColor, Vector4{shafts.r, shafts.g, shafts.b, shafts.a});
    surface.SetTexture(m, Properties::colorBuffer, mask);
    // Any blend mode other than 0 selects the additive pass. The mask is read here for the last
    // time.
    BlitPass(source, destination, m, screenBlendMode == 0 ? 0 : 4);
    surface.ReleaseTemporary(mask);
}
}  // namespace Game::ImageEffects

// The member list is the same macro that the class body expands in the header, so a member added
// there reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ScreenSpaceAmbientObscurance,
                                 "Game.ImageEffects", "Game.ImageEffects",
                                 "ScreenSpaceAmbientObscurance",
                                 SCREEN_SPACE_AMBIENT_OBSCURANCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::ScreenSpaceAmbientOcclusion,
                                 "Game.ImageEffects", "Game.ImageEffects",
                                 "ScreenSpaceAmbientOcclusion",
                                 SCREEN_SPACE_AMBIENT_OCCLUSION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::SunShafts, "Game.ImageEffects",
                                 "Game.ImageEffects", "SunShafts", SUN_SHAFTS_MEMBERS);
