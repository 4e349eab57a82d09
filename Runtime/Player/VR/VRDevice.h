#pragma once
// The VR devices: the defaults every device shares (VRDevice) and the one
// device of this build, VRDeviceNull, which reports no VR hardware. The module
// (VRModule.h) owns the current device; GetIVRDevice answers it or null.

#include <cstdint>
#include <map>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/ObjectModel/IVRDevice.h"

// Device types, indexed as the names of kVRDeviceTypeNames.
enum VRDeviceType : int32_t
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceTypeCount
};
extern const char* const kVRDeviceTypeNames[kVRDeviceTypeCount];

struct VRPose
{
    Vector3f position;
    Quaternionf rotation;
};

// What tracking changed, to be put back: each tracked transform's local
// position and rotation from before, by instance ID, and the tracked nodes.
struct VRInput
{
    std::map<int, VRPose> originalTransforms;
    VRPose nodes[4];
};

class VRDevice : public IVRDevice
{
public:
    VRDevice() = default;
    ~VRDevice() override;
    VRDevice(const VRDevice&) = delete;
    VRDevice& operator=(const VRDevice&) = delete;

    void FinishEye(int) override {}
    void CreateGraphicsResources() override {}
    void ReleaseGraphicsResources() override {}
    void ReloadDevice() override;
    void GfxDeviceHookA(int) override {}
    void GfxDeviceHookB(int) override {}
    void GfxDeviceHookC(int) override {}
    bool CreateTexture(const VRTextureDescription&) override { return false; }
    void BeginStereoRendering(Camera* camera) override { m_StereoCamera = camera; }
    void OnDeviceActivated() override { ResetTrackedTransforms(); }
    void OnDeviceDeactivating() override { ResetTrackedTransforms(); }
    void SetPaused(bool) override {}
    void OnSceneLoaded() override { ResetTrackedTransforms(); }
    bool GetStereoEnabled() override { return m_Enabled && HasStereoOutput(); }
    bool GetEnabled() override { return m_Enabled; }
    void SetEnabledFlag(bool enabled) override;

    Camera* GetStereoCamera() const { return m_StereoCamera; }
    VRInput* GetInput() const { return m_Input; }

protected:
    // Whether the device itself draws in stereo now: none by default.
    virtual bool HasStereoOutput() { return false; }
    // Puts every tracked transform that still exists back, in ascending
    // instance-ID order, forgets them and centres the nodes.
    void ResetTrackedTransforms();
    // Owned; null when the device tracks nothing.
    void SetInput(VRInput* input);

private:
    VRInput* m_Input = nullptr;
    Camera* m_StereoCamera = nullptr;
    bool m_Enabled = true;
};

// No VR hardware: never enabled, type none, zero eye matrices.
class VRDeviceNull : public VRDevice
{
public:
    Rectf GetEyeRect(int) override { return Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
    VREyeRecord GetEyeRecord(int, const Rectf&) override { return VREyeRecord{}; }
    void GetStereoCullingParameters(VRStereoCullingParameters&) override {}
    bool GetEnabled() override { return false; }
    int GetDeviceType() override { return kVRDeviceNone; }
};
