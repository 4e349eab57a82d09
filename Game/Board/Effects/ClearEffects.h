#pragma once
// The effects a piece plays as it is cleared. Each calls its callback once,
// when the board may treat the piece as gone, then raises Finished, and
// removes its own game object: OverlayTileEffect at once, the particle
// effects once their particles are over (the board does not wait for them).

#include "Game/Board/Effects/TileEffect.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace TavixEngine
{
class ParticleSystem;
}

namespace Game::Board
{
// The sorting layer the overlay effect draws its particles and piece on.
inline constexpr const char* kOverlaySortingLayer = "Overlay";

#define TILE_EFFECT_STEP_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// An effect's step after its delay: the piece and the callback Play was given.
class TileEffectStep final
    : public System::TypedDelegate<TileEffectStep, void(DefaultTile*, TileEffectHandler*)>
{
    TAVIX_MANAGED_CLASS(TileEffectStep, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_EFFECT_STEP_MEMBERS)
};

#define OVERLAY_TILE_EFFECT_MEMBERS(X)                                                             \
    X(Field, int32_t, SavedSortingOrder, kScriptingFieldPrivate)                                   \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Methods, Awake, Play)                                                                        \
    X(Method, EndPlay, kScriptingMethodPrivate)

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

    TAVIX_MANAGED_MEMBERS(OVERLAY_TILE_EFFECT_MEMBERS)
};

#define PARTICLE_TILE_EFFECT_MEMBERS(X)                                                            \
    X(Field, TavixEngine::ParticleSystem*, Particles, kScriptingFieldPublic)                       \
    X(Field, bool, HideTileVisual, kScriptingFieldPublic)                                          \
    X(Field, bool, HideOnStateExit, kScriptingFieldPublic)                                         \
    X(Field, bool, AdoptTileParticles, kScriptingFieldPublic)                                      \
    X(Field, bool, DetachTile, kScriptingFieldPublic)                                              \
    X(Field, bool, NotifyRelease, kScriptingFieldPublic)                                           \
    X(Field, bool, FinishOnStateExit, kScriptingFieldPublic)                                       \
    X(Field, int32_t, SoundVoices, kScriptingFieldPublic)                                          \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Field, TileEffectHandler*, Callback, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Play, OnTileStateExit)                                                       \
    X(MethodAs, "Finish",                                                                          \
      static_cast<void (ParticleTileEffect::*)(Game::Board::TileEffectHandler*)>(                  \
          &ParticleTileEffect::Finish))                                                            \
    X(Method, EndPlay, kScriptingMethodPrivate)                                                    \
    X(Method, Update)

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

    TAVIX_MANAGED_MEMBERS(PARTICLE_TILE_EFFECT_MEMBERS)
};

#define SIMPLE_PARTICLE_EFFECT_MEMBERS(X)                                                          \
    X(Field, TavixEngine::ParticleSystem*, Particles, kScriptingFieldPublic)                       \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Methods, Awake, Play)                                                                        \
    X(Method, EndPlay, kScriptingMethodPrivate)                                                    \
    X(Method, Update)

// Plays the particles under it, calls back after Duration and finishes;
// destroys itself once the particles are over.
class SimpleParticleEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(SimpleParticleEffect, TileEffect)

    void Awake();
    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    void EndPlay(DefaultTile* tile, TileEffectHandler* callback);
    void Update();

    TAVIX_MANAGED_MEMBERS(SIMPLE_PARTICLE_EFFECT_MEMBERS)
};

#define TILE_EFFECT_WAIT_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TileEffect*, effect, kScriptingFieldPrivate)                                          \
    X(Field, DefaultTile*, tile, kScriptingFieldPrivate)                                           \
    X(Field, TileEffectHandler*, callback, kScriptingFieldPrivate)                                 \
    X(Field, TileEffectStep*, step, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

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

    TAVIX_MANAGED_MEMBERS(TILE_EFFECT_WAIT_MEMBERS)
};
}  // namespace Game::Board
