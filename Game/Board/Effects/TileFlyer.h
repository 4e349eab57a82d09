#pragma once
// TileFlyer: a creature that flies from the board's edge to one piece, acts
// on it and flies off the board. It clears its target at its animator's
// arrival state, or in replace mode plays the target's clear effect and puts
// a new piece from its piece source into the target's cell at the replace
// state; then it leaves towards the board corner its position picks and is
// destroyed after exitDuration seconds. A flight lasts about 1 / speedFactor
// seconds whatever its length.

#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
}  // namespace TavixEngine

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class PieceSpec;
class TileEffect;

#define TILE_FLYER_MEMBERS(X)                                                                      \
    X(Field, float, maxSpeedFactor, kScriptingFieldPublic)                                         \
    X(Field, float, minSpeedFactor, kScriptingFieldPublic)                                         \
    X(Field, float, maxExitSpeed, kScriptingFieldPublic)                                           \
    X(Field, float, minExitSpeed, kScriptingFieldPublic)                                           \
    X(Field, bool, replaceMode, kScriptingFieldPublic)                                             \
    X(Field, DefaultTile*, replacement, kScriptingFieldPublic)                                     \
    X(Field, bool, finished, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::AudioClip*, flySound, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::AudioClip*, targetClearSound, kScriptingFieldPublic)                     \
    X(Field, System::ArrayOf<TavixEngine::AudioClip*>*, replaceSounds, kScriptingFieldPublic)      \
    X(Field, TavixEngine::Vector3, targetOffset, kScriptingFieldPublic)                            \
    X(Field, DefaultTile*, target, kScriptingFieldPrivate)                                         \
    X(Field, PieceSpec*, pieceSource, kScriptingFieldPrivate)                                      \
    X(Field, TavixEngine::Animator*, flyerAnimator, kScriptingFieldPrivate)                        \
    X(Field, BoardCell*, targetCell, kScriptingFieldPrivate)                                       \
    X(Field, float, flightDistance, kScriptingFieldPrivate)                                        \
    X(Field, float, exitDuration, kScriptingFieldPublic)                                           \
    X(Field, float, speedFactor, kScriptingFieldPrivate)                                           \
    X(Field, float, exitSpeed, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Start, Launch, OnArrivalState, OnReplaceState, StartExit, Dismiss, DestroySelf,     \
      OnEffectDone)                                                                                \
    X(Method, MoveStep, kScriptingMethodPrivate)                                                   \
    X(Method, HasArrived, kScriptingMethodPrivate)                                                 \
    X(Method, OnArrived, kScriptingMethodPrivate)                                                  \
    X(Method, AfterEffectStarted, kScriptingMethodPrivate)                                         \
    X(Method, GetExitDirection, kScriptingMethodPrivate)                                           \
    X(Methods, get_speedFactor, set_speedFactor, get_exitSpeed, set_exitSpeed)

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

    TAVIX_MANAGED_MEMBERS(TILE_FLYER_MEMBERS)
};

#define TILE_FLIGHT_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TileFlyer*, owner, kScriptingFieldPrivate)                                            \
    X(Field, TavixEngine::Vector3, direction, kScriptingFieldPrivate)                              \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The flight: aimed once, one step a frame until the target is reached or gone.
class TileFlightRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TileFlightRoutine, System::Object)

    void ctor(TileFlyer* owner_) { owner = owner_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(TILE_FLIGHT_ROUTINE_MEMBERS)
};

#define TILE_EXIT_ROUTINE_MEMBERS(X)                                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TileFlyer*, owner, kScriptingFieldPrivate)                                            \
    X(Field, TavixEngine::Vector3, direction, kScriptingFieldPrivate)                              \
    X(Field, float, elapsed, kScriptingFieldPrivate)                                               \
    X(Field, float, lastStep, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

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

    TAVIX_MANAGED_MEMBERS(TILE_EXIT_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
