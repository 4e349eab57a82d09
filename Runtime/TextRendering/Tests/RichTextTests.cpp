// Rich-text markup read into format changes.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/TextRendering/RichText.h"
#include "Runtime/TextRendering/UTF16String.h"

using namespace TextRenderingPrivate;

namespace
{
// The text is turned into UTF-16 first, so the start and length in a record count UTF-16 units.
// For the plain ASCII strings used here these equal the character offsets in the literal.
TextFormatChanges Parse(const char* text)
{
    const UTF16String utf16(text);
    TextFormatChanges changes;
    ParseRichTextTags(utf16.text, utf16.length, changes);
    return changes;
}

// Red goes into the top byte, so an expected value reads like the digits of a #rrggbbaa colour.
// The casts come before the shifts because a byte would otherwise be promoted to a signed int,
// which a shift by 24 can overflow.
uint32_t Bytes(ColorRGBA32 c)
{
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// The index picks a record, not a character. Start and length cover the tag itself with its
// brackets, not the text it formats.
struct ChangeCase
{
    const char* text;
    int index;
    int start;
    int length;
    int flags;
};

TEST(RichTextTest, TagsGiveRecordsWithStartLengthAndFlags)
{
    // Bit 0x8000 marks a closing tag; the low bits name the kind: 1 for b, 2 for i, 4 for color, 8
    // for size. In "<b><i>x</i></b>" the records start at 0, 3, 7 and 11, so record 3 is "</b>", 4
    // long with flags 0x8001.
    const ChangeCase cases[] = {
        {"<b>x</b>", 0, 0, 3, 1},
        {"<b>x</b>", 1, 4, 4, 0x8001},
        {"a<i>x</i>", 0, 1, 3, 2},
        {"<B>x</B>", 1, 4, 4, 0x8001},
        {"<COLOR=Red>x</color>", 0, 0, 11, 4},
        {"<size=20>x</size>", 1, 10, 7, 0x8008},
        {"<b><i>x</i></b>", 1, 3, 3, 2},
        {"<b><i>x</i></b>", 3, 11, 4, 0x8001},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const TextFormatChanges changes = Parse(c.text);
        // ASSERT leaves the test here, before a missing record could be read past the end.
        ASSERT_LT(size_t(c.index), changes.size());
        EXPECT_EQ(c.start, changes[size_t(c.index)].start);
        EXPECT_EQ(c.length, changes[size_t(c.index)].length);
        EXPECT_EQ(c.flags, changes[size_t(c.index)].flags);
    }
}

TEST(RichTextTest, ColourValues)
{
    // Short forms double each digit, so #f008 gives ff 00 00 88, and a missing alpha becomes ff.
    // Names ignore case and may be quoted. Five digits or an unknown name give opaque white.
    const struct
    {
        const char* value;
        uint32_t bytes;
    } cases[] = {
        {"red", 0xff0000ff},       {"#f00", 0xff0000ff},    {"#f008", 0xff000088},
        {"#00ff0080", 0x00ff0080}, {"#A0b0C0", 0xa0b0c0ff}, {"LightBlue", 0xadd8e6ff},
        {"MAGENTA", 0xff00ffff},   {"#12345", 0xffffffff},  {"nonsense", 0xffffffff},
        {"", 0xffffffff},          {"'red'", 0xff0000ff},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string text = std::string("<color=") + c.value + ">x</color>";
        const TextFormatChanges changes = Parse(text.c_str());
        // A bad value does not cost the tag its records: the pair still counts and the colour
        // alone falls back.
        ASSERT_EQ(2u, changes.size());
        EXPECT_EQ(c.bytes, Bytes(changes[0].color));
    }
}

TEST(RichTextTest, SizeAndMaterialReadDecimals)
{
    // Quotes are dropped, and reading stops at the first character that is no digit, so "3x" gives
    // 3. Records 0 and 1 are the size pair, which puts the material's opening tag at 2.
    TextFormatChanges changes = Parse("<size=\"24\">a</size><material=3x>b</material>");
    ASSERT_EQ(4u, changes.size());
    EXPECT_EQ(24, changes[0].size);
    EXPECT_EQ(3, changes[2].material);
    changes = Parse("<size=big>a</size>");
    ASSERT_EQ(2u, changes.size());
    // With no leading digit the size is 0, yet the tag pair stays.
    EXPECT_EQ(0, changes[0].size);
}

TEST(RichTextTest, ImageTagClosesItself)
{
    const TextFormatChanges changes =
        Parse("a<quad material=1 x=0.5 y=0.25 width=0.125 height=2>b");
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(1, changes[0].start);
    EXPECT_EQ(51, changes[0].length);
    // 48 is 32 for the image plus 16 for the material attribute.
    EXPECT_EQ(48, changes[0].flags);
    EXPECT_EQ(1, changes[0].material);
    EXPECT_EQ(0.5f, changes[0].imageRect.x);
    EXPECT_EQ(0.25f, changes[0].imageRect.y);
    EXPECT_EQ(0.125f, changes[0].imageRect.width);
    EXPECT_EQ(2.0f, changes[0].imageRect.height);
    // The closing record is made up by the parser: it shares the tag's start, has length 0 because
    // no text stands for it, and repeats the flags and rectangle with 0x8000 added.
    EXPECT_EQ(1, changes[1].start);
    EXPECT_EQ(0, changes[1].length);
    EXPECT_EQ(0x8030, changes[1].flags);
    EXPECT_EQ(0.125f, changes[1].imageRect.width);
}

TEST(RichTextTest, ImageAttributesKeepDefaultsForBadValues)
{
    const TextFormatChanges changes = Parse("<quad color=#00f size=7 x=abc width=>");
    ASSERT_EQ(2u, changes.size());
    // Colour and size add their bits, 4 and 8, to the image's 32. The x and width attributes add
    // none; unreadable, they leave the defaults 0 and 1.
    EXPECT_EQ(32 + 4 + 8, changes[0].flags);
    EXPECT_EQ(0x0000ffffu, Bytes(changes[0].color));
    EXPECT_EQ(7, changes[0].size);
    EXPECT_EQ(0.0f, changes[0].imageRect.x);
    EXPECT_EQ(1.0f, changes[0].imageRect.width);
}

// One unbalanced tag discards the records of the whole string. In "<b><x></b>" the b pair would
// match by itself, yet nothing is left.
TEST(RichTextTest, MarkupThatDoesNotBalanceStaysPlain)
{
    const char* const texts[] = {
        "<b>x</i>",              // closed by another kind
        "<b>x",                  // never closed
        "</b>x",                 // closed before opened
        "<color=red>x",          // no closing tag
        "<color=red x</color>",  // no ">": the value runs to the end
        "<x>a",                  // attribute names as elements never balance
        "<b><x></b>",
        "<b><i>x</b></i>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(0u, Parse(text).size());
    }
}

TEST(RichTextTest, UnknownOrIncompleteTagsAreText)
{
    // A tag name has to match in full, so "<bold>" is not taken for "<b>", and a space after the
    // bracket prevents a match. "<", "a<" and "<b" end in the middle of a tag.
    const char* const texts[] = {"<bold>x</bold>", "<", "a<", "<b", "< b>x</ b>", "<size>x"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(0u, Parse(text).size());
    }
}

TEST(RichTextTest, CharactersCompareByTheirLowByte)
{
    // U+013C and U+0162 end in the bytes of "<" and "b".
    const uint16_t text[] = {0x013C, 0x0162, '>', 'x', '<', '/', 'b', 0x013E};
    TextFormatChanges changes;
    // The array has no terminator; the length of 8 is what ends the reading.
    ParseRichTextTags(text, 8, changes);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(1, changes[0].flags);
    EXPECT_EQ(0x8001, changes[1].flags);
    // The closing tag ends at U+013E, whose low byte is that of ">", so that character counts
    // towards the 4.
    EXPECT_EQ(4, changes[1].length);
}

TEST(RichTextTest, MatchAndReadAtAPosition)
{
    const UTF16String text("<quad x=1>");
    int position = 0;
    // Starts as true so that the false below must have been written by the call. The position ends
    // just past "<quad", at the space.
    bool closing = true;
    EXPECT_EQ(5, MatchRichTextTag(text.text, text.length, position, closing));
    EXPECT_FALSE(closing);
    EXPECT_EQ(5, position);

    const UTF16String value("=\"ab\" c>");
    position = 0;
    // With true, the value ends at the space after the closing quote, position 5, and loses its
    // quotes. With false, it runs on to the ">" at 7, and since it does not end in a quote, the
    // opening one stays.
    EXPECT_EQ("ab", ReadTagValue(value.text, value.length, position, true));
    EXPECT_EQ(5, position);
    // The position is both input and output, so it has to be put back before the same text is read
    // again.
    position = 0;
    EXPECT_EQ("\"ab\" c", ReadTagValue(value.text, value.length, position, false));
    EXPECT_EQ(7, position);
    const UTF16String shortQuote("=\"\">");
    position = 0;
    EXPECT_EQ("\"\"", ReadTagValue(shortQuote.text, shortQuote.length, position, false));
}
}  // namespace
