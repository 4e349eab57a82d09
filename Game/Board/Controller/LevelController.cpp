#include "Game/Board/Controller/LevelController.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Camera.h"

namespace Game::Puzzle
{
LevelController* LevelController::Instance = nullptr;

void LevelController::Awake()
{
    SceneControllerBase::Awake();
    Instance = this;
}

void LevelController::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelController, "Game.Board", "Game.Puzzle",
                             "LevelController")
{
    using T = Game::Puzzle::LevelController;
    b.Field("PopupSpawner", &T::PopupSpawner);
    b.Field("FlyEffectPrefab", &T::FlyEffectPrefab);
    b.Field("InterfaceCamera", &T::InterfaceCamera);
    b.Field("BoardViewCamera", &T::BoardViewCamera);
    b.StaticField("Instance", &T::Instance, kScriptingFieldPrivate);
    b.Method("get_Instance", &T::get_Instance);
    b.Method("Awake", &T::Awake);
    b.Method("OnDestroy", &T::OnDestroy);
}
