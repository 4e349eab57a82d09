/*
 * Checks the JsonNode tree from text to tree and back again: parsing, both text writers, typed
 * reads, removal and the binary form. One table of texts drives two tests: the first compares the
 * parse result with the row, the second writes each tree out and parses it again, so a new row
 * with a tree is exercised by both. The binary tests go through BinaryOf and LoadBytes, which
 * carry a tree into bytes and back over memory streams. Much of what is pinned here is lenient
 * behaviour that callers can come to depend on, such as numbers kept as text and reads that add
 * members.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Game/Data/Tests/DataScene.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace DataTests
{
namespace
{
using JsonNodeTest = DataScene;

// When compact and error are both null, Parse must return null without throwing, as it does for
// the text 5. A row with an error also expects no tree.
struct ParseRow
{
    const char* name;
    const char* text;
    const char* compact;  // the tree written back; null for no tree
    const char* error;    // the parse error's message, or null
};

// The rows fix the tolerant side of the parser. Scalars lose their type, so 5 is written back as
// "5", and a member whose closing bracket never arrives is dropped, so {"a": 1 yields {}.
const ParseRow kParseRows[] = {
    {"empty text", "", nullptr, nullptr},
    {"bare number", "5", nullptr, nullptr},
    {"scalars stay texts", R"({"a": 5, "b": "x"})", R"({"a":"5","b":"x"})", nullptr},
    {"empty string member is not added", R"({"a": ""})", "{}", nullptr},
    {"empty string elements are not added", R"(["", ""])", "[]", nullptr},
    {"missing closing brace loses the last member", R"({"a": 1)", "{}", nullptr},
    {"too many closing brackets", "{}}", nullptr, kJsonTooManyClosingBrackets},
    {"unbalanced quotes", "{\"a", nullptr, kJsonUnbalancedQuotes},
    {"key before a comma keeps its spaces, before a bracket is trimmed", R"({" k ": 1, " m ": 2})",
     R"({" k ":"1","m":"2"})", nullptr},
    {"repeated key replaces", R"({"k": [1], "k": 3})", R"({"k":"3"})", nullptr},
    {"white space outside quotes is dropped", R"({"a": tr ue})", R"({"a":"true"})", nullptr},
    {"unicode escape", R"({"a": "\u0041"})", R"({"a":"A"})", nullptr},
    {"backslash outside quotes skips the next character", R"({"a": x\yz})", R"({"a":"xz"})",
     nullptr},
    {"object closed by a bracket", R"({"a": "1"])", R"({"a":"1"})", nullptr},
    {"line breaks are skipped inside quotes", "{\"a\": \"x\r\ny\"}", R"({"a":"xy"})", nullptr},
    {"nested containers", R"({"o": {"p": [1, {"q": true}]}, "r": []})",
     R"({"o":{"p":["1",{"q":"true"}]},"r":[]})", nullptr},
    {"a value before any bracket belongs to nothing", R"("k": 1, 2, {"a": 3})", R"({"a":"3"})",
     nullptr},
    {"escapes inside quotes", R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\b\f\n\r\t"])", nullptr},
};

TEST_F(JsonNodeTest, ParseTable)
{
    for (const ParseRow& row : kParseRows)
    {
        SCOPED_TRACE(row.name);
        // Starts as null because a throwing Parse never reaches the assignment; the row is then
        // compared as "no tree".
        JsonNode* tree = nullptr;
        std::string error = ThrownMessage([&] { tree = JsonNode::Parse(Str(row.text)); });
        EXPECT_EQ(error, row.error != nullptr ? row.error : "");
        EXPECT_EQ(tree != nullptr ? Utf8(tree->ToText()) : "no tree",
                  row.compact != nullptr ? row.compact : "no tree");
    }
}

TEST_F(JsonNodeTest, BothWritersReadBackIntoAnEqualTree)
{
    for (const ParseRow& row : kParseRows)
    {
        // Rows without a tree would throw or give null here, and the calls below dereference the
        // result.
        if (row.compact == nullptr)
            continue;
        SCOPED_TRACE(row.name);
        JsonNode* tree = JsonNode::Parse(Str(row.text));
        EXPECT_TRUE(SameTree(JsonNode::Parse(tree->ToText()), tree));
        // The indented form adds white space only outside quotes, which the parser drops, so it
        // must give the same tree as the compact form.
        EXPECT_TRUE(SameTree(JsonNode::Parse(tree->ToIndentedText(Str("  "))), tree))
            << Utf8(tree->ToIndentedText(Str("  ")));
        EXPECT_TRUE(SameTree(Json::Parse(tree->ToText()), tree));
    }
}

TEST_F(JsonNodeTest, BadUnicodeEscapesFail)
{
    EXPECT_EQ(ScriptingAPITests::ThrownClass([] { JsonNode::Parse(Str(R"(["\u00G1"])")); }),
              "System.FormatException");
    EXPECT_EQ(ScriptingAPITests::ThrownClass([] { JsonNode::Parse(Str(R"(["\u41)")); }),
              "System.ArgumentOutOfRangeException");
}

TEST_F(JsonNodeTest, MissingMembersReadThroughPendingNodes)
{
    JsonNode* object = JsonNode::Parse(Str(R"({"a": "1"})"));
    // Indexing an absent key gives a node object that compares equal to null, not a null pointer.
    // Code must therefore use IsMissing or the equality operator, since a raw pointer test would
    // not notice the gap.
    JsonNode* missing = (*object)["n"];
    EXPECT_TRUE(JsonNode::IsMissing(missing));
    EXPECT_TRUE(JsonNode::op_Equality(missing, nullptr));
    EXPECT_TRUE(missing->Equals(nullptr));
    EXPECT_FALSE(JsonNode::op_Equality((*object)["a"], nullptr));

    EXPECT_EQ(JsonNode::ToPlainText((*object)["t"]), nullptr);
    EXPECT_EQ(Utf8(object->ToText()), R"({"a":"1"})");  // reading as text attaches nothing

    // Reading a missing member as a number is not passive: it attaches the default, so "n" now
    // exists with the text "0". The check that reading as text attaches nothing has to come before
    // this.
    EXPECT_EQ((*object)["n"]->get_AsInt32(), 0);
    EXPECT_EQ(Utf8(object->ToText()), R"({"a":"1","n":"0"})");
    EXPECT_FALSE((*object)["f"]->get_AsBoolean());
    EXPECT_EQ(Utf8(JsonNode::ToPlainText((*object)["f"])), kJsonFalseText);

    // A write through three missing levels builds all three.
    (*(*(*object)["x"])["y"])["z"]->set_AsInt32(7);
    EXPECT_EQ(Utf8((*object)["x"]->ToText()), R"({"y":{"z":"7"}})");
    // Through an index: an array holding the value.
    (*object)["list"]->set_Item(5, JsonNode::FromText(Str("v")));
    EXPECT_EQ(Utf8((*object)["list"]->ToText()), R"(["v"])");
    // Asking a missing member for its array view attaches an empty array, just as the numeric and
    // boolean reads attach their defaults.
    EXPECT_NE((*object)["arr"]->get_AsArrayNode(), nullptr);
    EXPECT_EQ(Utf8((*object)["arr"]->ToText()), "[]");
}

// An empty key and no key at all are treated alike. Both members must survive, which needs
// distinct generated keys, because a repeated key replaces the earlier member.
TEST_F(JsonNodeTest, KeylessAddsGetFreshGuidKeys)
{
    auto* object = New<JsonObject>();
    object->Add(Str(""), JsonNode::FromText(Str("a")));
    object->Add(JsonNode::FromText(Str("b")));
    ASSERT_EQ(object->get_Count(), 2);
    std::vector<std::string> keys;
    for (auto entry : *object->Members)
        keys.push_back(Utf8(entry.key));
    EXPECT_NE(keys[0], keys[1]);
    for (const std::string& key : keys)
    {
        // The length is asserted first so that the indexing below stays in range. Hyphens at 8,
        // 13, 18 and 23 split the 36 characters into groups of 8, 4, 4, 4 and 12.
        ASSERT_EQ(key.size(), 36u) << key;
        for (size_t i : {8u, 13u, 18u, 23u})
            EXPECT_EQ(key[i], '-') << key;
    }
}

TEST_F(JsonNodeTest, TypedViews)
{
    struct BooleanRow
    {
        const char* text;
        bool value;
    };
    // White space and case are ignored, and text that is neither empty nor "false" counts as true,
    // so "0" is true.
    for (BooleanRow row :
         {BooleanRow{"True", true}, {" false ", false}, {"0", true}, {"", false}, {"FALSE", false}})
        EXPECT_EQ(JsonNode::FromText(Str(row.text))->get_AsBoolean(), row.value) << row.text;

    struct IntRow
    {
        const char* text;
        int32_t value;
    };
    // The whole text has to convert, otherwise the answer is 0: "1.5" is not cut to 1, and
    // 2147483648, one past the int32_t maximum, does not wrap.
    for (IntRow row : {IntRow{" -12 ", -12},
                       {"2147483647", 2147483647},
                       {"2147483648", 0},
                       {"1.5", 0},
                       {"x", 0},
                       {"", 0}})
        EXPECT_EQ(JsonNode::FromText(Str(row.text))->get_AsInt32(), row.value) << row.text;

    struct FloatRow
    {
        const char* text;
        double value;
    };
    // Thousands separators, exponents and parentheses for negative numbers are accepted, so "(2)"
    // reads as -2.
    for (FloatRow row : {FloatRow{"1.5", 1.5},
                         {"1,000.25", 1000.25},
                         {"(2)", -2},
                         {"1e3", 1000},
                         {" -0.5 ", -0.5},
                         {"abc", 0},
                         {"", 0}})
    {
        EXPECT_EQ(JsonNode::FromText(Str(row.text))->get_AsFloat64(), row.value) << row.text;
        EXPECT_EQ(JsonNode::FromText(Str(row.text))->get_AsFloat32(), float(row.value)) << row.text;
    }

    // Saved numbers read back exactly.
    auto* value = New<JsonValue>(0.1f);
    // The float is stored as its short text, not as the longer digits of the same value widened to
    // double.
    EXPECT_EQ(Utf8(value->get_Text()), "0.1");
    EXPECT_EQ(value->get_AsFloat32(), 0.1f);
    value->set_AsFloat64(1.0 / 3.0);
    EXPECT_EQ(value->get_AsFloat64(), 1.0 / 3.0);
    // Views on containers read their empty text and ignore writes.
    auto* array = New<JsonArray>();
    array->set_AsInt32(4);
    EXPECT_EQ(array->get_AsInt32(), 0);
    EXPECT_EQ(Utf8(array->ToText()), "[]");
}

TEST_F(JsonNodeTest, EscapingReplacesExactlyTheSevenCharacters)
{
    EXPECT_EQ(Utf8(JsonNode::EscapeText(Str("a\t\"b"))), "a\\t\\\"b");
    EXPECT_EQ(Utf8(JsonNode::EscapeText(Str("\\\n\r\b\f"))), "\\\\\\n\\r\\b\\f");
    // Code 1 and a non-ASCII letter pass through unescaped, so the length stays 2; an escape would
    // have made it longer.
    const char16_t control[] = {1, u'\u00e9'};
    EXPECT_EQ(JsonNode::EscapeText(System::String::New(control, 2))->get_Length(), 2);
}

TEST_F(JsonNodeTest, RemovalByKeyIndexAndNode)
{
    JsonNode* object = JsonNode::Parse(Str(R"({"a": 1, "b": 2, "c": 3})"));
    JsonNode* b = (*object)["b"];
    EXPECT_EQ(object->Remove(b), b);
    // An object answers null for a node it does not hold, unlike the array below.
    EXPECT_EQ(object->Remove(b), nullptr);  // no longer among its values
    EXPECT_EQ(Utf8(object->Remove(Str("a"))->get_Text()), "1");
    EXPECT_EQ(object->Remove(Str("a")), nullptr);
    // With "b" and "a" gone, "c" has moved to index 0, so its value 3 comes out.
    EXPECT_EQ(Utf8(object->Remove(0)->get_Text()), "3");
    EXPECT_EQ(object->get_Count(), 0);

    JsonNode* array = JsonNode::Parse(Str("[1, 2]"));
    JsonNode* stranger = JsonNode::FromText(Str("9"));
    // The array hands back its argument even when nothing was removed, so a non-null answer proves
    // no removal; the count does.
    EXPECT_EQ(array->Remove(stranger), stranger);  // answered either way
    EXPECT_EQ(array->get_Count(), 2);
    EXPECT_EQ(array->Remove(5), nullptr);
    EXPECT_EQ(Utf8(array->Remove(1)->get_Text()), "2");
    EXPECT_EQ(Utf8(array->ToText()), R"(["1"])");
}

// Copies the managed bytes into a vector so that tests can compare them by value.
std::vector<uint8_t> BinaryOf(JsonNode* node)
{
    auto* stream = New<System::IO::MemoryStream>();
    node->SaveBinaryToStream(stream);
    System::ArrayOf<uint8_t>* bytes = stream->ToArray();
    return std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->get_Length());
}

// Copies the bytes into a managed array and reads them through a new stream, so loading starts at
// the first byte.
JsonNode* LoadBytes(const std::vector<uint8_t>& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return JsonNode::LoadBinaryFromStream(New<System::IO::MemoryStream>(array));
}

TEST_F(JsonNodeTest, BinaryTagsByConversionTest)
{
    struct Row
    {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {"12", {4, 12, 0, 0, 0}},
        {"1.5", {7, 0, 0, 0xC0, 0x3F}},
        {"007", {3, 3, '0', '0', '7'}},
        {"", {3, 0}},
        {"true", {6, 1}},
        {"1E+300", {5, 156, 117, 0, 136, 60, 228, 55, 126}},
    };
    // Each row is checked in both directions, so the chosen tag must bring the exact text back.
    // "007" stored as a number would return as "7", which is why it is kept as characters.
    for (const Row& row : rows)
    {
        JsonNode* value = JsonNode::FromText(Str(row.text));
        EXPECT_EQ(BinaryOf(value), row.bytes) << row.text;
        EXPECT_EQ(Utf8(LoadBytes(row.bytes)->get_Text()), row.text);
    }
    EXPECT_EQ(BinaryOf(New<JsonObject>()), (std::vector<uint8_t>{2, 0, 0, 0, 0}));
}

TEST_F(JsonNodeTest, BinaryFormFailures)
{
    EXPECT_EQ(ThrownMessage([] { LoadBytes({9}); }), std::string(kJsonBadBinaryTag) + "9");
    EXPECT_EQ(ScriptingAPITests::ThrownClass(
                  [] {
                      // The data stops before the announced content is complete; loading must fail
                      // instead of returning a partial tree.
                      LoadBytes({1, 2, 0, 0, 0, 4, 1});
                  }),
              "System.IO.EndOfStreamException");
    EXPECT_EQ(ScriptingAPITests::ThrownClass([] { LoadBytes({}); }),
              "System.IO.EndOfStreamException");
    JsonNode* tree = New<JsonObject>();
    // All six calls must give the same message, even with an unusable path or empty input, so the
    // refusal comes before the arguments matter.
    for (auto call :
         std::vector<std::function<void()>>{
             [&] { tree->SaveCompressedToBase64(); },
             [&] { tree->SaveCompressedToStream(New<System::IO::MemoryStream>()); },
             [&] { tree->SaveCompressedToFile(Str("/nonexistent/x")); },
             [] { JsonNode::LoadCompressedFromBase64(Str("")); },
             [] { JsonNode::LoadCompressedFromStream(New<System::IO::MemoryStream>()); },
             [] { JsonNode::LoadCompressedFromFile(Str("/nonexistent/x")); }})
        EXPECT_EQ(ThrownMessage(call), kJsonNoCompression);
}

TEST_F(JsonNodeTest, TreesSavedToBase64AndToAFileLoadBack)
{
    // Mixes numbers, a boolean, text that only looks numeric and an empty object, so one round
    // trip covers several tags.
    JsonNode* tree =
        JsonNode::Parse(Str(R"({"name": "Ann", "n": 12, "f": 0.25, "l": [true, "007", {}]})"));
    JsonNode* fromBase64 = JsonNode::LoadBinaryFromBase64(tree->SaveBinaryToBase64());
    EXPECT_TRUE(SameTree(fromBase64, tree)) << Utf8(fromBase64->ToText());

    TestTempDirectory folder;
    // The test creates neither "sub" nor "folder", so saving has to create the missing
    // directories.
    System::String* path = Str((folder.Path() + "/sub/folder/tree.bin").c_str());
    tree->SaveBinaryToFile(path);
    EXPECT_TRUE(SameTree(JsonNode::LoadBinaryFromFile(path), tree));
    EXPECT_EQ(ScriptingAPITests::ThrownClass(
                  [&] { JsonNode::LoadBinaryFromFile(Str((folder.Path() + "/none").c_str())); }),
              "System.IO.IOException");
}

TEST_F(JsonNodeTest, DeepDocumentsNeedNoCallDepth)
{
    // One call per nesting level would exhaust the stack at 200000 levels. The text is already
    // compact, so parser, text writer, binary writer and binary loader can all be compared with
    // it.
    std::string text(200000, '[');
    text += std::string(200000, ']');
    JsonNode* tree = JsonNode::Parse(Str(text.c_str()));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Utf8(tree->ToText()), text);
    EXPECT_EQ(Utf8(LoadBytes(BinaryOf(tree))->ToText()), text);
}
}  // namespace
}  // namespace DataTests
