// TavixEngine.Input and Touch over the engine's touch snapshot and input
// manager: what a script reads in one frame.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using TavixEngine::Input;
using TavixEngine::ToUTF8;

// Runs GetTouch and reports what it raised as class name and message. If nothing is raised the
// pair is two empty strings, so a test that expects an exception fails on the comparison instead
// of passing silently.
std::pair<std::string, std::string> Thrown(int32_t index)
{
    try
    {
        Input::GetTouch(index);
    }
    catch (const ScriptingThrownException& e)
    {
        System::Exception* exception = e.GetException();
        return {ScriptingClassGetName(ScriptingObjectGetClass(exception)),
                ToUTF8(exception->m_Message)};
    }
    return {"", ""};
}

// Feeds platform touches to the engine by hand and owns the input manager the bindings read. The
// destructor body runs before the members are destroyed, so touch input is shut down and the view
// pointer cleared while m_View still exists.
class InputBinding : public ::testing::Test
{
protected:
    InputBinding()
    {
        SetTouchScreenSize(100, 200);
        SetTouchRenderingView(&m_View);
        ResetTouches();
    }
    ~InputBinding() override
    {
        ShutdownTouchInput();
        SetTouchRenderingView(nullptr);
    }
    // Adds a finger that has just gone down, with a tap count of 2. The new touch is passed as the
    // one that changed and the whole of m_Live as the touches now on the screen. Afterwards they
    // turn stationary, so a later Begin reports the earlier fingers as resting, not as begun
    // again.
    void Begin(uint64_t id, float x, float y)
    {
        m_Live.push_back({id, &m_View, {x, y}, {x, y}, 1.0, 2, kTouchBegan});
        UpdateTouchesFromEvent(&m_Live.back(), 1, m_Live.data(), m_Live.size());
        for (PlatformTouch& touch : m_Live)
            touch.phase = kTouchStationary;
    }

    // The view has the same size as the screen set in the constructor, so one view unit is one
    // pixel and the expected positions need no scaling.
    TouchView m_View = {{0.0f, 0.0f}, {100.0f, 200.0f}};
    std::vector<PlatformTouch> m_Live;
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

TEST_F(InputBinding, WithoutTouchesTheArrayIsEmptyAndGetTouchRaises)
{
    AdvanceTouchFrame();
    EXPECT_EQ(Input::get_touchCount(), 0);
    EXPECT_EQ(Input::get_touches()->get_Length(), 0);
    const std::pair<std::string, std::string> outOfBounds = {"ArgumentException",
                                                             "Index out of bounds."};
    EXPECT_EQ(Thrown(0), outOfBounds);
    EXPECT_EQ(Thrown(-1), outOfBounds);
    EXPECT_TRUE(Input::get_isTouchSupported());
    EXPECT_FALSE(Input::get_mousePresent());
}

TEST_F(InputBinding, TouchesReadInTheEnginesOrderAndLayout)
{
    Begin(7, 10, 20);
    Begin(8, 50, 100);
    AdvanceTouchFrame();
    ASSERT_EQ(Input::get_touchCount(), 2);
    System::ArrayOf<TavixEngine::Touch>* touches = Input::get_touches();
    ASSERT_EQ(touches->get_Length(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        TavixEngine::Touch touch = Input::GetTouch(i);
        // Comparing raw bytes proves that the array element and the single lookup agree in each
        // field, including those without a getter.
        EXPECT_EQ(std::memcmp(&touch, &touches->Data()[i], sizeof touch), 0) << i;
        // Scripts see small finger numbers from 0, not the platform ids 7 and 8 given to Begin.
        EXPECT_EQ(touch.get_fingerId(), i);
        EXPECT_EQ(touch.get_phase(), TavixEngine::TouchPhase::Began);
        EXPECT_EQ(touch.m_TapCount, 2);
    }
    TavixEngine::Touch second = Input::GetTouch(1);
    EXPECT_EQ(second.get_position().x, 50.0f);
    // The platform counts y from the top and scripts from the bottom. This touch sits at half the
    // height, so 200 - 100 is again 100; the mouse check below is the one that shows the flip.
    EXPECT_EQ(second.get_position().y, 100.0f);
    EXPECT_EQ(second.m_RawPosition.y, 100.0f);
    EXPECT_EQ(Thrown(2).first, "ArgumentException");

    // The emulated mouse: both buttons held, the mean position.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    // Button numbers outside the range, negative or large, read as not held and raise nothing.
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(300));
    EXPECT_EQ(Input::get_mousePosition().x, 30.0f);
    // The mean of the platform's y values is (20 + 100) / 2 = 60, and counted from the bottom that
    // is 200 - 60 = 140.
    EXPECT_EQ(Input::get_mousePosition().y, 140.0f);
    EXPECT_TRUE(Input::GetKey(TavixEngine::KeyCode(kMouseButtonKeyCode)));
}

TEST_F(InputBinding, KeysAxesAndComposition)
{
    m_Input->SetKeyState(StringToKey("space"), true);
    EXPECT_TRUE(Input::GetKeyInt(StringToKey("space")));
    EXPECT_TRUE(Input::GetKeyDownInt(StringToKey("space")));
    EXPECT_FALSE(Input::GetKeyInt(StringToKey("a")));
    // The space key pressed above is what makes the button named Jump go down; no button state is
    // set directly.
    EXPECT_TRUE(Input::GetButtonDown(System::String::New("Jump")));
    EXPECT_EQ(Input::GetAxisRaw(System::String::New("Horizontal")), 0.0f);
    // An unknown axis name reads as zero and raises no exception.
    EXPECT_EQ(Input::GetAxis(System::String::New("No such axis")), 0.0f);
    m_Input->SetCompositionString(EngineString("ka"));
    EXPECT_EQ(ToUTF8(Input::get_compositionString()), "ka");
    Input::set_compositionCursorPos(TavixEngine::Vector2{3.0f, 4.0f});
    EXPECT_EQ(m_Input->GetCompositionCursorPos(), Vector2f(3.0f, 4.0f));
    Input::set_imeCompositionMode(TavixEngine::IMECompositionMode::Off);
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 2);
    m_Input->SetMouseScrollDelta(Vector2f(0.0f, -1.0f));
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -1.0f);
}
}  // namespace
