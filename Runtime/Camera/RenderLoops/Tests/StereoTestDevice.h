/*
 * Building an instance swaps it in for the current VR device and destroying it puts the former one
 * back, so nested instances must end in reverse order; its queries report an enabled stereo device
 * with a full-size rectangle per eye, and its notifications do nothing.
 */
#pragma once
// A headset for the render loop tests that always renders both eyes, made
// the engine's VR device for its lifetime.

#include "Runtime/BaseClasses/IVRDevice.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Math/Rect.h"

class StereoDevice : public IVRDevice
{
public:
    StereoDevice() : m_Previous(GetIVRDevice()) { SetIVRDevice(this); }
    ~StereoDevice() override { SetIVRDevice(m_Previous); }
    // A copy would put m_Previous back a second time when it is destroyed.
    StereoDevice(const StereoDevice&) = delete;
    StereoDevice& operator=(const StereoDevice&) = delete;

    void FinishEye(int) override {}
    void CreateGraphicsResources() override {}
    void ReleaseGraphicsResources() override {}
    void ReloadDevice() override {}
    void BeginStereoRendering(Camera*) override {}
    void OnDeviceActivated() override {}
    void OnDeviceDeactivating() override {}
    void SetPaused(bool) override {}
    void OnSceneLoaded() override {}
    Rectf GetEyeRect(int) override { return Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
    VREyeRecord GetEyeRecord(int, const Rectf&) override { return VREyeRecord{}; }
    bool GetStereoEnabled() override { return true; }
    bool GetEnabled() override { return true; }
    int GetDeviceType() override { return 1; }
    void SetEnabledFlag(bool) override {}

private:
    IVRDevice* m_Previous;
};
