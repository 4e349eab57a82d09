#pragma once
// Animation steps drive an animator by firing entries (a trigger, or a state
// played from its start, with a few sounds to pick from): an idle list and a
// play list, each play told through StepPlayed, reset to idle when the
// animator first leaves its relay's state. StepCollector plays once every
// step of a set has played, StepSequencer plays child steps after itself by
// a mode, StepGroup forwards to the steps below it. AnimationStepRelay is
// the state behaviour that tells a step of its animator's states.

#include <cstdint>

#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "Game/Data/Scene/StateEventBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"

namespace TavixEngine
{
class AudioClip;
class ParticleSystem;
class Transform;
}  // namespace TavixEngine

namespace Game::Data
{
extern const char* const kPlayChildrenName;
extern const char* const kStepObjectEventText;

#define ANIMATION_ENTRY_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, entryName, kScriptingFieldPublic)                                    \
    X(Field, bool, useTrigger, kScriptingFieldPublic)                                              \
    X(Field, System::Collections::Generic::List<TavixEngine::AudioClip*>*, entrySounds,            \
      kScriptingFieldPublic)

class AnimationEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(ANIMATION_ENTRY_MEMBERS)
};

using AnimationEntryList = System::Collections::Generic::List<AnimationEntry*>;
using StepPlayedHandler = System::ActionOf<TavixEngine::GameObject*>;

#define ANIMATION_STEP_MEMBERS(X)                                                                  \
    X(Field, bool, toggleFirstChild, kScriptingFieldPublic)                                        \
    X(Field, bool, idleOnReset, kScriptingFieldPublic)                                             \
    X(Field, bool, randomIdle, kScriptingFieldPublic)                                              \
    X(Field, bool, randomPlay, kScriptingFieldPublic)                                              \
    X(Field, AnimationEntryList*, idleEntries, kScriptingFieldPublic)                              \
    X(Field, AnimationEntryList*, playEntries, kScriptingFieldPublic)                              \
    X(Field, bool, fireOncePerPlay, kScriptingFieldPublic)                                         \
    X(Field, bool, oneShot, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, idleIndex, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, playIndex, kScriptingFieldPrivate)                                           \
    X(Field, TavixEngine::Animator*, stepAnimator, kScriptingFieldPrivate)                         \
    X(Field, bool, played, kScriptingFieldPrivate)                                                 \
    X(Field, bool, stepFinished, kScriptingFieldPrivate)                                           \
    X(Field, bool, resetDone, kScriptingFieldPrivate)                                              \
    X(Field, TavixEngine::Transform*, firstChild, kScriptingFieldPrivate)                          \
    X(Static, StepPlayedHandler*, StepPlayed, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Start, OnAnimatorStateExit, Init, Rewind, PlayIdle, Play, FireNextEntry,     \
      OnStopped, PlayEntrySound)                                                                   \
    X(Event, StepPlayed)

class AnimationStep : public AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(AnimationStep, AnimatedBehaviour)

    void ctor();
    void Awake() { Init(); }
    void Start() { Init(); }
    // The first reset: entries forgotten, idle played, first child hidden; once.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;
    // stepAnimator = the first active animator at or below the step.
    virtual TavixEngine::Animator* Init();
    virtual void Rewind(TavixEngine::Object* sender);
    virtual void PlayIdle();
    virtual void Play();
    // Fires the entry after index (or a random one) and answers its index; -1
    // past the end; the index unchanged without a live animator or list.
    virtual int32_t FireNextEntry(AnimationEntryList* list, int32_t index, bool random);
    virtual void OnStopped(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                           int32_t layer);
    virtual void PlayEntrySound(AnimationEntry* entry);

    static void add_StepPlayed(StepPlayedHandler* handler);
    static void remove_StepPlayed(StepPlayedHandler* handler);

    TAVIX_MANAGED_MEMBERS(ANIMATION_STEP_MEMBERS)

protected:
    void SetFirstChildActive(bool active);
    void ReportRewind(TavixEngine::Object* sender);
};

using AnimationStepList = System::Collections::Generic::List<AnimationStep*>;

#define STEP_COLLECTOR_MEMBERS(X)                                                                  \
    X(Field, AnimationStepList*, sourceSteps, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::ParticleSystem*, stepParticles, kScriptingFieldPublic)                   \
    X(Field, AnimationStepList*, pendingSteps, kScriptingFieldPrivate)                             \
    X(Methods, Start, OnDestroy, OnStepPlayed, Play, OnAnimatorStateEnter)

class StepCollector : public AnimationStep
{
    TAVIX_MANAGED_CLASS(StepCollector, AnimationStep)

    void Start();
    void OnDestroy();
    void OnStepPlayed(TavixEngine::GameObject* source);
    // Waits for every source step again.
    void Play() override;
    // The relay's moment, then the particles when they are over.
    void OnAnimatorStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                              int32_t layer) override;

    TAVIX_MANAGED_MEMBERS(STEP_COLLECTOR_MEMBERS)
};

#define STEP_SEQUENCER_MEMBERS(X)                                                                  \
    X(Field, AnimationStepList*, childSteps, kScriptingFieldPublic)                                \
    X(Field, int32_t, childMode, kScriptingFieldPublic)                                            \
    X(Field, float, childDelay, kScriptingFieldPublic)                                             \
    X(Methods, PlayChildren, Play, Rewind, PlayChildrenOnce)

class StepSequencer : public AnimationStep
{
    TAVIX_MANAGED_CLASS(StepSequencer, AnimationStep)

    void PlayChildren();
    // 0 at once, 1 after childDelay, 2 at the next moment; other modes none.
    void Play() override;
    // Mode 3 plays the children on a rewind only.
    void Rewind(TavixEngine::Object* sender) override;

    TAVIX_MANAGED_MEMBERS(STEP_SEQUENCER_MEMBERS)

    // PlayChildren as the next moment's one-shot callback.
    void PlayChildrenOnce(AnimatedBehaviour*) { PlayChildren(); }
};

#define STEP_GROUP_MEMBERS(X)                                                                      \
    X(Field, AnimationStepList*, groupSteps, kScriptingFieldPublic)                                \
    X(Methods, Gather, PlayAll, IdleAll, FireAll)

class StepGroup : public AnimationStep
{
    TAVIX_MANAGED_CLASS(StepGroup, AnimationStep)

    void Gather();
    void PlayAll();
    void IdleAll();
    int32_t FireAll(AnimationEntryList* list, int32_t index, bool random);

    TAVIX_MANAGED_MEMBERS(STEP_GROUP_MEMBERS)
};

// Tells the step at or above its animator of its state's moments and exit.
class AnimationStepRelay : public StateEventBehaviour<AnimationStep>
{
    TAVIX_MANAGED_CLASS(AnimationStepRelay, StateEventBehaviour<AnimationStep>)
};
}  // namespace Game::Data
