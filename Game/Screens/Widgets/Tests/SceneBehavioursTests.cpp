// The content asset preparer and the main scene button in the level tests'
// scene.

#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Screens/Widgets/SceneBehaviours.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
namespace
{
using namespace Game::Screens;

using SceneBehavioursTest = LevelScene;

// With nothing set the preparer does nothing; with a table it numbers its
// levels in group order.
TEST_F(SceneBehavioursTest, ThePreparerNumbersTheLevelTable)
{
    AddNew<ContentAssetPreparer>("Empty");
    Frame(1.0 / 60);

    LevelTable* table = NewTable({{2, {2}}, {1, {1, 2}}});
    ::GameObject& object = NewGameObject("Preparer", false);
    Add<ContentAssetPreparer>(object)->Levels = table;
    Managed(object)->SetActive(true);
    Frame(1.0 / 60);
    ASSERT_EQ(table->levelGroups->get_Item(0)->groupId, 1);
    LevelSet* second = table->levelGroups->get_Item(0)->levelSets->get_Item(1);
    EXPECT_EQ(second->setLevels->get_Item(1)->levelNumber, 3);
    EXPECT_EQ(table->levelGroups->get_Item(1)
                  ->levelSets->get_Item(0)
                  ->setLevels->get_Item(0)
                  ->levelNumber,
              4);
}

// The button changes to scene 1, and does nothing while scene 1 is shown.
TEST_F(SceneBehavioursTest, TheMainSceneButtonChangesToSceneOneUnlessShown)
{
    SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
    SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* manager = AddNew<SceneTransitionManager>("Transitions");
    auto* button = AddNew<MainSceneButton>("Button");
    manager->CurrentLevel = 1;
    button->Press();
    EXPECT_FALSE(manager->busy);
    manager->CurrentLevel = 0;
    button->Press();
    EXPECT_TRUE(manager->busy);
    EXPECT_EQ(manager->TargetLevel, 1);
}
}  // namespace
}  // namespace DataTests
