// The collector underneath the runtime: bdwgc, called, never rewritten. The
// only file that includes its header.

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <atomic>
#include <cstring>

#include "Kits/ScriptRuntime/BaseClassCalls.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"
#include "Kits/ScriptRuntime/ScriptingThrownException.h"

namespace
{
// Small enough that the blocks freed by a collection are still in the caches
// when they are handed out again; the heap grows with what stays reachable.
constexpr size_t kInitialHeapSize = 4 * 1024 * 1024;
// At least this much is allocated between two collections, so that allocating
// small objects does not collect all the time.
constexpr size_t kMinimumBytesBetweenCollections = 4 * 1024 * 1024;

std::atomic<void (*)(System::Exception*)> s_UnhandledExceptionHandler{nullptr};
bool s_Started = false;
// The collector's kind of each ScriptGCKind, made at the start.
int s_Kinds[kScriptGCKindCount] = {GC_I_NORMAL, GC_I_PTRFREE};

// Gives the thread's free lists back when the thread ends.
struct ThreadCacheOwner
{
    bool owns = false;
    ~ThreadCacheOwner()
    {
        if (owns)
            ScriptGCReleaseThreadCache();
    }
};
thread_local ThreadCacheOwner t_ThreadCacheOwner;

ScriptGCThreadCache* MakeThreadCache()
{
    auto* cache =
        static_cast<ScriptGCThreadCache*>(GC_MALLOC_UNCOLLECTABLE(sizeof(ScriptGCThreadCache)));
    if (cache != nullptr)
    {
        t_ThreadCacheOwner.owns = true;
        t_ScriptGCThreadCache = cache;
    }
    return cache;
}

// The data of the executable holds the engine's and the scripts' statics; the
// shared libraries' (C, C++, the kits, drivers) hold no managed references, and
// scanning them was most of each collection's time.
int GC_CALLBACK ScansStaticData(const char* libraryName, void*, size_t)
{
    return libraryName == nullptr || libraryName[0] == '\0';
}

void GC_CALLBACK RunFinalizer(void* object, void*)
{
    try
    {
        g_BaseClassCalls.Filled().finalize(static_cast<System::Object*>(object));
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

constinit thread_local ScriptGCThreadCache* t_ScriptGCThreadCache = nullptr;
std::atomic<bool> g_ScriptGCCollectBeforeEveryAllocation{false};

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
    // full collections (its finalizers never ran). The engine's heaps are a few
    // megabytes to a few tens, where parallel marking gains little.
    GC_set_markers_count(1);
    GC_register_has_static_roots_callback(&ScansStaticData);
    GC_INIT();
    GC_allow_register_threads();
    // Objects with references are scanned to their last word: the collector's
    // own kind for them leaves the last word out, for the byte it adds to every
    // object, and plain objects here fill their granules.
    s_Kinds[kScriptGCReferences] =
        static_cast<int>(GC_new_kind(GC_new_free_list(), GC_DS_LENGTH, 1, 1));
    // Pointer-free objects (strings, arrays of primitives, objects without
    // reference fields): the collector scans their first word only, which
    // holds the class word (outside the collected heap) or, while the object
    // is on a free list, the link to the next. It clears them as plain
    // objects are cleared.
    s_Kinds[kScriptGCPointerFree] =
        static_cast<int>(GC_new_kind(GC_new_free_list(), GC_DS_LENGTH | sizeof(void*), 0, 1));
    GC_set_min_bytes_allocd(kMinimumBytesBetweenCollections);
    GC_expand_hp(kInitialHeapSize);
}

void* ScriptGCAllocateSlow(size_t size, ScriptGCKind kind)
{
    if (g_ScriptGCCollectBeforeEveryAllocation.load(std::memory_order_relaxed))
        GC_gcollect();
    if (size > kScriptGCCachedBytes)
        return GC_generic_malloc(size, s_Kinds[kind]);
    ScriptGCThreadCache* cache = t_ScriptGCThreadCache;
    if (cache == nullptr && (cache = MakeThreadCache()) == nullptr)
        return nullptr;
    void** list = &cache->freeLists[ScriptGCListIndex(kind, size)];
    if (*list == nullptr)
        GC_generic_malloc_many(ScriptGCGranules(size) * GC_GRANULE_BYTES, s_Kinds[kind], list);
    void* memory = *list;
    if (memory != nullptr)
    {
        *list = *static_cast<void**>(memory);
        *static_cast<void**>(memory) = nullptr;
    }
    return memory;
}

void ScriptGCReleaseThreadCache()
{
    ScriptGCThreadCache* cache = t_ScriptGCThreadCache;
    if (cache == nullptr)
        return;
    // What the lists hold becomes garbage.
    t_ScriptGCThreadCache = nullptr;
    GC_FREE(cache);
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
    return g_ScriptGCCollectBeforeEveryAllocation.load(std::memory_order_relaxed);
}

void ScriptRuntimeCollect()
{
    GC_gcollect();
}

void ScriptRuntimeRunFinalizers()
{
    GC_invoke_finalizers();
}

void ScriptRuntimeSuppressFinalize(System::Object* object)
{
    if (object != nullptr)
        GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, nullptr, nullptr);
}

void ScriptRuntimeSetUnhandledExceptionHandler(void (*handler)(System::Exception* exception))
{
    s_UnhandledExceptionHandler.store(handler);
}

void ScriptRuntimeSetCollectBeforeEveryAllocation(bool enabled)
{
    g_ScriptGCCollectBeforeEveryAllocation.store(enabled);
}
