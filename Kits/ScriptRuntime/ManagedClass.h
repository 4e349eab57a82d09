#pragma once
// What every managed class needs to be one: the in-class declarations, the
// registration record, and the mapping from a C++ type to its runtime class.
// README.md in this folder shows how a managed class is written.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "Kits/ScriptRuntime/ManagedMembers.h"
#include "Kits/ScriptRuntime/ScriptingMetadataFlags.h"

struct ScriptingClass;
class ScriptingClassBuilder;
template <typename T>
class ScriptingClassBuilderOf;

namespace System
{
class Object;
class Exception;
}  // namespace System

// The kinds of C++ types that stand for managed types.
enum ScriptingTypeKind : int32_t
{
    kScriptingKindClass = 0,      // reference class (System.Object and below)
    kScriptingKindInterface = 1,  // interface: an abstract C++ base without fields
    kScriptingKindStruct = 2,     // value type: a plain C++ struct
    kScriptingKindEnum = 3,       // enumeration: a C++ enum with a fixed base type
    kScriptingKindPrimitive = 4,  // built-in value type of the core library (int32_t, float, ...)
};

struct ScriptingMethod;

using ScriptingDescribeFunction = void (*)(ScriptingClassBuilder& builder);
using ScriptingClassResolver = ScriptingClass* (*)();
// Calls a method's C++ function on self (the object, the interface part of it, or
// a value type's data; null for static methods) with one pointer per parameter:
// the address of the value for value types and by-reference parameters, the
// object itself for references. Answers the result as an object (value types
// boxed), null for methods without a result.
using ScriptingInvoker = System::Object* (*)(const ScriptingMethod* method, void* self,
                                             void** args);
// The same call without boxing: the result goes to *result when result is not
// null (a value type's data, or the object for references); methods without a
// result write nothing.
using ScriptingUnboxedInvoker = void (*)(const ScriptingMethod* method, void* self, void** args,
                                         void* result);
// Sets what a custom attribute's constructor arguments set on a new attribute object.
using ScriptingAttributeInit = void (*)(System::Object* attribute);

// One per managed class, in static storage. While static constructors run it
// links itself into the runtime's list; the runtime start builds the class from
// it and stores the class here.
struct ScriptingClassRegistration
{
    ScriptingClassRegistration(const char* imageName, const char* nameSpace, const char* name,
                               ScriptingDescribeFunction describe, bool genericInstance = false,
                               const char* nativeTypeName = nullptr);
    ScriptingClassRegistration(const ScriptingClassRegistration&) = delete;
    ScriptingClassRegistration& operator=(const ScriptingClassRegistration&) = delete;

    const char* imageName;
    const char* nameSpace;
    const char* name;
    ScriptingDescribeFunction describe;
    bool genericInstance;  // an instance of a generic class: found by its C++ type, not by name
    // The C++ type's mangled name (typeid), by which native stack frames are
    // told to be managed; null for enums.
    const char* nativeTypeName;
    ScriptingClass* klass = nullptr;
    ScriptingClassRegistration* next = nullptr;
};

// Fills the builder with what the C++ type tells (size, parent, kind, layout),
// then runs the class's own registration block. Defined in ScriptingClassBuilder.h.
template <typename T>
void ScriptingDescribeClass(ScriptingClassBuilder& builder);
template <typename E>
void ScriptingDescribeEnum(ScriptingClassBuilder& builder);

#define TAVIX_MANAGED_CLASS_DECLARATIONS(Self, Kind)                                               \
public:                                                                                            \
    static constexpr ScriptingTypeKind kScriptingKind = Kind;                                      \
    using ScriptingSelf = Self;                                                                    \
    static ScriptingClass* GetScriptingClassStatic()                                               \
    {                                                                                              \
        return s_ScriptingRegistration.klass;                                                      \
    }

#define TAVIX_MANAGED_REGISTRATION_DECLARATIONS(Self)                                              \
    static void RegisterScriptingMetadata(ScriptingClassBuilderOf<Self>& b);                       \
    static ScriptingClassRegistration s_ScriptingRegistration;

// In the body of a managed reference class (leaves the access public):
//   class Board : public TavixEngine::MonoBehaviour
//   {
//       TAVIX_MANAGED_CLASS(Board, TavixEngine::MonoBehaviour)
//       ...
//   };
#define TAVIX_MANAGED_CLASS(Self, Parent)                                                          \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindClass)                                    \
    TAVIX_MANAGED_REGISTRATION_DECLARATIONS(Self)                                                  \
    using ScriptingParent = Parent;

// The root of all managed classes (System.Object only).
#define TAVIX_MANAGED_ROOT_CLASS(Self)                                                             \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindClass)                                    \
    TAVIX_MANAGED_REGISTRATION_DECLARATIONS(Self)                                                  \
    using ScriptingParent = void;

// In the body of an interface: a C++ class with pure virtual methods only.
#define TAVIX_MANAGED_INTERFACE(Self)                                                              \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindInterface)                                \
    TAVIX_MANAGED_REGISTRATION_DECLARATIONS(Self)                                                  \
    using ScriptingParent = void;

// In the body of a value type: a plain struct (no virtual methods, no base).
#define TAVIX_MANAGED_STRUCT(Self)                                                                 \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindStruct)                                   \
    TAVIX_MANAGED_REGISTRATION_DECLARATIONS(Self)

// The registration of a class's members from its list, checked to be the list
// that the class body expands.
#define TAVIX_MM_REGISTER_LIST(Self, list)                                                         \
    static_assert(ScriptingSameText(TAVIX_MM_OWN_LIST_OF(Self), #list),                            \
                  "the class body expands TAVIX_MANAGED_MEMBERS(" #list ")");                      \
    list(TAVIX_MM_REGISTER)

// The registration of a generic class template, in its body, with the member list that
// the body expands; each instantiation is a class of its own, registered when
// it is first used:
//   TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(List, System::Object, "mscorlib",
//                                            "System.Collections.Generic", "List`1",
//                                            GENERIC_LIST_MEMBERS)
#define TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(Self, Parent, imageName, nameSpace, className,    \
                                                 list)                                             \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindClass)                                    \
    using ScriptingParent = Parent;                                                                \
    static inline ScriptingClassRegistration                                                       \
        s_ScriptingRegistration{imageName, nameSpace,                                              \
                                className, &ScriptingDescribeClass<Self>,                          \
                                true,      typeid(Self).name()};                                   \
    static void RegisterScriptingMetadata([[maybe_unused]] ScriptingClassBuilderOf<Self>& b)       \
    {                                                                                              \
        TAVIX_MM_REGISTER_LIST(Self, list)                                                         \
    }

// The same for a generic interface template.
#define TAVIX_MANAGED_GENERIC_INTERFACE_REGISTRATION(Self, imageName, nameSpace, className, list)  \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindInterface)                                \
    using ScriptingParent = void;                                                                  \
    static inline ScriptingClassRegistration s_ScriptingRegistration{                              \
        imageName, nameSpace, className, &ScriptingDescribeClass<Self>, true};                     \
    static void RegisterScriptingMetadata([[maybe_unused]] ScriptingClassBuilderOf<Self>& b)       \
    {                                                                                              \
        TAVIX_MM_REGISTER_LIST(Self, list)                                                         \
    }

// The registration record of a class, value type or interface, in its .cpp
// file, with the member list that its body expands (ManagedMembers.h):
//   TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::Board, "Game.Board", "Game.Puzzle", "Board",
//                                    BOARD_MEMBERS);
#define TAVIX_MANAGED_CLASS_REGISTRATION(Self, imageName, nameSpace, className, list)              \
    ScriptingClassRegistration Self::s_ScriptingRegistration(imageName, nameSpace, className,      \
                                                             &ScriptingDescribeClass<Self>, false, \
                                                             typeid(Self).name());                 \
    void Self::RegisterScriptingMetadata([[maybe_unused]] ScriptingClassBuilderOf<Self>& b)        \
    {                                                                                              \
        TAVIX_MM_REGISTER_LIST(Self, list)                                                         \
    }                                                                                              \
    static_assert(true)

// After an enum (in its namespace, in the header), and its registration in a .cpp
// file (same namespace). The enum's underlying type is its base type.
#define TAVIX_MANAGED_ENUM(Enum)                                                                   \
    extern ScriptingClassRegistration g_ScriptingEnumRegistration_##Enum;                          \
    inline ScriptingClass* ScriptingEnumClass(Enum*)                                               \
    {                                                                                              \
        return g_ScriptingEnumRegistration_##Enum.klass;                                           \
    }
#define TAVIX_MANAGED_ENUM_METADATA(Enum, imageName, nameSpace, className)                         \
    ScriptingClassRegistration g_ScriptingEnumRegistration_##Enum(imageName, nameSpace, className, \
                                                                  &ScriptingDescribeEnum<Enum>)

// Built-in classes of the core library that the runtime and C++ types map to.
enum ScriptingBuiltinClass : int32_t
{
    kScriptingBuiltinObject,
    kScriptingBuiltinValueType,
    kScriptingBuiltinEnum,
    kScriptingBuiltinArray,
    kScriptingBuiltinString,
    kScriptingBuiltinVoid,
    kScriptingBuiltinBoolean,
    kScriptingBuiltinChar,
    kScriptingBuiltinSByte,
    kScriptingBuiltinByte,
    kScriptingBuiltinInt16,
    kScriptingBuiltinUInt16,
    kScriptingBuiltinInt32,
    kScriptingBuiltinUInt32,
    kScriptingBuiltinInt64,
    kScriptingBuiltinUInt64,
    kScriptingBuiltinSingle,
    kScriptingBuiltinDouble,
    kScriptingBuiltinIntPtr,
    kScriptingBuiltinType,
    kScriptingBuiltinException,
    kScriptingBuiltinDelegate,
    kScriptingBuiltinMulticastDelegate,
    kScriptingBuiltinCount
};

// Filled when the runtime starts.
extern ScriptingClass* g_ScriptingBuiltinClasses[kScriptingBuiltinCount];

// The built-in class a C++ arithmetic type stands for.
template <typename T>
constexpr ScriptingBuiltinClass ScriptingBuiltinOf()
{
    if constexpr (std::is_same_v<T, void>)
        return kScriptingBuiltinVoid;
    else if constexpr (std::is_same_v<T, bool>)
        return kScriptingBuiltinBoolean;
    else if constexpr (std::is_same_v<T, char16_t>)
        return kScriptingBuiltinChar;
    else if constexpr (std::is_same_v<T, int8_t>)
        return kScriptingBuiltinSByte;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return kScriptingBuiltinByte;
    else if constexpr (std::is_same_v<T, int16_t>)
        return kScriptingBuiltinInt16;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return kScriptingBuiltinUInt16;
    else if constexpr (std::is_same_v<T, int32_t>)
        return kScriptingBuiltinInt32;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return kScriptingBuiltinUInt32;
    else if constexpr (std::is_same_v<T, int64_t>)
        return kScriptingBuiltinInt64;
    else if constexpr (std::is_same_v<T, uint64_t>)
        return kScriptingBuiltinUInt64;
    else if constexpr (std::is_same_v<T, float>)
        return kScriptingBuiltinSingle;
    else if constexpr (std::is_same_v<T, double>)
        return kScriptingBuiltinDouble;
    else
        static_assert(sizeof(T) == 0, "no managed type stands for this C++ type");
}

// The runtime class of the managed type that a C++ field, parameter, result or
// element type stands for: T* of a managed class or interface is that class;
// a value type, an enum or an arithmetic type is its own class; void* is IntPtr.
// References (T&) are the class of T.
template <typename T>
ScriptingClass* ScriptingClassOfType()
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_pointer_v<U>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_void_v<P>)
            return g_ScriptingBuiltinClasses[kScriptingBuiltinIntPtr];
        else
            return P::GetScriptingClassStatic();
    }
    else if constexpr (std::is_enum_v<U>)
        return ScriptingEnumClass(static_cast<U*>(nullptr));
    else if constexpr (std::is_class_v<U>)
        return U::GetScriptingClassStatic();
    else
        return g_ScriptingBuiltinClasses[ScriptingBuiltinOf<U>()];
}

// Allocates an object of the class (fields zeroed, no constructor run), running
// the class initialiser first when it has not run yet. Throws the managed
// exception of a failing class initialiser.
System::Object* ScriptRuntimeNewObject(ScriptingClass* klass);
// The array class of the element class with the given rank (created on first use).
ScriptingClass* ScriptRuntimeArrayClassGet(ScriptingClass* elementClass, int32_t rank);
// The vtable pointer to class map: open addressing, read without locks;
// a grown map replaces the old one, which is kept until the runtime stops.
struct ScriptingVTableMapEntry
{
    const void* vtable;
    ScriptingClass* klass;
};
struct ScriptingVTableMap
{
    ScriptingVTableMapEntry* entries;
    uint64_t mask;
    uint64_t count;
    uint32_t shift;  // 64 - log2 of the bucket count
};
extern std::atomic<const ScriptingVTableMap*> g_ScriptingVTableMap;

// The first bucket of a vtable: the top bits of a Fibonacci hash, so that
// vtables lying at even steps in memory spread over the whole table.
inline uint64_t ScriptingVTableBucket(const void* vtable, const ScriptingVTableMap* map)
{
    const uint64_t x = reinterpret_cast<uintptr_t>(vtable) >> 3;
    return (x * 0x9E3779B97F4A7C15ull >> map->shift) & map->mask;
}

// The first word of an object's header (not null): its class's C++ vtable.
// Every managed class has its own, so two objects are of exactly the same
// class when these are equal: the cheapest exact-class test.
inline const void* ScriptingVTableOfObject(const System::Object* object)
{
    return *reinterpret_cast<const void* const*>(object);
}

// The class of an object (not null), from the first word of its header.
inline ScriptingClass* ScriptingClassOfObject(const System::Object* object)
{
    const void* vtable = ScriptingVTableOfObject(object);
    const ScriptingVTableMap* map = g_ScriptingVTableMap.load(std::memory_order_acquire);
    for (uint64_t i = ScriptingVTableBucket(vtable, map);; i = (i + 1) & map->mask)
    {
        const ScriptingVTableMapEntry& entry = map->entries[i];
        if (entry.vtable == vtable)
            return entry.klass;
        if (entry.vtable == nullptr)
            return nullptr;
    }
}

// The class of an object, from the first word of its header; null for null.
inline ScriptingClass* ScriptRuntimeObjectGetClass(const System::Object* object)
{
    return object != nullptr ? ScriptingClassOfObject(object) : nullptr;
}
// A boxed copy of a value of the value type (its data is copied in).
System::Object* ScriptRuntimeBox(ScriptingClass* valueClass, const void* data);
// Throws the managed exception into the scripts as a C++ exception.
[[noreturn]] void ScriptRuntimeThrow(System::Exception* exception);
// Runs the class initialiser of the class when it has not run yet.
void ScriptRuntimeRunClassInitializer(ScriptingClass* klass);
// The object as the class or interface asks: the object itself when its class
// is or derives from the class, the interface part of it when the class is an
// interface it implements, else null.
void* ScriptRuntimeCastTo(System::Object* object, ScriptingClass* klass);

// The start of the object that a managed reference points into. A reference to
// an interface points at the interface part of the object; every part begins
// with a C++ vtable pointer, whose table tells the offset back to the start.
inline System::Object* ScriptingObjectStart(const void* reference)
{
    if (reference == nullptr)
        return nullptr;
    const ptrdiff_t* vtable = *static_cast<const ptrdiff_t* const*>(reference);
    return reinterpret_cast<System::Object*>(
        const_cast<char*>(static_cast<const char*>(reference)) + vtable[-2]);
}
