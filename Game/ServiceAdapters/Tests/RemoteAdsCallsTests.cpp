#include <gtest/gtest.h>

#include "Game/ServiceAdapters/RemoteAdsCalls.h"

namespace
{
// The file store sits above the adapters and fills in their call from a
// static constructor: linked without it, the ads adapter's set-up would ask
// an empty entry.
TEST(RemoteAdsCalls, TheFileStoreFillsTheEntryAtStartUp)
{
    EXPECT_NE(Game::Puzzle::GetRemoteAdsCalls().adsEnabled, nullptr);
}
}  // namespace
