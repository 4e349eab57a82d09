/*
 * Simulates a store from a JSON state object and answers through static events instead of return
 * values. An operation first records its call, which may also open the player's state file, then
 * reads the state and queues one or more answers. The driver's Update hands the queue to
 * DeliverAnswers, where each answer raises the event that matches its kind. State, queue, call
 * record and transaction counter are static and shared by these steps; Close resets the four
 * together but leaves the event handlers subscribed. Without a loaded state the operations still
 * answer, with a failure text.
 */
#include "GameKits/StoreKit/StoreKit.h"

#include <fstream>
#include <sstream>
#include <string>

#include "GameKits/KitJson/KitJson.h"
#include "GameKits/StoreKit/StoreStateFile.h"
#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemText.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Tavix::Store
{
const char* const kStoreNotAvailableText = "The store is not available";
// The requested identifier is appended, so buying an unlisted "sword" fails with "Unknown product
// identifier: sword".
const char* const kUnknownProductText = "Unknown product identifier: ";
const char* const kStoreKitDriverName = "Store Kit";

using System::String;
using Tavix::Json::JsonDictionary;
using Tavix::Json::JsonList;

namespace
{
// Keys looked up at the top level of the state object. All are optional: a state without them
// loads, knows no products and restores nothing.
constexpr const char* kProductsKey = "products";
constexpr const char* kRequestErrorKey = "requestError";
constexpr const char* kPurchaseKey = "purchase";
constexpr const char* kRestoreKey = "restore";
constexpr const char* kRestoredKey = "restored";
constexpr const char* kOkOutcome = "ok";
constexpr const char* kCancelOutcome = "cancel";
constexpr const char* kReceiptPrefix = "receipt ";

// What a queued answer raises.
enum class AnswerKind : int32_t
{
    Products,
    ProductsFailed,
    Awaiting,
    Succeeded,
    Failed,
    Cancelled,
    RestoreFinished,
    RestoreFailed,
};
}  // namespace

// Kind decides which of the other fields is used: Transaction for Awaiting and Succeeded, Products
// for Products, Text for the failed and cancelled kinds, and none for RestoreFinished. A new kind
// needs its field filled where it is queued and a case in Run.
#define STORE_KIT_ANSWER_MEMBERS(X)                                                                \
    X(Field, int32_t, Kind, kScriptingFieldPrivate)                                                \
    X(Field, StoreKitTransaction*, Transaction, kScriptingFieldPrivate)                            \
    X(Field, String*, Text, kScriptingFieldPrivate)                                                \
    X(Field, StoreKitProductList*, Products, kScriptingFieldPrivate)

// One answer, delivered by DeliverAnswers.
class StoreKitAnswer : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKitAnswer, System::Object)

    void Run();

    TAVIX_MANAGED_MEMBERS(STORE_KIT_ANSWER_MEMBERS)
};

// The kit's state, pending answers and calls.
#define STORE_KIT_STATE_MEMBERS(X)                                                                 \
    X(StaticAt, "state", &Tavix::Store::StoreKitState::s_State, kScriptingFieldPrivate)            \
    X(StaticAt, "pending", &Tavix::Store::StoreKitState::s_Pending, kScriptingFieldPrivate)        \
    X(StaticAt, "calls", &Tavix::Store::StoreKitState::s_Calls, kScriptingFieldPrivate)

class StoreKitState : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreKitState, System::Object)

    static JsonDictionary* s_State;
    static System::Collections::Generic::List<StoreKitAnswer*>* s_Pending;
    static TextList* s_Calls;
    // Counts the transactions made since the last Close and supplies their TX numbers. It is a
    // plain number, and the member list above names only the three object references.
    static int32_t s_Transactions;

    TAVIX_MANAGED_MEMBERS(STORE_KIT_STATE_MEMBERS)
};

JsonDictionary* StoreKitState::s_State = nullptr;
System::Collections::Generic::List<StoreKitAnswer*>* StoreKitState::s_Pending = nullptr;
TextList* StoreKitState::s_Calls = nullptr;
int32_t StoreKitState::s_Transactions = 0;

namespace
{
// Accepts a null object so lookups can be chained without checks. Null therefore means no object,
// no such key or a null value, and callers treat these alike.
System::Object* Member(JsonDictionary* object, const char* key)
{
    System::Object* value = nullptr;
    if (object != nullptr)
        object->TryGetValue(String::New(key), value);
    return value;
}

// A value of another kind reads as missing, so a price written as the number 5 gives null while
// "5" gives the text.
String* TextMember(JsonDictionary* object, const char* key)
{
    return As<String>(Member(object, key));
}

// The state's outcome text under the key; "ok" when it names none.
std::string Outcome(const char* key)
{
    // A missing or non-text outcome counts as success, so a state has to name only the outcomes
    // that should differ.
    String* outcome = TextMember(StoreKitState::s_State, key);
    return outcome != nullptr ? outcome->ToUTF8() : kOkOutcome;
}

// The player's state file, opened by the first operation that finds no state.
void OpenStateFile()
{
    // Stops when a state is loaded or no file was named. A file that failed to load leaves the
    // state null, so the next operation tries it again.
    if (StoreKitState::s_State != nullptr || GetStoreStateFile().empty())
        return;
    String* reason = nullptr;
    // Open goes through Close, which clears the calls and the pending answers. Both are kept here
    // and put back afterwards; otherwise calls recorded and answers queued before the file could
    // be opened would vanish.
    auto* calls = StoreKitState::s_Calls;
    auto* pending = StoreKitState::s_Pending;
    // The reason is not passed on; after a failure the caller finds no state and answers that the
    // store is not available.
    StoreKit::Open(String::New(GetStoreStateFile().c_str()), reason);
    StoreKitState::s_Calls = calls;
    StoreKitState::s_Pending = pending;
}

// Operations call this before they look at the state, because it is what opens the state file.
// Testing the state first would make the first operation fail even with a good file. The call is
// recorded whatever its outcome.
void Record(const std::string& call)
{
    OpenStateFile();
    if (StoreKitState::s_Calls == nullptr)
        StoreKitState::s_Calls = New<TextList>();
    StoreKitState::s_Calls->Add(String::New(call.c_str()));
}

// Returns the queued answer so that the caller can still attach a transaction or product list.
// That is in time because Run is reached only through DeliverAnswers, not from here.
StoreKitAnswer* Queue(AnswerKind kind, String* text = nullptr)
{
    if (StoreKitState::s_Pending == nullptr)
        StoreKitState::s_Pending = New<System::Collections::Generic::List<StoreKitAnswer*>>();
    auto* answer = New<StoreKitAnswer>();
    answer->Kind = int32_t(kind);
    answer->Text = text;
    StoreKitState::s_Pending->Add(answer);
    // Makes sure a driver exists to deliver the answer; without one it would stay in the queue
    // until someone called DeliverAnswers.
    StoreKitDriver::Get();
    return answer;
}

// Searches the list in order and builds a new product from the first entry whose id matches, so
// later duplicates are ignored. A null id, a missing list or no match gives null, and entries that
// are not objects or have no text id are skipped. Callers also use it as a plain test that a
// product exists.
StoreKitProduct* FindProduct(String* id)
{
    auto* products = As<JsonList>(Member(StoreKitState::s_State, kProductsKey));
    for (int32_t i = 0; id != nullptr && products != nullptr && i < products->get_Count(); ++i)
    {
        auto* entry = As<JsonDictionary>(products->get_Item(i));
        String* entryId = TextMember(entry, "id");
        if (entryId == nullptr || !entryId->Equals(id))
            continue;
        auto* product = New<StoreKitProduct>();
        product->productIdentifier = entryId;
        product->title = TextMember(entry, "title");
        product->description = TextMember(entry, "description");
        product->price = TextMember(entry, "price");
        product->formattedPrice = TextMember(entry, "formattedPrice");
        product->currencySymbol = TextMember(entry, "currencySymbol");
        product->currencyCode = TextMember(entry, "currencyCode");
        product->countryCode = TextMember(entry, "countryCode");
        // No downloads are described in the state, so the list is present but empty.
        product->downloadContentLengths = New<LengthList>();
        return product;
    }
    return nullptr;
}

// A bought or restored transaction: awaiting confirmation, then finished by
// the kit and succeeded.
void QueueTransaction(String* id, int32_t quantity, StoreKitTransactionState finalState)
{
    // The id must not be null, as its text goes into the receipt. Both callers ensure this by
    // first finding the product, which fails for a null id.
    auto* transaction = New<StoreKitTransaction>();
    transaction->productIdentifier = id;
    // The counter is raised before use, so the first transaction after Close is TX1.
    const std::string number = "TX" + std::to_string(++StoreKitState::s_Transactions);
    transaction->transactionIdentifier = String::New(number.c_str());
    // For the id "gem" and the first transaction the receipt is "receipt gem TX1", 15 bytes, which
    // become 20 Base64 characters.
    const std::string receipt = kReceiptPrefix + id->ToUTF8() + " " + number;
    auto* bytes = System::ArrayOf<uint8_t>::New(int32_t(receipt.size()));
    std::copy(receipt.begin(), receipt.end(), bytes->Data());
    transaction->base64EncodedTransactionReceipt = System::ConvertToBase64String(bytes);
    transaction->quantity = quantity;
    transaction->transactionState = StoreKitTransactionState::Purchasing;
    Queue(AnswerKind::Awaiting)->Transaction = transaction;
    // A second object carries the final state. Both answers are queued before either is delivered,
    // so changing the first object would show the awaiting handler a finished purchase.
    auto* finished = New<StoreKitTransaction>();
    finished->productIdentifier = transaction->productIdentifier;
    finished->transactionIdentifier = transaction->transactionIdentifier;
    finished->base64EncodedTransactionReceipt = transaction->base64EncodedTransactionReceipt;
    finished->quantity = quantity;
    finished->transactionState = finalState;
    Queue(AnswerKind::Succeeded)->Transaction = finished;
}
}  // namespace

void StoreKitAnswer::Run()
{
    // Raises the one event for the kind. An event nobody subscribed to is null, and its answer is
    // then dropped, not kept for a later subscriber.
    switch (AnswerKind(Kind))
    {
        case AnswerKind::Products:
            if (StoreKit::ProductListReceived != nullptr)
                StoreKit::ProductListReceived->Invoke(Products);
            break;
        case AnswerKind::ProductsFailed:
            if (StoreKit::ProductListRequestFailed != nullptr)
                StoreKit::ProductListRequestFailed->Invoke(Text);
            break;
        case AnswerKind::Awaiting:
            if (StoreKit::PurchaseAwaitingConfirmation != nullptr)
                StoreKit::PurchaseAwaitingConfirmation->Invoke(Transaction);
            break;
        case AnswerKind::Succeeded:
            if (StoreKit::PurchaseSucceeded != nullptr)
                StoreKit::PurchaseSucceeded->Invoke(Transaction);
            break;
        case AnswerKind::Failed:
            if (StoreKit::PurchaseFailed != nullptr)
                StoreKit::PurchaseFailed->Invoke(Text);
            break;
        case AnswerKind::Cancelled:
            if (StoreKit::PurchaseCancelled != nullptr)
                StoreKit::PurchaseCancelled->Invoke(Text);
            break;
        case AnswerKind::RestoreFinished:
            if (StoreKit::RestoreFinished != nullptr)
                StoreKit::RestoreFinished->Invoke();
            break;
        case AnswerKind::RestoreFailed:
            if (StoreKit::RestoreFailed != nullptr)
                StoreKit::RestoreFailed->Invoke(Text);
            break;
    }
}

bool StoreKit::Open(String* path, String*& reason)
{
    // Closing first means a failed open leaves no state, even if one was loaded before. A null
    // path becomes an empty one and fails as an unreadable file.
    Close();
    std::ifstream file(path != nullptr ? path->ToUTF8() : "", std::ios::binary);
    if (!file)
    {
        reason = String::New("the store state file cannot be read");
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // The size is passed along with the bytes, so the length does not depend on a terminating
    // zero. Load then does the parsing and checking.
    return Load(String::New(bytes.str().c_str(), bytes.str().size()), reason);
}

bool StoreKit::Load(String* json, String*& reason)
{
    // Repeated here because Load can be called without Open. The new state is stored only after
    // the last check, so each failure below leaves the kit without one.
    Close();
    reason = nullptr;
    System::Object* parsed = nullptr;
    String* error = nullptr;
    if (!Tavix::Json::KitJson::TryDeserialize(json, parsed, error))
    {
        reason = String::Concat(String::New("the store state is no JSON: "), error);
        return false;
    }
    auto* state = As<JsonDictionary>(parsed);
    if (state == nullptr)
    {
        reason = String::New("the store state is not a JSON object");
        return false;
    }
    // A missing list is accepted and only one of the wrong kind is refused. Other members are not
    // checked here; a wrong kind there reads as missing when it is used.
    if (Member(state, kProductsKey) != nullptr &&
        As<JsonList>(Member(state, kProductsKey)) == nullptr)
    {
        reason = String::New("the store state's products are not a list");
        return false;
    }
    StoreKitState::s_State = state;
    return true;
}

// Undelivered answers are dropped and numbering starts again at TX1. A batch that DeliverAnswers
// has already taken still runs to its end.
void StoreKit::Close()
{
    StoreKitState::s_State = nullptr;
    StoreKitState::s_Pending = nullptr;
    StoreKitState::s_Calls = nullptr;
    StoreKitState::s_Transactions = 0;
}

void StoreKit::RequestProductData(System::ArrayOf<String*>* productIdentifiers)
{
    // Asking for "a" and "b" is recorded as "products a b"; a null identifier adds only its
    // separating space.
    std::string call = "products";
    for (int32_t i = 0; productIdentifiers != nullptr && i < productIdentifiers->get_Length(); ++i)
        call +=
            " " + ((*productIdentifiers)[i] != nullptr ? (*productIdentifiers)[i]->ToUTF8() : "");
    Record(call);
    if (StoreKitState::s_State == nullptr)
    {
        Queue(AnswerKind::ProductsFailed, String::New(kStoreNotAvailableText));
        return;
    }
    // An error text in the state fails the whole request before any product is looked up.
    if (String* error = TextMember(StoreKitState::s_State, kRequestErrorKey))
    {
        Queue(AnswerKind::ProductsFailed, error);
        return;
    }
    // Unknown identifiers are left out without an error, so the list may be shorter than the
    // request or empty and is still a successful answer. An identifier asked for twice gives two
    // products.
    auto* products = New<StoreKitProductList>();
    for (int32_t i = 0; productIdentifiers != nullptr && i < productIdentifiers->get_Length(); ++i)
        if (StoreKitProduct* product = FindProduct((*productIdentifiers)[i]))
            products->Add(product);
    Queue(AnswerKind::Products)->Products = products;
}

void StoreKit::PurchaseProduct(String* productIdentifier, int32_t quantity)
{
    const std::string id = productIdentifier != nullptr ? productIdentifier->ToUTF8() : "";
    Record("purchase " + id + " " + std::to_string(quantity));
    if (StoreKitState::s_State == nullptr)
    {
        Queue(AnswerKind::Failed, String::New(kStoreNotAvailableText));
        return;
    }
    // Checked before the outcome, so an unknown product fails even when the state says purchases
    // succeed.
    if (FindProduct(productIdentifier) == nullptr)
    {
        Queue(AnswerKind::Failed, String::New((kUnknownProductText + id).c_str()));
        return;
    }
    // The text "ok" queues the two transaction answers and "cancel" a cancellation. Anything else
    // is itself the error text: a "purchase" of "Card declined" raises PurchaseFailed with those
    // words.
    const std::string outcome = Outcome(kPurchaseKey);
    if (outcome == kOkOutcome)
        QueueTransaction(productIdentifier, quantity, StoreKitTransactionState::Purchased);
    else if (outcome == kCancelOutcome)
        Queue(AnswerKind::Cancelled, String::New(outcome.c_str()));
    else
        Queue(AnswerKind::Failed, String::New(outcome.c_str()));
}

void StoreKit::RestoreCompletedTransactions()
{
    Record("restore");
    if (StoreKitState::s_State == nullptr)
    {
        Queue(AnswerKind::RestoreFailed, String::New(kStoreNotAvailableText));
        return;
    }
    const std::string outcome = Outcome(kRestoreKey);
    if (outcome != kOkOutcome)
    {
        Queue(AnswerKind::RestoreFailed, String::New(outcome.c_str()));
        return;
    }
    // Only listed texts that name a known product are restored, each with quantity 1; other
    // entries are passed over.
    auto* restored = As<JsonList>(Member(StoreKitState::s_State, kRestoredKey));
    for (int32_t i = 0; restored != nullptr && i < restored->get_Count(); ++i)
        if (auto* id = As<String>(restored->get_Item(i)); FindProduct(id) != nullptr)
            QueueTransaction(id, 1, StoreKitTransactionState::Restored);
    // Queued last, so handlers see the transactions before the end. Two restorable products give
    // five answers: awaiting and succeeded for each, then this one. With nothing to restore it is
    // the only answer.
    Queue(AnswerKind::RestoreFinished);
}

void StoreKit::DeliverAnswers()
{
    auto* due = StoreKitState::s_Pending;
    // The queue is detached before any handler runs. A handler that starts another purchase fills
    // a new list, delivered by the next call, so this loop cannot grow while it runs.
    StoreKitState::s_Pending = nullptr;
    for (int32_t i = 0; due != nullptr && i < due->get_Count(); ++i)
        due->get_Item(i)->Run();
}

// Gives the live list, not a copy, so later calls appear in it. After Close a new list takes over
// and one fetched earlier no longer grows.
TextList* StoreKit::get_Calls()
{
    if (StoreKitState::s_Calls == nullptr)
        StoreKitState::s_Calls = New<TextList>();
    return StoreKitState::s_Calls;
}

// Defines an event's static handler, null at first, with its add and remove methods. Combine and
// Remove return the delegate to keep, so their result has to be stored back.
#define TAVIX_STORE_KIT_EVENT(X, Name, Handler)                                                    \
    Handler* StoreKit::Name = nullptr;                                                             \
    void StoreKit::add_##Name(Handler* handler)                                                    \
    {                                                                                              \
        Name = Handler::Combine(Name, handler);                                                    \
    }                                                                                              \
    void StoreKit::remove_##Name(Handler* handler)                                                 \
    {                                                                                              \
        Name = Handler::Remove(Name, handler);                                                     \
    }
STORE_KIT_EVENTS(TAVIX_STORE_KIT_EVENT, )
#undef TAVIX_STORE_KIT_EVENT

StoreKitDriver* StoreKitDriver::Instance = nullptr;

// The driver holds no answers itself; they live in StoreKitState, so replacing the driver loses
// none.
void StoreKitDriver::Update()
{
    StoreKit::DeliverAnswers();
}

// Creates the driver on first use and again whenever the engine's own test says the stored
// instance is not usable.
StoreKitDriver* StoreKitDriver::Get()
{
    if (TavixEngine::Object::op_Implicit(Instance))
        return Instance;
    auto* host = New<TavixEngine::GameObject>(String::New(kStoreKitDriverName));
    // Keeps the host across scene loads, so answers queued before a scene change are still
    // delivered after it.
    TavixEngine::Object::DontDestroyOnLoad(host);
    Instance = host->AddComponent<StoreKitDriver>();
    return Instance;
}

TAVIX_MANAGED_ENUM_METADATA(StoreKitTransactionState, "Tavix.Store", "Tavix.Store",
                            "StoreKitTransactionState");
}  // namespace Tavix::Store

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitTransaction, "Tavix.Store", "Tavix.Store",
                                 "StoreKitTransaction", STORE_KIT_TRANSACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitProduct, "Tavix.Store", "Tavix.Store",
                                 "StoreKitProduct", STORE_KIT_PRODUCT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitDownload, "Tavix.Store", "Tavix.Store",
                                 "StoreKitDownload", STORE_KIT_DOWNLOAD_MEMBERS);

// The registered name is made from the type's own name, so the two cannot differ; the three
// handler types share one member list.
#define TAVIX_STORE_KIT_DELEGATE(Name)                                                             \
    TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::Name, "Tavix.Store", "Tavix.Store", #Name,      \
                                     STORE_KIT_HANDLER_MEMBERS);
TAVIX_STORE_KIT_DELEGATE(StoreKitTransactionHandler)
TAVIX_STORE_KIT_DELEGATE(StoreKitProductsHandler)
TAVIX_STORE_KIT_DELEGATE(StoreKitDownloadsHandler)
#undef TAVIX_STORE_KIT_DELEGATE

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitAnswer, "Tavix.Store", "Tavix.Store",
                                 "StoreKitAnswer", STORE_KIT_ANSWER_MEMBERS);

// Uses the same member macro as the class body, so a field added to that list reaches both places.
TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitState, "Tavix.Store", "Tavix.Store",
                                 "StoreKitState", STORE_KIT_STATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKit, "Tavix.Store", "Tavix.Store", "StoreKit",
                                 STORE_KIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Store::StoreKitDriver, "Tavix.Store", "Tavix.Store",
                                 "StoreKitDriver", STORE_KIT_DRIVER_MEMBERS);
