#pragma once
// StoreManager: the game's store, one live instance kept across scene loads.
// So far its run-time catalogue (copies of the product records it is given,
// by product id), the queries the save record needs, and the start of a
// purchase: the request is kept for the store service, which answers later
// through FinishPurchase or the failure and cancel events.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/SystemDelegate.h"

namespace Game::Puzzle
{
using ProductList = System::Collections::Generic::List<StoreProductRecord*>;
using ProductMap = System::Collections::Generic::Dictionary<System::String*, StoreProductRecord*>;

// How a purchase was paid: real money through the store, or coins.
enum class PaymentKind : int32_t
{
    Store = 0,
    Coins = 1,
};
TAVIX_MANAGED_ENUM(PaymentKind);

// A finished purchase: the product id, the caller's flag and the payment.
class PurchaseFinishedHandler final
    : public System::TypedDelegate<PurchaseFinishedHandler,
                                   void(System::String*, bool, PaymentKind)>
{
    TAVIX_MANAGED_CLASS(PurchaseFinishedHandler, System::MulticastDelegate)
};

// A purchase that ended without one: the store's error text.
class PurchaseEndedHandler final
    : public System::TypedDelegate<PurchaseEndedHandler, void(System::String*)>
{
    TAVIX_MANAGED_CLASS(PurchaseEndedHandler, System::MulticastDelegate)
};

// The manager's label, set when it is made.
extern const char* const kStoreManagerLabelText;

class StoreManager : public SingletonBehaviour<StoreManager>
{
    TAVIX_MANAGED_CLASS(StoreManager, SingletonBehaviour<StoreManager>)

    void ctor();
    void Awake() { Initialise(); }
    virtual void Initialise();

    // Stores a clone of the record (in place of the one of its id); null for a
    // null record, a missing catalogue or a record without an id.
    StoreProductRecord* AddProduct(StoreProductRecord* record);
    // The stored record of the id, or null.
    StoreProductRecord* GetProduct(System::String* id);
    // A new list of the stored records of the kind, in catalogue order; null
    // when the catalogue is missing or empty.
    ProductList* GetProductsOfKind(ProductKind kind);
    // A price text as the store charges it: every ',' read as the decimal
    // point, then any number form; false (and 0) for a text that is none.
    static bool TryParsePrice(System::String* price, float* value);
    // Starts buying a catalogue product: nothing for an unknown id or while a
    // purchase is in progress; else the request is kept in RequestedProductId.
    void Purchase(System::String* productId, bool callerFlag, bool reportFlag);
    // The purchase is over and granted: PurchaseFinished.
    void FinishPurchase(System::String* productId, bool callerFlag, PaymentKind payment);
    // The store's answers that end a purchase without it.
    void OnPurchaseFailed(System::String* error);
    void OnPurchaseCancelled(System::String* error);
    void SetPurchaseInProgress(bool value) { PurchaseInProgress = value; }

    static void add_PurchaseFinished(PurchaseFinishedHandler* handler);
    static void remove_PurchaseFinished(PurchaseFinishedHandler* handler);
    static void add_PurchaseFailed(PurchaseEndedHandler* handler);
    static void remove_PurchaseFailed(PurchaseEndedHandler* handler);
    static void add_PurchaseCancelled(PurchaseEndedHandler* handler);
    static void remove_PurchaseCancelled(PurchaseEndedHandler* handler);

    System::String* Label;
    bool CatalogueSwitch;
    ProductMap* Products;
    bool PurchaseInProgress;
    System::String* RequestedProductId;

    static PurchaseFinishedHandler* PurchaseFinished;
    static PurchaseEndedHandler* PurchaseFailed;
    static PurchaseEndedHandler* PurchaseCancelled;
};
}  // namespace Game::Puzzle
