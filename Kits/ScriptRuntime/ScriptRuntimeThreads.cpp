// The single domain and the threads that run managed code. A thread attaches
// before it touches managed objects: it registers with the collector, which
// then stops it and scans its stack during collections.

#include <pthread.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

struct ScriptingThread
{
    pthread_t id;
    ScriptingDomain* domain;
    bool registeredByUs;  // registered with the collector on attach (not the main thread)
};

namespace
{
ScriptingDomain s_Domain = {nullptr};
ScriptingThread s_MainThread = {};
bool s_DomainCreated = false;

void DetachCurrent();

// Detaches a thread that ends while attached, before its stack goes away.
struct ThreadExitGuard
{
    ScriptingThread* thread = nullptr;
    ~ThreadExitGuard()
    {
        if (thread != nullptr)
            DetachCurrent();
    }
};
thread_local ThreadExitGuard t_Current;

void DetachCurrent()
{
    ScriptingThread* thread = t_Current.thread;
    if (thread == nullptr || thread == &s_MainThread)
        return;
    t_Current.thread = nullptr;
    if (thread->registeredByUs)
        ScriptGCUnregisterCurrentThread();
    TAVIX_DELETE(thread, kMemScriptingNativeRuntime);
}
}  // namespace

void ScriptThreadsStart(const char* rootDomainName)
{
    s_Domain.name = rootDomainName;
    s_DomainCreated = true;
    s_MainThread = ScriptingThread{pthread_self(), &s_Domain, false};
    t_Current.thread = &s_MainThread;
}

void ScriptThreadsStop()
{
    if (t_Current.thread == &s_MainThread)
        t_Current.thread = nullptr;
    s_MainThread = ScriptingThread{};
}

ScriptingDomain* ScriptRuntimeDomainGet()
{
    if (!s_DomainCreated)
    {
        s_Domain.name = "";
        s_DomainCreated = true;
    }
    return &s_Domain;
}

ScriptingThread* ScriptRuntimeThreadCurrent()
{
    return t_Current.thread;
}

ScriptingThread* ScriptRuntimeThreadAttach(ScriptingDomain* domain)
{
    if (t_Current.thread != nullptr)
        return t_Current.thread;
    bool registered = ScriptGCRegisterCurrentThread();
    ScriptingThread* thread = TAVIX_NEW(ScriptingThread, kMemScriptingNativeRuntime)();
    thread->id = pthread_self();
    thread->domain = domain;
    thread->registeredByUs = registered;
    t_Current.thread = thread;
    return thread;
}

void ScriptRuntimeThreadDetach(ScriptingThread* thread)
{
    if (thread != nullptr && thread == t_Current.thread)
        DetachCurrent();
}
