/*
 * Runs an animated exchange of two tiles from start event to finish event. Each call makes its own
 * TileSwap, which carries the tiles, the direction flag and the callback until a tween completes,
 * so the mover keeps no state for a running swap. Both tweens share one finish action, and the
 * Done flag lets only its first call through. Cells are read for their positions and never changed
 * here.
 */
#include "Game/Board/Pieces/TileMover.h"

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "GameKits/Tweening/Tweening.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
using namespace Tavix::Tweening;

constexpr const char* kPositionProperty = "localPosition";
}  // namespace

void TileMover::Swap(DefaultTile* tileA, DefaultTile* tileB, bool forward, SwapHandler* onDone)
{
    auto* swap = New<TileSwap>();
    swap->TileA = tileA;
    swap->TileB = tileB;
    swap->OnDone = onDone;
    swap->Forward = forward;
    swap->Mover = this;
    // Raised before the tiles are touched, so handlers still see them as they were, with locks and
    // movement routines unchanged.
    RaiseSwapStarted(this, tileA, tileB, forward);
    Deref(tileA)->SetLocked(true);
    Deref(tileB)->SetLocked(true);
    tileA->set_MoveRoutineOn(false);
    tileB->set_MoveRoutineOn(false);
    // Both answers are needed before either tween starts, because one tile's destination depends
    // on whether the other can move.
    bool movableA = CanMove(tileA);
    bool movableB = CanMove(tileB);
    Tween* tweenA = nullptr;
    Tween* tweenB = nullptr;
    if (movableA && movableB)
    {
        tweenA = MoveTo(tileA, tileB->get_Cell());
        tweenB = MoveTo(tileB, tileA->get_Cell());
    }
    else
    {
        // If only A can move, A eases back to its own cell and B gets no tween; the swap then ends
        // with A's.
        if (movableA)
            tweenA = MoveTo(tileA, tileA->get_Cell());
        if (movableB)
            tweenB = MoveTo(tileB, tileB->get_Cell());
    }
    // The swap must be complete before its action is attached, since FinishStep reads these
    // fields.
    swap->Done = false;
    swap->Finish = System::Action::Bind<&TileSwap::FinishStep>(swap);
    if (tweenA != nullptr)
        tweenA->ApplyCallback(CallbackType::OnComplete, swap->Finish);
    if (tweenB != nullptr)
        tweenB->ApplyCallback(CallbackType::OnComplete, swap->Finish);
    // Without a tween the swap still finishes, at the kit's next update, so
    // that a caller waiting for it gets its tiles back.
    if (tweenA == nullptr && tweenB == nullptr)
        TweenKit::Wait(0.0f)->ApplyCallback(CallbackType::OnComplete, swap->Finish);
}

bool TileMover::CanMove(DefaultTile* tile)
{
    if (!Live(tile) || tile->get_IsHeld())
        return false;
    BoardCell* cell = tile->get_Cell();
    // The link must hold both ways: a tile that still names a cell now showing another tile does
    // not count as movable.
    return Live(cell) && cell->GetTile() == tile;
}

Tween* TileMover::MoveTo(DefaultTile* tile, BoardCell* cell)
{
    // A local position, matching the localPosition property being tweened; the value is boxed
    // because the property takes an object.
    TavixEngine::Vector3 target = cell->GetLocalPosition();
    auto* settings =
        New<TweenSettings>()
            ->Prop(System::String::New(kPositionProperty),
                   ScriptRuntimeBox(TavixEngine::Vector3::GetScriptingClassStatic(), &target))
            ->Ease(EaseType::EaseInSine);
    return TweenKit::To(tile->CachedTransform, Duration, settings);
}

void TileSwap::FinishStep()
{
    // With two tweens the second completion arrives here and must not unlock or report again.
    if (Done)
        return;
    // Set before any handler runs, so a handler that leads back here returns at once.
    Done = true;
    TileA->SetLocked(false);
    TileB->SetLocked(false);
    // Handlers find the tiles unlocked but their movement routines still off, so the caller can
    // settle which cell holds which tile before movement resumes.
    if (OnDone != nullptr)
        OnDone->Invoke(Mover, TileA, TileB, Forward);
    Mover->RaiseSwapFinished(Mover, TileA, TileB, Forward);
    TileA->set_MoveRoutineOn(true);
    TileB->set_MoveRoutineOn(true);
}

void TileMover::RaiseSwapStarted(TileMover* mover, DefaultTile* tileA, DefaultTile* tileB,
                                 bool forward)
{
    if (SwapStarted != nullptr)
        SwapStarted->Invoke(mover, tileA, tileB, forward);
}

void TileMover::RaiseSwapFinished(TileMover* mover, DefaultTile* tileA, DefaultTile* tileB,
                                  bool forward)
{
    if (SwapFinished != nullptr)
        SwapFinished->Invoke(mover, tileA, tileB, forward);
}

void TileMover::add_SwapStarted(SwapHandler* handler)
{
    SwapStarted = SwapHandler::Combine(SwapStarted, handler);
}

void TileMover::remove_SwapStarted(SwapHandler* handler)
{
    SwapStarted = SwapHandler::Remove(SwapStarted, handler);
}

void TileMover::add_SwapFinished(SwapHandler* handler)
{
    SwapFinished = SwapHandler::Combine(SwapFinished, handler);
}

void TileMover::remove_SwapFinished(SwapHandler* handler)
{
    SwapFinished = SwapHandler::Remove(SwapFinished, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SwapHandler, "Game.Board", "Game.Puzzle",
                                 "SwapHandler", SWAP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileMover, "Game.Board", "Game.Puzzle", "TileMover",
                                 TILE_MOVER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileSwap, "Game.Board", "Game.Puzzle", "TileSwap",
                                 TILE_SWAP_MEMBERS);
