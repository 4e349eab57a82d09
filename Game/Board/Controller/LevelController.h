#pragma once
// LevelController: the controller of a level scene, over the scene
// controller base. So far the level scene's objects that the board's effects
// and objectives take from it: its points popup spawner, the fly effect that
// dropped pieces travel in, and the interface and board cameras; and its
// hint-marker statics over the current swap controller's board.

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Platform/ClassLibrary/GenericList.h"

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

    // ShowMarker on every animated piece of the list.
    static void ShowHintMarkers(System::Collections::Generic::List<DefaultTile*>* pieces);
    // HideMarker on the animated piece of every cell up to the board's current row.
    static void HideHintMarkers();
    // HintsEnabled of the swap controller's rules when they give hints.
    static void SetHintsEnabled(bool enabled);

    TavixEngine::MonoBehaviour* PopupSpawner;
    TavixEngine::MonoBehaviour* FlyEffectPrefab;
    TavixEngine::Camera* InterfaceCamera;
    TavixEngine::Camera* BoardViewCamera;

    static LevelController* Instance;
};
}  // namespace Game::Puzzle
