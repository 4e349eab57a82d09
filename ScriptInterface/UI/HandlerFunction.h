/*
 * Gives each handler type T its own sealed managed delegate class, whose calls take the handler
 * and an untyped object and return nothing.
 */
#pragma once
// TavixEngine.UI.HandlerFunction<T>: calls one event handler with the event's data.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine::UI
{
// The list names T, so it can be expanded only where a template parameter of that name is in
// scope, as in the class below.
#define HANDLER_FUNCTION_MEMBERS(X)                                                                \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <typename T>
class HandlerFunction final
    : public System::TypedDelegate<HandlerFunction<T>, void(T, System::Object*)>
{
public:
    // The `1 in the managed name is the .NET notation for one type parameter.
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(HandlerFunction, System::MulticastDelegate,
                                             "TavixEngine.UI", "TavixEngine.UI",
                                             "HandlerFunction`1", HANDLER_FUNCTION_MEMBERS)
    TAVIX_MANAGED_MEMBERS(HANDLER_FUNCTION_MEMBERS)
};
}  // namespace TavixEngine::UI
