/*
 * Loads orthographic projections for screen-space drawing and puts earlier matrices back
 * afterwards. The loaders overwrite the device's projection and, in some cases, its view, so a
 * caller that needs the old ones holds one of the two saver objects around them. The clip-plane
 * vectors are derived from those matrices and change only when UpdateDeviceCameraClipPlanes runs.
 */
#include "Runtime/GfxDevice/DeviceMatrices.h"

#include "Foundation/Math/Plane.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"

void UpdateDeviceCameraClipPlanes(GfxDevice& device)
{
    Matrix4x4f clip = device.GetDeviceProjectionMatrix();
    // Projection times view takes world space to clip space, so the extracted planes are in world
    // space.
    clip *= device.GetViewMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(clip, planes);
    // Relies on the six plane vectors having consecutive indices. The normal goes into xyz and the
    // distance into w.
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + i) = Vector4f(
            planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane, float farPlane)
{
    float d = 0.0f;
    float c = 0.0f;
    if (device.UsesHalfTexelOffset() && !noOffset)
    {
        const RectInt viewport = device.GetViewport();
        // Half a pixel in units of the unit square: a viewport 200 wide gives 0.0025. An empty
        // viewport gives no shift, which avoids dividing by zero.
        d = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        const float e = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        c = device.GetActiveRenderTexture() != nullptr ? e : -e;
    }
    Matrix4x4f projection;
    // Both edges move by the same amount, so the square is shifted and not scaled.
    projection.SetOrtho(d, d + 1.0f, c, c + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

Vector2f GetHalfTexelOffset(const GfxDevice& device)
{
    if (!device.UsesHalfTexelOffset())
        return Vector2f(0.0f, 0.0f);
    return Vector2f(0.5f, device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f);
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt pixels = RoundRectToPixels(rect);
    // The table entry may be null; the pixels are then used unflipped.
    const auto flip = g_GfxGraphicsCalls->flipScreenRectIfNeeded;
    device.SetViewport(flip != nullptr ? flip(device, pixels) : pixels);
}

void LoadPixelOrthoMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool negateY)
{
    Matrix4x4f projection = OrthoMatrixForRect(rect);
    ApplyHalfTexelOffset(GetHalfTexelOffset(device), negateY, projection);
    device.SetProjectionMatrix(projection);
    if (setViewIdentity)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
    }
}

void SetupScreenPixelOrtho()
{
    const Rectf window = GetRenderRegistry().GetWindowRect();
    // Viewport and projection take the same rectangle, which makes one unit one pixel.
    SetGLViewport(window);
    LoadPixelOrthoMatrix(window, GetGfxDevice(), true, false);
}

// Holds a reference to the device, which must outlive this object.
SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Comes last, because it reads the projection and view just restored.
    UpdateDeviceCameraClipPlanes(m_Device);
}

SavedDeviceViewProjection::SavedDeviceViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// Leaves the clip planes as they are, unlike SavedDeviceMatrices.
SavedDeviceViewProjection::~SavedDeviceViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
}
