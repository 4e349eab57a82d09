// Fills in what the data model asks of the services (Game/Data/ServiceCalls.h),
// each entry the very call its caller made before.

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScoreManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TriggeredScreen.h"
#include "Game/Services/UIRoot.h"

namespace Game::Services
{
using namespace Game::Data;

namespace
{
// Tells two things apart: the return value says whether a configuration is there to ask, and
// enabled receives the switch itself. On false, enabled is left as the caller had it, so the
// caller needs a value of its own in it or must test the result first. A result of true with
// enabled set to false means the configuration is there and the switch is off.
bool AchievementSwitch(bool* enabled)
{
    JsonFileStore* store = JsonFileStore::get_Instance();
    // Either can be absent, the store or the configuration inside it, and the order of the two
    // tests keeps the second from going through a null store.
    if (store == nullptr || store->get_AchievementConfig() == nullptr)
        return false;
    *enabled = store->get_AchievementConfig()->get_Switch();
    return true;
}

// The constant exists for the side effect of its initialiser: Install runs while the program's
// static objects are set up, the comma operator drops its result and the constant becomes true. No
// code refers to it by name, so this object file has to be linked in for the table to be filled.
// The lambdas run later, when an entry is called, so no manager has to exist yet. Those that take
// a store or progress pointer use it without a null test, which leaves that test to the caller.
// Designated initialisers must follow the member order of ServiceCalls.
[[maybe_unused]] const bool s_ServiceCallsInstalled =
    (g_ServiceCalls.Install(
         "TavixGameServices",
         ServiceCalls{
             .store = [] { return StoreManager::get_Instance(); },
             .product = [](StoreManager* store, System::String* productId)
             { return store->GetProduct(productId); },
             .productsOfKind = [](StoreManager* store, ProductKind kind)
             { return store->GetProductsOfKind(kind); },
             .purchase = [](StoreManager* store, System::String* productId, bool callerFlag,
                            bool reportFlag)
             { store->Purchase(productId, callerFlag, reportFlag); },
             .tryParsePrice = &StoreManager::TryParsePrice,
             .addPurchaseFinished = &StoreManager::add_PurchaseFinished,
             .removePurchaseFinished = &StoreManager::remove_PurchaseFinished,
             .addPurchaseFailed = &StoreManager::add_PurchaseFailed,
             .removePurchaseFailed = &StoreManager::remove_PurchaseFailed,
             .addPurchaseCancelled = &StoreManager::add_PurchaseCancelled,
             .removePurchaseCancelled = &StoreManager::remove_PurchaseCancelled,

             .progress = [] { return ProgressManager::get_Instance(); },
             .settings = [](ProgressManager* progress) { return progress->GetSettings(); },
             .nextLevelNumber = [](ProgressManager* progress)
             { return progress->GetNextLevelNumber(); },
             .currentLevelNumber = [](ProgressManager* progress)
             { return progress->GetCurrentLevelNumber(); },
             .bestScore = [](ProgressManager* progress, int32_t level)
             { return progress->GetBestScore(level); },
             .bestStars = [](ProgressManager* progress, int32_t level)
             { return progress->GetBestStars(level); },
             .totalScore = [](ProgressManager* progress) { return progress->GetTotalScore(); },
             .coins = [](ProgressManager* progress) { return progress->GetCoins(); },
             .itemCount = [](ProgressManager* progress, System::String* id)
             { return progress->GetItemCount(id); },
             .setItemCount =
                 [](ProgressManager* progress, System::String* id, int32_t count, bool addIfMissing)
             { progress->SetItemCount(id, count, addIfMissing); },
             .addItem = [](ProgressManager* progress, OwnedItemRecord* item)
             { progress->AddItem(item); },
             .addCoinsChanged = &ProgressManager::add_CoinsChanged,
             .removeCoinsChanged = &ProgressManager::remove_CoinsChanged,

             .addScoreChanged = &ScoreManager::add_ScoreChanged,
             .removeScoreChanged = &ScoreManager::remove_ScoreChanged,
             .addStarsChanged = &ScoreManager::add_StarsChanged,
             .removeStarsChanged = &ScoreManager::remove_StarsChanged,
             .addPointsAwarded = &ScoreManager::add_PointsAwarded,
             .removePointsAwarded = &ScoreManager::remove_PointsAwarded,

             .showScreen = [](ScreenKind kind, bool hideCurrent) -> TavixEngine::MonoBehaviour*
             { return UIRoot::get_Instance()->ShowScreen(kind, hideCurrent); },
             .setUpTriggeredScreen =
                 [](TavixEngine::MonoBehaviour* screen, PopupTrigger* trigger)
             {
                 // The data side knows a screen only as a MonoBehaviour, so its real class is
                 // tested here. A screen of another class is left alone and the trigger is dropped
                 // without an error, which lets a caller pass on whatever showScreen returned
                 // without knowing which kind takes a trigger.
                 if (auto* triggered = As<TriggeredScreen>(screen); triggered != nullptr)
                     triggered->SetUp(trigger);
             },
             .showForOrientation = &ScreenBase::ShowForOrientation,
             .addTransitionFinished = &SceneTransitionManager::add_TransitionFinished,
             .removeTransitionFinished = &SceneTransitionManager::remove_TransitionFinished,

             .reportAchievement = &ServiceRegistry::ReportAchievement,
             .afterPurchase = &ServiceRegistry::AfterPurchase,
             .achievementSwitch = &AchievementSwitch,
         }),
     true);
}  // namespace
}  // namespace Game::Services
