// The GI tests' process: the engine classes started as the player starts them
// (the render settings class makes the light registry) over a null device.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class GITestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        InitializeClassesForTests();
        m_Device = TAVIX_NEW(NullGfxDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        CleanupClassesForTests();
    }

    NullGfxDevice* m_Device = nullptr;
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new GITestEnvironment);
}  // namespace
