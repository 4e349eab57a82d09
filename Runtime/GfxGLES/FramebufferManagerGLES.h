#pragma once
// FramebufferManagerGLES: the render targets of one GL context. Each distinct
// set of target surfaces gets one framebuffer object, made on first use and
// kept. A target set by the device is pending until the first clear, draw or
// read binds it (ApplyPending); the viewport and scissor reach GL the same way.

#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GLCalls;

// A render surface as the OpenGL ES device makes it.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint32_t renderbuffer = 0;
    uint32_t glFormat = 0;  // GL internal format; 0 for the display's
    int32_t dimension = 2;  // 2 2D, 3 3D, 4 cube
    uint8_t discardPending = 0;
};

// The GL texture registered for a texture ID; 0 for none.
uint32_t GLTextureName(TextureID texture);

// The key of a framebuffer. Setups are also compared byte for byte, so every
// byte is set (Make).
struct FramebufferSetupGLES
{
    RenderSurfaceGLES* color[kMaxSupportedRenderTargets];
    RenderSurfaceGLES* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubeFace;  // -1 none, 0-5 +X -X +Y -Y +Z -Z
    uint8_t colorLoadHint;
    uint8_t depthLoadHint;  // 2: contents are not needed
    uint8_t padding[2];

    static FramebufferSetupGLES Make();
    // The setup of one colour surface alone.
    static FramebufferSetupGLES OfColor(RenderSurfaceGLES* surface);
    bool SameBytes(const FramebufferSetupGLES& other) const;
    bool Holds(const RenderSurfaceBase* surface) const;
};

class FramebufferManagerGLES
{
public:
    enum Which
    {
        kDefault = 0,
        kPending = 1,
        kCurrent = 2
    };

    explicit FramebufferManagerGLES(GLCalls& gl);
    ~FramebufferManagerGLES();
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    // Resets the display's surfaces and makes them the pending target.
    void InitDefault(RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth);
    // The display's surfaces and the framebuffer that draws into them; the
    // display becomes the pending target.
    void SetBackbufferSurfaces(const RenderSurfaceBase& color, const RenderSurfaceBase& depth,
                               uint32_t framebuffer);
    RenderSurfaceGLES* DefaultColor() { return &m_DefaultColor; }
    RenderSurfaceGLES* DefaultDepth() { return &m_DefaultDepth; }
    uint32_t DefaultFramebuffer() const;

    // The framebuffer of a setup, made on first use.
    uint32_t GetFramebuffer(const FramebufferSetupGLES& setup);
    // The framebuffer that another owner made for a setup; it is used for the
    // setup from now on and never deleted here.
    void RegisterFramebuffer(const FramebufferSetupGLES& setup, uint32_t framebuffer);
    uint32_t GetFramebufferForColor(RenderSurfaceGLES* surface);
    uint32_t GetFramebufferForDepth(RenderSurfaceGLES* surface);
    size_t FramebufferCount() const { return m_Framebuffers.size(); }

    void SetTargets(const FramebufferSetupGLES& setup);
    void Bind(Which which);
    void ApplyPending();
    // mark: the display's old contents are not needed (load actions 2).
    // Either way the display becomes the pending target.
    void MarkLoadClear(bool mark);
    // The surface's contents are not needed any more.
    void Discard(RenderSurfaceGLES* surface);
    // Forgets what GL holds, so the next ApplyPending sends everything again.
    void InvalidateCache();
    // Deletes the framebuffers made here.
    void DeleteAll();
    // Deletes the framebuffers that use the surface; when it is a target, the
    // display takes its place (with an error when it was the pending one).
    // Framebuffers registered by other owners are only forgotten. A front-end
    // surface goes without the error (reportActive false).
    void DestroySurface(RenderSurfaceGLES* surface, bool reportActive = true);

    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    RectInt RequestedViewport() const { return m_Viewport; }
    RectInt RequestedScissor() const { return m_Scissor; }

    // Clears what the pending target has of the flags.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil);
    // Tells GL that the bound target's flagged colours (bit i: colour i) and,
    // with depth, its depth and stencil need not be kept.
    void Invalidate(uint32_t colorMask, bool depth);
    void InvalidateDepthStencil() { Invalidate(0, true); }
    // Invalidates what the current target has marked discard-pending.
    void FlushDiscards();

    const FramebufferSetupGLES& Pending() const { return m_Pending; }
    const FramebufferSetupGLES& Current() const { return m_Current; }
    RenderSurfaceGLES* PendingColor(int index = 0) const;
    RenderSurfaceGLES* PendingDepth() const { return m_Pending.depth; }
    int PendingColorCount() const { return m_Pending.colorCount; }
    uint32_t PendingFramebuffer() const { return m_PendingFramebuffer; }
    bool IsApplied() const { return m_Applied; }
    // The bound framebuffer's name, for the threaded device's queries.
    uint32_t CurrentFramebufferInfo() const { return m_BoundFramebuffer; }

private:
    struct KeyLess
    {
        bool operator()(const FramebufferSetupGLES& a, const FramebufferSetupGLES& b) const;
    };
    struct Entry
    {
        uint32_t name;
        bool owned;  // made here, deleted here
    };

    void MakeDefaultSetup();
    void AttachColor(uint32_t target, int index, RenderSurfaceGLES* surface, int mipLevel,
                     int cubeFace);
    void AttachDepth(uint32_t target, RenderSurfaceGLES* surface);
    void LabelFramebuffer(uint32_t framebuffer, const FramebufferSetupGLES& setup);
    void SendViewportAndScissor();

    GLCalls& m_GL;
    std::map<FramebufferSetupGLES, Entry, KeyLess> m_Framebuffers;
    RenderSurfaceGLES m_DefaultColor;
    RenderSurfaceGLES m_DefaultDepth;
    FramebufferSetupGLES m_Default;
    FramebufferSetupGLES m_Current;
    FramebufferSetupGLES m_Pending;
    uint32_t m_BoundFramebuffer = 0;
    uint32_t m_PendingFramebuffer = 0;
    bool m_Applied = false;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    RectInt m_GLViewport = {0, 0, -1, -1};
    RectInt m_GLScissor = {0, 0, -1, -1};
};

// The GL clear of the device in use: overrides the write masks that the flags
// need, then clears.
void ClearGLES(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
               int stencilValue);
