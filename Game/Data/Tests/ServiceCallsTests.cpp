#include <gtest/gtest.h>

#include "Game/Data/ServiceCalls.h"

using namespace Game::Data;

namespace
{
// The services sit above the data and install their calls from a static
// constructor, every entry filled (the install checks it): linked without
// them, the first store, progress, score, screen or achievement question of
// the data would stop on the uninstalled table.
TEST(ServiceCalls, TheServicesFillEveryEntryAtStartUp)
{
    EXPECT_STREQ(Game::Data::g_ServiceCalls.Installer(), "TavixGameServices");
}
}  // namespace
