#pragma once
// BoardBuilder: turns the Board beside it into a playable board. It gathers
// the cells placed under it or makes them from the spawner's cell prefabs,
// lays them out on a regular grid, fills empty cells with random tiles or from
// the cells' request lists, counts the tiles it made per state and announces
// each stage through static events.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Grid/GridPosition.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
class Board;
class BoardCell;
class BoardDecorator;
class TileSpawner;
enum class BoardCellType : int32_t;

#define BOARD_BUILDER_MEMBERS(X)                                                                   \
    /* The scene's border decorator, found on waking; may be none. */                              \
    X(Field, BoardDecorator*, Decorator, kScriptingFieldPrivate)                                   \
    /* Every cell at depth 0 instead of row / 10. */                                               \
    X(Field, bool, FlatDepth, kScriptingFieldPublic)                                               \
    X(Field, (System::Collections::Generic::Dictionary<int32_t, int32_t>*), StateCounts,           \
      kScriptingFieldPrivate)                                                                      \
    X(Field, float, ColumnSpacing, kScriptingFieldPublic)                                          \
    X(Field, float, OriginX, kScriptingFieldPublic)                                                \
    X(Field, float, RowSpacing, kScriptingFieldPublic)                                             \
    X(Field, float, OriginY, kScriptingFieldPublic)                                                \
    /* Make the cells from prefabs and fill them with random tiles, instead of */                  \
    /* gathering the cells placed under the builder with their request lists. */                   \
    X(Field, bool, GenerateCells, kScriptingFieldPublic)                                           \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, TavixEngine::Transform*, Transform, kScriptingFieldPrivate)                           \
    X(Static, BuilderHandler*, CellsCreating, kScriptingFieldPrivate)                              \
    X(Static, BuilderHandler*, BoardReady, kScriptingFieldPrivate)                                 \
    X(Static, System::Action*, BoardBuilt, kScriptingFieldPrivate)                                 \
    X(Static, System::Action*, BuildStarted, kScriptingFieldPrivate)                               \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnStart, RaiseBoardReady, CreateCells, ResetStateCounts, LayOutCells, Build, \
      CreateCell)                                                                                  \
    X(MethodAs, "CreateRandomTile",                                                                \
      static_cast<Game::Board::DefaultTile* (BoardBuilder::*)(int32_t, int32_t, bool, bool)>(      \
          &BoardBuilder::CreateRandomTile))                                                        \
    X(MethodAs, "CreateRandomTile",                                                                \
      static_cast<Game::Board::DefaultTile* (BoardBuilder::*)(Game::Board::GridPosition, bool,     \
                                                              bool)>(                              \
          &BoardBuilder::CreateRandomTile))                                                        \
    X(MethodAs, "CreateTile",                                                                      \
      static_cast<Game::Board::DefaultTile* (BoardBuilder::*)(int32_t, int32_t, int32_t,           \
                                                              Game::Board::TileKind, bool, bool)>( \
          &BoardBuilder::CreateTile))                                                              \
    X(MethodAs, "CreateTile",                                                                      \
      static_cast<Game::Board::DefaultTile* (BoardBuilder::*)(Game::Board::GridPosition, int32_t,  \
                                                              Game::Board::TileKind, bool, bool)>( \
          &BoardBuilder::CreateTile))                                                              \
    X(MethodAs, "CreateTile",                                                                      \
      static_cast<Game::Board::DefaultTile* (BoardBuilder::*)(Game::Board::GridPosition, int32_t,  \
                                                              Game::Board::TileKind, bool)>(       \
          &BoardBuilder::CreateTile))                                                              \
    X(Method, InstantiateTile)                                                                     \
    X(MethodAs, "PlaceTile",                                                                       \
      static_cast<Game::Board::BoardCell* (                                                        \
          BoardBuilder::*)(int32_t, int32_t, Game::Board::DefaultTile*, bool, bool, bool)>(        \
          &BoardBuilder::PlaceTile))                                                               \
    X(MethodAs, "PlaceTile",                                                                       \
      static_cast<Game::Board::BoardCell* (                                                        \
          BoardBuilder::*)(Game::Board::BoardCell*, Game::Board::DefaultTile*, bool, bool, bool)>( \
          &BoardBuilder::PlaceTile))                                                               \
    X(Methods, CountState, UncountState, get_Board)                                                \
    X(Events, CellsCreating, BoardReady, BoardBuilt, BuildStarted)

class BoardBuilder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardBuilder, TavixEngine::MonoBehaviour)

    void ctor();

    // Virtual operations, in their slot order.
    // The own transform, the board of the game object and the scene's decorator.
    virtual void Awake();
    virtual void OnStart() {}
    virtual void RaiseBoardReady();
    // Raises CellsCreating, then gathers the cells under the builder or makes them all.
    virtual void CreateCells();
    // Every state the spawner has prefabs of starts at 0.
    virtual void ResetStateCounts();
    // Links the cells (raising BoardBuilt), places each on the grid and fills
    // it; a missing cell is logged and ends the layout. With board options the
    // tiles already in the cells are adopted.
    virtual void LayOutCells();

    // BuildStarted, then CreateCells, ResetStateCounts, LayOutCells and RaiseBoardReady.
    void Build();

    // A cell of the type at the place, named after it; null with an error line
    // when the spawner has no prefab of the type. A cell already there is
    // destroyed when asked.
    BoardCell* CreateCell(int32_t row, int32_t column, BoardCellType type, bool destroyOld);
    // A tile like the spawner's random pick; null when the pick gives none.
    DefaultTile* CreateRandomTile(int32_t row, int32_t column, bool notify, bool direct);
    DefaultTile* CreateRandomTile(GridPosition position, bool notify, bool direct)
    {
        return CreateRandomTile(position.Row, position.Column, notify, direct);
    }
    // A tile of the state and kind made (silently when direct), named after
    // the place and placed there, kept when notify is set; null when the
    // spawner makes none.
    DefaultTile* CreateTile(int32_t row, int32_t column, int32_t state, TileKind kind, bool notify,
                            bool direct);
    DefaultTile* CreateTile(GridPosition position, int32_t state, TileKind kind, bool notify,
                            bool direct)
    {
        return CreateTile(position.Row, position.Column, state, kind, notify, direct);
    }
    DefaultTile* CreateTile(GridPosition position, int32_t state, TileKind kind, bool notify)
    {
        return CreateTile(position.Row, position.Column, state, kind, notify, false);
    }
    // The spawner's tile of the state and kind under the builder, owned by it,
    // prepared unless silent and counted; null when the spawner makes none.
    DefaultTile* InstantiateTile(int32_t state, TileKind kind, bool silent);
    // Puts the tile in the cell: directly without notifications, or through
    // SetTile; snaps it to the cell; shows it unless kept or direct; always
    // tells it it was placed.
    BoardCell* PlaceTile(int32_t row, int32_t column, DefaultTile* tile, bool keep, bool direct,
                         bool snap);
    BoardCell* PlaceTile(BoardCell* cell, DefaultTile* tile, bool keep, bool direct, bool snap);
    void CountState(int32_t state);
    // "[row,column] name": the place in the form the position parser reads.
    static System::String* PlaceName(int32_t row, int32_t column, System::String* name);
    // The state must have been counted.
    void UncountState(int32_t state);
    Game::Board::Board* get_Board() { return Board; }

    static void add_CellsCreating(BuilderHandler* handler);
    static void remove_CellsCreating(BuilderHandler* handler);
    static void add_BoardReady(BuilderHandler* handler);
    static void remove_BoardReady(BuilderHandler* handler);
    static void add_BoardBuilt(System::Action* handler);
    static void remove_BoardBuilt(System::Action* handler);
    static void add_BuildStarted(System::Action* handler);
    static void remove_BuildStarted(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(BOARD_BUILDER_MEMBERS)

private:
    TileSpawner* Spawner();
    void CollectChildCells();
    // Every cell, with a dropper on each cell of row 0 when the options ask for droppers.
    void GenerateAllCells();
    // A dropper on each spawn-point cell in play that has none, when the
    // options ask for droppers.
    void AttachDroppers();
    // The options' droppers switch; off without an options object.
    static bool DroppersWanted();
    // The last row's cells, when that row is in play.
    void MarkBottomRow();
    // Links the cells and, when the options ask for borders and the board
    // has a piece set, decorates them (without a piece set, an error line);
    // then raises BoardBuilt.
    void FinishCells();
    // Prepares, counts and puts back every tile in the cells, then shows them in walk order.
    void AdoptPlacedTiles();
    // The rows that the board's limited walks visit.
    int32_t RowsInPlay();
};
}  // namespace Game::Board
