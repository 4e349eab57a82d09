#include "Runtime/GameCode/GUIEventManager.h"

#include "Runtime/GameCode/PlayerLoop.h"

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kNewEventType || event.type == 16)
        return;
    m_Events.push_back(event);
}

GUIEventManager& GetGUIEventManager()
{
    static GUIEventManager s_Manager;
    return s_Manager;
}

void InstallGUIEventClearing()
{
    GetModuleFrameHooks().GUIEventsClear = [] { GetGUIEventManager().ClearEvents(); };
}
