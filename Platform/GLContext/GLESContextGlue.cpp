/*
 * Holds the main context and passes context switches on to the EAGL functions. The front end
 * either hands in a context or has one made here, and the device's operations then make it current
 * or clear it. A flag beside the pointer tells the two cases apart, so that only a context made
 * here is destroyed here.
 */
#include "Platform/GLContext/GLESContextGlue.h"

namespace
{
EAGLContext* s_MainContext = nullptr;
bool s_MainContextIsOwned = false;  // made here, destroyed here
}  // namespace

EAGLContext* CreateSharedContext(EAGLContext* context, EAGLRenderingAPI api)
{
    return EAGLContextCreate(api, context);
}

bool SetCurrentContext(EAGLContext* context)
{
    return EAGLContextSetCurrent(context);
}

EAGLContext* GetCurrentContext()
{
    return EAGLContextGetCurrent();
}

// The current context is saved before the switch. When it is the one asked for, neither the
// constructor nor the destructor switches, so nested scopes on one context cost nothing more than
// the comparison.
ContextScope::ContextScope(EAGLContext* context)
    : m_Previous(GetCurrentContext()), m_Context(context)
{
    if (m_Previous != m_Context)
        SetCurrentContext(m_Context);
}

ContextScope::~ContextScope()
{
    if (m_Previous != m_Context)
        SetCurrentContext(m_Previous);
}

void SetMainGLESContext(EAGLContext* context)
{
    // The caller stays the owner: DestroyMainGLESContext leaves this context alone.
    s_MainContext = context;
    s_MainContextIsOwned = false;
}

EAGLContext* GetMainGLESContext()
{
    return s_MainContext;
}

namespace
{
// Makes the main context with make when there is none; it is then owned here.
template <typename Make>
bool CreateOwnedMainContext(Make make)
{
    // A main context that exists already is kept and counts as success, whatever its API; make is
    // not called then.
    if (s_MainContext == nullptr)
    {
        s_MainContext = make();
        s_MainContextIsOwned = s_MainContext != nullptr;
    }
    return s_MainContext != nullptr;
}
}  // namespace

bool CreateHeadlessMainGLESContext(EAGLRenderingAPI api)
{
    return CreateOwnedMainContext([api] { return EAGLContextCreate(api, nullptr); });
}

bool CreateWindowMainGLESContext(EAGLRenderingAPI api, std::string* error)
{
    return CreateOwnedMainContext([api, error] { return EAGLContextCreateOnWindow(api, error); });
}

void DestroyMainGLESContext()
{
    // Also covers a second call, since the flag is cleared below.
    if (!s_MainContextIsOwned)
        return;
    EAGLContextDestroy(s_MainContext);
    s_MainContext = nullptr;
    s_MainContextIsOwned = false;
}

bool InitMainGLESContext()
{
    if (s_MainContext == nullptr)
        return false;
    return SetCurrentContext(s_MainContext);
}

bool IsGLESContextValid()
{
    return true;
}

bool CheckGLESContextLost(bool& needsRecreate)
{
    needsRecreate = false;
    return true;
}

bool MakeGLESContextCurrent()
{
    SetCurrentContext(s_MainContext);
    return true;
}

void ClearGLESContext()
{
    SetCurrentContext(nullptr);
}

EAGLContext* GetCurrentGLESContext()
{
    return GetCurrentContext();
}
