// The engine's button drawn by the GUI repaint on the OpenGL ES device: a
// nine-slice background and a DejaVu label, normal and hovered, whole and
// inside a group its parent cuts in half, read back and compared with the
// reviewed pictures; what lies outside the visible rectangle, and everything
// inside a group without area, keeps the clear colour. The reviewed pictures
// in Golden/ are this test's own output, reviewed, as it keeps them in the
// test folder when they differ.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Tests/GUIResourceTestSupport.h"
#include "Runtime/IMGUI/Tests/GUITestSupport.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
const int kWidth = 64;
const int kHeight = 32;
// Paint turns these bytes into floats for the clear, and IsClear compares the pixels read back
// with them exactly.
const uint8_t kClear[4] = {40, 60, 80, 255};

// A frame of 3 pixels in the first colour around the second.
template <uint8_t R, uint8_t G, uint8_t B>
void FrameTexel(uint8_t* t, int x, int y, int width, int height, int)
{
    // On the 8 by 8 textures made below this leaves a middle of 2 by 2 texels, 3 and 4 on each
    // axis, in the template colour.
    const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
    t[0] = frame ? 230 : R;
    t[1] = frame ? 230 : G;
    t[2] = frame ? 230 : B;
    t[3] = 255;
}

// Chooses the groups OnGUI opens around the button: none, a parent that cuts it, or the same
// parent with an inner group of zero size.
enum Layout
{
    kWhole,
    kCutInHalf,
    kNoArea
};

class GUIPicturesGLES : public ShaderAssetsGLESTest
{
protected:
    void SetUp() override
    {
        ShaderAssetsGLESTest::SetUp();
        // Without a device nothing further is created; TearDown and the test body make the same
        // check before touching any of it.
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kWidth, kHeight));
        // Remembers whether this fixture created the screen manager, so that TearDown releases it
        // only in that case and leaves one that was already there.
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            CreateScreenManager();
        GetScreenManager().SetScreenSize(kWidth, kHeight);
        GUIManager::Create();
        // Made before MakeStyle, which creates a font, and released in TearDown after the font has
        // been destroyed.
        m_Text = std::make_unique<TextModuleScope>();
        m_Shaders = std::make_unique<BuiltinGUIClipShaders>(
            BuiltinShaderText("Internal-GUITextureClip.shader"),
            BuiltinShaderText("Internal-GUITextureClipText.shader"),
            BuiltinShaderText("Internal-GUITexture.shader"));
        MakeStyle();
        m_Behaviour =
            std::make_unique<TestGUIBehaviour>("button", [this](InputEvent&) { OnGUI(); });
        GetGUIManager().AddGUIBehaviour(*m_Behaviour);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The behaviour goes before the manager it is registered with. The textures and the
            // font follow, newest first, while the shaders and the text module still exist.
            m_Behaviour.reset();
            GUIManager::Destroy();
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            m_Shaders.reset();
            m_Text.reset();
            if (m_OwnsScreen)
                ReleaseScreenManager();
        }
        ShaderAssetsGLESTest::TearDown();
    }

    void MakeStyle()
    {
        Texture2D* normal = CreateBuiltinTexture2D(nullptr, 8, 8, kTexFormatRGBA32,
                                                   &FrameTexel<90, 90, 160>, false, false);
        Texture2D* hover = CreateBuiltinTexture2D(nullptr, 8, 8, kTexFormatRGBA32,
                                                  &FrameTexel<200, 80, 40>, false, false);
        for (Texture2D* t : {normal, hover})
        {
            t->SetFilterMode(0);
            m_Objects.push_back(t);
        }
        TextRenderingPrivate::Font& font = NewDejaVuSansFont(m_Objects, 12);
        m_Style.m_Font = font.GetInstanceID();
        m_Style.m_States[GUIStyle::kNormal] =
            GUIStyleState{normal->GetInstanceID(), ColorRGBA(1, 1, 1, 1)};
        m_Style.m_States[GUIStyle::kHover] =
            GUIStyleState{hover->GetInstanceID(), ColorRGBA(1, 1, 0, 1)};
        // Equal to the frame width of the textures, so the nine-slice keeps the frame 3 pixels
        // thick and stretches just the middle, to 42 by 14 on a 48 by 20 button.
        m_Style.m_Offsets[GUIStyle::kBorder] = RectOffset{3, 3, 3, 3};
        // In the order left, right, top, bottom: the label gets 40 by 16 of the 48 by 20 button.
        m_Style.m_Offsets[GUIStyle::kPadding] = RectOffset{4, 4, 2, 2};
        // Centres the label both ways.
        m_Style.m_Alignment = 4;
        m_Content.text = UTF16String("OK");
    }

    void OnGUI()
    {
        InputEvent& event = GetGUIState().GetCurrentEvent();
        if (m_Layout == kWhole)
        {
            // Covers columns 8 to 55 and rows 6 to 25, the edges the pixel checks in the test
            // probe.
            GUI::DoButton(Rectf(8, 6, 48, 20), m_Content, m_Style);
            return;
        }
        // The parent shows the top 16 rows; the inner group at row 6 keeps 10.
        GUIClip::Push(event, Rectf(0, 0, kWidth, 16), Vector2f(0, 0), Vector2f(0, 0), false);
        // The inner group sits where the whole button would be, and the button is drawn at its
        // origin, so what stays visible lands on the same pixels as in the uncut picture.
        GUIClip::Push(event, m_Layout == kNoArea ? Rectf(8, 6, 0, 0) : Rectf(8, 6, 48, 20),
                      Vector2f(0, 0), Vector2f(0, 0), false);
        GUI::DoButton(Rectf(0, 0, 48, 20), m_Content, m_Style);
        // Two pushes need two pops, the inner group first, so that the clip stack ends the pass as
        // it began.
        GUIClip::Pop(event);
        GUIClip::Pop(event);
    }

    // One repaint with the pointer at the point, read back (rows from the bottom).
    std::vector<uint8_t> Paint(Layout layout, Vector2f pointer)
    {
        m_Layout = layout;
        device->BeginFrame();
        device->Clear(kGfxClearAll,
                      ColorRGBA(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f),
                      1.0f, 0);
        InputEvent repaint;
        repaint.type = InputEvent::kRepaint;
        repaint.mousePosition = pointer;
        // Sent straight to the manager, so the pointer is the one given here and not that of an
        // earlier event.
        GetGUIManager().DoGUIEvent(repaint, false);
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        // Read back before EndFrame, while the frame just drawn is still the current one.
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        device->EndFrame();
        return pixels;
    }

    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int guiY)
    {
        // GUI rows count from the top and the read-back rows from the bottom: GUI row 0 is pixel
        // row 31, so At(pixels, 0, 0) points at byte 31 * 64 * 4 = 7936.
        return &pixels[(size_t(kHeight - 1 - guiY) * kWidth + size_t(x)) * 4];
    }
    static bool IsClear(const uint8_t* p)
    {
        // Alpha is left out of the comparison.
        return p[0] == kClear[0] && p[1] == kClear[1] && p[2] == kClear[2];
    }

    std::vector<Object*> m_Objects;
    GUIStyle m_Style;
    GUIContent m_Content;
    Layout m_Layout = kWhole;

private:
    std::unique_ptr<TextModuleScope> m_Text;
    std::unique_ptr<BuiltinGUIClipShaders> m_Shaders;
    std::unique_ptr<TestGUIBehaviour> m_Behaviour;
    bool m_OwnsScreen = false;
};

// Within 2 per channel (glyph edges), and exactly the clear colour wherever
// the reviewed picture has it.
void ExpectPicture(const std::vector<uint8_t>& actual, const std::string& name)
{
    const std::vector<uint8_t> expected =
        ReadReviewedPicture(std::string(TAVIX_IMGUI_GOLDEN_DIR) + "/" + name, kWidth, kHeight);
    // The loop below indexes both pictures by the same position, so unequal sizes must end here.
    // The actual picture is kept first, which gives a new case an image to look at.
    if (actual.size() != expected.size())
    {
        KeepPicture(actual, kWidth, kHeight, name);
        FAIL() << name << " cannot be read";
    }
    int failures = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const int difference = std::abs(int(actual[i]) - int(expected[i]));
        // The counter moves only for bytes that are off by more than 2. With 25 such bytes the
        // first ten are printed, but all 25 are counted and fail the check below.
        if (difference > 2 && failures++ < 10)
            ADD_FAILURE() << name << ": byte " << i << " is " << int(actual[i]) << ", not "
                          << int(expected[i]);
    }
    EXPECT_EQ(failures, 0);
    if (failures != 0)
        KeepPicture(actual, kWidth, kHeight, name);
}

// One device for every picture: mesh vertex formats keep the declarations
// of the first device they met.
TEST_P(GUIPicturesGLES, AButtonWholeHoveredCutInHalfAndInAGroupWithoutArea)
{
    if (device == nullptr)
        return;
    struct Case
    {
        Vector2f pointer;
        const char* picture;
    };
    for (const Case& c :
         {Case{Vector2f(1, 1), "button-normal.png"}, Case{Vector2f(30, 15), "button-hover.png"}})
    {
        const std::vector<uint8_t> pixels = Paint(kWhole, c.pointer);
        ExpectPicture(pixels, c.picture);
        // The pixels directly beside the button on its four sides: columns 7 and 56, rows 5 and
        // 26.
        EXPECT_TRUE(IsClear(At(pixels, 7, 15)) && IsClear(At(pixels, 56, 15)) &&
                    IsClear(At(pixels, 30, 5)) && IsClear(At(pixels, 30, 26)));
        EXPECT_FALSE(IsClear(At(pixels, 8, 6)));
    }

    const std::vector<uint8_t> cut = Paint(kCutInHalf, Vector2f(1, 1));
    ExpectPicture(cut, "button-cut.png");
    for (int y = 16; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_TRUE(IsClear(At(cut, x, y))) << x << ", " << y;
    // Row 15 is the last one the parent shows. Without this check an empty picture would pass the
    // loop above.
    EXPECT_FALSE(IsClear(At(cut, 8, 15)));

    // The pointer is over the spot where the button would be if its group had an area, so neither
    // the normal nor the hover background may appear.
    const std::vector<uint8_t> none = Paint(kNoArea, Vector2f(10, 8));
    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            shown += IsClear(At(none, x, y)) ? 0 : 1;
    EXPECT_EQ(shown, 0);
}

// The name function returns "ES3" whatever the parameter is. GoogleTest needs unique names, so a
// second value in the list requires a function that tells them apart.
INSTANTIATE_TEST_SUITE_P(Versions, GUIPicturesGLES, ::testing::Values(kRenderingAPIOpenGLES3),
                         [](const ::testing::TestParamInfo<int>&) { return "ES3"; });
}  // namespace
