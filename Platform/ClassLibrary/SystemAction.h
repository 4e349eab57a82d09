#pragma once
// System.Action<T>: a callable of one argument that returns nothing.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
template <typename T>
class ActionOf final : public TypedDelegate<ActionOf<T>, void(T)>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS(ActionOf, MulticastDelegate, "mscorlib", "System", "Action`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
        b.Method("Invoke", &ActionOf::Invoke);
    }
};
}  // namespace System
