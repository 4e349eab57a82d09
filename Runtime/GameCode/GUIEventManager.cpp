/*
 * Keeps input events in arrival order in one process-wide deque, read from the front or by index
 * and emptied by a frame step.
 */
#include "Runtime/GameCode/GUIEventManager.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GameCode/FrameSteps.h"

namespace
{
StaticObjectHolder<GUIEventManager> s_GUIEventManager("GUIEventManager", "", kMemManager,
                                                      kStaticCreateInInitializePass);
}  // namespace

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kRefusedPointerEvent)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(size_t index)
{
    TAVIX_ASSERT(index < m_Events.size());
    // With three events, removing 1 puts the old 2 at 1, so a loop over the queue must not advance
    // after a removal.
    m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(index));
}

GUIEventManager& GetGUIEventManager()
{
    return s_GUIEventManager.Get();
}

void InstallGUIEventClearing()
{
    // Capturing nothing, the lambda converts to a plain function pointer; it fetches the manager
    // at each run, not at installation.
    InstallFrameStep(FrameStep::GUIEventsClear, "TavixGameCode",
                     [] { GetGUIEventManager().ClearEvents(); });
}
