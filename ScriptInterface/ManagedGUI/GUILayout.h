#pragma once
// Automatic layout: TavixEngine.GUILayout, the script-facing calls that place
// controls without rectangles, and TavixEngine.GUILayoutUtility, which keeps
// one layout tree per owner and per window for the life of the program. During
// the layout event each call records an entry; after it the tree is sized;
// every later event of the pass takes the recorded rectangles in order.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericStack.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayoutEntries.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"

namespace TavixEngine
{
class GUIContent;
class GUIStyle;

#define LAYOUT_CACHE_MEMBERS(X)                                                                    \
    /* The trees are the layout's own (their groups are made again at the next */                  \
    /* layout event): no field leads a script to them. */                                          \
    X(Field, GUILayoutGroup*, topLevel, kScriptingFieldPrivate)                                    \
    X(Field, System::Collections::Stack*, layoutGroups, kScriptingFieldPrivate)                    \
    X(Field, GUILayoutGroup*, windows, kScriptingFieldPrivate)                                     \
    X(Constructor)

// One layout tree: its top-level group, the open groups (innermost on top)
// and the areas' and windows' groups.
class LayoutCache : public System::Object
{
    TAVIX_MANAGED_CLASS(LayoutCache, System::Object)

    void ctor();

    TAVIX_MANAGED_MEMBERS(LAYOUT_CACHE_MEMBERS)
};

#define GUI_LAYOUT_UTILITY_MEMBERS(X)                                                              \
    X(StaticInline, Caches*, s_StoredLayouts, kScriptingFieldPrivate)                              \
    X(StaticInline, Caches*, s_StoredWindows, kScriptingFieldPrivate)                              \
    X(StaticInline, LayoutCache*, current, kScriptingFieldPrivate)                                 \
    X(StaticInline, Rect, kDummyRect, kScriptingFieldPrivate)                                      \
    X(StaticInline, GUIStyle*, s_SpaceStyle, kScriptingFieldPrivate)                               \
    X(ClassInitializer, &GUILayoutUtility::cctor)                                                  \
    X(Methods, BeginLayoutPass, BeginWindow, Layout, get_spaceStyle)

class GUILayoutUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(GUILayoutUtility, System::Object)

    using Caches = System::Collections::Generic::Dictionary<int32_t, LayoutCache*>;

    static void cctor();

    static LayoutCache* SelectLayoutCache(int32_t instanceID, bool isWindow);
    static void BeginLayoutPass(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options);
    // Sizes the current tree: an owner's to the screen, a window's to its window.
    static void Layout();
    static void LayoutFreeGroups(GUILayoutGroup* group);
    static void LayoutOneGroup(GUILayoutGroup* group);
    static Rect GetWindowRect(int32_t windowID);
    static void MoveWindow(int32_t windowID, Rect rect);
    // System.ArgumentException for a type that is not a group.
    static GUILayoutGroup* CreateGroup(System::Type* type);
    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options,
                                            System::Type* type);
    static void EndLayoutGroup();
    static GUILayoutGroup* BeginLayoutArea(GUIStyle* style, System::Type* type);
    // The layout rectangle of a control: (0, 0, 1, 1) while recording. Every
    // layout control asks for one, hence inline; the layout event's entry is
    // made out of line.
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
    {
        GUIUtility::CheckOnGUI();
        return GetRectInPass(content, style, options);
    }
    // GetRect after its GUI-pass check: for the layout controls, whose skin
    // getter has just made the same check (nothing in between changes the GUI
    // depth).
    static Rect GetRectInPass(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
    {
        EnsureInitialized();
        const int32_t eventType = CurrentEventType();
        if (eventType == kLayoutEventType)
            RecordMeasuredEntry(content, style, options);
        else if (eventType != kUsedEventType)
            return current->topLevel->GetNext()->rect;
        return kDummyRect;
    }
    static Rect GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options);
    static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                        GUIStyle* style, GUILayoutOptions* options);
    // Spaces are told apart by this style; made on first use.
    static GUIStyle* get_spaceStyle();

    TAVIX_MANAGED_MEMBERS(GUI_LAYOUT_UTILITY_MEMBERS)

    static void EnsureInitialized()
    {
        ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    }
    // The current event's type, read as Event.type reads it: through its
    // internal call. No current event raises the null-reference error.
    static int32_t CurrentEventType()
    {
        Event* event = Event::get_current();
        if (event == nullptr) [[unlikely]]
            RaiseNullReferenceForObject(nullptr);
        return InternalCall(Event_get_type)(event);
    }

private:
    static constexpr int32_t kLayoutEventType = 8;
    static constexpr int32_t kUsedEventType = 12;

    // The layout event's entry of a control: measured, or sized later when its
    // height depends on its width.
    [[gnu::noinline]] static void RecordMeasuredEntry(GUIContent* content, GUIStyle* style,
                                                      GUILayoutOptions* options);
};

#define LAYOUT_WINDOW_FUNCTION_MEMBERS(X)                                                          \
    X(Field, GUI::WindowFunction*, m_Func, kScriptingFieldPrivate)                                 \
    X(Field, Rect, m_Rect, kScriptingFieldPrivate)                                                 \
    X(Field, GUILayoutOptions*, m_Options, kScriptingFieldPrivate)                                 \
    X(Field, GUIStyle*, m_Style, kScriptingFieldPrivate)                                           \
    X(Method, DoWindow)

// The window function a layout window gives the window manager: it opens the
// window's tree before the script's function runs.
class LayoutWindowFunction : public System::Object
{
    TAVIX_MANAGED_CLASS(LayoutWindowFunction, System::Object)

    void ctor(GUI::WindowFunction* function, Rect rect, GUIContent* title,
              GUILayoutOptions* options, GUIStyle* style);
    void DoWindow(int32_t windowID);

    TAVIX_MANAGED_MEMBERS(LAYOUT_WINDOW_FUNCTION_MEMBERS)
};

class GUILayout : public System::Object
{
    TAVIX_MANAGED_CLASS(GUILayout, System::Object)

    static void Label(System::String* text, GUILayoutOptions* options);
    static bool Button(System::String* text, GUILayoutOptions* options);
    static bool Toggle(bool value, System::String* text, GUILayoutOptions* options);
    // Measured for a sample text in the slider style.
    static float HorizontalSlider(float value, float leftValue, float rightValue,
                                  GUILayoutOptions* options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions* options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                   GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutOptions* options);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    // The touch text field measured with the text being composed while it
    // has the keyboard; the field's text.
    static System::String* TextField(System::String* text, GUILayoutOptions* options);
    static System::String* TextField(System::String* text, GUIStyle* style,
                                     GUILayoutOptions* options);
    static System::String* TextArea(System::String* text, GUILayoutOptions* options);
    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutOptions* options);
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions* options);
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void EndVertical();
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void EndArea();
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* function,
                       System::String* text, GUILayoutOptions* options);
    static Rect DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction* function,
                         GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    static GUILayoutOption* MinWidth(float minWidth);
    static GUILayoutOption* MinHeight(float minHeight);
    static GUILayoutOption* ExpandWidth(bool expand);
    static GUILayoutOption* ExpandHeight(bool expand);
};
}  // namespace TavixEngine
