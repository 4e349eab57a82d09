/*
 * Readies the content assets a scene refers to, sends the player to the main scene and draws a
 * store test column. Asset references are tested before use, while the managers are fetched
 * through get_Instance at each call and have no branch for a missing one. The store panel
 * initialises the manager in Start, and its two buttons later go back to that manager to list
 * products or to purchase.
 */
#include "Game/Screens/Widgets/SceneBehaviours.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/StoreManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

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
    // Each asset is tested on its own, so a scene may set just some of the three and those are
    // still handled.
    if (Game::Board::Live(TileIcons))
        TileIcons->Release();
    if (Game::Board::Live(PieceIcons))
        PieceIcons->Release();
    if (Game::Board::Live(Levels))
        Levels->AssignNumbers();
}

void MainSceneButton::Press()
{
    Game::Board::Deref(Game::Services::SceneTransitionManager::get_Instance())
        ->LoadLevel(kMainScene, false);
}

void StoreDebugPanel::Start()
{
    Game::Board::Deref(Game::Services::StoreManager::get_Instance())->Initialise();
}

void StoreDebugPanel::OnGUI()
{
    BeginColumn();
    // Button's result is acted on within the pass that lays the button out, between BeginColumn
    // and EndColumn, which have to stay paired.
    if (Button(System::String::New(kStoreDebugListCaption)))
        LogStoreProducts();
    if (Button(System::String::New(kStoreDebugBuyCaption)))
        Game::Board::Deref(Game::Services::StoreManager::get_Instance())
            ->Purchase(System::String::New(kStoreDebugProductId), false, false);
    EndColumn();
}

void StoreDebugPanel::LogStoreProducts()
{
    Game::Services::StoreRecordList* products =
        Game::Board::Deref(Game::Services::StoreManager::get_Instance())->GetStoreProducts();
    if (products == nullptr)
        return;
    // Entries are not skipped when null: each goes through Deref. A store identifier of "gems"
    // gives the line "Store product: gems".
    for (int32_t i = 0; i < products->get_Count(); ++i)
        Game::Board::GameLog::Log(
            System::String::Concat(System::String::New(kStoreDebugProductPrefix),
                                   Game::Board::Deref(products->get_Item(i))->get_StoreId()));
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ContentAssetPreparer, "Game.Screens",
                                 "Game.Screens", "ContentAssetPreparer",
                                 CONTENT_ASSET_PREPARER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MainSceneButton, "Game.Screens", "Game.Screens",
                                 "MainSceneButton", MAIN_SCENE_BUTTON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StoreDebugPanel, "Game.Screens", "Game.Screens",
                                 "StoreDebugPanel", STORE_DEBUG_PANEL_MEMBERS);
