/*
 * Keeps a fixed table of the threads attached to the script runtime, guarded by one mutex.
 * Attaching reuses the caller's slot or claims an unused one, and detaching gives it back and
 * wakes a waiter. ScriptThreadAttachScope pairs the two calls, so each attach has its detach.
 */
#include "Runtime/Scripting/ScriptingThreads.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "Foundation/Utilities/MainThread.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
struct ScriptThreadSlot
{
    pthread_t thread;
    bool used;
    ScriptingThreadPtr runtimeThread;
    // Attaches not yet matched by a detach; at least 1 while the slot is used.
    int32_t count;
};

struct ScriptThreadSlotTable
{
    std::mutex lock;
    std::condition_variable slotFreed;
    ScriptThreadSlot slots[kScriptThreadSlotCount] = {};
};

ScriptThreadSlotTable s_Slots;

// The caller must hold s_Slots.lock. The used flag is tested first because the thread value of a
// free slot means nothing.
ScriptThreadSlot* FindOwnSlot()
{
    pthread_t self = pthread_self();
    for (ScriptThreadSlot& slot : s_Slots.slots)
        if (slot.used && pthread_equal(slot.thread, self))
            return &slot;
    return nullptr;
}
}  // namespace

ScriptingThreadPtr AttachCurrentThreadToScripts(ScriptingDomainPtr domain)
{
    std::unique_lock<std::mutex> lock(s_Slots.lock);
    if (ScriptThreadSlot* own = FindOwnSlot())
    {
        ++own->count;
        return own->runtimeThread;
    }
    for (;;)
    {
        for (ScriptThreadSlot& slot : s_Slots.slots)
        {
            if (slot.used)
                continue;
            slot.thread = pthread_self();
            slot.used = true;
            slot.runtimeThread = ScriptingThreadAttach(domain);
            slot.count = 1;
            return slot.runtimeThread;
        }
        // Waiting releases the mutex so that a detach can get in. After waking, all slots are
        // scanned again, since another thread may have taken the freed one.
        s_Slots.slotFreed.wait(lock);
    }
}

bool DetachCurrentThreadFromScripts()
{
    std::lock_guard<std::mutex> lock(s_Slots.lock);
    ScriptThreadSlot* own = FindOwnSlot();
    if (own == nullptr)
        return false;
    if (--own->count == 0)
    {
        ScriptingThreadDetach(own->runtimeThread);
        *own = ScriptThreadSlot{};
        // One freed slot can serve one waiter, so waking one is enough.
        s_Slots.slotFreed.notify_one();
    }
    return true;
}

ScriptThreadAttachScope::ScriptThreadAttachScope(ScriptingDomainPtr domain)
    : m_Attached(!CurrentThreadIsMainThread())
{
    if (m_Attached)
        AttachCurrentThreadToScripts(domain);
}

ScriptThreadAttachScope::~ScriptThreadAttachScope()
{
    if (m_Attached)
        DetachCurrentThreadFromScripts();
}
