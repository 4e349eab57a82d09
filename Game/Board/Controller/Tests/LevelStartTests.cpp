// The board controller's attachment of a level: the goal's object is
// activated and every goal below it starts; the special pieces' next firings
// are their first in the level.

#include <gtest/gtest.h>

#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class LevelStartTest : public SpawnScene
{
protected:
    // A goal of class T under the parent.
    template <class T>
    T* NewGoalUnder(TavixEngine::Transform* parent, const char* name)
    {
        // The object is parented before T is added, so the goal already has its place in the
        // hierarchy when it comes to life.
        GameObject& gameObject = NewGameObject(name);
        Managed(gameObject)->get_transform()->set_parent(parent);
        return Add<T>(gameObject);
    }
};

TEST_F(LevelStartTest, AttachingTheLevelStartsItsGoalsAndItsSpecialPiecesFirstFirings)
{
    // The instance is static and would otherwise still point to an earlier test's catalogue.
    SingletonBehaviour<LevelCatalogBase>::s_Instance = nullptr;
    NewLevel({{TileKind::Red}}, 2, 2);
    controller->Catalogue = LevelCatalogBase::get_Instance();
    TavixEngine::Transform* root = controller->get_transform();
    Managed(*level)->set_name(System::String::New("TestBoard"));
    Managed(*level)->get_transform()->set_parent(root);
    auto* list = NewGoalUnder<LevelGoalList>(root, "Goals");
    TavixEngine::Transform* goals = list->get_transform();
    auto* collect = NewGoalUnder<CollectGoal>(goals, "Collect");
    // The counts of 2, 3 and 2 are leftovers put in before the start. Starting clears the first
    // two to 0 and keeps that of the overlays.
    collect->Count = 2.0f;
    auto* spreaders = NewGoalUnder<PieceGoal>(goals, "Spreaders");
    spreaders->GoalState = 28;
    spreaders->Count = 3;
    auto* countdown = NewGoalUnder<TileCountdownGoal>(goals, "Countdown");
    countdown->Target = 6.0f;
    auto* overlays = NewGoalUnder<OverlayCountGoal>(goals, "Overlays");
    overlays->Count = 2;
    NewGoalUnder<MoveLimit>(root, "Moves");

    // Set beforehand so that the set-up has something to reset.
    SpecialTileEvents::BombSeen = true;
    ASSERT_TRUE(controller->SetUpBoard());
    EXPECT_FALSE(SpecialTileEvents::BombSeen);
    EXPECT_EQ(controller->get_Goal(), list);
    EXPECT_EQ(collect->Count, 0.0f);
    EXPECT_EQ(countdown->Remaining, 6.0f);
    EXPECT_EQ(overlays->Count, 2);
    // The next line calls through this delegate, so a missing subscription has to stop the test
    // here.
    ASSERT_NE(SpreadController::Spread, nullptr);
    // The 5 raised here becomes the goal's TargetCount, while its Count stays at 0.
    SpreadController::Spread->Invoke(5, nullptr);
    EXPECT_EQ(spreaders->Count, 0);
    EXPECT_EQ(spreaders->TargetCount, 5);
    // A second start keeps the overlay count.
    overlays->Begin();
    EXPECT_EQ(overlays->Count, 2);
    // The test has not called StartPlay, and the goals are still blocked after being set up.
    EXPECT_TRUE(list->get_IsBlocked());
}
}  // namespace
}  // namespace BoardTests
