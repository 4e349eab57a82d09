#pragma once
// The clear effects of special pieces whose clear spreads along a line of
// other pieces. LineTileEffect receives the line as a list; FlyerSweepEffect
// sends flyers at the line's pieces and then clears the pieces they left;
// AnimatedTileEffect plays the sweep piece's animation and ends at its
// timeout; TwoSidedSweepEffect and SteppedSweepEffect clear a sweep line
// piece's two sides outward, one piece per step.

#include "Game/Board/Effects/ClearEffects.h"
#include "Platform/ClassLibrary/GenericList.h"

namespace TavixEngine
{
class AudioClip;
class ParticleSystem;
}  // namespace TavixEngine

namespace Game::Puzzle
{
class LineTileEffect;
class PieceSpec;
class TileFlyer;

// A line effect's report: the effect, the piece whose line it is and the line.
class LineEffectHandler final
    : public System::TypedDelegate<LineEffectHandler,
                                   void(LineTileEffect*, DefaultTile*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(LineEffectHandler, System::MulticastDelegate)
};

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

    DefaultTile* LineSource;
    System::Collections::Generic::List<DefaultTile*>* LinePieces;
    LineEffectHandler* LineStarted;
    LineEffectHandler* LineFinished;
};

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

    System::Collections::Generic::List<TileFlyer*>* FlyerTemplates;
    bool LockInput;
    float LaunchInterval;
    bool FlyerOption;
    PieceSpec* FlyerConfig;
    float HitInterval;
    TavixEngine::AudioClip* StartSoundA;
    TavixEngine::AudioClip* StartSoundB;
    System::Collections::Generic::List<TileFlyer*>* Flyers;
    System::Collections::Generic::List<DefaultTile*>* LaunchedTargets;
    bool AwaitingFlyers;
};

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

    TileEffectHandler* Callback;
    float Timeout;
    TavixEngine::AudioClip* SecondSound;
    bool WaitForParticles;
    TavixEngine::ParticleSystem* Particles;
};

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

    float StepTime;
    float FinishMargin;
    System::Collections::Generic::List<DefaultTile*>* FirstSide;
    System::Collections::Generic::List<DefaultTile*>* SecondSide;
    int32_t SideSteps;
    bool Done;
};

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

    float StepTime;
    bool FreezeLine;
    TavixEngine::AudioClip* StepSound;
    System::Collections::Generic::List<DefaultTile*>* FirstSide;
    System::Collections::Generic::List<DefaultTile*>* SecondSide;
    int32_t SideSteps;
    bool Running;
    float Elapsed;
    TileEffectHandler* Callback;
    bool Done;
};
}  // namespace Game::Puzzle
