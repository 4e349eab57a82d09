#pragma once
// The immediate-mode GUI's queue of input events: the front end queues mouse
// and touch events, the GUI takes them in the frame (removing those its
// controls used), scripts pop the rest, and the frame's end empties the queue.
// One instance per process, made by the runtime's start-up. Main thread only.

#include <cstddef>
#include <deque>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GameCode/InputEvent.h"

class GUIEventManager
{
public:
    // Appends a copy; events of types 11 (ignore) and 16 are dropped.
    void QueueEvent(const InputEvent& event);
    // Copies the front event into event and removes it; false, leaving event
    // as it was, when the queue is empty.
    bool PopEvent(InputEvent& event);
    void ClearEvents() { m_Events.clear(); }

    size_t GetEventCount() const { return m_Events.size(); }
    // 0 is the front.
    const InputEvent& GetEvent(size_t index) const { return m_Events[index]; }
    // The later events move up.
    void RemoveEvent(size_t index);

private:
    std::deque<InputEvent, stl_allocator<InputEvent, kMemManager>> m_Events;
};

GUIEventManager& GetGUIEventManager();
// Makes the player loop empty the queue at the end of each frame.
void InstallGUIEventClearing();
