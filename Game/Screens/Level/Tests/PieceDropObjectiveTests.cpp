// The piece-drop objective's stages: sorted by key with one stage a key, the
// stage of a key clamped to the stages, the spawn table a drop takes, the
// display counted down to its threshold, and the busy board giving back only
// its own unit of activity.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Data/Scene/CountdownCounter.h"
#include "Game/Screens/Level/PieceDropObjective.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"

namespace ScreenTests
{
namespace
{
class PieceDropObjectiveTest : public ScreenScene
{
protected:
    PieceDropObjective* NewObjective(std::initializer_list<int32_t> keys)
    {
        auto* objective = AddNew<PieceDropObjective>("Objective");
        objective->stages = New<PieceDropStageList>();
        for (int32_t key : keys)
        {
            auto* stage = New<PieceDropStage>();
            stage->key = key;
            objective->stages->Add(stage);
        }
        return objective;
    }
    static std::vector<int32_t> Keys(PieceDropObjective* objective)
    {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < objective->stages->get_Count(); ++i)
            keys.push_back(objective->stages->get_Item(i)->key);
        return keys;
    }
};

TEST_F(PieceDropObjectiveTest, ResetSortsTheStagesByKeyAndKeepsOneAKey)
{
    struct Case
    {
        std::initializer_list<int32_t> keys;
        std::vector<int32_t> after;
    } const cases[] = {{{2, 1, 1}, {1, 2}}, {{3, 0, 3, 0, 1}, {0, 1, 3}}, {{5}, {5}}, {{}, {}}};
    for (const Case& c : cases)
    {
        PieceDropObjective* objective = NewObjective(c.keys);
        objective->stageKey = 4;
        objective->ResetObjective();
        EXPECT_EQ(Keys(objective), c.after);
        EXPECT_EQ(objective->stageKey, 0);
    }
}

TEST_F(PieceDropObjectiveTest, TheStageOfAKeyIsClampedToTheStages)
{
    PieceDropObjective* objective = NewObjective({0, 1, 2});
    const struct
    {
        int32_t key;
        int32_t stage;  // -1: none
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}};
    for (const auto& c : cases)
    {
        PieceDropStage* stage = objective->GetStage(c.key);
        ASSERT_NE(stage, nullptr) << c.key;
        EXPECT_EQ(stage->key, c.stage) << c.key;
    }
    EXPECT_EQ(NewObjective({1, 2})->GetStage(-1), nullptr);  // key 0 is no stage's
    EXPECT_EQ(NewObjective({})->GetStage(0), nullptr);
}

TEST_F(PieceDropObjectiveTest, WithoutTheRandomSwitchADropTakesTheTableAfterTheFixedIndex)
{
    PieceDropObjective* objective = NewObjective({0});
    objective->SetUp(0, nullptr);
    EXPECT_EQ(objective->ChooseSpawnTable(), nullptr);  // no tables
    auto* first = New<Game::Puzzle::PieceSpec>();
    auto* second = New<Game::Puzzle::PieceSpec>();
    objective->currentStage->spawnTables =
        New<System::Collections::Generic::List<Game::Puzzle::PieceSpec*>>();
    objective->currentStage->spawnTables->Add(first);
    EXPECT_EQ(objective->ChooseSpawnTable(), first);
    objective->currentStage->spawnTables->Add(second);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objective->ChooseSpawnTable(), second);
    objective->currentStage->randomTable = true;
    objective->currentStage->spawnTables->RemoveAt(1);
    EXPECT_EQ(objective->ChooseSpawnTable(), first);
}

TEST_F(PieceDropObjectiveTest, TheDisplayCountsDownToTheStagesThreshold)
{
    PieceDropObjective* objective = NewObjective({0});
    objective->progressDisplay = AddNew<Game::Puzzle::CountdownCounter>("Display");
    objective->SetUp(0, nullptr);
    EXPECT_EQ(objective->progressDisplay->current, 2);
    EXPECT_FALSE(objective->IsDropDue());
    objective->CountOne();
    objective->CountOne();
    EXPECT_EQ(objective->progressDisplay->current, 0);
    EXPECT_TRUE(objective->IsDropDue());
}

// The mend: the idle call gives back only the unit the busy call took, so
// the pieces that still fall or clear keep theirs.
TEST_F(PieceDropObjectiveTest, TheIdleBoardGivesBackOnlyTheBusyCallsUnit)
{
    Counter()->Add(2);  // two pieces still moving
    BoardEventObjective::SetBoardBusy(true);
    EXPECT_EQ(Counter()->get_Count(), 3);
    BoardEventObjective::SetBoardBusy(false);
    EXPECT_EQ(Counter()->get_Count(), 2);
}
}  // namespace
}  // namespace ScreenTests
