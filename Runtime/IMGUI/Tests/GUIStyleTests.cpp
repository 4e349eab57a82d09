#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Tests/GUIResourceTestSupport.h"
#include "Runtime/IMGUI/Tests/GUITestSupport.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"

namespace
{
// 30 glyphs 6 wide and 4 spaces 5 wide in the layout test font.
const char kText200[] = "aaaaaa aaaaaa aaaaaa aaaaaa aaaaaa";

class GUIStyleTest : public GUITest
{
protected:
    // Members are built in the order of their declaration, so the error shader and the GUI shaders
    // exist before the body makes the font.
    GUIStyleTest()
        : errorShader(nullptr), shaders(PlainGUIShaderText("Internal-GUITextureClip"),
                                        PlainGUIShaderText("Internal-GUITextureClipText"),
                                        PlainGUIShaderText("Internal-GUITexture"))
    {
        font = NewLayoutTestFont();
        objects.push_back(font);
        style.m_Font = font->GetInstanceID();
        RectOffset& padding = style.m_Offsets[GUIStyle::kPadding];
        // The order is left, right, top, bottom.
        padding = RectOffset{3, 4, 5, 6};
    }
    ~GUIStyleTest() override
    {
        // Newest first, and in the destructor body, so the objects go while the shader members are
        // still alive.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectImmediate(*it);
    }

    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = NewObjectOfClass<Texture2D>();
        texture->Reset();
        texture->InitTexture(width, height, 4, 0, 1);
        objects.push_back(texture);
        return texture;
    }
    static GUIContent Content(const char* text, Texture* image = nullptr)
    {
        GUIContent content;
        content.text = UTF16String(text);
        // The content refers to its image by instance id, and 0 stands for no image.
        content.image = image != nullptr ? image->GetInstanceID() : 0;
        return content;
    }
    // Runs a repaint pass at the top level around the drawing.
    template <class Draw>
    void Repaint(Draw&& draw)
    {
        GUIState& state = GetGUIState();
        // A reference to the state's own current event: the assignment below replaces the event
        // that Draw will see.
        InputEvent& event = state.GetCurrentEvent();
        event = Event(InputEvent::kRepaint, 500, 500);
        // Drawing has to happen between BeginOnGUI and EndOnGUI, which open and close the
        // top-level clip rectangle; callers that push groups of their own must pop them inside
        // draw.
        state.clipState.BeginOnGUI(event);
        draw(state);
        state.clipState.EndOnGUI(event);
    }

    ShaderAssetScope errorShader;
    BuiltinGUIClipShaders shaders;
    std::vector<Object*> objects;
    TextRenderingPrivate::Font* font = nullptr;
    GUIStyle style;
};

TEST_F(GUIStyleTest, MeasuresAddPaddingUnlessSizesAreFixed)
{
    Texture2D* image = NewTexture(16, 8);
    struct Case
    {
        const char* name;
        int imagePosition;
        const char* text;
        bool withImage;
        bool wordWrap;
        Vector2f fixed;
        Vector2f size;
        float minWidth, maxWidth;
    };
    // Image left adds the widths, 16 + 24 + 7 = 47, and takes the larger height, 12 + 11 = 23.
    // Image above takes the larger width, 24 + 7 = 31, and adds the heights, 8 + 12 + 11 = 31. A
    // fixed size already includes the padding, so 50 stays 50, and a fixed width alone leaves the
    // height measured. The wrapped minimum, 32 + 7, is not taken from the longest word, which is
    // 36 wide.
    const Case cases[] = {
        {"empty", 0, "", false, false, Vector2f(0, 0), Vector2f(7, 12 + 11), 7, 7},
        {"text", 0, kText200, false, false, Vector2f(0, 0), Vector2f(207, 23), 207, 207},
        {"wrapped", 3, kText200, false, true, Vector2f(0, 0), Vector2f(207, 23), 32 + 7, 207},
        {"fixed", 0, kText200, false, false, Vector2f(50, 40), Vector2f(50, 40), 50, 50},
        {"fixed width", 0, "a", false, false, Vector2f(60, 0), Vector2f(60, 23), 60, 60},
        {"image left", 0, "aaaa", true, false, Vector2f(0, 0), Vector2f(47, 23), 47, 47},
        {"image above", 1, "aaaa", true, false, Vector2f(0, 0), Vector2f(31, 31), 31, 31},
        {"image only", 2, kText200, true, false, Vector2f(0, 0), Vector2f(23, 19), 23, 23},
        {"text only", 3, "aaaa", true, false, Vector2f(0, 0), Vector2f(31, 23), 31, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        style.m_ImagePosition = c.imagePosition;
        style.m_WordWrap = c.wordWrap;
        style.m_FixedWidth = c.fixed.x;
        style.m_FixedHeight = c.fixed.y;
        const GUIContent content = Content(c.text, c.withImage ? image : nullptr);
        EXPECT_EQ(style.CalcSize(content), c.size);
        // No real width is negative, so an output that was not written shows up as -1.
        float minWidth = -1, maxWidth = -1;
        style.CalcMinMaxWidth(content, &minWidth, &maxWidth);
        EXPECT_EQ(minWidth, c.minWidth);
        EXPECT_EQ(maxWidth, c.maxWidth);
    }
}

TEST_F(GUIStyleTest, HeightsFollowTheImagePositionAndTheWrapWidth)
{
    Texture2D* image = NewTexture(16, 30);
    struct Case
    {
        int imagePosition;
        bool wordWrap;
        float width;
        float height;
    };
    // The text is 20 * 6 + 5 = 125 wide. Beside the text the image's 30 wins over 12; above it the
    // two add up to 42. Wrapping at 107 leaves 100 after the padding, too little for 125, hence
    // two lines or 24. Image position 7 matches no layout and leaves just the padding of 11.
    const Case cases[] = {
        {0, false, 100, 30 + 11}, {1, false, 100, 42 + 11},    {2, false, 100, 30 + 11},
        {3, false, 100, 12 + 11}, {3, true, 100 + 7, 24 + 11}, {7, false, 100, 11},
    };
    for (const Case& c : cases)
    {
        style.m_ImagePosition = c.imagePosition;
        style.m_WordWrap = c.wordWrap;
        EXPECT_EQ(style.CalcHeight(Content("aaaaaaaaaa aaaaaaaaaa", image), c.width), c.height)
            << c.imagePosition << " " << c.wordWrap;
    }
    style.m_FixedHeight = 17;
    // The fixed height is returned as it stands, with no padding added and whatever the content.
    EXPECT_EQ(style.CalcHeight(Content("a"), 10), 17);
}

TEST_F(GUIStyleTest, TheLineHeightScalesWithTheStylesFontSize)
{
    EXPECT_EQ(style.GetLineHeight(), 12);
    style.m_FontSize = 20;
    // The line height of 12 doubles at this font size.
    EXPECT_EQ(style.GetLineHeight(), 24);
    // Without a font of its own the style falls back to the default one. That is the same font
    // here, so the result stays 24.
    style.m_Font = 0;
    GUIStyle::SetDefaultFont(font);
    EXPECT_EQ(style.GetLineHeight(), 24);
    // The default font is static and would otherwise still refer to this font after the fixture
    // has destroyed it.
    GUIStyle::SetDefaultFont(nullptr);
}

TEST_F(GUIStyleTest, CursorPositionsLieInTheContentRectangleMovedByTheOffsets)
{
    const Rectf rect(10, 20, 100, 30);
    const Vector2f plain = style.GetCursorPixelPosition(rect, Content("aaaa"), 2);
    // The left edge 10, the left padding 3 and two glyphs of 6 before the cursor give 25.
    EXPECT_EQ(plain.x, 10 + 3 + 2 * 6);
    style.m_ContentOffset = Vector2f(2, 1);
    style.m_ClipOffset = Vector2f(1, 1);
    // The two offsets add up: (2, 1) + (1, 1) = (3, 2).
    EXPECT_EQ(style.GetCursorPixelPosition(rect, Content("aaaa"), 2), plain + Vector2f(3, 2));
}

TEST_F(GUIStyleTest, ContentRectanglesByImagePositionAndAlignment)
{
    struct Case
    {
        const char* name;
        int imagePosition, alignment;
        Vector2f image, text;
        Rectf imageRect, textRect;
    };
    const Rectf cr(10, 20, 100, 50);
    // Alignment 0 is top left, 2 top right, 4 the centre and 8 bottom right; 9 is out of range and
    // acts like 0. Beside an image the text starts 1 further right, 10 + 16 + 1 = 27, but centring
    // ignores that gap: (100 - 46) / 2 + 10 = 37. The smaller part is centred against the larger:
    // an image 8 high next to text 12 high moves down by 2, and one 16 wide above text 30 wide
    // moves right by 7.
    const Case cases[] = {
        {"left of text", 0, 0, Vector2f(16, 8), Vector2f(30, 12), Rectf(10, 22, 16, 8),
         Rectf(27, 20, 30, 12)},
        {"left, centred", 0, 4, Vector2f(16, 8), Vector2f(30, 12), Rectf(37, 41, 16, 8),
         Rectf(54, 39, 30, 12)},
        {"left, scaled down", 0, 0, Vector2f(200, 100), Vector2f(0, 0), Rectf(10, 20, 100, 50),
         Rectf(0, 0, 0, 0)},
        {"above", 1, 2, Vector2f(16, 8), Vector2f(30, 12), Rectf(87, 20, 16, 8),
         Rectf(80, 28, 30, 12)},
        {"only", 2, 8, Vector2f(16, 8), Vector2f(30, 12), Rectf(94, 62, 16, 8), Rectf(0, 0, 0, 0)},
        {"text only", 3, 9, Vector2f(16, 8), Vector2f(30, 12), Rectf(0, 0, 0, 0),
         Rectf(10, 20, 30, 12)},
        // Text filling the height exactly, without an image.
        {"above, no image", 1, 0, Vector2f(0, 0), Vector2f(30, 50), Rectf(0, 0, 0, 0),
         Rectf(10, 20, 30, 50)},
        {"only, no image", 2, 0, Vector2f(0, 0), Vector2f(30, 50), Rectf(0, 0, 0, 0),
         Rectf(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        style.m_ImagePosition = c.imagePosition;
        style.m_Alignment = c.alignment;
        Rectf imageRect, textRect;
        Vector2f total;
        style.CalcContentRects(cr, c.image, c.text, imageRect, textRect, total);
        EXPECT_EQ(imageRect, c.imageRect);
        EXPECT_EQ(textRect, c.textRect);
        // In the cases without an image its size is zero, and a scale taken as a ratio of such
        // sizes would be infinite or not a number.
        EXPECT_TRUE(std::isfinite(total.x) && std::isfinite(total.y));
    }
}

TEST_F(GUIStyleTest, TheStateShownNeedsABackground)
{
    Texture2D* texture = NewTexture(4, 4);
    // Bits for the table's backgrounds column. They share names with the GUIStyle states but not
    // their meaning as array indices, hence the qualified names wherever a state is meant.
    enum Mask
    {
        kHover = 1,
        kActive = 2,
        kFocused = 4,
        kOnNormal = 8,
        kOnHover = 16
    };
    struct Case
    {
        const char* name;
        int backgrounds;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    // The normal state is the fallback and needs no background. Focus borrows the hover look when
    // there is no focused background, active counts only together with hover, and a disabled
    // control shows neither.
    const Case cases[] = {
        {"hover without background", 0, true, false, false, false, true, GUIStyle::kNormal},
        {"hover", kHover, true, false, false, false, true, GUIStyle::kHover},
        {"focus shows hover", kHover, false, false, false, true, true, GUIStyle::kHover},
        {"focused", kHover | kFocused, false, false, false, true, true, GUIStyle::kFocused},
        {"active needs hover", kHover | kActive, false, true, false, false, true,
         GUIStyle::kNormal},
        {"active", kHover | kActive, true, true, false, false, true, GUIStyle::kActive},
        {"disabled", kHover | kActive, true, true, false, false, false, GUIStyle::kNormal},
        {"on hover", kOnHover, true, false, true, false, true, GUIStyle::kOnHover},
        {"on, disabled", kOnHover | kOnNormal, true, false, true, false, false,
         GUIStyle::kOnNormal},
        {"on without backgrounds", 0, true, false, true, false, true, GUIStyle::kNormal},
    };
    GUIState& state = GetGUIState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must list the states in the order of the Mask bits: bit 0 is hover and bit 4 is
        // on-hover.
        const int slots[] = {GUIStyle::kHover, GUIStyle::kActive, GUIStyle::kFocused,
                             GUIStyle::kOnNormal, GUIStyle::kOnHover};
        // Writes all five states, storing 0 where the bit is clear, so no background is left over
        // from the case before.
        for (int bit = 0; bit < 5; ++bit)
            style.m_States[slots[bit]].m_Background =
                (c.backgrounds & (1 << bit)) != 0 ? texture->GetInstanceID() : 0;
        state.enabled = c.enabled ? 1 : 0;
        const GUIStyleState& chosen = style.GetStyleState(state, c.hover, c.active, c.on, c.focus);
        // GetStyleState returns a reference into m_States, so the distance from the start of the
        // array is the index of the chosen state.
        EXPECT_EQ(&chosen - style.m_States, c.expected);
    }
    state.enabled = 1;
}

TEST_F(GUIStyleTest, AStyleWithNothingToShowDrawsNothing)
{
    Repaint([&](GUIState& state)
            { style.Draw(state, Rectf(0, 0, 50, 20), Content(""), 1, false); });
    EXPECT_EQ(device.Drawn().draws, 0);
    // The clip matrix must still be that of the top-level rectangle after the pass.
    EXPECT_TRUE(device.GetBuiltinMatrix(kShaderMatGUIClipTextureMatrix)
                    .ApproxEqual(GUIClipTextureMatrix(Rectf(-10000, -10000, 40000, 40000)), 0));
}

TEST_F(GUIStyleTest, BackgroundsDrawGrownByOverflowAtHalfAlphaWhenDisabled)
{
    style.m_States[GUIStyle::kNormal].m_Background = NewTexture(8, 8)->GetInstanceID();
    style.m_Offsets[GUIStyle::kOverflow] = RectOffset{1, 2, 3, 4};
    for (bool enabled : {true, false})
    {
        Repaint(
            [&](GUIState& state)
            {
                state.enabled = enabled ? 1 : 0;
                // The edges are rounded before the overflow is added: 10.4 becomes 10, 20.6
                // becomes 21, 40.4 becomes 40 and 30.6 becomes 31.
                style.Draw(state, Rectf(10.4f, 20.6f, 30, 10), Content(""), false, false, false,
                           false);
            });
        CapturingDynamicVBO& vbo = device.Drawn();
        // Without a border the background is a single quad and not nine slices.
        ASSERT_EQ(vbo.VertexCount(), 4u);
        // Corners (x0, bottom) and (x3, top): x 10 - 1 to 40 + 2, y 21 - 3 to 31 + 4.
        EXPECT_EQ(vbo.Float(0, 0), 9);
        EXPECT_EQ(vbo.Float(0, 1), 35);
        EXPECT_EQ(vbo.Float(3, 0), 42);
        EXPECT_EQ(vbo.Float(3, 1), 18);
        // The colour follows three position floats, 12 bytes, and its fourth byte is alpha. Half
        // of 255 rounds up to 128.
        EXPECT_EQ(vbo.vertexBytes[12 + 3], enabled ? 255 : 128);
    }
    GetGUIState().enabled = 1;
}

TEST_F(GUIStyleTest, ControlsOutsideTheVisibleRowsAreNotDrawn)
{
    style.m_States[GUIStyle::kNormal].m_Background = NewTexture(8, 8)->GetInstanceID();
    struct Case
    {
        float y;
        int draws;
    };
    // The group shows rows 0 to 50 and the control is 20 high. At -20.4 it rounds to -20 and ends
    // exactly at 0, and touching the edge still counts as visible; at 50.6 it starts at 51, past
    // the end.
    for (const Case& c : {Case{-30, 0}, Case{-20.4f, 1}, Case{40, 1}, Case{50.6f, 0}})
    {
        // Cleared by hand so that the count belongs to this case's repaint alone.
        device.Drawn().draws = 0;
        Repaint(
            [&](GUIState& state)
            {
                GUIClip::Push(state.GetCurrentEvent(), Rectf(0, 0, 100, 50), Vector2f(0, 0),
                              Vector2f(0, 0), false);
                // At x 500 the control lies far to the right of the 100 wide group, yet two cases
                // expect a draw: the rows alone decide.
                style.Draw(state, Rectf(500, c.y, 10, 20), Content(""), false, false, false, false);
                GUIClip::Pop(state.GetCurrentEvent());
            });
        EXPECT_EQ(device.Drawn().draws, c.draws) << c.y;
    }
}

TEST_F(GUIStyleTest, ClippedContentIsLimitedToTheContentRectangleOnlyWhileDrawn)
{
    style.m_TextClipping = 1;
    style.m_ContentOffset = Vector2f(2, 1);
    style.m_ClipOffset = Vector2f(1, 1);
    Repaint(
        [&](GUIState& state) {
            // Ten glyphs are 60 wide and the content rectangle 33, so the text really does run
            // over the edge.
            style.Draw(state, Rectf(0, 0, 40, 30), Content("aaaaaaaaaa"), false, false, false,
                       false);
        });
    // The matrices in force at the moment of each draw. Reading the device's matrix afterwards
    // would miss the narrower clip, which is gone by then.
    const std::vector<Matrix4x4f>& atDraw = device.Drawn().clipMatrices;
    ASSERT_EQ(atDraw.size(), 1u);
    // Padding (3, 4, 5, 6): content (3, 5, 33, 19), moved by (3, 2).
    EXPECT_TRUE(atDraw[0].ApproxEqual(GUIClipTextureMatrix(Rectf(6, 7, 33, 19)), 0));
    // After the pass the top-level clip is back, so the limit does not reach whatever is drawn
    // next.
    EXPECT_TRUE(device.GetBuiltinMatrix(kShaderMatGUIClipTextureMatrix)
                    .ApproxEqual(GUIClipTextureMatrix(Rectf(-10000, -10000, 40000, 40000)), 0));
}
}  // namespace
