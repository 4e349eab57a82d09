/*
 * Implements script input in two layers. The methods of Input go through InternalCall to the bound
 * functions in InputInternalCalls, and those ask the engine's input manager or its touch list and
 * convert vectors and strings. Input methods hold no state of their own; the array of touches is
 * put together from single GetTouch calls. The macros at the end register the enums, the two
 * records and the class with the script runtime.
 */
#include "ScriptInterface/ScriptingAPI/Input.h"

#include <cstring>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

// GetTouch copies sizeof(Touch) bytes out of a TouchInfo, so a smaller engine record would be read
// past its end and a larger one would lose its tail. The offsets on the script side are pinned in
// Input.h.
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

// Asks for the count once, then fetches each touch by index. With no touches the result is an
// array of length 0, not null.
System::ArrayOf<Touch>* Input::get_touches()
{
    const int32_t count = get_touchCount();
    auto* touches = System::ArrayOf<Touch>::New(count);
    // Each GetTouch checks its index again, so the touch list must not shrink during this loop; if
    // it did, the call would raise instead of returning a shorter array.
    for (int32_t i = 0; i < count; ++i)
        touches->Data()[i] = GetTouch(i);
    return touches;
}

// The bound function returns its vector through a reference, so a zeroed local is passed in and
// then returned by value. The scroll delta works the same way.
Vector3 Input::get_mousePosition()
{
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

// The parameter is the method's own copy, which gives the bound function the Vector2& it needs
// without touching the caller's value.
void Input::set_compositionCursorPos(Vector2 position)
{
    InternalCall(Input_INTERNAL_set_compositionCursorPos)(position);
}

namespace InputInternalCalls
{
namespace
{
// Mouse button i is key 323 + i; other buttons have no key.
int MouseKey(int32_t button)
{
    // Button 0 gives 323 and button 2 gives 325; -1 and 7 both give 0, the value of KeyCode::None.
    // The range test comes first so that an odd button number cannot land on the code of some
    // unrelated key.
    return button >= 0 && button < kMouseButtonCount ? kMouseButtonKeyCode + button : 0;
}

// Returns the converted text by value. Callers take c_str() from it inside the same expression as
// the engine call, which keeps the text alive until that call returns.
EngineString Text(System::String* text)
{
    return ScriptingStringToStdString(text);
}
}  // namespace

int32_t get_touchCount()
{
    return GetActiveTouchCount();
}

// Accepts indices from 0 up to the count less one: with two touches, 0 and 1 are answered and 2
// raises.
Touch GetTouch(int32_t index)
{
    TouchInfo info;
    // The tests run from left to right, so GetActiveTouch sees only indices within the count. Its
    // own failure raises the same exception, so info is never copied unless the engine reported
    // success.
    if (index < 0 || index >= GetActiveTouchCount() || !GetActiveTouch(index, info))
        RaiseArgumentException("Index out of bounds.");
    Touch touch;
    // Touch and TouchInfo are unrelated types with the same layout, so the record is copied as
    // bytes rather than field by field or through a pointer cast.
    std::memcpy(&touch, &info, sizeof touch);
    return touch;
}

void INTERNAL_get_mousePosition(Vector3& value)
{
    const Vector2f& position = GetInputManager().GetMousePosition();
    // The engine's position is two-dimensional; scripts get a Vector3 whose z is always 0.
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
    // A button without a key is asked about as key 0, so no separate error path is needed for bad
    // numbers; the Down and Up variants do the same.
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

// The code is passed on unchanged, so mouse buttons can be asked for here as well: GetKeyInt(323)
// makes the same query as GetMouseButton(0).
bool GetKeyInt(int32_t key)
{
    return GetInputManager().GetKey(key);
}

bool GetKeyDownInt(int32_t key)
{
    return GetInputManager().GetKeyDown(key);
}

float GetAxis(System::String* axisName)
{
    // The temporary text lasts until GetAxis returns; splitting this line and keeping only the
    // c_str() pointer would leave it dangling.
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
    // The enum's number is what the engine receives, so the values in Input.h have to match what
    // the input manager takes.
    GetInputManager().SetIMECompositionMode(int(mode));
}

System::String* get_compositionString()
{
    // Makes a new managed string from the engine's composition text, read up to its terminating
    // zero.
    return ScriptingStringNew(GetInputManager().GetCompositionString().c_str());
}

void INTERNAL_set_compositionCursorPos(Vector2& value)
{
    GetInputManager().SetCompositionCursorPos(ToEngine(value));
}
}  // namespace InputInternalCalls

// Each of these needs a matching TAVIX_MANAGED_ENUM in Input.h, and the text arguments are the
// assembly-side names, so they have to stay equal to the managed ones.
TAVIX_MANAGED_ENUM_METADATA(TouchPhase, "TavixEngine", "TavixEngine", "TouchPhase");
TAVIX_MANAGED_ENUM_METADATA(KeyCode, "TavixEngine", "TavixEngine", "KeyCode");
TAVIX_MANAGED_ENUM_METADATA(IMECompositionMode, "TavixEngine", "TavixEngine", "IMECompositionMode");

// The member list is the same macro that the struct body in Input.h expands, so the declared
// fields and the registered ones cannot drift apart. The registrations below follow the same
// pattern.
TAVIX_MANAGED_CLASS_REGISTRATION(Touch, "TavixEngine", "TavixEngine", "Touch", TOUCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LocationRecord, "TavixEngine", "TavixEngine", "LocationRecord",
                                 LOCATION_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Input, "TavixEngine", "TavixEngine", "Input", INPUT_MEMBERS);
}  // namespace TavixEngine
