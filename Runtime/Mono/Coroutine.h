#pragma once
// Coroutines: a script method that returns an enumerator, stepped by the
// engine and resumed by what it yields (the next frame, a wait for seconds, the
// fixed step, the end of the frame, another coroutine). One record per running
// coroutine, counted: the creator during its first step, each pending wait and
// each running step hold a reference; the record is unlinked from its owner's
// list and its enumerator released when the last one goes, and freed then
// unless a managed Coroutine object still refers to it (its finalizer frees it).
// Main thread only.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class AsyncOperation;
class MonoBehaviour;
class Object;
struct Coroutine;

// A coroutine's membership in its owner's list, in start order; both links null
// while in none. The list is circular around a head node.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;

    bool IsInList() const { return next != nullptr; }
    void Unlink();
};

class CoroutineList
{
public:
    CoroutineList() { m_Head.prev = m_Head.next = &m_Head; }
    CoroutineList(const CoroutineList&) = delete;
    CoroutineList& operator=(const CoroutineList&) = delete;
    ~CoroutineList();

    bool empty() const { return m_Head.next == &m_Head; }
    void PushBack(Coroutine& coroutine);
    // The first coroutine, or null.
    Coroutine* Front() const;
    // The coroutine after this one, or null at the end.
    Coroutine* Next(const Coroutine& coroutine) const;

private:
    CoroutineListNode m_Head;
};

struct Coroutine
{
    CoroutineListNode link;         // first: the list converts nodes back to records
    ScriptingObjectPtr enumerator;  // kept alive by the handle
    ScriptingGCHandle enumeratorHandle;
    ScriptingMethodPtr method;  // the method it was started from; null from an enumerator
    ScriptingMethodPtr moveNext;
    ScriptingMethodPtr current;
    MonoBehaviour* behaviour;  // null once stopped
    int32_t refCount;
    int32_t managedOwned;  // a managed Coroutine object refers to the record
    // That object while managedOwned: its finalizer clears managedOwned before
    // the object goes, so this never points at a freed object.
    ScriptingObjectPtr managedObject;
    bool finished;                     // the last reference went away
    Coroutine* waitingCoroutine;       // the one that waits for this one to end
    Coroutine* awaitedCoroutine;       // the one this one waits for
    AsyncOperation* awaitedOperation;  // the operation it waits for; holds a reference

    // Runs MoveNext, then schedules the continuation by what was yielded.
    static void Step(Coroutine* coroutine);
    // The delayed-call callback of every wait: steps the coroutine when the
    // calling behaviour still owns it.
    static void ContinueCallback(Object* behaviour, void* coroutine);
    // Drops one reference (the cleanup given with every wait).
    static void Release(void* coroutine);
    // The continuation and cleanup given to an awaited asynchronous operation.
    static void ContinueAfterOperation(Object* behaviour, void* coroutine);
    static void ReleaseAfterOperation(void* coroutine);
    // Unlinks the coroutine from its owner and any wait; it never resumes.
    static void Stop(Coroutine* coroutine);
    // The managed Coroutine object's finalizer.
    static void CleanupFromManaged(Coroutine* coroutine);
    // Whether the delayed call's user data is this coroutine.
    static bool IsSameCoroutine(void* callUserData, void* coroutine);
    // The record that a managed Coroutine object refers to, or null.
    static Coroutine* FromManaged(ScriptingObjectPtr coroutineObject);
    // The coroutines not yet finished (still referenced), of all behaviours.
    static int32_t GetLiveCount();
};

// What the web request bindings (TavixScriptingAPI) fill in while the runtime
// runs, empty otherwise.
struct CoroutineWebRequestCalls
{
    // Starts the wait of a coroutine for a web request (the engine object of
    // a yielded WWW): the request calls the continuation with the cleanup
    // when it is done. Without it such a coroutine resumes in the next frame.
    void (*waitForRequest)(void* request, Object* behaviour, Coroutine* coroutine,
                           void (*resume)(Object*, void*), void (*cleanup)(void*));
};
extern constinit CallTable<CoroutineWebRequestCalls> g_CoroutineWebRequestCalls;

// The managed Coroutine object for the record (null for null); marks the record
// as managed-owned.
ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine);
