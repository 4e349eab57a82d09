#pragma once
// A display surface: the buffers through which the engine draws to one screen.
// The engine renders into its own colour and depth buffers, which are the
// screen's own buffers or off-screen ones (a rendering size of its own, a
// multisampled framebuffer, or both); at present the off-screen result is
// resolved and copied to the screen, attachments no longer needed are
// discarded, and the screen's buffer is presented. The display manager decides
// when each operation runs. Main thread only.

#include <cstdint>

#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"

struct RenderSurfaceBase;
struct EAGLContext;
struct EAGLLayer;

enum DisplayRenderingAPI
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct TavixDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer;  // what the engine's cameras render into
    RenderSurfaceBase* engineDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;  // the screen's; null when the engine renders into it
    RenderSurfaceBase* systemDepthBuffer;  // paired with it, never backed
    void* cvTextureCache;  // a target in a pixel buffer: its cache, texture and buffer
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t renderWidth;
    uint32_t renderHeight;
    uint32_t screenWidth;
    uint32_t screenHeight;
    int32_t sampleCount;  // below 2: none
    int32_t useTextureCache;
    int32_t srgbTarget;  // read by Metal only
    int32_t noDepthAndStencil;
    int32_t screenshotAllowed;  // the main display's only
    int32_t api;
};

// The OpenGL ES form. A GL name of 0 means none.
struct TavixDisplaySurfaceGLES : TavixDisplaySurfaceBase
{
    EAGLLayer* layer;
    EAGLContext* context;
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;  // its storage is the layer
    uint32_t targetFramebuffer;
    uint32_t targetColorRT;  // texture
    uint32_t msaaFramebuffer;
    uint32_t msaaColorRenderbuffer;
    uint32_t depthRenderbuffer;
    uint32_t colorFormat;  // GL_RGBA8_OES
    uint32_t depthFormat;  // GL_DEPTH24_STENCIL8_OES or GL_DEPTH_COMPONENT24_OES
};

// The Metal form. The drawable and its texture are held from frame start to
// frame end only.
struct TavixDisplaySurfaceMTL : TavixDisplaySurfaceBase
{
    Metal::Ref<Metal::Layer> layer;
    Metal::Ref<Metal::Device> device;
    Metal::Ref<Metal::CommandQueue> commandQueue;
    Metal::Ref<Metal::Drawable> drawable;
    Metal::Ref<Metal::Texture> systemColorTexture;
    Metal::Ref<Metal::Texture> targetColorRT;
    Metal::Ref<Metal::Texture> targetAAColorRT;
    Metal::Ref<Metal::Texture> depthTexture;    // Depth32Float
    Metal::Ref<Metal::Texture> stencilTexture;  // Stencil8
    uint32_t colorFormat;                       // BGRA8Unorm, or its sRGB form
};

// What the surfaces may use, set once the graphics device exists (all false
// before): OpenGL ES 3 has all three; on 2 each is its extension.
void InitRenderingGLES();
bool IsDiscardAvailable();
bool IsMultisampleAvailable();
bool IsPackedDepthStencilAvailable();
// Forgets the three (tests).
void ResetRenderingFlags();

// Each runs its GL calls with the surface's context current and the previous
// one current again afterwards.
void CreateSystemBuffersGLES(TavixDisplaySurfaceGLES* surface);
void DestroySystemBuffersGLES(TavixDisplaySurfaceGLES* surface);
void CreateTargetBuffersGLES(TavixDisplaySurfaceGLES* surface);
void DestroyTargetBuffersGLES(TavixDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(TavixDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(TavixDisplaySurfaceGLES* surface);
void BindEngineBuffersGLES(TavixDisplaySurfaceGLES* surface);
void ReleaseEngineBuffersGLES(TavixDisplaySurfaceGLES* surface);
// Resolve, screenshot, frame-resolved notice, copy to the screen, discards.
void PreparePresentGLES(TavixDisplaySurfaceGLES* surface);
void PresentSurfaceGLES(TavixDisplaySurfaceGLES* surface);
inline void BeginFrameGLES(TavixDisplaySurfaceGLES*)
{
}
inline void EndFrameGLES(TavixDisplaySurfaceGLES*)
{
}

// On Metal only multisampling is available, always.
void EnableMultisampleMTL();
void CreateSystemBuffersMTL(TavixDisplaySurfaceMTL* surface);
void DestroySystemBuffersMTL(TavixDisplaySurfaceMTL* surface);
void CreateTargetBuffersMTL(TavixDisplaySurfaceMTL* surface);
void DestroyTargetBuffersMTL(TavixDisplaySurfaceMTL* surface);
void CreateDepthBufferMTL(TavixDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(TavixDisplaySurfaceMTL* surface);
void BindEngineBuffersMTL(TavixDisplaySurfaceMTL* surface);
void ReleaseEngineBuffersMTL(TavixDisplaySurfaceMTL* surface);
// Takes the layer's next drawable; without one the frame draws nothing here.
void BeginFrameMTL(TavixDisplaySurfaceMTL* surface);
void EndFrameMTL(TavixDisplaySurfaceMTL* surface);
// Screenshot, copy of the target to the drawable, frame-resolved notice.
void PreparePresentMTL(TavixDisplaySurfaceMTL* surface);
// The drawable's presentation on the frame's command buffer.
void PresentSurfaceMTL(TavixDisplaySurfaceMTL* surface);

// How a display surface's frame reaches its screen, the same two calls for
// every backend: OpenGL ES (GlesHelper.cpp) and Metal (MetalHelper.cpp) each
// implement them, and the display manager presents every surface through the
// presenter of its API.
class DisplayPresenter
{
public:
    // Resolve, screenshot, frame-resolved notice, copy to the screen, discards.
    virtual void PreparePresent(TavixDisplaySurfaceBase& surface) const = 0;
    // Shows the screen's buffer.
    virtual void Present(TavixDisplaySurfaceBase& surface) const = 0;

protected:
    ~DisplayPresenter() = default;
};
const DisplayPresenter& DisplayPresenterGLES();
const DisplayPresenter& DisplayPresenterMTL();

// Whether the surface renders into a target (another rendering size, or a
// pixel buffer); with useTextureCache also its cache, pixel buffer and the
// texture over it (none when the cache cannot be made).
bool MakeTextureCacheTarget(TavixDisplaySurfaceBase* surface);
// Releases a target's texture cache, pixel buffer and texture, when set.
void ReleaseTextureCacheTarget(TavixDisplaySurfaceBase* surface);
// The engine's and the screen's surfaces, or the screen's alone, released and cleared.
void ReleaseEngineSurfaces(TavixDisplaySurfaceBase* surface);
void ReleaseSystemSurfaces(TavixDisplaySurfaceBase* surface);

// Prints "OpenGLES error 0x%04X in %s:%i" when GL reports an error; work goes on.
void ReportGLESError(const char* file, int line);
// A GL call followed by that report, naming the source file given.
#define GLES_CALL_REPORTED(file, call)                                                             \
    do                                                                                             \
    {                                                                                              \
        call;                                                                                      \
        ReportGLESError(file, __LINE__);                                                           \
    } while (0)

// The front end's hooks around a present: a pending screenshot taken from the
// bound read framebuffer, and the notice that the frame is resolved. Null
// entries are skipped.
struct DisplayPresentHooks
{
    bool (*isScreenshotRequested)();
    void (*takePendingScreenshot)();
    void (*onFrameResolved)();
};
DisplayPresentHooks& GetDisplayPresentHooks();
