#pragma once
// The script runtime stand-in: managed objects on the bdwgc collector, class
// metadata registered in code, invocation with managed exceptions caught at
// the boundary, GC handles, threads, the liveness pass and the internal-call
// map. The engine reaches it only through the Scripting... wrappers of
// Runtime/Scripting; managed code uses ManagedClass.h and the class library.

#include <cstddef>
#include <cstdint>

#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"

namespace System
{
class String;
class Array;
class Type;
}  // namespace System

// --- Start and stop (main thread) ---

// Starts the collector (threads allowed, finalizers on demand), builds every
// registered class, and attaches the calling thread, which becomes the main
// thread of the runtime. Answers false when it was started already.
bool ScriptRuntimeInitialize(const char* rootDomainName);
// Detaches the main thread and frees the metadata. The collector's heap stays
// until the process ends; there is no restart.
void ScriptRuntimeCleanup();
bool ScriptRuntimeIsInitialized();

// --- Collector ---

// One full collection.
void ScriptRuntimeCollect();
// Runs the finalizers of the objects found unreachable so far, on the calling
// thread. The engine calls it on the main thread at a fixed point of the frame.
void ScriptRuntimeRunFinalizers();
// The collector will not run the object's finalizer (an object released by
// hand); a later collection frees it without one.
void ScriptRuntimeSuppressFinalize(System::Object* object);
// Zeroed memory of the collected heap that the collector scans whole,
// conservatively: native data that holds managed references (a routine's
// frame). It lives while a scanned word points into it.
void* ScriptRuntimeAllocateScanned(size_t size);
// Receives exceptions that finalizers throw (null: they are dropped).
void ScriptRuntimeSetUnhandledExceptionHandler(void (*handler)(System::Exception* exception));
// Stress mode: a full collection before every managed allocation.
void ScriptRuntimeSetCollectBeforeEveryAllocation(bool enabled);

// --- Images and classes ---

ScriptingImage* ScriptRuntimeCorlibImage();
// An image by name; a trailing ".dll" in the name is ignored. Null when absent.
ScriptingImage* ScriptRuntimeFindImage(const char* name);
int32_t ScriptRuntimeImageCount();
ScriptingImage* ScriptRuntimeGetImage(int32_t index);
// A class of the image by exact namespace and name (no class initialiser runs).
ScriptingClass* ScriptRuntimeClassFromName(ScriptingImage* image, const char* nameSpace,
                                           const char* name);
// The offset of the interface part in objects of the class, -1 when the class
// does not implement the interface.
inline int32_t ScriptRuntimeInterfaceOffset(const ScriptingClass* klass,
                                            const ScriptingClass* interfaceClass)
{
    for (int32_t i = 0; i < klass->interfaceCount; ++i)
        if (klass->interfaces[i].interfaceClass == interfaceClass)
            return klass->interfaces[i].offset;
    return -1;
}
// Whether the class is the base, derives from it or implements it; false for null.
inline bool ScriptRuntimeClassIsSubclassOf(const ScriptingClass* klass, const ScriptingClass* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    if ((base->flags & kScriptingClassInterface) != 0)
        return klass == base || ScriptRuntimeInterfaceOffset(klass, base) >= 0;
    if (klass->ancestors != nullptr && base->ancestors != nullptr)
        return base->depth <= klass->depth && klass->ancestors[base->depth] == base;
    for (const ScriptingClass* c = klass; c != nullptr; c = c->parent)
        if (c == base)
            return true;
    return false;
}
// Size of one element of the class in an array.
int32_t ScriptRuntimeClassArrayElementSize(const ScriptingClass* klass);
// The System.Type object of the class, made once.
System::Type* ScriptRuntimeClassGetSystemType(ScriptingClass* klass);
ScriptingClass* ScriptRuntimeClassFromSystemType(const System::Type* type);
// The full name of a type ("System.Int32[]", "System.Collections.Generic.List`1<System.Int32>"),
// allocated by the runtime: free it with ScriptRuntimeFree.
char* ScriptRuntimeTypeGetName(const ScriptingType* type);
void ScriptRuntimeFree(void* memory);

// --- Methods ---

// The parameterless constructor that new objects of the class run: the class's
// own, or its nearest base's when it registers none. Null when there is none.
const ScriptingMethod* ScriptRuntimeClassGetDefaultConstructor(const ScriptingClass* klass);

// The method that the object's class uses for a virtual or interface method; a
// non-virtual method comes back unchanged; null when the object's class does not
// implement the method's interface.
const ScriptingMethod* ScriptRuntimeObjectGetVirtualMethod(System::Object* object,
                                                           const ScriptingMethod* method);
// Calls the method: args holds one pointer per parameter (see ScriptingInvoker).
// Virtual and interface methods run the target's override. A managed exception,
// and any other exception, is caught and stored in *exception; the result is then
// null. *exception is cleared first.
System::Object* ScriptRuntimeInvoke(const ScriptingMethod* method, System::Object* target,
                                    void** args, System::Exception** exception);
// The engine's direct path: the same call without boxing, allocating or any
// lookup by name. The result goes to *result when result is not null: a value
// type's data (the size of the return type), or the object for references;
// methods without a result write nothing. Answers false when an exception was
// caught into *exception (*result is then left as it was). An instance method
// of a class is called at once; static, interface and generic methods take
// ScriptRuntimeInvoke's way.
inline bool ScriptRuntimeInvokeUnboxed(const ScriptingMethod* method, System::Object* target,
                                       void** args, void* result, System::Exception** exception);
// Whether a call of the method on the target needs nothing resolved first.
inline bool ScriptRuntimeMethodCallsDirectly(const ScriptingMethod* method,
                                             const System::Object* target)
{
    return target != nullptr && (method->flags & kScriptingMethodStatic) == 0 &&
           (method->runtimeFlags & kScriptingMethodGenericDefinition) == 0 &&
           (method->klass->flags & kScriptingClassInterface) == 0;
}
// The record of one invoked method on the invoking frame's stack; the chain of
// them, innermost first, is what ScriptRuntimeStackTrace names.
struct ScriptRuntimeInvokeFrame
{
    const ScriptingMethod* method;
    const ScriptRuntimeInvokeFrame* caller;
};
extern __thread const ScriptRuntimeInvokeFrame* g_ScriptRuntimeInvokeTop;
class ScriptRuntimeInvokeFrameScope
{
public:
    explicit ScriptRuntimeInvokeFrameScope(const ScriptingMethod* method)
        : m_Caller(g_ScriptRuntimeInvokeTop)
    {
        // Field by field: a combined store of both words, read back in halves
        // when the scope ends, would stall the load on every invoke.
        m_Frame.method = method;
        m_Frame.caller = m_Caller;
        g_ScriptRuntimeInvokeTop = &m_Frame;
    }
    ~ScriptRuntimeInvokeFrameScope() { g_ScriptRuntimeInvokeTop = m_Caller; }
    ScriptRuntimeInvokeFrameScope(const ScriptRuntimeInvokeFrameScope&) = delete;
    ScriptRuntimeInvokeFrameScope& operator=(const ScriptRuntimeInvokeFrameScope&) = delete;

private:
    const ScriptRuntimeInvokeFrame* m_Caller;
    ScriptRuntimeInvokeFrame m_Frame;
};
// Stores the exception being handled in *exception (as a managed exception).
// Called inside a catch block; a thread's forced unwinding goes on.
void ScriptRuntimeCatchException(System::Exception** exception);
bool ScriptRuntimeInvokeUnboxedResolving(const ScriptingMethod* method, System::Object* target,
                                         void** args, void* result, System::Exception** exception);

inline bool ScriptRuntimeInvokeUnboxed(const ScriptingMethod* method, System::Object* target,
                                       void** args, void* result, System::Exception** exception)
{
    *exception = nullptr;
    if (!ScriptRuntimeMethodCallsDirectly(method, target))
        return ScriptRuntimeInvokeUnboxedResolving(method, target, args, result, exception);
    ScriptRuntimeInvokeFrameScope frame(method);
    try
    {
        method->unboxedInvoker(method, reinterpret_cast<char*>(target) + method->thisAdjust, args,
                               result);
        return true;
    }
    catch (...)
    {
        ScriptRuntimeCatchException(exception);
        return false;
    }
}

// The same with every argument given as an object (value types boxed), converted
// to the parameter types; a mismatch throws System.ArgumentException.
System::Object* ScriptRuntimeInvokeConverting(const ScriptingMethod* method, System::Object* target,
                                              void** args, int32_t count,
                                              System::Exception** exception);

// --- Objects, strings, arrays ---

inline void* ScriptRuntimeUnbox(System::Object* box)
{
    return reinterpret_cast<char*>(box) + kScriptingObjectHeaderSize;
}
// A string of the given length (in UTF-16 units) with zeroed characters.
System::String* ScriptRuntimeNewString(int32_t length);
System::String* ScriptRuntimeNewStringUTF8(const char* text, size_t length);
System::String* ScriptRuntimeNewStringUTF16(const char16_t* text, int32_t length);
// UTF-16 to UTF-8 into out, which holds at least 3 bytes per unit; surrogate pairs
// become one code point, an unpaired surrogate is encoded from its own value.
// Answers the bytes written.
size_t ScriptRuntimeUTF16ToUTF8(const char16_t* text, int32_t length, char* out);
// A one-dimensional array of the element class with zeroed elements; null for a
// negative length.
System::Array* ScriptRuntimeNewArray(ScriptingClass* elementClass, int64_t length);
// One dimension of a rectangular array.
struct ScriptingArrayBounds
{
    uintptr_t length;
    int32_t lowerBound;  // always 0 here
};
// A rectangular array of the given rank (2 or more) with zeroed elements: the
// elements row-major from the data offset, the length word their total count,
// and the bounds (ScriptingArrayBounds per dimension) stored after the
// elements in the same object. Null for a negative length or a rank below 2.
System::Array* ScriptRuntimeNewMultiArray(ScriptingClass* elementClass, const int32_t* lengths,
                                          int32_t rank);

// --- GC handles (32-bit, 0 is none; under the runtime's lock) ---

uint32_t ScriptRuntimeGCHandleNewPinned(System::Object* object);
System::Object* ScriptRuntimeGCHandleGetTarget(uint32_t handle);
// Handles of another kind, and handles already free, are ignored.
void ScriptRuntimeGCHandleFree(uint32_t handle);

// --- Domain and threads ---

ScriptingDomain* ScriptRuntimeDomainGet();
// The calling thread's runtime thread, null when it is not attached.
ScriptingThread* ScriptRuntimeThreadCurrent();
// Attaches the calling thread (it registers with the collector); an attached
// thread gets its thread back.
ScriptingThread* ScriptRuntimeThreadAttach(ScriptingDomain* domain);
// Detaches the calling thread when it is the given thread. The main thread stays attached.
void ScriptRuntimeThreadDetach(ScriptingThread* thread);

// --- Liveness pass ---

using ScriptingLivenessCallback = void (*)(System::Object** objects, int32_t count, void* userData);
struct ScriptingLivenessState;
// Starts a pass that reports every reachable object of the filter class (or a
// derived one) once, in batches of at most maximumCount objects.
ScriptingLivenessState* ScriptRuntimeLivenessBegin(ScriptingClass* filter, int32_t maximumCount,
                                                   ScriptingLivenessCallback callback,
                                                   void* userData);
// Walks from every static field; reports what is pending before it returns.
void ScriptRuntimeLivenessFromStatics(ScriptingLivenessState* state);
// Walks from one object; reports what is pending before it returns.
void ScriptRuntimeLivenessFromRoot(System::Object* root, ScriptingLivenessState* state);
void ScriptRuntimeLivenessEnd(ScriptingLivenessState* state);

// --- Exceptions ---

// A new exception of the named class of the image, made with its parameterless
// constructor, with the message (when not null) as its message. Falls back to
// System.Exception when the class does not exist.
System::Exception* ScriptRuntimeExceptionFromName(ScriptingImage* image, const char* nameSpace,
                                                  const char* name, const char* message);

// The managed call stack of the calling thread, innermost first, one line a
// frame: "Namespace.Class:Method (Int32, String)\n" (the parameters only where
// the class has one method of that name). The frames are the native ones,
// inlined calls included, whose function belongs to a managed class; engine and
// runtime frames are left out. Where the build gives no names, the methods
// that invocations have entered and not yet left stand in. Every thrown
// exception gets this text as its stack trace.
System::String* ScriptRuntimeStackTrace();
// How many native frames a stack trace looks at.
constexpr int32_t kScriptRuntimeStackTraceDepth = 64;
// How many return addresses stack traces have named so far; each address is
// named once per process, from the module's debug information.
int64_t ScriptRuntimeNamedAddressCount();

// --- Internal calls ---

// Adds a function under the name (the runtime keeps its own copy of the name); a
// second registration of the name replaces the first.
void ScriptRuntimeAddInternalCall(const char* name, const void* function);
// The function registered under the exact key, else under the text before its
// first '(', else null.
const void* ScriptRuntimeResolveInternalCall(const char* key);
