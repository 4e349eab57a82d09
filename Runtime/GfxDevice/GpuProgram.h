#pragma once
// Base of the devices' compiled GPU programs. Devices make them with new;
// GfxDevice::DestroyGpuProgram deletes them through this destructor.

class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
};
