/*
 * Checks how a board piece is frozen, disabled, locked, matched, moved and cleared, and how it
 * leaves its cell. Small subclasses of the piece and the cell, along with listeners bound to the
 * static piece and cell events, count the calls made to them. The shared activity counter runs
 * through most of the tests: locks, swaps and clears take units that have to come back, and cases
 * that end with units outstanding reset it by hand. Time passes only through Frame, so whatever is
 * checked before the first frame happened inside the call itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/ColliderScripting.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// Feeds both the class body and the registration at the end of the file, which have to agree on
// the members.
#define LOCK_COUNTING_TILE_MEMBERS(X)                                                              \
    X(Field, int32_t, lockChanges, kScriptingFieldPublic)                                          \
    X(Method, OnLockChanged)

// Counts its lock changes.
class LockCountingTile : public TestTile
{
    TAVIX_MANAGED_CLASS(LockCountingTile, TestTile)

    void OnLockChanged() override { ++lockChanges; }

    TAVIX_MANAGED_MEMBERS(LOCK_COUNTING_TILE_MEMBERS)
};

// A piece with the base class's clear sequence.
class PlainTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(PlainTile, DefaultTile)
};

#define KEEPING_CELL_MEMBERS(X)                                                                    \
    X(Field, int32_t, absorbed, kScriptingFieldPublic)                                             \
    X(Methods, get_LetsTilesGo, AbsorbTile)

// A cell that keeps its pieces when they are removed, and counts them.
class KeepingCell : public BoardCell
{
    TAVIX_MANAGED_CLASS(KeepingCell, BoardCell)

    bool get_LetsTilesGo() override { return false; }
    // Takes the place of the removal: the cell is told about the piece, and the piece stays in
    // play.
    void AbsorbTile(DefaultTile*) override { ++absorbed; }

    TAVIX_MANAGED_MEMBERS(KEEPING_CELL_MEMBERS)
};

#define TILE_EVENT_COUNTER_MEMBERS(X)                                                              \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Count)

// Counts the raises of a piece event.
class TileEventCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(TileEventCounter, System::Object)

    void Count(DefaultTile*) { ++count; }
    // The tests call this once to add a handler and again to remove it, so removal depends on two
    // handlers with the same target and method counting as equal.
    TileHandler* Handler() { return TileHandler::Bind<&TileEventCounter::Count>(this); }

    TAVIX_MANAGED_MEMBERS(TILE_EVENT_COUNTER_MEMBERS)
};

using DefaultTileTest = BoardScene;

// A frozen piece stays locked (holding a unit) and no longer matches, swaps
// back or moves; a disabled one stops playing, unless it has left already.
TEST_F(DefaultTileTest, FreezingAndDisablingStopAPiecesPlay)
{
    auto* frozen = AddNew<PlainTile>("Frozen");
    // With a real kind set, the lost Matchable can be put down to the freeze and not to a piece
    // without a kind.
    frozen->set_Kind(TileKind::Blue);
    frozen->Freeze();
    EXPECT_TRUE(frozen->get_Locked());
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_FALSE(frozen->get_Matchable());
    EXPECT_FALSE(frozen->get_CanSwapBack());
    EXPECT_FALSE(frozen->get_MoveRoutineOn());
    // A frozen piece keeps its unit, so the counter is emptied by hand.
    Counter()->Reset();

    for (bool removed : {false, true})
    {
        auto* tile = AddNew<PlainTile>("Tile");
        tile->set_Kind(TileKind::Blue);
        tile->set_Removed(removed);
        // Disable reports whether it did anything. For a piece already marked removed it returns
        // false and leaves Disabled, Active and MatchableFlag as they were.
        EXPECT_EQ(tile->Disable(), !removed);
        EXPECT_EQ(tile->get_Disabled(), !removed);
        EXPECT_EQ(tile->get_Active(), removed);  // a removed piece keeps its flags
        EXPECT_EQ(tile->MatchableFlag, removed);
    }
}

// The piece's collider, cached when it wakes, is off once the piece is
// removed or frozen and follows the two switches; without one they do nothing.
TEST_F(DefaultTileTest, RemovingOrFreezingAPieceSwitchesItsColliderOff)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captures would not convert.
        void (*act)(DefaultTile*);
        bool enabled;
    };
    // Disable is the exception among the actions: it ends the piece's play but leaves the collider
    // on.
    const Case cases[] = {
        {"Remove", [](DefaultTile* tile) { EXPECT_TRUE(tile->Remove()); }, false},
        {"Freeze", [](DefaultTile* tile) { tile->Freeze(); }, false},
        {"DisableCollider", [](DefaultTile* tile) { tile->DisableCollider(); }, false},
        {"EnableCollider",
         [](DefaultTile* tile)
         {
             tile->DisableCollider();
             tile->EnableCollider();
         },
         true},
        {"Disable", [](DefaultTile* tile) { EXPECT_TRUE(tile->Disable()); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = NewGameObject("Tile");
        // The collider has to be on the object before the piece is added. The piece looks for it
        // once, on waking, and would otherwise keep an empty PieceCollider.
        auto* collider = static_cast<BoxCollider*>(
            AddComponentWithoutChecks(gameObject, ClassID(BoxCollider), nullptr));
        auto* tile = Add<PlainTile>(gameObject);
        ASSERT_TRUE(Live(tile->PieceCollider));
        c.act(tile);
        // Both the native component and the piece's cached reference are asked, which shows that
        // they stand for the same collider.
        EXPECT_EQ(collider->GetEnabled(), c.enabled);
        EXPECT_EQ(tile->PieceCollider->get_enabled(), c.enabled);
        Counter()->Reset();
    }

    auto* bare = AddNew<PlainTile>("Bare");
    EXPECT_FALSE(Live(bare->PieceCollider));
    bare->DisableCollider();
    bare->EnableCollider();
    // Remove switches the collider off as well, so it too has to cope with a piece that has none.
    EXPECT_TRUE(bare->Remove());
}

// A piece that reacts to nearby matches is cleared by one (with SameKindOnly
// only by a group whose first piece has its kind); others ignore them.
TEST_F(DefaultTileTest, ANearbyMatchClearsOnlyAPieceThatReactsToIt)
{
    struct Case
    {
        bool reacts, sameKindOnly;
        TileKind groupKind;
        bool emptyGroup;
        bool cleared;
    };
    // The piece itself is red in every row. A blue group clears it when SameKindOnly is off and
    // not when it is on. The last row has an empty group: there is no first piece to compare with,
    // so the kind cannot agree and the piece stays.
    const Case cases[] = {
        {false, false, TileKind::Red, false, false}, {true, false, TileKind::Blue, false, true},
        {true, true, TileKind::Blue, false, false},  {true, true, TileKind::Red, false, true},
        {true, true, TileKind::Red, true, false},
    };
    for (const Case& c : cases)
    {
        auto* tile = AddNew<PlainTile>("Tile");
        tile->set_Kind(TileKind::Red);
        tile->ReactsToNearbyMatch = c.reacts;
        tile->SameKindOnly = c.sameKindOnly;
        auto* group = New<System::Collections::Generic::List<DefaultTile*>>();
        if (!c.emptyGroup)
        {
            auto* member = AddNew<PlainTile>("Member");
            member->set_Kind(c.groupKind);
            group->Add(member);
        }
        tile->OnNeighbourMatch(nullptr, group);
        EXPECT_EQ(tile->get_Removed(), c.cleared)
            << c.reacts << c.sameKindOnly << static_cast<int>(c.groupKind) << c.emptyGroup;
        // No frame is run here, so a cleared piece has not given its unit back yet.
        Counter()->Reset();
    }
}

// ResetTile starts a placed piece afresh: placed, counters cleared, WasReset,
// the scratch state cleared and the clear effect taken from its template.
TEST_F(DefaultTileTest, ResetStartsAPlacedPieceAfresh)
{
    GameObject& effectObject = NewGameObject("Effect", false);
    auto* effect = Add<DelayedEffect>(effectObject);
    auto* tile = AddNew<PlainTile>("Tile");
    tile->ClearEffectPrefab = Managed(effectObject);
    // The counts are made dirty first, so that the reset has something to clear.
    tile->SetMatchCount(kMatchUp, 2);
    tile->ScratchCount = 4;
    auto* reset = New<TileEventCounter>();
    DefaultTile::add_WasReset(reset->Handler());
    tile->ResetTile();
    DefaultTile::remove_WasReset(reset->Handler());
    EXPECT_TRUE(tile->Placed);
    EXPECT_FALSE(tile->HasMatchCount());
    EXPECT_EQ(tile->ScratchCount, 0);
    EXPECT_EQ(reset->count, 1);
    // The piece takes the component of the template object itself, not one on a copy.
    EXPECT_EQ(tile->ClearEffect, effect);

    // Depth is the local z: 2 when brought forward, 0 again after ResetDepth.
    tile->BringForward();
    EXPECT_EQ(tile->get_LocalPosition().z, 2.0f);
    tile->ResetDepth();
    EXPECT_EQ(tile->get_LocalPosition().z, 0.0f);
}

// Force overrides a piece that is not clearable, but not one that is already removed: the last row
// is clearable and forced, and still nothing happens. With no delay the removal is reported, the
// unit taken and the piece made inactive before Clear returns, so no frame is needed.
TEST_F(DefaultTileTest, ClearNeedsAClearablePieceOrForceAndNeverTouchesARemovedOne)
{
    struct Case
    {
        bool clearable, force, removedBefore;
        bool leaves;
    };
    const Case cases[] = {
        {true, false, false, true},
        {false, false, false, false},
        {false, true, false, true},
        {true, true, true, false},
    };
    for (const Case& c : cases)
    {
        auto* tile = AddNew<PlainTile>("Tile");
        tile->set_Clearable(c.clearable);
        tile->set_Removed(c.removedBefore);
        auto* removed = New<TileEventCounter>();
        DefaultTile::add_TileRemoved(removed->Handler());
        tile->Clear(c.force, 0.0f);
        DefaultTile::remove_TileRemoved(removed->Handler());
        EXPECT_EQ(removed->count, c.leaves ? 1 : 0) << c.clearable << c.force << c.removedBefore;
        EXPECT_EQ(Counter()->get_Count(), c.leaves ? 1 : 0);
        // Marking a piece removed by hand leaves it active. In the last row it is therefore still
        // active, which shows that Clear turned back before changing anything.
        EXPECT_EQ(tile->get_Active(), !c.leaves);
        Counter()->Reset();
    }
}

// The piece leaves play at once; its cell lets it go after the delay, the
// object is destroyed (Destroyed once) and the clear's unit comes back 0.1 s later.
TEST_F(DefaultTileTest, AClearedPieceLeavesItsCellAfterTheDelayAndGivesItsUnitBackLater)
{
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    auto* tile = AddNew<PlainTile>("Tile");
    tile->set_Kind(TileKind::Blue);
    tile->set_MarkCode(3);
    cell->SetTile(tile);
    auto* cleared = New<TileEventCounter>();
    auto* destroyed = New<TileEventCounter>();
    DefaultTile::add_TileCleared(cleared->Handler());
    DefaultTile::add_Destroyed(destroyed->Handler());

    tile->Clear(false, 0.1f);
    EXPECT_TRUE(tile->get_Removed());
    EXPECT_FALSE(tile->get_Matchable());
    // During the delay the cell still hands out the piece, although it is removed and no longer
    // matches. Code that asks a cell for its piece has to reckon with that.
    EXPECT_EQ(cell->GetTile(), tile);
    EXPECT_EQ(Counter()->get_Count(), 1);

    // Half of the 0.1 s delay is over, so nothing has been reported yet.
    Frame(0.05);
    EXPECT_EQ(cleared->count, 0);
    // Four more frames bring the time to 0.25 s, past the delay: the piece is destroyed and the
    // cell empty, but the unit is still out.
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(cleared->count, 1);
    EXPECT_EQ(destroyed->count, 1);
    EXPECT_FALSE(Live(cell->GetTile()));
    EXPECT_EQ(Counter()->get_Count(), 1);  // given back only 0.1 s after the destruction
    // At 0.45 s the further 0.1 s has passed as well. The unit is back, and Destroyed was not
    // raised a second time.
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_EQ(destroyed->count, 1);
}

// Which of the cells' four tile events a piece's way out of its cell raises.
TEST_F(DefaultTileTest, EachWayOutOfTheCellRaisesItsOwnTileEvent)
{
    struct Case
    {
        const char* name;
        bool accepts;
        void (*leave)(DefaultTile*);
        // One digit for each event, in order. "0011" for a detached and released piece means that
        // Detach raised event 4 and ReleaseHeldCell(true) then raised event 3; with false the
        // release raises nothing, which leaves "0001".
        const char* events;  // the counts of events 1, 2, 3 and 4
    } cases[] = {
        {"cleared, accepting", true, [](DefaultTile* t) { t->Clear(true, 0.0f); }, "1000"},
        {"cleared, not accepting", false, [](DefaultTile* t) { t->Clear(true, 0.0f); }, "0100"},
        {"collected", true, [](DefaultTile* t) { t->Collect(false); }, "0010"},
        {"detached", true, [](DefaultTile* t) { t->Detach(false, true); }, "0001"},
        {"detached, released", true,
         [](DefaultTile* t)
         {
             t->Detach(false, true);
             t->ReleaseHeldCell(true);
         },
         "0011"},
        {"detached, released quietly", true,
         [](DefaultTile* t)
         {
             t->Detach(false, true);
             t->ReleaseHeldCell(false);
         },
         "0001"},
    };
    CellTileRecorder* heard[4];
    for (CellTileRecorder*& recorder : heard)
        recorder = New<CellTileRecorder>();
    BoardCell::add_TileEvent1(heard[0]->Handler());
    BoardCell::add_TileEvent2(heard[1]->Handler());
    BoardCell::add_TileEvent3(heard[2]->Handler());
    BoardCell::add_TileEvent4(heard[3]->Handler());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardCell* cell = NewBoard({"#"})->GetCell(0, 0);
        // Decides between events 1 and 2 for a cleared piece.
        cell->AcceptsActions = c.accepts;
        auto* tile = AddNew<PlainTile>("Tile");
        cell->SetTile(tile);
        // The recorders are shared by all cases. They are zeroed after SetTile and right before
        // the piece leaves, so that they hold only what the leaving raises.
        for (CellTileRecorder* recorder : heard)
            recorder->count = 0;
        c.leave(tile);
        // Read before any frame is run, so the events have to be raised within the leaving call
        // itself.
        std::string events;
        for (CellTileRecorder* recorder : heard)
        {
            events += std::to_string(recorder->count);
            if (recorder->count > 0)
            {
                EXPECT_EQ(recorder->cell, cell);
                EXPECT_EQ(recorder->tile, tile);
            }
        }
        EXPECT_EQ(events, c.events);
        // Half a second for the rest of a clear to run out, so that it does not reach into the
        // next case.
        for (int i = 0; i < 10; ++i)
            Frame(0.05);
    }
}

// The cell has the last word, even over a forced clear. Remove returns false, and each of the two
// attempts raises RemovalAbsorbed once and calls AbsorbTile once, which makes 2 of both. The piece
// stays active and takes no unit.
TEST_F(DefaultTileTest, ACellThatKeepsItsPiecesAbsorbsTheRemoval)
{
    GameObject& gameObject = NewGameObject("Cell");
    auto* cell = Add<KeepingCell>(gameObject);
    auto* tile = AddNew<PlainTile>("Tile");
    cell->SetTile(tile);
    auto* absorbed = New<TileEventCounter>();
    DefaultTile::add_RemovalAbsorbed(absorbed->Handler());

    EXPECT_FALSE(tile->Remove());
    tile->Clear(true, 0.0f);
    EXPECT_EQ(absorbed->count, 2);
    EXPECT_EQ(cell->absorbed, 2);
    EXPECT_FALSE(tile->get_Removed());
    EXPECT_TRUE(tile->get_Active());
    EXPECT_EQ(Counter()->get_Count(), 0);  // no clear effect was started
}

// The piece's own effect object leaves the piece, plays 5 units in front of
// it, and the destruction follows once it is done.
TEST_F(DefaultTileTest, TheClearEffectPlaysInFrontOfThePieceBeforeTheDestruction)
{
    auto* tile = AddNew<PlainTile>("Tile");
    tile->get_transform()->set_position({1.0f, 2.0f, 0.5f});
    GameObject& effectNative = NewGameObject("Effect", false);
    auto* effect = Add<DelayedEffect>(effectNative);
    TavixEngine::GameObject* effectObject = Managed(effectNative);
    // Starts as a child of the piece, so that the test can see it being released. An effect still
    // attached would be destroyed together with the piece.
    effectObject->get_transform()->set_parent(tile->get_transform());
    effect->Duration = 0.1f;
    tile->ClearEffect = effect;
    auto* cleared = New<TileEventCounter>();
    DefaultTile::add_TileCleared(cleared->Handler());

    tile->Clear(false, 0.0f);
    // The test never places the effect itself, so an x of 1 shows that it was moved to the piece.
    // Its z is 0.5 - 5 = -4.5, as a smaller z lies further to the front.
    TavixEngine::Vector3 at = effect->get_transform()->get_position();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.z, 0.5f - 5.0f);
    EXPECT_FALSE(Live(effect->get_transform()->get_parent()));
    EXPECT_TRUE(effectObject->get_activeSelf());
    // The effect lasts 0.1 s and only 0.05 s have passed, so the piece must not be reported
    // cleared yet even though its own delay was 0. The four frames that follow reach 0.25 s.
    Frame(0.05);
    EXPECT_EQ(cleared->count, 0);
    for (int i = 0; i < 4; ++i)
        Frame(0.05);
    EXPECT_EQ(cleared->count, 1);
}

// The calls false, true, true, false on a piece that starts unlocked give counts of 0, 1, 1 and 2:
// setting the value it already has is not a change.
TEST_F(DefaultTileTest, LockChangesAreReportedOnlyWhenTheValueChanges)
{
    auto* tile = AddNew<LockCountingTile>("Tile");
    tile->SetLocked(false);
    EXPECT_EQ(tile->lockChanges, 0);
    tile->SetLocked(true);
    tile->SetLocked(true);
    EXPECT_TRUE(tile->get_Locked());
    EXPECT_EQ(tile->lockChanges, 1);
    tile->SetLocked(false);
    EXPECT_EQ(tile->lockChanges, 2);
}

// Each change of the lock or of the swap switch takes or gives back one unit,
// and the piece keeps count of what it holds.
TEST_F(DefaultTileTest, LockAndSwapChangesMoveTheActivityCounterOnce)
{
    auto* tile = AddNew<LockCountingTile>("Tile");
    tile->SetLocked(true);
    tile->SetLocked(true);
    tile->set_Swapping(true);
    tile->set_Swapping(true);
    // One unit for the lock and one for the swap; the repeated calls add nothing.
    EXPECT_EQ(Counter()->get_Count(), 2);
    EXPECT_EQ(tile->get_HeldActivity(), 2);
    tile->set_Swapping(false);
    tile->set_Swapping(false);
    EXPECT_EQ(Counter()->get_Count(), 1);
    // Gives back whatever the piece still holds, here the lock's unit, without a call to
    // SetLocked(false). The piece's own count is what tells it how much to return.
    tile->ReleaseActivity();
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_EQ(tile->get_HeldActivity(), 0);
}

// Left and right are added together, and so are up and down; either sum has to reach 2. One left
// and one up make two like neighbours but no line, so {1, 1, 0, 0} is not matched, while two on
// the left alone are enough.
TEST_F(DefaultTileTest, MatchedMeansTwoLikeNeighboursOnOneAxis)
{
    struct Case
    {
        int32_t left, up, right, down;
        bool matched;
    };
    const Case cases[] = {
        {0, 1, 0, 1, true}, {1, 0, 1, 0, true},  {1, 1, 0, 0, false},
        {2, 0, 0, 0, true}, {0, 0, 0, 0, false},
    };
    // One piece serves all rows, so each row has to set all four counts, zeros included.
    TestTile* tile = NewTile();
    for (const Case& c : cases)
    {
        tile->SetMatchCount(kMatchLeft, c.left);
        tile->SetMatchCount(kMatchUp, c.up);
        tile->SetMatchCount(kMatchRight, c.right);
        tile->SetMatchCount(kMatchDown, c.down);
        EXPECT_EQ(tile->get_IsMatched(), c.matched)
            << c.left << "," << c.up << "," << c.right << "," << c.down;
    }
    // With every count cleared the flag alone makes the piece matched.
    tile->ClearMatchCounts();
    tile->set_Matched(true);
    EXPECT_TRUE(tile->get_IsMatched());
}

// A running routine does not mean that the piece is in motion: IsMoving is false as long as no
// motion state is set. Having no kind does not stop a piece from being movable or shuffled either.
TEST_F(DefaultTileTest, ANewTileRunsItsMovementRoutineAndMayMove)
{
    TestTile* tile = AddNew<TestTile>("Tile");
    EXPECT_TRUE(tile->get_MoveRoutineOn());
    EXPECT_TRUE(tile->get_IsMovable());
    EXPECT_TRUE(tile->get_Shuffleable());
    EXPECT_FALSE(tile->IsMoving());
    EXPECT_EQ(tile->get_Kind(), TileKind::None);
    tile->set_MoveRoutineOn(false);
    EXPECT_FALSE(tile->get_MoveRoutineOn());
    tile->set_MoveRoutineOn(true);  // started again by name: no error is reported
    EXPECT_TRUE(tile->get_MoveRoutineOn());
}

// The motion state is still 2 when the behaviour is switched off, so IsMoving has to look at both
// each time it is asked.
TEST_F(DefaultTileTest, MovingNeedsAMotionStateAndAnEnabledBehaviour)
{
    TestTile* tile = AddNew<TestTile>("Tile");
    tile->set_MotionState(2);
    EXPECT_TRUE(tile->IsMoving());
    tile->set_enabled(false);
    EXPECT_FALSE(tile->IsMoving());
}

// Written through the piece and read from the transform, which shows that the piece keeps no
// position apart from it. The values have exact binary forms, so they can be compared without a
// tolerance.
TEST_F(DefaultTileTest, LocalPositionIsTheTransforms)
{
    TestTile* tile = AddNew<TestTile>("Tile");
    tile->set_LocalPosition({1.5f, -2.0f, 0.25f});
    TavixEngine::Vector3 position = tile->get_transform()->get_localPosition();
    EXPECT_EQ(position.x, 1.5f);
    EXPECT_EQ(position.y, -2.0f);
    EXPECT_EQ(position.z, 0.25f);
    EXPECT_EQ(tile->get_LocalPosition().y, -2.0f);
}

// Moving the cell takes its piece along, hence the x of 3. A piece moved by itself does not go
// back on its own; SnapTileToCell returns it to the cell's position, hence the y of 4.
TEST_F(DefaultTileTest, CellSetsTheCellsLocalPositionOnItsTile)
{
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    TestTile* tile = NewTile();
    cell->SetTile(tile);
    cell->SetLocalPosition({3.0f, 4.0f, 0.0f});
    EXPECT_EQ(tile->get_LocalPosition().x, 3.0f);
    tile->set_LocalPosition({0.0f, 0.0f, 0.0f});
    cell->SnapTileToCell();
    EXPECT_EQ(tile->get_LocalPosition().y, 4.0f);
}
}  // namespace
}  // namespace BoardTests

// The class stands in an unnamed namespace, but within this source file its name is also found
// through the enclosing BoardTests.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::LockCountingTile, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "LockCountingTile",
                                 LOCK_COUNTING_TILE_MEMBERS);

// PlainTile adds no members of its own, so there is no list to pass.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PlainTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PlainTile", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::KeepingCell, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "KeepingCell", KEEPING_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TileEventCounter, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "TileEventCounter",
                                 TILE_EVENT_COUNTER_MEMBERS);
