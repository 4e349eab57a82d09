#pragma once
// The internal calls of the managed immediate-mode GUI's static classes
// (TavixEngine.GUI, GUIUtility, GUIClip and GUILayoutUtility): each works on
// the one GUI state. Styles come as the engine style's address, contents as
// the managed object, converted into the engine's shared temporary content.

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class GUIContent;
class GUIStyle;

namespace IMGUIInternalCalls
{
// TavixEngine.GUI
void GUI_INTERNAL_set_color(Color& value);
void GUI_INTERNAL_set_contentColor(Color& value);
void GUI_set_changed(bool value);
void GUI_set_enabled(bool value);
void GUI_INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style);
bool GUI_INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style);
bool GUI_INTERNAL_CALL_DoToggle(Rect& position, int32_t id, bool value, GUIContent* content,
                                void* style);
bool GUI_get_usePageScrollbars();
void GUI_InternalRepaintEditorWindow();
Rect GUI_INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, System::Object* function,
                                GUIContent* title, GUIStyle* style, System::Object* skin,
                                bool forceRectOnLayout);
Rect GUI_INTERNAL_CALL_DoModalWindow(int32_t id, Rect& clientRect, System::Object* function,
                                     GUIContent* title, GUIStyle* style, System::Object* skin);

// TavixEngine.GUIClip
void GUIClip_INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                bool resetOffset);
void GUIClip_Pop();
void GUIClip_INTERNAL_CALL_SetMatrix(Matrix4x4& matrix);

// TavixEngine.GUILayoutUtility
Rect GUILayoutUtility_Internal_GetWindowRect(int32_t windowID);
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect);

// TavixEngine.GUIUtility
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType);
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType,
                                                            Rect& rect);
int32_t GUIUtility_Internal_GetHotControl();
void GUIUtility_Internal_SetHotControl(int32_t value);
int32_t GUIUtility_get_keyboardControl();
void GUIUtility_set_keyboardControl(int32_t value);
// The engine's copy buffer, not the desktop's clipboard.
System::String* GUIUtility_get_systemCopyBuffer();
void GUIUtility_set_systemCopyBuffer(System::String* value);
// The built-in skin's managed object once it has one, else null; the mode is
// not read.
System::Object* GUIUtility_Internal_GetDefaultSkin(int32_t skinMode);
void GUIUtility_Internal_ExitGUI();
int32_t GUIUtility_Internal_GetGUIDepth();
void GUIUtility_set_mouseUsed(bool value);
}  // namespace IMGUIInternalCalls
}  // namespace TavixEngine
