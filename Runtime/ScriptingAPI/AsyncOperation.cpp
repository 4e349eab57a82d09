#include "Runtime/ScriptingAPI/AsyncOperation.h"

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Streaming/AsyncOperation.h"

namespace TavixEngine
{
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

AsyncOperation* AsyncOperation::Wrap(::AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    // Made without a managed constructor, as the engine makes its handles.
    auto* handle = static_cast<AsyncOperation*>(ScriptRuntimeNewObject(GetScriptingClassStatic()));
    handle->m_Ptr = operation;
    return handle;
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
    auto* operation = static_cast<::AsyncOperation*>(RaiseIfNull(self)->m_Ptr);
    self->m_Ptr = nullptr;
    if (operation != nullptr)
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

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AsyncOperation, "TavixEngine", "TavixEngine",
                             "AsyncOperation")
{
    b.Field("m_Ptr", &TavixEngine::AsyncOperation::m_Ptr, kScriptingFieldPrivate);
}
