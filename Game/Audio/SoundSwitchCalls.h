#pragma once
// What the game's sounds ask of the progress above them (Game/Services): the
// player's saved sound and music switches, read from the progress manager's
// save record at each question. ProgressManager.cpp fills these in at
// start-up, and every executable with the sounds links it. Main thread only.

namespace Game::Puzzle
{
struct SoundSwitchCalls
{
    bool (*soundEnabled)();
    bool (*musicEnabled)();
};

SoundSwitchCalls& GetSoundSwitchCalls();
}  // namespace Game::Puzzle
