/*
 * Pins down the string operations Split, Substring, IndexOf, Trim and Concat, and the strict
 * integer parser. Results are compared as UTF-8 text, and refusals by the exact class of the
 * managed exception. Several rows sit right at a limit, so a change by one in a range check shows
 * here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using System::String;

using ClassLibraryTests::ThrownClass;

std::vector<std::string> Pieces(const char* text, char16_t separator)
{
    std::vector<std::string> pieces;
    System::ArrayOf<String*>* split = String::New(text)->Split(separator);
    for (String* piece : *split)
        pieces.push_back(piece->ToUTF8());
    return pieces;
}

TEST(StringOperations, SplitKeepsEmptyPieces)
{
    using P = std::vector<std::string>;
    EXPECT_EQ(Pieces("a,b", u','), (P{"a", "b"}));
    EXPECT_EQ(Pieces("", u','), (P{""}));
    EXPECT_EQ(Pieces(",", u','), (P{"", ""}));
    // Three separators always make four pieces, including the empty one after the last separator;
    // an empty text likewise gives one empty piece and not none.
    EXPECT_EQ(Pieces("a,,b,", u','), (P{"a", "", "b", ""}));
    EXPECT_EQ(Pieces("no separator", u','), (P{"no separator"}));
}

TEST(StringOperations, SubstringChecksItsRange)
{
    String* text = String::New("[3,5]");
    EXPECT_EQ(text->Substring(1)->ToUTF8(), "3,5]");
    // A start equal to the length is valid and gives the empty string; 6, one further, is refused
    // below.
    EXPECT_EQ(text->Substring(5)->ToUTF8(), "");
    EXPECT_EQ(text->Substring(1, 3)->ToUTF8(), "3,5");
    // Compares pointers: asking for the whole text hands back the same object, not a copy.
    EXPECT_EQ(text->Substring(0, 5), text);
    ScriptingClass* rangeError = System::ArgumentOutOfRangeException::GetScriptingClassStatic();
    EXPECT_EQ(ThrownClass([&] { text->Substring(6); }), rangeError);
    EXPECT_EQ(ThrownClass([&] { text->Substring(-1); }), rangeError);
    EXPECT_EQ(ThrownClass([&] { text->Substring(0, -1); }), rangeError);
    // Start and length are each within 5, but together they reach 6.
    EXPECT_EQ(ThrownClass([&] { text->Substring(3, 3); }), rangeError);
    // INT_MAX + 2 overflows an int, so a check that simply added the two could let this through.
    EXPECT_EQ(ThrownClass([&] { text->Substring(INT_MAX, 2); }), rangeError);
    EXPECT_EQ(text->IndexOf(u']'), 4);
    EXPECT_EQ(text->IndexOf(u'x'), -1);
}

TEST(StringOperations, TrimRemovesWhiteSpaceAtBothEnds)
{
    // The two last bytes are a no-break space in UTF-8, which counts as white space; the space
    // between a and b stays.
    EXPECT_EQ(String::New(" \t\n a b \r\xC2\xA0")->Trim()->ToUTF8(), "a b");
    EXPECT_EQ(String::New("\xE3\x80\x80x\xE2\x80\x83")->Trim()->ToUTF8(),
              "x");  // ideographic, em space
    EXPECT_EQ(String::New("   ")->Trim()->ToUTF8(), "");
    // A null operand is treated as an empty string on either side.
    EXPECT_EQ(String::Concat(String::New("ab"), nullptr)->ToUTF8(), "ab");
    EXPECT_EQ(String::Concat(nullptr, String::New("cd"))->ToUTF8(), "cd");
}

TEST(Int32Parse, ReadsSignedDecimalIntegers)
{
    // The magnitude of INT_MIN is one more than INT_MAX, so the parser has to allow for it. The
    // last row has 21 digits but the value 1: leading zeros must not count towards an overflow.
    struct Case
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+8", 8},
        {" \t12\n", 12},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"000000000000000000001", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(System::Int32Parse(String::New(c.text)), c.value) << c.text;
}

TEST(Int32Parse, RefusesOtherTextsWithTheRuntimesExceptions)
{
    ScriptingClass* format = System::FormatException::GetScriptingClassStatic();
    ScriptingClass* overflow = System::OverflowException::GetScriptingClassStatic();
    // Text that is no integer raises FormatException, and a well-formed one outside the range
    // OverflowException. Twenty nines exceed even 64 bits, so the digits cannot just be summed and
    // compared afterwards.
    struct Case
    {
        const char* text;
        ScriptingClass* exception;
    } cases[] = {
        {"", format},
        {" ", format},
        {"-", format},
        {"1 2", format},
        {"1.0", format},
        {"0x10", format},
        {"--1", format},
        {"\xEF\xBC\x91", format},  // a full-width digit
        {"2147483648", overflow},
        {"-2147483649", overflow},
        {"99999999999999999999", overflow},
        {"99999999999999999999x", format},  // the format is read first
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThrownClass([&] { System::Int32Parse(String::New(c.text)); }), c.exception)
            << c.text;
    EXPECT_EQ(ThrownClass([] { System::Int32Parse(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}
}  // namespace
