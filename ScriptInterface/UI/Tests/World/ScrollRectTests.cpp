// The scroll view moves its content by drags, the wheel and inertia, keeps it
// in the view by its movement type, and reports a normalized position.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/UI/ScrollRect.h"
#include "ScriptInterface/UI/Scrollbar.h"
#include "ScriptInterface/UI/Tests/World/DragControlFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Mathf;
using TavixEngine::Vector2;

// Drives a scroll view with hand-made pointer events and simulated frames and checks where its
// content ends up. A test builds a view with NewView, feeds it through Drag or Wheel or sets a
// velocity, lets time pass with Frames, and reads the content's anchored position. For content 300
// wide in the view of 100 that position runs from 0, left edges aligned, to -200, right edges
// aligned, and the horizontal tests take their numbers from this range. The event counters are
// static, so a test has to zero them before it counts.
class ScrollRectTest : public DragControlTest
{
protected:
    // A view 100 by 100 at the origin whose content, a child of that size,
    // starts with its lower left corner at (x, y) in the view.
    ScrollRect* NewView(float contentWidth, float contentHeight, MovementType movement,
                        float x = 0.0f, float y = 0.0f)
    {
        RectTransform* view = NewRect("View", nullptr, 100.0f, 100.0f);
        m_Content = NewRect("Content", view, contentWidth, contentHeight);
        m_Content->set_anchoredPosition(Vector2{x, y});
        auto* scroll = Add<ScrollRect>(view, "ScrollRect");
        scroll->set_content(m_Content);
        scroll->set_movementType(movement);
        return scroll;
    }
    float ContentX() { return m_Content->get_anchoredPosition().x; }
    float ContentY() { return m_Content->get_anchoredPosition().y; }
    // Presses at from, drags to to and keeps holding.
    static void Drag(ScrollRect* scroll, Vector2 from, Vector2 to)
    {
        // One pointer object serves the whole gesture and its position is rewritten after
        // OnBeginDrag. The view measures a drag from where it began, so moving the pointer any
        // earlier would make the distance zero.
        PointerEventData* pointer = Pointer(from.x, from.y);
        scroll->OnPotentialDrag(pointer);
        scroll->OnBeginDrag(pointer);
        pointer->position = to;
        scroll->OnDrag(pointer);
    }
    static void Wheel(ScrollRect* scroll, Vector2 delta)
    {
        PointerEventData* pointer = Pointer(50.0f, 50.0f);
        pointer->scrollDelta = delta;
        scroll->OnScroll(pointer);
    }

    // A horizontal scrollbar 100 by 20 at (0, -50) whose handle fills its anchors.
    Scrollbar* NewScrollbar(int32_t steps = 0)
    {
        RectTransform* track = NewRect("Track", nullptr, 100.0f, 20.0f);
        track->set_anchoredPosition(Vector2{0.0f, -50.0f});
        RectTransform* handle = NewRect("Handle", track);
        auto* bar = Add<Scrollbar>(track, "Scrollbar");
        bar->set_handleRect(handle);
        bar->set_numberOfSteps(steps);
        bar->get_onValueChanged()->AddHandler(
            TavixEngine::Events::EventAction<float>::Bind<&CountBarEvent>());
        return bar;
    }
    static void CountBarEvent(float) { ++s_BarEvents; }
    static void CountViewEvent(Vector2) { ++s_ViewEvents; }

    // Belongs to the view built last: NewView replaces it, so ContentX and ContentY cannot read an
    // earlier view.
    RectTransform* m_Content = nullptr;
    static inline int s_BarEvents = 0;
    static inline int s_ViewEvents = 0;
};

TEST_F(ScrollRectTest, StartsElasticWithInertiaAndTheDefaultRates)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    EXPECT_TRUE(scroll->get_horizontal());
    EXPECT_TRUE(scroll->get_vertical());
    EXPECT_TRUE(scroll->get_inertia());
    EXPECT_EQ(scroll->get_elasticity(), 0.1f);
    EXPECT_EQ(scroll->get_decelerationRate(), 0.135f);
    EXPECT_EQ(scroll->get_scrollSensitivity(), 1.0f);
}

TEST_F(ScrollRectTest, AnElasticDragPastTheEdgeStretchesLikeARubberBand)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    scroll->set_vertical(false);
    // The content would end 100 past the view's left edge.
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{150.0f, 50.0f});
    // The overshoot of 100 is damped against the view size of 100: 100 * 0.55 / 100 + 1 = 1.55,
    // and 100 * (1 - 1 / 1.55) is about 35.48. The stretch approaches the view size but never
    // reaches it.
    EXPECT_NEAR(ContentX(), 100.0f * (1.0f - 1.0f / 1.55f), 1e-4f);
    EXPECT_NEAR(ContentX(), 35.48f, 0.01f);
    // Inside the view a drag follows the pointer exactly.
    const float stretched = ContentX();
    // This drag starts from the stretched position, not from the edge: 35.48 - 80 = -44.52, which
    // lies between -200 and 0, so nothing is damped.
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{-30.0f, 50.0f});
    EXPECT_FLOAT_EQ(ContentX(), stretched - 80.0f);
}

TEST_F(ScrollRectTest, AfterAnElasticReleaseTheContentSpringsBackWithoutOvershoot)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    scroll->set_vertical(false);
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{150.0f, 50.0f});
    scroll->OnEndDrag(Pointer(150.0f, 50.0f));
    // No frame ran during the drag, so the view has gathered no speed from it and the reference
    // motion starts at rest.
    float expected = ContentX();
    float speed = 0.0f;
    for (int frame = 0; frame < 50; ++frame)
    {
        SCOPED_TRACE(frame);
        const float before = ContentX();
        Frames(1);
        // One critically damped step of the elasticity's smoothing time.
        expected = Mathf::SmoothDamp(expected, 0.0f, speed, 0.1f, INFINITY, 0.02f);
        EXPECT_NEAR(ContentX(), expected, 1e-3f);
        EXPECT_LE(ContentX(), before);
        EXPECT_GE(ContentX(), 0.0f);
    }
    EXPECT_NEAR(ContentX(), 0.0f, 0.01f);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheDecelerationRateAndStopsBelowOneUnit)
{
    struct Case
    {
        float velocity;
        int frames;
        float after;
    };
    // 0.135 of the speed remains after one second.
    const Case cases[] = {{1000.0f, 50, 135.0f}, {-1000.0f, 50, -135.0f}, {1.01f, 1, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity);
        ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Unrestricted);
        Frames(1);
        scroll->set_velocity(Vector2{c.velocity, 0.0f});
        const float start = ContentX();
        Frames(c.frames);
        EXPECT_NEAR(scroll->get_velocity().x, c.after, 0.05f);
        EXPECT_EQ(scroll->get_velocity().y, 0.0f);
        // At 1.01 one frame of 0.02 seconds leaves 1.01 * 0.135^0.02, about 0.97. That is below
        // one unit per second, so the speed becomes zero before it moves the content, and the
        // position stays exactly equal.
        if (c.after == 0.0f)
        {
            EXPECT_EQ(ContentX(), start);
        }
        else
        {
            // The integral of v * 0.135^t over one second: for 1000 it is 865 / 2.0025, about 432
            // units. The view adds up fifty separate steps instead, so the tolerance is two
            // percent of the speed, here 20 units.
            EXPECT_NEAR(ContentX() - start, c.velocity * (1.0f - 0.135f) / std::log(1.0f / 0.135f),
                        0.02f * std::fabs(c.velocity));
        }
        Destroy(As<TavixEngine::RectTransform>(scroll->get_transform()));
    }
}

TEST_F(ScrollRectTest, WithInertiaOffTheVelocityStopsInTheFirstFrame)
{
    // At -100 the content is 100 units from either end, so no spring acts and only the velocity
    // could move it, by about 10 units in one frame.
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic, -100.0f);
    scroll->set_inertia(false);
    scroll->set_velocity(Vector2{500.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(scroll->get_velocity().x, 0.0f);
    EXPECT_EQ(ContentX(), -100.0f);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesTheViewByDragWheelOrInertia)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Clamped);
    scroll->set_vertical(false);
    // The first drag asks for 100 and the second, starting from 0, for -450. Both are cut to the
    // nearer end of the range without any stretch.
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{150.0f, 50.0f});
    EXPECT_EQ(ContentX(), 0.0f);
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{-400.0f, 50.0f});
    EXPECT_EQ(ContentX(), -200.0f);
    scroll->OnEndDrag(Pointer(-400.0f, 50.0f));
    Wheel(scroll, Vector2{-30.0f, 0.0f});
    EXPECT_EQ(ContentX(), -200.0f);
    Wheel(scroll, Vector2{30.0f, 0.0f});
    EXPECT_EQ(ContentX(), -170.0f);
    for (float velocity : {1000.0f, -1000.0f})
    {
        scroll->set_velocity(Vector2{velocity, 0.0f});
        for (int frame = 0; frame < 50; ++frame)
        {
            Frames(1);
            ASSERT_LE(ContentX(), 1e-4f);
            ASSERT_GE(ContentX(), -200.0f - 1e-4f);
        }
    }
}

TEST_F(ScrollRectTest, AOneAxisViewTakesTheLargerWheelComponent)
{
    struct Case
    {
        bool horizontal;
        Vector2 wheel;
        float x, y;
    };
    // The wheel's y turns downwards: a positive turn moves the content down.
    const Case cases[] = {
        {true, Vector2{0.0f, 10.0f}, -110.0f, -100.0f},
        {true, Vector2{4.0f, -10.0f}, -90.0f, -100.0f},
        {true, Vector2{12.0f, -10.0f}, -88.0f, -100.0f},
        {false, Vector2{10.0f, 0.0f}, -100.0f, -90.0f},
        {false, Vector2{-4.0f, 10.0f}, -100.0f, -110.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.horizontal);
        ScrollRect* scroll = NewView(300.0f, 300.0f, MovementType::Elastic, -100.0f, -100.0f);
        scroll->set_horizontal(c.horizontal);
        scroll->set_vertical(!c.horizontal);
        // With only the horizontal axis on, a wheel of (4, -10) becomes (4, 10) once y is turned.
        // The 10 outweighs the 4 and takes over x, giving -100 + 10 = -90. For (12, -10) the x
        // part is larger and gives -88.
        Wheel(scroll, c.wheel);
        EXPECT_EQ(ContentX(), c.x);
        EXPECT_EQ(ContentY(), c.y);
        Destroy(As<TavixEngine::RectTransform>(scroll->get_transform()));
    }
}

TEST_F(ScrollRectTest, OnlyTheLeftButtonDragsButAnyButtonStopsInertia)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic, -100.0f);
    scroll->set_velocity(Vector2{300.0f, 0.0f});
    PointerEventData* right = Pointer(50.0f, 50.0f, PointerButton::Right);
    scroll->OnPotentialDrag(right);
    EXPECT_EQ(scroll->get_velocity().x, 0.0f);
    scroll->OnBeginDrag(right);
    right->position = Vector2{80.0f, 50.0f};
    scroll->OnDrag(right);
    EXPECT_EQ(ContentX(), -100.0f);
}

TEST_F(ScrollRectTest, AContentNoLargerThanTheViewReadsOneOnlyWhenItStartsBeforeTheView)
{
    struct Case
    {
        float x;
        float normalized;
    };
    // Content 50 wide hides nothing in a view of 100, so there is no scroll range to divide by.
    // Only the left edges are compared: at -20 the content starts before the view and reads 1, at
    // 0 and 20 it reads 0.
    const Case cases[] = {{20.0f, 0.0f}, {0.0f, 0.0f}, {-20.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        ScrollRect* scroll = NewView(50.0f, 100.0f, MovementType::Unrestricted, c.x);
        EXPECT_EQ(scroll->get_horizontalNormalizedPosition(), c.normalized);
        Destroy(As<TavixEngine::RectTransform>(scroll->get_transform()));
    }
}

TEST_F(ScrollRectTest, TheNormalizedPositionMovesTheContentOutsideTheDeadBandOnly)
{
    struct Case
    {
        float normalized;
        float x;
    };
    // 200 units are hidden: 0.00004 moves 0.008, inside the 0.01 band.
    const Case cases[] = {{0.00004f, 0.0f}, {0.0001f, -0.02f}, {0.5f, -100.0f}, {1.0f, -200.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.normalized);
        ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
        scroll->set_velocity(Vector2{5.0f, 7.0f});
        scroll->set_horizontalNormalizedPosition(c.normalized);
        EXPECT_NEAR(ContentX(), c.x, 1e-5f);
        // A move stops the motion on that axis only.
        EXPECT_EQ(scroll->get_velocity().x, c.x == 0.0f ? 5.0f : 0.0f);
        EXPECT_EQ(scroll->get_velocity().y, 7.0f);
        // The ignored request of 0.00004 leaves the content at 0, which reads back as 0 and would
        // miss the tolerance of 1e-6.
        if (c.x != 0.0f)
        {
            EXPECT_NEAR(scroll->get_horizontalNormalizedPosition(), c.normalized, 1e-6f);
        }
        Destroy(As<TavixEngine::RectTransform>(scroll->get_transform()));
    }
}

std::vector<Vector2> s_Reports;

void Report(Vector2 position)
{
    s_Reports.push_back(position);
}

TEST_F(ScrollRectTest, ReportsEachMoveOnceInTheNextFrame)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    s_Reports.clear();
    scroll->get_onValueChanged()->AddHandler(
        TavixEngine::Events::EventAction<Vector2>::Bind<&Report>());
    Frames(2);
    s_Reports.clear();
    scroll->set_horizontalNormalizedPosition(0.25f);
    // The setter moves the content but leaves the event to a later frame. The frames after that
    // one show that an unchanged position is not reported again.
    EXPECT_TRUE(s_Reports.empty());
    Frames(3);
    ASSERT_EQ(s_Reports.size(), 1u);
    EXPECT_NEAR(s_Reports[0].x, 0.25f, 1e-6f);
}

TEST_F(ScrollRectTest, AScrollbarFollowsTheViewAndMovesIt)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    scroll->set_vertical(false);
    Scrollbar* bar = NewScrollbar();
    scroll->set_horizontalScrollbar(bar);
    Frames(2);
    EXPECT_FLOAT_EQ(bar->get_size(), 1.0f / 3.0f);
    EXPECT_EQ(bar->get_value(), 0.0f);
    // No frame is needed in this direction: the bar's change event moves the content at once, to
    // 0.5 * -200.
    bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(ContentX(), -100.0f);
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{0.0f, 50.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.75f);
    // Past the edge the handle shrinks by the overshoot.
    Drag(scroll, Vector2{50.0f, 50.0f}, Vector2{-100.0f, 50.0f});
    // This drag asks for -250, which is 50 past the end. Damping leaves 100 * (1 - 1 / 1.275),
    // about 21.57, so the content stands at -221.57 and the bar's size becomes 78.43 / 300, about
    // 0.261.
    const float overshoot = -200.0f - ContentX();
    Frames(1, 0.0);
    EXPECT_NEAR(bar->get_size(), (100.0f - overshoot) / 300.0f, 1e-5f);
}

TEST_F(ScrollRectTest, AReplacedScrollbarNoLongerMovesTheView)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic);
    Scrollbar* first = NewScrollbar();
    Scrollbar* second = NewScrollbar();
    scroll->set_horizontalScrollbar(first);
    scroll->set_horizontalScrollbar(second);
    // Assigning the second bar has to detach the view from the first; otherwise this value would
    // move the content to -100.
    first->set_value(0.5f);
    EXPECT_EQ(ContentX(), 0.0f);
    second->set_value(0.5f);
    EXPECT_FLOAT_EQ(ContentX(), -100.0f);
    scroll->set_horizontalScrollbar(nullptr);
    second->set_value(1.0f);
    EXPECT_FLOAT_EQ(ContentX(), -100.0f);
}

TEST_F(ScrollRectTest, AViewAndItsSteppedScrollbarSettleInsteadOfDrivingEachOtherForever)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic, -60.0f);
    scroll->set_vertical(false);
    scroll->get_onValueChanged()->AddHandler(
        TavixEngine::Events::EventAction<Vector2>::Bind<&CountViewEvent>());
    // Three steps allow 0, 0.5 and 1. Content at -60 reads 60 / 200 = 0.3, which the bar rounds to
    // 0.5, and that pulls the content to -100.
    scroll->set_horizontalScrollbar(NewScrollbar(3));
    // The view at 0.3 sets the bar, whose step of 0.5 moves the view.
    Frames(3);
    EXPECT_FLOAT_EQ(ContentX(), -100.0f);
    for (float normalized : {0.25f, 0.7f, 0.123f})
    {
        SCOPED_TRACE(normalized);
        scroll->set_horizontalNormalizedPosition(normalized);
        Frames(3);
        // Counting starts after three frames left for the exchange. From here on any event would
        // mean that the view and the bar are still answering each other.
        s_BarEvents = 0;
        s_ViewEvents = 0;
        Frames(5);
        EXPECT_EQ(s_BarEvents, 0);
        EXPECT_EQ(s_ViewEvents, 0);
    }
}

TEST_F(ScrollRectTest, AFrameThatTookNoTimeLeavesEveryPositionFinite)
{
    ScrollRect* scroll = NewView(300.0f, 100.0f, MovementType::Elastic, -100.0f);
    Frames(1);
    // Held still, then moved, in frames of no time.
    PointerEventData* pointer = Pointer(50.0f, 50.0f);
    scroll->OnPotentialDrag(pointer);
    scroll->OnBeginDrag(pointer);
    // The speed of a drag is a distance divided by the frame time. With a time of zero that
    // division would give infinity or NaN, which would then spread into the position.
    Frames(1, 0.0);
    pointer->position = Vector2{60.0f, 50.0f};
    scroll->OnDrag(pointer);
    Frames(1, 0.0);
    EXPECT_TRUE(std::isfinite(scroll->get_velocity().x));
    EXPECT_TRUE(std::isfinite(scroll->get_velocity().y));
    // The pointer is now 150 right of where the drag began, so the content is asked to go from
    // -100 to 50. That is past the edge at 0, and damping holds it at about 21.57.
    pointer->position = Vector2{200.0f, 50.0f};
    scroll->OnDrag(pointer);
    scroll->OnEndDrag(pointer);
    // Past the edge and released: a frame of no time moves nothing.
    const float held = ContentX();
    Frames(1, 0.0);
    EXPECT_EQ(ContentX(), held);
    Frames(10);
    EXPECT_TRUE(std::isfinite(ContentX()));
    EXPECT_TRUE(std::isfinite(ContentY()));
    EXPECT_LT(ContentX(), held);
}
}  // namespace
