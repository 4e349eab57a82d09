#pragma once
// What the game's sounds ask of the progress above them (Game/Services): the
// player's saved sound and music switches, read from the progress manager's
// save record at each question. ProgressManager.cpp (TavixGameServices)
// installs them at start-up, and every executable with the sounds links it.
// Main thread only.

#include "Foundation/CallTable/CallTable.h"

namespace Game::Audio
{
struct SoundSwitchCalls
{
    bool (*soundEnabled)();
    bool (*musicEnabled)();
};

extern constinit CallTable<SoundSwitchCalls> g_SoundSwitchCalls;
}  // namespace Game::Audio
