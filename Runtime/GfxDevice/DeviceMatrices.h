#pragma once
// The device matrices around full-screen and pixel-space drawing: saving and
// restoring them, the full-screen and pixel orthographic mappings, the pixel
// viewport, and the world-space clip planes that shaders read.

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"

class GfxDevice;

// The planes of device projection · device view into the built-in vectors
// "tavix_CameraWorldClipPlanes0" to "5".
void UpdateDeviceCameraClipPlanes(GfxDevice& device);
// Projection: the unit square from near to far (plus the half-texel shift on
// devices that want one, unless noOffset); view: identity.
void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane, float farPlane);

// (0.5, 0.5) pixels, y negative while no render texture is active, on devices
// that want a half-texel offset; else (0, 0).
Vector2f GetHalfTexelOffset(const GfxDevice& device);
// The current device's viewport: the rectangle in whole pixels, flipped to
// the window's orientation when needed.
void SetGLViewport(const Rectf& rect);
// Projection: one unit per pixel of the rectangle (plus the half-texel shift,
// its y negated when asked); the view becomes identity when asked.
void LoadPixelOrthoMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool negateY);
// The current device draws in pixels of the player window: viewport, pixel
// projection and identity view.
void SetupScreenPixelOrtho();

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
