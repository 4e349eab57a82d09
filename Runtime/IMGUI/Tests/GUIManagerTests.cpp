/*
 * Feeds hand-made events to the GUI manager and checks which behaviours it calls, in which order
 * and with which event type. The fixture registers behaviours whose callbacks append "name:type"
 * to one shared trace; the tests compare that trace, the returned event type, the keyboard focus
 * and the mouse-used flag. The types appear as integers: 8 is layout, 7 repaint, 4 key down, 0
 * mouse down and 1 mouse up. A layout pass over the behaviours comes before the pass of the event
 * itself, so one key press with one behaviour gives "a:8", "a:4".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/Tests/GUITestSupport.h"

namespace
{
using Names = std::vector<std::string>;

class GUIManagerTest : public GUITest
{
protected:
    // Each behaviour adds "name:type" to the trace at every pass.
    TestGUIBehaviour& Add(const std::string& name, std::function<void(InputEvent&)> onGUI = {})
    {
        // The name and the callback are captured by value because the behaviour runs them long
        // after Add has returned.
        behaviours.push_back(std::make_unique<TestGUIBehaviour>(
            name,
            [this, name, onGUI](InputEvent& event)
            {
                // Written before onGUI runs, so the trace holds the type the behaviour was given,
                // even when onGUI then marks the event as used.
                trace.push_back(name + ":" + std::to_string(event.type));
                if (onGUI)
                    onGUI(event);
            }));
        // The manager gets a reference while the vector keeps ownership. Holding the behaviours
        // through unique_ptr keeps their addresses fixed when the vector grows, so references
        // returned by earlier calls stay valid.
        GetGUIManager().AddGUIBehaviour(*behaviours.back());
        return *behaviours.back();
    }

    // In order of the Add calls, whatever the manager does with its own list: behaviours[1] is the
    // second one added.
    std::vector<std::unique_ptr<TestGUIBehaviour>> behaviours;
    Names trace;
};

void Use(InputEvent& event)
{
    event.type = InputEvent::kUsed;
}

TEST_F(GUIManagerTest, WithoutBehavioursTheEventIsUntouchedAndTheMouseUnused)
{
    TestGUIBehaviour& clicker = Add("a",
                                    [](InputEvent& e)
                                    {
                                        if (e.type == InputEvent::kMouseDown)
                                            Use(e);
                                    });
    EXPECT_EQ(Dispatch(Event(InputEvent::kMouseDown)), InputEvent::kUsed);
    ASSERT_TRUE(GetGUIManager().GetMouseUsed());

    // The first press left the mouse-used flag set, so the second one must clear it although no
    // behaviour is left to call.
    clicker.Unlink();
    EXPECT_EQ(Dispatch(Event(InputEvent::kMouseDown)), InputEvent::kMouseDown);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIManagerTest, BehavioursRunInListOrderAndRepaintBackToFront)
{
    Add("a");
    TestGUIBehaviour& b = Add("b");
    Add("c");
    GetGUIManager().AddGUIBehaviour(b);  // moves to the end

    Dispatch(Key(InputEvent::kKeyDown, 'x'));
    EXPECT_EQ(trace, (Names{"a:8", "c:8", "b:8", "a:4", "c:4", "b:4"}));

    trace.clear();
    GetGUIManager().Repaint();
    // The layout pass keeps the list order a, c, b; the repaint pass alone runs backwards, so the
    // first behaviour in the list is painted last, over the others.
    EXPECT_EQ(trace, (Names{"a:8", "c:8", "b:8", "b:7", "c:7", "a:7"}));
}

TEST_F(GUIManagerTest, TheFrontToBackWalkStopsAtTheFirstUse)
{
    Add("a");
    Add("b",
        [](InputEvent& e)
        {
            if (e.type == InputEvent::kKeyDown)
                Use(e);
        });
    Add("c");
    EXPECT_EQ(Dispatch(Key(InputEvent::kKeyDown, 'x')), InputEvent::kUsed);
    // b uses the key press but not the layout event, so the layout pass still reaches c and only
    // "c:4" is missing.
    EXPECT_EQ(trace, (Names{"a:8", "b:8", "c:8", "a:4", "b:4"}));
}

TEST_F(GUIManagerTest, AMouseDownNobodyUsesDropsKeyboardFocus)
{
    struct Case
    {
        bool used;
        int keyboardControl;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 5}})
    {
        SCOPED_TRACE(c.used);
        trace.clear();
        behaviours.clear();
        Add("a",
            [&](InputEvent& e)
            {
                if (c.used && e.type == InputEvent::kMouseDown)
                    Use(e);
            });
        // Set again for each case, because the unused press resets the focus to 0 while the used
        // one leaves it at 5.
        GetGUIManager().GetKeyboardState().keyboardControl = 5;
        Dispatch(Event(InputEvent::kMouseDown));
        EXPECT_EQ(KeyboardControl(), c.keyboardControl);
        EXPECT_EQ(GetGUIManager().GetMouseUsed(), c.used);
    }
}

TEST_F(GUIManagerTest, TabMovesFocusUnlessUsedAndShiftTabMovesBack)
{
    int ids[3] = {};
    bool useTab = false;
    Add("a",
        [&](InputEvent& e)
        {
            // The three calls pass the same arguments, so the controls are told apart by call
            // order alone. They are requested on every pass, and the test relies on getting the
            // same ids from one event to the next.
            for (int& id : ids)
                id = GUIUtility::GetControlID(7, 1);
            if (useTab && e.type == InputEvent::kKeyDown)
                Use(e);
        });
    // Fills ids before the focus is set from it; without this pass ids[1] would still be 0.
    Dispatch(Event(InputEvent::kLayout));
    GetGUIManager().GetKeyboardState().keyboardControl = ids[1];

    struct Case
    {
        int modifiers;
        bool used;
        int expected;
    };
    // The cases build on each other: the focus starts at ids[1], stays there when the tab is used,
    // moves on to ids[2], then back to ids[1]. The last case also leaves useTab false, which the
    // back-tab after the loop needs in order to reach ids[0].
    for (const Case& c : {Case{0, true, ids[1]}, Case{0, false, ids[2]},
                          Case{InputEvent::kShiftModifier, false, ids[1]}})
    {
        useTab = c.used;
        Dispatch(Key(InputEvent::kKeyDown, '\t', c.modifiers));
        EXPECT_EQ(KeyboardControl(), c.expected) << c.modifiers << " " << c.used;
    }
    // The back-tab character moves backwards with Shift too.
    Dispatch(Key(InputEvent::kKeyDown, 25, InputEvent::kShiftModifier));
    EXPECT_EQ(KeyboardControl(), ids[0]);
}

TEST_F(GUIManagerTest, OnlyUsedEventsLeaveTheQueueAndMovesNeverReachAPass)
{
    Add("a",
        [](InputEvent& e)
        {
            if (e.type == InputEvent::kMouseDown || e.type == InputEvent::kMouseUp)
                Use(e);
        });
    GUIEventManager& queue = GetGUIEventManager();
    InputEvent move = Event(InputEvent::kMouseMove, 1, 1);
    InputEvent keyX = Key(InputEvent::kKeyDown, 'x');
    InputEvent keyY = Key(InputEvent::kKeyDown, 'y');
    for (const InputEvent& e :
         {Event(InputEvent::kMouseDown, 2, 2), move, keyX, Event(InputEvent::kMouseUp, 3, 3), keyY})
        queue.QueueEvent(e);

    GetGUIManager().ProcessQueuedEvents();

    // Four of the five queued events give a layout and a pass of their own; the mouse move, queued
    // second, leaves no entry.
    EXPECT_EQ(trace, (Names{"a:8", "a:0", "a:8", "a:4", "a:8", "a:1", "a:8", "a:4"}));
    // The press and the release were used and are gone. The move and the two keys stay, in the
    // order they were queued.
    ASSERT_EQ(queue.GetEventCount(), 3u);
    EXPECT_EQ(queue.GetEvent(0).type, InputEvent::kMouseMove);
    EXPECT_EQ(queue.GetEvent(1).character, 'x');
    EXPECT_EQ(queue.GetEvent(2).character, 'y');
    EXPECT_EQ(GetGUIManager().GetLastEvent().character, 'y');
}

TEST_F(GUIManagerTest, ABehaviourLeavingDuringItsPassDoesNotBreakTheWalk)
{
    Add("a");
    // b unlinks itself in the layout pass already, yet "b:4" follows: unlinking does not end its
    // calls for the current event. The next event no longer reaches it.
    Add("b", [this](InputEvent&) { behaviours[1]->Unlink(); });
    Add("c");
    Dispatch(Key(InputEvent::kKeyDown, 'x'));
    EXPECT_EQ(trace, (Names{"a:8", "b:8", "c:8", "a:4", "b:4", "c:4"}));
    trace.clear();
    Dispatch(Key(InputEvent::kKeyDown, 'x'));
    EXPECT_EQ(trace, (Names{"a:8", "c:8", "a:4", "c:4"}));
}

// An event handed to the manager from inside a GUI pass is left alone: the
// outer event keeps its current record, its sorted list and its entries, so
// a behaviour destroyed later in it is called no more.
TEST_F(GUIManagerTest, AnEventFromInsideAPassIsLeftAndTheOuterEventGoesOn)
{
    int innerType = -1;
    Add("a",
        [&](InputEvent& event)
        {
            // The nested calls are made in the key pass alone; in the layout pass the callback
            // does nothing.
            if (event.type != InputEvent::kKeyDown)
                return;
            GetGUIManager().Repaint();
            InputEvent inner = Key(InputEvent::kKeyDown, 'y');
            GetGUIManager().DoGUIEvent(inner, true);
            // Starts at -1, so finding kKeyDown here proves both that this code ran and that the
            // inner event came back unchanged.
            innerType = inner.type;
        });
    Add("b",
        [this](InputEvent& event)
        {
            // Unlike unlinking, this removal takes effect within the running event: c had its
            // layout call but gets no "c:4".
            if (event.type == InputEvent::kKeyDown)
                GetGUIManager().RemoveGUIBehaviour(*behaviours[2], nullptr);
        });
    Add("c");
    GetGUIManager().GetKeyboardState().keyboardControl = 7;
    EXPECT_EQ(Dispatch(Key(InputEvent::kKeyDown, 'x')), InputEvent::kKeyDown);
    EXPECT_EQ(innerType, InputEvent::kKeyDown);
    EXPECT_EQ(trace, (Names{"a:8", "b:8", "c:8", "a:4", "b:4"}));
    EXPECT_EQ(behaviours[1]->seen.back().character, 'x');
    EXPECT_EQ(KeyboardControl(), 7);
    trace.clear();
    GetGUIManager().Repaint();
    EXPECT_EQ(trace, (Names{"a:8", "b:8", "b:7", "a:7"}));
}

TEST_F(GUIManagerTest, AFrameWithoutEventsRepaintsTheNewestEventOfAnEarlierFrame)
{
    TestGUIBehaviour& a = Add("a");
    InputEvent down = Event(InputEvent::kMouseDown, 5, 6);
    down.modifiers = InputEvent::kShiftModifier;
    GetGUIEventManager().QueueEvent(Event(InputEvent::kMouseUp, 1, 1));
    GetGUIEventManager().QueueEvent(down);
    GetGUIManager().ProcessQueuedEvents();
    GetGUIEventManager().ClearEvents();

    // Drops what the first frame recorded, so the two entries expected below also show that
    // processing an empty queue calls no behaviour.
    a.seen.clear();
    GetGUIManager().ProcessQueuedEvents();
    GetGUIManager().Repaint();
    ASSERT_EQ(a.seen.size(), 2u);  // layout, then repaint
    const InputEvent& repaint = a.seen[1];
    EXPECT_EQ(repaint.type, InputEvent::kRepaint);
    EXPECT_EQ(repaint.mousePosition, Vector2f(5, 6));
    EXPECT_EQ(repaint.modifiers, InputEvent::kShiftModifier);
}

TEST_F(GUIManagerTest, TheRepaintRecomputesMouseUsedFromNothing)
{
    bool setIt = true;
    Add("a",
        [&](InputEvent& e)
        {
            if (e.type == InputEvent::kMouseDown)
                Use(e);
            // The flag survives the first repaint because this line sets it during the pass. With
            // setIt false nothing does, and the value left by the press must not carry over.
            if (e.type == InputEvent::kRepaint && setIt)
                GetGUIState().mouseUsed = 1;
        });
    Dispatch(Event(InputEvent::kMouseDown));
    ASSERT_TRUE(GetGUIManager().GetMouseUsed());
    GetGUIManager().Repaint();
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    setIt = false;
    GetGUIManager().Repaint();
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
}

TEST_F(GUIManagerTest, TheFrameHooksRunTheEventPassAndTheRepaint)
{
    Add("a");
    GetGUIEventManager().QueueEvent(Key(InputEvent::kKeyDown, 'x'));
    ASSERT_NE(GetFrameStep(FrameStep::GUIProcessQueuedEvents), nullptr);
    // Runs the event pass through the registered frame step, as the player loop would, instead of
    // calling the manager directly.
    GetFrameStep(FrameStep::GUIProcessQueuedEvents)();
    RenderImmediateModeGUI();
    EXPECT_EQ(trace, (Names{"a:8", "a:4", "a:8", "a:7"}));
    GUIManager::Destroy();
    EXPECT_EQ(GetFrameStep(FrameStep::GUIProcessQueuedEvents), nullptr);
    EXPECT_EQ(GetFrameStep(FrameStep::ImmediateModeGUIRepaint), nullptr);
}
}  // namespace
