// UI graphics on a headless OpenGL ES device: taps reach the raw images that
// are drawn on top through the touch module and the graphic raycasters, and
// masks clip what lies below them to their rectangles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Mask.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"
#include "ScriptInterface/UI/Tests/World/PointerInputFixture.h"
#include "ScriptInterface/UI/Tests/World/UIDeviceFixture.h"

namespace
{
using PointerScripts::Clickable;
using TavixEngine::Color;
using TavixEngine::UI::GraphicRaycaster;
using TavixEngine::UI::Image;
using TavixEngine::UI::Mask;
using TavixEngine::UI::TouchInputModule;
using Pixel = UIDevice::Pixel;

// Joins the pointer fixture, which plays the fingers, with the graphic scene, which builds the
// canvases. Both work on the same list of game objects; the pointer fixture is the first base, so
// the list exists when the scene receives it.
class UITapTest : public PointerInputTest, public GraphicScene
{
protected:
    UITapTest() : GraphicScene(m_GameObjects) {}
    void SetUp() override
    {
        PointerInputTest::SetUp();
        const char* reason = nullptr;
        // The skip returns from here at once, so no scene is built without a device to draw it.
        if (!m_Device.Create(int(kScreenWidth), int(kScreenHeight), &reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        SetUpScene();
    }
    void TearDown() override
    {
        PointerInputTest::TearDown();
        TearDownScene();
        // Tear-down also runs after a skipped set-up, when there may be no device. The device goes
        // last, after the scene drawn with it.
        if (m_Device.IsCreated())
            m_Device.Destroy();
    }

    ::Canvas& NewTapCanvas(const char* name, int sortingOrder)
    {
        ::Canvas& canvas = NewCanvas(name);
        // The sorting order is changed while the canvas is off, so enabling it brings it in with
        // its final order.
        canvas.SetEnabled(false);
        canvas.SetSortingOrder(sortingOrder);
        canvas.SetEnabled(true);
        AddTo<GraphicRaycaster>(RectOf(canvas));
        return canvas;
    }
    void Button(const char* name, ::Canvas& canvas, float x, float y)
    {
        RawImage* image = NewRawImage(name, RectOf(canvas), x, y, 200, 200);
        AddTo<Clickable>(As<RectTransform>(image->get_transform()));
    }
    // The touch module made current, the canvases drawn once.
    void Start()
    {
        // Drawing comes before the first touch, so that hits can follow what was drawn on top.
        Render();
        m_Device.DrawOverlays();
        NewEventSystem({"TestTouchInputModule"});
        FrameAt(0.0);
        ASSERT_EQ(m_System->get_currentInputModule(), Module<TouchInputModule>());
    }

    UIDevice m_Device;
};

// The lower image covers 100 to 300 and the upper one 200 to 400. The point 250, 250 lies in both
// and goes to the upper alone, while 150, 150 lies only in the lower one.
TEST_F(UITapTest, ATouchOnTheUpperOfTwoOverlappingImagesPressesOnlyIt)
{
    ::Canvas& canvas = NewTapCanvas("Canvas", 0);
    Button("Lower", canvas, 100, 100);
    Button("Upper", canvas, 200, 200);
    Start();
    Play({{0.1, "down 1 250 250", {"Upper enter", "Upper down"}},
          {0.2, "", {}},
          {0.3, "up 1", {"Upper up", "Upper click 1", "Upper exit"}},
          {0.4, "down 2 150 150", {"Lower enter", "Lower down"}},
          {0.5, "up 2", {"Lower up", "Lower click 1", "Lower exit"}}});
}

// Both images cover the same area, so only the canvas order decides: the front one, with order 1,
// takes the first touch. Once its group stops blocking raycasts, a touch at the same point passes
// through to the back.
TEST_F(UITapTest, AGroupThatBlocksNoRaycastsLetsTheTouchReachTheCanvasBehind)
{
    ::Canvas& back = NewTapCanvas("Back", 0);
    Button("Behind", back, 100, 100);
    ::Canvas& front = NewTapCanvas("Front", 1);
    Button("Before", front, 100, 100);
    auto& group = static_cast<::CanvasGroup&>(AddEngine(RectOf(front), ClassID(CanvasGroup)));
    Start();
    Play({{0.1, "down 1 200 200", {"Before enter", "Before down"}},
          {0.2, "up 1", {"Before up", "Before click 1", "Before exit"}}});
    group.SetBlocksRaycasts(false);
    Play({{1.1, "down 2 200 200", {"Behind enter", "Behind down"}},
          {1.2, "up 2", {"Behind up", "Behind click 1", "Behind exit"}}});
}

TEST_F(UITapTest, ATouchOnARoundButtonsTransparentCornerReachesTheImageBehind)
{
    ::Canvas& canvas = NewTapCanvas("Canvas", 0);
    Button("Behind", canvas, 100, 100);
    // An 8 by 8 disc, opaque inside its circle, over the raw image's middle.
    auto* round = AddTo<Image>(NewUIRect("Round", RectOf(canvas), 150, 150, 80, 80));
    AddTo<Clickable>(As<RectTransform>(round->get_transform()));
    // Alpha is 1 where the texel's centre lies within 4 of the disc's centre. Texel 0, 0 is about
    // 4.95 away and clear; texel 4, 4 is about 0.71 away and opaque.
    auto disc = [](int x, int y) {
        return Color{1, 1, 1, std::hypot(x + 0.5f - 4, y + 0.5f - 4) <= 4 ? 1.0f : 0.0f};
    };
    round->set_sprite(NewSprite(PaintedTexture(8, 8, disc), TavixEngine::Rect{0, 0, 8, 8}));
    round->set_hitAlphaThreshold(0.5f);
    Start();
    // The round image starts at 150 and each texel covers 10 units. The touch at 155 falls on the
    // clear texel 0, below the threshold of 0.5, and goes to the image behind; the one at 190
    // falls on the opaque texel 4.
    Play({{0.1, "down 1 155 155", {"Behind enter", "Behind down"}},
          {0.2, "up 1", {"Behind up", "Behind click 1", "Behind exit"}},
          {0.3, "down 2 190 190", {"Round enter", "Round down"}},
          {0.4, "up 2", {"Round up", "Round click 1", "Round exit"}}});
}

// Draws small scenes of masks and plain fills and checks chosen pixels, each picked so that its
// colour tells which layers reached it.
class MaskPixelTest : public OnUIDevice<GraphicTest>
{
protected:
    void SetUp() override
    {
        OnUIDevice::SetUp();
        // A skip in the base set-up returns only from that function, so this one must stop by
        // itself.
        if (IsSkipped())
            return;
        m_Root = RectOf(NewCanvas("Canvas"));
    }

    // A coloured raw image with a mask on it.
    Mask* NewMask(const char* name, RectTransform* parent, float x, float y, float size,
                  Color color)
    {
        RawImage* image = NewRawImage(name, parent, x, y, size, size);
        image->set_color(color);
        // The mask sits on the image's own object, which makes that image the mask's graphic.
        return AddTo<Mask>(As<RectTransform>(image->get_transform()));
    }
    RawImage* NewFill(const char* name, RectTransform* parent, float x, float y, float size,
                      Color color)
    {
        RawImage* image = NewRawImage(name, parent, x, y, size, size);
        image->set_color(color);
        return image;
    }
    // Exact at each inner point.
    void ExpectAt(const std::vector<uint32_t>& pixels, int x, int y, Pixel expected)
    {
        EXPECT_EQ(m_Device.At(pixels, x, y), expected) << x << ", " << y;
    }
    // Within 2 in every channel (edge pixels).
    void ExpectNear(const std::vector<uint32_t>& pixels, int x, int y, Pixel expected)
    {
        const Pixel seen = m_Device.At(pixels, x, y);
        // Checks each channel by itself, so a failure names the one that is off.
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs(seen[c] - expected[c]), 2) << x << ", " << y << " channel " << c;
    }

    RectTransform* m_Root = nullptr;
    const Pixel black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255},
        blue{0, 0, 255, 255};
};

// The mask covers 100 to 300. Children are placed from its corner, so the large image at -50
// covers 50 to 250 and the inner one 150 to 250. That leaves the strip from 250 to 300 to the
// mask's blue.
TEST_F(MaskPixelTest, AnImageLargerThanItsMaskIsClippedToTheMasksRectangle)
{
    Mask* mask = NewMask("Mask", m_Root, 100, 100, 200, Color{0, 0, 1, 1});
    auto* maskRect = As<RectTransform>(mask->get_transform());
    NewFill("Large", maskRect, -50, -50, 200, Color{1, 0, 0, 1});
    NewFill("Inner", maskRect, 50, 50, 100, Color{0, 1, 0, 1});
    const std::vector<uint32_t> pixels = Draw();
    ExpectAt(pixels, 75, 75, black);    // the large image outside the mask
    ExpectAt(pixels, 120, 120, red);    // the large image inside it
    ExpectAt(pixels, 175, 175, green);  // drawn over the large one
    ExpectAt(pixels, 275, 275, blue);   // the mask's own graphic
    ExpectAt(pixels, 320, 200, black);
    ExpectNear(pixels, 100, 120, red);  // the mask's left edge
    ExpectNear(pixels, 99, 120, black);
}

// The fill covers 200 to 400 and the mask 100 to 300. Only 200 to 300 may show red, and the rest
// of the mask stays black because its graphic is hidden.
TEST_F(MaskPixelTest, AHiddenMaskGraphicStillClips)
{
    Mask* mask = NewMask("Mask", m_Root, 100, 100, 200, Color{0, 0, 1, 1});
    mask->set_showMaskGraphic(false);
    NewFill("Large", As<RectTransform>(mask->get_transform()), 100, 100, 200, Color{1, 0, 0, 1});
    const std::vector<uint32_t> pixels = Draw();
    ExpectAt(pixels, 150, 150, black);  // no blue of the mask anywhere
    ExpectAt(pixels, 250, 250, red);
    ExpectAt(pixels, 350, 350, black);  // clipped
    // Pixel 299 is the last one inside the mask and 300 the first outside.
    ExpectNear(pixels, 299, 250, red);
    ExpectNear(pixels, 300, 250, black);
}

// The outer mask covers 100 to 300, the inner one 200 to 400 and the fill 0 to 600, so red may
// appear only from 200 to 300. The inner mask's own blue is cut by the outer one as well, which is
// why 350, 350 is black.
TEST_F(MaskPixelTest, AMaskInsideAMaskClipsToTheirIntersection)
{
    Mask* outer = NewMask("Outer", m_Root, 100, 100, 200, Color{0, 1, 0, 1});
    Mask* inner = NewMask("Inner", As<RectTransform>(outer->get_transform()), 100, 100, 200,
                          Color{0, 0, 1, 1});
    NewFill("Fill", As<RectTransform>(inner->get_transform()), -200, -200, 600, Color{1, 0, 0, 1});
    const std::vector<uint32_t> pixels = Draw();
    ExpectAt(pixels, 150, 150, green);  // the outer mask alone
    ExpectAt(pixels, 250, 250, red);    // both masks
    ExpectAt(pixels, 350, 350, black);  // the inner mask outside the outer one
    ExpectAt(pixels, 50, 50, black);
    ExpectNear(pixels, 299, 250, red);
    ExpectNear(pixels, 300, 250, black);
}
}  // namespace
