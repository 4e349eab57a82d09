/*
 * Builds the shared lists on first use, whatever the initialisation order.
 */
#include "Runtime/GfxDevice/DeviceResourceCallbacks.h"

DeviceResourceCallbacks& GetDeviceResourceCallbacks()
{
    static DeviceResourceCallbacks callbacks;
    return callbacks;
}
