#pragma once
// The front end's Metal services. This host has no Metal device: the default
// device is none unless a test installs a stand-in device. The main display
// (its size, command queue and colour and depth surfaces) and the two calls
// the front end answers itself (starting a frame, presenting) are hooks the
// front end, or a test, installs.

#include <functional>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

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

// The frame statistics the present callback takes.
struct MetalFrameStats
{
    GfxDeviceStats stats;
    int screenWidth = 0;
    int screenHeight = 0;
};

// startFrameRendering on the display manager: runs the installed hook.
void StartFrameRendering();
void SetStartFrameRenderingHook(std::function<void()> hook);
// callbackPresent: on the application delegate: runs the installed hook,
// which presents (sets the drawable as target, blits, presents the drawable,
// ends the frame and commits).
void PresentWithStats(const MetalFrameStats& stats);
void SetPresentHook(std::function<void(const MetalFrameStats&)> hook);

// Whether the system is iOS 8.1 or later (set at start-up; true here, as on
// every current system).
bool IsSystemVersionAtLeast81();
void SetSystemVersionAtLeast81(bool atLeast);

// Forgets the default device, the display and the hooks (tests).
void ResetMetalFrontEnd();
