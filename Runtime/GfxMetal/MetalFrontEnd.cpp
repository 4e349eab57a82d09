/*
 * Keeps everything known about the main display in one record, which the functions here read and
 * change. The command queue is made on first demand and the back-buffer textures by
 * GetScreenSizeAndInitRendering, so the device and the size have to be set before those calls to
 * take effect in them. Surfaces set from outside take the place of the built ones without
 * destroying them.
 */
#include "Runtime/GfxMetal/MetalFrontEnd.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxMetal/MetalState.h"

namespace
{
struct MainDisplay
{
    Metal::Ref<Metal::Device> defaultDevice;
    Metal::Ref<Metal::Bundle> bundle;
    Metal::Ref<Metal::CommandQueue> queue;
    int width = 640;
    int height = 960;
    RenderSurfaceMetal color;
    RenderSurfaceMetal depth;
    // These two are plain pointers that own nothing: whoever sets them must keep the surfaces
    // alive until they are replaced or cleared.
    RenderSurfaceMetal* surfaceColor = nullptr;  // the display surface's
    RenderSurfaceMetal* surfaceDepth = nullptr;
    std::function<void()> startFrameHook;
    bool systemVersionAtLeast81 = true;
};

MainDisplay& Display()
{
    static MainDisplay display;
    return display;
}

Metal::Ref<Metal::Texture> MakeDisplayTexture(Metal::Device& device, uint64_t format, int width,
                                              int height)
{
    Metal::TextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = uint64_t(width);
    descriptor.height = uint64_t(height);
    return device.NewTextureWithDescriptor(descriptor);
}
}  // namespace

Metal::Device* GetDefaultMetalDevice()
{
    return Display().defaultDevice.Get();
}

void SetDefaultMetalDevice(Metal::Device* device)
{
    Display().defaultDevice = device;
    // The old queue belongs to the previous device, so it is dropped and the next request makes a
    // new one. This also drops a queue set by SetMainDisplayCommandQueue, so set the device first
    // and the queue after it.
    Display().queue.Reset();
}

Metal::Bundle* GetMetalBundle()
{
    MainDisplay& display = Display();
    if (!display.bundle)
        display.bundle = Metal::MakeRef<Metal::Bundle>();
    return display.bundle.Get();
}

Metal::CommandQueue* GetMainDisplayCommandQueue()
{
    MainDisplay& display = Display();
    // Without a device the queue stays empty and null is returned; a later call tries again.
    if (!display.queue && display.defaultDevice)
        display.queue = display.defaultDevice->NewCommandQueue();
    return display.queue.Get();
}

void SetMainDisplayCommandQueue(Metal::CommandQueue* queue)
{
    Display().queue = queue;
}

void SetMainDisplaySize(int width, int height)
{
    // Only stored here: existing back buffers keep their size until GetScreenSizeAndInitRendering
    // runs again.
    Display().width = width;
    Display().height = height;
}

void GetScreenSizeAndInitRendering(int& width, int& height)
{
    MainDisplay& display = Display();
    width = display.width;
    height = display.height;
    PrintfConsole("Requesting Resolution: %ux%u\n", unsigned(width), unsigned(height));
    // initRendering: the display's back buffers, on the default device.
    display.color = RenderSurfaceMetal();
    // Both records are cleared in place, so pointers the surface getters gave out earlier still
    // point at them, now with new contents.
    display.depth = RenderSurfaceMetal();
    for (RenderSurfaceMetal* surface : {&display.color, &display.depth})
    {
        surface->width = width;
        surface->height = height;
        surface->samples = 1;
        surface->backBuffer = 1;
    }
    display.color.colorSurface = 1;
    // Without a device the surfaces still get their size and flags but have no texture.
    if (display.defaultDevice)
    {
        display.color.texture = MakeDisplayTexture(*display.defaultDevice,
                                                   Metal::kPixelFormatBGRA8Unorm, width, height);
        display.depth.texture = MakeDisplayTexture(*display.defaultDevice,
                                                   Metal::kPixelFormatDepth32Float, width, height);
    }
}

RenderSurfaceMetal* GetMainDisplayColorSurface()
{
    // Colour and depth fall back separately, so setting just one leaves the other on the built
    // surface.
    return Display().surfaceColor != nullptr ? Display().surfaceColor : &Display().color;
}

RenderSurfaceMetal* GetMainDisplayDepthSurface()
{
    return Display().surfaceDepth != nullptr ? Display().surfaceDepth : &Display().depth;
}

void SetMainDisplaySurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    Display().surfaceColor = color;
    Display().surfaceDepth = depth;
}

void StartFrameRendering()
{
    // Calling an empty std::function throws, so a frame without a hook does nothing.
    if (Display().startFrameHook)
        Display().startFrameHook();
}

void SetStartFrameRenderingHook(std::function<void()> hook)
{
    Display().startFrameHook = std::move(hook);
}

bool IsSystemVersionAtLeast81()
{
    return Display().systemVersionAtLeast81;
}

void SetSystemVersionAtLeast81(bool atLeast)
{
    Display().systemVersionAtLeast81 = atLeast;
}

void ResetMetalFrontEnd()
{
    // Assigns over the same static object, so its address stays the same while the size returns to
    // 640 by 960.
    Display() = MainDisplay();
}
