// The text generator of UI text: sizes, best fit, extents, anchoring and the
// records it hands back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/UTF16String.h"

using namespace TextRenderingPrivate;

namespace
{
class TextGeneratorTest : public ::testing::Test
{
protected:
    // The texture limit is a process-wide setting. It is saved before being fixed at 4096, so that
    // results do not depend on the machine, and the destructor puts it back for later tests.
    TextGeneratorTest()
    {
        m_SavedMaxSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Bitmap = NewLayoutTestFont();
        m_Objects.push_back(m_Bitmap);
    }
    ~TextGeneratorTest() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxSize;
    }

    // The dynamic font is made on first use, so tests of the bitmap font alone never create it.
    // Later calls return the same one, which keeps LineHeight() and Populate() on the same
    // metrics. It is created with m_Objects, the list whose entries the destructor destroys.
    Font& Dynamic()
    {
        return m_Dynamic != nullptr ? *m_Dynamic : *(m_Dynamic = &NewDejaVuSansFont(m_Objects));
    }

    // The length is a count of bytes passed as a count of characters, so the text must be plain
    // ASCII.
    bool Populate(const char* text, Font* font, const TextGenerationSettings& settings)
    {
        return m_Generator.Populate(UTF16String(text), int(std::strlen(text)), font, settings);
    }

    // Wide extents and one line of the bitmap font's own size.
    static TextGenerationSettings Wide()
    {
        TextGenerationSettings settings;
        settings.extents = Vector2f(1000, 100);
        return settings;
    }

    // The pixel-snapped height of one line of the dynamic font at a size.
    float LineHeight(int size)
    {
        // The font's line spacing is scaled from its own size to the one asked for, then rounded
        // to the nearest pixel: 29.7 would become 30. Neighbouring sizes can therefore share a
        // height.
        return std::floor(float(size) * Dynamic().m_LineSpacing / float(Dynamic().m_FontSize) +
                          0.5f);
    }

    TextGenerator m_Generator;
    Font* m_Bitmap = nullptr;
    Font* m_Dynamic = nullptr;
    std::vector<Object*> m_Objects;
    int m_SavedMaxSize = 0;
};

TEST_F(TextGeneratorTest, WithoutBestFitTheSizeIsTheScaledFontSizeUpTo1000)
{
    struct Case
    {
        int fontSize;
        float scale;
        int used;
    };
    // The product is cut, not rounded: 10 * 0.55 = 5.5 gives 5. 900 * 2 = 1800 is held at 1000,
    // and a size of 0 stays 0 at any scale.
    const Case cases[] = {{14, 1.5f, 21}, {10, 0.55f, 5}, {900, 2.0f, 1000}, {0, 3.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fontSize);
        TextGenerationSettings settings = Wide();
        settings.fontSize = c.fontSize;
        settings.scaleFactor = c.scale;
        // Empty text is enough, since the size used is recorded even when there is nothing to
        // draw.
        EXPECT_TRUE(Populate("", &Dynamic(), settings));
        EXPECT_EQ(c.used, m_Generator.m_FontSizeUsedForBestFit);
    }
}

TEST_F(TextGeneratorTest, BestFitEndsAtTheLargestSizeThatFits)
{
    // If 25 and 26 rounded to the same height, 26 would fit as well and the expected 25 would be
    // wrong, so the test stops here in that case.
    ASSERT_LT(LineHeight(25), LineHeight(26));
    TextGenerationSettings settings = Wide();
    settings.fontSize = 40;
    settings.bestFit = true;
    settings.bestFitMinSize = 10;
    settings.bestFitMaxSize = 40;
    settings.extents.y = LineHeight(25);
    EXPECT_TRUE(Populate("Hello", &Dynamic(), settings));
    EXPECT_EQ(25, m_Generator.m_FontSizeUsedForBestFit);
    // Five letters and the line end, four vertices each.
    EXPECT_EQ(24, m_Generator.m_VertexCount);

    // Even the minimum does not fit: laid out at the start size, populated.
    settings.extents.y = 1;
    // 30 differs from both the minimum 10 and the maximum 40, so the result shows which of the
    // three sizes was used.
    settings.fontSize = 30;
    EXPECT_TRUE(Populate("Hello", &Dynamic(), settings));
    EXPECT_EQ(30, m_Generator.m_FontSizeUsedForBestFit);
    EXPECT_TRUE(m_Generator.m_Populated);
}

TEST_F(TextGeneratorTest, ExtentsFollowTheOverflowAndUpdateBounds)
{
    // The extents scale to 80 by 20 and gain 0.0001 of slack. An axis allowed to overflow takes
    // the measured text size instead, but that needs updateBounds: two lines give 2 * 12 = 24, and
    // "abc" gives 3 * 6 = 18. The scale does not reach the text, which stays at the bitmap font's
    // own size.
    struct Case
    {
        const char* name;
        int verticalOverflow;
        int horizontalOverflow;
        bool updateBounds;
        float width;
        float height;
    };
    // Two lines of the bitmap font (12 high each), the widest 18; extents
    // (40, 10) at scale 2.
    const Case cases[] = {
        {"vertical with bounds", 1, 0, true, 80.0001f, 24},
        {"vertical without bounds", 1, 0, false, 80.0001f, 20.0001f},
        {"both with bounds", 1, 1, true, 18, 24},
        {"none", 0, 0, true, 80.0001f, 20.0001f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextGenerationSettings settings;
        settings.extents = Vector2f(40, 10);
        settings.scaleFactor = 2;
        settings.fontSize = 0;
        settings.verticalOverflow = c.verticalOverflow;
        settings.horizontalOverflow = c.horizontalOverflow;
        settings.updateBounds = c.updateBounds;
        EXPECT_TRUE(Populate("abc\nd", m_Bitmap, settings));
        EXPECT_FLOAT_EQ(c.width, m_Generator.m_ExtentsWidth);
        EXPECT_FLOAT_EQ(c.height, m_Generator.m_ExtentsHeight);
    }
}

TEST_F(TextGeneratorTest, AnchorFourWithACentredPivotCentresTheBlockOnTheOrigin)
{
    TextGenerationSettings settings;
    // With the pivot in the middle, the rectangle runs from -50 to 50 and from 25 down to -25. The
    // text block of 12 by 12 is centred in it, so its pen starts at x -6 and y 6.
    settings.extents = Vector2f(100, 50);
    settings.anchor = 4;
    settings.pivot = Vector2f(0.5f, 0.5f);
    EXPECT_TRUE(Populate("ab", m_Bitmap, settings));
    // Two glyphs 6 wide (drawn 4 wide from x 1) on a line 12 high, y upwards:
    // the block spans x -6 to 6 and y 6 to -6.
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    // Eight vertices are the two glyph quads. The third quad, for the line end, is left out
    // because it lies at the pen, x 6, and would widen the measured span.
    for (int v = 0; v < 8; ++v)
    {
        const Vector3f& p = m_Generator.m_Vertices[size_t(v)].position;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    // The first glyph is drawn from -6 + 1 = -5; the second has its pen at 0 and ends at 0 + 1 + 4
    // = 5.
    EXPECT_NEAR(-5, left, 1e-3);
    EXPECT_NEAR(5, right, 1e-3);
    EXPECT_LE(top, 6.001f);
    EXPECT_GE(bottom, -6.001f);
    // Two letters and the line end, which has a character record of its own.
    ASSERT_EQ(3u, m_Generator.m_Characters.size());
    EXPECT_NEAR(6, m_Generator.m_Characters[0].cursorPos.y, 1e-3);
    EXPECT_EQ(6, m_Generator.m_Characters[0].charWidth);
    ASSERT_EQ(1u, m_Generator.m_Lines.size());
    EXPECT_EQ(0, m_Generator.m_Lines[0].startCharIdx);
    EXPECT_EQ(12, m_Generator.m_Lines[0].height);
}

TEST_F(TextGeneratorTest, ALineTallerThanTheExtentsIsPlacedInTheTopRowOfItsColumn)
{
    auto cursors = [&](int anchor)
    {
        TextGenerationSettings settings;
        // A height of 5 is less than the line's 12. The pivot (0, 1) puts the rectangle's upper
        // left corner on the origin, so the top row is y 0 and the middle column x 50.
        settings.extents = Vector2f(100, 5);
        settings.anchor = anchor;
        settings.pivot = Vector2f(0, 1);
        EXPECT_TRUE(Populate("ab", m_Bitmap, settings));
        std::vector<Vector2f> positions;
        for (const UICharInfo& info : m_Generator.m_Characters)
            positions.push_back(info.cursorPos);
        return positions;
    };
    const std::vector<Vector2f> upperCentre = cursors(1);
    // Anchors count three to a row, so 1 and 7 share the middle column and differ in row alone.
    EXPECT_EQ(upperCentre, cursors(7));
    // Two empty lists would also have compared equal, so the content is checked before the first
    // entry is read.
    ASSERT_FALSE(upperCentre.empty());
    EXPECT_EQ(0.0f, upperCentre[0].y);
    EXPECT_EQ(50.0f, upperCentre[0].x);
}

TEST_F(TextGeneratorTest, VertexCountsAndDefaults)
{
    EXPECT_EQ(0, m_Generator.m_VertexCount);
    EXPECT_FALSE(m_Generator.m_Populated);
    EXPECT_TRUE(Populate("abc", m_Bitmap, Wide()));
    // Three letters and the line end make four quads, 16 vertices.
    EXPECT_EQ(16, m_Generator.m_VertexCount);
    EXPECT_EQ(16u, m_Generator.m_Vertices.size());
    // The line end's quad keeps the default vertex but for its place.
    const UIVertex& end = m_Generator.m_Vertices[12];
    // Vertex 12 is 4 * 3, the first corner of the fourth quad.
    EXPECT_EQ(Vector3f(0, 0, -1), end.normal);
    EXPECT_EQ(Vector4f(1, 0, 0, -1), end.tangent);

    // Without a font: false, the results stay, not populated.
    EXPECT_FALSE(Populate("abcd", nullptr, Wide()));
    // Sixteen vertices are still those of "abc"; "abcd" would have needed 20. Callers therefore
    // have to look at the populated flag, not at whether vertices are present.
    EXPECT_FALSE(m_Generator.m_Populated);
    EXPECT_EQ(16u, m_Generator.m_Vertices.size());
}

TEST_F(TextGeneratorTest, AStartSizeOfZeroLaysOutAtTheFontsOwnSize)
{
    // Wide() leaves fontSize alone, so the search for a fitting size begins from the unset value.
    TextGenerationSettings settings = Wide();
    settings.bestFit = true;
    settings.bestFitMaxSize = 20;
    settings.extents.y = LineHeight(16);
    EXPECT_TRUE(Populate("Hi", &Dynamic(), settings));
    EXPECT_EQ(16, m_Generator.m_FontSizeUsedForBestFit);
    // A size of 0 used as a divisor would show up here as infinite or NaN positions.
    for (const UIVertex& v : m_Generator.m_Vertices)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}
}  // namespace
