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
