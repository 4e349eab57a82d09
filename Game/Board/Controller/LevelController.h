#pragma once
// LevelController: the controller of a level scene, over the scene
// controller base. So far the level scene's objects that the board's effects
// and objectives take from it: its points popup spawner, the fly effect that
// dropped pieces travel in, and the interface and board cameras.

#include "Game/Board/Controller/SceneControllerBase.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::Puzzle
{
class LevelController : public SceneControllerBase
{
    TAVIX_MANAGED_CLASS(LevelController, SceneControllerBase)

    // The controller of the loaded level scene, or null.
    static LevelController* get_Instance() { return Instance; }
    // The base's, then Instance.
    void Awake() override;
    void OnDestroy();

    TavixEngine::MonoBehaviour* PopupSpawner;
    TavixEngine::MonoBehaviour* FlyEffectPrefab;
    TavixEngine::Camera* InterfaceCamera;
    TavixEngine::Camera* BoardViewCamera;

    static LevelController* Instance;
};
}  // namespace Game::Puzzle
