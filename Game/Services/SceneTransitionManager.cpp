/*
 * Changes scenes through a state machine that a coroutine drives. A request sets the target and
 * the first state; on each tick the routine invokes the step bound to the current state, and the
 * steps choose the state that follows. A randomly drawn effect covers the screen, and its
 * completion callback, not a tick, starts the load when the effect has an animator. The manager's
 * object and its effects outlive the scenes, and static events tell listeners when a level is
 * loaded and when the change finishes.
 */
#include "Game/Services/SceneTransitionManager.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Levels/LevelMapCalls.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/UIRoot.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;

const char* const kTransitionResourcePrefix = "Transitions/";
// The constructor copies exactly three names, so its loop and array size must change together with
// this list.
const char* const kTransitionEffectNames[3] = {"Fade", "Wipe", "Curtain"};
const char* const kTransitionLoadedLogText = "SceneTransition: loaded";
const char* const kTransitionLoadingLogText = "SceneTransition: loading";
const char* const kTransitionEffectMissingError =
    "SceneTransitionManager: no transition effect at ";

// The trigger names must match those in the effects' animator controllers.
const char* const TransitionEffect::kOpenTrigger = "Open";
const char* const TransitionEffect::kCloseTrigger = "Close";

using System::String;
using TavixEngine::Object;

CountHandler* SceneTransitionManager::LevelLoaded = nullptr;
CountHandler* SceneTransitionManager::TransitionFinished = nullptr;

// TransitionEffect

TavixEngine::Animator* TransitionEffect::GetAnimator()
{
    // Looked up on first need and kept; the search runs again if the kept animator has been
    // destroyed.
    if (!Object::op_Implicit(EffectAnimator))
        EffectAnimator = GetComponentInChildren<TavixEngine::Animator>();
    // Turns a destroyed animator into a plain null, so that callers can test with nullptr alone.
    return Object::op_Implicit(EffectAnimator) ? EffectAnimator : nullptr;
}

void TransitionEffect::Show()
{
    // The object is activated and the animator enabled before the trigger is set, because OnClosed
    // leaves both off after the previous change.
    get_gameObject()->SetActive(true);
    if (TavixEngine::Animator* animator = GetAnimator())
    {
        animator->set_enabled(true);
        animator->SetTrigger(String::New(kOpenTrigger));
    }
}

void TransitionEffect::SetProgress(float progress)
{
    GameLog::Log(("TransitionEffect: progress " + std::to_string(progress)).c_str());
}

void TransitionEffect::Hide()
{
    TavixEngine::Animator* animator = GetAnimator();
    // Without an animator no closing animation will lead to OnClosed, so the object is switched
    // off here at once.
    if (animator == nullptr)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    animator->SetTrigger(String::New(kCloseTrigger));
}

// Reports that the screen is covered. ShowEffect has put StartLoading into Completed, so this call
// is what moves an animated change on to loading.
void TransitionEffect::OnOpened()
{
    if (Completed != nullptr)
        Completed->Invoke(this);
}

void TransitionEffect::OnClosed()
{
    if (TavixEngine::Animator* animator = GetAnimator())
        animator->set_enabled(false);
    get_gameObject()->SetActive(false);
}

// SceneTransitionManager

void SceneTransitionManager::ctor()
{
    effectNames = System::ArrayOf<String*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*effectNames)[i] = String::New(kTransitionEffectNames[i]);
    // A negative level means not known yet; RestartLevel then asks the engine for the loaded one.
    CurrentLevel = -1;
}

void SceneTransitionManager::Awake()
{
    Object::DontDestroyOnLoad(get_gameObject());
    // The table is indexed by the state's integer value, so a new state needs both a larger
    // kStateCount and an entry here; a null entry would make the routine tick without moving on.
    stateSteps = System::ArrayOf<TransitionStep*>::New(kStateCount);
    TransitionStep** steps = stateSteps->Data();
    using M = SceneTransitionManager;
    steps[int32_t(TransitionState::Begin)] = TransitionStep::Bind<&M::Begin>(this);
    steps[int32_t(TransitionState::ShowEffect)] = TransitionStep::Bind<&M::ShowEffect>(this);
    steps[int32_t(TransitionState::Loading)] = TransitionStep::Bind<&M::Loading>(this);
    steps[int32_t(TransitionState::Unloading)] = TransitionStep::Bind<&M::Unloading>(this);
    steps[int32_t(TransitionState::Loaded)] = TransitionStep::Bind<&M::Loaded>(this);
    steps[int32_t(TransitionState::Finish)] = TransitionStep::Bind<&M::Finish>(this);
    steps[int32_t(TransitionState::End)] = TransitionStep::Bind<&M::End>(this);
    CurrentLevel = TargetLevel = TavixEngine::Application::get_loadedLevel();
    // The resting state only: no step runs until StartChange sets busy and starts the routine.
    state = TransitionState::Finish;
    CreateEffects();
}

void SceneTransitionManager::CreateEffects()
{
    effects = System::ArrayOf<TransitionEffect*>::New(effectNames->get_Length());
    for (int32_t i = 0; i < effectNames->get_Length(); ++i)
    {
        const std::string path =
            std::string(kTransitionResourcePrefix) + (*effectNames)[i]->ToUTF8();
        auto* prefab =
            As<TavixEngine::GameObject>(TavixEngine::Resources::Load(String::New(path.c_str())));
        TransitionEffect* effect =
            Object::op_Implicit(prefab) ? prefab->GetComponent<TransitionEffect>() : nullptr;
        // One missing effect ends the loop, so its slot and the later ones stay null. If Wipe is
        // missing, only Fade can be shown; drawing slot 1 or 2 makes ShowEffect load without an
        // effect.
        if (!Object::op_Implicit(effect))
        {
            TavixEngine::Debug::LogError(
                String::New((kTransitionEffectMissingError + path).c_str()));
            return;
        }
        TransitionEffect* made = Object::Instantiate(effect);
        // As children of the manager's object, which is kept across loads, the effects survive the
        // scene they cover.
        made->get_transform()->SetParent(get_transform(), false);
        made->get_gameObject()->SetActive(false);
        (*effects)[i] = made;
    }
}

void SceneTransitionManager::OnDestroy()
{
    // Clearing busy ends the routine's loop, and dropping the bound steps releases their
    // references to this manager. The routine tests the table for null before it uses it.
    busy = false;
    for (int32_t i = 0; stateSteps != nullptr && i < stateSteps->get_Length(); ++i)
        (*stateSteps)[i] = nullptr;
    stateSteps = nullptr;
    SingletonBehaviour<SceneTransitionManager>::OnDestroy();
}

void SceneTransitionManager::LoadLevel(int32_t index, bool force)
{
    // CurrentLevel takes the new index only in Loaded, so the comparison is with the last level
    // that finished loading, not with a pending target.
    if (CurrentLevel == index && !force)
        return;
    StartChange(index);
}

void SceneTransitionManager::RestartLevel()
{
    if (CurrentLevel < 0)
        CurrentLevel = TavixEngine::Application::get_loadedLevel();
    StartChange(CurrentLevel);
}

void SceneTransitionManager::StartChange(int32_t index)
{
    state = TransitionState::Begin;
    busy = true;
    TargetLevel = index;
    // A request during a change restarts it; the loop that runs carries it.
    if (!routineRunning)
    {
        // Set before the routine starts, so that a request made during its first step does not
        // start a second loop.
        routineRunning = true;
        StartCoroutine(TransitionRoutine());
    }
}

void SceneTransitionManager::Begin()
{
    if (UIRoot* root = UIRoot::get_Instance())
    {
        root->ClearCache();
        root->HideAllScreens();
    }
    // Collects after the UI has dropped its cache, so that what the cache held can be freed before
    // the next scene loads.
    ScriptRuntimeCollect();
    effectShown = false;
    state = TransitionState::ShowEffect;
}

void SceneTransitionManager::ShowEffect()
{
    // One effect a change: later ticks wait for its completion.
    if (effectShown)
        return;
    effectShown = true;
    const int32_t count = effects != nullptr ? effects->get_Length() : 0;
    currentEffect = count > 0 ? (*effects)[TavixEngine::Random::Range(0, count)] : nullptr;
    // Covers an empty effects array as well as a slot that CreateEffects left null: the load
    // starts at once.
    if (!Object::op_Implicit(currentEffect))
    {
        currentEffect = nullptr;
        StartLoading(nullptr);
        return;
    }
    currentEffect->Show();
    // With an animator the state stays at ShowEffect until OnOpened invokes Completed. Without one
    // nothing would report completion, so loading starts directly below.
    if (currentEffect->GetAnimator() != nullptr)
    {
        currentEffect->Completed =
            EffectCallback::Bind<&SceneTransitionManager::StartLoading>(this);
        return;
    }
    StartLoading(nullptr);
}

// Serves both as the effect's callback and as a direct call with null; the argument is not used,
// since the target is read from TargetLevel.
void SceneTransitionManager::StartLoading(TransitionEffect*)
{
    loadOperation = TavixEngine::Application::LoadLevelAsync(TargetLevel);
    state = TransitionState::Loading;
}

void SceneTransitionManager::Loading()
{
    // A null operation counts as finished, so the change goes on instead of waiting for it.
    if (loadOperation == nullptr || loadOperation->get_isDone())
    {
        GameLog::Log(kTransitionLoadedLogText);
        state = TransitionState::Unloading;
        return;
    }
    if (Object::op_Implicit(currentEffect))
        currentEffect->SetProgress(loadOperation->get_progress());
    GameLog::Log(kTransitionLoadingLogText);
}

void SceneTransitionManager::Unloading()
{
    // Takes at least two ticks: the first starts the unload, later ones poll it. The operation is
    // cleared when done, so that the next change starts its own.
    if (unloadOperation == nullptr)
    {
        unloadOperation = TavixEngine::Resources::UnloadUnusedAssets();
        return;
    }
    if (unloadOperation->get_isDone())
    {
        unloadOperation = nullptr;
        state = TransitionState::Loaded;
    }
}

void SceneTransitionManager::Loaded()
{
    // State and CurrentLevel are set before the handlers run, so a handler sees the new level, and
    // one that requests another change has its Begin state kept.
    state = TransitionState::Finish;
    CurrentLevel = TargetLevel;
    if (LevelLoaded != nullptr)
        LevelLoaded->Invoke(CurrentLevel);
}

void SceneTransitionManager::Finish()
{
    // Hide only triggers the closing animation when there is an animator, so TransitionFinished
    // may be heard while the effect is still closing.
    if (Object::op_Implicit(currentEffect))
        currentEffect->Hide();
    // The level scene has no use for the map's view, which the map controller
    // holds across loads: none is made for the question.
    if (CurrentLevel == kLevelSceneIndex)
        g_LevelMapCalls.Filled().destroyMapRoot();
    ScriptRuntimeCollect();
    if (TransitionFinished != nullptr)
        TransitionFinished->Invoke(CurrentLevel);
    state = TransitionState::End;
}

void SceneTransitionManager::End()
{
    if (CurrentLevel != TargetLevel)
        state = TransitionState::Begin;
    // Sets the language again from the saved settings after a change. GetSaveRecord makes a record
    // when there is none, so only the settings are tested for null.
    if (ProgressManager* progress = ProgressManager::get_Instance())
        if (PlayerSettingsRecord* settings = progress->GetSaveRecord()->get_Settings())
            Tavix::Localisation::LanguageManager::get_Instance()->ChangeLanguage(settings->Text);
    busy = false;
}

System::Collections::IEnumerator* SceneTransitionManager::TransitionRoutine()
{
    return New<TransitionTicks>(this);
}

void SceneTransitionManager::add_LevelLoaded(CountHandler* handler)
{
    // Combining and removing give a new delegate, which must be stored back; removing the last
    // handler gives null, hence the null tests before each Invoke.
    LevelLoaded = CountHandler::Combine(LevelLoaded, handler);
}

void SceneTransitionManager::remove_LevelLoaded(CountHandler* handler)
{
    LevelLoaded = CountHandler::Remove(LevelLoaded, handler);
}

void SceneTransitionManager::add_TransitionFinished(CountHandler* handler)
{
    TransitionFinished = CountHandler::Combine(TransitionFinished, handler);
}

void SceneTransitionManager::remove_TransitionFinished(CountHandler* handler)
{
    TransitionFinished = CountHandler::Remove(TransitionFinished, handler);
}

ManagedRoutine TransitionTicks::Steps()
{
    // One step runs per tick. An undisturbed change takes at least eight: Begin, ShowEffect,
    // Loading, two for Unloading, Loaded, Finish and End, which clears busy.
    while (manager->busy)
    {
        const int32_t index = int32_t(manager->state);
        if (manager->stateSteps != nullptr && index >= 0 &&
            index < manager->stateSteps->get_Length())
            if (TransitionStep* step = (*manager->stateSteps)[index])
                step->Invoke();
        co_yield New<TavixEngine::WaitForSeconds>(SceneTransitionManager::kTick);
    }
    ending = true;
    co_yield nullptr;
    manager->routineRunning = false;
}

// The routine cannot be rewound; TransitionRoutine makes a new object for each run.
void TransitionTicks::Reset()
{
    System::ThrowNotSupportedException();
}

TAVIX_MANAGED_ENUM_METADATA(TransitionState, "Game.Data", "Game.Puzzle", "TransitionState");
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TransitionStep, "Game.Data", "Game.Puzzle",
                                 "TransitionStep", TRANSITION_STEP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::EffectCallback, "Game.Data", "Game.Puzzle",
                                 "EffectCallback", EFFECT_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TransitionEffect, "Game.Data", "Game.Puzzle",
                                 "TransitionEffect", TRANSITION_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::SceneTransitionManager, "Game.Data", "Game.Puzzle",
                                 "SceneTransitionManager", SCENE_TRANSITION_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TransitionTicks, "Game.Data", "Game.Puzzle",
                                 "TransitionTicks", TRANSITION_TICKS_MEMBERS);
