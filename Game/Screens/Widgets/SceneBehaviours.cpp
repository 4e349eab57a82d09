#include "Game/Screens/Widgets/SceneBehaviours.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
namespace
{
constexpr int32_t kMainScene = 1;
}  // namespace

void ContentAssetPreparer::Start()
{
    if (Game::Puzzle::Live(TileIcons))
        TileIcons->Release();
    if (Game::Puzzle::Live(PieceIcons))
        PieceIcons->Release();
    if (Game::Puzzle::Live(Levels))
        Levels->AssignNumbers();
}

void MainSceneButton::Press()
{
    Game::Puzzle::Deref(Game::Puzzle::SceneTransitionManager::get_Instance())
        ->LoadLevel(kMainScene, false);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::ContentAssetPreparer, "Game.Screens", "Game.Screens",
                             "ContentAssetPreparer")
{
    using C = Game::Screens::ContentAssetPreparer;
    b.Field("TileIcons", &C::TileIcons);
    b.Field("PieceIcons", &C::PieceIcons);
    b.Field("Levels", &C::Levels);
    b.Method("Start", &C::Start);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::MainSceneButton, "Game.Screens", "Game.Screens",
                             "MainSceneButton")
{
    b.Method("Press", &Game::Screens::MainSceneButton::Press);
}
