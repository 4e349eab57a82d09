/*
 * Keeps the product catalogue and carries a purchase from the request to the granted goods.
 * Initialise fills Products with copies of the catalogue asset's records and then sets up the
 * store service, whose events come back to the handlers here. Purchase sets PurchaseInProgress and
 * branches: a special product goes to the service and is granted in OnPurchaseSucceeded, another
 * is paid in coins at once, and one the player cannot afford leads to the screen for too few
 * coins. GrantProduct hands out the goods on both paying paths, and FinishPurchase clears the flag
 * and tells the listeners.
 */
#include "Game/Services/StoreManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Json/JsonNode.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/StoreService.h"
#include "Game/Services/WebRequestManager.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::Data;

const char* const kStoreManagerLabelText = "StoreManager";
const char* const kStoreCatalogPath = "Store/StoreCatalog";
const char* const kStoreServiceObjectName = "StoreService";
const char* const kPendingPurchaseKey = "PendingPurchase";
const char* const kOfferChoiceKey = "OfferChoice";
const char* const kOfferProductId = "offer.avatar.bundle";
const char* const kOfferBundleData = "offer";
const char* const kJsonProductsKey = "products";
const char* const kJsonExtendedProductsKey = "extendedProducts";
const char* const kJsonMoreProductsKey = "moreProducts";
const char* const kJsonStoreProductsKey = "storeProducts";
const char* const kItemIdKey2 = "booster";
const char* const kItemIdKey3 = "item";
// Position ties an id to its entry in kRewardUnlockLevels, so both tables change together: entry
// 3, reward.coins.medium, pairs with 15. Both take their size from kRewardProductCount, and the
// language fills a list that is too short with zeros instead of refusing it.
const char* const kRewardProductIds[kRewardProductCount] = {
    "reward.coins.small",  "reward.lives",          "reward.booster.hammer", "reward.coins.medium",
    "reward.booster.bomb", "reward.booster.row",    "reward.coins.large",    "reward.lives.full",
    "reward.booster.swap", "reward.booster.colour", "reward.coins.huge",     "reward.bundle",
};

using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
void StoreLog(const std::string& text)
{
    GameLog::Log(String::New(text.c_str()));
}

// Gives a null text a visible form, so that log lines can be joined without a test at each place.
std::string StoreText(String* text)
{
    return text != nullptr ? text->ToUTF8() : "<null>";
}

// The last level beyond which each reward product (by position in
// kRewardProductIds) is open; -2 for always.
constexpr int32_t kRewardUnlockLevels[kRewardProductCount] = {-2, -2, -2, 15, 25, 35,
                                                              55, 55, 45, 45, 75, 75};

// A template because the catalogue's lists hold different record classes. A null list adds
// nothing.
template <class L>
void AddAll(StoreManager* store, L* list)
{
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        store->AddProduct(list->get_Item(i));
}
}  // namespace

// The handler lists are static: they do not go away with the manager, so whoever adds a handler
// has to remove it.
PurchaseFinishedHandler* StoreManager::PurchaseFinished = nullptr;
PurchaseEndedHandler* StoreManager::PurchaseFailed = nullptr;
PurchaseEndedHandler* StoreManager::PurchaseCancelled = nullptr;
RestoreEndedHandler* StoreManager::RestoreFinished = nullptr;

void StoreManager::ctor()
{
    Label = String::New(kStoreManagerLabelText);
}

void StoreManager::Initialise()
{
    GameLog::Log("StoreManager: initialising the catalogue");
    Products = New<ProductMap>();
    StoreProducts = New<StoreRecordList>();
    WebRequestManager::add_RequestFinished(
        PurchaseReportHandler::Bind<&StoreManager::OnPurchaseReported>(this));
    PurchaseInProgress = false;
    // The order is needed. LoadCatalogue adds nothing while Products is null, so the map is made
    // above, and CreateService sends the service the store products of the catalogue loaded here.
    LoadCatalogue();
    CreateService();
}

void StoreManager::OnDestroy()
{
    SingletonBehaviour<StoreManager>::OnDestroy();
    WebRequestManager::remove_RequestFinished(
        PurchaseReportHandler::Bind<&StoreManager::OnPurchaseReported>(this));
    // Service is still null when the manager is destroyed without having been initialised.
    if (Service != nullptr)
        SubscribeService(false);
}

void StoreManager::CreateService()
{
    Service = GetComponentInChildren<StoreService>();
    if (Service != nullptr)
        return;
    auto* host = New<TavixEngine::GameObject>(String::New(kStoreServiceObjectName));
    // As a child of the manager, the service is found by the GetComponentInChildren search above
    // if this method runs again, so no second one is made.
    host->get_transform()->set_parent(get_transform());
    Service = host->AddComponent<StoreEventAdapter>();
    Service->RequestProducts(
        GetStoreProducts(), StoreProductsHandler::Bind<&StoreManager::OnStoreProductsLoaded>(this));
    SubscribeService(true);
}

// Adds or removes the same six handlers, so a new event needs a line in both halves. The delegates
// are bound afresh on each call; removal still finds them because it compares target and method,
// not the delegate object.
void StoreManager::SubscribeService(bool add)
{
    auto* received = StoreProductsHandler::Bind<&StoreManager::OnProductsReceived>(this);
    auto* requestFailed = StoreTextHandler::Bind<&StoreManager::OnProductsRequestFailed>(this);
    auto* succeeded = StoreTransactionHandler::Bind<&StoreManager::OnPurchaseSucceeded>(this);
    auto* cancelled = StoreTextHandler::Bind<&StoreManager::OnPurchaseCancelled>(this);
    auto* failed = StoreTextHandler::Bind<&StoreManager::OnPurchaseFailed>(this);
    auto* restored = StoreResultHandler::Bind<&StoreManager::OnRestoreFinished>(this);
    if (add)
    {
        Service->add_ProductsReceived(received);
        Service->add_ProductsRequestFailed(requestFailed);
        Service->add_PurchaseSucceeded(succeeded);
        Service->add_PurchaseCancelled(cancelled);
        Service->add_PurchaseFailed(failed);
        Service->add_RestoreFinished(restored);
        return;
    }
    Service->remove_ProductsReceived(received);
    Service->remove_ProductsRequestFailed(requestFailed);
    Service->remove_PurchaseSucceeded(succeeded);
    Service->remove_PurchaseCancelled(cancelled);
    Service->remove_PurchaseFailed(failed);
    Service->remove_RestoreFinished(restored);
}

void StoreManager::LoadCatalogue()
{
    GameLog::Log("StoreManager: loading the catalogue asset");
    Catalogue = As<StoreCatalogAsset>(TavixEngine::Resources::Load(
        String::New(kStoreCatalogPath), System::TypeOf<StoreCatalogAsset>()));
    if (Products != nullptr && Live(Catalogue))
    {
        CatalogueSwitch = Catalogue->Switch;
        // AddProduct replaces a record whose id is already there, so when an id stands in several
        // lists the last one added wins.
        AddAll(this, Catalogue->Products);
        AddAll(this, Catalogue->ExtendedProducts);
        AddAll(this, Catalogue->SimpleProducts);
        AddAll(this, Catalogue->StoreProducts);
        AddAll(this, Catalogue->ExtraProducts);
    }
    // Taken straight from the asset, while Products holds clones. A change to a record in this
    // list therefore does not show in Products until ReplaceProduct puts it there, as
    // OnStoreProductsLoaded does.
    StoreProducts = GetStoreProducts();
    BuildStorePriceValues();
}

// Stores a clone, so later changes to the caller's record do not reach the catalogue. The returned
// pointer is the stored clone, or null when the record, its id or the map is missing.
StoreProductRecord* StoreManager::AddProduct(StoreProductRecord* record)
{
    if (record == nullptr || Products == nullptr || record->ProductId == nullptr)
        return nullptr;
    if (Products->ContainsKey(record->ProductId))
        return ReplaceProduct(record->Clone());
    StoreProductRecord* copy = record->Clone();
    Products->Add(record->ProductId, copy);
    return copy;
}

// Stores the very record it is given, without cloning, and only over an id that already exists; an
// unknown id returns null and adds nothing.
StoreProductRecord* StoreManager::ReplaceProduct(StoreProductRecord* record)
{
    if (record == nullptr || Products == nullptr || record->ProductId == nullptr ||
        !Products->ContainsKey(record->ProductId))
        return nullptr;
    Products->set_Item(record->ProductId, record);
    return record;
}

// Hands the record out and takes it off the map, so a later GetProduct with the same id finds
// nothing. An unknown id gives null.
StoreProductRecord* StoreManager::TakeProduct(String* id)
{
    StoreProductRecord* record = GetProduct(id);
    if (record != nullptr)
        Products->Remove(id);
    return record;
}

StoreProductRecord* StoreManager::GetProduct(String* id)
{
    StoreProductRecord* record = nullptr;
    if (id != nullptr && Products != nullptr)
        Products->TryGetValue(id, record);
    return record;
}

// A new list over the asset's own records: adding to the list leaves the asset alone, but changing
// a record in it changes the asset's. Null without a live catalogue, which the loops over
// StoreProducts allow for.
StoreRecordList* StoreManager::GetStoreProducts()
{
    if (!Live(Catalogue))
        return nullptr;
    auto* list = New<StoreRecordList>();
    for (int32_t i = 0;
         Catalogue->StoreProducts != nullptr && i < Catalogue->StoreProducts->get_Count(); ++i)
        list->Add(Catalogue->StoreProducts->get_Item(i));
    return list;
}

bool StoreManager::TryParsePrice(String* price, float* value)
{
    *value = 0.0f;
    if (price == nullptr)
        return false;
    // Works on a copy in which a decimal comma becomes a point, so "4,99" is read as 4.99. The
    // record's own text keeps its comma. With a null price the value is 0 and the result false.
    std::u16string text(price->GetChars(), size_t(price->get_Length()));
    std::replace(text.begin(), text.end(), u',', u'.');
    return System::SingleTryParse(String::New(text.data(), int32_t(text.size())), *value);
}

void StoreManager::BuildStorePriceValues()
{
    StorePriceValues = New<PriceValueMap>();
    for (int32_t i = 0; StoreProducts != nullptr && i < StoreProducts->get_Count(); ++i)
    {
        StoreProductWithTexts* record = StoreProducts->get_Item(i);
        float price = 0.0f;
        // The first entry without an id, with an id already seen or with an unreadable price ends
        // the whole pass. The entries before it stay in the map, and those after it read as 0
        // through GetStorePriceValue.
        if (record == nullptr || record->ProductId == nullptr ||
            StorePriceValues->ContainsKey(record->ProductId) ||
            !TryParsePrice(record->PriceText, &price))
        {
            GameLog::LogError(String::New(
                ("StoreManager: store product price values stop at entry " + std::to_string(i))
                    .c_str()));
            return;
        }
        // The fraction is cut off: 4.99 is kept as 4.
        StorePriceValues->Add(record->ProductId, int32_t(price));
    }
}

int32_t StoreManager::GetStorePriceValue(String* id)
{
    int32_t value = 0;
    if (id != nullptr && StorePriceValues != nullptr)
        StorePriceValues->TryGetValue(id, value);
    return value;
}

// Sorts the records of Products back into the asset's lists by class, so that the asset shows what
// was merged in. The records themselves are shared, not cloned. ExtraProducts is not rebuilt; its
// records were copied into Products at loading and land in the list of their class.
void StoreManager::RebuildCatalogueLists()
{
    GameLog::Log("StoreManager: rebuilding the catalogue lists");
    if (!Live(Catalogue) || Products == nullptr)
        return;
    Catalogue->Products = New<ProductList>();
    Catalogue->ExtendedProducts = New<ExtendedRecordList>();
    Catalogue->SimpleProducts = New<SimpleRecordList>();
    Catalogue->StoreProducts = New<StoreRecordList>();
    for (auto entry : *Products)
    {
        StoreProductRecord* record = entry.value;
        // Tested before the classes, and the cast is unchecked, so get_IsSpecial may be true only
        // for a StoreProductWithTexts.
        if (record->get_IsSpecial())
            Catalogue->StoreProducts->Add(static_cast<StoreProductWithTexts*>(record));
        else if (auto* extended = As<StoreProductWithCodes>(record))
            Catalogue->ExtendedProducts->Add(extended);
        else if (auto* simple = As<SimpleProductRecord>(record))
            Catalogue->SimpleProducts->Add(simple);
        else
            Catalogue->Products->Add(record);
    }
}

void StoreManager::MergeCatalogueJson(JsonNode* document)
{
    // A null map means the manager has not been initialised, so the asset's products are loaded
    // first and the document is laid over them.
    if (Products == nullptr)
        Initialise();
    if (JsonNode::IsMissing(document))
    {
        GameLog::Log("StoreManager: no catalogue document to merge");
        return;
    }
    struct Section
    {
        const char* key;
        StoreProductRecord* (*read)(JsonNode*);
    };
    // Pairs each array of the document with the reader for its record class. The two lambdas only
    // adapt the return type, since a function pointer that returns a derived class does not
    // convert to one that returns the base.
    static const Section kSections[] = {
        {kJsonProductsKey, &StoreProductRecord::FromJson},
        {kJsonExtendedProductsKey,
         [](JsonNode* node) -> StoreProductRecord*
         { return StoreProductWithCodes::FromJson(node); }},
        {kJsonMoreProductsKey, &StoreProductRecord::FromJson},
        {kJsonStoreProductsKey,
         [](JsonNode* node) -> StoreProductRecord*
         { return StoreProductWithTexts::FromJson(node); }},
    };
    for (const Section& section : kSections)
    {
        JsonNode* list = (*document)[section.key];
        // The sections stand alone: one that is absent or not an array is logged and passed over,
        // and the next is still read.
        if (JsonNode::IsMissing(list) || list->get_AsArrayNode() == nullptr)
        {
            StoreLog(std::string("StoreManager: the catalogue document has no ") + section.key);
            continue;
        }
        // A node that its reader turns into null is skipped. Otherwise AddProduct decides, so a
        // known id is replaced and a new one added.
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (StoreProductRecord* record = section.read(list->get_Item(i)))
                AddProduct(record);
        if (list->get_Count() > 0)
            RebuildCatalogueLists();
    }
}

// Null when the catalogue is missing or empty, but an empty list when no product has the kind, so
// callers have to allow for both.
ProductList* StoreManager::GetProductsOfKind(ProductKind kind)
{
    if (Products == nullptr || Products->get_Count() == 0)
        return nullptr;
    auto* list = New<ProductList>();
    for (auto entry : *Products)
        if (entry.value != nullptr && entry.value->Kind == kind)
            list->Add(entry.value);
    return list;
}

// Unlike GetProductsOfKind, this gives an empty list when there is no catalogue. A product needs
// its own eligible flag and an open level, and since IsUnlocked refuses ids outside
// kRewardProductIds, a flag alone is not enough.
ProductList* StoreManager::GetRewardProducts()
{
    auto* list = New<ProductList>();
    if (Products == nullptr)
        return list;
    for (auto entry : *Products)
        if (entry.value != nullptr && entry.value->get_RewardEligible() && IsUnlocked(entry.value))
            list->Add(entry.value);
    return list;
}

StoreProductRecord* StoreManager::FindOfferBundle()
{
    ProductList* bundles = GetProductsOfKind(ProductKind::Kind5);
    String* data = String::New(kOfferBundleData);
    // Equals is called on the constant text, so a bundle whose ThirdText is null just does not
    // match. The first match in the map's order is returned.
    for (int32_t i = 0; bundles != nullptr && i < bundles->get_Count(); ++i)
        if (data->Equals(bundles->get_Item(i)->ThirdText))
            return bundles->get_Item(i);
    return nullptr;
}

// Searches by the store's id, which is what the service's product infos and transactions carry,
// not by the catalogue's ProductId. OnPurchaseSucceeded uses the result to get from one to the
// other.
StoreProductWithTexts* StoreManager::FindStoreProduct(String* storeId)
{
    for (int32_t i = 0;
         storeId != nullptr && StoreProducts != nullptr && i < StoreProducts->get_Count(); ++i)
        if (StoreProductWithTexts* record = StoreProducts->get_Item(i);
            record != nullptr && storeId->Equals(record->get_StoreId()))
            return record;
    return nullptr;
}

bool StoreManager::IsAffordable(StoreProductRecord* record)
{
    float price = 0.0f;
    if (record == nullptr || !TryParsePrice(record->PriceText, &price))
        return false;
    PlayerSaveRecord* save = Deref(ProgressManager::get_Instance())->GetSaveRecord();
    // A price equal to the balance is affordable: 100 coins buy a price of 100 but not one of
    // 100.5.
    return price <= float(Deref(save)->get_Coins());
}

bool StoreManager::IsUnlocked(StoreProductRecord* record)
{
    if (record == nullptr || record->ProductId == nullptr)
        return false;
    const int32_t level = Deref(ProgressManager::get_Instance())->GetLastResultLevel();
    const std::string id = record->ProductId->ToUTF8();
    // With the entry 15, a last result level of 15 is still locked and 16 is open. The entry -2
    // opens from level -1 on. An id that is not in the table stays locked.
    for (int32_t i = 0; i < kRewardProductCount; ++i)
        if (id == kRewardProductIds[i])
            return kRewardUnlockLevels[i] < -1 ? level >= -1 : level > kRewardUnlockLevels[i];
    return false;
}

void StoreManager::Purchase(String* productId, bool callerFlag, bool reportFlag)
{
    StoreLog("StoreManager: purchase of " + StoreText(productId));
    StoreProductRecord* record = GetProduct(productId);
    // An unknown id or a purchase still under way ends here without an event, so a second tap
    // cannot start a second purchase.
    if (record == nullptr || PurchaseInProgress)
        return;
    // Comes before the branches, so that the analytics know the product before a purchase report
    // can follow. callerFlag goes there and, for a coin purchase, on to PurchaseFinished.
    ServiceRegistry::StoreReports::BeginPurchase(record, callerFlag, reportFlag);
    PurchaseInProgress = true;
    if (record->get_IsSpecial())
    {
        GameLog::Log("StoreManager: buying through the store");
        // Nothing is granted here. The goods follow when the service raises its success event, and
        // the callback passed along only writes to the log.
        Deref(Service)->Purchase(
            static_cast<StoreProductWithTexts*>(record), 1,
            StoreResultHandler::Bind<&StoreManager::OnServicePurchaseDone>(this));
        return;
    }
    if (IsAffordable(record))
    {
        // The goods are granted and the coins taken before FinishPurchase, so its listeners
        // already see the new balance.
        GrantProduct(record, true);
        FinishPurchase(productId, callerFlag, PaymentKind::Coins);
        return;
    }
    // The wanted id goes into the preferences before the screen for too few coins is brought up.
    PlayerPrefs::SetString(String::New(kPendingPurchaseKey), productId);
    ScreenBase* current = Deref(UIRoot::get_Instance())->get_CurrentScreen();
    if (!Live(current))
    {
        ScreenBase::ShowForOrientation(ScreenKind(kTooFewCoinsPortraitScreen),
                                       ScreenKind(kTooFewCoinsLandscapeScreen), false);
        return;
    }
    current->Hide();
    // The next screen has to wait for this one to leave, so showing it is left to the exit
    // callback. Without a live current screen there is nothing to wait for, and it is shown
    // directly above.
    current->nextExitCallback =
        AnimatedBehaviourCallback::Bind<&StoreManager::OnScreenHiddenForPurchase>(this);
}

void StoreManager::OnScreenHiddenForPurchase(AnimatedBehaviour* screen)
{
    if (Live(screen))
        screen->get_gameObject()->SetActive(false);
    // A scripting exception from the unlocking is logged and goes no further; otherwise the old
    // screen would be gone and the new one would not be shown.
    try
    {
        Deref(GestureRouter::get_Instance())->Unlock();
    }
    catch (const ScriptingThrownException& thrown)
    {
        GameLog::LogException(thrown.GetException());
    }
    ScreenBase::ShowForOrientation(ScreenKind(kTooFewCoinsPortraitScreen),
                                   ScreenKind(kTooFewCoinsLandscapeScreen), false);
}

// Only logs the outcome. The work that follows a store purchase hangs on the service's events for
// success, cancellation and failure.
void StoreManager::OnServicePurchaseDone(bool success, String* error)
{
    StoreLog("StoreManager: store purchase done: " + std::string(success ? "true" : "false"));
    StoreLog(success ? "StoreManager: store purchase succeeded"
                     : "StoreManager: store purchase ended: " + StoreText(error));
}

// Hands out one product and, with charge set, takes its price in coins afterwards. Bundles call it
// again for their elements, so an element's own charge is taken inside its own call. A null
// record, as GetProduct gives for an unknown id in a bundle, grants nothing and does not stop the
// rest.
void StoreManager::GrantProduct(StoreProductRecord* record, bool charge)
{
    if (record == nullptr || record->ProductId == nullptr)
        return;
    float price = 0.0f;
    // Read before anything is handed out, so a product whose price cannot be read is not granted
    // at all. With charge off the text is not looked at, and price stays 0.
    if (charge && record->Kind != ProductKind::Kind0 && !TryParsePrice(record->PriceText, &price))
    {
        StoreLog("StoreManager: the price of " + StoreText(record->ProductId) + " cannot be read");
        return;
    }
    switch (record->Kind)
    {
        case ProductKind::Kind0:
            Deref(ProgressManager::get_Instance())->AddCoins(record->Quantity, true);
            // Returns past the charge at the end: coins are not paid for with coins, which is also
            // why this kind needs no readable price.
            return;
        case ProductKind::Kind1:
            Deref(LivesManager::get_Instance())->AddLives(record->Quantity);
            break;
        case ProductKind::Kind2:
        case ProductKind::Kind3:
            // ThirdText is the item's id here. The two product kinds differ only in the kind of
            // the owned item: Kind2 becomes Kind1, and Kind3 becomes Kind0.
            Deref(ProgressManager::get_Instance())
                ->AddItem(New<OwnedItemRecord>(record->ThirdText,
                                               record->Kind == ProductKind::Kind2
                                                   ? OwnedItemKind::Kind1
                                                   : OwnedItemKind::Kind0,
                                               record->Quantity));
            break;
        case ProductKind::Kind5:
        {
            const bool free = record->HasMarker();
            for (int32_t i = 0; record->Texts != nullptr && i < record->Texts->get_Count(); ++i)
            {
                // A bundle with the marker grants its elements without charge, and clearing charge
                // in the loop also keeps the bundle's own price from being taken at the end.
                GrantProduct(GetProduct(record->Texts->get_Item(i)), charge && !free);
                if (free)
                    charge = false;
            }
            break;
        }
        case ProductKind::Kind7:
            // The elements are charged as the bundle is, so that a store
            // purchase charges no element either.
            for (int32_t i = 0; record->Texts != nullptr && i < record->Texts->get_Count(); ++i)
            {
                StoreProductRecord* element = GetProduct(record->Texts->get_Item(i));
                // Only items of these two kinds are granted from such a bundle; coins, lives and
                // nested bundles in its list are passed over.
                if (element != nullptr &&
                    (element->Kind == ProductKind::Kind2 || element->Kind == ProductKind::Kind3))
                    GrantProduct(element, charge);
            }
            break;
        default:
            break;
    }
    // Whole coins only, rounded down: a price of 99.5 takes 99.
    if (charge)
        Deref(ProgressManager::get_Instance())->RemoveCoins(int32_t(std::floor(price)), true);
}

void StoreManager::FinishPurchase(String* productId, bool callerFlag, PaymentKind payment)
{
    StoreLog("StoreManager: purchase finished " + StoreText(productId));
    // A coin purchase is reported at once. A store purchase is reported later, in
    // OnPurchaseReported, when the answer to its purchase report is in.
    if (payment == PaymentKind::Coins)
        ServiceRegistry::StoreReports::ReportPurchase(false);
    // Cleared before the event, so that a listener can start the next purchase from inside its
    // handler.
    PurchaseInProgress = false;
    if (PurchaseFinished != nullptr)
        PurchaseFinished->Invoke(productId, callerFlag, payment);
}

void StoreManager::RestorePurchases()
{
    Deref(Service)->RestorePurchases(nullptr);
}

// Finds the item a product stands for. The id is the text under idKey when ThirdText holds JSON,
// and the ProductId otherwise. An item the player already has is returned as the progress manager
// finds it; if there is none, a record is made from the product. A product of another kind gives
// null.
OwnedItemRecord* StoreManager::MakeItemRecord(StoreProductRecord* record, ProductKind kind,
                                              const char* idKey)
{
    if (record == nullptr || record->Kind != kind)
        return nullptr;
    String* itemId = record->ProductId;
    JsonNode* data = nullptr;
    // ThirdText may be plain text rather than JSON, so a parse error is an expected case here and
    // leaves the ProductId as the id.
    try
    {
        data = JsonNode::Parse(record->ThirdText);
    }
    catch (const ScriptingThrownException&)
    {
        data = nullptr;
    }
    if (!JsonNode::IsMissing(data))
    {
        itemId = JsonNode::ToPlainText((*data)[idKey]);
        // The data was read but has no id under the key, so there is nothing to look up among the
        // player's items.
        if (itemId == nullptr)
            return OwnedItemRecord::FromStoreEntry(record);
    }
    if (OwnedItemRecord* owned = Deref(ProgressManager::get_Instance())->FindItem(itemId))
        return owned;
    return OwnedItemRecord::FromStoreEntry(record);
}

OwnedItemRecord* StoreManager::MakeItemRecord2(StoreProductRecord* record)
{
    return MakeItemRecord(record, ProductKind::Kind2, kItemIdKey2);
}

OwnedItemRecord* StoreManager::MakeItemRecord3(StoreProductRecord* record)
{
    return MakeItemRecord(record, ProductKind::Kind3, kItemIdKey3);
}

// Only logs the list. The prices enter the catalogue through OnStoreProductsLoaded, the callback
// given with the request.
void StoreManager::OnProductsReceived(StoreProductInfoList* products)
{
    std::string line = "StoreManager: store products";
    for (int32_t i = 0; products != nullptr && i < products->get_Count(); ++i)
        line += " " + StoreText(products->get_Item(i)->ToString());
    StoreLog(line);
}

void StoreManager::OnProductsRequestFailed(String* error)
{
    StoreLog("StoreManager: store products request failed: " + StoreText(error));
}

void StoreManager::OnStoreProductsLoaded(StoreProductInfoList* products)
{
    if (products == nullptr)
        return;
    StoreLog("StoreManager: store prices of " + std::to_string(products->get_Count()) +
             " products");
    for (int32_t i = 0; i < products->get_Count(); ++i)
    {
        StoreProductInfo* info = products->get_Item(i);
        // An info that matches no known store product is skipped, and so is a null entry; the rest
        // of the list still counts.
        StoreProductWithTexts* record = info != nullptr ? FindStoreProduct(info->StoreId) : nullptr;
        if (record == nullptr)
            continue;
        record->PriceText = info->Price;
        record->FourthText = info->DisplayPrice;
        record->SecondText = info->Description;
        // Puts the updated record itself in place of the clone in Products, so from here on
        // GetProduct and FindStoreProduct return the same object for this product.
        ReplaceProduct(record);
    }
}

// Turns the store's id into the catalogue's product, grants it, saves, tells the listeners and
// only then sends the purchase report. A transaction for an unknown store id ends without a grant
// or an event.
void StoreManager::OnPurchaseSucceeded(StoreTransaction* transaction)
{
    if (transaction == nullptr)
        return;
    StoreProductWithTexts* storeRecord = FindStoreProduct(transaction->ProductId);
    if (storeRecord == nullptr)
        return;
    // Paid with real money: nothing is charged in coins, and what was granted
    // is stored at once.
    GrantProduct(GetProduct(storeRecord->ProductId), false);
    // Comes before FinishPurchase, so the goods are already saved when the listeners run.
    Deref(ProgressManager::get_Instance())->Save(true);
    FinishPurchase(storeRecord->ProductId, false, PaymentKind::Store);
    GameLog::Log("StoreManager: reporting the store purchase");
    Deref(WebRequestManager::get_Instance())->SendPurchaseReport(transaction, 0);
}

void StoreManager::OnPurchaseCancelled(String* error)
{
    StoreLog("StoreManager: purchase cancelled: " + StoreText(error));
    // Cleared first, as in FinishPurchase, so that a listener may try again straight away.
    PurchaseInProgress = false;
    if (PurchaseCancelled != nullptr)
        PurchaseCancelled->Invoke(error);
}

void StoreManager::OnPurchaseFailed(String* error)
{
    StoreLog("StoreManager: purchase failed: " + StoreText(error));
    PurchaseInProgress = false;
    if (PurchaseFailed != nullptr)
        PurchaseFailed->Invoke(error);
}

void StoreManager::OnRestoreFinished(bool, String* error)
{
    StoreLog("StoreManager: restore finished: " + StoreText(error));
    PurchaseInProgress = false;
    // The outcome is read from the error text, not from the unnamed flag: a text of length 0 is a
    // success, while a null text counts as a failure and is passed on as null.
    const bool succeeded = error != nullptr && error->get_Length() == 0;
    if (RestoreFinished != nullptr)
        RestoreFinished->Invoke(succeeded, succeeded ? String::New("") : error);
}

void StoreManager::OnPurchaseReported(StoreTransaction* transaction, bool accepted)
{
    StoreLog("StoreManager: purchase report of " +
             StoreText(transaction != nullptr ? transaction->ProductId : nullptr) +
             (accepted ? " accepted" : " refused"));
    // ReportPurchase takes the opposite sense, so an accepted purchase is passed as false, the
    // same value a coin purchase uses.
    ServiceRegistry::StoreReports::ReportPurchase(!accepted);
}

// Name serves both as the static field and as the ending of the two method names, so it has to
// match a field defined above. Combine and Remove return a new delegate and leave the old one
// unchanged, which is why the result is assigned back.
#define TAVIX_STORE_EVENT(Name, Handler)                                                           \
    void StoreManager::add_##Name(Handler* handler)                                                \
    {                                                                                              \
        Name = Handler::Combine(Name, handler);                                                    \
    }                                                                                              \
    void StoreManager::remove_##Name(Handler* handler)                                             \
    {                                                                                              \
        Name = Handler::Remove(Name, handler);                                                     \
    }
TAVIX_STORE_EVENT(PurchaseFinished, PurchaseFinishedHandler)
TAVIX_STORE_EVENT(PurchaseFailed, PurchaseEndedHandler)
TAVIX_STORE_EVENT(PurchaseCancelled, PurchaseEndedHandler)
TAVIX_STORE_EVENT(RestoreFinished, RestoreEndedHandler)
#undef TAVIX_STORE_EVENT
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreCatalogAsset, "Game.Data", "Game.Puzzle",
                                 "StoreCatalogAsset", STORE_CATALOG_ASSET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreManager, "Game.Data", "Game.Puzzle",
                                 "StoreManager", STORE_MANAGER_MEMBERS);
