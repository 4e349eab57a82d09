#include "Kits/ClassLibrary/SystemActivator.h"

#include <cstring>
#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
Object* Activator::CreateInstance(Type* type)
{
    if (type == nullptr)
        ThrowArgumentNullException("type");
    ScriptingClass* klass = type->GetScriptingClassOfType();
    if ((klass->typeFlags & kScriptingTypeAbstract) != 0 ||
        (klass->flags & (kScriptingClassInterface | kScriptingClassGenericDefinition |
                         kScriptingClassGenericParameter | kScriptingClassArray)) != 0)
        ThrowMissingConstructor(klass);
    // A class that declares constructors must declare a public parameterless
    // one; a class that declares none has the implicit one.
    const ScriptingMethod* constructor = nullptr;
    bool declaresConstructors = false;
    for (int32_t i = 0; i < klass->methodCount; ++i)
    {
        const ScriptingMethod* m = klass->methods[i];
        if ((m->flags & kScriptingMethodStatic) != 0 || std::strcmp(m->name, ".ctor") != 0)
            continue;
        declaresConstructors = true;
        if (m->parameterCount == 0 &&
            (m->flags & kScriptingMethodAccessMask) == kScriptingMethodPublic)
            constructor = m;
    }
    if (declaresConstructors && constructor == nullptr)
        ThrowMissingConstructor(klass);
    Object* instance = ScriptRuntimeNewObject(klass);
    if ((klass->flags & kScriptingClassValueType) != 0)
        return instance;
    if (constructor == nullptr)
        constructor = ScriptRuntimeClassGetDefaultConstructor(klass);
    if (constructor != nullptr)
    {
        Exception* exception = nullptr;
        ScriptRuntimeInvoke(constructor, instance, nullptr, &exception);
        if (exception != nullptr)
            ThrowTargetInvocationException(exception);
    }
    return instance;
}

void Activator::ThrowMissingConstructor(const ScriptingClass* klass)
{
    std::string message =
        "No parameterless public constructor defined for " + TypeFullName(klass) + ".";
    Throw(New<MissingMethodException>(String::New(message.c_str())));
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Activator, "mscorlib", "System", "Activator",
                                 ACTIVATOR_MEMBERS);
