/*
 * Lets scripts read and consume GUI input events. Each managed Event owns a native InputEvent
 * through m_Ptr: the constructor allocates it, the finalizer deletes it, and the methods in
 * between forward through internal calls to that record. Record is the common gate, turning a null
 * event or a missing record into a managed exception. PopEvent fills an existing Event from the
 * GUI event queue instead of creating one.
 */
#include "Runtime/ScriptingAPI/GUIEvent.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/Engine/GUIState.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"
#include "Runtime/Utilities/LeakChecker.h"

namespace TavixEngine
{
void Event::ctor()
{
    InternalCall(Event_Init)(this);
}

void Event::Finalize()
{
    // The native record is not managed memory, so collecting the Event alone would not free it;
    // Cleanup has to do so here.
    FinalizeWith(this, [this] { InternalCall(Event_Cleanup)(this); });
}

int32_t Event::get_rawType()
{
    return InternalCall(Event_get_rawType)(this);
}

int32_t Event::get_type()
{
    return InternalCall(Event_get_type)(this);
}

int32_t Event::GetTypeForControl(int32_t controlID)
{
    return InternalCall(Event_GetTypeForControl)(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    // The internal call returns the vector through a reference, so a local is needed to receive
    // it; get_delta works the same way.
    Vector2 value{};
    InternalCall(Event_Internal_GetMousePosition)(this, value);
    return value;
}

Vector2 Event::get_delta()
{
    Vector2 value{};
    InternalCall(Event_Internal_GetMouseDelta)(this, value);
    return value;
}

int32_t Event::get_modifiers()
{
    return InternalCall(Event_get_modifiers)(this);
}

char16_t Event::get_character()
{
    return InternalCall(Event_get_character)(this);
}

System::String* Event::get_commandName()
{
    return InternalCall(Event_get_commandName)(this);
}

int32_t Event::get_keyCode()
{
    return InternalCall(Event_get_keyCode)(this);
}

void Event::Use()
{
    InternalCall(Event_Use)(this);
}

bool Event::PopEvent(Event* outEvent)
{
    return InternalCall(Event_PopEvent)(outEvent);
}

namespace EventInternalCalls
{
namespace
{
// Every accessor below that reads or changes the record comes through here, so an Event whose
// record was already deleted raises an exception instead of touching freed memory.
InputEvent& Record(Event* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<InputEvent*>(self->m_Ptr);
}
}  // namespace

void Cleanup(Event* self)
{
    // Unlike Record, this accepts a null event or record quietly, so running it again does
    // nothing.
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    // The memory label has to match the one Init allocates with.
    TAVIX_DELETE(static_cast<InputEvent*>(self->m_Ptr), kMemScriptingNativeRuntime);
    // Clearing the pointer is what makes a second Cleanup harmless and lets Record detect the
    // deleted state.
    self->m_Ptr = nullptr;
}

void Init(Event* self)
{
    self->m_Ptr = TAVIX_NEW(InputEvent, kMemScriptingNativeRuntime)();
    // The record lives until the managed object is finalized, so the leak checker is told to leave
    // it out.
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}

int32_t get_rawType(Event* self)
{
    // The stored type as it stands, while get_type below asks the record's own GetType for its
    // answer.
    return Record(self).type;
}

int32_t get_type(Event* self)
{
    return Record(self).GetType();
}

int32_t GetTypeForControl(Event* self, int32_t controlID)
{
    return Record(self).GetTypeForControl(controlID);
}

void Internal_GetMousePosition(Event* self, Vector2& value)
{
    const InputEvent& event = Record(self);
    value = Vector2{event.mousePosition.x, event.mousePosition.y};
}

void Internal_GetMouseDelta(Event* self, Vector2& value)
{
    const InputEvent& event = Record(self);
    value = Vector2{event.delta.x, event.delta.y};
}

int32_t get_modifiers(Event* self)
{
    return Record(self).modifiers;
}

char16_t get_character(Event* self)
{
    return char16_t(Record(self).character);
}

System::String* get_commandName(Event* self)
{
    const char* name = Record(self).GetCommandName();
    // A record without a command name gives scripts an empty string, never null.
    return System::String::New(name != nullptr ? name : "");
}

int32_t get_keyCode(Event* self)
{
    return Record(self).keyCode;
}

void Use(Event* self)
{
    // Consuming an event only overwrites its type in place. The other fields stay readable, and
    // get_rawType returns kUsed from then on.
    Record(self).type = InputEvent::kUsed;
}

void Internal_SetNativeEvent(void* record)
{
    // Only the pointer is handed to the GUI state; no managed Event is involved and no ownership
    // is taken here.
    GetGUIState().SetEvent(static_cast<InputEvent*>(record));
}

bool PopEvent(Event* outEvent)
{
    // Writes into the record that outEvent already owns, so the caller must pass a constructed
    // Event; null raises an exception before the queue is touched.
    return GetGUIEventManager().PopEvent(Record(outEvent));
}
}  // namespace EventInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Event, "TavixEngine", "TavixEngine", "Event")
{
    using C = TavixEngine::Event;
    b.Flags(kScriptingTypeSealed);
    b.Field("m_Ptr", &C::m_Ptr, kScriptingFieldPrivate);
    b.StaticField("s_Current", &C::s_Current, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    // Registered with family access, as finalizers are protected in managed code.
    b.Method("Finalize", &C::Finalize, kScriptingMethodFamily);
    b.Method("get_rawType", &C::get_rawType);
    b.Method("get_type", &C::get_type);
    b.Method("GetTypeForControl", &C::GetTypeForControl);
    b.Method("get_mousePosition", &C::get_mousePosition);
    b.Method("get_delta", &C::get_delta);
    b.Method("get_modifiers", &C::get_modifiers);
    b.Method("get_character", &C::get_character);
    b.Method("get_commandName", &C::get_commandName);
    b.Method("get_keyCode", &C::get_keyCode);
    b.Method("Use", &C::Use);
    b.Method("PopEvent", &C::PopEvent);
    b.Method("get_current", &C::get_current);
}
