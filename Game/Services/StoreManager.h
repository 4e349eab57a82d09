#pragma once
// StoreManager: the game's store, one live instance kept across scene loads.
// It keeps the run-time catalogue (copies of the catalogue asset's product
// records, by product id), sells products for coins by itself and products
// for real money through the store service on a child object, grants what a
// product holds (coins, lives, items, bundles), reports every granted store
// purchase to the purchase server and tells the screens through its events.
//
// The product records' fields as the store reads them: ProductId is the id,
// PriceText the price, FourthText the display price, Quantity the amount,
// ThirdText the data (an item's id, or a bundle's marker), Texts a bundle's
// contents; ExcludedFlag marks the products the timed reward may hand out.
// A StoreProductWithTexts is sold through the store under its StoreId.
// Every price text is read one way: a comma is the decimal point, in the
// invariant culture, so that the check, the charge and the price values agree.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/StoreEvents.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Json
{
class JsonNode;
}  // namespace Game::Json

namespace Game::Data
{
class AnimatedBehaviour;
class OwnedItemRecord;
}  // namespace Game::Data

namespace Game::Services
{
class StoreProductInfo;
class StoreService;
class StoreTransaction;
using ProductMap =
    System::Collections::Generic::Dictionary<System::String*, Game::Data::StoreProductRecord*>;
using StoreRecordList = System::Collections::Generic::List<Game::Data::StoreProductWithTexts*>;
using ExtendedRecordList = System::Collections::Generic::List<Game::Data::StoreProductWithCodes*>;
using SimpleRecordList = System::Collections::Generic::List<Game::Data::SimpleProductRecord*>;
using PriceValueMap = System::Collections::Generic::Dictionary<System::String*, int32_t>;
using StoreProductInfoList = System::Collections::Generic::List<StoreProductInfo*>;

#define STORE_CATALOG_ASSET_MEMBERS(X)                                                             \
    X(Field, Game::Data::ProductList*, Products, kScriptingFieldPublic)                            \
    /* Typed, so that a stored catalogue keeps each record's own fields. */                        \
    X(Field, ExtendedRecordList*, ExtendedProducts, kScriptingFieldPublic)                         \
    X(Field, SimpleRecordList*, SimpleProducts, kScriptingFieldPublic)                             \
    X(Field, StoreRecordList*, StoreProducts, kScriptingFieldPublic)                               \
    X(Field, Game::Data::ProductList*, ExtraProducts, kScriptingFieldPublic)                       \
    X(Field, bool, Switch, kScriptingFieldPublic)

// The catalogue asset: five lists of product records and a switch.
class StoreCatalogAsset : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(StoreCatalogAsset, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(STORE_CATALOG_ASSET_MEMBERS)
};

// The manager's label; the catalogue asset's resource path; the store service
// object's name; the preference of a purchase that could not be paid; the
// data of the offer bundle; the catalogue document's four lists; the item id
// members of an item product's data; the ids of the twelve reward products.
extern const char* const kStoreManagerLabelText;
extern const char* const kStoreCatalogPath;
extern const char* const kStoreServiceObjectName;
extern const char* const kPendingPurchaseKey;
// The offer screen's carousel index at the moment of buying, and the
// catalogue id of the offer bundle (its data is kOfferBundleData).
extern const char* const kOfferChoiceKey;
extern const char* const kOfferProductId;
extern const char* const kOfferBundleData;
extern const char* const kJsonProductsKey;
extern const char* const kJsonExtendedProductsKey;
extern const char* const kJsonMoreProductsKey;
extern const char* const kJsonStoreProductsKey;
extern const char* const kItemIdKey2;
extern const char* const kItemIdKey3;
constexpr int32_t kRewardProductCount = 12;
extern const char* const kRewardProductIds[kRewardProductCount];
// The screens shown when a coin purchase cannot be paid, portrait and landscape.
constexpr int32_t kTooFewCoinsPortraitScreen = 9;
constexpr int32_t kTooFewCoinsLandscapeScreen = 10;

#define STORE_MANAGER_MEMBERS(X)                                                                   \
    X(Field, System::String*, Label, kScriptingFieldPublic)                                        \
    X(Field, bool, CatalogueSwitch, kScriptingFieldPublic)                                         \
    X(Field, ProductMap*, Products, kScriptingFieldPublic)                                         \
    X(Field, StoreRecordList*, StoreProducts, kScriptingFieldPublic)                               \
    X(Field, PriceValueMap*, StorePriceValues, kScriptingFieldPublic)                              \
    X(Field, StoreCatalogAsset*, Catalogue, kScriptingFieldPublic)                                 \
    X(Field, StoreService*, Service, kScriptingFieldPublic)                                        \
    X(Field, bool, PurchaseInProgress, kScriptingFieldPublic)                                      \
    X(Static, Game::Data::PurchaseFinishedHandler*, PurchaseFinished, kScriptingFieldPrivate)      \
    X(Static, Game::Data::PurchaseEndedHandler*, PurchaseFailed, kScriptingFieldPrivate)           \
    X(Static, Game::Data::PurchaseEndedHandler*, PurchaseCancelled, kScriptingFieldPrivate)        \
    X(Static, Game::Data::RestoreEndedHandler*, RestoreFinished, kScriptingFieldPrivate)           \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnDestroy, Initialise, LoadCatalogue, AddProduct, ReplaceProduct,            \
      TakeProduct, GetProduct, GetStoreProducts, BuildStorePriceValues, GetStorePriceValue,        \
      RebuildCatalogueLists, MergeCatalogueJson, GetProductsOfKind, GetRewardProducts,             \
      FindOfferBundle, FindStoreProduct, IsAffordable, IsUnlocked, SetPurchaseInProgress,          \
      Purchase, GrantProduct, FinishPurchase, RestorePurchases, MakeItemRecord2, MakeItemRecord3,  \
      OnProductsReceived, OnProductsRequestFailed, OnPurchaseSucceeded, OnPurchaseCancelled,       \
      OnPurchaseFailed, OnRestoreFinished, OnStoreProductsLoaded, OnPurchaseReported,              \
      OnServicePurchaseDone, OnScreenHiddenForPurchase)                                            \
    X(Events, PurchaseFinished, PurchaseFailed, PurchaseCancelled, RestoreFinished)

class StoreManager : public Game::Board::SingletonBehaviour<StoreManager>
{
    TAVIX_MANAGED_CLASS(StoreManager, Game::Board::SingletonBehaviour<StoreManager>)

    void ctor();
    void Awake() { Initialise(); }
    // The singleton's step, then the report and service handlers removed.
    void OnDestroy();
    // The dictionaries, the report handler, the catalogue and the service.
    virtual void Initialise();

    // The catalogue asset's records into the dictionary, then the store
    // products and their price values.
    void LoadCatalogue();
    // Stores a clone of the record (in place of the one of its id); null for a
    // null record, a missing catalogue or a record without an id.
    Game::Data::StoreProductRecord* AddProduct(Game::Data::StoreProductRecord* record);
    // The record itself in place of the stored one of its id; null when none is stored.
    Game::Data::StoreProductRecord* ReplaceProduct(Game::Data::StoreProductRecord* record);
    // Removes and returns the id's record (null when absent).
    Game::Data::StoreProductRecord* TakeProduct(System::String* id);
    // The stored record of the id, or null.
    Game::Data::StoreProductRecord* GetProduct(System::String* id);
    // A new list of the catalogue asset's store products; null without one.
    StoreRecordList* GetStoreProducts();
    // The integer part of each store product's price, by id; a repeated id
    // or a price that cannot be read ends the build there.
    void BuildStorePriceValues();
    int32_t GetStorePriceValue(System::String* id);
    // The asset's first four lists rebuilt from the dictionary by record class.
    void RebuildCatalogueLists();
    // Adds the products of a catalogue document's four lists.
    void MergeCatalogueJson(Game::Json::JsonNode* document);

    // A new list of the stored records of the kind, in catalogue order; null
    // when the catalogue is missing or empty.
    Game::Data::ProductList* GetProductsOfKind(Game::Data::ProductKind kind);
    // The reward products unlocked at the player's progress; empty when none.
    Game::Data::ProductList* GetRewardProducts();
    // The first bundle whose data is kOfferBundleData; null when none.
    Game::Data::StoreProductRecord* FindOfferBundle();
    // The first store product of the store id; null when none.
    Game::Data::StoreProductWithTexts* FindStoreProduct(System::String* storeId);
    // Whether the record's price is at most the player's coins.
    static bool IsAffordable(Game::Data::StoreProductRecord* record);
    // Whether a reward product is open at the player's last level.
    static bool IsUnlocked(Game::Data::StoreProductRecord* record);
    void SetPurchaseInProgress(bool value) { PurchaseInProgress = value; }
    // A price text as the store reads it: every ',' read as the decimal
    // point, then any number form; false (and 0) for a text that is none.
    static bool TryParsePrice(System::String* price, float* value);

    // Buys a catalogue product: nothing for an unknown id or while a purchase
    // is in progress; a store product through the service; else for coins,
    // or, with too few, the pending key and the too-few-coins screen.
    void Purchase(System::String* productId, bool callerFlag, bool reportFlag);
    // Grants what the record holds; with charge, takes its price in whole coins.
    void GrantProduct(Game::Data::StoreProductRecord* record, bool charge);
    // The purchase is over and granted: PurchaseFinished.
    void FinishPurchase(System::String* productId, bool callerFlag,
                        Game::Data::PaymentKind payment);
    void RestorePurchases();
    // The player's item that an item product stands for, or a new one.
    static Game::Data::OwnedItemRecord* MakeItemRecord2(Game::Data::StoreProductRecord* record);
    static Game::Data::OwnedItemRecord* MakeItemRecord3(Game::Data::StoreProductRecord* record);

    // The service's answers.
    void OnProductsReceived(StoreProductInfoList* products);
    void OnProductsRequestFailed(System::String* error);
    void OnPurchaseSucceeded(StoreTransaction* transaction);
    void OnPurchaseCancelled(System::String* error);
    void OnPurchaseFailed(System::String* error);
    void OnRestoreFinished(bool success, System::String* error);
    // The store's prices copied into the catalogue's store products.
    void OnStoreProductsLoaded(StoreProductInfoList* products);
    void OnPurchaseReported(StoreTransaction* transaction, bool accepted);
    // The store service's completion of a purchase: log lines only.
    void OnServicePurchaseDone(bool success, System::String* error);
    // The step that replaces a hidden screen's completion before the
    // too-few-coins screen shows.
    void OnScreenHiddenForPurchase(Game::Data::AnimatedBehaviour* screen);

    static void add_PurchaseFinished(Game::Data::PurchaseFinishedHandler* handler);
    static void remove_PurchaseFinished(Game::Data::PurchaseFinishedHandler* handler);
    static void add_PurchaseFailed(Game::Data::PurchaseEndedHandler* handler);
    static void remove_PurchaseFailed(Game::Data::PurchaseEndedHandler* handler);
    static void add_PurchaseCancelled(Game::Data::PurchaseEndedHandler* handler);
    static void remove_PurchaseCancelled(Game::Data::PurchaseEndedHandler* handler);
    static void add_RestoreFinished(Game::Data::RestoreEndedHandler* handler);
    static void remove_RestoreFinished(Game::Data::RestoreEndedHandler* handler);

    TAVIX_MANAGED_MEMBERS(STORE_MANAGER_MEMBERS)

private:
    void CreateService();
    // Adds (or, with add false, removes) the six service handlers.
    void SubscribeService(bool add);
    static Game::Data::OwnedItemRecord* MakeItemRecord(Game::Data::StoreProductRecord* record,
                                                       Game::Data::ProductKind kind,
                                                       const char* idKey);
};
}  // namespace Game::Services
