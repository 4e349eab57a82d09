/*
 * Wraps a native input event record in a script object and derives key and mouse tests, equality,
 * hashing and text from it. Each Event owns the record in m_Ptr: Init allocates it, the
 * finalizer's Cleanup deletes it, and the accessors in between reach it through Record, which
 * raises on null. One master event is made on first use, becomes s_Current and has its record
 * handed to the GUI state.
 */
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"

#include "Foundation/Utilities/LeakChecker.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
void Event::ctor()
{
    InternalCall(Event_Init)(this);
}

void Event::Finalize()
{
    FinalizeWith(this, [this] { InternalCall(Event_Cleanup)(this); });
}

int32_t Event::get_rawType()
{
    // The type as stored in the record; get_type also takes the GUI state into account, so the two
    // can differ.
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

void Event::Internal_MakeMasterEventCurrent()
{
    // Made once and then reused, so later calls hand the GUI state the same record.
    if (s_MasterEvent == nullptr)
        s_MasterEvent = New<Event>();
    s_Current = s_MasterEvent;
    InternalCall(Event_Internal_SetNativeEvent)(s_MasterEvent->m_Ptr);
}

bool Event::get_isKey()
{
    const int32_t type = get_type();
    return type == InputEvent::kKeyDown || type == InputEvent::kKeyUp;
}

bool Event::get_isMouse()
{
    // The unsigned cast turns a negative type into a large number, so one comparison tests the
    // range from 0 to kMouseDrag.
    return uint32_t(get_type()) <= uint32_t(InputEvent::kMouseDrag);
}

int32_t Event::GetHashCode()
{
    // Stays 1 for an event that is neither key nor mouse, which then hashes to 37 when it has no
    // modifiers.
    int32_t hash = 1;
    if (get_isKey())
        hash = int32_t(uint16_t(get_keyCode()));
    if (get_isMouse())
    {
        // Mouse events hash by position, not by type.
        hash = get_mousePosition().GetHashCode();
    }
    // Wrapping, as the managed arithmetic does.
    return int32_t(uint32_t(hash) * 37u | uint32_t(get_modifiers()));
}

bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->GetScriptingClass() != GetScriptingClass())
        return false;
    auto* event = static_cast<Event*>(other);
    // Bit 0x20 is masked out on both sides, so events that differ only in that modifier still
    // match.
    if (get_type() != event->get_type() ||
        (uint32_t(get_modifiers()) & ~0x20u) != (uint32_t(event->get_modifiers()) & ~0x20u))
        return false;
    // The types are equal by now, so testing this event's kind settles it for both.
    if (get_isKey())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouse())
    {
        const Vector2 a = get_mousePosition();
        const Vector2 b = event->get_mousePosition();
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        // Compares the squared distance, so positions closer than about 0.00001 are equal: offsets
        // of 0.000003 and 0.000004 give 2.5e-11 and pass, while 0.00002 on one axis gives 4e-10
        // and fails.
        return dx * dx + dy * dy < 9.9999994e-11f;
    }
    // Other kinds match only by identity: two separate command events are unequal even with the
    // same name.
    return false;
}

System::String* Event::ToString()
{
    const int32_t type = get_type();
    EngineString text;
    if (get_isKey())
    {
        // A key event without a character leaves that part out, and the spacing of the two forms
        // differs.
        if (get_character() == 0)
            text = FormatString("Event:%d   Modifiers: %d   KeyCode: %d", type, get_modifiers(),
                                get_keyCode());
        else
            text = FormatString("Event:%d   Character:%d   Modifiers:%d   KeyCode:%d", type,
                                int(get_character()), get_modifiers(), get_keyCode());
    }
    else if (get_isMouse())
    {
        const Vector2 p = get_mousePosition();
        // The coordinates are printed with one decimal: type 0 at (12.5, 40) without modifiers
        // gives "Event: 0   Position: (12.5, 40.0) Modifiers: 0".
        text = FormatString("Event: %d   Position: (%.1f, %.1f) Modifiers: %d", type, double(p.x),
                            double(p.y), get_modifiers());
    }
    else if (type == 13 || type == 14)
        text = FormatString("Event: %d  \"%s\"", type, ToUTF8(get_commandName()).c_str());
    else
        text = FormatString("%d", type);
    return System::String::New(text.c_str(), text.size());
}

namespace EventInternalCalls
{
namespace
{
InputEvent& Record(Event* self)
{
    // The one gate to the native record: a null event and an event whose record is gone raise the
    // same exception.
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<InputEvent*>(self->m_Ptr);
}
}  // namespace

void Cleanup(Event* self)
{
    // Returns quietly where Record would raise, so finalizing an event without a record does
    // nothing.
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    // Must name the same memory label as the allocation in Init.
    TAVIX_DELETE(static_cast<InputEvent*>(self->m_Ptr), kMemScriptingNativeRuntime);
    // Makes a second Cleanup a no-op and turns later access into a null reference exception.
    self->m_Ptr = nullptr;
}

void Init(Event* self)
{
    // Stores a new record without looking at the old pointer, so it is meant to run once for each
    // event.
    self->m_Ptr = TAVIX_NEW(InputEvent, kMemScriptingNativeRuntime)();
    // The record lives until the finalizer runs, so the leak checker is told not to count it.
    IgnoreLeakOfManagedOwned(self->m_Ptr);
}

int32_t get_rawType(Event* self)
{
    return Record(self).type;
}

int32_t get_type(Event* self)
{
    return GUIEventTypeSeen(GetGUIState(), Record(self));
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
    // A record without a command name gives an empty string, so scripts do not get null here.
    return System::String::New(name != nullptr ? name : "");
}

int32_t get_keyCode(Event* self)
{
    return Record(self).keyCode;
}

void Use(Event* self)
{
    // Overwrites the stored type, so the original kind cannot be read back afterwards, not even
    // through get_rawType.
    Record(self).type = InputEvent::kUsed;
}

void Internal_SetNativeEvent(void* record)
{
    GetGUIState().SetEvent(static_cast<InputEvent*>(record));
}

bool PopEvent(Event* outEvent)
{
    // Works on the record that outEvent already owns; m_Ptr stays the same, and an event without a
    // record raises before the queue is touched.
    return GetGUIEventManager().PopEvent(Record(outEvent));
}
}  // namespace EventInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Event, "TavixEngine", "TavixEngine", "Event",
                                 EVENT_MEMBERS);
