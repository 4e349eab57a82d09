#pragma once
// Clearing the current render target, with the device's clear or, for part
// of a target on a device that cannot clear a part, by drawing a quad with
// the built-in clear shader; the full-screen quad of blits; making raw
// device surfaces the render targets.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;
class GfxDevice;
struct ColorRGBA;
struct ShaderGlobalState;

// Flags: bit 0 colour, bit 1 depth, bit 2 stencil.
void ClearRenderTarget(uint32_t flags, const ColorRGBA& color, float depth, int stencil,
                       const ShaderGlobalState* globalState);
// Clears the viewport by drawing; nothing without a clear shader of 8 passes.
void ClearWithQuad(uint32_t flags, const ColorRGBA& color, const ShaderGlobalState* globalState);
void DrawBlitQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically,
                  float uMax, float vMax);
// The surfaces' load and store flags go into the setup and are cleared.
void SetRenderTargetsRaw(GfxDevice& device, int colorCount,
                         RenderSurfaceHandle const* colorSurfaces, RenderSurfaceHandle depthSurface,
                         int mipLevel, int cubeFace, uint32_t flags);
