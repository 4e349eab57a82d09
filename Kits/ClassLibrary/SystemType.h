#pragma once
// System.Type: the reflection object of a class, made once per class by the runtime.

#include <atomic>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace System
{
class String;

namespace Reflection
{
// Which members a reflection lookup admits, and what it does with them.
enum class BindingFlags : int32_t
{
    Default = 0,
    Instance = 0x4,
    Static = 0x8,
    Public = 0x10,
    NonPublic = 0x20,
    InvokeMethod = 0x100,
};
TAVIX_MANAGED_ENUM(BindingFlags)

constexpr BindingFlags operator|(BindingFlags a, BindingFlags b)
{
    return static_cast<BindingFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
}  // namespace Reflection

#define TYPE_MEMBERS(X)                                                                            \
    X(Field, void*, m_Handle, kScriptingFieldPrivate) /* the runtime class it describes */         \
    X(Method, InvokeMember)                                                                        \
    X(MethodAs, "GetType", static_cast<Type* (*)(System::String*)>(&Type::GetType))

class Type final : public Object
{
    TAVIX_MANAGED_CLASS(Type, Object)

    using Object::GetType;

    ScriptingClass* GetScriptingClassOfType() const
    {
        return static_cast<ScriptingClass*>(m_Handle);
    }

    // Calls the method of this type named `name` that the flags admit and the
    // arguments fit, with the default binder: a null argument fits any
    // parameter, a primitive value widens to a larger primitive parameter, an
    // object fits a parameter of its class, a base or an interface; the most
    // specific of several candidates wins. Instance methods are searched in the
    // base classes too (their private ones excepted), static ones only here.
    // Raises MissingMethodException when nothing fits, AmbiguousMatchException
    // when no candidate is most specific, and TargetInvocationException around
    // an exception of the invoked method. Returns its result, boxed for values.
    Object* InvokeMember(String* name, Reflection::BindingFlags invokeAttr, Object* target,
                         ArrayOf<Object*>* args);

    // The type of the class that an assembly-qualified name names
    // ("Namespace.Name, Image, Version=..., Culture=..., PublicKeyToken=...";
    // what follows the image's name is not compared), or of the core library
    // when the name names no image. Null when there is no such class.
    static Type* GetType(String* typeName);

    TAVIX_MANAGED_MEMBERS(TYPE_MEMBERS)
};

namespace Reflection
{
// The instance method, public or not, that the class itself declares with the
// name and taking the given types: as many parameters, each of the given type
// or, for references, of a base of it. An exact match wins. Null when none.
const ScriptingMethod* FindDeclaredInstanceMethod(const ScriptingClass* klass, const char* name,
                                                  ScriptingClass* const* types, int32_t count);
// A built-in primitive value type: the integers, the floats, bool and char.
bool IsPrimitiveClass(const ScriptingClass* klass);
}  // namespace Reflection

// typeof(T): the type object of a managed class, looked up once per class
// (type objects are pinned for the life of the runtime).
template <class T>
Type* TypeOf()
{
    static std::atomic<Type*> s_Type{nullptr};
    Type* type = s_Type.load(std::memory_order_acquire);
    if (type == nullptr)
    {
        type = ScriptRuntimeClassGetSystemType(T::GetScriptingClassStatic());
        s_Type.store(type, std::memory_order_release);
    }
    return type;
}
}  // namespace System
