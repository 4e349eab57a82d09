#include "Game/Screens/Widgets/SceneBehaviours.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/StoreManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
const char* const kStoreDebugListCaption = "List store products";
const char* const kStoreDebugProductPrefix = "Store product: ";
const char* const kStoreDebugBuyCaption = "Buy coins";
const char* const kStoreDebugProductId = "coins.pile";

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

void StoreDebugPanel::Start()
{
    Game::Puzzle::Deref(Game::Puzzle::StoreManager::get_Instance())->Initialise();
}

void StoreDebugPanel::OnGUI()
{
    BeginColumn();
    if (Button(System::String::New(kStoreDebugListCaption)))
        LogStoreProducts();
    if (Button(System::String::New(kStoreDebugBuyCaption)))
        Game::Puzzle::Deref(Game::Puzzle::StoreManager::get_Instance())
            ->Purchase(System::String::New(kStoreDebugProductId), false, false);
    EndColumn();
}

void StoreDebugPanel::LogStoreProducts()
{
    Game::Puzzle::StoreRecordList* products =
        Game::Puzzle::Deref(Game::Puzzle::StoreManager::get_Instance())->GetStoreProducts();
    if (products == nullptr)
        return;
    for (int32_t i = 0; i < products->get_Count(); ++i)
        Game::Puzzle::GameLog::Log(
            System::String::Concat(System::String::New(kStoreDebugProductPrefix),
                                   Game::Puzzle::Deref(products->get_Item(i))->get_StoreId()));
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

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::StoreDebugPanel, "Game.Screens", "Game.Screens",
                             "StoreDebugPanel")
{
    using T = Game::Screens::StoreDebugPanel;
    b.Method("Start", &T::Start, kScriptingMethodPrivate);
    b.Method("OnGUI", &T::OnGUI, kScriptingMethodPrivate);
}
