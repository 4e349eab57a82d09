/*
 * Checks the two match searches on small drawn boards: the group search, which walks from
 * neighbour to neighbour, and the line search, which gathers runs along columns and then rows. A
 * test draws a board, makes rules with a list of actions on it, runs a search and compares the
 * matches with expected places, in order. Many tests also read the four match counters of a tile,
 * which serve as the marks of a search. The board must come before the rules, as new rules take
 * the scene's last board. Small subclasses of tiles, actions and rules show that the searches go
 * through virtual calls.
 */
#include <gtest/gtest.h>

#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
// The member list is used twice, in the class body and in the registration at the end, so an
// override added to the class is listed here once.
#define ALWAYS_RED_TILE_MEMBERS(X) X(Method, get_Kind)

// Pieces and actions whose classes override the questions the searches ask.
class AlwaysRedTile : public TestTile
{
    TAVIX_MANAGED_CLASS(AlwaysRedTile, TestTile)

    TileKind get_Kind() override { return TileKind::Red; }

    TAVIX_MANAGED_MEMBERS(ALWAYS_RED_TILE_MEMBERS)
};

#define NEVER_MATCHABLE_TILE_MEMBERS(X) X(Method, get_Matchable)

class NeverMatchableTile : public TestTile
{
    TAVIX_MANAGED_CLASS(NeverMatchableTile, TestTile)

    bool get_Matchable() override { return false; }

    TAVIX_MANAGED_MEMBERS(NEVER_MATCHABLE_TILE_MEMBERS)
};

#define ANY_KIND_ACTION_MEMBERS(X) X(Method, CanLink)

// Links pieces whatever their kinds, so that "RWB" becomes one match of three. The null test stays
// because this override replaces the base answer completely.
class AnyKindAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(AnyKindAction, TileGroupAction)

    bool CanLink(DefaultTile* a, DefaultTile* b) override { return a != nullptr && b != nullptr; }

    TAVIX_MANAGED_MEMBERS(ANY_KIND_ACTION_MEMBERS)
};

#define DISABLED_ACTION_MEMBERS(X) X(Method, IsEnabled)

class DisabledAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(DisabledAction, TileGroupAction)

    bool IsEnabled() override { return false; }

    TAVIX_MANAGED_MEMBERS(DISABLED_ACTION_MEMBERS)
};

#define PAIR_ACTION_MEMBERS(X) X(Method, Accepts)

// Takes exactly two pieces and ignores MinimumSize: a pair, too small for a plain action, passes,
// while a group of three is refused.
class PairAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(PairAction, TileGroupAction)

    bool Accepts(TileList* group) override { return group->get_Count() == 2; }

    TAVIX_MANAGED_MEMBERS(PAIR_ACTION_MEMBERS)
};

#define ROW_GROUP_RULES_MEMBERS(X) X(Method, CanLink)

// Group rules that link only pieces in one row.
class RowGroupRules : public GroupMatchRules
{
    TAVIX_MANAGED_CLASS(RowGroupRules, GroupMatchRules)

    bool CanLink(DefaultTile* tile, DefaultTile* other) override
    {
        // Both cells are read before the base rules are asked, so both tiles must be non-null and
        // lie in a cell.
        return tile->Cell->Position.Row == other->Cell->Position.Row &&
               GroupMatchRules::CanLink(tile, other);
    }

    TAVIX_MANAGED_MEMBERS(ROW_GROUP_RULES_MEMBERS)
};

namespace
{
class GroupSearchTest : public MatchScene
{
protected:
    // Fresh rules with one plain action, which with its default settings takes groups of three but
    // not of two. Call it after NewMatchBoard, since the rules are tied to the current board.
    GroupMatchRules* Rules() { return NewRules<GroupMatchRules>({NewAction()}); }

    // Tells whether a search has cleaned up after itself. Cells without a tile are skipped, so
    // boards with gaps can be checked too.
    bool NoTileMarked()
    {
        for (int32_t row = 0; row < m_Board->get_Height(); ++row)
            for (int32_t column = 0; column < m_Board->get_Width(); ++column)
                if (DefaultTile* tile = m_Board->GetCell(row, column)->Tile;
                    tile && tile->HasMatchCount())
                    return false;
        return true;
    }
};

class LineSearchTest : public MatchScene
{
};

// From (0,0) the walk tries right before down, which puts (0,1) ahead of (1,0). The whites at
// (0,2) and (1,1) touch only at a corner and the blue is alone, so no second group is large
// enough.
TEST_F(GroupSearchTest, AnLOfThreeIsOneGroupInDepthFirstOrder)
{
    NewMatchBoard({"RRW", "RWB"});
    GroupMatchRules* rules = Rules();
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 1);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_TRUE(NoTileMarked());
}

// Each tile differs from its side neighbours, so all nine groups have size one. Links over corners
// would join the five reds and the four whites and give two matches.
TEST_F(GroupSearchTest, DiagonalTilesNeverLink)
{
    NewMatchBoard({"RWR", "WRW", "RWR"});
    EXPECT_FALSE(Rules()->FindMatches());
    EXPECT_TRUE(NoTileMarked());
}

// A match is placed by the first of its tiles that the scan meets, going down column 0, then
// column 1. The blue column is met at (0,0), the red row at (0,1) and the white block at (1,1).
// The blue at (1,3) and the yellow at (2,3) stay alone.
TEST_F(GroupSearchTest, MatchesComeColumnByColumnTopToBottom)
{
    NewMatchBoard({"BRRR", "BWWB", "BWWY"});
    GroupMatchRules* rules = Rules();
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 3);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(1)), (Places{{0, 1}, {0, 2}, {0, 3}}));
    // Depth first: (1,2) goes on to (2,2) before (1,1)'s second link (2,1).
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(2)), (Places{{1, 1}, {1, 2}, {2, 2}, {2, 1}}));
    EXPECT_TRUE(NoTileMarked());
}

// The per-tile search leaves the marks of a group that its action refuses. Here three reds fall
// short of a minimum of four, and a later call from one of them returns an empty list because that
// tile is already marked. The white at (1,0) was never linked, so it has no mark.
TEST_F(GroupSearchTest, ARefusedGroupStaysMarkedAndStartsNoOtherGroup)
{
    NewMatchBoard({"RR", "WR"});
    TileGroupAction* action = NewAction();
    action->MinimumSize = 4;
    auto* rules = NewRules<GroupMatchRules>({action});
    EXPECT_EQ(rules->MatchesForTile(TileAt(0, 0))->get_Count(), 0);
    for (auto [row, column] : Places{{0, 0}, {0, 1}, {1, 1}})
    {
        EXPECT_TRUE(TileAt(row, column)->HasMatchCount()) << row << "," << column;
        EXPECT_EQ(rules->MatchesForTile(TileAt(row, column))->get_Count(), 0);
    }
    // Three reds would now be enough, so an empty result can only come from the marks left by the
    // first call.
    action->MinimumSize = 3;
    EXPECT_EQ(rules->MatchesForTile(TileAt(1, 1))->get_Count(), 0);  // still marked
    EXPECT_FALSE(TileAt(1, 0)->HasMatchCount());
}

// Within rows the longest groups are the pairs (0,0), (0,1) and (1,1), (1,2), one short of a
// match. The red at (0,0) keeps its right neighbour and loses the one below, hence one linked
// neighbour.
TEST_F(GroupSearchTest, TheSearchAsksTheRulesOverrideWhetherTwoPiecesLink)
{
    NewMatchBoard({"RRW", "RWW"});
    auto* rules = NewRules<RowGroupRules>({NewAction()});
    EXPECT_FALSE(rules->FindMatches());  // the base rules find both groups of three
    EXPECT_EQ(rules->LinkedNeighbours(TileAt(0, 0))->get_Count(), 1);
}

// The counters stand in the order left, up, right, down, and the slot follows the direction of the
// step: (0,1) is reached by going up from the centre, so its slot 1 becomes 1. CollectGroup leaves
// these marks in place, which is why they can be read afterwards.
TEST_F(GroupSearchTest, TheCountersRecordTheSideEachTileWasReachedFrom)
{
    // From (1,1): up (0,1), right (1,2), down (2,1), left (1,0).
    NewMatchBoard({"WRW", "RRR", "WRW"});
    GroupMatchRules* rules = Rules();
    TileList* group = rules->CollectGroup(TileAt(1, 1));
    EXPECT_EQ(group->get_Count(), 5);
    EXPECT_EQ(Counts(TileAt(0, 1)), (std::vector<int32_t>{0, 1, 0, 0}));
    EXPECT_EQ(Counts(TileAt(1, 2)), (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(Counts(TileAt(2, 1)), (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(Counts(TileAt(1, 0)), (std::vector<int32_t>{1, 0, 0, 0}));
    // No step leads to the start, yet it needs a mark so that the walk does not take it again; it
    // gets one in slot 0.
    EXPECT_EQ(Counts(TileAt(1, 1)), (std::vector<int32_t>{1, 0, 0, 0}));  // the start
}

// CurrentRow is the last row that takes part. With 1, only two reds and two whites are in reach,
// and the three blues in rows 2 to 4 yield nothing even when asked for directly. With 2, the red
// at (2,0) joins and completes the column.
TEST_F(GroupSearchTest, RowsBelowTheCurrentRowAreNeitherSearchedNorLinked)
{
    NewMatchBoard({"RW", "RW", "RB", "WB", "WB"});
    m_Board->CurrentRow = 1;
    GroupMatchRules* rules = Rules();
    EXPECT_FALSE(rules->FindMatches());  // R R above, R and B B B below
    EXPECT_EQ(rules->MatchesForTile(TileAt(3, 1))->get_Count(), 0);
    EXPECT_FALSE(TileAt(2, 0)->HasMatchCount());
    m_Board->CurrentRow = 2;
    ASSERT_TRUE(rules->FindMatches());
    EXPECT_EQ(rules->Matches->get_Count(), 1);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {1, 0}, {2, 0}}));
}

// The cell at (1,0) is linked past the hole to (3,0). With AdjacentOnly that link does not count
// and the reds split into two and one; without it they form one match of three. New rules are made
// for each case, so the default value is checked both times.
TEST_F(GroupSearchTest, WithAdjacentOnlyADownLinkAcrossAHoleIsIgnored)
{
    NewMatchBoard({"R", "R", "#", "R"});
    ASSERT_EQ(m_Board->GetCell(1, 0)->get_Down(), m_Board->GetCell(3, 0));
    struct Case
    {
        bool adjacentOnly;
        int32_t matches;
    } cases[] = {{true, 0}, {false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.adjacentOnly);
        GroupMatchRules* rules = Rules();
        EXPECT_TRUE(rules->AdjacentOnly);
        rules->AdjacentOnly = c.adjacentOnly;
        rules->FindMatches();
        ASSERT_EQ(rules->Matches->get_Count(), c.matches);
        if (c.matches == 1)
        {
            EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {1, 0}, {3, 0}}));
        }
    }
}

// MatchesForTile hands its result to the caller and leaves Matches empty, while FindMatches fills
// it. For group rules neither a successful search nor RaiseChanged reaches the handlers of
// Changed; the latter writes a log line instead. The closing checks cover missing input: a null
// partner or an empty action list never links, and a null tile has an empty neighbour list rather
// than an exception.
TEST_F(GroupSearchTest, ThePerTileSearchStoresNothingAndChangesAreOnlyLogged)
{
    NewMatchBoard({"RRR"});
    GroupMatchRules* rules = Rules();
    auto* recorder = New<GroupRecorder>();
    MatchRules::add_Changed(MatchRulesHandler::Bind<&GroupRecorder::Changed>(recorder));
    MatchList* found = rules->MatchesForTile(TileAt(0, 0));
    ASSERT_EQ(found->get_Count(), 1);
    EXPECT_EQ(rules->Matches->get_Count(), 0);  // not stored by the per-tile search
    ASSERT_TRUE(rules->FindMatches());
    rules->RaiseChanged();
    EXPECT_EQ(recorder->count, 0);
    EXPECT_EQ(LogLines().back(), kGroupRulesChangedLine);
    EXPECT_FALSE(rules->CanLink(TileAt(0, 0), nullptr));
    EXPECT_FALSE(NewRules<GroupMatchRules>({})->CanLink(TileAt(0, 0), TileAt(0, 1)));
    EXPECT_EQ(rules->LinkedNeighbours(nullptr)->get_Count(), 0);
}

// The white at (3,0) closes the red run and opens its own. Nothing follows (5,0) to close that
// one, so it must be stored when the column ends. Run is empty afterwards, so nothing carries over
// into a later scan.
TEST_F(LineSearchTest, AColumnRunEndsAtTheFirstTileThatDoesNotLinkAndTheLastRunIsFlushed)
{
    NewMatchBoard({"R", "R", "R", "W", "W", "W"});
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 2);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(1)), (Places{{3, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(rules->Run->get_Count(), 0);
}

TEST_F(LineSearchTest, AnEmptyCellNeitherEndsNorExtendsARun)
{
    NewMatchBoard({"RR.R"});
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 1);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 0}, {0, 1}, {0, 3}}));
    // The slot holds the number of run tiles on that side, not the distance: two tiles lie to the
    // left, although (0,3) is three columns from the start.
    EXPECT_EQ(Counts(TileAt(0, 3)), (std::vector<int32_t>{2, 0, 0, 0}));
}

// Columns are scanned before rows, so the vertical run comes first, and the centre belongs to both
// matches. Each end of an arm counts the two other tiles of its run: (0,1) has 2 in the down slot.
TEST_F(LineSearchTest, APlusGivesTwoRunsAndTheCentreCountsOnEverySide)
{
    NewMatchBoard({"WRW", "RRR", "WRW"});
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    auto* recorder = New<GroupRecorder>();
    MatchRules::add_Changed(MatchRulesHandler::Bind<&GroupRecorder::Changed>(recorder));
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 2);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(1)), (Places{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(recorder->count, 1);
    // The marks stay: left, up, right, down.
    EXPECT_EQ(Counts(TileAt(1, 1)), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(Counts(TileAt(0, 1)), (std::vector<int32_t>{0, 0, 0, 2}));
    EXPECT_EQ(Counts(TileAt(1, 0)), (std::vector<int32_t>{0, 0, 2, 0}));

    // A blue centre breaks both runs. The next search has to drop the old counts before it scans,
    // or (1,2) would still show the two tiles to its left.
    TileAt(1, 1)->set_Kind(TileKind::Blue);
    EXPECT_FALSE(rules->FindMatches());
    EXPECT_EQ(recorder->count, 1);  // raised only for a search that found matches
    EXPECT_EQ(Counts(TileAt(1, 2)), (std::vector<int32_t>{0, 0, 0, 0}));
}

// The locked tile at (0,2) ends the run of (0,0) and (0,1) and does not open another, so the next
// run starts at (0,3). Were it to start one, the match would hold four tiles.
TEST_F(LineSearchTest, ATileThatBreaksARunStartsTheNextOnlyWhenMatchable)
{
    NewMatchBoard({"RRRRRR"});
    TileAt(0, 2)->SetLocked(true);
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    ASSERT_TRUE(rules->FindMatches());
    ASSERT_EQ(rules->Matches->get_Count(), 1);
    EXPECT_EQ(PlacesOf(rules->Matches->get_Item(0)), (Places{{0, 3}, {0, 4}, {0, 5}}));
    EXPECT_EQ(Counts(TileAt(0, 2)), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Counts(TileAt(0, 1)), (std::vector<int32_t>{1, 0, 0, 0}));  // a pair is marked too
}

// A link needs an action that allows it, so without actions each run stays at one tile, which has
// no neighbour to count.
TEST_F(LineSearchTest, RulesWithoutActionsFindNothingAndMarkNoTile)
{
    NewMatchBoard({"RRR", "RRR"});
    auto* rules = NewRules<LineMatchRules>({});
    EXPECT_FALSE(rules->FindMatches());
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = 0; row < 2; ++row)
            EXPECT_FALSE(TileAt(row, column)->HasMatchCount());
}

// With CurrentRow 1 the scan sees two of the three reds, one too few for a match.
TEST_F(LineSearchTest, RowsBelowTheCurrentRowAreNotScanned)
{
    NewMatchBoard({"R", "R", "R"});
    m_Board->CurrentRow = 1;
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    EXPECT_FALSE(rules->FindMatches());
}

// The line rules offer only the search of the whole board; these three calls raise an exception,
// so callers holding rules of an unknown class cannot rely on them.
TEST_F(LineSearchTest, ThePerTileOperationsAreNotImplemented)
{
    NewMatchBoard({"R"});
    auto* rules = NewRules<LineMatchRules>({NewAction()});
    ScriptingClass* notImplemented = System::NotImplementedException::GetScriptingClassStatic();
    ExpectManagedException([&] { rules->MatchesForTile(TileAt(0, 0)); }, notImplemented);
    ExpectManagedException([&] { rules->CanLink(TileAt(0, 0), TileAt(0, 0)); }, notImplemented);
    ExpectManagedException([&] { rules->OnMatchAdded(New<TileList>()); }, notImplemented);
}

// Both searches ask an overriding class, piece or action, instead of the base answer.
TEST_F(LineSearchTest, BothSearchesAskTheOverridesOfPiecesAndActions)
{
    enum class Piece
    {
        AlwaysRed,
        NeverMatchable,
    };
    enum class Action
    {
        Base,
        AnyKind,
        Disabled,
        Pair,
    };
    struct Case
    {
        const char* name;
        const char* row;  // '.' is the overriding piece, of the kind given
        Piece piece;
        TileKind kind;
        Action action;
        int32_t matches;  // by each search; the base classes find the other count
    };
    // In each row the override decides the result. In the first, the piece is set to white but
    // answers red, so "R.R" reads as three reds; by its stored kind there would be no match. In
    // the last, the pair of reds is accepted, where a plain action would want three. The piece and
    // kind columns have no effect in rows without a '.'.
    static const Case cases[] = {
        {"a piece's kind", "R.R", Piece::AlwaysRed, TileKind::White, Action::Base, 1},
        {"a piece's matchable state", "R.R", Piece::NeverMatchable, TileKind::Red, Action::Base, 0},
        {"an action's links", "RWB", Piece::AlwaysRed, TileKind::White, Action::AnyKind, 1},
        {"an action's switch", "RRR", Piece::AlwaysRed, TileKind::White, Action::Disabled, 0},
        {"an action's acceptance", "RRW", Piece::AlwaysRed, TileKind::White, Action::Pair, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewMatchBoard({c.row});
        // NewMatchBoard leaves the '.' cells empty, so the special piece can be put there now.
        for (int32_t column = 0; c.row[column] != '\0'; ++column)
        {
            if (c.row[column] != '.')
                continue;
            // The cast gives both branches a common type, since pointers to two sibling classes do
            // not convert to each other.
            TestTile* piece = c.piece == Piece::AlwaysRed
                                  ? static_cast<TestTile*>(AddNew<AlwaysRedTile>("Tile"))
                                  : AddNew<NeverMatchableTile>("Tile");
            piece->set_Kind(c.kind);
            piece->MoveRoutineOn = false;
            m_Board->GetCell(0, column)->SetTile(piece);
        }
        TileGroupAction* action = c.action == Action::AnyKind    ? NewAction<AnyKindAction>()
                                  : c.action == Action::Disabled ? NewAction<DisabledAction>()
                                  : c.action == Action::Pair     ? NewAction<PairAction>()
                                                                 : NewAction();
        // Both rules share the board and the action. The line search runs first and leaves its
        // marks on the tiles, and the group search must still find its own matches.
        auto* lines = NewRules<LineMatchRules>({action});
        auto* groups = NewRules<GroupMatchRules>({action});
        EXPECT_EQ(lines->FindMatches(), c.matches > 0);
        EXPECT_EQ(lines->Matches->get_Count(), c.matches);
        EXPECT_EQ(groups->FindMatches(), c.matches > 0);
        EXPECT_EQ(groups->Matches->get_Count(), c.matches);
    }
}

// A null entry is not skipped. The line rules fail even though the action before it would accept
// the three reds, so the order of the list offers no protection.
TEST_F(LineSearchTest, AMissingActionFailsBothSearchesWithANullReference)
{
    NewMatchBoard({"RRR"});
    ScriptingClass* nullReference = System::NullReferenceException::GetScriptingClassStatic();
    auto* lines = NewRules<LineMatchRules>({NewAction(), nullptr});
    ExpectManagedException([&] { lines->FindMatches(); }, nullReference);
    auto* groups = NewRules<GroupMatchRules>({nullptr});
    ExpectManagedException([&] { groups->FindMatches(); }, nullReference);
}

// Run is compared by pointer: after CopyFrom both rules hold the same list object, so what one
// gathers there shows in the other. No search runs, so the rules get by with a null board.
TEST_F(LineSearchTest, ACopyTakesTheSourcesRun)
{
    auto* source = NewRules<LineMatchRules>({});
    auto* copy = NewRules<LineMatchRules>({});
    copy->CopyFrom(source);
    EXPECT_EQ(copy->Run, source->Run);
}
}  // namespace
}  // namespace BoardTests

// The registrations stand outside the namespaces and therefore use qualified class names. Each
// passes the same member list as the class body.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::AlwaysRedTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "AlwaysRedTile", ALWAYS_RED_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::NeverMatchableTile, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "NeverMatchableTile",
                                 NEVER_MATCHABLE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::AnyKindAction, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "AnyKindAction", ANY_KIND_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::DisabledAction, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "DisabledAction", DISABLED_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PairAction, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PairAction", PAIR_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::RowGroupRules, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "RowGroupRules", ROW_GROUP_RULES_MEMBERS);
