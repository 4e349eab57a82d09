#pragma once
// TileMover: animates the exchange of two tiles. A swap locks both tiles and
// stops their movement routines, tweens each tile that can move (to the other
// tile's cell when both can, else back to its own cell), and on the first
// completion unlocks them, calls back once, raises SwapFinished and restarts
// the routines. Which cell holds which tile is the caller's business.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::Tweening
{
class Tween;
}

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class TileMover;

#define SWAP_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A swap's report: the mover, tile A, tile B and whether it is the player's swap.
class SwapHandler final
    : public System::TypedDelegate<SwapHandler, void(TileMover*, DefaultTile*, DefaultTile*, bool)>
{
    TAVIX_MANAGED_CLASS(SwapHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SWAP_HANDLER_MEMBERS)
};

#define TILE_MOVER_MEMBERS(X)                                                                      \
    /* Seconds of each tween. */                                                                   \
    X(Field, float, Duration, kScriptingFieldPublic)                                               \
    X(Field, SwapHandler*, SwapStarted, kScriptingFieldPrivate)                                    \
    X(Field, SwapHandler*, SwapFinished, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, Swap, RaiseSwapStarted, RaiseSwapFinished)                                          \
    X(Events, SwapStarted, SwapFinished)

class TileMover : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileMover, TavixEngine::MonoBehaviour)

    void ctor() { Duration = 0.2f; }

    // A null tile raises System.NullReferenceException after SwapStarted.
    void Swap(DefaultTile* tileA, DefaultTile* tileB, bool forward, SwapHandler* onDone);
    void RaiseSwapStarted(TileMover* mover, DefaultTile* tileA, DefaultTile* tileB, bool forward);
    void RaiseSwapFinished(TileMover* mover, DefaultTile* tileA, DefaultTile* tileB, bool forward);

    void add_SwapStarted(SwapHandler* handler);
    void remove_SwapStarted(SwapHandler* handler);
    void add_SwapFinished(SwapHandler* handler);
    void remove_SwapFinished(SwapHandler* handler);

    TAVIX_MANAGED_MEMBERS(TILE_MOVER_MEMBERS)

private:
    // A live tile that is not held, has a cell and is that cell's tile.
    static bool CanMove(DefaultTile* tile);
    // A tween of the tile's transform to the cell's local position.
    Tavix::Tweening::Tween* MoveTo(DefaultTile* tile, BoardCell* cell);
};

#define TILE_SWAP_MEMBERS(X)                                                                       \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Field, DefaultTile*, TileA, kScriptingFieldPrivate)                                          \
    X(Field, DefaultTile*, TileB, kScriptingFieldPrivate)                                          \
    X(Field, SwapHandler*, OnDone, kScriptingFieldPrivate)                                         \
    X(Field, bool, Forward, kScriptingFieldPrivate)                                                \
    X(Field, System::Action*, Finish, kScriptingFieldPrivate)                                      \
    X(Field, TileMover*, Mover, kScriptingFieldPrivate)                                            \
    X(Method, FinishStep)

// One swap in flight; its finish step runs once, on the first completion.
class TileSwap : public System::Object
{
    TAVIX_MANAGED_CLASS(TileSwap, System::Object)

    void FinishStep();

    TAVIX_MANAGED_MEMBERS(TILE_SWAP_MEMBERS)
};
}  // namespace Game::Board
