#pragma once
// Threads other than the main thread (platform callbacks) that call scripts
// attach to the script runtime for the length of the call through a table of
// four slots. A thread holds at most one slot and may attach again while it
// holds it (a nesting count). When all four slots belong to other threads, the
// caller waits until one is freed: running managed code unattached would hide
// the thread's stack from the collector. The main thread skips both calls.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

enum
{
    kScriptThreadSlotCount = 4
};

// Attaches the calling thread to the domain (or counts one more attach) and
// answers its runtime thread.
ScriptingThreadPtr AttachCurrentThreadToScripts(ScriptingDomainPtr domain);
// Counts one attach down; at zero the thread is detached and its slot freed.
// False when the thread holds no slot.
bool DetachCurrentThreadFromScripts();

// Attaches a thread other than the main thread to the domain for the scope's
// length; nothing on the main thread.
class ScriptThreadAttachScope
{
public:
    explicit ScriptThreadAttachScope(ScriptingDomainPtr domain);
    ~ScriptThreadAttachScope();
    ScriptThreadAttachScope(const ScriptThreadAttachScope&) = delete;
    ScriptThreadAttachScope& operator=(const ScriptThreadAttachScope&) = delete;

private:
    bool m_Attached;
};
