#pragma once
// The immediate-mode GUI's per-pass state: colours, enabled and changed
// flags, the current event, control IDs, hot and keyboard control, nesting
// depth and the clip stack. One instance, made with the GUI manager; every GUI
// operation reads and writes it. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIClip.h"

class GUIWindowManager;

// One control ID a behaviour or window handed out.
struct ControlIDEntry
{
    int32_t hint;
    int32_t id;
    bool keyboardFocusable;
    Rectf rect;  // (-1, -1, -1, -1) until the control reports one
};

// The control IDs and Tab record of one behaviour or window.
struct ObjectGUIState
{
    enum TabState
    {
        kSearchingKeyboardControl = 1,
        kKeyboardControlFound = 2,
        kNextFocusableFound = 3
    };

    // What every pass starts from; the IDs stay.
    void BeginPass();

    int32_t tabState = kSearchingKeyboardControl;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    bool hasKeyboardFocus = false;
    dynamic_array<ControlIDEntry> ids{kMemManager};
    size_t cursor = 0;
};

// Shared by every behaviour and window.
struct GUIIDState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;  // the control holding the mouse
    uint8_t hoverAllowed = 1;
};

// What the manager keeps between passes and lends to the state during one.
struct GUIKeyboardState
{
    int32_t keyboardControl = 0;  // 0: none
    int32_t focusAllowed = 1;
    GUIWindowManager* windowManager = nullptr;  // owned; null until the first window
};

class GUIState
{
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // The record becomes the current event; an owned previous one is freed,
    // and the state owns nothing afterwards.
    void SetEvent(InputEvent* event);
    // Copies the record into the current event.
    void MakeEventCurrent(const InputEvent& event);
    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }

    // Start and end of one behaviour's or window's pass.
    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    void LendKeyboardState(GUIKeyboardState& keyboard);
    void ReturnKeyboardState(GUIKeyboardState& keyboard);

    int32_t keyboardControl = 0;
    GUIWindowManager* windowManager = nullptr;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t focusAllowed = 1;
    ObjectGUIState* objectState = nullptr;
    GUIClipState clipState;
    int32_t mouseUsed = 0;
    GUIIDState* idState = nullptr;
    int32_t guiDepth = 0;  // nesting of passes; 0 outside any

private:
    InputEvent* m_CurrentEvent = nullptr;
    bool m_OwnsEvent = false;
};

// Made by GUIManager::Create; null before and after. Read on every GUI call,
// hence inline.
namespace GUIStateDetail
{
extern GUIState* g_State;
}
inline GUIState& GetGUIState()
{
    return *GUIStateDetail::g_State;
}
inline GUIState* GetGUIStatePtr()
{
    return GUIStateDetail::g_State;
}

// The type a script sees for the event in this state (InputEvent::GetType):
// while the GUI is disabled only repaint, layout and used come through; mouse
// presses and releases, and the pointer events, outside the clip are ignored.
inline int GUIEventTypeSeen(const GUIState& state, const InputEvent& event)
{
    const int type = event.type;
    // Repaint, layout and used come through whatever the state: answered
    // before reading it (every layout control asks in both passes of a frame).
    if (type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed)
        return type;
    if (state.enabled == 0)
        return InputEvent::kIgnore;
    if (!state.clipState.IsMouseInside() &&
        (type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == 9 ||
         type == 10 || type == InputEvent::kRefusedPointerEvent))
        return InputEvent::kIgnore;
    return type;
}
