#pragma once
// Choosing and creating the graphics device at start-up. The device lives until
// the process ends.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Bits of CreateGfxDevice's flags.
enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 1 << 0,        // the client records for a render thread
    kGfxCreateWorkerFlag = 1 << 1,      // passed on to the worker
    kGfxCreateDirect = 1 << 2,          // make the real device and return it; no client
    kGfxCreateClientOnly = 1 << 3,      // client without a worker
    kGfxCreateWorkerOnCaller = 1 << 4,  // the worker does not start its own thread
};

// The rendering API the front end chose; OpenGL ES 3 unless it set another.
int TavixSelectedRenderingAPI();
void SetTavixSelectedRenderingAPI(int api);

// 2 -> 8 (OpenGL ES 2), 3 -> 11 (OpenGL ES 3), 4 -> 16 (Metal), else 4 (none).
GfxDeviceRenderer RendererForRenderingAPI(int api);

// The backends make their devices: each registers at start-up the maker of its
// device for every renderer code it serves, so that the device interface
// names no backend. A code that no backend serves has no built-in device.
using GfxBackendDeviceMaker = GfxDevice* (*)();
void RegisterGfxBackendDevice(GfxDeviceRenderer renderer, GfxBackendDeviceMaker make);

// What the Metal backend (TavixGfxMetal) installs at start-up.
struct MetalPlaceholderCalls
{
    // Attaches its placeholder texture (one 4 x 4 BGRA texture, made once) to
    // a texture ID whose frames come later.
    void (*attachPlaceholderTexture)(TextureID texture);
};
extern constinit CallTable<MetalPlaceholderCalls> g_MetalPlaceholderCalls;
// Does nothing in a build without the Metal backend.
void MetalAttachPlaceholderTexture(TextureID texture);

// Makes the device for a renderer code, or null when the code has none.
using GfxDeviceFactory = GfxDevice* (*)(GfxDeviceRenderer renderer);
// The factory CreateRealGfxDevice uses; null restores the default, which makes
// the devices this build has.
void SetGfxDeviceFactory(GfxDeviceFactory factory);
// The factory that makes the null device for every renderer code that has a
// device (8, 11, 16, 17); code 4 still has none. Hosts without any GPU select it.
GfxDevice* CreateNullGfxDeviceFor(GfxDeviceRenderer renderer);

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool workerFlag);
GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);

// Start-up, once on the main thread: runs the device-creation callbacks, makes
// the device for the chosen API directly, makes it current (and the device the
// player loop calls), sets the memory-dependent capabilities and creates the
// texture-ID map. False when no device was made; the front end's start-up then
// fails ("gfx device intialization failed", exit status 1).
bool InitializeGfxDevice();
