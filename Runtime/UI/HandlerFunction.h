/*
 * Declares a delegate taking a handler of type T and an event data object; TypedDelegate supplies
 * the behaviour, and the code here adds the runtime's description.
 */
#pragma once
// TavixEngine.UI.HandlerFunction<T>: calls one event handler with the event's data.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine::UI
{
template <typename T>
class HandlerFunction final
    : public System::TypedDelegate<HandlerFunction<T>, void(T, System::Object*)>
{
public:
    // The `1 suffix is the .NET mark for one type parameter, which GenericArgument fills in.
    TAVIX_MANAGED_GENERIC_CLASS(HandlerFunction, System::MulticastDelegate, "TavixEngine.UI",
                                "TavixEngine.UI", "HandlerFunction`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
        b.Method("Invoke", &HandlerFunction::Invoke);
    }
};
}  // namespace TavixEngine::UI
