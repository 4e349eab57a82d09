// A culled camera renders: its path and HDR, its target and viewport, its
// matrices and shader values, its render loop, image filters and script
// messages, its clears and skybox; and the frame's camera loops.

#include <algorithm>
#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/LegacyGUI/GUILayer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTimeParameters.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// Both paths are restricted alike by CalculateRenderingPath and both make UsesImageFilters true.
bool IsDeferredPath(int path)
{
    return path == kRenderPathPrePass || path == kRenderPathDeferred;
}

bool MultisamplingInUse()
{
    return GetGraphicsCaps().supportsMultisampling && QualityAntiAliasing() > 1;
}

// Callers rely on null for "not a render texture" as well as for "no object", and pass the result
// on as the back buffer or skip their work.
RenderTexture* AsRenderTexture(Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), ClassID(RenderTexture))
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

// The mask of the camera's clear flags: bit 0 colour, 1 depth, 2 stencil.
uint32_t ClearMask(int clearFlags)
{
    switch (clearFlags)
    {
        case kCameraClearDepthOnly:
            return 6;
        case kCameraClearNothing:
            return 0;
        // Skybox and solid colour both land here and clear all three: 1 + 2 + 4 = 7. Depth only
        // gives 2 + 4 = 6.
        default:
            return 7;
    }
}

// The keyword state of the render in progress, else the process's.
ShaderGlobalState& RenderGlobalState(const RenderLoop& loop)
{
    return loop.globalState != nullptr ? *loop.globalState : GetShaderGlobalState();
}

// The background colour, converted from sRGB in linear colour space.
ColorRGBA ClearColor(const ColorRGBA& color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    // Alpha is not a colour value and is passed through unconverted.
    return ColorRGBA(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                     GammaToLinearSpace(color.b), color.a);
}

// A part of the target, scissored, with the clear time counted.
void ClearRect(uint32_t mask, const ColorRGBA& color, const Rectf& rect,
               ShaderGlobalState& globalState)
{
    GfxDevice& device = GetGfxDevice();
    // The clear is limited by the scissor, not the viewport, so a camera covering part of the
    // target leaves the rest untouched. The scissor has to be switched off afterwards, or it would
    // cut later draws.
    device.SetScissorRect(FlipScreenRectIfNeeded(device, RoundRectToPixels(rect)));
    const uint64_t start = HostGetTicks();
    ClearRenderTarget(mask, color, 1.0f, 0, &globalState);
    device.GetFrameStats().clearTime += HostGetTicks() - start;
    device.DisableScissor();
}

void RenderCulledCamera(Camera& camera, CullResults& results)
{
    camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
}

void RenderStereoCamera(Camera& camera, int flags)
{
    camera.RenderStereo(flags);
}

// The callbacks are set before the loops that use them. Offscreen cameras go first, so that
// cameras on screen can show their textures in the same frame.
void RenderAllCameras()
{
    RenderRegistry& registry = GetRenderRegistry();
    registry.SetRenderCameraFunction(&RenderCulledCamera);
    registry.SetRenderStereoCameraFunction(&RenderStereoCamera);
    registry.RenderOffscreenCameras();
    registry.RenderCameras();
}

void CheckLoadedCameraHDR(const Camera& camera)
{
    camera.CheckHDRSupport();
}

// ReleasePerRenderResources ignores its argument, so an empty result will do. For a camera that is
// not stereo it has already emptied the shadow-map records, and the last call then finds nothing
// to do.
void ReleaseDestroyedCameraResources(Camera& camera)
{
    if (RenderTexture* target = AsRenderTexture(camera.GetTargetTexture()))
        target->Release();
    CullResults noResults;
    camera.ReleasePerRenderResources(noResults);
    // A stereo camera keeps its shadow maps past a render, but a destroyed one
    // renders no second eye.
    ReleaseCachedTempTextures(camera.GetTempTextureMap());
}

// What the graphics library under the render loops, and the camera, ask of
// a camera's drawing members: from the start, and while the runtime runs the
// HDR check of a loaded camera, the clean-up of a destroyed one, whether
// shadows are available and the lightmaps' texture IDs.
void InstallCameraRenderCalls(bool runtimeRuns)
{
    g_CameraRenderCalls.Install(
        "TavixRenderLoops",
        CameraRenderCalls{
            [](Camera& camera, int flags, Object* replacementShader, const char* replacementTag)
            { camera.StandaloneRender(flags, replacementShader, replacementTag); },
            [](Camera& camera, Object* texture, int faceMask)
            { return camera.RenderToCubemap(texture, faceMask); },
            [](const Camera& camera) { return camera.IsHDREnabled(); },
            runtimeRuns ? &CheckLoadedCameraHDR : nullptr,
            runtimeRuns ? &ReleaseDestroyedCameraResources : nullptr,
            runtimeRuns ? &ShadowsAvailable : nullptr,
            runtimeRuns ? &ResolveLightmapTexture : nullptr});
}

// The comma expression runs the installation during static initialization, so the drawing calls
// exist before the runtime starts.
[[maybe_unused]] const bool s_CameraRenderCallsInstalled = (InstallCameraRenderCalls(false), true);

// Start-up replaces the reduced set of calls with the full one and adds the frame step. Shutdown
// removes the step first and then goes back to the reduced set.
InitCleanupRegistration s_CameraRenderRegistration(
    [](void*)
    {
        InstallCameraRenderCalls(true);
        InstallFrameStep(FrameStep::RenderCameras, "TavixRenderLoops", &RenderAllCameras);
    },
    [](void*)
    {
        RemoveFrameStep(FrameStep::RenderCameras, "TavixRenderLoops");
        InstallCameraRenderCalls(false);
    });
}  // namespace

// Path, HDR and targets

int Camera::CalculateRenderingPath() const
{
    // The path actually used can differ from the one set: the player settings may supply it, and a
    // deferred path falls back to forward when the device or the projection cannot carry it. Other
    // paths are returned unchecked.
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->m_RenderingPath : kRenderPathForward;
    }
    if (!IsDeferredPath(path))
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = path == kRenderPathPrePass ? caps.supportsLegacyDeferredPath
                                                      : caps.supportsDeferredShadingPath;
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool oblique = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
    // A deferred path needs its own device capability, render-to-texture, a perspective camera and
    // a projection that is not oblique. If one is lacking, the camera renders forward.
    if (supported && !m_Orthographic && caps.supportsRenderToTexture && !oblique)
        return path;
    return kRenderPathForward;
}

// HDR needs the camera's setting, a supported format and a suitable path. Outside the deferred
// paths antialiasing switches it off; the deferred shading path also needs render targets of mixed
// bit depth.
bool Camera::IsHDREnabled() const
{
    if (!m_HDR)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    // The range test must come before the lookup, since the format is used as an array index.
    if (format < 0 || format >= kRTFormatCount || !caps.supportsRenderTextureFormat[format])
        return false;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() != 0 && !IsDeferredPath(path))
        return false;
    return path != kRenderPathDeferred || caps.supportsMixedBitDepthMRTs;
}

// Only warns and changes nothing; IsHDREnabled makes the decision. m_HDR is not tested here. The
// first and third warnings exclude each other because they need different paths, so one call gives
// two at most.
void Camera::CheckHDRSupport() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() > 0 && path == kRenderPathForward)
        WarningStringObject(
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. "
            "This camera will render without HDR buffers. Disable Antialiasing in the "
            "Quality settings if you want to use HDR.",
            GetInstanceID());
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    if (format < 0 || format >= kRTFormatCount || !caps.supportsRenderTextureFormat[format])
        WarningStringObject(
            "HDR RenderTexture format is not supported on this platform. This camera will "
            "render without HDR buffers.",
            GetInstanceID());
    if (path == kRenderPathDeferred && !caps.supportsMixedBitDepthMRTs)
        WarningStringObject(
            "HDR in combination with Deferred Shading Rendering Path requires mixed bit "
            "depth MRTs, which are not available on this platform. This camera will render "
            "without HDR buffers.",
            GetInstanceID());
}

// Tells whether the camera draws into an intermediate texture. The deferred paths do so even
// without filters. With multisampling outside them the answer is false even if filters exist, and
// RenderImageFilters then copies the drawn image for them.
bool Camera::UsesImageFilters() const
{
    if (IsDeferredPath(CalculateRenderingPath()))
        return true;
    if (MultisamplingInUse())
        return false;
    return !m_ImageFilters.GetFilters().empty() ||
           !m_ImageFilters.GetBeforeTransparentFilters().empty();
}

// A result of 1 means no multisampling. The deferred paths get 1 even if the target texture asks
// for more.
int Camera::GetTargetAntiAliasing() const
{
    const RenderTexture* target = AsRenderTexture(m_TargetTexture);
    if (target != nullptr && GetGraphicsCaps().supportsMultisampling &&
        !IsDeferredPath(CalculateRenderingPath()))
        return target->GetAntiAliasing();
    return 1;
}

// True for a camera that ends in the back buffer with no intermediate step, and that either
// multisamples or has a clear mode which keeps the colour already there.
bool Camera::RendersDirectlyToScreen() const
{
    if (UsesImageFilters() || (Object*)m_TargetTexture != nullptr)
        return false;
    if (m_ColorTargets[0] != nullptr && !m_ColorTargets[0]->backBuffer)
        return false;
    return MultisamplingInUse() || m_ClearFlags == kCameraClearDepthOnly ||
           m_ClearFlags == kCameraClearNothing;
}

// Tries the current texture, then the back buffer, then the explicit colour buffers. The result is
// true just for the back buffer, and ApplyRenderingState chooses the viewport by it. The flag
// leaves the viewport alone, so the caller has to set it.
bool Camera::SetActiveTargets()
{
    RenderTexture* current = AsRenderTexture(m_CurrentTargetTexture);
    const uint32_t flags = RenderTexture::kFlagNoViewport;
    if (current != nullptr)
    {
        RenderTexture::SetActive(current, 0, -1, flags);
        return false;
    }
    if (m_ColorTargets[0] == nullptr || m_ColorTargets[0]->backBuffer)
    {
        RenderTexture::SetActive(nullptr, 0, -1, flags);
        return true;
    }
    // The owner of the buffers becomes the current target, so that code asking for the current
    // target texture finds it.
    m_CurrentTargetTexture = m_TargetBuffersOwner;
    RenderTexture::SetActiveSurfaces(m_ColorTargetCount, m_ColorTargets, m_DepthTarget,
                                     AsRenderTexture(m_TargetBuffersOwner), 0, -1, flags);
    return false;
}

CameraRenderingState Camera::GetRenderingState() const
{
    return CameraRenderingState{GetWorldToCameraMatrix(), GetProjectionMatrix(), GetPosition(),
                                m_FieldOfView, m_Aspect};
}

void Camera::SetupRender(ShaderGlobalState& globalState, int flags)
{
    ApplyRenderingState(globalState, GetRenderingState(), flags);
}

// Prepares the device for this camera: keywords, target and viewport, matrices, then shader
// values. The flags decide about the target and the image filters; with 0 the active target stays
// as it is, which the depth passes rely on.
void Camera::ApplyRenderingState(ShaderGlobalState& globalState, const CameraRenderingState& state,
                                 int flags)
{
    GfxDevice& device = GetGfxDevice();
    ShaderKeywordSet& keywords = globalState.globalKeywords;
    // A negative keyword index means that the keyword is not available, and the step is left out.
    if (s_HDRKeyword >= 0)
    {
        if (IsHDREnabled())
            keywords.Enable(s_HDRKeyword);
        else
            keywords.Disable(s_HDRKeyword);
    }
    if (s_ColorSpaceGammaKeyword >= 0)
    {
        if (GetActiveColorSpace() == kLinearColorSpace)
            keywords.Disable(s_ColorSpaceGammaKeyword);
        else
            keywords.Enable(s_ColorSpaceGammaKeyword);
    }
    m_CurrentTargetTexture = RendersDirectlyToScreen() ? nullptr : (Object*)m_TargetTexture;
    // With image filters the camera draws into the chain's camera texture.
    if ((flags & kRenderFlagPrepareImageFilters) != 0)
    {
        const bool intermediate = UsesImageFilters();
        // Prepare has to run before the chain is asked for its texture, and it runs even when no
        // intermediate texture is used.
        m_ImageFilters.Prepare(intermediate, IsHDREnabled(), GetTargetAntiAliasing());
        if (RenderTexture* cameraTexture = m_ImageFilters.GetTargetTexture();
            intermediate && cameraTexture != nullptr)
            m_CurrentTargetTexture = cameraTexture;
    }

    RenderRegistry& registry = GetRenderRegistry();
    registry.SetCurrentViewport(RoundRectToPixels(GetTargetRect(false)));

    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        // Only display 0 exists here.
        m_CurrentTargetTexture =
            RenderTexture::GetCreatedOrNull(AsRenderTexture(m_CurrentTargetTexture));
        const bool backBuffer = SetActiveTargets();
        // Set after the target, because SetActiveTargets leaves the viewport alone. The back
        // buffer takes the rectangle flipped where the device needs it; textures take the render
        // rectangle unflipped.
        if (m_TargetDisplay == 0)
            device.SetViewport(backBuffer
                                   ? FlipScreenRectIfNeeded(device, registry.GetCurrentViewport())
                                   : RoundRectToPixels(GetRenderRectangle()));
    }
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.worldToCamera);
    // Comes last because it reads back device state, such as whether the projection is inverted.
    SetupShaderValues(globalState, state);
}

void Camera::SetupShaderValues(ShaderGlobalState& globalState, const CameraRenderingState& state)
{
    GfxDevice& device = GetGfxDevice();
    SetupShaderTimeParameters(-1.0f);
    const Vector3f& position = state.position;
    device.GetBuiltinVector(kShaderVecWorldSpaceCameraPos) =
        Vector4f(position.x, position.y, position.z, 0.0f);

    // The view matrix looks along negative z. Scaling z by -1 from the left negates its third row,
    // so a point with view z of -5 gets +5 and depth grows away from the camera.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera = flipZ;
    worldToCamera *= state.worldToCamera;
    device.GetBuiltinMatrix(kShaderMatWorldToCamera) = worldToCamera;
    // Only the upper 3x3 part is inverted, so this matrix turns directions from camera to world
    // space and holds no translation.
    Matrix3x3f rotation(worldToCamera);
    rotation.Invert();
    device.GetBuiltinMatrix(kShaderMatCameraToWorld) = Matrix4x4f(rotation);

    static const int s_Reflection = FastPropertyName::NameToIndex("_Reflection");
    Matrix4x4f reflection = worldToCamera;
    // Without translation the matrix depends on the camera's direction alone. The multiplication
    // by flipY from the right then negates its second column.
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0f;
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    reflection *= flipY;
    globalState.globalProperties.SetMatrix(s_Reflection, reflection);

    UpdateDeviceCameraClipPlanes(device);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    // A far plane of 0 would divide by zero, so 1 is used instead.
    const float invFar = farPlane == 0.0f ? 1.0f : 1.0f / farPlane;
    device.GetBuiltinVector(kShaderVecProjectionParams) =
        Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, invFar);

    const Rectf target = GetTargetRect(true);
    device.GetBuiltinVector(kShaderVecScreenParams) = Vector4f(
        target.width, target.height, 1.0f + 1.0f / target.width, 1.0f + 1.0f / target.height);

    // For planes 0.5 and 100, r is 200 and the vector is (-199, 200, -1.99, 2). With 1 / (x *
    // depth + y), depth 1 gives 1 and depth 0 gives 1/200, the near plane as a fraction of the far
    // one. A near plane of 0 avoids the division.
    const float r = nearPlane == 0.0f ? farPlane : farPlane / nearPlane;
    device.GetBuiltinVector(kShaderVecZBufferParams) =
        Vector4f(1.0f - r, r, (1.0f - r) * invFar, r * invFar);

    const Matrix4x4f& projection = state.projection;
    // The bottom row decides, not m_Orthographic, so a projection matrix set by hand is also
    // recognized: (0, 0, 0, 1) is orthographic, while a perspective matrix has a nonzero third
    // entry there.
    const bool orthographicProjection =
        projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
        projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    device.GetBuiltinVector(kShaderVecOrthoParams) =
        Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f,
                 orthographicProjection ? 1.0f : 0.0f);

    device.GetBuiltinMatrix(kShaderMatCameraProjection) = projection;
    Matrix4x4f inverse;
    // A singular projection has no inverse; shaders get the identity instead.
    if (!projection.Invert(inverse))
        inverse.SetIdentity();
    device.GetBuiltinMatrix(kShaderMatCameraInvProjection) = inverse;
}

// The render

void Camera::Render(CullResults& results, ShaderGlobalState& globalState, int flags)
{
    DoRender(results, globalState, GetRenderingState(), flags);
}

// Culls once with matrices from the VR device and draws that result for each eye. The viewport and
// matrices are overwritten on the way, so they are saved first and put back at the end. Without a
// device nothing is drawn and just the restoring part runs.
void Camera::RenderStereo(int flags)
{
    const Rectf viewport = m_NormalizedViewPortRect;
    const Matrix4x4f worldToCamera = m_WorldToCameraMatrix;
    const Matrix4x4f projection = m_ProjectionMatrix;
    const Matrix4x4f nonObliqueProjection = m_NonObliqueProjection;
    const bool implicitWorldToCamera = m_ImplicitWorldToCamera;
    const bool implicitProjection = m_ImplicitProjection;
    const bool implicitNonObliqueProjection = m_ImplicitNonObliqueProjection;
    m_IsRenderingStereo = true;
    GfxDevice& device = GetGfxDevice();
    if (IVRDevice* vr = GetIVRDevice())
    {
        vr->BeginStereoRendering(this);
        VRStereoCullingParameters culling{GetWorldToCameraMatrix(), GetProjectionMatrix()};
        vr->GetStereoCullingParameters(culling);
        SetWorldToCameraMatrix(culling.worldToCamera);
        SetProjectionMatrix(culling.projection);
        CullResults results;
        Cull(results);
        // Target eye bit 0 is the left eye (0), bit 1 the right (1).
        const int first = m_StereoMirrorMode || (m_TargetEye & 1) != 0 ? 0 : 1;
        const int last = !m_StereoMirrorMode && (m_TargetEye & 2) != 0 ? 1 : 0;
        // A target eye of 3 draws eyes 0 and 1, 1 draws eye 0, and 2 draws eye 1. Mirror mode
        // draws eye 0 alone. A value with neither bit gives first 1 and last 0, so the loop does
        // not run.
        for (int eye = first; eye <= last; ++eye)
        {
            device.SetStereoTarget(eye);
            const Rectf eyeRect = vr->GetEyeRect(eye);
            // The eye's rectangle is relative to the camera's viewport. A viewport with x 0.5 and
            // width 0.5 and an eye with the same values give x 0.75 and width 0.25.
            m_NormalizedViewPortRect = Rectf(
                viewport.x + eyeRect.x * viewport.width, viewport.y + eyeRect.y * viewport.height,
                eyeRect.width * viewport.width, eyeRect.height * viewport.height);
            const VREyeRecord record = vr->GetEyeRecord(eye, eyeRect);
            SetWorldToCameraMatrix(record.view);
            SetProjectionMatrix(record.projection);
            // Both eyes share one cull result, so the intermediate renderers must survive until
            // the last eye; without the flag DoRender would drop them after the first.
            DoRender(results, GetShaderGlobalState(), GetRenderingState(),
                     eye != last ? flags | kRenderFlagKeepIntermediateRenderers : flags);
            vr->FinishEye(eye);
        }
    }
    m_NormalizedViewPortRect = viewport;
    // Has to follow the restored viewport, since the aspect was last derived while an eye's
    // rectangle was set.
    if (m_ImplicitAspect)
        UpdateImplicitAspect();
    device.SetStereoTarget(0);  // the default eye
    RenderTexture::SetActive(nullptr, 0, -1, RenderTexture::kFlagNoViewport);
    m_CurrentTargetTexture = m_TargetTexture;
    SetActiveTargets();
    // ReleasePerRenderResources keeps the shadow maps of a stereo camera, so they go back to the
    // pool here, once both eyes are done.
    ReleaseCachedTempTextures(*m_TempTextures);
    m_WorldToCameraMatrix = worldToCamera;
    m_ProjectionMatrix = projection;
    m_NonObliqueProjection = nonObliqueProjection;
    m_ImplicitWorldToCamera = implicitWorldToCamera;
    m_ImplicitProjection = implicitProjection;
    m_ImplicitNonObliqueProjection = implicitNonObliqueProjection;
    // The members were restored directly, so whatever was cached for the last eye is out of date.
    // The flags make it be computed again.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
    m_DirtyNonObliqueProjection = true;
    m_IsRenderingStereo = false;
}

// Runs one complete render of a culled camera: messages, depth textures, target set-up, render
// loop, flares, image filters and GUI, then the release of temporaries. Results that were not
// culled are refused, as is a camera that is already rendering.
void Camera::DoRender(CullResults& results, ShaderGlobalState& globalState,
                      const CameraRenderingState& state, int flags)
{
    if (!IsValidToRender() || !results.culled)
        return;
    if (m_IsRendering)
    {
        WarningStringObject(
            "Attempting to render from a camera that is currently rendering. Create a copy of "
            "the camera (Camera.CopyFrom) if you wish to do this.",
            GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;

    const TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const Vector3f position = GetPosition();
    // A delta of 1e-5 seconds or less would blow up the division, so the factor is then 1. A move
    // of 2 units gives a speed of 100 at 0.02 seconds and 2 in a paused frame.
    m_Velocity = (position - m_LastPosition) * (delta > 1e-5f ? 1.0f / delta : 1.0f);
    m_LastPosition = position;

    RenderRegistry& registry = GetRenderRegistry();
    registry.SetCurrentCamera(this);
    // Nothing registered here adjusts a camera's render parameters.
    float parameters[3] = {0.0f, 0.0f, 0.0f};
    GetGlobalCallbacks().cameraRenderParameters.Invoke(*this, parameters[0], parameters[1],
                                                       parameters[2]);
    if ((flags & kRenderFlagDontSendMessages) == 0)
        SendCameraEvent(*this, kOnPreRender, "FireOnPreRender");

    // Clears, skybox and image filters find their keyword state through this pointer, so it is set
    // before anything below draws.
    m_RenderLoop->globalState = &globalState;
    // The depth textures come first because they change the active target; the next call then
    // binds the camera's own target and prepares the filter chain.
    UpdateDepthTextures(results, globalState);
    ApplyRenderingState(globalState, state, flags | kRenderFlagPrepareImageFilters);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    RenderCulledScene(results, flags);

    // Flares, render-object callbacks, image filters and the GUI are drawn for an enabled camera,
    // or when the render was asked for explicitly. A replacement shader leaves out the first two.
    const bool drawsExtras = (flags & kRenderFlagExplicit) != 0 || GetEnabled();
    if (drawsExtras)
    {
        if (results.replacementShader == nullptr)
        {
            if (HasEnabledFlareLayer(*this))
                GetFlareManager().RenderFlares();
            registry.InvokeOnRenderObject();
        }
        RenderImageFilters(m_TargetTexture, false);
    }
    m_CurrentTargetTexture = m_TargetTexture;
    // Cleared before the GUI layer draws, so from here on a further render of this camera is no
    // longer refused.
    m_IsRendering = false;
    if (drawsExtras)
    {
        if ((flags & kRenderFlagDontSendMessages) == 0)
            if (GUILayer* layer = FindEnabledGUILayer(GetGameObject()))
                layer->RenderGUILayer();
        m_CommandBuffers->ExecuteEvent(20, globalState);
    }
    results.SyncFences();
    if ((flags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers.Truncate(0);
    ReleasePerRenderResources(results);
}

void Camera::RenderCulledScene(CullResults& results, int flags)
{
    // Tested again because scripts have run since DoRender checked, and their messages may have
    // changed the camera.
    if (!IsValidToRender())
        return;
    DoRenderLoop(*m_RenderLoop, CalculateRenderingPath(), results, m_TempTextures, false);
    if ((flags & kRenderFlagDontSendMessages) == 0)
        SendCameraEvent(*this, kOnPostRender, "FireOnPostRender");
    GetGfxDevice().SetOddNegativeScale(false);
    Shader::ResolvePendingShaderChanges();
}

// Runs one of the two filter chains: the one before transparent objects, or the final one into the
// target. The command buffer events on either side run even when the chain is empty.
void Camera::RenderImageFilters(Object* targetTexture, bool opaqueStage)
{
    ShaderGlobalState& globalState = RenderGlobalState(*m_RenderLoop);
    m_CommandBuffers->ExecuteEvent(opaqueStage ? 12 : 18, globalState);
    const bool intermediate = UsesImageFilters();
    const dynamic_array<ImageFilter>& chain =
        opaqueStage ? m_ImageFilters.GetBeforeTransparentFilters() : m_ImageFilters.GetFilters();
    // Without an intermediate texture the camera drew into its target: the
    // chain's source gets a copy of it.
    const bool grabbed = !intermediate && !chain.empty();
    // A camera with filters and multisampling outside the deferred paths comes through here,
    // because UsesImageFilters is then false although the chain has entries.
    if (grabbed)
        if (RenderTexture* source = opaqueStage ? m_ImageFilters.GetTargetTexture()
                                                : m_ImageFilters.GetTargetForPass(false, true))
        {
            Blit(nullptr, source);
            source->CorrectVerticalTexelSize(false);
        }
    // The final run also gives the chain's textures back.
    if (!chain.empty() || !opaqueStage)
        m_ImageFilters.DoRender(AsRenderTexture(targetTexture), intermediate, opaqueStage, grabbed,
                                IsHDREnabled());
    m_CommandBuffers->ExecuteEvent(opaqueStage ? 13 : 19, globalState);
}

// Gives back what a single render took. The early return for stereo cameras passes the duty for
// the shadow maps on to RenderStereo, or to the clean-up of a destroyed camera.
void Camera::ReleasePerRenderResources(CullResults&)
{
    m_CommandBuffers->ReleaseAllTemporaries();
    m_RenderLoop->ReleaseTempTextures();
    ReleaseDepthTextures();
    // A stereo camera keeps its shadow maps for the second eye.
    if (GetStereoEnabled())
        return;
    ReleaseCachedTempTextures(*m_TempTextures);
}

void ReleaseCachedTempTextures(CameraTempTextureMap& map)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (const auto& [light, record] : map.records)
        if (RenderTexture* texture = AsRenderTexture(record.shadowMap);
            texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
    // The records are cleared after the loop, so no shadow map can be returned twice or looked up
    // once it is back in the pool.
    map.records.clear();
}

// Clears and skybox

void Camera::Clear(bool colorOnly)
{
    uint32_t mask = ClearMask(int(m_ClearFlags));
    // Keeps just the colour bit. A depth-only camera has 6 & 1 = 0 and so clears nothing, while a
    // skybox camera has 7 & 1 = 1 and clears its colour.
    if (colorOnly)
        mask &= 1;
    if (mask == 0)
        return;
    ShaderGlobalState& globalState = RenderGlobalState(*m_RenderLoop);
    ClearRect(mask, ClearColor(m_BackGroundColor), GetRenderRectangle(), globalState);
}

// The camera's own Skybox component wins if it is enabled and has a material; otherwise the
// material of the render settings is used. Null means that there is no skybox to draw.
Material* Camera::GetSkyboxMaterial() const
{
    const GameObject* object = GetGameObjectPtr();
    const auto* skybox =
        object != nullptr
            ? static_cast<const Skybox*>(object->QueryComponentExactClass(ClassID(Skybox)))
            : nullptr;
    if (skybox != nullptr && skybox->GetEnabled())
        if (Material* material = skybox->GetMaterial())
            return material;
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? static_cast<Material*>(settings->m_SkyboxMaterial) : nullptr;
}

void Camera::RenderSkybox()
{
    // Both returns come before the events, so command buffers attached to the skybox run only if
    // one is really drawn.
    if (m_ClearFlags != kCameraClearSkybox)
        return;
    Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    ShaderGlobalState& globalState = RenderGlobalState(*m_RenderLoop);
    m_CommandBuffers->ExecuteEvent(14, globalState);
    Skybox::RenderSkybox(material, *this);
    m_CommandBuffers->ExecuteEvent(15, globalState);
}

// Clears the target and then draws the skybox over it. The order matters: the clear would
// otherwise wipe the skybox out.
void Camera::ClearWithSkybox()
{
    uint32_t mask = 0;
    switch (m_ClearFlags)
    {
        case kCameraClearSkybox:
            // The skybox covers the colour, so clearing depth and stencil is enough, unless the
            // device prefers a full clear. Without a skybox material nothing would cover the old
            // colour, so the background colour is cleared as well.
            mask = GetSkyboxMaterial() != nullptr && !GetGraphicsCaps().prefersFullClear ? 6 : 7;
            break;
        case kCameraClearSolidColor:
            mask = 7;
            break;
        case kCameraClearDepthOnly:
            mask = 6;
            break;
        default:
            break;
    }
    if (mask != 0)
    {
        ShaderGlobalState& globalState = RenderGlobalState(*m_RenderLoop);
        ClearRect(mask, ClearColor(m_BackGroundColor), GetRenderRectangle(), globalState);
    }
    RenderSkybox();
}
