// Toggles flip on a left click or a submit and fade their check mark; a group
// keeps at most one member on and, unless it allows switching off, one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"
#include "ScriptInterface/UI/Toggle.h"
#include "ScriptInterface/UI/ToggleGroup.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Events::EventAction;

// The handlers are plain functions without an object to write to, so all toggles of a test share
// this list, which also keeps the order of changes across toggles.
std::vector<std::string> g_Changes;

// The event passes only the new state. The toggle's name is therefore built into the function
// itself: Record<'a'>(true) adds "a on".
template <char Name>
void Record(bool on)
{
    g_Changes.push_back(std::string(1, Name) + (on ? " on" : " off"));
}

class ToggleTest : public ControlTest
{
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override
    {
        ControlTest::SetUp();
        // The list outlives each test, so lines left over from the one before must go.
        g_Changes.clear();
        m_Group = AddTo<ToggleGroup>(NewPlainRect("Group", m_Root));
    }
    // A toggle with a check mark that records its changes as "<name> on|off".
    template <char Name>
    Toggle* NewToggle(bool on, ToggleGroup* group)
    {
        // The single letter and a terminating zero make the C string for the control's name.
        const char name[] = {Name, 0};
        auto* toggle = NewControl<Toggle>(name, 20.0f * float(m_Count++), 0);
        toggle->graphic = NewRawImage("Check", RectOf(toggle), 0, 0, 5, 5);
        toggle->onValueChanged->AddHandler(EventAction<bool>::Bind<&Record<Name>>());
        // The state is set before the group is joined, so a toggle made on is already on when the
        // group takes it in.
        toggle->Set(on, false);
        if (group != nullptr)
            toggle->set_group(group);
        return toggle;
    }
    // Hands over the lines and leaves the list empty, so each call sees only the changes since the
    // last one. Tests call it once after the set-up to drop whatever that recorded.
    static Lines Take() { return std::exchange(g_Changes, {}); }
    static float CheckAlpha(Toggle* toggle)
    {
        return toggle->graphic->get_canvasRenderer()->GetColor().a;
    }

    ToggleGroup* m_Group = nullptr;
    int m_Count = 0;
};

TEST_F(ToggleTest, ClickingTheOnlyMemberOnLeavesItOnAndStillRaisesTrue)
{
    Toggle* a = NewToggle<'a'>(true, m_Group);
    NewToggle<'b'>(false, m_Group);
    Take();
    // The group doesn't allow switching off and no other member is on, so the click can't turn
    // this one off. The event is raised all the same, with the state still true.
    a->OnPointerClick(Pointer(a->get_gameObject()));
    EXPECT_TRUE(a->get_isOn());
    EXPECT_EQ(Take(), (Lines{"a on"}));
    // Allowed to switch off, it goes off.
    m_Group->set_allowSwitchOff(true);
    a->OnPointerClick(Pointer(a->get_gameObject()));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_EQ(Take(), (Lines{"a off"}));
}

TEST_F(ToggleTest, TurningOneMemberOnTurnsTheOthersOffEachRaisingFalse)
{
    m_Group->set_allowSwitchOff(true);
    Toggle* a = NewToggle<'a'>(true, m_Group);
    Toggle* b = NewToggle<'b'>(false, m_Group);
    Toggle* c = NewToggle<'c'>(false, m_Group);
    c->m_IsOn = true;  // two on, as stored data may have them
    Take();
    b->set_isOn(true);
    // The other members go off first, in the order they joined, and the chosen one reports last.
    // Both were on, so both raise an event.
    EXPECT_EQ(Take(), (Lines{"a off", "c off", "b on"}));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(b->get_isOn());
    EXPECT_FALSE(c->get_isOn());
}

TEST_F(ToggleTest, SetAllTogglesOffTurnsEveryMemberOffAndRestoresTheFlag)
{
    Toggle* a = NewToggle<'a'>(true, m_Group);
    Toggle* b = NewToggle<'b'>(false, m_Group);
    Take();
    m_Group->SetAllTogglesOff();
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());
    // The second toggle was off already and raises nothing.
    EXPECT_EQ(Take(), (Lines{"a off"}));
    // The members went off although the group forbids it, and the flag still reads false
    // afterwards.
    EXPECT_FALSE(m_Group->get_allowSwitchOff());
    EXPECT_FALSE(m_Group->AnyTogglesOn());
}

TEST_F(ToggleTest, EnablingAToggleThatIsOnSwitchesTheOthersOffAndDisablingLeavesTheList)
{
    Toggle* a = NewToggle<'a'>(true, m_Group);
    Toggle* b = NewToggle<'b'>(false, m_Group);
    b->set_enabled(false);
    // A disabled toggle remembers its group but is no longer in the group's list, which lets it
    // join again when enabled.
    EXPECT_EQ(b->get_group(), m_Group);
    EXPECT_FALSE(m_Group->m_Toggles->Contains(b));
    // Writing the field directly raises no event and tells the group nothing, so both toggles are
    // on until the next enable.
    b->m_IsOn = true;
    Take();
    b->set_enabled(true);
    EXPECT_TRUE(m_Group->m_Toggles->Contains(b));
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(b->get_isOn());
    // Only the member that was switched off reports; the enabled toggle was on before and its
    // state didn't change.
    EXPECT_EQ(Take(), (Lines{"a off"}));
}

TEST_F(ToggleTest, JoiningAGroupWhileOnSwitchesItsOtherMembersOff)
{
    Toggle* a = NewToggle<'a'>(true, m_Group);
    Toggle* b = NewToggle<'b'>(true, nullptr);
    Take();
    b->set_group(m_Group);
    EXPECT_FALSE(a->get_isOn());
    EXPECT_TRUE(b->get_isOn());
    EXPECT_EQ(Take(), (Lines{"a off"}));
    // Leaving for another group leaves the first group's list.
    auto* other = AddTo<ToggleGroup>(NewPlainRect("Other", m_Root));
    b->set_group(other);
    EXPECT_FALSE(m_Group->m_Toggles->Contains(b));
    EXPECT_TRUE(other->m_Toggles->Contains(b));
    b->set_group(nullptr);
    EXPECT_FALSE(other->m_Toggles->Contains(b));
    EXPECT_EQ(b->get_group(), nullptr);
    // The toggle has left both groups by now, so switching this group off must not reach it.
    m_Group->SetAllTogglesOff();
    EXPECT_TRUE(b->get_isOn());  // no longer a member
}

TEST_F(ToggleTest, NotifyingAGroupOfAToggleItDoesNotHoldRaisesTheArgumentError)
{
    Toggle* outsider = NewToggle<'o'>(false, nullptr);
    // A null toggle must end in the same argument error as a toggle from outside the group.
    for (Toggle* toggle : {outsider, static_cast<Toggle*>(nullptr)})
    {
        try
        {
            m_Group->NotifyToggleOn(toggle);
            // Reached only if the call above returned without throwing.
            ADD_FAILURE() << "no error";
        }
        catch (const ScriptingThrownException& e)
        {
            auto* error = As<System::ArgumentException>(e.GetException());
            ASSERT_NE(error, nullptr);
            const std::string message = TavixEngine::ToUTF8(error->get_Message());
            EXPECT_NE(message.find("is not part of ToggleGroup"), std::string::npos) << message;
        }
    }
}

TEST_F(ToggleTest, ARightClickDoesNotToggleButASubmitDoes)
{
    Toggle* a = NewToggle<'a'>(false, nullptr);
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
        a->OnPointerClick(Pointer(a->get_gameObject(), button));
    EXPECT_FALSE(a->get_isOn());
    a->OnSubmit(Pointer());
    EXPECT_TRUE(a->get_isOn());
    a->OnPointerClick(Pointer(a->get_gameObject()));
    EXPECT_FALSE(a->get_isOn());
    a->set_interactable(false);
    a->OnSubmit(Pointer());
    EXPECT_FALSE(a->get_isOn());
    // Just two changes in all: the right and middle clicks, and the submit while not interactable,
    // raised nothing.
    EXPECT_EQ(Take(), (Lines{"a on", "a off"}));
}

TEST_F(ToggleTest, TheCheckMarkFadesOverATenthOfASecondOrAtOnce)
{
    Toggle* a = NewToggle<'a'>(false, nullptr);
    ScriptFrame(0.02);
    EXPECT_EQ(CheckAlpha(a), 0.0f);  // shown at once when started
    a->set_isOn(true);
    // One frame of 0.02 s is a fifth of the fade, so the alpha lies strictly between 0 and 1.
    ScriptFrame(0.02);
    EXPECT_GT(CheckAlpha(a), 0.0f);
    EXPECT_LT(CheckAlpha(a), 1.0f);
    // Five more frames bring the total to 0.12 s, past the end of the 0.1 s fade.
    for (int frame = 0; frame < 5; ++frame)
        ScriptFrame(0.02);
    EXPECT_EQ(CheckAlpha(a), 1.0f);
    a->toggleTransition = ToggleTransition::None;
    a->set_isOn(false);
    // No frame runs in between: without a transition the alpha is set within the call.
    EXPECT_EQ(CheckAlpha(a), 0.0f);
}

TEST_F(ToggleTest, ActiveTogglesAreTestedAsTheSequenceReachesThem)
{
    m_Group->set_allowSwitchOff(true);
    Toggle* a = NewToggle<'a'>(false, m_Group);
    Toggle* b = NewToggle<'b'>(false, m_Group);
    // The sequence is taken while both toggles are off. Had it picked its members here, it would
    // yield none; it tests each one when MoveNext reaches it, so both turn up.
    System::Collections::IEnumerator* active = m_Group->ActiveToggles();
    a->m_IsOn = true;
    b->m_IsOn = true;
    std::vector<System::Object*> seen;
    while (active->MoveNext())
        seen.push_back(active->get_Current());
    EXPECT_EQ(seen, (std::vector<System::Object*>{a, b}));
}

TEST_F(ToggleTest, AnAnimatedStateIsAppliedWithTheGroupsRules)
{
    Toggle* a = NewToggle<'a'>(true, m_Group);
    Toggle* b = NewToggle<'b'>(false, m_Group);
    Take();
    // An animation wrote b on; its check mark still shows off.
    b->m_IsOn = true;
    b->OnDidApplyAnimationProperties();
    EXPECT_TRUE(b->get_isOn());
    EXPECT_FALSE(a->get_isOn());
    // Unlike enabling, this raises an event for the toggle itself too, after the other member has
    // gone off.
    EXPECT_EQ(Take(), (Lines{"a off", "b on"}));
}
}  // namespace
