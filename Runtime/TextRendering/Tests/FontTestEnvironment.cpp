// The font tests' process: every class registered and initialised (the font
// engine starts with the Font class), over a recording device.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class FontTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        InitializeClassesForTests();
        m_Device = TAVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        CallClassCleanupsAndFreeRegistry();
    }

    RecordingGfxDevice* m_Device = nullptr;
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new FontTestEnvironment);
}  // namespace
