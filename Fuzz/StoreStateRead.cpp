// Store kit states as the kit loads them (the player's `--store` file), then a
// product request for every id the state names and one it does not, a
// purchase and a restore, answered on the next delivery. A refused state
// names its reason and leaves the store unavailable; a taken one answers the
// request with products that were asked for, each once at most, and no
// exception leaves the kit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Fuzz/FuzzSeeds.h"
#include "GameKits/KitJson/KitJson.h"
#include "GameKits/StoreKit/StoreKit.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
using namespace Tavix::Store;
using System::String;
using Tavix::Json::JsonDictionary;
using Tavix::Json::JsonList;

// Each input is loaded as the store's state, then requests are made and one long-lived listener
// checks what comes back. AskedIds, the listener and the entry point share these globals: the ids
// asked for, the number of product answers and the last failure text. They must be set up before
// the requests, since the handlers compare against them, and are judged only after DeliverAnswers.
// Load and Close bracket each input, while the script world and the listener are made once.
std::vector<std::string> g_Asked;
// Counts lists and failures alike, so a value of exactly 1 shows that the request was neither
// dropped nor answered twice.
int32_t g_ProductAnswers = 0;
std::string g_Failure;

// Keeps no state of its own: what its handlers learn goes into the globals, where the entry point
// can read it.
class StoreListener : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreListener, System::Object)

    void Products(StoreKitProductList* products)
    {
        ++g_ProductAnswers;
        // Repeated ids count separately in g_Asked, so a request for "a", "a" and the unknown id
        // allows up to three products.
        if (products == nullptr || size_t(products->get_Count()) > g_Asked.size())
            __builtin_trap();
        for (int32_t i = 0; i < products->get_Count(); ++i)
        {
            StoreKitProduct* product = products->get_Item(i);
            if (product == nullptr || product->productIdentifier == nullptr)
                __builtin_trap();
            // Compared as UTF-8, the form in which AskedIds stored the ids.
            const std::string id = product->productIdentifier->ToUTF8();
            bool asked = false;
            for (const std::string& one : g_Asked)
                asked = asked || one == id;
            if (!asked)
                __builtin_trap();
        }
    }
    void ProductsFailed(String* error)
    {
        ++g_ProductAnswers;
        g_Failure = error != nullptr ? error->ToUTF8() : "";
    }
    // Bound to both the awaiting-confirmation and the succeeded event, so either must carry a
    // product id.
    void Transaction(StoreKitTransaction* transaction)
    {
        if (transaction == nullptr || transaction->productIdentifier == nullptr)
            __builtin_trap();
    }
    // Purchase and restore outcomes are not judged; these handlers only give their events a
    // receiver.
    void Text(String*) {}
    void Done() {}
};

// Must run once only: nothing removes the handlers, and a second set would count each product
// answer twice and trip the check for one answer.
void Listen()
{
    using TextAction = System::ActionOf<String*>;
    auto* l = New<StoreListener>();
    StoreKit::add_ProductListReceived(StoreKitProductsHandler::Bind<&StoreListener::Products>(l));
    StoreKit::add_ProductListRequestFailed(TextAction::Bind<&StoreListener::ProductsFailed>(l));
    StoreKit::add_PurchaseAwaitingConfirmation(
        StoreKitTransactionHandler::Bind<&StoreListener::Transaction>(l));
    StoreKit::add_PurchaseSucceeded(
        StoreKitTransactionHandler::Bind<&StoreListener::Transaction>(l));
    StoreKit::add_PurchaseFailed(TextAction::Bind<&StoreListener::Text>(l));
    StoreKit::add_PurchaseCancelled(TextAction::Bind<&StoreListener::Text>(l));
    StoreKit::add_RestoreFinished(System::Action::Bind<&StoreListener::Done>(l));
    StoreKit::add_RestoreFailed(TextAction::Bind<&StoreListener::Text>(l));
}

// Gives null when the object is not a dictionary or lacks the key, so lookups can be nested
// without testing kinds in between.
System::Object* Member(System::Object* object, const char* key)
{
    System::Object* value = nullptr;
    if (auto* dictionary = As<JsonDictionary>(object))
        dictionary->TryGetValue(String::New(key), value);
    return value;
}

// The texts of the state's first products' "id" members, and one id none has.
System::ArrayOf<String*>* AskedIds(String* json)
{
    g_Asked.clear();
    System::Object* parsed = nullptr;
    String* error = nullptr;
    // Text that does not parse adds no ids. The limit of 8 counts ids found, not entries visited:
    // in [7, null, {"id": 5}, {"id": "b"}] the first three add nothing and "b" is still taken.
    if (Tavix::Json::KitJson::TryDeserialize(json, parsed, error))
        if (auto* products = As<JsonList>(Member(parsed, "products")))
            for (int32_t i = 0; i < products->get_Count() && g_Asked.size() < 8; ++i)
                if (auto* id = As<String>(Member(products->get_Item(i), "id")))
                    g_Asked.push_back(id->ToUTF8());
    // Added whatever the state holds, so the array is never empty and the entry point may take its
    // element 0.
    g_Asked.push_back("no such product");
    auto* ids = System::ArrayOf<String*>::New(int32_t(g_Asked.size()));
    // The length is passed along so that an id with a zero byte inside is not cut there.
    for (size_t i = 0; i < g_Asked.size(); ++i)
        (*ids)[int32_t(i)] = String::New(g_Asked[i].c_str(), int32_t(g_Asked[i].size()));
    return ids;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma operator builds the world before Listen creates an object in it, and the static
    // makes both happen on the first input only.
    static const bool listening = (BuildScriptWorld("Tavix.Store"), Listen(), true);
    (void)listening;
    // Fuzzer data has no closing zero, so the size must go with it.
    String* json = String::New(reinterpret_cast<const char*>(data), int32_t(size));
    String* reason = nullptr;
    const bool loaded = StoreKit::Load(json, reason);
    // Success and a reason exclude each other: a taken state leaves the reason null, a refused one
    // sets a text that is not empty.
    if (loaded != (reason == nullptr) || (reason != nullptr && reason->get_Length() == 0))
        __builtin_trap();
    // Reset for each input, or the previous one's answers would be counted again.
    g_ProductAnswers = 0;
    g_Failure.clear();
    try
    {
        System::ArrayOf<String*>* ids = AskedIds(json);
        StoreKit::RequestProductData(ids);
        // Buys the first id the state names, or the unknown one if it names none.
        StoreKit::PurchaseProduct((*ids)[0], 1);
        StoreKit::RestoreCompletedTransactions();
        StoreKit::DeliverAnswers();
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    // One answer to the request; a refused state leaves the store unavailable.
    if (g_ProductAnswers != 1 || (!loaded && g_Failure != kStoreNotAvailableText))
        __builtin_trap();
    // Reached after refused states as well as taken ones.
    StoreKit::Close();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    // The zero-bytes text is a string_view literal, which keeps its full length past the embedded
    // zero.
    static const FuzzTextSeed kSeeds[] = {
        {"products",
         R"({"products": [{"id": "coins", "price": "0.99", "formattedPrice": "$0.99",)"
         R"( "currencyCode": "USD"}, {"id": "lives", "price": "1.99"}], "restored": ["lives", "gone"]})"},
        {"duplicate-ids",
         R"({"products": [{"id": "a"}, {"id": "a", "title": 3}], "restored": ["a", "a"]})"},
        {"wrong-kinds",
         R"({"products": [7, null, {"id": 5}, {"id": "b", "price": [1]}], "purchase": 4, "restore": {}, "restored": "b"})"},
        {"products-not-list", R"({"products": {"id": "coins"}})"},
        {"request-error", R"({"requestError": "offline", "products": [{"id": "coins"}]})"},
        {"purchase-cancel",
         R"({"products": [{"id": "coins"}], "purchase": "cancel", "restore": "no network"})"},
        {"purchase-error", R"({"products": [{"id": "coins"}], "purchase": "card declined"})"},
        {"restored-not-strings",
         R"({"products": [{"id": "coins"}], "restored": [1, null, ["coins"], "coins"]})"},
        {"empty-object", "{}"},
        {"a-list", "[{\"id\": \"coins\"}]"},
        {"broken", R"({"products": [{"id": "coins"})"},
        {"zero-bytes", "{\"products\": [{\"id\": \"co\0ins\"}]}"sv},
        {"empty", ""},
    };
    return FuzzTextSeeds(kSeeds);
}

// No members are listed, as Listen binds the handlers by member pointer and not by name.
TAVIX_MANAGED_CLASS_REGISTRATION(StoreListener, "Fuzz.StoreStateRead", "Fuzz", "StoreListener",
                                 TAVIX_NO_MEMBERS);
