/*
 * Holds the grid of cells and the current row, and gives other code its ways to place, swap and
 * walk cells. Awake finds the companion components and builds an empty grid; PlaceCell then fills
 * it and links each live cell back to its board and place. The walks share RowLimit, which turns
 * the current row into a number of rows. A change of that row is announced through RowChanged,
 * which is static and so shared by all boards.
 */
#include "Game/Board/Grid/Board.h"

#include <algorithm>
#include <string>

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
constexpr const char* kDefaultBoardText = "Board";
constexpr const char* kBuildCellsLog = "Board: building an empty grid";
// The grid picture: each place is the prefix and the kind's first letter,
// with the letter of no kind shown as a dot.
constexpr const char* kPicturePrefix = " ";
constexpr char kNoKindLetter = 'N';
constexpr char kNoKindShown = '.';
}  // namespace

int32_t Board::KindCount = 0;
System::Action* Board::RowChanged = nullptr;

void Board::ctor()
{
    BoardText = System::String::New(kDefaultBoardText);
    Width = 8;
    Height = 8;
    BoardFlag = true;
    VisibleRows = 8;
    // The 10 is only the initial capacity; both lists start empty.
    TimedRequestLists = New<System::Collections::Generic::List<TileRequestList*>>(10);
    PendingRequestLists = New<System::Collections::Generic::List<TileRequestList*>>(10);
}

void Board::Awake()
{
    Spawner = get_gameObject()->GetComponent<TileSpawner>();
    PowerUps = get_gameObject()->GetComponent<PowerUpInventory>();
    CachedTransform = get_transform();
    BuildCells();
}

void Board::SetCurrentRow(int32_t value)
{
    if (value == CurrentRow)
        return;
    CurrentRow = value;
    // The limits test the requested value. With Height 10 and VisibleRows 8, a request for 12
    // gives 9 and one for 3 gives 7. The upper limit is tested first and excludes the other, so a
    // board shorter than VisibleRows can end up with a current row past its last one.
    if (Height <= value)
        CurrentRow = Height - 1;
    else if (VisibleRows > value)
        CurrentRow = VisibleRows - 1;
    if (RowChanged != nullptr)
        RowChanged->Invoke();
}

GridPosition Board::GetCellPosition(int32_t row, int32_t column)
{
    // This is the position the cell itself holds, which PlaceCell wrote; an empty place raises
    // System.NullReferenceException.
    return Deref(GetCell(row, column))->Position;
}

void Board::PlaceCell(int32_t row, int32_t column, BoardCell* cell)
{
    (*Deref(Cells))(row, column) = cell;
    // A destroyed object converts to false although its pointer is not null, so it is stored but
    // not written to. The cell that was in this place before keeps its old Board and Position.
    if (TavixEngine::Object::op_Implicit(cell))
    {
        cell->Board = this;
        cell->Position = {row, column};
    }
}

void Board::PlaceCell(GridPosition position, BoardCell* cell)
{
    PlaceCell(position.Row, position.Column, cell);
}

bool Board::GetOptionsFlag()
{
    return Deref(BoardOptions::get_Instance())->Droppers;
}

void Board::BuildCells()
{
    GameLog::Log(kBuildCellsLog);
    // The array's size is fixed here. Setting Width or Height later does not resize it, and the
    // walks use those fields as bounds, so a new size needs another BuildCells, which drops the
    // placed cells.
    Cells = System::Array2DOf<BoardCell*>::New(Height, Width);
    // This can raise RowChanged, so the new grid must already be stored when the handlers run.
    SetCurrentRow(Height - 1);
    ClearedRowMarker = -1;
}

void Board::SwapTiles(DefaultTile* tileA, DefaultTile* tileB)
{
    BoardCell* cellB = Deref(tileB)->get_Cell();
    BoardCell* cellA = Deref(tileA)->get_Cell();
    // With both cells already read, the second SetTile does not depend on anything the first one
    // changes.
    Deref(cellA)->SetTile(tileB);
    Deref(cellB)->SetTile(tileA);
}

TileRequestList* Board::TakeQueuedEntry()
{
    for (int32_t i = 0; i < PendingRequestLists->get_Count(); ++i)
    {
        TileRequestList* list = PendingRequestLists->get_Item(i);
        if (Deref(list)->IsReady())
        {
            // Returning right after the removal keeps the shifted indexes from mattering. If only
            // the second and third of three lists are ready, the second is returned and the first
            // and third stay in order.
            PendingRequestLists->RemoveAt(i);
            return list;
        }
    }
    return nullptr;
}

int32_t Board::RowLimit(bool limitToCurrentRow)
{
    // CurrentRow is an index, so 7 means 8 rows. The minimum keeps walks inside the grid when the
    // current row lies past the end of a short board.
    return limitToCurrentRow ? std::min(Height, CurrentRow + 1) : Height;
}

void Board::ForEachCell(CellAction* action, bool limitToCurrentRow)
{
    if (action == nullptr)
        return;
    // The row count is taken once, so an action that moves the current row does not lengthen or
    // shorten this walk.
    int32_t rows = RowLimit(limitToCurrentRow);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < Width; ++column)
            action->Invoke(GetCell(row, column));
}

void Board::ForEachCellInColumn(int32_t column, CellAction* action, bool limitToCurrentRow)
{
    if (action == nullptr)
        return;
    int32_t rows = RowLimit(limitToCurrentRow);
    for (int32_t row = 0; row < rows; ++row)
        action->Invoke(GetCell(row, column));
}

void Board::ForEachCellInRow(int32_t row, CellAction* action)
{
    // Unlike the other walks, this one has no switch: with CurrentRow 7, row 8 is always skipped.
    if (action == nullptr || row > CurrentRow)
        return;
    for (int32_t column = 0; column < Width; ++column)
        action->Invoke(GetCell(row, column));
}

void Board::ForEachCellWhile(CellVisitor* visitor, bool limitToCurrentRow)
{
    if (visitor == nullptr)
        return;
    int32_t rows = RowLimit(limitToCurrentRow);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < Width; ++column)
            if (!visitor->Invoke(GetCell(row, column)))
                return;
}

System::String* Board::ToString()
{
    std::string picture;
    // The picture covers the full Height, including rows after CurrentRow.
    for (int32_t row = 0; row < Height; ++row)
    {
        for (int32_t column = 0; column < Width; ++column)
        {
            BoardCell* cell = GetCell(row, column);
            TileKind kind = TileKind::None;
            if (TavixEngine::Object::op_Implicit(cell) &&
                TavixEngine::Object::op_Implicit(cell->Tile))
                kind = cell->Tile->get_Kind();
            const char* name = TileKindName(kind);
            std::string number = std::to_string(static_cast<int32_t>(kind));
            // A kind without a name shows the first character of its number, so 12 would print as
            // 1.
            char letter = name != nullptr ? name[0] : number[0];
            picture += kPicturePrefix;
            picture += letter == kNoKindLetter ? kNoKindShown : letter;
        }
        picture += '\n';
    }
    return System::String::New(picture.c_str(), picture.size());
}

void Board::add_RowChanged(System::Action* handler)
{
    // Combine returns a new delegate and leaves the old one unchanged, so the result has to be
    // stored. Remove gives null once no handler is left, hence the null test in SetCurrentRow.
    RowChanged = System::Action::Combine(RowChanged, handler);
}

void Board::remove_RowChanged(System::Action* handler)
{
    RowChanged = System::Action::Remove(RowChanged, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::Board, "Game.Board", "Game.Puzzle", "Board",
                                 GAME_PUZZLE_BOARD_MEMBERS);
