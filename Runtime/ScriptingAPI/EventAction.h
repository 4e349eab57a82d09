#pragma once
// TavixEngine.Events.EventAction<T0>: the one-argument callable of the
// serialized-callback events and the UI library's pools.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine::Events
{
template <typename T0>
class EventAction final : public System::TypedDelegate<EventAction<T0>, void(T0)>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS(EventAction, System::MulticastDelegate, "TavixEngine",
                                "TavixEngine.Events", "EventAction`1")
    {
        b.GenericArgument(ScriptingClassOfType<T0>);
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
        b.Method("Invoke", &EventAction::Invoke);
    }
};
}  // namespace TavixEngine::Events
