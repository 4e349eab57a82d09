#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/Tests/GoalScene.h"
#include "Game/Board/Pieces/Tests/TurnPieceScene.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace BoardTests
{
namespace
{
#define SPREAD_RECORDER_MEMBERS(X)                                                                 \
    X(Field, Values*, counts, kScriptingFieldPublic)                                               \
    X(Field, Values*, listed, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Method, Record)

// Records what the spreads report.
class SpreadRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(SpreadRecorder, System::Object)

    using Values = System::Collections::Generic::List<int32_t>;

    void ctor()
    {
        counts = New<Values>();
        listed = New<Values>();
    }
    void Record(int32_t count, SpreaderList* spreaders)
    {
        counts->Add(count);
        listed->Add(spreaders != nullptr ? spreaders->get_Count() : -1);
    }
    static std::vector<int32_t> Of(Values* values)
    {
        std::vector<int32_t> all;
        for (int32_t i = 0; i < values->get_Count(); ++i)
            all.push_back(values->get_Item(i));
        return all;
    }

    TAVIX_MANAGED_MEMBERS(SPREAD_RECORDER_MEMBERS)
};

class SpreadTest : public TurnPieceScene
{
protected:
    SpreadController* Spreads()
    {
        return TavixEngine::Object::FindObjectOfType<SpreadController>();
    }
    SpreadingTile* SpreaderAt(int32_t row, int32_t column)
    {
        return As<SpreadingTile>(At(row, column));
    }
    // A spreader's animator left a state (its idle loop, or the end of its appearance).
    static void ExitState(SpreadingTile* spreader)
    {
        spreader->OnAnimatorStateExit(nullptr, {}, 0);
    }
    // The turns, each letting the spread's pieces go.
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Turn();
            Run(0.2);
        }
    }
};

TEST_F(SpreadTest, OneSpreadPerMoveTakesAFreeNeighbour)
{
    Lay({"RRR", "WSW", "BBB"});
    ASSERT_TRUE(Live(Spreads()));
    EXPECT_EQ(CountOf<SpreadController>(), 1);
    Frame();
    EXPECT_EQ(Letters(), "RRR|WSW|BBB");
    auto* recorder = New<SpreadRecorder>();
    SpreadController::add_Spread(SpreadHandler::Bind<&SpreadRecorder::Record>(recorder));

    Turns(1);
    // An orthogonal neighbour was taken: the corners hold.
    const std::string letters = Letters();
    EXPECT_EQ(std::string({letters[0], letters[2], letters[8], letters[10]}), "RRBB") << letters;
    EXPECT_EQ(std::count(letters.begin(), letters.end(), 'S'), 2) << letters;
    Turns(2);
    EXPECT_EQ(SpreadRecorder::Of(recorder->counts), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(SpreadRecorder::Of(recorder->listed), SpreadRecorder::Of(recorder->counts));
    const std::string after = Letters();
    EXPECT_EQ(std::count(after.begin(), after.end(), 'S'), 4) << after;
    EXPECT_TRUE(Counter()->IsIdle());
}

// A settled turn that used no move (a cascade) counts nothing; with three
// turns a spread only every third used move spreads.
TEST_F(SpreadTest, OnlyTurnsThatUsedTheLimitCount)
{
    Lay({"RSR"});
    SpreadController* spreads = Spreads();
    spreads->TurnsPerSpread = 3;
    for (int i = 0; i < 4; ++i)
        Turn(false);
    EXPECT_EQ(spreads->TurnCount, 0);
    Turns(2);
    EXPECT_EQ(spreads->TurnCount, 2);
    EXPECT_EQ(Letters(), "RSR");
    Turns(1);
    EXPECT_EQ(spreads->TurnCount, 0);
    EXPECT_NE(Letters(), "RSR");
}

// Spreaders placed once play has started make their controller then: it
// counts from the limit it finds, so a settled turn that used nothing spreads
// nothing.
TEST_F(SpreadTest, AControllerMadeDuringPlayCountsFromTheLimitItFinds)
{
    startPlay = false;
    limit->UseMove();
    Lay({"RSR"});
    EXPECT_EQ(Spreads()->LastLimitValue, 29);
    Turn(false);
    Run(0.2);
    EXPECT_EQ(Spreads()->TurnCount, 0);
    EXPECT_EQ(Letters(), "RSR");
}

// A spreader that goes skips exactly the next due spread; the one after spreads.
TEST_F(SpreadTest, ARemovedSpreaderSkipsTheNextSpread)
{
    Lay({"SRR", "RRR", "RRS"});
    TavixEngine::Object::DestroyImmediate(At(2, 2)->get_gameObject());
    EXPECT_TRUE(Spreads()->SkipNext);
    Turns(1);
    EXPECT_EQ(Letters(), "SRR|RRR|RR.");
    EXPECT_FALSE(Spreads()->SkipNext);
    Turns(1);
    EXPECT_NE(Letters(), "SRR|RRR|RR.");

    Spreads()->SkipAfterLoss = false;
    const std::string before = Letters();
    TavixEngine::Object::DestroyImmediate(At(0, 0)->get_gameObject());
    Turns(1);
    EXPECT_NE(Letters(), before);
}

TEST_F(SpreadTest, OnlyUncoveredPlainPiecesAreReplaced)
{
    Lay({"RabS"});
    SpreadingTile* spreader = SpreaderAt(0, 3);
    auto* covered = NewLayeredCell<LayeredCell>(2);  // index 0 is the bare cell
    covered->SetTile(NewTile());
    auto* bare = NewLayeredCell<LayeredCell>(0);
    bare->SetTile(NewTile());
    BoardCell* empty = grid->GetCell(0, 0);
    const struct
    {
        const char* name;
        BoardCell* cell;
        bool replaced;
    } rows[] = {
        {"plain", grid->GetCell(0, 0), true},
        {"state 36", grid->GetCell(0, 1), true},
        {"state 12", grid->GetCell(0, 2), false},
        {"spreader", grid->GetCell(0, 3), false},
        {"a layer left", covered, false},
        {"no layer left", bare, true},
        {"no cell", nullptr, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(spreader->CanReplace(row.cell), row.replaced) << row.name;
    empty->get_Tile()->get_gameObject()->SetActive(false);
    TavixEngine::Object::DestroyImmediate(empty->get_Tile()->get_gameObject());
    EXPECT_FALSE(spreader->CanReplace(empty)) << "no piece";
}

// Walled in by pieces it may not take, the spreader does not spread and
// the count stays due: the first turn after a neighbour becomes plain spreads.
TEST_F(SpreadTest, ASpreadWithoutRoomStaysDue)
{
    Lay({"bbb", "bSb", "bbb"});
    SpreadController* spreads = Spreads();
    Turns(2);
    EXPECT_EQ(Letters(), "RRR|RSR|RRR");
    EXPECT_EQ(spreads->TurnCount, 2);
    At(0, 1)->State = 0;
    Turns(1);
    EXPECT_EQ(Letters(), "RSR|RSR|RRR");
    EXPECT_EQ(spreads->TurnCount, 0);
}

// A spread locks the input until the new piece's animator first leaves a
// state; then the piece it replaced goes. Another activity's lock (the
// merger's, an item's) holds through any spreader's idle state exits.
TEST_F(SpreadTest, SpreadLocksAreGivenBackOncePerSpread)
{
    Lay({"SR"});
    SpreadingTile* first = SpreaderAt(0, 0);
    Turns(1);
    SpreadingTile* spread = SpreaderAt(0, 1);
    ASSERT_TRUE(Live(spread));
    EXPECT_EQ(hub->get_LockCount(), 1);
    TavixEngine::GameObject* replaced = spread->ReplacedObject;
    ASSERT_TRUE(Live(replaced));
    ExitState(spread);
    EXPECT_EQ(hub->get_LockCount(), 0);

    hub->Lock();  // held by another activity
    ExitState(first);
    ExitState(spread);
    ExitState(spread);
    EXPECT_EQ(hub->get_LockCount(), 1);
    hub->Unlock();

    Frame();
    EXPECT_TRUE(Live(replaced));  // kept until the new piece goes
    TavixEngine::Object::DestroyImmediate(spread->get_gameObject());
    Frame();
    EXPECT_FALSE(Live(replaced));
}

// An item aimed at a spreader, or any item but the recolouring one, counts
// as a turn when it ends; the recolouring one never counts by itself, nor
// does any item with KeepCounting.
TEST_F(SpreadTest, PowerUpUsesCountAsTurnsButRecolouring)
{
    Lay({"RSR"});
    SpreadController* spreads = Spreads();
    spreads->TurnsPerSpread = 10;
    auto* recolour = AddNew<RecolorPowerUp>("Recolour");
    auto* single = AddNew<SingleClearPowerUp>("Single");
    const struct
    {
        const char* name;
        PowerUp* item;
        bool aimedAtSpreader;
        bool keepCounting;
        int32_t counted;
    } rows[] = {
        {"recolour", recolour, false, false, 0},
        {"recolour at a spreader", recolour, true, false, 0},
        {"single clear", single, false, false, 1},
        {"single clear at a spreader", single, true, false, 1},
        {"single clear, keep counting", single, false, true, 0},
    };
    for (const auto& row : rows)
    {
        spreads->TurnCount = 0;
        spreads->KeepCounting = row.keepCounting;
        spreads->OnPlayStarted();
        row.item->Targets = New<SpreaderList>();
        row.item->Targets->Add(row.aimedAtSpreader ? At(0, 1) : At(0, 0));
        PowerUp::Activated->Invoke(row.item);
        PowerUp::Deactivated->Invoke(row.item);
        EXPECT_EQ(spreads->TurnCount, row.counted) << row.name;
    }
}

TEST_F(SpreadTest, SpreadsWaitWhileTheControllersInputIsLocked)
{
    Lay({"SR"});
    controller->InputLocked = true;
    Turns(1);
    EXPECT_EQ(Letters(), "SR");
    EXPECT_EQ(Spreads()->TurnCount, 0);
}

// A piece goal on the spreaders hears the spreads once it has begun, and no
// more once it is disabled.
TEST_F(SpreadTest, ASpreaderGoalTargetsTheSpreadersReportedLast)
{
    Lay({"RSRR"});
    auto* goal = AddNew<PieceGoal>("Goal");
    goal->GoalState = kSpreadingTileState;
    goal->Count = 3;
    goal->Begin();
    goal->Begin();
    auto* changes = New<GoalChangeRecorder>();
    LevelGoal::add_Changed(changes->Handler());
    Turns(1);
    EXPECT_EQ(goal->TargetCount, 2);
    EXPECT_EQ(goal->Count, 0);
    EXPECT_EQ(changes->count, 1);
    EXPECT_EQ(changes->goal, goal);
    goal->set_enabled(false);
    Turns(1);
    EXPECT_EQ(goal->TargetCount, 2);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::SpreadRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "SpreadRecorder", SPREAD_RECORDER_MEMBERS);
