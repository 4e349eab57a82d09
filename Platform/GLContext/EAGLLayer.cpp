/*
 * Gives layers to GL renderbuffers as storage and presents them. The storage call sizes the bound
 * renderbuffer from the layer and records the pair in s_Storage; the present call looks the bound
 * name up there, counts the frame and, for a layer on the window, blits it to framebuffer 0 and
 * swaps. Both refuse unless the given context is current, and both load the GL functions first, so
 * the helpers use s_GL without checks. The map does not own its layers: one must outlive its
 * entry, which goes when null is given with the same renderbuffer bound.
 */
#include "Platform/GLContext/EAGLLayer.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cmath>
#include <map>

#include "Platform/GLContext/EAGLContext.h"
#include "Platform/Host/HostWindow.h"

namespace
{
// Renderbuffer name to the layer that is its storage. Names are shared by the
// contexts of one share group, the only kind the front end makes.
std::map<GLuint, EAGLLayer*> s_Storage;

// The pointer found is kept in the caller's variable, so a name is looked up once; a failed lookup
// leaves it null and the next call tries again.
template <typename Function>
Function Lookup(Function& function, const char* name)
{
    if (function == nullptr)
        function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function;
}

struct GL
{
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    bool Load()
    {
        // The chain stops at the first function that cannot be found; those before it stay loaded.
        return Lookup(GetIntegerv, "glGetIntegerv") &&
               Lookup(RenderbufferStorage, "glRenderbufferStorage") &&
               Lookup(GenFramebuffers, "glGenFramebuffers") &&
               Lookup(DeleteFramebuffers, "glDeleteFramebuffers") &&
               Lookup(BindFramebuffer, "glBindFramebuffer") &&
               Lookup(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Lookup(BlitFramebuffer, "glBlitFramebuffer");
    }
};
GL s_GL;

GLuint BoundRenderbuffer()
{
    GLint name = 0;
    s_GL.GetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return GLuint(name);
}

// Copies the renderbuffer to the window's framebuffer (name 0) and swaps,
// leaving the context's framebuffer bindings as they were.
void ShowOnWindow(EAGLContext* context, GLuint renderbuffer, const EAGLLayer& layer)
{
    GLint draw = 0;
    GLint read = 0;
    s_GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    s_GL.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // A blit reads from a framebuffer, not from a renderbuffer, so the renderbuffer is attached to
    // a temporary one for the copy.
    GLuint framebuffer = 0;
    s_GL.GenFramebuffers(1, &framebuffer);
    s_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    s_GL.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 renderbuffer);
    s_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int width = 0;
    int height = 0;
    EAGLLayerGetPixelSize(layer, width, height);
    int windowWidth = 0;
    int windowHeight = 0;
    EAGLContextGetDrawableSize(context, windowWidth, windowHeight);
    // The whole layer is stretched to the whole window: 100 x 50 points at scale 2 is a 200 x 100
    // source, which a 400 x 200 window shows at twice the size, smoothed by the linear filter.
    s_GL.BlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    // Read and draw are separate bindings, so each gets its own saved name back.
    s_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    s_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    s_GL.DeleteFramebuffers(1, &framebuffer);
    EAGLContextPresentRenderbuffer(context);
}
}  // namespace

void EAGLLayerGetPixelSize(const EAGLLayer& layer, int& width, int& height)
{
    // Halves round away from zero: 100.5 points at scale 1 give 101 pixels.
    width = int(std::lround(double(layer.boundsWidth) * double(layer.contentScale)));
    height = int(std::lround(double(layer.boundsHeight) * double(layer.contentScale)));
}

bool EAGLContextRenderbufferStorageFromLayer(EAGLContext* context, EAGLLayer* layer)
{
    if (context == nullptr || EAGLContextGetCurrent() != context || !s_GL.Load())
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    // Name 0 has no storage to set, and turning it away here keeps it out of s_Storage.
    if (renderbuffer == 0)
        return false;
    if (layer == nullptr)
    {
        // Without its entry, a later present of this renderbuffer returns false.
        s_Storage.erase(renderbuffer);
        s_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    int width = 0;
    int height = 0;
    EAGLLayerGetPixelSize(*layer, width, height);
    // The size is taken at this moment only. After a change of bounds or scale the storage must be
    // set again, because ShowOnWindow computes its source rectangle from the layer's current
    // values.
    s_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    s_Storage[renderbuffer] = layer;
    return true;
}

bool EAGLContextPresentLayerRenderbuffer(EAGLContext* context)
{
    if (context == nullptr || EAGLContextGetCurrent() != context || !s_GL.Load())
        return false;
    const GLuint renderbuffer = BoundRenderbuffer();
    auto found = s_Storage.find(renderbuffer);
    if (found == s_Storage.end())
        return false;
    ++found->second->presents;
    if (found->second->onWindow)
        ShowOnWindow(context, renderbuffer, *found->second);
    return true;
}
