#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
namespace
{
// Counts its lock changes.
class LockCountingTile : public TestTile
{
    TAVIX_MANAGED_CLASS(LockCountingTile, TestTile)

    void OnLockChanged() override { ++lockChanges; }

    int32_t lockChanges;
};

using DefaultTileTest = BoardScene;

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
    EXPECT_EQ(Counter()->get_Count(), 2);
    EXPECT_EQ(tile->get_HeldActivity(), 2);
    tile->set_Swapping(false);
    tile->set_Swapping(false);
    EXPECT_EQ(Counter()->get_Count(), 1);
    tile->ReleaseActivity();
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_EQ(tile->get_HeldActivity(), 0);
}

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
    tile->ClearMatchCounts();
    tile->set_Matched(true);
    EXPECT_TRUE(tile->get_IsMatched());
}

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

TEST_F(DefaultTileTest, MovingNeedsAMotionStateAndAnEnabledBehaviour)
{
    TestTile* tile = AddNew<TestTile>("Tile");
    tile->set_MotionState(2);
    EXPECT_TRUE(tile->IsMoving());
    tile->set_enabled(false);
    EXPECT_FALSE(tile->IsMoving());
}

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

TAVIX_MANAGED_CLASS_METADATA(BoardTests::LockCountingTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                             "LockCountingTile")
{
    b.Field("lockChanges", &BoardTests::LockCountingTile::lockChanges);
    b.Method("OnLockChanged", &BoardTests::LockCountingTile::OnLockChanged);
}
