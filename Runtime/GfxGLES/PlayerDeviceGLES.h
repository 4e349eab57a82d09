#pragma once
// The device the player draws with: the OpenGL ES device, headless on a
// context of its own drawing into an offscreen display of the screen's size,
// or on the window's context drawing into the window. Where no context can be
// made (no EGL display, no OpenGL ES on the window) the null device draws
// instead, and the console says why.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Installs the factory that InitializeGfxDevice calls.
void SelectHeadlessGfxDeviceGLES(int width, int height);

void SelectWindowGfxDeviceGLES();

// The device on the main context (the window's, or headless) with no display
// of its own: it draws into the front end's display surfaces.
void SelectDisplayGfxDeviceGLES(bool window);
GfxDevice* CreateDisplayGfxDeviceGLES(GfxDeviceRenderer renderer);

// The factories themselves, for the renderer of the selected API.
GfxDevice* CreateHeadlessGfxDeviceGLES(GfxDeviceRenderer renderer);
GfxDevice* CreateWindowGfxDeviceGLES(GfxDeviceRenderer renderer);
