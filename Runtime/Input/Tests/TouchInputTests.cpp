// The touch pool over hand-made platform events: per-frame snapshots, slots,
// the emulated mouse and the acceleration list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Indexed by the phase value, so the order has to follow the numeric order of the kTouch
// constants; a phase outside 0 to 4 would read past the table.
const char* const kPhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};

// A touch as one line: "finger phase (x,y) d(dx,dy)".
std::string Describe(const TouchInfo& t)
{
    // With %g whole numbers print without a decimal point, which is why the expected lines say 30
    // and not 30.000000.
    char text[128];
    std::snprintf(text, sizeof(text), "%d %s (%g,%g) d(%g,%g)", t.fingerId, kPhaseNames[t.phase],
                  t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y);
    return text;
}

// Drives the pool through its public functions. The pool is static and outlives a test, so
// construction and destruction both clear the touches and the GUI queue. The destructor also nulls
// the rendering view, because the pool keeps a raw pointer to m_View, which dies with the fixture.
class TouchPool : public ::testing::Test
{
protected:
    TouchPool()
    {
        SetTouchScreenSize(640, 960);
        SetTouchRenderingView(&m_View);
        ResetTouches();
        GetGUIEventManager().ClearEvents();
    }
    ~TouchPool() override
    {
        ShutdownTouchInput();
        SetTouchRenderingView(nullptr);
        GetGUIEventManager().ClearEvents();
    }

    // One platform event for touch id; the other live touches are listed as
    // stationary. Ended and canceled touches leave the live list.
    void Touch(uint64_t id, int phase, float x, float y, const TouchView* view = nullptr)
    {
        // Events lie 0.01 apart, and the expected deltaTime values follow from that.
        m_Time += 0.01;
        auto live = std::find_if(m_Live.begin(), m_Live.end(),
                                 [&](const PlatformTouch& t) { return t.id == id; });
        if (live == m_Live.end())
        {
            m_Live.push_back(
                {id, view != nullptr ? view : &m_View, {x, y}, {x, y}, m_Time, 1, phase});
            live = m_Live.end() - 1;
        }
        // For a touch just added, location is already (x, y), so its first event carries no
        // movement. Later events get the point of the event before.
        live->previousLocation = live->location;
        live->location = Vector2f(x, y);
        live->timestamp = m_Time;
        live->phase = phase;
        // Copied before the erase below, which invalidates live.
        const PlatformTouch changed = *live;
        if (phase == kTouchEnded || phase == kTouchCanceled)
            m_Live.erase(live);
        // A touch that ends is in the changed list but no longer in the live one, so the stale
        // check must pass over finished records or it would report every normal lift.
        UpdateTouchesFromEvent(&changed, 1, m_Live.data(), m_Live.size());
        for (PlatformTouch& t : m_Live)
            t.phase = kTouchStationary;
    }
    // Drops a touch without an event (the platform lost it).
    void Lose(uint64_t id)
    {
        m_Live.erase(std::remove_if(m_Live.begin(), m_Live.end(),
                                    [&](const PlatformTouch& t) { return t.id == id; }),
                     m_Live.end());
    }

    // Advances the frame and answers what scripts see in it.
    std::vector<std::string> Frame()
    {
        AdvanceTouchFrame();
        std::vector<std::string> touches;
        TouchInfo touch;
        for (int i = 0; i < GetActiveTouchCount(); ++i)
        {
            EXPECT_TRUE(GetActiveTouch(i, touch));
            touches.push_back(Describe(touch));
        }
        // One index past the last touch must be refused in every frame, an empty one included.
        EXPECT_FALSE(GetActiveTouch(GetActiveTouchCount(), touch));
        return touches;
    }

    using Lines = std::vector<std::string>;
    // 320 x 480 points on a 640 x 960 screen: two pixels a point, y flipped.
    TouchView m_View = {{0.0f, 0.0f}, {320.0f, 480.0f}};
    // Stands for the platform's full list of touches on the screen. Lose edits it without telling
    // the pool, which can notice only at the next Touch call.
    std::vector<PlatformTouch> m_Live;
    double m_Time = 1.0;
};

// Points become pixels at two to one: x 15 gives 30, and y 20 gives 960 * (1 - 20/480) = 920. The
// move adds 10 to the delta but leaves the phase at began, and the end waits in pendingPhase until
// the next frame.
TEST_F(TouchPool, ATouchThatBeginsAndEndsInOneFrameShowsBeganThenEnded)
{
    Touch(1, kTouchBegan, 10, 20);
    Touch(1, kTouchMoved, 15, 20);
    Touch(1, kTouchEnded, 15, 20);
    EXPECT_EQ(Frame(), Lines{"0 began (30,920) d(10,0)"});
    EXPECT_EQ(Frame(), Lines{"0 ended (30,920) d(0,0)"});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(TouchPool, MovesSumOverTheFrameAndAQuietFrameIsStationary)
{
    Touch(1, kTouchBegan, 0, 0);
    EXPECT_EQ(Frame(), Lines{"0 began (0,960) d(0,0)"});
    // The two moves add 20 and 20 in x, and 0 and -20 in y, since y grows upwards on the screen
    // while it grows downwards in the view.
    Touch(1, kTouchMoved, 10, 0);
    Touch(1, kTouchMoved, 20, 10);
    EXPECT_EQ(Frame(), Lines{"0 moved (40,940) d(40,-20)"});
    TouchInfo moved;
    ASSERT_TRUE(GetActiveTouch(0, moved));
    // The touch began at 1.01 and moved at 1.02 and 1.03, so the two gaps add up to 0.02.
    EXPECT_NEAR(moved.deltaTime, 0.02f, 1e-5f);
    EXPECT_EQ(Frame(), Lines{"0 stationary (40,940) d(0,0)"});
    TouchInfo quiet;
    ASSERT_TRUE(GetActiveTouch(0, quiet));
    // AdvanceTouchFrame zeroes only the position delta of a quiet touch; its time delta stays from
    // the last event.
    EXPECT_FLOAT_EQ(quiet.deltaTime, moved.deltaTime);
    Touch(1, kTouchEnded, 20, 10);
    EXPECT_EQ(Frame(), Lines{"0 ended (40,940) d(0,0)"});
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(TouchPool, ALiftedSlotIsFreedAtTheNextEventBatchAndReused)
{
    Touch(1, kTouchBegan, 0, 0);
    Touch(2, kTouchBegan, 100, 0);
    EXPECT_EQ(Frame(), (Lines{"0 began (0,960) d(0,0)", "1 began (200,960) d(0,0)"}));
    Touch(1, kTouchEnded, 0, 0);
    // Slot 0 still holds the ended touch in its ended frame: a new touch goes to 2.
    Touch(3, kTouchBegan, 50, 0);
    EXPECT_EQ(Frame(), (Lines{"0 ended (0,960) d(0,0)", "1 stationary (200,960) d(0,0)",
                              "2 began (100,960) d(0,0)"}));
    // The ended touch was stamped in the frame before, so FreeFinishedSlots releases slot 0 at the
    // start of this batch and the search from the lowest slot finds it first.
    Touch(4, kTouchBegan, 10, 10);
    EXPECT_EQ(Frame(), (Lines{"0 began (20,940) d(0,0)", "1 stationary (200,960) d(0,0)",
                              "2 stationary (100,960) d(0,0)"}));
}

TEST_F(TouchPool, TheTouchPastTheLastSlotIsLeftOut)
{
    // Ids start at 1 because a touch value of 0 marks a free slot.
    for (uint64_t id = 1; id <= kMaxTouches; ++id)
        Touch(id, kTouchBegan, float(id), 0);
    TestLog::ExpectError("Out of free touches!");
    Touch(kMaxTouches + 1, kTouchBegan, 0, 0);
    const Lines first = Frame();
    ASSERT_EQ(first.size(), size_t(kMaxTouches));
    EXPECT_EQ(first.back(), "127 began (256,960) d(0,0)");
    // The others go on; once one ends, the late touch finds its slot.
    Touch(kMaxTouches, kTouchEnded, 128, 0);
    // Closes the frame in which the last slot ended. Without this call the slot would still count
    // as in use and the late touch would be refused again.
    Frame();
    // The late touch never had its began recorded, so it enters with the phase of this event,
    // moved. Its delta runs from (0,0) to (1,1) in points, which is (2,-2) in pixels.
    Touch(kMaxTouches + 1, kTouchMoved, 1, 1);
    const Lines later = Frame();
    ASSERT_EQ(later.size(), size_t(kMaxTouches));
    EXPECT_EQ(later.back(), "127 moved (2,958) d(2,-2)");
}

// MarkStaleTouches changes the phase but not the record's frame stamp. The cancel is therefore
// seen only if the touch already had an event in the frame being closed.
TEST_F(TouchPool, AStaleTouchIsCanceledVisiblyOnlyInItsOwnFrame)
{
    Touch(1, kTouchBegan, 0, 0);
    Touch(2, kTouchBegan, 10, 0);
    EXPECT_EQ(Frame().size(), 2u);
    // Touch 1 was last updated a frame ago: canceled unseen.
    Lose(1);
    TestLog::ExpectError("Stale touch detected!");
    Touch(2, kTouchMoved, 20, 0);
    EXPECT_EQ(Frame(), Lines{"1 moved (40,960) d(20,0)"});
    // Touch 2 moved in this frame: its cancel shows.
    Touch(3, kTouchBegan, 0, 0);
    Touch(2, kTouchMoved, 30, 0);
    Lose(2);
    TestLog::ExpectError("Stale touch detected!");
    Touch(3, kTouchMoved, 5, 0);
    EXPECT_EQ(Frame(), (Lines{"0 began (10,960) d(10,0)", "1 canceled (60,960) d(20,0)"}));
}

// Mode 0 drops a view's touches before they get a slot, so the toolbar touch uses up no finger id.
// Mode 1 measures a touch against the rendering view: y 25 of 480 gives 910. With both settings
// cleared, the banner's own 160 x 50 size applies, and (80,25) is its centre, (320,480) on the
// screen.
TEST_F(TouchPool, IgnoredViewsAndViewsLocatedInTheRenderingView)
{
    TouchView toolbar = {{0.0f, 440.0f}, {320.0f, 40.0f}};
    TouchView banner = {{0.0f, 0.0f}, {160.0f, 50.0f}};
    SetViewTouchProcessing(&toolbar, 0);
    SetViewTouchProcessing(&banner, 1);
    Touch(1, kTouchBegan, 10, 450, &toolbar);
    Touch(2, kTouchBegan, 80, 25, &banner);
    // Banner touch: in the rendering view's space, not the banner's.
    EXPECT_EQ(Frame(), Lines{"0 began (160,910) d(0,0)"});
    ClearViewTouchProcessing(&toolbar);
    ClearViewTouchProcessing(&banner);
    Touch(3, kTouchBegan, 80, 25, &banner);
    EXPECT_EQ(Frame(), (Lines{"0 stationary (160,910) d(0,0)", "1 began (320,480) d(0,0)"}));
}

TEST_F(TouchPool, ViewPointsMapOntoTheScreen)
{
    // The top left corner, the bottom right corner, and a point halfway across and a quarter down:
    // 640 * 0.5 = 320 and 960 * 0.75 = 720.
    const struct
    {
        Vector2f point;
        Vector2f screen;
    } cases[] = {{{0, 0}, {0, 960}}, {{320, 480}, {640, 0}}, {{160, 120}, {320, 720}}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvertViewPointToScreen(m_View, c.point), c.screen);
    // A view without area must give the origin instead of a division by zero.
    const TouchView empty = {{0, 0}, {0, 0}};
    EXPECT_EQ(ConvertViewPointToScreen(empty, Vector2f(5, 5)), Vector2f(0, 0));
    EXPECT_FALSE(IsMousePresent());
}

// Adds an InputManager to the fixture. EmulateMouseFromTouches returns at once without one, so the
// button, position and GUI event checks depend on it.
class EmulatedMouse : public TouchPool
{
protected:
    // Drains the queue as well as describing it, so each call lists only the events sent since the
    // call before.
    std::vector<std::string> GUIEvents()
    {
        std::vector<std::string> events;
        const GUIEventManager& queue = GetGUIEventManager();
        for (size_t i = 0; i < queue.GetEventCount(); ++i)
        {
            const InputEvent& e = queue.GetEvent(i);
            char text[96];
            std::snprintf(text, sizeof(text), "type %d button %d at (%g,%g)", e.type, e.button,
                          e.mousePosition.x, e.mousePosition.y);
            events.push_back(text);
        }
        GetGUIEventManager().ClearEvents();
        return events;
    }
    bool Held(int button) const { return m_Input->GetKey(kMouseButtonKeyCode + button); }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

// The touches sit at (20,940) and (60,940), so the mouse goes to their mean, (40,940), which is y
// 20 in the GUI's top-down space. The move comes first and as type 2, because no button had been
// reported down when it was built.
TEST_F(EmulatedMouse, TwoTouchesHoldButtonsZeroAndOneUntilBothLift)
{
    Touch(1, kTouchBegan, 10, 10);
    Touch(2, kTouchBegan, 30, 10);
    Frame();
    EXPECT_TRUE(Held(0));
    EXPECT_TRUE(Held(1));
    EXPECT_FALSE(Held(2));
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(40, 940));
    EXPECT_EQ(GUIEvents(), (Lines{"type 2 button 0 at (40,20)", "type 0 button 0 at (40,20)",
                                  "type 0 button 1 at (40,20)"}));
    // Steps the manager itself, which AdvanceTouchFrame does not do.
    m_Input->NextFrame();
    Touch(1, kTouchEnded, 10, 10);
    Touch(2, kTouchEnded, 30, 10);
    Frame();  // both show ended: no live touch
    EXPECT_FALSE(Held(0));
    EXPECT_FALSE(Held(1));
    EXPECT_TRUE(m_Input->GetKeyUp(kMouseButtonKeyCode));
    // The largest float, as %g prints it with six digits. This event keeps the default button 0,
    // even when it follows the release of button 1.
    const std::string away = "type 1 button 0 at (3.40282e+38,3.40282e+38)";
    EXPECT_EQ(GUIEvents(),
              (Lines{"type 1 button 0 at (40,20)", away, "type 1 button 1 at (40,20)", away}));
}

// The button was reported down in the frame before, so the movement goes out as type 3, a drag,
// and not as type 2.
TEST_F(EmulatedMouse, ADragOfOneTouchMovesTheMouseWithButtonZeroHeld)
{
    Touch(1, kTouchBegan, 10, 10);
    Frame();
    // Throws away the events of the press, so that the next check sees the drag alone.
    GUIEvents();
    Touch(1, kTouchMoved, 20, 10);
    Frame();
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(20, 0));
    EXPECT_EQ(GUIEvents(), Lines{"type 3 button 0 at (40,20)"});
    m_Input->SetSimulateMouseWithTouches(false);
    Touch(1, kTouchEnded, 20, 10);
    Frame();
    EXPECT_TRUE(Held(0));  // key states are left alone when not simulating
}

// Runs without the fixture, so it resets the shared state itself at both ends.
TEST(AccelerationEvents, TheFirstHasNoDeltaAndTheListHoldsOneFramesWorth)
{
    ResetTouches();
    AddAccelerationEvent(1, 2, 3, 10.0);
    AddAccelerationEvent(4, 5, 6, 10.25);
    std::vector<AccelerationEvent> events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].deltaTime, 0.0f);
    EXPECT_EQ(events[1].deltaTime, 0.25f);
    // Brings the total to one more than the limit. The last event is not stored, yet
    // GetLastAcceleration must still report it.
    for (int i = 2; i < kMaxAccelerationEventsPerFrame + 1; ++i)
        AddAccelerationEvent(float(i), 0, 0, 11.0 + i);
    EXPECT_EQ(GetAccelerationEvents().size(), size_t(kMaxAccelerationEventsPerFrame));
    float x = 0, y = 0, z = 0;
    GetLastAcceleration(x, y, z);
    EXPECT_EQ(x, float(kMaxAccelerationEventsPerFrame));
    // The next frame's first event starts a new list.
    AdvanceTouchFrame();
    // It is this call that empties the old list; AdvanceTouchFrame only moves the frame counter
    // on.
    AddAccelerationEvent(7, 8, 9, 200.0);
    events = GetAccelerationEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 7.0f);
    ResetTouches();
}
}  // namespace
