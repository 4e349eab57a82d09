#pragma once
// The clear effects of special pieces whose clear spreads along a line of
// other pieces. LineTileEffect receives the line as a list; FlyerSweepEffect
// sends flyers at the line's pieces and then clears the pieces they left;
// AnimatedTileEffect plays the sweep piece's animation and ends at its
// timeout; TwoSidedSweepEffect and SteppedSweepEffect clear a sweep line
// piece's two sides outward, one piece per step.

#include "Game/Board/Effects/ClearEffects.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace TavixEngine
{
class AudioClip;
class ParticleSystem;
}  // namespace TavixEngine

namespace Game::Board
{
class LineTileEffect;
class PieceSpec;
class TileFlyer;

#define LINE_EFFECT_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A line effect's report: the effect, the piece whose line it is and the line.
class LineEffectHandler final
    : public System::TypedDelegate<LineEffectHandler,
                                   void(LineTileEffect*, DefaultTile*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(LineEffectHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LINE_EFFECT_HANDLER_MEMBERS)
};

#define LINE_TILE_EFFECT_MEMBERS(X)                                                                \
    X(Field, DefaultTile*, LineSource, kScriptingFieldPrivate)                                     \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, LinePieces,                        \
      kScriptingFieldPrivate)                                                                      \
    X(Field, LineEffectHandler*, LineStarted, kScriptingFieldPrivate)                              \
    X(Field, LineEffectHandler*, LineFinished, kScriptingFieldPrivate)                             \
    X(Methods, Play, PlayOnLine, SetLine, RunLine, FinishLine, RaiseLineStarted,                   \
      RaiseLineFinished)                                                                           \
    X(Events, LineStarted, LineFinished)

// Plays on the line of a target-kind or animated colour piece; on any other
// piece it is the overlay effect.
class LineTileEffect : public OverlayTileEffect
{
    TAVIX_MANAGED_CLASS(LineTileEffect, OverlayTileEffect)

    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    // SetLine, LineStarted, RunLine.
    virtual void PlayOnLine(DefaultTile* tile,
                            System::Collections::Generic::List<DefaultTile*>* line,
                            TileEffectHandler* callback);
    virtual void SetLine(DefaultTile* tile, System::Collections::Generic::List<DefaultTile*>* line);
    // The base finishes at once.
    virtual void RunLine(TileEffectHandler* callback);
    // The callback with the line's piece, Finished, then LineFinished.
    virtual void FinishLine(TileEffectHandler* callback);
    virtual void RaiseLineStarted();
    virtual void RaiseLineFinished();

    // Whether the piece's clear plays on its line.
    static bool PlaysOnLine(DefaultTile* tile);

    void add_LineStarted(LineEffectHandler* handler);
    void remove_LineStarted(LineEffectHandler* handler);
    void add_LineFinished(LineEffectHandler* handler);
    void remove_LineFinished(LineEffectHandler* handler);

    TAVIX_MANAGED_MEMBERS(LINE_TILE_EFFECT_MEMBERS)
};

#define FLYER_SWEEP_EFFECT_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<TileFlyer*>*, FlyerTemplates,                      \
      kScriptingFieldPublic)                                                                       \
    X(Field, bool, LockInput, kScriptingFieldPublic)                                               \
    X(Field, float, LaunchInterval, kScriptingFieldPublic)                                         \
    X(Field, bool, FlyerOption, kScriptingFieldPublic)                                             \
    X(Field, PieceSpec*, FlyerConfig, kScriptingFieldPrivate)                                      \
    X(Field, float, HitInterval, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::AudioClip*, StartSoundA, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, StartSoundB, kScriptingFieldPublic)                          \
    X(Field, System::Collections::Generic::List<TileFlyer*>*, Flyers, kScriptingFieldPrivate)      \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, LaunchedTargets,                   \
      kScriptingFieldPrivate)                                                                      \
    X(Field, bool, AwaitingFlyers, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Methods, Awake, RunLine, LaunchAt, HitTargets, LaunchRemaining)                              \
    X(Method, FlyersFinished, kScriptingMethodPrivate)

// Sends one flyer at each piece of the line, LaunchInterval apart and in the
// board stream's random order, waits until every flyer is done, then clears
// the pieces the flyers left, HitInterval apart. Input stays locked
// throughout with LockInput.
class FlyerSweepEffect : public LineTileEffect
{
    TAVIX_MANAGED_CLASS(FlyerSweepEffect, LineTileEffect)

    void ctor();

    // The lists made when missing.
    void Awake();
    // Starts the launch routine.
    void RunLine(TileEffectHandler* callback) override;
    // A flyer from a template drawn from the board's stream, at the line's
    // piece, flown at the piece.
    virtual void LaunchAt(DefaultTile* tile);
    // Starts the hit routine.
    virtual void HitTargets(TileEffectHandler* callback);
    // While launching: a flyer for each piece of the line that has none.
    void LaunchRemaining();
    // Whether every flyer that still exists has finished.
    bool FlyersFinished();

    TAVIX_MANAGED_MEMBERS(FLYER_SWEEP_EFFECT_MEMBERS)
};

#define ANIMATED_TILE_EFFECT_MEMBERS(X)                                                            \
    X(Field, TileEffectHandler*, Callback, kScriptingFieldPrivate)                                 \
    X(Field, float, Timeout, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::AudioClip*, SecondSound, kScriptingFieldPublic)                          \
    X(Field, bool, WaitForParticles, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::ParticleSystem*, Particles, kScriptingFieldPrivate)                      \
    X(Constructor)                                                                                 \
    X(Methods, Play, StartParticles, OnTimeout, Update)

// Plays the sweep piece's animation and sound and ends Timeout seconds later;
// on other pieces it is the line effect.
class AnimatedTileEffect : public LineTileEffect
{
    TAVIX_MANAGED_CLASS(AnimatedTileEffect, LineTileEffect)

    void ctor();

    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    // SecondSound, and the first particle system under the effect switched on.
    void StartParticles();
    // Calls back; stays until its particles are over, else goes at once.
    void OnTimeout();
    void Update();

    TAVIX_MANAGED_MEMBERS(ANIMATED_TILE_EFFECT_MEMBERS)
};

#define TWO_SIDED_SWEEP_EFFECT_MEMBERS(X)                                                          \
    X(Field, float, StepTime, kScriptingFieldPublic)                                               \
    X(Field, float, FinishMargin, kScriptingFieldPublic)                                           \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, FirstSide, kScriptingFieldPrivate) \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, SecondSide,                        \
      kScriptingFieldPrivate)                                                                      \
    X(Field, int32_t, SideSteps, kScriptingFieldPrivate)                                           \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Constructor)                                                                                 \
    X(Method, Play)                                                                                \
    X(Method, FinishSweep, kScriptingMethodPrivate)                                                \
    X(Method, SweepPiece, kScriptingMethodPrivate)                                                 \
    X(Method, OnCopyDone, kScriptingMethodPrivate)                                                 \
    X(Method, OnOwnEffectDone, kScriptingMethodPrivate)

// Clears a sweep line piece's two sides outward at once, one piece per
// StepTime on each side, each through its own clear effect; calls back after
// FinishMargin plus StepTime for each step of the longer side.
class TwoSidedSweepEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(TwoSidedSweepEffect, TileEffect)

    void ctor();

    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    // The callback, Done, Finished and the effect's object destroyed.
    void FinishSweep(DefaultTile* tile, TileEffectHandler* callback);
    // The piece's picture hidden and its clear effect played on it.
    void SweepPiece(DefaultTile* piece);
    // The callbacks of the pieces' effects: a copy is destroyed; both forget
    // the piece's effect.
    void OnCopyDone(TileEffect* effect, DefaultTile* piece);
    void OnOwnEffectDone(TileEffect* effect, DefaultTile* piece);

    TAVIX_MANAGED_MEMBERS(TWO_SIDED_SWEEP_EFFECT_MEMBERS)
};

#define STEPPED_SWEEP_EFFECT_MEMBERS(X)                                                            \
    X(Field, float, StepTime, kScriptingFieldPublic)                                               \
    X(Field, bool, FreezeLine, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::AudioClip*, StepSound, kScriptingFieldPublic)                            \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, FirstSide, kScriptingFieldPrivate) \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, SecondSide,                        \
      kScriptingFieldPrivate)                                                                      \
    X(Field, int32_t, SideSteps, kScriptingFieldPrivate)                                           \
    X(Field, bool, Running, kScriptingFieldPrivate)                                                \
    X(Field, float, Elapsed, kScriptingFieldPrivate)                                               \
    X(Field, TileEffectHandler*, Callback, kScriptingFieldPrivate)                                 \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Constructor)                                                                                 \
    X(Methods, Play, Update)                                                                       \
    X(Method, CallBack, kScriptingMethodPrivate)                                                   \
    X(Method, HitPiece, kScriptingMethodPrivate)                                                   \
    X(Method, SetLineFrozen, kScriptingMethodPrivate)

// Calls back at once and then, from its per-frame update, hits the next
// piece of each side every StepTime, holding one board unit until both sides
// are done. With FreezeLine the line's pieces do not fall meanwhile.
class SteppedSweepEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(SteppedSweepEffect, TileEffect)

    void ctor();

    void Play(DefaultTile* tile, TileEffectHandler* callback) override;
    void Update();
    // The callback with the piece, Done and Finished.
    void CallBack();
    void HitPiece(DefaultTile* piece);
    // With FreezeLine: the movement routine of the line's pieces set to moving.
    void SetLineFrozen(bool moving);

    TAVIX_MANAGED_MEMBERS(STEPPED_SWEEP_EFFECT_MEMBERS)
};
}  // namespace Game::Board
