/*
 * Makes the player's device in steps, each of which can fail: check the renderer, find a display,
 * create the context, then the device and its offscreen display. Any failure ends in a null device
 * for the same renderer, with the reason logged. SelectHeadlessGfxDeviceGLES only stores the size
 * and installs the factory; nothing is created until the factory is called.
 */
#include "Runtime/GfxDevice/GLES/PlayerDeviceGLES.h"

#include "Platform/GLContext/EAGLContext.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
// Kept here because the factory receives only the renderer; these sizes hold until one is
// selected.
int s_DisplayWidth = 640;
int s_DisplayHeight = 960;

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

GfxDevice* CreateHeadlessGfxDeviceGLES(GfxDeviceRenderer renderer)
{
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
        return NullDeviceBecause(renderer, "no OpenGL ES renderer selected");
    const char* reason = nullptr;
    if (!EAGLHeadlessDisplayAvailable(&reason))
        return NullDeviceBecause(renderer, reason != nullptr ? reason : "no EGL display");
    EAGLRenderingAPI api = renderer == kGfxRendererOpenGLES20 ? kEAGLRenderingAPIOpenGLES2
                                                              : kEAGLRenderingAPIOpenGLES3;
    if (!CreateHeadlessMainGLESContext(api))
        return NullDeviceBecause(renderer, "no headless OpenGL ES context");
    GfxDeviceGLES* device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
    if (device != nullptr && device->CreateOffscreenDisplay(s_DisplayWidth, s_DisplayHeight))
        return device;
    // Undone in reverse order: the device was made on the context, so it is deleted while that
    // context still exists.
    if (device != nullptr)
        TAVIX_DELETE(device, kMemGfxDevice);
    DestroyHeadlessMainGLESContext();
    return NullDeviceBecause(renderer, "the OpenGL ES device could not be made");
}
