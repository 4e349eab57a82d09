// The store manager: the catalogue from its asset, coin purchases and the
// too-few-coins screens, what each product kind grants and charges, store
// purchases through the plug-in's stand-in, restores and the reward locks.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tests/StoreTestSupport.h"
#include "GameKits/StoreKit/StoreKit.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using Lines = std::vector<std::string>;

// Keeps the save record and the store at hand, so a test can set coins or items directly, call the
// store, and read the result from the same record. The record is the one installed in
// ProgressManager, and the base scene's probe collects the events that the managers raise.
class StoreManagerTest : public StoreScene
{
protected:
    void SetUp() override
    {
        StoreScene::SetUp();
        // These statics outlive a test. Clearing both the instance and the quitting flag lets
        // get_Instance below start afresh instead of handing back an object from an earlier scene.
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Quitting = false;
        SingletonBehaviour<LivesManager>::s_Instance = nullptr;
        SingletonBehaviour<LivesManager>::s_Quitting = false;
        // With no current input hub, code that wants to unlock input finds none. One test counts
        // on this and expects the logged error.
        GestureRouter::Current = nullptr;
        record = New<PlayerSaveRecord>();
        record->Initialise();
        // The record goes in before the store and the screens are made, so whatever they look up
        // in ProgressManager is already this test's record.
        ProgressManager::get_Instance()->Record = record;
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        UIRoot::get_Instance()->Initialise();
        // The managers' events are static, so the probe can subscribe before the store exists. A
        // store that a test destroys and makes again is therefore still heard without a second
        // subscription.
        probe->ListenToManagers();
        store = StoreManager::get_Instance();
    }
    void TearDown() override
    {
        // The static pointers and screen events are dropped before the base scene is torn down, so
        // the next test neither finds these objects nor calls handlers that belong to them.
        SingletonBehaviour<UIRoot>::s_Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        UIRoot::ScreenShown = UIRoot::ScreenHidden = nullptr;
        StoreScene::TearDown();
    }
    // A catalogue product, stored as the store's clone.
    StoreProductRecord* Product(const char* id, ProductKind kind, const char* price,
                                int32_t amount = 1, const char* data = nullptr,
                                std::initializer_list<const char*> contents = {})
    {
        auto* product = New<StoreProductRecord>();
        Fill(product, id, kind, price, amount, data, contents);
        return store->AddProduct(product);
    }
    // Also fills records of the derived product classes, which some tests put into a catalogue
    // themselves instead of going through Product.
    static void Fill(StoreProductRecord* product, const char* id, ProductKind kind,
                     const char* price, int32_t amount, const char* data,
                     std::initializer_list<const char*> contents)
    {
        product->ProductId = Str(id);
        product->Kind = kind;
        // A null price or data stays a null text and does not become an empty one, so a test can
        // tell "not given" from "given but empty".
        product->PriceText = price != nullptr ? Str(price) : nullptr;
        product->Quantity = amount;
        product->ThirdText = data != nullptr ? Str(data) : nullptr;
        // Without contents the record's Texts is left as the constructor made it; a list is made
        // just for bundles, whose elements are ids of other products.
        if (contents.size() > 0)
        {
            product->Texts = New<TextList>();
            for (const char* element : contents)
                product->Texts->Add(Str(element));
        }
    }
    // The player's items as "kind:id=count", kind 1 first.
    std::string Items()
    {
        // Two hammers and one shield read "1:hammer=2 0:shield=1", and a player with nothing reads
        // "". The fixed order of kinds lets a test compare the whole text at once.
        std::string text;
        for (OwnedItemKind kind : {OwnedItemKind::Kind1, OwnedItemKind::Kind0})
        {
            // A kind without a list counts as empty, which happens right after a test replaces the
            // item map.
            OwnedItemList* items = record->GetItems(kind);
            for (int32_t i = 0; items != nullptr && i < items->get_Count(); ++i)
                text += (text.empty() ? "" : " ") + std::to_string(int32_t(kind)) + ":" +
                        Utf8(items->get_Item(i)->Id) + "=" +
                        std::to_string(items->get_Item(i)->Count);
        }
        return text;
    }
    // A screen prefab of the kind in the resources.
    ScreenBase* ScreenPrefab(int32_t kind)
    {
        // The kind must be a valid index into kScreenPaths, because the prefab is registered under
        // that entry's path.
        GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* screen = AddScripted<ScreenBase>(object);
        screen->ScreenIndex = ScreenKind(kind);
        Managed(object)->AddComponent<TavixEngine::Animator>();
        AddResource(kScreenPaths[kind], Managed(object));
        return screen;
    }
    static int32_t CurrentScreenKind()
    {
        ScreenBase* current = UIRoot::get_Instance()->get_CurrentScreen();
        // 0 stands for no current screen, which is also how the case tables write "none".
        return current != nullptr ? int32_t(current->ScreenIndex) : 0;
    }
    static std::string PendingPurchase()
    {
        // The empty default makes a missing key and an empty id look the same, so "nothing
        // pending" is compared with "".
        return Utf8(TavixEngine::PlayerPrefs::GetString(Str(kPendingPurchaseKey), Str("")));
    }

    PlayerSaveRecord* record = nullptr;
    StoreManager* store = nullptr;
};

// Calls GrantProduct directly, so neither the balance check nor the events of Purchase take part.
// Each case starts from no items and 100 coins and checks what was added and what was taken.
TEST_F(StoreManagerTest, EachKindGrantsItsContentsAndChargesOnlyWhenAsked)
{
    Product("coins10", ProductKind::Kind0, "5", 10);
    Product("hammer", ProductKind::Kind2, "3", 2, "hammer");
    Product("shield", ProductKind::Kind3, "2", 1, "shield");
    Product("moves", ProductKind::Kind4, "4");
    // This bundle and the next one have the same contents and price; they differ just in the
    // marker text. The gap between their results, 110 against 98 coins, is therefore due to the
    // marker alone.
    Product("free", ProductKind::Kind5, "7", 1, kProductMarkerText,
            {"coins10", "hammer", "shield"});
    Product("pack", ProductKind::Kind5, "7", 1, nullptr, {"coins10", "hammer", "shield"});
    // Contains two elements that are not items, the coins and the moves, to show that they are
    // neither granted nor charged. The result is 100 - 3 - 2 - 6 = 89; charging the moves as well
    // would give 85.
    Product("items", ProductKind::Kind7, "6", 1, nullptr, {"coins10", "hammer", "moves", "shield"});
    struct Case
    {
        const char* id;
        // Passed on as the charge argument: true for payment in coins, false for a purchase
        // already paid for in the store.
        bool charge;
        int32_t coins;  // from 100
        const char* items;
    } cases[] = {
        {"coins10", true, 110, ""},  // the currency is never charged
        {"hammer", true, 97, "1:hammer=2"},
        {"shield", true, 98, "0:shield=1"},
        {"moves", true, 96, ""},  // grants nothing here, but is charged
        // A free bundle grants everything and charges nothing.
        {"free", true, 110, "1:hammer=2 0:shield=1"},
        // Another bundle charges each element (but the currency) and then itself.
        {"pack", true, 100 + 10 - 3 - 2 - 7, "1:hammer=2 0:shield=1"},
        // An item bundle grants its items only.
        {"items", true, 100 - 3 - 2 - 6, "1:hammer=2 0:shield=1"},
        // Without charging (a store purchase), no element is charged either.
        {"pack", false, 110, "1:hammer=2 0:shield=1"},
        {"items", false, 100, "1:hammer=2 0:shield=1"},
    };
    for (const Case& c : cases)
    {
        // Without a new map the grants would add up over the cases, and the second one to give
        // hammers would no longer read "1:hammer=2".
        record->Items = New<OwnedItemMap>();
        record->set_Coins(100);
        store->GrantProduct(store->GetProduct(Str(c.id)), c.charge);
        EXPECT_EQ(record->get_Coins(), c.coins) << c.id << " " << c.charge;
        EXPECT_EQ(Items(), c.items) << c.id << " " << c.charge;
    }
    // Lives up to the maximum.
    Product("lives", ProductKind::Kind1, "0", 2);
    // Starting from one life leaves room for the two that are granted, so the maximum does not cut
    // the grant short.
    ProgressManager::get_Instance()->SetLives(1);
    LivesManager::get_Instance()->Initialise();
    // Read after the lives manager has started, so the check compares the gain of two and does not
    // depend on what starting up did to the count. The price "0" can be read, so the grant goes
    // ahead although charging is asked.
    const int32_t lives = ProgressManager::get_Instance()->GetLives();
    store->GrantProduct(store->GetProduct(Str("lives")), true);
    EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), lives + 2);
    // A price that cannot be read grants nothing when charging is asked.
    Product("unpriced", ProductKind::Kind2, "a lot", 1, "bomb");
    record->Items = New<OwnedItemMap>();
    store->GrantProduct(store->GetProduct(Str("unpriced")), true);
    EXPECT_EQ(Items(), "");
    // The same product is granted once no charge is asked, since its price text is then not
    // needed. So the refusal above comes from the price and not from the item.
    store->GrantProduct(store->GetProduct(Str("unpriced")), false);
    EXPECT_EQ(Items(), "1:bomb=1");
}

// Runs purchases in coins from the balance check to the event. A refused one takes nothing, raises
// no event, remembers the product id in the preferences and leaves the purchase marked as running
// while the too-few-coins screen is up.
TEST_F(StoreManagerTest, CoinPurchasesArePaidExactlyOrOpenTheTooFewCoinsScreen)
{
    // Both prefabs are there for every case, so the screen that appears shows the choice made by
    // orientation and not merely which one could be loaded.
    ScreenPrefab(kTooFewCoinsPortraitScreen);
    ScreenPrefab(kTooFewCoinsLandscapeScreen);
    Product("hammer", ProductKind::Kind2, "5", 1, "hammer");
    Product("half", ProductKind::Kind2, "1,5", 1, "half");
    struct Case
    {
        const char* id;
        int32_t coins;
        ScreenOrientationMode mode;
        int32_t coinsAfter;
        Lines heard;
        int32_t screen;  // shown for want of coins; 0 none
    } cases[] = {
        {"hammer", 5, ScreenOrientationMode::Portrait, 0, {"finished hammer false coins"}, 0},
        {"hammer", 4, ScreenOrientationMode::Portrait, 4, {}, kTooFewCoinsPortraitScreen},
        {"hammer", 4, ScreenOrientationMode::Landscape, 4, {}, kTooFewCoinsLandscapeScreen},
        // "1,5" is one and a half coins wherever it is read: too dear for one
        // coin, and one coin (its whole part) taken from two.
        {"half", 1, ScreenOrientationMode::Portrait, 1, {}, kTooFewCoinsPortraitScreen},
        {"half", 2, ScreenOrientationMode::Portrait, 1, {"finished half false coins"}, 0},
    };
    for (const Case& c : cases)
    {
        // A refused case leaves its screen, its stored id and its running flag behind. Without
        // this clean-up the second landscape or "half" case would be ignored, because a purchase
        // that is still marked as running blocks the next.
        UIRoot::get_Instance()->HideAllScreens();
        TavixEngine::PlayerPrefs::DeleteKey(Str(kPendingPurchaseKey));
        store->SetPurchaseInProgress(false);
        // The orientation has to be set before the purchase, which picks the portrait or the
        // landscape screen as it runs out of coins.
        OrientationWatcher::get_Instance()->Mode = c.mode;
        record->set_Coins(c.coins);
        store->Purchase(Str(c.id), false, false);
        EXPECT_EQ(record->get_Coins(), c.coinsAfter) << c.id << " " << c.coins;
        // Heard is enough here, with no delivery of plug-in answers: a purchase in coins finishes
        // inside the Purchase call. Reading also empties the list for the next case.
        EXPECT_EQ(Heard(), c.heard) << c.id << " " << c.coins;
        EXPECT_EQ(CurrentScreenKind(), c.screen) << c.id << " " << c.coins;
        // The id is stored just when the purchase waits for coins. With 4 coins for the hammer at
        // 5 it is "hammer"; with 5 coins it stays empty.
        EXPECT_EQ(PendingPurchase(), c.screen != 0 ? c.id : "");
        EXPECT_EQ(store->PurchaseInProgress, c.screen != 0);
    }
    EXPECT_EQ(store->GetStorePriceValue(Str("half")), 0);  // not a store product

    // While one purchase runs another is ignored, and so is an unknown id.
    record->set_Coins(50);
    store->SetPurchaseInProgress(true);
    store->Purchase(Str("hammer"), true, false);
    store->Purchase(Str("nothing"), true, false);
    EXPECT_EQ(record->get_Coins(), 50);
    EXPECT_EQ(Heard(), Lines{});
    store->SetPurchaseInProgress(false);
    // Asked again with nothing running, the unknown id gets as far as the lookup. It must not
    // leave the running flag set, or every later purchase would be ignored.
    store->Purchase(Str("nothing"), true, false);
    EXPECT_FALSE(store->PurchaseInProgress);
}

// Follows a refused purchase while another screen is open: the store hangs its next step on that
// screen's exit callback, and the too-few-coins screen appears once the callback runs.
TEST_F(StoreManagerTest, ACurrentScreenClosesFirstAndThenTheTooFewCoinsScreenShows)
{
    ScreenPrefab(5);
    ScreenPrefab(kTooFewCoinsPortraitScreen);
    Product("hammer", ProductKind::Kind2, "5", 1, "hammer");
    ScreenBase* current = UIRoot::get_Instance()->ShowScreen(ScreenKind(5), false);
    // With no coins the hammer at 5 cannot be paid for, which starts the exchange of screens.
    record->set_Coins(0);
    store->Purchase(Str("hammer"), false, false);
    EXPECT_EQ(CurrentScreenKind(), 5);  // closing
    // A fatal check, because the callback is invoked below and a null one would crash the test
    // instead of failing it.
    ASSERT_NE(current->nextExitCallback, nullptr);
    // The closing animation ends: the screen goes, no input hub is there to
    // unlock (logged), and the too-few-coins screen shows.
    TestLog::ExpectError("NullReferenceException");
    // The test invokes the callback by hand, so it does not depend on an animation being played.
    // The expected error has to be announced before this call, since the call logs it.
    current->nextExitCallback->Invoke(current);
    EXPECT_FALSE(current->get_gameObject()->get_activeSelf());
    EXPECT_EQ(CurrentScreenKind(), kTooFewCoinsPortraitScreen);
    // The flag stays set through the closing and the showing, so a second purchase cannot slip in
    // between.
    EXPECT_TRUE(store->PurchaseInProgress);
    // An input hub gives up one lock.
    GestureRouter* router = AddNew<GestureRouter>("Input");
    // Two locks are taken so that a remaining count of 1 shows a single release. With one lock, a
    // release and a full reset would both end at 0.
    router->Lock();
    router->Lock();
    store->OnScreenHiddenForPurchase(current);
    EXPECT_EQ(router->get_LockCount(), 1);
}

// The plug-in's state names no purchase outcome, so a purchase succeeds. Its price "2.99" differs
// from the catalogue's "250", which makes it visible where a value was taken from.
constexpr const char* kStoreState =
    R"({"products": [{"id": "com.tavix.pack", "price": "2.99", "formattedPrice": "$2.99",)"
    R"( "description": "A big pack"}]})";

// Takes a bundle sold for money from the catalogue asset through the price answer to a granted, a
// refused and an unknown transaction. Nothing reaches the store until the plug-in's queued answers
// are delivered.
TEST_F(StoreManagerTest, AStorePurchaseIsGrantedWithoutCoinsAndReported)
{
    auto* hammer = New<StoreProductRecord>();
    Fill(hammer, "hammer", ProductKind::Kind2, "3", 2, "hammer", {});
    auto* pack = New<StoreProductWithTexts>();
    Fill(pack, "pack", ProductKind::Kind5, "250", 1, nullptr, {"hammer"});
    // The catalogue knows the bundle as "pack", while the plug-in knows it by this store id.
    // Answers and transactions carry the store id and have to be matched back to the record.
    pack->FirstExtraText = Str("com.tavix.pack");
    auto* catalogue = NewAsset<StoreCatalogAsset>();
    catalogue->StoreProducts = New<StoreRecordList>();
    catalogue->StoreProducts->Add(pack);
    catalogue->Products = New<ProductList>();
    catalogue->Products->Add(hammer);
    // The asset and the plug-in's state must both be in place before the manager is made, because
    // it loads the one and queries the other as it starts.
    AddResource(kStoreCatalogPath, catalogue);
    StoreState(kStoreState);
    // A manager made afresh loads the asset and asks the store for its prices.
    TavixEngine::Object::DestroyImmediate(store->get_gameObject());
    // Without clearing the statics get_Instance could not be relied on to make a new manager after
    // the old one was destroyed.
    SingletonBehaviour<StoreManager>::s_Instance = nullptr;
    SingletonBehaviour<StoreManager>::s_Quitting = false;
    store = StoreManager::get_Instance();
    // The answer is still queued, so this value comes from the asset's own price text.
    EXPECT_EQ(store->GetStorePriceValue(Str("pack")), 250);
    Tavix::Store::StoreKit::DeliverAnswers();
    StoreProductRecord* stored = store->GetProduct(Str("pack"));
    EXPECT_EQ(stored, store->FindStoreProduct(Str("com.tavix.pack")));  // the list's own record
    EXPECT_EQ(Utf8(stored->PriceText), "2.99");
    EXPECT_EQ(Utf8(stored->FourthText), "$2.99");
    EXPECT_EQ(Utf8(stored->SecondText), "A big pack");
    // The record's text now reads "2.99", yet the number kept for it is still the 250 from
    // loading. Code that needs the player's real price must read the texts.
    EXPECT_EQ(store->GetStorePriceValue(Str("pack")), 250);  // not rebuilt

    // Seven coins would not cover 250, so success here cannot come from the coin path.
    record->set_Coins(7);
    store->Purchase(Str("pack"), true, false);
    // The purchase stays marked as running until the plug-in's answer has been delivered.
    EXPECT_TRUE(store->PurchaseInProgress);
    // No report address or key is set: the report is not sent.
    TestLog::ExpectError("WebRequestManager: the report cannot be signed; nothing sent");
    EXPECT_EQ(Delivered(), (Lines{"finished pack false store"}));
    EXPECT_EQ(record->get_Coins(), 7);  // paid with money, not coins
    // The bundle holds one element, the hammer product with quantity 2. Its price of 3 is not
    // charged either, as the seven coins above show.
    EXPECT_EQ(Items(), "1:hammer=2");
    EXPECT_FALSE(store->PurchaseInProgress);
    // Granted and stored at once.
    EXPECT_NE(
        Utf8(TavixEngine::PlayerPrefs::GetString(Str(kSaveRecordKey), nullptr)).find("hammer"),
        std::string::npos);

    // A refused purchase ends it without a grant; a transaction of no catalogue product is ignored.
    StoreState(R"({"products": [{"id": "com.tavix.pack"}], "purchase": "declined"})");
    store->Purchase(Str("pack"), true, false);
    EXPECT_EQ(Delivered(), (Lines{"ended declined"}));
    EXPECT_FALSE(store->PurchaseInProgress);
    auto* stray = New<StoreTransaction>();
    stray->ProductId = Str("com.tavix.other");
    // Called directly, as if the plug-in had reported it. An unknown store id and a null
    // transaction both end without a grant and without an event.
    store->OnPurchaseSucceeded(stray);
    store->OnPurchaseSucceeded(nullptr);
    EXPECT_EQ(Heard(), Lines{});
}

// The success flag that is passed in does not decide the outcome; the text does. A false flag with
// an empty text counts as restored, and a true flag with "no network" does not. A null text is not
// an empty one and counts as failure.
TEST_F(StoreManagerTest, ARestoreSucceedsExactlyWhenTheStoresTextIsEmpty)
{
    struct Case
    {
        bool success;
        const char* text;
        // The probe writes the text after the space, so a success with an empty text ends in a
        // blank.
        const char* heard;
    } cases[] = {
        {true, "", "restored true "},
        {false, "", "restored true "},
        {true, "no network", "restored false no network"},
        {true, nullptr, "restored false <null>"},
    };
    for (const Case& c : cases)
    {
        // Set by hand so that the check below shows the finished restore clearing it, whichever
        // way it ended.
        store->SetPurchaseInProgress(true);
        store->OnRestoreFinished(c.success, c.text != nullptr ? Str(c.text) : nullptr);
        EXPECT_EQ(Heard(), Lines{c.heard});
        EXPECT_FALSE(store->PurchaseInProgress);
    }
    // Through the plug-in: the adapter's finished restore reaches the screens.
    StoreState(R"({"restore": "ok"})");
    store->RestorePurchases();
    EXPECT_EQ(Delivered(), Lines{"restored true "});
}

// Tests each threshold on both sides. Position 4 with 15 is locked without results and at last
// level 15, and opens at 16.
TEST_F(StoreManagerTest, RewardProductsOpenAsTheLastLevelPassesTheirThresholds)
{
    struct Case
    {
        int32_t position;  // in kRewardProductIds, from 1
        int32_t lockedAt;  // the highest last level at which it is still locked; -2: never
    } cases[] = {{1, -2}, {2, -2}, {3, -2}, {4, 15},  {5, 25},  {6, 35},
                 {7, 55}, {8, 55}, {9, 45}, {10, 45}, {11, 75}, {12, 75}};
    for (const Case& c : cases)
    {
        auto* product = New<StoreProductRecord>();
        product->ProductId = Str(kRewardProductIds[c.position - 1]);
        // The first value, -1, stands for a player with no results at all. For the products that
        // are never locked, lockedAt is -2: the middle value is skipped and the last is -1 again,
        // so they are checked as open without any result.
        for (int32_t level : {-1, c.lockedAt, c.lockedAt + 1})
        {
            if (level < -1)
                continue;
            // A new list each time, so the one result added below is also the highest level.
            record->LevelResults = New<LevelResultList>();
            if (level >= 0)
            {
                auto* result = New<LevelResultRecord>();
                result->Level = level;
                record->AddLevelResult(result);
            }
            const bool open = c.lockedAt < -1 || level > c.lockedAt;
            EXPECT_EQ(StoreManager::IsUnlocked(product), open) << c.position << " at " << level;
        }
    }
    auto* other = New<StoreProductRecord>();
    other->ProductId = Str("coins");
    // An id outside the reward list is reported as locked, not as open, and so is a null product.
    EXPECT_FALSE(StoreManager::IsUnlocked(other));
    EXPECT_FALSE(StoreManager::IsUnlocked(nullptr));
}
}  // namespace
}  // namespace DataTests

namespace DataTests
{
namespace
{
// Sends one record of each class through its own JSON and checks that it returns as the same
// class, in the matching list and in the lookup by id.
TEST_F(StoreManagerTest, CatalogueDocumentsMergeIntoTheListsByRecordClass)
{
    // An empty asset of its own, so the counts below come from the merged document alone.
    store->Catalogue = NewAsset<StoreCatalogAsset>();
    auto* plain = New<StoreProductRecord>();
    Fill(plain, "p1", ProductKind::Kind0, "1", 5, nullptr, {});
    auto* coded = New<StoreProductWithCodes>();
    Fill(coded, "e1", ProductKind::Kind2, "2", 1, "bomb", {});
    auto* sold = New<StoreProductWithTexts>();
    Fill(sold, "s1", ProductKind::Kind0, "0.99", 100, nullptr, {});
    sold->FirstExtraText = Str("com.tavix.coins");
    // Built from the records' own ToJson and the shared key constants, so the document follows the
    // format that the code writes and needs no hand-kept sample.
    const std::string document = "{\"" + std::string(kJsonProductsKey) + "\": [" +
                                 Utf8(plain->ToJson()) + "], \"" + kJsonExtendedProductsKey +
                                 "\": [" + Utf8(coded->ToJson()) + "], \"" + kJsonStoreProductsKey +
                                 "\": [" + Utf8(sold->ToJson()) + "]}";
    store->MergeCatalogueJson(JsonNode::Parse(Str(document.c_str())));
    ASSERT_NE(store->GetProduct(Str("e1")), nullptr);
    EXPECT_NE(As<StoreProductWithCodes>(store->GetProduct(Str("e1"))), nullptr);
    auto* merged = As<StoreProductWithTexts>(store->GetProduct(Str("s1")));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(Utf8(merged->get_StoreId()), "com.tavix.coins");
    EXPECT_EQ(store->Catalogue->Products->get_Count(), 1);
    EXPECT_EQ(store->Catalogue->ExtendedProducts->get_Count(), 1);
    // The document has no section for this list, and none of the three records may end up in it.
    EXPECT_EQ(store->Catalogue->SimpleProducts->get_Count(), 0);
    ASSERT_EQ(store->Catalogue->StoreProducts->get_Count(), 1);
    // The list and the lookup by id share one object, so a later change to its price texts shows
    // in both.
    EXPECT_EQ(store->Catalogue->StoreProducts->get_Item(0), merged);
    // A document that is missing only logs.
    store->MergeCatalogueJson(nullptr);
    EXPECT_EQ(store->Products->get_Count(), 3);

    // The store's price values stop at a repeated id; the ones before stay.
    store->StoreProducts = New<StoreRecordList>();
    // The fourth entry is there to show where building ends: "a" gives 1 from "1,5", "b" gives 2,
    // the second "a" stops the loop, and "c" is never reached and reads 0.
    for (auto [id, price] : {std::pair{"a", "1,5"}, {"b", "2"}, {"a", "3"}, {"c", "4"}})
    {
        // This local hides the fixture's save record of the same name inside the loop.
        auto* record = New<StoreProductWithTexts>();
        Fill(record, id, ProductKind::Kind0, price, 1, nullptr, {});
        store->StoreProducts->Add(record);
    }
    // Entries are counted from 0, so the repeated "a" is entry 2.
    TestLog::ExpectError("StoreManager: store product price values stop at entry 2");
    store->BuildStorePriceValues();
    EXPECT_EQ(store->GetStorePriceValue(Str("a")), 1);
    EXPECT_EQ(store->GetStorePriceValue(Str("b")), 2);
    EXPECT_EQ(store->GetStorePriceValue(Str("c")), 0);
}

// Checks how a product's data leads to an item: the name in the JSON is looked up among the owned
// items, and without a match a new record is made from the product itself. A product of the wrong
// kind gives null.
TEST_F(StoreManagerTest, AnItemProductStandsForTheOwnedItemItsDataNames)
{
    record->Items = New<OwnedItemMap>();
    // The owned count of 4 differs from the products' quantity of 2, so the two sources cannot be
    // confused.
    auto* owned = New<OwnedItemRecord>(Str("hammer"), OwnedItemKind::Kind1, 4);
    ProgressManager::get_Instance()->AddItem(owned);
    struct Case
    {
        ProductKind kind;
        const char* data;
        // Selects which of the two functions is called. They read different keys, "booster" here
        // and "item" for the other, and each accepts its own product kind.
        bool asKind2;
        const char* id;  // of the answer; null: none
        bool theOwnedOne;
    } cases[] = {
        {ProductKind::Kind2, R"({"booster": "hammer"})", true, "hammer", true},
        {ProductKind::Kind2, R"({"booster": "saw"})", true, "product", false},
        {ProductKind::Kind2, R"({"other": "hammer"})", true, "product", false},
        {ProductKind::Kind2, "not json", true, "product", false},
        {ProductKind::Kind3, R"({"item": "hammer"})", false, "hammer", true},
        {ProductKind::Kind3, R"({"booster": "hammer"})", true, nullptr, false},
        {ProductKind::Kind0, R"({"booster": "hammer"})", true, nullptr, false},
    };
    for (const Case& c : cases)
    {
        auto* product = New<StoreProductRecord>();
        Fill(product, "product", c.kind, "1", 2, c.data, {});
        OwnedItemRecord* item = c.asKind2 ? StoreManager::MakeItemRecord2(product)
                                          : StoreManager::MakeItemRecord3(product);
        if (c.id == nullptr)
        {
            EXPECT_EQ(item, nullptr) << c.data;
            // A null answer has nothing further to compare.
            continue;
        }
        ASSERT_NE(item, nullptr) << c.data;
        EXPECT_EQ(Utf8(item->Id), c.id) << c.data;
        // Compares the objects themselves: an owned item must be handed back as the player's own
        // record, not as a copy with equal contents.
        EXPECT_EQ(item == owned, c.theOwnedOne) << c.data;
        if (!c.theOwnedOne)
        {
            // A new record takes the product's quantity, set to 2 by Fill above.
            EXPECT_EQ(item->Count, 2);
        }
    }
}
}  // namespace
}  // namespace DataTests
