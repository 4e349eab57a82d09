#pragma once
// The effects a piece plays as it is cleared. Each calls its callback once,
// when the board may treat the piece as gone, then raises Finished, and
// removes its own game object: OverlayTileEffect at once, the particle
// effects once their particles are over (the board does not wait for them).

#include "Game/Board/Effects/TileEffect.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Animator.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Puzzle
{
// The sorting layer the overlay effect draws its particles and piece on.
inline constexpr const char* kOverlaySortingLayer = "Overlay";

// An effect's step after its delay: the piece and the callback Play was given.
class TileEffectStep final
    : public System::TypedDelegate<TileEffectStep, void(DefaultTile*, TileEffectHandler*)>
{
    TAVIX_MANAGED_CLASS(TileEffectStep, System::MulticastDelegate)
};

// Draws its particles and the piece above the other pieces, hides the
// piece's sprite, and after Duration calls back, finishes, puts the piece's
// drawing order back and destroys itself.
class OverlayTileEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(OverlayTileEffect, TileEffect)

    // The first particle system under the effect and the piece above it:
    // the particles go on the overlay layer, the piece one above them.
    void Awake();
    // Needs a piece (NullReferenceException without one).
    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    void EndPlay(DefaultTile* tile, TileEffectHandler* callback);

    int32_t SavedSortingOrder;
    DefaultTile* TargetTile;
    bool Done;
};

// Plays particles for the piece (its own, adopted, or the effect's) and
// calls back after Duration, or when the piece's animator leaves a state
// with FinishOnStateExit. With DetachTile the piece leaves its cell as the
// effect starts and lets the cell go as it finishes.
class ParticleTileEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(ParticleTileEffect, TileEffect)

    void ctor();

    // Takes the first particle system under the effect when none is set and
    // registers Sound with SoundVoices voices (at least 0).
    void Awake();
    // Without a piece: Finish at once when given a callback, else nothing.
    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    // The played piece's animator left a state (other pieces are ignored).
    void OnTileStateExit(DefaultTile* tile, TavixEngine::Animator* animator,
                         TavixEngine::AnimatorStateInfo state, int32_t layer);
    // Stops listening, lets the held cell go (with DetachTile), calls back and finishes.
    void Finish(TileEffectHandler* callback);
    using TileEffect::Finish;
    void EndPlay(DefaultTile*, TileEffectHandler* callback) { Finish(callback); }
    // Once done, destroys the object as soon as its particles are over.
    void Update();

    TavixEngine::ParticleSystem* Particles;
    bool HideTileVisual;
    bool HideOnStateExit;
    bool AdoptTileParticles;
    bool DetachTile;
    bool NotifyRelease;
    bool FinishOnStateExit;
    int32_t SoundVoices;
    bool Done;
    TileEffectHandler* Callback;
};

// Plays the particles under it, calls back after Duration and finishes;
// destroys itself once the particles are over.
class SimpleParticleEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(SimpleParticleEffect, TileEffect)

    void Awake();
    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    void EndPlay(DefaultTile* tile, TileEffectHandler* callback);
    void Update();

    TavixEngine::ParticleSystem* Particles;
    bool Done;
};

// Waits the effect's Duration (at least one frame), then runs its step.
class TileEffectWait : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileEffectWait, System::Object)

    void ctor(TileEffect* effect_, DefaultTile* tile_, TileEffectHandler* callback_,
              TileEffectStep* step_);
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    // Starts the wait as a routine of the effect.
    static void Start(TileEffect* effect, DefaultTile* tile, TileEffectHandler* callback,
                      TileEffectStep* step);

    TileEffect* effect;
    DefaultTile* tile;
    TileEffectHandler* callback;
    TileEffectStep* step;
    int32_t state;
    System::Object* current;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
