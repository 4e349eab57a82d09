#pragma once
// Copies a texture onto the current framebuffer with a full-screen quad,
// writing opaque alpha.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES;

class ScreenBlitProgram
{
public:
    ScreenBlitProgram() = default;
    ~ScreenBlitProgram() = default;  // Destroy runs while the context is current
    ScreenBlitProgram(const ScreenBlitProgram&) = delete;
    ScreenBlitProgram& operator=(const ScreenBlitProgram&) = delete;

    // Builds the program and its quad once; false when the program cannot be
    // built (the compile or link failure is logged).
    bool Create(GfxDeviceGLES& device);
    void Draw(GfxDeviceGLES& device, TextureID texture);
    void Destroy(GfxDeviceGLES& device);
    bool Exists() const { return m_Program != 0; }

private:
    uint32_t m_Program = 0;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int m_TextureLocation = -1;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
