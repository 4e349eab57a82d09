/*
 * Checks the store product record and its two derived forms: reading from JSON, writing back,
 * ordering, cloning and the small questions asked of a product. Most tests make a product with the
 * Product helper or parse a short text, then compare fields. Round trips feed the output of ToJson
 * into FromJson again, so they check reader and writer against each other and not against a fixed
 * text.
 */
#include <gtest/gtest.h>

#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/Tests/DataScene.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::Data;

namespace
{
using StoreProductRecordTest = DataScene;

// A null id is stored as null and not turned into a string, because the ordering test needs
// products without an id.
StoreProductRecord* Product(ProductKind kind, const char* id)
{
    auto* product = New<StoreProductRecord>();
    product->Kind = kind;
    product->ProductId = id != nullptr ? Str(id) : nullptr;
    return product;
}

TEST_F(StoreProductRecordTest, ReadsThePresentMembersAndWritesThemBack)
{
    // The id is left out on purpose: a missing text member has to stay null, and it has to be null
    // again after the round trip below.
    JsonNode* node = JsonNode::Parse(
        Str(R"({"name": "Hammer", "price": "100", "amount": 3, "type": 2, "texts": ["a", "b"]})"));
    StoreProductRecord* product = StoreProductRecord::FromJson(node);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->ProductId, nullptr);
    EXPECT_EQ(Utf8(product->ProductName), "Hammer");
    EXPECT_EQ(Utf8(product->PriceText), "100");
    EXPECT_EQ(product->Quantity, 3);
    EXPECT_EQ(product->Kind, ProductKind::Kind2);
    ASSERT_NE(product->Texts, nullptr);
    ASSERT_EQ(product->Texts->get_Count(), 2);
    EXPECT_EQ(Utf8(product->Texts->get_Item(0)), "a");
    EXPECT_EQ(Utf8(product->Texts->get_Item(1)), "b");
    // Reading from a member that does not exist gives no record at all, rather than one with
    // default values.
    EXPECT_EQ(StoreProductRecord::FromJson((*node)["none"]), nullptr);

    // A list entry that is no JSON is written as a text and reads back.
    StoreProductRecord* again = StoreProductRecord::FromJson(JsonNode::Parse(product->ToJson()));
    EXPECT_EQ(Utf8(again->ProductName), "Hammer");
    EXPECT_EQ(again->ProductId, nullptr);
    EXPECT_EQ(again->Quantity, 3);
    ASSERT_NE(again->Texts, nullptr);
    EXPECT_EQ(Utf8(again->Texts->get_Item(1)), "b");
}

TEST_F(StoreProductRecordTest, OrdersByKindThenById)
{
    struct Row
    {
        ProductKind kindA;
        const char* idA;
        ProductKind kindB;
        const char* idB;
        int32_t order;
    };
    // The kind is compared first, so Kind3 with id a comes after Kind2 with id z. Within a kind
    // the ids decide, and a null id comes before any text. The pair a and B gives -1, although by
    // character code B (66) would come before a (97), so the comparison does not go by raw codes.
    const Row rows[] = {
        {ProductKind::Kind3, "a", ProductKind::Kind2, "z", 1},
        {ProductKind::Kind2, "b", ProductKind::Kind2, "a", 1},
        {ProductKind::Kind2, "a", ProductKind::Kind2, "B", -1},
        {ProductKind::Kind2, nullptr, ProductKind::Kind2, "a", -1},
        {ProductKind::Kind2, nullptr, ProductKind::Kind2, nullptr, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Product(row.kindA, row.idA)->CompareTo(Product(row.kindB, row.idB)), row.order)
            << (row.idA ? row.idA : "null") << " " << (row.idB ? row.idB : "null");
    // Null and objects of another type compare as equal here, unlike level results, where null
    // gives 1.
    EXPECT_EQ(Product(ProductKind::Kind2, "a")->CompareTo(nullptr), 0);
    EXPECT_EQ(Product(ProductKind::Kind2, "a")->CompareTo(Str("a")), 0);
}

TEST_F(StoreProductRecordTest, KindTestsMarkerAndDisplayText)
{
    for (auto [kind, expected] : {std::pair{ProductKind::Kind5, true},
                                  {ProductKind::Kind7, true},
                                  {ProductKind::Kind6, false},
                                  {ProductKind::Kind4, false}})
        EXPECT_EQ(Product(kind, "p")->IsKindFiveOrSeven(), expected);

    // The marker text alone is not enough. The same ThirdText counts as a marker under Kind5 but
    // not under Kind7.
    StoreProductRecord* product = Product(ProductKind::Kind5, "p");
    product->ThirdText = Str((std::string("offer ") + kProductMarkerText).c_str());
    EXPECT_TRUE(product->HasMarker());
    product->Kind = ProductKind::Kind7;
    EXPECT_FALSE(product->HasMarker());

    // An empty display text stays empty, so that the prefix does not appear on its own.
    product->DisplayText = Str("");
    EXPECT_EQ(Utf8(product->GetPrefixedDisplayText()), "");
    product->DisplayText = Str("3");
    EXPECT_EQ(Utf8(product->GetPrefixedDisplayText()), std::string(kProductDisplayPrefix) + "3");
    EXPECT_FALSE(product->get_IsSpecial());
    EXPECT_TRUE(New<StoreProductWithTexts>()->get_IsSpecial());
}

TEST_F(StoreProductRecordTest, DerivedRecordsReadAndCopyTheirOwnFields)
{
    // The two codes are stored as numbers and read as enum values: 3 becomes TileKind::Blue and 1
    // becomes BoardCellType::Hidden. The inherited id and kind are read from the same object.
    JsonNode* node = JsonNode::Parse(Str(R"({"id": "p1", "type": 5, "code1": 3, "code2": 1})"));
    StoreProductWithCodes* product = StoreProductWithCodes::FromJson(node);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(Utf8(product->ProductId), "p1");
    EXPECT_EQ(product->Kind, ProductKind::Kind5);
    EXPECT_EQ(product->FirstCode, TileKind::Blue);
    EXPECT_EQ(product->SecondCode, BoardCellType::Hidden);
    // The switches are not in the JSON, so setting them by hand shows that Clone copies them from
    // the object in memory.
    product->SecondSwitch = true;
    product->CodeSwitch = true;
    auto* clone = As<StoreProductWithCodes>(product->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, product);
    EXPECT_TRUE(clone->SecondSwitch);
    EXPECT_TRUE(clone->CodeSwitch);
    EXPECT_EQ(clone->FirstCode, TileKind::Blue);

    StoreProductWithCodes* again =
        StoreProductWithCodes::FromJson(JsonNode::Parse(clone->ToJson()));
    EXPECT_EQ(again->SecondCode, BoardCellType::Hidden);
    EXPECT_EQ(Utf8(again->ProductId), "p1");

    // The copy is written and read again before it is checked, so both extra texts arrive only if
    // Clone and ToJson both include the derived fields.
    auto* texts = StoreProductWithTexts::FromJson(
        JsonNode::Parse(Str(R"({"id": "t", "text1": "one", "text2": "two"})")));
    auto* textsClone = As<StoreProductWithTexts>(
        StoreProductWithTexts::FromJson(JsonNode::Parse(texts->Clone()->ToJson())));
    EXPECT_EQ(Utf8(textsClone->FirstExtraText), "one");
    EXPECT_EQ(Utf8(textsClone->get_SecondExtraText()), "two");
}
}  // namespace
}  // namespace DataTests
