#pragma once
// Control IDs, Tab order and the controls the engine draws itself. A control
// asks for an ID every time its pass runs; the same sequence of calls gets the
// same IDs in every event and frame. Main thread only.

#include <cstdint>

#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"

class GUIStyle;
struct GUIContent;
struct ObjectGUIState;

namespace GUIUtility
{
// Focus types: 0 neither, 1 keyboard, 2 passive; 1 and above 2 take Tab focus.
int32_t GetControlID(int32_t hint, int32_t focusType);
// The same; a keyboard-focusable control also stores its rectangle.
int32_t GetNextControlID(int32_t hint, int32_t focusType, const Rectf& rect);
}  // namespace GUIUtility

// The control Tab moves to from the keyboard control, among the objects in
// order (0: none).
int32_t GetNextKeyboardControl(const dynamic_array<ObjectGUIState*>& objects, bool forward);

namespace GUI
{
// The engine's button (not keyboard-focusable): true when it fired.
bool DoButton(const Rectf& rect, const GUIContent& content, GUIStyle& style);
// The toggle's new value.
bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const GUIContent& content,
              GUIStyle& style);
void DoLabel(const Rectf& rect, const GUIContent& content, GUIStyle& style);
}  // namespace GUI
