#pragma once
// The device matrices around full-screen drawing: saving and restoring them,
// the full-screen orthographic mapping, and the world-space clip planes that
// shaders read.

#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;

// The planes of device projection · device view into the built-in vectors
// "tavix_CameraWorldClipPlanes0" to "5".
void UpdateDeviceCameraClipPlanes(GfxDevice& device);
// Projection: the unit square from near to far (plus the half-texel shift on
// devices that want one, unless noOffset); view: identity.
void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane, float farPlane);

// Remembers the world, view and projection matrices; puts them back, and the
// clip planes with them, when it goes.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// View and projection only.
class SavedDeviceViewProjection
{
public:
    explicit SavedDeviceViewProjection(GfxDevice& device);
    ~SavedDeviceViewProjection();
    SavedDeviceViewProjection(const SavedDeviceViewProjection&) = delete;
    SavedDeviceViewProjection& operator=(const SavedDeviceViewProjection&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
