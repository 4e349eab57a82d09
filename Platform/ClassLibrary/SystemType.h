#pragma once
// System.Type: the reflection object of a class, made once per class by the runtime.

#include "Platform/ClassLibrary/SystemObject.h"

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
}  // namespace System
