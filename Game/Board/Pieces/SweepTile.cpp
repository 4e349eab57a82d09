/*
 * Drives a special piece whose clear sweeps the board. PlayClearEffect takes two activity units,
 * may start the sweep, and leads to DestroyAfter either directly or by way of the effect's done
 * callback. The sweep is a coroutine, SweepTileRoutine::Steps, which works on its own copy of the
 * affected pieces and shares gravity, SweepRoutine and MutedCellMarkers with the piece. A non-null
 * SweepRoutine means gravity is still owed back, so the normal end, OnDisable and OnDestroy all go
 * through EndSweep.
 */
#include "Game/Board/Pieces/SweepTile.h"

#include <algorithm>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/CellMarker.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

// The markers' unit comes back this long after the piece's destruction starts.
constexpr float kMarkerReleaseSeconds = 1.0f;
// Effects play this far in front of the piece they play on.
constexpr float kEffectDepth = -5.0f;

TavixEngine::Vector3 InFront(TavixEngine::Transform* transform)
{
    TavixEngine::Vector3 at = transform->get_position();
    at.z += kEffectDepth;
    return at;
}
}  // namespace

void SweepTile::ctor()
{
    AnimatedTile::ctor();
    RandomOrder = true;
    StartDelay = 2.0f;
    // Shorter than a frame at 60 fps (about 0.017 s). A wait ends on a frame, so at that rate the
    // sweep clears about one piece per frame.
    StepDelay = 0.01f;
    SweepFlagA = true;
    SweepFlagB = true;
}

void SweepTile::PlayClearEffect(bool useEffect, float delay)
{
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    counter->Increment();
    if (!SweepFlagA)
        StartSweep();
    SetRaised(true);
    if (Live(TileAnimator))
        TileAnimator->SetTrigger(System::String::New(kClearTrigger));
    // Second unit, paired with the ReleaseLater in RestoreCellMarkers. Dropping either side leaves
    // the counter unbalanced.
    counter->Increment();
    PlaySound(ClearSound);
    TavixEngine::Vector3 centre = BoardCentre();
    // With no effect to play there is no done callback to wait for, so the destruction starts
    // here.
    if (!Live(ClearEffect) || !UseClearEffect || !useEffect)
    {
        DestroyAfter(ReportFlag, delay);
        return;
    }
    TileEffect* effect = PlaceEffect(ClearEffect, ClearEffectPrefab, centre, nullptr, true);
    // Stored before Play, so the delay is already in place whenever the effect reports that it is
    // done.
    ClearDelay = delay;
    Deref(effect)->Play(this, TileEffectHandler::Bind<&DefaultTile::OnClearEffectDone>(this));
}

// Example: on a 3 x 3 board with current row 9, lastRow is clamp(8, 0, 2) = 2, so the result is
// midway between cells (0, 0) and (2, 2). The inner max keeps the upper bound at 0 or more, since
// std::clamp requires low <= high.
TavixEngine::Vector3 SweepTile::BoardCentre()
{
    Game::Board::Board* board = Deref(Board);
    // Kept on the grid: a board showing only its first row takes that row, and
    // a current row past the grid its last (the first on a board of no rows).
    const int32_t lastRow =
        std::clamp(board->get_CurrentRow() - 1, 0, std::max(board->get_Height() - 1, 0));
    TavixEngine::Vector3 a = Deref(board->GetCell(0, 0))->get_transform()->get_position();
    TavixEngine::Vector3 b =
        Deref(board->GetCell(lastRow, board->get_Width() - 1))->get_transform()->get_position();
    return {a.x + (b.x - a.x) / 2.0f, a.y + (b.y - a.y) / 2.0f, a.z + (b.z - a.z) / 2.0f};
}

// Markers are shown again here and not in EndSweep, so they stay hidden after the last piece goes,
// until this piece's own destruction starts.
void SweepTile::DestroyAfter(bool flag, float delay)
{
    PlainAnimatedTile::RaiseSpecialFired(this);
    RestoreCellMarkers();
    DefaultTile::DestroyAfter(flag, delay);
}

// Builds a new list on each call and ignores the mode, so the routine can collect again after its
// delay.
TileList* SweepTile::GetAffectedTiles(int32_t)
{
    AffectedCollector* collector = AffectedCollector::Make(this, true);
    Deref(Board)->ForEachCell(CellAction::Bind<&AffectedCollector::AddIfAffected>(collector), true);
    return collector->tiles;
}

void SweepTile::StartSweep()
{
    AffectedTiles = GetAffectedTiles(0);
    SweepRoutine = New<SweepTileRoutine>(this);
    StartCoroutine(SweepRoutine);
}

void SweepTile::EndSweep()
{
    // Cleared first so that a later OnDisable or OnDestroy finds no sweep to end and leaves
    // gravity alone.
    SweepRoutine = nullptr;
    SwapController* controller = SwapController::get_Instance();
    if (Live(controller))
        controller->set_GravityOn(true);
}

void SweepTile::OnDisable()
{
    DefaultTile::OnDisable();
    // The piece's own calls (a detach) leave it enabled: the sweep goes on.
    if (SweepRoutine == nullptr || get_isActiveAndEnabled())
        return;
    // Must come before EndSweep, which drops the handle needed to stop the coroutine.
    StopCoroutine(SweepRoutine);
    EndSweep();
}

void SweepTile::OnDestroy()
{
    if (SweepRoutine != nullptr)
        EndSweep();
    DefaultTile::OnDestroy();
}

void SweepTile::RestoreCellMarkers()
{
    // The list stays null until the routine has passed StartDelay. The unit below is released
    // either way.
    if (MutedCellMarkers != nullptr)
        for (int32_t i = 0; i < MutedCellMarkers->get_Count(); ++i)
            if (CellMarker* marker = MutedCellMarkers->get_Item(i); Live(marker))
                marker->SetShown(true);
    BoardActivityCounter::get_Instance()->ReleaseLater(kMarkerReleaseSeconds);
}

// Empties AffectedTiles only. A running sweep holds its own Pending list, where ClearNext drops
// the destroyed pieces as it meets them.
void SweepTile::DiscardPending()
{
    if (AffectedTiles == nullptr || AffectedTiles->get_Count() == 0)
        return;
    while (AffectedTiles->get_Count() > 0)
    {
        DefaultTile* piece = AffectedTiles->get_Item(0);
        if (Live(piece))
        {
            piece->ReleaseHeldCell(true);
            piece->ClearEffect = nullptr;
            TavixEngine::Object::Destroy(piece->get_gameObject());
        }
        AffectedTiles->RemoveAt(0);
    }
    AffectedTiles = nullptr;
}

TavixEngine::AudioClip* SweepTile::PickSweepSound()
{
    if (SweepSounds == nullptr || SweepSounds->get_Count() == 0)
        return nullptr;
    return SweepSounds->get_Item(TavixEngine::Random::Range(0, SweepSounds->get_Count()));
}

void SweepTile::PlayEffectOn(DefaultTile* piece)
{
    if (!Live(piece))
        return;
    TavixEngine::GameObject* effectTemplate = piece->ClearEffectPrefab;
    if (piece->get_State() != 0)
    {
        effectTemplate = StateEffectPrefab;
        // A piece with a non-zero state loses its own effect even when StateEffectPrefab is
        // missing and nothing plays.
        piece->ClearEffect = nullptr;
    }
    if (!Live(effectTemplate))
        return;
    TileEffect* effect = Deref(effectTemplate->GetComponent<TileEffect>());
    TavixEngine::AudioClip* sound = PickSweepSound();
    effect->Sound = sound;
    piece->ClearSound = sound;
    Deref(PlaceEffect(effect, effectTemplate, InFront(piece->get_transform()),
                      piece->get_transform(), false))
        ->Play(piece, TileEffectHandler::Bind<&SweepTile::OnEffectDone>(this));
}

void SweepTile::OnEffectDone(TileEffect* effect, DefaultTile*)
{
    // Clears the sweep piece itself, not the piece the effect played on.
    if (!Deref(effect)->KeepSource)
        Clear(Live(effect->get_gameObject()), 0.0f);
}

ManagedRoutine SweepTileRoutine::Steps()
{
    Deref(SwapController::get_Instance())->set_GravityOn(false);
    co_yield New<TavixEngine::WaitForSeconds>(owner->StartDelay);
    // The board may have changed during StartDelay, so the list taken by StartSweep is replaced.
    owner->AffectedTiles = owner->GetAffectedTiles(0);
    Pending = New<TileList>();
    for (int32_t i = 0; i < owner->AffectedTiles->get_Count(); ++i)
        Pending->Add(owner->AffectedTiles->get_Item(i));
    owner->MutedCellMarkers = New<System::Collections::Generic::List<CellMarker*>>();
    Deref(owner->Board)->ForEachCell(CellAction::Bind<&SweepTileRoutine::HideMarkerOf>(this), true);
    while (ClearNext())
    {
        co_yield New<TavixEngine::WaitForSeconds>(owner->StepDelay);
        // The cleared piece keeps its slot during the wait, and index, being a field, still points
        // at it. The last piece is waited for too: with delays of 0.5 and 0.2 s, five pieces hold
        // gravity off for at least 0.5 + 5 * 0.2 = 1.5 s.
        Pending->RemoveAt(index);
    }
    owner->EndSweep();
    co_yield nullptr;
    current = nullptr;
}

// With Pending A, B, C in list order and B destroyed during A's wait, the next call drops B and
// clears C without another wait. In random order each dropped piece still uses up one draw from
// BoardRandom.
bool SweepTileRoutine::ClearNext()
{
    while (Pending->get_Count() > 0)
    {
        index = owner->RandomOrder ? BoardRandom::Range(0, Pending->get_Count()) : 0;
        piece = Pending->get_Item(index);
        if (!Live(piece))
        {
            Pending->RemoveAt(index);
            continue;
        }
        piece->Clear(true, 0.0f);
        return true;
    }
    return false;
}

void SweepTileRoutine::HideMarkerOf(BoardCell* cell)
{
    if (!Live(cell) || !cell->HasCellMarker)
        return;
    CellMarker* marker = cell->GetComponent<CellMarker>();
    if (!Live(marker))
        return;
    marker->SetShown(false);
    // Records just the markers hidden here, which are the ones RestoreCellMarkers shows again.
    owner->MutedCellMarkers->Add(marker);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SweepTile, "Game.Board", "Game.Puzzle", "SweepTile",
                                 SWEEP_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SweepTileRoutine, "Game.Board", "Game.Puzzle",
                                 "SweepTileRoutine", SWEEP_TILE_ROUTINE_MEMBERS);
