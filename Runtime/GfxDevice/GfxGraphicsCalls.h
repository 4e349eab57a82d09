#pragma once
// What the devices ask of the graphics library above them (render textures,
// the clear shader, the render-target state it tracks, the screen), which
// (TavixGraphics) installs these at start-up. Until then nothing is a render
// texture, nothing is drawn or set and no rectangle is flipped.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
struct ColorRGBA;
namespace Shadron
{
class SubProgram;
}

struct GfxGraphicsCalls
{
    // The colour format of the render texture of this texture ID; -1 when it
    // is no render texture's.
    int (*renderTextureColorFormat)(TextureID texture);
    // Clears the viewport by drawing a quad with the built-in clear shader and
    // the global shader state. Flags: bit 0 colour, bit 1 depth, bit 2 stencil.
    void (*clearWithQuad)(uint32_t flags, const ColorRGBA& color);
    // Makes raw device surfaces the render targets, as the graphics library
    // keeps them.
    void (*setRenderTargetsRaw)(GfxDevice& device, int colorCount,
                                RenderSurfaceHandle const* colorSurfaces,
                                RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace,
                                uint32_t flags);
    // A rectangle of the back buffer in the device's window orientation.
    RectInt (*flipScreenRectIfNeeded)(GfxDevice& device, const RectInt& rect);
    // Releases a sub-program's programs and deletes it (null does nothing).
    void (*destroySubProgram)(Shadron::SubProgram* subProgram);
};
extern constinit CallTable<GfxGraphicsCalls> g_GfxGraphicsCalls;
