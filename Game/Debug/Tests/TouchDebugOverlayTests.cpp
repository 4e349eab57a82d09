// The touch overlay's markers over the gesture kit's fingers, from touches
// played through the touch pool.

#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Debug/TouchDebugOverlay.h"
#include "GameKits/Gestures/FingerTracking.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/GUIText.h"

using namespace Game::Debug;

namespace BoardTests
{
namespace
{
using Game::Debug::TouchDebugOverlay;
using Tavix::Gestures::FingerGestures;

// A 640 x 960 screen in a view of the same size in points (y down).
class TouchDebugOverlayTest : public BoardScene
{
protected:
    // Sets the screen size and the view before resetting the touches, and clears the kit's
    // instance so that each test decides for itself whether there is one.
    void SetUp() override
    {
        BoardScene::SetUp();
        FingerGestures::Instance = nullptr;
        SetTouchScreenSize(640, 960);
        SetTouchRenderingView(&m_View);
        ResetTouches();
        Frame();
    }
    // The scene goes before the touch input its components read. The view pointer is cleared last,
    // because it refers to a member that dies with the fixture.
    void TearDown() override
    {
        BoardScene::TearDown();
        ShutdownTouchInput();
        SetTouchRenderingView(nullptr);
        FingerGestures::Instance = nullptr;
    }

    // The overlay with a marker template of 20 x 20 pixels; the kit when asked.
    TouchDebugOverlay* NewOverlay(bool kit)
    {
        // Added before the overlay, so that the kit is there when the overlay's Start looks for
        // it.
        if (kit)
            AddNew<FingerGestures>("Kit");
        GameObject& object = NewGameObject("Marker");
        m_Template = Managed(object)->AddComponent<TavixEngine::GUITexture>();
        m_Template->set_pixelInset(TavixEngine::Rect{0.0f, 0.0f, 20.0f, 20.0f});
        auto* overlay = AddNew<TouchDebugOverlay>("Overlay");
        // Has to be assigned before the frame below, in which Start clones the template.
        overlay->markerTemplate = m_Template;
        Frame();
        return overlay;
    }

    // The fingers down, at screen pixels (origin bottom left), then a frame.
    void Touch(const std::vector<std::pair<float, float>>& points, int32_t lift = -1)
    {
        // Only the last finger can be lifted: the list of touches still down is taken as the front
        // part of this array.
        std::vector<PlatformTouch> all;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Flips y from the bottom-left origin of screen pixels to the view's top-left one: a
            // finger at 500 lands at 460.
            const Vector2f at(points[i].first, 960.0f - points[i].second);
            // The lifted finger is decided first, since it is also one that was down before. A
            // finger known from an earlier call has moved, and any other has just begun.
            const int32_t phase = int32_t(i) == lift  ? kTouchEnded
                                  : m_Down.size() > i ? kTouchMoved
                                                      : kTouchBegan;
            all.push_back({i + 1, &m_View, at, at, 0.0, 1, phase});
        }
        m_Down.assign(points.size(), true);
        const size_t down = lift >= 0 ? all.size() - 1 : all.size();
        // The event first, then the touch frame, then the scene's frame, so the components see the
        // new touches in this same call.
        UpdateTouchesFromEvent(all.data(), all.size(), all.data(), down);
        AdvanceTouchFrame();
        Frame();
    }

    // The graphics set-up that GUI textures need in order to exist here. As members these are
    // built before SetUp runs and destroyed after TearDown.
    GraphicsCapsScope m_Caps;
    LegacyGUITestDevice m_Device;
    ShaderAssetScope m_Shaders;
    BuiltinGUITextureShader m_Shader;
    TouchView m_View = {{0.0f, 0.0f}, {640.0f, 960.0f}};
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    TavixEngine::GUITexture* m_Template = nullptr;
    std::vector<bool> m_Down;
};

TEST_F(TouchDebugOverlayTest, WithoutTheKitItLogsOnceAndSwitchesOff)
{
    TouchDebugOverlay* overlay = NewOverlay(false);
    EXPECT_FALSE(overlay->get_enabled());
    EXPECT_EQ(overlay->markers, nullptr);
    int lines = 0;
    for (const std::string& line : LogLines())
        lines += line == Game::Debug::kNoGestureKitLogText;
    EXPECT_EQ(lines, 1);
}

TEST_F(TouchDebugOverlayTest, MarkersFollowTheFingersAndThePinchTheFirstTwo)
{
    TouchDebugOverlay* overlay = NewOverlay(true);
    ASSERT_NE(overlay->markers, nullptr);
    // Five is the kit's finger limit, with one marker made for each possible finger before any
    // touch.
    ASSERT_EQ(overlay->markers->get_Length(), 5);
    EXPECT_FALSE(m_Template->get_enabled());
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(overlay->markers->Data()[i]->get_enabled()) << i;
        EXPECT_EQ(overlay->markers->Data()[i]->get_transform()->get_parent(),
                  overlay->get_transform());
    }
    EXPECT_EQ(overlay->pinchDistance, -1.0f);

    Touch({{100, 100}, {400, 500}});
    // The fingers are 300 apart in x and 400 in y, which gives a distance of 500.
    EXPECT_FLOAT_EQ(overlay->pinchDistance, 500.0f);
    struct Case
    {
        int32_t marker;
        float x, y;
    };
    // A marker is centred on its finger, so its corner lies half of 20 pixels below and to the
    // left: 100 becomes 90, 400 becomes 390 and 500 becomes 490.
    for (Case c : {Case{0, 90, 90}, {1, 390, 490}})
    {
        TavixEngine::GUITexture* marker = overlay->markers->Data()[c.marker];
        EXPECT_TRUE(marker->get_enabled()) << c.marker;
        EXPECT_FLOAT_EQ(marker->get_pixelInset().m_XMin, c.x) << c.marker;
        EXPECT_FLOAT_EQ(marker->get_pixelInset().m_YMin, c.y) << c.marker;
        EXPECT_EQ(marker->get_pixelInset().m_Width, 20.0f) << c.marker;
    }
    EXPECT_FALSE(overlay->markers->Data()[2]->get_enabled());

    Touch({{100, 100}, {400, 500}}, 1);
    // One more frame after the lift, so that the finger has left the kit's list. With one finger
    // remaining there is no pinch and the distance returns to -1.
    Frame();
    EXPECT_TRUE(overlay->markers->Data()[0]->get_enabled());
    EXPECT_FALSE(overlay->markers->Data()[1]->get_enabled());
    EXPECT_EQ(overlay->pinchDistance, -1.0f);
}
}  // namespace
}  // namespace BoardTests
