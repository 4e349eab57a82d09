#include "Runtime/GfxDevice/DeviceMatrices.h"

#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"

void ExtractProjectionPlanes(const Matrix4x4f& m, Vector4f (&planes)[6])
{
    // Rows 0, 1 and 2, added to and taken from row 3.
    for (int i = 0; i < 6; ++i)
    {
        const int r = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        float p[4];
        for (int c = 0; c < 4; ++c)
            p[c] = m.Get(3, c) + sign * m.Get(r, c);
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        planes[i] = Vector4f(p[0] / length, p[1] / length, p[2] / length, p[3] / length);
    }
}

void UpdateDeviceCameraClipPlanes(GfxDevice& device)
{
    Matrix4x4f clip = device.GetDeviceProjectionMatrix();
    clip *= device.GetViewMatrix();
    Vector4f planes[6];
    ExtractProjectionPlanes(clip, planes);
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + i) = planes[i];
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
