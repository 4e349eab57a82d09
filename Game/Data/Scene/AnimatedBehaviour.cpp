#include "Game/Data/Scene/AnimatedBehaviour.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Animator.h"

namespace Game::Puzzle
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
    AnimatorStateExited = AnimatedStateHandler::Combine(AnimatorStateExited, handler);
}

void AnimatedBehaviour::remove_AnimatorStateExited(AnimatedStateHandler* handler)
{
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AnimatedBehaviourCallback, "Game.Data", "Game.Puzzle",
                             "AnimatedBehaviourCallback")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::AnimatedBehaviourCallback::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AnimatedStateHandler, "Game.Data", "Game.Puzzle",
                             "AnimatedStateHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::AnimatedStateHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AnimatedBehaviour, "Game.Data", "Game.Puzzle",
                             "AnimatedBehaviour")
{
    using T = Game::Puzzle::AnimatedBehaviour;
    b.Field("nextExitCallback", &T::nextExitCallback, kScriptingFieldPrivate);
    b.Field("nextEnterCallback", &T::nextEnterCallback, kScriptingFieldPrivate);
    b.Field("AnimatorStateExited", &T::AnimatorStateExited, kScriptingFieldPrivate);
    b.Field("AnimatorStateEntered", &T::AnimatorStateEntered, kScriptingFieldPrivate);
    b.Method("OnAnimatorStateEnter", &T::OnAnimatorStateEnter);
    b.Method("OnAnimatorStateExit", &T::OnAnimatorStateExit);
    b.Method("add_AnimatorStateExited", &T::add_AnimatorStateExited);
    b.Method("remove_AnimatorStateExited", &T::remove_AnimatorStateExited);
    b.Method("add_AnimatorStateEntered", &T::add_AnimatorStateEntered);
    b.Method("remove_AnimatorStateEntered", &T::remove_AnimatorStateEntered);
}
