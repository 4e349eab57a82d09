#pragma once
// Board: the grid of the puzzle, Height rows by Width columns, each place one
// BoardCell or nothing. Answers the cell at a place, stores cells into places,
// walks the grid row by row and keeps the current row: the last row of a tall
// board that is in play. The board builder fills the empty grid that Awake makes.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Grid/GridPosition.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray2D.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class PowerUpInventory;
class TileRequestList;
class TileSpawner;

#define GAME_PUZZLE_BOARD_MEMBERS(X)                                                               \
    X(Field, System::String*, BoardText, kScriptingFieldPublic)                                    \
    X(Field, int32_t, Width, kScriptingFieldPublic)                                                \
    X(Field, int32_t, Height, kScriptingFieldPublic)                                               \
    X(Field, System::Array2DOf<BoardCell*>*, Cells, kScriptingFieldPrivate)                        \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPrivate)                     \
    X(Field, bool, BoardFlag, kScriptingFieldPublic)                                               \
    X(Field, int32_t, CurrentRow, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, VisibleRows, kScriptingFieldPublic)                                          \
    X(Field, int32_t, ClearedRowMarker, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Object*, ObjectRef1, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, BorderPieceSet, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Object*, ObjectRef3, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, ObjectRef4, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, ObjectRef5, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, ObjectRef6, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Object*, ObjectRef7, kScriptingFieldPublic)                              \
    /* The shared timed request lists of the tile droppers. */                                     \
    X(Field, System::Collections::Generic::List<TileRequestList*>*, TimedRequestLists,             \
      kScriptingFieldPublic)                                                                       \
    /* Request lists waiting until they are ready. */                                              \
    X(Field, System::Collections::Generic::List<TileRequestList*>*, PendingRequestLists,           \
      kScriptingFieldPublic)                                                                       \
    X(Field, TileSpawner*, Spawner, kScriptingFieldPrivate)                                        \
    X(Field, PowerUpInventory*, PowerUps, kScriptingFieldPrivate)                                  \
    /* What a won level of this board plays before it reports (a LevelEndSequence). */             \
    X(Field, TavixEngine::GameObject*, EndSequencePrefab, kScriptingFieldPublic)                   \
    /* The number of tile kinds, stored by the tile spawner. */                                    \
    X(Static, int32_t, KindCount, kScriptingFieldPublic)                                           \
    X(Static, System::Action*, RowChanged, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, Awake, get_Width, set_Width, get_Height, set_Height, get_CurrentRow, SetCurrentRow) \
    X(MethodAs, "GetCell",                                                                         \
      static_cast<Game::Board::BoardCell* (Board::*)(int32_t, int32_t)>(&Board::GetCell))          \
    X(MethodAs, "GetCell",                                                                         \
      static_cast<Game::Board::BoardCell* (Board::*)(Game::Board::GridPosition)>(&Board::GetCell)) \
    X(Method, GetCellPosition)                                                                     \
    X(MethodAs, "PlaceCell",                                                                       \
      static_cast<void (Board::*)(int32_t, int32_t, Game::Board::BoardCell*)>(&Board::PlaceCell))  \
    X(MethodAs, "PlaceCell",                                                                       \
      static_cast<void (Board::*)(Game::Board::GridPosition, Game::Board::BoardCell*)>(            \
          &Board::PlaceCell))                                                                      \
    X(Methods, get_Spawner, set_Spawner, TakeQueuedEntry, get_PowerUps, set_PowerUps,              \
      get_ObjectRef1, set_ObjectRef1, get_BorderPieceSet, set_BorderPieceSet, get_ObjectRef3,      \
      set_ObjectRef3, get_ObjectRef4, set_ObjectRef4, get_ObjectRef5, set_ObjectRef5,              \
      get_ObjectRef7, set_ObjectRef7, GetOptionsFlag, BuildCells, SwapTiles, ForEachCell,          \
      ForEachCellInColumn, ForEachCellInRow, ForEachCellWhile, ToString)                           \
    X(Event, RowChanged)

class Board : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Board, TavixEngine::MonoBehaviour)

    void ctor();
    // Spawner and PowerUps from the board's game object (null when it has
    // none), the transform, then BuildCells.
    void Awake();

    int32_t get_Width() { return Width; }
    void set_Width(int32_t value) { Width = value; }
    int32_t get_Height() { return Height; }
    void set_Height(int32_t value) { Height = value; }
    int32_t get_CurrentRow() { return CurrentRow; }
    // An equal value changes nothing. Otherwise stores the value, limited to
    // Height - 1 from above first, else to VisibleRows - 1 from below, and
    // raises RowChanged, also when the limit gives back the old row.
    void SetCurrentRow(int32_t value);

    // Unchecked: a place outside the built grid raises System.IndexOutOfRangeException.
    BoardCell* GetCell(int32_t row, int32_t column) { return (*Deref(Cells))(row, column); }
    BoardCell* GetCell(GridPosition position) { return GetCell(position.Row, position.Column); }
    GridPosition GetCellPosition(int32_t row, int32_t column);
    // Stores the cell (null and destroyed ones too); a live cell learns its board and place.
    void PlaceCell(int32_t row, int32_t column, BoardCell* cell);
    void PlaceCell(GridPosition position, BoardCell* cell);

    TileSpawner* get_Spawner() { return Spawner; }
    void set_Spawner(TileSpawner* value) { Spawner = value; }
    PowerUpInventory* get_PowerUps() { return PowerUps; }
    void set_PowerUps(PowerUpInventory* value) { PowerUps = value; }
    TavixEngine::Object* get_ObjectRef1() { return ObjectRef1; }
    void set_ObjectRef1(TavixEngine::Object* value) { ObjectRef1 = value; }
    TavixEngine::Object* get_BorderPieceSet() { return BorderPieceSet; }
    void set_BorderPieceSet(TavixEngine::Object* value) { BorderPieceSet = value; }
    TavixEngine::Object* get_ObjectRef3() { return ObjectRef3; }
    void set_ObjectRef3(TavixEngine::Object* value) { ObjectRef3 = value; }
    TavixEngine::Object* get_ObjectRef4() { return ObjectRef4; }
    void set_ObjectRef4(TavixEngine::Object* value) { ObjectRef4 = value; }
    TavixEngine::Object* get_ObjectRef5() { return ObjectRef5; }
    void set_ObjectRef5(TavixEngine::Object* value) { ObjectRef5 = value; }
    TavixEngine::Object* get_ObjectRef7() { return ObjectRef7; }
    void set_ObjectRef7(TavixEngine::Object* value) { ObjectRef7 = value; }

    // The Droppers switch of the current BoardOptions; without options
    // System.NullReferenceException.
    static bool GetOptionsFlag();
    // A new empty Height-by-Width grid, the current row at Height - 1 and
    // ClearedRowMarker -1.
    void BuildCells();
    // Each tile goes into the other's cell; both cells are read first. A null
    // tile or a tile without a cell raises System.NullReferenceException.
    static void SwapTiles(DefaultTile* tileA, DefaultTile* tileB);
    // The board's queue: the first pending request list that is ready, taken
    // out of the pending lists; null when none is.
    TileRequestList* TakeQueuedEntry();

    // The walks go row by row from row 0, columns from 0; Width is read again
    // after each cell. With limitToCurrentRow the rows after CurrentRow are
    // skipped. Empty places come as null; a null action does nothing.
    void ForEachCell(CellAction* action, bool limitToCurrentRow);
    void ForEachCellInColumn(int32_t column, CellAction* action, bool limitToCurrentRow);
    // Nothing for a row after CurrentRow.
    void ForEachCellInRow(int32_t row, CellAction* action);
    // Stops the whole walk at the first cell for which the visitor answers false.
    void ForEachCellWhile(CellVisitor* visitor, bool limitToCurrentRow);

    // One line per row: per place the prefix and the first letter of the kind
    // of the cell's tile (kind None for an empty place), None shown as '.'.
    System::String* ToString() override;

    static void add_RowChanged(System::Action* handler);
    static void remove_RowChanged(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(GAME_PUZZLE_BOARD_MEMBERS)

private:
    int32_t RowLimit(bool limitToCurrentRow);
};
}  // namespace Game::Board
