// The font asset: its glyph tables, lookups and stored form.

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Font.h"

using TextRenderingPrivate::CharacterInfo;
using TextRenderingPrivate::Font;

namespace
{
// The rectangles have fixed, mutually different numbers, so swapped fields would show in a
// comparison. The heights are negative, as in the glyph quads that the engine builds.
CharacterInfo Glyph(int index, float width, float x = 0)
{
    CharacterInfo info;
    info.index = index;
    info.uv = Rectf(x, 0.5f, 0.25f, -0.125f);
    info.vert = Rectf(1, -2, 8, -9);
    info.width = width;
    return info;
}

struct FontTest : ::testing::Test
{
    // The font comes back already reset; a test that is about the constructor's own values has to
    // create its font directly.
    Font& NewFont()
    {
        Font* font = NewObjectOfClass<Font>();
        font->Reset();
        fonts.push_back(font);
        return *font;
    }
    ~FontTest() override
    {
        for (Font* font : fonts)
            DestroySingleObject(font);
    }
    std::vector<Font*> fonts;
};

// The stored form of a bitmap font with the fields of the fixture below.
void BuildBitmapFont(ByteBuilder& b, float fontSize, const std::vector<CharacterInfo>& rects,
                     int convertCase = 0)
{
    // The values repeat those of FillBitmapFont in stored order, so the two functions have to
    // change together. The 1 and 0 before convertCase are constructor defaults, which
    // FillBitmapFont leaves alone.
    b.String("font").I32(32).F32(1.5f).F32(16).I32(1).I32(0).I32(convertCase).Reference(0, 0);
    b.U32(uint32_t(rects.size()));
    for (const CharacterInfo& r : rects)
    {
        b.U32(uint32_t(r.index)).F32(r.uv.x).F32(r.uv.y).F32(r.uv.width).F32(r.uv.height);
        b.F32(r.vert.x).F32(r.vert.y).F32(r.vert.width).F32(r.vert.height).F32(r.width);
        // The flag takes one byte, and the padding puts the next record back on an aligned offset.
        b.U8(r.flipped ? 1 : 0).Align();
    }
    b.Reference(0, 0);
    // One kerning pair: two 16-bit characters followed by the adjustment as a float.
    b.U32(1).U16('A').U16('V').F32(-1.5f);
    b.F32(0.1f);
    // Three bytes of font data are followed by padding, without which the font size after them
    // would be read from the wrong offset.
    b.U32(3).U8(7).U8(8).U8(9).Align();
    // The font size is stored as a float although the font keeps a whole number, which is why
    // callers can pass 12.9.
    b.F32(fontSize).F32(10).U32(2);
    b.U32(1).String("Arial");
    // An empty list of fallback fonts still stores its count.
    b.U32(0);
    b.I32(1);
}

// Sets the fields to the values that BuildBitmapFont writes. Fields not set here, such as the
// pixel scale of 0.1, are expected at their defaults.
void FillBitmapFont(Font& font, const std::vector<CharacterInfo>& rects)
{
    font.SetName("font");
    font.m_AsciiStartOffset = 32;
    font.m_Kerning = 1.5f;
    font.m_LineSpacing = 16;
    font.m_CharacterRects.assign(rects.begin(), rects.end());
    font.m_KerningValues.push_back({{'A', 'V'}, -1.5f});
    font.m_FontData = {7, 8, 9};
    font.m_FontSize = 12;
    font.m_Ascent = 10;
    font.m_DefaultStyle = 2;
    font.m_FontNames = {"Arial"};
    font.m_FontRenderingMode = 1;
}

// Reads bytes into a new font with each backend (the type-tree reader through
// the font's own tree) and hands every font to check.
template <class Check>
void ReadInEveryBackend(FontTest& test, const std::function<void(ByteBuilder&)>& build,
                        const Check& check)
{
    // The same build function fills both byte orders, so the native and swapped readers are given
    // equal content.
    ByteBuilder little(false), big(true);
    build(little);
    build(big);
    TypeTree tree;
    GenerateObjectTypeTree(test.NewFont(), tree, kNoTransferOptions);
    Font& native = test.NewFont();
    // The number of bytes read must equal the size of the stream, which catches a field that is
    // skipped or read twice even when the values look right.
    EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(little.Get(), native), little.Get().size());
    check(native, "native");
    Font& swapped = test.NewFont();
    EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), swapped), big.Get().size());
    check(swapped, "swapped");
    Font& typeTree = test.NewFont();
    EXPECT_EQ(ReadObjectByTypeTree(tree, little.Get(), typeTree), little.Get().size());
    check(typeTree, "type tree");
}
}  // namespace

TEST_F(FontTest, ANewFontHasTheDefaultsAndResetTheSettings)
{
    // Created without NewFont, whose Reset would hide the values that the constructor leaves.
    Font& font = *NewObjectOfClass<Font>();
    fonts.push_back(&font);
    EXPECT_EQ(font.m_CharacterSpacing, 1);
    EXPECT_EQ(font.m_CharacterPadding, 0);
    EXPECT_FLOAT_EQ(font.m_PixelScale, 0.1f);
    EXPECT_EQ(font.m_TexWidth, 256);
    EXPECT_EQ(font.m_TexHeight, 256);
    EXPECT_EQ(font.m_CellSize, 1);
    ASSERT_EQ(font.m_AsciiGlyphTable.size(), 256u);
    // An index of -1 marks a table slot that holds no glyph.
    EXPECT_EQ(font.m_AsciiGlyphTable[65].index, -1);
    // Values other than the defaults are put in first, so the checks below prove that Reset writes
    // these fields.
    font.m_Kerning = 3;
    font.m_ConvertCase = -2;
    font.Reset();
    EXPECT_EQ(font.m_Kerning, 1);
    EXPECT_FLOAT_EQ(font.m_LineSpacing, 0.1f);
    EXPECT_EQ(font.m_AsciiStartOffset, 0);
    EXPECT_EQ(font.m_ConvertCase, 0);
}

TEST_F(FontTest, TheStoredFormReadsBackInEveryBackend)
{
    // One of the two glyphs is flipped, so both values of the flag pass through the stored form.
    CharacterInfo flipped = Glyph(33, 7, 0.5f);
    flipped.flipped = true;
    const std::vector<CharacterInfo> rects = {Glyph(1, 6), flipped};
    Font& font = NewFont();
    FillBitmapFont(font, rects);
    CheckObjectStoredForm(font, [&](ByteBuilder& b) { BuildBitmapFont(b, 12, rects); });

    TypeTree tree;
    GenerateObjectTypeTree(font, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 4);
    const std::pair<const char*, const char*> nodes[] = {
        {"m_FontSize", "float"},
        {"m_CharacterRects", "vector"},
        {"m_CharacterRects.Array.data", "CharacterInfo"},
        {"m_CharacterRects.Array.data.index", "unsigned int"},
        {"m_CharacterRects.Array.data.uv", "Rectf"},
        {"m_CharacterRects.Array.data.flipped", "bool"},
        {"m_KerningValues", "map"},
        {"m_KerningValues.Array.data.first.first", "UInt16"},
        {"m_DefaultMaterial", "PPtr<Material>"},
        {"m_Texture", "PPtr<Texture>"},
        {"m_FallbackFonts.Array.data", "PPtr<Font>"},
        {"m_DefaultStyle", "unsigned int"},
        {"m_FontData.Array.data", "char"},
    };
    for (const auto& [path, type] : nodes)
        EXPECT_EQ(NodeAt(tree, path), type) << path;
    // Keeps the last node of that type. If none were found, info would stay at the root, whose
    // version 4 fails the check below.
    int info = 0;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(tree.GetTypeName(i)) == "CharacterInfo")
            info = i;
    EXPECT_EQ(tree.GetNode(info).version, 2);
}

// The fraction is cut off and not rounded: 12.9 becomes 12 and not 13.
TEST_F(FontTest, TheFontSizeIsReadTruncated)
{
    ReadInEveryBackend(
        *this, [](ByteBuilder& b) { BuildBitmapFont(b, 12.9f, {}); },
        [](Font& font, const char* backend) { EXPECT_EQ(font.m_FontSize, 12) << backend; });
}

// A convert case of -2 marks a dynamic font, whose glyphs are rendered on demand. Stored glyph
// records are read past, so that the fields after them stay in place, and are then dropped.
TEST_F(FontTest, ADynamicFontKeepsNoStoredGlyphsAndWritesNone)
{
    ReadInEveryBackend(
        *this, [](ByteBuilder& b) { BuildBitmapFont(b, 12, {Glyph(1, 6)}, -2); },
        [](Font& font, const char* backend)
        {
            EXPECT_TRUE(font.IsDynamic()) << backend;
            EXPECT_TRUE(font.m_CharacterRects.empty()) << backend;
        });
    Font& font = NewFont();
    FillBitmapFont(font, {Glyph(1, 6)});
    font.m_ConvertCase = -2;
    ByteBuilder expected;
    BuildBitmapFont(expected, 12, {}, -2);
    EXPECT_EQ(WriteObjectStream(font), expected.Get());
    // Writing leaves the records out of the stream without removing them from the font in memory.
    EXPECT_EQ(font.m_CharacterRects.size(), 1u);
}

// Characters below 256 go to a direct table, where a later record overwrites an earlier one.
// Higher ones go to a sorted table, which keeps the first. A record with index -1 is numbered by
// its place in the list.
TEST_F(FontTest, CachedRectsNumberUnindexedGlyphsAndResolveDuplicates)
{
    Font& font = NewFont();
    font.m_AsciiStartOffset = 0;
    font.m_CharacterRects = {Glyph(10, 1),  Glyph(10, 2), Glyph(300, 3),
                             Glyph(300, 4), Glyph(7, 5),  Glyph(-1, 6)};
    font.CacheCharacterRects();
    const struct
    {
        uint16_t character;
        float width;
    } cases[] = {
        {10, 2},   // the later duplicate below 256
        {300, 3},  // the first one above
        {5, 6},    // index -1 at list position 5
        {7, 5},   {8, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font.GetCharacterWidth(c.character, 0, 0), c.width) << c.character;
    // The two records for 300 leave one entry, and the characters below 256 are not in this table.
    EXPECT_EQ(font.m_SortedGlyphTable.size(), 1u);
}

// A glyph at the font's own size without a style has a direct slot if its character is below 256.
// Other combinations are looked up by character, size and style together.
TEST_F(FontTest, SortedGlyphsAreFoundByIndexSizeAndStyle)
{
    Font& font = NewFont();
    font.m_ConvertCase = Font::kDynamicFont;
    font.m_FontSize = 16;
    // The larger style is added before the smaller one, so the lookups below hold up only if the
    // table is kept in order.
    font.AddCharacterInfoEntry('a', {}, {}, false, 20, 1, 9);
    font.AddCharacterInfoEntry('a', {}, {}, false, 20, 0, 8);
    font.AddCharacterInfoEntry('a', {}, {}, false, 16, 0, 7);  // the font's own size: slot
    font.AddCharacterInfoEntry(0x4E2D, {}, {}, false, 0, 0, 12);
    EXPECT_EQ(font.GetCharacterWidth('a', 20, 1), 9);
    EXPECT_EQ(font.GetCharacterWidth('a', 20, 0), 8);
    EXPECT_EQ(font.GetCharacterWidth('a', 16, 0), 7);
    EXPECT_EQ(font.GetCharacterWidth('a', 0, 0), 7);
    // The glyph was added with size 0 and is asked for with 16. Both mean the font's own size, so
    // they find the same entry.
    EXPECT_EQ(font.GetCharacterWidth(0x4E2D, 16, 0), 12);
    // A style that was never added gives 0; the lookup does not fall back to another style.
    EXPECT_EQ(font.GetCharacterWidth('a', 20, 2), 0);
    EXPECT_EQ(font.m_CharacterRects.size(), 4u);
    // The entry was added with size 16, the font's own, and is recorded as 0.
    EXPECT_EQ(font.m_CharacterRects[2].size, 0);
}

TEST_F(FontTest, ABitmapFontDropsSizeAndStyleOverridesWithAnError)
{
    Font& font = NewFont();
    font.m_FontSize = 12;
    font.m_CharacterRects = {Glyph('A', 6)};
    font.CacheCharacterRects();
    // Asking for the size that the font has is no override, so nothing is logged.
    EXPECT_TRUE(font.HasCharacter('A', 12, 0));
    EXPECT_TRUE(TestLog::Reports().empty());
    // Two rounds show that the error is reported on each call and not just once.
    for (int i = 0; i < 2; ++i)
    {
        TestLog::ExpectError("Font size and style overrides are only supported for dynamic fonts.");
        // The override is dropped after the report, and the width of the one stored glyph is still
        // returned.
        EXPECT_EQ(font.GetCharacterWidth('A', 20, 0), 6);
    }
    TestLog::ExpectError("Font size and style overrides are only supported for dynamic fonts.");
    EXPECT_TRUE(font.HasCharacterInTexture('A', 0, 2));
}

// No glyph, face or texture is set up here. A dynamic font answers by character code alone: 31 is
// a control character, and 32 is the first accepted code.
TEST_F(FontTest, ADynamicFontHasEveryPrintableCharacter)
{
    Font& font = NewFont();
    font.m_ConvertCase = Font::kDynamicFont;
    EXPECT_FALSE(font.HasCharacter(31, 0, 0));
    EXPECT_TRUE(font.HasCharacter(32, 0, 0));
    EXPECT_TRUE(font.HasCharacter(0x4E2D, 0, 0));
}

TEST_F(FontTest, AnAsciiSlotWithoutAdvanceIsNotInTheTextureYetHasItsRectangles)
{
    Font& font = NewFont();
    CharacterInfo empty = Glyph('x', 0);
    empty.flipped = true;
    font.m_CharacterRects = {empty};
    font.CacheCharacterRects();
    // A width of 0 counts as absent from the texture, even though the slot is filled.
    EXPECT_FALSE(font.HasCharacterInTexture('x', 0, 0));
    Rectf vert, uv;
    bool flipped = false;
    // The rectangles come back regardless of the width, so this call and HasCharacterInTexture can
    // disagree about the same character.
    font.GetCharacterRenderInfo('x', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, empty.vert);
    EXPECT_EQ(uv, empty.uv);
    EXPECT_TRUE(flipped);
    // The outputs still hold the values of "x" at this point. The zeros and the false flag show
    // that an unknown character overwrites them.
    font.GetCharacterRenderInfo(400, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 0, 0));
    EXPECT_FALSE(flipped);
}

// Mode 1 maps to capitals, mode 2 to small letters, and 0 changes nothing. The low byte of 0x161
// is 0x61, the code of "a", so a mapping that looked at that byte alone would wrongly change it.
TEST_F(FontTest, CaseConversionMapsOnlyAsciiLetters)
{
    Font& font = NewFont();
    const struct
    {
        int convertCase;
        uint16_t character;
        int index;
    } cases[] = {
        {1, 'a', 'A'}, {1, 'z', 'Z'}, {1, 'A', 'A'},   {2, 'Q', 'q'},
        {2, '1', '1'}, {0, 'a', 'a'}, {1, 0xE1, 0xE1}, {1, 0x161, 0x161},
    };
    for (const auto& c : cases)
    {
        font.m_ConvertCase = c.convertCase;
        EXPECT_EQ(font.GetGlyphIndex(c.character), c.index) << c.convertCase << " " << c.character;
    }
}

namespace
{
// A legacy grid font as version 3 stored it.
struct GridFontVersion3
{
    // The members carry the stored field names, and their defaults are the data of the test.
    EngineString m_Name{"grid"};
    int32_t m_AsciiStartOffset = 0;
    float m_LineSpacing = 1;
    bool m_GridFont = true;
    int32_t m_FontCountX = 16;
    int32_t m_FontCountY = 16;
    std::vector<std::pair<int32_t, float>> m_PerCharacterKerning{{'!', 0.5f}};
    // The old layout presents itself under the type name of the current class, so the tree
    // describes it as an earlier version of the same type.
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_GridFont, "m_GridFont");
        // The flag before this takes one byte, so the counts that follow need padding to start
        // aligned.
        transfer.Align();
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    }
};

// Version 1: line spacing one less; glyph records without a width.
struct StoredGlyphVersion1
{
    uint32_t index = 4;
    Rectf uv{0, 0, 1, 1};
    // The quad is 7 wide, the value that the missing glyph width is later taken from.
    Rectf vert{0, 0, 7, -8};
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
    }
};
struct FontVersion1
{
    EngineString m_Name{"old"};
    // One less than the 16 that the reader has to produce.
    float m_LineSpacing = 15;
    std::vector<StoredGlyphVersion1> m_CharacterRects{StoredGlyphVersion1()};
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
};
}  // namespace

// The conversion has two steps. Reading makes glyph records in fractions of the grid, and
// OnAfterLoad scales them to pixels once the texture's size is known.
TEST_F(FontTest, AVersionThreeGridFontBecomesGlyphRecords)
{
    GridFontVersion3 old;
    TypeTree tree;
    // The tree comes from the old struct, so the reader is told the old layout and has to match
    // its fields by name.
    Generate(old, kNoTransferOptions, tree);
    const Bytes bytes = WriteValue(old);
    Font& font = NewFont();
    EXPECT_EQ(ReadObjectByTypeTree(tree, bytes, font), bytes.size());
    // A grid of 16 by 16 cells gives 256 records.
    ASSERT_EQ(font.m_CharacterRects.size(), 256u);
    // Cell 17 is column 1 of row 1. Rows count from the top and uv from the bottom, so x is 1 / 16
    // = 0.0625 and y is 1 - 2 / 16 = 0.875.
    EXPECT_EQ(font.m_CharacterRects[17].uv, Rectf(0.0625f, 0.875f, 0.0625f, 0.0625f));
    EXPECT_EQ(font.m_CharacterRects['!'].width, 0.5f);
    // The negative value carries the grid's 16 columns over to OnAfterLoad, which replaces it with
    // the real scale.
    EXPECT_FLOAT_EQ(font.m_PixelScale, -16);

    Texture2D* texture = NewObjectOfClass<Texture2D>();
    // 256 pixels over 16 cells make each cell 16 pixels wide, the factor behind the numbers below.
    ASSERT_TRUE(texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1));
    font.m_Texture = texture;
    font.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(font.m_CharacterRects[17].vert, Rectf(0, 0, 16, -16));
    EXPECT_EQ(font.m_CharacterRects[17].width, 16);
    // The stored 0.5 is a fraction of a cell: 0.5 * 16 = 8.
    EXPECT_EQ(font.m_CharacterRects['!'].width, 8);
    // The scale is one over the cell size: 1 / 16 = 0.0625.
    EXPECT_FLOAT_EQ(font.m_PixelScale, 0.0625f);
    EXPECT_FLOAT_EQ(font.m_LineSpacing, 16);
    // The lookup goes through the glyph table, so the table was filled with the scaled widths and
    // not the ones from the file.
    EXPECT_EQ(font.GetCharacterWidth(17, 0, 0), 16);
    DestroySingleObject(texture);
}

TEST_F(FontTest, VersionOneAddsALineAndGlyphsWithoutWidthTakeTheirQuads)
{
    FontVersion1 old;
    TypeTree tree;
    Generate(old, kNoTransferOptions, tree);
    const Bytes bytes = WriteValue(old);
    Font& font = NewFont();
    ReadObjectByTypeTree(tree, bytes, font);
    // Version 1 stored one less than the current meaning, so 15 is read as 16.
    EXPECT_EQ(font.m_LineSpacing, 16);
    ASSERT_EQ(font.m_CharacterRects.size(), 1u);
    // The old record has no width field, so the width of its quad, 7, takes that place.
    EXPECT_EQ(font.m_CharacterRects[0].width, 7);
    EXPECT_EQ(font.m_CharacterRects[0].index, 4);
}
