/*
 * Declares the store types so that other game code can request products, buy and listen without
 * including the plug-in's header. Each managed type keeps its members in an X macro that is
 * expanded in the class body and again in the registration in the source file, so a member is
 * added in one place. Callers work through the virtual operations of StoreService and subscribe
 * with the generated add_ and remove_ methods. Answers arrive through the adapter's On methods,
 * which pass to the Raise methods of the base class. Those depend on OnEnable having run.
 */
#pragma once
// The game's side of the store and purchase plug-in. StoreService states what
// the game asks of a store (products, a purchase, a restore) and raises the
// game's own store events; StoreEventAdapter, its one concrete kind, forwards
// the three operations to the plug-in and turns the plug-in's twelve
// notifications into those events. StoreTransaction and StoreProductInfo carry
// the plug-in's records in the game's own types. One pending completion of
// each operation is kept for all services and stays until it is replaced.

#include <cstdint>

#include "Game/Data/Records/StoreProductRecord.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::Store
{
// Forward declarations are enough because this header uses the plug-in's types just as pointers
// and list arguments. The source file includes the full definitions.
class StoreKitDownload;
class StoreKitProduct;
class StoreKitTransaction;
}  // namespace Tavix::Store

namespace Game::Services
{
// The store's transaction state number, as the plug-in reports it.
enum class TransactionState : int32_t
{
    // The values are fixed because the transaction's constructor casts the plug-in's number
    // straight to this type. Renumbering would silently change what a stored state means: 3 has to
    // stay Restored.
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
};
// The matching TAVIX_MANAGED_ENUM_METADATA line for this enum is in the source file.
TAVIX_MANAGED_ENUM(TransactionState);

// A Field row gives the type, the name and the access flag. These rows are the sole declaration of
// the fields, so renaming one here renames the member that the constructor fills.
#define STORE_TRANSACTION_MEMBERS(X)                                                               \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, System::String*, TransactionId, kScriptingFieldPublic)                                \
    X(Field, System::String*, Receipt, kScriptingFieldPublic) /* base64 */                         \
    X(Field, int32_t, Quantity, kScriptingFieldPublic)                                             \
    X(Field, TransactionState, State, kScriptingFieldPublic)                                       \
    X(Field, int32_t, DownloadCount, kScriptingFieldPublic)

// A snapshot taken when a notification arrives. The number fields are copies, so they do not
// follow later changes to the plug-in's transaction. The empty constructor allows one to be made
// without the plug-in.
class StoreTransaction : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreTransaction, System::Object)

    void ctor() {}
    // The six values of the plug-in's transaction.
    void ctor(Tavix::Store::StoreKitTransaction* transaction);

    TAVIX_MANAGED_MEMBERS(STORE_TRANSACTION_MEMBERS)
};

using DownloadSizeList = System::Collections::Generic::List<int64_t>;

// The text of a product info's ToString: the store id, title, price,
// description and currency code.
extern const char* const kProductInfoFormat;

// Three price texts sit side by side: Price is the plug-in's price text, while DisplayPrice and
// FormattedPrice hold its formatted one. CurrencyText is the symbol and CurrencyCodeText the code.
#define STORE_PRODUCT_INFO_MEMBERS(X)                                                              \
    X(Field, System::String*, StoreId, kScriptingFieldPublic)                                      \
    X(Field, System::String*, Title, kScriptingFieldPublic)                                        \
    X(Field, System::String*, Description, kScriptingFieldPublic)                                  \
    X(Field, System::String*, Price, kScriptingFieldPublic)                                        \
    X(Field, System::String*, DisplayPrice, kScriptingFieldPublic)                                 \
    X(Field, System::String*, CurrencyText, kScriptingFieldPublic)                                 \
    X(Field, System::String*, CurrencyCodeText, kScriptingFieldPublic)                             \
    X(Field, System::String*, FormattedPrice, kScriptingFieldPublic)                               \
    X(Field, System::String*, SpareText1, kScriptingFieldPublic) /* never set */                   \
    X(Field, System::String*, SpareText2, kScriptingFieldPublic) /* never set */                   \
    X(Field, System::String*, CountryText, kScriptingFieldPublic)                                  \
    X(Field, System::String*, DownloadVersion, kScriptingFieldPublic)                              \
    X(Field, bool, Downloadable, kScriptingFieldPublic)                                            \
    X(Field, DownloadSizeList*, DownloadSizes, kScriptingFieldPublic)

// Built by the adapter, one for each product in a received list. Its constructor needs a product
// that is not null, since it reads the fields without a test.
class StoreProductInfo : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreProductInfo, System::Object)

    // Every value of the plug-in's product; FormattedPrice repeats DisplayPrice.
    void ctor(Tavix::Store::StoreKitProduct* product);
    // Meant for reading by people: it leaves out the formatted price, the country and the download
    // fields.
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(STORE_PRODUCT_INFO_MEMBERS)
};

using StoreProductInfoList = System::Collections::Generic::List<StoreProductInfo*>;
using StoreRecordList = System::Collections::Generic::List<Game::Data::StoreProductWithTexts*>;

// A delegate has no fields of its own to list, so the rows give its type flags and its Invoke
// method.
#define STORE_TRANSACTION_HANDLER_MEMBERS(X)                                                       \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Passes itself as the first template argument, so Combine and Remove give back this same type and
// the result can be stored straight in an event field. The transaction handed to listeners is one
// that the adapter has already found not to be null.
class StoreTransactionHandler final
    : public System::TypedDelegate<StoreTransactionHandler, void(StoreTransaction*)>
{
    TAVIX_MANAGED_CLASS(StoreTransactionHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(STORE_TRANSACTION_HANDLER_MEMBERS)
};

// Same shape as the transaction handler's list; the signature is not stated here but in the
// TypedDelegate base.
#define STORE_RESULT_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A success flag and an error text: a receipt refresh, a restore, or the
// completion of a purchase.
class StoreResultHandler final
    : public System::TypedDelegate<StoreResultHandler, void(bool, System::String*)>
{
    TAVIX_MANAGED_CLASS(StoreResultHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(STORE_RESULT_HANDLER_MEMBERS)
};

#define STORE_PRODUCTS_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Used for the completion and for the ProductsReceived event, with one difference: a completion
// must be ready for a null list, which reports a failed request, while the adapter raises the
// event with a list it has just built.
class StoreProductsHandler final
    : public System::TypedDelegate<StoreProductsHandler, void(StoreProductInfoList*)>
{
    TAVIX_MANAGED_CLASS(StoreProductsHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(STORE_PRODUCTS_HANDLER_MEMBERS)
};

using StoreTextHandler = System::ActionOf<System::String*>;

// Field rows are the events, one set for each service instance. Static rows are shared by all
// instances and also need a definition in the source file. A virtual method of the class has to be
// named in the Methods row to be registered with it.
#define STORE_SERVICE_MEMBERS(X)                                                                   \
    X(Field, StoreResultHandler*, ReceiptRefreshed, kScriptingFieldPrivate)                        \
    X(Field, StoreTransactionHandler*, TransactionUpdated, kScriptingFieldPrivate)                 \
    X(Field, StoreTransactionHandler*, PurchaseAwaitingConfirmation, kScriptingFieldPrivate)       \
    X(Field, StoreTransactionHandler*, PurchaseSucceeded, kScriptingFieldPrivate)                  \
    X(Field, StoreTextHandler*, PurchaseCancelled, kScriptingFieldPrivate)                         \
    X(Field, StoreTextHandler*, PurchaseFailed, kScriptingFieldPrivate)                            \
    X(Field, StoreProductsHandler*, ProductsReceived, kScriptingFieldPrivate)                      \
    X(Field, StoreTextHandler*, ProductsRequestFailed, kScriptingFieldPrivate)                     \
    X(Field, StoreTextHandler*, SpareTextEvent, kScriptingFieldPrivate)                            \
    X(Field, StoreResultHandler*, RestoreFinished, kScriptingFieldPrivate)                         \
    X(Field, System::Action*, SpareEvent, kScriptingFieldPrivate)                                  \
    X(Static, StoreProductsHandler*, PendingProductsCompletion, kScriptingFieldPrivate)            \
    X(Static, StoreResultHandler*, PendingPurchaseCompletion, kScriptingFieldPrivate)              \
    X(Static, StoreTextHandler*, PendingRestoreCompletion, kScriptingFieldPrivate)                 \
    X(Methods, RequestProducts, Purchase, RestorePurchases, RaiseReceiptRefreshed,                 \
      RaiseTransactionUpdated, RaisePurchaseAwaitingConfirmation, RaisePurchaseSucceeded,          \
      RaisePurchaseCancelled, RaisePurchaseFailed, RaiseProductsReceived,                          \
      RaiseProductsRequestFailed, RaiseRestoreFinished, RaiseSpareEvent, StoreIdsOf)

// The base answers nothing by itself: with its empty operations a completion passed in is neither
// stored nor called. A subclass overrides them and reports back through the Raise methods, which
// hold all the logic for completions and events.
class StoreService : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StoreService, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order; the first three do nothing here.
    virtual void RequestProducts(StoreRecordList*, StoreProductsHandler*) {}
    // Parameters are the product record, the quantity and the completion, which receives a success
    // flag and an error text.
    virtual void Purchase(Game::Data::StoreProductWithTexts*, int32_t, StoreResultHandler*) {}
    virtual void RestorePurchases(StoreTextHandler*) {}
    // Raises its event and touches no completion, as do the next two methods, because no operation
    // of this class asks for a receipt refresh or a transaction update.
    virtual void RaiseReceiptRefreshed(bool success, System::String* error);
    virtual void RaiseTransactionUpdated(StoreTransaction* transaction);
    virtual void RaisePurchaseAwaitingConfirmation(StoreTransaction* transaction);
    // The pending purchase completion (true, null) when set, then PurchaseSucceeded.
    virtual void RaisePurchaseSucceeded(StoreTransaction* transaction);
    // The pending purchase completion (false, error) when set, then the event.
    virtual void RaisePurchaseCancelled(System::String* error);
    // Differs from RaisePurchaseCancelled just in the event raised, since the completion gets the
    // same arguments.
    virtual void RaisePurchaseFailed(System::String* error);
    // The pending products completion with the list (null for a failure), then the event.
    virtual void RaiseProductsReceived(StoreProductInfoList* products);
    // The error text reaches listeners of ProductsRequestFailed, while the completion learns of
    // the failure from its null list.
    virtual void RaiseProductsRequestFailed(System::String* error);
    // Both outcomes of a restore share this one event, so listeners must look at the flag before
    // they use the text.
    virtual void RaiseRestoreFinished(bool success, System::String* error);
    virtual void RaiseSpareEvent();
    // The records' store ids, in list order.
    virtual System::ArrayOf<System::String*>* StoreIdsOf(StoreRecordList* records);

// Follows .NET delegates: combining with a null field gives the new handler, adding a handler
// twice calls it twice, and removing the last one leaves null, which is what the Raise methods
// test for. The delegate type given must be the type of the field in the member list.
#define TAVIX_STORE_SERVICE_EVENT(Name, Handler)                                                   \
    void add_##Name(Handler* handler)                                                              \
    {                                                                                              \
        Name = Handler::Combine(Name, handler);                                                    \
    }                                                                                              \
    void remove_##Name(Handler* handler)                                                           \
    {                                                                                              \
        Name = Handler::Remove(Name, handler);                                                     \
    }
    // Produces add_ReceiptRefreshed and remove_ReceiptRefreshed. The fields are flagged private in
    // the member list, and these pairs are the way in for subscribers.
    TAVIX_STORE_SERVICE_EVENT(ReceiptRefreshed, StoreResultHandler)
    TAVIX_STORE_SERVICE_EVENT(TransactionUpdated, StoreTransactionHandler)
    TAVIX_STORE_SERVICE_EVENT(PurchaseAwaitingConfirmation, StoreTransactionHandler)
    TAVIX_STORE_SERVICE_EVENT(PurchaseSucceeded, StoreTransactionHandler)
    TAVIX_STORE_SERVICE_EVENT(PurchaseCancelled, StoreTextHandler)
    TAVIX_STORE_SERVICE_EVENT(PurchaseFailed, StoreTextHandler)
    TAVIX_STORE_SERVICE_EVENT(ProductsReceived, StoreProductsHandler)
    TAVIX_STORE_SERVICE_EVENT(ProductsRequestFailed, StoreTextHandler)
    TAVIX_STORE_SERVICE_EVENT(SpareTextEvent, StoreTextHandler)
    TAVIX_STORE_SERVICE_EVENT(RestoreFinished, StoreResultHandler)
    TAVIX_STORE_SERVICE_EVENT(SpareEvent, System::Action)

    TAVIX_MANAGED_MEMBERS(STORE_SERVICE_MEMBERS)
};

using StoreKitProductList = System::Collections::Generic::List<Tavix::Store::StoreKitProduct*>;
using StoreKitDownloadList = System::Collections::Generic::List<Tavix::Store::StoreKitDownload*>;

// Lists the methods this class introduces. The three overrides are left out, as the base class
// already lists them. Handler names must be On followed by the name used in the source file's
// handler macro.
#define STORE_EVENT_ADAPTER_MEMBERS(X)                                                             \
    X(Methods, OnEnable, OnDisable, OnReceiptRefreshSucceeded, OnReceiptRefreshFailed,             \
      OnProductListReceived, OnProductListRequestFailed, OnTransactionUpdated,                     \
      OnPurchaseAwaitingConfirmation, OnPurchaseSucceeded, OnPurchaseFailed, OnPurchaseCancelled,  \
      OnRestoreFinished, OnRestoreFailed, OnDownloadsUpdated)

// Adds no fields: the events it raises and the completions it stores are members of StoreService.
// An instance that is not enabled can still send a request, but its handlers are not attached to
// hear the answer.
class StoreEventAdapter : public StoreService
{
    TAVIX_MANAGED_CLASS(StoreEventAdapter, StoreService)

    void RequestProducts(StoreRecordList* records, StoreProductsHandler* completion) override;
    // Buys one of the record's store id, whatever the quantity.
    void Purchase(Game::Data::StoreProductWithTexts* record, int32_t quantity,
                  StoreResultHandler* completion) override;
    // Also drops the pending purchase completion, so that restored transactions are not reported
    // to the caller of an older purchase.
    void RestorePurchases(StoreTextHandler* completion) override;

    // The twelve plug-in handlers, added while enabled.
    void OnEnable();
    // Must undo precisely what OnEnable added. A handler left behind would keep StoreKit calling
    // into a disabled adapter, and enabling it again would attach a second one.
    void OnDisable();

    // Two plug-in notifications become one event: this one gives (true, empty text) and the next
    // gives (false, error).
    void OnReceiptRefreshSucceeded();
    void OnReceiptRefreshFailed(System::String* error);
    // Converts the whole list before raising anything, so receivers see a complete list.
    void OnProductListReceived(StoreKitProductList* products);
    void OnProductListRequestFailed(System::String* error);
    // For this and the next two handlers a null transaction leaves a log line and nothing else.
    void OnTransactionUpdated(Tavix::Store::StoreKitTransaction* transaction);
    void OnPurchaseAwaitingConfirmation(Tavix::Store::StoreKitTransaction* transaction);
    void OnPurchaseSucceeded(Tavix::Store::StoreKitTransaction* transaction);
    // One text serves three uses: the log, the pending completion and the PurchaseFailed event.
    void OnPurchaseFailed(System::String* error);
    void OnPurchaseCancelled(System::String* error);
    // Becomes RestoreFinished with (true, empty text).
    void OnRestoreFinished();
    // Clears the pending restore completion, then RestoreFinished (false, error).
    void OnRestoreFailed(System::String* error);
    // Writes content identifiers to the log. No StoreService event is raised for downloads.
    void OnDownloadsUpdated(StoreKitDownloadList* downloads);

    TAVIX_MANAGED_MEMBERS(STORE_EVENT_ADAPTER_MEMBERS)
};
}  // namespace Game::Services
