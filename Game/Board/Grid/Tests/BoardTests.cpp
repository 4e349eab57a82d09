/*
 * Tests the board's grid on a fixture that also counts the static row-changed event. The current
 * row links many of the tests: SetCurrentRow limits and announces it, and the limited walks stop
 * at it. The width is kept apart from the cell array, so a walk over a widened board can run off
 * the grid. The other tests cover placing cells, swapping tiles, the text picture and the options
 * flag.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class BoardTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        m_RowChanges = New<EventCounter>();
        // Subscribed before a board exists, so the row change raised while a board wakes is
        // counted as well.
        Board::add_RowChanged(m_RowChanges->Handler());
    }

    EventCounter* m_RowChanges = nullptr;
};

TEST_F(BoardTest, FreshBoardHasAnEmptyDefaultGridWithTheLastRowInPlay)
{
    Board* board = AddNew<Board>("Board");
    ASSERT_NE(board->Cells, nullptr);
    EXPECT_EQ(board->Cells->GetLength(0), 8);
    EXPECT_EQ(board->Cells->GetLength(1), 8);
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column)
            EXPECT_EQ(board->GetCell(row, column), nullptr);
    EXPECT_EQ(board->get_CurrentRow(), 7);
    EXPECT_EQ(board->ClearedRowMarker, -1);
    EXPECT_EQ(m_RowChanges->count, 1);
    EXPECT_EQ(board->CachedTransform, board->get_transform());
    EXPECT_EQ(board->get_PowerUps(), nullptr);
    EXPECT_TRUE(board->BoardFlag);

    // The requested row is compared with the stored one before the clamp: 7 equals 7 and raises
    // nothing, while 20 differs from 7 and raises the event even though 7 is stored again.
    board->SetCurrentRow(7);
    EXPECT_EQ(m_RowChanges->count, 1);
    board->SetCurrentRow(20);
    EXPECT_EQ(board->get_CurrentRow(), 7);  // the clamp gives the old row back
    EXPECT_EQ(m_RowChanges->count, 2);
}

TEST_F(BoardTest, AwakeFetchesThePowerUpInventory)
{
    // The inventory must be on the object before the board is added, because the board looks for
    // it as it wakes.
    GameObject& gameObject = NewGameObject("Board");
    PowerUpInventory* powerUps = Add<PowerUpInventory>(gameObject);
    Board* board = Add<Board>(gameObject);
    EXPECT_EQ(board->get_PowerUps(), powerUps);
}

TEST_F(BoardTest, CurrentRowIsLimitedByHeightFirstThenByTheVisibleRows)
{
    // A value of height or more becomes height - 1, and the visible rows are then ignored: height
    // 5, value 5 gives 4. A smaller value is raised to at least visibleRows - 1, even past the
    // board's end: height 5, value 4 gives 7.
    struct Case
    {
        int32_t height, visibleRows, value, stored;
    } cases[] = {
        {12, 8, 3, 7},   {12, 8, 10, 10}, {12, 8, 15, 11}, {12, 8, 11, 11},
        {12, 8, 12, 11}, {5, 8, 2, 7},    {5, 8, 4, 7},    {5, 8, 5, 4},
    };
    Board* board = AddNew<Board>("Board");
    for (const Case& c : cases)
    {
        board->set_Height(c.height);
        board->VisibleRows = c.visibleRows;
        // Written directly to the field so that each value differs from the stored row. Otherwise
        // the fourth case would ask for 11 while the third had left 11, and no event would be
        // raised.
        board->CurrentRow = -100;
        int32_t before = m_RowChanges->count;
        board->SetCurrentRow(c.value);
        EXPECT_EQ(board->get_CurrentRow(), c.stored)
            << "height " << c.height << ", visible " << c.visibleRows << ", value " << c.value;
        EXPECT_EQ(m_RowChanges->count, before + 1);
    }
}

TEST_F(BoardTest, LimitedWalksStopAtTheLastRowOfAShortBoard)
{
    // Height 5 with 8 visible rows: the current row is 7, past the last row.
    Board* board = NewBoard({"##", "##", "##", "##", "##"});
    board->VisibleRows = 8;
    board->SetCurrentRow(2);
    ASSERT_EQ(board->get_CurrentRow(), 7);
    CellRecorder* recorder = CellRecorder::Make(board);
    // Row 7 lies past the board, so the walk ends at row 4: 5 rows of 2 cells give 10 visits, the
    // last at row 4, column 1.
    board->ForEachCell(recorder->Action(), true);
    EXPECT_EQ(recorder->visits, 10);
    EXPECT_EQ(recorder->seen->get_Item(9), board->GetCell(4, 1));
}

TEST_F(BoardTest, WalksVisitRowsInOrderUpToTheCurrentRow)
{
    Board* board = NewBoard({"#.#", "###", "###", "###", "###", "###"});
    // One visible row puts the lower limit at row 0, so 3 is stored as it is; 8 visible rows would
    // raise it to 7.
    board->VisibleRows = 1;
    board->SetCurrentRow(3);
    ASSERT_EQ(board->get_CurrentRow(), 3);

    CellRecorder* all = CellRecorder::Make(board);
    board->ForEachCell(all->Action(), true);
    ASSERT_EQ(all->visits, 12);  // rows 0 to 3
    EXPECT_EQ(all->seen->get_Item(0), board->GetCell(0, 0));
    EXPECT_EQ(all->seen->get_Item(1), nullptr);  // an empty place comes as null
    EXPECT_EQ(all->seen->get_Item(11), board->GetCell(3, 2));

    CellRecorder* unlimited = CellRecorder::Make(board);
    board->ForEachCell(unlimited->Action(), false);
    EXPECT_EQ(unlimited->visits, 18);

    CellRecorder* column = CellRecorder::Make(board);
    board->ForEachCellInColumn(2, column->Action(), true);
    EXPECT_EQ(column->visits, 4);
    EXPECT_EQ(column->seen->get_Item(3), board->GetCell(3, 2));

    CellRecorder* rowAfter = CellRecorder::Make(board);
    // Row 5 exists, but it lies past current row 3, and this walk has no argument to lift the
    // limit.
    board->ForEachCellInRow(5, rowAfter->Action());
    EXPECT_EQ(rowAfter->visits, 0);
    CellRecorder* rowIn = CellRecorder::Make(board);
    board->ForEachCellInRow(3, rowIn->Action());
    EXPECT_EQ(rowIn->visits, 3);

    board->ForEachCell(nullptr, true);
    board->ForEachCellWhile(nullptr, true);
}

TEST_F(BoardTest, WhileWalkStopsAtTheFirstFalse)
{
    Board* board = NewBoard({"###", "###"});
    // The recorder answers false on its third visit. That cell still counts, so the walk ends
    // after 3 of the 6 cells.
    CellRecorder* recorder = CellRecorder::Make(board, 3);
    board->ForEachCellWhile(recorder->Visitor(), false);
    EXPECT_EQ(recorder->visits, 3);
    EXPECT_EQ(recorder->seen->get_Item(2), board->GetCell(0, 2));
}

TEST_F(BoardTest, WalksReadTheWidthAfterEveryCell)
{
    Board* board = NewBoard({"###", "###"});
    CellRecorder* recorder = CellRecorder::Make(board, 0, 1);
    // Each of the two rows ends after its first cell; a width read once before the walk would give
    // 6 visits.
    board->ForEachCell(recorder->Action(), false);
    EXPECT_EQ(recorder->visits, 2);  // the first visit narrows the board to one column
}

TEST_F(BoardTest, PlacesOutsideTheGridRaiseIndexOutOfRange)
{
    Board* board = NewBoard({"##", "##"});
    auto expectIndexError = [](const std::function<void()>& call)
    { ExpectManagedException(call, System::IndexOutOfRangeException::GetScriptingClassStatic()); };
    expectIndexError([&] { board->GetCell(2, 0); });
    expectIndexError([&] { board->GetCell(0, -1); });
    expectIndexError([&] { board->PlaceCell(0, 2, nullptr); });
    // Widening the board does not reshape the grid.
    board->set_Width(3);
    // The walk goes by the new width of 3 and fails at row 0, column 2, which the array does not
    // have.
    expectIndexError([&] { board->ForEachCell(CellRecorder::Make(board)->Action(), false); });
}

TEST_F(BoardTest, PlaceCellStoresAnyCellAndTellsOnlyALiveOne)
{
    Board* board = NewBoard({"..", ".."});
    BoardCell* cell = AddNew<BoardCell>("Cell");
    board->PlaceCell(GridPosition{1, 0}, cell);
    EXPECT_EQ(board->GetCell(1, 0), cell);
    EXPECT_EQ(cell->get_Board(), board);
    EXPECT_EQ(cell->get_Position(), (GridPosition{1, 0}));
    EXPECT_EQ(board->GetCellPosition(1, 0), (GridPosition{1, 0}));

    BoardCell* destroyed = AddNew<BoardCell>("Gone");
    TavixEngine::Object::DestroyImmediate(destroyed->get_gameObject());
    // A destroyed cell is still a non-null reference, so the grid stores it, but the cell is not
    // told its board and its Board stays null.
    board->PlaceCell(0, 1, destroyed);
    EXPECT_EQ(board->GetCell(0, 1), destroyed);
    EXPECT_EQ(destroyed->Board, nullptr);

    board->PlaceCell(1, 0, nullptr);
    EXPECT_EQ(board->GetCell(1, 0), nullptr);
}

TEST_F(BoardTest, SwapTilesMovesEachTileIntoTheOthersCell)
{
    Board* board = NewBoard({"##"});
    BoardCell* left = board->GetCell(0, 0);
    BoardCell* right = board->GetCell(0, 1);
    TestTile* a = NewTile(TileKind::Red);
    TestTile* b = NewTile(TileKind::Blue);
    left->SetTile(a);
    right->SetTile(b);
    Board::SwapTiles(a, b);
    EXPECT_EQ(left->GetTile(), b);
    EXPECT_EQ(right->GetTile(), a);
    EXPECT_EQ(a->get_Cell(), right);
    EXPECT_EQ(b->get_Cell(), left);
    EXPECT_EQ(a->get_Board(), board);

    // Both tiles must sit in a cell: a tile without one raises the same exception as a null tile.
    TestTile* loose = NewTile();
    ExpectManagedException([&] { Board::SwapTiles(a, loose); },
                           System::NullReferenceException::GetScriptingClassStatic());
    ExpectManagedException([&] { Board::SwapTiles(nullptr, a); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(BoardTest, PictureShowsTheFirstLetterOfEachKind)
{
    Board* board = NewBoard({"##.", "###"});
    board->GetCell(0, 0)->SetTile(NewTile(TileKind::Red));
    board->GetCell(1, 1)->SetTile(NewTile(TileKind::Cyan));
    // A kind without a name is written as its number, so 42 shows as 4. A place without a cell and
    // a cell without a tile both show as a dot.
    board->GetCell(1, 2)->SetTile(NewTile(static_cast<TileKind>(42)));
    EXPECT_EQ(board->ToString()->ToUTF8(), " R . .\n . C 4\n");
}

TEST_F(BoardTest, OptionsFlagReadsTheCurrentOptions)
{
    // With no options object there is no default answer, so the call raises.
    ExpectManagedException([] { Board::GetOptionsFlag(); },
                           System::NullReferenceException::GetScriptingClassStatic());
    BoardOptions* options = AddNew<BoardOptions>("Options");
    EXPECT_EQ(BoardOptions::get_Instance(), options);
    EXPECT_FALSE(Board::GetOptionsFlag());
    // The flag is read again on each call, so changing Droppers on the current options shows at
    // once.
    options->Droppers = true;
    EXPECT_TRUE(Board::GetOptionsFlag());
    EXPECT_TRUE(options->DecorateBorders);
    EXPECT_FALSE(options->SpecialTiles || options->FallThroughLinks || options->ShuffleEnabled);
}
}  // namespace
}  // namespace BoardTests
