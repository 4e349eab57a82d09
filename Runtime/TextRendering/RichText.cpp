/*
 * Turns markup such as <b> or <color=red> into a list of format changes that record where each tag
 * stands and what it sets. ParseRichTextTags walks the text once, asks MatchRichTextTag at each
 * position, and lets ReadTagValue or ParseQuadAttributes move the same cursor on to the end of the
 * tag. That cursor then gives the tag's length and the place where the walk resumes.
 * AreTagsBalanced finally replays the list as a stack, and a single misnested tag discards the
 * whole result. The text is bounded by its length and not by a terminator, and no state is kept
 * between calls.
 */
#include "Runtime/TextRendering/RichText.h"

#include <cstdio>
#include <cstdlib>

namespace TextRenderingPrivate
{
namespace
{
// The index is the tag kind; the last four are image attributes only.
const char* const kTagNames[] = {"b",    "i", "color", "size",  "material",
                                 "quad", "x", "y",     "width", "height"};
// Both name loops run to this count, so a name added to the table has to raise it.
constexpr int kTagNameCount = 10;
// A kind is also a bit number: 1 << kKindColor is 4 and 1 << kKindQuad is 32. Reordering the names
// therefore changes the flags that tags produce.
constexpr int kKindColor = 2;
constexpr int kKindSize = 3;
constexpr int kKindMaterial = 4;
constexpr int kKindQuad = 5;
// y, width and height follow x directly, so kind - kKindX selects a rectangle field: height is 9 -
// 6 = 3.
constexpr int kKindX = 6;

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};

const NamedColor kColorNames[] = {
    {"red", {0xff, 0x00, 0x00, 0xff}},       {"cyan", {0x00, 0xff, 0xff, 0xff}},
    {"blue", {0x00, 0x00, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
    {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"purple", {0x80, 0x00, 0x80, 0xff}},
    {"yellow", {0xff, 0xff, 0x00, 0xff}},    {"lime", {0x00, 0xff, 0x00, 0xff}},
    {"fuchsia", {0xff, 0x00, 0xff, 0xff}},   {"white", {0xff, 0xff, 0xff, 0xff}},
    {"silver", {0xc0, 0xc0, 0xc0, 0xff}},    {"grey", {0x80, 0x80, 0x80, 0xff}},
    {"black", {0x00, 0x00, 0x00, 0xff}},     {"orange", {0xff, 0xa5, 0x00, 0xff}},
    {"brown", {0xa5, 0x2a, 0x2a, 0xff}},     {"maroon", {0x80, 0x00, 0x00, 0xff}},
    {"green", {0x00, 0x80, 0x00, 0xff}},     {"olive", {0x80, 0x80, 0x00, 0xff}},
    {"navy", {0x00, 0x00, 0x80, 0xff}},      {"teal", {0x00, 0x80, 0x80, 0xff}},
    {"aqua", {0x00, 0xff, 0xff, 0xff}},      {"magenta", {0xff, 0x00, 0xff, 0xff}},
};

inline uint8_t Low(uint16_t c)
{
    return uint8_t(c);
}

inline uint8_t FoldCase(uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

// Whether the name is at position; end is the index after it.
bool NameAt(const uint16_t* text, int length, int position, const char* name, int& end)
{
    int j = position;
    for (const char* n = name; *n != 0; ++n, ++j)
    {
        // Just the text is folded, so the names passed in must be lower case. This matches a
        // prefix: "b" is also found at the start of "black", and callers must look at the
        // character at end.
        if (j >= length || FoldCase(Low(text[j])) != uint8_t(*n))
            return false;
    }
    end = j;
    return true;
}

bool IsCharacterAt(const uint16_t* text, int length, int position, char c)
{
    return position < length && Low(text[position]) == uint8_t(c);
}

int Nibble(uint8_t c)
{
    // ASCII puts digits below capitals and capitals below small letters, so two comparisons
    // separate the ranges: '7' gives 7, while 'C' and 'c' both give 12.
    if (c > '9' && c <= 'Z')
        return c - 'A' + 10;
    if (c > 'Z')
        return c - 'a' + 10;
    return c - '0';
}

bool EqualIgnoringCase(const std::string& value, const char* name)
{
    size_t i = 0;
    for (; name[i] != 0; ++i)
    {
        if (i >= value.size() || FoldCase(uint8_t(value[i])) != uint8_t(name[i]))
            return false;
    }
    // The value must end with the name; "redd" passes the loop for "red" and is refused here.
    return i == value.size();
}

int32_t DecimalValue(const std::string& value)
{
    // Parsing stops at the first character that is no digit, so "24px" gives 24, and a value
    // without leading digits gives 0.
    return int32_t(std::strtol(value.c_str(), nullptr, 10));
}
}  // namespace

int MatchRichTextTag(const uint16_t* text, int length, int& position, bool& closing)
{
    const int p = position;
    // The second test keeps the read of text[p + 1] inside the text when "<" is the last
    // character.
    if (!IsCharacterAt(text, length, p, '<') || p + 1 >= length)
        return -1;
    closing = Low(text[p + 1]) == '/';
    const int nameStart = closing ? p + 2 : p + 1;
    for (int kind = 0; kind < kTagNameCount; ++kind)
    {
        int j = 0;
        if (!NameAt(text, length, nameStart, kTagNames[kind], j))
            continue;
        // The character after the name decides. "<black>" matches "b" but is dropped because "l"
        // follows, and a closing tag cannot carry "=". A space is accepted after "quad" alone,
        // whose attributes follow it.
        if ((!closing && IsCharacterAt(text, length, j, '=')) ||
            (kind == kKindQuad && IsCharacterAt(text, length, j, ' ')) ||
            IsCharacterAt(text, length, j, '>'))
        {
            // The caller's cursor moves on a match alone; after -1 it still stands on the
            // character that was tried.
            position = j;
            return kind;
        }
    }
    return -1;
}

std::string ReadTagValue(const uint16_t* text, int length, int& position, bool spaceEndsValue)
{
    std::string value;
    if (IsCharacterAt(text, length, position, '='))
    {
        for (++position; position < length; ++position)
        {
            const uint8_t c = Low(text[position]);
            if (c == '>' || (spaceEndsValue && c == ' '))
                break;
            value.push_back(char(c));
        }
    }
    // Three characters are the least that leave something between the quotes. They are stripped
    // after the scan, so they do not protect a space when spaceEndsValue is set.
    if (value.size() >= 3 && (value.front() == '\'' || value.front() == '"') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ParseColorValue(const std::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        std::string hex = value;
        if (hex.size() == 4 || hex.size() == 5)
        {
            // The short forms double each digit: "#f80" becomes "#ff8800".
            hex = "#";
            for (size_t i = 1; i < value.size(); ++i)
                hex.append(2, value[i]);
        }
        if (hex.size() != 7 && hex.size() != 9)
            return color;
        // The channels are written through a pointer to r, which relies on r, g, b and a lying in
        // that order. Six digits fill three bytes and leave alpha at 255.
        uint8_t* bytes = &color.r;
        for (size_t i = 0; i * 2 + 1 < hex.size(); ++i)
        {
            const int high = Nibble(uint8_t(hex[i * 2 + 1]));
            const int low = Nibble(uint8_t(hex[i * 2 + 2]));
            bytes[i] = uint8_t((high << 4) | low);
        }
        return color;
    }
    for (const NamedColor& named : kColorNames)
    {
        if (EqualIgnoringCase(value, named.name))
            return named.color;
    }
    return color;
}

void ParseQuadAttributes(const uint16_t* text, int length, int& position, TextFormatChange& change)
{
    while (position < length && Low(text[position]) != '>')
    {
        int kind = -1;
        int end = 0;
        for (int k = 0; k < kTagNameCount && kind < 0; ++k)
        {
            if (NameAt(text, length, position, kTagNames[k], end) &&
                IsCharacterAt(text, length, end, '='))
                kind = k;
        }
        // No attribute starts here, so the scan moves on by one character; this also steps over
        // the spaces between attributes.
        if (kind < 0)
        {
            ++position;
            continue;
        }
        position = end;
        switch (kind)
        {
            case kKindColor:
                change.flags += kFormatColor;
                change.color = ParseColorValue(ReadTagValue(text, length, position, true));
                break;
            case kKindSize:
                change.flags += kFormatSize;
                change.size = DecimalValue(ReadTagValue(text, length, position, true));
                break;
            case kKindMaterial:
                change.flags += kFormatMaterial;
                change.material = DecimalValue(ReadTagValue(text, length, position, true));
                break;
            case kKindX:
            case kKindX + 1:
            case kKindX + 2:
            case kKindX + 3:
            {
                float* fields[] = {&change.imageRect.x, &change.imageRect.y,
                                   &change.imageRect.width, &change.imageRect.height};
                const std::string value = ReadTagValue(text, length, position, true);
                // Text that is no number leaves the field at its earlier value.
                std::sscanf(value.c_str(), "%f", fields[kind - kKindX]);
                break;
            }
            default:
                break;  // "b", "i", "quad": the "=" is passed over next
        }
    }
}

bool AreTagsBalanced(const TextFormatChanges& changes)
{
    dynamic_array<int32_t> open;
    for (const TextFormatChange& change : changes)
    {
        if (!change.IsClosing())
        {
            open.push_back(change.flags);
            continue;
        }
        // A closing tag must match the latest one still open. For "<b><i></b></i>" the stack holds
        // 1 and 2 when "</b>" arrives with 1, so the result is false.
        if (open.size() == 0 || open.back() != (change.flags & ~kFormatClosing))
            return false;
        open.pop_back();
    }
    return open.size() == 0;
}

void ParseRichTextTags(const uint16_t* text, int length, TextFormatChanges& changes)
{
    changes.clear();
    for (int p = 0; p < length;)
    {
        int q = p;
        bool closing = false;
        const int kind = MatchRichTextTag(text, length, q, closing);
        if (kind < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change;
        change.start = p;
        // A tag named x, y, width or height keeps this bare closing flag. It matches no opened
        // tag, so the balance check later empties the list.
        change.flags = kFormatClosing;
        if (kind <= kKindQuad)
        {
            const int flag = 1 << kind;
            change.flags = closing ? flag + kFormatClosing : flag;
            if (!closing)
            {
                if (kind == kKindColor)
                    change.color = ParseColorValue(ReadTagValue(text, length, q, false));
                else if (kind == kKindSize)
                    change.size = DecimalValue(ReadTagValue(text, length, q, false));
                else if (kind == kKindMaterial)
                    change.material = DecimalValue(ReadTagValue(text, length, q, false));
                else if (kind == kKindQuad)
                    ParseQuadAttributes(text, length, q, change);
            }
        }
        // q stands on the ">", which belongs to the tag: "<b>" at 4 leaves q at 6 and has length
        // 3.
        change.length = q + 1 - p;
        changes.push_back(change);
        if (kind == kKindQuad)
        {
            // An image closes itself.
            TextFormatChange end = change;
            // The closing twin covers no text, since its opening already spans the tag. It copies
            // the attribute flags too, because AreTagsBalanced compares the whole flag value.
            end.length = 0;
            end.flags += kFormatClosing;
            changes.push_back(end);
        }
        p = q + 1;
    }
    if (!AreTagsBalanced(changes))
        changes.clear();
}
}  // namespace TextRenderingPrivate
