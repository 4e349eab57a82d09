/*
 * Sets up and tears down the state shared by all immediate-mode GUI passes. BeginOnGUI points it
 * at one behaviour's or window's control records and resets the colours and flags; EndOnGUI
 * detaches them again, so the two calls must pair up. Keyboard focus and the window manager are
 * moved in by LendKeyboardState and moved back out by ReturnKeyboardState.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/IMGUI/GUIWindowCalls.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

void ObjectGUIState::BeginPass()
{
    tabState = kSearchingKeyboardControl;
    firstFocusable = lastFocusable = previousFocusable = nextFocusable = -1;
    hasKeyboardFocus = false;
    cursor = 0;
}

constinit CallTable<GUIWindowCalls> g_GUIWindowCalls{"GUIWindowCalls",
                                                     CallTableEntries::kAllRequired};

GUIState::GUIState()
{
    m_CurrentEvent = TAVIX_NEW(InputEvent, kMemManager)();
    m_OwnsEvent = true;
}

GUIState::~GUIState()
{
    if (m_OwnsEvent)
        TAVIX_DELETE(m_CurrentEvent, kMemManager);
    if (windowManager != nullptr)
        g_GUIWindowCalls.Filled().deleteManager(windowManager);
}

void GUIState::SetEvent(InputEvent* event)
{
    // Passing the event already held must not free it, since it stays current.
    if (m_OwnsEvent && event != m_CurrentEvent)
        TAVIX_DELETE(m_CurrentEvent, kMemManager);
    m_CurrentEvent = event;
    m_OwnsEvent = false;
}

void GUIState::MakeEventCurrent(const InputEvent& event)
{
    // The managed master event becomes current, and its record the state's.
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // Without the managed method, the event already held is simply overwritten below. With it, the
    // call comes first, because the copy must land in the record that is current afterwards.
    if (common != nullptr && common->makeMasterEventCurrent != nullptr)
    {
        ScriptingInvocationNoArgs invocation(common->makeMasterEventCurrent);
        invocation.Invoke();
    }
    *m_CurrentEvent = event;
}

void GUIState::BeginOnGUI(ObjectGUIState& state)
{
    objectState = &state;
    color = backgroundColor = contentColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = 0;
    depth = 1;
    state.BeginPass();
    ++guiDepth;
}

void GUIState::EndOnGUI()
{
    objectState = nullptr;
    --guiDepth;
}

void GUIState::LendKeyboardState(GUIKeyboardState& keyboard)
{
    keyboardControl = keyboard.keyboardControl;
    focusAllowed = keyboard.focusAllowed;
    windowManager = keyboard.windowManager;
    // Clearing the lender's pointer keeps a single owner, as the destructor deletes whatever
    // manager the state still holds.
    keyboard.windowManager = nullptr;
}

void GUIState::ReturnKeyboardState(GUIKeyboardState& keyboard)
{
    keyboard.keyboardControl = keyboardControl;
    keyboard.focusAllowed = focusAllowed;
    keyboard.windowManager = windowManager;
    windowManager = nullptr;
}
