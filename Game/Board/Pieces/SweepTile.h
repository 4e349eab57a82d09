#pragma once
// SweepTile: the board-wide special piece. Its clear effect plays at the
// centre of the board; its sweep switches the board's gravity off, waits
// StartDelay, hides the cells' markers and clears every piece its hit reaches,
// one per StepDelay (in the board stream's random order, or in walk order),
// then switches gravity on again. The sweep starts with the clear effect, or
// when the piece's animator reaches the state of its sweep start relay.

#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class AudioClip;
class Coroutine;
}  // namespace TavixEngine

namespace Game::Board
{
class CellMarker;
class TileEffect;

#define SWEEP_TILE_MEMBERS(X)                                                                      \
    X(Field, bool, RandomOrder, kScriptingFieldPublic)                                             \
    X(Field, float, StartDelay, kScriptingFieldPublic)                                             \
    X(Field, float, StepDelay, kScriptingFieldPublic)                                              \
    /* Set: the animator's sweep start relay starts the sweep. */                                  \
    X(Field, bool, SweepFlagA, kScriptingFieldPublic)                                              \
    X(Field, bool, SweepFlagB, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::GameObject*, StateEffectPrefab, kScriptingFieldPublic)                   \
    X(Field, System::Collections::Generic::List<TavixEngine::AudioClip*>*, SweepSounds,            \
      kScriptingFieldPublic)                                                                       \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, AffectedTiles,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::Collections::Generic::List<CellMarker*>*, MutedCellMarkers,                   \
      kScriptingFieldPrivate)                                                                      \
    /* The running sweep routine; null when none runs. */                                          \
    X(Field, System::Collections::IEnumerator*, SweepRoutine, kScriptingFieldPrivate)              \
    X(Constructor)                                                                                 \
    X(Methods, PlayClearEffect, DestroyAfter, GetAffectedTiles, OnDisable, OnDestroy, StartSweep,  \
      RestoreCellMarkers, DiscardPending, PlayEffectOn, PickSweepSound, OnEffectDone)              \
    X(Method, BoardCentre, kScriptingMethodPrivate)                                                \
    X(Method, EndSweep, kScriptingMethodPrivate)

class SweepTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(SweepTile, AnimatedTile)

    void ctor();

    // Two activity units (the destruction's, and the markers' one given back
    // by RestoreCellMarkers), the sweep when SweepFlagA is clear, the clear
    // trigger and sound, then the clear effect at the board's centre.
    void PlayClearEffect(bool useEffect, float delay) override;
    // SpecialFired, the markers shown again, then the base's destruction.
    void DestroyAfter(bool flag, float delay) override;
    // Every piece in play other than this one that this piece's hit reaches
    // and that is not removed yet.
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    // A sweep cut short (the piece disabled or destroyed) switches gravity back on.
    void OnDisable() override;
    void OnDestroy() override;

    // Collects the pieces and starts the sweep routine.
    void StartSweep();
    // Shows the hidden markers; one activity unit comes back a second later.
    void RestoreCellMarkers();
    // Takes every collected piece off the board without its effect.
    void DiscardPending();
    // Plays the piece's clear effect (or StateEffectPrefab for a special
    // piece) on it with a sweep sound, 5 units in front of it.
    void PlayEffectOn(DefaultTile* piece);
    // Null without sounds; else one drawn at random.
    TavixEngine::AudioClip* PickSweepSound();
    // Clears this piece when the effect does not keep its source.
    void OnEffectDone(TileEffect* effect, DefaultTile* piece);
    // The centre between cell (0, 0) and the last cell of the row above the current row.
    TavixEngine::Vector3 BoardCentre();
    // The routine's end (or its host's): gravity on, nothing running.
    void EndSweep();

    TAVIX_MANAGED_MEMBERS(SWEEP_TILE_MEMBERS)
};

#define SWEEP_TILE_ROUTINE_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Pending, kScriptingFieldPrivate)   \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Field, DefaultTile*, piece, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, SweepTile*, owner, kScriptingFieldPrivate)                                            \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)                                                       \
    X(Method, HideMarkerOf)

// The sweep: gravity off, StartDelay, the pieces collected again and the
// markers hidden, one piece cleared per StepDelay, gravity on.
class SweepTileRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(SweepTileRoutine, System::Object)

    void ctor(SweepTile* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    // The next live piece cleared (dead ones dropped at once); false when
    // none is left.
    bool ClearNext();
    void HideMarkerOf(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(SWEEP_TILE_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
