// The store service over the plug-in's stand-in: which completion and which
// event each plug-in answer reaches, and how the pending completions are set,
// kept and cleared.

#include <gtest/gtest.h>

#include <functional>

#include "Game/Services/Tests/StoreTestSupport.h"
#include "GameKits/StoreKit/StoreKit.h"

namespace DataTests
{
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using Lines = std::vector<std::string>;
using Tavix::Store::StoreKit;

// The two ids differ on purpose: the first is the catalogue's, the second the one by which the
// plug-in's state and answers name the product.
StoreProductWithTexts* StoreRecord(const char* id, const char* storeId)
{
    auto* record = New<StoreProductWithTexts>();
    record->ProductId = Str(id);
    record->FirstExtraText = Str(storeId);
    return record;
}

// Runs the service adapter alone, without a store manager. The probe hears its events, and also
// serves as the target of the completions that a test passes in.
class StoreServiceTest : public StoreScene
{
protected:
    void SetUp() override
    {
        StoreScene::SetUp();
        service = AddNew<StoreEventAdapter>("Store service");
        probe->Listen(service);
    }

public:
    // The members from here on are public because the step table's lambdas reach them through a
    // StoreServiceTest reference, which protected access would not allow from a derived test
    // class.
    StoreResultHandler* Completion()
    {
        return StoreResultHandler::Bind<&StoreEventProbe::Completion>(probe);
    }
    StoreProductsHandler* ProductsCompletion()
    {
        return StoreProductsHandler::Bind<&StoreEventProbe::Products>(probe);
    }
    StoreTextHandler* RestoreCompletion()
    {
        return StoreTextHandler::Bind<&StoreEventProbe::RestoreCompletion>(probe);
    }
    // Asks for three pieces so that a test can see what quantity arrives at the plug-in.
    void Buy(const char* storeId) { service->Purchase(StoreRecord("p", storeId), 3, Completion()); }

    StoreEventAdapter* service = nullptr;
};

// Left without its closing brace, so that each step can append its own outcome: either "}" alone
// or a further entry followed by the brace.
constexpr const char* kProducts =
    R"({"products": [{"id": "com.tavix.coins"}, {"id": "com.tavix.lives"}],)"
    R"( "restored": ["com.tavix.lives"])";

// The steps share one service and must run in this order, because a pending completion set by one
// step is still there in the next. Where a completion and an event are both due, the completion is
// heard first.
TEST_F(StoreServiceTest, EachAnswerReachesThePendingCompletionAndItsEvent)
{
    struct Step
    {
        const char* name;
        const char* outcomes;  // the rest of the plug-in's state
        // Takes the fixture as an argument, so the table can be built without capturing the test.
        std::function<void(StoreServiceTest&)> act;
        Lines heard;
    } steps[] = {
        {"a purchase that succeeds",
         "}",
         [](StoreServiceTest& t) { t.Buy("com.tavix.coins"); },
         {"completion true <null>", "succeeded com.tavix.coins TX1 1"}},
        {"a purchase that fails",
         R"(, "purchase": "declined"})",
         [](StoreServiceTest& t) { t.Buy("com.tavix.coins"); },
         {"completion false declined", "failed declined"}},
        {"a purchase the player cancels",
         R"(, "purchase": "cancel"})",
         [](StoreServiceTest& t) { t.Buy("com.tavix.coins"); },
         {"completion false cancel", "cancelled cancel"}},
        // No new purchase replaced the completion: a later success of another
        // transaction calls it again.
        {"a later success of another transaction",
         "}",
         [](StoreServiceTest&) { StoreKit::PurchaseProduct(Str("com.tavix.lives"), 1); },
         {"completion true <null>", "succeeded com.tavix.lives TX1 1"}},
        {"a product request",
         "}",
         [](StoreServiceTest& t)
         {
             auto* records = New<StoreRecordList>();
             // The plug-in's state does not list the second product, so the answer holds the first
             // one alone.
             records->Add(StoreRecord("coins", "com.tavix.coins"));
             records->Add(StoreRecord("gone", "com.tavix.gone"));
             t.service->RequestProducts(records, t.ProductsCompletion());
         },
         {"products com.tavix.coins", "products com.tavix.coins"}},
        {"a product request that fails",
         R"(, "requestError": "offline"})",
         [](StoreServiceTest& t)
         {
             // On failure the completion gets a null list and no reason; the reason "offline"
             // comes with the event.
             auto* records = New<StoreRecordList>();
             records->Add(StoreRecord("coins", "com.tavix.coins"));
             t.service->RequestProducts(records, t.ProductsCompletion());
         },
         {"products <null>", "request failed offline"}},
        // A restore clears the purchase completion and never calls its own.
        {"a restore",
         "}",
         [](StoreServiceTest& t) { t.service->RestorePurchases(t.RestoreCompletion()); },
         {"succeeded com.tavix.lives TX1 3", "restored true "}},
    };
    for (const Step& step : steps)
    {
        // The new state replaces the plug-in's products and outcomes but not the service's pending
        // completions, which are kept apart from it.
        StoreState((std::string(kProducts) + step.outcomes).c_str());
        step.act(*this);
        EXPECT_EQ(Delivered(), step.heard) << step.name;
    }
    // A successful restore leaves its own completion pending although it is not called, while the
    // purchase completion from the earlier steps is gone.
    EXPECT_NE(StoreService::PendingRestoreCompletion, nullptr);
    EXPECT_EQ(StoreService::PendingPurchaseCompletion, nullptr);

    // A failed restore forgets the restore completion; a purchase forgets it too.
    StoreState(R"({"restore": "no network"})");
    service->RestorePurchases(RestoreCompletion());
    EXPECT_EQ(Delivered(), (Lines{"restored false no network"}));
    EXPECT_EQ(StoreService::PendingRestoreCompletion, nullptr);
    // Set once more, since the failed restore has just cleared it. Otherwise the null check after
    // the purchase would prove nothing.
    service->RestorePurchases(RestoreCompletion());
    Buy("com.tavix.coins");
    EXPECT_EQ(StoreService::PendingRestoreCompletion, nullptr);
    EXPECT_NE(StoreService::PendingPurchaseCompletion, nullptr);
    // The quantity asked for is not passed on: one is bought.
    Tavix::Store::TextList* calls = StoreKit::get_Calls();
    // The last recorded call shows 1 although Buy asked for 3.
    EXPECT_EQ(Utf8(calls->get_Item(calls->get_Count() - 1)), "purchase com.tavix.coins 1");
    // Takes the answer to this last purchase out of the queue while the service and the probe
    // still exist.
    Delivered();
}

// Covers the answers that must have no effect, then the copying of a plug-in product into a
// product info.
TEST_F(StoreServiceTest, ADisabledServiceHearsNothingAndNullAnswersAreIgnored)
{
    StoreState((std::string(kProducts) + "}").c_str());
    // The purchase is made while the service is still on, and its answer waits in the queue.
    // Switching off before the delivery is what silences it.
    Buy("com.tavix.coins");
    service->set_enabled(false);
    // Switched off, the adapter hears none of the plug-in's answers: neither
    // the completion nor the event runs.
    EXPECT_EQ(Delivered(), Lines{});
    // Switched on again, so the silence that follows is due to the null arguments and not to a
    // disabled service.
    service->set_enabled(true);
    service->OnPurchaseSucceeded(nullptr);
    service->OnProductListReceived(nullptr);
    EXPECT_EQ(Heard(), Lines{});
    // Product infos carry the plug-in's texts, the display price twice.
    auto* product = New<Tavix::Store::StoreKitProduct>();
    product->productIdentifier = Str("com.tavix.coins");
    product->title = Str("Coins");
    product->price = Str("0.99");
    product->formattedPrice = Str("0,99 €");
    product->currencyCode = Str("EUR");
    product->description = Str("A pile");
    auto* info = New<StoreProductInfo>(product);
    EXPECT_EQ(Utf8(info->DisplayPrice), "0,99 €");
    EXPECT_EQ(Utf8(info->FormattedPrice), "0,99 €");
    // The plug-in product was given no download sizes, yet the info holds a list that can be read
    // without a null check.
    EXPECT_NE(info->DownloadSizes, nullptr);
    // The text shows the plain price "0.99", not the formatted one.
    EXPECT_EQ(Utf8(info->ToString()), std::string("StoreProductInfo [store id com.tavix.coins, "
                                                  "title Coins, price 0.99, description A pile, "
                                                  "currency EUR]"));
}
}  // namespace
}  // namespace DataTests
