#pragma once
// A null device that reports a renderer code of choice.

#include "Runtime/GfxDevice/NullGfxDevice.h"

class RendererDevice : public NullGfxDevice
{
public:
    explicit RendererDevice(int renderer) { m_Renderer = renderer; }
};
