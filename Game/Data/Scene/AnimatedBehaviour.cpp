/*
 * Passes animator state changes on to a one-shot callback and then to an event, with one such pair
 * for entering a state and another for leaving it. The callback slots are emptied before the
 * callback runs, whereas the event handlers stay until they are removed. Either may be null when
 * nobody is waiting.
 */
#include "Game/Data/Scene/AnimatedBehaviour.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Data
{
namespace
{
// The one-shot callback is taken off before it runs, so that it may set the next one.
void RunOnce(AnimatedBehaviourCallback*& callback, AnimatedBehaviour* behaviour)
{
    AnimatedBehaviourCallback* once = callback;
    callback = nullptr;
    if (once != nullptr)
        once->Invoke(behaviour);
}
}  // namespace

// The one-shot callback runs before the event. If it or a handler sets a new nextEnterCallback,
// that one waits for the next enter, because the slot was already taken and cleared.
void AnimatedBehaviour::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                             TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    RunOnce(nextEnterCallback, this);
    if (AnimatorStateEntered != nullptr)
        AnimatorStateEntered->Invoke(this, animator, state, layer);
}

void AnimatedBehaviour::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                            TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    RunOnce(nextExitCallback, this);
    if (AnimatorStateExited != nullptr)
        AnimatorStateExited->Invoke(this, animator, state, layer);
}

void AnimatedBehaviour::add_AnimatorStateExited(AnimatedStateHandler* handler)
{
    // The combined delegate is a result, not a change to the existing one, so it has to be stored
    // back. The event may still be null here, before the first handler is added.
    AnimatorStateExited = AnimatedStateHandler::Combine(AnimatorStateExited, handler);
}

void AnimatedBehaviour::remove_AnimatorStateExited(AnimatedStateHandler* handler)
{
    // The event can become null again once its last handler is gone, which is why it is tested
    // before it is raised.
    AnimatorStateExited = AnimatedStateHandler::Remove(AnimatorStateExited, handler);
}

void AnimatedBehaviour::add_AnimatorStateEntered(AnimatedStateHandler* handler)
{
    AnimatorStateEntered = AnimatedStateHandler::Combine(AnimatorStateEntered, handler);
}

void AnimatedBehaviour::remove_AnimatorStateEntered(AnimatedStateHandler* handler)
{
    AnimatorStateEntered = AnimatedStateHandler::Remove(AnimatorStateEntered, handler);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AnimatedBehaviourCallback, "Game.Data", "Game.Puzzle",
                                 "AnimatedBehaviourCallback", ANIMATED_BEHAVIOUR_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AnimatedStateHandler, "Game.Data", "Game.Puzzle",
                                 "AnimatedStateHandler", ANIMATED_STATE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AnimatedBehaviour, "Game.Data", "Game.Puzzle",
                                 "AnimatedBehaviour", ANIMATED_BEHAVIOUR_MEMBERS);
