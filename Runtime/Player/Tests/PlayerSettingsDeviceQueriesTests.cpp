/*
 * Checks that the colour space the player settings ask for depends on the device: 0 without one
 * whatever the caps flag says, then 1 or 0 as the flag is set or cleared.
 */
#include <gtest/gtest.h>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
TEST(PlayerSettingsDeviceQueries, LinearColorNeedsADeviceThatRendersIt)
{
    GraphicsCaps savedCaps = gGraphicsCaps;
    auto* settings = static_cast<PlayerSettings*>(
        CreateObjectFromClassID(ClassID(PlayerSettings), 0, kMemBaseObject, kCreateObjectDefault));
    settings->m_ActiveColorSpace = 1;
    gGraphicsCaps.usesLinearRendering = true;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0) << "no device";

    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    ASSERT_TRUE(InitializeGfxDevice());
    // Set again after the device start, so the expectation does not rest on what the start left in
    // the caps.
    gGraphicsCaps.usesLinearRendering = true;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
    gGraphicsCaps.usesLinearRendering = false;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);

    GfxDevice* device = &GetGfxDevice();
    SetGfxDevice(nullptr);
    // Deleted only after it stopped being the current device.
    TAVIX_DELETE(device, kMemGfxDevice);
    SetGfxDeviceFactory(nullptr);
    g_PlayerDeviceCalls.EntriesForTests() = PlayerDeviceCalls{};
    gGraphicsCaps = savedCaps;
    DestroySingleObject(settings);
}
}  // namespace
