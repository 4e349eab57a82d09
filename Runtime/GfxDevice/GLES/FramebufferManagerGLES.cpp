/*
 * Tracks which framebuffer, viewport and scissor the next GL work needs and sends them as late as
 * possible. Setters only record values and drop a "sent" flag; ApplyPending sends whatever is
 * flagged, so several changes between two draws cost one GL call. Code that changes this GL state
 * behind the manager's back must call InvalidateCache, or later settings may be skipped as already
 * in place. The display's two surfaces live inside the manager, and handles to them are plain
 * pointers to its members.
 */
#include "Runtime/GfxDevice/GLES/FramebufferManagerGLES.h"

#include "Runtime/GfxDevice/GLES/GLCalls.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

FramebufferManagerGLES::FramebufferManagerGLES(GLCalls& gl) : m_GL(gl)
{
}

void FramebufferManagerGLES::InitDefault(RenderSurfaceHandle& outColor,
                                         RenderSurfaceHandle& outDepth)
{
    RenderSurfaceBase color = {};
    color.colorSurface = 1;
    color.backBuffer = 1;
    RenderSurfaceBase depth = {};
    depth.backBuffer = 1;
    // The surfaces are copied into the members, so the handles given out below stay valid and see
    // the new contents when SetBackbufferSurfaces runs again.
    SetBackbufferSurfaces(color, depth, 0);
    outColor = &m_DefaultColor;
    outDepth = &m_DefaultDepth;
}

void FramebufferManagerGLES::SetBackbufferSurfaces(const RenderSurfaceBase& color,
                                                   const RenderSurfaceBase& depth,
                                                   uint32_t framebuffer)
{
    m_DefaultColor = color;
    m_DefaultDepth = depth;
    // These fields are forced whatever the caller passed in: the display's surfaces always count
    // as single-sampled back buffers, one colour and one depth.
    m_DefaultColor.samples = m_DefaultDepth.samples = 1;
    m_DefaultColor.backBuffer = m_DefaultDepth.backBuffer = 1;
    m_DefaultColor.colorSurface = 1;
    m_DefaultDepth.colorSurface = 0;
    m_DefaultFramebuffer = framebuffer;
    m_PendingColor = &m_DefaultColor;
    m_PendingDepth = &m_DefaultDepth;
    m_PendingFramebuffer = framebuffer;
    m_Applied = false;
}

void FramebufferManagerGLES::MarkLoadClear(bool mark)
{
    if (mark)
        m_DefaultColor.loadAction = m_DefaultDepth.loadAction = 2;
    // Compared first so that marking a display that is already pending does not cause another
    // bind.
    if (m_PendingColor != &m_DefaultColor || m_PendingDepth != &m_DefaultDepth ||
        m_PendingFramebuffer != m_DefaultFramebuffer)
    {
        m_PendingColor = &m_DefaultColor;
        m_PendingDepth = &m_DefaultDepth;
        m_PendingFramebuffer = m_DefaultFramebuffer;
        m_Applied = false;
    }
}

void FramebufferManagerGLES::ApplyPending()
{
    if (!m_Applied)
    {
        m_GL.BindFramebuffer(0, m_PendingFramebuffer);
        m_GL.BindFramebuffer(1, m_PendingFramebuffer);
        m_CurrentFramebuffer = m_PendingFramebuffer;
        m_Applied = true;
    }
    if (!m_ViewportSent)
    {
        m_GL.gl.glViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height);
        m_ViewportSent = true;
    }
    if (!m_ScissorSent)
    {
        m_GL.gl.glScissor(m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height);
        m_ScissorSent = true;
    }
}

void FramebufferManagerGLES::InvalidateCache()
{
    m_Applied = false;
    m_ViewportSent = false;
    m_ScissorSent = false;
}

void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    // An equal rectangle is skipped only if GL already has it; after InvalidateCache the same
    // rectangle must go out again.
    if (m_ViewportSent && rect == m_Viewport)
        return;
    m_Viewport = rect;
    m_ViewportSent = false;
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    if (m_ScissorSent && rect == m_Scissor)
        return;
    m_Scissor = rect;
    m_ScissorSent = false;
}

void FramebufferManagerGLES::Clear(uint32_t clearFlags, const float color[4], float depth,
                                   int stencil)
{
    // Must come first: the clear acts on whatever framebuffer is bound, and the scissor rectangle
    // can limit it.
    ApplyPending();
    bool hasColor = m_PendingColor != nullptr && (m_PendingColor->flags & kSurfacePlaceholder) == 0;
    bool hasDepth = m_PendingDepth != nullptr && (m_PendingDepth->flags & kSurfacePlaceholder) == 0;
    bool clearColor = hasColor && (clearFlags & kGfxClearColor) != 0;
    bool clearDepth = hasDepth && (clearFlags & kGfxClearDepth) != 0;
    bool clearStencil = hasDepth && (clearFlags & kGfxClearStencil) != 0;
    if (clearColor || clearDepth || clearStencil)
        ClearGLES(clearColor, clearDepth, clearStencil, color, depth, stencil);
    // Reset for each real surface even when the flags did not ask for its clear, so a 2 from
    // MarkLoadClear lasts only until the next Clear on that target.
    if (hasColor)
        m_PendingColor->loadAction = 0;
    if (hasDepth)
        m_PendingDepth->loadAction = 0;
}

void FramebufferManagerGLES::InvalidateDepthStencil()
{
    if (!m_GL.Caps().gles.supportsInvalidateFramebuffer ||
        m_GL.gl.glInvalidateFramebuffer == nullptr)
        return;
    ApplyPending();
    // GL names the parts of framebuffer 0 differently from those of a framebuffer object and
    // rejects the wrong set. The test is on the bound name, as the display itself may be an object
    // with a non-zero name.
    const GLenum defaultAttachments[] = {GL_DEPTH, GL_STENCIL};
    const GLenum objectAttachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    m_GL.gl.glInvalidateFramebuffer(
        GL_FRAMEBUFFER, 2, m_CurrentFramebuffer == 0 ? defaultAttachments : objectAttachments);
}
