/*
 * Checks the string helpers and the packed version numbers, mostly with tables of edge cases whose
 * text is streamed into the failure message. Comparison results are reduced to a sign by Sign,
 * apart from one check of the exact byte difference. Output buffers are preset to marker values,
 * so an unwanted write shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Foundation/Utilities/Version.h"
#include "Foundation/Utilities/Word.h"

namespace
{
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(Word, CompareWithAndWithoutCase)
{
    // '[' is 0x5b, between 'A' (0x41) and 'a' (0x61). Without case it sorts before "A", so letters
    // are folded to lower case; folding to upper case would put it after.
    struct Case
    {
        const char* a;
        const char* b;
        int strCmp;
        int strICmp;
    } cases[] = {
        {"Batchmode", "batchMODE", -1, 0},
        {"a", "B", 1, -1},
        {"", "", 0, 0},
        {"abc", "ab", 1, 1},
        {"\xe9", "a", 1, 1},       // bytes compare unsigned
        {"\xc9", "\xe9", -1, -1},  // only A-Z fold
        {"[", "a", -1, -1},        // '[' sorts between the cases
        {"[", "A", 1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.strCmp) << c.a << " " << c.b;
        EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.strICmp) << c.a << " " << c.b;
    }
    EXPECT_EQ(StrCmp("\xff", "\x01"), 0xff - 1);
    EXPECT_TRUE(BeginsWith("batchmode", "batch"));
    EXPECT_TRUE(BeginsWith("batch", ""));
    EXPECT_FALSE(BeginsWith("bat", "batch"));
}

TEST(Word, NumberConversions)
{
    EXPECT_EQ(StringToInt("  -42xyz"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt("x1"), 0);
    // The smallest int is spelled as a subtraction because the literal 2147483648 does not fit in
    // int.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(0), "0");

    // Parsing stops at the first character that does not belong. Leading blanks and exponents do
    // not, so "1e5" gives 1 after one character. A lone "-" still consumes its sign; EXPECT_EQ
    // treats −0 and 0 as equal.
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    } cases[] = {
        {"-12.5x", -12.5f, 5}, {"7x", 7.0f, 1},  {"+3.25", 3.25f, 5}, {"7.", 7.0f, 2},
        {".5", 0.5f, 2},       {"", 0.0f, 0},    {"1e5", 1.0f, 1},    {" 1", 0.0f, 0},
        {"-", -0.0f, 1},       {"0.1", 0.1f, 3},
    };
    for (const Case& c : cases)
    {
        int consumed = -1;
        EXPECT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_EQ(SimpleStringToFloat("2.5", nullptr), 2.5f);
}

TEST(Word, HexForms)
{
    const uint8_t bytes[16] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff,
                               0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x0f};
    EXPECT_EQ(BytesToHexString(bytes), "00017f80abcdefff102030405060700f");
    EXPECT_EQ(BytesToHex(bytes, 3), "00017f");
    EXPECT_EQ(BytesToHex(bytes, 0), "");

    uint8_t out[4] = {0xee, 0xee, 0xee, 0xee};
    EXPECT_TRUE(HexToBytes("0aFf7C", 3, out));
    EXPECT_EQ(out[0], 0x0a);
    EXPECT_EQ(out[1], 0xff);
    EXPECT_EQ(out[2], 0x7c);
    EXPECT_EQ(out[3], 0xee);
}

TEST(Word, HexToBytesRejectsBadAndShortTexts)
{
    // "00 1" has a good first byte, so it shows that the text is checked before anything is
    // written. The text with a NUL needs an explicit length, as a plain C string would end there.
    struct Case
    {
        std::string_view text;
        size_t count;
    } cases[] = {
        {"0g", 1},  // a letter past f
        {"zz", 1},
        {"1", 1},  // one digit short
        {"", 1},
        {"00 1", 2},  // a blank
        {std::string_view("0\0"
                          "1",
                          3),
         1},  // text ends inside a byte
        {"abcd", 3},
    };
    for (const Case& c : cases)
    {
        uint8_t out[3] = {0x55, 0x55, 0x55};
        EXPECT_FALSE(HexToBytes(c.text, c.count, out)) << c.text;
        EXPECT_EQ(out[0], 0x55) << "nothing is written for " << c.text;
    }
    uint8_t none = 0x55;
    EXPECT_TRUE(HexToBytes("", 0, &none));
}

TEST(Word, TrimSplitJoin)
{
    EXPECT_EQ(Trim("  x y  ", " "), "x y");
    EXPECT_EQ(Trim("   ", " "), "");
    EXPECT_EQ(Trim("", " "), "");
    EXPECT_EQ(Trim("\t-x-\n", "\t\n-"), "x");

    // maxCount limits the pieces, and the last one takes the rest as it stands: a limit of 2
    // leaves ",b,c". Zero and −1 mean no limit. Empty pieces are skipped and not counted, so a
    // limit of 3 still separates b and c.
    struct Case
    {
        const char* text;
        int maxCount;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,,b,c", 0, {"a", "b", "c"}},
        {"a,,b,c", -1, {"a", "b", "c"}},
        {"a,,b,c", 3, {"a", "b", "c"}},
        {",,a,b,", 0, {"a", "b"}},
        {",a,b", 1, {",a,b"}},
        {"", 0, {}},
        {",,,", 0, {}},
    };
    for (const Case& c : cases)
    {
        EngineStringVector out;
        // SplitString must append to out, not clear it; hence the offset of 1 below.
        out.emplace_back("kept");
        SplitString(c.text, ',', out, c.maxCount);
        ASSERT_EQ(out.size(), c.pieces.size() + 1) << c.text << " max " << c.maxCount;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(out[i + 1], c.pieces[i].c_str()) << c.text << " max " << c.maxCount;
    }

    EXPECT_EQ(JoinWithSeparator("a", ", ", ""), "a");
    EXPECT_EQ(JoinWithSeparator("", ", ", "b"), "b");
    EXPECT_EQ(JoinWithSeparator("a", ", ", "b"), "a, b");
    EXPECT_EQ(ConcatenateStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatenateStrings(EngineString("x"), ""), "x");
}

TEST(Version, PackedNumbers)
{
    // Decimal digits are stored as hex digits: two for the major number, one each for minor and
    // patch, one for the letter and three for the number after it. So 10.2.0b12 is 0x10, 2, 0, 6,
    // 012. "5.1" has no letter and gets the 8 of f; 1234 is cut to 123.
    struct Case
    {
        const char* text;
        uint32_t packed;
    } cases[] = {
        {"5.1.3f1", 0x05138001},   {"2.6.1f3", 0x02618003},
        {"5.1", 0x05108000},       {"", 0},
        {"5", 0x05008000},         {"5.", 0x05008000},
        {"5.1.", 0x05108000},      {"10.2.0b12", 0x10206012},
        {"5.1.3p123", 0x0513a123}, {"5.1.3f1234", 0x05138123},
        {"4.6.9a1", 0x04694001},   {"5.0.0d", 0x05002000},
        {"19.1", 0x01000000},      {"5.1.3c1", 0x05130001},
        {"5.1.3r2", 0x05138002},   {"5.1.3f1 (b0a23b31c3d8)", 0x05138001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(VersionStringToNumber(c.text)), c.packed) << c.text;

    int release = VersionStringToNumber("5.1.3f1");
    EXPECT_LT(VersionStringToNumber("5.1.3b2"), release);
    EXPECT_GT(VersionStringToNumber("5.1.3p1"), release);
    EXPECT_GT(release, VersionStringToNumber("2.6.1f3"));
}
}  // namespace
