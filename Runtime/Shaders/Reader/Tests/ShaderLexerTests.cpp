/*
 * Checks the shader lexer by comparing whole scans with expected results. ScanText opens a parse
 * scope, because the lexer needs its string allocator and error list, reads tokens until code 0
 * and copies everything into a Scan that outlives the scope. Two tables drive most of the checks,
 * one for texts that scan without reports and one for comment and directive failures. Separate
 * tests cover zero bytes, bytes above 127 and very long tokens.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Shaders/Reader/ShaderLexer.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "ShaderGrammarTokens.h"

namespace
{
// The kind is a token code or, for punctuation, the character itself. Values of all sorts are held
// as text, so the defaulted comparison covers strings, numbers and codes alike.
struct Token
{
    int kind;
    std::string value;  // text, number or code; empty for plain tokens
    friend bool operator==(const Token&, const Token&) = default;
};

// Found by the test framework through the namespace of Token, so a failed comparison shows kinds
// and values instead of raw bytes.
void PrintTo(const Token& token, std::ostream* os)
{
    *os << "{" << token.kind << ", \"" << token.value << "\"}";
}

// Kinds whose value is a string from the temporary allocator. A new kind of that sort has to be
// added here, or ScanText would record it with an empty value and not free its string.
bool HasText(int kind)
{
    return kind == TK_IDENTIFIER || kind == TK_QUOTED_STRING || kind == TK_PROPERTY_REF;
}

// Kinds whose value is a number in the code field. A kind missing from this list is compared by
// its kind alone, as happens with TK_ON_WORD and TK_OFF_WORD.
bool HasCode(int kind)
{
    switch (kind)
    {
        case TK_BLENDFACTOR_WORD:
        case TK_BLENDOP_WORD:
        case TK_CULL_WORD:
        case TK_COMPARE_WORD:
        case TK_STENCILOP_WORD:
        case TK_COLORMASK_WORD:
        case TK_FOGMODE_WORD:
        case TK_BINDTARGET_WORD:
        case TK_TEXGEN_WORD:
        case TK_SOURCE_WORD:
        case TK_DIMENSION_WORD:
        case TK_COLORMATERIAL_WORD:
        // A keyword, but one that carries a code too; the table rows expect 0 for it.
        case TK_COLORMASK:
            return true;
        default:
            return false;
    }
}

struct Scan
{
    std::vector<Token> tokens;
    ShaderLexer::Mode mode;
    int line;
    std::vector<std::string> errors;  // "line: message", warnings with a "W " prefix
};

Scan ScanText(const std::string& text)
{
    // Declared outside the inner block because the messages are read after the scope has closed.
    Shadron::ShaderErrors errors;
    Scan scan;
    {
        ShaderParser::ParseScope scope(0, &errors);
        ShaderLexer::BeginText(text.data(), text.size());
        // Code 0 means the end of the text or a failure. The loop can't tell them apart; the error
        // list does.
        for (int kind; (kind = ShaderLexer::NextToken()) != 0;)
        {
            Token token{kind, ""};
            if (HasText(kind))
            {
                // The text is copied before the next line frees the lexer's string.
                token.value = shadronlval.text;
                ShaderParser::FreeTempString(shadronlval.text);
            }
            else if (kind == TK_NUMBER)
            {
                char buffer[32];
                // Six significant digits give the table short, stable values: "-.5" is recorded as
                // "-0.5".
                snprintf(buffer, sizeof(buffer), "%g", double(shadronlval.number));
                token.value = buffer;
            }
            else if (HasCode(kind))
            {
                token.value = std::to_string(shadronlval.code);
            }
            scan.tokens.push_back(token);
        }
        // Mode and line have to be read before EndText, which resets them.
        scan.mode = ShaderLexer::GetMode();
        scan.line = ShaderLexer::GetLine();
        ShaderLexer::EndText();
    }
    for (const Shadron::ShaderError& error : errors.GetErrors())
        scan.errors.push_back((error.warning ? "W " : "") + std::to_string(error.line) + ": " +
                              error.message.c_str());
    return scan;
}

// The mode and line are those left when the text has run out, so a row also shows which words
// enter or leave a mode.
struct LexCase
{
    const char* text;
    ShaderLexer::Mode mode;  // after the text
    std::vector<Token> tokens;
    int line;
};

using L = ShaderLexer::Mode;

const LexCase kLexCases[] = {
    {"SubShader subshader SUBSHADER",
     L::kModeDefault,
     {{TK_SUBSHADER, ""}, {TK_SUBSHADER, ""}, {TK_SUBSHADER, ""}},
     1},
    {"SubShader2 zwrite zwritex",
     L::kModeDefault,
     {{TK_IDENTIFIER, "SubShader2"}, {TK_ZWRITE, ""}, {TK_IDENTIFIER, "zwritex"}},
     1},
    // A texture block knows neither "color" nor "range"; "float" stays a keyword.
    {"2D color range float }",
     L::kModeDefault,
     {{TK_DIMENSION_WORD, "2"},
      {TK_IDENTIFIER, "color"},
      {TK_IDENTIFIER, "range"},
      {TK_FLOAT, ""},
      {'}', ""}},
     1},
    {"Cube", L::kModeTextureBlock, {{TK_DIMENSION_WORD, "4"}}, 1},
    {"ColorMask RGB", L::kModeDefault, {{TK_COLORMASK, "0"}, {TK_COLORMASK_WORD, "14"}}, 1},
    {"ColorMask 0", L::kModeDefault, {{TK_COLORMASK, "0"}, {TK_COLORMASK_WORD, "0"}}, 1},
    {"colormask A", L::kModeDefault, {{TK_COLORMASK, "0"}, {TK_COLORMASK_WORD, "1"}}, 1},
    {"ColorMask RGBAx",
     L::kModeColorMaskSelect,
     {{TK_COLORMASK, "0"}, {TK_IDENTIFIER, "RGBAx"}},
     1},
    {"ColorMask rrgg", L::kModeDefault, {{TK_COLORMASK, "0"}, {TK_COLORMASK_WORD, "12"}}, 1},
    {"Fog { Mode Global Color (1,0,0,1) }",
     L::kModeDefault,
     {{TK_FOG, ""},
      {'{', ""},
      {TK_MODE, ""},
      {TK_FOGMODE_WORD, "-1"},
      {TK_COLOR, ""},
      {'(', ""},
      {TK_NUMBER, "1"},
      {',', ""},
      {TK_NUMBER, "0"},
      {',', ""},
      {TK_NUMBER, "0"},
      {',', ""},
      {TK_NUMBER, "1"},
      {')', ""},
      {'}', ""}},
     1},
    {"fog { mode off }",
     L::kModeDefault,
     {{TK_FOG, ""}, {'{', ""}, {TK_MODE, ""}, {TK_FOGMODE_WORD, "0"}, {'}', ""}},
     1},
    {"Bind \"uv\" texcoord Bind \"uv\" texcoord0",
     L::kModeDefault,
     {{TK_BIND, ""},
      {TK_QUOTED_STRING, "uv"},
      {TK_BINDTARGET_WORD, "3"},
      {TK_BIND, ""},
      {TK_QUOTED_STRING, "uv"},
      {TK_BINDTARGET_WORD, "4"}},
     1},
    {"Bind \"c\" color Bind \"a\" attr15 bind \"x\" ATTR3",
     L::kModeDefault,
     {{TK_BIND, ""},
      {TK_QUOTED_STRING, "c"},
      {TK_BINDTARGET_WORD, "1"},
      {TK_BIND, ""},
      {TK_QUOTED_STRING, "a"},
      {TK_BINDTARGET_WORD, "27"},
      {TK_BIND, ""},
      {TK_QUOTED_STRING, "x"},
      {TK_BINDTARGET_WORD, "15"}},
     1},
    {"[_Color] [My Prop (1)]",
     L::kModeDefault,
     {{TK_PROPERTY_REF, "_Color"}, {TK_PROPERTY_REF, "My Prop (1)"}},
     1},
    {"[ x] [1]",
     L::kModeDefault,
     {{'[', ""}, {TK_IDENTIFIER, "x"}, {']', ""}, {'[', ""}, {TK_NUMBER, "1"}, {']', ""}},
     1},
    {"[a-b]",
     L::kModeDefault,
     {{'[', ""}, {TK_IDENTIFIER, "a"}, {'-', ""}, {TK_IDENTIFIER, "b"}, {']', ""}},
     1},
    {"\"one\ntwo\nthree\" x",
     L::kModeDefault,
     {{TK_QUOTED_STRING, "one\ntwo\nthree"}, {TK_IDENTIFIER, "x"}},
     3},
    {"\"a\\\" b", L::kModeDefault, {{TK_QUOTED_STRING, "a\\"}, {TK_IDENTIFIER, "b"}}, 1},
    {"-.5 - 1 1e5 1.2.3 +1 9abc",
     L::kModeDefault,
     {{TK_NUMBER, "-0.5"},
      {'-', ""},
      {TK_NUMBER, "1"},
      {TK_NUMBER, "1"},
      {TK_IDENTIFIER, "e5"},
      {TK_NUMBER, "1.2"},
      {TK_NUMBER, "0.3"},
      {'+', ""},
      {TK_NUMBER, "1"},
      {TK_NUMBER, "9"},
      {TK_IDENTIFIER, "abc"}},
     1},
    {"#LINE 7\nx", L::kModeDefault, {{TK_IDENTIFIER, "x"}}, 7},
    {"#line12 x", L::kModeDefault, {{TK_IDENTIFIER, "#line12"}, {TK_IDENTIFIER, "x"}}, 1},
    {"#line 4 0\nx", L::kModeDefault, {{TK_IDENTIFIER, "x"}}, 40},
    {"#line 99999999999999999999\nx", L::kModeDefault, {{TK_IDENTIFIER, "x"}}, 2147483647},
    {"ColorMaterial /* c */ AmbientAndDiffuse",
     L::kModeDefault,
     {{TK_COLORMATERIAL, ""}, {TK_COLORMATERIAL_WORD, "2"}},
     1},
    // Line ends are skipped there without being counted.
    {"colormaterial\n\nemission x",
     L::kModeDefault,
     {{TK_COLORMATERIAL, ""}, {TK_COLORMATERIAL_WORD, "1"}, {TK_IDENTIFIER, "x"}},
     1},
    // After ztest and off the lexer stays in compare mode.
    {"ZTest Off SetTexture",
     L::kModeCompareSelect,
     {{TK_ZTEST, ""}, {TK_OFF_WORD, ""}, {TK_IDENTIFIER, "SetTexture"}},
     1},
    {"ZTest Off Pass SetTexture",
     L::kModeTextureBlock,
     {{TK_ZTEST, ""}, {TK_OFF_WORD, ""}, {TK_PASS, ""}, {TK_SETTEXTURE, ""}},
     1},
    {"AlphaTest Greater 0.5",
     L::kModeDefault,
     {{TK_ALPHATEST, ""}, {TK_COMPARE_WORD, "5"}, {TK_NUMBER, "0.5"}},
     1},
    {"Blend One OneMinusSrcAlpha BlendOp RevSub Cull Front on false",
     L::kModeDefault,
     {{TK_BLEND, ""},
      {TK_BLENDFACTOR_WORD, "1"},
      {TK_BLENDFACTOR_WORD, "10"},
      {TK_BLENDOP, ""},
      {TK_BLENDOP_WORD, "2"},
      {TK_CULL, ""},
      {TK_CULL_WORD, "1"},
      {TK_ON_WORD, ""},
      {TK_OFF_WORD, ""}},
     1},
    {"SetTexture [_T] { combine one - texture * previous alpha, previous  alpha }",
     L::kModeDefault,
     {{TK_SETTEXTURE, ""},
      {TK_PROPERTY_REF, "_T"},
      {'{', ""},
      {TK_COMBINE, ""},
      {TK_ONE, ""},
      {'-', ""},
      {TK_SOURCE_WORD, "1"},
      {'*', ""},
      {TK_SOURCE_WORD, "4"},
      {',', ""},
      {TK_SOURCE_WORD, "0"},
      {TK_IDENTIFIER, "alpha"},
      {'}', ""}},
     1},
    {"SetTexture [_T] { texgen spheremap constantcolor } pass",
     L::kModeDefault,
     {{TK_SETTEXTURE, ""},
      {TK_PROPERTY_REF, "_T"},
      {'{', ""},
      {TK_TEXGEN, ""},
      {TK_TEXGEN_WORD, "0"},
      {TK_CONSTANTCOLOR, ""},
      {'}', ""},
      {TK_PASS, ""}},
     1},
    {"Stencil { Ref 2 Comp Always Pass Replace ZFailBack Zero }",
     L::kModeDefault,
     {{TK_STENCIL, ""},
      {'{', ""},
      {TK_REF, ""},
      {TK_NUMBER, "2"},
      {TK_COMP, ""},
      {TK_COMPARE_WORD, "8"},
      {TK_STENCIL_PASS, ""},
      {TK_STENCILOP_WORD, "2"},
      {TK_ZFAILBACK, ""},
      {TK_STENCILOP_WORD, "1"},
      {'}', ""}},
     1},
    {"a // note\r\nb\n\rc\rd /* x /* y */ z */ e",
     L::kModeDefault,
     {{TK_IDENTIFIER, "a"},
      {TK_IDENTIFIER, "b"},
      {TK_IDENTIFIER, "c"},
      {TK_IDENTIFIER, "d"},
      {TK_IDENTIFIER, "e"}},
     4},
    {"/*\r\r*/ /*\n*/ a", L::kModeDefault, {{TK_IDENTIFIER, "a"}}, 4},
};

TEST(ShaderLexer, TokensValuesModesAndLines)
{
    for (const LexCase& c : kLexCases)
    {
        // Adds the scanned text to a failure message; the rows have no other name.
        SCOPED_TRACE(c.text);
        const Scan scan = ScanText(c.text);
        // EXPECT lets the other checks and the remaining rows run after a mismatch.
        EXPECT_EQ(scan.tokens, c.tokens);
        EXPECT_EQ(scan.mode, c.mode);
        EXPECT_EQ(scan.line, c.line);
        // Warnings are in this list too, so a row must produce neither kind of report.
        EXPECT_TRUE(scan.errors.empty());
    }
}

// Uses std::string for the text because one row contains a zero byte, which would end a plain C
// string early.
struct LexErrorCase
{
    std::string text;
    std::vector<Token> tokens;  // before the end
    std::vector<std::string> errors;
};

const std::vector<LexErrorCase> kLexErrorCases = {
    {"a /* b",
     {{TK_IDENTIFIER, "a"}},
     {"1: Parse error: Block comment not closed (EOF in comment)"}},
    {"/* /* */ b", {}, {"1: Parse error: Block comment not closed (EOF in comment)"}},
    {"a /* b\n",
     {{TK_IDENTIFIER, "a"}},
     {"2: Parse error: Block comment not closed (EOF in comment)"}},
    {"/*\r", {}, {"2: Parse error: Block comment not closed (EOF in comment)"}},
    {"/* **", {}, {"1: Parse error: Block comment not closed (EOF in comment)"}},
    {"x #line 12", {{TK_IDENTIFIER, "x"}}, {"1: Parse error: EOF in #LINE directive"}},
    {"#warning look here\nx", {{TK_IDENTIFIER, "x"}}, {"W 1: look here"}},
    {"#error bad thing\r\n#warning  w",
     {},
     {"1: bad thing", "2: Parse error: #warning not terminated"}},
    {"#error\nx", {}, {"1: Parse error: #error not terminated"}},
    {"#warning", {}, {"1: Parse error: #warning not terminated"}},
    // A zero byte ends a comment like the end of the text.
    {std::string("/* a\0 */ x", 10),
     {},
     {"1: Parse error: Block comment not closed (EOF in comment)"}},
};

TEST(ShaderLexer, CommentAndDirectiveFailuresEndTheText)
{
    for (const LexErrorCase& c : kLexErrorCases)
    {
        SCOPED_TRACE(c.text);
        const Scan scan = ScanText(c.text);
        EXPECT_EQ(scan.tokens, c.tokens);
        // Compares the full list in order, so an extra report or a wrong line number fails the
        // row.
        EXPECT_EQ(scan.errors, c.errors);
    }
}

TEST(ShaderLexer, ZeroBytesAndHighBytesAreCharacters)
{
    // The length 3 is needed to get "b" into the string at all. NextToken returns 0 at the zero
    // byte, so the loop stops there with only "a" recorded.
    const Scan nul = ScanText(std::string("a\0b", 3));
    EXPECT_EQ(nul.tokens, (std::vector<Token>{{TK_IDENTIFIER, "a"}}));
    // Each byte is a token of its own, with its unsigned value as the kind: 0xC3 is 195, where a
    // signed char would give -61.
    const Scan high = ScanText("\xC3\xA9");
    EXPECT_EQ(high.tokens, (std::vector<Token>{{0xC3, ""}, {0xA9, ""}}));
}

TEST(ShaderLexer, LongTokensAreReadWhole)
{
    // Longer than the 32768 that ParseScope passes to its string allocator, so the token doesn't
    // fit in a block of that size.
    const std::string name(70000, 'n');
    const Scan scan = ScanText("\"" + name + "\" " + std::string(400, '9'));
    // ASSERT stops the test here, because the next lines index both tokens.
    ASSERT_EQ(scan.tokens.size(), 2u);
    EXPECT_EQ(scan.tokens[0].value, name);
    // Four hundred nines are beyond the range of a double, so the number is read as infinity, and
    // all its digits form a single token.
    EXPECT_EQ(scan.tokens[1].value, "inf");
}
}  // namespace
