#include "Platform/GLContext/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

struct EAGLContext
{
    EGLContext context;
    EGLSurface surface;  // a 1x1 pbuffer where the display has no surfaceless contexts
    EAGLRenderingAPI api;
};

namespace
{
struct HeadlessDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    bool configless = false;  // EGL_KHR_no_config_context with EGL_KHR_surfaceless_context
    const char* failure = nullptr;
};

bool HasToken(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    size_t length = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += length)
    {
        bool starts = p == list || p[-1] == ' ';
        bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// Opened once and kept for the process: EGL displays are shared by every
// context and thread.
HeadlessDisplay& GetHeadlessDisplay()
{
    static HeadlessDisplay s_Display;
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       HeadlessDisplay& d = s_Display;
                       const char* clientExtensions =
                           eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
                       auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                           eglGetProcAddress("eglGetPlatformDisplayEXT"));
                       if (getPlatformDisplay != nullptr &&
                           HasToken(clientExtensions, "EGL_MESA_platform_surfaceless"))
                           d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                          EGL_DEFAULT_DISPLAY, nullptr);
                       if (d.display == EGL_NO_DISPLAY)
                           d.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
                       if (d.display == EGL_NO_DISPLAY)
                       {
                           d.failure = "no EGL display";
                           return;
                       }
                       if (!eglInitialize(d.display, nullptr, nullptr))
                       {
                           d.display = EGL_NO_DISPLAY;
                           d.failure = "eglInitialize failed";
                           return;
                       }
                       if (!eglBindAPI(EGL_OPENGL_ES_API))
                       {
                           d.failure = "no OpenGL ES on the EGL display";
                           return;
                       }
                       const char* extensions = eglQueryString(d.display, EGL_EXTENSIONS);
                       d.configless = HasToken(extensions, "EGL_KHR_no_config_context") &&
                                      HasToken(extensions, "EGL_KHR_surfaceless_context");
                   });
    return s_Display;
}

EGLConfig ChoosePbufferConfig(EGLDisplay display)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0)
        return nullptr;
    return config;
}

thread_local EAGLContext* t_Current = nullptr;
}  // namespace

bool EAGLHeadlessDisplayAvailable(const char** reason)
{
    HeadlessDisplay& d = GetHeadlessDisplay();
    if (reason != nullptr)
        *reason = d.failure;
    return d.failure == nullptr;
}

EAGLContext* EAGLContextCreate(EAGLRenderingAPI api, EAGLContext* shareWith)
{
    HeadlessDisplay& d = GetHeadlessDisplay();
    if (d.failure != nullptr)
        return nullptr;
    EGLConfig config = nullptr;
    if (!d.configless && (config = ChoosePbufferConfig(d.display)) == nullptr)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, EGLint(api), EGL_NONE};
    EGLContext share = shareWith != nullptr ? shareWith->context : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(d.display, config, share, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!d.configless)
    {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(d.display, config, size);
        if (surface == EGL_NO_SURFACE)
        {
            eglDestroyContext(d.display, context);
            return nullptr;
        }
    }
    return new EAGLContext{context, surface, api};
}

void EAGLContextDestroy(EAGLContext* context)
{
    if (context == nullptr)
        return;
    if (t_Current == context)
        EAGLContextSetCurrent(nullptr);
    EGLDisplay display = GetHeadlessDisplay().display;
    eglDestroyContext(display, context->context);
    if (context->surface != EGL_NO_SURFACE)
        eglDestroySurface(display, context->surface);
    delete context;
}

EAGLRenderingAPI EAGLContextGetAPI(const EAGLContext* context)
{
    return context->api;
}

bool EAGLContextSetCurrent(EAGLContext* context)
{
    HeadlessDisplay& d = GetHeadlessDisplay();
    if (d.display == EGL_NO_DISPLAY)
        return context == nullptr;
    bool made =
        context != nullptr
            ? eglMakeCurrent(d.display, context->surface, context->surface, context->context)
            : eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (made)
        t_Current = context;
    return made;
}

EAGLContext* EAGLContextGetCurrent()
{
    return t_Current;
}
