// Games played by input scripts and by window events: what scripts would read
// from the touch snapshot in each frame, through the front end's run loop.

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/ViewTouches.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Frames = std::vector<std::string>;

// Indexed by the touch's phase number, so the order here must match the phase values.
const char* const kPhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};

// Each frame the engine runs: its touches, then the held emulated mouse buttons.
Frames s_Frames;

// Writes the current input state as one line of text, such as "0 began (10,950) d(0,0) 0s; mouse
// 0", so that a whole game compares as a list of strings. It only reads the touches; the engine
// table's step before it has to advance them.
void RecordFrame()
{
    std::string line;
    TouchInfo t;
    // The index is a place in the list of active touches, not a finger ID: a frame can list only
    // touch 1, at index 0. The first index without a touch ends the list.
    for (int i = 0; GetActiveTouch(i, t); ++i)
    {
        char text[128];
        // %g keeps six significant digits, which is why a thirtieth of a second is expected as
        // 0.0333333.
        std::snprintf(text, sizeof(text), "%d %s (%g,%g) d(%g,%g) %gs; ", t.fingerId,
                      kPhaseNames[t.phase], t.position.x, t.position.y, t.deltaPosition.x,
                      t.deltaPosition.y, t.deltaTime);
        line += text;
    }
    InputManager& input = GetInputManager();
    // Written even when nothing is held, so a frame without touches is "mouse" and not an empty
    // string.
    line += "mouse";
    for (int button = 0; button < 3; ++button)
        if (input.GetKey(kMouseButtonKeyCode + button))
            line += " " + std::to_string(button);
    s_Frames.push_back(line);
    // Moves on only after the buttons were read, since the keys belong to the frame being
    // recorded.
    input.NextFrame();
}

const FrontEndEngine kTouchEngine = {
    [](const char*) { return true; },
    []
    {
        // Started with the engine, as part of the launch; the fixture's destructor stops both
        // again.
        StartMotionSensors();
        ResetTouches();
        return true;
    },
    [] {},
    [] {},
    [] { return false; },
    [](int) {},
    [](int) {},
    [] {},
    [] {},
    []
    {
        // Prepares the snapshot that the recording step below reads.
        UpdateMotionSensors();
        AdvanceTouchFrame();
    },
    []
    {
        RecordFrame();
        return true;
    },
    [] { return 2; },  // going inactive changes the focus only
    false,
};

// Runs a script through the real application controller and run loop. Replay parses and checks the
// events, launches the application, runs the given number of ticks and returns the recorded lines
// without the two of start-up. Touches, tasks, clock and content orientation are process-wide, so
// the constructor sets them up and the destructor clears up after each test.
class TouchReplay : public ::testing::Test
{
protected:
    TouchReplay()
    {
        s_Frames.clear();
        HostClearMainThreadTasks();
        // With virtual time each tick lasts exactly a thirtieth of a second, so the expected
        // strings can hold delta times.
        HostSetClock(HostClockKind::kVirtual);
        // Script points count down from the top and touch positions up from the bottom: on this
        // height, y 10 becomes 960 - 10 = 950.
        InitViewTouches(640, 960);
        SetContentOrientation(1);
    }
    ~TouchReplay() override
    {
        ShutdownTouchInput();
        StopMotionSensors();
        HostResetInterface();
        HostClearMainThreadTasks();
        HostSetClock(HostClockKind::kReal);
    }

    void Launch()
    {
        // Both calls are needed before ticks are run, and between them they record the two
        // start-up frames that TickFrames drops.
        controller.DidFinishLaunching("/bundle");
        controller.DidBecomeActive();
    }

    // The frames after the two of start-up, one a display-link tick.
    Frames TickFrames() const { return Frames(s_Frames.begin() + 2, s_Frames.end()); }

    Frames Replay(const std::string& script, int64_t ticks)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return its frames.
        EXPECT_TRUE(HostParseInputScript(script, events, error)) << error;
        // The run loop takes events as they are, so arguments are checked here, where a bad one
        // fails with its message.
        for (const HostScriptEvent& event : events)
            EXPECT_TRUE(CheckInputScriptEvent(event, error)) << error;
        Launch();
        // Checks that the loop ended because its ticks were used up, not for some other reason.
        EXPECT_EQ(RunApplicationLoop(controller, events, ticks), RunLoopEnd::kFramesDone);
        // Counts on Launch having recorded its two frames; with fewer, the range would start past
        // the end.
        return TickFrames();
    }

    // Members are built in this order and destroyed in reverse, so the input manager exists before
    // the controller and outlives it.
    ConsoleCapture console;
    ScopedManager<InputManager> input{kInputManagerSlot};
    TavixAppController controller{kTouchEngine};
};

// A swipe right, a tap within one frame, and a touch that reuses slot 0.
const char kSwipe[] = "0 down 1 10 10\n"
                      "1 move 1 20 10\n"
                      "1 move 1 30 10\n"
                      "3 up 1\n"
                      "3 down 2 5 5\n"
                      "3 up 2\n"
                      "6 down 3 50 50\n"
                      "7 cancel 3\n";

// One line a tick, from 0. Both moves of tick 1 merge into one of (20,0). The time runs from the
// touch's last change, so the lift at tick 3, two ticks after the moves, shows 0.0666667. The tap
// goes down and up within tick 3, yet shows "began" there and "ended" only at tick 4, with 0s
// between. It takes slot 1 because slot 0 still shows its end; by tick 6 slot 0 is free again.
const Frames kSwipeFrames = {
    "0 began (10,950) d(0,0) 0s; mouse 0",
    "0 moved (30,950) d(20,0) 0.0333333s; mouse 0",
    "0 stationary (30,950) d(0,0) 0.0333333s; mouse 0",
    "0 ended (30,950) d(0,0) 0.0666667s; 1 began (5,955) d(0,0) 0s; mouse 0",
    "1 ended (5,955) d(0,0) 0s; mouse",
    "mouse",
    "0 began (50,910) d(0,0) 0s; mouse 0",
    "0 canceled (50,910) d(0,0) 0.0333333s; mouse",
    "mouse",
};

TEST_F(TouchReplay, AScriptedSwipeTapAndSlotReuse)
{
    // The last event is at tick 7; the ninth tick shows that nothing lingers after the cancel.
    EXPECT_EQ(Replay(kSwipe, 9), kSwipeFrames);
}

TEST_F(TouchReplay, TheTouchPastTheLastSlotIsLeftOut)
{
    std::string script;
    // The ID doubles as the x coordinate, so a touch can be found in the long line by its
    // position: pointer 128 is at (128,960) in slot 127.
    for (int id = 1; id <= kMaxTouches + 1; ++id)
        script += "0 down " + std::to_string(id) + " " + std::to_string(id) + " 0\n";
    // The late touch's move finds no slot either while slot 2 shows its end;
    // a frame later it takes slot 2.
    script += "1 up 3\n1 move 129 1 1\n2 move 129 2 2\n";
    // One error for pointer 129's down and one for its move at tick 1. Its move at tick 2 finds a
    // slot and reports nothing.
    TestLog::ExpectError("Out of free touches!");
    TestLog::ExpectError("Out of free touches!");
    const Frames frames = Replay(script, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0].find("127 began (128,960)"), std::string::npos);
    EXPECT_EQ(frames[0].find("(129,960)"), std::string::npos);
    // The 13 characters are the whole "; mouse 0 1 2": with this many touches down, all three
    // emulated buttons are held.
    EXPECT_EQ(frames[0].substr(frames[0].size() - 13), "; mouse 0 1 2");
    EXPECT_NE(frames[1].find("2 ended (3,960)"), std::string::npos);
    // The touch enters as "moved", not "began". Its delta (1,-1) is taken from (1,959), the point
    // of the refused move, so a pointer without a slot still has its position followed.
    EXPECT_NE(frames[2].find("; 2 moved (2,958) d(1,-1) 0.0333333s; 3 stationary"),
              std::string::npos)
        << frames[2];
}

TEST_F(TouchReplay, PointersBeyondTwiceTheSlotsAreIgnored)
{
    // Twice the slots are live, and one more goes down; every live pointer but
    // the second is lifted, so that a slot is free when the last one moves.
    std::string script;
    // With 128 slots this puts down 257 pointers: 1 to 128 get slots, 129 to 256 are followed
    // without one, and 257 is ignored.
    for (int id = 1; id <= 2 * kMaxTouches + 1; ++id)
        script += "0 down " + std::to_string(id) + " " + std::to_string(id) + " 0\n";
    // Lifts 3 to 256, which frees the slots of 3 to 128 and leaves pointer 2 as the control.
    for (int id = 3; id <= 2 * kMaxTouches; ++id)
        script += "1 up " + std::to_string(id) + "\n";
    // Two ticks after the lifts, the freed slots no longer show their ends, so a missing 257 can't
    // be blamed on a lack of slots. Pointer 2 proves that moves in this tick do arrive.
    script += "3 move 257 7 7\n3 move 2 8 8\n";
    // Each down and each lift of the pointers that found no slot is reported;
    // the ignored one has neither.
    for (int i = 0; i < 2 * kMaxTouches; ++i)
        TestLog::ExpectError("Out of free touches!");
    const Frames frames = Replay(script, 4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].find("(7,953)"), std::string::npos) << frames[3];
    EXPECT_NE(frames[3].find("moved (8,952)"), std::string::npos) << frames[3];
}

// Touch 1 is never lifted. Its loss shows up only as the logged error, never as a "canceled" line,
// and four ticks give three frames. The new touch gets slot 1, and it alone holds an emulated
// button.
TEST_F(TouchReplay, ATouchLostWhileInactiveIsCanceledUnseen)
{
    TestLog::ExpectError("Stale touch detected!");
    const Frames frames = Replay("0 down 1 10 10\n"
                                 "1 resign\n"
                                 "2 activate\n"
                                 "3 down 2 20 20\n",
                                 4);
    // Nothing is drawn while inactive (tick 2).
    EXPECT_EQ(frames, (Frames{"0 began (10,950) d(0,0) 0s; mouse 0",
                              "0 stationary (10,950) d(0,0) 0s; mouse 0",
                              "1 began (20,940) d(0,0) 0s; mouse 0"}));
}

TEST_F(TouchReplay, AccelerometerSamplesFollowTheContentOrientation)
{
    // The device's sample is (1, 2, 3) in each case. Orientation 2 negates x and y, 3 gives (-y,
    // x) and 4 gives (y, -x); z is never changed.
    const struct
    {
        int orientation;
        AccelerationEvent stored;
    } cases[] = {{1, {1, 2, 3, 0}}, {2, {-1, -2, 3, 0}}, {3, {-2, 1, 3, 0}}, {4, {2, -1, 3, 0}}};
    for (const auto& c : cases)
    {
        SetContentOrientation(c.orientation);
        // Started and stopped in each round, as samples are kept only in between.
        StartMotionSensors();
        HandleAccelerometerSample(1, 2, 3, 5.0);
        const std::vector<AccelerationEvent> events = GetAccelerationEvents();
        ASSERT_FALSE(events.empty());
        // The newest event is the one just sent; those of earlier rounds may still be in the list.
        EXPECT_EQ(events.back().x, c.stored.x) << c.orientation;
        EXPECT_EQ(events.back().y, c.stored.y) << c.orientation;
        EXPECT_EQ(events.back().z, c.stored.z) << c.orientation;
        StopMotionSensors();
    }
    // Stopped: samples are dropped.
    ClearAccelerationEvents();
    HandleAccelerometerSample(1, 2, 3, 6.0);
    EXPECT_TRUE(GetAccelerationEvents().empty());
}

TEST_F(TouchReplay, ScriptedAccelerationReachesTheStore)
{
    // The content follows the interface, held in landscape right.
    HostConfigureInterface(3);
    // The expected (-2, 1, 3) is the turn of orientation 3, so the launch has replaced the
    // orientation 1 that the constructor set.
    Replay("0 accel 1 2 3\n", 1);
    float x = 0, y = 0, z = 0;
    GetLastAcceleration(x, y, z);
    EXPECT_EQ(x, -2.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 3.0f);
}

// The wheel reaches the GUI's queue at the point it turned over, on a screen
// of twice the view's pixels; the touches never see it.
TEST_F(TouchReplay, AScriptedWheelQueuesAScrollWheelEventForTheGUI)
{
    // The GUI's queue is shared by the whole process, so it is emptied before the test counts
    // events and again after it.
    GetGUIEventManager().ClearEvents();
    // Doubles the view's 640 by 960, so the wheel at (100,40) is queued at (200,80). Unlike a
    // touch, its y still counts from the top.
    SetTouchScreenSize(1280, 1920);
    Frames frames = Replay("0 wheel 100 40 0 3\n1 wheel 10 900 -1.5 -2\n", 2);
    const GUIEventManager& queue = GetGUIEventManager();
    ASSERT_EQ(queue.GetEventCount(), 2u);
    const struct
    {
        Vector2f position, delta;
    } expected[] = {{Vector2f(200, 80), Vector2f(0, 3)}, {Vector2f(20, 1800), Vector2f(-1.5f, -2)}};
    for (size_t i = 0; i < 2; ++i)
    {
        const InputEvent& event = queue.GetEvent(i);
        EXPECT_EQ(event.type, InputEvent::kScrollWheel);
        EXPECT_EQ(event.mousePosition, expected[i].position) << i;
        EXPECT_EQ(event.delta, expected[i].delta) << i;
    }
    // The two ticks did run, and neither shows a touch or a held button.
    EXPECT_EQ(frames, (Frames{"mouse", "mouse"}));
    GetGUIEventManager().ClearEvents();
}

// The swipe again, as SDL events on an offscreen window at half scale.
class WindowTouchReplay : public TouchReplay
{
protected:
    WindowTouchReplay()
    {
        // The Xvfb run asks for x11; otherwise no display is needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Only describes the window; Launch opens it, so this has to come first.
        HostConfigureWindow({640, 960, 0.5f, 1});
    }
    // Runs before the base destructor, so the window is gone before touch input is shut down.
    ~WindowTouchReplay() override { HostCloseWindow(); }

    // Pushes the script's events of each frame as SDL events just before it.
    Frames Play(const std::string& script, int64_t ticks, bool fingers)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        EXPECT_TRUE(HostParseInputScript(script, events, error)) << error;
        Launch();
        EXPECT_TRUE(HostHasWindow());
        std::vector<std::string> ignored;
        // Drops the events that opening the window may have queued, so that the first tick sees
        // only pushed ones.
        HostPollWindowEvents(ignored);
        size_t next = 0;
        // The loop's limit counts ticks from the launch, so a limit raised by one runs a single
        // further tick.
        for (int64_t tick = 1; tick <= ticks; ++tick)
        {
            // Script frames count from 0 and ticks from 1: an event of frame 0 is pushed before
            // tick 1. The events must be sorted by frame, because the scan stops at the first
            // later one.
            for (; next < events.size() && events[next].frame < tick; ++next)
                Push(events[next], fingers);
            EXPECT_EQ(RunApplicationLoop(controller, {}, tick), RunLoopEnd::kFramesDone);
        }
        return TickFrames();
    }

    // Turns one script event into a finger or left-button event. It takes only events whose first
    // argument is an ID; any name other than "down" and "move" becomes a lift.
    void Push(const HostScriptEvent& event, bool fingers)
    {
        const std::string& name = event.name;
        const long long id = std::atoll(event.arguments[0].c_str());
        // A lift without coordinates happens at the last point given, as real lift events carry a
        // position too.
        if (event.arguments.size() == 3)
            m_Last = {std::strtof(event.arguments[1].c_str(), nullptr),
                      std::strtof(event.arguments[2].c_str(), nullptr)};
        SDL_Event e{};
        if (fingers)
        {
            e.type = name == "down"   ? SDL_FINGERDOWN
                     : name == "move" ? SDL_FINGERMOTION
                                      : SDL_FINGERUP;
            e.tfinger.touchId = 7;
            e.tfinger.fingerId = id;
            // SDL gives finger positions as fractions of the window, so the window's scale plays
            // no part.
            e.tfinger.x = m_Last.x / 640.0f;
            e.tfinger.y = m_Last.y / 960.0f;
        }
        else if (name == "move")
        {
            e.type = SDL_MOUSEMOTION;
            // Mouse positions are whole pixels of the half-size window, and the cast drops
            // fractions: 6 becomes 3 and returns as 6, but 5 would become 2 and return as 4.
            e.motion.x = int(m_Last.x * 0.5f);
            e.motion.y = int(m_Last.y * 0.5f);
        }
        else
        {
            e.type = name == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(m_Last.x * 0.5f);
            e.button.y = int(m_Last.y * 0.5f);
        }
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&e);
    }

    Vector2f m_Last{0.0f, 0.0f};
};

// Mouse cancel does not exist, and mouse points are whole window pixels: the
// swipe lifts its last touch and keeps to even coordinates.
const char kWindowSwipe[] = "0 down 1 10 10\n"
                            "1 move 1 20 10\n"
                            "1 move 1 30 10\n"
                            "3 up 1\n"
                            "3 down 2 6 6\n"
                            "3 up 2\n"
                            "6 down 3 50 50\n"
                            "7 up 3\n";

// Differs from the first swipe's frames in two places: the tap lies at (6,954), and the last touch
// ends instead of being canceled.
const Frames kWindowSwipeFrames = {
    "0 began (10,950) d(0,0) 0s; mouse 0",
    "0 moved (30,950) d(20,0) 0.0333333s; mouse 0",
    "0 stationary (30,950) d(0,0) 0.0333333s; mouse 0",
    "0 ended (30,950) d(0,0) 0.0666667s; 1 began (6,954) d(0,0) 0s; mouse 0",
    "1 ended (6,954) d(0,0) 0s; mouse",
    "mouse",
    "0 began (50,910) d(0,0) 0s; mouse 0",
    "0 ended (50,910) d(0,0) 0.0333333s; mouse",
    "mouse",
};

// The wheel over the window at half scale reaches the GUI's queue at the
// pointer's screen point, turning down for SDL's toward-the-user turns, and
// the other way when the system flips the direction.
TEST_F(WindowTouchReplay, TheMouseWheelQueuesAScrollWheelEventForTheGUI)
{
    GetGUIEventManager().ClearEvents();
    Launch();
    ASSERT_TRUE(HostHasWindow());
    std::vector<std::string> ignored;
    HostPollWindowEvents(ignored);
    // A normal turn of -3 arrives as +3, so y is negated. The flipped case, 1.5 and -3, arrives as
    // -1.5 and -3: there x is negated and y is kept.
    const struct
    {
        uint32_t direction;
        float preciseX, preciseY;
        Vector2f delta;
    } cases[] = {{SDL_MOUSEWHEEL_NORMAL, 0.0f, -3.0f, Vector2f(0, 3)},
                 {SDL_MOUSEWHEEL_FLIPPED, 1.5f, -3.0f, Vector2f(-1.5f, -3)}};
    for (const auto& c : cases)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.direction = c.direction;
        e.wheel.preciseX = c.preciseX;
        e.wheel.preciseY = c.preciseY;
        // At half scale the window point (50,20) is the view point (100,40).
        e.wheel.mouseX = 50;
        e.wheel.mouseY = 20;
        SDL_PushEvent(&e);
    }
    // Both events are handled in this one tick and keep their order, so the queue can be compared
    // by index.
    EXPECT_EQ(RunApplicationLoop(controller, {}, 1), RunLoopEnd::kFramesDone);
    const GUIEventManager& queue = GetGUIEventManager();
    ASSERT_EQ(queue.GetEventCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const InputEvent& event = queue.GetEvent(i);
        EXPECT_EQ(event.type, InputEvent::kScrollWheel);
        EXPECT_EQ(event.mousePosition, Vector2f(100, 40)) << i;
        EXPECT_EQ(event.delta, cases[i].delta) << i;
    }
    GetGUIEventManager().ClearEvents();
}

// Runs the window's swipe without a window. The same expected frames then serve for the mouse and
// the finger, so the three ways of input are held to one result.
TEST_F(TouchReplay, TheWindowSwipeAsAScript)
{
    EXPECT_EQ(Replay(kWindowSwipe, 9), kWindowSwipeFrames);
}

TEST_F(WindowTouchReplay, TheSwipeWithTheMouse)
{
    EXPECT_EQ(Play(kWindowSwipe, 9, false), kWindowSwipeFrames);
}

TEST_F(WindowTouchReplay, TheSwipeWithAFinger)
{
    EXPECT_EQ(Play(kWindowSwipe, 9, true), kWindowSwipeFrames);
}
}  // namespace

namespace
{
// Parsing and checking are separate stages: each line here must parse, whatever its arguments, and
// only the check may refuse it.
TEST(InputScriptEvents, ArgumentsAreChecked)
{
    // Many cases sit on a limit. A size of 16384 passes and 16384.5 fails; a resize may be
    // fractional but a screen's size may not; rotations run from 1 to 4. A token needs an even
    // number of hex digits, "[1]" is JSON but not an object, and 20150229 fails because 2015 has
    // no such day.
    const struct
    {
        const char* line;
        const char* error;  // "" when the event is accepted
    } cases[] = {
        {"0 down 1 10.5 20", ""},
        {"0 move -3 0 0", ""},
        {"0 up 1", ""},
        {"0 cancel 1 4 5", ""},
        {"0 accel 0.5 -1 9.81", ""},
        {"0 resign", ""},
        {"0 down 1 10", "'down' takes ID X Y"},
        {"0 down 1.5 10 10", "'down' takes ID X Y"},
        {"0 move 1 x 10", "'move' takes ID X Y"},
        {"0 up 1 4", "'up' takes ID [X Y]"},
        {"0 up", "'up' takes ID [X Y]"},
        {"0 accel 1 2", "'accel' takes X Y Z"},
        {"0 accel 1 2 nan", "'accel' takes X Y Z"},
        {"0 wheel 10 20 0 -3", ""},
        {"0 wheel 10 20 3", "'wheel' takes X Y DX DY"},
        {"0 wheel 10 20 0 inf", "'wheel' takes X Y DX DY"},
        {"0 resign now", "'resign' takes no arguments"},
        {"0 swipe 1", "unknown event 'swipe'"},
        {"0 screen-connect 2 1920 1080", ""},
        {"0 screen-connect 2 1920.5 1080", "'screen-connect' takes ID W H"},
        {"0 screen-connect 2 0 1080", "'screen-connect' takes ID W H"},
        {"0 screen-connect 2 1920", "'screen-connect' takes ID W H"},
        {"0 screen-disconnect 2", ""},
        {"0 screen-disconnect x", "'screen-disconnect' takes ID"},
        {"0 resize 800 600", ""},
        {"0 resize 800.5 600", ""},
        {"0 resize 800 -600", "'resize' takes W H"},
        {"0 resize 16384 16384", ""},
        {"0 resize 100000 100000", "'resize' takes W H"},
        {"0 resize 800 16384.5", "'resize' takes W H"},
        {"0 screen-connect 2 16385 1080", "'screen-connect' takes ID W H"},
        {"0 resize 800", "'resize' takes W H"},
        {"0 rotate 3", ""},
        {"0 rotate 0", "'rotate' takes O"},
        {"0 rotate 5", "'rotate' takes O"},
        {"0 rotate 2.5", "'rotate' takes O"},
        {"0 rotate", "'rotate' takes O"},
        {"0 text Bob the Builder", ""},
        {"0 text", "'text' takes TEXT"},
        {"0 keyboard-done", ""},
        {"0 keyboard-cancel now", "'keyboard-cancel' takes no arguments"},
        {"0 keyboard-hide", ""},
        {"0 device-token 0aFF", ""},
        {"0 device-token 0aF", "'device-token' takes HEX"},
        {"0 device-token 0g", "'device-token' takes HEX"},
        {"0 device-token 0a ff", "'device-token' takes HEX"},
        {"0 register-failed", ""},
        {"0 register-failed no network", ""},
        {"0 local-notification", "'local-notification' takes BODY"},
        {"0 local-notification Lives are full", ""},
        {"0 remote-notification {\"aps\": {\"alert\": \"Hi\"}}", ""},
        {"0 remote-notification [1]", "'remote-notification' takes JSON"},
        {"0 remote-notification {\"aps\":", "'remote-notification' takes JSON"},
        {"0 launch-local-notification Gift", ""},
        {"0 launch-remote-notification {}", ""},
        {"0 launch-remote-notification x", "'launch-remote-notification' takes JSON"},
        {"0 pick 20151231", ""},
        {"0 pick 20150229", "'pick' takes YYYYMMDD"},
        {"0 pick 2015-12-31", "'pick' takes YYYYMMDD"},
        {"0 pick-option 2", ""},
        {"0 pick-option -1", "'pick-option' takes N"},
        {"0 pick-ok", ""},
        {"0 pick-cancel now", "'pick-cancel' takes no arguments"},
    };
    for (const auto& c : cases)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        ASSERT_TRUE(HostParseInputScript(c.line, events, error)) << c.line;
        ASSERT_EQ(events.size(), 1u);
        // Cleared so that an accepted event must leave the message empty, rather than show
        // something left by the parser.
        error.clear();
        // An empty expected message means the event must be accepted.
        EXPECT_EQ(CheckInputScriptEvent(events[0], error), c.error[0] == '\0') << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}
}  // namespace
