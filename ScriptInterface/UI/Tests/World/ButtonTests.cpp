// Buttons raise their click event on a left click or a submit; a submit shows
// the pressed look for one fade time of unscaled time.

#include <gtest/gtest.h>

#include <vector>

#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/Button.h"
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Events::EventAction;

// The listeners are plain functions bound at compile time and take no arguments, so they report
// through this counter.
int g_Clicks = 0;
// The button that DisableButton switches off; a test has to set it before the click is raised.
Button* g_Disabling = nullptr;

void CountClick()
{
    ++g_Clicks;
}

void DisableButton()
{
    ++g_Clicks;
    g_Disabling->set_enabled(false);
}

class ButtonTest : public ControlTest
{
protected:
    // Resets the globals, which would otherwise carry over from the test before.
    void SetUp() override
    {
        ControlTest::SetUp();
        g_Clicks = 0;
        g_Disabling = nullptr;
    }
    // The listener is attached before the button is returned, so the first click already counts. A
    // fade time of 0 makes the colour changes immediate.
    Button* NewButton(float fadeDuration, EventAction<>* listener)
    {
        auto* button = NewControl<Button>("Button", 0, 0);
        button->set_colors(DistinctColors(fadeDuration));
        button->get_onClick()->AddHandler(listener);
        return button;
    }
};

// Runs with the pointer outside and inside, since the look to return to differs: normal or
// highlighted.
TEST_F(ButtonTest, ASubmitClicksOnceShowsPressedAndReturnsAfterTheFadeTimeWhileTimeStands)
{
    for (bool inside : {false, true})
    {
        SCOPED_TRACE(inside ? "pointer inside" : "pointer outside");
        Button* button = NewButton(1.0f, EventAction<>::Bind<&CountClick>());
        if (inside)
            button->OnPointerEnter(Pointer());
        const Color rest =
            inside ? DistinctColors().m_HighlightedColor : DistinctColors().m_NormalColor;
        // Six frames of 0.25 make 1.5 seconds, longer than the 1 second fade, so the button has
        // settled before the submit.
        for (int frame = 0; frame < 6; ++frame)
            ScriptFrame(0.25);
        ASSERT_PRED2(Same, Shown(button), rest);
        // Scaled time now stands still, so a fade or a wait that used it would never finish.
        TavixEngine::Time::set_timeScale(0.0f);
        g_Clicks = 0;

        button->OnSubmit(Pointer());
        EXPECT_EQ(g_Clicks, 1);
        std::vector<Color> shown;
        // Twelve frames give 3 seconds, enough for the fade to pressed and the fade back.
        for (int frame = 0; frame < 12; ++frame)
        {
            ScriptFrame(0.25);
            shown.push_back(Shown(button));
        }
        // The fade to pressed ends as one fade time has passed, and the way back starts.
        EXPECT_PRED2(Same, shown[2], DistinctColors().m_PressedColor);
        // One frame later the blue part lies strictly between its ends: the return is itself a
        // fade and not a jump.
        EXPECT_GT(shown[3].b, 0.0f);
        EXPECT_LT(shown[3].b, 1.0f);
        EXPECT_PRED2(Same, shown.back(), rest);
        EXPECT_EQ(g_Clicks, 1);
        // The time scale is global and has to be put back for the next round and for later tests.
        TavixEngine::Time::set_timeScale(1.0f);
        button->get_gameObject()->SetActive(false);
    }
}

// The listener runs inside OnSubmit, so the button is already disabled when control returns there,
// and the pressed look must not be started after it.
TEST_F(ButtonTest, AListenerThatDisablesTheButtonRanAndNoPressedLookFollows)
{
    Button* button = NewButton(0.0f, EventAction<>::Bind<&DisableButton>());
    g_Disabling = button;
    button->OnSubmit(Pointer());
    EXPECT_EQ(g_Clicks, 1);
    for (int frame = 0; frame < 3; ++frame)
    {
        ScriptFrame(0.25);
        EXPECT_PRED2(Same, Shown(button), (Color{1, 1, 1, 1}));  // cleared when disabled
    }
}

TEST_F(ButtonTest, OnlyALeftClickOnAnInteractableButtonClicks)
{
    Button* button = NewButton(0.0f, EventAction<>::Bind<&CountClick>());
    struct Case
    {
        PointerButton pressed;
        bool interactable;
        int clicks;
    };
    // The last row is the only one with both conditions met. The row before it shows that the left
    // button alone is not enough.
    for (const Case& c : {Case{PointerButton::Right, true, 0}, Case{PointerButton::Middle, true, 0},
                          Case{PointerButton::Left, false, 0}, Case{PointerButton::Left, true, 1}})
    {
        SCOPED_TRACE(testing::Message() << int(c.pressed) << c.interactable);
        g_Clicks = 0;
        button->set_interactable(c.interactable);
        button->OnPointerClick(Pointer(button->get_gameObject(), c.pressed));
        EXPECT_EQ(g_Clicks, c.clicks);
    }
    // Nor does a submit while not interactable, and it shows no pressed look.
    g_Clicks = 0;
    button->set_interactable(false);
    button->OnSubmit(Pointer());
    EXPECT_EQ(g_Clicks, 0);
    EXPECT_PRED2(Same, Shown(button), DistinctColors().m_DisabledColor);
}

// Building the selectable part must not come before the event exists, as listeners may be attached
// straight away.
TEST_F(ButtonTest, TheClickEventExistsBeforeTheSelectableIsBuilt)
{
    auto* button = NewControl<Button>("Button", 0, 0);
    ASSERT_NE(button->get_onClick(), nullptr);
    EXPECT_EQ(button->get_transition(), Transition::ColorTint);
    EXPECT_TRUE(Selectable::get_allSelectables()->Contains(button));
}
}  // namespace
