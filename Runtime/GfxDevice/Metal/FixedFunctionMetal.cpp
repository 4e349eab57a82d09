// Fixed-function emulation on the Metal device.

#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

bool GfxDeviceMetal::SetUpFixedFunction(const ChannelAssigns&)
{
    return false;
}

void GfxDeviceMetal::ClearFixedFunctionStages()
{
}
