#include <gtest/gtest.h>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Matching/MergeActions.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/Pieces/AnimatedTiles.h"

namespace BoardTests
{
#define MARKED_TILE_MEMBERS(X)                                                                     \
    X(Field, int32_t, shown, kScriptingFieldPublic)                                                \
    X(Field, int32_t, hidden, kScriptingFieldPublic)                                               \
    X(Methods, ShowMarker, HideMarker)

// An animated piece that counts the markers it is given and takes away.
class MarkedTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(MarkedTile, AnimatedTile)

    void ShowMarker() override { ++shown; }
    void HideMarker() override { ++hidden; }

    TAVIX_MANAGED_MEMBERS(MARKED_TILE_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(MarkedTile, "Game.Board.Tests", "Game.Puzzle.Tests", "MarkedTile",
                                 MARKED_TILE_MEMBERS);

namespace
{
// A row of four animated pieces on a board of the swap controller, hinting
// rules with found matches put in by hand, and a level controller (switched
// off: its start would set a level up).
class HintingMatchRulesTest : public MatchScene
{
protected:
    void SetUp() override
    {
        MatchScene::SetUp();
        NewMatchBoard({"....", "...."});
        controller = NewController();
        controller->Board = m_Board;
        for (int32_t column = 0; column < 4; ++column)
        {
            pieces[column] = AddNew<MarkedTile>("Marked");
            pieces[column]->MoveRoutineOn = false;
            m_Board->GetCell(0, column)->SetTile(pieces[column]);
        }
        rules = NewRules<HintingMatchRules>({});
        controller->set_Rules(rules);
        AddNew<SceneControllerBase>("Level")->set_enabled(false);
        // The clock's first frames are short; the tests' frames are a quarter second.
        Run(2);
        rules->Elapsed = 0.0f;
    }

    // A found match of the pieces at the columns, accepted by the action.
    void AddMatch(std::initializer_list<int32_t> columns, TileGroupAction* action = nullptr)
    {
        auto* tiles = New<TileList>();
        for (int32_t column : columns)
            tiles->Add(pieces[column]);
        rules->Matches->Add(New<TileMatch>(tiles, action));
    }
    void Run(int frames, double seconds = 0.25)
    {
        for (int i = 0; i < frames; ++i)
            Frame(seconds);
    }

    SwapController* controller = nullptr;
    HintingMatchRules* rules = nullptr;
    MarkedTile* pieces[4] = {};
};

// With one match and hints in turn, every hint shows match 0.
TEST_F(HintingMatchRulesTest, OneFoundMatchIsShownEveryTime)
{
    rules->RandomHint = false;
    rules->FirstHintDelay = rules->RepeatHintDelay = 0.5f;
    AddMatch({0, 1});
    Run(9);  // hints after 0.75 s, 1.5 s and 2.25 s
    EXPECT_EQ(pieces[0]->shown, 3);
    EXPECT_EQ(pieces[1]->shown, 3);
    EXPECT_EQ(pieces[2]->shown, 0);
    EXPECT_EQ(rules->HintIndex, 0);
    EXPECT_TRUE(rules->HintShown);
}

// The timer must pass the threshold: reaching it shows nothing yet.
TEST_F(HintingMatchRulesTest, AHintNeedsMoreThanTheThreshold)
{
    rules->FirstHintDelay = 0.5f;
    AddMatch({2, 3});
    Run(2);
    EXPECT_EQ(rules->Elapsed, 0.5f);
    EXPECT_EQ(pieces[2]->shown, 0);
    Run(1);
    EXPECT_EQ(pieces[2]->shown, 1);
    EXPECT_EQ(pieces[3]->shown, 1);
    EXPECT_EQ(rules->Elapsed, 0.0f);
}

// Without a found match each threshold still hides the board's markers, but
// nothing is shown; a busy board holds the timer where it is.
TEST_F(HintingMatchRulesTest, WithoutMatchesTheMarkersAreOnlyHidden)
{
    rules->FirstHintDelay = rules->RepeatHintDelay = 0.5f;
    Run(3);
    for (MarkedTile* piece : pieces)
    {
        EXPECT_EQ(piece->hidden, 1);
        EXPECT_EQ(piece->shown, 0);
    }
    BoardActivityCounter::get_Instance()->Increment();
    Run(4);
    EXPECT_EQ(rules->Elapsed, 0.0f);
    BoardActivityCounter::get_Instance()->Reset();
    Run(3);
    EXPECT_EQ(pieces[0]->hidden, 2);
}

// The pieces of matches a combination action accepts are marked on every idle
// frame; one that left every such match keeps its entry and is unmarked.
TEST_F(HintingMatchRulesTest, CombinationPiecesKeepTheirMarkersWhileTheyCanCombine)
{
    auto* combo = NewAction<SpecialComboAction>();
    AddMatch({0, 1}, combo);
    AddMatch({2, 3}, NewAction<TileGroupAction>());
    Run(2);
    EXPECT_EQ(pieces[0]->shown, 2);
    EXPECT_EQ(pieces[2]->shown, 0);
    rules->Matches->Clear();
    AddMatch({1, 2}, combo);
    Run(1);
    EXPECT_EQ(rules->MarkedTiles->get_Count(), 3);
    EXPECT_EQ(pieces[0]->hidden, 1);
    EXPECT_EQ(pieces[1]->shown, 3);
    EXPECT_EQ(pieces[2]->shown, 1);
}

// A search starts the hint cycle again.
TEST_F(HintingMatchRulesTest, ASearchRestartsTheCycle)
{
    rules->HintShown = true;
    rules->Elapsed = 2.0f;
    rules->HintIndex = 3;
    rules->FindMatches();
    EXPECT_FALSE(rules->HintShown);
    EXPECT_EQ(rules->Elapsed, 0.0f);
    EXPECT_EQ(rules->HintIndex, -1);
}

// The special state a piece's first match would make.
TEST_F(HintingMatchRulesTest, TheSpecialStateComesFromThePiecesFirstMatch)
{
    auto* special = NewAction<MergeAction>();
    special->SpecialState = 2;
    auto* twoState = NewAction<RandomSpecialTileAction>();
    twoState->SpecialStateA = 3;
    AddMatch({0}, special);
    AddMatch({0, 1}, twoState);
    AddMatch({2}, NewAction<TileGroupAction>());
    EXPECT_EQ(rules->SpecialStateForTile(pieces[0]), 2);
    EXPECT_EQ(rules->SpecialStateForTile(pieces[1]), 3);
    EXPECT_EQ(rules->SpecialStateForTile(pieces[2]), 0);
    EXPECT_EQ(rules->SpecialStateForTile(pieces[3]), 0);
    EXPECT_EQ(rules->SpecialStateOf(nullptr), 0);
}

// The hint switch turns the rules' hints off and on.
TEST_F(HintingMatchRulesTest, TheHintSwitchTurnsTheRulesHintsOffAndOn)
{
    HintMarkers::SetEnabled(false);
    EXPECT_FALSE(rules->HintsEnabled);
    AddMatch({0});
    Run(20);
    EXPECT_EQ(pieces[0]->shown, 0);
    HintMarkers::SetEnabled(true);
    EXPECT_TRUE(rules->HintsEnabled);
}
}  // namespace
}  // namespace BoardTests
