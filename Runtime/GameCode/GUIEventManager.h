#pragma once
// The immediate-mode GUI's queue of input events: the front end queues mouse
// and touch events, the GUI takes them in the frame, and the frame's end
// empties the queue. Main thread only.

#include <vector>

#include "Runtime/GameCode/InputEvent.h"

class GUIEventManager
{
public:
    // Appends a copy; events of types 11 (new event) and 16 are dropped.
    void QueueEvent(const InputEvent& event);
    const std::vector<InputEvent>& GetQueuedEvents() const { return m_Events; }
    void ClearEvents() { m_Events.clear(); }

private:
    std::vector<InputEvent> m_Events;
};

GUIEventManager& GetGUIEventManager();
// Makes the player loop empty the queue at the end of each frame.
void InstallGUIEventClearing();
