#pragma once
// TavixEngine.AsyncOperation: the script handle of an engine operation that
// runs over several frames (a level load, a resource load, an unload of unused
// assets). Scripts poll it or yield it from a coroutine. The handle owns one
// reference to the operation, given back when the collector finalizes the
// handle, or at the latest by ReleaseAsyncOperationHandles at shutdown.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

class AsyncOperation;

namespace TavixEngine
{
#define ASYNC_OPERATION_MEMBERS(X)                                                                 \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's AsyncOperation */

class AsyncOperation : public YieldInstruction
{
    TAVIX_MANAGED_CLASS(AsyncOperation, YieldInstruction)

    bool get_isDone();
    float get_progress();
    // A level load held back at 0.9 waits for this before it replaces the scene.
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool value);
    void Finalize() override;

    // A new handle of the class (this one or a subclass) that takes over the
    // creator's reference; null for null.
    static AsyncOperation* Wrap(::AsyncOperation* operation,
                                ScriptingClass* klass = GetScriptingClassStatic());

    TAVIX_MANAGED_MEMBERS(ASYNC_OPERATION_MEMBERS)
};

// Gives back the operations that handles still hold and leaves those handles
// empty, so a finalizer that runs later releases nothing. Called once at
// shutdown, before the script runtime stops: the collector need not have
// finalized every handle by then.
void ReleaseAsyncOperationHandles();

namespace AsyncOperationInternalCalls
{
void InternalDestroy(AsyncOperation* self);
bool get_isDone(AsyncOperation* self);
float get_progress(AsyncOperation* self);
bool get_allowSceneActivation(AsyncOperation* self);
void set_allowSceneActivation(AsyncOperation* self, bool value);
}  // namespace AsyncOperationInternalCalls
}  // namespace TavixEngine
