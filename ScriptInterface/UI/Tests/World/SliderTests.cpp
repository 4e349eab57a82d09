// The slider's clamped and rounded value, its fill and handle, presses and
// drags on its track, and values an animation writes.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Slider.h"
#include "ScriptInterface/UI/Tests/World/DragControlFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Vector2;

class SliderTest : public DragControlTest
{
protected:
    // A slider 100 by 20 at the origin: a fill area and a handle area that
    // stretch over it, a fill in the first, a handle 20 wide in the second.
    Slider* NewSlider(Direction direction = Direction::LeftToRight)
    {
        RectTransform* slider = NewRect("Slider", nullptr, 100.0f, 20.0f);
        m_Fill = NewRect("Fill", Stretched("Fill Area", slider));
        m_Handle = NewRect("Handle", Stretched("Handle Area", slider), 20.0f, 0.0f);
        m_Handle->set_pivot(Vector2{0.5f, 0.5f});
        auto* control = Add<Slider>(slider, "Slider");
        control->set_direction(direction);
        control->set_fillRect(m_Fill);
        control->set_handleRect(m_Handle);
        control->get_onValueChanged()->AddHandler(
            TavixEngine::Events::EventAction<float>::Bind<&RecordValue>());
        return control;
    }
    RectTransform* Stretched(const char* name, RectTransform* parent)
    {
        RectTransform* rect = NewRect(name, parent);
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        return rect;
    }

    RectTransform* m_Fill = nullptr;
    RectTransform* m_Handle = nullptr;
};

TEST_F(SliderTest, StartsAtOneOfZeroToOne)
{
    Slider* slider = NewSlider();
    EXPECT_EQ(slider->get_minValue(), 0.0f);
    EXPECT_EQ(slider->get_maxValue(), 1.0f);
    EXPECT_EQ(slider->get_value(), 1.0f);
    EXPECT_FALSE(slider->get_wholeNumbers());
    EXPECT_FLOAT_EQ(slider->get_stepSize(), 0.1f);
}

TEST_F(SliderTest, EqualBoundsReadZeroAndPutTheHandleAtTheStart)
{
    struct Case
    {
        Direction direction;
        std::array<float, 4> handle;
    };
    const Case cases[] = {
        {Direction::LeftToRight, {0.0f, 0.0f, 0.0f, 1.0f}},
        {Direction::RightToLeft, {1.0f, 0.0f, 1.0f, 1.0f}},
        {Direction::BottomToTop, {0.0f, 0.0f, 1.0f, 0.0f}},
        {Direction::TopToBottom, {0.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Slider* slider = NewSlider(c.direction);
        slider->set_minValue(1.0f);
        EXPECT_EQ(slider->get_value(), 1.0f);
        EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
        EXPECT_EQ(Anchors(m_Handle), c.handle);
        Destroy(As<TavixEngine::RectTransform>(slider->get_transform()));
    }
}

TEST_F(SliderTest, BoundsTheWrongWayRoundStoreTheMinimumOnlyBelowIt)
{
    struct Case
    {
        float input, stored, normalized;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.0f}, {-3.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}};
    Slider* slider = NewSlider();
    slider->set_minValue(1.0f);
    slider->set_maxValue(0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        slider->set_value(c.input);
        EXPECT_EQ(slider->get_value(), c.stored);
        EXPECT_EQ(slider->get_normalizedValue(), c.normalized);
    }
}

TEST_F(SliderTest, WholeNumbersRoundHalvesAwayFromZero)
{
    struct Case
    {
        float input, stored;
    };
    const Case cases[] = {{2.5f, 3.0f}, {-2.5f, -3.0f}, {2.4f, 2.0f}, {-0.5f, -1.0f}};
    Slider* slider = NewSlider();
    slider->set_minValue(-10.0f);
    slider->set_maxValue(10.0f);
    slider->set_wholeNumbers(true);
    EXPECT_EQ(slider->get_stepSize(), 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        slider->set_value(c.input);
        EXPECT_EQ(slider->m_Value, c.stored);
    }
}

TEST_F(SliderTest, NewBoundsOrWholeNumbersClampTheValueAndReportAChange)
{
    Slider* slider = NewSlider();
    slider->set_maxValue(10.0f);
    slider->set_value(2.4f);
    TakeValues();
    slider->set_wholeNumbers(true);
    EXPECT_EQ(TakeValues(), (std::vector<float>{2.0f}));
    slider->set_maxValue(20.0f);
    EXPECT_TRUE(TakeValues().empty());
    slider->set_maxValue(1.0f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.0f}));
    slider->set_wholeNumbers(false);
    slider->set_minValue(-5.0f);
    EXPECT_TRUE(TakeValues().empty());
    slider->set_minValue(1.0f);
    slider->set_maxValue(3.0f);
    EXPECT_TRUE(TakeValues().empty());
    slider->set_minValue(1.5f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.5f}));
    EXPECT_EQ(slider->get_value(), 1.5f);
}

TEST_F(SliderTest, TheFillReachesTheValueAndTheHandleSitsOnIt)
{
    struct Case
    {
        Direction direction;
        std::array<float, 4> fill, handle;
    };
    const Case cases[] = {
        {Direction::LeftToRight, {0.0f, 0.0f, 0.25f, 1.0f}, {0.25f, 0.0f, 0.25f, 1.0f}},
        {Direction::RightToLeft, {0.75f, 0.0f, 1.0f, 1.0f}, {0.75f, 0.0f, 0.75f, 1.0f}},
        {Direction::BottomToTop, {0.0f, 0.0f, 1.0f, 0.25f}, {0.0f, 0.25f, 1.0f, 0.25f}},
        {Direction::TopToBottom, {0.0f, 0.75f, 1.0f, 1.0f}, {0.0f, 0.75f, 1.0f, 0.75f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Slider* slider = NewSlider(c.direction);
        slider->set_value(0.25f);
        EXPECT_EQ(Anchors(m_Fill), c.fill);
        EXPECT_EQ(Anchors(m_Handle), c.handle);
        Destroy(As<TavixEngine::RectTransform>(slider->get_transform()));
    }
}

TEST_F(SliderTest, APressOnTheTrackJumpsAndAPressOnTheHandleGrabsIt)
{
    Slider* slider = NewSlider();
    slider->set_value(0.3f);  // the handle spans 20 to 40
    TakeValues();
    PointerEventData* pointer = Pointer(33.0f, 10.0f);
    slider->OnPointerDown(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.3f);
    EXPECT_TRUE(TakeValues().empty());
    slider->OnPotentialDrag(pointer);
    EXPECT_FALSE(pointer->useDragThreshold);
    pointer->position = Vector2{53.0f, 10.0f};
    slider->OnDrag(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    // Off the handle the value jumps to the pointer.
    pointer->position = Vector2{80.0f, 10.0f};
    slider->OnPointerDown(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.8f);
    pointer->position = Vector2{90.0f, 10.0f};
    slider->OnDrag(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.9f);
    pointer->position = Vector2{150.0f, 10.0f};
    slider->OnDrag(pointer);
    EXPECT_EQ(slider->get_value(), 1.0f);
    const std::vector<float> reported = TakeValues();
    const std::vector<float> expected{0.5f, 0.8f, 0.9f, 1.0f};
    ASSERT_EQ(reported.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(reported[i], expected[i]) << i;
}

TEST_F(SliderTest, OnlyTheLeftButtonPressesOrDrags)
{
    Slider* slider = NewSlider();
    slider->set_value(0.3f);
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        PointerEventData* pointer = Pointer(80.0f, 10.0f, button);
        slider->OnPointerDown(pointer);
        slider->OnDrag(pointer);
        EXPECT_FLOAT_EQ(slider->get_value(), 0.3f);
    }
}

TEST_F(SliderTest, AFilledImageTakesTheFractionAndKeepsItsAnchors)
{
    Slider* slider = NewSlider();
    auto* image = m_Fill->get_gameObject()->AddComponent<Image>();
    image->set_imageType(ImageType::Filled);
    slider->set_fillRect(nullptr);
    slider->set_fillRect(m_Fill);
    slider->set_value(0.4f);
    EXPECT_FLOAT_EQ(image->get_fillFraction(), 0.4f);
    EXPECT_EQ(Anchors(m_Fill), (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(SliderTest, AMoveAlongTheAxisStepsTheValueByItsDirection)
{
    struct Case
    {
        Direction direction;
        MoveDirection move;
        float value;
    };
    // Whole numbers from 0 to 10, at 5: a step is 1.
    const Case cases[] = {
        {Direction::LeftToRight, MoveDirection::Right, 6.0f},
        {Direction::RightToLeft, MoveDirection::Right, 4.0f},
        {Direction::BottomToTop, MoveDirection::Down, 4.0f},
        {Direction::TopToBottom, MoveDirection::Down, 6.0f},
        {Direction::LeftToRight, MoveDirection::Up, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction) * 10 + static_cast<int>(c.move));
        Slider* slider = NewSlider(c.direction);
        slider->set_maxValue(10.0f);
        slider->set_wholeNumbers(true);
        slider->set_value(5.0f);
        slider->OnMove(Move(c.move));
        EXPECT_EQ(slider->get_value(), c.value);
        Destroy(As<TavixEngine::RectTransform>(slider->get_transform()));
    }
}

TEST_F(SliderTest, AValueWrittenByAnAnimationIsClampedShownAndReported)
{
    Slider* slider = NewSlider();
    slider->set_value(0.2f);
    TakeValues();
    slider->m_Value = 1.7f;
    slider->OnDidApplyAnimationProperties();
    EXPECT_EQ(slider->get_value(), 1.0f);
    EXPECT_EQ(Anchors(m_Handle)[0], 1.0f);
    EXPECT_EQ(TakeValues(), (std::vector<float>{1.0f}));
    slider->OnDidApplyAnimationProperties();
    EXPECT_TRUE(TakeValues().empty());
}
}  // namespace
