#pragma once
// BoardCell: one square of the board. It knows its place, its board, the tile
// in it and its eight neighbours (clockwise from up), and the flags that say
// whether tiles may rest in it, pass through it or be refilled into it. It
// raises the events through which goals, droppers and screens learn what
// happened to the tile in it.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Grid/GridPosition.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
class Board;
class BoardBuilder;
class DefaultTile;
class TileGroupAction;
class TileRequest;
class TileRequestList;

#define CELL_ANIMATOR_STATE_HANDLER_MEMBERS(X)                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A state of a cell's animator was entered or left: the cell, the animator,
// the state and the layer.
class CellAnimatorStateHandler final
    : public System::TypedDelegate<CellAnimatorStateHandler,
                                   void(BoardCell*, TavixEngine::Animator*,
                                        TavixEngine::AnimatorStateInfo, int32_t)>
{
    TAVIX_MANAGED_CLASS(CellAnimatorStateHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CELL_ANIMATOR_STATE_HANDLER_MEMBERS)
};

// Type 1 hides the cell's visual when it wakes.
enum class BoardCellType : int32_t
{
    Normal = 0,
    Hidden = 1,
};
TAVIX_MANAGED_ENUM(BoardCellType);

// The neighbour directions, indices of BoardCell::Neighbours and of the offset table.
enum : int32_t
{
    kDirectionUp = 0,
    kDirectionUpRight = 1,
    kDirectionRight = 2,
    kDirectionDownRight = 3,
    kDirectionDown = 4,
    kDirectionDownLeft = 5,
    kDirectionLeft = 6,
    kDirectionUpLeft = 7,
    kDirectionCount = 8,
};

#define BOARD_CELL_MEMBERS(X)                                                                      \
    X(Field, BoardCellType, CellType, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::Object*, ExtraRef, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Object*, SpareRef1,                                                      \
      kScriptingFieldPrivate) /* stored between ExtraRef and Tile; nothing reads it */             \
    X(Field, TavixEngine::Object*, SpareRef2,                                                      \
      kScriptingFieldPrivate) /* stored between ExtraRef and Tile; nothing reads it */             \
    X(Field, DefaultTile*, Tile, kScriptingFieldPrivate)                                           \
    X(Field, GridPosition, Position, kScriptingFieldPrivate)                                       \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, bool, IsHole, kScriptingFieldPublic)                                                  \
    X(Field, bool, Decorate, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPrivate)                     \
    X(Field, BoardBuilder*, Builder, kScriptingFieldPrivate)                                       \
    /* Which tiles the cell makes when the board is set up. */                                     \
    X(Field, TileRequestList*, RequestList, kScriptingFieldPublic)                                 \
    X(Field, bool, IsBlockedFlag, kScriptingFieldPrivate)                                          \
    X(Field, bool, Unreachable, kScriptingFieldPrivate)                                            \
    X(Field, bool, NoSupplyAbove, kScriptingFieldPrivate)                                          \
    X(Field, bool, IsOpen, kScriptingFieldPublic)                                                  \
    X(Field, bool, AcceptsActions, kScriptingFieldPublic)                                          \
    X(Field, int32_t, HoldCount, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, BlockCount, kScriptingFieldPrivate)                                          \
    X(Field, bool, IsSpawnPoint, kScriptingFieldPublic)                                            \
    X(Field, System::ArrayOf<BoardCell*>*, Neighbours, kScriptingFieldPrivate)                     \
    X(Field, bool, RelinkOnBuild, kScriptingFieldPublic)                                           \
    X(Field, bool, IsBottomRow, kScriptingFieldPrivate)                                            \
    X(Field, bool, MuteTileSet, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Color, Colour, kScriptingFieldPrivate)                                   \
    X(Field, bool, SpareFlag,                                                                      \
      kScriptingFieldPrivate) /* stored between Colour and ColourPicked; nothing reads it */       \
    X(Field, bool, ColourPicked, kScriptingFieldPrivate)                                           \
    X(Field, CellTileHandler*, TileSet, kScriptingFieldPrivate)                                    \
    /* Hits of special pieces may reach the cell's piece. */                                       \
    X(Field, bool, RemovalAllowed, kScriptingFieldPublic)                                          \
    /* A dropped piece may take the place of the cell's piece. */                                  \
    X(Field, bool, Replaceable, kScriptingFieldPublic)                                             \
    /* The (row, column) offsets of the eight directions, clockwise from up. */                    \
    X(Static, System::ArrayOf<GridPosition>*, NeighbourOffsets, kScriptingFieldPrivate)            \
    /* A tile was cleared from a cell that accepts actions (goals count it). */                    \
    X(Static, CellTileHandler*, TileEvent1, kScriptingFieldPrivate)                                \
    /* A tile was cleared from a cell that does not accept actions. */                             \
    X(Static, CellTileHandler*, TileEvent2, kScriptingFieldPrivate)                                \
    /* Raised by a further tile operation (goals count it too). */                                 \
    X(Static, CellTileHandler*, TileEvent3, kScriptingFieldPrivate)                                \
    /* Raised by a fourth tile operation. */                                                       \
    X(Static, CellTileHandler*, TileEvent4, kScriptingFieldPrivate)                                \
    X(Static, NeighbourGroupHandler*, NeighbourGroupEvent, kScriptingFieldPrivate)                 \
    /* The cell's game object carries a CellMarker that board-wide effects may hide. */            \
    X(Field, bool, HasCellMarker, kScriptingFieldPublic)                                           \
    /* Arriving pieces that settle (SettlingTile) wait here until it is cleared. */                \
    X(Field, bool, Settling, kScriptingFieldPublic)                                                \
    /* A collectible piece that comes to rest here is collected. */                                \
    X(Field, bool, IsExit, kScriptingFieldPublic)                                                  \
    X(Static, CellAnimatorStateHandler*, AnimatorStateEntered, kScriptingFieldPrivate)             \
    X(Static, CellAnimatorStateHandler*, AnimatorStateExited, kScriptingFieldPrivate)              \
    X(ClassInitializer, &BoardCell::cctor)                                                         \
    X(Constructor)                                                                                 \
    X(Methods, GetTile, SetTile, get_IsHole, set_IsHole, IsPlayable, OnTileSet, RaiseTileEvent1,   \
      RaiseTileEvent3, RaiseTileEvent4, RaiseTileEvent2)                                           \
    X(MethodAs, "Accepts",                                                                         \
      static_cast<bool (BoardCell::*)(int32_t, System::Object*)>(&BoardCell::Accepts))             \
    X(MethodAs, "Accepts", static_cast<bool (BoardCell::*)(System::Object*)>(&BoardCell::Accepts)) \
    X(Methods, Attach, DecorateCell, get_Builder, set_Builder, SpawnInitialTile, RefreshColour,    \
      UpdateColour, GetRequestListId, ForgetColour, PickColour, KindsInState, CopyFrom, Awake)     \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, UnsubscribeGroupEvent, RaiseNeighbourGroupEvent, OnTileGroup, OnNeighbourGroup,     \
      get_LetsTilesGo, AbsorbTile, OnTileRemoved, get_IsClosed, OnTileLeft, OnTileDetached,        \
      CanAffectTile, AcceptsEffect, get_AcceptsTiles)                                              \
    X(Event, NeighbourGroupEvent)                                                                  \
    X(Methods, RefreshSpawnPoint, RefreshSupplyFlags, SetSpawnPoint, LinkNeighbours,               \
      GetNeighbourAt, SetBlocked, UpdateSupplyFlags)                                               \
    X(Events, TileSet, TileEvent1, TileEvent2, TileEvent3, TileEvent4)                             \
    X(Methods, OnAnimatorStateEnter, OnAnimatorStateExit)                                          \
    X(Events, AnimatorStateEntered, AnimatorStateExited)

class BoardCell : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardCell, TavixEngine::MonoBehaviour)

    void ctor();
    static void cctor();

    // Virtual operations, in their slot order.
    virtual DefaultTile* GetTile() { return Tile; }
    // Stores the tile; a live tile learns its cell and board. Then OnTileSet
    // and the blocked state: a settled live tile blocks the cell when it
    // cannot move; otherwise the cell is unblocked when it gets or loses a live tile.
    virtual void SetTile(DefaultTile* tile);
    virtual bool get_IsHole() { return IsHole; }
    // A hole is no spawn point (the controller's list is left alone).
    virtual void set_IsHole(bool value);
    virtual bool IsPlayable() { return !get_IsHole(); }
    // Raises TileSet unless MuteTileSet is set.
    virtual void OnTileSet(DefaultTile* tile);
    virtual void RaiseTileEvent1(DefaultTile* tile) { Raise(TileEvent1, tile); }
    virtual void RaiseTileEvent3(DefaultTile* tile) { Raise(TileEvent3, tile); }
    virtual void RaiseTileEvent4(DefaultTile* tile) { Raise(TileEvent4, tile); }
    virtual void RaiseTileEvent2(DefaultTile* tile) { Raise(TileEvent2, tile); }
    virtual void RaiseNeighbourGroupEvent(TileGroupAction* action,
                                          System::Collections::Generic::List<DefaultTile*>* tiles);
    // The handler of the applied groups: once per group that holds the live
    // tile of a live orthogonal neighbour, OnNeighbourGroup.
    virtual void OnTileGroup(TileGroupAction* action,
                             System::Collections::Generic::List<DefaultTile*>* tiles);
    // The live tile's reaction, then NeighbourGroupEvent.
    virtual void OnNeighbourGroup(TileGroupAction* action,
                                  System::Collections::Generic::List<DefaultTile*>* tiles);
    virtual bool Accepts(int32_t, System::Object*) { return AcceptsActions; }
    virtual bool Accepts(System::Object*) { return AcceptsActions; }
    // Position (-1, -1), the builder, and the cell under the builder's transform.
    virtual void Attach(BoardBuilder* builder);
    // Asks the current builder's border decorator, when there is one, to
    // decorate the cell, unless Decorate is clear.
    virtual void DecorateCell();
    // Takes over another cell's place: its settings, its neighbour array (shared)
    // and copies of its children; the own children are destroyed first.
    virtual void CopyFrom(BoardCell* other);
    // Also subscribes OnTileGroup to the applied groups.
    virtual void Awake();
    virtual void RefreshSpawnPoint() { SetSpawnPoint(IsSpawnPoint); }
    // Whether a piece removed from the cell may leave it; a cell that keeps
    // its pieces absorbs the removal instead.
    virtual bool get_LetsTilesGo() { return true; }
    virtual void AbsorbTile(DefaultTile*) {}
    // Told when a piece leaves the cell for good: tile event 1 when the cell
    // accepts actions, else tile event 2.
    virtual void OnTileRemoved(DefaultTile* tile);
    // The cell's own closed test: a closed cell takes no falling piece.
    virtual bool get_IsClosed() { return IsBlockedFlag; }
    // Told when a piece leaves the cell intact (collected or released): tile
    // event 3; and when a piece is detached from it: tile event 4.
    virtual void OnTileLeft(DefaultTile* tile) { RaiseTileEvent3(tile); }
    virtual void OnTileDetached(DefaultTile* tile) { RaiseTileEvent4(tile); }
    // Whether a hit of the state and kind (a special piece's) may reach the
    // cell's piece: RemovalAllowed; cover cells answer by their layers.
    virtual bool CanAffectTile(int32_t, int32_t) { return RemovalAllowed; }
    // Whether a power-up of that key (a kind's key or an item's id) may act on
    // the cell's piece: RemovalAllowed; cover cells answer by their layers.
    virtual bool AcceptsEffect(System::String*) { return RemovalAllowed; }
    // Ends the subscription of Awake; the engine runs it when the cell is destroyed.
    void UnsubscribeGroupEvent();

    DefaultTile* get_Tile() { return Tile; }
    void set_Tile(DefaultTile* tile) { Tile = tile; }
    GridPosition get_Position() { return Position; }
    void set_Position(GridPosition position) { Position = position; }
    void SetPosition(int32_t row, int32_t column) { Position = {row, column}; }
    Game::Board::Board* get_Board() { return Board; }
    void set_Board(Game::Board::Board* board) { Board = board; }
    BoardBuilder* get_Builder() { return Builder; }
    void set_Builder(BoardBuilder* builder) { Builder = builder; }
    bool get_Unreachable() { return Unreachable; }
    void set_Unreachable(bool value) { Unreachable = value; }
    bool get_NoSupplyAbove() { return NoSupplyAbove; }
    void set_NoSupplyAbove(bool value) { NoSupplyAbove = value; }
    bool get_IsOpen() { return IsOpen; }
    void set_IsOpen(bool value) { IsOpen = value; }
    bool get_Decorate() { return Decorate; }
    void set_Decorate(bool value) { Decorate = value; }
    TavixEngine::Object* get_ExtraRef() { return ExtraRef; }
    void set_ExtraRef(TavixEngine::Object* value) { ExtraRef = value; }
    bool get_AcceptsActions() { return AcceptsActions; }
    bool get_IsSpawnPoint() { return IsSpawnPoint; }
    bool get_IsBlocked() { return IsBlockedFlag || !IsOpen || BlockCount > 0; }
    // The cell may hold pieces: open and no hole.
    bool get_AcceptsTiles() { return IsOpen && IsPlayable(); }
    int32_t get_HoldCount() { return HoldCount; }
    void set_HoldCount(int32_t value);
    int32_t get_BlockCount() { return BlockCount; }
    void set_BlockCount(int32_t value);
    TavixEngine::Vector3 GetLocalPosition();
    // Moves a live tile in the cell along.
    void SetLocalPosition(TavixEngine::Vector3 value);

    // An index outside 0 to 7 raises System.IndexOutOfRangeException.
    BoardCell* GetNeighbour(int32_t index);
    void SetNeighbour(int32_t index, BoardCell* cell);
    BoardCell* get_Up() { return GetNeighbour(kDirectionUp); }
    void set_Up(BoardCell* cell) { SetNeighbour(kDirectionUp, cell); }
    BoardCell* get_UpRight() { return GetNeighbour(kDirectionUpRight); }
    void set_UpRight(BoardCell* cell) { SetNeighbour(kDirectionUpRight, cell); }
    BoardCell* get_Right() { return GetNeighbour(kDirectionRight); }
    void set_Right(BoardCell* cell) { SetNeighbour(kDirectionRight, cell); }
    BoardCell* get_DownRight() { return GetNeighbour(kDirectionDownRight); }
    void set_DownRight(BoardCell* cell) { SetNeighbour(kDirectionDownRight, cell); }
    BoardCell* get_Down() { return GetNeighbour(kDirectionDown); }
    void set_Down(BoardCell* cell) { SetNeighbour(kDirectionDown, cell); }
    BoardCell* get_DownLeft() { return GetNeighbour(kDirectionDownLeft); }
    void set_DownLeft(BoardCell* cell) { SetNeighbour(kDirectionDownLeft, cell); }
    BoardCell* get_Left() { return GetNeighbour(kDirectionLeft); }
    void set_Left(BoardCell* cell) { SetNeighbour(kDirectionLeft, cell); }
    BoardCell* get_UpLeft() { return GetNeighbour(kDirectionUpLeft); }
    void set_UpLeft(BoardCell* cell) { SetNeighbour(kDirectionUpLeft, cell); }

    // Locks the cell's tile and moves it into the other cell, leaving this one empty.
    void MoveTileTo(BoardCell* other);
    void ClearTileIf(DefaultTile* tile);
    void SnapTileToCell();
    // A tile from the request list (made silently) placed directly and
    // snapped by the current controller's builder; nothing without requests
    // or when the list makes no tile.
    void SpawnInitialTile();

    // The cell in that direction: null off the board (no wrapping), and with
    // requirePlayable null unless it is a live playable cell.
    BoardCell* GetNeighbourAt(int32_t index, bool requirePlayable);
    // Fills the empty neighbour entries; the down link passes open holes and
    // the cell below links back up. A closed hole blocks itself and cuts the
    // vertical links around it.
    void LinkNeighbours();
    void CopyNeighboursFrom(BoardCell* other);
    bool IsOrthogonalNeighbourOf(BoardCell* other);
    bool IsNeighbourOf(BoardCell* other);
    bool IsInLineWith(BoardCell* other);

    // Stores the flag; a changed flag on a cell that is no hole goes down the
    // chain of holes linked below it.
    void SetBlocked(bool value);
    void UpdateSupplyFlags();
    void RefreshSupplyFlags() { UpdateSupplyFlags(); }
    // True lists the cell once in the swap controller's spawn points; false
    // only clears the flag.
    void SetSpawnPoint(bool value);

    // The colour of the cell's request list, shared by the cells through the
    // spawner's table of source colours by the list's id.
    void RefreshColour();
    void UpdateColour();
    // The fixed index of the first request; -1 without requests.
    int32_t GetRequestListId();
    static void ForgetColour(int32_t id);
    // By the request's kind, or a random one of the kinds in its state when
    // the kind is free; grey for an index without a colour.
    static TavixEngine::Color PickColour(TileRequest* request);
    // The kinds of the scene spawner's candidates in the state, in candidate
    // order; empty without a spawner.
    static System::Collections::Generic::List<TileKind>* KindsInState(int32_t state);

    void add_TileSet(CellTileHandler* handler);
    void remove_TileSet(CellTileHandler* handler);
    static void add_NeighbourGroupEvent(NeighbourGroupHandler* handler);
    static void remove_NeighbourGroupEvent(NeighbourGroupHandler* handler);
    static void add_TileEvent1(CellTileHandler* handler);
    static void remove_TileEvent1(CellTileHandler* handler);
    static void add_TileEvent2(CellTileHandler* handler);
    static void remove_TileEvent2(CellTileHandler* handler);
    static void add_TileEvent3(CellTileHandler* handler);
    static void remove_TileEvent3(CellTileHandler* handler);
    static void add_TileEvent4(CellTileHandler* handler);
    static void remove_TileEvent4(CellTileHandler* handler);

    // Told by the state-machine behaviours of the cell's animator; raise
    // AnimatorStateEntered and AnimatorStateExited.
    virtual void OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                      TavixEngine::AnimatorStateInfo state, int32_t layer);
    virtual void OnAnimatorStateExit(TavixEngine::Animator* animator,
                                     TavixEngine::AnimatorStateInfo state, int32_t layer);
    static void add_AnimatorStateEntered(CellAnimatorStateHandler* handler);
    static void remove_AnimatorStateEntered(CellAnimatorStateHandler* handler);
    static void add_AnimatorStateExited(CellAnimatorStateHandler* handler);
    static void remove_AnimatorStateExited(CellAnimatorStateHandler* handler);

    TAVIX_MANAGED_MEMBERS(BOARD_CELL_MEMBERS)

private:
    void Raise(CellTileHandler* handlers, DefaultTile* tile);
    TileRequest* FirstRequest();
    void OnDestroy() { UnsubscribeGroupEvent(); }
};

// The behaviour that draws a cell; hidden for holes and hidden cell types.
class CellVisual : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CellVisual, TavixEngine::MonoBehaviour)
};

// Cell kinds that add nothing but their type, by which scene prefabs tell
// them apart.
class PlainCellA : public BoardCell
{
    TAVIX_MANAGED_CLASS(PlainCellA, BoardCell)
};
class PlainCellB : public BoardCell
{
    TAVIX_MANAGED_CLASS(PlainCellB, BoardCell)
};
class PlainCellC : public BoardCell
{
    TAVIX_MANAGED_CLASS(PlainCellC, BoardCell)
};
class PlainCellD : public BoardCell
{
    TAVIX_MANAGED_CLASS(PlainCellD, BoardCell)
};
}  // namespace Game::Board
