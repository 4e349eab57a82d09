#pragma once
// The VR device as the engine reaches it (slot GetIVRDevice, null until the VR
// module makes its device before the graphics device, and after shutdown).
// The module's devices are in Runtime/Player/VR.

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"

class Camera;

// One eye's matrices as a device reports them.
struct VREyeRecord
{
    Matrix4x4f projection;
    Matrix4x4f view;
    uint8_t reserved[20];
};
static_assert(sizeof(VREyeRecord) == 148);

// The view and projection of the one cull that covers both eyes.
struct VRStereoCullingParameters
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
};

// A texture that a graphics device is about to give storage: its texture ID
// (the graphics device's), size, dimension, the device's own format and the
// surface creation flags.
struct VRTextureDescription
{
    uint64_t texture;
    int width, height, depth, samples, dimension;
    uint32_t format;
    uint32_t flags;
};

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;

    virtual void FinishEye(int eye) = 0;
    virtual void CreateGraphicsResources() = 0;
    virtual void ReleaseGraphicsResources() = 0;
    // Asks for the current device type again, forced.
    virtual void ReloadDevice() = 0;
    // The graphics device's three hooks, one value each.
    virtual void GfxDeviceHookA(int value) = 0;
    virtual void GfxDeviceHookB(int value) = 0;
    virtual void GfxDeviceHookC(int value) = 0;
    virtual void BeginStereoRendering(Camera* camera) = 0;
    virtual void OnDeviceActivated() = 0;
    virtual void OnDeviceDeactivating() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void OnSceneLoaded() = 0;
    // In the camera's viewport, 0..1.
    virtual Rectf GetEyeRect(int eye) = 0;
    // True when the device gave the texture its storage; false: the graphics
    // device allocates it.
    virtual bool CreateTexture(const VRTextureDescription& description) = 0;
    virtual VREyeRecord GetEyeRecord(int eye, const Rectf& eyeRect) = 0;
    // The stereo render's one cull; a device without its own leaves the
    // parameters (the camera's matrices) as they are.
    virtual void GetStereoCullingParameters(VRStereoCullingParameters& parameters) = 0;
    virtual bool GetStereoEnabled() = 0;
    virtual bool GetEnabled() = 0;
    virtual int GetDeviceType() = 0;

    // The stored flag and what a disabled device does (resetting the
    // tracked transforms); through SetVREnabled, which checks the project.
    virtual void SetEnabledFlag(bool enabled) = 0;
};
