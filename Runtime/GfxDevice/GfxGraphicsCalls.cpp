#include "Runtime/GfxDevice/GfxGraphicsCalls.h"

GfxGraphicsCalls& GetGfxGraphicsCalls()
{
    static GfxGraphicsCalls calls = {
        [](TextureID) { return -1; },
        [](uint32_t, const ColorRGBA&) {},
        [](GfxDevice&, int, RenderSurfaceHandle const*, RenderSurfaceHandle, int, int, uint32_t) {},
        [](GfxDevice&, const RectInt& rect) { return rect; },
        [](Shadron::SubProgram*) {},
    };
    return calls;
}
