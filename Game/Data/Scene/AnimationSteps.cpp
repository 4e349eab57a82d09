/*
 * Plays animator entries for scene objects and lets steps start one another. A step picks an entry
 * from its play or idle list, at random or in turn, starts it on its animator with a sound, and
 * raises the static StepPlayed event. A StepCollector listens to that event and plays once all its
 * source steps have played, a StepSequencer starts its children at a moment set by its mode, and a
 * StepGroup passes calls on to the steps below it. Init has to find an animator, unless one is
 * already set, before entries can start.
 */
#include "Game/Data/Scene/AnimationSteps.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::ServiceAdapters;
using System::String;
using TavixEngine::GameObject;

// Invoke is given the method by this name, so it has to change together with PlayChildren.
const char* const kPlayChildrenName = "PlayChildren";
const char* const kStepObjectEventText = "rewind";

namespace
{
const char* const kCollectedLogText = " collected ";

// Copies the list but not the steps, so entries can be removed from the copy while the source list
// stays whole. A null list gives an empty one.
AnimationStepList* CopyOf(AnimationStepList* steps)
{
    auto* copy = New<AnimationStepList>();
    for (int32_t i = 0; steps != nullptr && i < steps->get_Count(); ++i)
        copy->Add(steps->get_Item(i));
    return copy;
}
}  // namespace

// One event for all steps, which is how a collector hears of steps it has no direct link to.
StepPlayedHandler* AnimationStep::StepPlayed = nullptr;

void AnimationStep::ctor()
{
    idleOnReset = true;
    randomIdle = true;
    randomPlay = true;
    fireOncePerPlay = true;
    // -1 means that nothing has been fired yet. When entries are taken in turn, the next index is
    // then -1 + 1 = 0, the first entry.
    idleIndex = -1;
    playIndex = -1;
}

TavixEngine::Animator* AnimationStep::Init()
{
    // An animator that was already set is kept when none is found among the children.
    if (auto* animator = GetComponentInChildren<TavixEngine::Animator>(); Live(animator))
        stepAnimator = animator;
    return stepAnimator;
}

void AnimationStep::SetFirstChildActive(bool active)
{
    if (Live(firstChild))
        firstChild->get_gameObject()->SetActive(active);
}

void AnimationStep::ReportRewind(TavixEngine::Object* sender)
{
    AnalyticsEvents::TagObjectEvent(Live(sender) ? sender->get_name() : String::New(""),
                                    String::New(kStepObjectEventText));
}

void AnimationStep::Rewind(TavixEngine::Object* sender)
{
    if (get_enabled())
        PlayIdle();
    // Lets Play fire again under fireOncePerPlay. stepFinished is left alone, so a finished
    // one-shot step still does not play.
    played = false;
    if (toggleFirstChild)
        SetFirstChildActive(false);
    ReportRewind(sender);
}

void AnimationStep::PlayIdle()
{
    idleIndex = FireNextEntry(idleEntries, idleIndex, randomIdle);
}

// Under fireOncePerPlay, a second call before a rewind or reset shows the first child again but
// fires no entry and raises no event.
void AnimationStep::Play()
{
    if (oneShot && stepFinished)
        return;
    if (toggleFirstChild)
    {
        TavixEngine::Transform* own = get_transform();
        if (own->get_childCount() > 0)
        {
            firstChild = own->GetChild(0);
            firstChild->get_gameObject()->SetActive(true);
        }
    }
    if (!played || !fireOncePerPlay)
    {
        playIndex = FireNextEntry(playEntries, playIndex, randomPlay);
        // Set before the event is raised, so a handler that calls Play on this step again does not
        // fire a second entry under fireOncePerPlay. The event is raised even if no entry could be
        // started, for example without an animator.
        played = true;
        if (StepPlayed != nullptr)
            StepPlayed->Invoke(get_gameObject());
    }
    if (oneShot)
        stepFinished = true;
}

int32_t AnimationStep::FireNextEntry(AnimationEntryList* list, int32_t index, bool random)
{
    // The index is returned unchanged, so a sequence goes on from the same place once the animator
    // is active again.
    if (!Live(stepAnimator) || !stepAnimator->get_isActiveAndEnabled() || list == nullptr)
        return index;
    const int32_t count = list->get_Count();
    // In turn with three entries, -1 leads to 0, then 1, then 2. From 2 the next index is 3, which
    // is out of range, so that call fires nothing and returns -1, and the one after it starts
    // again at 0. An empty list has no valid index and also ends in -1.
    const int32_t next =
        random ? TavixEngine::Random::Range(0, count) : (index < count ? index + 1 : 0);
    if (next < 0 || next >= count)
        return -1;
    AnimationEntry* entry = list->get_Item(next);
    // A null entry is silent but still counts as used, so the sequence moves past it.
    if (entry == nullptr)
        return next;
    if (entry->useTrigger)
        stepAnimator->SetTrigger(entry->entryName);
    else
        stepAnimator->Play(entry->entryName);
    PlayEntrySound(entry);
    return next;
}

// Does nothing here. OnAnimatorStateExit calls it after the play state is cleared and before the
// idle entry starts.
void AnimationStep::OnStopped(TavixEngine::Animator*, TavixEngine::AnimatorStateInfo, int32_t)
{
}

void AnimationStep::PlayEntrySound(AnimationEntry* entry)
{
    auto* sounds = entry->entrySounds;
    if (sounds == nullptr || sounds->get_Count() == 0)
        return;
    const int32_t count = sounds->get_Count();
    // A single sound is taken directly, and a random number is drawn only when there is a choice.
    TavixEngine::AudioClip* clip =
        sounds->get_Item(count > 1 ? TavixEngine::Random::Range(0, count) : 0);
    if (Live(clip))
        GameSoundPlayer::get_Instance()->PlayClip(clip);
}

void AnimationStep::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                        TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    // The reset below is done on the first exit only, since resetDone is set at its end.
    if (resetDone)
        return;
    // The indices have to be cleared before PlayIdle, which stores a new idleIndex. Clearing
    // oneShot means that stepFinished no longer blocks Play.
    idleIndex = playIndex = -1;
    played = false;
    oneShot = false;
    OnStopped(animator, state, layer);
    if (idleOnReset)
        PlayIdle();
    if (toggleFirstChild)
        SetFirstChildActive(false);
    resetDone = true;
}

void AnimationStep::add_StepPlayed(StepPlayedHandler* handler)
{
    StepPlayed = StepPlayedHandler::Combine(StepPlayed, handler);
}

void AnimationStep::remove_StepPlayed(StepPlayedHandler* handler)
{
    StepPlayed = StepPlayedHandler::Remove(StepPlayed, handler);
}

void StepCollector::Start()
{
    Init();
    if (sourceSteps != nullptr)
        pendingSteps = CopyOf(sourceSteps);
    // The handler is bound to this object but held by a static event, so OnDestroy has to take it
    // off again, or later plays would still call a destroyed collector.
    add_StepPlayed(StepPlayedHandler::Bind<&StepCollector::OnStepPlayed>(this));
}

void StepCollector::OnDestroy()
{
    remove_StepPlayed(StepPlayedHandler::Bind<&StepCollector::OnStepPlayed>(this));
}

// Called for every step that plays, including ones that are not sources. With sources A and B,
// playing A leaves B pending, playing A again changes nothing, and playing B empties the list and
// starts the collector itself. An empty pending list returns at once, so a collector without
// sources does not start this way.
void StepCollector::OnStepPlayed(GameObject* source)
{
    if (pendingSteps == nullptr || pendingSteps->get_Count() == 0 || !Live(source))
        return;
    AnimationStep* step = source->GetComponent<AnimationStep>();
    if (Live(step) && sourceSteps != nullptr && sourceSteps->Contains(step) &&
        pendingSteps->Contains(step))
    {
        String* line = String::Concat(get_gameObject()->get_name(), String::New(kCollectedLogText));
        GameLog::Log(String::Concat(line, source->get_name()));
        AnalyticsEvents::TagObjectEvent(get_gameObject()->get_name(), source->get_name());
        pendingSteps->Remove(step);
    }
    if (pendingSteps->get_Count() == 0)
        Play();
}

void StepCollector::Play()
{
    // Refilled before the base call, which raises StepPlayed and so comes back to OnStepPlayed. A
    // new round can then begin.
    pendingSteps = CopyOf(sourceSteps);
    AnimationStep::Play();
}

void StepCollector::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                         TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    AnimationStep::OnAnimatorStateEnter(animator, state, layer);
    // Particles that are still alive are left to finish rather than started again.
    if (Live(stepParticles) && !stepParticles->IsAlive())
        stepParticles->Play();
}

void StepSequencer::PlayChildren()
{
    for (int32_t i = 0; childSteps != nullptr && i < childSteps->get_Count(); ++i)
        if (AnimationStep* child = childSteps->get_Item(i); Live(child))
            child->Play();
}

void StepSequencer::Play()
{
    // The children are handled even when the base call returns early for a finished one-shot step.
    AnimationStep::Play();
    if (childSteps == nullptr)
        return;
    switch (childMode)
    {
        case 0:
            PlayChildren();
            break;
        case 1:
            Invoke(String::New(kPlayChildrenName), childDelay);
            break;
        case 2:
            // Waits for the next state this object's animator enters. It replaces any callback
            // still waiting in that slot.
            nextEnterCallback =
                AnimatedBehaviourCallback::Bind<&StepSequencer::PlayChildrenOnce>(this);
            break;
        default:
            break;
    }
}

void StepSequencer::Rewind(TavixEngine::Object* sender)
{
    if (get_enabled())
        PlayIdle();
    played = false;
    // Mode 3 is the one that Play ignores: its children start on a rewind instead.
    if (childSteps != nullptr && childMode == 3)
        PlayChildren();
    ReportRewind(sender);
}

void StepGroup::Gather()
{
    auto* found = get_gameObject()->GetComponentsInChildren<AnimationStep>();
    // When no steps are found, the list gathered earlier is kept.
    if (found == nullptr || found->get_Length() == 0)
        return;
    groupSteps = New<AnimationStepList>();
    for (AnimationStep* step : *found)
        groupSteps->Add(step);
}

void StepGroup::PlayAll()
{
    for (int32_t i = 0; groupSteps != nullptr && i < groupSteps->get_Count(); ++i)
        if (AnimationStep* step = groupSteps->get_Item(i); Live(step))
            step->Play();
}

void StepGroup::IdleAll()
{
    for (int32_t i = 0; groupSteps != nullptr && i < groupSteps->get_Count(); ++i)
        if (AnimationStep* step = groupSteps->get_Item(i); Live(step))
            step->PlayIdle();
}

// Every member gets the same index, and their answers are dropped. With index -1 and no random
// choice, members with an active animator fire entry 0, and the caller gets -1 back. With random
// choice, each one draws its own entry.
int32_t StepGroup::FireAll(AnimationEntryList* list, int32_t index, bool random)
{
    for (int32_t i = 0; groupSteps != nullptr && i < groupSteps->get_Count(); ++i)
        if (AnimationStep* step = groupSteps->get_Item(i); Live(step))
            step->FireNextEntry(list, index, random);
    return index;
}
}  // namespace Game::Data

using namespace Game::Data;

TAVIX_MANAGED_CLASS_REGISTRATION(AnimationEntry, "Game.Data", "Game.Puzzle", "AnimationEntry",
                                 ANIMATION_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(AnimationStep, "Game.Data", "Game.Puzzle", "AnimationStep",
                                 ANIMATION_STEP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StepCollector, "Game.Data", "Game.Puzzle", "StepCollector",
                                 STEP_COLLECTOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StepSequencer, "Game.Data", "Game.Puzzle", "StepSequencer",
                                 STEP_SEQUENCER_MEMBERS);

// This type brings no managed members of its own, so it is registered with an empty list.
TAVIX_MANAGED_CLASS_REGISTRATION(AnimationStepRelay, "Game.Data", "Game.Puzzle",
                                 "AnimationStepRelay", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StepGroup, "Game.Data", "Game.Puzzle", "StepGroup",
                                 STEP_GROUP_MEMBERS);
