#include <gtest/gtest.h>

#include "Game/Audio/SoundSwitchCalls.h"

namespace
{
// The progress manager sits above the sounds and fills in their calls from a
// static constructor: linked without it, the first sound would ask an empty
// entry for its switch.
TEST(SoundSwitchCalls, TheProgressFillsEveryEntryAtStartUp)
{
    const Game::Puzzle::SoundSwitchCalls& calls = Game::Puzzle::GetSoundSwitchCalls();
    EXPECT_NE(calls.soundEnabled, nullptr);
    EXPECT_NE(calls.musicEnabled, nullptr);
}
}  // namespace
