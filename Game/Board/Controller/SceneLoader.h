#pragma once
// SceneLoader: changes scenes by build index without any effect, one step a
// frame: a garbage collection, the scene's load in the background, the unload
// of assets nothing references any more, and a collection again. The steps
// are a table of callbacks indexed by the state.

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace TavixEngine
{
class AsyncOperation;
}

namespace Game::Board
{
// The game log's line for each frame the load still runs.
extern const char* const kSceneLoadingLogText;

enum class LoaderState : int32_t
{
    Collect = 0,
    StartLoad = 1,
    Loading = 2,
    Unloading = 3,
    Loaded = 4,
    CollectAgain = 5,
    Idle = 6,
};
TAVIX_MANAGED_ENUM(LoaderState);

#define LOADER_STEP_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class LoaderStep final : public System::TypedDelegate<LoaderStep, void()>
{
    TAVIX_MANAGED_CLASS(LoaderStep, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LOADER_STEP_MEMBERS)
};

#define SCENE_LOADER_MEMBERS(X)                                                                    \
    X(Field, int32_t, CurrentLevel, kScriptingFieldPublic)                                         \
    X(Field, int32_t, TargetLevel, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::AsyncOperation*, unloadOperation, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::AsyncOperation*, loadOperation, kScriptingFieldPrivate)                  \
    X(Field, LoaderState, state, kScriptingFieldPrivate)                                           \
    X(Field, System::ArrayOf<LoaderStep*>*, stateSteps, kScriptingFieldPrivate)                    \
    /* The index the running load is for: a target changed during the load is */                   \
    /* loaded after it, from the idle step. */                                                     \
    X(Field, int32_t, loadingLevel, kScriptingFieldPrivate)                                        \
    X(Methods, Awake, Update, OnDestroy, LoadLevel, OnLevelWasLoaded, OnApplicationPause,          \
      OnApplicationQuit, Collect, StartLoad, Loading, Unloading, Loaded, CollectAgain, Idle)

class SceneLoader : public SingletonBehaviour<SceneLoader>
{
    TAVIX_MANAGED_CLASS(SceneLoader, SingletonBehaviour<SceneLoader>)

    static constexpr int32_t kStateCount = 7;

    void Awake();
    void Update();
    void OnDestroy();
    // A scene other than the shown one: it becomes the target, at once when
    // no scene index is known yet, else from the next idle frame.
    void LoadLevel(int32_t index);
    // Three operations the loader has and leaves empty.
    void OnLevelWasLoaded(int32_t) {}
    void OnApplicationPause(bool) {}
    void OnApplicationQuit() {}

    void Collect();
    void StartLoad();
    void Loading();
    void Unloading();
    void Loaded();
    void CollectAgain();
    void Idle();

    TAVIX_MANAGED_MEMBERS(SCENE_LOADER_MEMBERS)
};
}  // namespace Game::Board
