#pragma once
// CountdownCounter holds how many events are still missing until something
// happens (subclasses show the number); StateSoundBehaviour plays its clip
// at every state moment its animator's relay, StateSoundRelay, reports.

#include <cstdint>

#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Data/Scene/StateEventBehaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Data
{
#define COUNTDOWN_COUNTER_MEMBERS(X)                                                               \
    X(Field, int32_t, maximum, kScriptingFieldPublic)                                              \
    X(Field, int32_t, current, kScriptingFieldPublic)                                              \
    X(Methods, Set, Notify, Decrement, Reset)

class CountdownCounter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CountdownCounter, TavixEngine::MonoBehaviour)

    // maximum = current = value.
    virtual void Set(int32_t value) { maximum = current = value; }
    virtual void Notify() {}
    // Never below 0.
    virtual void Decrement() { current = current > 0 ? current - 1 : 0; }
    // Back to the maximum, or 0 for a negative one.
    virtual void Reset() { current = maximum < 0 ? 0 : maximum; }

    TAVIX_MANAGED_MEMBERS(COUNTDOWN_COUNTER_MEMBERS)
};

#define STATE_SOUND_BEHAVIOUR_MEMBERS(X)                                                           \
    X(Field, TavixEngine::AudioClip*, clip, kScriptingFieldPublic)                                 \
    X(Methods, OnEnable, Arm, OnAnimatorStateEnter, PlayClip)

class StateSoundBehaviour : public AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(StateSoundBehaviour, AnimatedBehaviour)

    void OnEnable() { Arm(); }
    // The next state enter plays the clip.
    void Arm();
    // The base's enter (which plays the clip once), then armed again.
    void OnAnimatorStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                              int32_t layer) override;
    // Through the game's sound player; nothing without a clip.
    virtual void PlayClip(AnimatedBehaviour* = nullptr);

    TAVIX_MANAGED_MEMBERS(STATE_SOUND_BEHAVIOUR_MEMBERS)
};

// Tells the state sound at or above its animator of its state's moments.
class StateSoundRelay : public StateEventBehaviour<StateSoundBehaviour>
{
    TAVIX_MANAGED_CLASS(StateSoundRelay, StateEventBehaviour<StateSoundBehaviour>)
};
}  // namespace Game::Data
