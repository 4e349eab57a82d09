// The standalone module with scripted mouse, keys and joystick: clicks and
// double clicks, scrolling, and moves, submit and cancel for the selection.

#include <functional>

#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Tests/World/PointerInputFixture.h"

namespace StandaloneInputModuleTests
{
using namespace TavixEngine::UI;
using PointerScripts::Clickable;
using PointerScripts::Navigable;
using PointerScripts::Scrollable;

class StandaloneInputTest : public PointerInputTest
{
protected:
    // The module, allowed without a mouse, made current by a first frame.
    StandaloneInputModule* Start(ManagedObject* firstSelected = nullptr)
    {
        NewEventSystem({"TestStandaloneInputModule"});
        auto* module = Module<StandaloneInputModule>();
        module->set_allowActivationOnMobileDevice(true);
        m_System->set_firstSelectedGameObject(firstSelected);
        FrameAt(0.0);
        EXPECT_EQ(m_System->get_currentInputModule(), module);
        return module;
    }
    ManagedObject* Button(const char* name, float x, float y)
    {
        ManagedObject* button = Rect(name, x, y, 100.0f, 100.0f);
        Add<Clickable>(button, "Clickable");
        return button;
    }
    ManagedObject* Menu()
    {
        ManagedObject* menu = Rect("Menu", 600, 600, 100, 100);
        Add<Navigable>(menu, "Navigable");
        return menu;
    }
    // The clicks of a press on the point and a release 0.01 s later.
    Lines ClickAt(double seconds, float x, float y)
    {
        MouseAt(x, y);
        MouseButton(0, true);
        FrameAt(seconds);
        MouseButton(0, false);
        FrameAt(seconds + 0.01);
        Lines clicks;
        for (const std::string& event : TakeEvents())
            if (event.find(" click ") != std::string::npos)
                clicks.push_back(event);
        return clicks;
    }
};

TEST_F(StandaloneInputTest, QuickSecondPressesOnOneObjectCountAsDoubleClicks)
{
    Button("A", 100, 100);
    Button("B", 300, 100);
    Start();
    struct Press
    {
        double time;
        float x;
        const char* click;
    };
    const Press presses[] = {
        {0.50, 150, "A click 1"}, {0.75, 150, "A click 2"},  // 0.25 s after the first
        {1.10, 150, "A click 1"},                            // 0.35 s after the second
        {1.20, 350, "B click 1"},                            // another object
        {1.30, 150, "A click 1"},
    };
    for (const Press& press : presses)
        EXPECT_EQ(ClickAt(press.time, press.x, 150), Lines{press.click}) << press.time;
}

TEST_F(StandaloneInputTest, APressAndReleaseInOneFrameClicks)
{
    Button("A", 100, 100);
    MouseAt(150, 150);
    Start();
    FrameAt(0.1);
    EXPECT_EQ(TakeEvents(), Lines{"A enter"});
    MouseButton(0, true);
    MouseButton(0, false);
    FrameAt(0.2);
    EXPECT_EQ(TakeEvents(), (Lines{"A down", "A up", "A click 1"}));
}

TEST_F(StandaloneInputTest, TheFirstMouseRecordHasNoDeltaAndTheOtherButtonsCopyIt)
{
    MouseAt(500, 400);
    StandaloneInputModule* module = Start();
    FrameAt(0.1);
    PointerEventData* left = module->GetLastPointerEventData(PointerInputModule::kMouseLeftId);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->position.x, 500.0f);
    EXPECT_EQ(left->delta.get_sqrMagnitude(), 0.0f);
    MouseAt(510, 400);
    FrameAt(0.2);
    EXPECT_EQ(left->delta.x, 10.0f);
    PointerEventData* middle = module->GetLastPointerEventData(PointerInputModule::kMouseMiddleId);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->position.x, 510.0f);
    EXPECT_EQ(middle->delta.x, 10.0f);
    EXPECT_EQ(middle->button, PointerButton::Middle);
}

TEST_F(StandaloneInputTest, AWheelTurnOverAChildReachesTheScrollHandler)
{
    ManagedObject* list = Rect("List", 0, 0, 500, 500);
    Add<Scrollable>(list, "Scrollable");
    Rect("Item", 100, 100, 100, 100, list);
    MouseAt(150, 150);
    Start();
    FrameAt(0.1);
    EXPECT_EQ(TakeEvents(), Lines{});
    m_Input->SetMouseScrollDelta(Vector2f(0.0f, -1.0f));
    FrameAt(0.2);
    EXPECT_EQ(TakeEvents(), Lines{"List scroll"});
}

TEST_F(StandaloneInputTest, HoldingADirectionMovesAtOnceThenAfterTheDelayThenAtTheRate)
{
    Start(Menu());
    EXPECT_EQ(TakeEvents(), Lines{"Menu select"});
    // The joystick's axis moves without a button going down; each move comes
    // at the first frame strictly past the last move plus the delay or rate.
    struct Step
    {
        double time;
        float x;
        bool moves;
    };
    const Step steps[] = {
        {1.000, 1, true},
        {1.400, 1, false},
        {1.500, 1, false},
        {1.504, 1, true},
        {1.600, 1, false},
        {1.605, 1, true},
        {1.700, 1, false},
        {1.706, 1, true},
        // Reversed: the count starts again, at the rate.
        {1.750, -1, false},
        {1.800, -1, false},
        {1.810, -1, true},
        {2.300, -1, false},
        {2.320, -1, true},
    };
    for (const Step& step : steps)
    {
        JoystickX(step.x);
        FrameAt(step.time);
        const Lines moved = {step.x > 0 ? "Menu move Right" : "Menu move Left"};
        EXPECT_EQ(TakeEvents(), step.moves ? moved : Lines{}) << step.time;
    }
    JoystickX(0);
    FrameAt(2.4);
    EXPECT_EQ(Module<StandaloneInputModule>()->m_ConsecutiveMoveCount, 0);
}

TEST_F(StandaloneInputTest, AKeyGoingDownMovesAtOnce)
{
    Start(Menu());
    TakeEvents();
    JoystickX(1);
    FrameAt(1.0);
    JoystickX(0);
    Key("left", true);
    FrameAt(1.01);
    FrameAt(1.02);
    EXPECT_EQ(TakeEvents(), (Lines{"Menu move Right", "Menu move Left"}));
}

TEST_F(StandaloneInputTest, MovingWithNothingSelectedStillAdvancesTheTiming)
{
    StandaloneInputModule* module = Start();
    JoystickX(1);
    FrameAt(1.0);
    EXPECT_EQ(TakeEvents(), Lines{});
    EXPECT_EQ(module->m_PrevActionTime, 1.0f);
    EXPECT_EQ(module->m_ConsecutiveMoveCount, 1);
    EXPECT_EQ(module->m_LastMoveVector.x, 1.0f);
    FrameAt(1.05);
    EXPECT_EQ(module->m_PrevActionTime, 1.0f);
    FrameAt(1.2);
    EXPECT_EQ(module->m_ConsecutiveMoveCount, 1);
    FrameAt(1.51);
    EXPECT_EQ(module->m_PrevActionTime, 1.51f);
    EXPECT_EQ(module->m_ConsecutiveMoveCount, 2);
}

TEST_F(StandaloneInputTest, SubmitAndCancelInOneFrameSendBoth)
{
    Start(Menu());
    TakeEvents();
    Key("return", true);
    Key("escape", true);
    FrameAt(0.1);
    EXPECT_EQ(TakeEvents(), (Lines{"Menu submit", "Menu cancel"}));
    FrameAt(0.2);
    EXPECT_EQ(TakeEvents(), Lines{});
}

TEST_F(StandaloneInputTest, DefaultsNameTheInputSettingsAxesAndButtons)
{
    NewEventSystem({"TestStandaloneInputModule"});
    auto* module = Module<StandaloneInputModule>();
    EXPECT_EQ(TavixEngine::ToUTF8(module->get_horizontalAxis()), "Horizontal");
    EXPECT_EQ(TavixEngine::ToUTF8(module->get_verticalAxis()), "Vertical");
    EXPECT_EQ(TavixEngine::ToUTF8(module->get_submitButton()), "Submit");
    EXPECT_EQ(TavixEngine::ToUTF8(module->get_cancelButton()), "Cancel");
    EXPECT_EQ(module->get_inputActionsPerSecond(), 10.0f);
    EXPECT_EQ(module->get_repeatDelay(), 0.5f);
    EXPECT_FALSE(module->get_allowActivationOnMobileDevice());
    EXPECT_EQ(module->get_inputMode(), 0);
    // No mouse here: only allowed, the module is supported.
    EXPECT_FALSE(module->IsModuleSupported());
    module->set_allowActivationOnMobileDevice(true);
    EXPECT_TRUE(module->IsModuleSupported());
}
}  // namespace StandaloneInputModuleTests

namespace StandaloneInputModuleTests
{
TEST_F(StandaloneInputTest, AnyOfSixInputsActivatesTheModule)
{
    StandaloneInputModule* module = Start();
    struct Case
    {
        const char* name;
        std::function<void()> input;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"submit", [&] { Key("return", true); }},
        {"cancel", [&] { Key("escape", true); }},
        {"horizontal", [&] { JoystickX(1); }},
        {"vertical", [&] { Key("up", true); }},
        {"mouse moved", [&] { MouseAt(10, 0); }},
        {"left button", [&] { MouseButton(0, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.input();
        m_Input->ProcessInput();
        module->UpdateModule();
        EXPECT_EQ(module->ShouldActivateModule(), std::string(c.name) != "nothing");
        // Everything back at rest, the mouse where it now is.
        m_Input->ResetInputState();
        m_Input->NextFrame();
        module->UpdateModule();
    }
    module->set_enabled(false);
    MouseButton(0, true);
    EXPECT_FALSE(module->ShouldActivateModule());
}

TEST_F(StandaloneInputTest, TheMoveAndBaseRecordsAreReusedAndReset)
{
    StandaloneInputModule* module = Start();
    MoveEventData* move = module->GetAxisEventData(0.7f, 0.1f, 0.6f);
    move->Use();
    EXPECT_EQ(module->GetAxisEventData(-0.1f, -0.8f, 0.6f), move);
    EXPECT_FALSE(move->get_used());
    EXPECT_EQ(move->get_moveDir(), MoveDirection::Down);
    EXPECT_EQ(move->get_moveVector().y, -0.8f);
    EventData* base = module->GetBaseEventData();
    base->Use();
    EXPECT_EQ(module->GetBaseEventData(), base);
    EXPECT_FALSE(base->get_used());
}

TEST_F(StandaloneInputTest, ModulesJoinAndLeaveTheirEventSystemAsTheyAreEnabled)
{
    StandaloneInputModule* module = Start();
    ASSERT_EQ(m_System->m_SystemInputModules->get_Count(), 1);
    module->set_enabled(false);
    EXPECT_EQ(m_System->m_SystemInputModules->get_Count(), 0);
    module->set_enabled(true);
    EXPECT_EQ(m_System->m_SystemInputModules->get_Count(), 1);
}
}  // namespace StandaloneInputModuleTests
