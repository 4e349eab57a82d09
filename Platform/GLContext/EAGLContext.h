#pragma once
// The OpenGL ES context object of the host: a context of API 2 or 3, created
// alone or sharing objects with another, and current per thread. Served by EGL
// on Mesa: headless on the surfaceless platform (no X server, no window), or on
// the host's window, whose framebuffer (GL name 0) it then draws into.

#include <string>

struct EAGLContext;

enum EAGLRenderingAPI
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3,
};

// Whether a headless display could be opened; the reason is in the text when
// it could not.
bool EAGLHeadlessDisplayAvailable(const char** reason = nullptr);

// A new context of the API that shares its objects with shareWith (none: a
// fresh share group). A context sharing a window context is on the window too.
// Null when EGL cannot make one.
EAGLContext* EAGLContextCreate(EAGLRenderingAPI api, EAGLContext* shareWith);
// A new context of the API on the host's window, in a fresh share group. Null
// with the reason in error when there is no window or no GL on it.
EAGLContext* EAGLContextCreateOnWindow(EAGLRenderingAPI api, std::string* error = nullptr);
// Destroys the context; it must not be current on another thread. Window
// contexts go before the window is closed.
void EAGLContextDestroy(EAGLContext* context);
EAGLRenderingAPI EAGLContextGetAPI(const EAGLContext* context);

// Makes the context current on the calling thread (none: no context current).
bool EAGLContextSetCurrent(EAGLContext* context);
EAGLContext* EAGLContextGetCurrent();

// Shows what the context drew into the window's framebuffer; the context must
// be current. False for a headless context (nothing to show).
bool EAGLContextPresentRenderbuffer(EAGLContext* context);
// The size in pixels of the framebuffer the context draws into without a
// framebuffer of its own: the window's, which follows the window's size;
// 0 x 0 headless.
void EAGLContextGetDrawableSize(const EAGLContext* context, int& width, int& height);
