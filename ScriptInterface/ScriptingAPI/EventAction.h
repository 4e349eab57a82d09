/*
 * Declares delegates that return nothing and take zero to four parameters. The primary template
 * covers one to four and finds its managed name by indexing a table with its parameter count; an
 * explicit specialisation covers none. Both hand themselves and their signature to
 * System::TypedDelegate, and each keeps its type flags and members in one macro list.
 */
#pragma once
// TavixEngine.Events.EventAction and EventAction<T0> to EventAction<T0, T1,
// T2, T3>: the callables of the serialized-callback events and the UI
// library's pools, returning nothing.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine::Events
{
inline constexpr const char* kEventActionNames[] = {"EventAction", "EventAction`1", "EventAction`2",
                                                    "EventAction`3", "EventAction`4"};

#define EVENT_ACTION_MEMBERS(X)                                                                    \
    X(GenericArguments, T)                                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <typename... T>
class EventAction final : public System::TypedDelegate<EventAction<T...>, void(T...)>
{
public:
    // Keeps the index into kEventActionNames in range: EventAction<int32_t, bool> has two
    // parameters and takes entry 2, while five would read past the last entry.
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(EventAction, System::MulticastDelegate, "TavixEngine",
                                             "TavixEngine.Events", kEventActionNames[sizeof...(T)],
                                             EVENT_ACTION_MEMBERS)
    TAVIX_MANAGED_MEMBERS(EVENT_ACTION_MEMBERS)
};

#define PARAMETERLESS_EVENT_ACTION_MEMBERS(X)                                                      \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <>
class EventAction<> final : public System::TypedDelegate<EventAction<>, void()>
{
    // A full specialisation is an ordinary class, so it takes the plain class macro, not the
    // generic one.
    TAVIX_MANAGED_CLASS(EventAction, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PARAMETERLESS_EVENT_ACTION_MEMBERS)
};
}  // namespace TavixEngine::Events
