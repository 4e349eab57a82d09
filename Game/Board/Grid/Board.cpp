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
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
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
    if (Height <= value)
        CurrentRow = Height - 1;
    else if (VisibleRows > value)
        CurrentRow = VisibleRows - 1;
    if (RowChanged != nullptr)
        RowChanged->Invoke();
}

GridPosition Board::GetCellPosition(int32_t row, int32_t column)
{
    return Deref(GetCell(row, column))->Position;
}

void Board::PlaceCell(int32_t row, int32_t column, BoardCell* cell)
{
    (*Deref(Cells))(row, column) = cell;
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
    Cells = System::Array2DOf<BoardCell*>::New(Height, Width);
    SetCurrentRow(Height - 1);
    ClearedRowMarker = -1;
}

void Board::SwapTiles(DefaultTile* tileA, DefaultTile* tileB)
{
    BoardCell* cellB = Deref(tileB)->get_Cell();
    BoardCell* cellA = Deref(tileA)->get_Cell();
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
            PendingRequestLists->RemoveAt(i);
            return list;
        }
    }
    return nullptr;
}

int32_t Board::RowLimit(bool limitToCurrentRow)
{
    return limitToCurrentRow ? std::min(Height, CurrentRow + 1) : Height;
}

void Board::ForEachCell(CellAction* action, bool limitToCurrentRow)
{
    if (action == nullptr)
        return;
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
    RowChanged = System::Action::Combine(RowChanged, handler);
}

void Board::remove_RowChanged(System::Action* handler)
{
    RowChanged = System::Action::Remove(RowChanged, handler);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::Board, "Game.Board", "Game.Puzzle", "Board")
{
    using B = Game::Puzzle::Board;
    using Game::Puzzle::BoardCell;
    using Game::Puzzle::GridPosition;
    b.Field("BoardText", &B::BoardText);
    b.Field("Width", &B::Width);
    b.Field("Height", &B::Height);
    b.Field("Cells", &B::Cells, kScriptingFieldPrivate);
    b.Field("CachedTransform", &B::CachedTransform, kScriptingFieldPrivate);
    b.Field("BoardFlag", &B::BoardFlag);
    b.Field("CurrentRow", &B::CurrentRow, kScriptingFieldPrivate);
    b.Field("VisibleRows", &B::VisibleRows);
    b.Field("ClearedRowMarker", &B::ClearedRowMarker);
    b.Field("ObjectRef1", &B::ObjectRef1);
    b.Field("BorderPieceSet", &B::BorderPieceSet);
    b.Field("ObjectRef3", &B::ObjectRef3);
    b.Field("ObjectRef4", &B::ObjectRef4);
    b.Field("ObjectRef5", &B::ObjectRef5);
    b.Field("ObjectRef6", &B::ObjectRef6);
    b.Field("ObjectRef7", &B::ObjectRef7);
    b.Field("TimedRequestLists", &B::TimedRequestLists);
    b.Field("PendingRequestLists", &B::PendingRequestLists);
    b.Field("Spawner", &B::Spawner, kScriptingFieldPrivate);
    b.Field("PowerUps", &B::PowerUps, kScriptingFieldPrivate);
    b.Field("EndSequencePrefab", &B::EndSequencePrefab);
    b.StaticField("KindCount", &B::KindCount);
    b.StaticField("RowChanged", &B::RowChanged, kScriptingFieldPrivate);
    b.Method(".ctor", &B::ctor);
    b.Method("Awake", &B::Awake);
    b.Method("get_Width", &B::get_Width);
    b.Method("set_Width", &B::set_Width);
    b.Method("get_Height", &B::get_Height);
    b.Method("set_Height", &B::set_Height);
    b.Method("get_CurrentRow", &B::get_CurrentRow);
    b.Method("SetCurrentRow", &B::SetCurrentRow);
    b.Method("GetCell", static_cast<BoardCell* (B::*)(int32_t, int32_t)>(&B::GetCell));
    b.Method("GetCell", static_cast<BoardCell* (B::*)(GridPosition)>(&B::GetCell));
    b.Method("GetCellPosition", &B::GetCellPosition);
    b.Method("PlaceCell", static_cast<void (B::*)(int32_t, int32_t, BoardCell*)>(&B::PlaceCell));
    b.Method("PlaceCell", static_cast<void (B::*)(GridPosition, BoardCell*)>(&B::PlaceCell));
    b.Method("get_Spawner", &B::get_Spawner);
    b.Method("set_Spawner", &B::set_Spawner);
    b.Method("TakeQueuedEntry", &B::TakeQueuedEntry);
    b.Method("get_PowerUps", &B::get_PowerUps);
    b.Method("set_PowerUps", &B::set_PowerUps);
    b.Method("get_ObjectRef1", &B::get_ObjectRef1);
    b.Method("set_ObjectRef1", &B::set_ObjectRef1);
    b.Method("get_BorderPieceSet", &B::get_BorderPieceSet);
    b.Method("set_BorderPieceSet", &B::set_BorderPieceSet);
    b.Method("get_ObjectRef3", &B::get_ObjectRef3);
    b.Method("set_ObjectRef3", &B::set_ObjectRef3);
    b.Method("get_ObjectRef4", &B::get_ObjectRef4);
    b.Method("set_ObjectRef4", &B::set_ObjectRef4);
    b.Method("get_ObjectRef5", &B::get_ObjectRef5);
    b.Method("set_ObjectRef5", &B::set_ObjectRef5);
    b.Method("get_ObjectRef7", &B::get_ObjectRef7);
    b.Method("set_ObjectRef7", &B::set_ObjectRef7);
    b.Method("GetOptionsFlag", &B::GetOptionsFlag);
    b.Method("BuildCells", &B::BuildCells);
    b.Method("SwapTiles", &B::SwapTiles);
    b.Method("ForEachCell", &B::ForEachCell);
    b.Method("ForEachCellInColumn", &B::ForEachCellInColumn);
    b.Method("ForEachCellInRow", &B::ForEachCellInRow);
    b.Method("ForEachCellWhile", &B::ForEachCellWhile);
    b.Method("ToString", &B::ToString);
    b.Method("add_RowChanged", &B::add_RowChanged);
    b.Method("remove_RowChanged", &B::remove_RowChanged);
}
