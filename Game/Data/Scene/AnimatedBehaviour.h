#pragma once
// AnimatedBehaviour: the base of the game's animated scene components
// (screens, animation steps and the like). The state-machine behaviours of
// its animator tell it when a state is entered or left; it runs a one-shot
// callback and raises its event for each.

#include <cstdint>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
struct AnimatorStateInfo;
}  // namespace TavixEngine

namespace Game::Data
{
class AnimatedBehaviour;

#define ANIMATED_BEHAVIOUR_CALLBACK_MEMBERS(X)                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Run once with the behaviour at its next state enter or exit.
class AnimatedBehaviourCallback final
    : public System::TypedDelegate<AnimatedBehaviourCallback, void(AnimatedBehaviour*)>
{
    TAVIX_MANAGED_CLASS(AnimatedBehaviourCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ANIMATED_BEHAVIOUR_CALLBACK_MEMBERS)
};

#define ANIMATED_STATE_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A state of the behaviour's animator was entered or left: the behaviour,
// the animator, the state and the layer.
class AnimatedStateHandler final
    : public System::TypedDelegate<AnimatedStateHandler,
                                   void(AnimatedBehaviour*, TavixEngine::Animator*,
                                        TavixEngine::AnimatorStateInfo, int32_t)>
{
    TAVIX_MANAGED_CLASS(AnimatedStateHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ANIMATED_STATE_HANDLER_MEMBERS)
};

#define ANIMATED_BEHAVIOUR_MEMBERS(X)                                                              \
    X(Field, AnimatedBehaviourCallback*, nextExitCallback, kScriptingFieldPrivate)                 \
    X(Field, AnimatedBehaviourCallback*, nextEnterCallback, kScriptingFieldPrivate)                \
    X(Field, AnimatedStateHandler*, AnimatorStateExited, kScriptingFieldPrivate)                   \
    X(Field, AnimatedStateHandler*, AnimatorStateEntered, kScriptingFieldPrivate)                  \
    X(Methods, OnAnimatorStateEnter, OnAnimatorStateExit)                                          \
    X(Events, AnimatorStateExited, AnimatorStateEntered)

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

    TAVIX_MANAGED_MEMBERS(ANIMATED_BEHAVIOUR_MEMBERS)
};
}  // namespace Game::Data
