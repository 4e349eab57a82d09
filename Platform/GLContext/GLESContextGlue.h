#pragma once
// The context glue between the OpenGL ES graphics device and the host: the
// main context that the front end chose, making it current or none, and a
// scope that switches to a context and back.

#include "Platform/GLContext/EAGLContext.h"

EAGLContext* CreateSharedContext(EAGLContext* context, EAGLRenderingAPI api);
bool SetCurrentContext(EAGLContext* context);
EAGLContext* GetCurrentContext();

// Switches to a context for its lifetime and back to the one that was current.
class ContextScope
{
public:
    explicit ContextScope(EAGLContext* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    EAGLContext* m_Previous;
    EAGLContext* m_Context;
};

// The main context: set by the front end when it chooses OpenGL ES. The main
// display renders with it: in the window, into the window's framebuffer;
// headless, the display has no context of its own.
void SetMainGLESContext(EAGLContext* context);
EAGLContext* GetMainGLESContext();
// Headless start: creates the main context of the API when there is none.
// False when no context can be made.
bool CreateHeadlessMainGLESContext(EAGLRenderingAPI api);
// Start in the host's window: creates the main context of the API on the
// window when there is none. False with the reason in error when none can be
// made (no window, or no OpenGL ES on it).
bool CreateWindowMainGLESContext(EAGLRenderingAPI api, std::string* error = nullptr);
// Destroys the main context made by one of the two above; the window's before
// the window is closed.
void DestroyMainGLESContext();

// The device's operations.
bool InitMainGLESContext();  // makes the main context current; false without one
bool IsGLESContextValid();
bool CheckGLESContextLost(bool& needsRecreate);
bool MakeGLESContextCurrent();
void ClearGLESContext();
EAGLContext* GetCurrentGLESContext();

// The names the device's GL layer calls them by.
inline bool CreateMasterGraphicsContext(int /*esMajorVersion*/)
{
    return InitMainGLESContext();
}
inline bool MakeMasterContextCurrent()
{
    return MakeGLESContextCurrent();
}
inline void ClearCurrentContext()
{
    ClearGLESContext();
}
inline EAGLContext* GetCurrentEAGLContext()
{
    return GetCurrentGLESContext();
}
