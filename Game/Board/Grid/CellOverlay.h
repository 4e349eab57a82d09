#pragma once
// CellOverlay: the visual of one layer that covers a layered cell or a piece.
// Its owner asks it to break when the layer is hit: it announces the break,
// hides, holds the board activity counter for a moment, then tells its owner
// to remove the layer and destroys itself.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class BoardCell;

inline constexpr const char* kOverlayNoOwnerError = "Cell overlay finished without a live owner";
// The name the break invokes its finish step by.
inline constexpr const char* kOverlayFinishStep = "Finish";

#define CELL_OVERLAY_MEMBERS(X)                                                                    \
    X(Field, BoardCell*, OwnerCell, kScriptingFieldPublic)                                         \
    X(Field, DefaultTile*, OwnerTile, kScriptingFieldPublic)                                       \
    /* The piece kind that a layer with KindFilter set answers to; read by the */                  \
    /* layered cell's reaction to matched groups next to it. */                                    \
    X(Field, TileKind, Kind, kScriptingFieldPublic)                                                \
    X(Field, bool, KindFilter, kScriptingFieldPublic)                                              \
    X(Field, bool, Breaking, kScriptingFieldPrivate)                                               \
    /* The layer's type, which the goals that count layers like a template compare. */             \
    X(Field, int32_t, LayerType, kScriptingFieldPublic)                                            \
    X(Static, OverlayHandler*, Broken, kScriptingFieldPrivate)                                     \
    X(Methods, HasOwnerCell, HasOwnerTile, Break, BeginBreak, Finish, get_OwnerCell,               \
      set_OwnerCell, get_OwnerTile, set_OwnerTile, get_Breaking)                                   \
    X(Event, Broken)

class CellOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CellOverlay, TavixEngine::MonoBehaviour)

    // How long a break holds the board before the layer comes off, in seconds.
    static constexpr float kBreakSeconds = 0.1f;

    virtual bool HasOwnerCell();
    virtual bool HasOwnerTile();
    // Once per break: raises Broken, then BeginBreak.
    virtual void Break();
    // Holds the activity counter, hides the overlay and schedules Finish by name.
    virtual void BeginBreak();
    // The owner cell's layer removal, else the owner piece's, else an error
    // line; then the counter is released and the overlay destroyed.
    void Finish();

    BoardCell* get_OwnerCell() { return OwnerCell; }
    void set_OwnerCell(BoardCell* cell) { OwnerCell = cell; }
    DefaultTile* get_OwnerTile() { return OwnerTile; }
    void set_OwnerTile(DefaultTile* tile) { OwnerTile = tile; }
    bool get_Breaking() { return Breaking; }

    static void add_Broken(OverlayHandler* handler);
    static void remove_Broken(OverlayHandler* handler);

    TAVIX_MANAGED_MEMBERS(CELL_OVERLAY_MEMBERS)
};
}  // namespace Game::Board
