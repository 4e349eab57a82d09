#include <gtest/gtest.h>

#include "Game/ServiceAdapters/RemoteAdsCalls.h"

using namespace Game::ServiceAdapters;

namespace
{
// The file store sits above the adapters and installs their call from a
// static constructor: linked without it, the ads adapter's set-up would ask
// an empty entry.
TEST(RemoteAdsCalls, TheFileStoreFillsTheEntryAtStartUp)
{
    EXPECT_STREQ(Game::ServiceAdapters::g_RemoteAdsCalls.Installer(), "TavixGameServices");
    EXPECT_NE(Game::ServiceAdapters::g_RemoteAdsCalls->adsEnabled, nullptr);
}
}  // namespace
