/*
 * Picks and builds the player's graphics device. A Select function records its settings in
 * file-level variables and installs one of the Create functions as the factory. When the factory
 * runs, it checks the renderer, makes the main context and only then builds the device and its
 * display on that context. A step that fails ends in the null device with the reason on the
 * console.
 */
#include "Runtime/GfxGLES/PlayerDeviceGLES.h"

#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLContext.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

namespace
{
// The settings sit at file level because a factory receives only the renderer. They count only if
// the Select call comes before the factory runs.
int s_DisplayWidth = 640;
int s_DisplayHeight = 960;
bool s_OnWindow = false;

GfxDevice* NullDeviceBecause(GfxDeviceRenderer renderer, const char* reason)
{
    PrintfConsole("OPENGL LOG: %s; drawing with the null device\n", reason);
    return CreateNullGfxDeviceFor(renderer);
}
}  // namespace

void SelectHeadlessGfxDeviceGLES(int width, int height)
{
    s_DisplayWidth = width;
    s_DisplayHeight = height;
    SetGfxDeviceFactory(&CreateHeadlessGfxDeviceGLES);
}

void SelectWindowGfxDeviceGLES()
{
    SetGfxDeviceFactory(&CreateWindowGfxDeviceGLES);
}

namespace
{
bool IsOpenGLES(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
}

// Callers have passed IsOpenGLES first, so the second branch stands for kGfxRendererOpenGLES3x
// alone.
EAGLRenderingAPI ContextAPI(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 ? kEAGLRenderingAPIOpenGLES2
                                              : kEAGLRenderingAPIOpenGLES3;
}

// The device on the main context made just before, its display given by
// makeDisplay; the null device (and no main context) when either fails.
template <typename MakeDisplay>
GfxDevice* DeviceOnMainContext(GfxDeviceRenderer renderer, MakeDisplay makeDisplay)
{
    // The renderer has already decided the context's API, so it plays no part in the level asked
    // for here.
    GfxDeviceGLES* device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
    if (device != nullptr && makeDisplay(*device))
        return device;
    // The device is deleted while its context still exists; the other order would leave it to tear
    // down without one.
    if (device != nullptr)
        TAVIX_DELETE(device, kMemGfxDevice);
    DestroyMainGLESContext();
    return NullDeviceBecause(renderer, "the OpenGL ES device could not be made");
}
}  // namespace

GfxDevice* CreateHeadlessGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    if (!IsOpenGLES(renderer))
        return NullDeviceBecause(renderer, "no OpenGL ES renderer selected");
    // Stays null when the check gives no reason, hence the fallback text below.
    const char* reason = nullptr;
    if (!EAGLHeadlessDisplayAvailable(&reason))
        return NullDeviceBecause(renderer, reason != nullptr ? reason : "no EGL display");
    if (!CreateHeadlessMainGLESContext(ContextAPI(renderer)))
        return NullDeviceBecause(renderer, "no headless OpenGL ES context");
    // The lambda captures nothing: the size comes from the file-level variables as they stand when
    // the factory runs.
    return DeviceOnMainContext(
        renderer, [](GfxDeviceGLES& device)
        { return device.CreateOffscreenDisplay(s_DisplayWidth, s_DisplayHeight); });
}

GfxDevice* CreateWindowGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    if (!IsOpenGLES(renderer))
        return NullDeviceBecause(renderer, "no OpenGL ES renderer selected");
    std::string error;
    if (!CreateWindowMainGLESContext(ContextAPI(renderer), &error))
        return NullDeviceBecause(renderer, error.c_str());
    return DeviceOnMainContext(renderer,
                               [](GfxDeviceGLES& device) { return device.UseWindowDisplay(); });
}

void SelectDisplayGfxDeviceGLES(bool window)
{
    s_OnWindow = window;
    SetGfxDeviceFactory(&CreateDisplayGfxDeviceGLES);
}

GfxDevice* CreateDisplayGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    if (!IsOpenGLES(renderer))
        return NullDeviceBecause(renderer, "no OpenGL ES renderer selected");
    // The same two ways to a context as in the factories above, chosen by the flag from
    // SelectDisplayGfxDeviceGLES.
    if (s_OnWindow)
    {
        std::string error;
        if (!CreateWindowMainGLESContext(ContextAPI(renderer), &error))
            return NullDeviceBecause(renderer, error.c_str());
    }
    else
    {
        const char* reason = nullptr;
        if (!EAGLHeadlessDisplayAvailable(&reason))
            return NullDeviceBecause(renderer, reason != nullptr ? reason : "no EGL display");
        if (!CreateHeadlessMainGLESContext(ContextAPI(renderer)))
            return NullDeviceBecause(renderer, "no headless OpenGL ES context");
    }
    // There is no display to make, so only a missing device can fail at this step.
    return DeviceOnMainContext(renderer, [](GfxDeviceGLES&) { return true; });
}
