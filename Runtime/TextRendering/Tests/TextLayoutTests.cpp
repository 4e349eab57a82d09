// Layout runs over the small bitmap font of LayoutTestFont.h.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextLayout.h"

using namespace TextRenderingPrivate;

namespace
{
struct LayoutSettings
{
    // 0 turns wrapping off.
    float wrapWidth = 0;
    float height = FLT_MAX;
    int alignment = kAlignLeft;
    int tabSize = 4;
    bool richText = false;
    bool pixelCorrect = false;
    int vertexCount = -1;  // -1: four for each character and four more
};

// The state writes through a raw pointer into vertices, so the two have to stay together. Moving a
// run is fine: the vector keeps its buffer and the state stays where it is on the heap. The
// characters belong to the caller's string, often a temporary, so the tests read results from the
// state and do not run it again.
struct LaidOut
{
    std::vector<UIVertex> vertices;
    std::unique_ptr<TextLayoutState> state;
    bool prepared = false;
    bool laidOut = false;

    const TextLayoutState* operator->() const { return state.get(); }
    Vector2f Cursor(int i) const { return state->m_CursorPositions[size_t(i)]; }
    // A character's quad starts at vertex 4 * character. Corners go round from the upper left:
    // upper right, lower right, lower left, with y growing downwards.
    Vector3f Corner(int character, int corner) const
    {
        return vertices[size_t(4 * character + corner)].position;
    }
};

class TextLayoutTest : public ::testing::Test
{
protected:
    TextLayoutTest() : m_Font(NewLayoutTestFont()) {}
    ~TextLayoutTest() override { DestroySingleObject(m_Font); }

    // Prepares and lays out in that order and keeps both results. Layout runs even when Prepare
    // has returned false, so a test can look at either. Size and style are passed as 0, which
    // leaves the font's own.
    LaidOut Lay(const std::u16string& text, const LayoutSettings& s = LayoutSettings())
    {
        UTF16String utf16;
        // The characters are borrowed, not copied, so the string must live until Layout is done.
        utf16.BorrowCharacters(reinterpret_cast<const uint16_t*>(text.data()),
                               int32_t(text.size()));
        LaidOut run;
        // One quad beyond the text is for the final line end: "ab" gets 2 * 4 + 4 = 12 vertices.
        const int count = s.vertexCount >= 0 ? s.vertexCount : int(text.size()) * 4 + 4;
        // The array needs its final size before the state receives its address; growing it later
        // could move it.
        run.vertices.assign(size_t(count), UIVertex{});
        run.state = std::make_unique<TextLayoutState>(
            utf16, *m_Font, ColorRGBA32(10, 20, 30, 40), 0, 0, Vector2f(s.wrapWidth, s.height),
            s.richText, s.pixelCorrect, false, 1.0f, 1.0f, 1.0f, s.alignment, s.tabSize,
            run.vertices.data(), count);
        run.prepared = run.state->Prepare();
        run.laidOut = run.state->Layout();
        return run;
    }

    Font* m_Font = nullptr;
};

std::vector<int> Lines(const LaidOut& run)
{
    std::vector<int> starts;
    for (int32_t start : run->m_LineStarts)
        starts.push_back(start);
    return starts;
}

TEST_F(TextLayoutTest, EmptyTextIsOneLineEnd)
{
    const LaidOut run = Lay(u"");
    EXPECT_TRUE(run.prepared);
    EXPECT_TRUE(run.laidOut);
    // The line end writes a quad even without any text, but no triangles, which is why the index
    // list stays empty.
    EXPECT_EQ(4, run->m_VertexWritten);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(0.0f, run.Corner(0, k).x + run.Corner(0, k).y);
    EXPECT_EQ(std::vector<int>{0}, Lines(run));
    EXPECT_EQ(12.0f, run->m_LineHeights[0]);
    EXPECT_EQ(0.0f, run.Cursor(0).x);
    EXPECT_EQ(0.0f, run.Cursor(0).y);
    EXPECT_EQ(12.0f, run->GetTextRect().height);
    EXPECT_EQ(0u, run->m_Indices[0].size());
}

TEST_F(TextLayoutTest, GlyphQuadUvColourAndIndices)
{
    const LaidOut run = Lay(u" af");
    // "a" at pen x 5: drawn from x 6, 4 wide, 8 down from the pen.
    const float expected[4][2] = {{6, 0}, {10, 0}, {10, 8}, {6, 8}};
    // The glyph's rectangle starts at (0.25, 0.5) and measures 0.125 by 0.0625, so its far edges
    // are 0.375 and 0.5625. The upper corners take the larger y.
    const float uv[4][2] = {{0.25f, 0.5625f}, {0.375f, 0.5625f}, {0.375f, 0.5f}, {0.25f, 0.5f}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const UIVertex& v = run.vertices[size_t(4 + k)];
        EXPECT_EQ(expected[k][0], v.position.x);
        EXPECT_EQ(expected[k][1], v.position.y);
        EXPECT_EQ(uv[k][0], v.uv0.x);
        EXPECT_EQ(uv[k][1], v.uv0.y);
        EXPECT_EQ(40, v.color.a);
    }
    // "f" is flipped: its first and third texture coordinates are exchanged.
    EXPECT_EQ(0.375f, run.vertices[8].uv0.x);
    EXPECT_EQ(0.5f, run.vertices[8].uv0.y);
    EXPECT_EQ(0.25f, run.vertices[10].uv0.x);
    const std::vector<uint16_t> indices(run->m_Indices[0].begin(), run->m_Indices[0].end());
    // A quad starting at vertex b gives the triangles b+1, b+2, b and b+2, b+3, b. The space has
    // vertices 0 to 3 but no triangles, so the list begins with the quad of "a" at 4.
    EXPECT_EQ((std::vector<uint16_t>{5, 6, 4, 6, 7, 4, 9, 10, 8, 10, 11, 8}), indices);
    EXPECT_EQ(1, run->m_MaterialCount);
}

TEST_F(TextLayoutTest, LinesCursorsAndWidths)
{
    // At wrap width 20, "abc" takes 18 and "d" would reach 24, so line two starts at index 3. In
    // "ab cd" the break falls after the space, and the first line keeps it in its width: 12 + 5 =
    // 17. A tab goes to the next multiple of 4 * 5 = 20.
    const struct
    {
        const char16_t* text;
        float wrapWidth;
        std::vector<int> lines;
        int character;  // whose cursor is checked
        float x, y;
        float widest;
    } cases[] = {
        {u"ab\n", 0, {0, 3}, 3, 0, 12, 12},
        {u"ab\ncd", 0, {0, 3}, 4, 6, 12, 12},
        {u"ab  ", 0, {0}, 4, 22, 0, 12},  // trailing spaces never count
        {u"abcdef", 20, {0, 3}, 3, 0, 12, 18},
        {u"abcdef", 20, {0, 3}, 5, 12, 12, 18},
        {u"ab cd", 20, {0, 3}, 4, 6, 12, 17},
        {u"a", 5, {0, 0}, 0, 0, 12, 6},  // an empty line first
        {u"\ta", 0, {0}, 1, 20, 0, 26},
        {u"a\tb", 10, {0, 2}, 2, 0, 12, 6},  // the tab's stop passes the wrap width
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        LayoutSettings s;
        s.wrapWidth = c.wrapWidth;
        const LaidOut run = Lay(c.text, s);
        EXPECT_TRUE(run.laidOut);
        EXPECT_EQ(c.lines, Lines(run));
        EXPECT_EQ(c.x, run.Cursor(c.character).x);
        EXPECT_EQ(c.y, run.Cursor(c.character).y);
        EXPECT_EQ(c.widest, run->m_Widest);
        // The pen ends below the last line, since the final line end moves it down as well.
        EXPECT_EQ(12.0f * float(c.lines.size()), run->m_Pen.y);
    }
}

TEST_F(TextLayoutTest, WrappedWordMovesWithItsQuads)
{
    LayoutSettings s;
    s.wrapWidth = 20;
    const LaidOut run = Lay(u"abcdef", s);
    // "d" breaks to the next line: from x 1, 12 down.
    EXPECT_EQ(1.0f, run.Corner(3, 0).x);
    EXPECT_EQ(12.0f, run.Corner(3, 0).y);
    // "f" is the third glyph on its line: 2 * 6 for the pen and 1 for the glyph's own offset.
    EXPECT_EQ(13.0f, run.Corner(5, 0).x);
}

TEST_F(TextLayoutTest, AlignmentMovesQuadsForTheLineWidth)
{
    // The width is 12 for "ab", 15 for three spaces and 6 for "c". Centring moves by half of 33,
    // 16.5. With pixel correction the quads move by a whole 16, while the rectangle starts at -17.
    // Alignment 7 is none of the known ones: the quads stay put and the rectangle has no width.
    const struct
    {
        int alignment;
        bool pixelCorrect;
        float firstX;  // of "a"'s quad
        Rectf rect;
    } cases[] = {
        {kAlignLeft, false, 1, Rectf(0, 0, 33, 12)},
        {kAlignCenter, false, 1 - 16.5f, Rectf(-16.5f, 0, 33, 12)},
        {kAlignCenter, true, 1 - 16, Rectf(-17, 0, 33, 12)},
        {kAlignRight, false, 1 - 33, Rectf(-33, 0, 33, 12)},
        {7, false, 1, Rectf(0, 0, 0, 12)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        LayoutSettings s;
        s.alignment = c.alignment;
        s.pixelCorrect = c.pixelCorrect;
        // Spaces count between words, trailing ones do not: width 33.
        const LaidOut run = Lay(u"ab   c  ", s);
        EXPECT_EQ(c.firstX, run.Corner(0, 0).x);
        const Rectf rect = run->GetTextRect();
        EXPECT_EQ(c.rect.x, rect.x);
        EXPECT_EQ(c.rect.width, rect.width);
        EXPECT_EQ(c.rect.height, rect.height);
    }
}

TEST_F(TextLayoutTest, TabStops)
{
    // From pen x 6 the next stop is still 20, so a tab after "a" ends where a leading one does.
    const struct
    {
        const char16_t* text;
        int tabSize;
        float spaceWidth;
        int character;
        float x;
    } cases[] = {
        {u"\ta", 4, 5, 1, 20},    {u"a\tb", 4, 5, 2, 20},
        {u"\ta", 4, 0, 1, 16},   // a space of width 0 counts as 4
        {u"ab\tc", 0, 5, 3, 0},  // tab width 0: back to the line start
        {u"ab\t\tc", 0, 5, 4, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.character);
        // The space is the last glyph the font helper adds, hence back(). The cache has to be
        // rebuilt after the edit for lookups to see the new width.
        m_Font->m_CharacterRects.back().width = c.spaceWidth;
        m_Font->CacheCharacterRects();
        LayoutSettings s;
        s.tabSize = c.tabSize;
        const LaidOut run = Lay(c.text, s);
        EXPECT_EQ(c.x, run.Cursor(c.character).x);
        // Finding the next stop with a tab width of 0 could divide by zero, and the result would
        // be NaN.
        EXPECT_FALSE(std::isnan(run.Corner(c.character, 0).x));
    }
    LayoutSettings noTabs;
    noTabs.tabSize = 0;
    const LaidOut run = Lay(u"ab\t", noTabs);
    // The tab has put the pen back to 0 before the line is measured, so the 12 of "ab" does not
    // count.
    EXPECT_EQ(0.0f, run->m_Widest);
}

TEST_F(TextLayoutTest, KerningAgainstTheLastGlyph)
{
    // "AV" gives 6 - 1.5 + 1 = 5.5. The pair is looked up against the last glyph drawn, so a
    // space, a line break or a tag between the two does not cancel it; after a break the pen is at
    // 0 and the quad starts at -0.5. The order matters: "VA" has no entry and stays at 7.
    const struct
    {
        const char16_t* text;
        bool richText;
        int character;  // the second glyph
        float x, y;     // its quad's first corner
    } cases[] = {
        {u"AV", false, 1, 5.5f, 0},
        {u"\u0141V", false, 1, 5.5f, 0},  // found by the low bytes
        {u"A V", false, 2, 10.5f, 0},
        {u"A\nV", false, 2, -0.5f, 12},
        {u"A<color=red>V</color>", true, 12, 5.5f, 0},
        {u"VA", false, 1, 7, 0},
        {u"BV", false, 1, 7, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.character);
        LayoutSettings s;
        s.richText = c.richText;
        const LaidOut run = Lay(c.text, s);
        EXPECT_EQ(c.x, run.Corner(c.character, 0).x);
        EXPECT_EQ(c.y, run.Corner(c.character, 0).y);
    }
}

TEST_F(TextLayoutTest, KerningScalesWithTheRunSize)
{
    m_Font->m_FontSize = 20;  // the run asks for 10
    m_Font->CacheCharacterRects();
    std::u16string text = u"AV";
    UTF16String utf16;
    utf16.BorrowCharacters(reinterpret_cast<const uint16_t*>(text.data()), 2);
    std::vector<UIVertex> vertices(12);
    // A bitmap font reports every glyph query at a size not its own.
    for (int query = 0; query < 5; ++query)
        TestLog::ExpectError("Font size and style overrides are only supported for dynamic fonts.");
    // Built directly because Lay() passes size 0. Here the size is 10 against the font's 20, so
    // the kerning halves to -0.75 while the advance of 6 stays as stored.
    TextLayoutState state(utf16, *m_Font, ColorRGBA32(0, 0, 0, 255), 10, 0, Vector2f(0, FLT_MAX),
                          false, false, false, 1, 1, 1, kAlignLeft, 4, vertices.data(), 12);
    state.Prepare();
    state.Layout();
    EXPECT_EQ(6 - 0.75f + 1, vertices[4].position.x);
}

TEST_F(TextLayoutTest, RichTextTagsGetEmptyQuadsAndChangeTheFormat)
{
    LayoutSettings s;
    s.richText = true;
    const LaidOut run = Lay(u"a<color=#ff000080>b</color>c", s);
    // Twenty-eight characters and the line end: tags are not drawn but keep their places in the
    // vertex array, so a character's index in the text still finds its quad.
    ASSERT_EQ(4 * 29, run->m_VertexWritten);
    // "b" at index 18 follows "a" directly; the tag's quads lie at the pen.
    EXPECT_EQ(6.0f, run.Cursor(18).x);
    EXPECT_EQ(6.0f, run.Corner(5, 2).x);
    EXPECT_EQ(0x80, run.vertices[4 * 18].color.a);
    // This is vertex 4 * 27, the first of "c", past the eight characters of "</color>". Its alpha
    // is back at the run's own 40.
    EXPECT_EQ(40, run.vertices[4 * 19 + 4 * 8].color.a);
    EXPECT_EQ(12.0f, run.Cursor(27).x);
    // Three letters at six indices each; the tags add none.
    EXPECT_EQ(18u, run->m_Indices[0].size());

    // Unbalanced markup is laid out as text.
    const LaidOut plain = Lay(u"<b>x", s);
    // Four characters laid out at 6 each, so the brackets and the "b" took up width this time.
    EXPECT_EQ(24.0f, plain.Cursor(4).x);
}

TEST_F(TextLayoutTest, MaterialsGetTheirOwnIndexLists)
{
    LayoutSettings s;
    s.richText = true;
    LaidOut run = Lay(u"a<material=2>b</material>", s);
    // The count is the highest material used plus one, so list 1 counts too although nothing draws
    // with it.
    EXPECT_EQ(3, run->m_MaterialCount);
    EXPECT_EQ(6u, run->m_Indices[0].size());
    const std::vector<uint16_t> list2(run->m_Indices[2].begin(), run->m_Indices[2].end());
    // "b" is character 13, after the 12 of its opening tag, so its quad starts at vertex 52.
    EXPECT_EQ((std::vector<uint16_t>{53, 54, 52, 54, 55, 52}), list2);

    // Valid materials are 0 to 7. The numbers on either side of that range give a warning, and the
    // glyph is drawn with list 0.
    for (const char16_t* text : {u"<material=8>b</material>", u"<material=-1>b</material>"})
    {
        TestLog::ExpectWarning("Only 8 materials are allowed per TextMesh.");
        run = Lay(text, s);
        EXPECT_EQ(1, run->m_MaterialCount);
        EXPECT_EQ(6u, run->m_Indices[0].size());
    }
}

TEST_F(TextLayoutTest, ImageTakesTheQuadOfItsTagsLastCharacter)
{
    // An image is as high as the ascent, 8, and its width follows from the aspect: 8 * 0.5 / 0.25
    // = 16. A height of 0 gives no aspect to divide by, so the width is 0.
    const struct
    {
        const char16_t* text;
        float width;
        float top;
    } cases[] = {
        {u"<quad width=0.5 height=0.25>", 16, 0},  // twice as wide as the ascent
        {u"<quad x=0.25 width=1 height=1>", 8, 0},
        {u"<quad height=0>", 0, 0},  // no aspect: no width
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        LayoutSettings s;
        s.richText = true;
        const LaidOut run = Lay(c.text, s);
        const int last = int(std::char_traits<char16_t>::length(c.text)) - 1;
        EXPECT_EQ(0.0f, run.Corner(last, 0).x);
        EXPECT_EQ(c.top, run.Corner(last, 0).y);
        EXPECT_EQ(c.width, run.Corner(last, 2).x);
        EXPECT_EQ(8.0f, run.Corner(last, 2).y);
        // The pen moves on by the image's width, with no spacing added.
        EXPECT_EQ(c.width, run.Cursor(last + 1).x);
        EXPECT_EQ(c.width, run->m_Widest);
        EXPECT_EQ(6u, run->m_Indices[0].size());
        // The third index of a quad is its first vertex, so this shows that the triangles belong
        // to the tag's last character.
        EXPECT_EQ(uint16_t(4 * last), run->m_Indices[0][2]);
    }
    // Image texture coordinates run from the rectangle's top.
    LayoutSettings s;
    s.richText = true;
    const LaidOut run = Lay(u"<quad x=0.25 y=0.5 width=0.5 height=0.25>", s);
    // Character 40 is the closing ">". Its upper edge is y 0.5 + 0.25 = 0.75 and its right edge x
    // 0.25 + 0.5 = 0.75.
    EXPECT_EQ(0.25f, run.vertices[4 * 40].uv0.x);
    EXPECT_EQ(0.75f, run.vertices[4 * 40].uv0.y);
    EXPECT_EQ(0.75f, run.vertices[4 * 40 + 2].uv0.x);
    EXPECT_EQ(0.5f, run.vertices[4 * 40 + 2].uv0.y);
}

TEST_F(TextLayoutTest, TooLongTextIsCut)
{
    TestLog::ExpectError("String too long for TextMeshGenerator. Cutting off characters.");
    // Lay() provides 65536 vertices, room for all 16383 characters and the line end, so the cut
    // comes from the length limit and not from the array.
    const LaidOut run = Lay(std::u16string(16383, u'.'));
    EXPECT_EQ(16382, run->m_CharacterCount);
    // 16382 characters and the line end make 65532 vertices, which 16-bit indices can still
    // address.
    EXPECT_EQ(4 * 16383, run->m_VertexWritten);
    EXPECT_EQ(16382u * 6, run->m_Indices[0].size());
    EXPECT_EQ(6.0f * 16382, run.Cursor(16382).x);
}

TEST_F(TextLayoutTest, VertexArrayBoundsTheCharacters)
{
    LayoutSettings s;
    s.vertexCount = 12;
    const LaidOut run = Lay(u"abcdef", s);
    // Twelve vertices hold three quads. One is kept for the line end, which leaves room for two
    // characters.
    EXPECT_EQ(2, run->m_CharacterCount);
    EXPECT_EQ(12, run->m_VertexWritten);
}

TEST_F(TextLayoutTest, HeightLimit)
{
    LayoutSettings s;
    // One less than the line height of 12, so not even the first line fits and Prepare already
    // refuses.
    s.height = 11;
    const LaidOut low = Lay(u"a", s);
    EXPECT_FALSE(low.prepared);

    // The run stops at the glyph whose line does not fit, removing its quad.
    s.height = 20;
    s.wrapWidth = 20;
    const LaidOut wrapped = Lay(u"abcdef", s);
    EXPECT_TRUE(wrapped.prepared);
    EXPECT_FALSE(wrapped.laidOut);
    // "d" would open a second line ending at 24, past the limit of 20. The quads of "abc" remain,
    // and no second line start is recorded.
    EXPECT_EQ(12, wrapped->m_VertexWritten);
    EXPECT_EQ(std::vector<int>{0}, Lines(wrapped));

    // The final line end may pass the limit; an earlier one may not.
    s.wrapWidth = 0;
    // A line exactly as high as the limit still fits.
    s.height = 12;
    EXPECT_TRUE(Lay(u"ab", s).laidOut);
    EXPECT_FALSE(Lay(u"ab\ncd", s).laidOut);
}
}  // namespace
