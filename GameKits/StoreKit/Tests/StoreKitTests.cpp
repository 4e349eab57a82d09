// The store plug-in's stand-in over a JSON state: what each operation
// answers, in which order, and that answers wait for the next frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>

#include "GameKits/StoreKit/StoreKit.h"
#include "GameKits/StoreKit/StoreStateFile.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace StoreKitTests
{
using namespace Tavix::Store;
using System::String;

std::vector<std::string> g_Heard;

std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : "<null>";
}

// Writes every notification it hears into g_Heard.
class Listener : public System::Object
{
    TAVIX_MANAGED_CLASS(Listener, System::Object)

    void Products(StoreKitProductList* products)
    {
        std::string line = "products";
        for (int32_t i = 0; i < products->get_Count(); ++i)
        {
            StoreKitProduct* p = products->get_Item(i);
            line += " " + Text(p->productIdentifier) + "=" + Text(p->price) + "/" +
                    Text(p->formattedPrice) + "/" + Text(p->currencyCode);
        }
        g_Heard.push_back(line);
    }
    void ProductsFailed(String* error) { g_Heard.push_back("products failed " + Text(error)); }
    void Awaiting(StoreKitTransaction* t) { g_Heard.push_back("awaiting " + Describe(t)); }
    void Succeeded(StoreKitTransaction* t) { g_Heard.push_back("succeeded " + Describe(t)); }
    void Failed(String* error) { g_Heard.push_back("failed " + Text(error)); }
    void Cancelled(String* error) { g_Heard.push_back("cancelled " + Text(error)); }
    void Restored() { g_Heard.push_back("restore finished"); }
    void RestoreFailed(String* error) { g_Heard.push_back("restore failed " + Text(error)); }

    static std::string Describe(StoreKitTransaction* t)
    {
        return Text(t->productIdentifier) + " " + Text(t->transactionIdentifier) + " " +
               std::to_string(int32_t(t->transactionState)) + " " + std::to_string(t->quantity) +
               " " + Text(t->base64EncodedTransactionReceipt);
    }
};

namespace
{
using StringAction = System::ActionOf<String*>;

class StorePluginTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        StoreKit::Close();
        g_Heard.clear();
        auto* l = New<Listener>();
        StoreKit::add_ProductListReceived(StoreKitProductsHandler::Bind<&Listener::Products>(l));
        StoreKit::add_ProductListRequestFailed(StringAction::Bind<&Listener::ProductsFailed>(l));
        StoreKit::add_PurchaseAwaitingConfirmation(
            StoreKitTransactionHandler::Bind<&Listener::Awaiting>(l));
        StoreKit::add_PurchaseSucceeded(StoreKitTransactionHandler::Bind<&Listener::Succeeded>(l));
        StoreKit::add_PurchaseFailed(StringAction::Bind<&Listener::Failed>(l));
        StoreKit::add_PurchaseCancelled(StringAction::Bind<&Listener::Cancelled>(l));
        StoreKit::add_RestoreFinished(System::Action::Bind<&Listener::Restored>(l));
        StoreKit::add_RestoreFailed(StringAction::Bind<&Listener::RestoreFailed>(l));
    }
    void TearDown() override
    {
        StoreKit::Close();
        StoreKit::ProductListReceived = nullptr;
        StoreKit::ProductListRequestFailed = nullptr;
        StoreKit::PurchaseAwaitingConfirmation = StoreKit::PurchaseSucceeded = nullptr;
        StoreKit::PurchaseFailed = StoreKit::PurchaseCancelled = nullptr;
        StoreKit::RestoreFinished = nullptr;
        StoreKit::RestoreFailed = nullptr;
        if (TavixEngine::Object::op_Implicit(StoreKitDriver::Instance))
            TavixEngine::Object::DestroyImmediate(StoreKitDriver::Instance->get_gameObject());
        ScriptComponentTest::TearDown();
    }
    static void Load(const char* json)
    {
        String* reason = nullptr;
        ASSERT_TRUE(StoreKit::Load(String::New(json), reason)) << Text(reason);
    }
    static std::vector<std::string> Delivered()
    {
        StoreKit::DeliverAnswers();
        return std::exchange(g_Heard, {});
    }
    static System::ArrayOf<String*>* Ids(std::initializer_list<const char*> ids)
    {
        auto* array = System::ArrayOf<String*>::New(int32_t(ids.size()));
        int32_t i = 0;
        for (const char* id : ids)
            (*array)[i++] = String::New(id);
        return array;
    }
};

constexpr const char* kState =
    R"({"products": [{"id": "coins", "price": "0.99", "formattedPrice": "$0.99",)"
    R"( "currencyCode": "USD"}, {"id": "lives", "price": "1.99"}], "restored": ["lives", "gone"]})";

using Lines = std::vector<std::string>;

TEST_F(StorePluginTest, PurchasesAwaitThenSucceedAndEveryAnswerWaitsForTheNextFrame)
{
    Load(kState);
    StoreKit::RequestProductData(Ids({"lives", "unknown", "coins"}));
    StoreKit::PurchaseProduct(String::New("coins"), 2);
    EXPECT_EQ(g_Heard, Lines{});  // nothing inside the calls
    Frame();
    // "cm9..." is the receipt text "receipt coins TX1" in base64.
    EXPECT_EQ(std::exchange(g_Heard, {}),
              (Lines{"products lives=1.99/<null>/<null> coins=0.99/$0.99/USD",
                     "awaiting coins TX1 0 2 cmVjZWlwdCBjb2lucyBUWDE=",
                     "succeeded coins TX1 1 2 cmVjZWlwdCBjb2lucyBUWDE="}));
    StoreKit::RestoreCompletedTransactions();
    EXPECT_EQ(Delivered(),
              (Lines{"awaiting lives TX2 0 1 cmVjZWlwdCBsaXZlcyBUWDI=",
                     "succeeded lives TX2 3 1 cmVjZWlwdCBsaXZlcyBUWDI=", "restore finished"}));
    std::vector<std::string> calls;
    for (int32_t i = 0; i < StoreKit::get_Calls()->get_Count(); ++i)
        calls.push_back(Text(StoreKit::get_Calls()->get_Item(i)));
    EXPECT_EQ(calls, (Lines{"products lives unknown coins", "purchase coins 2", "restore"}));
}

TEST_F(StorePluginTest, TheStatesOutcomesAndAMissingStateEndInTheirNotifications)
{
    struct Case
    {
        const char* state;  // null: no state
        Lines heard;
    } cases[] = {
        {nullptr,
         {"products failed The store is not available", "failed The store is not available",
          "restore failed The store is not available"}},
        {R"({"products": [{"id": "coins"}], "purchase": "cancel", "restore": "offline",)"
         R"( "requestError": "no network"})",
         {"products failed no network", "cancelled cancel", "restore failed offline"}},
        {R"({"products": [{"id": "coins"}], "purchase": "declined"})",
         {"products coins=<null>/<null>/<null>", "failed declined", "restore finished"}},
        {R"({"products": []})",
         {"products", "failed Unknown product identifier: coins", "restore finished"}},
    };
    for (const Case& c : cases)
    {
        StoreKit::Close();
        if (c.state != nullptr)
            Load(c.state);
        StoreKit::RequestProductData(Ids({"coins"}));
        StoreKit::PurchaseProduct(String::New("coins"), 1);
        StoreKit::RestoreCompletedTransactions();
        EXPECT_EQ(Delivered(), c.heard) << (c.state != nullptr ? c.state : "no state");
    }
}

TEST_F(StorePluginTest, AStateThatIsNoObjectIsRefusedWithItsReason)
{
    for (const char* json : {"[1]", "{", R"({"products": 3})"})
    {
        String* reason = nullptr;
        EXPECT_FALSE(StoreKit::Load(String::New(json), reason)) << json;
        ASSERT_NE(reason, nullptr);
        EXPECT_NE(Text(reason).find("store state"), std::string::npos) << Text(reason);
    }
    String* reason = nullptr;
    EXPECT_FALSE(StoreKit::Open(String::New("/nonexistent/store.json"), reason));
    EXPECT_NE(reason, nullptr);
}
TEST_F(StorePluginTest, ThePlayersStateFileIsCheckedAtStartAndOpenedByTheFirstRequest)
{
    TestTempDirectory folder;
    struct Case
    {
        const char* text;  // null: no file
        const char* reason;
    } cases[] = {
        {nullptr, "cannot read "},
        {"[1]", ": the state is no JSON object"},
        {"{", ": "},
        {R"({"products": {}})", ": products has the wrong kind"},
        {R"({"purchase": 1})", ": purchase has the wrong kind"},
        {R"({"restored": "coins"})", ": restored has the wrong kind"},
        {kState, nullptr},
    };
    int32_t n = 0;
    for (const Case& c : cases)
    {
        const std::string path = folder / ("store" + std::to_string(n++) + ".json");
        if (c.text != nullptr)
            std::ofstream(path) << c.text;
        std::string reason;
        EXPECT_EQ(CheckStoreStateFile(path, reason), c.reason == nullptr) << path;
        if (c.reason != nullptr)
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        if (c.reason == nullptr)
        {
            SetStoreStateFile(path);
            StoreKit::PurchaseProduct(String::New("coins"), 1);
            SetStoreStateFile("");
            EXPECT_EQ(Delivered().size(), 2u);  // awaiting, succeeded
            EXPECT_EQ(Text(StoreKit::get_Calls()->get_Item(0)), "purchase coins 1");
        }
    }
}
}  // namespace
}  // namespace StoreKitTests

TAVIX_MANAGED_CLASS_REGISTRATION(StoreKitTests::Listener, "Tavix.Store.Tests", "StoreKitTests",
                                 "Listener", TAVIX_NO_MEMBERS);
