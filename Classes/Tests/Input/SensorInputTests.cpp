// The sensor layer: controllers as joystick keys and axes, headings and the
// attitude for the content orientation.

#include <gtest/gtest.h>

#include <cstdio>

#include "Classes/FrontEnd/SensorInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace
{
// Feeds gamepad states and sensor readings straight to the input layer, with no run loop between.
// A gamepad report goes to the input manager and is read back by key name or axis number; gamepad
// positions count from 0, joysticks in key names from 1. Headings and attitude are read from the
// shared sensor samples after each change of content orientation, which is global and is therefore
// put back to 1 at the end.
class GameControllers : public ::testing::Test
{
protected:
    bool Key(const char* name) const { return m_Input->GetKey(StringToKey(name)); }
    bool Button(int joystick, int button) const
    {
        // The longest text two ints can give takes 40 bytes with its terminator, so nothing is
        // cut.
        char name[48];
        std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
        return Key(name);
    }
    void Poll(int position, const HostGamepadState& pad)
    {
        m_Input->NextFrame();
        ReportGamepad(position, pad);
    }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

TEST_F(GameControllers, AnExtendedGamepadBecomesKeysAndAxes)
{
    HostGamepadState pad = {};
    pad.leftX = 0.5f;
    pad.leftY = 0.25f;
    pad.rightX = -1.0f;
    pad.rightY = -0.75f;
    pad.a = true;
    pad.dpadLeft = true;
    pad.rightTrigger = 0.1f;
    Poll(1, pad);
    // Pairs of axis and value. Both Y axes are negated: 0.25 up on the left stick reads -0.25. The
    // trigger, pulled only to 0.1, reads a full 1 like the pressed buttons.
    const float axes[][2] = {{0, 0.5f}, {1, -0.25f}, {2, -1.0f}, {3, 0.75f}, {14, 1.0f},
                             {7, 1.0f}, {11, 1.0f},  {13, 0.0f}, {10, 0.0f}, {4, 0.0f}};
    for (const auto& a : axes)
        EXPECT_EQ(m_Input->GetJoystickAxis(2, int(a[0])), a[1]) << a[0];
    const int held[] = {14, 7, 11};
    for (int button : held)
    {
        EXPECT_TRUE(Button(2, button)) << button;
        // The name without a joystick number also matches a button held on joystick 2.
        char name[32];
        std::snprintf(name, sizeof(name), "joystick button %d", button);
        EXPECT_TRUE(Key(name)) << name;
    }
    for (int button : {4, 5, 6, 8, 9, 10, 12, 13, 15, 0})
        EXPECT_FALSE(Button(2, button)) << button;
    EXPECT_FALSE(Button(1, 14));
}

TEST_F(GameControllers, APausePressHoldsButtonZeroForOnePoll)
{
    HostGamepadState pad = {};
    // An odd count leaves button 0 down, an even one cancels out, and a poll with none releases
    // it. Positions 4 and 5 get no button even with odd counts.
    const struct
    {
        int position;
        int presses;
        bool down;
    } polls[] = {{0, 1, true}, {0, 0, false}, {0, 2, false}, {0, 3, true},
                 {3, 1, true}, {4, 1, false}, {5, 3, false}};
    for (const auto& p : polls)
    {
        pad.pausePresses = p.presses;
        Poll(p.position, pad);
        EXPECT_EQ(Button(p.position + 1, 0), p.down) << p.position << " " << p.presses;
    }
}

TEST(SensorLayer, HeadingsAndAttitudeFollowTheContentOrientation)
{
    // From a heading of 10, the four orientations add 0, 180, 90 and 270 degrees.
    const struct
    {
        int orientation;
        float heading;
        float attitude[4];
    } cases[] = {{1, 10.0f, {0, 0, 0, 1}},
                 {2, 190.0f, {0, 0, 1, 0}},
                 {3, 100.0f, {0, 0, 0.70710677f, -0.70710677f}},
                 {4, 280.0f, {0, 0, -0.70710677f, -0.70710677f}}};
    for (const auto& c : cases)
    {
        SetContentOrientation(c.orientation);
        HeadingDidUpdate(10.0f, 10.0f, 1, 2, 3, 7.0);
        EXPECT_FLOAT_EQ(GetSensorSamples().magneticHeading, c.heading) << c.orientation;
        UpdateMotionSensors();
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(GetSensorSamples().attitude[i], c.attitude[i]) << c.orientation;
    }
    SetContentOrientation(3);
    HeadingDidUpdate(0, 0, 1, 2, 3, 7.0);
    // Orientation 3 turns the raw (1, 2) into (-2, 1).
    EXPECT_EQ(GetSensorSamples().headingRaw[0], -2.0f);
    EXPECT_EQ(GetSensorSamples().headingRaw[1], 1.0f);
    EXPECT_EQ(GetHeadingStatus(), 2);
    // One location failure moves both statuses to 3.
    LocationDidFail();
    EXPECT_EQ(GetLocationStatus(), 3);
    EXPECT_EQ(GetHeadingStatus(), 3);
    SetContentOrientation(1);
}
}  // namespace
