/*
 * Runs script enumerators as coroutines by reference counting: a start steps the enumerator once,
 * and what it yields decides which wait takes a reference and later steps it again. Control goes
 * from Step to HandleCurrent, which hands the record to the delayed-call manager, an asynchronous
 * operation, a web request or another coroutine; their callbacks come back through
 * ContinueCallback, or straight through Step when an awaited coroutine ends. A wait that is over
 * or dropped gives its reference back, and the last Release unlinks the record and keeps it for
 * reuse. Stopping cancels delayed calls first and then detaches the record from its behaviour.
 */
#include "Runtime/Mono/Coroutine.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/LeakChecker.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"

namespace
{
// Delayed-call modes of the waits.
const int kNextFrameMode = kDelayedCallUpdate | kDelayedCallNotBeforeNextFrame;

// Goes up once per record set up in CreateCoroutine and down in Release at count zero, so a
// stopped coroutine still counts while something holds a reference.
int32_t s_LiveCount = 0;

// What a managed Coroutine object refers to once its coroutine has finished:
// the finished record itself is reused at once.
Coroutine s_FinishedRecord = []
{
    Coroutine record{};
    record.finished = true;
    return record;
}();
Coroutine* const kFinished = &s_FinishedRecord;

// Records of finished coroutines kept for the next starts, so that a behaviour
// that starts one every few frames allocates nothing.
constexpr int kKeptRecords = 32;
Coroutine* s_KeptRecords[kKeptRecords];
int s_KeptRecordCount = 0;

Coroutine* NewRecord()
{
    if (s_KeptRecordCount == 0)
    {
        Coroutine* record = TAVIX_NEW(Coroutine, kMemMono)();
        // A stopped coroutine's record may be held only by what it waits for.
        IgnoreLeakOfManagedOwned(record);
        return record;
    }
    // A reused record still holds the fields of its last run, finished among them, until the reset
    // below. No managed object can still point here, because Release redirected it to kFinished
    // before freeing the record.
    Coroutine* record = s_KeptRecords[--s_KeptRecordCount];
    *record = Coroutine{};
    return record;
}

void FreeRecord(Coroutine* record)
{
    if (s_KeptRecordCount < kKeptRecords)
        s_KeptRecords[s_KeptRecordCount++] = record;
    else
        TAVIX_DELETE(record, kMemMono);
}

void LogPlain(const char* text, int instanceID)
{
    LogMessage(text, 0, "", __LINE__, kModeLog, instanceID, 0, 0);
}

// The first field of a managed object after its header.
template <typename T>
T ReadFirstField(ScriptingObjectPtr object)
{
    // T has to match the real first field: a float for a wait in seconds, a pointer for the
    // coroutine, request and operation objects.
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + kScriptingObjectHeaderSize,
                sizeof value);
    return value;
}

int InstanceIDOf(const Coroutine& coroutine)
{
    return coroutine.behaviour != nullptr ? coroutine.behaviour->GetInstanceID() : 0;
}

// Calls a method of the enumerator without arguments; the result (a bool or an
// object) goes to *result. False when it threw (the exception is logged).
template <typename T>
bool InvokeEnumerator(const Coroutine& coroutine, ScriptingMethodPtr method, T* result)
{
    static void* none[1] = {};
    ScriptingExceptionPtr exception = nullptr;
    if (ScriptRuntimeInvokeUnboxed(method, coroutine.enumerator, none, result, &exception))
        return true;
    LogScriptingException(exception, InstanceIDOf(coroutine), "");
    return false;
}

void ScheduleContinuation(Coroutine& coroutine, int mode, float delay)
{
    // Taken before the call is queued and given back by Release, the cleanup passed with it.
    // Without it the creator's or the step's own Release could free a record that the manager
    // still points to.
    ++coroutine.refCount;
    GetDelayedCallManager().CallDelayed(&Coroutine::ContinueCallback, coroutine.behaviour,
                                        &coroutine, &Coroutine::Release, mode, delay, 0.0f);
}

bool IsA(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// A done operation resumes the coroutine in the next update pass; otherwise
// the operation resumes it when it finishes (one coroutine per operation).
void WaitForOperation(Coroutine& coroutine, AsyncOperation* operation)
{
    if (operation == nullptr || operation->IsDone())
        ScheduleContinuation(coroutine, kNextFrameMode, 0.0f);
    else if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. "
                    "An asynchronous operation can only be yielded once.");
        // The second waiter is not left hanging: after the error it goes on in the next frame,
        // while the first keeps the operation's single callback.
        ScheduleContinuation(coroutine, kNextFrameMode, 0.0f);
    }
    else
    {
        // Two references are taken: one on the record for the callback, one on the operation so
        // that it outlives the wait. Both are in place before the callback is set.
        ++coroutine.refCount;
        operation->AddRef();
        coroutine.awaitedOperation = operation;
        operation->SetCoroutineCallback(&Coroutine::ContinueAfterOperation, coroutine.behaviour,
                                        &coroutine, &Coroutine::ReleaseAfterOperation);
    }
}

// A web request resumes the coroutine once it is done; a handle without one
// waits for the next frame.
void WaitForRequest(Coroutine& coroutine, void* request)
{
    const auto waitForRequest = g_CoroutineWebRequestCalls->waitForRequest;
    if (request == nullptr || waitForRequest == nullptr)
    {
        ScheduleContinuation(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    // Counted before the call, so that a request that finishes at once and runs the cleanup inside
    // it has its own reference to drop.
    ++coroutine.refCount;
    waitForRequest(request, coroutine.behaviour, &coroutine, &Coroutine::ContinueCallback,
                   &Coroutine::Release);
}

// Schedules the coroutine by what it yielded.
void HandleCurrent(Coroutine& coroutine)
{
    // Reading the current value runs script code and may throw; then nothing is scheduled, no
    // reference is added and the coroutine ends when the caller's reference goes.
    ScriptingObjectPtr current = nullptr;
    if (!InvokeEnumerator(coroutine, coroutine.current, &current))
        return;
    if (current == nullptr)
    {
        ScheduleContinuation(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    const CommonScriptingClasses& common = *GetCommonScriptingClasses();
    // Tested by class, derived classes included, and the first match decides. A wait of 2 seconds
    // has 2.0 in the object's first field, which becomes the delay; a yielded number or string
    // matches nothing and waits for the next frame.
    ScriptingClassPtr klass = ScriptingObjectGetClass(current);
    if (IsA(klass, common.waitForSeconds))
        ScheduleContinuation(coroutine, kNextFrameMode, ReadFirstField<float>(current));
    else if (IsA(klass, common.waitForFixedUpdate))
        ScheduleContinuation(coroutine, kDelayedCallFixedStep, 0.0f);
    else if (IsA(klass, common.waitForEndOfFrame))
        ScheduleContinuation(coroutine, kDelayedCallEndOfFrame, -1.0f);
    else if (IsA(klass, common.coroutine))
    {
        // An awaited coroutine that has already finished resumes this one at once, inside the
        // current step. Otherwise the two records point at each other, and the reference taken
        // here is given back when the awaited one ends or is released, or when this one is
        // stopped.
        Coroutine* other = Coroutine::FromManaged(current);
        if (other == nullptr || other->finished)
            Coroutine::ContinueCallback(coroutine.behaviour, &coroutine);
        else if (other->waitingCoroutine != nullptr)
            LogPlain("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                     "coroutine can wait for another coroutine!",
                     InstanceIDOf(coroutine));
        else
        {
            ++coroutine.refCount;
            other->waitingCoroutine = &coroutine;
            coroutine.awaitedCoroutine = other;
        }
    }
    else if (IsA(klass, common.www))
        WaitForRequest(coroutine, ReadFirstField<void*>(current));
    else if (IsA(klass, common.asyncOperation))
        WaitForOperation(coroutine, ReadFirstField<AsyncOperation*>(current));
    else
        ScheduleContinuation(coroutine, kNextFrameMode, 0.0f);
}

bool MatchesName(void* callUserData, void* name)
{
    auto* coroutine = static_cast<Coroutine*>(callUserData);
    return coroutine->method != nullptr && std::strcmp(ScriptingMethodGetName(coroutine->method),
                                                       static_cast<const char*>(name)) == 0;
}

bool MatchesEnumerator(void* callUserData, void* enumerator)
{
    return static_cast<Coroutine*>(callUserData)->enumerator == enumerator;
}
}  // namespace

constinit CallTable<CoroutineWebRequestCalls> g_CoroutineWebRequestCalls{
    "CoroutineWebRequestCalls"};

// --- The list ---

void CoroutineListNode::Unlink()
{
    // A null link means in no list, which makes a second Unlink harmless; Stop and then Release
    // both call it on the same node.
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

CoroutineList::~CoroutineList()
{
    while (!empty())
        m_Head.next->Unlink();
}

void CoroutineList::PushBack(Coroutine& coroutine)
{
    CoroutineListNode& node = coroutine.link;
    // Leaving any earlier list first keeps that list's neighbours intact. The head closes the
    // ring, so an empty list needs no special case: both links of the head become the new node.
    node.Unlink();
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

Coroutine* CoroutineList::Front() const
{
    return empty() ? nullptr : reinterpret_cast<Coroutine*>(m_Head.next);
}

Coroutine* CoroutineList::Next(const Coroutine& coroutine) const
{
    const CoroutineListNode* next = coroutine.link.next;
    return next == &m_Head ? nullptr
                           : reinterpret_cast<Coroutine*>(const_cast<CoroutineListNode*>(next));
}

// --- The record ---

void Coroutine::Step(Coroutine* coroutine)
{
    // The step's own reference keeps the record readable while script code runs, even if that code
    // stops the coroutine and its wait is cancelled.
    ++coroutine->refCount;
    bool more = false;
    const bool ran = InvokeEnumerator(*coroutine, coroutine->moveNext, &more);
    // Read before Release, because the record may be gone after it. On a resumed step the wait's
    // reference and this one make 2; a count of 1 means that the wait was dropped during MoveNext
    // and Release has just freed the record.
    const int32_t noted = coroutine->refCount;
    Release(coroutine);
    // Stopped while MoveNext ran (nobody else holds it), or it threw.
    if (noted == 1 || !ran)
        return;
    if (!more)
    {
        if (Coroutine* waiting = coroutine->waitingCoroutine)
        {
            // Both links are cut before the waiting coroutine runs, since its next yield may set
            // them anew. It steps right here, nested in this step, and the Release after it
            // returns the reference taken in HandleCurrent.
            coroutine->waitingCoroutine = nullptr;
            waiting->awaitedCoroutine = nullptr;
            if (waiting->behaviour != nullptr)
                Step(waiting);
            Release(waiting);
        }
        return;
    }
    // MoveNext may have stopped this coroutine while another holder kept the record alive; what it
    // yielded is then ignored.
    if (coroutine->behaviour != nullptr)
        HandleCurrent(*coroutine);
}

void Coroutine::ContinueCallback(Object* behaviour, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->behaviour != nullptr && static_cast<Object*>(coroutine->behaviour) == behaviour)
        Step(coroutine);
    else
        ErrorString("Coroutine continue failure");
}

void Coroutine::Release(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;
    coroutine->finished = true;
    --s_LiveCount;
    // Still set only if this coroutine did not run to its end: it was stopped or it threw. The
    // waiting one is then released without a step, so it never gets past its yield.
    if (Coroutine* waiting = coroutine->waitingCoroutine)
    {
        coroutine->waitingCoroutine = nullptr;
        // The waiting record must not keep pointing at this one once it is freed.
        waiting->awaitedCoroutine = nullptr;
        Release(waiting);
    }
    if (Coroutine* awaited = coroutine->awaitedCoroutine)
    {
        awaited->waitingCoroutine = nullptr;
        coroutine->awaitedCoroutine = nullptr;
    }
    coroutine->link.Unlink();
    if (coroutine->enumeratorHandle != 0)
        ScriptingGCHandleFree(coroutine->enumeratorHandle);
    coroutine->enumeratorHandle = 0;
    coroutine->enumerator = nullptr;
    if (coroutine->managedOwned)
    {
        // The managed object may live on long after; it now tells a finished
        // coroutine, and stopping or awaiting it does nothing.
        std::memcpy(reinterpret_cast<char*>(coroutine->managedObject) + kScriptingObjectHeaderSize,
                    &kFinished, sizeof kFinished);
    }
    // Comes last, because the record can be handed out again from here on.
    FreeRecord(coroutine);
}

void Coroutine::ContinueAfterOperation(Object* behaviour, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (AsyncOperation* operation = coroutine->awaitedOperation)
    {
        // Cleared before the coroutine goes on, since its next yield may store another operation
        // in the same field.
        coroutine->awaitedOperation = nullptr;
        operation->Release();
    }
    ContinueCallback(behaviour, coroutine);
}

void Coroutine::ReleaseAfterOperation(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // Not resumed (its behaviour is gone, or the operation was dropped). An
    // operation still holding a continuation is one the resumed step yielded.
    AsyncOperation* operation = coroutine->awaitedOperation;
    if (operation != nullptr && !operation->HasCoroutineCallback())
    {
        coroutine->awaitedOperation = nullptr;
        operation->Release();
    }
    Release(coroutine);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    // Unlinked at once, not only in the last Release, because StopAllCoroutines keeps taking the
    // front of the list until it is empty.
    coroutine->link.Unlink();
    // With no behaviour, Step schedules nothing more and ContinueCallback refuses to run. A record
    // waiting for a delayed call is not released here; that reference goes with the call, which
    // the stop methods cancel first.
    coroutine->behaviour = nullptr;
    // A record waits for one thing at a time; the wait's reference goes last.
    if (AsyncOperation* operation = coroutine->awaitedOperation)
    {
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->awaitedOperation = nullptr;
        operation->Release();
        Release(coroutine);
    }
    else if (Coroutine* awaited = coroutine->awaitedCoroutine)
    {
        awaited->waitingCoroutine = nullptr;
        coroutine->awaitedCoroutine = nullptr;
        Release(coroutine);
    }
}

void Coroutine::CleanupFromManaged(Coroutine* coroutine)
{
    // A finished coroutine's record has gone back already.
    if (coroutine == nullptr || !coroutine->managedOwned)
        return;
    // From now on Release leaves the managed object's memory alone, which may be gone by then. The
    // coroutine itself goes on running.
    coroutine->managedOwned = 0;
    coroutine->managedObject = nullptr;
}

bool Coroutine::IsSameCoroutine(void* callUserData, void* coroutine)
{
    return callUserData == coroutine;
}

Coroutine* Coroutine::FromManaged(ScriptingObjectPtr coroutineObject)
{
    return coroutineObject != nullptr ? ReadFirstField<Coroutine*>(coroutineObject) : nullptr;
}

int32_t Coroutine::GetLiveCount()
{
    return s_LiveCount;
}

ScriptingObjectPtr CreateManagedCoroutine(Coroutine* coroutine)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(common->coroutine);
    if (managed == nullptr)
        return nullptr;
    // The mark makes Release redirect this object to kFinished later. When the object could not be
    // made, the coroutine still runs, only without a handle for the script.
    coroutine->managedOwned = 1;
    coroutine->managedObject = managed;
    std::memcpy(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize, &coroutine,
                sizeof coroutine);
    return managed;
}

// --- Starting and stopping ---

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    if (enumerator != nullptr && common != nullptr && common->iEnumeratorMoveNext != nullptr &&
        common->iEnumeratorGetCurrent != nullptr)
    {
        moveNext = ScriptingObjectGetVirtualMethod(enumerator, common->iEnumeratorMoveNext);
        current = ScriptingObjectGetVirtualMethod(enumerator, common->iEnumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (method != nullptr)
            LogPlain(
                FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method))
                    .c_str(),
                GetInstanceID());
        else
            LogPlain("Coroutine couldn't be started!", GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = NewRecord();
    ++s_LiveCount;
    coroutine->enumerator = enumerator;
    coroutine->enumeratorHandle = ScriptingGCHandleNewPinned(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = this;
    // The creator's reference, held over the first step so that the record can still be read after
    // it. Yielding null goes 1, 2 during MoveNext, 1 after it, 2 once the next frame is queued:
    // held is 2 and the record is returned. Ending at once leaves 1, so Release frees the record
    // and the result is null.
    coroutine->refCount = 1;
    m_Coroutines.PushBack(*coroutine);
    Coroutine::Step(coroutine);
    const int32_t held = coroutine->refCount;
    Coroutine::Release(coroutine);
    return held >= 2 ? coroutine : nullptr;
}

Coroutine* MonoBehaviour::StartCoroutineFromResult(ScriptingMethodPtr method,
                                                   ScriptingObjectPtr result)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // Goes by the declared return type, not the object's class: a method declared to return object
    // is not started as a coroutine even if it returns an enumerator.
    if (common == nullptr || common->iEnumerator == nullptr ||
        ScriptingClassFromType(ScriptingMethodGetReturnType(method)) != common->iEnumerator)
        return nullptr;
    return CreateCoroutine(result, method);
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    TAVIX_FAIL_IF_OBJECT(!IsGameObjectActive(),
                         FormatString("Coroutine '%s' couldn't be started because the the game "
                                      "object '%s' is inactive!",
                                      name, GetName())
                             .c_str(),
                         GetInstanceID(), nullptr);
    ScriptingMethodPtr method = FindInstanceMethod(name);
    TAVIX_FAIL_IF_OBJECT(method == nullptr,
                         FormatString("Coroutine '%s' couldn't be started!", name).c_str(),
                         GetInstanceID(), nullptr);
    return InvokeMethodOrCoroutine(method, argument);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByNameManaged(const char* name,
                                                              ScriptingObjectPtr argument)
{
    return CreateManagedCoroutine(StartCoroutineByName(name, argument));
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    TAVIX_FAIL_IF_OBJECT(!IsGameObjectActive(),
                         FormatString("Coroutine couldn't be started because the the game object "
                                      "'%s' is inactive!",
                                      GetName())
                             .c_str(),
                         GetInstanceID(), nullptr);
    return CreateManagedCoroutine(CreateCoroutine(enumerator, nullptr));
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    // Delayed calls of that name go first; the list then covers coroutines that wait for an
    // operation, a request or another coroutine, where the first match is stopped.
    GetDelayedCallManager().CancelCallDelayed(this, &Coroutine::ContinueCallback, &MatchesName,
                                              const_cast<char*>(name));
    for (Coroutine* c = m_Coroutines.Front(); c != nullptr; c = m_Coroutines.Next(*c))
        if (MatchesName(c, const_cast<char*>(name)))
        {
            // Stop may free the record, so the loop must not go on from it.
            Coroutine::Stop(c);
            return;
        }
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    GetDelayedCallManager().CancelCallDelayed(this, &Coroutine::ContinueCallback,
                                              &MatchesEnumerator, enumerator);
    for (Coroutine* c = m_Coroutines.Front(); c != nullptr; c = m_Coroutines.Next(*c))
        if (c->enumerator == enumerator)
        {
            Coroutine::Stop(c);
            return;
        }
}

void MonoBehaviour::StopCoroutineByHandle(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    GetDelayedCallManager().CancelCallDelayed(this, &Coroutine::ContinueCallback,
                                              &Coroutine::IsSameCoroutine, coroutine);
    Coroutine::Stop(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.empty())
        return;
    // Behaviours destroyed at shutdown may outlive the manager.
    if (GetManagerFromContext(kDelayedCallManagerSlot) != nullptr)
        GetDelayedCallManager().CancelCallDelayed(this, &Coroutine::ContinueCallback, nullptr,
                                                  nullptr);
    while (Coroutine* coroutine = m_Coroutines.Front())
        Coroutine::Stop(coroutine);
}
