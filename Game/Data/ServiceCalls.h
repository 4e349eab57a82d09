#pragma once
// What the game's data model asks of the services above it (Game/Services):
// the store, the player's progress, the score's events, the screens, the
// scene transitions, the service registry and the remote settings.
// Game/Services (TavixGameServices) installs every entry at start-up
// (ServiceCallsInstall.cpp), and every executable with this layer links it.
// store() and progress() are the managers' getters, StoreManager::get_Instance()
// and ProgressManager::get_Instance(): each makes its manager when none exists
// and answers null once quitting (with its warning). The entries that take a
// manager call it on the one the caller got, so that every caller asks the
// getter as often as it always did and checks for null where it always did.
// Main thread only.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Data/Hud/ScoreEntry.h"
#include "Game/Data/Records/StoreEvents.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Kits/ClassLibrary/SystemAction.h"

namespace TavixEngine
{
class MonoBehaviour;
}  // namespace TavixEngine

namespace Game::Services
{
class ProgressManager;
class StoreManager;
enum class ScreenKind : int32_t;
}  // namespace Game::Services

namespace Game::Data
{
class OwnedItemRecord;
class PlayerSettingsRecord;
class PopupTrigger;
// The UI root's screens, by number (Game/Services/UIRoot.h).

struct ServiceCalls
{
    // The store: the getter, a product by id (null when unknown), the
    // products of a kind, and a purchase started.
    Game::Services::StoreManager* (*store)();
    StoreProductRecord* (*product)(Game::Services::StoreManager* store, System::String* productId);
    ProductList* (*productsOfKind)(Game::Services::StoreManager* store, ProductKind kind);
    void (*purchase)(Game::Services::StoreManager* store, System::String* productId,
                     bool callerFlag, bool reportFlag);
    // A price text read the one way the store reads prices; false when it
    // cannot be read.
    bool (*tryParsePrice)(System::String* price, float* value);
    // The store's class-wide purchase events.
    void (*addPurchaseFinished)(PurchaseFinishedHandler* handler);
    void (*removePurchaseFinished)(PurchaseFinishedHandler* handler);
    void (*addPurchaseFailed)(PurchaseEndedHandler* handler);
    void (*removePurchaseFailed)(PurchaseEndedHandler* handler);
    void (*addPurchaseCancelled)(PurchaseEndedHandler* handler);
    void (*removePurchaseCancelled)(PurchaseEndedHandler* handler);

    // The progress: the getter and its queries.
    Game::Services::ProgressManager* (*progress)();
    PlayerSettingsRecord* (*settings)(Game::Services::ProgressManager* progress);
    int32_t (*nextLevelNumber)(Game::Services::ProgressManager* progress);
    int32_t (*currentLevelNumber)(Game::Services::ProgressManager* progress);
    float (*bestScore)(Game::Services::ProgressManager* progress, int32_t level);
    int32_t (*bestStars)(Game::Services::ProgressManager* progress, int32_t level);
    float (*totalScore)(Game::Services::ProgressManager* progress);
    int32_t (*coins)(Game::Services::ProgressManager* progress);
    int32_t (*itemCount)(Game::Services::ProgressManager* progress, System::String* id);
    void (*setItemCount)(Game::Services::ProgressManager* progress, System::String* id,
                         int32_t count, bool addIfMissing);
    void (*addItem)(Game::Services::ProgressManager* progress, OwnedItemRecord* item);
    // The class-wide coins event.
    void (*addCoinsChanged)(System::ActionOf<int32_t>* handler);
    void (*removeCoinsChanged)(System::ActionOf<int32_t>* handler);

    // The score manager's class-wide events.
    void (*addScoreChanged)(Game::Board::ValueHandler* handler);
    void (*removeScoreChanged)(Game::Board::ValueHandler* handler);
    void (*addStarsChanged)(Game::Board::ValueHandler* handler);
    void (*removeStarsChanged)(Game::Board::ValueHandler* handler);
    void (*addPointsAwarded)(PointsHandler* handler);
    void (*removePointsAwarded)(PointsHandler* handler);

    // The screens: a screen shown through the UI root's getter (its
    // exceptions pass through; null when none is shown), a shown screen set
    // up by the trigger when it is a triggered screen, and a screen shown in
    // the variant of the current orientation.
    TavixEngine::MonoBehaviour* (*showScreen)(Game::Services::ScreenKind kind, bool hideCurrent);
    void (*setUpTriggeredScreen)(TavixEngine::MonoBehaviour* screen, PopupTrigger* trigger);
    void (*showForOrientation)(Game::Services::ScreenKind portrait,
                               Game::Services::ScreenKind landscape, bool hideCurrent);
    // The scene transition manager's class-wide TransitionFinished event.
    void (*addTransitionFinished)(Game::Board::CountHandler* handler);
    void (*removeTransitionFinished)(Game::Board::CountHandler* handler);

    // An achievement reported through the service registry.
    void (*reportAchievement)(System::String* achievementId);
    // The service registry's step after a purchase: the player record saved
    // and a purchase event sent.
    void (*afterPurchase)();
    // Through the file store's getter: false without a store or without its
    // achievement record, else true with the record's switch.
    bool (*achievementSwitch)(bool* enabled);
};

extern constinit CallTable<ServiceCalls> g_ServiceCalls;
}  // namespace Game::Data
