#include "Runtime/GfxDevice/DeviceMatrices.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Plane.h"

void UpdateDeviceCameraClipPlanes(GfxDevice& device)
{
    Matrix4x4f clip = device.GetDeviceProjectionMatrix();
    clip *= device.GetViewMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(clip, planes);
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + i) =
            Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane, float farPlane)
{
    float d = 0.0f;
    float c = 0.0f;
    if (device.UsesHalfTexelOffset() && !noOffset)
    {
        const RectInt viewport = device.GetViewport();
        d = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        const float e = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        c = device.GetActiveRenderTexture() != nullptr ? e : -e;
    }
    Matrix4x4f projection;
    projection.SetOrtho(d, d + 1.0f, c, c + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device),
      m_World(device.GetWorldMatrix()),
      m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    UpdateDeviceCameraClipPlanes(m_Device);
}

SavedDeviceViewProjection::SavedDeviceViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceViewProjection::~SavedDeviceViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
}
