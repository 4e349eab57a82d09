#pragma once
// The last link of a frame's way to the screen. PlayerPresentFrame runs the
// device's present (PlayerDeviceCalls.presentFrame, GfxDevice::PresentFrame),
// whose backend (PresentToScreen) hands a frame drawn into the front end's
// display surfaces to the front end here; the front end's display manager
// then shows each display surface through the presenter of its backend
// (Classes/FrontEnd/Tavix/DisplaySurface.h). The front end installs the table once its
// displays render and empties it at shut-down; without it such a frame is
// not shown.

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

// The frame handed over: the device's statistics of it and the size of the
// back buffer it was drawn into.
struct PresentedFrame
{
    GfxDeviceStats stats;
    int screenWidth = 0;
    int screenHeight = 0;
};

struct DisplayPresentCalls
{
    void (*present)(const PresentedFrame& frame);
};

extern constinit CallTable<DisplayPresentCalls> g_DisplayPresentCalls;

// Hands the frame to the front end; nothing when it installed no present.
void PresentToFrontEndDisplay(const PresentedFrame& frame);
