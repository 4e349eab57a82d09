#pragma once
// The player's main loop: runs the main-thread tasks, delivers the input
// script's events when their frame has come, and waits for the display link's
// ticks, each of which runs a frame.

#include <cstdint>
#include <vector>

#include "Platform/Host/HostInputScript.h"

class TavixAppController;

// The life-cycle events an input script may hold.
bool IsLifeCycleEvent(const char* name);

enum class RunLoopEnd
{
    kFramesDone,  // the display link ticked frameLimit times
    kTerminated,  // the application was ended (the engine is already down)
};

// Events stamped frame F arrive once F ticks have passed. frameLimit < 0: no
// limit.
RunLoopEnd RunApplicationLoop(TavixAppController& controller,
                              const std::vector<HostScriptEvent>& events, int64_t frameLimit);
