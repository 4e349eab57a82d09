#pragma once
// The player's main loop: runs the main-thread tasks, delivers the input
// script's events when their frame has come, ends the application when a
// termination signal has arrived, and waits for the display link's ticks, each
// of which runs a frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostInputScript.h"

class TavixAppController;
struct LaunchOptions;

// Whether an input script's event is known and its arguments fit; error says
// why not ("unknown event 'x'", "'down' takes ID X Y").
bool CheckInputScriptEvent(const HostScriptEvent& event, std::string& error);

// The notifications an input script launches the application with
// (launch-local-notification, launch-remote-notification; the last of each
// counts), read before launching ends whatever their frame.
LaunchOptions LaunchOptionsFromInputScript(const std::vector<HostScriptEvent>& events);

enum class RunLoopEnd
{
    kFramesDone,  // the display link ticked frameLimit times
    kTerminated,  // the application was ended or ended itself (the engine is down)
};

// Events stamped frame F arrive once F ticks have passed. frameLimit < 0: no
// limit. afterFrame, when given, runs after each frame.
RunLoopEnd RunApplicationLoop(TavixAppController& controller,
                              const std::vector<HostScriptEvent>& events, int64_t frameLimit,
                              const std::function<void()>& afterFrame = {});
