// The on-screen keyboard as scripts use it: a script keyboard opened in one
// frame, the player typing and pressing Done or Cancel from an input script,
// the keyboard's notifications, rotation and scene loads, over the real run
// loop and an engine that draws nothing.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/EntryPoints/KeyboardOnScreen.h"
#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/Keyboard.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using TavixEngine::TouchScreenKeyboard;
using TavixEngine::TouchScreenKeyboardType;

// Runs in each frame (from 1) as a script would.
std::function<void(int frame)> s_Script;
// Counts calls of the engine's frame entry. The fixture sets it to 0, and so do the tests that
// launch several times, because scripts compare it with fixed frame numbers.
int s_Frame = 0;

// Most entries do nothing: the first installs the on-screen keyboard and the frame entry drives
// s_Script. The entries are matched by position, so their order must follow the members of
// FrontEndEngine.
const FrontEndEngine kKeyboardEngine = {
    [](const char*)
    {
        InstallKeyboardOnScreen();
        return true;
    },
    [] { return true; },
    [] {},
    [] {},
    [] { return false; },
    [](int) {},
    [](int) {},
    [] {},
    [] {},
    [] {},
    []
    {
        // Advanced before the script runs, so the first call sees frame 1 and notifications that
        // arrive between two frames carry the number of the earlier one.
        ++s_Frame;
        if (s_Script)
            s_Script(s_Frame);
        return true;
    },
    [] { return 2; },
    false,
};

// The script's view of its keyboard.
struct Seen
{
    // Held by value, so a reading taken in one frame stays as it was when later frames change the
    // keyboard.
    std::string text;
    bool active, done, canceled;
    bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print in words, for example 'hello' done canceled.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "'" << seen.text << "'" << (seen.active ? " active" : "")
               << (seen.done ? " done" : "") << (seen.canceled ? " canceled" : "");
}

// Goes through the getters a script would call, so the expectations cover the path from the front
// end up to the script interface.
Seen Read(TouchScreenKeyboard* keyboard)
{
    return {TavixEngine::ToUTF8(keyboard->get_text()), keyboard->get_active(), keyboard->get_done(),
            keyboard->get_wasCanceled()};
}

System::String* Str(const char* text)
{
    return System::String::New(text);
}

// A test sets s_Script and calls Run, which launches the application, plays the input script and
// stops after the given ticks; the expectations then read the state that is left. Host state is
// global, so it is reset both before and after a test.
class KeyboardScenario : public ::testing::Test
{
protected:
    KeyboardScenario()
    {
        s_Script = nullptr;
        s_Frame = 0;
        HostClearMainThreadTasks();
        // Virtual time keeps the results independent of how fast the machine runs; the destructor
        // puts the real clock back.
        HostSetClock(HostClockKind::kVirtual);
        HostResetScreens();
        HostResetInterface();
    }
    ~KeyboardScenario() override
    {
        // The application goes first, while the host interface and the screens it uses are still
        // in place.
        app.reset();
        // Scripts capture locals of the test body by reference, and those are gone by now.
        s_Script = nullptr;
        // These entries and the scene callback below outlive the application, so they are taken
        // out by hand; left in place they would be reached from later tests.
        TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests() = {};
        GetGlobalCallbacks().didUnloadScene.Unregister(&KeyboardOnScreen::HideKeyboardOnSceneLoad);
        HostResetInterface();
        HostResetScreens();
        HostClearMainThreadTasks();
        HostSetClock(HostClockKind::kReal);
    }

    // Launches and runs the input script for that many ticks; the script's
    // frames are counted from the first of start-up.
    void Run(const std::string& script, int64_t ticks)
    {
        // Destroys an application that is still held before the new one is built.
        app.emplace(kKeyboardEngine);
        app->DidFinishLaunching("/bundle");
        app->DidBecomeActive();
        std::vector<HostScriptEvent> events;
        std::string error;
        // A failed ASSERT leaves Run alone, not the test that called it, so the test body goes on
        // after a bad script.
        ASSERT_TRUE(HostParseInputScript(script, events, error)) << error;
        // Checked before the loop starts, so a wrong event fails with its own message and not as
        // an odd keyboard state later.
        for (const HostScriptEvent& event : events)
            ASSERT_TRUE(CheckInputScriptEvent(event, error)) << error;
        // The run has to end by using up its ticks; another ending would mean the frames the test
        // counts on did not all come.
        EXPECT_EQ(RunApplicationLoop(*app, events, ticks), RunLoopEnd::kFramesDone);
    }

    ConsoleCapture console;
    std::optional<TavixAppController> app;
};

// Frame n runs before tick n - 2 of the input script (two frames at start-up).
TEST_F(KeyboardScenario, CancelAfterTypingReadsBackTheInitialText)
{
    TouchScreenKeyboard* keyboard = nullptr;
    std::vector<Seen> seen;
    s_Script = [&](int frame)
    {
        if (frame == 3)
            keyboard = TouchScreenKeyboard::Create(Str("hello"), TouchScreenKeyboardType::Default,
                                                   true, false);
        // The opening frame is read too, so seen[i] belongs to frame 3 + i.
        if (keyboard != nullptr)
            seen.push_back(Read(keyboard));
    };
    // Frame 5 runs before tick 3, so the typed text is first read at frame 6, seen[3]. The cancel
    // at tick 5 is first read at frame 8, seen[5]. Seven ticks and the two start-up frames make
    // nine frames, the last being seen.back().
    Run("3 text abc\n5 keyboard-cancel\n", 7);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], (Seen{"hello", true, false, false}));     // frame 3
    EXPECT_EQ(seen[3], (Seen{"helloabc", true, false, false}));  // frame 6, after typing
    // A cancelled keyboard also counts as done, and the typed "abc" is dropped.
    EXPECT_EQ(seen.back(), (Seen{"hello", false, true, true}));  // cancelled
}

// The keyboard shows at the frame after the script opened it.
TEST_F(KeyboardScenario, TheKeyboardShowsAtTheNextFrameStart)
{
    std::vector<bool> visible;
    s_Script = [&](int frame)
    {
        if (frame == 3)
            TouchScreenKeyboard::Create(Str(""), TouchScreenKeyboardType::Default, true, false);
        // Sampled after the opening in the same frame, so the false at frame 3 shows that Create
        // does not bring the keyboard up at once.
        visible.push_back(HostKeyboardVisible());
    };
    Run("", 3);
    // Two start-up frames and three ticks give five samples; the keyboard opened in frame 3 is
    // first visible in frame 4.
    EXPECT_EQ(visible, (std::vector<bool>{false, false, false, true, true}));
    KeyboardDelegate& delegate = KeyboardDelegate::Instance();
    // With a single line the field has the focus while the edit view is the toolbar, so the two
    // must not be taken for the same view.
    EXPECT_EQ(HostFirstResponder(), &delegate.TextField());
    EXPECT_EQ(delegate.EditView(), &delegate.Toolbar());
    EXPECT_EQ(delegate.Toolbar().Superview(), &app->GetTavixView());
    EXPECT_FALSE(delegate.Toolbar().hidden);
    // The toolbar sits on the keyboard, which covers the view's bottom.
    EXPECT_EQ(delegate.Toolbar().frame.y, 960.0 - kHostKeyboardHeight - 48.0);
    EXPECT_EQ(delegate.TextField().frame.width, 640.0 - 154.0);
    // The area covers the toolbar and the keyboard together: it starts at the toolbar's top and
    // its height reaches exactly to the view's bottom at 960.
    const HostRect area = delegate.QueryArea();
    EXPECT_EQ(area.y, 960.0 - kHostKeyboardHeight - 48.0);
    EXPECT_EQ(area.height, kHostKeyboardHeight + 48.0);
}

TEST_F(KeyboardScenario, DoneOrReturnClosesWithTheTypedText)
{
    // Each text is placed behind "4 ", so the second becomes two events of tick 4: the typing,
    // then the button. They must run in the order written, or the result would be "a" and not
    // "ax".
    for (const char* press : {"keyboard-done", "text x\n4 keyboard-done"})
    {
        SCOPED_TRACE(press);
        TouchScreenKeyboard* keyboard = nullptr;
        s_Script = [&](int frame)
        {
            if (frame == 3)
                keyboard = TouchScreenKeyboard::Create(Str("a"), TouchScreenKeyboardType::URL,
                                                       false, false, false, true, Str("web"));
        };
        // The second pass launches a new application; without this the count would go on from the
        // first pass and the script's frame 3 would never come.
        s_Frame = 0;
        Run(std::string("4 ") + press + "\n", 6);
        ASSERT_NE(keyboard, nullptr);
        const bool typed = std::string(press).find("text") != std::string::npos;
        EXPECT_EQ(Read(keyboard), (Seen{typed ? "ax" : "a", false, true, false}));
        KeyboardDelegate& delegate = KeyboardDelegate::Instance();
        // The options given to Create have reached the text field, the URL type as 3 for example,
        // and can still be read after closing, when the toolbar has already left its parent.
        EXPECT_EQ(delegate.TextField().placeholder, "web");
        EXPECT_EQ(delegate.TextField().keyboardType, 3);
        EXPECT_EQ(delegate.TextField().autocorrectionType, 1);
        EXPECT_EQ(delegate.TextField().keyboardAppearance, 1);
        EXPECT_EQ(delegate.Toolbar().Superview(), nullptr);
        EXPECT_FALSE(HostKeyboardVisible());
        app.reset();
    }
}

TEST_F(KeyboardScenario, HiddenInputOnlyForKeyboardsThatShowALineOfText)
{
    struct Case
    {
        TouchScreenKeyboardType type;
        bool hidden;
    };
    const Case cases[] = {{TouchScreenKeyboardType::Default, true},
                          {TouchScreenKeyboardType::NumberPad, false},
                          {TouchScreenKeyboardType::EmailAddress, true},
                          {TouchScreenKeyboardType(12), true}};  // taken as the default
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.type));
        s_Frame = 0;
        s_Script = [&](int frame)
        {
            // Asked for before the opening in frame 3. The number pad row shows that the request
            // can be refused: hideInput is set there as well, yet the toolbar stays visible.
            if (frame == 1)
                TouchScreenKeyboard::set_hideInput(true);
            if (frame == 3)
                TouchScreenKeyboard::Create(Str(""), c.type, true, false);
        };
        Run("", 3);
        KeyboardDelegate& delegate = KeyboardDelegate::Instance();
        // Hiding the input also changes the return key's type, from 0 to 9, and takes the toolbar
        // and the field away together.
        EXPECT_EQ(delegate.TextField().returnKeyType, c.hidden ? 9 : 0);
        EXPECT_EQ(delegate.Toolbar().hidden, c.hidden);
        EXPECT_EQ(delegate.TextField().hidden, c.hidden);
        // A hidden input view covers no more than the keyboard.
        EXPECT_EQ(delegate.QueryArea().height,
                  c.hidden ? kHostKeyboardHeight : kHostKeyboardHeight + 48.0);
        // Ends this pass's application and its keyboard before the next row launches another.
        app.reset();
    }
}

TEST_F(KeyboardScenario, ASecondKeyboardHidesTheFirstAndStartsAfresh)
{
    TouchScreenKeyboard* first = nullptr;
    TouchScreenKeyboard* second = nullptr;
    std::vector<std::string> hidden;
    // The observer writes to a local of this test, so it is removed right after the run. The text
    // it stores holds the frame number, which tells when the first keyboard went away.
    const int observer =
        HostAddNotificationObserver(kHostKeyboardWillHideNotification, [&](const HostNotification&)
                                    { hidden.push_back("hide at " + std::to_string(s_Frame)); });
    s_Script = [&](int frame)
    {
        if (frame == 3)
            first = TouchScreenKeyboard::Create(Str("one"), TouchScreenKeyboardType::Default, true,
                                                false);
        if (frame == 5)
            second = TouchScreenKeyboard::Create(Str("two"), TouchScreenKeyboardType::Default, true,
                                                 true);
    };
    Run("", 5);
    HostRemoveNotificationObserver(observer);
    // One entry: the first keyboard hides before frame 6 begins, and showing the second one hides
    // nothing more.
    EXPECT_EQ(hidden, (std::vector<std::string>{"hide at 5"}));
    // Both handles read the one keyboard.
    EXPECT_EQ(Read(second), (Seen{"two", true, false, false}));
    EXPECT_EQ(Read(first), Read(second));
    KeyboardDelegate& delegate = KeyboardDelegate::Instance();
    // A multi-line keyboard is built the other way round from a single-line one: the text view has
    // the focus and sits in the application's view itself, with the toolbar attached as its
    // accessory.
    EXPECT_EQ(HostFirstResponder(), &delegate.TextView());
    EXPECT_EQ(delegate.TextView().inputAccessoryView, &delegate.Toolbar());
    EXPECT_EQ(delegate.TextView().Superview(), &app->GetTavixView());
}

TEST_F(KeyboardScenario, AFrameChangeBelowTheViewEmptiesTheArea)
{
    s_Script = [&](int frame)
    {
        if (frame == 3)
            TouchScreenKeyboard::Create(Str(""), TouchScreenKeyboardType::Default, true, true);
    };
    Run("", 3);
    KeyboardDelegate& delegate = KeyboardDelegate::Instance();
    ASSERT_GT(delegate.QueryArea().height, 0.0);
    // The multi-line view sits above the keyboard, 100 points high at this DPI.
    EXPECT_EQ(delegate.TextView().frame.y, 960.0 - kHostKeyboardHeight - 48.0);
    EXPECT_EQ(delegate.TextView().frame.height, 100.0);
    // The keyboard's top is at 960, the height of the view, so no part of the view is covered
    // although the rectangle itself is not empty.
    const HostKeyboardInfo below{{0.0, 960.0, 640.0, kHostKeyboardHeight}};
    HostPostNotification(kHostKeyboardDidChangeFrameNotification, nullptr, &below);
    const HostRect area = delegate.QueryArea();
    EXPECT_EQ(area.width, 0.0);
    EXPECT_EQ(area.height, 0.0);
    // The text view keeps the focus: still active.
    EXPECT_TRUE(KeyboardIsActive());
    // The keyboard's top moves to 500; less the 48 points of the toolbar this puts both the text
    // view and the area at 452.
    const HostKeyboardInfo above{{0.0, 500.0, 640.0, 460.0}};
    HostPostNotification(kHostKeyboardDidChangeFrameNotification, nullptr, &above);
    EXPECT_EQ(delegate.TextView().frame.y, 452.0);
    EXPECT_EQ(delegate.QueryArea().y, 452.0);
}

// The system hides the keyboard: a single-line keyboard's edit view (the
// toolbar) never holds the focus, so it is no longer active; a multi-line one
// whose text view keeps the focus stays active.
TEST_F(KeyboardScenario, AfterTheSystemHidesItOnlyAFocusedTextViewStaysActive)
{
    for (bool multiline : {false, true})
    {
        SCOPED_TRACE(multiline);
        TouchScreenKeyboard* keyboard = nullptr;
        s_Frame = 0;
        s_Script = [&](int frame)
        {
            if (frame == 3)
                keyboard = TouchScreenKeyboard::Create(Str("t"), TouchScreenKeyboardType::Default,
                                                       true, multiline);
        };
        Run("3 keyboard-hide\n", 4);
        ASSERT_NE(keyboard, nullptr);
        // The loop variable is itself the expected active flag. Done and canceled stay false,
        // because the player pressed neither button.
        EXPECT_EQ(Read(keyboard), (Seen{"t", multiline, false, false}));
        EXPECT_EQ(KeyboardDelegate::Instance().QueryArea().height, 0.0);
        app.reset();
    }
}

TEST_F(KeyboardScenario, AnActiveKeyboardLeavesDuringATurnAndComesBack)
{
    std::vector<std::string> focus;
    // Records whether a view was lost or gained, not which one. A focus handed straight from one
    // view to another would read "from inputto input", so separate entries mean that there was no
    // focus in between.
    HostSetFirstResponderObserver(
        [&](HostView* from, HostView* to)
        { focus.push_back(std::string(from ? "from input" : "") + (to ? "to input" : "")); });
    s_Script = [&](int frame)
    {
        if (frame == 3)
            TouchScreenKeyboard::Create(Str(""), TouchScreenKeyboardType::Default, true, false);
    };
    // The game turns with the device.
    ResetScreenManagerIPhoneState();
    // The screen manager and its settings are in place before Run launches the application.
    InstallScreenManagerIPhone();
    CreateScreenManager();
    GetScreenManager().EnableOrientation(15, true);
    GetScreenManager().RequestOrientation(5);
    // The keyboard opened in frame 3 is up from frame 4, so the turn at tick 3, after frame 5,
    // meets an active one.
    Run("3 rotate 2\n", 4);
    KeyboardDelegate& delegate = KeyboardDelegate::Instance();
    EXPECT_EQ(HostInterfaceOrientation(), 2);
    // The three entries are the opening, the leaving for the turn and the return after it.
    EXPECT_EQ(focus, (std::vector<std::string>{"to input", "from input", "to input"}));
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(delegate.Toolbar().Superview(), &app->GetTavixView());
    EXPECT_TRUE(HostKeyboardVisible());
    // The application ends before the screen manager is released, and the maker entry is cleared
    // so that later tests do not find this one.
    app.reset();
    ReleaseScreenManager();
    g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
    ResetScreenManagerIPhoneState();
}

TEST_F(KeyboardScenario, ASceneLoadHidesTheKeyboard)
{
    TouchScreenKeyboard* keyboard = nullptr;
    s_Script = [&](int frame)
    {
        if (frame == 3)
            keyboard = TouchScreenKeyboard::Create(Str("x"), TouchScreenKeyboardType::Default, true,
                                                   false);
        // Invokes the callback directly without loading a scene; the fixture's destructor names
        // its listener, KeyboardOnScreen::HideKeyboardOnSceneLoad.
        if (frame == 5)
            GetGlobalCallbacks().didUnloadScene.Invoke();
    };
    Run("", 4);
    ASSERT_NE(keyboard, nullptr);
    // Closing by a scene load reads as done but not canceled, unlike hiding by the system, which
    // leaves done false.
    EXPECT_EQ(Read(keyboard), (Seen{"x", false, true, false}));
    EXPECT_FALSE(HostKeyboardVisible());
}

// Without the front end's delegate the flags are false and show does nothing;
// there is one delegate for the process.
TEST(KeyboardInterface, WithoutTheDelegateTheFlagsAreFalse)
{
    // The handler below captures nothing, so it can reach only objects with static storage.
    static std::vector<std::string> s_Reports;
    HostSetAssertionHandler([](const char* message, const char*, int)
                            { s_Reports.push_back(message); });
    // Creates the delegate, which makes the Initialize after it come too late: that is the first
    // report.
    KeyboardDelegate::Instance();
    KeyboardDelegate::Initialize();
    {
        // Constructing another delegate gives the second report; the inner scope ends it before
        // the one instance is destroyed.
        KeyboardDelegate second;
    }
    HostSetAssertionHandler(nullptr);
    EXPECT_EQ(s_Reports, (std::vector<std::string>{
                             "[KeyboardDelegate Initialize] called after creating keyboard",
                             "You can have only one instance of KeyboardDelegate"}));
    // From here no delegate exists. Show and hide must not make a new one, which the null from
    // Existing at the end confirms.
    KeyboardDelegate::Destroy();
    KeyboardShow();
    KeyboardHide();
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
}
}  // namespace
