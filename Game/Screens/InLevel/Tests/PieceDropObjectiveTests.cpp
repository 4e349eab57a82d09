// The piece-drop objective's stages: sorted by key with one stage a key, the
// stage of a key clamped to the stages, the spawn table a drop takes, the
// display counted down to its threshold, and the busy board giving back only
// its own unit of activity; the eligible cells, the placement of a dropped
// piece (none into a cell that lost its tile) and its launch; a drop begun
// by an applied group on a built board, with its four events, and the
// level's end stopping the count.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Board/Spawning/SpawnPicker.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Game/Data/Scene/CountdownCounter.h"
#include "Game/Screens/InLevel/FlyToCellEffect.h"
#include "Game/Screens/InLevel/PieceDropObjective.h"
#include "Game/Screens/InLevel/Tests/HudScene.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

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
    auto* first = New<Game::Board::PieceSpec>();
    auto* second = New<Game::Board::PieceSpec>();
    objective->currentStage->spawnTables =
        New<System::Collections::Generic::List<Game::Board::PieceSpec*>>();
    objective->currentStage->spawnTables->Add(first);
    EXPECT_EQ(objective->ChooseSpawnTable(), first);
    objective->currentStage->spawnTables->Add(second);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objective->ChooseSpawnTable(), second);
    objective->currentStage->randomTable = true;
    objective->currentStage->spawnTables->RemoveAt(1);
    EXPECT_EQ(objective->ChooseSpawnTable(), first);
}

// The display counts down to the threshold; the count that reaches it
// begins the drop, which counts and shows the threshold again.
TEST_F(PieceDropObjectiveTest, TheDisplayCountsDownToTheStagesThresholdAndADropBegins)
{
    PieceDropObjective* objective = NewObjective({0});
    objective->progressDisplay = AddNew<Game::Data::CountdownCounter>("Display");
    objective->SetUp(0, nullptr);
    EXPECT_EQ(objective->progressDisplay->current, 2);
    EXPECT_FALSE(objective->IsDropDue());
    objective->CountOne();
    EXPECT_EQ(objective->progressDisplay->current, 1);
    EXPECT_FALSE(objective->dropping);
    objective->CountOne();
    EXPECT_TRUE(objective->dropping);
    EXPECT_EQ(objective->count, 0);
    EXPECT_EQ(objective->progressDisplay->current, 2);
    // Counted while the drop runs, no second drop begins.
    objective->count = 5;
    objective->CountOne();
    EXPECT_EQ(objective->count, 6);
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
        // The placement re-evaluates the cells; a drop's end resolves the board.
        swaps->Rules = AddNew<GroupMatchRules>("Rules");
        swaps->Rules->set_Board(swaps->Board);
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
    // No table, no piece: no target effect and the board untouched; the
    // final delay waited, the finish hook gave the board back.
    EXPECT_EQ(TavixEngine::GameObject::Find(Str("TargetEffect(Clone)")), nullptr);
    EXPECT_FALSE(objective->dropping);
    EXPECT_EQ(BoardActivityCounter::get_Instance()->get_Count(), 0);
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
#define DROP_EVENT_LOG_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<int32_t>*, letters, kScriptingFieldPublic)         \
    X(Methods, Started, Placed, Finished, Counted)

// The objective's four events in the order heard, one letter each.
class DropEventLog : public System::Object
{
    TAVIX_MANAGED_CLASS(DropEventLog, System::Object)

    void Started(Game::Screens::BoardEventObjective*) { Heard('S'); }
    void Placed(Game::Screens::BoardEventObjective*) { Heard('P'); }
    void Finished(Game::Screens::BoardEventObjective*) { Heard('F'); }
    void Counted(Game::Screens::BoardEventObjective*) { Heard('C'); }
    void Heard(char letter)
    {
        if (letters == nullptr)
            letters = New<System::Collections::Generic::List<int32_t>>();
        letters->Add(letter);
    }
    std::string Text()
    {
        std::string text;
        for (int32_t i = 0; letters != nullptr && i < letters->get_Count(); ++i)
            text += char(letters->get_Item(i));
        return text;
    }

    TAVIX_MANAGED_MEMBERS(DROP_EVENT_LOG_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::DropEventLog, "Game.Screens.Tests", "DataTests",
                                 "DropEventLog", DROP_EVENT_LOG_MEMBERS);

namespace DataTests
{
namespace
{
using Game::Screens::BoardEventObjective;
using Game::Screens::BoardEventObjectiveHandler;

constexpr int32_t kDropState = 7;

// A built 3 x 3 board of red and blue pieces whose spawner also holds a
// piece of the drop's state that the fill never draws, and an objective
// that drops two such pieces after each applied group.
class PieceDropTest : public HudScene
{
protected:
    void SetUp() override
    {
        HudScene::SetUp();
        BoardBuilder::CellsCreating = BoardBuilder::BoardReady = nullptr;
        BoardBuilder::BoardBuilt = BoardBuilder::BuildStarted = nullptr;
        SpawnPicker::Instance = nullptr;
        SpawnWeightTable::Instance = nullptr;
        Managed(NewGameObject(kTemplateHolderName));
        BoardRandom::Seed(4242);
        GameObject& object = NewGameObject("BuiltBoard", false);
        board = Add<Board>(object);
        auto* spawner = Add<TileSpawner>(object);
        Add<SpawnPicker>(object);
        auto* builder = Add<BoardBuilder>(object);
        board->set_Height(3);
        board->set_Width(3);
        builder->GenerateCells = true;
        spawner->CellPrefabs->Add(AddScripted<BoardCell>(NewGameObject("Cell")));
        const struct
        {
            TileKind kind;
            float chance;
            int32_t state;
        } rows[] = {{TileKind::Red, 1.0f, 0},
                    {TileKind::Blue, 1.0f, 0},
                    {TileKind::Cyan, 0.0f, kDropState}};
        for (const auto& row : rows)
        {
            auto* prefab =
                AddScripted<BoardTests::TestTile>(NewGameObject(TileKindName(row.kind), false));
            prefab->set_Kind(row.kind);
            prefab->State = row.state;
            prefab->MoveRoutineOn = false;
            spawner->Candidates->Add(SpawnCandidate{prefab, row.chance, -1, -1, 0});
        }
        Managed(object)->SetActive(true);
        swaps->Board = board;
        swaps->Builder = builder;
        swaps->Rules = AddNew<GroupMatchRules>("Rules");
        swaps->Rules->set_Board(board);
        Frame(0.1);
        builder->Build();
        // The fill places its pieces directly; each learns its cell here,
        // as the level's options would adopt them.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
            {
                BoardCell* cell = board->GetCell(row, column);
                cell->SetTile(cell->get_Tile());
            }

        GameObject& prefabObject = NewGameObject("FlyEffect", false);
        LevelController::Instance->FlyEffectPrefab = AddScripted<FlyToCellEffect>(prefabObject);
        objective = AddNew<PieceDropObjective>("Objective");
        objective->stages = New<PieceDropStageList>();
        auto* stage = New<PieceDropStage>();
        stage->threshold = 1;
        stage->pieceCount = 2;
        // Each piece lands (a flight of a second) before the next delay ends.
        stage->pieceDelay = 1.2f;
        stage->finalDelay = 1.2f;
        stage->spawnTables = New<System::Collections::Generic::List<PieceSpec*>>();
        auto* table = New<PieceSpec>();
        table->Entries->get_Item(0)->Value = kDropState;
        stage->spawnTables->Add(table);
        objective->stages->Add(stage);
        objective->ResetObjective();
        objective->SetUp(0, Managed(NewGameObject("Target"))->get_transform());

        events = New<DropEventLog>();
        BoardEventObjective::add_DropStarted(
            BoardEventObjectiveHandler::Bind<&DropEventLog::Started>(events));
        BoardEventObjective::add_PiecePlaced(
            BoardEventObjectiveHandler::Bind<&DropEventLog::Placed>(events));
        BoardEventObjective::add_DropFinished(
            BoardEventObjectiveHandler::Bind<&DropEventLog::Finished>(events));
        BoardEventObjective::add_EventCounted(
            BoardEventObjectiveHandler::Bind<&DropEventLog::Counted>(events));
    }
    void TearDown() override
    {
        BoardEventObjective::DropStarted = BoardEventObjective::PiecePlaced = nullptr;
        BoardEventObjective::DropFinished = BoardEventObjective::EventCounted = nullptr;
        HudScene::TearDown();
    }
    static void GroupApplied()
    {
        TileGroupAction::GroupApplied->Invoke(
            nullptr, New<System::Collections::Generic::List<DefaultTile*>>());
    }
    // The live pieces of the drop's state in the board's cells.
    int32_t DroppedInCells()
    {
        int32_t n = 0;
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                if (DefaultTile* tile = board->GetCell(row, column)->get_Tile();
                    Live(tile) && tile->State == kDropState)
                    ++n;
        return n;
    }

    Board* board = nullptr;
    PieceDropObjective* objective = nullptr;
    DropEventLog* events = nullptr;
};

// A group applied on the board begins a drop that makes its two pieces
// from the stage's table, flies and places each in a cell of the board and
// then gives the board back: no dropped piece is left outside the cells,
// every cell holds a piece, the activity count and the input are as before.
TEST_F(PieceDropTest, AnAppliedGroupDropsTheStagesPiecesIntoTheBoard)
{
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    GestureRouter* input = AddNew<GestureRouter>("Hub");
    const int32_t activity = counter->get_Count();
    const int32_t locks = input->get_LockCount();
    GroupApplied();
    EXPECT_EQ(events->Text(), "CS");
    // The board is held once the pieces are made, 2 s on.
    EXPECT_EQ(counter->get_Count(), activity);
    for (int i = 0; i < 21; ++i)
        Frame(0.1);
    EXPECT_EQ(counter->get_Count(), activity + 1);
    EXPECT_EQ(input->get_LockCount(), locks + 1);
    // The pieces made wait out of sight for their flights.
    TavixEngine::Transform* pieces = board->get_transform();
    int32_t waiting = 0;
    for (int32_t i = 0; i < pieces->get_childCount(); ++i)
        if (auto* tile = pieces->GetChild(i)->GetComponent<DefaultTile>();
            Live(tile) && tile->State == kDropState)
            waiting += !tile->get_gameObject()->get_activeSelf() ? 1 : 100;
    EXPECT_EQ(waiting, 2);
    for (int i = 0; i < 80 && events->Text().back() != 'F'; ++i)
        Frame(0.1);
    EXPECT_EQ(events->Text(), "CSPPF");
    EXPECT_FALSE(objective->dropping);
    EXPECT_EQ(counter->get_Count(), activity);
    EXPECT_EQ(input->get_LockCount(), locks);
    // A cell drawn twice holds the second piece; the first one is gone.
    Frame(0.1);
    // The pieces the builder made (its children) of the drop's state.
    int32_t made = 0;
    for (int32_t i = 0; i < pieces->get_childCount(); ++i)
        if (auto* tile = pieces->GetChild(i)->GetComponent<DefaultTile>(); Live(tile))
            made += tile->State == kDropState;
    const int32_t inCells = DroppedInCells();
    EXPECT_GE(inCells, 1);
    EXPECT_EQ(made, inCells);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_TRUE(Live(board->GetCell(row, column)->get_Tile())) << row << column;
}

// The objective counts the board's groups while enabled, and stops at the
// level's end, signalled or completed.
TEST_F(PieceDropTest, TheLevelsEndStopsTheCounting)
{
    for (System::Action** end :
         {&SceneControllerBase::Signalled, &SceneControllerBase::LevelCompleted})
    {
        objective->stages->get_Item(0)->threshold = 100;
        objective->set_enabled(true);
        objective->count = 0;
        GroupApplied();
        EXPECT_EQ(objective->count, 1);
        ASSERT_NE(*end, nullptr);
        (*end)->Invoke();
        EXPECT_FALSE(objective->get_enabled());
        if (TileGroupAction::GroupApplied != nullptr)
            GroupApplied();
        EXPECT_EQ(objective->count, 1);
    }
}
}  // namespace
}  // namespace DataTests
