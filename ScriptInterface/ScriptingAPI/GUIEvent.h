#pragma once
// TavixEngine.Event: a script's handle of one engine input event record,
// which it owns from its constructor to its finalizer, and the internal calls
// its members reach the record through. Every call on a handle without a
// record raises System.NullReferenceException "GetRef".

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define EVENT_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine record */                         \
    X(StaticInline, Event*, s_Current, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(Methods, get_rawType, get_type, GetTypeForControl, get_mousePosition, get_delta,             \
      get_modifiers, get_character, get_commandName, get_keyCode, Use, PopEvent, get_current)      \
    X(StaticInline, Event*, s_MasterEvent, kScriptingFieldPrivate)                                 \
    X(Methods, Internal_MakeMasterEventCurrent, get_isKey, get_isMouse, GetHashCode, Equals,       \
      ToString)

class Event : public System::Object
{
    TAVIX_MANAGED_CLASS(Event, System::Object)

    // A record of type 11 (ignore), everything else zero.
    void ctor();
    void Finalize() override;

    int32_t get_rawType();
    // The type as the GUI sees it (11 for what it must not react to), and as
    // one control sees it.
    int32_t get_type();
    int32_t GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    int32_t get_modifiers();
    char16_t get_character();
    // "" without a command.
    System::String* get_commandName();
    int32_t get_keyCode();
    // The type becomes 12 (used).
    void Use();
    // The next queued input event into the given one; false when none is queued.
    static bool PopEvent(Event* outEvent);
    // The event the controls read.
    static Event* get_current() { return s_Current; }
    // Makes the master event (made on first use) current, here and in the
    // engine, which then reads and writes its record.
    static void Internal_MakeMasterEventCurrent();
    bool get_isKey();
    // Types 0 to 3 (no negative type).
    bool get_isMouse();
    int32_t GetHashCode() override;
    bool Equals(System::Object* other) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(EVENT_MEMBERS)
};

namespace EventInternalCalls
{
void Cleanup(Event* self);
void Init(Event* self);
int32_t get_rawType(Event* self);
int32_t get_type(Event* self);
int32_t GetTypeForControl(Event* self, int32_t controlID);
void Internal_GetMousePosition(Event* self, Vector2& value);
void Internal_GetMouseDelta(Event* self, Vector2& value);
int32_t get_modifiers(Event* self);
char16_t get_character(Event* self);
System::String* get_commandName(Event* self);
int32_t get_keyCode(Event* self);
void Use(Event* self);
// The record becomes the GUI's current event, still owned by its handle.
void Internal_SetNativeEvent(void* record);
bool PopEvent(Event* outEvent);
}  // namespace EventInternalCalls
}  // namespace TavixEngine
