#pragma once
// The device the player draws with: the OpenGL ES device on a headless
// context, drawing into an offscreen display of the screen's size. Where no
// context can be made (no EGL display, no OpenGL ES) the null device draws
// instead, and the console says why.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Installs the factory that InitializeGfxDevice calls.
void SelectHeadlessGfxDeviceGLES(int width, int height);

// The factory itself, for the renderer of the selected API.
GfxDevice* CreateHeadlessGfxDeviceGLES(GfxDeviceRenderer renderer);
