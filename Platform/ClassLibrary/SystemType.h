#pragma once
// System.Type: the reflection object of a class, made once per class by the runtime.

#include "Platform/ClassLibrary/SystemObject.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"

namespace System
{
class Type final : public Object
{
    TAVIX_MANAGED_CLASS(Type, Object)

    ScriptingClass* GetScriptingClassOfType() const
    {
        return static_cast<ScriptingClass*>(m_Handle);
    }

    void* m_Handle;  // the runtime class it describes
};

// typeof(T): the type object of a managed class.
template <class T>
Type* TypeOf()
{
    return ScriptRuntimeClassGetSystemType(T::GetScriptingClassStatic());
}
}  // namespace System
