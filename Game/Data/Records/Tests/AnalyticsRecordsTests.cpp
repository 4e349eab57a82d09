// The analytics records: attempts at a level, the purchase flow's value flag
// from the store's products, and the attempt counter's JSON form.

#include <gtest/gtest.h>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Services/StoreManager.h"

namespace DataTests
{
using namespace Game::Json;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using AnalyticsRecordsTest = LevelScene;

// Starting a second attempt must clear the first one in place, while Reset must replace it with a
// new object.
TEST_F(AnalyticsRecordsTest, AnAttemptTakesTheCataloguesLevelAndAResetKeepsItsStartTime)
{
    CatalogWith(NewTable({{3, {4}}}));
    auto* records = New<AnalyticsRecords>();
    records->Reset();
    records->StartAttempt(2);
    ASSERT_NE(records->attempt->level, nullptr);
    EXPECT_EQ(records->attempt->level->levelNumber, 2);

    LevelAttemptStats* attempt = records->attempt;
    // Every value set from here on differs from its cleared state, so the zero checks below cannot
    // pass by accident.
    attempt->SetLimitStart(25.0f);
    attempt->CountMove();
    attempt->CountOffer();
    attempt->limitLeft = 24;
    attempt->extraValue = 900.0f;
    attempt->SetSourceText(Str("won"));
    attempt->startTime.ctor(2026, 5, 1, 12, 0, 0, System::DateTimeKind::Utc);
    // The ticks are kept to show that the next StartAttempt leaves the start time alone while
    // clearing the rest.
    const int64_t started = attempt->startTime.get_Ticks();

    // The same attempt object is expected back, with its level set to null instead of still
    // pointing to level 2.
    records->StartAttempt(99);  // unknown to the catalogue
    EXPECT_EQ(records->attempt, attempt);
    EXPECT_EQ(attempt->level, nullptr);
    EXPECT_EQ(attempt->limitStart, 0.0f);
    EXPECT_EQ(attempt->movesMade, 0);
    EXPECT_EQ(attempt->limitLeft, 0);
    EXPECT_EQ(attempt->offersGranted, 0);
    EXPECT_EQ(attempt->extraValue, 0.0f);
    EXPECT_EQ(Utf8(attempt->sourceText), "");
    EXPECT_EQ(attempt->startTime.get_Ticks(), started);

    AttemptCounter* counter = records->attemptCounter;
    // Raises the old counter above zero, so that the 0 read after Reset proves something.
    counter->Increment();
    records->Reset();  // a new attempt and counter; the purchase flow stays
    EXPECT_NE(records->attempt, attempt);
    EXPECT_EQ(records->attemptCounter->count, 0);
}

// Covers the round trip of the count and the difference between a missing node, which gives null,
// and an object without the count, which gives a counter at 0.
TEST_F(AnalyticsRecordsTest, TheCounterReadsAndWritesItsCountAsQuotedText)
{
    auto* counter = New<AttemptCounter>();
    EXPECT_EQ(counter->Increment(), 1);
    // Six more calls after the first bring the count to 7, the number expected in quotes below.
    for (int i = 0; i < 6; ++i)
        counter->Increment();
    const std::string text = Utf8(AttemptCounter::ToJson(counter));
    EXPECT_EQ(text, std::string("{\"") + kAttemptCountKey + "\":\"7\"}");
    EXPECT_EQ(AttemptCounter::FromJson(JsonNode::Parse(Str(text.c_str())))->count, 7);

    EXPECT_EQ(AttemptCounter::FromJson(nullptr), nullptr);
    JsonNode* object = JsonNode::Parse(Str(R"({"other":"3"})"));
    // Indexing an absent member yields a node that must be treated as missing, just like a null
    // pointer.
    EXPECT_EQ(AttemptCounter::FromJson((*object)["missing"]), nullptr);
    AttemptCounter* empty = AttemptCounter::FromJson(object);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
}

TEST_F(AnalyticsRecordsTest, ThePurchaseValueFollowsTheStoresProductKind)
{
    StoreManager* store = StoreManager::get_Instance();
    const std::pair<const char*, ProductKind> products[] = {{"bundle", ProductKind::Kind7},
                                                            {"pack", ProductKind::Kind6},
                                                            {"coins", ProductKind::Kind5}};
    for (auto [id, kind] : products)
    {
        auto* product = New<StoreProductRecord>();
        product->ProductId = Str(id);
        product->Kind = kind;
        store->AddProduct(product);
    }
    struct Case
    {
        const char* id;
        int32_t flag;
    };
    // Kinds 7 and 6 give 1 and kind 5 gives 0. An id the store does not know must leave the flag
    // untouched, so it keeps the 9 set beforehand.
    const Case cases[] = {{"bundle", 1}, {"pack", 1}, {"coins", 0}, {"unknown", 9}};
    auto* records = New<AnalyticsRecords>();
    for (const Case& c : cases)
    {
        // Each round starts a new purchase and sets the flag to 9, which no product here produces,
        // so a result cannot be left over from the round before.
        records->StartPurchase(store->GetProduct(Str("coins")));
        records->SetPurchaseValue(9);
        records->SetPurchaseValueFromProduct(Str(c.id));
        EXPECT_EQ(records->purchase->valueFlag, c.flag) << c.id;
    }

    PurchaseFlowStats* purchase = records->purchase;
    records->AddPurchase(store->GetProduct(Str("pack")));
    // The last round started its purchase with "coins", and "pack" makes two.
    EXPECT_EQ(purchase->products->get_Count(), 2);
    records->SetPurchaseAppended(true);
    // The pointer taken earlier must still be the current purchase: it is emptied in place, not
    // replaced.
    records->EnsurePurchase();  // cleared, the appended flag kept
    EXPECT_EQ(records->purchase, purchase);
    EXPECT_EQ(purchase->products, nullptr);
    EXPECT_EQ(purchase->valueFlag, 0);
    EXPECT_TRUE(purchase->appended);

    // No purchase was started on these records, and the null product must surface as a managed
    // null reference exception.
    auto* fresh = New<AnalyticsRecords>();
    BoardTests::ExpectManagedException([&] { fresh->AddPurchase(nullptr); },
                                       System::NullReferenceException::GetScriptingClassStatic());
}
}  // namespace
}  // namespace DataTests
