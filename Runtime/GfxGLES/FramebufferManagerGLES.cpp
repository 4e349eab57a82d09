/*
 * Maps sets of render surfaces to GL framebuffers, creates those framebuffers on demand and
 * switches between them lazily. SetTargets stores the wanted setup in m_Pending and looks up its
 * framebuffer, but GL sees the switch when ApplyPending calls Bind, which copies m_Pending to
 * m_Current. m_Applied tells whether the two have met, and viewport and scissor changes wait for
 * it too. Discards and load actions are noted on the surfaces and used up at these switches.
 * Surfaces are keyed by address, so DestroySurface has to run before a surface's memory is
 * released or reused.
 */
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/GLCalls.h"

namespace
{
bool IsPlaceholder(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfacePlaceholder) != 0;
}

// The GL texture of a surface, 0 when it has none.
uint32_t SurfaceTexture(const RenderSurfaceGLES* surface)
{
    return GLTextureName(surface->textureID);
}

bool HasStencilFormat(uint32_t format)
{
    return format == GL_DEPTH_STENCIL || format == GL_DEPTH24_STENCIL8 ||
           format == GL_DEPTH32F_STENCIL8;
}

// The negative size matches no real viewport or scissor, so comparing against it makes the next
// send go through.
constexpr RectInt kUnknownRect = {0, 0, -1, -1};
}  // namespace

uint32_t GLTextureName(TextureID texture)
{
    // Texture ID 0 and a missing ID map both yield name 0, which callers read as "no texture".
    if (texture == 0 || !TextureIdMap::Exists())
        return 0;
    return uint32_t(TextureIdMap::Find(texture));
}

FramebufferSetupGLES FramebufferSetupGLES::Make()
{
    FramebufferSetupGLES setup;
    // SameBytes compares with memcmp, padding included, so the whole struct is zeroed and not just
    // its fields. Setups should start from here for that comparison to mean anything.
    memset(&setup, 0, sizeof(setup));
    // Zero would be a valid cube face, so -1 marks that none was chosen.
    setup.cubeFace = -1;
    return setup;
}

FramebufferSetupGLES FramebufferSetupGLES::OfColor(RenderSurfaceGLES* surface)
{
    FramebufferSetupGLES setup = Make();
    setup.color[0] = surface;
    setup.colorCount = 1;
    return setup;
}

bool FramebufferSetupGLES::SameBytes(const FramebufferSetupGLES& other) const
{
    return memcmp(this, &other, sizeof(*this)) == 0;
}

bool FramebufferSetupGLES::Holds(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return false;
    if (depth == surface)
        return true;
    for (int i = 0; i < colorCount; ++i)
        if (color[i] == surface)
            return true;
    return false;
}

// Orders setups by what is attached. The load hints are left out, so the setup that MarkLoadClear
// changes still finds the default framebuffer. Comparing colorCount first lets the loop run over
// equally long lists, and std::less gives unrelated pointers a total order, which the built-in <
// does not promise.
bool FramebufferManagerGLES::KeyLess::operator()(const FramebufferSetupGLES& a,
                                                 const FramebufferSetupGLES& b) const
{
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    for (int i = 0; i < a.colorCount; ++i)
        if (a.color[i] != b.color[i])
            return std::less<const void*>()(a.color[i], b.color[i]);
    if (a.depth != b.depth)
        return std::less<const void*>()(a.depth, b.depth);
    if (a.mipLevel != b.mipLevel)
        return a.mipLevel < b.mipLevel;
    return a.cubeFace < b.cubeFace;
}

// m_Current and m_Pending are copied from m_Default, and members initialise in declaration order,
// so m_Default has to be declared ahead of them.
FramebufferManagerGLES::FramebufferManagerGLES(GLCalls& gl)
    : m_GL(gl), m_Default(FramebufferSetupGLES::Make()), m_Current(m_Default), m_Pending(m_Default)
{
}

FramebufferManagerGLES::~FramebufferManagerGLES() = default;

void FramebufferManagerGLES::MakeDefaultSetup()
{
    m_Default = FramebufferSetupGLES::OfColor(&m_DefaultColor);
    m_Default.depth = &m_DefaultDepth;
}

void FramebufferManagerGLES::InitDefault(RenderSurfaceHandle& outColor,
                                         RenderSurfaceHandle& outDepth)
{
    RenderSurfaceBase color;
    color.colorSurface = 1;
    RenderSurfaceBase depth;
    SetBackbufferSurfaces(color, depth, 0);
    // Framebuffer 0 is taken as bound already, so current and pending start out equal. m_Applied
    // is still false after SetTargets, so the first ApplyPending binds anyway and sends the
    // viewport.
    m_Current = m_Pending;
    m_BoundFramebuffer = 0;
    outColor = &m_DefaultColor;
    outDepth = &m_DefaultDepth;
}

void FramebufferManagerGLES::SetBackbufferSurfaces(const RenderSurfaceBase& color,
                                                   const RenderSurfaceBase& depth,
                                                   uint32_t framebuffer)
{
    // Assigning a fresh object first resets the GL-specific fields; the next line then copies the
    // base part alone. The two surfaces keep their addresses, so handles given out by InitDefault
    // and the default setup's key stay valid.
    m_DefaultColor = RenderSurfaceGLES();
    static_cast<RenderSurfaceBase&>(m_DefaultColor) = color;
    m_DefaultDepth = RenderSurfaceGLES();
    static_cast<RenderSurfaceBase&>(m_DefaultDepth) = depth;
    m_DefaultColor.samples = m_DefaultDepth.samples = 1;
    m_DefaultColor.backBuffer = m_DefaultDepth.backBuffer = 1;
    m_DefaultColor.colorSurface = 1;
    m_DefaultDepth.colorSurface = 0;
    MakeDefaultSetup();
    // The entry must exist before SetTargets, whose GetFramebuffer call would otherwise create a
    // new framebuffer object for the default setup. It is marked as not owned, so this class does
    // not delete it.
    m_Framebuffers[m_Default] = {framebuffer, false};
    SetTargets(m_Default);
}

uint32_t FramebufferManagerGLES::DefaultFramebuffer() const
{
    auto found = m_Framebuffers.find(m_Default);
    return found != m_Framebuffers.end() ? found->second.name : 0;
}

RenderSurfaceGLES* FramebufferManagerGLES::PendingColor(int index) const
{
    return index >= 0 && index < m_Pending.colorCount ? m_Pending.color[index] : nullptr;
}

// Framebuffers.

void FramebufferManagerGLES::RegisterFramebuffer(const FramebufferSetupGLES& setup,
                                                 uint32_t framebuffer)
{
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
    {
        // A framebuffer created here and now replaced would have nobody left to delete it. When
        // the name is the same, just the ownership passes to the caller.
        if (found->second.owned && found->second.name != framebuffer)
            m_GL.DeleteFramebuffer(found->second.name);
        found->second = Entry{framebuffer, false};
        return;
    }
    m_Framebuffers.emplace(setup, Entry{framebuffer, false});
}

uint32_t FramebufferManagerGLES::GetFramebuffer(const FramebufferSetupGLES& setup)
{
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
        return found->second.name;

    GLuint framebuffer = 0;
    m_GL.gl.glGenFramebuffers(1, &framebuffer);
    // SetTargets calls this while the earlier targets are still in use, so the binding is saved
    // here and put back after the attachments are made.
    uint32_t previous = m_GL.GetFramebufferBinding(0);
    m_GL.BindFramebuffer(0, framebuffer);
    GLenum target =
        m_GL.Caps().gles.separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    int colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < colorCount; ++i)
        if (setup.color[i] != nullptr)
            AttachColor(target, i, setup.color[i], setup.mipLevel, setup.cubeFace);
    if (setup.depth != nullptr)
        AttachDepth(target, setup.depth);
    if (m_GL.Caps().gles.supportsDebugLabel)
        LabelFramebuffer(framebuffer, setup);
    m_GL.BindFramebuffer(0, previous);
    m_Framebuffers.emplace(setup, Entry{framebuffer, true});
    return framebuffer;
}

void FramebufferManagerGLES::AttachColor(uint32_t target, int index, RenderSurfaceGLES* surface,
                                         int mipLevel, int cubeFace)
{
    const GraphicsCapsGLES& gles = m_GL.Caps().gles;
    GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(index);
    uint32_t texture = SurfaceTexture(surface);
    if (texture != 0 && surface->glFormat != 0)
    {
        if (surface->dimension == kGLTexDimCube)
        {
            // Faces count up from positive X: -1 (none chosen) and 0 select positive X, 2 selects
            // positive Y, and values above 5 are held at 5.
            int face = cubeFace < 0 ? 0 : std::min(cubeFace, 5);
            m_GL.gl.glFramebufferTexture2D(target, attachment,
                                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), texture,
                                           mipLevel);
        }
        else if (surface->samples >= 2 && gles.supportsMultisampledRenderToTextureExt)
            m_GL.gl.glFramebufferTexture2DMultisampleEXT(target, attachment, GL_TEXTURE_2D, texture,
                                                         mipLevel, surface->samples);
        else if (surface->samples >= 2 && gles.supportsMultisampledTextures)
            // Multisampled storage lives on a target of its own.
            m_GL.gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D_MULTISAMPLE, texture,
                                           0);
        else
            m_GL.gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, mipLevel);
        return;
    }
    m_GL.gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface->renderbuffer);
    // Desktop GL without ES2 compatibility calls a framebuffer incomplete when its draw buffer
    // names an empty attachment. A surface with neither texture nor renderbuffer leaves the
    // attachment empty, so drawing to colour is switched off. The extension's presence is not
    // relied upon on Intel and AMD.
    if (surface->renderbuffer == 0 && IsGLDesktopLevel(m_GL.GetContextLevel()) &&
        (!m_GL.HasExtension("GL_ARB_ES2_compatibility") || m_GL.Caps().gles.isIntel ||
         m_GL.Caps().gles.isAMD) &&
        m_GL.gl.glDrawBuffer != nullptr)
        m_GL.gl.glDrawBuffer(GL_NONE);
}

void FramebufferManagerGLES::AttachDepth(uint32_t target, RenderSurfaceGLES* surface)
{
    const GraphicsCaps& caps = m_GL.Caps();
    // Attaching a depth format without stencil bits to the stencil point would make the
    // framebuffer incomplete, so the format decides. In the other case 0 is attached, which leaves
    // the point empty.
    bool stencil = caps.supportsStencilBits && HasStencilFormat(surface->glFormat);
    uint32_t texture = SurfaceTexture(surface);
    if (texture != 0)
    {
        m_GL.gl.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        bool attachStencil = caps.supportsDepthStencilRenderTextures && stencil;
        m_GL.gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                       attachStencil ? texture : 0, 0);
        return;
    }
    m_GL.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      surface->renderbuffer);
    m_GL.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      stencil ? surface->renderbuffer : 0);
}

// A framebuffer whose attachments all carry one label gets that label.
void FramebufferManagerGLES::LabelFramebuffer(uint32_t framebuffer,
                                              const FramebufferSetupGLES& setup)
{
    std::string common;
    bool first = true;
    bool same = true;
    auto read = [&](const RenderSurfaceGLES* surface)
    {
        // The buffer has one byte more than the longest label kept, and the clamp holds a reported
        // length to 0..128 so the string never reads past the array.
        char text[129] = {};
        int length = 0;
        uint32_t texture = SurfaceTexture(surface);
        if (texture != 0)
            m_GL.GetObjectLabel(kGLLabelTexture, texture, sizeof(text), &length, text);
        else if (surface->renderbuffer != 0)
            m_GL.GetObjectLabel(kGLLabelRenderbuffer, surface->renderbuffer, sizeof(text), &length,
                                text);
        std::string label(text, size_t(std::clamp(length, 0, 128)));
        if (first)
            common = label;
        else if (label != common)
            same = false;
        first = false;
    };
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (setup.color[i] != nullptr && !IsPlaceholder(setup.color[i]))
            read(setup.color[i]);
    if (setup.depth != nullptr && !IsPlaceholder(setup.depth))
        read(setup.depth);
    // Nothing is set when there was no attachment to read, the labels differed or the shared label
    // is empty.
    if (!first && same && !common.empty())
        m_GL.SetObjectLabel(kGLLabelFramebuffer, framebuffer, int(common.size()), common.c_str());
}

uint32_t FramebufferManagerGLES::GetFramebufferForColor(RenderSurfaceGLES* surface)
{
    return GetFramebuffer(FramebufferSetupGLES::OfColor(surface));
}

uint32_t FramebufferManagerGLES::GetFramebufferForDepth(RenderSurfaceGLES* surface)
{
    FramebufferSetupGLES setup = FramebufferSetupGLES::Make();
    setup.depth = surface;
    return GetFramebuffer(setup);
}

// Switching.

void FramebufferManagerGLES::FlushDiscards()
{
    uint32_t colorMask = 0;
    for (int i = 0; i < m_Current.colorCount && i < kMaxSupportedRenderTargets; ++i)
        if (m_Current.color[i] != nullptr && m_Current.color[i]->discardPending == 1)
        {
            m_Current.color[i]->discardPending = 0;
            colorMask |= 1u << i;
        }
    bool depth = m_Current.depth != nullptr && m_Current.depth->discardPending == 1;
    if (depth)
        m_Current.depth->discardPending = 0;
    if (colorMask != 0 || depth)
        Invalidate(colorMask, depth);
}

void FramebufferManagerGLES::SetTargets(const FramebufferSetupGLES& setup)
{
    FlushDiscards();
    m_Pending = setup;
    m_Applied = false;
    // Viewport and scissor start over at the full size of the first colour surface, or of the
    // depth surface when there are no colours. A depth-only setup of 1024 by 1024 gives {0, 0,
    // 1024, 1024}. A viewport of the caller's own therefore has to be set after this call.
    const RenderSurfaceBase* sized = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    RectInt whole = {0, 0, 0, 0};
    if (sized != nullptr)
        whole = {0, 0, sized->width, sized->height};
    m_Viewport = m_Scissor = whole;
    m_PendingFramebuffer = GetFramebuffer(setup);
}

void FramebufferManagerGLES::Bind(Which which)
{
    m_Current = which == kDefault ? m_Default : which == kPending ? m_Pending : m_Current;
    m_BoundFramebuffer = m_PendingFramebuffer;
    m_GL.BindFramebuffer(0, m_PendingFramebuffer);
    m_GL.BindFramebuffer(1, m_PendingFramebuffer);
    // Framebuffer 0 is left out because GL_COLOR_ATTACHMENT names are not valid draw buffers for
    // it. Empty and placeholder slots become GL_NONE but keep their position, so output i still
    // goes to attachment i.
    if (m_GL.Caps().gles.supportsDrawBuffers && m_PendingFramebuffer != 0 &&
        m_GL.gl.glDrawBuffers != nullptr)
    {
        GLenum buffers[kMaxSupportedRenderTargets];
        int count = std::clamp(m_Current.colorCount, 0, int(kMaxSupportedRenderTargets));
        for (int i = 0; i < count; ++i)
            buffers[i] = m_Current.color[i] == nullptr || IsPlaceholder(m_Current.color[i])
                             ? GL_NONE
                             : GL_COLOR_ATTACHMENT0 + GLenum(i);
        m_GL.gl.glDrawBuffers(count, buffers);
    }
    SendViewportAndScissor();
}

void FramebufferManagerGLES::SendViewportAndScissor()
{
    // Values GL already has are not sent again. m_GLViewport and m_GLScissor must match the real
    // GL state, which is what InvalidateCache restores after outside changes.
    if (m_Viewport != m_GLViewport)
    {
        m_GL.gl.glViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height);
        m_GLViewport = m_Viewport;
    }
    if (m_Scissor != m_GLScissor)
    {
        m_GL.gl.glScissor(m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height);
        m_GLScissor = m_Scissor;
    }
}

void FramebufferManagerGLES::ApplyPending()
{
    if (m_Applied)
        return;
    // Read before Bind, which overwrites m_Current; afterwards the surface being left could no
    // longer be found.
    RenderSurfaceGLES* left = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    Bind(kPending);

    RenderSurfaceGLES* color = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    RenderSurfaceGLES* depth = m_Current.depth;
    // Load action 2 means the old contents are not needed. Depending on the GPU they are
    // invalidated or cleared, so that they need not be loaded. The action is then set back to 0,
    // so a later switch to the surface keeps what was drawn.
    bool colorLoad = color != nullptr && color->loadAction == 2;
    bool depthLoad = depth != nullptr && depth->loadAction == 2;
    if (colorLoad || depthLoad)
    {
        const GraphicsCapsGLES& gles = m_GL.Caps().gles;
        if (gles.adrenoCopy)
            Invalidate(colorLoad ? 1u : 0u, depthLoad);
        if (gles.powerVROrMali)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            ClearGLES(colorLoad, depthLoad, depthLoad, black, 1.0f, 0);
        }
        if (color != nullptr)
            color->loadAction = 0;
        if (depth != nullptr)
            depth->loadAction = 0;
    }
    // The mip levels are built once rendering has moved off the surface, and just when it is both
    // mipmapped and set to generate. If the same surface stays colour 0, the work is put off, as
    // more drawing may follow.
    const uint32_t mipsAfterRendering = kSurfaceMipmapped | kSurfaceGenerateMips;
    if (left != nullptr && left != color &&
        (left->flags & mipsAfterRendering) == mipsAfterRendering)
        if (uint32_t texture = SurfaceTexture(left))
            m_GL.GenerateMipmap(texture, left->dimension);
    m_Applied = true;
}

void FramebufferManagerGLES::MarkLoadClear(bool mark)
{
    // The hints go on a local copy, so m_Default itself stays unmarked. The load actions are set
    // on the default surfaces, where the next ApplyPending finds them.
    FramebufferSetupGLES setup = m_Default;
    if (mark)
    {
        setup.colorLoadHint = setup.depthLoadHint = 2;
        m_DefaultColor.loadAction = m_DefaultDepth.loadAction = 2;
    }
    SetTargets(setup);
}

void FramebufferManagerGLES::Discard(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    // The depth surface is told apart by comparing it with m_Pending.depth; a colour surface has
    // to be among the pending colours.
    bool active = surface->colorSurface ? m_Pending.Holds(surface) && surface != m_Pending.depth
                                        : surface == m_Pending.depth;
    // The invalidation itself waits for FlushDiscards at the next change of targets. A surface
    // that is not a target has no bound framebuffer to invalidate, so it just gets the load action
    // that makes its contents unneeded.
    surface->discardPending = active && m_GL.Caps().gles.supportsInvalidateFramebuffer ? 1 : 0;
    surface->loadAction = 2;
}

void FramebufferManagerGLES::InvalidateCache()
{
    // Forces the next ApplyPending to bind and send everything anew; the cached framebuffers
    // themselves are kept.
    m_Applied = false;
    m_GLViewport = m_GLScissor = kUnknownRect;
}

void FramebufferManagerGLES::DeleteAll()
{
    // Registered framebuffers belong to someone else and lose their entry here without being
    // deleted.
    for (auto& [setup, entry] : m_Framebuffers)
        if (entry.owned && entry.name != 0)
            m_GL.DeleteFramebuffer(entry.name);
    m_Framebuffers.clear();
}

void FramebufferManagerGLES::DestroySurface(RenderSurfaceGLES* surface, bool reportActive)
{
    if (surface == nullptr)
        return;
    GLenum target =
        m_GL.Caps().gles.separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!it->first.Holds(surface))
        {
            ++it;
            continue;
        }
        if (!it->second.owned)
        {
            it = m_Framebuffers.erase(it);  // another owner's framebuffer
            continue;
        }
        // The attachments are removed before the framebuffer is deleted, which needs it bound. If
        // it was also the bound one, 0 is bound afterwards, since its name is about to disappear.
        uint32_t previous = m_GL.GetFramebufferBinding(0);
        uint32_t name = it->second.name;
        m_GL.BindFramebuffer(0, name);
        for (int i = 0; i < it->first.colorCount; ++i)
            m_GL.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + GLenum(i), GL_TEXTURE_2D,
                                           0, 0);
        if (it->first.depth != nullptr)
        {
            m_GL.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_GL.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_GL.BindFramebuffer(0, previous == name ? 0 : previous);
        m_GL.DeleteFramebuffer(name);
        if (m_BoundFramebuffer == it->second.name)
            m_BoundFramebuffer = 0;
        // Erased last because the code above still reads the entry's key and name; erase returns
        // the next valid iterator.
        it = m_Framebuffers.erase(it);
    }
    bool inPending = m_Pending.Holds(surface);
    bool inCurrent = m_Current.Holds(surface);
    if (inPending)
    {
        if (reportActive)
            ErrorString(
                "RenderTexture warning: Destroying active render texture. Switching to main "
                "context.");
        // Rendering falls back to the default targets, so neither m_Pending nor m_Current goes on
        // pointing at the dying surface. Bind runs when the surface was in the current setup;
        // otherwise GL still has usable targets and the switch can wait.
        SetTargets(m_Default);
        if (inCurrent)
            Bind(kPending);
    }
    else if (inCurrent)
        Bind(kPending);
    // If the setup now pending is byte for byte the one bound, there is nothing left to apply.
    if (inPending || inCurrent)
        m_Applied = m_Current.SameBytes(m_Pending);
}

// Viewport, scissor and clear.

void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    // While a switch is outstanding the rectangle is just stored; Bind sends it together with the
    // new framebuffer.
    if (m_Applied)
        SendViewportAndScissor();
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_Scissor = rect;
    if (m_Applied)
        SendViewportAndScissor();
}

void FramebufferManagerGLES::Clear(uint32_t clearFlags, const float color[4], float depth,
                                   int stencil)
{
    RenderSurfaceGLES* target = PendingColor(0);
    RenderSurfaceGLES* depthSurface = m_Pending.depth;
    if (m_GL.Caps().gles.powerVROrMali && target != nullptr && m_Viewport.x == 0 &&
        m_Viewport.y == 0 && m_Viewport.width == target->width &&
        m_Viewport.height == target->height)
    {
        if (m_Current.colorCount > 0 && m_Current.color[0] != nullptr)
            m_Current.color[0]->loadAction = 0;
        if (m_Current.depth != nullptr)
            m_Current.depth->loadAction = 0;
    }
    // Without this the clear would hit the framebuffer that is still bound from before. m_Pending
    // does not change in the call, so the surfaces read above remain the right ones.
    ApplyPending();
    bool hasColor = target != nullptr && !IsPlaceholder(target);
    bool hasDepth = depthSurface != nullptr && !IsPlaceholder(depthSurface);
    bool clearColor = hasColor && (clearFlags & kGfxClearColor) != 0;
    bool clearDepth = hasDepth && (clearFlags & kGfxClearDepth) != 0;
    // The back buffer counts as having stencil whatever its format field says; other depth
    // surfaces have to show it by their format.
    bool clearStencil = hasDepth && (clearFlags & kGfxClearStencil) != 0 &&
                        (depthSurface->backBuffer || HasStencilFormat(depthSurface->glFormat) ||
                         depthSurface->glFormat == GL_UNSIGNED_INT_24_8);
    if (clearColor || clearDepth || clearStencil)
        ClearGLES(clearColor, clearDepth, clearStencil, color, depth, stencil);
}

void FramebufferManagerGLES::Invalidate(uint32_t colorMask, bool depth)
{
    if (!m_GL.Caps().gles.supportsInvalidateFramebuffer ||
        m_GL.gl.glInvalidateFramebuffer == nullptr)
        return;
    // Two slots beyond the colours, because depth adds both a depth and a stencil entry.
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    int count = 0;
    // GL names the parts of framebuffer 0 GL_COLOR, GL_DEPTH and GL_STENCIL, while framebuffer
    // objects use attachment points; the wrong set is an error. For an object, mask 5 with depth
    // lists four attachments: colours 0 and 2, depth and stencil.
    bool display = m_BoundFramebuffer == 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        if ((colorMask & (1u << i)) != 0)
            attachments[count++] = display ? GL_COLOR : GL_COLOR_ATTACHMENT0 + GLenum(i);
    if (depth)
    {
        attachments[count++] = display ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        attachments[count++] = display ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        m_GL.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}
