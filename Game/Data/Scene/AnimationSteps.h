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
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemAction.h"

namespace TavixEngine
{
class AudioClip;
class ParticleSystem;
class Transform;
}  // namespace TavixEngine

namespace Game::Puzzle
{
extern const char* const kPlayChildrenName;
extern const char* const kStepObjectEventText;

class AnimationEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationEntry, System::Object)

    System::String* entryName;
    bool useTrigger;
    System::Collections::Generic::List<TavixEngine::AudioClip*>* entrySounds;
};

using AnimationEntryList = System::Collections::Generic::List<AnimationEntry*>;
using StepPlayedHandler = System::ActionOf<TavixEngine::GameObject*>;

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

    bool toggleFirstChild;
    bool idleOnReset;
    bool randomIdle;
    bool randomPlay;
    AnimationEntryList* idleEntries;
    AnimationEntryList* playEntries;
    bool fireOncePerPlay;
    bool oneShot;
    int32_t idleIndex;
    int32_t playIndex;
    TavixEngine::Animator* stepAnimator;
    bool played;
    bool stepFinished;
    bool resetDone;
    TavixEngine::Transform* firstChild;

    static StepPlayedHandler* StepPlayed;

protected:
    void SetFirstChildActive(bool active);
    void ReportRewind(TavixEngine::Object* sender);
};

using AnimationStepList = System::Collections::Generic::List<AnimationStep*>;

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

    AnimationStepList* sourceSteps;
    TavixEngine::ParticleSystem* stepParticles;
    AnimationStepList* pendingSteps;
};

class StepSequencer : public AnimationStep
{
    TAVIX_MANAGED_CLASS(StepSequencer, AnimationStep)

    void PlayChildren();
    // 0 at once, 1 after childDelay, 2 at the next moment; other modes none.
    void Play() override;
    // Mode 3 plays the children on a rewind only.
    void Rewind(TavixEngine::Object* sender) override;

    AnimationStepList* childSteps;
    int32_t childMode;
    float childDelay;

    // PlayChildren as the next moment's one-shot callback.
    void PlayChildrenOnce(AnimatedBehaviour*) { PlayChildren(); }
};

class StepGroup : public AnimationStep
{
    TAVIX_MANAGED_CLASS(StepGroup, AnimationStep)

    void Gather();
    void PlayAll();
    void IdleAll();
    int32_t FireAll(AnimationEntryList* list, int32_t index, bool random);

    AnimationStepList* groupSteps;
};

// Tells the step at or above its animator of its state's moments and exit.
class AnimationStepRelay : public StateEventBehaviour<AnimationStep>
{
    TAVIX_MANAGED_CLASS(AnimationStepRelay, StateEventBehaviour<AnimationStep>)
};
}  // namespace Game::Puzzle
