#pragma once
// System.Action<T>: a callable of one argument that returns nothing.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
#define ACTION_OF_MEMBERS(X)                                                                       \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <typename T>
class ActionOf final : public TypedDelegate<ActionOf<T>, void(T)>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ActionOf, MulticastDelegate, "mscorlib", "System",
                                             "Action`1", ACTION_OF_MEMBERS)
    TAVIX_MANAGED_MEMBERS(ACTION_OF_MEMBERS)
};
}  // namespace System
