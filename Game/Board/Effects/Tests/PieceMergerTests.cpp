#include <gtest/gtest.h>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Effects/PieceMerger.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/View/BoardView.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
#define MERGE_NOTES_MEMBERS(X)                                                                     \
    X(Field, DefaultTile*, made, kScriptingFieldPublic)                                            \
    X(Field, int32_t, completions, kScriptingFieldPublic)                                          \
    X(Field, float, mergedAt, kScriptingFieldPublic)

// The completions and Merged raises of a merge, with the clock's time of each.
class MergeNotes : public System::Object
{
    TAVIX_MANAGED_CLASS(MergeNotes, System::Object)

    void Completed(DefaultTile* piece)
    {
        made = piece;
        ++completions;
    }
    void Merged(bool) { mergedAt = TavixEngine::Time::get_time(); }

    TAVIX_MANAGED_MEMBERS(MERGE_NOTES_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(MergeNotes, "Game.Board.Tests", "Game.Puzzle.Tests", "MergeNotes",
                                 MERGE_NOTES_MEMBERS);

namespace
{
// A 3 x 4 level of red and white pieces whose spawner also makes state-2
// pieces of no kind; an input hub; the merger. The groups lie in the top row,
// so that nothing falls into the cells they leave.
class PieceMergerTest : public MatchScene
{
protected:
    void SetUp() override
    {
        MatchScene::SetUp();
        NewLevel({{TileKind::Red}, {TileKind::White}, {TileKind::None, 0.0f, -1, -1, 2}}, 3, 4);
        builder->Build();
        m_Board = board;
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 4; ++column)
                board->GetCell(row, column)->SetTile(TileAt(row, column));
        hub = AddNew<GestureRouter>("Hub");
        AddNew<BoardFrame>("Frame");  // the raised depth of detached pieces
        SingletonBehaviour<PieceMerger>::s_Instance = nullptr;
        SingletonBehaviour<PieceMerger>::s_Quitting = false;
        merger = PieceMerger::get_Instance();
        notes = New<MergeNotes>();
        PieceMerger::add_Merged(FlagHandler::Bind<&MergeNotes::Merged>(notes));
    }
    void TearDown() override
    {
        PieceMerger::Merged = nullptr;
        BoardFrame::Instance = nullptr;
        MatchScene::TearDown();
        SingletonBehaviour<PieceMerger>::s_Instance = nullptr;
        SingletonBehaviour<PieceMerger>::s_Quitting = false;
    }

    TileList* Group(const Places& places)
    {
        auto* group = New<TileList>();
        for (auto [row, column] : places)
            group->Add(TileAt(row, column));
        return group;
    }
    void Merge(DefaultTile* target, TileList* group, bool clearTarget = false, float speed = 5.0f)
    {
        merger->Merge(target, group, clearTarget, nullptr, nullptr, 2, 0, speed, false,
                      TileHandler::Bind<&MergeNotes::Completed>(notes));
    }
    void Run(double seconds)
    {
        for (int i = static_cast<int>(seconds / 0.02 + 0.5); i > 0; --i)
            Frame(0.02);
    }
    static bool Idle() { return BoardActivityCounter::get_Instance()->IsIdle(); }

    GestureRouter* hub = nullptr;
    PieceMerger* merger = nullptr;
    MergeNotes* notes = nullptr;
};

// The pieces swell for 19 frames, then gather at speed 5 in about 0.2 s; the
// input stays locked until the new piece is in the target's cell.
TEST_F(PieceMergerTest, AGroupGathersAtTheTargetAndBecomesOnePiece)
{
    TestTile* target = TileAt(0, 1);
    TestTile* left = TileAt(0, 0);
    TestTile* right = TileAt(0, 2);
    const float start = TavixEngine::Time::get_time();
    Merge(target, Group({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(hub->get_LockCount(), 1);
    Run(0.5);
    EXPECT_EQ(hub->get_LockCount(), 1);
    EXPECT_EQ(notes->completions, 0);
    Run(0.5);
    EXPECT_EQ(hub->get_LockCount(), 0);
    ASSERT_EQ(notes->completions, 1);
    const float swell = 19 * 0.02f;
    EXPECT_GE(notes->mergedAt - start, swell + 0.18f);
    EXPECT_LE(notes->mergedAt - start, swell + 0.28f);
    DefaultTile* made = TileAt(0, 1);
    EXPECT_EQ(made, notes->made);
    ASSERT_TRUE(Live(made));
    EXPECT_EQ(made->get_State(), 2);
    EXPECT_FALSE(Live(left));
    EXPECT_FALSE(Live(right));
    EXPECT_TRUE(Live(target));
    EXPECT_EQ(target->cleared, 0);
    Run(0.2);
    EXPECT_TRUE(Idle());
}

// A group of only the target swells and shrinks in place; it is cleared only
// when asked.
TEST_F(PieceMergerTest, AOnePieceGroupStaysInPlaceUnlessClearTargetIsSet)
{
    for (bool clearTarget : {false, true})
    {
        SCOPED_TRACE(clearTarget);
        const int32_t column = clearTarget ? 2 : 0;
        TestTile* target = TileAt(0, column);
        const TavixEngine::Vector3 at = target->get_transform()->get_position();  // z is raised
        notes->completions = 0;
        Merge(target, Group({{0, column}}), clearTarget);
        Run(1.0);
        ASSERT_EQ(notes->completions, 1);
        EXPECT_TRUE(Live(target));
        EXPECT_EQ(target->get_transform()->get_position().x, at.x);
        EXPECT_EQ(target->get_transform()->get_position().y, at.y);
        EXPECT_EQ(target->cleared, clearTarget ? 1 : 0);
        EXPECT_EQ(TileAt(0, column)->get_State(), 2);
        EXPECT_EQ(hub->get_LockCount(), 0);
    }
}

// The merged pieces leave their cells uncleared: tile event 4 as each is
// detached, event 3 once each as its cell is let go, which a piece goal of
// their kind counts.
TEST_F(PieceMergerTest, MergedPiecesRaiseTileEventsFourThenThreeAndCountForAPieceGoal)
{
    auto* detached = New<CellTileRecorder>();
    auto* left = New<CellTileRecorder>();
    BoardCell::add_TileEvent4(detached->Handler());
    BoardCell::add_TileEvent3(left->Handler());
    auto* goal = AddNew<PieceGoal>("Goal");
    goal->CheckKind = true;
    goal->GoalKind = static_cast<int32_t>(TileKind::Red);
    for (int32_t column = 0; column < 4; ++column)
        TileAt(0, column)->set_Kind(TileKind::Red);
    Merge(TileAt(0, 0), Group({{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(detached->count, 4);
    EXPECT_EQ(left->count, 0);
    Run(1.5);
    ASSERT_EQ(notes->completions, 1);
    EXPECT_EQ(detached->count, 4);
    EXPECT_EQ(left->count, 4);
    EXPECT_EQ(goal->Count, 4);
    Run(0.2);
    EXPECT_TRUE(Idle());
}

// A merge to a state that has no prefabs makes nothing: the error is logged,
// the group leaves, the completion hears none and the input is unlocked.
TEST_F(PieceMergerTest, AMergeToAStateWithoutPrefabsPlacesNothingAndUnlocksTheInput)
{
    TestTile* target = TileAt(0, 1);
    TestTile* other = TileAt(0, 0);
    TestLog::ExpectError("TileSpawner: no prefab of state 7 and kind 0");
    merger->Merge(target, Group({{0, 0}, {0, 1}}), false, nullptr, nullptr, 7, 0, 5.0f, false,
                  TileHandler::Bind<&MergeNotes::Completed>(notes));
    Run(1.0);
    ASSERT_EQ(notes->completions, 1);
    EXPECT_EQ(notes->made, nullptr);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_FALSE(Live(other));
    EXPECT_FALSE(Live(board->GetCell(0, 0)->get_Tile()));
    EXPECT_FALSE(Live(board->GetCell(0, 1)->get_Tile()));
    Run(0.2);
    EXPECT_TRUE(Idle());
}

// Two merges started together place each new piece in its own target's cell.
TEST_F(PieceMergerTest, TwoMergesAtOnceEachFillTheirOwnCell)
{
    Merge(TileAt(0, 0), Group({{0, 0}, {0, 1}}));
    Merge(TileAt(0, 3), Group({{0, 3}, {0, 2}}));
    EXPECT_EQ(hub->get_LockCount(), 2);
    Run(1.2);
    EXPECT_EQ(notes->completions, 2);
    EXPECT_EQ(TileAt(0, 0)->get_State(), 2);
    EXPECT_EQ(TileAt(0, 3)->get_State(), 2);
    EXPECT_EQ(hub->get_LockCount(), 0);
    Run(0.2);
    EXPECT_TRUE(Idle());
}

// A piece of the group that another match clears while the merge runs (a
// member, or the target itself): the merge still ends, and the unit of board
// activity its detach took comes back, so the board is idle again and takes
// swaps.
TEST_F(PieceMergerTest, APieceClearedDuringTheMergeStillLeavesTheBoardIdle)
{
    const struct
    {
        const char* name;
        int32_t goneColumn;
    } cases[] = {{"a member", 2}, {"the target", 1}};
    int32_t row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        notes->completions = 0;
        TestTile* gone = TileAt(row, c.goneColumn);
        Merge(TileAt(row, 1), Group({{row, 0}, {row, 1}, {row, 2}}));
        Run(0.1);
        EXPECT_FALSE(Idle());
        TavixEngine::Object::DestroyImmediate(gone->get_gameObject());
        Run(1.0);
        EXPECT_EQ(notes->completions, 1);
        EXPECT_EQ(TileAt(row, 1)->get_State(), 2);
        EXPECT_EQ(hub->get_LockCount(), 0);
        Run(0.2);
        EXPECT_TRUE(Idle());
        row = 1;
    }
}

// No merge, and no lock, for a missing target, a missing or empty group, or
// a target already removed from the board.
TEST_F(PieceMergerTest, NothingMergesWithoutATargetOrAGroup)
{
    TestTile* removed = TileAt(2, 0);
    removed->set_Removed(true);
    struct Case
    {
        const char* name;
        DefaultTile* target;
        TileList* group;
    };
    const Case cases[] = {{"no target", nullptr, Group({{0, 0}})},
                          {"no group", TileAt(0, 0), nullptr},
                          {"empty group", TileAt(0, 0), New<TileList>()},
                          {"removed target", removed, Group({{2, 0}, {2, 1}})}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Merge(c.target, c.group);
        EXPECT_EQ(hub->get_LockCount(), 0);
    }
    Run(1.0);
    EXPECT_EQ(notes->completions, 0);
    EXPECT_EQ(TileAt(0, 0)->get_State(), 0);
    EXPECT_EQ(TileAt(2, 1)->get_State(), 0);
}
}  // namespace
}  // namespace BoardTests
