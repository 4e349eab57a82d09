#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
// The handles that still hold an operation. The collector does not scan this
// set, so it keeps no handle alive; a handle leaves it in its finalizer,
// before the collector may reuse its memory.
struct HeldHandles
{
    Mutex mutex;
    std::unordered_set<AsyncOperation*> handles;
};

HeldHandles& Held()
{
    static HeldHandles held;
    return held;
}

// The handle's operation, taken away from it; null when it holds none.
::AsyncOperation* TakeOperation(AsyncOperation& handle)
{
    HeldHandles& held = Held();
    Mutex::AutoLock lock(held.mutex);
    held.handles.erase(&handle);
    return static_cast<::AsyncOperation*>(std::exchange(handle.m_Ptr, nullptr));
}
}  // namespace

bool AsyncOperation::get_isDone()
{
    return InternalCall(AsyncOperation_get_isDone)(this);
}

float AsyncOperation::get_progress()
{
    return InternalCall(AsyncOperation_get_progress)(this);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return InternalCall(AsyncOperation_get_allowSceneActivation)(this);
}

void AsyncOperation::set_allowSceneActivation(bool value)
{
    InternalCall(AsyncOperation_set_allowSceneActivation)(this, value);
}

void AsyncOperation::Finalize()
{
    InternalCall(AsyncOperation_InternalDestroy)(this);
}

AsyncOperation* AsyncOperation::Wrap(::AsyncOperation* operation, ScriptingClass* klass)
{
    if (operation == nullptr)
        return nullptr;
    // Made without a managed constructor, as the engine makes its handles.
    auto* handle = static_cast<AsyncOperation*>(ScriptRuntimeNewObject(klass));
    HeldHandles& held = Held();
    Mutex::AutoLock lock(held.mutex);
    handle->m_Ptr = operation;
    held.handles.insert(handle);
    return handle;
}

void ReleaseAsyncOperationHandles()
{
    std::vector<::AsyncOperation*> operations;
    {
        HeldHandles& held = Held();
        Mutex::AutoLock lock(held.mutex);
        for (AsyncOperation* handle : held.handles)
            operations.push_back(
                static_cast<::AsyncOperation*>(std::exchange(handle->m_Ptr, nullptr)));
        held.handles.clear();
    }
    // Outside the lock: the last release deletes the operation.
    for (::AsyncOperation* operation : operations)
        if (operation != nullptr)
            operation->Release();
}

namespace AsyncOperationInternalCalls
{
namespace
{
::AsyncOperation& Operation(AsyncOperation* self)
{
    if (RaiseIfNull(self)->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AsyncOperation*>(self->m_Ptr);
}
}  // namespace

void InternalDestroy(AsyncOperation* self)
{
    // Runs from the finalizer: a handle that holds no operation (made by a
    // script, or released already) has nothing to give back.
    if (::AsyncOperation* operation = TakeOperation(*RaiseIfNull(self)))
        operation->Release();
}

bool get_isDone(AsyncOperation* self)
{
    return Operation(self).IsDone();
}

float get_progress(AsyncOperation* self)
{
    return Operation(self).GetProgress();
}

bool get_allowSceneActivation(AsyncOperation* self)
{
    return Operation(self).GetSceneActivationAllowed();
}

void set_allowSceneActivation(AsyncOperation* self, bool value)
{
    Operation(self).SetSceneActivationAllowed(value);
}
}  // namespace AsyncOperationInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AsyncOperation, "TavixEngine", "TavixEngine",
                                 "AsyncOperation", ASYNC_OPERATION_MEMBERS);
