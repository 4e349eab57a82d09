#include "Classes/PlayerRunLoop.h"

#include <cstring>

#include "Classes/TavixAppController.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"

namespace
{
const char* const kLifeCycleEvents[] = {"resign",     "activate",  "background",
                                        "foreground", "terminate", "quit"};

// False when the application has ended.
bool Deliver(TavixAppController& controller, const std::string& name)
{
    if (name == "resign")
        controller.WillResignActive();
    else if (name == "activate")
        controller.DidBecomeActive();
    else if (name == "background")
        controller.DidEnterBackground();
    else if (name == "foreground")
        controller.WillEnterForeground();
    else if (name == "terminate")
    {
        controller.WillTerminate();
        return false;
    }
    else if (name == "quit")
    {
        // The user closes the application: it goes inactive, to the
        // background, and ends.
        controller.WillResignActive();
        controller.DidEnterBackground();
        controller.WillTerminate();
        return false;
    }
    return true;
}
}  // namespace

bool IsLifeCycleEvent(const char* name)
{
    for (const char* event : kLifeCycleEvents)
        if (std::strcmp(event, name) == 0)
            return true;
    return false;
}

RunLoopEnd RunApplicationLoop(TavixAppController& controller,
                              const std::vector<HostScriptEvent>& events, int64_t frameLimit)
{
    size_t next = 0;
    std::vector<std::string> windowEvents;
    for (;;)
    {
        HostRunMainThreadTasks();
        windowEvents.clear();
        HostPollWindowEvents(windowEvents);
        for (const std::string& name : windowEvents)
            if (!Deliver(controller, name))
                return RunLoopEnd::kTerminated;
        DisplayLink* link = controller.GetDisplayLink();
        const long long ticks = link != nullptr ? link->Ticks() : 0;
        for (; next < events.size() && events[next].frame <= ticks; ++next)
            if (!Deliver(controller, events[next].name))
                return RunLoopEnd::kTerminated;
        if (frameLimit >= 0 && ticks >= frameLimit)
            return RunLoopEnd::kFramesDone;
        if (link != nullptr && link->WaitForTick())
            controller.RepaintDisplayLink();
    }
}
