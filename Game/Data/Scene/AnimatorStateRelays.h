#pragma once
// The state-machine behaviours that relay an animator's states to game code:
// each finds its target, the first active component of its kind on the
// animator's object or its parents, and calls it. CellStateRelay and
// TileStateRelay tell a cell or a piece when a state is reached (at the
// state's thresholds, ratios of its normalized time to its length) and when
// it is left. SweepStartRelay starts a sweep piece's sweep and
// FlyerStateRelay tells a flyer of its arrival and replace states.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Board
{
class BoardCell;
class DefaultTile;
}  // namespace Game::Board

namespace Game::Data
{
#define THRESHOLD_STATE_RELAY_MEMBERS(X)                                                           \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Field, bool, checkStateName, kScriptingFieldPublic)                                          \
    X(Field, System::String*, stateName, kScriptingFieldPublic)                                    \
    X(Field, System::Collections::Generic::List<float>*, thresholds, kScriptingFieldPublic)        \
    X(Field, System::Collections::Generic::List<float>*, pendingThresholds,                        \
      kScriptingFieldPrivate)                                                                      \
    X(Constructor)                                                                                 \
    X(Methods, OnStateEnter, OnStateUpdate, OnStateExit, HasDueThreshold, RemoveDueThresholds)

// The threshold relays' steps for a target of kind T.
template <class T>
class ThresholdStateRelay : public TavixEngine::StateMachineBehaviour
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ThresholdStateRelay,
                                             TavixEngine::StateMachineBehaviour, "Game.Data",
                                             "Game.Puzzle", "ThresholdStateRelay`1",
                                             THRESHOLD_STATE_RELAY_MEMBERS)

    // The state name is the one both relays share.
    void ctor();

    // Re-arms the thresholds (only in the named state when checkStateName is set).
    void OnStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                      int32_t layer) override;
    // Tells the target once for each update that passes pending thresholds,
    // then prunes them (also without a target).
    void OnStateUpdate(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                       int32_t layer) override;
    void OnStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                     int32_t layer) override;
    // Whether a pending threshold is at most the ratio.
    virtual bool HasDueThreshold(TavixEngine::AnimatorStateInfo stateInfo, float ratio);
    // Removes every pending threshold at most the ratio.
    virtual void RemoveDueThresholds(float ratio);

    TAVIX_MANAGED_MEMBERS(THRESHOLD_STATE_RELAY_MEMBERS)

private:
    bool OutsideNamedState(TavixEngine::AnimatorStateInfo& stateInfo);
};

// Acts in every state of its layer by default.
class CellStateRelay : public ThresholdStateRelay<Game::Board::BoardCell>
{
    TAVIX_MANAGED_CLASS(CellStateRelay, ThresholdStateRelay<Game::Board::BoardCell>)
};

#define TILE_STATE_RELAY_MEMBERS(X) X(Constructor)

// Acts only in its named state by default.
class TileStateRelay : public ThresholdStateRelay<Game::Board::DefaultTile>
{
    TAVIX_MANAGED_CLASS(TileStateRelay, ThresholdStateRelay<Game::Board::DefaultTile>)

    void ctor()
    {
        ThresholdStateRelay::ctor();
        checkStateName = true;
    }

    TAVIX_MANAGED_MEMBERS(TILE_STATE_RELAY_MEMBERS)
};

#define SWEEP_START_RELAY_MEMBERS(X) X(Method, OnStateEnter)

// In its named state (entered), starts the sweep of the sweep piece among
// the animator's parents unless the piece starts it with its clear effect,
// and then the particles of its animated clear effect.
class SweepStartRelay : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(SweepStartRelay, TavixEngine::StateMachineBehaviour)

    void OnStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                      int32_t layer) override;

    TAVIX_MANAGED_MEMBERS(SWEEP_START_RELAY_MEMBERS)
};

#define FLYER_STATE_RELAY_MEMBERS(X) X(Method, OnStateEnter)

// On entering its two arrival states or its replace state, tells the flyer
// among the animator's parents.
class FlyerStateRelay : public TavixEngine::StateMachineBehaviour
{
    TAVIX_MANAGED_CLASS(FlyerStateRelay, TavixEngine::StateMachineBehaviour)

    void OnStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                      int32_t layer) override;

    TAVIX_MANAGED_MEMBERS(FLYER_STATE_RELAY_MEMBERS)
};
}  // namespace Game::Data
