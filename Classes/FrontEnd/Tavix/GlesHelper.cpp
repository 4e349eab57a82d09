/*
 * Keeps the OpenGL ES buffers of a display surface: a system framebuffer on the layer's storage,
 * an optional target texture and an optional multisampled framebuffer. They are made in the order
 * system, target, depth and then bound, because the multisampled storage uses the colour format
 * set with the system buffers, and the depth attaches to whichever framebuffer the engine draws
 * into. The availability flags are shared by all surfaces and choose the paths, so
 * InitRenderingGLES comes first. A frame is then resolved, captured on request, copied to the
 * screen when there is a target, and presented.
 */
#include <EGL/egl.h>
#include <GLES3/gl3.h>
// After the core header: the extension constants.
#include <GLES2/gl2ext.h>

#include <cstdio>

#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/Tavix/CVTextureCache.h"
#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Graphics/Screenshot.h"

namespace
{
const char kSourceFile[] = "Classes/FrontEnd/Tavix/GlesHelper.cpp";

// Every GL call is followed by the error check.
#define GLES_CHK(call) GLES_CALL_REPORTED(kSourceFile, call)

// False until InitRenderingGLES has run, and again after ResetRenderingFlags. Multisampled reads
// its flag on each call, so changing it while a surface still has its msaaFramebuffer would end
// the resolve although the engine goes on drawing there.
bool s_DiscardAvailable = false;
bool s_MultisampleAvailable = false;
bool s_PackedDepthStencilAvailable = false;

// The extension forms of API 2, looked up once.
struct ExtensionCalls
{
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC renderbufferStorageMultisample = nullptr;
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC resolveMultisampleFramebuffer = nullptr;
    PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer = nullptr;
};
// Reached only from the branches for contexts below API 3, so the lookup happens at the first such
// call. A non-null address from eglGetProcAddress does not prove support, which is why callers go
// by the availability flags as well as the null checks.
const ExtensionCalls& Extensions()
{
    static const ExtensionCalls calls = []
    {
        ExtensionCalls c;
        c.renderbufferStorageMultisample =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>(
                eglGetProcAddress("glRenderbufferStorageMultisampleAPPLE"));
        c.resolveMultisampleFramebuffer =
            reinterpret_cast<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>(
                eglGetProcAddress("glResolveMultisampleFramebufferAPPLE"));
        c.discardFramebuffer = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(
            eglGetProcAddress("glDiscardFramebufferEXT"));
        return c;
    }();
    return calls;
}

// Goes by the API of the surface's own context, not by the selected rendering API.
bool UsesCoreCalls(const TavixDisplaySurfaceGLES* surface)
{
    return EAGLContextGetAPI(surface->context) >= kEAGLRenderingAPIOpenGLES3;
}

// The one test for using the multisampled path. A sampleCount of 4 counts only while the flag is
// set; 0 and 1 both mean plain rendering.
bool Multisampled(const TavixDisplaySurfaceGLES* surface)
{
    return s_MultisampleAvailable && surface->sampleCount > 1;
}

// Allocates storage for the renderbuffer bound at the moment, so the caller binds it first. Colour
// and depth both come through here, which gives them the same size and sample count; a framebuffer
// with differing sample counts would be incomplete.
void StorageMultisample(const TavixDisplaySurfaceGLES* surface, GLenum format)
{
    if (UsesCoreCalls(surface))
        GLES_CHK(glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount, format,
                                                  GLsizei(surface->renderWidth),
                                                  GLsizei(surface->renderHeight)));
    else if (Extensions().renderbufferStorageMultisample != nullptr)
        GLES_CHK(Extensions().renderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount,
                                                             format, GLsizei(surface->renderWidth),
                                                             GLsizei(surface->renderHeight)));
}

// Tells GL that the attachments of the bound target need not be kept.
void Discard(const TavixDisplaySurfaceGLES* surface, GLenum target, GLsizei count,
             const GLenum* attachments)
{
    // The contents are undefined afterwards, so this belongs after the last read of the
    // attachments, with their framebuffer bound to the given target.
    if (UsesCoreCalls(surface))
        GLES_CHK(glInvalidateFramebuffer(target, count, attachments));
    else if (Extensions().discardFramebuffer != nullptr)
        GLES_CHK(Extensions().discardFramebuffer(target, count, attachments));
}

// Takes the name by reference and zeroes it: a second call does nothing, and a name other than 0
// can serve elsewhere as the test that the buffer exists.
void DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GLES_CHK(glDeleteRenderbuffers(1, &name));
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name == 0)
        return;
    GLES_CHK(glDeleteFramebuffers(1, &name));
    name = 0;
}

RenderSurfaceSize RenderSize(const TavixDisplaySurfaceGLES* surface)
{
    return {int(surface->renderWidth), int(surface->renderHeight), surface->sampleCount};
}

// One sample whatever the surface's sampleCount is, since the layer's buffer is not multisampled.
RenderSurfaceSize ScreenSize(const TavixDisplaySurfaceGLES* surface)
{
    return {int(surface->screenWidth), int(surface->screenHeight), 1};
}

// Where the finished, single-sampled picture of a frame lies: in the target if there is one,
// otherwise directly in the screen's framebuffer.
uint32_t ResolvedFramebuffer(const TavixDisplaySurfaceGLES* surface)
{
    return surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                           : surface->systemFramebuffer;
}

// The multisampled picture into the framebuffer that is shown (and read).
void ResolveMultisampled(TavixDisplaySurfaceGLES* surface)
{
    // Index 1 selects the read binding and 0 the draw binding. Both are left as set here, so a
    // caller that wants to read the resolved picture has to rebind index 1.
    BindFramebufferGLES(1, surface->msaaFramebuffer);
    BindFramebufferGLES(0, ResolvedFramebuffer(surface));
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    // Only colour is resolved, so depth and stencil can be dropped beforehand, which spares a
    // tile-based GPU from writing them to memory.
    if (s_DiscardAvailable)
        Discard(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
    // Both rectangles are the same because ES 3 does not scale or shift while reading a
    // multisampled framebuffer. A change from rendering size to screen size is left to the later
    // BlitToSystemBuffer.
    if (UsesCoreCalls(surface))
        GLES_CHK(glBlitFramebuffer(0, 0, GLint(surface->renderWidth), GLint(surface->renderHeight),
                                   0, 0, GLint(surface->renderWidth), GLint(surface->renderHeight),
                                   GL_COLOR_BUFFER_BIT, GL_NEAREST));
    else if (Extensions().resolveMultisampleFramebuffer != nullptr)
        GLES_CHK(Extensions().resolveMultisampleFramebuffer());
}

// The surface whose present step takes a screenshot of tiles.
TavixDisplaySurfaceGLES* s_TiledSurface = nullptr;

// Before a tile's cameras render: they draw into the engine's buffers again
// (the multisampled ones, where the surface has them).
void BeginScreenshotTile()
{
    TavixDisplaySurfaceGLES* surface = s_TiledSurface;
    // The resolve of the frame or of the previous tile left the resolved framebuffer bound for
    // drawing, so the multisampled one has to be bound again before each tile.
    if (Multisampled(surface))
        BindFramebufferGLES(0, surface->msaaFramebuffer);
    SetDisplayRenderTarget(surface->engineColorBuffer, surface->engineDepthBuffer);
}

// Before the tile is read back: resolved and bound for reading, as the
// present step leaves the whole frame.
void EndScreenshotTile()
{
    TavixDisplaySurfaceGLES* surface = s_TiledSurface;
    if (Multisampled(surface))
        ResolveMultisampled(surface);
    // Must follow the resolve, which leaves the multisampled framebuffer on the read binding.
    BindFramebufferGLES(1, ResolvedFramebuffer(surface));
}
}  // namespace

void ReportGLESError(const char* file, int line)
{
    // glGetError returns one recorded error and clears it. The file and line are therefore right
    // only if the calls before were checked too; an error left by unchecked code shows up at the
    // next checked call.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintfConsole("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
}

void InitRenderingGLES()
{
    const int api = GetSelectedRenderingAPI();
    TAVIX_ASSERT((api == apiOpenGLES2 || api == apiOpenGLES3) &&
                 "api == apiOpenGLES2 || api == apiOpenGLES3");
    // In ES 3 all three features belong to the core API, so no extension is asked for.
    if (api == apiOpenGLES3)
    {
        s_DiscardAvailable = s_MultisampleAvailable = s_PackedDepthStencilAvailable = true;
        return;
    }
    // On API 2 each feature depends on its own extension: discarding may be available where
    // multisampling is not.
    s_DiscardAvailable = IsGLExtensionSupported("GL_EXT_discard_framebuffer");
    s_MultisampleAvailable = IsGLExtensionSupported("GL_APPLE_framebuffer_multisample");
    s_PackedDepthStencilAvailable = IsGLExtensionSupported("GL_OES_packed_depth_stencil");
}

bool IsDiscardAvailable()
{
    return s_DiscardAvailable;
}

bool IsMultisampleAvailable()
{
    return s_MultisampleAvailable;
}

bool IsPackedDepthStencilAvailable()
{
    return s_PackedDepthStencilAvailable;
}

// Raises the multisampling flag alone. Metal cannot get it from InitRenderingGLES, which asserts
// one of the two GLES APIs.
void EnableMultisampleMTL()
{
    s_MultisampleAvailable = true;
}

void ResetRenderingFlags()
{
    s_DiscardAvailable = s_MultisampleAvailable = s_PackedDepthStencilAvailable = false;
}

void CreateSystemBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    // Destroying first lets this be called again on a live surface, for instance after its layer
    // changed size, without leaking the old names.
    DestroySystemBuffersGLES(surface);
    surface->layer->opaque = true;
    // Also read later by CreateTargetBuffersGLES for the multisampled storage and by
    // BindEngineBuffersGLES, so it has to be set before either runs.
    surface->colorFormat = GL_RGBA8_OES;
    GLES_CHK(glGenRenderbuffers(1, &surface->systemColorRenderbuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    // The storage comes from the layer instead of glRenderbufferStorage and goes to the
    // renderbuffer bound just above. The call is not wrapped in GLES_CHK, hence the separate error
    // report after it.
    EAGLContextRenderbufferStorageFromLayer(surface->context, surface->layer);
    ReportGLESError(kSourceFile, __LINE__);
    GLES_CHK(glGenFramebuffers(1, &surface->systemFramebuffer));
    BindFramebufferGLES(0, surface->systemFramebuffer);
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       surface->systemColorRenderbuffer));
}

void DestroySystemBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
    BindFramebufferGLES(0, 0);
    if (surface->systemColorRenderbuffer != 0)
    {
        // Passing a null layer gives the layer's storage back, and this too works on the bound
        // renderbuffer. That is why it is bound once more before its name is deleted.
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
        EAGLContextRenderbufferStorageFromLayer(surface->context, nullptr);
        ReportGLESError(kSourceFile, __LINE__);
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(surface->systemColorRenderbuffer);
    }
    // Without a target or multisampled framebuffer the depth belongs to the screen's.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0)
        DeleteRenderbuffer(surface->depthRenderbuffer);
    // When the engine draws straight to the screen, the depth has gone as well by now, so
    // CreateDepthBufferGLES has to follow the next CreateSystemBuffersGLES.
    DeleteFramebuffer(surface->systemFramebuffer);
}

void CreateTargetBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    DestroyTargetBuffersGLES(surface);
    // True means that the surface renders into a texture of its own; whether the texture cache
    // supplied that texture is checked separately below.
    if (MakeTextureCacheTarget(surface))
    {
        if (surface->cvTextureCacheTexture != nullptr)
            surface->targetColorRT = GetGLTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        // Without a cache (or its texture) an ordinary texture.
        const bool ownTexture = surface->targetColorRT == 0;
        if (ownTexture)
            GLES_CHK(glGenTextures(1, &surface->targetColorRT));
        // The 2D texture binding is saved here and restored at the end, so code that relies on its
        // bound texture sees no change.
        GLint previous = 0;
        GLES_CHK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, surface->targetColorRT));
        // The texture has a single level, and GL's default minifying filter expects mipmaps;
        // without this it would be incomplete and could not be sampled. Clamping is needed on ES 2
        // for sizes that are not powers of two.
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // A cache texture already has its storage, so only an own texture is allocated.
        if (ownTexture)
            GLES_CHK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->renderWidth),
                                  GLsizei(surface->renderHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                  nullptr));
        GLES_CHK(glGenFramebuffers(1, &surface->targetFramebuffer));
        BindFramebufferGLES(0, surface->targetFramebuffer);
        GLES_CHK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                        surface->targetColorRT, 0));
        GLES_CHK(glBindTexture(GL_TEXTURE_2D, GLuint(previous)));
    }
    if (Multisampled(surface))
    {
        // The renderbuffer stays bound while the framebuffer is bound, and StorageMultisample then
        // allocates it. With a target as well, the engine draws here and the target receives the
        // resolved picture.
        GLES_CHK(glGenRenderbuffers(1, &surface->msaaColorRenderbuffer));
        GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer));
        GLES_CHK(glGenFramebuffers(1, &surface->msaaFramebuffer));
        BindFramebufferGLES(0, surface->msaaFramebuffer);
        StorageMultisample(surface, surface->colorFormat);
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                           surface->msaaColorRenderbuffer));
    }
}

void DestroyTargetBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    // A texture of the cache is the cache's.
    if (surface->targetColorRT != 0 && surface->cvTextureCacheTexture == nullptr)
        GLES_CHK(glDeleteTextures(1, &surface->targetColorRT));
    surface->targetColorRT = 0;
    // Both bindings are cleared so that neither still refers to a framebuffer deleted below.
    BindFramebufferGLES(0, 0);
    BindFramebufferGLES(1, 0);
    ReleaseTextureCacheTarget(surface);
    DeleteFramebuffer(surface->targetFramebuffer);
    DeleteRenderbuffer(surface->msaaColorRenderbuffer);
    DeleteFramebuffer(surface->msaaFramebuffer);
}

void CreateDepthBufferGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    DestroyDepthBufferGLES(surface);
    // depthRenderbuffer stays 0 here, which BindEngineBuffersGLES answers with a dummy depth
    // surface.
    if (surface->noDepthAndStencil)
        return;
    // The packed format holds depth and stencil in one renderbuffer. Without the extension the
    // surface gets 24 bits of depth and no stencil.
    surface->depthFormat =
        s_PackedDepthStencilAvailable ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    GLES_CHK(glGenRenderbuffers(1, &surface->depthRenderbuffer));
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer));
    if (Multisampled(surface))
        StorageMultisample(surface, surface->depthFormat);
    else
        GLES_CHK(glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat,
                                       GLsizei(surface->renderWidth),
                                       GLsizei(surface->renderHeight)));
    // The same precedence as in BindEngineBuffersGLES: multisampled, then target, then system. The
    // depth must sit on the framebuffer the engine draws into, so the other buffers have to exist
    // already.
    const uint32_t framebuffer = surface->msaaFramebuffer     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer ? surface->targetFramebuffer
                                                              : surface->systemFramebuffer;
    BindFramebufferGLES(0, framebuffer);
    GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       surface->depthRenderbuffer));
    // The one packed renderbuffer is attached a second time, as the stencil.
    if (s_PackedDepthStencilAvailable)
        GLES_CHK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           surface->depthRenderbuffer));
}

void DestroyDepthBufferGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    DeleteRenderbuffer(surface->depthRenderbuffer);
}

// Wraps the raw GL names in the render surfaces the engine works with. Each old handle goes in and
// the returned one is stored, so this runs again whenever the buffers were recreated.
void BindEngineBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
    uint32_t renderbuffer = 0;
    if (surface->msaaFramebuffer != 0)
    {
        // With a target the surface also names it: the copy to the screen
        // reads the resolved frame from there.
        framebuffer = surface->msaaFramebuffer;
        renderbuffer = surface->msaaColorRenderbuffer;
        texture = surface->targetColorRT;
    }
    else if (surface->targetFramebuffer != 0)
    {
        framebuffer = surface->targetFramebuffer;
        texture = surface->targetColorRT;
    }
    else
    {
        framebuffer = surface->systemFramebuffer;
        renderbuffer = surface->systemColorRenderbuffer;
    }
    surface->engineColorBuffer =
        CreateRenderSurfaceGLES(surface->engineColorBuffer, true, texture, renderbuffer,
                                surface->colorFormat, RenderSize(surface));
    surface->engineDepthBuffer =
        surface->depthRenderbuffer != 0
            ? CreateRenderSurfaceGLES(surface->engineDepthBuffer, false, 0,
                                      surface->depthRenderbuffer, surface->depthFormat,
                                      RenderSize(surface))
            : CreateDummyRenderSurface(surface->engineDepthBuffer, false, RenderSize(surface));
    SetDefaultFramebufferGLES(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);
    // A separate pair of screen surfaces is needed only if the engine draws elsewhere. Otherwise
    // the engine's own surfaces already stand for the screen, and an earlier pair is released.
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        surface->systemColorBuffer = CreateRenderSurfaceGLES(
            surface->systemColorBuffer, true, 0, surface->systemColorRenderbuffer,
            surface->colorFormat, ScreenSize(surface));
        surface->systemDepthBuffer =
            CreateDummyRenderSurface(surface->systemDepthBuffer, false, ScreenSize(surface));
        SetDefaultFramebufferGLES(surface->systemColorBuffer, surface->systemDepthBuffer,
                                  surface->systemFramebuffer);
    }
    else
    {
        ReleaseSystemSurfaces(surface);
    }
}

// Takes the base type because the Metal path uses it too. The handles are nulled so that no
// released surface is passed on later.
void ReleaseSystemSurfaces(TavixDisplaySurfaceBase* surface)
{
    ReleaseRenderSurface(surface->systemColorBuffer);
    ReleaseRenderSurface(surface->systemDepthBuffer);
    surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
}

void ReleaseEngineSurfaces(TavixDisplaySurfaceBase* surface)
{
    ReleaseRenderSurface(surface->engineColorBuffer);
    ReleaseRenderSurface(surface->engineDepthBuffer);
    surface->engineColorBuffer = surface->engineDepthBuffer = nullptr;
    ReleaseSystemSurfaces(surface);
}

void ReleaseEngineBuffersGLES(TavixDisplaySurfaceGLES* surface)
{
    ContextScope scope(surface->context);
    ReleaseEngineSurfaces(surface);
}

// Works in a fixed order: resolve, screenshot, hook, copy to the screen, discard. The discards
// come last because the earlier steps still read what they throw away.
void PreparePresentGLES(TavixDisplaySurfaceGLES* surface)
{
    const DisplayPresentHooks& hooks = GetDisplayPresentHooks();
    // Remembers that the screenshot moved the read binding away from the multisampled framebuffer,
    // which the discard below needs there.
    bool screenshotBoundRead = false;
    {
        ContextScope scope(surface->context);
        if (Multisampled(surface))
            ResolveMultisampled(surface);
        if (surface->screenshotAllowed && hooks.isScreenshotRequested != nullptr &&
            hooks.isScreenshotRequested() && hooks.takePendingScreenshot != nullptr)
        {
            BindFramebufferGLES(1, ResolvedFramebuffer(surface));
            screenshotBoundRead = true;
            // A larger screenshot renders the cameras again per tile.
            s_TiledSurface = surface;
            // The pointer is set before the hooks are installed and cleared after they are
            // removed, so no hook can run without a surface.
            SetScreenshotTileHooks(&BeginScreenshotTile, &EndScreenshotTile);
            hooks.takePendingScreenshot();
            SetScreenshotTileHooks(nullptr, nullptr);
            s_TiledSurface = nullptr;
        }
    }
    // Called once the picture is resolved but before it is copied to the screen.
    if (hooks.onFrameResolved != nullptr)
        hooks.onFrameResolved();
    if (surface->targetColorRT != 0)
    {
        // The copy runs in the main context, not the surface's. It needs the system surfaces that
        // BindEngineBuffersGLES makes, and goes from rendering size to screen size: 1280x720 may
        // become 1920x1080.
        ContextScope scope(GetMainGLESContext());
        TAVIX_ASSERT(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0 &&
                     "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToSystemBuffer(surface->engineColorBuffer, surface->systemColorBuffer,
                           surface->systemDepthBuffer);
    }
    // What follows only tells GL which contents may be lost; leaving here does not change the
    // picture.
    if (!s_DiscardAvailable)
        return;
    ContextScope scope(surface->context);
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (surface->msaaFramebuffer != 0)
    {
        if (screenshotBoundRead)
            BindFramebufferGLES(1, surface->msaaFramebuffer);
        Discard(surface, GL_READ_FRAMEBUFFER, 3, attachments);
    }
    if (surface->targetFramebuffer != 0)
    {
        BindFramebufferGLES(0, surface->targetFramebuffer);
        Discard(surface, GL_FRAMEBUFFER, 3, attachments);
    }
    BindFramebufferGLES(0, surface->systemFramebuffer);
    // Starting at attachments + 1 with a count of 2 names depth and stencil but not colour, which
    // is still to be presented.
    Discard(surface, GL_FRAMEBUFFER, 2, attachments + 1);
}

void PresentSurfaceGLES(TavixDisplaySurfaceGLES* surface)
{
    // A surface without a context or system buffers is skipped, so presenting before creation or
    // after destruction does nothing.
    if (surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    ContextScope scope(surface->context);
    // The layer shows whichever renderbuffer is bound, so the system one is bound right before.
    GLES_CHK(glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer));
    EAGLContextPresentLayerRenderbuffer(surface->context);
}

// One set of hooks for GLES and Metal. They start out null and the caller fills them in through
// the reference, which is why each is checked before use.
DisplayPresentHooks& GetDisplayPresentHooks()
{
    static DisplayPresentHooks hooks = {};
    return hooks;
}

namespace
{
class PresenterGLES final : public DisplayPresenter
{
public:
    void PreparePresent(TavixDisplaySurfaceBase& surface) const override
    {
        // The cast is unchecked: this presenter may only be given GLES surfaces.
        PreparePresentGLES(static_cast<TavixDisplaySurfaceGLES*>(&surface));
    }
    void Present(TavixDisplaySurfaceBase& surface) const override
    {
        PresentSurfaceGLES(static_cast<TavixDisplaySurfaceGLES*>(&surface));
    }
};
}  // namespace

const DisplayPresenter& DisplayPresenterGLES()
{
    static const PresenterGLES presenter;
    return presenter;
}
