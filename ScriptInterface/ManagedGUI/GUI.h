#pragma once
// TavixEngine.GUI: the immediate-mode controls a script calls from OnGUI, one
// call per control and event (labels, boxes, buttons, repeat buttons,
// toggles, groups and windows), the current skin and the global colours and
// flags; TavixEngine.GUIClip, the clip stack those controls push. Every call
// handles the current event for its control and draws it during the repaint.

#include <cstdint>

#include "Kits/ClassLibrary/GenericStack.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class GUIContent;
class GUISkin;
class GUIStyle;
class Texture;

#define GUI_CLIP_MEMBERS(X) X(Methods, Push, Pop, SetMatrix)

class GUIClip : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIClip, System::Object)

    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    static void SetMatrix(Matrix4x4 matrix);

    TAVIX_MANAGED_MEMBERS(GUI_CLIP_MEMBERS)
};

#define SCROLL_VIEW_STATE_MEMBERS(X)                                                               \
    X(Field, Rect, position, kScriptingFieldPublic)                                                \
    X(Field, Rect, visibleRect, kScriptingFieldPublic)                                             \
    X(Field, Rect, viewRect, kScriptingFieldPublic)                                                \
    X(Field, Vector2, scrollPosition, kScriptingFieldPublic)                                       \
    X(Field, bool, apply, kScriptingFieldPublic)

// One scroll view's state, kept per control ID: the wheel's scroll carries
// into the next BeginScrollView through apply.
class ScrollViewState : public System::Object
{
    TAVIX_MANAGED_CLASS(ScrollViewState, System::Object)

    TAVIX_MANAGED_MEMBERS(SCROLL_VIEW_STATE_MEMBERS)
};

#define GUI_MEMBERS(X)                                                                             \
    X(StaticInline, float, s_ScrollStepSize, kScriptingFieldPrivate)                               \
    X(StaticInline, int32_t, s_HotTextField, kScriptingFieldPrivate)                               \
    X(StaticInline, int32_t, s_BoxHash, kScriptingFieldPrivate)                                    \
    X(StaticInline, int32_t, s_RepeatButtonHash, kScriptingFieldPrivate)                           \
    X(StaticInline, int32_t, s_ToggleHash, kScriptingFieldPrivate)                                 \
    X(StaticInline, int32_t, s_SliderHash, kScriptingFieldPrivate)                                 \
    X(StaticInline, int32_t, s_BeginGroupHash, kScriptingFieldPrivate)                             \
    X(StaticInline, int32_t, s_ScrollviewHash, kScriptingFieldPrivate)                             \
    X(StaticInline, int32_t, s_ScrollControlID, kScriptingFieldPrivate)                            \
    X(StaticInline, int32_t, s_ScrollTroughSide, kScriptingFieldPrivate)                           \
    X(StaticInline, GUISkin*, s_Skin, kScriptingFieldPrivate)                                      \
    X(StaticInline, System::Collections::Stack*, s_ScrollViewStates, kScriptingFieldPrivate)       \
    X(StaticInline, GUISkin*, s_PlainSkin, kScriptingFieldPrivate)                                 \
    X(ClassInitializer, &GUI::cctor)                                                               \
    X(Methods, get_skin, set_skin, CallWindowDelegate)

class GUI : public System::Object
{
    TAVIX_MANAGED_CLASS(GUI, System::Object)

#define WINDOW_FUNCTION_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class WindowFunction final : public System::TypedDelegate<WindowFunction, void(int32_t)>
    {
        TAVIX_MANAGED_CLASS(WindowFunction, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(WINDOW_FUNCTION_MEMBERS)
    };

    // The scroll step, the hot text field and the control-kind hints.
    static void cctor();

    static GUISkin* get_skin()
    {
        GUIUtility::CheckOnGUI();
        return s_Skin;
    }
    // Null or destroyed: the default skin (without one, a plain skin made
    // once). The skin becomes current.
    static void set_skin(GUISkin* value);
    static void set_color(Color value);
    static void set_contentColor(Color value);
    static void set_changed(bool value);
    static void set_enabled(bool value);
    static void set_matrix(Matrix4x4 value);

    static void Label(Rect position, System::String* text);
    static void Label(Rect position, System::String* text, GUIStyle* style);
    // Inline: every layout label ends in it.
    static void Label(Rect position, GUIContent* content, GUIStyle* style)
    {
        if (style == nullptr)
            RaiseNullReferenceForObject(nullptr);
        InternalCall(GUI_INTERNAL_CALL_DoLabel)(position, content, style->m_Ptr);
    }
    // Draws during the repaint only.
    static void Box(Rect position, System::String* text);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    // True in the event that clicked it.
    static bool Button(Rect position, System::String* text);
    static bool Button(Rect position, GUIContent* content);
    static bool Button(Rect position, System::String* text, GUIStyle* style);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    // True while held with the pointer over it, and when released over it.
    static bool RepeatButton(Rect position, GUIContent* content, GUIStyle* style,
                             int32_t focusType);
    // The new value.
    static bool Toggle(Rect position, bool value, System::String* text);
    static bool Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style);
    // The value a drag, a click or a held press leaves.
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                  GUIStyle* slider, GUIStyle* thumb);
    static float Slider(Rect position, float value, float size, float start, float end,
                        GUIStyle* slider, GUIStyle* thumb, bool horizontal, int32_t id);
    // A slider between a decrement and an increment arrow; the arrows step
    // by the scroll step size, at once, then from 250 ms on every 30 ms.
    static float Scrollbar(Rect position, float value, float size, float leftValue,
                           float rightValue, GUIStyle* slider, GUIStyle* thumb,
                           GUIStyle* leftButton, GUIStyle* rightButton, bool horizontal);
    // The thumb and arrow styles found by name in the skin, after the style's.
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                     float rightValue, GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                   float bottomValue, GUIStyle* style);
    // A clipped viewport over viewRect with scrollbars where it is larger;
    // the new scroll position.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                   bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    // The wheel scrolls by 20 a unit inside the view.
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    // The touch text field: a press opens the on-screen keyboard, whose text
    // the field takes while it is open. A maximum length of 0 or more cuts the
    // text; a secure text draws as the mask character.
    static void TextField(Rect position, int32_t id, GUIContent* content, bool multiline,
                          int32_t maxLength, GUIStyle* style, System::String* secureText,
                          char16_t maskChar);
    // A clip of its own for what follows, until EndGroup.
    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void EndGroup();

    // Windows: declared here, their functions called later by the engine.
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* function, System::String* text);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title,
                       GUIStyle* style);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* function,
                            System::String* text);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* function,
                            System::String* text, GUIStyle* style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title,
                         GUIStyle* style, GUISkin* skin, bool forceRectOnLayout);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowFunction* function,
                              GUIContent* title, GUIStyle* style, GUISkin* skin);
    // The engine's call of one window's function.
    static void CallWindowDelegate(WindowFunction* function, int32_t id, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);

    static inline System::DateTime s_NextScrollStepTime;
    TAVIX_MANAGED_MEMBERS(GUI_MEMBERS)

private:
    static void EnsureInitialized();
};
}  // namespace TavixEngine
