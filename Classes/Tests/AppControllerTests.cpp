// The application's life cycle over a recording engine: what the controller
// asks of the engine, in order, for launch, frames and input scripts.

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

#include <string>
#include <vector>

#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/Notifications.h"
#include "Classes/EntryPoints/ScriptMessageQueue.h"
#include "Classes/FrontEnd/PickerPlugin.h"
#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostPickerScreen.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// What the engine was asked, one entry a call.
std::vector<std::string> s_Calls;
// What isPlayerPaused answers. The recording engine's setPlayerPaused writes it, so the controller
// sees the effect of its own pause calls.
bool s_Paused = false;
// The answer of appInBackgroundBehavior. The tests below expect a pause on resigning for 0 and 1,
// and a focus change alone for 2.
int s_BackgroundBehavior = 0;
// The call that fails ("initNoGraphics", "initGraphics"), and the frame (from 1)
// whose step reports that a script quit; none by default.
std::string s_FailingCall;
// At 0 no frame matches, because a step records its frame before counting and the count is then at
// least 1.
int s_QuittingFrame = 0;

// Records the call; false when it is the failing one.
bool Record(const std::string& call)
{
    s_Calls.push_back(call);
    // The name is compared as a prefix, since the first half records its argument too:
    // "initNoGraphics" fails "initNoGraphics /bundle". An empty name is a prefix of every call, so
    // it needs the second test to mean that nothing fails.
    return call.rfind(s_FailingCall, 0) != 0 || s_FailingCall.empty();
}

// Filled by position, in the field order of FrontEndEngine. The lambdas capture nothing, as plain
// function pointers require, so all their state is in the file-level variables above.
const FrontEndEngine kRecordingEngine = {
    [](const char* bundle) { return Record(std::string("initNoGraphics ") + bundle); },
    [] { return Record("initGraphics"); },
    [] { Record("startFirstLevel"); },
    []
    {
        // The display link must be gone before the engine's memory is.
        TavixAppController* controller = GetAppController();
        // The two texts differ so that a shutdown made in the wrong order shows up as a mismatch
        // in the expected call lists.
        Record(controller != nullptr && controller->GetDisplayLink() != nullptr
                   ? "shutdown with a display link"
                   : "shutdown");
    },
    [] { return s_Paused; },
    [](int paused)
    {
        s_Paused = paused != 0;
        Record(paused != 0 ? "pause" : "unpause");
    },
    [](int focus) { Record(focus != 0 ? "focus" : "unfocus"); },
    [] { Record("notifyPause"); },
    [] { Record("notifyResume"); },
    [] {},
    []
    {
        Record("frame");
        // The count includes the frame just recorded and the two start-up frames. With
        // s_QuittingFrame at 4, the second display-link frame is the one that answers false.
        return std::count(s_Calls.begin(), s_Calls.end(), "frame") != s_QuittingFrame;
    },
    [] { return s_BackgroundBehavior; },
    false,
};

// Owns the controller under test and resets the state that outlives a test: the recorded calls,
// the host's task queue, the clock and the target frame rate.
class AppController : public ::testing::Test
{
protected:
    AppController()
    {
        s_Calls.clear();
        s_Paused = false;
        s_BackgroundBehavior = 0;
        s_FailingCall.clear();
        s_QuittingFrame = 0;
        HostClearMainThreadTasks();
        HostSetClock(HostClockKind::kVirtual);
    }
    // The controller is a member and is still alive here, so tasks it posted are dropped before it
    // is destroyed.
    ~AppController() override
    {
        HostClearMainThreadTasks();
        HostSetClock(HostClockKind::kReal);
        SetTargetFrameRate(-1);
    }

    // Launches, activates and runs the loop over a script; answers the calls
    // after start-up (launch and the two first frames are checked apart).
    std::vector<std::string> Run(const char* script, int64_t frames,
                                 RunLoopEnd expectedEnd = RunLoopEnd::kFramesDone)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        EXPECT_TRUE(HostParseInputScript(script, events, error)) << error;
        // Launch notifications are taken out of the script here, before the loop sees the events,
        // because they belong to the launch and not to a frame.
        controller.DidFinishLaunching("/bundle", LaunchOptionsFromInputScript(events));
        // Activation just posts the start as a main-thread task. The second start-up half and the
        // first two frames happen once the loop runs that task.
        controller.DidBecomeActive();
        EXPECT_EQ(RunApplicationLoop(controller, events, frames, afterFrame), expectedEnd);
        const std::vector<std::string> start = {
            "initNoGraphics /bundle", "initGraphics", "startFirstLevel", "frame", "frame", "focus"};
        EXPECT_GE(s_Calls.size(), start.size());
        EXPECT_EQ(std::vector<std::string>(s_Calls.begin(), s_Calls.begin() + 6), start);
        // Drops the six start-up calls checked above, so a test lists just what its script and
        // ticks caused. A change to the start-up sequence must change both the list and the 6.
        return std::vector<std::string>(s_Calls.begin() + 6, s_Calls.end());
    }

    ConsoleCapture console;
    TavixAppController controller{kRecordingEngine};
    // Runs after each frame: what the scripts do.
    std::function<void()> afterFrame;
};

TEST_F(AppController, StartsInTwoHalvesAndRendersOneFramePerTick)
{
    EXPECT_EQ(Run("", 3), (std::vector<std::string>{"frame", "frame", "frame"}));
    EXPECT_EQ(
        ConsoleCapture::Texts(),
        (std::vector<std::string>{"My Code is executing!\n", "-> applicationDidFinishLaunching()\n",
                                  "-> applicationDidBecomeActive()\n"}));
    // Two start-up frames and three ticks.
    EXPECT_EQ(controller.RenderedFrames(), 5);
}

TEST_F(AppController, ResignWithAPauseBehaviourGivesOnePauseFrameAndResumesOnActivation)
{
    // Stamps count the ticks already done: "1 resign" comes after the first tick and "3 activate"
    // after the third. Resigning renders one frame between notifyPause and pause, outside the
    // ticks, so five ticks with two of them paused still give four frames.
    EXPECT_EQ(Run("1 resign\n3 activate\n", 5),
              (std::vector<std::string>{"frame",  // tick 1
                                        "unfocus", "notifyPause", "frame", "pause",
                                        // ticks 2 and 3 render nothing
                                        "unpause", "notifyResume", "focus", "frame",
                                        "frame"}));  // ticks 4 and 5
}

TEST_F(AppController, ResignWithBackgroundBehaviourOneAlsoPauses)
{
    s_BackgroundBehavior = 1;
    // Both events are stamped 0 and arrive before the first tick, so the first "frame" is the one
    // made while pausing and the last is the single tick.
    EXPECT_EQ(Run("0 resign\n0 activate\n", 1),
              (std::vector<std::string>{"unfocus", "notifyPause", "frame", "pause", "unpause",
                                        "notifyResume", "focus", "frame"}));
}

TEST_F(AppController, ResignWithOtherBackgroundBehavioursChangesFocusOnly)
{
    s_BackgroundBehavior = 2;
    // No pause is asked for, yet the tick between the two events renders nothing: three ticks give
    // two frames.
    EXPECT_EQ(Run("1 resign\n2 activate\n", 3),
              (std::vector<std::string>{"frame", "unfocus", "focus", "frame"}));
}

TEST_F(AppController, BackgroundAndForegroundOnlyPrintTheirLines)
{
    EXPECT_EQ(Run("1 background\n1 foreground\n", 2), (std::vector<std::string>{"frame", "frame"}));
    // Entries 0 to 2 are the three lines printed by launch and activation.
    EXPECT_EQ(ConsoleCapture::Texts()[3], "-> applicationDidEnterBackground()\n");
    EXPECT_EQ(ConsoleCapture::Texts()[4], "-> applicationWillEnterForeground()\n");
}

TEST_F(AppController, TerminateShutsThePlayerDownAndEndsTheLoop)
{
    // The stamp 2 lets two ticks through; the loop then ends long before its limit of 10.
    EXPECT_EQ(Run("2 terminate\n", 10, RunLoopEnd::kTerminated),
              (std::vector<std::string>{"frame", "frame", "shutdown"}));
    EXPECT_EQ(ConsoleCapture::Texts().back(), "-> applicationWillTerminate()\n");
}

TEST_F(AppController, AFrameLimitEndsWithAShutdownThatPrintsNothing)
{
    EXPECT_EQ(Run("", 2), (std::vector<std::string>{"frame", "frame"}));
    const size_t lines = ConsoleCapture::Texts().size();
    controller.RepaintDisplayLink();  // a frame posted, not run yet
    controller.Shutdown();
    EXPECT_EQ(s_Calls.back(), "shutdown");
    EXPECT_EQ(controller.GetDisplayLink(), nullptr);
    EXPECT_EQ(ConsoleCapture::Texts().size(), lines);
    // The posted frame does nothing after the shutdown.
    EXPECT_EQ(HostRunMainThreadTasks(), 1);
    EXPECT_EQ(s_Calls.back(), "shutdown");
}

TEST_F(AppController, QuitGoesInactiveToTheBackgroundAndEnds)
{
    // A quit first takes the path of resigning, with its one pause frame, and then shuts down.
    // Behaviour 0, set by the fixture, is what brings the pause calls.
    EXPECT_EQ(Run("1 quit\n", 10, RunLoopEnd::kTerminated),
              (std::vector<std::string>{"frame", "unfocus", "notifyPause", "frame", "pause",
                                        "shutdown"}));
}

// Screen events connect and disconnect external screens before the frame they
// are stamped with; the screens' announcements come in script order.
TEST_F(AppController, ScreenEventsConnectAndDisconnectExternalScreens)
{
    // Screens and their observer are global to the host, so the test starts from a reset and ends
    // with one.
    HostResetScreens();
    // The observer writes into the same list as the engine, which makes the order of announcements
    // and frames visible.
    HostSetScreenObserver(
        {[](HostScreen* screen) { Record("connect " + std::to_string(screen->id)); },
         [](HostScreen* screen) { Record("disconnect " + std::to_string(screen->id)); }});
    // The second disconnect of screen 2 finds it gone and announces nothing. The resize changes
    // the main screen's bounds and adds no call either.
    EXPECT_EQ(Run("1 screen-connect 2 1920 1080\n1 screen-connect 3 800 600\n"
                  "2 screen-disconnect 2\n2 screen-disconnect 2\n2 resize 800 600\n",
                  3),
              (std::vector<std::string>{"frame", "connect 2", "connect 3", "frame", "disconnect 2",
                                        "frame"}));
    std::vector<int64_t> ids;
    for (const HostScreen* screen : HostGetScreens())
        ids.push_back(screen->id);
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 3}));
    EXPECT_EQ(HostGetScreens()[1]->boundsWidth, 800.0f);
    EXPECT_EQ(HostGetMainScreen()->boundsWidth, 800.0f);
    EXPECT_EQ(HostGetMainScreen()->boundsHeight, 600.0f);
    // The observer goes before the reset because screen 3 is still connected; whatever the reset
    // does with it is not recorded.
    HostSetScreenObserver({});
    HostResetScreens();
}

// Notifications arrive by input script; what the scripts do runs after each
// frame through the engine's notification functions.
class AppControllerNotifications : public AppController
{
protected:
    // Clears both stores, the host's and the engine's, then listens for the four names the
    // controller can post. The handles are kept for the destructor.
    AppControllerNotifications()
    {
        HostResetNotifications();
        ResetNotifications();
        for (const char* name :
             {kTavixDidReceiveLocalNotification, kTavixDidReceiveRemoteNotification,
              kTavixDidRegisterForRemoteNotificationsWithDeviceToken,
              kTavixDidFailToRegisterForRemoteNotificationsWithError})
            observers.push_back(HostAddNotificationObserver(
                name,
                [this](const HostNotification& n) {
                    // A notification from another sender gets a suffix, so the exact comparisons
                    // in the tests also check that the controller is the sender.
                    posted.push_back(n.name + (n.object == &controller ? "" : " (other sender)"));
                }));
    }
    // The observers capture this and write to posted, which is destroyed before the base class's
    // controller. They must be removed here, while posted still exists.
    ~AppControllerNotifications() override
    {
        for (int observer : observers)
            HostRemoveNotificationObserver(observer);
        HostResetNotifications();
        ResetNotifications();
    }
    // Runs action after frame (from 1).
    void AtFrame(int frame, std::function<void()> action)
    {
        // The count lives inside the closure, which is why it is mutable. The start-up frames are
        // not counted: the first call follows the loop's first tick.
        afterFrame = [frame, action, count = 0]() mutable
        {
            if (++count == frame)
                action();
        };
    }

    std::vector<int> observers;
    std::vector<std::string> posted;
};

TEST_F(AppControllerNotifications, ARemoteNotificationIsPostedOnceAndKept)
{
    Run("1 remote-notification {\"aps\": {\"alert\": \"Your lives are full\", \"badge\": 2}}\n", 3);
    EXPECT_EQ(posted, (std::vector<std::string>{"kTavixDidReceiveRemoteNotification"}));
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedRemoteNotifications()[0].alertBody, "Your lives are full");
    EXPECT_EQ(GetReceivedRemoteNotifications()[0].badge, 2);
}

TEST_F(AppControllerNotifications, ALocalNotificationIsPostedAndKept)
{
    // The text is given with two spaces and arrives with one: the script's words are joined again
    // by single spaces.
    Run("2 local-notification Your  gift is waiting\n", 3);
    EXPECT_EQ(posted, (std::vector<std::string>{"kTavixDidReceiveLocalNotification"}));
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedLocalNotifications()[0].alertBody, "Your gift is waiting");
}

TEST_F(AppControllerNotifications, ARemoteRegistrationHasNoTokenUntilTheDeviceTokenArrives)
{
    std::vector<bool> tokenAtFrame;
    afterFrame = [&]
    {
        // The vector is empty only after the first tick, so registration happens once, and that
        // tick's entry already shows the state after it.
        if (tokenAtFrame.empty())
            RegisterForNotifications(7, true);
        tokenAtFrame.push_back(GetDeviceToken() != nullptr);
    };
    Run("3 device-token 0aff10\n", 4);
    // Registered after frame 1; the token arrives before frame 4.
    EXPECT_EQ(tokenAtFrame, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(*GetDeviceToken(), (std::vector<uint8_t>{0x0a, 0xff, 0x10}));
    // The settings are registered before the remote request is made.
    EXPECT_EQ(HostNotificationRegistrations(), (std::vector<std::string>{"settings 7", "remote"}));
    EXPECT_EQ(posted,
              (std::vector<std::string>{"kTavixDidRegisterForRemoteNotificationsWithDeviceToken"}));
}

TEST_F(AppControllerNotifications, AFailedRegistrationKeepsItsTextOrUnknownError)
{
    AtFrame(1, [] { RegisterForNotifications(7, true); });
    // An event stamped with the frame limit is still delivered: the failure arrives after the
    // second tick, although no third one follows.
    Run("2 register-failed\n", 2);
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");
    EXPECT_EQ(GetDeviceToken(), nullptr);
    EXPECT_EQ(posted,
              (std::vector<std::string>{"kTavixDidFailToRegisterForRemoteNotificationsWithError"}));
}

TEST_F(AppControllerNotifications, AFailedRegistrationWithATextKeepsTheText)
{
    Run("1 register-failed no  network\n", 1);
    EXPECT_EQ(GetRemoteRegistrationError(), "no network");
}

TEST_F(AppControllerNotifications, RegisteringWithoutRemoteLeavesTokenAndErrorAlone)
{
    // Runs after both events have been delivered. A registration that asked for remote
    // notifications would appear as "remote" in the host's list; here just the settings do.
    AtFrame(3, [] { RegisterForNotifications(7, false); });
    Run("1 device-token ab\n2 register-failed offline\n", 3);
    EXPECT_EQ(*GetDeviceToken(), (std::vector<uint8_t>{0xab}));
    EXPECT_EQ(GetRemoteRegistrationError(), "offline");
    EXPECT_EQ(HostNotificationRegistrations(), (std::vector<std::string>{"settings 7"}));
}

TEST_F(AppControllerNotifications, AScheduledNotificationIsListedUntilAllAreCancelled)
{
    size_t listedAfterSchedule = 0;
    afterFrame = [&, count = 0]() mutable
    {
        ++count;
        if (count == 1)
        {
            // The wrapper is destroyed straight after scheduling and the checks come later, so
            // what the host lists must not depend on the wrapper's lifetime.
            LocalNotificationWrapper* cell = CreateLocalNotificationWrapper();
            SetLocalNotificationFireDate(cell, 86400.0);
            SetLocalNotificationAlertBody(cell, "Lives are full");
            ScheduleLocalNotification(cell);
            DestroyLocalNotificationWrapper(cell);
            listedAfterSchedule = HostScheduledLocalNotifications().size();
            ASSERT_EQ(listedAfterSchedule, 1u);
            EXPECT_EQ(HostScheduledLocalNotifications()[0].fireDate, 86400.0);
            EXPECT_EQ(HostScheduledLocalNotifications()[0].alertBody, "Lives are full");
        }
        if (count == 2)
            CancelAllLocalNotifications();
    };
    Run("", 2);
    EXPECT_EQ(listedAfterSchedule, 1u);
    EXPECT_TRUE(HostScheduledLocalNotifications().empty());
}

TEST_F(AppControllerNotifications, LaunchNotificationsAreKeptWithoutAPost)
{
    // The stamps lie beyond the single tick, yet both notifications are received: launch events
    // are handed over with the launch options, whatever their stamp.
    Run("5 launch-local-notification Gift\n5 launch-remote-notification "
        "{\"aps\":{\"alert\":\"Hi\"}}\n",
        1);
    EXPECT_TRUE(posted.empty());
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedLocalNotifications()[0].alertBody, "Gift");
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedRemoteNotifications()[0].alertBody, "Hi");
}

// The picker plug-in played by input scripts on a wall clock at 1 June 2015,
// 00:00 UTC; scripts call its entry points after the first frame.
class PickerByInputScript : public AppController
{
protected:
    PickerByInputScript()
    {
        // With a zone of zero offset, a calendar day and its midnight in UTC seconds agree, so the
        // expected dates do not depend on the machine.
        HostSetTimeZone("UTC0");
        HostSetWallClock(1433116800.0);
        ResetPickerPlugin();
        // The message queue is global; messages left by an earlier test would appear in Sent().
        GetScriptMessageQueue().messages.clear();
    }
    ~PickerByInputScript() override
    {
        ResetPickerPlugin();
        GetScriptMessageQueue().messages.clear();
        HostSetWallClock(std::numeric_limits<double>::quiet_NaN());
        HostSetTimeZone(nullptr);
    }
    // After frame 1, the scripts run calls.
    void ScriptsAtFrameOne(std::function<void()> calls)
    {
        afterFrame = [calls, count = 0]() mutable
        {
            if (++count == 1)
                calls();
        };
    }
    // The target comes first because it brings the plug-in into being; a show without one does
    // nothing, as a test below checks.
    static void AskForADate(const char* initialDate)
    {
        PickerPluginSetTarget("Settings");
        PickerPluginShowDatePicker("OnBirthday", initialDate);
    }
    // What the scripts were sent: "object.method(text)".
    static std::vector<std::string> Sent()
    {
        // Reads the queue without emptying it, so repeated calls answer the same until a test
        // clears the messages.
        std::vector<std::string> sent;
        for (const ScriptMessage& message : GetScriptMessageQueue().messages)
            sent.push_back(message.objectName + "." + message.methodName + "(" +
                           message.argument.text + ")");
        return sent;
    }
};

TEST_F(PickerByInputScript, APickedDateIsSentAsMonthDayYearAndTheScreenLeaves)
{
    ScriptsAtFrameOne([] { AskForADate("20150601"); });
    Run("2 pick 20151231\n", 3);
    // The script's 20151231, year first, reaches the game as month, day and year: 12-31-2015.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Settings.OnBirthday(12-31-2015)"}));
    EXPECT_EQ(HostTopPickerScreen(), nullptr);
    EXPECT_EQ(PluginGlobals::AppRootViewController().ChildCount(), 0u);
    EXPECT_EQ(GetPickerPlugin()->PickerVC(), nullptr);
    const std::vector<std::string> lines = ConsoleCapture::Texts();
    for (const char* line :
         {"showDatePicker: 20150601\n", "picker confirmed: 12-31-2015\n",
          "option/date selected: 12-31-2015\n", "option/date selected C: 12-31-2015\n"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The picker lies over the application's root view controller, in its view's
// bounds.
TEST_F(PickerByInputScript, ThePickerTakesTheRootViewControllersViewBounds)
{
    ScriptsAtFrameOne(
        [this]
        {
            // The frame is set before the picker is asked for, because the picker's screen is
            // checked against the view's size at the time it is shown.
            controller.GetTavixView().SetFrame({0.0, 0.0, 320.0, 480.0});
            AskForADate("");
        });
    Run("", 2);
    EXPECT_EQ(PluginGlobals::AppRootViewController().Controller(), controller.RootViewController());
    const HostPickerScreen* screen = HostTopPickerScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->frameWidth, 320.0f);
    EXPECT_EQ(screen->frameHeight, 480.0f);
}

TEST_F(PickerByInputScript, CancellingSendsTheEmptyText)
{
    ScriptsAtFrameOne([] { AskForADate("20150601"); });
    Run("2 pick-cancel\n", 3);
    // Cancelling is still one message to the target's method, with an empty argument, so the game
    // hears that the picker closed.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Settings.OnBirthday()"}));
    EXPECT_EQ(HostTopPickerScreen(), nullptr);
}

TEST_F(PickerByInputScript, TheInitialDateOrElseTheWallClocksDateOpensThePicker)
{
    struct Case
    {
        const char* initialDate;
        double date;
    } cases[] = {
        {"20151231", 1451520000.0},
        {"", 1433116800.0},
        {"2015-12-31", 1433116800.0},
        {"20150230", 1433116800.0},
    };
    for (const Case& c : cases)
    {
        AskForADate(c.initialDate);
        ASSERT_NE(HostTopPickerScreen(), nullptr);
        EXPECT_EQ(HostTopPickerScreen()->date, c.date) << c.initialDate;
        EXPECT_EQ(HostTopPickerScreen()->alpha, 1.0f);
        EXPECT_EQ(HostTopPickerScreen()->optionPickerAlpha, 0.0f);
        // Closes the screen so that the next case opens its own instead of finding this one on
        // top.
        HostPickerPressCancel();
    }
}

TEST_F(PickerByInputScript, OKBeforeAnyChangeSendsNothingAndTheScreenStays)
{
    ScriptsAtFrameOne([] { AskForADate("20151231"); });
    Run("2 pick-ok\n", 3);
    EXPECT_TRUE(Sent().empty());
    ASSERT_NE(HostTopPickerScreen(), nullptr);
    EXPECT_FALSE(HostTopPickerScreen()->okEnabled);
    // Picking the very instant of now changes nothing either.
    EXPECT_TRUE(HostPickerPickDate({2015, 6, 1, 0, 0, 0}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PickerByInputScript, AShowBeforeAnyTargetShowsAndSendsNothing)
{
    ScriptsAtFrameOne([] { PickerPluginShowDatePicker("OnBirthday", "20151231"); });
    Run("2 pick 20151231\n3 pick-cancel\n", 4);
    // No target was ever set, so there is no plug-in and no screen; the script's pick and cancel
    // then have nothing to act on.
    EXPECT_EQ(GetPickerPlugin(), nullptr);
    EXPECT_EQ(HostTopPickerScreen(), nullptr);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PickerByInputScript, OptionModeSelectsTheGivenRowOrTheFirstAndSendsTheChosenText)
{
    struct Case
    {
        const char* selected;
        int row;
    } cases[] = {{"Green", 1}, {"Purple", 0}, {"", 0}};
    PickerPluginSetTarget("Settings");
    for (const Case& c : cases)
    {
        // The dashes separate the options. A selection that is not among them, such as "Purple" or
        // the empty text, gives row 0.
        GetPickerPlugin()->ShowPicker("Red-Green-Blue", c.selected);
        HostPickerScreen* screen = HostTopPickerScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->options, (std::vector<std::string>{"Red", "Green", "Blue"}));
        EXPECT_EQ(screen->selectedRow, c.row) << c.selected;
        EXPECT_EQ(screen->datePickerAlpha, 0.0f);
        HostPickerPressCancel();
    }
    // Each cancel above sent a message, which would otherwise be counted below.
    GetScriptMessageQueue().messages.clear();
    GetPickerPlugin()->ShowPicker("Red-Green-Blue", "Purple");
    HostPickerPressOK();
    EXPECT_TRUE(Sent().empty());
    // Choosing a row sends its text at once, without OK: row 2 is "Blue". ShowPicker was given no
    // method name, so nothing stands between the dot and the bracket.
    ASSERT_TRUE(HostPickerPickOption(2));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Settings.(Blue)"}));
    EXPECT_FALSE(HostPickerPressOK());
}

// The application ends by itself when a start-up half fails (the engine took
// itself down: status 1) or a frame's script quits (shut down: status 0); the
// engine hears nothing more and the loop ends.
// The build's renderer codes, in order, turned into the API the front end runs.
TEST(RenderingAPIChoice, MetalOnlyWithADefaultMetalDevice)
{
    const struct
    {
        std::vector<int> codes;
        // The expected API for the same codes without and with a default device. Metal alone
        // without a device gives 0, no API at all, while an empty list gives OpenGL ES 2 in both
        // columns.
        int withoutMetal, withMetal;
    } cases[] = {
        {{kGfxRendererMetal, kGfxRendererOpenGLES3x}, kApiOpenGLES3, kApiMetal},
        {{kGfxRendererOpenGLES3x, kGfxRendererMetal}, kApiOpenGLES3, kApiOpenGLES3},
        {{kGfxRendererMetal, kGfxRendererOpenGLES20}, kApiOpenGLES2, kApiMetal},
        {{kGfxRendererMetal}, 0, kApiMetal},
        {{}, kApiOpenGLES2, kApiOpenGLES2},
    };
    // Holds the device for the whole test, since the default device is set from the plain pointer.
    Metal::Ref<Metal::Device> metal = Metal::MakeRef<Metal::Device>("Stand-in GPU");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.codes));
        int apis[3];
        const int count =
            EnabledRenderingAPIsForRendererCodes(c.codes.data(), int(c.codes.size()), 3, apis);
        // Holds for later cases too, because the reset at the end of each one takes the default
        // device away again.
        ASSERT_EQ(GetDefaultMetalDevice(), nullptr);  // never one on this host
        EXPECT_EQ(ChooseRenderingAPI(apis, count), c.withoutMetal);
        SetDefaultMetalDevice(metal.Get());
        EXPECT_EQ(ChooseRenderingAPI(apis, count), c.withMetal);
        ResetMetalFrontEnd();
    }
}

TEST(AppControllerEnding, AFailedStartOrAQuitEndsTheLoopWithItsStatus)
{
    ConsoleCapture console;
    HostSetClock(HostClockKind::kVirtual);
    struct Case
    {
        // Each case has one reason to end: a failing call gives status 1, a quitting frame gives
        // status 0 and a "shutdown" entry. A failed half records no shutdown, as the engine took
        // itself down.
        const char* failingCall;
        int quittingFrame;
        int status;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"initNoGraphics", 0, 1, {"initNoGraphics /bundle"}},
        {"initGraphics", 0, 1, {"initNoGraphics /bundle", "initGraphics"}},
        // The first of the two frames shown at once.
        {"",
         1,
         0,
         {"initNoGraphics /bundle", "initGraphics", "startFirstLevel", "frame", "shutdown"}},
        // A display-link frame, with an event due in the same frame left undelivered.
        {"",
         4,
         0,
         {"initNoGraphics /bundle", "initGraphics", "startFirstLevel", "frame", "frame", "focus",
          "frame", "frame", "shutdown"}},
    };
    for (const Case& c : cases)
    {
        HostClearMainThreadTasks();
        s_Calls.clear();
        s_Paused = false;
        s_FailingCall = c.failingCall;
        s_QuittingFrame = c.quittingFrame;
        // A new controller for each case, because an ended one stays ended. It is destroyed at the
        // end of the turn, before the next one is made.
        TavixAppController ending{kRecordingEngine};
        std::vector<HostScriptEvent> events;
        std::string error;
        // Due after two ticks. In the last case the fourth frame, which is the second tick, quits
        // first, so no "unfocus" appears among its calls.
        ASSERT_TRUE(HostParseInputScript("2 resign\n", events, error)) << error;
        ending.DidFinishLaunching("/bundle");
        ending.DidBecomeActive();
        EXPECT_EQ(RunApplicationLoop(ending, events, 10), RunLoopEnd::kTerminated)
            << c.failingCall << c.quittingFrame;
        EXPECT_TRUE(ending.HasEnded());
        EXPECT_EQ(ending.ExitStatus(), c.status) << c.failingCall << c.quittingFrame;
        EXPECT_EQ(s_Calls, c.calls) << c.failingCall << c.quittingFrame;
        EXPECT_EQ(ending.GetDisplayLink(), nullptr);
        ending.Shutdown();  // nothing more
        EXPECT_EQ(s_Calls.back(), c.calls.back());
    }
    // This test has no fixture, so it puts the shared state back by hand.
    s_FailingCall.clear();
    s_QuittingFrame = 0;
    HostClearMainThreadTasks();
    HostSetClock(HostClockKind::kReal);
    SetTargetFrameRate(-1);
}

TEST_F(AppController, ASecondActivationBeforeStartSchedulesNothingMore)
{
    controller.DidFinishLaunching("/bundle");
    controller.DidBecomeActive();
    controller.WillResignActive();  // before the game view: only the flag
    EXPECT_TRUE(controller.DidResignActive());
    controller.DidBecomeActive();
    EXPECT_FALSE(controller.DidResignActive());
    // One task for two activations: the start was already scheduled by the first, and a second
    // start would repeat the start-up calls checked below.
    EXPECT_EQ(HostRunMainThreadTasks(), 1);
    EXPECT_TRUE(controller.IsAppReady());
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"initNoGraphics /bundle", "initGraphics",
                                                 "startFirstLevel", "frame", "frame", "focus"}));
}

TEST_F(AppController, TheDisplayLinkFollowsTheTargetFrameRate)
{
    SetTargetFrameRate(-1);
    // No ticks are wanted, but the loop still runs the start task, which leaves a display link to
    // look at.
    Run("", 0);
    ASSERT_NE(controller.GetDisplayLink(), nullptr);
    EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 2);
    SetTargetFrameRate(20);
    // A running link follows a change at once: a target of 20 on 60 refreshes a second is every
    // third refresh. The default of -1 gives every second one, and 0 gives every one.
    EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 3);
    SetTargetFrameRate(0);
    EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), 1);
}

TEST_F(AppController, TicksAreOneFrameIntervalApartOnTheVirtualClock)
{
    SetTargetFrameRate(20);
    Run("", 4);
    // A target of 20 makes a tick three refreshes long, 3 / 60 = 0.05 seconds, so four ticks bring
    // the clock to 0.2.
    EXPECT_DOUBLE_EQ(HostClockSeconds(), 4 * 3 / 60.0);
}
TEST_F(AppController, AWindowsFocusAndCloseDriveTheSameLifeCycle)
{
    // The driver must be chosen and the window configured before the launch, which is when the
    // window is made.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HostConfigureWindow({});
    controller.DidFinishLaunching("/bundle");
    ASSERT_TRUE(HostHasWindow());
    controller.DidBecomeActive();
    EXPECT_EQ(RunApplicationLoop(controller, {}, 1), RunLoopEnd::kFramesDone);
    // The start-up calls and the first tick are dropped, so the list below begins with the loss of
    // focus.
    s_Calls.clear();
    for (uint8_t kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED})
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        SDL_PushEvent(&event);
    }
    EXPECT_EQ(RunApplicationLoop(controller, {}, 2), RunLoopEnd::kFramesDone);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(RunApplicationLoop(controller, {}, 10), RunLoopEnd::kTerminated);
    HostCloseWindow();
    unsetenv("SDL_VIDEODRIVER");
    // Losing focus gives the calls of a scripted resign, gaining it those of an activate, and
    // SDL_QUIT those of a quit: inactive first, with its pause frame, then the shutdown.
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"unfocus", "notifyPause", "frame", "pause", "unpause",
                                        "notifyResume", "focus", "frame", "unfocus", "notifyPause",
                                        "frame", "pause", "shutdown"}));
}
}  // namespace
