#pragma once
// System.Object, the root of every managed class, with ValueType and Enum, and
// the helpers that managed code uses to create, cast and throw objects.

#include <string>
#include <utility>

#include "Kits/ScriptRuntime/ManagedClass.h"

namespace System
{
class String;
class Type;

#define SYSTEM_OBJECT_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Constructor)                                                                                 \
    X(Methods, Equals, GetHashCode, ToString)                                                      \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Method, GetType)

class Object
{
    TAVIX_MANAGED_ROOT_CLASS(Object)

    virtual bool Equals(Object* other);
    virtual int32_t GetHashCode();
    virtual String* ToString();
    // Runs when the collector found the object unreachable, on the main thread
    // at the point the engine chooses. Only classes that override it are tracked.
    virtual void Finalize();

    Type* GetType();
    ScriptingClass* GetScriptingClass() const { return ScriptRuntimeObjectGetClass(this); }

    // The parameterless managed constructor; classes without one of their own use
    // their base's. C++ constructors are never written for managed classes.
    void ctor() {}

protected:
    // The second header word. Unused; kept zero.
    uintptr_t m_Monitor;

    TAVIX_MANAGED_MEMBERS(SYSTEM_OBJECT_MEMBERS)
};

#define VALUE_TYPE_MEMBERS(X) X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)

// The base of every value type, boxed. Adds no virtual methods: the runtime
// copies its vtable for the boxes of every value type.
class ValueType : public Object
{
    TAVIX_MANAGED_CLASS(ValueType, Object)

    TAVIX_MANAGED_MEMBERS(VALUE_TYPE_MEMBERS)
};

#define ENUM_MEMBERS(X) X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)

// The base of every enumeration, boxed. Adds no virtual methods either.
class Enum : public ValueType
{
    TAVIX_MANAGED_CLASS(Enum, ValueType)

    TAVIX_MANAGED_MEMBERS(ENUM_MEMBERS)
};

// The full name of a class, as the runtime names it in its messages.
std::string TypeFullName(const ScriptingClass* klass);

// Throws System.MissingMethodException for a class that has no instances (an
// abstract class, an interface), which the runtime refused to create.
[[noreturn]] void ThrowCannotCreateInstance(const ScriptingClass* klass);
}  // namespace System

// Creates an object of a managed class and runs its managed constructor ctor(args);
// a class without instances (abstract) throws a managed exception.
template <typename T, typename... Args>
T* New(Args&&... args)
{
    ScriptingClass* klass = T::GetScriptingClassStatic();
    T* object = static_cast<T*>(ScriptRuntimeNewObject(klass));
    if (object == nullptr)
        System::ThrowCannotCreateInstance(klass);
    object->ctor(std::forward<Args>(args)...);
    return object;
}

// The object as a managed class or interface, or null when it is not one (the
// managed "as" cast).
template <typename T>
T* As(System::Object* object)
{
    return static_cast<T*>(ScriptRuntimeCastTo(object, T::GetScriptingClassStatic()));
}

// The whole object behind a managed reference (an interface reference points into it).
template <typename T>
System::Object* ObjectOf(T* reference)
{
    if constexpr (std::is_base_of_v<System::Object, T>)
        return reference;
    else
        return ScriptingObjectStart(reference);
}
