/*
 * Parses small texts with ParseJSON and checks the resulting JSONValue tree, or the error text
 * when the input is refused. The accepted cases cover value access, member order, string escapes
 * and number forms. The refused ones cover broken grammar, invalid UTF-8 and nesting beyond
 * kJSONMaxDepth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Foundation/Utilities/JSONReader.h"

namespace
{
std::string Str(const EngineString& text)
{
    return std::string(text.data(), text.size());
}

TEST(JSONReader, ReadsEveryKindOfValue)
{
    JSONValue root;
    ASSERT_TRUE(ParseJSON(R"( {"name": "Tavix", "n": -12.5e1, "yes": true, "no": false,
        "none": null, "list": [1, [], {}], "nested": {"a": {"b": "c"}}} )",
                          root));
    ASSERT_TRUE(root.IsObject());
    EXPECT_EQ(Str(root.Find("name")->AsString()), "Tavix");
    EXPECT_EQ(root.Find("n")->AsNumber(), -125.0);
    EXPECT_TRUE(root.Find("yes")->AsBool());
    EXPECT_TRUE(root.Find("no")->IsBool());
    EXPECT_FALSE(root.Find("no")->AsBool());
    EXPECT_TRUE(root.Find("none")->IsNull());
    const JSONValue::Elements& list = root.Find("list")->GetElements();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].AsNumber(), 1.0);
    EXPECT_TRUE(list[1].IsArray());
    EXPECT_TRUE(list[2].IsObject());
    EXPECT_EQ(Str(root.Find("nested")->Find("a")->Find("b")->AsString()), "c");
    EXPECT_EQ(root.Find("missing"), nullptr);
    // Find on a value that is not an object answers null instead of failing.
    EXPECT_EQ(root.Find("name")->Find("x"), nullptr);
    // Members keep the text's order.
    EXPECT_EQ(Str(root.GetMembers()[0].first), "name");
    EXPECT_EQ(Str(root.GetMembers()[6].first), "nested");
}

TEST(JSONReader, WrongTypeAnswersTheEmptyValue)
{
    JSONValue root;
    ASSERT_TRUE(ParseJSON("[\"1\", 1]", root));
    // No conversion takes place: the string "1" does not become the number 1, and the number 1
    // does not become true.
    EXPECT_EQ(root.GetElements()[0].AsNumber(), 0.0);
    EXPECT_EQ(Str(root.GetElements()[1].AsString()), "");
    EXPECT_FALSE(root.GetElements()[1].AsBool());
}

TEST(JSONReader, LastOfTwoMembersWithOneNameIsFound)
{
    JSONValue root;
    ASSERT_TRUE(ParseJSON(R"({"k": 1, "k": 2})", root));
    EXPECT_EQ(root.Find("k")->AsNumber(), 2.0);
    // Both members stay in the list; only the lookup by name prefers the later one.
    EXPECT_EQ(root.GetMembers().size(), 2u);
}

TEST(JSONReader, StringEscapesBecomeUTF8)
{
    struct Case
    {
        const char* json;
        std::string text;
    };
    // A surrogate pair joins into one code point: d83d gives 0x3D * 0x400, de00 adds 0x200, and
    // with 0x10000 that is U+1F600, four bytes in UTF-8. The last case builds its string by count
    // because a literal would end at the zero byte.
    const Case cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"\"\xC3\xA9 raw\"", "\xC3\xA9 raw"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const Case& c : cases)
    {
        JSONValue value;
        ASSERT_TRUE(ParseJSON(c.json, value)) << c.json;
        EXPECT_EQ(Str(value.AsString()), c.text) << c.json;
    }
}

TEST(JSONReader, NumbersFollowTheGrammar)
{
    struct Case
    {
        const char* json;
        double value;
    };
    // A number too large for a double becomes infinity and one too small becomes zero; neither is
    // an error. The comparison treats -0.0 and 0.0 as equal, so the sign of "-0" is not checked.
    const Case cases[] = {
        {"0", 0.0},          {"-0", -0.0},          {"12", 12.0},
        {"1.5", 1.5},        {"1e3", 1000.0},       {"2E-2", 0.02},
        {"1e999", INFINITY}, {"-1e999", -INFINITY}, {"1e-999", 0.0},
    };
    for (const Case& c : cases)
    {
        JSONValue value;
        ASSERT_TRUE(ParseJSON(c.json, value)) << c.json;
        EXPECT_EQ(value.AsNumber(), c.value) << c.json;
    }
}

TEST(JSONReader, MalformedTextIsRefusedWithItsOffset)
{
    // Among the string cases are lone surrogates, a raw tab, a cut-off UTF-8 sequence, an overlong
    // one (C0 AF), an encoded surrogate (ED A0 80) and a code point above U+10FFFF (F4 90 80 80).
    const char* cases[] = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "1e",
        "+1",
        "tru",
        "nul",
        "\"open",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"tab\there\"",
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "1 2",
        "{} x",
        "[\"a\"]]",
        "NaN",
        "Infinity",
        "'single'",
    };
    for (const char* text : cases)
    {
        JSONValue value;
        EngineString error;
        EXPECT_FALSE(ParseJSON(text, value, &error)) << text;
        EXPECT_TRUE(value.IsNull()) << text;
        EXPECT_NE(Str(error).find("at byte"), std::string::npos) << text;
    }
}

TEST(JSONReader, NestingIsBounded)
{
    const std::string fits = std::string(kJSONMaxDepth, '[') + std::string(kJSONMaxDepth, ']');
    // The brackets balance, so depth alone can make this text fail. The million open brackets must
    // be refused by a parser that stops early and does not recurse once per bracket.
    const std::string deep =
        std::string(kJSONMaxDepth + 1, '[') + std::string(kJSONMaxDepth + 1, ']');
    const std::string huge = std::string(1000000, '[');
    JSONValue value;
    EXPECT_TRUE(ParseJSON(fits, value));
    EXPECT_FALSE(ParseJSON(deep, value));
    EXPECT_FALSE(ParseJSON(huge, value));
    EXPECT_FALSE(ParseJSON(std::string(1000000, '{'), value));
}
}  // namespace
