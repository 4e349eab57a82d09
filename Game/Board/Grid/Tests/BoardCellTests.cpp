/*
 * Checks how a single board cell finds its neighbours, takes and gives up tiles, blocks, supplies
 * and copies itself. Boards are drawn as strings, one per row: # is a plain cell, o an open hole,
 * x a closed hole and a dot a place without a cell. A new board has cells but no links between
 * them, so tests that depend on links call LinkNeighbours or set the links by hand. Many tests
 * write fields directly to reach a state, call one operation and compare the result.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ClassLibrary/SystemException.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using BoardCellTest = BoardScene;

// Kept at namespace scope so that the array behind the list lives as long as the list itself.
const std::initializer_list<const char*> kFull8x8 = {
    "########", "########", "########", "########", "########", "########", "########", "########"};

TEST_F(BoardCellTest, NeighboursOffTheBoardAreNull)
{
    Board* board = NewBoard(kFull8x8);
    struct Case
    {
        int32_t row, column, index;
        bool exists;
    } cases[] = {
        {0, 3, kDirectionUp, false},       {0, 3, kDirectionUpRight, false},
        {3, 7, kDirectionRight, false},    {7, 7, kDirectionDownRight, false},
        {7, 0, kDirectionDown, false},     {4, 0, kDirectionLeft, false},
        {0, 0, kDirectionUpLeft, false},   {1, 3, kDirectionUp, true},
        {6, 6, kDirectionDownRight, true}, {4, 1, kDirectionDownLeft, true},
    };
    for (const Case& c : cases)
    {
        BoardCell* cell = board->GetCell(c.row, c.column);
        BoardCell* expected = nullptr;
        if (c.exists)
        {
            // The expected cell comes from the offset table, so the test fails if the index order
            // of the lookup and of the table drift apart.
            GridPosition offset = (*BoardCell::NeighbourOffsets)[c.index];
            expected = board->GetCell(c.row + offset.Row, c.column + offset.Column);
        }
        EXPECT_EQ(cell->GetNeighbourAt(c.index, true), expected)
            << c.row << "," << c.column << " index " << c.index;
    }
    // Eight directions make 0 to 7 the valid indices. Index 8 throws even though this cell has
    // neighbours on all sides, unlike a valid index that leads off the board and gives null.
    ExpectManagedException([&] { board->GetCell(3, 3)->GetNeighbourAt(8, false); },
                           System::IndexOutOfRangeException::GetScriptingClassStatic());
}

TEST_F(BoardCellTest, HoleNeighbourIsNullOnlyWhenPlayableIsRequired)
{
    // Seen from the cell at row 1, column 1, the hole is straight up, the empty place up and
    // right, and a plain cell up and left.
    Board* board = NewBoard({"#o.", "###"});
    BoardCell* cell = board->GetCell(1, 1);
    BoardCell* hole = board->GetCell(0, 1);
    EXPECT_EQ(cell->GetNeighbourAt(kDirectionUp, true), nullptr);
    EXPECT_EQ(cell->GetNeighbourAt(kDirectionUp, false), hole);
    EXPECT_EQ(cell->GetNeighbourAt(kDirectionUpRight, false), nullptr);  // an empty place
    EXPECT_EQ(cell->GetNeighbourAt(kDirectionUpLeft, true), board->GetCell(0, 0));
}

TEST_F(BoardCellTest, DownLinkPassesOpenHolesAndStopsAtClosedOnes)
{
    struct Case
    {
        const char* middle;
        bool linked;
    } cases[] = {{"o", true}, {"x", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.middle);
        // The middle character becomes row 3, between the plain cells at rows 2 and 4 that may
        // link past it.
        Board* board = NewBoard({"#", "#", "#", c.middle, "#"});
        BoardCell* top = board->GetCell(2, 0);
        BoardCell* hole = board->GetCell(3, 0);
        BoardCell* bottom = board->GetCell(4, 0);
        hole->LinkNeighbours();
        top->LinkNeighbours();
        bottom->LinkNeighbours();
        EXPECT_EQ(top->get_Up(), board->GetCell(1, 0));
        // An open hole lets row 2 link straight to row 4 and back, skipping row 3. A closed one
        // leaves both ends null, although a plain cell lies beyond it.
        EXPECT_EQ(top->get_Down(), c.linked ? bottom : nullptr);
        EXPECT_EQ(bottom->get_Up(), c.linked ? top : nullptr);
        EXPECT_EQ(hole->get_IsBlocked(), !c.linked);
    }
}

TEST_F(BoardCellTest, ClosedHoleCutsTheVerticalLinksAroundIt)
{
    Board* board = NewBoard({"#", "x", "#"});
    BoardCell* top = board->GetCell(0, 0);
    BoardCell* hole = board->GetCell(1, 0);
    BoardCell* bottom = board->GetCell(2, 0);
    // The links are made by hand in both directions, so that linking the closed hole has something
    // to cut on either side.
    top->set_Down(hole);
    hole->set_Up(top);
    hole->set_Down(bottom);
    bottom->set_Up(hole);
    hole->LinkNeighbours();
    EXPECT_TRUE(hole->IsBlockedFlag);
    EXPECT_EQ(top->get_Down(), nullptr);
    EXPECT_EQ(bottom->get_Up(), nullptr);
    EXPECT_EQ(hole->get_Up(), nullptr);
    EXPECT_EQ(hole->get_Down(), nullptr);
}

TEST_F(BoardCellTest, LinkingKeepsEntriesAlreadySet)
{
    Board* board = NewBoard({"###", "###"});
    BoardCell* cell = board->GetCell(0, 1);
    BoardCell* elsewhere = board->GetCell(1, 2);
    // A deliberately wrong left neighbour: the cell on the left is [0,0], so a link that was
    // overwritten would show.
    cell->set_Left(elsewhere);
    cell->LinkNeighbours();
    EXPECT_EQ(cell->get_Left(), elsewhere);
    EXPECT_EQ(cell->get_Right(), board->GetCell(0, 2));
    EXPECT_EQ(cell->get_Down(), board->GetCell(1, 1));
    // Linking works both ways: the lower cell gets its Up entry although LinkNeighbours was not
    // called on it.
    EXPECT_EQ(board->GetCell(1, 1)->get_Up(), cell);
}

TEST_F(BoardCellTest, SetTileBlocksTheCellOnlyForASettledImmovableTile)
{
    struct Case
    {
        const char* name;
        bool locked, moving, routineOn, held, movable;
        // True only for the settled immovable tile. Being locked, moving, held or having its
        // routine on is each enough by itself to leave the cell unblocked, even if the tile cannot
        // be moved.
        bool blocked;
    } cases[] = {
        {"settled movable", false, false, false, false, true, false},
        {"settled immovable", false, false, false, false, false, true},
        {"locked immovable", true, false, false, false, false, false},
        {"moving immovable", false, true, false, false, false, false},
        {"routine on immovable", false, false, true, false, false, false},
        {"held immovable", false, false, false, true, false, false},
    };
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected value, so that SetTile has to write the flag
        // and not just leave it.
        cell->IsBlockedFlag = !c.blocked;
        TestTile* tile = NewTile();
        tile->Locked = c.locked;
        tile->MotionState = c.moving ? 1 : 0;
        tile->MoveRoutineOn = c.routineOn;
        tile->Held = c.held;
        tile->Movable = c.movable;
        cell->SetTile(tile);
        EXPECT_EQ(cell->IsBlockedFlag, c.blocked);
        cell->SetTile(nullptr);
        EXPECT_FALSE(cell->IsBlockedFlag);  // giving up a live tile unblocks
    }
    // The cell is already empty here, so there is no tile to give up and the flag set by hand must
    // survive.
    cell->IsBlockedFlag = true;
    cell->SetTile(nullptr);  // empty stays empty: unchanged
    EXPECT_TRUE(cell->IsBlockedFlag);
}

TEST_F(BoardCellTest, SetTileLinksTheTileAndRaisesTileSet)
{
    Board* board = NewBoard({"##"});
    BoardCell* cell = board->GetCell(0, 0);
    CellTileRecorder* recorder = New<CellTileRecorder>();
    cell->add_TileSet(recorder->Handler());
    TestTile* tile = NewTile();
    cell->SetTile(tile);
    EXPECT_EQ(tile->get_Cell(), cell);
    EXPECT_EQ(tile->get_Board(), board);
    // These values are the baseline for the repeated SetTile below, which must not raise them.
    EXPECT_EQ(tile->leaving, 2);
    EXPECT_EQ(tile->entering, 2);
    EXPECT_EQ(recorder->count, 1);
    EXPECT_EQ(recorder->cell, cell);
    EXPECT_EQ(recorder->tile, tile);

    cell->SetTile(tile);  // the same cell: the tile is told nothing
    EXPECT_EQ(tile->leaving, 2);
    // The cell raises its event again even when it is given the tile it already holds.
    EXPECT_EQ(recorder->count, 2);

    // Muting silences the event only; the cell can still be emptied meanwhile.
    cell->MuteTileSet = true;
    cell->SetTile(nullptr);
    EXPECT_EQ(recorder->count, 2);
    EXPECT_EQ(tile->get_Cell(), cell);  // emptying the cell leaves the tile's link

    cell->MuteTileSet = false;
    // A newly made handler removes the one added earlier, because handlers match by target and
    // method. The mute is lifted first, so silence afterwards proves the removal.
    cell->remove_TileSet(recorder->Handler());
    cell->SetTile(tile);
    EXPECT_EQ(recorder->count, 2);
}

TEST_F(BoardCellTest, MoveTileToLocksTheTileAndEmptiesTheCell)
{
    Board* board = NewBoard({"##"});
    BoardCell* from = board->GetCell(0, 0);
    BoardCell* to = board->GetCell(0, 1);
    TestTile* tile = NewTile();
    from->SetTile(tile);
    from->MoveTileTo(to);
    // The move leaves the tile locked, with its own link already pointing to the new cell.
    EXPECT_TRUE(tile->get_Locked());
    EXPECT_EQ(to->GetTile(), tile);
    EXPECT_EQ(from->GetTile(), nullptr);
    EXPECT_EQ(tile->get_Cell(), to);
    // The first move emptied the source, and moving from an empty cell throws instead of doing
    // nothing.
    ExpectManagedException([&] { from->MoveTileTo(to); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(BoardCellTest, BlockedStateComesFromFlagOpennessAndBlockCount)
{
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    EXPECT_FALSE(cell->get_IsBlocked());
    cell->set_IsOpen(false);
    // The flag is cleared after closing the cell, so the blocked state below can come only from
    // the cell not being open.
    cell->IsBlockedFlag = false;
    EXPECT_TRUE(cell->get_IsBlocked());
    cell->set_IsOpen(true);
    // Counts stop at 0: -3 is stored as 0, so a negative value cannot cancel later blocks. The
    // hold count below keeps the same floor.
    cell->set_BlockCount(-3);
    EXPECT_EQ(cell->get_BlockCount(), 0);
    EXPECT_FALSE(cell->get_IsBlocked());
    // The flag is clear and the cell open, so the count alone blocks it.
    cell->set_BlockCount(2);
    EXPECT_TRUE(cell->get_IsBlocked());
    cell->set_HoldCount(-1);
    EXPECT_EQ(cell->get_HoldCount(), 0);
}

TEST_F(BoardCellTest, BlockingGoesDownTheChainOfHolesBelow)
{
    Board* board = NewBoard({"#", "o", "o", "#", "o"});
    BoardCell* top = board->GetCell(0, 0);
    // Links the five cells into one column in both directions; blocking travels along the Down
    // links.
    for (int32_t row = 0; row < 4; ++row)
    {
        board->GetCell(row, 0)->set_Down(board->GetCell(row + 1, 0));
        board->GetCell(row + 1, 0)->set_Up(board->GetCell(row, 0));
    }
    // Rows 1 and 2 are holes right below the cell and take the flag. Row 3 is a plain cell and
    // ends the chain, so the hole at row 4 stays unblocked.
    top->SetBlocked(true);
    EXPECT_TRUE(board->GetCell(1, 0)->IsBlockedFlag);
    EXPECT_TRUE(board->GetCell(2, 0)->IsBlockedFlag);
    EXPECT_FALSE(board->GetCell(3, 0)->IsBlockedFlag);  // the chain ends at a real cell
    EXPECT_FALSE(board->GetCell(4, 0)->IsBlockedFlag);

    // Cleared by hand while the top cell still has its flag, so that a second trip down the chain
    // would be noticed.
    board->GetCell(1, 0)->IsBlockedFlag = false;
    top->SetBlocked(true);  // unchanged: nothing goes down
    EXPECT_FALSE(board->GetCell(1, 0)->IsBlockedFlag);
}

TEST_F(BoardCellTest, SpawnPointsAreListedOnce)
{
    // The controller holds the list of spawn points, so it is made before any cell is marked.
    SwapController* controller = NewController();
    Board* board = NewBoard({"##"});
    BoardCell* cell = board->GetCell(0, 0);
    cell->SetSpawnPoint(true);
    cell->SetSpawnPoint(true);
    EXPECT_EQ(controller->get_SpawnPoints()->get_Count(), 1);
    cell->SetSpawnPoint(false);
    EXPECT_FALSE(cell->get_IsSpawnPoint());
    // Turning a spawn point off clears the cell's mark but does not take the cell off the list, so
    // a list entry alone does not prove a spawn point.
    EXPECT_EQ(controller->get_SpawnPoints()->get_Count(), 1);

    cell->RefreshSpawnPoint();  // false: still listed, nothing added
    BoardCell* other = board->GetCell(0, 1);
    other->SetSpawnPoint(true);
    // Becoming a hole also ends being a spawn point, and again the list keeps the cell, here as
    // its second entry.
    other->set_IsHole(true);
    EXPECT_FALSE(other->get_IsSpawnPoint());
    EXPECT_EQ(controller->get_SpawnPoints()->get_Count(), 2);
}

TEST_F(BoardCellTest, SupplyFlagsFollowTheCellsAbove)
{
    struct Case
    {
        const char* name;
        bool tile, spawnPoint, up, upBlocked, upUnreachable, upNoSupply, sideOpen;
        // The two flags can differ. With the cell above blocked and the one up and left open,
        // nothing is supplied from straight above, yet the cell can still be reached. Holding a
        // tile or being a spawn point clears both without a cell above.
        bool noSupplyAbove, unreachable;
    } cases[] = {
        {"empty spawn point, nothing above", false, true, false, false, false, false, false, false,
         false},
        {"holding a tile", true, false, false, false, false, false, false, false, false},
        {"nothing above", false, false, false, false, false, false, false, true, true},
        {"open cell above", false, false, true, false, false, false, false, false, false},
        {"blocked above, open beside", false, false, true, true, false, false, true, true, false},
        {"unreachable above", false, false, true, false, true, false, false, true, true},
        {"above has no supply", false, false, true, false, false, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Board* board = NewBoard({"##", "##"});
        BoardCell* cell = board->GetCell(1, 1);
        BoardCell* up = board->GetCell(0, 1);
        BoardCell* side = board->GetCell(0, 0);
        if (c.tile)
            cell->SetTile(NewTile());
        cell->IsSpawnPoint = c.spawnPoint;
        // Both flags start raised, so a case that expects false proves that the refresh lowered
        // them.
        cell->NoSupplyAbove = cell->Unreachable = true;
        if (c.up)
        {
            // The board leaves the links empty, so without this call the cell has nothing above
            // it, even though a cell exists at that place.
            cell->set_Up(up);
            up->IsBlockedFlag = c.upBlocked;
            up->Unreachable = c.upUnreachable;
            up->NoSupplyAbove = c.upNoSupply;
        }
        if (c.sideOpen)
            cell->set_UpLeft(side);
        cell->RefreshSupplyFlags();
        EXPECT_EQ(cell->get_NoSupplyAbove(), c.noSupplyAbove);
        EXPECT_EQ(cell->get_Unreachable(), c.unreachable);
    }
}

TEST_F(BoardCellTest, AwakeHidesTheVisualOfHolesAndHiddenCells)
{
    struct Case
    {
        bool hole;
        BoardCellType type;
        bool visible;
    } cases[] = {{false, BoardCellType::Normal, true},
                 {true, BoardCellType::Normal, false},
                 {false, BoardCellType::Hidden, false}};
    for (const Case& c : cases)
    {
        // Created inactive, because Awake reads the fields set below and must not run before they
        // are written.
        GameObject& gameObject = NewGameObject("Cell", false);
        CellVisual* visual = Add<CellVisual>(gameObject);
        BoardCell* cell = Add<BoardCell>(gameObject);
        cell->IsHole = c.hole;
        cell->IsSpawnPoint = true;
        cell->CellType = c.type;
        // Activation runs Awake, which hides the visual and drops the spawn point of a hole. A
        // hidden cell loses its visual but stays a spawn point.
        gameObject.Activate();
        EXPECT_EQ(visual->get_enabled(), c.visible);
        EXPECT_EQ(cell->get_IsSpawnPoint(), !c.hole);
        ASSERT_NE(cell->Neighbours, nullptr);
        // One entry for each direction index, 0 to 7.
        EXPECT_EQ(cell->Neighbours->get_Length(), 8);
        EXPECT_EQ(cell->CachedTransform, cell->get_transform());
    }
}

TEST_F(BoardCellTest, AcceptsAnswersTheSwitch)
{
    Board* board = NewBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    EXPECT_TRUE(cell->Accepts(3, nullptr));
    // The switch decides for both overloads; the open cell itself is otherwise unchanged.
    cell->AcceptsActions = false;
    EXPECT_FALSE(cell->Accepts(3, nullptr));
    EXPECT_FALSE(cell->Accepts(nullptr));
}

TEST_F(BoardCellTest, NeighbourTestsCompareGridPlaces)
{
    Board* board = NewBoard({"###", "###", "###"});
    BoardCell* centre = board->GetCell(1, 1);
    // [0,1] differs from the centre by one row only. [0,0] differs by one row and one column, so
    // it is a neighbour only for the wider test, which also takes diagonals such as [2,2].
    EXPECT_TRUE(centre->IsOrthogonalNeighbourOf(board->GetCell(0, 1)));
    EXPECT_FALSE(centre->IsOrthogonalNeighbourOf(board->GetCell(0, 0)));
    EXPECT_FALSE(centre->IsOrthogonalNeighbourOf(centre));
    EXPECT_FALSE(centre->IsOrthogonalNeighbourOf(nullptr));
    EXPECT_TRUE(centre->IsNeighbourOf(board->GetCell(2, 2)));
    EXPECT_FALSE(centre->IsNeighbourOf(centre));
    EXPECT_FALSE(board->GetCell(0, 0)->IsNeighbourOf(board->GetCell(2, 2)));
    // A cell is in line with itself although it is not its own neighbour. Being in line needs an
    // equal row or column at any distance, as for [0,1] and [2,1].
    EXPECT_TRUE(centre->IsInLineWith(centre));
    EXPECT_TRUE(board->GetCell(0, 1)->IsInLineWith(board->GetCell(2, 1)));
    EXPECT_FALSE(board->GetCell(0, 0)->IsInLineWith(centre));
    // The neighbour test answers false for null, but this one throws, so callers must have a cell
    // to compare.
    ExpectManagedException([&] { centre->IsInLineWith(nullptr); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(BoardCellTest, CopyFromTakesTheOthersPlaceAndChildren)
{
    Board* board = NewBoard({"##"});
    BoardCell* source = board->GetCell(0, 1);
    TestTile* tile = NewTile();
    source->SetTile(tile);
    // Closing the source makes it count as blocked without touching its flag, which lets the
    // copy's flag be told apart from a plain field copy.
    source->IsOpen = false;
    source->IsSpawnPoint = true;
    TavixEngine::GameObject* markerObject = Managed(NewGameObject("Marker"));
    markerObject->get_transform()->set_parent(source->get_transform());

    BoardCell* copy = AddNew<BoardCell>("Copy");
    // A child the copy had before; it must be gone after the copying.
    Managed(NewGameObject("Old"))->get_transform()->set_parent(copy->get_transform());
    copy->CopyFrom(source);
    EXPECT_EQ(copy->get_Position(), (GridPosition{0, 1}));
    EXPECT_EQ(copy->get_Board(), board);
    // The same array, not a copy of it, so a link changed through one cell is seen by the other.
    EXPECT_EQ(copy->Neighbours, source->Neighbours);
    EXPECT_EQ(copy->GetTile(), tile);
    EXPECT_EQ(tile->get_Cell(), source);  // the field only
    EXPECT_TRUE(copy->IsBlockedFlag);     // the other's derived blocked state
    EXPECT_TRUE(copy->IsSpawnPoint);
    TavixEngine::Transform* own = copy->get_transform();
    // Checked without a frame in between: the old child no longer counts as soon as CopyFrom
    // returns.
    ASSERT_EQ(own->get_childCount(), 1);
    EXPECT_EQ(own->GetChild(0)->get_gameObject()->get_name()->ToUTF8(), "Marker");
    // The marker is cloned under the copy and not moved there, so it has the same name but is
    // another object.
    EXPECT_NE(own->GetChild(0)->get_gameObject(), markerObject);

    copy->CopyFrom(nullptr);  // nothing
}
}  // namespace
}  // namespace BoardTests
