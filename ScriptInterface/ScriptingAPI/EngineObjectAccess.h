#pragma once
// The two conversions of every internal call on engine objects: the engine
// object behind a managed object, and the managed object of an engine object.

#include "Kits/ClassLibrary/SystemType.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace TavixEngine
{
// The engine object of a managed receiver or argument; a null reference or a
// destroyed object raises System.NullReferenceException with an empty message.
template <class EngineType>
EngineType& EngineSelf(System::Object* managed)
{
    ::Object* object = ScriptingObjectGetEnginePtr(managed);
    if (object == nullptr)
        RaiseNullReferenceForObject(managed);
    return static_cast<EngineType&>(*object);
}

// The engine object behind a managed argument, null for null or a destroyed one.
template <class EngineType>
EngineType* EngineOrNull(System::Object* managed)
{
    return managed != nullptr ? static_cast<EngineType*>(ScriptingObjectGetEnginePtr(managed))
                              : nullptr;
}

// The managed object of an engine object (made on first use); null for null.
template <class ManagedType>
ManagedType* ManagedOf(::Object* object)
{
    return static_cast<ManagedType*>(GetOrCreateScriptingObject(object));
}

// Whether the managed object of an engine object is of the type's class,
// derives from it or implements it.
inline bool ManagedObjectIsOfType(::Object& object, System::Type* type)
{
    ScriptingObjectPtr managed = GetOrCreateScriptingObject(&object);
    return managed != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed),
                                                            type->GetScriptingClassOfType());
}
}  // namespace TavixEngine

// A value property of a managed engine class: the getter fills a zeroed local
// through Class_INTERNAL_get_name, the setter passes its value by reference to
// Class_INTERNAL_set_name (entries of the internal-call table).
#define TAVIX_ENGINE_VALUE_PROPERTY(Class, Type, name)                                             \
    Type Class::get_##name()                                                                       \
    {                                                                                              \
        Type value{};                                                                              \
        InternalCall(Class##_INTERNAL_get_##name)(this, value);                                    \
        return value;                                                                              \
    }                                                                                              \
    void Class::set_##name(Type value)                                                             \
    {                                                                                              \
        InternalCall(Class##_INTERNAL_set_##name)(this, value);                                    \
    }
