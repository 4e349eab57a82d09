/*
 * Applies four full-screen camera effects: edge detection, fog, tilt shift, and vignette with
 * chromatic aberration. Each one readies its materials, sends its settings to them and draws from
 * source to destination, or copies the picture across when it cannot run. Edge detection also asks
 * the camera for depth textures, and fog works out the view's far corners and draws its own quad
 * to carry them. The last two may go through temporaries, which are released once the final draw
 * has read them. Settings are sent on every draw, so changed fields take effect on the next
 * picture.
 */
#include "Game/ImageEffects/CameraEffects.h"

#include <limits>

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/RenderSettings.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::Color;
using TavixEngine::DepthTextureMode;
using TavixEngine::GL;
using TavixEngine::Mathf;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

namespace
{

// GlobalFog uses the result without a check, so its component has to sit on an object that also
// has a camera.
TavixEngine::Camera* CameraOf(TavixEngine::Component* component)
{
    return component->GetComponent<TavixEngine::Camera>();
}
}  // namespace

// Edge detection

void EdgeDetection::ctor()
{
    EffectBase::ctor();
    mode = 3;
    sensitivityDepth = 1.0f;
    sensitivityNormals = 1.0f;
    threshold = 0.2f;
    edgeExponent = 1.0f;
    sampleDistance = 1.0f;
    edgesOnly = 0.0f;
    edgesOnlyBackground = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Matches the mode set above, so a fresh instance does not look as if its mode had changed.
    lastMode = 3;
}

// Takes the current mode, which may differ from the constructor's, as the baseline for the change
// test in PrepareResources. OnEnable asks for the depth texture on its own.
void EdgeDetection::Start()
{
    lastMode = mode;
}

void EdgeDetection::OnEnable()
{
    EffectBase::OnEnable();
    SetCameraFlag();
}

// Modes 0 and 1 need depth with normals, 2 and 3 need depth alone, and other modes ask for
// nothing. Bits are added and none is cleared here, so going from mode 0 to 2 adds the second
// request to the first.
void EdgeDetection::SetCameraFlag()
{
    if (mode == 0 || mode == 1)
        AddDepthTextureBits(CameraOf(this), int32_t(DepthTextureMode::DepthNormals));
    else if (mode == 2 || mode == 3)
        AddDepthTextureBits(CameraOf(this), int32_t(DepthTextureMode::Depth));
}

bool EdgeDetection::PrepareResources()
{
    VerifySupport(true);
    edgeDetectMaterial = EnsureMaterial(edgeDetectShader, edgeDetectMaterial);
    // Catches a mode changed while the effect is running, which needs a different depth texture.
    // lastMode is updated after the comparison, so the request is made once per change.
    if (mode != lastMode)
        SetCameraFlag();
    lastMode = mode;
    return SupportedOrWarned();
}

void EdgeDetection::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    Material* m = edgeDetectMaterial;
    surface.SetVector(m, Properties::sensitivity,
                      Vector4{sensitivityDepth, sensitivityNormals, 1.0f, sensitivityNormals});
    surface.SetFloat(m, Properties::backgroundFade, edgesOnly);
    surface.SetFloat(m, Properties::sampleDistance, sampleDistance);
    surface.SetColor(m, Properties::backgroundColor, edgesOnlyBackground);
    surface.SetFloat(m, Properties::exponent, edgeExponent);
    surface.SetFloat(m, Properties::threshold, threshold);
    // The mode is used directly as the pass number, so its values must stay in step with the order
    // of the shader's passes.
    BlitPass(source, destination, m, mode);
}

// Global fog

void GlobalFog::ctor()
{
    EffectBase::ctor();
    distanceFog = true;
    useRadialDistance = false;
    heightFog = true;
    height = 1.0f;
    heightDensity = 2.0f;
    startDistance = 0.0f;
}

bool GlobalFog::PrepareResources()
{
    VerifySupport(true);
    fogMaterial = EnsureMaterial(fogShader, fogMaterial);
    return SupportedOrWarned();
}

void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // PrepareResources runs first, even when both fogs are off. The copy is needed because the
    // destination must receive the picture in either case.
    if (!PrepareResources() || (!distanceFog && !heightFog))
    {
        surface.Copy(source, destination);
        return;
    }
    TavixEngine::Camera* camera = CameraOf(this);
    TavixEngine::Transform* transform = camera->get_transform();
    const float nearPlane = camera->get_nearClipPlane();
    const float farPlane = camera->get_farClipPlane();
    const float aspect = camera->get_aspect();
    // The tangent of half the vertical view angle gives half the near plane's height per unit of
    // distance. For 60 degrees it is about 0.577, so a near plane at 0.3 with aspect 16:9 has
    // half-sides of about 0.173 up and 0.308 right.
    const float t = Mathf::Tan(camera->get_fieldOfView() * 0.5f * kDegreesToRadians);
    const Vector3 toRight = transform->get_right() * (nearPlane * t * aspect);
    const Vector3 toTop = transform->get_up() * (nearPlane * t);
    const Vector3 centre = transform->get_forward() * nearPlane;

    Vector3 topLeft = centre - toRight + toTop;
    // Taken before topLeft is normalized, as its length is needed. By similar triangles, far over
    // near stretches the near corner to the far plane: a length of 0.4635 with planes at 0.3 and
    // 1000 gives about 1545, whose forward part is 1000. The four corners are equally long, so one
    // scale serves them all.
    const float scale = topLeft.get_magnitude() * farPlane / nearPlane;
    topLeft = topLeft.get_normalized() * scale;
    const Vector3 topRight = (centre + toRight + toTop).get_normalized() * scale;
    const Vector3 bottomRight = (centre + toRight - toTop).get_normalized() * scale;
    const Vector3 bottomLeft = (centre - toRight - toTop).get_normalized() * scale;

    // The rows run top left, top right, bottom right, bottom left, and must match the indices
    // CustomGraphicsBlit puts in each vertex's z. The rows are offsets from the camera; its
    // position is sent separately.
    TavixEngine::Matrix4x4 corners = TavixEngine::Matrix4x4::get_identity();
    corners.SetRow(0, Vector4{topLeft.x, topLeft.y, topLeft.z, 0.0f});
    corners.SetRow(1, Vector4{topRight.x, topRight.y, topRight.z, 0.0f});
    corners.SetRow(2, Vector4{bottomRight.x, bottomRight.y, bottomRight.z, 0.0f});
    corners.SetRow(3, Vector4{bottomLeft.x, bottomLeft.y, bottomLeft.z, 0.0f});

    const Vector3 position = transform->get_position();
    const float difference = position.y - height;
    // 1 when the camera is at or under the fog height, else 0. With height 1, a camera at y 3
    // gives difference 2 and 0, and one at y 0.5 gives -0.5 and 1.
    const float below = difference <= 0.0f ? 1.0f : 0.0f;
    Material* m = fogMaterial;
    surface.SetMatrix(m, Properties::frustumCorners, corners);
    surface.SetVector(m, Properties::cameraPosition,
                      Vector4{position.x, position.y, position.z, 0.0f});
    surface.SetVector(m, Properties::heightParameters,
                      Vector4{height, difference, below, heightDensity * 0.5f});
    // The start distance is sent negated, with negative settings treated as 0: 5 becomes -5, and
    // -2 becomes 0.
    surface.SetVector(m, Properties::distanceParameters,
                      Vector4{-Mathf::Max(startDistance, 0.0f), 0.0f, 0.0f, 0.0f});

    using TavixEngine::RenderSettings;
    const TavixEngine::FogMode fogMode = RenderSettings::get_fogMode();
    const float density = RenderSettings::get_fogDensity();
    const float start = RenderSettings::get_fogStartDistance();
    const float end = RenderSettings::get_fogEndDistance();
    const bool linear = fogMode == TavixEngine::FogMode::Linear;
    // Range stays 0 outside linear mode, which makes the inverse 0 as well. The threshold below
    // also avoids dividing by zero when start and end nearly meet.
    const float range = linear ? end - start : 0.0f;
    const float inverse = Mathf::Abs(range) > 0.0001f ? 1.0f / range : 0.0f;
    // For linear fog, z and w make a line that is 1 at the start and 0 at the end. Start 10 and
    // end 60 give z -0.02 and w 1.2, so distance * z + w is 1 at 10 and 0 at 60. In other modes
    // both are 0.
    surface.SetVector(m, Properties::sceneFogParameters,
                      Vector4{density * 1.2011224f, density * 1.4426950f, linear ? -inverse : 0.0f,
                              linear ? end * inverse : 0.0f});
    surface.SetVector(
        m, Properties::sceneFogMode,
        Vector4{float(int32_t(fogMode)), useRadialDistance ? 1.0f : 0.0f, 0.0f, 0.0f});

    // Pass 0 draws both fogs, 1 distance alone and 2 height alone. The case of neither has already
    // returned, so the last branch can only mean height.
    const int32_t pass = distanceFog && heightFog ? 0 : distanceFog ? 1 : 2;
    CustomGraphicsBlit(source, destination, m, pass);
}

// Draws the quad by hand because each vertex must carry a corner index in z, telling the shader
// which row of frustumCorners belongs to it.
void GlobalFog::CustomGraphicsBlit(RenderTexture* source, RenderTexture* destination,
                                   Material* material, int32_t pass)
{
    EffectSurface& surface = GetEffectSurface();
    surface.SetActive(destination);
    // Set before SetPass, which readies the material for drawing with the values it holds at that
    // moment.
    surface.SetTexture(material, Properties::mainTexture, source);
    // Saves the current matrices so that the orthographic ones loaded next, where the screen runs
    // from 0 to 1, do not leak into later drawing; PopMatrix restores them.
    GL::PushMatrix();
    GL::LoadOrtho();
    surface.SetPass(material, pass);
    GL::Begin(GL::QUADS);
    GL::MultiTexCoord2(0, 0.0f, 0.0f);
    // z 3 is the bottom left row. The remaining vertices go round with 2 for bottom right, 1 for
    // top right and 0 for top left, so changing a position means changing its z too.
    GL::Vertex3(0.0f, 0.0f, 3.0f);
    GL::MultiTexCoord2(0, 1.0f, 0.0f);
    GL::Vertex3(1.0f, 0.0f, 2.0f);
    GL::MultiTexCoord2(0, 1.0f, 1.0f);
    GL::Vertex3(1.0f, 1.0f, 1.0f);
    GL::MultiTexCoord2(0, 0.0f, 1.0f);
    GL::Vertex3(0.0f, 1.0f, 0.0f);
    GL::End();
    GL::PopMatrix();
}

// Tilt shift

void TiltShift::ctor()
{
    EffectBase::ctor();
    mode = 0;
    quality = 1;
    blurArea = 1.0f;
    maxBlurSize = 5.0f;
    downsample = 0;
}

bool TiltShift::PrepareResources()
{
    VerifySupport(true);
    tiltShiftMaterial = EnsureMaterial(tiltShiftShader, tiltShiftMaterial);
    return SupportedOrWarned();
}

void TiltShift::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    Material* m = tiltShiftMaterial;
    // A negative blur size is sent as 0.
    surface.SetFloat(m, Properties::blurSize, maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    surface.SetFloat(m, Properties::blurArea, blurArea);
    source->set_filterMode(TavixEngine::FilterMode::Bilinear);

    // Without downsampling the blur is drawn straight to the destination. Otherwise it goes to a
    // smaller temporary: downsample 1 turns 1920x1080 into 960x540.
    RenderTexture* target = destination;
    if (downsample > 0)
    {
        target = surface.GetTemporary(source->get_width() >> downsample,
                                      source->get_height() >> downsample, 0, source->get_format());
        target->set_filterMode(TavixEngine::FilterMode::Bilinear);
    }
    // Each quality has two passes, one for mode 0 and one for the other modes. The constructor's
    // quality 1 and mode 0 select pass 2, and quality 2 with mode 1 selects 5. Pass 6 is the
    // composite below, so quality has to stay within 0 to 2.
    BlitPass(source, target, m, quality * 2 + (mode != 0 ? 1 : 0));
    if (downsample > 0)
    {
        // The composite reads both the full-size source and the reduced blur, so the texture is
        // bound before the blit.
        surface.SetTexture(m, Properties::blurredTexture, target);
        BlitPass(source, destination, m, 6);
    }
    // The destination belongs to the caller, so only a temporary obtained above is released.
    if (target != destination)
        surface.ReleaseTemporary(target);
}

// Vignette and chromatic aberration

void VignetteAndChromaticAberration::ctor()
{
    EffectBase::ctor();
    mode = 0;
    intensity = 0.375f;
    chromaticAberration = 0.2f;
    axialAberration = 0.5f;
    blur = 0.0f;
    blurSpread = 0.75f;
    luminanceDependency = 0.25f;
    blurDistance = 2.5f;
}

bool VignetteAndChromaticAberration::PrepareResources()
{
    VerifySupport(false);
    vignetteMaterial = EnsureMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = EnsureMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial = EnsureMaterial(chromAberrationShader, chromAberrationMaterial);
    return SupportedOrWarned();
}

void VignetteAndChromaticAberration::OnRenderImage(RenderTexture* source,
                                                   RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    if (!PreparedOrCopied(source, destination))
        return;
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    // The vignette pass is needed for either the blur or the darkening. With both at 0 it is
    // skipped and the final pass reads source directly.
    const bool prepass = blur != 0.0f || intensity != 0.0f;
    // Cast to float first, as integer division would turn 1920 / 1080 into 1 instead of about
    // 1.78.
    const float widthOverHeight = float(w) / float(h);
    const float texel = 1.0f / 512.0f;

    RenderTexture* color = nullptr;
    RenderTexture* halfBlurred = nullptr;
    if (prepass)
    {
        color = surface.GetTemporary(w, h, 0, source->get_format());
        if (blur != 0.0f)
        {
            halfBlurred = surface.GetTemporary(w / 2, h / 2, 0, source->get_format());
            BlitPass(source, halfBlurred, chromAberrationMaterial, 0);
            // Two rounds of blur, each replacing halfBlurred with the texture returned. The
            // horizontal step is divided by the aspect ratio so that, as fractions of the picture,
            // both steps cover the same distance: for blurSpread 0.75 at 1920x1080 they are about
            // 0.00146 of the height and 0.00082 of the width, or 1.6 pixels each.
            for (int32_t i = 0; i < 2; ++i)
                halfBlurred = BlurBothWays(
                    halfBlurred, w / 2, h / 2, source->get_format(), separableBlurMaterial,
                    Vector4{0.0f, blurSpread * texel, 0.0f, 0.0f},
                    Vector4{blurSpread * texel / widthOverHeight, 0.0f, 0.0f, 0.0f});
        }
        surface.SetFloat(vignetteMaterial, Properties::intensity, intensity);
        surface.SetFloat(vignetteMaterial, Properties::blur, blur);
        // halfBlurred is still null here when blur is 0 and the prepass runs for intensity alone.
        surface.SetTexture(vignetteMaterial, Properties::vignetteTexture, halfBlurred);
        BlitPass(source, color, vignetteMaterial, 0);
    }

    Material* m = chromAberrationMaterial;
    surface.SetFloat(m, Properties::chromaticAberration, chromaticAberration);
    surface.SetFloat(m, Properties::axialAberration, axialAberration);
    // One setting is sent as a symmetric pair: 2.5 becomes -2.5 and 2.5.
    surface.SetVector(m, Properties::blurDistance,
                      Vector4{-blurDistance, blurDistance, 0.0f, 0.0f});
    // 1 / (the smallest float) overflows to infinity, which the shader takes.
    surface.SetFloat(m, Properties::luminanceDependency,
                     1.0f /
                         Mathf::Max(std::numeric_limits<float>::denorm_min(), luminanceDependency));
    RenderTexture* input = prepass ? color : source;
    // Clamping makes samples shifted past an edge repeat the border pixels instead of wrapping
    // round to the opposite side.
    input->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
    // Mode 1 uses pass 2 and other modes pass 1. Pass 0 of this same material is the half-size
    // reduction used in the prepass.
    BlitPass(input, destination, m, mode == 1 ? 2 : 1);
    // Released after the last draw because color may be its input.
    surface.ReleaseTemporary(color);
    surface.ReleaseTemporary(halfBlurred);
}
}  // namespace Game::ImageEffects

// The registrations stand outside the namespace, so each class is named in full; the separate
// strings give its namespace and class name and must be kept in step with it by hand.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::EdgeDetection, "Game.ImageEffects",
                                 "Game.ImageEffects", "EdgeDetection", EDGE_DETECTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::GlobalFog, "Game.ImageEffects",
                                 "Game.ImageEffects", "GlobalFog", GLOBAL_FOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::TiltShift, "Game.ImageEffects",
                                 "Game.ImageEffects", "TiltShift", TILT_SHIFT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::VignetteAndChromaticAberration,
                                 "Game.ImageEffects", "Game.ImageEffects",
                                 "VignetteAndChromaticAberration",
                                 VIGNETTE_AND_CHROMATIC_ABERRATION_MEMBERS);
