/*
 * Carries the managed immediate-mode GUI calls over to the engine. Most functions fetch the state
 * with GetGUIState and read or write one of its fields, or convert their arguments and hand them
 * to an engine GUI function. Rects, vectors and colors pass through ToEngine on the way in, and
 * returned rects through FromEngine on the way out. The control calls resolve the style address
 * with Style, which raises a managed exception for null, and convert the script's content just
 * before drawing. A few entries have a fixed result or an empty body, and exist so that their
 * managed callers have something to bind to.
 */
#include "ScriptInterface/ScriptingAPI/IMGUIBindings.h"

#include <bit>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/SystemCopyBuffer.h"
#include "Runtime/GUIWindows/GUIWindows.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIContentFromScript.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine::IMGUIInternalCalls
{
namespace
{
// Script values and engine values must agree in size: the bit_cast in
// GUIClip_INTERNAL_CALL_SetMatrix does not compile otherwise. Equal size does not prove equal
// field order, so a change of layout on either side needs a check of the fields too.
static_assert(sizeof(Rect) == sizeof(Rectf) && sizeof(Matrix4x4) == sizeof(Matrix4x4f) &&
              sizeof(Color) == sizeof(ColorRGBA));

// The engine style of a style argument: its address, which the managed
// caller has already checked.
::GUIStyle& Style(void* style)
{
    // The dereference below relies on the raise not returning to this function.
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    // A void pointer carries no type, so the address has to be that of an engine ::GUIStyle, not
    // of the managed GUIStyle object that the window calls take.
    return *static_cast<::GUIStyle*>(style);
}

// Shared body of the normal and the modal window call, which differ only in the last two flags.
// The callback, the style and the skin go through as managed objects; only the rect and the title
// are converted here.
Rect DoWindow(int32_t id, Rect& clientRect, System::Object* function, GUIContent* title,
              GUIStyle* style, System::Object* skin, bool forceRect, bool modal)
{
    // The reference can point at the engine's shared temporary content, so no other content may be
    // converted between this line and the DoWindow call that uses it.
    const ::GUIContent& content = GUIContentFromScript(title);
    return FromEngine(GUIWindowManager::DoWindow(GetGUIState(), id, ToEngine(clientRect), function,
                                                 content, style, skin, forceRect, modal));
}
}  // namespace

// The color arrives by reference, as the Color& in its binding key says, and is converted into the
// GUI state, so later changes to the script's variable have no effect on it.
void GUI_INTERNAL_set_color(Color& value)
{
    GetGUIState().color = ToEngine(value);
}

void GUI_INTERNAL_set_contentColor(Color& value)
{
    GetGUIState().contentColor = ToEngine(value);
}

void GUI_set_changed(bool value)
{
    // The state keeps this flag as a number, so the bool is written as exactly 1 or 0; enabled and
    // mouseUsed are set the same way.
    GetGUIState().changed = value ? 1 : 0;
}

void GUI_set_enabled(bool value)
{
    GetGUIState().enabled = value ? 1 : 0;
}

namespace
{
// A label whose content takes the full conversion (null, or a temporary
// owning its texts).
[[gnu::noinline]] void DoConvertedLabel(Rect& position, GUIContent* content, ::GUIStyle& style)
{
    // A temporary made by the conversion lives until the end of this full expression, thus through
    // the whole of DoLabel. Keeping a pointer to it for later would leave that pointer dangling.
    GUI::DoLabel(ToEngine(position), ::GUIContent::FromScript(content), style);
}

// The label's drawing apart, so that the events that draw nothing (every
// layout event has each layout label call it) return before it sets up. The
// conversion's call is apart too, so that the common path keeps nothing
// across a call but the drawing's own.
[[gnu::noinline]] void DoScriptLabel(Rect& position, GUIContent* content, void* style)
{
    ::GUIStyle& engineStyle = Style(style);
    ::GUIContent* lent = LendScriptContent(content);
    // Null means that the content could not be lent, which covers a null content object; the
    // slower conversion then takes over. The style has been resolved by now, so a null style
    // raises before any content is converted.
    if (lent == nullptr) [[unlikely]]
        return DoConvertedLabel(position, content, engineStyle);
    // The lent content is used directly, without building a converted copy for this label.
    GUI::DoLabel(ToEngine(position), *lent, engineStyle);
}
}  // namespace

// Three cases: a content on a repaint event is drawn; a content on another event has only its
// style checked; a null content goes on to DoScriptLabel whatever the event is. The null test
// comes first, so the event is not even read for a null content.
void GUI_INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style)
{
    // A label draws only on repaint; other events leave out the content's
    // conversion (but not the warning for a null one).
    if (content != nullptr && GetGUIState().GetCurrentEvent().type != InputEvent::kRepaint)
    {
        // Called for its null check alone, with the result dropped. Without it a null style would
        // raise on repaint but pass unnoticed on the other events.
        Style(style);
        return;
    }
    // Reached on repaint, and on any event when the content is null, so that the conversion can
    // give its warning.
    DoScriptLabel(position, content, style);
}

// There is no early return by event type as in the label call, because a button has to react to
// input events as well as to repaint. C++ does not fix the order in which the arguments are
// evaluated, so nothing may depend on the content being converted before a null style raises.
bool GUI_INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style)
{
    return GUI::DoButton(ToEngine(position), GUIContentFromScript(content), Style(style));
}

// The caller supplies the control id, unlike for a button, so it must have been obtained before
// this call. No on or off state is kept here: value goes in and the result goes back to the
// script.
bool GUI_INTERNAL_CALL_DoToggle(Rect& position, int32_t id, bool value, GUIContent* content,
                                void* style)
{
    return GUI::DoToggle(ToEngine(position), id, value, GUIContentFromScript(content),
                         Style(style));
}

// A constant answer; neither the GUI state nor a setting is consulted.
bool GUI_get_usePageScrollbars()
{
    return true;
}

// Does nothing, but has to exist: the table in InternalCalls.h takes its address for
// GUI.InternalRepaintEditorWindow.
void GUI_InternalRepaintEditorWindow()
{
}

// The script decides whether the rect is forced on layout; the window is never modal on this path.
Rect GUI_INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, System::Object* function,
                                GUIContent* title, GUIStyle* style, System::Object* skin,
                                bool forceRectOnLayout)
{
    return DoWindow(id, clientRect, function, title, style, skin, forceRectOnLayout, false);
}

// A modal window has no force flag in its managed signature, so the rect is always forced.
Rect GUI_INTERNAL_CALL_DoModalWindow(int32_t id, Rect& clientRect, System::Object* function,
                                     GUIContent* title, GUIStyle* style, System::Object* skin)
{
    return DoWindow(id, clientRect, function, title, style, skin, true, true);
}

// Puts a clip on the state's clip stack and has to be matched by one GUIClip_Pop. The current
// event is passed along here, in Pop and in SetMatrix, so all three need an event to be current.
void GUIClip_INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                bool resetOffset)
{
    GUIState& state = GetGUIState();
    state.clipState.Push(state.GetCurrentEvent(), ToEngine(screenRect), ToEngine(scrollOffset),
                         ToEngine(renderOffset), resetOffset);
}

// Undoes the latest push, so calls must nest: after pushing A and then B, the first pop removes B.
void GUIClip_Pop()
{
    GUIState& state = GetGUIState();
    state.clipState.Pop(state.GetCurrentEvent());
}

void GUIClip_INTERNAL_CALL_SetMatrix(Matrix4x4& matrix)
{
    GUIState& state = GetGUIState();
    // bit_cast copies the bytes as they are, with no reordering, so the managed matrix must store
    // its elements in the same order as Matrix4x4f.
    state.clipState.SetMatrix(state.GetCurrentEvent(), std::bit_cast<Matrix4x4f>(matrix));
}

Rect GUILayoutUtility_Internal_GetWindowRect(int32_t windowID)
{
    return FromEngine(GUILayoutUtility::GetWindowRect(windowID));
}

// The window is named by its id alone, the same id that was given to the window call; the rect is
// converted and passed on without being checked here.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect)
{
    GUILayoutUtility::MoveWindow(windowID, ToEngine(rect));
}

// The managed signature takes a FocusType enum, which arrives here as its int32 value.
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    return ::GUIUtility::GetControlID(hint, focusType);
}

// Differs from GUIUtility_GetControlID in that it passes a rect along and asks about the next id.
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType,
                                                            Rect& rect)
{
    return ::GUIUtility::GetNextControlID(hint, focusType, ToEngine(rect));
}

// The hot control sits in the id state that the GUI state points to, while the keyboard control is
// a field of the GUI state itself. The pointer is followed as it is, so an id state must be set.
int32_t GUIUtility_Internal_GetHotControl()
{
    return GetGUIState().idState->hotControl;
}

void GUIUtility_Internal_SetHotControl(int32_t value)
{
    GetGUIState().idState->hotControl = value;
}

int32_t GUIUtility_get_keyboardControl()
{
    return GetGUIState().keyboardControl;
}

void GUIUtility_set_keyboardControl(int32_t value)
{
    GetGUIState().keyboardControl = value;
}

// Builds a new managed string from the engine's text on each call; the size is passed with the
// pointer, so the length does not have to be found by scanning.
System::String* GUIUtility_get_systemCopyBuffer()
{
    const EngineString text = SystemCopyBuffer::Get();
    return System::String::New(text.c_str(), text.size());
}

void GUIUtility_set_systemCopyBuffer(System::String* value)
{
    // A null string is treated as empty text, so assigning null from a script empties the buffer
    // instead of raising.
    const std::string text = value != nullptr ? ToUTF8(value) : std::string();
    SystemCopyBuffer::Set(EngineString(text.c_str(), text.size()));
}

// Turns the id of built-in skin 0 into an object and hands back the managed object cached on it.
// Nothing is created here, so the caller has to be ready for null.
System::Object* GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    ::Object* skin = ::Object::IDToPointer(GetBuiltinSkin(0));
    // The id may not lead to an object; without this test the call below would go through a null
    // pointer.
    if (skin == nullptr)
        return nullptr;
    return reinterpret_cast<System::Object*>(skin->GetCachedScriptingObject());
}

// Empty on purpose of binding only: a script that calls it simply carries on after the call.
void GUIUtility_Internal_ExitGUI()
{
}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    // Read straight from the state; this function neither raises nor lowers the depth.
    return GetGUIState().guiDepth;
}

void GUIUtility_set_mouseUsed(bool value)
{
    GetGUIState().mouseUsed = value ? 1 : 0;
}
}  // namespace TavixEngine::IMGUIInternalCalls
