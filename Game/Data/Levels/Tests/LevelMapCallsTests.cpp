#include <gtest/gtest.h>

#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Map/LevelMapNode.h"

namespace
{
using Game::Puzzle::GetLevelMapCalls;
using Game::Puzzle::LevelMapCalls;
using Game::Puzzle::LevelMapNode;

// The map sits above the data and fills in their calls from a static
// constructor: linked without it, the first map question of a group view,
// a level condition or a transition would run through an empty entry.
TEST(LevelMapCalls, TheMapFillsEveryEntryAtStartUp)
{
    const LevelMapCalls& calls = GetLevelMapCalls();
    EXPECT_NE(calls.buttonClass, nullptr);
    EXPECT_NE(calls.buttonObject, nullptr);
    EXPECT_NE(calls.copyButton, nullptr);
    EXPECT_NE(calls.setButtonLevel, nullptr);
    EXPECT_NE(calls.currentGroup, nullptr);
    EXPECT_NE(calls.conditionFlag, nullptr);
    EXPECT_NE(calls.selectedLevel, nullptr);
    EXPECT_NE(calls.hasChangeHandlers, nullptr);
    EXPECT_NE(calls.removeChangeHandler, nullptr);
    EXPECT_NE(calls.openGroupOrSet, nullptr);
    EXPECT_NE(calls.clearMap, nullptr);
    EXPECT_NE(calls.destroyMapRoot, nullptr);
    EXPECT_NE(calls.hideMapRoot, nullptr);
}

// The group view's button field is typed by the class the calls name, which
// stored type trees spell out: it must be the map's button class itself.
TEST(LevelMapCalls, TheButtonTypeIsTheMapsButtonClass)
{
    ASSERT_NE(LevelMapNode::GetScriptingClassStatic(), nullptr);
    EXPECT_EQ(ScriptingClassOfType<LevelMapNode*>(), LevelMapNode::GetScriptingClassStatic());
}
}  // namespace
