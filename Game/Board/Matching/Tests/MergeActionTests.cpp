#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Effects/PieceMerger.h"
#include "Game/Board/Matching/GroupActionKinds.h"
#include "Game/Board/Matching/MergeActions.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/View/BoardView.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace BoardTests
{
#define COMBO_NOTES_MEMBERS(X)                                                                     \
    X(Field, int32_t, combined, kScriptingFieldPublic)                                             \
    X(Field, int32_t, result, kScriptingFieldPublic)                                               \
    X(Field, int32_t, merged, kScriptingFieldPublic)

// The raises of SpecialComboAction::Combined and of a merge action's Merged.
class ComboNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(ComboNotes, System::Object)

    void Combined(TileGroupAction*, int32_t result_)
    {
        ++combined;
        result = result_;
    }
    void Merged(TileGroupAction*) { ++merged; }

    TAVIX_MANAGED_MEMBERS(COMBO_NOTES_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(ComboNotes, "Game.Board.Tests", "Game.Puzzle.Tests", "ComboNotes",
                                 COMBO_NOTES_MEMBERS);

namespace
{
// A 6 x 6 level of red and white pieces whose spawner also makes state-2
// pieces of no kind, of red and of white, and state-3 pieces of no kind; an
// input hub, the board frame and a scene
// controller that keeps the score. Groups are taken from the top row down, so that nothing falls
// into the cells a merge leaves.
class MergeActionTest : public MatchScene
{
protected:
    void SetUp() override
    {
        MatchScene::SetUp();
        NewLevel({{TileKind::Red},
                  {TileKind::White},
                  {TileKind::None, 0.0f, -1, -1, 2},
                  {TileKind::Red, 0.0f, -1, -1, 2},
                  {TileKind::White, 0.0f, -1, -1, 2},
                  {TileKind::None, 0.0f, -1, -1, 3}},
                 6, 6);
        builder->Build();
        m_Board = board;
        for (int32_t row = 0; row < 6; ++row)
            for (int32_t column = 0; column < 6; ++column)
                board->GetCell(row, column)->SetTile(TileAt(row, column));
        hub = AddNew<GestureRouter>("Hub");
        AddNew<BoardFrame>("Frame");
        // Off: its start would set a level up; the scores still add up.
        AddNew<SceneControllerBase>("Scene")->set_enabled(false);
        SingletonBehaviour<PieceMerger>::s_Instance = nullptr;
        SingletonBehaviour<PieceMerger>::s_Quitting = false;
        notes = New<ComboNotes>();
    }
    void TearDown() override
    {
        SpecialComboAction::Combined = nullptr;
        MergeAction::Merged = nullptr;
        ColourMergeAction::Merged = nullptr;
        BoardFrame::Instance = nullptr;
        MatchScene::TearDown();
        SingletonBehaviour<PieceMerger>::s_Instance = nullptr;
        SingletonBehaviour<PieceMerger>::s_Quitting = false;
    }

    // The next pieces in reading order, of the given states.
    TileList* NextGroup(std::initializer_list<int32_t> states)
    {
        auto* group = New<TileList>();
        for (int32_t state : states)
        {
            TestTile* tile = TileAt(m_Next / 6, m_Next % 6);
            ++m_Next;
            tile->State = state;
            group->Add(tile);
        }
        return group;
    }
    void Run(double seconds)
    {
        for (int i = static_cast<int>(seconds / 0.02 + 0.5); i > 0; --i)
            Frame(0.02);
    }

    GestureRouter* hub = nullptr;
    ComboNotes* notes = nullptr;
    int32_t m_Next = 0;
};

// Each row's group goes to a combination action whose templates are all set
// but the one the row leaves out; a merge that starts locks the input once.
TEST_F(MergeActionTest, TheCombinationRulesPickTheFirstThatApplies)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int32_t> states;
        const char* missing;  // the template left unset
        int32_t result;
        bool merges;
    };
    const Case cases[] = {
        {"two colour pieces", {4, 4}, "", 14, true},
        {"two colour pieces without their pair", {4, 4}, "14", 0, false},
        {"colour, line and sweep: the line rule first", {4, 1, 2}, "", 1, true},
        {"colour and line without the combo", {4, 1}, "combo", 1, false},
        {"colour and area", {3, 4}, "", 3, true},
        {"colour and sweep without the combo", {4, 2}, "combo", 3, false},
        {"two lines", {1, 1, 0}, "", 12, true},
        {"two lines without their pair", {1, 1}, "12", 12, false},
        {"line and area", {1, 3}, "", 13, true},
        {"line and sweep without their pair", {2, 1}, "13", 13, false},
        {"area and sweep", {2, 3}, "", 11, true},
        {"two areas without their pair", {3, 3}, "11", 11, false},
        {"a line alone", {1}, "", 0, false},
        {"a colour piece alone", {4}, "", 0, false},
    };
    SpecialComboAction::add_Combined(ComboHandler::Bind<&ComboNotes::Combined>(notes));
    auto* comboTemplate = AddNew<TargetKindTile>("Combo");
    comboTemplate->State = 2;
    auto pair = [this](int32_t state)
    {
        TestTile* tile = AddNew<TestTile>("Pair");
        tile->State = 2;  // the spawner's state-2 pieces stand for every result
        (void)state;
        return tile;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* action = NewAction<SpecialComboAction>();
        const std::string missing = c.missing;
        action->ComboTemplate = missing == "combo" ? nullptr : comboTemplate;
        action->PairTemplate11 = missing == "11" ? nullptr : pair(11);
        action->PairTemplate12 = missing == "12" ? nullptr : pair(12);
        action->PairTemplate13 = missing == "13" ? nullptr : pair(13);
        action->PairTemplate14 = missing == "14" ? nullptr : pair(14);
        const int32_t combined = notes->combined;
        const int32_t locks = hub->get_LockCount();
        action->Apply(NextGroup(c.states));
        EXPECT_EQ(notes->combined, combined + 1);
        EXPECT_EQ(notes->result, c.result);
        EXPECT_EQ(hub->get_LockCount(), locks + (c.merges ? 1 : 0));
    }
    Run(1.5);
    EXPECT_EQ(hub->get_LockCount(), 0);
}

// A merge action scores the group and merges it onto its first piece at
// speed 1 / MergeDuration, which goes with the group; the colour kind keeps
// the first cell's kind.
TEST_F(MergeActionTest, AMergeActionTurnsTheGroupIntoOnePieceInItsFirstCell)
{
    MergeAction::add_Merged(GroupActionHandler::Bind<&ComboNotes::Merged>(notes));
    ColourMergeAction::add_Merged(GroupActionHandler::Bind<&ComboNotes::Merged>(notes));
    struct Case
    {
        const char* name;
        bool colour;
        TileKind kind;
    };
    for (const Case& c :
         {Case{"merge", false, TileKind::None}, Case{"colour merge", true, TileKind::Red}})
    {
        SCOPED_TRACE(c.name);
        MergeAction* action = c.colour ? NewAction<ColourMergeAction>() : NewAction<MergeAction>();
        EXPECT_FLOAT_EQ(action->MergeDuration, 0.2f);
        action->SpecialState = 2;
        TileList* group = NextGroup({0, 0, 0});
        auto* first = static_cast<TestTile*>(group->get_Item(0));
        first->set_Kind(TileKind::Red);
        BoardCell* cell = first->Cell;
        const int32_t merged = notes->merged;
        const float value = SceneControllerBase::get_Instance()->get_Value();

        action->Apply(group);
        EXPECT_EQ(action->LastGroup, group);
        EXPECT_EQ(notes->merged, merged + 1);
        EXPECT_FLOAT_EQ(SceneControllerBase::get_Instance()->get_Value(), value + 300.0f);
        EXPECT_EQ(first->cleared, 0);
        EXPECT_EQ(hub->get_LockCount(), 1);
        Run(0.38 + 0.26);  // 19 frames of swelling, then about 0.2 s of gathering
        EXPECT_EQ(hub->get_LockCount(), 0);
        DefaultTile* made = cell->get_Tile();
        ASSERT_TRUE(Live(made));
        EXPECT_NE(made, first);
        EXPECT_EQ(made->get_State(), 2);
        EXPECT_EQ(made->get_Kind(), c.kind);
        EXPECT_EQ(first->cleared, 1);
    }
}

// Without a scene controller a merge skips its points with a warning and
// still merges the group.
TEST_F(MergeActionTest, AMergeWithoutASceneControllerWarnsAndStillMerges)
{
    TavixEngine::Object::DestroyImmediate(SceneControllerBase::get_Instance()->get_gameObject());
    auto* action = NewAction<MergeAction>();
    action->SpecialState = 2;
    TileList* group = NextGroup({0, 0, 0});
    BoardCell* cell = group->get_Item(0)->Cell;
    TestLog::ExpectWarning(kNoScenePointsLine);
    action->Apply(group);
    Run(0.38 + 0.26);
    EXPECT_EQ(hub->get_LockCount(), 0);
    ASSERT_TRUE(Live(cell->get_Tile()));
    EXPECT_EQ(cell->get_Tile()->get_State(), 2);
}

// The random-state merge draws its state from the board's stream, whatever the
// engine's Random draws: state B for a draw below a half, state A from it.
// The seeds give draws on both sides.
TEST_F(MergeActionTest, ARandomStateMergeDrawsItsStateFromTheBoardStream)
{
    auto* action = NewAction<RandomStateMergeAction>();
    action->SpecialStateA = 2;
    action->SpecialStateB = 3;
    bool drawn[2] = {};
    for (int32_t seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        BoardRandom::Seed(seed);
        const bool below = BoardRandom::Range(0.0f, 1.0f) < 0.5f;
        drawn[below] = true;
        BoardRandom::Seed(seed);
        for (int32_t i = 0; i < seed; ++i)
            TavixEngine::Random::get_value();
        TileList* group = NextGroup({0, 0, 0});
        BoardCell* cell = group->get_Item(0)->Cell;

        action->Apply(group);
        Run(0.38 + 0.26);
        DefaultTile* made = cell->get_Tile();
        ASSERT_TRUE(Live(made));
        EXPECT_EQ(made->get_State(), below ? 3 : 2);
        EXPECT_EQ(hub->get_LockCount(), 0);
    }
    EXPECT_TRUE(drawn[0] && drawn[1]);
}
}  // namespace
}  // namespace BoardTests
