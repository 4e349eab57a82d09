#pragma once
// The entry points through which the front end's display surfaces hand their
// buffers to the graphics device: render surfaces over GL objects the surfaces
// made (the device never deletes those objects), the framebuffer of a surface
// pair, the back buffer of a frame, the copy onto a screen of another size, and
// cameras let go of a surface that goes away. Main thread only; without an
// OpenGL ES device the GL ones do nothing and answer null, and without a Metal
// device the Metal ones.

#include <cstdint>

struct RenderSurfaceBase;
namespace Metal
{
class Texture;
}

// Width, height and sample count of a surface.
struct RenderSurfaceSize
{
    int width;
    int height;
    int samples;
};

// Flag of a surface that owns no storage.
enum
{
    kRenderSurfaceDummy = 64
};

// Whether an OpenGL ES device draws (the display surfaces' GL calls need it).
bool HasDisplayDevice();
// Whether the current device is the Metal device.
bool HasMetalDisplayDevice();

// Creates (surface null) or refreshes in place a surface over a GL texture or
// renderbuffer; a texture gets an engine texture ID mapped to it once.
RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                           uint32_t renderbuffer, uint32_t format,
                                           const RenderSurfaceSize& size);
// Creates or refreshes in place a Metal colour surface over a texture and its
// resolve texture (or none), or a depth surface over a depth texture and a
// stencil texture; the surface keeps both.
RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* surface, Metal::Texture* texture,
                                         Metal::Texture* resolve, const RenderSurfaceSize& size);
RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* surface, Metal::Texture* depth,
                                         Metal::Texture* stencil, const RenderSurfaceSize& size);
// A surface that owns nothing: only its size and colour flag.
RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool color,
                                            const RenderSurfaceSize& size);
// Frees a surface made above; its GL objects stay.
void ReleaseRenderSurface(RenderSurfaceBase* surface);
// The GL framebuffer of the pair, used from now on when the pair is a target.
void SetDefaultFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                               uint32_t framebuffer);
// Slot 0 draw, 1 read; no GL call when already bound.
void BindFramebufferGLES(int slot, uint32_t framebuffer);
// The pair becomes the current render target.
void SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The pair (and the framebuffer found or made for it) becomes the back buffer
// and the current target.
void MakeBackBufferCurrent(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The engine's colour surface drawn onto the system pair with the blit texture,
// after a clear to zero.
void BlitToSystemBuffer(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor,
                        RenderSurfaceBase* systemDepth);
// The main display's buffers become the frame's back buffer and target. On
// Metal first the frame's number and command buffer; on OpenGL ES the display
// surfaces' frames start afterwards, on Metal from the device's frame start.
void BeginFrameRendering(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Metal: the frame's command buffer gets the completion handler and is
// committed. Nothing on another device.
void CommitFrameMTL();
// After the main surface was rebuilt: the back buffer, the screen manager's
// current size, and the pair as the current target.
void OnMainSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// glFinish, then every camera rendering into either surface goes back to the
// back buffer.
void DetachCamerasFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void FinishGfxRendering();
// False under the "no-extensions" command-line argument; else whether the
// context's extension text holds the name.
bool IsGLExtensionSupported(const char* name);
// The rendering API the front end chose (2, 3 or 4).
int GetSelectedRenderingAPI();
