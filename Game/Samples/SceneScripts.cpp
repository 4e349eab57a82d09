/*
 * Drives the two scene loading services at chosen frames and logs how they respond. LoaderWatch
 * polls its loader on each Update and writes a line when the state changes. TransitionWatch sends
 * its requests from Update, but hears of results through the manager's static events, which it
 * joins in Awake and leaves in OnDestroy. Both keep their game object alive across scene loads,
 * since the loads they watch would otherwise destroy them.
 */
#include "Game/Samples/SceneScripts.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "Game/Board/Controller/SceneLoader.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Samples
{
namespace
{
// Indexed by the integer value of the loader's state, so the order here must follow LoaderState.
const char* const kStateNames[] = {"Collect", "StartLoad",    "Loading", "Unloading",
                                   "Loaded",  "CollectAgain", "Idle"};
}  // namespace

void LoaderWatch::ctor()
{
    // A negative secondScene means that no second load is asked for, and a lastState of -1 equals
    // no named state, so the first one seen is logged.
    secondScene = -1;
    lastState = -1;
}

void LoaderWatch::Awake()
{
    Object::DontDestroyOnLoad(get_gameObject());
}

void LoaderWatch::Update()
{
    Game::Board::SceneLoader* loader = Game::Board::SceneLoader::get_Instance();
    if (!Object::op_Implicit(loader))
        return;
    // The frame must match exactly: if there is no loader on that frame, the first load is not
    // requested later.
    if (TavixEngine::Time::get_frameCount() == atFrame)
        loader->LoadLevel(firstScene);
    // The second request waits for the Loading state so that it arrives while a load is under way;
    // secondAsked limits it to one.
    if (!secondAsked && secondScene >= 0 && loader->state == Game::Board::LoaderState::Loading)
    {
        loader->LoadLevel(secondScene);
        secondAsked = true;
    }
    // The state is sampled once per Update, so one that comes and goes between two updates leaves
    // no line.
    const int32_t state = int32_t(loader->state);
    // A state beyond the name table is skipped without touching lastState, which keeps the index
    // below in range.
    if (state == lastState || state < 0 || state >= int32_t(std::size(kStateNames)))
        return;
    lastState = state;
    const std::string line =
        "Loader " + std::to_string(TavixEngine::Time::get_frameCount()) + " " + kStateNames[state] +
        " scene " + std::to_string(TavixEngine::Application::get_loadedLevel()) + " current " +
        std::to_string(loader->CurrentLevel) + " target " + std::to_string(loader->TargetLevel);
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}

namespace
{
void SayTransition(const char* what, int32_t scene)
{
    char line[96];
    // snprintf cuts a longer line to 95 characters and its terminator.
    std::snprintf(line, sizeof line, "Transition %d %s %d at %.2f",
                  TavixEngine::Time::get_frameCount(), what, scene,
                  double(TavixEngine::Time::get_time()));
    TavixEngine::Debug::Log(System::String::New(line));
}
}  // namespace

void TransitionWatch::Awake()
{
    using Game::Board::CountHandler;
    using Game::Services::SceneTransitionManager;
    Object::DontDestroyOnLoad(get_gameObject());
    // LevelLoaded is a plain delegate field, so the combined result has to be stored back;
    // assigning the bound handler alone would drop the other listeners.
    SceneTransitionManager::LevelLoaded =
        CountHandler::Combine(SceneTransitionManager::LevelLoaded,
                              CountHandler::Bind<&TransitionWatch::OnLevelLoaded>(this));
    SceneTransitionManager::add_TransitionFinished(
        CountHandler::Bind<&TransitionWatch::OnFinished>(this));
}

void TransitionWatch::OnDestroy()
{
    using Game::Board::CountHandler;
    using Game::Services::SceneTransitionManager;
    // The handler is bound anew with the same method and object so that Remove can match it, and
    // the other listeners stay.
    SceneTransitionManager::LevelLoaded =
        CountHandler::Remove(SceneTransitionManager::LevelLoaded,
                             CountHandler::Bind<&TransitionWatch::OnLevelLoaded>(this));
    SceneTransitionManager::remove_TransitionFinished(
        CountHandler::Bind<&TransitionWatch::OnFinished>(this));
}

void TransitionWatch::Update()
{
    Game::Services::SceneTransitionManager* manager =
        Game::Services::SceneTransitionManager::get_Instance();
    const int32_t frame = TavixEngine::Time::get_frameCount();
    // The four tests are independent, so fields that name the same frame send their requests in
    // this order. A field naming a frame that has already passed has no effect.
    if (frame == shownFrame)
        manager->LoadLevel(manager->CurrentLevel, false);
    if (frame == changeFrame)
        manager->LoadLevel(changeScene, false);
    if (frame == secondFrame)
        manager->LoadLevel(secondScene, false);
    // Asks for the current level just as the shownFrame request does, but with the last argument
    // true, which lets the log set the two side by side.
    if (frame == forceFrame)
        manager->LoadLevel(manager->CurrentLevel, true);
}

void TransitionWatch::OnLevelLoaded(int32_t scene)
{
    SayTransition("loaded", scene);
}

void TransitionWatch::OnFinished(int32_t scene)
{
    SayTransition("finished", scene);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::TransitionWatch, "Game.Samples", "Game.Samples",
                                 "TransitionWatch", TRANSITION_WATCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::LoaderWatch, "Game.Samples", "Game.Samples",
                                 "LoaderWatch", LOADER_WATCH_MEMBERS);
