// The scrollbar's stepped value, its handle along four directions, dragging,
// paging while the pointer is held on the track, and moves.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Scrollbar.h"
#include "ScriptInterface/UI/Tests/World/DragControlFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Vector2;

// Checks how a scrollbar turns its stored value into a stepped one, into handle anchors and into
// change events, and how dragging, holding and moves alter it. NewScrollbar builds a track with a
// handle and records raised values, which TakeValues hands over and clears, so a test calls it
// once before the part it measures. With the default size of 0.2 the handle is 20 long and can
// travel 80 of the track's 100, and the drag and paging numbers follow from that.
class ScrollbarTest : public DragControlTest
{
protected:
    // A track 100 by 20 at the origin whose handle, centred on its pivot,
    // fills the anchors the scrollbar gives it.
    Scrollbar* NewScrollbar(Direction direction = Direction::LeftToRight, float value = 0.0f,
                            float size = 0.2f)
    {
        RectTransform* track = NewRect("Track", nullptr, 100.0f, 20.0f);
        m_Handle = NewRect("Handle", track);
        m_Handle->set_pivot(Vector2{0.5f, 0.5f});
        auto* bar = Add<Scrollbar>(track, "Scrollbar");
        bar->set_direction(direction);
        bar->set_size(size);
        bar->set_value(value);
        bar->set_handleRect(m_Handle);
        // The handler is attached after the direction, size, value and handle are set, so these
        // changes are not among the recorded values.
        bar->get_onValueChanged()->AddHandler(
            TavixEngine::Events::EventAction<float>::Bind<&RecordValue>());
        return bar;
    }

    RectTransform* m_Handle = nullptr;
};

TEST_F(ScrollbarTest, StepsRoundTheStoredValueHalvesAwayFromZero)
{
    struct Case
    {
        int32_t steps;
        float stored, value, stepSize;
    };
    // With more than one step the value is round(stored * (steps - 1)) / (steps - 1): for 3 steps
    // 0.7 * 2 = 1.4 rounds to 1 and reads 0.5. With 0 or 1 steps it is read as stored, and the
    // step size falls back to 0.1.
    const Case cases[] = {
        {3, 0.7f, 0.5f, 0.5f},
        {3, 0.75f, 1.0f, 0.5f},
        {3, 0.2f, 0.0f, 0.5f},
        {5, 0.3f, 0.25f, 0.25f},
        {1, 0.7f, 0.7f, 0.1f},
        {0, 0.33f, 0.33f, 0.1f},
        // 0.625 x 4 = 2.5 exactly: away from zero gives 3, not the even 2.
        {5, 0.625f, 0.75f, 0.25f},
    };
    Scrollbar* bar = NewScrollbar();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The fields are written directly, so the getters' rounding is tested without the clamping
        // and events of the setters.
        bar->m_NumberOfSteps = c.steps;
        bar->m_Value = c.stored;
        EXPECT_FLOAT_EQ(bar->get_value(), c.value);
        EXPECT_FLOAT_EQ(bar->get_stepSize(), c.stepSize);
    }
}

TEST_F(ScrollbarTest, StartsAtOneWithAFifthSizedHandleAndNoSteps)
{
    RectTransform* track = NewRect("Track", nullptr, 100.0f, 20.0f);
    auto* bar = Add<Scrollbar>(track, "Scrollbar");
    EXPECT_EQ(bar->get_value(), 1.0f);
    EXPECT_EQ(bar->get_size(), 0.2f);
    EXPECT_EQ(bar->get_numberOfSteps(), 0);
    EXPECT_EQ(bar->get_direction(), Direction::LeftToRight);
}

TEST_F(ScrollbarTest, AChangeThatKeepsTheSteppedValueAsStoredRaisesNothing)
{
    Scrollbar* bar = NewScrollbar(Direction::LeftToRight, 0.5f);
    bar->set_numberOfSteps(3);
    TakeValues();
    bar->set_value(0.6f);  // reads 0.5, as stored before
    EXPECT_TRUE(TakeValues().empty());
    // The comparison is between the stepped value now and the raw value stored before. Here 0.8
    // reads 1 while 0.6 was stored, so an event is raised. The following 1.0 raises one again,
    // although the bar already read 1, because 0.8 was stored.
    bar->set_value(0.8f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.0f}));
    bar->set_value(1.0f);  // 0.8 was stored
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.0f}));
    bar->set_value(3.0f);  // stored as 1, as before
    EXPECT_TRUE(TakeValues().empty());
    EXPECT_EQ(bar->m_Value, 1.0f);
}

TEST_F(ScrollbarTest, TheHandleSpansTheTrackAcrossAndItsSizeAlong)
{
    struct Case
    {
        Direction direction;
        std::array<float, 4> anchors;  // min x, min y, max x, max y
    };
    // Value 0.25 with size 0.2 moves the handle 0.2 from the start.
    const Case cases[] = {
        {Direction::LeftToRight, {0.2f, 0.0f, 0.4f, 1.0f}},
        {Direction::RightToLeft, {0.6f, 0.0f, 0.8f, 1.0f}},
        {Direction::BottomToTop, {0.0f, 0.2f, 1.0f, 0.4f}},
        {Direction::TopToBottom, {0.0f, 0.6f, 1.0f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        NewScrollbar(c.direction, 0.25f);
        // The handle starts at 0.25 * (1 - 0.2) = 0.2 and ends 0.2 further, at 0.4. The two
        // reversed directions measure from the other end: 1 - 0.2 - 0.2 = 0.6 up to 0.8. Across
        // the track the anchors stay at 0 and 1.
        const std::array<float, 4> anchors = Anchors(m_Handle);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(anchors[i], c.anchors[i], 1e-6f) << i;
        Destroy(As<TavixEngine::RectTransform>(m_Handle->get_parent()));
    }
}

TEST_F(ScrollbarTest, DraggingKeepsThePointWhereTheHandleWasGrabbed)
{
    struct Case
    {
        Direction direction;
        float value;
    };
    // Grabbed 5 right of the handle's centre at 10, dragged 40 right: the
    // handle's start moves from 0 to 40 of the 80 it can travel.
    const Case cases[] = {{Direction::LeftToRight, 0.5f}, {Direction::RightToLeft, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // Both cases start with the handle at the left end, which is value 0 from left to right
        // and value 1 from right to left. The same 40 units therefore end at 40 / 80 = 0.5 in
        // both.
        Scrollbar* bar =
            NewScrollbar(c.direction, c.direction == Direction::LeftToRight ? 0.0f : 1.0f);
        PointerEventData* pointer = Pointer(15.0f, 10.0f);
        bar->OnPotentialDrag(pointer);
        EXPECT_FALSE(pointer->useDragThreshold);
        bar->OnBeginDrag(pointer);
        pointer->position = Vector2{55.0f, 10.0f};
        bar->OnDrag(pointer);
        EXPECT_FLOAT_EQ(bar->get_value(), c.value);
        Destroy(As<TavixEngine::RectTransform>(bar->get_transform()));
    }
}

TEST_F(ScrollbarTest, AHandleAsLongAsTheTrackCannotBeDragged)
{
    Scrollbar* bar = NewScrollbar(Direction::LeftToRight, 0.0f, 1.0f);
    TakeValues();
    PointerEventData* pointer = Pointer(50.0f, 10.0f);
    bar->OnBeginDrag(pointer);
    pointer->position = Vector2{90.0f, 10.0f};
    // A handle of size 1 leaves 100 * (1 - 1) = 0 units to travel. Dividing the drag by that
    // length would give no usable value, so the drag must change nothing and raise nothing.
    bar->OnDrag(pointer);
    EXPECT_EQ(bar->get_value(), 0.0f);
    EXPECT_TRUE(TakeValues().empty());
}

TEST_F(ScrollbarTest, OnlyTheLeftButtonDrags)
{
    Scrollbar* bar = NewScrollbar();
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        PointerEventData* pointer = Pointer(10.0f, 10.0f, button);
        bar->OnBeginDrag(pointer);
        pointer->position = Vector2{60.0f, 10.0f};
        bar->OnDrag(pointer);
        // A left drag of the same 50 units would have given 50 / 80 = 0.625.
        EXPECT_EQ(bar->get_value(), 0.0f);
    }
}

TEST_F(ScrollbarTest, HoldingOnTheTrackPagesOneSizePerFrameUntilTheHandleCoversThePointer)
{
    Scrollbar* bar = NewScrollbar();
    PointerEventData* pointer = Pointer(90.0f, 10.0f);
    // The press itself pages once, so the first recorded value is already 0.2. The handle covers
    // value * 80 up to 20 further: at 0.8 that is 64 to 84, still short of the pointer at 90, and
    // at 1 it is 80 to 100, where paging stops. The last two frames confirm that it stays there.
    bar->OnPointerDown(pointer);
    std::vector<float> values{bar->get_value()};
    for (int frame = 0; frame < 6; ++frame)
    {
        Frames(1);
        values.push_back(bar->get_value());
    }
    const std::vector<float> expected{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;
    bar->OnPointerUp(pointer);
    Frames(1);
    EXPECT_NEAR(bar->get_value(), 1.0f, 1e-5f);
    // Back towards a pointer before the handle.
    pointer->position = Vector2{5.0f, 10.0f};
    // At value 1 the handle starts at 80, so a pointer at 5 lies before it and pages subtract 0.2,
    // again with the first one at the press.
    bar->OnPointerDown(pointer);
    EXPECT_NEAR(bar->get_value(), 0.8f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(bar->get_value(), 0.6f, 1e-5f);
    bar->OnPointerUp(pointer);
    Frames(3);
    EXPECT_NEAR(bar->get_value(), 0.6f, 1e-5f);
}

TEST_F(ScrollbarTest, ADragStartedFromTheTrackStopsThePaging)
{
    Scrollbar* bar = NewScrollbar();
    PointerEventData* pointer = Pointer(90.0f, 10.0f);
    bar->OnPointerDown(pointer);
    Frames(1);
    EXPECT_NEAR(bar->get_value(), 0.4f, 1e-5f);
    bar->OnBeginDrag(pointer);
    // If paging went on, these three frames would take the value from 0.4 to 1, since the pointer
    // is still held at 90.
    Frames(3);
    EXPECT_NEAR(bar->get_value(), 0.4f, 1e-5f);
}

TEST_F(ScrollbarTest, MovesAlongTheAxisStepTheValueAndMovesAcrossItNavigate)
{
    struct Case
    {
        Direction direction;
        NavigationMode mode;
        MoveDirection move;
        float value;
        const char* selected;  // null: the selection stays
    };
    // Neighbours lie above the track and left of it; a value of 0.5 steps by 0.1.
    const Case cases[] = {
        {Direction::LeftToRight, NavigationMode::Automatic, MoveDirection::Left, 0.4f, nullptr},
        {Direction::LeftToRight, NavigationMode::Automatic, MoveDirection::Right, 0.6f, nullptr},
        {Direction::RightToLeft, NavigationMode::Automatic, MoveDirection::Left, 0.6f, nullptr},
        {Direction::LeftToRight, NavigationMode::Automatic, MoveDirection::Up, 0.5f, "Above"},
        {Direction::LeftToRight, NavigationMode::Automatic, MoveDirection::Down, 0.5f, nullptr},
        {Direction::LeftToRight, NavigationMode::Automatic, MoveDirection::None, 0.5f, nullptr},
        {Direction::BottomToTop, NavigationMode::Automatic, MoveDirection::Up, 0.6f, nullptr},
        {Direction::TopToBottom, NavigationMode::Automatic, MoveDirection::Up, 0.4f, nullptr},
        {Direction::BottomToTop, NavigationMode::Automatic, MoveDirection::Left, 0.5f, "Left"},
        // Outside Automatic a neighbour along the axis takes the move.
        {Direction::LeftToRight, NavigationMode::Horizontal, MoveDirection::Left, 0.5f, "Left"},
        {Direction::LeftToRight, NavigationMode::Horizontal, MoveDirection::Right, 0.6f, nullptr},
    };
    EventSystem* system = NewEventSystem();
    NewNeighbour("Above", 0.0f, 100.0f, 100.0f, 20.0f);
    NewNeighbour("Left", -300.0f, 0.0f, 100.0f, 20.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction) * 100 + static_cast<int>(c.move) * 10 +
                     static_cast<int>(c.mode));
        Scrollbar* bar = NewScrollbar(c.direction, 0.5f);
        NavigationSettings navigation = NavigationSettings::get_defaultNavigation();
        navigation.m_Mode = c.mode;
        bar->set_navigation(navigation);
        // The selection is put back on the bar for each case, because a case that navigates leaves
        // it on a neighbour.
        system->SetSelectedGameObject(bar->get_gameObject());
        // A move first looks for a neighbour and changes the value only if there is none and the
        // move runs along the bar's axis. In Automatic mode the bar reports no neighbour along its
        // own axis, so Left gives 0.4 there, while in Horizontal mode the same move selects the
        // object on the left and keeps 0.5.
        bar->OnMove(Move(c.move));
        EXPECT_FLOAT_EQ(bar->get_value(), c.value);
        TavixEngine::GameObject* selected = system->get_currentSelectedGameObject();
        EXPECT_EQ(TavixEngine::ToUTF8(selected->get_name()),
                  c.selected != nullptr ? c.selected : "Track");
        Destroy(As<TavixEngine::RectTransform>(bar->get_transform()));
    }
}

TEST_F(ScrollbarTest, ChangingTheDirectionWithItsLayoutTurnsAndMirrorsTheTrack)
{
    struct Case
    {
        Direction to;
        Vector2 sizeDelta;
        Vector2 pivot;
    };
    const Case cases[] = {
        {Direction::BottomToTop, {20.0f, 100.0f}, {0.0f, 0.0f}},
        {Direction::TopToBottom, {20.0f, 100.0f}, {0.0f, 1.0f}},
        {Direction::RightToLeft, {100.0f, 20.0f}, {1.0f, 0.0f}},
        {Direction::LeftToRight, {100.0f, 20.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.to));
        Scrollbar* bar = NewScrollbar();
        auto* track = As<TavixEngine::RectTransform>(bar->get_transform());
        // The bar starts from left to right with a track of 100 by 20 and its pivot at (0, 0). A
        // change of axis swaps the two sizes and the pivot's parts; a reversed direction mirrors
        // the pivot along the new axis, so from top to bottom it becomes (0, 1).
        bar->SetDirection(c.to, true);
        EXPECT_EQ(bar->get_direction(), c.to);
        EXPECT_EQ(track->get_sizeDelta().x, c.sizeDelta.x);
        EXPECT_EQ(track->get_sizeDelta().y, c.sizeDelta.y);
        EXPECT_EQ(track->get_pivot().x, c.pivot.x);
        EXPECT_EQ(track->get_pivot().y, c.pivot.y);
        Destroy(track);
    }
}
}  // namespace
