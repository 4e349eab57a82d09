#pragma once
// The OpenGL ES context object of the host: a context of API 2 or 3, created
// alone or sharing objects with another, and current per thread. Served by EGL
// on Mesa: headless on the surfaceless platform (no X server, no window).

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
// fresh share group). Null when EGL cannot make one.
EAGLContext* EAGLContextCreate(EAGLRenderingAPI api, EAGLContext* shareWith);
// Destroys the context; it must not be current on another thread.
void EAGLContextDestroy(EAGLContext* context);
EAGLRenderingAPI EAGLContextGetAPI(const EAGLContext* context);

// Makes the context current on the calling thread (none: no context current).
bool EAGLContextSetCurrent(EAGLContext* context);
EAGLContext* EAGLContextGetCurrent();
