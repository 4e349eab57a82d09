/*
 * Answers script queries about touches, mouse, keys, axes and text composition. Each managed
 * method forwards to an internal call, which asks the touch functions or the input manager for the
 * current state; this code keeps none of its own. Mouse buttons are looked up as key codes, and
 * touches are copied byte for byte from the engine's record into the script struct.
 */
#include "Runtime/ScriptingAPI/Input.h"

#include <cstring>

#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/EngineValues.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

// GetTouch copies the record with memcpy, so the two layouts must agree. The assert catches a
// difference in size only: fields reordered on one side would still compile and give scripts wrong
// values.
static_assert(sizeof(TavixEngine::Touch) == sizeof(TouchInfo), "scripts copy the engine's record");

namespace TavixEngine
{
int32_t Input::get_touchCount()
{
    return InternalCall(Input_get_touchCount)();
}

Touch Input::GetTouch(int32_t index)
{
    return InternalCall(Input_GetTouch)(index);
}

System::ArrayOf<Touch>* Input::get_touches()
{
    // The count is read once and sizes the array, while GetTouch checks each index against the
    // count at that moment. No touches gives an empty array, not null. Each call allocates a new
    // array, so a loop over touches is cheaper with get_touchCount and GetTouch.
    const int32_t count = get_touchCount();
    auto* touches = System::ArrayOf<Touch>::New(count);
    for (int32_t i = 0; i < count; ++i)
        touches->Data()[i] = GetTouch(i);
    return touches;
}

Vector3 Input::get_mousePosition()
{
    // Filled through the reference that the internal call takes; the scroll delta below is fetched
    // the same way.
    Vector3 value{};
    InternalCall(Input_INTERNAL_get_mousePosition)(value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 value{};
    InternalCall(Input_INTERNAL_get_mouseScrollDelta)(value);
    return value;
}

bool Input::get_mousePresent()
{
    return InternalCall(Input_get_mousePresent)();
}

bool Input::GetMouseButton(int32_t button)
{
    return InternalCall(Input_GetMouseButton)(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return InternalCall(Input_GetMouseButtonDown)(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return InternalCall(Input_GetMouseButtonUp)(button);
}

bool Input::GetKeyInt(int32_t key)
{
    return InternalCall(Input_GetKeyInt)(key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    return InternalCall(Input_GetKeyDownInt)(key);
}

float Input::GetAxis(System::String* axisName)
{
    return InternalCall(Input_GetAxis)(axisName);
}

float Input::GetAxisRaw(System::String* axisName)
{
    return InternalCall(Input_GetAxisRaw)(axisName);
}

bool Input::GetButtonDown(System::String* buttonName)
{
    return InternalCall(Input_GetButtonDown)(buttonName);
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    InternalCall(Input_set_imeCompositionMode)(mode);
}

System::String* Input::get_compositionString()
{
    return InternalCall(Input_get_compositionString)();
}

void Input::set_compositionCursorPos(Vector2 position)
{
    // The internal call takes a reference, which here binds to this method's own copy, so the
    // caller's vector cannot change.
    InternalCall(Input_INTERNAL_set_compositionCursorPos)(position);
}

namespace InputInternalCalls
{
namespace
{
// Mouse button i is key 323 + i; other buttons have no key.
int MouseKey(int32_t button)
{
    // Button 1, for example, becomes 323 + 1 = 324. A button of -1, or one at or past the count,
    // becomes key 0, so it never reaches the code of an unrelated key.
    return button >= 0 && button < kMouseButtonCount ? kMouseButtonKeyCode + button : 0;
}

// Returns the converted string by value. In the calls below that temporary lives until the end of
// the full expression, so the pointer from c_str stays valid while the input manager uses it;
// keeping the pointer in a variable for a later statement would leave it dangling.
EngineString Text(System::String* text)
{
    return ScriptingStringToStdString(text);
}
}  // namespace

int32_t get_touchCount()
{
    return GetActiveTouchCount();
}

Touch GetTouch(int32_t index)
{
    TouchInfo info;
    // The fetch comes last, so it runs only with an index in range. With two touches, 0 and 1 are
    // fetched while 2 and -1 raise the exception. A fetch that fails raises the same one, so a
    // record that was not filled is not copied.
    if (index < 0 || index >= GetActiveTouchCount() || !GetActiveTouch(index, info))
        RaiseArgumentException("Index out of bounds.");
    Touch touch;
    // Copies the bytes, since Touch and TouchInfo are unrelated types of equal size.
    std::memcpy(&touch, &info, sizeof touch);
    return touch;
}

void INTERNAL_get_mousePosition(Vector3& value)
{
    const Vector2f& position = GetInputManager().GetMousePosition();
    // The engine's position has two components, while scripts get a three-component vector with z
    // at 0.
    value = Vector3{position.x, position.y, 0.0f};
}

void INTERNAL_get_mouseScrollDelta(Vector2& value)
{
    value = FromEngine(GetInputManager().GetMouseScrollDelta());
}

bool get_mousePresent()
{
    return IsMousePresent();
}

bool GetMouseButton(int32_t button)
{
    // Goes through the same key lookup as GetKeyInt, so button 0 and key 323 ask the input manager
    // the same question. The down and up variants differ only in which query they make.
    return GetInputManager().GetKey(MouseKey(button));
}

bool GetMouseButtonDown(int32_t button)
{
    return GetInputManager().GetKeyDown(MouseKey(button));
}

bool GetMouseButtonUp(int32_t button)
{
    return GetInputManager().GetKeyUp(MouseKey(button));
}

bool GetKeyInt(int32_t key)
{
    // The script's key number is passed on as it is, with no range check here.
    return GetInputManager().GetKey(key);
}

bool GetKeyDownInt(int32_t key)
{
    return GetInputManager().GetKeyDown(key);
}

float GetAxis(System::String* axisName)
{
    return GetInputManager().GetAxis(Text(axisName).c_str());
}

float GetAxisRaw(System::String* axisName)
{
    return GetInputManager().GetAxisRaw(Text(axisName).c_str());
}

bool GetButtonDown(System::String* buttonName)
{
    return GetInputManager().GetButtonDown(Text(buttonName).c_str());
}

void set_imeCompositionMode(IMECompositionMode mode)
{
    // The input manager takes a plain integer, so the values of the script enum must agree with
    // the ones it expects.
    GetInputManager().SetIMECompositionMode(int(mode));
}

System::String* get_compositionString()
{
    // Makes a new managed string on each call, so scripts hold a copy that does not follow later
    // composition.
    return ScriptingStringNew(GetInputManager().GetCompositionString().c_str());
}

void INTERNAL_set_compositionCursorPos(Vector2& value)
{
    GetInputManager().SetCompositionCursorPos(ToEngine(value));
}
}  // namespace InputInternalCalls

TAVIX_MANAGED_ENUM_METADATA(TouchPhase, "TavixEngine", "TavixEngine", "TouchPhase");
TAVIX_MANAGED_ENUM_METADATA(KeyCode, "TavixEngine", "TavixEngine", "KeyCode");
TAVIX_MANAGED_ENUM_METADATA(IMECompositionMode, "TavixEngine", "TavixEngine", "IMECompositionMode");

// The field list follows the script struct, whose size is tied to TouchInfo by the assert at the
// top; adding a field to one needs the same change in the other. The raw position and tap count
// are registered as fields but get no getter here.
TAVIX_MANAGED_CLASS_METADATA(Touch, "TavixEngine", "TavixEngine", "Touch")
{
    b.Field("m_FingerId", &Touch::m_FingerId, kScriptingFieldPrivate);
    b.Field("m_Position", &Touch::m_Position, kScriptingFieldPrivate);
    b.Field("m_RawPosition", &Touch::m_RawPosition, kScriptingFieldPrivate);
    b.Field("m_PositionDelta", &Touch::m_PositionDelta, kScriptingFieldPrivate);
    b.Field("m_TimeDelta", &Touch::m_TimeDelta, kScriptingFieldPrivate);
    b.Field("m_TapCount", &Touch::m_TapCount, kScriptingFieldPrivate);
    b.Field("m_Phase", &Touch::m_Phase, kScriptingFieldPrivate);
    b.Method("get_fingerId", &Touch::get_fingerId);
    b.Method("get_position", &Touch::get_position);
    b.Method("get_deltaPosition", &Touch::get_deltaPosition);
    b.Method("get_deltaTime", &Touch::get_deltaTime);
    b.Method("get_phase", &Touch::get_phase);
}

// Only latitude and longitude get a getter here; the timestamp, altitude and accuracies are
// registered as private fields alone.
TAVIX_MANAGED_CLASS_METADATA(LocationRecord, "TavixEngine", "TavixEngine", "LocationRecord")
{
    b.Field("m_Timestamp", &LocationRecord::m_Timestamp, kScriptingFieldPrivate);
    b.Field("m_Latitude", &LocationRecord::m_Latitude, kScriptingFieldPrivate);
    b.Field("m_Longitude", &LocationRecord::m_Longitude, kScriptingFieldPrivate);
    b.Field("m_Altitude", &LocationRecord::m_Altitude, kScriptingFieldPrivate);
    b.Field("m_HorizontalAccuracy", &LocationRecord::m_HorizontalAccuracy, kScriptingFieldPrivate);
    b.Field("m_VerticalAccuracy", &LocationRecord::m_VerticalAccuracy, kScriptingFieldPrivate);
    b.Method("get_latitude", &LocationRecord::get_latitude);
    b.Method("get_longitude", &LocationRecord::get_longitude);
}

// Registers methods only, no fields, in keeping with a class that reads its state from the engine
// on each call. The names given as strings are the ones registered for scripts, so renaming a C++
// method must leave its string as it is.
TAVIX_MANAGED_CLASS_METADATA(Input, "TavixEngine", "TavixEngine", "Input")
{
    b.Method("get_touchCount", &Input::get_touchCount);
    b.Method("GetTouch", &Input::GetTouch);
    b.Method("get_touches", &Input::get_touches);
    b.Method("get_isTouchSupported", &Input::get_isTouchSupported);
    b.Method("get_mousePosition", &Input::get_mousePosition);
    b.Method("get_mouseScrollDelta", &Input::get_mouseScrollDelta);
    b.Method("get_mousePresent", &Input::get_mousePresent);
    b.Method("GetMouseButton", &Input::GetMouseButton);
    b.Method("GetMouseButtonDown", &Input::GetMouseButtonDown);
    b.Method("GetMouseButtonUp", &Input::GetMouseButtonUp);
    b.Method("GetKeyInt", &Input::GetKeyInt);
    b.Method("GetKeyDownInt", &Input::GetKeyDownInt);
    b.Method("GetKey", &Input::GetKey);
    b.Method("GetKeyDown", &Input::GetKeyDown);
    b.Method("GetAxis", &Input::GetAxis);
    b.Method("GetAxisRaw", &Input::GetAxisRaw);
    b.Method("GetButtonDown", &Input::GetButtonDown);
    b.Method("set_imeCompositionMode", &Input::set_imeCompositionMode);
    b.Method("get_compositionString", &Input::get_compositionString);
    b.Method("set_compositionCursorPos", &Input::set_compositionCursorPos);
}
}  // namespace TavixEngine
