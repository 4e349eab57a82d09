// The level offers: the table's offers of the current level, the index that
// grants move along, purchases through the store granted only when the store
// reports them finished, bundles of limit extensions, and the interval of
// timed products on a clock of the test's own.

#include <gtest/gtest.h>

#include <initializer_list>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Data/Levels/LevelOffers.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "GameKits/StoreKit/StoreKit.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
// The time the manager's clock reports. The clock reads it at each call, so assigning it moves
// time without installing another clock.
System::DateTime s_Now;

System::DateTime At(int32_t year, int32_t month, int32_t day, int32_t hour)
{
    System::DateTime time;
    time.ctor(year, month, day, hour, 0, 0, System::DateTimeKind::Local);
    return time;
}

// Gives each test a ten-level catalogue, empty preferences, a fixed clock and no event handlers.
// The usual order in a test is products, offer table, level, then Manager, because Init works out
// the offers from what is already there. Buying only starts a purchase, and Finish then plays the
// store's part.
class LevelOffersTest : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        TavixEngine::PlayerPrefs::DeleteAll();
        SingletonBehaviour<LevelOfferManager>::s_Instance = nullptr;
        SingletonBehaviour<LevelOfferManager>::s_Quitting = false;
        // These events are static and outlive a test; a handler left from an earlier one would
        // grant to objects that are gone.
        LevelOfferManager::OfferGranted = LevelOfferManager::OfferPurchaseStarted = nullptr;
        StoreManager::PurchaseFinished = nullptr;
        StoreManager::PurchaseFailed = StoreManager::PurchaseCancelled = nullptr;
        LevelOfferManager::s_Clock = [] { return s_Now; };
        // Noon on 10 June is the starting time for tests that do not set their own.
        s_Now = At(2026, 6, 10, 12);
        CatalogWith(NewTable({{1, {10}}}));
    }
    void TearDown() override
    {
        // The clock and the preferences are put back before the base scene is taken down, so
        // nothing leaks into tests outside this fixture.
        LevelOfferManager::s_Clock = nullptr;
        TavixEngine::PlayerPrefs::DeleteAll();
        LevelScene::TearDown();
    }
    // Registers a product with the store manager. The value is the text "moves,seconds" of a limit
    // extension, so "5,0" adds five moves; items are the product ids of a bundle; timed marks a
    // product that has to wait its interval.
    static StoreProductRecord* Product(const char* id, ProductKind kind,
                                       const char* value = nullptr,
                                       std::initializer_list<const char*> items = {},
                                       bool timed = false)
    {
        // Sold through the store, which the test's Finish stands for.
        auto* product = New<StoreProductWithTexts>();
        product->ProductId = Str(id);
        product->FirstExtraText = Str(id);
        product->Kind = kind;
        product->ThirdText = value != nullptr ? Str(value) : nullptr;
        product->ExcludedFlag = timed;
        // Without items the list stays as the constructor left it.
        if (items.size() > 0)
        {
            product->Texts = New<TextList>();
            for (const char* item : items)
                product->Texts->Add(Str(item));
        }
        return StoreManager::get_Instance()->AddProduct(product);
    }
    // The offer table resource: one entry of levels 1 to 5 with the products.
    void Offers(std::initializer_list<const char*> products)
    {
        // Each call adds a resource under the same path, so a test that needs a second table calls
        // RemoveResources first.
        auto* table = NewAsset<OfferTable>();
        table->entries = System::ArrayOf<OfferTableEntry*>::New(1);
        auto* entry = New<OfferTableEntry>();
        entry->firstLevel = 1;
        entry->lastLevel = 5;
        entry->offers = New<ProductOfferList>();
        for (const char* id : products)
        {
            auto* offer = New<ProductOffer>();
            offer->offerProductId = Str(id);
            entry->offers->Add(offer);
        }
        (*table->entries)[0] = entry;
        AddResource(kOfferTablePath, table);
    }
    // A level whose limit is a new component of class L, begun.
    template <class L>
    L* Level()
    {
        SwapController* controller = NewController();
        L* limit = AddNew<L>("Limit");
        // Extensions are applied to the running controller's limit, so a grant shows up in the
        // component returned here.
        controller->Limit = limit;
        return limit;
    }
    LevelOfferManager* Manager()
    {
        LevelOfferManager* offers = LevelOfferManager::get_Instance();
        // Init builds the list of offers, so the offer table has to be a resource by now. Without
        // Subscribe the store's reports would not reach the manager and no purchase would be
        // granted.
        offers->Init();
        offers->Subscribe();
        return offers;
    }
    static void Finish(const char* id)
    {
        StoreManager::get_Instance()->FinishPurchase(Str(id), false, PaymentKind::Store);
    }
};

TEST_F(LevelOffersTest, GrantsMoveTheIndexAndTheIndexIsHeldToTheOffers)
{
    // Two grants move the index to 2 in both passes. With three offers that is the last one; with
    // two it lies past the end, and the current offer is held to the last.
    for (int32_t count : {3, 2})
    {
        Product("moves", ProductKind::Kind4, "5,0");
        Offers(count == 3 ? std::initializer_list<const char*>{"moves", "moves", "moves"}
                          : std::initializer_list<const char*>{"moves", "moves"});
        auto* moves = Level<MoveLimit>();
        moves->MovesLeft = 1;
        LevelOfferManager* offers = Manager();
        for (int grant = 0; grant < 2; ++grant)
        {
            ProductOffer* bought = offers->BuyCurrentOffer();
            ASSERT_NE(bought, nullptr);
            Tavix::Store::TextList* calls = Tavix::Store::StoreKit::get_Calls();
            ASSERT_GT(calls->get_Count(), 0);
            // Buying has only sent the request to the store kit; the moves come with Finish.
            EXPECT_EQ(Utf8(calls->get_Item(calls->get_Count() - 1)), "purchase moves 1");
            Finish("moves");
        }
        EXPECT_EQ(offers->get_OfferIndex(), 2);
        // One move at the start and two grants of five make 11.
        EXPECT_EQ(moves->MovesLeft, 11);
        EXPECT_EQ(offers->GetCurrentOffer(), offers->levelOffers->get_Item(count - 1)) << count;
        EXPECT_EQ(offers->ClampIndex(-4), 0);
        EXPECT_EQ(offers->ClampIndex(7), count - 1);
        // The next pass adds its own table under the same path and needs a new manager, so the
        // resources, the manager and its singleton statics are all cleared here.
        RemoveResources();
        TavixEngine::Object::DestroyImmediate(offers->get_gameObject());
        SingletonBehaviour<LevelOfferManager>::s_Instance = nullptr;
        SingletonBehaviour<LevelOfferManager>::s_Quitting = false;
    }
}

TEST_F(LevelOffersTest, OnlyAPurchaseTheStoreFinishedIsGranted)
{
    Product("moves", ProductKind::Kind4, "5,0");
    // Its value differs from the offer's, so a wrong grant would show as 11 moves instead of 2.
    Product("other", ProductKind::Kind4, "9,0");
    Offers({"moves"});
    auto* moves = Level<MoveLimit>();
    moves->MovesLeft = 2;
    LevelOfferManager* offers = Manager();
    StoreManager* store = StoreManager::get_Instance();

    // Three ways to end without a grant: the purchase fails, it is cancelled, or a different
    // product finishes. Moves and index must stay as they were, and the store must be free for the
    // next purchase.
    offers->BuyCurrentOffer();
    store->OnPurchaseFailed(Str("declined"));
    offers->BuyCurrentOffer();
    store->OnPurchaseCancelled(Str("cancelled"));
    Finish("other");  // not the offer's product
    EXPECT_EQ(moves->MovesLeft, 2);
    EXPECT_EQ(offers->get_OfferIndex(), 0);
    EXPECT_FALSE(store->PurchaseInProgress);

    offers->BuyCurrentOffer();
    Finish("moves");
    // 2 + 5 = 7: the earlier failures neither block this purchase nor add to it.
    EXPECT_EQ(moves->MovesLeft, 7);
    EXPECT_EQ(offers->get_OfferIndex(), 1);
}

TEST_F(LevelOffersTest, ABundleOfExtensionsAddsOnlyWhatFitsTheRunningLimit)
{
    Product("three moves", ProductKind::Kind4, "3,0");
    Product("fifteen seconds", ProductKind::Kind6, "0,15");
    Product("bundle", ProductKind::Kind5, nullptr, {"three moves", "fifteen seconds"});
    Product("broken", ProductKind::Kind4, "7");

    auto* moves = Level<MoveLimit>();
    moves->MovesLeft = 4;
    auto* offer = New<ProductOffer>();
    // Granted directly, without the store, to look only at how a product is applied. The move
    // limit takes the three moves, 4 + 3 = 7, and passes over the seconds.
    offer->GrantProduct(Str("bundle"));
    EXPECT_EQ(moves->MovesLeft, 7);
    // The value "7" has one number where two are needed, so it is logged and adds nothing. An
    // unknown product id adds nothing either, and no error is expected for it.
    TestLog::ExpectError("LevelOfferManager: a limit extension needs moves,seconds: broken");
    offer->GrantProduct(Str("broken"));
    EXPECT_EQ(moves->MovesLeft, 7);
    offer->GrantProduct(Str("unknown"));
    // The running controller has to go first, so that the grant below reaches the new controller
    // with the time limit.
    TavixEngine::Object::DestroyImmediate(SwapController::get_Instance()->get_gameObject());

    auto* time = Level<TimeLimit>();
    time->TimeLeft = 10.0f;
    offer->GrantProduct(Str("bundle"));
    // The same bundle now adds its seconds, 10 + 15 = 25, and passes over the moves.
    EXPECT_EQ(time->TimeLeft, 25.0f);
}

// An in-level item is recorded with the progress as an owned item, and every
// grant saves the player record.
TEST_F(LevelOffersTest, AnInLevelItemIsRecordedAndAGrantSavesTheRecord)
{
    // Gives the progress manager an empty record for the item to be written into.
    SetResults({});
    StoreProductRecord* item = Product("hammer", ProductKind::Kind3);
    item->Quantity = 2;
    Offers({"hammer"});
    Level<MoveLimit>();
    LevelOfferManager* offers = Manager();
    // Nothing is saved before the grant, so the key found at the end must come from it.
    EXPECT_FALSE(TavixEngine::PlayerPrefs::HasKey(Str(kSaveRecordKey)));
    offers->BuyCurrentOffer();
    Finish("hammer");
    EXPECT_EQ(offers->get_OfferIndex(), 1);
    OwnedItemList* items = ProgressManager::get_Instance()->GetItems(OwnedItemKind::Kind0);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->get_Count(), 1);
    EXPECT_EQ(Utf8(items->get_Item(0)->Id), "hammer");
    // The product's quantity of 2 becomes the count of the single owned item.
    EXPECT_EQ(items->get_Item(0)->Count, 2);
    EXPECT_TRUE(TavixEngine::PlayerPrefs::HasKey(Str(kSaveRecordKey)));
}

TEST_F(LevelOffersTest, ATimedProductWaitsItsIntervalFromTheStoredGrant)
{
    struct Case
    {
        System::DateTime granted, now;
        bool elapsed;
    };
    // The rows fit one rule: the calendar day must have changed and at least six hours must have
    // passed. Comparing only the day, or only the hours of the clock, would fail one of them.
    const Case cases[] = {
        {At(2026, 6, 9, 23), At(2026, 6, 10, 4), false},   // 5 hours, on yesterday's day
        {At(2026, 6, 9, 23), At(2026, 6, 10, 5), true},    // 6 hours
        {At(2026, 6, 8, 12), At(2026, 6, 10, 12), true},   // two days ago at noon
        {At(2026, 6, 10, 1), At(2026, 6, 10, 23), false},  // earlier today
        {At(2025, 6, 9, 23), At(2026, 6, 10, 5), true},    // yesterday's day, a year ago
    };
    Product("timed", ProductKind::Kind4, "1,0", {}, true);
    Offers({"timed"});
    Level<MoveLimit>();
    LevelOfferManager* offers = Manager();
    for (const Case& c : cases)
    {
        s_Now = c.granted;
        offers->StoreTime(c.granted);
        s_Now = c.now;
        offers->ReadStoredTime();
        EXPECT_EQ(offers->IsIntervalElapsed(), c.elapsed) << Utf8(offers->lastGrantTime);
    }

    // A grant of the timed product stores its time, which reads back exactly.
    s_Now = At(2026, 6, 10, 12);
    TavixEngine::PlayerPrefs::SetString(Str(kOfferFlagsKey), Str(kTimedOfferMarker));
    // The rows above left a stored time, which is removed so that Init finds none.
    TavixEngine::PlayerPrefs::DeleteKey(Str(kLastGrantTimeKey));
    offers->Init();  // nothing stored: the smallest date, long elapsed
    ASSERT_NE(offers->GetCurrentOffer(), nullptr);
    offers->BuyCurrentOffer();
    Finish("timed");
    EXPECT_EQ(Utf8(TavixEngine::PlayerPrefs::GetString(Str(kLastGrantTimeKey))),
              "06/10/2026 12:00:00");
    offers->Init();  // granted just now: the timed first offer is dropped
    EXPECT_EQ(offers->GetCurrentOffer(), nullptr);
    // 25 hours after the grant and on the next day, so both conditions hold again.
    s_Now = At(2026, 6, 11, 13);
    offers->Init();  // more than a day later: offered again, the table untouched
    EXPECT_NE(offers->GetCurrentOffer(), nullptr);

    offers->lastGrantTime = Str("06/31/2026 12:00:00");  // no such day
    // Text that is not a valid time reads as zero ticks, the smallest date, which counts as long
    // elapsed.
    EXPECT_EQ(offers->GetStoredTime().get_Ticks(), 0);
    // The month needs two digits: the stored form is strict, and "6/10" is refused like a day that
    // does not exist.
    offers->lastGrantTime = Str("6/10/2026 12:00:00");
    EXPECT_EQ(offers->GetStoredTime().get_Ticks(), 0);
}
}  // namespace
}  // namespace DataTests
