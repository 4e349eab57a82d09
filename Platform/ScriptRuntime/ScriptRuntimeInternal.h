#pragma once
// What the runtime's own files share: the collector's entry points (the only
// code that includes the collector's header is GarbageCollector.cpp), the
// metadata arena and the runtime's lock.

#include <cstddef>
#include <cstdint>
#include <new>

#include "Platform/ScriptRuntime/ScriptRuntime.h"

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

// --- Collector (GarbageCollector.cpp) ---

void ScriptGCStart();
// Zeroed memory of the collected heap; scanned for references unless pointerFree.
void* ScriptGCAllocate(size_t size, bool pointerFree);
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
// Writes the class's vtable pointers into fresh object memory and registers
// its finalizer: the object becomes an object of the class.
void ScriptInitializeObjectMemory(ScriptingClass* klass, void* memory);
bool ScriptRuntimeCollectBeforeAllocation();

// --- Threads (ScriptRuntimeThreads.cpp) ---

void ScriptThreadsStart(const char* rootDomainName);
void ScriptThreadsStop();
