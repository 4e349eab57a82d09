#pragma once
// What the runtime's own files share: the collector's entry points (the only
// code that includes the collector's header is GarbageCollector.cpp), the
// metadata arena and the runtime's lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Foundation/Utilities/EngineString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

class Mutex;

// A process-wide object that is never destroyed: its memory stays owned after
// the memory manager shuts down and while other threads may still use it.
template <typename T>
T& ScriptImmortal()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* object = new (storage) T();
    return *object;
}

// --- Native stacks (ScriptRuntimeNativeStack.cpp) ---

// Every class registration, the latest first (ScriptRuntime.cpp).
const ScriptingClassRegistration* ScriptRuntimeRegistrations();
// The calling thread's return addresses, innermost first; answers how many.
int32_t ScriptRuntimeCaptureNativeStack(void** frames, int32_t capacity);
// The lines of the managed frames among the return addresses (see ScriptRuntimeStackTrace).
void ScriptRuntimeAppendManagedFrames(EngineString& text, void* const* frames, int32_t count);
// The line of one invoked method.
void ScriptRuntimeAppendInvokedFrame(EngineString& text, const ScriptingMethod* method);

// --- Collector (GarbageCollector.cpp) ---

void ScriptGCStart();

// Small objects come from free lists of the allocating thread, refilled a block
// at a time; the lists' heads lie in uncollectable memory and every free object
// links to the next through its first word, which the collector always scans,
// so a collection neither takes nor scans what the lists hold.
enum ScriptGCKind : int32_t
{
    kScriptGCReferences = 0,   // scanned whole, conservatively
    kScriptGCPointerFree = 1,  // only the class word is scanned
    kScriptGCKindCount
};
// Objects up to this many bytes are served from the thread's free lists, in
// the collector's granules of 16 bytes. A caller that needs a pointer just past
// the end to keep the memory alive asks for one byte more.
constexpr size_t kScriptGCCachedBytes = 256;
constexpr size_t ScriptGCGranules(size_t size)
{
    return (size + 15) >> 4;
}
constexpr int32_t kScriptGCListsPerKind = ScriptGCGranules(kScriptGCCachedBytes) + 1;
// The thread's list of objects of the kind and size (at most kScriptGCCachedBytes).
constexpr int32_t ScriptGCListIndex(ScriptGCKind kind, size_t size)
{
    return kind * kScriptGCListsPerKind + static_cast<int32_t>(ScriptGCGranules(size));
}
struct ScriptGCThreadCache
{
    void* freeLists[kScriptGCKindCount * kScriptGCListsPerKind];
};
extern constinit thread_local ScriptGCThreadCache* t_ScriptGCThreadCache;
extern std::atomic<bool> g_ScriptGCCollectBeforeEveryAllocation;

// Zeroed memory of the collected heap; scanned for references unless pointerFree.
void* ScriptGCAllocateSlow(size_t size, ScriptGCKind kind);
// The next object of the calling thread's list (ScriptGCListIndex), zeroed but
// for its first word, the link to the next; null when the list is empty or the
// allocation must take the slow path.
inline void* ScriptGCTakeCached(int32_t listIndex)
{
    ScriptGCThreadCache* cache = t_ScriptGCThreadCache;
    if (cache == nullptr || g_ScriptGCCollectBeforeEveryAllocation.load(std::memory_order_relaxed))
        return nullptr;
    void** list = &cache->freeLists[listIndex];
    void* memory = *list;
    if (memory != nullptr)
        *list = *static_cast<void**>(memory);
    return memory;
}
inline void* ScriptGCAllocate(size_t size, bool pointerFree)
{
    ScriptGCKind kind = pointerFree ? kScriptGCPointerFree : kScriptGCReferences;
    void* memory =
        size <= kScriptGCCachedBytes ? ScriptGCTakeCached(ScriptGCListIndex(kind, size)) : nullptr;
    if (memory == nullptr)
        return ScriptGCAllocateSlow(size, kind);
    *static_cast<void**>(memory) = nullptr;
    return memory;
}
// The calling thread's free lists go back to the collector (a thread that
// detaches, or ends).
void ScriptGCReleaseThreadCache();
// Zeroed memory that is scanned for references and never collected.
void* ScriptGCAllocateUncollectable(size_t size);
void ScriptGCFree(void* memory);
void ScriptGCRegisterFinalizer(void* object);
void ScriptGCCollect();
void ScriptGCRunFinalizers();
// Registers the calling thread (not the main thread) with the collector; false
// when it was registered already (then it must not be unregistered by us).
bool ScriptGCRegisterCurrentThread();
void ScriptGCUnregisterCurrentThread();

// --- Metadata (ScriptRuntime.cpp) ---

// Memory that lives until the runtime stops (label ScriptingNativeRuntime).
void* ScriptMetadataAllocate(size_t size, size_t alignment = 16);
const char* ScriptMetadataCopyString(const char* text);
// Guards the creation of metadata after the start (array classes, type objects).
Mutex& ScriptRuntimeLock();
// Every class made so far (under ScriptRuntimeLock: array classes may be added).
int32_t ScriptRuntimeClassCount();
ScriptingClass* ScriptRuntimeClassAt(int32_t index);
// The class of a C++-typed object: vtable lookup.
inline ScriptingClass* ScriptClassOf(const System::Object* object)
{
    return ScriptingClassOfObject(object);
}
// The fields of strings and arrays, at the runtime's layout
// (ScriptingObjectLayout.h; the class library's classes are checked to match).
template <typename T>
T* ScriptObjectField(const void* object, int32_t offset)
{
    return reinterpret_cast<T*>(const_cast<char*>(static_cast<const char*>(object)) + offset);
}
inline int32_t* ScriptStringLength(System::String* string)
{
    return ScriptObjectField<int32_t>(string, kScriptingStringLengthOffset);
}
inline char16_t* ScriptStringChars(System::String* string)
{
    return ScriptObjectField<char16_t>(string, kScriptingStringCharsOffset);
}
inline void** ScriptArrayBounds(System::Array* array)
{
    return ScriptObjectField<void*>(array, kScriptingArrayBoundsOffset);
}
// The length word; the element count is its low 32 bits.
inline uintptr_t* ScriptArrayLengthWord(System::Array* array)
{
    return ScriptObjectField<uintptr_t>(array, kScriptingArrayLengthOffset);
}
inline int32_t ScriptArrayLength(const System::Array* array)
{
    return static_cast<int32_t>(*ScriptObjectField<uintptr_t>(array, kScriptingArrayLengthOffset));
}
inline const char* ScriptArrayData(const System::Array* array)
{
    return ScriptObjectField<const char>(array, kScriptingArrayDataOffset);
}
// Writes the class's vtable pointers into fresh object memory and registers
// its finalizer: the object becomes an object of the class.
void ScriptInitializeObjectMemory(ScriptingClass* klass, void* memory);
bool ScriptRuntimeCollectBeforeAllocation();

// --- Threads (ScriptRuntimeThreads.cpp) ---

void ScriptThreadsStart(const char* rootDomainName);
void ScriptThreadsStop();
