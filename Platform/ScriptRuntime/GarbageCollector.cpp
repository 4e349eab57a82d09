// The collector underneath the runtime: bdwgc, called, never rewritten. The
// only file that includes its header.

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <atomic>
#include <cstring>

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptRuntimeInternal.h"

namespace
{
// Large enough that allocating small objects does not collect all the time.
constexpr size_t kInitialHeapSize = 64 * 1024 * 1024;

std::atomic<bool> s_CollectBeforeEveryAllocation{false};
std::atomic<void (*)(System::Exception*)> s_UnhandledExceptionHandler{nullptr};
bool s_Started = false;

void GC_CALLBACK RunFinalizer(void* object, void*)
{
    try
    {
        static_cast<System::Object*>(object)->Finalize();
    }
    catch (const ScriptingThrownException& e)
    {
        if (auto handler = s_UnhandledExceptionHandler.load())
            handler(e.GetException());
    }
    catch (...)
    {
    }
}
}  // namespace

void ScriptGCStart()
{
    if (s_Started)
        return;
    s_Started = true;
    // References into objects (array elements, interface parts, string
    // characters) keep them alive.
    GC_set_all_interior_pointers(1);
    // Finalizers wait for ScriptRuntimeRunFinalizers.
    GC_set_finalize_on_demand(1);
    // Unreachable finalizable objects are finalized together, in no order,
    // whatever they refer to (what they reach stays alive until then).
    GC_set_java_finalization(1);
    // One marker: with parallel marker threads, garbage stayed retained across
    // full collections (its finalizers never ran). The engine collects seldom,
    // on heaps of a few tens of megabytes, where parallel marking gains little.
    GC_set_markers_count(1);
    GC_INIT();
    GC_allow_register_threads();
    GC_expand_hp(kInitialHeapSize);
}

void* ScriptGCAllocate(size_t size, bool pointerFree)
{
    if (s_CollectBeforeEveryAllocation.load(std::memory_order_relaxed))
        GC_gcollect();
    void* memory;
    if (pointerFree)
    {
        memory = GC_MALLOC_ATOMIC(size);
        if (memory != nullptr)
            std::memset(memory, 0, size);
    }
    else
        memory = GC_MALLOC(size);
    return memory;
}

void* ScriptGCAllocateUncollectable(size_t size)
{
    return GC_MALLOC_UNCOLLECTABLE(size);
}

void ScriptGCFree(void* memory)
{
    GC_FREE(memory);
}

void ScriptGCRegisterFinalizer(void* object)
{
    GC_REGISTER_FINALIZER_NO_ORDER(object, &RunFinalizer, nullptr, nullptr, nullptr);
}

void ScriptGCCollect()
{
    GC_gcollect();
}

void ScriptGCRunFinalizers()
{
    GC_invoke_finalizers();
}

bool ScriptGCRegisterCurrentThread()
{
    GC_stack_base base;
    if (GC_get_stack_base(&base) != GC_SUCCESS)
        return false;
    return GC_register_my_thread(&base) == GC_SUCCESS;
}

void ScriptGCUnregisterCurrentThread()
{
    GC_unregister_my_thread();
}

bool ScriptRuntimeCollectBeforeAllocation()
{
    return s_CollectBeforeEveryAllocation.load(std::memory_order_relaxed);
}

void ScriptRuntimeCollect()
{
    GC_gcollect();
}

void ScriptRuntimeRunFinalizers()
{
    GC_invoke_finalizers();
}

void ScriptRuntimeSetUnhandledExceptionHandler(void (*handler)(System::Exception* exception))
{
    s_UnhandledExceptionHandler.store(handler);
}

void ScriptRuntimeSetCollectBeforeEveryAllocation(bool enabled)
{
    s_CollectBeforeEveryAllocation.store(enabled);
}
