#pragma once
// The runtime's records of images, classes, fields, methods and type
// descriptors. Built once from the registration blocks when the runtime
// starts (array classes on first use) and read without locks afterwards.

#include <atomic>
#include <cstdint>

#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptingMetadataFlags.h"
#include "Kits/ScriptRuntime/ScriptingObjectLayout.h"

struct ScriptingClass;
struct ScriptingMethod;
struct ScriptingImage;

// A type as fields, parameters and results name it. Every class has exactly one,
// its own; the element type code says how the type is passed and stored.
struct ScriptingType
{
    ScriptingClass* klass;
    uint8_t elementType;
};

// A custom attribute: its class, and what its constructor arguments set.
struct ScriptingAttribute
{
    ScriptingClass* klass;
    ScriptingAttributeInit init;
};

struct ScriptingField
{
    const char* name;
    ScriptingClass* parent;
    ScriptingType* type;
    int32_t offset;  // from the start of the object, header included; -1 for static fields
    uint16_t flags;
    void* staticData;  // static fields: their storage
    const ScriptingAttribute* attributes;
    int32_t attributeCount;
};

enum ScriptingMethodRuntimeFlags : uint16_t
{
    kScriptingMethodGenericDefinition = 1,  // an open generic method: never invoked
    kScriptingMethodInterfaceThunk = 2,     // made by the runtime: an interface method on a class
};

struct ScriptingMethod
{
    const char* name;
    ScriptingClass* klass;
    ScriptingType* returnType;
    ScriptingType** parameterTypes;
    int32_t parameterCount;
    uint32_t byRefMask;  // bit i: parameter i is passed by reference
    uint16_t flags;
    uint16_t runtimeFlags;
    int32_t virtualSlot;  // slot in the class's vtable, -1 when not virtual
    int32_t thisAdjust;   // from the object start to the part the function expects
    ScriptingInvoker invoker;
    ScriptingUnboxedInvoker unboxedInvoker;
    alignas(8) unsigned char function[16];   // the C++ member or function pointer
    const ScriptingMethod* interfaceMethod;  // thunks: the interface method they implement
    const ScriptingAttribute* attributes;
    int32_t attributeCount;
};

struct ScriptingInterfaceEntry
{
    ScriptingClass* interfaceClass;
    int32_t offset;  // of the interface part within an object of the class
};

struct ScriptingInterfaceImplementation
{
    const ScriptingMethod* interfaceMethod;
    const ScriptingMethod* implementation;
};

struct ScriptingVTableEntry
{
    int32_t offset;
    const void* vtable;
};

enum ScriptingClassFlags : uint32_t
{
    kScriptingClassValueType = 1 << 0,
    kScriptingClassEnum = 1 << 1,
    kScriptingClassArray = 1 << 2,
    kScriptingClassInterface = 1 << 3,
    kScriptingClassPrimitive = 1 << 4,
    kScriptingClassGenericDefinition = 1 << 5,
    kScriptingClassGenericInstance = 1 << 6,
    kScriptingClassHasFinalizer = 1 << 7,
    kScriptingClassHasReferences = 1 << 8,  // instances (value types: their data) hold references
    kScriptingClassString = 1 << 9,
    kScriptingClassGenericParameter = 1 << 10,
};

enum ScriptingClassInitState : int32_t
{
    kScriptingClassInitPending = 0,
    kScriptingClassInitRunning = 1,
    kScriptingClassInitDone = 2,
};

struct ScriptingClass
{
    ScriptingType type;  // the class's own type descriptor
    const char* name;
    const char* nameSpace;
    ScriptingImage* image;
    ScriptingClass* parent;
    ScriptingClassRegistration* registration;  // null for classes the runtime makes
    uint32_t typeFlags;
    uint32_t flags;
    int32_t kind;          // ScriptingTypeKind
    int32_t instanceSize;  // header included; value types: the boxed size
    int32_t valueSize;     // value types: bytes of their data
    int32_t elementSize;   // arrays: bytes per element
    int32_t rank;          // arrays: 1 for one-dimensional arrays
    int32_t depth;         // 0 for the root and interfaces
    // Once linked: the class's ancestor at each depth, the root first and the
    // class itself last (depth + 1 entries), so that a subclass test is one look.
    ScriptingClass** ancestors;
    ScriptingClass* elementClass;  // arrays: the element class; enums: the base type's class

    ScriptingField* fields;
    int32_t fieldCount;
    ScriptingMethod** methods;
    int32_t methodCount;
    const ScriptingAttribute* attributes;
    int32_t attributeCount;
    ScriptingClass** genericArguments;
    int32_t genericArgumentCount;

    // Interfaces: every interface the class implements, its parents' and the
    // interfaces' own bases included.
    ScriptingInterfaceEntry* interfaces;
    int32_t interfaceCount;
    ScriptingInterfaceImplementation* interfaceImplementations;
    int32_t interfaceImplementationCount;

    // The most derived registered method of each vtable slot.
    const ScriptingMethod** slotMethods;
    int32_t slotCount;

    // New objects: their vtable pointers (the first at offset 0).
    ScriptingVTableEntry* vtables;
    int32_t vtableCount;
    void (*prototype)(void* memory);

    // Where references lie in an instance (value types: in their data).
    int32_t* referenceOffsets;
    int32_t referenceOffsetCount;

    void (*classInitializer)();
    std::atomic<int32_t> initState;
    int32_t linkState;
    // 1 + the thread cache's list of the class's new objects once one was made
    // and they need no more than their first vtable word (one vtable, no
    // finalizer, initialized, small); 0 while they take the general path.
    std::atomic<int32_t> newObjectList;

    std::atomic<ScriptingClass*> arrayClass;  // of rank 1, made on first use
    std::atomic<uint32_t> systemTypeHandle;   // GC handle of its System.Type object
};

struct ScriptingImage
{
    const char* name;          // without extension, e.g. "mscorlib"
    ScriptingClass** classes;  // sorted by namespace, then name
    int32_t classCount;
    int32_t classCapacity;
};

// ScriptRuntimeRunClassInitializer with its already-initialised test inline,
// for paths that reach a class's statics on every call.
inline void ScriptRuntimeEnsureClassInitialized(ScriptingClass* klass)
{
    if (klass->initState.load(std::memory_order_acquire) != kScriptingClassInitDone) [[unlikely]]
        ScriptRuntimeRunClassInitializer(klass);
}

struct ScriptingDomain
{
    const char* name;
};

struct ScriptingThread;

// Asserts at compile time that a member of a managed class (not standard layout
// once it has a vtable) lies at the offset that the layout fixes.
#define TAVIX_ASSERT_MANAGED_OFFSET(Type, member, offset)                                          \
    _Pragma("GCC diagnostic push")                                                                 \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(                    \
            offsetof(Type, member) == (offset), #Type "::" #member " lies at " #offset);           \
    _Pragma("GCC diagnostic pop")
