#pragma once
// FramebufferManagerGLES: the render target of one GL context. A target set
// by the device is pending until the first clear, draw or read binds it
// (ApplyPending); the viewport and scissor rectangles reach GL the same way.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GLCalls;

class FramebufferManagerGLES
{
public:
    explicit FramebufferManagerGLES(GLCalls& gl);
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    // Resets the display's surfaces and makes them the pending target.
    void InitDefault(RenderSurfaceHandle& outColor, RenderSurfaceHandle& outDepth);
    // The display's surfaces and the framebuffer that draws into them.
    void SetBackbufferSurfaces(const RenderSurfaceBase& color, const RenderSurfaceBase& depth,
                               uint32_t framebuffer);
    RenderSurfaceHandle DefaultColor() { return &m_DefaultColor; }
    RenderSurfaceHandle DefaultDepth() { return &m_DefaultDepth; }
    uint32_t DefaultFramebuffer() const { return m_DefaultFramebuffer; }

    // mark: the target's old contents are not needed (load actions 2).
    // Either way the display becomes the pending target.
    void MarkLoadClear(bool mark);
    void ApplyPending();
    // Forgets what GL holds, so the next ApplyPending sends everything again.
    void InvalidateCache();

    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);

    // Clears what the pending target has of the flags.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil);
    // Tells GL that the bound target's depth and stencil need not be kept.
    void InvalidateDepthStencil();

    RenderSurfaceHandle PendingColor() const { return m_PendingColor; }
    RenderSurfaceHandle PendingDepth() const { return m_PendingDepth; }
    uint32_t PendingFramebuffer() const { return m_PendingFramebuffer; }
    bool IsApplied() const { return m_Applied; }
    // The bound framebuffer's name, for the threaded device's queries.
    uint32_t CurrentFramebufferInfo() const { return m_CurrentFramebuffer; }

private:
    GLCalls& m_GL;
    RenderSurfaceBase m_DefaultColor;
    RenderSurfaceBase m_DefaultDepth;
    uint32_t m_DefaultFramebuffer = 0;
    RenderSurfaceHandle m_PendingColor = nullptr;
    RenderSurfaceHandle m_PendingDepth = nullptr;
    uint32_t m_PendingFramebuffer = 0;
    uint32_t m_CurrentFramebuffer = 0;
    bool m_Applied = false;
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    bool m_ViewportSent = false;
    bool m_ScissorSent = false;
};

// The GL clear of the device in use: overrides the write masks that the flags
// need, then clears.
void ClearGLES(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
               int stencilValue);
