#pragma once
// AnimatedBehaviour: the base of the game's animated scene components
// (screens, animation steps and the like). The state-machine behaviours of
// its animator tell it when a state is entered or left; it runs a one-shot
// callback and raises its event for each.

#include <cstdint>

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
struct AnimatorStateInfo;
}  // namespace TavixEngine

namespace Game::Puzzle
{
class AnimatedBehaviour;

// Run once with the behaviour at its next state enter or exit.
class AnimatedBehaviourCallback final
    : public System::TypedDelegate<AnimatedBehaviourCallback, void(AnimatedBehaviour*)>
{
    TAVIX_MANAGED_CLASS(AnimatedBehaviourCallback, System::MulticastDelegate)
};

// A state of the behaviour's animator was entered or left: the behaviour,
// the animator, the state and the layer.
class AnimatedStateHandler final
    : public System::TypedDelegate<AnimatedStateHandler,
                                   void(AnimatedBehaviour*, TavixEngine::Animator*,
                                        TavixEngine::AnimatorStateInfo, int32_t)>
{
    TAVIX_MANAGED_CLASS(AnimatedStateHandler, System::MulticastDelegate)
};

class AnimatedBehaviour : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(AnimatedBehaviour, TavixEngine::MonoBehaviour)

    // nextEnterCallback once (cleared before it runs), then AnimatorStateEntered.
    virtual void OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                      TavixEngine::AnimatorStateInfo state, int32_t layer);
    // nextExitCallback once, then AnimatorStateExited.
    virtual void OnAnimatorStateExit(TavixEngine::Animator* animator,
                                     TavixEngine::AnimatorStateInfo state, int32_t layer);

    void add_AnimatorStateExited(AnimatedStateHandler* handler);
    void remove_AnimatorStateExited(AnimatedStateHandler* handler);
    void add_AnimatorStateEntered(AnimatedStateHandler* handler);
    void remove_AnimatorStateEntered(AnimatedStateHandler* handler);

    AnimatedBehaviourCallback* nextExitCallback;
    AnimatedBehaviourCallback* nextEnterCallback;
    AnimatedStateHandler* AnimatorStateExited;
    AnimatedStateHandler* AnimatorStateEntered;
};
}  // namespace Game::Puzzle
