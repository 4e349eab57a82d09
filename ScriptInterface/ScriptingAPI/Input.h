/*
 * Declares what scripts see of input and, in InputInternalCalls, the engine functions that answer
 * them. The member macros name the fields and methods of a type once; the type body expands the
 * list here and Input.cpp expands it again to register the type, so a new member belongs in the
 * list. Static methods of Input reach the InputInternalCalls functions through the internal call
 * table, not by calling them directly. Touch is filled by a byte copy, which is why its size and
 * offsets are asserted.
 */
#pragma once
// TavixEngine.Input: the player's input of the current frame (touches, the
// emulated mouse, keys, named axes and buttons, text composition), read from
// the engine's per-frame snapshot; TavixEngine.Touch: one touch, laid out as
// the engine's record and copied whole.

#include <cstddef>
#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace System
{
// A forward declaration is enough because only pointers to strings appear in this header.
class String;
}

namespace TavixEngine
{
// The phase arrives inside the copied touch record as a raw 4-byte number, so neither the
// underlying type nor the values may change without the engine's record changing too.
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};
TAVIX_MANAGED_ENUM(TouchPhase)

// The engine's key codes (323 + i is mouse button i).
enum class KeyCode : int32_t
{
    // Only the zero value is named; other codes are reached by casting, for example KeyCode(323)
    // for mouse button 0.
    None = 0,
};
TAVIX_MANAGED_ENUM(KeyCode)

enum class IMECompositionMode : int32_t
{
    // These numbers are passed to the input manager as a plain int, so they are part of the
    // contract and not just labels.
    Auto = 0,
    On = 1,
    Off = 2,
};
TAVIX_MANAGED_ENUM(IMECompositionMode)

#define TOUCH_MEMBERS(X)                                                                           \
    X(Field, int32_t, m_FingerId, kScriptingFieldPrivate)                                          \
    X(Field, Vector2, m_Position, kScriptingFieldPrivate)                                          \
    X(Field, Vector2, m_RawPosition, kScriptingFieldPrivate)                                       \
    X(Field, Vector2, m_PositionDelta, kScriptingFieldPrivate)                                     \
    X(Field, float, m_TimeDelta, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, m_TapCount, kScriptingFieldPrivate)                                          \
    X(Field, TouchPhase, m_Phase, kScriptingFieldPrivate)                                          \
    X(Methods, get_fingerId, get_position, get_deltaPosition, get_deltaTime, get_phase)

// 40 bytes, the engine's touch record.
struct Touch
{
    // Must stay a plain record without virtual functions or extra fields, since GetTouch
    // overwrites it with memcpy.
    TAVIX_MANAGED_STRUCT(Touch)

    int32_t get_fingerId() { return m_FingerId; }
    // Hands out m_Position; m_RawPosition is a separate field that has no getter here.
    Vector2 get_position() { return m_Position; }
    // The getter's name differs from its field: deltaPosition reads m_PositionDelta, and deltaTime
    // reads m_TimeDelta.
    Vector2 get_deltaPosition() { return m_PositionDelta; }
    float get_deltaTime() { return m_TimeDelta; }
    TouchPhase get_phase() { return m_Phase; }

    // Declares the fields in the order of the list, which fixes the layout. m_RawPosition and
    // m_TapCount are not read by any getter here, yet they must stay, or the fields after them
    // would move.
    TAVIX_MANAGED_MEMBERS(TOUCH_MEMBERS)
};
// 4 for the finger id, three vectors of 8, then 4 each for the time, the tap count and the phase:
// 4 + 24 + 12 = 40, with no padding.
static_assert(sizeof(Touch) == 40);
// Each offset is the one before plus the size of that field: 4, then 4 + 8 = 12, 12 + 8 = 20, 20 +
// 8 = 28, 28 + 4 = 32 and 32 + 4 = 36. Swapping two fields of equal size, such as the two
// positions, leaves the total at 40 but breaks these checks.
static_assert(offsetof(Touch, m_Position) == 4);
static_assert(offsetof(Touch, m_RawPosition) == 12);
static_assert(offsetof(Touch, m_PositionDelta) == 20);
static_assert(offsetof(Touch, m_TimeDelta) == 28);
static_assert(offsetof(Touch, m_TapCount) == 32);
static_assert(offsetof(Touch, m_Phase) == 36);

// The 8-byte timestamp comes first and the five floats follow, so no gap is needed between the
// fields; their order is the record's layout.
#define LOCATION_RECORD_MEMBERS(X)                                                                 \
    X(Field, double, m_Timestamp, kScriptingFieldPrivate)                                          \
    X(Field, float, m_Latitude, kScriptingFieldPrivate)                                            \
    X(Field, float, m_Longitude, kScriptingFieldPrivate)                                           \
    X(Field, float, m_Altitude, kScriptingFieldPrivate)                                            \
    X(Field, float, m_HorizontalAccuracy, kScriptingFieldPrivate)                                  \
    X(Field, float, m_VerticalAccuracy, kScriptingFieldPrivate)                                    \
    X(Methods, get_latitude, get_longitude)

// One reading of the location service.
struct LocationRecord
{
    TAVIX_MANAGED_STRUCT(LocationRecord)

    float get_latitude() { return m_Latitude; }
    float get_longitude() { return m_Longitude; }

    // Only latitude and longitude have getters in this struct; the other fields are there as part
    // of the record.
    TAVIX_MANAGED_MEMBERS(LOCATION_RECORD_MEMBERS)
};
// Latitude directly follows the double, which takes bytes 0 to 7; this fails to compile if a field
// is put in between.
static_assert(offsetof(LocationRecord, m_Latitude) == 8);

// Lists methods only, since Input has no fields. A method that is declared in the class but left
// out of this list is not part of what gets registered.
#define INPUT_MEMBERS(X)                                                                           \
    X(Methods, get_touchCount, GetTouch, get_touches, get_isTouchSupported, get_mousePosition,     \
      get_mouseScrollDelta, get_mousePresent, GetMouseButton, GetMouseButtonDown,                  \
      GetMouseButtonUp, GetKeyInt, GetKeyDownInt, GetKey, GetKeyDown, GetAxis, GetAxisRaw,         \
      GetButtonDown, set_imeCompositionMode, get_compositionString, set_compositionCursorPos)

// A class of static methods: nothing here is kept per instance. The methods that take a KeyCode
// are thin wrappers, and the int versions are the ones bound to the engine.
class Input : public System::Object
{
    TAVIX_MANAGED_CLASS(Input, System::Object)

public:
    static int32_t get_touchCount();
    // Raises the engine side's argument exception for a bad index; there is no empty touch to test
    // for, so compare with get_touchCount first.
    static Touch GetTouch(int32_t index);
    // A new array each call, in the engine's order.
    static System::ArrayOf<Touch>* get_touches();
    // Fixed at true in the header, so it has no entry in the internal call table and no engine
    // function behind it.
    static bool get_isTouchSupported() { return true; }
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static bool GetKeyInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    // The enum is turned into its number here because the bound call takes an int32, as the
    // System.Int32 in its key shows.
    static bool GetKey(KeyCode key) { return GetKeyInt(int32_t(key)); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(int32_t(key)); }
    static float GetAxis(System::String* axisName);
    static float GetAxisRaw(System::String* axisName);
    static bool GetButtonDown(System::String* buttonName);
    static void set_imeCompositionMode(IMECompositionMode mode);
    static System::String* get_compositionString();
    // Takes the position by value, while the bound function below takes a reference; the method's
    // copy bridges the two.
    static void set_compositionCursorPos(Vector2 position);

    TAVIX_MANAGED_MEMBERS(INPUT_MEMBERS)
};

namespace InputInternalCalls
{
// The table in InternalCalls.h takes the type of these functions with decltype(&name), so the
// signatures here are the ones managed callers are compiled against. Each name must stay a single
// function: an overload would make that expression ambiguous.
int32_t get_touchCount();
// Index below 0 or not below the count: System.ArgumentException.
Touch GetTouch(int32_t index);
// The result is written through the reference, matching the Vector3& in the binding key, and the
// whole vector is replaced.
void INTERNAL_get_mousePosition(Vector3& value);
void INTERNAL_get_mouseScrollDelta(Vector2& value);
bool get_mousePresent();
// Buttons outside 0..6 read false.
bool GetMouseButton(int32_t button);
// Maps its button as GetMouseButton does, so a number out of range asks about no real key here
// either; the same holds for GetMouseButtonUp.
bool GetMouseButtonDown(int32_t button);
bool GetMouseButtonUp(int32_t button);
// Takes any key code without a range check of its own, mouse button codes included.
bool GetKeyInt(int32_t key);
bool GetKeyDownInt(int32_t key);
float GetAxis(System::String* axisName);
float GetAxisRaw(System::String* axisName);
bool GetButtonDown(System::String* buttonName);
void set_imeCompositionMode(IMECompositionMode mode);
System::String* get_compositionString();
void INTERNAL_set_compositionCursorPos(Vector2& value);
}  // namespace InputInternalCalls
}  // namespace TavixEngine
