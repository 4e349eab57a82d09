#pragma once
// A device frame around drawing done outside the frame loop: begun when none
// is active, ended again on destruction when this began it, whichever way the
// drawing leaves.

#include "Runtime/GfxDevice/GfxDevice.h"

class ScopedDeviceFrame
{
public:
    explicit ScopedDeviceFrame(GfxDevice& device)
        : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began)
            device.BeginFrame();
    }
    ~ScopedDeviceFrame()
    {
        if (m_Began)
            m_Device.EndFrame();
    }
    ScopedDeviceFrame(const ScopedDeviceFrame&) = delete;
    ScopedDeviceFrame& operator=(const ScopedDeviceFrame&) = delete;

    // Whether the device can draw now (a lost device cannot).
    bool CanDraw() const { return m_Device.IsValidState(); }

private:
    GfxDevice& m_Device;
    bool m_Began;
};
