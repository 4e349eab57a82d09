#pragma once
// TileFlyer: a creature that flies from the board's edge to one piece, acts
// on it and flies off the board. It clears its target at its animator's
// arrival state, or in replace mode plays the target's clear effect and puts
// a new piece from its piece source into the target's cell at the replace
// state; then it leaves towards the board corner its position picks and is
// destroyed after exitDuration seconds. A flight lasts about 1 / speedFactor
// seconds whatever its length.

#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
}  // namespace TavixEngine

namespace Game::Puzzle
{
class BoardCell;
class DefaultTile;
class PieceSpec;
class TileEffect;

class TileFlyer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileFlyer, TavixEngine::MonoBehaviour)

    void ctor();

    // speedFactor drawn, the animator found, the fly sound registered.
    void Start();
    // Flies at a live target; a missing one sends the flyer away at once.
    void Launch(DefaultTile* target, bool replaceMode, PieceSpec* source);
    // Told by the animator's flyer relay.
    void OnArrivalState();
    void OnReplaceState();
    void StartExit();
    void Dismiss();
    void DestroySelf();
    // The target's clear effect is done: the target's object is switched off.
    void OnEffectDone(TileEffect* effect, DefaultTile* piece);

    // The target's position plus targetOffset.
    TavixEngine::Vector3 TargetPoint();
    void MoveStep();
    bool HasArrived();
    // The arrival trigger; in replace mode the target leaves its cell.
    void OnArrived();
    void AfterEffectStarted();
    // From the board's centre towards the corner the flyer is nearest to.
    TavixEngine::Vector3 GetExitDirection();
    // Faces left (yaw 180) for a direction to the left.
    void FaceAlong(TavixEngine::Vector3 direction);

    float get_speedFactor() { return speedFactor; }
    void set_speedFactor(float value) { speedFactor = value; }
    float get_exitSpeed() { return exitSpeed; }
    void set_exitSpeed(float value) { exitSpeed = value; }

    float maxSpeedFactor;
    float minSpeedFactor;
    float maxExitSpeed;
    float minExitSpeed;
    bool replaceMode;
    DefaultTile* replacement;
    bool finished;
    TavixEngine::AudioClip* flySound;
    TavixEngine::AudioClip* targetClearSound;
    System::ArrayOf<TavixEngine::AudioClip*>* replaceSounds;
    TavixEngine::Vector3 targetOffset;
    DefaultTile* target;
    PieceSpec* pieceSource;
    TavixEngine::Animator* flyerAnimator;
    BoardCell* targetCell;
    float flightDistance;
    float exitDuration;
    float speedFactor;
    float exitSpeed;
};

// The flight: aimed once, one step a frame until the target is reached or gone.
class TileFlightRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileFlightRoutine, System::Object)

    void ctor(TileFlyer* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TileFlyer* owner;
    TavixEngine::Vector3 direction;
    int32_t state;
    ManagedRoutine routine;
};

// The exit: exitSpeed along the exit direction for exitDuration, then the
// flyer is destroyed.
class TileExitRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileExitRoutine, System::Object)

    void ctor(TileFlyer* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TileFlyer* owner;
    TavixEngine::Vector3 direction;
    float elapsed;
    float lastStep;
    int32_t state;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
