#pragma once
// The store and purchase plug-in: request product data, buy a product, and
// restore completed purchases, answered through twelve notifications. Our
// stand-in sells the products of a small JSON state (a file or a text, see
// README.md) and never reaches a network store. Every answer arrives on the
// main thread in a later frame, never inside the call that asked for it: a
// driver behaviour, made on first use, delivers the answers queued before its
// frame. A bought or restored transaction is reported awaiting confirmation,
// then finished by the kit itself and reported succeeded.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::Store
{
// The states a transaction passes through.
enum class StoreKitTransactionState : int32_t
{
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
};
TAVIX_MANAGED_ENUM(StoreKitTransactionState);

#define STORE_KIT_TRANSACTION_MEMBERS(X)                                                           \
    X(Field, System::String*, productIdentifier, kScriptingFieldPublic)                            \
    X(Field, System::String*, transactionIdentifier, kScriptingFieldPublic)                        \
    X(Field, System::String*, base64EncodedTransactionReceipt, kScriptingFieldPublic)              \
    X(Field, int32_t, quantity, kScriptingFieldPublic)                                             \
    X(Field, StoreKitTransactionState, transactionState, kScriptingFieldPublic)                    \
    X(Field, int32_t, downloadCount, kScriptingFieldPublic)

class StoreKitTransaction : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKitTransaction, System::Object)

    TAVIX_MANAGED_MEMBERS(STORE_KIT_TRANSACTION_MEMBERS)
};

using LengthList = System::Collections::Generic::List<int64_t>;

#define STORE_KIT_PRODUCT_MEMBERS(X)                                                               \
    X(Field, System::String*, productIdentifier, kScriptingFieldPublic)                            \
    X(Field, System::String*, title, kScriptingFieldPublic)                                        \
    X(Field, System::String*, description, kScriptingFieldPublic)                                  \
    X(Field, System::String*, price, kScriptingFieldPublic)                                        \
    X(Field, System::String*, formattedPrice, kScriptingFieldPublic)                               \
    X(Field, System::String*, currencySymbol, kScriptingFieldPublic)                               \
    X(Field, System::String*, currencyCode, kScriptingFieldPublic)                                 \
    X(Field, System::String*, countryCode, kScriptingFieldPublic)                                  \
    X(Field, System::String*, downloadContentVersion, kScriptingFieldPublic)                       \
    X(Field, bool, downloadable, kScriptingFieldPublic)                                            \
    X(Field, LengthList*, downloadContentLengths, kScriptingFieldPublic)

class StoreKitProduct : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKitProduct, System::Object)

    TAVIX_MANAGED_MEMBERS(STORE_KIT_PRODUCT_MEMBERS)
};

#define STORE_KIT_DOWNLOAD_MEMBERS(X)                                                              \
    X(Field, System::String*, contentIdentifier, kScriptingFieldPublic)                            \
    X(Field, float, progress, kScriptingFieldPublic)

class StoreKitDownload : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKitDownload, System::Object)

    TAVIX_MANAGED_MEMBERS(STORE_KIT_DOWNLOAD_MEMBERS)
};

using StoreKitProductList = System::Collections::Generic::List<StoreKitProduct*>;
using StoreKitDownloadList = System::Collections::Generic::List<StoreKitDownload*>;
using TextList = System::Collections::Generic::List<System::String*>;

// What each of the kit's delegate classes registers.
#define STORE_KIT_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class StoreKitTransactionHandler final
    : public System::TypedDelegate<StoreKitTransactionHandler, void(StoreKitTransaction*)>
{
    TAVIX_MANAGED_CLASS(StoreKitTransactionHandler, System::MulticastDelegate)
    TAVIX_MANAGED_MEMBERS(STORE_KIT_HANDLER_MEMBERS)
};
class StoreKitProductsHandler final
    : public System::TypedDelegate<StoreKitProductsHandler, void(StoreKitProductList*)>
{
    TAVIX_MANAGED_CLASS(StoreKitProductsHandler, System::MulticastDelegate)
    TAVIX_MANAGED_MEMBERS(STORE_KIT_HANDLER_MEMBERS)
};
class StoreKitDownloadsHandler final
    : public System::TypedDelegate<StoreKitDownloadsHandler, void(StoreKitDownloadList*)>
{
    TAVIX_MANAGED_CLASS(StoreKitDownloadsHandler, System::MulticastDelegate)
    TAVIX_MANAGED_MEMBERS(STORE_KIT_HANDLER_MEMBERS)
};

// The error texts of a store that has no state and of a product it does not sell.
extern const char* const kStoreNotAvailableText;
extern const char* const kUnknownProductText;

// The kit's events, each stored in a private static field of its name:
// E(X, name, handler class) for each.
#define STORE_KIT_EVENTS(E, X)                                                                     \
    E(X, ReceiptRefreshSucceeded, System::Action)                                                  \
    E(X, ReceiptRefreshFailed, System::ActionOf<System::String*>)                                  \
    E(X, ProductListReceived, StoreKitProductsHandler)                                             \
    E(X, ProductListRequestFailed, System::ActionOf<System::String*>)                              \
    E(X, TransactionUpdated, StoreKitTransactionHandler)                                           \
    E(X, PurchaseAwaitingConfirmation, StoreKitTransactionHandler)                                 \
    E(X, PurchaseSucceeded, StoreKitTransactionHandler)                                            \
    E(X, PurchaseFailed, System::ActionOf<System::String*>)                                        \
    E(X, PurchaseCancelled, System::ActionOf<System::String*>)                                     \
    E(X, RestoreFinished, System::Action)                                                          \
    E(X, RestoreFailed, System::ActionOf<System::String*>)                                         \
    E(X, DownloadsUpdated, StoreKitDownloadsHandler)
#define STORE_KIT_EVENT_FIELD(X, Name, Handler) X(Static, Handler*, Name, kScriptingFieldPrivate)

#define STORE_KIT_MEMBERS(X)                                                                       \
    X(Methods, RequestProductData, PurchaseProduct, RestoreCompletedTransactions)                  \
    STORE_KIT_EVENTS(STORE_KIT_EVENT_FIELD, X)

class StoreKit : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKit, System::Object)

    // Reads the state from a file or a text; false, with the reason, for one
    // that cannot be read or is no state (the kit keeps no state then).
    static bool Open(System::String* path, System::String*& reason);
    static bool Load(System::String* json, System::String*& reason);
    // Forgets the state, the pending answers and the calls.
    static void Close();

    // Answers the state's products of the identifiers, in the order asked
    // (identifiers it does not sell are left out), or its request error.
    static void RequestProductData(System::ArrayOf<System::String*>* productIdentifiers);
    // Ends as the state's purchase outcome says: "ok" (the default) buys,
    // "cancel" cancels, any other text fails with that text.
    static void PurchaseProduct(System::String* productIdentifier, int32_t quantity);
    // Reports each of the state's restored products, then the restore's end
    // ("ok", the default, finishes; any other text fails with it).
    static void RestoreCompletedTransactions();

    // Runs the answers queued so far; the driver does so every frame.
    static void DeliverAnswers();
    // Every operation called, oldest first: "products ID ...", "purchase ID
    // QUANTITY", "restore".
    static TextList* get_Calls();

#define TAVIX_STORE_KIT_EVENT(X, Name, Handler)                                                    \
    static void add_##Name(Handler* handler);                                                      \
    static void remove_##Name(Handler* handler);
    STORE_KIT_EVENTS(TAVIX_STORE_KIT_EVENT, )
#undef TAVIX_STORE_KIT_EVENT

    TAVIX_MANAGED_MEMBERS(STORE_KIT_MEMBERS)
};

#define STORE_KIT_DRIVER_MEMBERS(X)                                                                \
    X(Static, StoreKitDriver*, Instance, kScriptingFieldPrivate)                                   \
    X(Method, Update)

class StoreKitDriver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StoreKitDriver, TavixEngine::MonoBehaviour)

    void Update();
    static StoreKitDriver* Get();

    TAVIX_MANAGED_MEMBERS(STORE_KIT_DRIVER_MEMBERS)
};

// The name of the driver's game object.
extern const char* const kStoreKitDriverName;
}  // namespace Tavix::Store
