#pragma once
// A Metal device on a stand-in Metal device, made as the factory makes it,
// current for the test; everything is put back afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"

class MetalDeviceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A colour surface made through the device.
    RenderSurfaceMetal* MakeColorSurface(int width, int height, int samples = 1,
                                         int dimension = kTexDim2D, uint32_t flags = 0,
                                         int format = 0);
    // Makes the colour surface the only target.
    void Target(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr);
    // Ends the frame's work and waits for it (the stand-in's thread).
    void FinishCommands();

    static constexpr int kScreenWidth = 64;
    static constexpr int kScreenHeight = 32;

    Metal::Ref<Metal::Device> m_Metal;
    GfxDeviceMetal* m_Device = nullptr;
    GraphicsCaps m_SavedCaps;
};

// Whether the calls hold the expected ones in order (each a prefix of a call);
// on failure the message lists every call.
::testing::AssertionResult CallsInOrder(const std::vector<std::string>& calls,
                                        const std::vector<std::string>& expected);
