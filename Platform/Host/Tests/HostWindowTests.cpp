/*
 * Drives the host window on SDL's offscreen driver: tests push made-up SDL events into the queue,
 * poll once, and compare the event strings and sizes that come out. A scoped window struct opens
 * the window and closes it again, because window, screens and keyboard are state that outlives a
 * single test. Sizes come in two units: at scale 0.5, a screen of 640 by 960 points is a window of
 * 320 by 480. Tests that configure the main screen reset the screens before and after.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostWindow.h"

namespace
{
// A window on SDL's offscreen driver (no display needed) for one test.
struct OffscreenWindow
{
    explicit OffscreenWindow(int orientation)
    {
        // The driver has to be chosen before the window is created, since SDL reads the variable
        // when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        HostConfigureWindow({640, 960, 0.5f, orientation});
        std::string error;
        opened = HostCreateMainWindow(error);
        // A constructor cannot use ASSERT, so the result is kept in opened for the test to assert
        // on.
        EXPECT_TRUE(opened) << error;
        // Takes away the events that opening the window raised, so a test's first poll sees just
        // what the test pushed.
        std::vector<std::string> startEvents;
        HostPollWindowEvents(startEvents);
    }
    ~OffscreenWindow()
    {
        HostCloseWindow();
        unsetenv("SDL_VIDEODRIVER");
    }
    bool opened = false;
};

// For a size change, data1 and data2 are the new width and height in window units, not screen
// points. The event waits in SDL's queue until the next poll.
void PushWindowEvent(uint8_t kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

std::vector<std::string> Poll()
{
    std::vector<std::string> events;
    HostPollWindowEvents(events);
    return events;
}

TEST(HostWindow, WithoutAWindowNothingHappens)
{
    std::string error;
    EXPECT_TRUE(HostCreateMainWindow(error));
    EXPECT_FALSE(HostHasWindow());
    EXPECT_TRUE(Poll().empty());
    // Starting at -1 shows that the call really writes zeros and does not leave its outputs alone.
    int width = -1;
    int height = -1;
    HostGetScreenSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(HostWindow, LandscapeOrientationsSwapTheScreen)
{
    // Each row is the orientation, then the expected width and height in points.
    const int cases[][3] = {{1, 640, 960}, {2, 640, 960}, {3, 960, 640}, {4, 960, 640}};
    for (const auto& c : cases)
    {
        OffscreenWindow window(c[0]);
        ASSERT_TRUE(HostHasWindow());
        int width = 0;
        int height = 0;
        HostGetScreenSize(width, height);
        EXPECT_EQ(width, c[1]);
        EXPECT_EQ(height, c[2]);
    }
}

TEST(HostWindow, WindowEventsBecomeLifeCycleEvents)
{
    OffscreenWindow window(1);
    ASSERT_TRUE(window.opened);
    struct Step
    {
        std::vector<uint8_t> pushed;
        std::vector<std::string> events;
    };
    // The steps share one window, so each builds on the state the last one left and their order
    // matters. Focus lost after a minimise adds nothing, because the minimise already gave
    // "resign"; a restore brings "foreground", and "activate" waits for the focus.
    const Step steps[] = {
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {}},  // already active
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST}, {"resign"}},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {"activate"}},
        {{SDL_WINDOWEVENT_MINIMIZED}, {"resign", "background"}},
        {{SDL_WINDOWEVENT_FOCUS_LOST}, {}},
        {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, {"foreground", "activate"}},
        {{SDL_WINDOWEVENT_RESTORED}, {}},
    };
    for (const Step& step : steps)
    {
        for (uint8_t kind : step.pushed)
            PushWindowEvent(kind);
        EXPECT_EQ(Poll(), step.events);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(Poll(), (std::vector<std::string>{"quit"}));
}

// A resized window (scale 0.5 here) gives the main screen and the screen size
// its new extent in screen points; an empty size changes nothing. A tall
// window made wide, or a wide one tall, is also a device turn.
TEST(HostWindow, AResizedWindowResizesTheMainScreen)
{
    // Sizes go in as window units and come out divided by the scale: 400 by 300 becomes 800 by 600
    // points. That is wide, so orientation 1 turns to 3, while a window already in 3 reports no
    // turn.
    const struct
    {
        int orientation;
        int windowWidth, windowHeight;
        float boundsWidth, boundsHeight;
        std::vector<std::string> events;
    } cases[] = {
        {1, 400, 300, 800.0f, 600.0f, {"rotate 3"}},
        {3, 400, 300, 800.0f, 600.0f, {}},
        {3, 300, 400, 600.0f, 800.0f, {"rotate 1"}},
        {1, 300, 400, 600.0f, 800.0f, {}},
        {1, 0, 300, 640.0f, 960.0f, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        HostResetScreens();
        OffscreenWindow window(c.orientation);
        ASSERT_TRUE(window.opened);
        // A known starting size for every case; the row with zero width expects exactly these
        // bounds to remain.
        HostConfigureMainScreen(640.0f, 960.0f, 1.0f);
        PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.windowWidth, c.windowHeight);
        EXPECT_EQ(Poll(), c.events);
        EXPECT_EQ(HostGetMainScreen()->boundsWidth, c.boundsWidth);
        EXPECT_EQ(HostGetMainScreen()->boundsHeight, c.boundsHeight);
        int width = 0;
        int height = 0;
        HostGetScreenSize(width, height);
        if (c.windowWidth > 0)
        {
            EXPECT_EQ(width, int(c.boundsWidth));
            EXPECT_EQ(height, int(c.boundsHeight));
        }
    }
    HostResetScreens();
}

// While the on-screen keyboard shows, typed text and Return and Escape go to it.
TEST(HostWindow, TypingReachesTheOnScreenKeyboardOnlyWhileItShows)
{
    OffscreenWindow window(1);
    ASSERT_TRUE(window.opened);
    // Queues one text event and three key presses. The letter key yields no event of its own even
    // while the keyboard shows, as letters arrive through the text event.
    auto type = []
    {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::snprintf(text.text.text, sizeof text.text.text, "%s", "a b");
        SDL_PushEvent(&text);
        for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_a})
        {
            SDL_Event down{};
            down.type = SDL_KEYDOWN;
            down.key.keysym.sym = key;
            SDL_PushEvent(&down);
        }
    };
    type();
    // This poll also empties the queue, so the first batch cannot turn up in the second result.
    EXPECT_TRUE(Poll().empty());
    HostTextInput field(false);
    field.BecomeFirstResponder();
    ASSERT_TRUE(HostKeyboardVisible());
    type();
    EXPECT_EQ(Poll(), (std::vector<std::string>{"text a b", "keyboard-done", "keyboard-cancel"}));
    field.ResignFirstResponder();
    HostResetInterface();
}

// The interface's turn gives the window the orientation's shape.
TEST(HostWindow, AnInterfaceTurnSwapsTheWindowsShapeOnAQuarterTurn)
{
    OffscreenWindow window(1);
    ASSERT_TRUE(window.opened);
    // Drawable sizes are the points times 0.5, so 640 by 960 gives 320 by 480. The steps run on
    // from orientation 1: to 2 and from 3 to 4 the shape stays, to 3 and back to 1 it swaps.
    const int steps[][3] = {{2, 320, 480}, {3, 480, 320}, {4, 480, 320}, {1, 320, 480}};
    for (const auto& step : steps)
    {
        HostSetWindowOrientation(step[0]);
        int width = 0;
        int height = 0;
        HostGetWindowDrawableSize(width, height);
        EXPECT_EQ(width, step[1]) << step[0];
        EXPECT_EQ(height, step[2]) << step[0];
    }
}

// Resizing the window (in screen points) resizes the main screen with the
// window's next events; without a window nothing happens.
TEST(HostWindow, ResizingTheWindowResizesTheMainScreen)
{
    HostResetScreens();
    EXPECT_FALSE(HostResizeWindow(800.0f, 600.0f));
    {
        // The inner scope closes the window before the screens are reset.
        OffscreenWindow window(1);
        ASSERT_TRUE(window.opened);
        HostConfigureMainScreen(640.0f, 960.0f, 1.0f);
        // Still tall: no turn.
        EXPECT_TRUE(HostResizeWindow(300.0f, 400.0f));
        // The poll is what carries the new size to the main screen, so it must come before the
        // bounds checks.
        EXPECT_TRUE(Poll().empty());
        EXPECT_EQ(HostGetMainScreen()->boundsWidth, 300.0f);
        EXPECT_EQ(HostGetMainScreen()->boundsHeight, 400.0f);
        int width = 0;
        int height = 0;
        HostGetWindowDrawableSize(width, height);  // scale 0.5
        EXPECT_EQ(width, 150);
        EXPECT_EQ(height, 200);
    }
    HostResetScreens();
}
}  // namespace
