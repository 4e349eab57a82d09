/*
 * Creates OpenGL ES contexts on the host's window or headless on an EGL display, and tracks the
 * current one for each thread. One record stands for both kinds, and a non-null window field tells
 * them apart. The headless display is opened once, on first need, and then stays open.
 * EAGLContextSetCurrent switches through MakeCurrent and updates t_Current only on success;
 * creation, destruction and presenting rely on that record.
 */
#include "Platform/GLContext/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include "Platform/Host/HostWindow.h"

struct EAGLContext
{
    EGLContext context;  // headless; EGL_NO_CONTEXT on the window
    EGLSurface surface;  // a 1x1 pbuffer where the display has no surfaceless contexts
    EAGLRenderingAPI api;
    HostGLContext window;  // on the window: the window's context
};

namespace
{
struct HeadlessDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    bool configless = false;  // EGL_KHR_no_config_context with EGL_KHR_surfaceless_context
    // Null means usable. A failure can be set while display is valid, when OpenGL ES cannot be
    // bound, so creation checks this field and not the display.
    const char* failure = nullptr;
};

// Matches whole names in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image" passes over the first hit, which runs on, and accepts the
// second. A null list holds nothing.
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
                       // eglGetProcAddress may return a pointer even for a function that is not
                       // supported, so the extension list has to confirm it.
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
                           // MakeCurrent looks at the display alone, so one that did not
                           // initialise must not remain here.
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
                       // Both are needed: one extension to create a context without a config, the
                       // other to make it current without a surface. Otherwise each headless
                       // context gets its own pbuffer.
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
    // eglChooseConfig succeeds even when nothing matches and then reports a count of zero, so both
    // results are tested.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count == 0)
        return nullptr;
    return config;
}

// The context this thread last set with success, of either kind. The pointer does not own it.
thread_local EAGLContext* t_Current = nullptr;
}  // namespace

// Opens the display on the first call. The reason may be null; if given, it receives null when the
// display is usable and a string literal otherwise.
bool EAGLHeadlessDisplayAvailable(const char** reason)
{
    HeadlessDisplay& d = GetHeadlessDisplay();
    if (reason != nullptr)
        *reason = d.failure;
    return d.failure == nullptr;
}

namespace
{
// Switches the thread's context without changing t_Current, which still names the previous one
// while this runs. CreateOnWindow depends on that to restore it.
bool MakeCurrent(EAGLContext* context)
{
    if (context != nullptr && context->window != nullptr)
        return HostMakeWindowGLContextCurrent(context->window);
    // A window context stays current beside EGL's own record of the thread's
    // context unless the window lets it go first.
    if (HostWindowGLContextIsCurrent() && !HostMakeWindowGLContextCurrent(nullptr))
        return false;
    // Returning here also avoids opening the headless display merely to release nothing.
    if (context == nullptr && (t_Current == nullptr || t_Current->window != nullptr))
        return true;  // nothing of the headless display is current
    HeadlessDisplay& d = GetHeadlessDisplay();
    // Without a display, releasing counts as done, but no context can be made current.
    if (d.display == EGL_NO_DISPLAY)
        return context == nullptr;
    return context != nullptr
               ? eglMakeCurrent(d.display, context->surface, context->surface, context->context)
               : eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The thread's earlier context is restored before the result is checked, so it comes back after a
// failed creation too.
EAGLContext* CreateOnWindow(EAGLRenderingAPI api, HostGLContext shareWith, std::string* error)
{
    std::string reason;
    HostGLContext window = HostCreateWindowGLContext(int(api), shareWith, reason);
    // Making a window context leaves it current: the thread's own comes back.
    MakeCurrent(t_Current);
    if (window == nullptr)
    {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    }
    // The headless display is kept for the process beside the window's: SDL
    // ends its own display with the window, and Mesa would then unload its
    // driver and lose the buffers it keeps (the leak checker of sanitizer
    // builds reports them).
    GetHeadlessDisplay();
    return new EAGLContext{EGL_NO_CONTEXT, EGL_NO_SURFACE, api, window};
}
}  // namespace

EAGLContext* EAGLContextCreateOnWindow(EAGLRenderingAPI api, std::string* error)
{
    return CreateOnWindow(api, nullptr, error);
}

EAGLContext* EAGLContextCreate(EAGLRenderingAPI api, EAGLContext* shareWith)
{
    // A context that shares with a window context has to be on the window as well. The reason for
    // a failure is dropped here, and the caller sees only null.
    if (shareWith != nullptr && shareWith->window != nullptr)
        return CreateOnWindow(api, shareWith->window, nullptr);
    HeadlessDisplay& d = GetHeadlessDisplay();
    if (d.failure != nullptr)
        return nullptr;
    EGLConfig config = nullptr;
    // The config stays null on a configless display, which is the value EGL_KHR_no_config_context
    // expects for no config.
    if (!d.configless && (config = ChoosePbufferConfig(d.display)) == nullptr)
        return nullptr;
    // The enum value is passed on as the client version, so the values of EAGLRenderingAPI must
    // equal OpenGL ES major versions.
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
            // No record owns the context yet, so it has to be destroyed here or it would leak.
            eglDestroyContext(d.display, context);
            return nullptr;
        }
    }
    return new EAGLContext{context, surface, api, nullptr};
}

// Accepts null. The context must not be current on another thread, since only the calling thread's
// t_Current can be cleared here.
void EAGLContextDestroy(EAGLContext* context)
{
    if (context == nullptr)
        return;
    // Released before destruction: EGL puts off destroying a context that is still current, and
    // t_Current would be left pointing at a deleted record.
    if (t_Current == context)
        EAGLContextSetCurrent(nullptr);
    if (context->window != nullptr)
    {
        HostDestroyWindowGLContext(context->window);
        delete context;
        return;
    }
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
    bool made = MakeCurrent(context);
    if (made)
        t_Current = context;
    return made;
}

EAGLContext* EAGLContextGetCurrent()
{
    return t_Current;
}

bool EAGLContextPresentRenderbuffer(EAGLContext* context)
{
    // HostSwapWindow takes no context, so this check is what ties the swap to the one passed in.
    // Headless contexts have nothing to present.
    if (context == nullptr || context->window == nullptr || t_Current != context)
        return false;
    HostSwapWindow();
    return true;
}

void EAGLContextGetDrawableSize(const EAGLContext* context, int& width, int& height)
{
    // Null and headless contexts report a size of 0 by 0.
    width = height = 0;
    if (context != nullptr && context->window != nullptr)
        HostGetWindowDrawableSize(width, height);
}
