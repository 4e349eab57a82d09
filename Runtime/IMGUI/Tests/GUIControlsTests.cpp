/*
 * Sends made-up events through the GUI manager to buttons, toggles and bare ID requests, and
 * checks who uses an event, when a control fires and which ID it gets. A TestGUIBehaviour plays
 * the script: its callback runs once the manager reaches it and records IDs, fires and seen types
 * in the fixture, which the test reads after Dispatch. Some tests swap the callback for their own.
 * A mouse press makes a control hot, and the release ends that, so the order of the events
 * matters. The last test works on object states alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Tests/GUITestSupport.h"

namespace
{
class GUIControlsTest : public GUITest
{
protected:
    GUIControlsTest()
    {
        // The callback captures the fixture, which owns the behaviour and so outlives it.
        behaviour = std::make_unique<TestGUIBehaviour>("buttons", [this](InputEvent&) { OnGUI(); });
        GetGUIManager().AddGUIBehaviour(*behaviour);
    }

    // Two buttons, the second inside a group at (0, 100) of 100 x 50.
    void OnGUI()
    {
        GUIState& state = GetGUIState();
        state.enabled = enabled ? 1 : 0;
        if (GUI::DoButton(Rectf(10, 10, 50, 20), content, style))
            ++fired[0];
        // Has to follow its button directly, because the next control moves the cursor on.
        ids[0] = lastID();
        GUIClip::Push(state.GetCurrentEvent(), Rectf(0, 100, 100, 50), Vector2f(0, 0),
                      Vector2f(0, 0), false);
        // The button below has no ID yet in this pass, so this asks with the one from the pass
        // before, which works because IDs are stable. It also has to come before DoButton, which
        // may turn the event into a used one.
        seenType = state.GetCurrentEvent().GetTypeForControl(ids[1]);
        if (GUI::DoButton(Rectf(10, 10, 50, 20), content, style))
            ++fired[1];
        ids[1] = lastID();
        GUIClip::Pop(state.GetCurrentEvent());
    }
    // The entry before the cursor is the ID handed out last; at least one control must have asked
    // for an ID in this pass.
    int lastID() const { return behaviour->objectState.ids[behaviour->objectState.cursor - 1].id; }
    int Hot() const { return GetGUIState().idState->hotControl; }

    std::unique_ptr<TestGUIBehaviour> behaviour;
    GUIContent content;
    GUIStyle style;
    bool enabled = true;
    int ids[2] = {};
    int fired[2] = {};
    // The type the second button's ID was shown in the latest pass; -1 until one has run.
    int seenType = -1;
    bool toggled = false;
    int usedID = 0;
    int firstIDs[2] = {};
    int secondIDs[2] = {};
};

TEST_F(GUIControlsTest, ButtonsKeepTheirIDsAcrossEventsAndFrames)
{
    Dispatch(Event(InputEvent::kMouseMove));
    const int first = ids[0], second = ids[1];
    EXPECT_NE(first, second);
    // Far from both buttons, so the press changes nothing that could affect the IDs.
    Dispatch(Event(InputEvent::kMouseDown, 500, 500));
    EXPECT_EQ(ids[0], first);
    EXPECT_EQ(ids[1], second);
    GetGUIManager().Repaint();
    EXPECT_EQ(ids[0], first);
    EXPECT_EQ(ids[1], second);
    // Later passes found the two entries again instead of adding to the list.
    EXPECT_EQ(behaviour->objectState.ids.size(), 2u);
}

TEST_F(GUIControlsTest, AClickFiresOnlyWhenReleasedOverTheButton)
{
    struct Case
    {
        Vector2f release;
        int fired;
    };
    // The button covers x from 10 to 60 and y from 10 to 30, so (20, 20) is on it and (200, 20) is
    // not.
    for (const Case& c : {Case{Vector2f(20, 20), 1}, Case{Vector2f(200, 20), 0}})
    {
        fired[0] = 0;
        EXPECT_EQ(Dispatch(Event(InputEvent::kMouseDown, 15, 15)), InputEvent::kUsed);
        EXPECT_EQ(Hot(), ids[0]);
        // The drag is far off the button, yet the button uses it because it is hot.
        EXPECT_EQ(Dispatch(Event(InputEvent::kMouseDrag, 300, 300)), InputEvent::kUsed);
        EXPECT_EQ(Dispatch(Event(InputEvent::kMouseUp, c.release.x, c.release.y)),
                  InputEvent::kUsed);
        // The release frees the mouse whether or not the button fires.
        EXPECT_EQ(Hot(), 0);
        EXPECT_EQ(fired[0], c.fired);
        // The second case expects 0 after the first ended with 1, so the flag must not last from
        // one event to the next.
        EXPECT_EQ(GetGUIState().changed, c.fired);
    }
}

TEST_F(GUIControlsTest, ADisabledButtonNeitherTakesTheMouseNorFires)
{
    enabled = false;
    // Dispatch returns the event's type after the passes; an unchanged type means that no control
    // used it.
    EXPECT_EQ(Dispatch(Event(InputEvent::kMouseDown, 15, 15)), InputEvent::kMouseDown);
    EXPECT_EQ(Hot(), 0);
    EXPECT_EQ(Dispatch(Event(InputEvent::kMouseUp, 15, 15)), InputEvent::kMouseUp);
    EXPECT_EQ(fired[0], 0);
}

TEST_F(GUIControlsTest, AMouseDownOutsideTheGroupIsIgnoredUnlessAControlIsHot)
{
    // Outside the group, which spans (0, 100) to (100, 150). This pass also gives the second
    // button its ID.
    Dispatch(Event(InputEvent::kMouseDown, 500, 500));
    EXPECT_EQ(seenType, InputEvent::kIgnore);
    // The second button lies at (10, 110) to (60, 130) in absolute coordinates, so this press hits
    // it and makes it hot.
    Dispatch(Event(InputEvent::kMouseDown, 20, 115));
    EXPECT_EQ(seenType, InputEvent::kMouseDown);
    EXPECT_EQ(Hot(), ids[1]);
    // The hot control sees the release wherever it is.
    Dispatch(Event(InputEvent::kMouseUp, 500, 500));
    EXPECT_EQ(seenType, InputEvent::kMouseUp);
    EXPECT_EQ(Hot(), 0);
    EXPECT_EQ(fired[1], 0);
}

TEST_F(GUIControlsTest, SpaceFiresTheFocusedButtonOnce)
{
    // A pass has to run first, as ids[1] is still 0 before it.
    Dispatch(Event(InputEvent::kLayout));
    GetGUIManager().GetKeyboardState().keyboardControl = ids[1];
    EXPECT_EQ(Dispatch(Key(InputEvent::kKeyDown, ' ')), InputEvent::kUsed);
    // The button fired on the key press already, so the release is left unused and must not fire
    // it again.
    EXPECT_EQ(Dispatch(Key(InputEvent::kKeyUp, ' ')), InputEvent::kKeyUp);
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 1);
}

// The filtered types a control sees, by GUI state.
TEST_F(GUIControlsTest, EventsAreFilteredByEnabledStatePointerAndHotControl)
{
    struct Case
    {
        int type;
        bool enabled;
        bool inside;
        int hot;  // 0 none, 1 this control, 2 another
        // Whether this control also has the keyboard focus, which lets it see key events while
        // another control is hot.
        bool keyboard;
        int expected;
    };
    // The rules in order of strength, as the rows show them: a disabled GUI lets layout, repaint
    // and used events through and hides the rest, even from the hot control. With another control
    // hot, a drag outside the clip is hidden but one inside is seen, and a key press needs the
    // keyboard focus. The hot control itself sees a drag wherever the pointer is.
    const Case cases[] = {
        {InputEvent::kMouseDown, true, true, 0, false, InputEvent::kMouseDown},
        {InputEvent::kMouseDown, true, false, 0, false, InputEvent::kIgnore},
        {InputEvent::kMouseUp, true, false, 0, false, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, true, false, 0, false, InputEvent::kMouseDrag},
        {InputEvent::kKeyDown, true, false, 0, false, InputEvent::kKeyDown},
        {InputEvent::kRepaint, false, true, 0, false, InputEvent::kRepaint},
        {InputEvent::kLayout, false, true, 0, false, InputEvent::kLayout},
        {InputEvent::kUsed, false, true, 0, false, InputEvent::kUsed},
        {InputEvent::kMouseDown, false, true, 0, false, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, true, false, 1, false, InputEvent::kMouseDrag},
        {InputEvent::kMouseDrag, true, false, 2, false, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, true, true, 2, false, InputEvent::kMouseDrag},
        {InputEvent::kMouseDrag, false, true, 1, false, InputEvent::kIgnore},
        {InputEvent::kKeyDown, true, false, 2, true, InputEvent::kKeyDown},
        {InputEvent::kKeyDown, true, false, 2, false, InputEvent::kIgnore},
        {InputEvent::kScrollWheel, false, true, 1, false, InputEvent::kIgnore},
        {InputEvent::kRepaint, true, false, 2, false, InputEvent::kRepaint},
    };
    // Arbitrary but different IDs; no control is drawn here.
    const int self = 40, other = 41;
    GUIState& state = GetGUIState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.enabled << c.inside << c.hot << c.keyboard);
        // x = 5 is inside the 10 x 10 group pushed below, x = 500 outside.
        InputEvent e = Event(c.type, c.inside ? 5.0f : 500.0f, 5.0f);
        state.clipState.BeginOnGUI(e);
        state.clipState.Push(e, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        state.enabled = c.enabled ? 1 : 0;
        state.idState->hotControl = c.hot == 0 ? 0 : c.hot == 1 ? self : other;
        state.keyboardControl = c.keyboard ? self : 0;
        EXPECT_EQ(e.GetTypeForControl(self), c.expected);
        // The event is thrown away after each case, so its pointer needs no restoring and the
        // stack can simply be emptied.
        state.clipState.Clear();
    }
    // The hot control is shared state; a leftover ID would filter the events of whatever runs
    // next.
    state.idState->hotControl = 0;
}

TEST_F(GUIControlsTest, ATogglesValueFlipsWhenItFires)
{
    behaviour->onGUI = [&](InputEvent&)
    {
        const int id = GUIUtility::GetControlID(5, 0);
        // The toggle keeps no value itself: it returns the new one, which has to be passed in
        // again on the next event.
        toggled = GUI::DoToggle(Rectf(0, 0, 10, 10), id, toggled, content, style);
    };
    Dispatch(Event(InputEvent::kMouseDown, 5, 5));
    Dispatch(Event(InputEvent::kMouseUp, 5, 5));
    EXPECT_TRUE(toggled);
    Dispatch(Event(InputEvent::kMouseDown, 5, 5));
    // Released at x = 50 beside a toggle 10 wide, so it does not fire and the value stays true.
    Dispatch(Event(InputEvent::kMouseUp, 50, 5));
    EXPECT_TRUE(toggled);
}

TEST_F(GUIControlsTest, IDsOutsideAPassComeFromTheSharedCounterAndUsedEventsGetNone)
{
    // No pass is running, so there is no object list to search, and equal arguments still give two
    // different IDs.
    const int a = GUIUtility::GetControlID(1, 0);
    EXPECT_EQ(GUIUtility::GetControlID(1, 0), a + 1);
    behaviour->onGUI = [&](InputEvent& e)
    {
        e.type = InputEvent::kUsed;
        usedID = GUIUtility::GetControlID(1, 0);
    };
    Dispatch(Event(InputEvent::kMouseDown));
    // -1 marks that no ID was assigned for a used event.
    EXPECT_EQ(usedID, -1);
}

TEST_F(GUIControlsTest, ANewControlTakesAFreshIDAtTheEndAndTheOldOnesComeBackWithoutIt)
{
    int got[3] = {};
    bool insert = false;
    behaviour->onGUI = [&](InputEvent&)
    {
        int i = 0;
        // The extra control comes first and moves the other two up by one slot in got.
        if (insert)
            got[i++] = GUIUtility::GetControlID(9, 0);
        got[i++] = GUIUtility::GetControlID(1, 0);
        got[i++] = GUIUtility::GetControlID(2, 0);
    };
    Dispatch(Event(InputEvent::kLayout));
    const int one = got[0], two = got[1];
    insert = true;
    Dispatch(Event(InputEvent::kLayout));
    // The new control was asked for first but finds no entry of its own, so it gets an ID newer
    // than both others and the third place in the list.
    EXPECT_GT(got[0], two);
    EXPECT_EQ(behaviour->objectState.ids[2].id, got[0]);
    insert = false;
    Dispatch(Event(InputEvent::kLayout));
    // Without the extra control the first two entries match again, so the old IDs survive its
    // brief appearance.
    EXPECT_EQ(got[0], one);
    EXPECT_EQ(got[1], two);
}

TEST_F(GUIControlsTest, TabWithoutAKeyboardControlFocusesTheFirstAndShiftTabTheLast)
{
    TestGUIBehaviour second("second",
                            [&](InputEvent&)
                            {
                                secondIDs[0] = GUIUtility::GetControlID(3, 1);
                                GUIUtility::GetControlID(3, 2);  // passive: never focused
                                secondIDs[1] =
                                    GUIUtility::GetNextControlID(3, 4, Rectf(1, 2, 3, 4));
                            });
    behaviour->onGUI = [&](InputEvent&)
    {
        firstIDs[0] = GUIUtility::GetControlID(3, 1);
        firstIDs[1] = GUIUtility::GetControlID(3, 1);
    };
    // Added after the fixture's behaviour, which puts its controls behind those of the first
    // object in the tab order.
    GetGUIManager().AddGUIBehaviour(second);
    struct Case
    {
        int modifiers;
        // A pointer, because the IDs are written by the callbacks during Dispatch and are not
        // known when the table is built.
        int* expected;
    };
    for (const Case& c : {Case{0, &firstIDs[0]}, Case{InputEvent::kShiftModifier, &secondIDs[1]}})
    {
        // Each case has to start without a focused control, or Tab would move on from the one the
        // case before focused.
        GetGUIManager().GetKeyboardState().keyboardControl = 0;
        Dispatch(Key(InputEvent::kKeyDown, '\t', c.modifiers));
        EXPECT_EQ(KeyboardControl(), *c.expected);
    }
    // Forward from the last control of the first object goes on to the second.
    GetGUIManager().GetKeyboardState().keyboardControl = firstIDs[1];
    Dispatch(Key(InputEvent::kKeyDown, '\t'));
    EXPECT_EQ(KeyboardControl(), secondIDs[0]);
    // Index 2, since the passive control takes an entry as well, even though Tab skips it.
    const ControlIDEntry& stored = second.objectState.ids[2];
    EXPECT_EQ(stored.rect, Rectf(1, 2, 3, 4));
    // GetControlID was given no rectangle, and the entry shows this with -1 in each field.
    EXPECT_EQ(second.objectState.ids[0].rect, Rectf(-1, -1, -1, -1));
}

TEST(GUINextKeyboardControl, GoesRoundTheObjects)
{
    ObjectGUIState a, b, c;
    // Fills in what a pass would have gathered; -1 stands for no such control. Object b gets no
    // focusable control and has to be skipped.
    auto set = [](ObjectGUIState& o, int first, int last, int prev, int next, bool focus)
    {
        o.firstFocusable = first;
        o.lastFocusable = last;
        o.previousFocusable = prev;
        o.nextFocusable = next;
        o.hasKeyboardFocus = focus;
    };
    set(a, 1, 2, -1, -1, false);
    set(b, -1, -1, -1, -1, false);
    set(c, 5, 6, -1, -1, false);
    dynamic_array<ObjectGUIState*> objects(kMemTempAlloc);
    objects.push_back(&a);
    objects.push_back(&b);
    objects.push_back(&c);
    struct Case
    {
        int focused;  // index or -1
        int prev, next;
        bool forward;
        int expected;
    };
    // With the last object focused and no next control in it, Tab wraps round to a's first, 1;
    // going back from a without a previous one wraps to c's last, 6. A neighbour within the
    // focused object wins, as 5 does in the fifth case. Going back from c otherwise skips b and
    // gives a's last, 2.
    const Case cases[] = {
        {-1, -1, -1, true, 1}, {-1, -1, -1, false, 6}, {2, -1, -1, true, 1},  {0, -1, -1, false, 6},
        {2, 5, -1, false, 5},  {0, -1, 2, true, 2},    {2, -1, -1, false, 2},
    };
    for (const Case& k : cases)
    {
        // At most one object may have the focus, so the mark of the case before is removed first.
        for (ObjectGUIState* o : objects)
            o->hasKeyboardFocus = false;
        if (k.focused >= 0)
        {
            objects[size_t(k.focused)]->hasKeyboardFocus = true;
            objects[size_t(k.focused)]->previousFocusable = k.prev;
            objects[size_t(k.focused)]->nextFocusable = k.next;
        }
        EXPECT_EQ(GetNextKeyboardControl(objects, k.forward), k.expected)
            << k.focused << " " << k.forward;
        // Puts the neighbours back to none, since the objects are shared by all the cases.
        if (k.focused >= 0)
            objects[size_t(k.focused)]->previousFocusable =
                objects[size_t(k.focused)]->nextFocusable = -1;
    }
    objects.clear();
    // Without objects the answer is 0, the value that means no keyboard control.
    EXPECT_EQ(GetNextKeyboardControl(objects, true), 0);
}
}  // namespace
