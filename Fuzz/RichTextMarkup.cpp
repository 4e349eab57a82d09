// Rich-text markup over untrusted texts: the input's byte pairs are UTF-16
// units (little-endian), read for their tags and laid out with rich text on
// over a small bitmap font. Every record starts inside the text, the records
// are balanced or there are none, and the run writes nothing past its vertex
// array.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"

using namespace TextRenderingPrivate;

namespace
{
// Turns each input into UTF-16 text, checks the records the tag parser makes of it, then lays the
// text out into a vertex array and traps when a rule is broken. The font is built once, on the
// first run, and shared by the later ones; text, records and vertices are made anew for each
// input. The seeds widen ASCII markup into the two-byte units that the entry point reads.
Font& LayoutFont()
{
    static Font* font = []
    {
        FuzzStartClasses();
        Font* f = static_cast<Font*>(
            CreateObjectFromClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        f->Reset();
        f->m_FontSize = 10;
        f->m_LineSpacing = 12;
        f->m_Ascent = 8;
        for (uint16_t c = 32; c < 127; ++c)
        {
            CharacterInfo info;
            info.index = c;
            info.vert = Rectf(1, 0, 4, -8);
            info.uv = Rectf(0, 0, 0.1f, 0.1f);
            info.width = c == ' ' ? 5 : 6;
            f->m_CharacterRects.push_back(info);
        }
        f->m_KerningValues.push_back({{'A', 'V'}, -1.5f});
        f->CacheCharacterRects();
        return f;
    }();
    return *font;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font& font = LayoutFont();
    std::vector<uint16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = uint16_t(data[2 * i] | data[2 * i + 1] << 8);
    const int length = int(units.size());

    TextFormatChanges changes;
    ParseRichTextTags(units.data(), length, changes);
    for (const TextFormatChange& change : changes)
    {
        // An empty text has length 0, so there a single record is enough to trap.
        if (change.start < 0 || change.start >= length || change.length < 0)
            __builtin_trap();
    }
    if (changes.size() != 0 && !AreTagsBalanced(changes))
        __builtin_trap();

    // An odd input's last byte shortens the vertex array.
    const int wanted = length * 4 + 4;
    // The modulus is wanted + 1 so that both zero and the full count can occur. Seven bytes give 3
    // units and a wanted count of 16; a last byte of 20 then leaves 20 % 17 = 3 vertices. In an
    // even input the last byte belongs to the text.
    const int vertexCount = size % 2 == 1 ? int(data[size - 1]) % (wanted + 1) : wanted;
    constexpr int kGuard = 8;
    std::vector<UIVertex> vertices(size_t(vertexCount + kGuard));
    // The fill covers the array and the 8 guard vertices behind it. The layout is told only
    // vertexCount, so a changed guard byte shows a write past the end.
    std::memset(static_cast<void*>(vertices.data()), 0xA5, vertices.size() * sizeof(UIVertex));
    UTF16String text;
    text.BorrowCharacters(units.data(), length);
    // The options follow the input's size, not its bytes: 7 bytes set the size & 4 flag, clear the
    // size & 8 flag and give size % 4 = 3.
    TextLayoutState state(text, font, ColorRGBA32(255, 255, 255, 255), 0, 0, Vector2f(40, 1000),
                          true, (size & 4) != 0, (size & 8) != 0, 1, 1, 1, int(size % 4), 4,
                          vertices.data(), vertexCount);
    state.Prepare();
    state.Layout();
    const uint8_t* guard = reinterpret_cast<const uint8_t*>(vertices.data() + vertexCount);
    for (size_t i = 0; i < kGuard * sizeof(UIVertex); ++i)
    {
        if (guard[i] != 0xA5)
            __builtin_trap();
    }
    // Traps on a count beyond the array even when the guard is intact.
    if (state.m_VertexWritten > vertexCount)
        __builtin_trap();
    return 0;
}

// The texts of the markup and layout tables, as UTF-16.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed texts[] = {
        {"bold", "<b>x</b>"},
        {"nested", "<b><i>x</i></b>"},
        {"colour-names", "<COLOR=Red>x</color><color=lightblue>y</color>"},
        {"colour-hex", "<color=#f00>a</color><color=#f008>b</color><color=#00ff0080>c</color>"},
        {"size-material", "<size=\"24\">a</size><material=3x>b</material>"},
        {"image", "a<quad material=1 x=0.5 y=0.25 width=0.125 height=2>b"},
        {"image-flat", "<quad height=0>"},
        {"other-kind", "<b>x</i>"},
        {"unclosed", "<b>x"},
        {"no-end", "<color=red"},
        {"attribute-element", "<x>a"},
        {"too-many-materials", "<material=8>b</material><material=-1>c</material>"},
        {"tag-past-end", "ab<size=12"},
        {"words", "AV ab   c  \tlong\nwordsthatwrap"},
    };
    FuzzSeeds seeds;
    for (const FuzzTextSeed& seed : texts)
    {
        // Low byte first, then a zero, which is right for ASCII only. Sizes come out even, so a
        // seed gets the full vertex array: the 4 characters of "unclosed" make 8 bytes and 20
        // vertices.
        std::vector<uint8_t> bytes;
        for (char c : seed.text)
        {
            bytes.push_back(uint8_t(c));
            bytes.push_back(0);
        }
        seeds.push_back({seed.name, bytes});
    }
    return seeds;
}
