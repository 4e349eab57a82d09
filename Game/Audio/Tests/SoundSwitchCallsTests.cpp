#include <gtest/gtest.h>

#include "Game/Audio/SoundSwitchCalls.h"

using namespace Game::Audio;

namespace
{
// The progress manager sits above the sounds and installs their calls from a
// static constructor: linked without it, the first sound would ask an empty
// entry for its switch.
TEST(SoundSwitchCalls, TheProgressFillsEveryEntryAtStartUp)
{
    using Game::Audio::g_SoundSwitchCalls;
    EXPECT_STREQ(g_SoundSwitchCalls.Installer(), "TavixGameServices");
    const Game::Audio::SoundSwitchCalls& calls = g_SoundSwitchCalls.Get();
    EXPECT_NE(calls.soundEnabled, nullptr);
    EXPECT_NE(calls.musicEnabled, nullptr);
}
}  // namespace
