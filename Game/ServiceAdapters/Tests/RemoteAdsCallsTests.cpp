#include <gtest/gtest.h>

#include "Game/ServiceAdapters/RemoteAdsCalls.h"

namespace
{
// The file store sits above the adapters and installs their call from a
// static constructor: linked without it, the ads adapter's set-up would ask
// an empty entry.
TEST(RemoteAdsCalls, TheFileStoreFillsTheEntryAtStartUp)
{
    EXPECT_STREQ(Game::Puzzle::g_RemoteAdsCalls.Installer(), "TavixGameServices");
    EXPECT_NE(Game::Puzzle::g_RemoteAdsCalls->adsEnabled, nullptr);
}
}  // namespace
