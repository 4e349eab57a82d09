/*
 * Checks the key-name tables, the default axes, the arithmetic of each axis type, lookups by name,
 * the key edges within a frame and the stored form. Tests on InputTest run on a virtual clock with
 * a time manager and an input manager of their own. They feed state through the setters, let Frame
 * or a direct ProcessInput evaluate the axes, and compare the results. Axes are addressed by
 * index, so the expectations depend on the order of the default table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"

namespace
{
TEST(KeyNames, CodesAndNamesMapBothWays)
{
    // Takes the first and last code of many ranges and codes from the gaps between them. An empty
    // string marks a code without a name, such as 37, 297 and 570.
    const std::pair<int, const char*> cases[] = {
        {8, "backspace"},
        {13, "return"},
        {32, "space"},
        {33, "!"},
        {34, "\""},
        {37, ""},
        {48, "0"},
        {64, "@"},
        {91, "["},
        {92, "\\"},
        {96, "`"},
        {97, "a"},
        {122, "z"},
        {127, "delete"},
        {160, "world 0"},
        {255, "world 95"},
        {256, "[0]"},
        {265, "[9]"},
        {266, "[.]"},
        {270, "[+]"},
        {271, "enter"},
        {272, "equals"},
        {273, "up"},
        {281, "page down"},
        {282, "f1"},
        {296, "f15"},
        {297, ""},
        {300, "numlock"},
        {313, "alt gr"},
        {322, "undo"},
        {323, "mouse 0"},
        {329, "mouse 6"},
        {330, "joystick button 0"},
        {349, "joystick button 19"},
        {350, "joystick 1 button 0"},
        {569, "joystick 11 button 19"},
        {0, ""},
        {7, ""},
        {128, ""},
        {570, ""},
        {-1, ""},
    };
    for (const auto& [code, name] : cases)
    {
        EXPECT_STREQ(KeyToString(code), name) << code;
        // Codes without a name have no way back, so only the named ones are looked up in reverse.
        if (name[0] != '\0')
        {
            EXPECT_EQ(StringToKey(name), code) << name;
        }
    }
    // Every named code reads back as itself: no two codes share a name.
    for (int code = 1; code < kKeyCodeCount; ++code)
        if (KeyToString(code)[0] != '\0')
        {
            // The reverse table keeps the lowest code of a repeated name, so a duplicate would
            // show up here at its higher code.
            EXPECT_EQ(StringToKey(KeyToString(code)), code) << code;
        }
    // Lookups are case-sensitive, and the joystick names end at joystick 11.
    EXPECT_EQ(StringToKey("Space"), 0);
    EXPECT_EQ(StringToKey(""), 0);
    EXPECT_EQ(StringToKey("joystick 12 button 0"), 0);
}

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frames of about 0.1 seconds: a counting frame, the start-up step, then real time.
        m_Time->ResetTime();
        // Uses up the two special first updates, so that the steps taken in Frame have the real
        // length of 0.1 second.
        m_Time->Update();
        m_Time->Update();
    }
    // One frame: the time step, the input changes, the axes, then the end of frame.
    void Frame(std::initializer_list<std::pair<int, bool>> keys = {})
    {
        // Ends the previous frame at the start of the next one, so a test can still inspect
        // presses and releases after Frame returns. It also means that mouse movement set before
        // calling Frame is cleared before the axes see it, while joystick values last.
        m_Input->NextFrame();
        m_Clock.Advance(0.1);
        m_Time->Update();
        for (const auto& [key, down] : keys)
            m_Input->SetKeyState(key, down);
        m_Input->ProcessInput();
    }
    // The reference goes stale once the axis list is resized or rebuilt.
    InputAxis& Axis(int index) { return m_Input->GetAxes()[index]; }

    // Declared before the managers, so the clock is in place when they are constructed and
    // outlives them.
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

TEST_F(InputTest, DefaultAxes)
{
    const char* const names[] = {"Horizontal", "Vertical", "Fire1",
                                 "Fire2",      "Fire3",    "Jump",
                                 "Mouse X",    "Mouse Y",  "Mouse ScrollWheel",
                                 "Horizontal", "Vertical", "Fire1",
                                 "Fire2",      "Fire3",    "Jump",
                                 "Submit",     "Submit",   "Cancel"};
    ASSERT_EQ(m_Input->GetAxes().size(), 18u);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(Axis(i).GetName(), names[i]);
    const InputAxis& horizontal = Axis(0);
    EXPECT_EQ(horizontal.positiveButton, StringToKey("right"));
    EXPECT_EQ(horizontal.altNegativeButton, StringToKey("a"));
    EXPECT_TRUE(horizontal.snap);
    EXPECT_EQ(Axis(2).altPositiveButton, kMouseButtonKeyCode);
    // Number 2 reads the vertical scroll, through the default case in Update.
    EXPECT_EQ(Axis(8).axis, 2);
    EXPECT_EQ(Axis(10).type, kJoystickAxis);
    EXPECT_TRUE(Axis(10).invert);
    // 330 + 3, "joystick button 3"; the "Cancel" check below expects 330 + 1 in the same way.
    EXPECT_EQ(Axis(14).positiveButton, 333);
    EXPECT_EQ(Axis(17).altPositiveButton, 331);
    EXPECT_TRUE(m_Input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(m_Input->ShouldQuit());

    // Reset builds them again; older data gets the submit-and-cancel set appended.
    m_Input->GetAxes().resize(2);
    m_Input->SetCompositionString(EngineString("ka"));
    InputManager::AddDefaultAxes(m_Input->GetAxes());
    ASSERT_EQ(m_Input->GetAxes().size(), 5u);
    EXPECT_EQ(Axis(2).GetName(), "Submit");
    EXPECT_EQ(Axis(3).positiveButton, StringToKey("enter"));
    EXPECT_EQ(Axis(4).GetName(), "Cancel");
    m_Input->Reset();
    EXPECT_EQ(m_Input->GetAxes().size(), 18u);
    EXPECT_TRUE(m_Input->GetCompositionString().empty());
}

TEST_F(InputTest, KeyAxesMoveBySensitivitySnapAndFallBackByGravity)
{
    const int right = StringToKey("right");
    const int left = StringToKey("left");
    struct Step
    {
        // Changes only: a key stays held through later steps until it is listed with false.
        std::initializer_list<std::pair<int, bool>> keys;
        float value;
        float raw;
    };
    // With sensitivity 3 and frames of 0.1 second, a held key moves the axis by 0.3 per step. On
    // the snap step the value drops from 0.6 to 0 while the raw value is already -1.
    const Step steps[] = {
        {{{right, true}}, 0.3f, 1},
        {{}, 0.6f, 1},
        {{{right, false}, {left, true}}, 0.0f, -1},  // snap
        {{}, -0.3f, -1},
        {{{right, true}}, -0.3f, 0},                 // both held: unchanged
        {{{right, false}, {left, false}}, 0.0f, 0},  // gravity 3 stops at 0
    };
    for (const Step& step : steps)
    {
        Frame(step.keys);
        // A tolerance is needed because the frame time is a measured difference, not exactly 0.1.
        EXPECT_NEAR(Axis(0).value, step.value, 1e-5);
        EXPECT_EQ(Axis(0).rawValue, step.raw);
    }

    // Gravity stops at 0 rather than crossing it.
    Axis(0).value = 0.1f;
    Frame();
    // Exact, because the clamp returns 0 itself: 0.1 - 0.3 would be -0.2.
    EXPECT_EQ(Axis(0).value, 0.0f);
    Axis(0).value = -0.1f;
    Frame();
    EXPECT_EQ(Axis(0).value, 0.0f);
}

TEST_F(InputTest, JoystickAxesApplyTheDeadZone)
{
    // Default joystick axes have a dead zone of 0.19: 0.1 lies inside it, 0.595 gives 0.405 / 0.81
    // = 0.5, and 2 and -3 are clamped.
    const std::pair<float, float> cases[] = {
        {0.1f, 0.0f}, {0.595f, 0.5f}, {2.0f, 1.0f}, {-0.595f, -0.5f}, {-3.0f, -1.0f}};
    for (const auto& [reading, value] : cases)
    {
        // Written to joystick 1 but read through row 0, which both default axes use and
        // ProcessInput fills.
        m_Input->SetJoystickAxis(1, 0, reading);
        m_Input->SetJoystickAxis(1, 1, reading);
        Frame();
        EXPECT_NEAR(Axis(9).value, value, 1e-6) << reading;
        // The default joystick Vertical is inverted.
        EXPECT_NEAR(Axis(10).value, -value, 1e-6) << reading;
    }
}

TEST_F(InputTest, RowZeroTakesTheStrongestJoystick)
{
    m_Input->SetJoystickAxis(1, 0, 0.3f);
    m_Input->SetJoystickAxis(2, 0, -0.5f);
    m_Input->SetJoystickAxis(3, 5, 0.4f);
    m_Input->SetJoystickAxis(4, 5, -0.4f);
    // The last row and the last axis, to show that the merge covers the whole table.
    m_Input->SetJoystickAxis(11, 19, 0.7f);
    Frame();
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 0), -0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 5), 0.4f);  // the earlier joystick wins ties
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 19), 0.7f);
    // A joystick axis may read one joystick.
    Axis(9).joyNum = 1;
    Frame();
    // Comes from the 0.3 of joystick 1, about 0.136 after the dead zone, although row 0 still
    // holds the stronger -0.5.
    EXPECT_NEAR(Axis(9).value, (0.3f - 0.19f) / (1 - 0.19f), 1e-6);
    // Out of range: not written, reads 0.
    m_Input->SetJoystickAxis(12, 0, 1.0f);
    m_Input->SetJoystickAxis(1, 20, 1.0f);
    m_Input->SetJoystickAxis(-1, 0, 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(12, 0), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 20), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, -1), 0.0f);
}

TEST_F(InputTest, AxisLookupsByName)
{
    const int right = StringToKey("right");
    m_Input->SetJoystickAxis(1, 0, 0.595f);
    Frame({{right, true}});  // keyboard 0.3, joystick 0.5
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.5f, 1e-6);
    m_Input->SetJoystickAxis(1, 0, -0.595f);
    Frame();  // keyboard 0.6, joystick -0.5
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.6f, 1e-5);
    // The keyboard axis gives its raw 1, which beats the joystick axis at -0.5.
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
    // Names must match in case; a name without an axis reads 0.
    EXPECT_EQ(m_Input->GetAxis("horizontal"), 0.0f);
    EXPECT_EQ(m_Input->GetAxis("Nothing"), 0.0f);

    // The frame is written out by hand because Frame would clear the mouse movement before the
    // axes are updated.
    m_Input->NextFrame();
    m_Input->SetMouseDelta(Vector2f(4, -2));
    m_Input->SetMouseScrollDelta(Vector2f(1, 3));
    m_Input->ProcessInput();
    EXPECT_NEAR(m_Input->GetAxisRaw("Mouse X"), 0.4f, 1e-6);  // sensitivity times the movement
    EXPECT_NEAR(m_Input->GetAxis("Mouse Y"), -0.2f, 1e-6);
    EXPECT_NEAR(m_Input->GetAxis("Mouse ScrollWheel"), 0.3f, 1e-6);
    // Number 3 switches the axis to the horizontal scroll, so the result changes from 3 * 0.1 to 1
    // * 0.1.
    Axis(8).axis = 3;
    m_Input->ProcessInput();
    EXPECT_NEAR(m_Input->GetAxis("Mouse ScrollWheel"), 0.1f, 1e-6);
}

TEST_F(InputTest, KeysPressedAndReleasedBetweenFrames)
{
    const int space = StringToKey("space");
    const int mouse0 = kMouseButtonKeyCode;
    // Press and release with no frame between them; the key counts as held until NextFrame even
    // though it is already up.
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    m_Input->SetKeyState(mouse0, true);
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    // No ProcessInput has run yet: GetButtonDown reads the presses directly.
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetButtonDown("Submit"));  // the second Submit axis has space
    EXPECT_FALSE(m_Input->GetButtonDown("Fire2"));
    // A mouse axis has no buttons to press, so its name never matches here.
    EXPECT_FALSE(m_Input->GetButtonDown("Mouse X"));

    m_Input->SetMousePosition(Vector2f(10, 20));
    m_Input->SetMouseDelta(Vector2f(1, 1));
    m_Input->NextFrame();
    EXPECT_FALSE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetKeyDown(space));
    EXPECT_FALSE(m_Input->GetKeyUp(space));
    EXPECT_FALSE(m_Input->GetButtonDown("Jump"));
    // Held keys and the mouse position stay; the movement is per frame.
    EXPECT_TRUE(m_Input->GetKey(mouse0));
    EXPECT_FALSE(m_Input->GetKeyDown(mouse0));
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(10, 20));
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(0, 0));

    // A second down while held is not a new press.
    m_Input->SetKeyState(mouse0, true);
    EXPECT_FALSE(m_Input->GetKeyDown(mouse0));

    // Code 0 is no key, and codes outside the table are ignored.
    for (int code : {0, -1, int(kKeyCodeCount), 100000})
    {
        // These codes have to be stopped by the range check, as -1 and 100000 would index outside
        // the key bits.
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code)) << code;
        EXPECT_FALSE(m_Input->GetKeyDown(code)) << code;
    }
    // Axes without a button do not see code 0 as held.
    m_Input->ProcessInput();
    EXPECT_EQ(Axis(5).rawValue, 0.0f);
}

TEST_F(InputTest, ConsistencyResetsTheInputState)
{
    m_Input->SetKeyState(StringToKey("up"), true);
    m_Input->SetJoystickAxis(3, 2, 0.9f);
    Frame();
    // Makes sure there is something to reset; "up" moves the default "Vertical" at index 1.
    ASSERT_NE(Axis(1).value, 0.0f);
    m_Input->CheckConsistency();
    EXPECT_EQ(Axis(1).value, 0.0f);
    EXPECT_EQ(Axis(1).rawValue, 0.0f);
    // The key was never released, so only the reset can have cleared it.
    EXPECT_FALSE(m_Input->GetKey(StringToKey("up")));
    EXPECT_EQ(m_Input->GetJoystickAxis(3, 2), 0.0f);
}

TEST_F(InputTest, AxesAreStoredWithTheirButtonsAsKeyNames)
{
    // A value that differs from the default, so the comparison below shows that the field really
    // travels through the stream.
    Axis(0).descriptiveName = "Steer";
    StreamBytes bytes = WriteObjectStream(*m_Input);
    std::string text(bytes.begin(), bytes.end());
    // Negative buttons are stored before positive ones.
    EXPECT_LT(text.find("left"), text.find("right"));

    Object* object =
        CreateObjectFromClassID(ClassID(InputManager), 0, kMemBaseObject, kCreateObjectDefault);
    InputManager& loaded = *static_cast<InputManager*>(object);
    // The constructor has already filled in the default axes; emptying the list means the axes
    // compared below come from the stream.
    loaded.GetAxes().clear();
    EXPECT_EQ(ReadObjectStream(bytes, loaded), bytes.size());
    // Still 18, so reading current data does not append the submit-and-cancel set a second time.
    ASSERT_EQ(loaded.GetAxes().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
    {
        const InputAxis& a = m_Input->GetAxes()[i];
        const InputAxis& b = loaded.GetAxes()[i];
        EXPECT_EQ(a.GetName(), b.GetName());
        // The hash is not in the stream; equality shows that reading derives it from the name.
        EXPECT_EQ(a.GetNameHash(), b.GetNameHash());
        EXPECT_EQ(a.descriptiveName, b.descriptiveName);
        EXPECT_EQ(std::vector<int>({a.positiveButton, a.negativeButton, a.altPositiveButton,
                                    a.altNegativeButton}),
                  std::vector<int>({b.positiveButton, b.negativeButton, b.altPositiveButton,
                                    b.altNegativeButton}));
        EXPECT_EQ(std::vector<float>({a.gravity, a.dead, a.sensitivity}),
                  std::vector<float>({b.gravity, b.dead, b.sensitivity}));
        EXPECT_EQ(std::vector<int>({a.snap, a.invert, a.type, a.axis, a.joyNum}),
                  std::vector<int>({b.snap, b.invert, b.type, b.axis, b.joyNum}));
    }
    EXPECT_FLOAT_EQ(loaded.GetAxis("Horizontal"), 0.0f);

    // A key name that is not in the table (they are lower case) reads as no key.
    size_t space = text.find("space");
    ASSERT_NE(space, std::string::npos);
    // The offset found in text holds for bytes too, since one is a copy of the other. The first
    // "space" is the positive button of "Jump" at index 5, and replacing one letter keeps the
    // string's length.
    bytes[space] = 'S';
    ReadObjectStream(bytes, loaded);
    EXPECT_EQ(loaded.GetAxes()[5].positiveButton, 0);
    // The destructor of InputManager is protected, so the object is released through the object
    // system.
    DestroySingleObject(object);
}
}  // namespace
