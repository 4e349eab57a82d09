// The piece-drop objective's stages: sorted by key with one stage a key, the
// stage of a key clamped to the stages, the spawn table a drop takes, the
// display counted down to its threshold, and the busy board giving back only
// its own unit of activity; the eligible cells, the placement of a dropped
// piece (none into a cell that lost its tile) and its launch.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Data/Scene/CountdownCounter.h"
#include "Game/Screens/Level/FlyToCellEffect.h"
#include "Game/Screens/Level/PieceDropObjective.h"
#include "Game/Screens/Level/Tests/HudScene.h"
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

namespace DataTests
{
namespace
{
using Game::Screens::FlyToCellEffect;
using Game::Screens::PieceDropObjective;

// The drop's cells and pieces on the in-level display's 2 x 4 board.
class PieceDropPlacementTest : public HudScene
{
protected:
    void SetUp() override
    {
        HudScene::SetUp();
        objective = AddNew<PieceDropObjective>("Objective");
        objective->screenTarget = Managed(NewGameObject("Target"))->get_transform();
        swaps->Rules = AddNew<GroupMatchRules>("Rules");  // the placement re-evaluates the cells
    }
    DefaultTile* TileAt(int32_t row, int32_t column)
    {
        DefaultTile* tile = NewTile();
        swaps->Board->GetCell(row, column)->SetTile(tile);
        return tile;
    }
    BoardCell* Cell(int32_t row, int32_t column) { return swaps->Board->GetCell(row, column); }

    PieceDropObjective* objective = nullptr;
};

TEST_F(PieceDropPlacementTest, ACellIsEligibleWithAShuffleableClearableTileItLetsBeReplaced)
{
    struct Case
    {
        bool tile, shuffleable, clearable, replaceable, eligible;
    } const cases[] = {
        {true, true, true, true, true},   {false, true, true, true, false},
        {true, false, true, true, false}, {true, true, false, true, false},
        {true, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        BoardCell* cell = Cell(0, 0);
        cell->SetTile(nullptr);
        if (c.tile)
        {
            DefaultTile* tile = TileAt(0, 0);
            tile->Shuffleable = c.shuffleable;
            tile->Clearable = c.clearable;
        }
        cell->Replaceable = c.replaceable;
        EXPECT_EQ(objective->IsCellEligible(cell), c.eligible)
            << c.tile << c.shuffleable << c.clearable << c.replaceable;
    }
    EXPECT_FALSE(objective->IsCellEligible(nullptr));
}

TEST_F(PieceDropPlacementTest, TheCellChoiceDrawsFromTheEligibleCellsGatheredOnFirstUse)
{
    TileAt(0, 1);
    TileAt(1, 2);
    TileAt(1, 3)->Clearable = false;
    std::set<BoardCell*> chosen;
    for (int i = 0; i < 40; ++i)
        chosen.insert(objective->ChooseCell());
    EXPECT_EQ(chosen, (std::set<BoardCell*>{Cell(0, 1), Cell(1, 2)}));
    // The gathered cells stand until the drop clears them.
    TileAt(0, 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(objective->ChooseCell(), Cell(0, 0));
    objective->eligibleCells = nullptr;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 2; ++r)
            Cell(r, c)->SetTile(nullptr);
    EXPECT_EQ(objective->ChooseCell(), nullptr);
}

TEST_F(PieceDropPlacementTest, APlacedPieceReplacesTheCellsTileAndALostTileDropsThePiece)
{
    DefaultTile* old = TileAt(0, 2);
    DefaultTile* piece = NewTile();
    objective->PlacePiece(Cell(0, 2), piece);
    EXPECT_EQ(Cell(0, 2)->get_Tile(), piece);
    EXPECT_EQ(piece->get_Cell(), Cell(0, 2));
    EXPECT_EQ(piece->get_Board(), swaps->Board);
    Frame(0.1);
    EXPECT_FALSE(Live(old));
    EXPECT_TRUE(Live(piece));

    // The cell lost its tile while the piece flew: the piece goes, the cell
    // stays empty.
    DefaultTile* late = NewTile();
    objective->PlacePiece(Cell(1, 0), late);
    EXPECT_EQ(Cell(1, 0)->get_Tile(), nullptr);
    Frame(0.1);
    EXPECT_FALSE(Live(late));
    objective->PlacePiece(Cell(0, 2), nullptr);
    EXPECT_EQ(Cell(0, 2)->get_Tile(), piece);
}

TEST_F(PieceDropPlacementTest, ALaunchedPieceIsPlacedWhenTheFlyEffectArrives)
{
    GameObject& prefabObject = NewGameObject("FlyEffect", false);
    LevelController::Instance->FlyEffectPrefab = AddScripted<FlyToCellEffect>(prefabObject);
    DefaultTile* old = TileAt(1, 1);
    DefaultTile* piece = NewTile();
    objective->LaunchPiece(Cell(1, 1), piece);
    EXPECT_EQ(Cell(1, 1)->get_Tile(), old);  // still flying
    for (int i = 0; i < 30 && Cell(1, 1)->get_Tile() != piece; ++i)
        Frame(0.1);
    EXPECT_EQ(Cell(1, 1)->get_Tile(), piece);
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
namespace
{
using Game::Screens::PieceDropStage;
using Game::Screens::PieceDropStageList;

TEST_F(PieceDropPlacementTest, ADropWithoutSpawnTablesStartsCountsAgainAndLaunchesNothing)
{
    objective->stages = New<PieceDropStageList>();
    auto* stage = New<PieceDropStage>();
    stage->finalDelay = 1.0f;
    objective->stages->Add(stage);
    objective->startPrefab = Managed(NewGameObject("Start"));
    objective->targetEffectPrefab = Managed(NewGameObject("TargetEffect"));
    objective->count = 5;
    objective->BeginDrop();
    // No stage yet: the stage of key 0 is set up; the start prefab is copied.
    EXPECT_EQ(objective->currentStage, stage);
    EXPECT_EQ(objective->count, 0);
    EXPECT_NE(TavixEngine::GameObject::Find(Str("DropStart")), nullptr);
    TileAt(0, 0);
    for (int i = 0; i < 40; ++i)
        Frame(0.1);
    // No table, no piece: no target effect and the board untouched.
    EXPECT_EQ(TavixEngine::GameObject::Find(Str("TargetEffect(Clone)")), nullptr);
}
}  // namespace
}  // namespace DataTests
