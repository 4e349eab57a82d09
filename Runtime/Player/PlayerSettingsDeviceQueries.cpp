// The player settings ask the graphics device whether it exists and whether it
// renders in linear colour.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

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
