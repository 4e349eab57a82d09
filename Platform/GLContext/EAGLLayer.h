#pragma once
// The layer a rendering view draws through: its bounds in points and content
// scale give its size in pixels. A context gives the bound renderbuffer the
// layer as storage (RGBA8 of that size) and presents it: the layer of the main
// screen on the window is copied to the window's framebuffer and the window
// swapped; any other layer keeps its frame in the renderbuffer for read-back.
// A renderbuffer name of 0 means none.

#include <cstdint>

struct EAGLContext;

struct EAGLLayer
{
    float boundsWidth = 0.0f;  // points
    float boundsHeight = 0.0f;
    float contentScale = 1.0f;
    bool opaque = false;
    bool onWindow = false;  // shown in the host's window
    int presents = 0;       // frames presented through it
};

// Pixels: bounds times scale, each rounded to the nearest whole pixel.
void EAGLLayerGetPixelSize(const EAGLLayer& layer, int& width, int& height);

// The bound GL_RENDERBUFFER takes the layer's storage; null detaches it (the
// renderbuffer keeps no storage). The context must be current.
bool EAGLContextRenderbufferStorageFromLayer(EAGLContext* context, EAGLLayer* layer);
// Presents the bound renderbuffer; false when it has no layer or the context
// is not current.
bool EAGLContextPresentLayerRenderbuffer(EAGLContext* context);
