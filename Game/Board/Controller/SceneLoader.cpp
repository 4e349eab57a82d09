#include "Game/Board/Controller/SceneLoader.h"

#include "Game/Board/Shared/GameLog.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Board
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
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LoaderStep, "Game.Board", "Game.Puzzle", "LoaderStep",
                                 LOADER_STEP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SceneLoader, "Game.Board", "Game.Puzzle",
                                 "SceneLoader", SCENE_LOADER_MEMBERS);
