// The root view controllers and the interface's rotation over the real screen
// manager and run loop, with an engine that draws nothing: device turns from
// input scripts, orientation requests from scripts, the controllers'
// notifications and programming errors.

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/OrientationSupport.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// What scripts read from the screen manager in each frame: "WxH o".
std::vector<std::string> s_Frames;
// Runs in each frame as a script would.
std::function<void(int frame)> s_Script;
// The engine table's answer about background behaviour. The last tests but one expect 0 and 1 to
// put a cover over the view on resigning and 2 to leave it bare; 2 is restored before each test.
int s_BackgroundBehavior = 2;
bool s_Paused = false;

// The entries are matched by position and capture nothing, so whatever a test varies or reads back
// goes through the statics around this table.
const FrontEndEngine kScreenEngine = {
    [](const char*) { return true; },
    [] { return true; },
    [] {},
    [] {},
    [] { return s_Paused; },
    [](int paused) { s_Paused = paused != 0; },
    [](int) {},
    [] {},
    [] {},
    [] {},
    []
    {
        // The state is recorded before the script runs, so a request made during a frame can show
        // in the next entry at the earliest.
        const ScreenManager& screen = GetScreenManager();
        s_Frames.push_back(std::to_string(screen.GetWidth()) + "x" +
                           std::to_string(screen.GetHeight()) + " " +
                           std::to_string(screen.GetScreenOrientation()));
        // The count is taken after the push, so frames are numbered from 1: the script's frame 10
        // is s_Frames[9].
        if (s_Script)
            s_Script(int(s_Frames.size()));
        return true;
    },
    [] { return s_BackgroundBehavior; },
    false,
};

// Assertion messages in the order they were raised. Tests compare the whole list, so an unexpected
// report fails them as surely as a missing one.
std::vector<std::string> s_Reports;

struct Bounds
{
    // Compared exactly, which is sound here because the expected sizes are whole numbers that a
    // float holds without rounding.
    float width, height;
    bool operator==(const Bounds&) const = default;
};

Bounds MainBounds()
{
    return {HostGetMainScreen()->boundsWidth, HostGetMainScreen()->boundsHeight};
}

// Puts process-wide host state back before and after every test, since the clock, the screens, the
// interface and the screen manager all outlive a single application.
class ViewHandling : public ::testing::Test
{
protected:
    ViewHandling()
    {
        s_Frames.clear();
        s_Script = nullptr;
        s_Reports.clear();
        s_BackgroundBehavior = 2;
        s_Paused = false;
        HostClearMainThreadTasks();
        // On the virtual clock the run loop's ticks don't depend on real time, so frame counts
        // stay the same from run to run.
        HostSetClock(HostClockKind::kVirtual);
        HostResetScreens();
        HostResetInterface();
        ResetScreenManagerIPhoneState();
        InstallScreenManagerIPhone();
        CreateScreenManager();
        // Keeps the message alone and drops the other two arguments, so expectations needn't
        // change when an assertion moves.
        HostSetAssertionHandler([](const char* message, const char*, int)
                                { s_Reports.push_back(message); });
    }
    ~ViewHandling() override
    {
        // The application goes first, while the screen manager and the host screens it works with
        // still exist.
        app.reset();
        HostSetAssertionHandler(nullptr);
        ReleaseScreenManager();
        // This table is global: an entry left set here would carry over into tests outside this
        // fixture.
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
        ResetScreenManagerIPhoneState();
        HostResetInterface();
        HostResetScreens();
        HostClearMainThreadTasks();
        HostSetClock(HostClockKind::kReal);
        // The test of both rotation forms ends its last pass with this flag false, and later tests
        // expect it true.
        isIOS8OrLater = true;
    }

    // The engine's orientation settings: the allowed ones (1-4) and the
    // request (5: turning with the device).
    static void Settings(std::initializer_list<int> allowed, int request)
    {
        ScreenManager& screen = GetScreenManager();
        // All four are switched off first, so nothing allowed by an earlier case of the same test
        // stays allowed. The screen manager numbers its bits from orientation 1 at bit 0:
        // orientation 3 is 1 << 2, or 4.
        for (int orientation = 1; orientation <= 4; ++orientation)
            screen.EnableOrientation(1 << (orientation - 1), false);
        for (int orientation : allowed)
            screen.EnableOrientation(1 << (orientation - 1), true);
        // The request comes last, when the allowed set it refers to is complete.
        screen.RequestOrientation(request);
    }

    // A new application on the settings, launched and active.
    TavixAppController& Start(std::initializer_list<int> allowed, int request)
    {
        // The old application is destroyed before the host state under it is reset. s_Script and
        // s_Reports are left alone, so a script set before Start also runs in the start-up frames,
        // and reports add up over a test's cases.
        app.reset();
        s_Frames.clear();
        HostResetScreens();
        HostResetInterface();
        ResetScreenManagerIPhoneState();
        // Settings precede the launch so that the very first frame can already be in the requested
        // orientation.
        Settings(allowed, request);
        app.emplace(kScreenEngine);
        app->DidFinishLaunching("/bundle");
        app->DidBecomeActive();
        return *app;
    }

    void Run(const std::string& script, int64_t frames)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        // A failed ASSERT returns from Run alone; the calling test carries on with its own checks.
        ASSERT_TRUE(HostParseInputScript(script, events, error)) << error;
        for (const HostScriptEvent& event : events)
            ASSERT_TRUE(CheckInputScriptEvent(event, error)) << error;
        // The limit counts display link ticks. Start-up has already drawn frames by then, so
        // s_Frames holds more entries than this number.
        EXPECT_EQ(RunApplicationLoop(*app, events, frames), RunLoopEnd::kFramesDone);
    }

    ConsoleCapture console;
    // Optional, so that Start can destroy one application and build the next within a single test.
    std::optional<TavixAppController> app;
};

TEST_F(ViewHandling, ADeviceTurnTurnsTheInterfaceAndTheContentWhenTheControllerAllowsIt)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> allowed;
        int request;
        int turn;
        int orientation;  // afterwards
        Bounds bounds;
    };
    // In the second case the device is turned to 2, which isn't in the allowed list, so the
    // interface stays at 1. In the third the request is 1 rather than 5, so portrait is kept
    // although all four are allowed.
    const Case cases[] = {
        {"turning with the device", {1, 2, 3, 4}, 5, 3, 3, {960.0f, 640.0f}},
        {"upside down not allowed", {1, 3, 4}, 5, 2, 1, {640.0f, 960.0f}},
        {"portrait only", {1, 2, 3, 4}, 1, 3, 1, {640.0f, 960.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            TavixAppController& app = Start(c.allowed, c.request);
            Run("30 rotate " + std::to_string(c.turn) + "\n", 32);
            EXPECT_EQ(app.ContentOrientation(), c.orientation);
            EXPECT_EQ(app.InterfaceOrientation(), c.orientation);
            EXPECT_EQ(GetContentOrientation(), c.orientation);
            EXPECT_EQ(HostInterfaceOrientation(), c.orientation);
            EXPECT_EQ(MainBounds(), c.bounds);
            // The device's own orientation changes even where the interface refuses to follow it.
            EXPECT_EQ(HostDeviceOrientation(), c.turn);
            // The two frames of start-up and the ticks up to 30 see portrait.
            ASSERT_GE(s_Frames.size(), 33u);
            EXPECT_EQ(s_Frames[0], "640x960 1");
            // The two start-up frames are entries 0 and 1, so tick 30 draws entry 31. The loop
            // delivers the turn for frame 30 only after that repaint, which makes this the last
            // portrait entry.
            EXPECT_EQ(s_Frames[31], "640x960 1");
            // Built in the same form as the engine writes its entries, for example "960x640 3".
            const std::string after = std::to_string(int(c.bounds.width)) + "x" +
                                      std::to_string(int(c.bounds.height)) + " " +
                                      std::to_string(c.orientation);
            EXPECT_EQ(s_Frames.back(), after);
        }
    }
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ViewHandling, ALockedDefaultStartsOnItsControllerWithItsBounds)
{
    struct Case
    {
        int request;
        Bounds bounds;
    };
    const Case cases[] = {{3, {960.0f, 640.0f}}, {4, {960.0f, 640.0f}}, {2, {640.0f, 960.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        TavixAppController& app = Start({1, 2, 3, 4}, c.request);
        Run("", 2);
        ASSERT_NE(app.RootViewController(), nullptr);
        // Controller masks use the orientation itself as the bit number: 3 gives 8, where the
        // screen manager's bit for the same orientation is 4.
        EXPECT_EQ(app.RootViewController()->SupportedInterfaceOrientations(), 1 << c.request);
        EXPECT_EQ(HostGetRootViewController(), app.RootViewController());
        EXPECT_EQ(app.ContentOrientation(), c.request);
        EXPECT_EQ(HostInterfaceOrientation(), c.request);
        EXPECT_EQ(MainBounds(), c.bounds);
        ASSERT_FALSE(s_Frames.empty());
        // The first entry of all must have the locked shape, so no portrait frame is drawn before
        // the turn.
        EXPECT_EQ(s_Frames.front(), std::to_string(int(c.bounds.width)) + "x" +
                                        std::to_string(int(c.bounds.height)) + " " +
                                        std::to_string(c.request));
    }
    EXPECT_TRUE(s_Reports.empty());
}

// Scripts ask for an orientation; the next repaint carries it out through the
// locked controller, and asking for rotation again goes back to the device's.
TEST_F(ViewHandling, AScriptsOrientationRequestIsCarriedOutAtTheNextRepaint)
{
    Start({1, 2, 3, 4}, 5);
    // Both requests are made from inside a frame, as a game script would make them, rather than
    // between frames.
    s_Script = [](int frame)
    {
        if (frame == 10)
            GetScreenManager().RequestOrientation(4);
        if (frame == 20)
            GetScreenManager().RequestOrientation(5);
    };
    Run("", 25);
    // Frame 11 is the first after the request.
    ASSERT_GE(s_Frames.size(), 25u);
    // Frame 10 is entry 9 and was recorded before its script made the request, so it still reads
    // portrait; entry 10 is the first turned one. Entries 19 and 20 show the same step for the
    // request in frame 20.
    EXPECT_EQ(s_Frames[9], "640x960 1");
    EXPECT_EQ(s_Frames[10], "960x640 4");
    EXPECT_EQ(s_Frames[19], "960x640 4");
    EXPECT_EQ(s_Frames[20], "640x960 1");
    // The device itself never turned, so going back to its orientation means portrait.
    EXPECT_EQ(HostInterfaceOrientation(), 1);
    // 30 is 2 + 4 + 8 + 16, the bits of all four orientations: the auto-rotating controller is the
    // root again.
    EXPECT_EQ(app->RootViewController()->SupportedInterfaceOrientations(), 30);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ViewHandling, ControllersAreMadeOncePerSlotAndBadOrientationsAreReported)
{
    TavixAppController& controller = Start({1, 2, 3, 4}, 1);
    HostViewController* locked = controller.CreateRootViewControllerForOrientation(3);
    // The same pointer comes back, so a second call for a slot reuses the controller made by the
    // first.
    EXPECT_EQ(controller.CreateRootViewControllerForOrientation(3), locked);
    EXPECT_EQ(locked->SupportedInterfaceOrientations(), 8);
    // Entry 0 is a filler that lets the orientation index the array directly.
    const int masks[] = {0, 2, 4, 8, 16};
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_EQ(controller.CreateTavixViewControllerForOrientation(orientation)
                      ->SupportedInterfaceOrientations(),
                  masks[orientation]);
    // 0 and 5 lie just outside the range 1 to 4. Each call answers null and adds one report, and
    // the two functions' messages differ in their first letter.
    EXPECT_EQ(controller.CreateRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(controller.CreateTavixViewControllerForOrientation(5), nullptr);
    // The auto-rotating controller outside automatic rotation.
    TavixDefaultViewController autorotating;
    // The request here is 1, not 5, so asking this controller for its orientations adds a report,
    // yet the answer is still the full mask.
    EXPECT_EQ(autorotating.SupportedInterfaceOrientations(), 30);
    EXPECT_EQ(s_Reports,
              (std::vector<std::string>{
                  "Bad UIInterfaceOrientation provided", "bad UIInterfaceOrientation provided",
                  "TavixDefaultViewController should be used only if tavix is set to autorotate"}));
}

// The will-transition form turns only to an orientation the controller
// supports and posts no orientation notifications; the will- and did-rotate
// form posts them around the turn.
TEST_F(ViewHandling, BothRotationFormsTurnTheContentAndOnlyTheOlderPostsTheChange)
{
    for (bool newer : {true, false})
    {
        SCOPED_TRACE(newer);
        // Set before Start, so the application is launched and rotated under the same form.
        isIOS8OrLater = newer;
        TavixAppController& app = Start({1, 2, 3, 4}, 5);
        Run("", 1);
        std::vector<std::string> posted;
        const char* const names[] = {kTavixInterfaceWillChangeOrientation,
                                     kTavixInterfaceDidChangeOrientation};
        // The callbacks hold references to this pass's locals, so they have to be removed before
        // the pass ends.
        std::vector<int> observers;
        for (const char* name : names)
            observers.push_back(HostAddNotificationObserver(
                name,
                [&posted, &app](const HostNotification& n)
                {
                    EXPECT_EQ(n.object, app.RootViewController());
                    // Notes the content's orientation at the moment of posting. Both older entries
                    // read 4, so the content already has its new orientation when the will-change
                    // notification goes out.
                    posted.push_back(n.name + " " + std::to_string(app.ContentOrientation()));
                }));
        // The turn is finished when this call returns: the observers are removed straight after it
        // and the checks run without another pass of the loop.
        HostSetDeviceOrientation(4);
        for (int observer : observers)
            HostRemoveNotificationObserver(observer);
        EXPECT_EQ(app.ContentOrientation(), 4);
        EXPECT_EQ(MainBounds(), (Bounds{960.0f, 640.0f}));
        const std::vector<std::string> older = {"kTavixInterfaceWillChangeOrientation 4",
                                                "kTavixInterfaceDidChangeOrientation 4"};
        EXPECT_EQ(posted, newer ? std::vector<std::string>{} : older);
    }
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ViewHandling, AWillTransitionToAnUnsupportedOrientationDoesNothing)
{
    // Only 1 and 3 are allowed, which leaves 2 and 4 as the orientations to refuse.
    TavixAppController& controller = Start({1, 3}, 5);
    Run("", 1);
    HostViewController* root = controller.RootViewController();
    const HostRotationMethods* methods = root->RotationMethods();
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(methods->willTransition, nullptr);
    for (int to : {2, 4})
    {
        HostTransitionCoordinator coordinator;
        coordinator.targetTransform = TransformBetweenOrientations(1, to);
        // Calls the method itself instead of turning the device, so the refusal tested is the
        // method's own.
        methods->willTransition(*root, 960.0, 640.0, &coordinator);
        // No completion may be queued either, since it would run at the end of a turn that never
        // began.
        EXPECT_TRUE(coordinator.completions.empty());
        EXPECT_EQ(controller.ContentOrientation(), 1);
        EXPECT_EQ(controller.InterfaceOrientation(), 1);
    }
    // A missing coordinator turns nothing.
    methods->willTransition(*root, 640.0, 960.0, nullptr);
    EXPECT_EQ(controller.ContentOrientation(), 1);
}

// Every notification names the application's root controller.
TEST_F(ViewHandling, ControllersPostTheirAppearanceWithTheRootControllerAsObject)
{
    std::vector<std::string> posted;
    std::vector<int> observers;
    // Observers are added before Start because the launch screen's controller already posts its
    // appearance during the launch.
    for (const char* name : {kTavixViewWillAppear, kTavixViewDidAppear, kTavixViewWillDisappear,
                             kTavixViewDidDisappear})
        observers.push_back(HostAddNotificationObserver(
            name,
            [&posted](const HostNotification& n)
            {
                // The application doesn't exist yet when this callback is registered, so it is
                // looked up at each posting.
                const TavixAppController* app = GetAppController();
                // A wrong object adds " ?" to the entry, which makes the comparison of the whole
                // list below fail.
                posted.push_back(n.name + (n.object == app->RootViewController() ? "" : " ?"));
            }));
    s_Script = [](int frame)
    {
        // Start-up draws frames 1 and 2, so frame 3 is the first one drawn by Run.
        if (frame == 3)
            GetScreenManager().RequestOrientation(3);
    };
    Start({1, 2, 3, 4}, 5);
    Run("", 4);
    for (int observer : observers)
        HostRemoveNotificationObserver(observer);
    // The launch screen's controller appears, leaves with the launch screen,
    // and the game's appears; then the one locked in landscape replaces it.
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "kTavixViewWillAppear", "kTavixViewDidAppear",  // launch screen
                          "kTavixViewWillAppear", "kTavixViewDidAppear",  // the game
                          "kTavixViewWillDisappear", "kTavixViewWillAppear",
                          "kTavixViewDidDisappear", "kTavixViewDidAppear"}));
}

TEST_F(ViewHandling, ResigningWithAPauseCoversTheViewUntilActivation)
{
    const struct
    {
        int behavior;
        bool covered;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.behavior);
        s_BackgroundBehavior = c.behavior;
        s_Paused = false;
        TavixAppController& app = Start({1, 2, 3, 4}, 5);
        Run("", 1);
        app.WillResignActive();
        HostView* cover = app.SnapshotView();
        EXPECT_EQ(cover != nullptr, c.covered);
        if (cover != nullptr)
        {
            EXPECT_EQ(cover->Superview(), &HostKeyWindow());
            // The cover has to come after every other subview, the root view included.
            EXPECT_EQ(HostKeyWindow().Subviews().back(), cover);
            EXPECT_EQ(cover->frame.width, 640.0);
            EXPECT_EQ(cover->frame.height, 960.0);
        }
        app.DidBecomeActive();
        EXPECT_EQ(app.SnapshotView(), nullptr);
        // With the cover gone, the application's root view is the window's last subview again.
        EXPECT_EQ(HostKeyWindow().Subviews().back(), app.RootView());
    }
}

// In a window the interface's turn swaps the window's shape, and a window the
// user makes wide is a device turn.
TEST_F(ViewHandling, InAWindowTheTurnSwapsTheWindowsShape)
{
    // SDL reads this when its video starts, so it must be set before the window opens. The
    // offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HostConfigureWindow({640, 960, 0.5f, 1});
    TavixAppController& controller = Start({1, 2, 3, 4}, 5);
    Run("5 rotate 3\n", 8);
    ASSERT_TRUE(HostHasWindow());
    int width = 0;
    int height = 0;
    HostGetWindowDrawableSize(width, height);
    // The window is configured at a scale of 0.5: the turned screen of 960 by 640 is drawn in 480
    // by 320, while the screen size below stays unscaled.
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    HostGetScreenSize(width, height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
    EXPECT_EQ(controller.ContentOrientation(), 3);
    // The application is shut down before the window it draws in is closed.
    controller.Shutdown();
    HostCloseWindow();
    // Later tests in the same process would otherwise inherit the driver.
    unsetenv("SDL_VIDEODRIVER");
}
}  // namespace
