#pragma once
// A display surface: the buffers through which the engine draws to one screen.
// The engine renders into its own colour and depth buffers, which are the
// screen's own buffers or off-screen ones (a rendering size of its own, a
// multisampled framebuffer, or both); at present the off-screen result is
// resolved and copied to the screen, attachments no longer needed are
// discarded, and the screen's buffer is presented. The display manager decides
// when each operation runs. Main thread only.

#include <cstdint>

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
    void* cvTextureCache;                  // pixel-buffer targets: none on this host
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

// Prints "OpenGLES error 0x%04X in %s:%i" when GL reports an error; work goes on.
void ReportGLESError(const char* file, int line);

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
