// The player settings ask the graphics device whether it exists and whether it
// renders in linear colour.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
bool HasLinearColorSupport()
{
    return IsGfxDevice() && GetGraphicsCaps().usesLinearRendering;
}

InitCleanupRegistration s_DeviceQueries(
    [](void*) {
        SetPlayerSettingsDeviceQueries({&IsGfxDevice, &HasLinearColorSupport});
    },
    [](void*) { SetPlayerSettingsDeviceQueries({}); });
}  // namespace
