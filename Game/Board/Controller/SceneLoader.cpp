#include "Game/Board/Controller/SceneLoader.h"

#include "Game/Board/Shared/GameLog.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Application.h"
#include "Runtime/ScriptingAPI/AsyncOperation.h"
#include "Runtime/ScriptingAPI/Resources.h"

namespace Game::Puzzle
{
const char* const kSceneLoadingLogText = "SceneLoader: loading";

void SceneLoader::Awake()
{
    Object::DontDestroyOnLoad(get_gameObject());
    stateSteps = System::ArrayOf<LoaderStep*>::New(kStateCount);
    LoaderStep** steps = stateSteps->Data();
    steps[int32_t(LoaderState::Collect)] = LoaderStep::Bind<&SceneLoader::Collect>(this);
    steps[int32_t(LoaderState::StartLoad)] = LoaderStep::Bind<&SceneLoader::StartLoad>(this);
    steps[int32_t(LoaderState::Loading)] = LoaderStep::Bind<&SceneLoader::Loading>(this);
    steps[int32_t(LoaderState::Unloading)] = LoaderStep::Bind<&SceneLoader::Unloading>(this);
    steps[int32_t(LoaderState::Loaded)] = LoaderStep::Bind<&SceneLoader::Loaded>(this);
    steps[int32_t(LoaderState::CollectAgain)] = LoaderStep::Bind<&SceneLoader::CollectAgain>(this);
    steps[int32_t(LoaderState::Idle)] = LoaderStep::Bind<&SceneLoader::Idle>(this);
    CurrentLevel = TargetLevel = TavixEngine::Application::get_loadedLevel();
    state = LoaderState::CollectAgain;
}

void SceneLoader::Update()
{
    const int32_t index = int32_t(state);
    if (stateSteps != nullptr && index >= 0 && index < stateSteps->get_Length())
        if (LoaderStep* step = (*stateSteps)[index])
            step->Invoke();
}

void SceneLoader::OnDestroy()
{
    for (int32_t i = 0; stateSteps != nullptr && i < stateSteps->get_Length(); ++i)
        (*stateSteps)[i] = nullptr;
    stateSteps = nullptr;
    SingletonBehaviour<SceneLoader>::OnDestroy();
}

void SceneLoader::LoadLevel(int32_t index)
{
    if (index == CurrentLevel)
        return;
    TargetLevel = index;
    if (CurrentLevel < 0)
        state = LoaderState::Collect;
}

void SceneLoader::Collect()
{
    ScriptRuntimeCollect();
    state = LoaderState::StartLoad;
}

void SceneLoader::StartLoad()
{
    loadingLevel = TargetLevel;
    loadOperation = TavixEngine::Application::LoadLevelAsync(loadingLevel);
    state = LoaderState::Loading;
}

void SceneLoader::Loading()
{
    if (loadOperation == nullptr || loadOperation->get_isDone())
        state = LoaderState::Unloading;
    else
        GameLog::Log(kSceneLoadingLogText);
}

void SceneLoader::Unloading()
{
    if (unloadOperation == nullptr)
    {
        unloadOperation = TavixEngine::Resources::UnloadUnusedAssets();
        return;
    }
    if (unloadOperation->get_isDone())
    {
        unloadOperation = nullptr;
        state = LoaderState::Loaded;
    }
}

void SceneLoader::Loaded()
{
    CurrentLevel = loadingLevel;
    state = LoaderState::CollectAgain;
}

void SceneLoader::CollectAgain()
{
    ScriptRuntimeCollect();
    state = LoaderState::Idle;
}

void SceneLoader::Idle()
{
    if (CurrentLevel != TargetLevel)
        state = LoaderState::Collect;
}

TAVIX_MANAGED_ENUM_METADATA(LoaderState, "Game.Board", "Game.Puzzle", "LoaderState");
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LoaderStep, "Game.Board", "Game.Puzzle", "LoaderStep")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::LoaderStep::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SceneLoader, "Game.Board", "Game.Puzzle", "SceneLoader")
{
    using C = Game::Puzzle::SceneLoader;
    b.Field("CurrentLevel", &C::CurrentLevel);
    b.Field("TargetLevel", &C::TargetLevel);
    b.Field("unloadOperation", &C::unloadOperation, kScriptingFieldPrivate);
    b.Field("loadOperation", &C::loadOperation, kScriptingFieldPrivate);
    b.Field("state", &C::state, kScriptingFieldPrivate);
    b.Field("stateSteps", &C::stateSteps, kScriptingFieldPrivate);
    b.Field("loadingLevel", &C::loadingLevel, kScriptingFieldPrivate);
    b.Method("Awake", &C::Awake);
    b.Method("Update", &C::Update);
    b.Method("OnDestroy", &C::OnDestroy);
    b.Method("LoadLevel", &C::LoadLevel);
    b.Method("OnLevelWasLoaded", &C::OnLevelWasLoaded);
    b.Method("OnApplicationPause", &C::OnApplicationPause);
    b.Method("OnApplicationQuit", &C::OnApplicationQuit);
    b.Method("Collect", &C::Collect);
    b.Method("StartLoad", &C::StartLoad);
    b.Method("Loading", &C::Loading);
    b.Method("Unloading", &C::Unloading);
    b.Method("Loaded", &C::Loaded);
    b.Method("CollectAgain", &C::CollectAgain);
    b.Method("Idle", &C::Idle);
}
