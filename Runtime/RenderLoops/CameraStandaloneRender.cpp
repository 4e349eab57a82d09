// A camera rendered on request, outside the frame's camera loop: once (with
// an optional replacement shader) or into the six faces of a cube map.

#include "Runtime/RenderLoops/SavedRenderState.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ScopedDeviceFrame.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
// The renderers, canvases and callbacks brought up to date before a render
// outside the camera loop.
void PrepareStandaloneRender(Camera& camera)
{
    // The callback goes last, so its listeners run after the renderer and canvas steps.
    RunFrameStep(FrameStep::UpdateAllRenderers);
    RunFrameStep(FrameStep::CanvasFollowCamera);
    RunFrameStep(FrameStep::CanvasSendWillRender);
    GetGlobalCallbacks().beginStandaloneCameraRender.Invoke(camera);
}

// RenderToCubemap uses this to swap either deferred path for forward rendering.
bool IsDeferredPath(int path)
{
    return path == kRenderPathPrePass || path == kRenderPathDeferred;
}

// Rows of the rotation that looks down each cube face (+X, -X, +Y, -Y, +Z, -Z).
constexpr float kFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
// The face must be 0 to 5, because it indexes the table unchecked. Each row set is a pure rotation
// with determinant +1. For face 0 the last row is (-1, 0, 0), so a point at (5, 0, 0) gets view z
// = -5, in front of a camera looking down -Z. Face 4 is diag(1, -1, -1), which turns world up into
// view down.
Matrix4x4f CubemapFaceRotation(int face)
{
    Matrix4x4f rotation;
    // The loop fills only the upper 3x3, so the identity supplies the fourth row and column.
    rotation.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = kFaceRows[face][row][column];
    return rotation;
}

// The object of the ID when it is of the class (or derived from it).
template <class T>
T* LiveObject(int instanceID)
{
    // SavedRenderState keeps IDs instead of pointers, so an object that went away during the
    // render is looked up again rather than followed through a stale pointer. The class check
    // guards the static_cast.
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), T::kClassID)
               ? static_cast<T*>(object)
               : nullptr;
}
}  // namespace

void SavedRenderState::Save()
{
    GfxDevice& device = GetGfxDevice();
    viewport = device.GetViewport();
    RenderTexture* active = RenderTexture::GetActive();
    // ID 0 records that no render texture was active.
    renderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    cameraID = GetRenderRegistry().GetCurrentCameraID();
    worldMatrix = device.GetWorldMatrix();
    viewMatrix = device.GetViewMatrix();
    projectionMatrix = device.GetProjectionMatrix();
}

// Order matters here. The camera state and the render target come first, and the viewport and
// matrices after them, so anything the first two set on the device is overwritten by the saved
// values.
void SavedRenderState::Restore(ShaderGlobalState& globalState)
{
    GfxDevice& device = GetGfxDevice();
    Camera* camera = LiveObject<Camera>(cameraID);
    // A null camera is passed on as well, so the registry does not keep pointing at the camera
    // that was just rendered.
    GetRenderRegistry().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->ApplyRenderingState(globalState, camera->GetRenderingState(), 0);
    RenderTexture::SetActive(LiveObject<RenderTexture>(renderTextureID));
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projectionMatrix);
    device.SetViewMatrix(viewMatrix);
    device.SetWorldMatrix(worldMatrix);
    // Runs once the saved projection is back on the device, not while the standalone camera's
    // projection is still set.
    UpdateDeviceCameraClipPlanes(device);
}

// Prepares the scene, culls, draws once and puts the earlier device state back. With
// kRenderFlagDontRestoreRenderState both the save and the restore are skipped, and this camera
// stays the current one.
void Camera::StandaloneRender(int flags, Object* replacementShader, const char* replacementTag)
{
    PrepareStandaloneRender(*this);
    ShaderGlobalState& globalState = GetShaderGlobalState();
    const bool saveState = (flags & kRenderFlagDontRestoreRenderState) == 0;
    SavedRenderState saved;
    // Must come before SetCurrentCamera, or the saved camera ID would be this camera's own.
    if (saveState)
        saved.Save();
    GetRenderRegistry().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        UpdateImplicitAspect();

    CullResults results;
    // A null tag and an empty one both become -1, the same value RenderToCubemap passes when it
    // has no replacement.
    const int tag = replacementTag != nullptr && replacementTag[0] != '\0'
                        ? ShaderTagName::Intern(replacementTag)
                        : -1;
    StandaloneCull(replacementShader, tag, results);
    {
        GfxDevice& device = GetGfxDevice();
        ScopedDeviceFrame frame(device);
        // If the device cannot draw, only DoRender is skipped. The restore below still runs,
        // because the current camera has already been changed. A replacement shader also turns
        // messages off for the render.
        if (frame.CanDraw())
            DoRender(results, globalState, GetRenderingState(),
                     flags | (replacementShader != nullptr
                                  ? kRenderFlagExplicit | kRenderFlagDontSendMessages
                                  : kRenderFlagExplicit));
        if (saveState)
            saved.Restore(globalState);
    }
}

// Draws the selected faces one by one into a square temporary texture and moves each into the cube
// map. All checks that can fail come before the camera or device state is changed, so the early
// returns have nothing to undo.
bool Camera::RenderToCubemap(Object* texture, int faceMask)
{
    const int id = GetInstanceID();
    Cubemap* cubemap =
        texture != nullptr && IsDerivedFromClassID(texture->GetClassID(), ClassID(Cubemap))
            ? static_cast<Cubemap*>(texture)
            : nullptr;
    RenderTexture* cubeTarget =
        texture != nullptr && IsDerivedFromClassID(texture->GetClassID(), ClassID(RenderTexture))
            ? static_cast<RenderTexture*>(texture)
            : nullptr;
    if (cubemap != nullptr)
    {
        TAVIX_FAIL_IF(!cubemap->IsReadable(),
                      "Unable to render to cubemap, make sure it's marked as'Readable'", false);
        const int format = cubemap->GetTextureFormat();
        TAVIX_FAIL_IF_OBJECT(format != kTexFormatRGB24 && format != kTexFormatARGB32,
                             "Unsupported cubemap format - needs to be ARGB32 or RGB24", id, false);
    }
    else if (cubeTarget != nullptr)
    {
        TAVIX_FAIL_IF_OBJECT(cubeTarget->GetDimension() != kTexDimCube,
                             "Render texture must be a cubemap", id, false);
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", id);
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderToTexture || !caps.supportsRenderToCubemap)
        return false;

    GfxDevice& device = GetGfxDevice();
    ScopedDeviceFrame frame(device);
    if (!frame.CanDraw())
        return false;
    // Unlike StandaloneRender, this runs neither the canvas steps nor the global callback.
    RunFrameStep(FrameStep::UpdateAllRenderers);

    // The texture is not null here, since one of the two casts above succeeded. Its width serves
    // as both sides of the temporary.
    Texture& source = *static_cast<Texture*>(texture);
    const int size = source.GetDataWidth();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* temporary =
        pool != nullptr ? pool->GetTempBuffer(size, size, kDepthBuffer24,
                                              cubemap != nullptr ? kRTFormatDefault
                                                                 : cubeTarget->GetColorFormat(),
                                              0, TempRenderTexturePool::kReadWriteDefault, 1)
                        : nullptr;
    TAVIX_FAIL_IF_OBJECT(
        temporary == nullptr,
        "Error while rendering to cubemap - failed to get temporary render texture", id, false);

    ShaderGlobalState& globalState = GetShaderGlobalState();
    SavedRenderState saved;
    // SavedRenderState covers the device and the current camera's ID. The camera's own fields
    // changed below are kept in the locals that follow.
    saved.Save();
    GetRenderRegistry().SetCurrentCamera(this);
    Object* const savedTarget = m_TargetTexture;
    const int savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    SetTargetTexture(temporary);
    // A 90 degree view with aspect 1 covers exactly one cube face, so the six views meet at the
    // edges without gaps or overlap.
    SetFieldOfView(90.0f);
    SetAspect(1.0f);
    // Asked after the temporary target is set, so the path is the one that would apply to this
    // render.
    if (IsDeferredPath(CalculateRenderingPath()))
        m_RenderingPath = kRenderPathForward;
    Matrix4x4f translation;
    // Moves the camera to the origin. This part is shared by the faces, and only the rotation
    // changes in the loop.
    translation.SetTranslate(-GetPosition());
    device.SetUserBackfaceMode(true);

    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        // Bit n selects face n: a mask of 5 renders faces 0 and 2, +X and +Y.
        if ((faceMask & (1 << face)) == 0)
            continue;
        // Set again for each face, because the copy at the end of the previous round may have left
        // the cube target active.
        RenderTexture::SetActive(temporary);
        Matrix4x4f worldToCamera = CubemapFaceRotation(face);
        worldToCamera *= translation;
        SetWorldToCameraMatrix(worldToCamera);
        // Each face looks in another direction, so culling results cannot be shared between faces.
        CullResults results;
        StandaloneCull(nullptr, -1, results);
        DoRender(results, globalState, GetRenderingState(),
                 kRenderFlagExplicit | kRenderFlagSetRenderTarget);
        if (cubemap != nullptr)
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetInvertProjectionMatrix(),
                                false);
        else if (Material* copy = GetBlitCopyMaterial())
        {
            RenderTexture::SetActive(cubeTarget, 0, face);
            BlitWithMaterial(temporary, cubeTarget, *copy, -1, false, face);
        }
    }

    ResetWorldToCameraMatrix();
    // The original target goes back before the aspect, so an implicit aspect is recomputed without
    // the square temporary in place.
    m_RenderingPath = savedPath;
    SetFieldOfView(savedFieldOfView);
    SetTargetTexture(savedTarget);
    if (savedImplicitAspect)
        UpdateImplicitAspect();
    else
        SetAspect(savedAspect);
    saved.Restore(globalState);
    device.SetUserBackfaceMode(false);
    // Released only after the camera and the device have both been given other targets. The pool
    // is not null, since the temporary came from it.
    pool->ReleaseTempBuffer(temporary);
    if (cubemap != nullptr)
    {
        // Done once after the loop, when the selected faces have been read, instead of once per
        // face.
        cubemap->SetStoredColorSpace(1);
        cubemap->Apply();
    }
    return true;
}
