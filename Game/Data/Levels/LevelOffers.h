#pragma once
// Store products offered during a level. OfferTable, a content asset, lists
// the offers (ProductOffer) of level ranges; LevelOfferManager takes those of
// the current level, presents them one at a time through its index, starts the
// purchase of the presented one through the store manager and grants it when
// the store reports the purchase finished: a bundle grants each of its items,
// a limit extension adds moves and seconds to the running level, an in-level
// item is handed to the level product handler; then the record is saved and
// the purchase reported. Products with
// the timed mark are granted at most once per interval, counted from a local
// date and time kept in the player preferences.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/StoreEvents.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Data
{
class LevelOfferManager;
class ProductOffer;
using ProductOfferList = System::Collections::Generic::List<ProductOffer*>;

// The resource path of the offer table, the preferences of the last timed
// grant's time and of the offer flags, the flags' marker that keeps a timed
// first offer, and the stored time's format ("MM/dd/yyyy HH:mm:ss").
extern const char* const kOfferTablePath;
extern const char* const kLastGrantTimeKey;
extern const char* const kOfferFlagsKey;
extern const char* const kTimedOfferMarker;

#define PRODUCT_OFFER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, offerProductId, kScriptingFieldPublic)                               \
    X(Methods, Grant, GrantProduct, ApplyProduct, ApplyLimitExtension, ApplyLevelItem)

// The offer of one store product.
class ProductOffer : public System::Object
{
    TAVIX_MANAGED_CLASS(ProductOffer, System::Object)

    void Grant() { GrantProduct(offerProductId); }
    // The store's product: each item of a bundle granted in turn, any other
    // product applied by its kind; nothing for a product the store lacks.
    void GrantProduct(System::String* productId);
    void ApplyProduct(StoreProductRecord* product);
    // "moves,seconds" added to the running level's limit: the moves to a move
    // or step limit, the seconds to a time limit.
    void ApplyLimitExtension(StoreProductRecord* product);
    // An in-level item: applied to the running level, then recorded.
    void ApplyLevelItem(StoreProductRecord* product);

    TAVIX_MANAGED_MEMBERS(PRODUCT_OFFER_MEMBERS)
};

#define LEVEL_PRODUCT_HANDLER_MEMBERS(X) X(Methods, ApplyToLevel, RecordWithProgress)

// The products bought for the running level.
class LevelProductHandler : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelProductHandler, System::Object)

    // Nothing in the running level takes a product yet.
    static void ApplyToLevel(StoreProductRecord*) {}
    // The product kept with the progress as an owned item.
    static void RecordWithProgress(StoreProductRecord* product);

    TAVIX_MANAGED_MEMBERS(LEVEL_PRODUCT_HANDLER_MEMBERS)
};

#define OFFER_TABLE_ENTRY_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, firstLevel, kScriptingFieldPublic)                                           \
    X(Field, int32_t, lastLevel, kScriptingFieldPublic)                                            \
    X(Field, ProductOfferList*, offers, kScriptingFieldPublic)

class OfferTableEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(OfferTableEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(OFFER_TABLE_ENTRY_MEMBERS)
};

#define OFFER_TABLE_MEMBERS(X)                                                                     \
    X(Field, System::ArrayOf<OfferTableEntry*>*, entries, kScriptingFieldPublic)                   \
    X(Method, GetOffersForLevel)

class OfferTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(OfferTable, TavixEngine::ScriptableObject)

    // The offers of the first entry whose range (both ends included) holds
    // the level; the first entry's when none does; null without entries.
    ProductOfferList* GetOffersForLevel(int32_t level);

    TAVIX_MANAGED_MEMBERS(OFFER_TABLE_MEMBERS)
};

#define OFFER_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class OfferHandler final
    : public System::TypedDelegate<OfferHandler, void(LevelOfferManager*, ProductOffer*)>
{
    TAVIX_MANAGED_CLASS(OfferHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(OFFER_HANDLER_MEMBERS)
};

#define LEVEL_OFFER_MANAGER_MEMBERS(X)                                                             \
    X(Field, int32_t, offerLevel, kScriptingFieldPublic)                                           \
    X(Field, ProductOfferList*, levelOffers, kScriptingFieldPublic)                                \
    X(Field, Game::Data::OfferTable*, offerTable, kScriptingFieldPublic)                           \
    X(Field, System::String*, lastGrantTime, kScriptingFieldPublic)                                \
    X(Field, double, grantIntervalHours, kScriptingFieldPublic)                                    \
    X(Static, OfferHandler*, OfferPurchaseStarted, kScriptingFieldPrivate)                         \
    X(Static, OfferHandler*, OfferGranted, kScriptingFieldPrivate)                                 \
    X(Field, int32_t, offerIndex, kScriptingFieldPublic)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDestroy, Init, Refresh, Subscribe, Unsubscribe, get_OfferIndex,            \
      set_OfferIndex, GetCurrentOffer, BuyCurrentOffer, GetOffer, ClampIndex, BuyOffer,            \
      OnPurchaseFinished, OnPurchaseEnded, GrantOffer, IsIntervalElapsed, GetStoredTime,           \
      StoreTime, ReadStoredTime)

class LevelOfferManager : public Game::Board::SingletonBehaviour<LevelOfferManager>
{
    TAVIX_MANAGED_CLASS(LevelOfferManager, Game::Board::SingletonBehaviour<LevelOfferManager>)

    void ctor() { grantIntervalHours = 6.0; }

    // The engine's messages: set up and listen to the store; stop listening.
    void Start();
    void OnDestroy();

    // A level starts: the index back to 0, the table loaded, the stored time
    // read, the level's offers taken.
    void Init();
    void Refresh();
    void Subscribe();
    void Unsubscribe();

    int32_t get_OfferIndex() { return offerIndex; }
    void set_OfferIndex(int32_t value) { offerIndex = value; }
    ProductOffer* GetCurrentOffer() { return GetOffer(offerIndex); }
    ProductOffer* BuyCurrentOffer() { return BuyOffer(offerIndex); }
    ProductOffer* GetOffer(int32_t index);
    // 0 without offers; else the index held to 0 .. count - 1.
    int32_t ClampIndex(int32_t index);
    // Starts the purchase of the offer at the clamped index.
    ProductOffer* BuyOffer(int32_t index);
    // The store granted a purchase: the current offer, when it is the product's.
    void OnPurchaseFinished(System::String* productId, bool callerFlag, PaymentKind payment);
    // The store ended a purchase without it (failed or cancelled): nothing is granted.
    void OnPurchaseEnded(System::String* error);
    void GrantOffer(ProductOffer* offer);

    // Whether a timed product may be granted again: more than a day since the
    // stored time, or, when it lies on yesterday's day of the year, at least
    // grantIntervalHours.
    bool IsIntervalElapsed();
    // The stored time; the smallest date for a text that does not parse.
    System::DateTime GetStoredTime();
    void StoreTime(System::DateTime time);
    void ReadStoredTime();
    // The local time now (the clock tests set, when set).
    static System::DateTime Now();

    static void add_OfferPurchaseStarted(OfferHandler* handler);
    static void remove_OfferPurchaseStarted(OfferHandler* handler);
    static void add_OfferGranted(OfferHandler* handler);
    static void remove_OfferGranted(OfferHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_OFFER_MANAGER_MEMBERS)

    // Tests' clock: when set, Now answers it.
    static System::DateTime (*s_Clock)();
};
}  // namespace Game::Data
