/*
 * Carries store requests from the game to StoreKit and brings the answers back as game events. A
 * request first stores its completion in a static field and then calls StoreKit. While the adapter
 * is enabled, StoreKit's notifications reach its On methods, which log them, copy plug-in records
 * into game-owned objects and call the matching Raise method. For product lists and purchases the
 * Raise method invokes the pending completion first and the instance event second. Download
 * notices end in the log.
 */
#include "Game/Services/StoreService.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "GameKits/StoreKit/StoreKit.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;

// The numbers in braces are indexes into the array that ToString fills, so the two must change
// together. Index 4 is the currency code, not the symbol.
const char* const kProductInfoFormat =
    "StoreProductInfo [store id {0}, title {1}, price {2}, description {3}, currency {4}]";

using System::String;
using Tavix::Store::StoreKit;
using Tavix::Store::StoreKitTransaction;

namespace
{
// The value is optional: with null, Concat adds nothing and the text is logged alone.
void AdapterLog(const char* text, String* value = nullptr)
{
    GameLog::Log(String::Concat(String::New(text), value));
}
}  // namespace

// Copies the values out, so the game's listeners hold an object of their own type and need no
// plug-in header.
void StoreTransaction::ctor(StoreKitTransaction* transaction)
{
    ProductId = transaction->productIdentifier;
    TransactionId = transaction->transactionIdentifier;
    Receipt = transaction->base64EncodedTransactionReceipt;
    Quantity = transaction->quantity;
    // A plain cast with no range check: 1 becomes Purchased, and a number outside 0 to 3 would be
    // carried through unchanged.
    State = TransactionState(transaction->transactionState);
    DownloadCount = transaction->downloadCount;
}

void StoreProductInfo::ctor(Tavix::Store::StoreKitProduct* product)
{
    // The list is made before the source is looked at, so a product without download lengths ends
    // with an empty list and not a null one.
    DownloadSizes = New<DownloadSizeList>();
    StoreId = product->productIdentifier;
    Title = product->title;
    Description = product->description;
    Price = product->price;
    // Price takes the plug-in's plain price, while this field and FormattedPrice both take the
    // formatted one.
    DisplayPrice = product->formattedPrice;
    CurrencyText = product->currencySymbol;
    CurrencyCodeText = product->currencyCode;
    FormattedPrice = product->formattedPrice;
    CountryText = product->countryCode;
    DownloadVersion = product->downloadContentVersion;
    Downloadable = product->downloadable;
    // The null test stands in the loop condition ahead of get_Count, so a missing list gives no
    // rounds. Sizes keep the plug-in's order.
    for (int32_t i = 0; product->downloadContentLengths != nullptr &&
                        i < product->downloadContentLengths->get_Count();
         ++i)
        DownloadSizes->Add(product->downloadContentLengths->get_Item(i));
}

String* StoreProductInfo::ToString()
{
    // Five slots for the five placeholders. A product with id pack, title Pack, price 1.99,
    // description Gems and code EUR gives "StoreProductInfo [store id pack, title Pack, price
    // 1.99, description Gems, currency EUR]".
    auto* args = System::ArrayOf<System::Object*>::New(5);
    (*args)[0] = StoreId;
    (*args)[1] = Title;
    (*args)[2] = Price;
    (*args)[3] = Description;
    (*args)[4] = CurrencyCodeText;
    return TavixEngine::ApiString::Format(String::New(kProductInfoFormat), args);
}

// Statics belong to no single service: a request made through one instance replaces the completion
// that another instance stored.
StoreProductsHandler* StoreService::PendingProductsCompletion = nullptr;
StoreResultHandler* StoreService::PendingPurchaseCompletion = nullptr;
StoreTextHandler* StoreService::PendingRestoreCompletion = nullptr;

void StoreService::RaiseReceiptRefreshed(bool success, String* error)
{
    // An event field is null while nobody listens, hence the test before this Invoke and the
    // others below.
    if (ReceiptRefreshed != nullptr)
        ReceiptRefreshed->Invoke(success, error);
}

void StoreService::RaiseTransactionUpdated(StoreTransaction* transaction)
{
    if (TransactionUpdated != nullptr)
        TransactionUpdated->Invoke(transaction);
}

void StoreService::RaisePurchaseAwaitingConfirmation(StoreTransaction* transaction)
{
    if (PurchaseAwaitingConfirmation != nullptr)
        PurchaseAwaitingConfirmation->Invoke(transaction);
}

void StoreService::RaisePurchaseSucceeded(StoreTransaction* transaction)
{
    // The completion tells the caller of Purchase just that it worked, with null for the error.
    // The transaction itself goes to the event's listeners.
    if (PendingPurchaseCompletion != nullptr)
        PendingPurchaseCompletion->Invoke(true, nullptr);
    if (PurchaseSucceeded != nullptr)
        PurchaseSucceeded->Invoke(transaction);
}

void StoreService::RaisePurchaseCancelled(String* error)
{
    // Purchase callers get the same (false, error) for a cancelled and a failed purchase. Code
    // that must tell the two apart has to listen to the events.
    if (PendingPurchaseCompletion != nullptr)
        PendingPurchaseCompletion->Invoke(false, error);
    if (PurchaseCancelled != nullptr)
        PurchaseCancelled->Invoke(error);
}

void StoreService::RaisePurchaseFailed(String* error)
{
    if (PendingPurchaseCompletion != nullptr)
        PendingPurchaseCompletion->Invoke(false, error);
    if (PurchaseFailed != nullptr)
        PurchaseFailed->Invoke(error);
}

void StoreService::RaiseProductsReceived(StoreProductInfoList* products)
{
    // The completion and the event receive the same list object, so a change made by the first is
    // seen by the second.
    if (PendingProductsCompletion != nullptr)
        PendingProductsCompletion->Invoke(products);
    if (ProductsReceived != nullptr)
        ProductsReceived->Invoke(products);
}

void StoreService::RaiseProductsRequestFailed(String* error)
{
    // The completion's signature has no room for an error, so null stands for failure here and the
    // text goes to the event alone.
    if (PendingProductsCompletion != nullptr)
        PendingProductsCompletion->Invoke(nullptr);
    if (ProductsRequestFailed != nullptr)
        ProductsRequestFailed->Invoke(error);
}

void StoreService::RaiseRestoreFinished(bool success, String* error)
{
    if (RestoreFinished != nullptr)
        RestoreFinished->Invoke(success, error);
}

void StoreService::RaiseSpareEvent()
{
    if (SpareEvent != nullptr)
        SpareEvent->Invoke();
}

System::ArrayOf<String*>* StoreService::StoreIdsOf(StoreRecordList* records)
{
    // The array is sized from the list up front, so ids and records share their indexes. Deref
    // checks the list once, and the loop then uses the pointer directly. An empty list gives an
    // empty array.
    auto* ids = System::ArrayOf<String*>::New(Deref(records)->get_Count());
    for (int32_t i = 0; i < records->get_Count(); ++i)
        (*ids)[i] = Deref(records->get_Item(i))->get_StoreId();
    return ids;
}

void StoreEventAdapter::RequestProducts(StoreRecordList* records, StoreProductsHandler* completion)
{
    // Stored before the request goes out, so that an answer finds this completion in place even if
    // it comes during the call.
    PendingProductsCompletion = completion;
    GameLog::Log("StoreEventAdapter: requesting the store's products");
    if (records == nullptr)
        return;
    StoreKit::RequestProductData(StoreIdsOf(records));
}

void StoreEventAdapter::Purchase(StoreProductWithTexts* record, int32_t,
                                 StoreResultHandler* completion)
{
    // The two completions exclude each other: starting a purchase drops a waiting restore, and
    // RestorePurchases drops a waiting purchase.
    PendingPurchaseCompletion = completion;
    PendingRestoreCompletion = nullptr;
    // The quantity parameter is left unnamed and one item is asked for, so a caller passing 5
    // still buys one.
    StoreKit::PurchaseProduct(Deref(record)->get_StoreId(), 1);
}

void StoreEventAdapter::RestorePurchases(StoreTextHandler* completion)
{
    // With this cleared, a PurchaseSucceeded notification that arrives after the restore began
    // raises the event without calling the completion of an earlier purchase.
    PendingPurchaseCompletion = nullptr;
    PendingRestoreCompletion = completion;
    StoreKit::RestoreCompletedTransactions();
}

// The twelve handlers, named once for adding and removing.
#define TAVIX_STORE_ADAPTER_HANDLERS(X)                                                            \
    X(ReceiptRefreshSucceeded, System::Action)                                                     \
    X(ReceiptRefreshFailed, StoreTextHandler)                                                      \
    X(ProductListReceived, Tavix::Store::StoreKitProductsHandler)                                  \
    X(ProductListRequestFailed, StoreTextHandler)                                                  \
    X(TransactionUpdated, Tavix::Store::StoreKitTransactionHandler)                                \
    X(PurchaseAwaitingConfirmation, Tavix::Store::StoreKitTransactionHandler)                      \
    X(PurchaseSucceeded, Tavix::Store::StoreKitTransactionHandler)                                 \
    X(PurchaseFailed, StoreTextHandler)                                                            \
    X(PurchaseCancelled, StoreTextHandler)                                                         \
    X(RestoreFinished, System::Action)                                                             \
    X(RestoreFailed, StoreTextHandler)                                                             \
    X(DownloadsUpdated, Tavix::Store::StoreKitDownloadsHandler)

void StoreEventAdapter::OnEnable()
{
// Pastes the row's name into both the StoreKit call and the handler. The row (PurchaseFailed,
// StoreTextHandler) becomes StoreKit::add_PurchaseFailed with a StoreTextHandler bound to
// OnPurchaseFailed on this object.
#define TAVIX_ADD_HANDLER(Name, Handler)                                                           \
    StoreKit::add_##Name(Handler::Bind<&StoreEventAdapter::On##Name>(this));
    TAVIX_STORE_ADAPTER_HANDLERS(TAVIX_ADD_HANDLER)
#undef TAVIX_ADD_HANDLER
}

void StoreEventAdapter::OnDisable()
{
// Binds a new delegate for the same method and object, and removal relies on it matching the one
// added in OnEnable. Using one handler list for both keeps the additions and removals in step.
#define TAVIX_REMOVE_HANDLER(Name, Handler)                                                        \
    StoreKit::remove_##Name(Handler::Bind<&StoreEventAdapter::On##Name>(this));
    TAVIX_STORE_ADAPTER_HANDLERS(TAVIX_REMOVE_HANDLER)
#undef TAVIX_REMOVE_HANDLER
}

void StoreEventAdapter::OnReceiptRefreshSucceeded()
{
    GameLog::Log("StoreEventAdapter: receipt refreshed");
    // Success passes an empty string as the error, not null, so listeners receive a string object
    // either way the adapter reports success.
    RaiseReceiptRefreshed(true, String::New(""));
}

void StoreEventAdapter::OnReceiptRefreshFailed(String* error)
{
    AdapterLog("StoreEventAdapter: receipt refresh failed: ", error);
    RaiseReceiptRefreshed(false, error);
}

void StoreEventAdapter::OnProductListReceived(StoreKitProductList* products)
{
    // A null list ends the notification without a completion call or an event. An empty list goes
    // on and is delivered as a list with no entries.
    if (products == nullptr)
        return;
    GameLog::Log(String::New(
        ("StoreEventAdapter: products received: " + std::to_string(products->get_Count()))
            .c_str()));
    // Plug-in products are converted in order, so index i of the new list matches index i of the
    // plug-in's list.
    auto* infos = New<StoreProductInfoList>();
    for (int32_t i = 0; i < products->get_Count(); ++i)
        infos->Add(New<StoreProductInfo>(products->get_Item(i)));
    RaiseProductsReceived(infos);
}

void StoreEventAdapter::OnProductListRequestFailed(String* error)
{
    AdapterLog("StoreEventAdapter: products request failed: ", error);
    RaiseProductsRequestFailed(error);
}

void StoreEventAdapter::OnTransactionUpdated(StoreKitTransaction* transaction)
{
    GameLog::Log("StoreEventAdapter: transaction updated");
    // The notification is logged even when its transaction is null, but then no event is raised.
    if (transaction != nullptr)
        RaiseTransactionUpdated(New<StoreTransaction>(transaction));
}

void StoreEventAdapter::OnPurchaseAwaitingConfirmation(StoreKitTransaction* transaction)
{
    GameLog::Log("StoreEventAdapter: purchase awaiting confirmation");
    if (transaction != nullptr)
        RaisePurchaseAwaitingConfirmation(New<StoreTransaction>(transaction));
}

void StoreEventAdapter::OnPurchaseSucceeded(StoreKitTransaction* transaction)
{
    GameLog::Log("StoreEventAdapter: purchase succeeded");
    // The null test guards the completion as well as the event, because both are called inside
    // RaisePurchaseSucceeded.
    if (transaction != nullptr)
        RaisePurchaseSucceeded(New<StoreTransaction>(transaction));
}

void StoreEventAdapter::OnPurchaseFailed(String* error)
{
    AdapterLog("StoreEventAdapter: purchase failed: ", error);
    RaisePurchaseFailed(error);
}

void StoreEventAdapter::OnPurchaseCancelled(String* error)
{
    AdapterLog("StoreEventAdapter: purchase cancelled: ", error);
    RaisePurchaseCancelled(error);
}

void StoreEventAdapter::OnRestoreFinished()
{
    GameLog::Log("StoreEventAdapter: restore finished");
    RaiseRestoreFinished(true, String::New(""));
}

void StoreEventAdapter::OnRestoreFailed(String* error)
{
    AdapterLog("StoreEventAdapter: restore failed: ", error);
    // Cleared before the event, so a listener that starts a new restore from its handler does not
    // have its fresh completion wiped afterwards.
    PendingRestoreCompletion = nullptr;
    RaiseRestoreFinished(false, error);
}

void StoreEventAdapter::OnDownloadsUpdated(StoreKitDownloadList* downloads)
{
    // A null list gives no rounds and null entries are skipped. The content identifier is all that
    // is read from a download.
    for (int32_t i = 0; downloads != nullptr && i < downloads->get_Count(); ++i)
        if (Tavix::Store::StoreKitDownload* download = downloads->get_Item(i))
            AdapterLog("StoreEventAdapter: download ", download->contentIdentifier);
}

// Stands inside the namespace, which lets the enum be named without a qualifier.
TAVIX_MANAGED_ENUM_METADATA(TransactionState, "Game.Data", "Game.Puzzle", "TransactionState");
}  // namespace Game::Services

// The registrations stand at global scope and so name their classes in full. Each takes the member
// macro that the class body also uses, which keeps declaration and registration on one list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreTransaction, "Game.Data", "Game.Puzzle",
                                 "StoreTransaction", STORE_TRANSACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreProductInfo, "Game.Data", "Game.Puzzle",
                                 "StoreProductInfo", STORE_PRODUCT_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreTransactionHandler, "Game.Data",
                                 "Game.Puzzle", "StoreTransactionHandler",
                                 STORE_TRANSACTION_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreResultHandler, "Game.Data", "Game.Puzzle",
                                 "StoreResultHandler", STORE_RESULT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreProductsHandler, "Game.Data", "Game.Puzzle",
                                 "StoreProductsHandler", STORE_PRODUCTS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreService, "Game.Data", "Game.Puzzle",
                                 "StoreService", STORE_SERVICE_MEMBERS);

// The adapter's list holds its own methods alone. The fields and the three store operations are
// registered with StoreService above.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::StoreEventAdapter, "Game.Data", "Game.Puzzle",
                                 "StoreEventAdapter", STORE_EVENT_ADAPTER_MEMBERS);
