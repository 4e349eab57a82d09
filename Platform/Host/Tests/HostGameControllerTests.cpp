// SDL game controllers read as extended gamepads, on SDL's virtual joystick.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "Platform/Host/HostGameControllers.h"

namespace
{
// Attaches a virtual pad for one test and detaches it afterwards; googletest builds a new fixture
// for each test. Constructors cannot use ASSERT macros, so a failure here is only recorded, and
// the tests check m_Joystick before using it.
class VirtualPad : public ::testing::Test
{
protected:
    VirtualPad()
    {
        // Comes first because SDL's joystick support must be running before a device can be
        // attached.
        EXPECT_TRUE(HostOpenGameControllers());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        m_Joystick = SDL_JoystickOpen(index);
        EXPECT_NE(m_Joystick, nullptr) << SDL_GetError();
    }
    ~VirtualPad() override
    {
        if (m_Joystick != nullptr)
        {
            // Read before the close, which ends the use of the pointer. Detaching needs a device
            // index, and those shift as devices come and go, so the loop finds the current one by
            // this lasting id.
            const SDL_JoystickID id = SDL_JoystickInstanceID(m_Joystick);
            SDL_JoystickClose(m_Joystick);
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == id)
                    SDL_JoystickDetachVirtual(i);
        }
        HostCloseGameControllers();
    }
    std::vector<HostGamepadState> Poll()
    {
        std::vector<HostGamepadState> pads;
        HostPollGameControllers(pads);
        return pads;
    }
    // Changes the virtual device only; a test sees the new state through its next Poll.
    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_Joystick, button, down ? 1 : 0);
    }

    SDL_Joystick* m_Joystick = nullptr;
};

TEST_F(VirtualPad, SticksButtonsAndTriggersAreRead)
{
    ASSERT_NE(m_Joystick, nullptr);
    ASSERT_EQ(Poll().size(), 1u);
    // 16384 / 32767 is about 0.50002, hence the tolerance. The full deflections below must come
    // out as exactly 1 in size.
    SDL_JoystickSetVirtualAxis(m_Joystick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(m_Joystick, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pushed down
    SDL_JoystickSetVirtualAxis(m_Joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    const std::vector<HostGamepadState> pads = Poll();
    ASSERT_EQ(pads.size(), 1u);
    const HostGamepadState& pad = pads[0];
    EXPECT_NEAR(pad.leftX, 0.5f, 0.001f);
    EXPECT_EQ(pad.leftY, -1.0f);  // y up
    EXPECT_EQ(pad.rightTrigger, 1.0f);
    EXPECT_EQ(pad.leftTrigger, 0.0f);
    EXPECT_TRUE(pad.a);
    EXPECT_TRUE(pad.dpadLeft);
    EXPECT_FALSE(pad.b);
    EXPECT_FALSE(pad.dpadUp);
    EXPECT_EQ(pad.pausePresses, 0);
}

TEST_F(VirtualPad, PausePressesAreCountedOncePerPress)
{
    ASSERT_NE(m_Joystick, nullptr);
    // Takes a first reading with Start up, so the press that follows is a change.
    Poll();
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Poll().at(0).pausePresses, 1);
    EXPECT_EQ(Poll().at(0).pausePresses, 0);  // still held
    Button(SDL_CONTROLLER_BUTTON_START, false);
    // Lets the release be seen; without a poll between them, the release and the second press
    // could pass for one long hold.
    Poll();
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Poll().at(0).pausePresses, 1);
}
}  // namespace
