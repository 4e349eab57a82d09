/*
 * Runs the window manager through whole GUI passes, with a test behaviour that declares windows
 * and a C++ callback in place of managed window functions. Dispatch sends one event: a layout pass
 * comes first, in which the test's declare lambda records its windows, then the event itself is
 * routed. Each window function that runs leaves an entry in the shared trace, so a test proves
 * both which windows were reached and in what order. The dispatch and hover tests call
 * DispatchEvent directly instead and lend and return the keyboard state themselves, since that
 * state carries the window manager between passes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/Tests/GUITestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Trace = std::vector<std::string>;

// Windows declared by one test behaviour; every window function adds
// "window id:event type" to the trace and runs the test's body for it.
class GUIWindowsTest : public GUITest
{
protected:
    // The behaviour's lambda looks up declare at each event, so a test may set or replace it after
    // construction, and an empty one is skipped. The pinned string is never called as a function:
    // RunWindowFunction replaces that call, and the object only has to be one that can be compared
    // later.
    GUIWindowsTest()
    {
        s_Self = this;
        GUIWindowManager::SetWindowFunctionCall(&RunWindowFunction);
        function = ScriptingGCHandleNewPinned(System::String::New("window function"));
        behaviour = std::make_unique<TestGUIBehaviour>("declarer",
                                                       [this](InputEvent& event)
                                                       {
                                                           if (declare)
                                                               declare(event);
                                                       });
        GetGUIManager().AddGUIBehaviour(*behaviour);
    }
    // The behaviour is unlinked first because its lambda holds this fixture; the static call is
    // reset so that no later window function lands in RunWindowFunction with s_Self null.
    ~GUIWindowsTest() override
    {
        behaviour->Unlink();
        GUIWindowManager::SetWindowFunctionCall(nullptr);
        ScriptingGCHandleFree(function);
        s_Self = nullptr;
    }

    // Returns the rectangle that DoWindow answers, which can differ from the one passed in when
    // the window was moved or the declaration refused.
    Rectf Declare(int id, const Rectf& rect, bool modal = false)
    {
        GUIContent title;
        return GUIWindowManager::DoWindow(GetGUIState(), id, rect,
                                          ScriptingGCHandleGetTarget(function), title, nullptr,
                                          nullptr, false, modal);
    }

    // Reads the manager from where it rests between passes. Code that runs during a pass reaches
    // it through the GUI state, to which it is lent.
    GUIWindowManager* Manager() { return GetGUIManager().GetKeyboardState().windowManager; }

    // Window 1 at (0, 0, 100, 100) in front of window 2 at (50, 50, 100, 100).
    void DeclareTwoWindows()
    {
        declare = [this](InputEvent& event)
        {
            // Only a layout pass decides which windows live on, so the other events work with what
            // the last layout recorded.
            if (event.type == InputEvent::kLayout)
            {
                Declare(1, Rectf(0, 0, 100, 100));
                Declare(2, Rectf(50, 50, 100, 100));
            }
        };
    }

    // Static because the manager takes a plain function pointer; s_Self leads back to the test.
    // The entry is added before the body runs, so it shows the event type as the window received
    // it: "2:0" is window 2 at a mouse down, "1:8" is window 1 at a layout.
    static void RunWindowFunction(GUIWindow& window, ScriptingExceptionPtr*)
    {
        InputEvent& event = GetGUIState().GetCurrentEvent();
        s_Self->trace.push_back(std::to_string(window.id) + ":" + std::to_string(event.type));
        if (s_Self->inWindow)
            s_Self->inWindow(window, event);
    }

    ScriptingGCHandle function = 0;
    std::unique_ptr<TestGUIBehaviour> behaviour;
    // Called for every event the behaviour gets, layout included, so each lambda checks the type
    // itself.
    std::function<void(InputEvent&)> declare;
    // Optional body of the window functions, shared by all windows of the test.
    std::function<void(GUIWindow&, InputEvent&)> inWindow;
    Trace trace;

    // The one live fixture; a second one alive at the same time would take over its window calls.
    static inline GUIWindowsTest* s_Self = nullptr;
};

TEST_F(GUIWindowsTest, ADeclarationInsideAWindowFunctionIsRefused)
{
    DeclareTwoWindows();
    // Starts as ones so that the zeros checked below must come from the refused declaration.
    Rectf inner(1, 1, 1, 1);
    inWindow = [&](GUIWindow&, InputEvent& event)
    {
        if (event.type == InputEvent::kLayout)
            inner = Declare(3, Rectf(5, 5, 5, 5));
    };
    // Expected twice: windows 1 and 2 each run their function once in the layout pass, and each
    // call tries to declare window 3.
    TestLog::ExpectError("GUI Error: You called GUI.Window inside a another window's function. "
                         "Ensure to call it in a OnGUI code path.");
    TestLog::ExpectError("GUI Error: You called GUI.Window inside a another window's function. "
                         "Ensure to call it in a OnGUI code path.");
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(inner.width, 0.0f);
    EXPECT_EQ(inner.x, 0.0f);
    EXPECT_EQ(Manager()->windows.size(), 2u);
    EXPECT_EQ(Manager()->FindWindow(3), nullptr);
}

// The refused window gets back the rectangle it passed in, unlike a declaration inside a window
// function, which gets zeros. The accepted modal window is held apart from the list, hence the
// empty list.
TEST_F(GUIWindowsTest, TheSecondNewModalWindowOfAPassIsRefusedAndGetsItsRectangleBack)
{
    Rectf second;
    declare = [&](InputEvent& event)
    {
        if (event.type != InputEvent::kLayout)
            return;
        Declare(1, Rectf(0, 0, 10, 10), true);
        second = Declare(2, Rectf(20, 30, 40, 50), true);
    };
    TestLog::ExpectError("You cannot show two modal windows at once");
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(second.x, 20.0f);
    EXPECT_EQ(second.height, 50.0f);
    ASSERT_NE(Manager()->modalWindow, nullptr);
    EXPECT_EQ(Manager()->modalWindow->id, 1);
    EXPECT_TRUE(Manager()->windows.empty());
}

// Window 2 is already listed when its second declaration of the pass asks for modal. It stays in
// the list as a single entry, and window 1 keeps the modal place.
TEST_F(GUIWindowsTest, AListedWindowAskedToBeModalWhileAnotherIsStaysOrdinary)
{
    declare = [&](InputEvent& event)
    {
        if (event.type != InputEvent::kLayout)
            return;
        Declare(2, Rectf(0, 0, 10, 10));
        Declare(1, Rectf(0, 0, 10, 10), true);
        Declare(2, Rectf(0, 0, 10, 10), true);
    };
    TestLog::ExpectError(
        "Attempting to show modal windows at once; the newer windows will not be modal");
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(Manager()->modalWindow->id, 1);
    ASSERT_EQ(Manager()->windows.size(), 1u);
    EXPECT_EQ(Manager()->windows[0]->id, 2);
}

TEST_F(GUIWindowsTest, AWindowNotDeclaredByALayoutPassGoesAndTakesTheFocusWithIt)
{
    // Window 2 is declared on even values only: present at 0, left out at 1.
    int frame = 0;
    declare = [&](InputEvent& event)
    {
        if (event.type != InputEvent::kLayout)
            return;
        Declare(1, Rectf(0, 0, 100, 100));
        if (frame % 2 == 0)
            Declare(2, Rectf(200, 0, 100, 100));
    };
    // (250, 50) lies in window 2, which spans x 200 to 300, and not in window 1, which ends at
    // 100.
    Dispatch(Event(InputEvent::kMouseDown, 250, 50));
    EXPECT_EQ(Manager()->focusedWindowID, 2);
    EXPECT_NE(Manager()->FindWindow(2), nullptr);

    frame = 1;
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(Manager()->FindWindow(2), nullptr);
    EXPECT_NE(Manager()->FindWindow(1), nullptr);
    // The focus falls back to -1 instead of naming a deleted window.
    EXPECT_EQ(Manager()->focusedWindowID, -1);
}

TEST_F(GUIWindowsTest, AClickRaisesAndFocusesAWindowAndAClickOutsideClearsTheFocus)
{
    DeclareTwoWindows();
    // A key is enough to run the layout that creates the windows, and unlike a click it changes
    // neither order nor focus.
    Dispatch(Event(InputEvent::kKeyDown));
    ASSERT_EQ(Manager()->windows.size(), 2u);
    EXPECT_EQ(Manager()->windows[0]->id, 1);

    // Both hold (120, 120) only for window 2, behind window 1.
    trace.clear();
    Dispatch(Event(InputEvent::kMouseDown, 120, 120));
    EXPECT_EQ(Manager()->focusedWindowID, 2);
    EXPECT_EQ(Manager()->windows[0]->id, 2);
    // The click puts window 2 in front, and sorting then renumbers the depths from 0, which pushes
    // window 1 from 0 to 1.
    EXPECT_EQ(Manager()->windows[0]->depth, 0);
    EXPECT_EQ(Manager()->windows[1]->depth, 1);
    // The layout pass front to back, then the click to the raised window.
    EXPECT_EQ(trace, (Trace{"1:8", "2:8", "2:0"}));

    // Keys go to the focused window alone.
    trace.clear();
    Dispatch(Event(InputEvent::kKeyDown));
    // The layout now runs window 2 first, as the click raised it in the pass before.
    EXPECT_EQ(trace, (Trace{"2:8", "1:8", "2:4"}));

    trace.clear();
    // No window holds (400, 400), so the trace has the two layout entries and no mouse down.
    Dispatch(Event(InputEvent::kMouseDown, 400, 400));
    EXPECT_EQ(Manager()->focusedWindowID, -1);
    EXPECT_EQ(trace, (Trace{"2:8", "1:8"}));
}

TEST_F(GUIWindowsTest, AMovedWindowKeepsItsPositionForOneDeclaration)
{
    // The requests come from the script's pass, after its declaration.
    std::function<void()> request;
    Rectf seen;
    declare = [&](InputEvent& event)
    {
        if (event.type == InputEvent::kLayout)
            Declare(1, Rectf(10, 10, 50, 50));
        else
        {
            if (request)
                request();
            seen = GUILayoutUtility::GetWindowRect(1);
        }
    };
    // The layout has already put the window at x 10 when this runs in the key event, so the new x
    // of 70 is visible at once in the same pass.
    request = [] { GUILayoutUtility::MoveWindow(1, Rectf(70, 80, 50, 50)); };
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(seen.x, 70.0f);

    // Without a new request, the next declaration at x 10 is overridden once by the kept move; the
    // one after that takes effect again, and the window returns to 10.
    request = nullptr;
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(seen.x, 70.0f);
    EXPECT_EQ(seen.y, 80.0f);
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_EQ(seen.x, 10.0f);

    // The same rectangle is no move; an unknown window answers nothing.
    request = [] { GUILayoutUtility::MoveWindow(1, Rectf(10, 10, 50, 50)); };
    // The window is back at (10, 10, 50, 50), so this request equals its rectangle and must not
    // set the moved flag, which would make the next declaration be ignored.
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_FALSE(Manager()->FindWindow(1)->moved);
    request = [&]
    {
        GUILayoutUtility::MoveWindow(9, Rectf(1, 1, 1, 1));
        const Rectf unknown = GUILayoutUtility::GetWindowRect(9);
        EXPECT_EQ(unknown.x + unknown.y + unknown.width + unknown.height, 0.0f);
    };
    Dispatch(Event(InputEvent::kKeyDown));
    // Outside a pass the state holds no manager.
    EXPECT_EQ(GUILayoutUtility::GetWindowRect(1).width, 0.0f);
}

// Which windows' functions an event of each type reaches, and the type the
// event leaves the windows with; window 1 (0, 0, 100, 100) has the focus, the
// pointer is over window 2 alone, and optionally window 3 is modal.
struct DispatchCase
{
    // A plain integer, because one case uses a type given only by number.
    int type;
    bool modal;
    // Whether a control holds the pointer while the event is sent.
    bool hot;
    Trace reached;
    // kIgnore when the modal window keeps the event from everything behind it, else the type that
    // was sent.
    int typeAfter;
};

// Names the case in the test's name.
void PrintTo(const DispatchCase& c, std::ostream* os)
{
    *os << "type" << c.type << (c.modal ? "Modal" : "") << (c.hot ? "Hot" : "");
}

class GUIWindowDispatchTest : public GUIWindowsTest,
                              public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(GUIWindowDispatchTest, TheEventReachesItsTargetWindow)
{
    const DispatchCase& c = GetParam();
    declare = [&](InputEvent& event)
    {
        if (event.type != InputEvent::kLayout)
            return;
        Declare(1, Rectf(0, 0, 100, 100));
        Declare(2, Rectf(200, 0, 100, 100));
        if (c.modal)
            Declare(3, Rectf(400, 400, 10, 10), true);
    };
    // The first pass has no modal window in play yet: the click focuses window 1.
    Dispatch(Event(InputEvent::kMouseDown, 50, 50));
    ASSERT_EQ(Manager()->focusedWindowID, 1);

    // The passes released the windows' handles: declared again, as a pass
    // would before the event reaches them.
    GUIState& state = GetGUIState();
    // The event and the keyboard state must be in place before the declarations, which need the
    // lent window manager.
    state.MakeEventCurrent(Event(c.type, 250, 50));
    state.LendKeyboardState(GetGUIManager().GetKeyboardState());
    // Serves only to pass the lambda's type check; the state's current event stays the one under
    // test.
    InputEvent declaring = Event(InputEvent::kLayout);
    declare(declaring);
    trace.clear();
    // Only being nonzero matters here; 0 means that no control is held.
    state.idState->hotControl = c.hot ? 7 : 0;
    GUIWindowManager::DispatchEvent(state, true, !c.modal);
    const int typeAfter = state.GetCurrentEvent().type;
    state.idState->hotControl = 0;
    // Done by hand because no full pass surrounds this call; the manager then goes back with the
    // keyboard state.
    state.windowManager->ReleaseScriptReferences();
    state.ReturnKeyboardState(GetGUIManager().GetKeyboardState());
    EXPECT_EQ(trace, c.reached);
    EXPECT_EQ(typeAfter, c.typeAfter);
}

// Without a modal window, clicks, moves and the wheel go to window 2 under the pointer, while keys
// go to the focused window 1. A held control sends the release and the drag to window 1 too, but
// not the wheel. Repaint and layout run no function here, since RepaintOrLayout handles them. With
// a modal window, window 3 gets the input although the pointer at (250, 50) is outside it; keys
// keep their type afterwards, as do a release or drag while a control is held.
INSTANTIATE_TEST_SUITE_P(
    Types, GUIWindowDispatchTest,
    ::testing::Values(
        DispatchCase{InputEvent::kMouseDown, false, false, {"2:0"}, InputEvent::kMouseDown},
        DispatchCase{InputEvent::kMouseUp, false, false, {"2:1"}, InputEvent::kMouseUp},
        DispatchCase{InputEvent::kMouseUp, false, true, {"1:1"}, InputEvent::kMouseUp},
        DispatchCase{InputEvent::kMouseDrag, false, true, {"1:3"}, InputEvent::kMouseDrag},
        DispatchCase{InputEvent::kMouseMove, false, false, {"2:2"}, InputEvent::kMouseMove},
        DispatchCase{InputEvent::kScrollWheel, false, true, {"2:6"}, InputEvent::kScrollWheel},
        DispatchCase{InputEvent::kKeyDown, false, false, {"1:4"}, InputEvent::kKeyDown},
        DispatchCase{InputEvent::kKeyUp, false, false, {"1:5"}, InputEvent::kKeyUp},
        DispatchCase{13, false, false, {"1:13"}, 13},
        DispatchCase{InputEvent::kRepaint, false, false, {}, InputEvent::kRepaint},
        DispatchCase{InputEvent::kLayout, false, false, {}, InputEvent::kLayout},
        // Behind a modal window it sees everything; what it leaves of a click,
        // the wheel and an unheld pointer is ignored by the rest.
        DispatchCase{InputEvent::kMouseDown, true, false, {"3:0"}, InputEvent::kIgnore},
        DispatchCase{InputEvent::kScrollWheel, true, true, {"3:6"}, InputEvent::kIgnore},
        DispatchCase{InputEvent::kMouseUp, true, false, {"3:1"}, InputEvent::kIgnore},
        DispatchCase{InputEvent::kMouseUp, true, true, {"3:1"}, InputEvent::kMouseUp},
        DispatchCase{InputEvent::kMouseMove, true, false, {"3:2"}, InputEvent::kIgnore},
        DispatchCase{InputEvent::kMouseDrag, true, false, {"3:3"}, InputEvent::kIgnore},
        DispatchCase{InputEvent::kMouseDrag, true, true, {"3:3"}, InputEvent::kMouseDrag},
        DispatchCase{InputEvent::kKeyDown, true, false, {"3:4"}, InputEvent::kKeyDown},
        DispatchCase{InputEvent::kRepaint, true, false, {}, InputEvent::kRepaint}));

TEST_F(GUIWindowsTest, HoverIsAllowedOnlyWhereNoWindowIsUnderThePointer)
{
    DeclareTwoWindows();
    Dispatch(Event(InputEvent::kKeyDown));
    GUIState& state = GetGUIState();
    struct Case
    {
        float x, y;
        bool allowed;
    };
    // (10, 10) is in window 1 alone, (140, 140) in window 2 alone and (300, 300) in neither.
    for (const Case& c : {Case{10, 10, false}, Case{140, 140, false}, Case{300, 300, true}})
    {
        state.MakeEventCurrent(Event(InputEvent::kRepaint, c.x, c.y));
        state.LendKeyboardState(GetGUIManager().GetKeyboardState());
        // A repaint runs no window function here but still updates hoverAllowed, so the windows
        // need no new declaration although their handles were released.
        GUIWindowManager::DispatchEvent(state, true, true);
        state.ReturnKeyboardState(GetGUIManager().GetKeyboardState());
        EXPECT_EQ(state.idState->hoverAllowed != 0, c.allowed) << c.x;
    }
    state.idState->hoverAllowed = 1;
}

TEST_F(GUIWindowsTest, TheRepaintPaintsWindowsBackToFrontAndTheModalWindowLast)
{
    declare = [&](InputEvent& event)
    {
        if (event.type != InputEvent::kLayout)
            return;
        Declare(1, Rectf(0, 0, 100, 100));
        Declare(2, Rectf(50, 50, 100, 100));
        Declare(3, Rectf(400, 400, 10, 10), true);
    };
    // A modal window does not take part in the pass that first declares it, so one pass goes by
    // before the trace is cleared.
    Dispatch(Event(InputEvent::kKeyDown));
    trace.clear();
    GetGUIManager().Repaint();
    // Layout goes modal first, then front to back; painting goes the other way, so window 1 covers
    // window 2 where they overlap and the modal window covers both.
    EXPECT_EQ(trace, (Trace{"3:8", "1:8", "2:8", "2:7", "1:7", "3:7"}));
}

TEST_F(GUIWindowsTest, ScriptHandlesArePinnedAtEachDeclarationAndReleasedAfterEachPass)
{
    DeclareTwoWindows();
    bool pinnedDuringPass = false;
    inWindow = [&](GUIWindow& window, InputEvent&)
    {
        // Compares the targets, not the handles, because the window holds a handle of its own to
        // the same object.
        pinnedDuringPass = window.function != 0 && ScriptingGCHandleGetTarget(window.function) ==
                                                       ScriptingGCHandleGetTarget(function);
    };
    Dispatch(Event(InputEvent::kKeyDown));
    EXPECT_TRUE(pinnedDuringPass);
    for (GUIWindow* window : Manager()->windows)
        EXPECT_EQ(window->function, 0u) << window->id;
}
}  // namespace
