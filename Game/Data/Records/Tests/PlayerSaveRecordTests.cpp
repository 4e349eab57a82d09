/*
 * Checks how a player's save record is filled, changed and written back. Records come either from
 * JSON text, through Read, or from New followed by direct calls, and the results are compared
 * through getters, lookups or the exact text of ToJson. Items sit in separate lists by kind and
 * level results in one list sorted by level, so many expectations turn on which list or position
 * an entry ends up in. The starter item test also depends on the shared StoreManager, whose
 * products have to be added before the record asks for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/Tests/DataScene.h"
#include "Game/Services/StoreManager.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
using namespace Game::Json;
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using PlayerSaveRecordTest = DataScene;

PlayerSaveRecord* Read(const char* text)
{
    return PlayerSaveRecord::FromJson(JsonNode::Parse(Str(text)));
}

// Puts a product into the shared StoreManager instance, from which AddStarterItems draws. An
// excluded product is still added, so that a test can show it being passed over.
void AddProduct(const char* id, ProductKind kind, bool excluded = false)
{
    auto* product = New<StoreProductRecord>();
    product->ProductId = Str(id);
    product->Kind = kind;
    product->ExcludedFlag = excluded;
    StoreManager::get_Instance()->AddProduct(product);
}

TEST_F(PlayerSaveRecordTest, AFreshRecordWithStarterItems)
{
    // The product kind decides the item kind: Kind2 becomes type 1 and Kind3 becomes type 0. The
    // third product has a kind that would qualify, so only its excluded flag keeps it out of the
    // items.
    AddProduct("hammer", ProductKind::Kind2);
    AddProduct("bomb", ProductKind::Kind3);
    AddProduct("hidden", ProductKind::Kind2, true);
    auto* record = New<PlayerSaveRecord>();
    record->Initialise();
    record->AddStarterItems();
    // The whole text is compared, so the order of members and the writing of numbers and flags as
    // quoted strings are part of the format. Level results are asked for with true, yet a record
    // that has none writes no levels member.
    EXPECT_EQ(Utf8(record->ToJson(true)),
              R"({"name":"Player","shownName":"Player","extraText":"","counter":"5",)"
              R"("counterMax":"5","counterInterval":"1800","coins":"10","settings":)"
              R"({"sound":"True","music":"True","notifications":"True"},)"
              R"("items":[{"id":"hammer","type":"1","count":"3"},)"
              R"({"id":"bomb","type":"0","count":"3"}],"flagA":"False","flagB":"False",)"
              R"("flagC":"False","flagD":"False","flagE":"False","choice":"-1"})");
    // GetItemCount looks only among items of kind 1 and answers -1 for an id it does not find
    // there, even though three bombs are held.
    EXPECT_EQ(record->GetItemCount(Str("hammer")), 3);
    EXPECT_EQ(record->GetItemCount(Str("bomb")), -1);  // kind 0
}

TEST_F(PlayerSaveRecordTest, CounterAndCoinsAreClamped)
{
    struct Row
    {
        const char* text;
        int32_t counter;
        int32_t coins;
    };
    // The counter is held between 0 and counterMax, and coins have only the lower bound 0. A
    // counter of 9 with maximum 5 reads as 5, and -2 reads as 0. Without counterMax the upper
    // bound is 0, so a counter of 4 is lost.
    const Row rows[] = {
        {R"({"counterMax": 5, "counter": 9, "coins": -3})", 5, 0},
        {R"({"counterMax": 5, "counter": -2, "coins": 7})", 0, 7},
        {R"({"counter": 4})", 0, 0},  // no maximum: 0
    };
    for (const Row& row : rows)
    {
        PlayerSaveRecord* record = Read(row.text);
        EXPECT_EQ(record->get_Counter(), row.counter) << row.text;
        EXPECT_EQ(record->get_Coins(), row.coins) << row.text;
    }
    // The setters clamp in the same way as reading does: 8 against a maximum of 3 is stored as 3,
    // and -1 coins as 0.
    PlayerSaveRecord* record = Read(R"({"counterMax": 3})");
    record->set_Counter(8);
    EXPECT_EQ(record->get_Counter(), 3);
    record->set_Coins(-1);
    EXPECT_EQ(record->get_Coins(), 0);
}

TEST_F(PlayerSaveRecordTest, NamesResultsAndItemsRead)
{
    // The input covers several rules at once: no shown name, levels out of order, level 4 given
    // twice, and one item id repeated within a kind and across kinds.
    PlayerSaveRecord* record = Read(
        R"({"name": "Ann", "levels": [{"id": 4, "stars": 1}, {"id": 2, "stars": 3, "attempts": 5},)"
        R"( {"id": 4, "stars": 2}], "items": [{"id": "a", "type": 1, "count": 2},)"
        R"( {"id": "a", "type": 1, "count": 3}, {"id": "a", "type": 0, "count": 1}]})");
    // Without a shown name of its own, the record takes over the player name.
    EXPECT_EQ(Utf8(record->ShownName), "Ann");
    ASSERT_EQ(record->get_LevelResults()->get_Count(), 2);
    // Results are sorted by level whatever their order in the text, so level 2 comes first
    // although it was read second.
    EXPECT_EQ(record->get_LevelResults()->get_Item(0)->Level, 2);
    EXPECT_EQ(record->get_LevelResults()->get_Item(0)->Attempts, 5);
    EXPECT_EQ(record->FindLevelResult(4)->BestStars, 1);  // the first read stays
    EXPECT_EQ(record->FindLevelResult(4)->Attempts, 1);   // missing reads 1
    EXPECT_EQ(record->HighestLevel, 4);
    // Entries with the same id and kind are merged by adding their counts, 2 + 3 = 5. The entry of
    // type 0 stays in its own list and is not part of the sum.
    EXPECT_EQ(record->GetItemCount(Str("a")), 5);
    EXPECT_EQ(record->GetItems(OwnedItemKind::Kind0)->get_Count(), 1);

    // Written without results, read back without them.
    PlayerSaveRecord* again = Read(Utf8(record->ToJson(false)).c_str());
    // A text without levels leaves the result list null, not empty, so callers have to tell the
    // two apart.
    EXPECT_EQ(again->get_LevelResults(), nullptr);
    EXPECT_EQ(Utf8(again->PlayerName), "Ann");
    EXPECT_EQ(again->GetItemCount(Str("a")), 5);
    // With them, the same results.
    PlayerSaveRecord* withResults = Read(Utf8(record->ToJson(true)).c_str());
    EXPECT_EQ(withResults->get_LevelResults()->get_Count(), 2);
    EXPECT_EQ(Utf8(PlayerSaveRecord::LevelResultsToJson(withResults)),
              Utf8(PlayerSaveRecord::LevelResultsToJson(record)));
}

TEST_F(PlayerSaveRecordTest, ManyResultsReadInLevelOrderKeepingTheFirstOfEachLevel)
{
    // 100,000 results, each level twice (the first with one star) and the
    // levels from the highest down: a read that sorts after every result
    // does not finish.
    const int levels = 50000;
    // The text ends in an opening bracket at first. The loop looks at that last character to leave
    // out the comma before the first object.
    std::string text = R"({"levels": [)";
    for (int level = levels; level >= 1; --level)
        for (int stars = 1; stars <= 2; ++stars)
            text += (text.back() == '[' ? "" : ",") + std::string(R"({"id": )") +
                    std::to_string(level) + R"(, "stars": )" + std::to_string(stars) + "}";
    text += "]}";
    PlayerSaveRecord* record = Read(text.c_str());
    LevelResultList* results = record->get_LevelResults();
    // This has to stop the test on failure, since the loop below indexes the list up to the
    // expected count.
    ASSERT_EQ(results->get_Count(), levels);
    for (int i = 0; i < levels; ++i)
    {
        ASSERT_EQ(results->get_Item(i)->Level, i + 1);
        ASSERT_EQ(results->get_Item(i)->BestStars, 1);
    }
    EXPECT_EQ(record->HighestLevel, levels);
}

TEST_F(PlayerSaveRecordTest, EntriesThatAreNoObjectsAreLeftOut)
{
    // Numbers, texts, null and arrays among the entries are skipped one by one, and the valid
    // object after them is still read. A settings member that is a text counts as absent.
    PlayerSaveRecord* record =
        Read(R"({"levels": [3, "a", null, [], {"id": 2, "stars": 1}], "items": [7, "b", [1],)"
             R"( {"id": "a", "type": 1, "count": 2}], "settings": "loud"})");
    ASSERT_EQ(record->get_LevelResults()->get_Count(), 1);
    EXPECT_EQ(record->get_LevelResults()->get_Item(0)->Level, 2);
    EXPECT_EQ(record->GetItemCount(Str("a")), 2);
    EXPECT_EQ(record->GetItems(OwnedItemKind::Kind1)->get_Count(), 1);
    EXPECT_TRUE(record->get_Settings()->SoundEnabled);  // the defaults
}

TEST_F(PlayerSaveRecordTest, ARecordReadWithoutItemsAcceptsThem)
{
    PlayerSaveRecord* record = Read(R"({"name": "Bo"})");
    // A missing items member leaves the list null. Looking up a count then gives -1 and logs an
    // error, which the test announces before the call. AddItem makes the storage it needs.
    EXPECT_EQ(record->get_Items(), nullptr);
    TestLog::ExpectError(kNoKindOneItemsError);
    EXPECT_EQ(record->GetItemCount(Str("x")), -1);
    record->AddItem(New<OwnedItemRecord>(Str("x"), OwnedItemKind::Kind1, 2));
    EXPECT_EQ(record->GetItemCount(Str("x")), 2);
    EXPECT_NE(record->get_Settings(), nullptr);  // made on first use
    EXPECT_TRUE(record->get_Settings()->MusicEnabled);
}

TEST_F(PlayerSaveRecordTest, ConsumeSpendsOnlyTheGivenKind)
{
    struct Row
    {
        const char* name;
        OwnedItemKind heldKind;
        int32_t count;
        OwnedItemKind spentKind;
        bool answer;
        int32_t left;  // -1: the entry is gone
    };
    // Spending lowers the count by one and drops the entry when nothing remains. An entry that
    // already stands at 0 cannot be spent, yet it is dropped as well. Asking for the wrong kind
    // fails and leaves the 2 held items alone.
    const Row rows[] = {
        {"count 3", OwnedItemKind::Kind1, 3, OwnedItemKind::Kind1, true, 2},
        {"count 1", OwnedItemKind::Kind1, 1, OwnedItemKind::Kind1, true, -1},
        {"count 0", OwnedItemKind::Kind1, 0, OwnedItemKind::Kind1, false, -1},
        {"held under the other kind", OwnedItemKind::Kind0, 2, OwnedItemKind::Kind1, false, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto* record = New<PlayerSaveRecord>();
        record->AddItem(New<OwnedItemRecord>(Str("p"), row.heldKind, row.count));
        // This second item gives kind 1 an entry in every row, so the last row searches a list
        // that has items but no p.
        record->AddItem(New<OwnedItemRecord>(Str("other"), OwnedItemKind::Kind1, 1));
        EXPECT_EQ(record->ConsumeItem(row.spentKind, Str("p")), row.answer);
        OwnedItemRecord* item = nullptr;
        // The list is searched by hand because GetItemCount sees only kind 1 and could not show
        // what is left under kind 0.
        OwnedItemList* list = record->GetItems(row.heldKind);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (Utf8(list->get_Item(i)->Id) == "p")
                item = list->get_Item(i);
        EXPECT_EQ(item != nullptr ? item->Count : -1, row.left);
    }
    // The overload without a kind also finds items of kind 0. The single item is used up by the
    // first call, so the second one fails.
    auto* record = New<PlayerSaveRecord>();
    record->AddItem(New<OwnedItemRecord>(Str("p"), OwnedItemKind::Kind0, 1));
    EXPECT_TRUE(record->ConsumeItem(Str("p")));  // any kind
    EXPECT_FALSE(record->ConsumeItem(Str("p")));
}

TEST_F(PlayerSaveRecordTest, ResultsKeepTheFirstObjectOfALevel)
{
    auto* record = New<PlayerSaveRecord>();
    // Only the first pair names its type, and the list's element type is deduced from it. Level 3
    // comes twice, with 1 star and then 3. The later object is dropped, not merged, so the better
    // score does not replace the first.
    for (auto [level, stars] : {std::pair{3, 1}, {1, 2}, {3, 3}})
    {
        auto* result = New<LevelResultRecord>();
        result->Level = level;
        result->BestStars = stars;
        record->AddLevelResult(result);
    }
    ASSERT_EQ(record->get_LevelResults()->get_Count(), 2);
    EXPECT_EQ(record->get_LevelResults()->get_Item(0)->Level, 1);
    EXPECT_EQ(record->FindLevelResult(3)->BestStars, 1);
    EXPECT_EQ(record->GetLastLevelResult()->Level, 3);
    EXPECT_EQ(record->FindLevelResult(2), nullptr);
    // Any result sorts after null, which is why the answer is 1.
    EXPECT_EQ(New<LevelResultRecord>()->CompareTo(nullptr), 1);
}

TEST_F(PlayerSaveRecordTest, OwnedItemsFromStoreEntries)
{
    auto* product = New<StoreProductRecord>();
    product->ProductId = Str("p");
    product->Quantity = 4;
    product->Kind = ProductKind::Kind2;
    // The product's quantity becomes the item's count, and Kind2 and Kind3 map to item kinds 1 and
    // 0 as they do for starter items.
    OwnedItemRecord* item = OwnedItemRecord::FromStoreEntry(product);
    EXPECT_EQ(item->Kind, OwnedItemKind::Kind1);
    EXPECT_EQ(item->Count, 4);
    product->Kind = ProductKind::Kind3;
    EXPECT_EQ(OwnedItemRecord::FromStoreEntry(product)->Kind, OwnedItemKind::Kind0);
    // A null store entry still yields an item, with an empty id. JSON without an id gives the
    // default id instead, so the two cases can be told apart.
    EXPECT_EQ(Utf8(OwnedItemRecord::FromStoreEntry(nullptr)->Id), "");
    EXPECT_EQ(Utf8(OwnedItemRecord::FromJson(JsonNode::Parse(Str(R"({"count": 1})")))->Id),
              kDefaultOwnedItemId);
}
}  // namespace
}  // namespace DataTests
