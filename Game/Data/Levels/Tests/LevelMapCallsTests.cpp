#include <gtest/gtest.h>

#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Map/LevelMapNode.h"

using namespace Game::Data;
using namespace Game::Map;

namespace
{
using Game::Map::LevelMapNode;

// The map sits above the data and installs their calls from a static
// constructor, every entry filled (the install checks it): linked without it,
// the first map question of a group view, a level condition or a transition
// would stop on the uninstalled table.
TEST(LevelMapCalls, TheMapFillsEveryEntryAtStartUp)
{
    EXPECT_STREQ(Game::Data::g_LevelMapCalls.Installer(), "TavixGameMap");
}

// The group view's button field is typed by the class the calls name, which
// stored type trees spell out: it must be the map's button class itself.
TEST(LevelMapCalls, TheButtonTypeIsTheMapsButtonClass)
{
    ASSERT_NE(LevelMapNode::GetScriptingClassStatic(), nullptr);
    EXPECT_EQ(ScriptingClassOfType<LevelMapNode*>(), LevelMapNode::GetScriptingClassStatic());
}
}  // namespace
