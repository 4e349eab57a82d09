#pragma once
// For tests of scripts that draw buttons with the immediate-mode GUI: the GUI
// manager made for the test's scope when there is none, clicks (a mouse down
// and up at a point, in GUI points from the top left) through it, and the
// plain skin, current skin and queued events forgotten at the end.

#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"

class ScopedGUIClicks
{
public:
    ScopedGUIClicks() : m_OwnsGUI(GetGUIManagerPtr() == nullptr)
    {
        if (m_OwnsGUI)
            GUIManager::Create();
    }
    ~ScopedGUIClicks()
    {
        if (TavixEngine::Object::op_Implicit(TavixEngine::GUI::s_PlainSkin))
            TavixEngine::Object::DestroyImmediate(TavixEngine::GUI::s_PlainSkin);
        TavixEngine::GUI::s_PlainSkin = nullptr;
        TavixEngine::GUISkin::current = nullptr;
        GetGUIEventManager().ClearEvents();
        if (m_OwnsGUI)
            GUIManager::Destroy();
    }
    ScopedGUIClicks(const ScopedGUIClicks&) = delete;
    ScopedGUIClicks& operator=(const ScopedGUIClicks&) = delete;

    static void Click(float x, float y)
    {
        for (int type : {InputEvent::kMouseDown, InputEvent::kMouseUp})
        {
            InputEvent event;
            event.type = type;
            event.mousePosition = Vector2f(x, y);
            GetGUIManager().DoGUIEvent(event, true);
        }
    }

private:
    bool m_OwnsGUI;
};
