#pragma once
// The front end's Metal services. This host has no Metal device: the default
// device is none unless a test installs a stand-in device. The main display
// (its size, command queue and colour and depth surfaces) and the start of a
// frame, which the front end answers itself, are hooks the front end, or a
// test, installs. A frame is presented to the front end as every backend's is
// (Runtime/GfxDevice/DisplayPresent.h).

#include <functional>

#include "Platform/Metal/MetalDevice.h"

struct RenderSurfaceMetal;

// The default Metal device, or null (always null on this host).
Metal::Device* GetDefaultMetalDevice();
void SetDefaultMetalDevice(Metal::Device* device);
// The framework bundle, which finds the descriptor classes by name.
Metal::Bundle* GetMetalBundle();
// The main display's command queue: the one its display surface made, else
// one made on first use from the default device.
Metal::CommandQueue* GetMainDisplayCommandQueue();
void SetMainDisplayCommandQueue(Metal::CommandQueue* queue);

// The main screen's size; asks for that resolution and initialises the main
// display's rendering: its colour (BGRA8) and depth (Depth32Float) back-buffer
// textures on the default device.
void GetScreenSizeAndInitRendering(int& width, int& height);
void SetMainDisplaySize(int width, int height);
// The main display's engine buffers: those of its display surface once the
// front end set them, else the two made above.
RenderSurfaceMetal* GetMainDisplayColorSurface();
RenderSurfaceMetal* GetMainDisplayDepthSurface();
void SetMainDisplaySurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth);

// startFrameRendering on the display manager: runs the installed hook.
void StartFrameRendering();
void SetStartFrameRenderingHook(std::function<void()> hook);

// Whether the system is iOS 8.1 or later (set at start-up; true here, as on
// every current system).
bool IsSystemVersionAtLeast81();
void SetSystemVersionAtLeast81(bool atLeast);

// Forgets the default device, the display and the hooks (tests).
void ResetMetalFrontEnd();
