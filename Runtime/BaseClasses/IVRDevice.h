#pragma once
// The VR device as the engine reaches it (slot GetIVRDevice, null until the VR
// module makes its device before the graphics device, and after shutdown).
// The module's devices are in Runtime/Misc/VR.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Camera;

// One eye's matrices as a device reports them.
struct VREyeRecord
{
    Matrix4x4f projection;
    Matrix4x4f view;
    uint8_t reserved[20];
};
static_assert(sizeof(VREyeRecord) == 148);

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;

    virtual void FinishEye(int eye) = 0;
    virtual void CreateGraphicsResources() = 0;
    virtual void ReleaseGraphicsResources() = 0;
    // Asks for the current device type again, forced.
    virtual void ReloadDevice() = 0;
    virtual void BeginStereoRendering(Camera* camera) = 0;
    virtual void OnDeviceActivated() = 0;
    virtual void OnDeviceDeactivating() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void OnSceneLoaded() = 0;
    // In the camera's viewport, 0..1.
    virtual Rectf GetEyeRect(int eye) = 0;
    virtual VREyeRecord GetEyeRecord(int eye, const Rectf& eyeRect) = 0;
    virtual bool GetStereoEnabled() = 0;
    virtual bool GetEnabled() = 0;
    virtual int GetDeviceType() = 0;

    // The stored flag and what a disabled device does (resetting the
    // tracked transforms); through SetVREnabled, which checks the project.
    virtual void SetEnabledFlag(bool enabled) = 0;
};
