// Selectables derive their state from pointer, selection and interactability,
// show it by tint, find the neighbour a move selects, and let the canvas
// groups above them forbid interaction.

#include <gtest/gtest.h>

#include <vector>

#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Quaternion;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

// Sends pointer, selection and move events straight to selectables and checks the stored state,
// the tint on the canvas renderer and the neighbour found in a direction. State and tint are
// checked separately, because a control that may not be used keeps tracking the pointer while it
// shows the disabled colour. Selection goes through the current event system, so tests that select
// create one first. Neighbour searches consider the enabled controls of the test, so the position
// and enable order of each control created matter.
class SelectableTest : public ControlTest
{
protected:
    // x and y place the lower left corner, so a control of the default size at (30, 0) has its
    // centre at (35, 5). Searches measure to that centre.
    Selectable* NewSelectable(const char* name, float x, float y, float w = 10, float h = 10)
    {
        return NewControl<Selectable>(name, x, y, w, h);
    }
    // Moves the control to the end of the enable order.
    static void Reenable(Selectable* control)
    {
        control->set_enabled(false);
        control->set_enabled(true);
    }
    static MoveEventData* Move(MoveDirection direction)
    {
        auto* move = New<MoveEventData>(EventSystem::get_current());
        move->set_moveDir(direction);
        return move;
    }
};

TEST_F(SelectableTest, ColoursAreMultipliedOnEveryChannelAndShownInstantlyWhenEnabled)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    // The colours are set while the object is inactive, so the first tint comes from enabling it.
    // It has to appear without the fade of one second. Each channel is doubled, alpha included:
    // 0.125 becomes 0.25 and an alpha of 0.5 becomes 1.
    control->get_gameObject()->SetActive(false);
    ColorBlock colors = DistinctColors(1.0f);
    colors.m_NormalColor = Color{0.25f, 0.125f, 0.5f, 0.5f};
    colors.m_ColorMultiplier = 2.0f;
    control->set_colors(colors);
    control->get_gameObject()->SetActive(true);
    EXPECT_PRED2(Same, Shown(control), (Color{0.5f, 0.25f, 1.0f, 1.0f}));
}

TEST_F(SelectableTest, ANonInteractableControlShowsDisabledWhileItsStoredStateFollowsThePointer)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    control->set_colors(DistinctColors(1.0f));
    control->get_gameObject()->SetActive(false);
    control->set_interactable(false);
    control->get_gameObject()->SetActive(true);
    const Color disabled = DistinctColors().m_DisabledColor;
    EXPECT_PRED2(Same, Shown(control), disabled);  // instantly, despite the fade time

    TavixEngine::GameObject* self = control->get_gameObject();
    struct Step
    {
        const char* what;
        void (*send)(Selectable*, PointerEventData*);
        SelectionState stored;
    };
    const Step steps[] = {
        {"enter", [](Selectable* s, PointerEventData* p) { s->OnPointerEnter(p); },
         SelectionState::Highlighted},
        {"down", [](Selectable* s, PointerEventData* p) { s->OnPointerDown(p); },
         SelectionState::Pressed},
        {"up", [](Selectable* s, PointerEventData* p) { s->OnPointerUp(p); },
         SelectionState::Highlighted},
        {"exit", [](Selectable* s, PointerEventData* p) { s->OnPointerExit(p); },
         SelectionState::Normal},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.send(control, Pointer(self));
        // Half a second is enough for a fade of one second to become visible, so a tint started by
        // mistake would show as a difference from the disabled colour.
        ScriptFrame(0.5);
        EXPECT_EQ(control->get_currentSelectionState(), step.stored);
        EXPECT_PRED2(Same, Shown(control), disabled);
    }
}

TEST_F(SelectableTest, APressThenExitAndReleaseFollowTheHighlightRule)
{
    EventSystem* system = NewEventSystem();
    Selectable* control = NewSelectable("Control", 0, 0);
    control->set_colors(DistinctColors());
    TavixEngine::GameObject* self = control->get_gameObject();

    control->OnPointerEnter(Pointer());
    EXPECT_PRED2(Same, Shown(control), DistinctColors().m_HighlightedColor);
    control->OnPointerDown(Pointer(self));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Pressed);
    EXPECT_PRED2(Same, Shown(control), DistinctColors().m_PressedColor);
    EXPECT_EQ(system->get_currentSelectedGameObject(), self);  // a press selects
    // Selected, it stays highlighted however the pointer leaves.
    control->OnPointerExit(Pointer(self));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted);
    system->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(control->get_hasSelection());
    // The button still counts as held, because no release was sent, yet without selection the
    // state is Normal. Only the next exit event, which names this control as the pressed object,
    // turns the same flags into Highlighted.
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Normal);
    // Held down outside the control it pressed: highlighted.
    control->OnPointerExit(Pointer(self));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted);
    control->OnPointerUp(Pointer(self));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Normal);
    EXPECT_PRED2(Same, Shown(control), DistinctColors().m_NormalColor);

    // Pressed elsewhere: the pointer inside does not highlight.
    Selectable* other = NewSelectable("Other", 50, 0);
    // The event names another control as the pressed one. Being inside highlights only if nothing
    // is pressed or the press began on this control.
    control->OnPointerEnter(Pointer(other->get_gameObject()));
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Normal);
    // A right press changes nothing.
    control->OnPointerDown(Pointer(self, PointerButton::Right));
    EXPECT_FALSE(control->get_isPointerDown());
}

TEST_F(SelectableTest, ASetterReevaluatesOnlyWhenTheValueChanged)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    control->set_colors(DistinctColors());
    const Color marker{0.0f, 0.0f, 0.0f, 0.25f};
    // The marker is written past the control, directly to the renderer. Any setter that evaluated
    // the state again would overwrite it with the normal tint, so its survival shows that equal
    // values are ignored. The change to non-interactable below proves that the check can fail.
    control->get_targetGraphic()->get_canvasRenderer()->SetColor(marker);
    control->set_colors(DistinctColors());
    control->set_interactable(true);
    control->set_transition(Transition::ColorTint);
    control->set_navigation(NavigationSettings::get_defaultNavigation());
    control->set_targetGraphic(control->get_targetGraphic());
    EXPECT_PRED2(Same, Shown(control), marker);
    control->set_interactable(false);
    EXPECT_PRED2(Same, Shown(control), DistinctColors().m_DisabledColor);
}

TEST_F(SelectableTest, ModeNoneIsNeverChosenAndAPressDoesNotSelectIt)
{
    EventSystem* system = NewEventSystem();
    Selectable* origin = NewSelectable("Origin", 0, 0);
    Selectable* none = NewSelectable("None", 30, 0);
    NavigationSettings navigation = NavigationSettings::get_defaultNavigation();
    navigation.m_Mode = NavigationMode::None;
    none->set_navigation(navigation);

    EXPECT_EQ(origin->FindSelectableOnRight(), nullptr);
    // The press is still tracked as a held pointer; only the selection that normally comes with it
    // is left out.
    none->OnPointerDown(Pointer(none->get_gameObject()));
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
    EXPECT_TRUE(none->get_isPointerDown());
    // A navigable one there is found.
    Selectable* automatic = NewSelectable("Automatic", 60, 0);
    EXPECT_EQ(origin->FindSelectableOnRight(), automatic);
}

TEST_F(SelectableTest, ExplicitModeUsesOnlyTheNeighbourSetForTheDirection)
{
    EventSystem* system = NewEventSystem();
    Selectable* origin = NewSelectable("Origin", 0, 0);
    NewSelectable("Right", 30, 0);
    Selectable* above = NewSelectable("Above", 0, 30);
    NavigationSettings navigation = NavigationSettings::get_defaultNavigation();
    navigation.m_Mode = NavigationMode::Explicit;
    navigation.m_SelectOnDown = above;  // not where it lies: explicit is explicit
    origin->set_navigation(navigation);
    system->SetSelectedGameObject(origin->get_gameObject());

    EXPECT_EQ(origin->FindSelectableOnRight(), nullptr);
    EXPECT_EQ(origin->FindSelectableOnUp(), nullptr);
    EXPECT_EQ(origin->FindSelectableOnDown(), above);
    // No neighbour is set for this direction, so the selection stays although a control lies right
    // there at (30, 0).
    origin->OnMove(Move(MoveDirection::Right));
    EXPECT_EQ(system->get_currentSelectedGameObject(), origin->get_gameObject());
    origin->OnMove(Move(MoveDirection::Down));
    EXPECT_EQ(system->get_currentSelectedGameObject(), above->get_gameObject());
}

TEST_F(SelectableTest, HorizontalAndVerticalModesSearchOnlyTheirAxis)
{
    Selectable* origin = NewSelectable("Origin", 0, 0);
    Selectable* right = NewSelectable("Right", 30, 0);
    Selectable* above = NewSelectable("Above", 0, 30);
    struct Case
    {
        NavigationMode mode;
        Selectable* onRight;
        Selectable* onUp;
    };
    for (const Case& c : {Case{NavigationMode::Horizontal, right, nullptr},
                          Case{NavigationMode::Vertical, nullptr, above},
                          Case{NavigationMode::Automatic, right, above}})
    {
        // Both neighbours exist in each case, so a null result comes from the mode and not from an
        // empty direction.
        SCOPED_TRACE(int(c.mode));
        NavigationSettings navigation = NavigationSettings::get_defaultNavigation();
        navigation.m_Mode = c.mode;
        origin->set_navigation(navigation);
        EXPECT_EQ(origin->FindSelectableOnRight(), c.onRight);
        EXPECT_EQ(origin->FindSelectableOnUp(), c.onUp);
    }
}

TEST_F(SelectableTest, OfTwoEqualScoresTheOneEnabledEarlierWins)
{
    // From the origin's right edge (10, 5) both centres lie (10, +-10) away.
    Selectable* origin = NewSelectable("Origin", 0, 0);
    Selectable* upper = NewSelectable("Upper", 15, 10);
    Selectable* lower = NewSelectable("Lower", 15, -10);
    // Both offsets have the same length and the same angle to the search direction, so only the
    // order can decide. Enabling the two again in both orders rules out that creation order or
    // position breaks the tie.
    for (auto [first, second] : {std::pair{upper, lower}, std::pair{lower, upper}})
    {
        Reenable(first);
        Reenable(second);
        EXPECT_EQ(origin->FindSelectableOnRight(), first);
    }
}

TEST_F(SelectableTest, CandidatesBesideOrBehindTheOriginAreNeverChosen)
{
    Selectable* origin = NewSelectable("Origin", 0, 0);
    NewSelectable("Beside", 5, 20);   // centre (10, 25): straight above the right edge
    NewSelectable("Behind", -40, 0);  // centre (-35, 5)
    // A candidate counts only if its offset from the edge point (10, 5) has a positive part along
    // the direction. Beside gives (0, 20), a part of exactly 0, and Behind gives (-45, 0). Ahead,
    // with (95, 90), qualifies despite its steep angle.
    EXPECT_EQ(origin->FindSelectableOnRight(), nullptr);
    Selectable* ahead = NewSelectable("Ahead", 100, 90);
    EXPECT_EQ(origin->FindSelectableOnRight(), ahead);
    // Non-interactable candidates are skipped too.
    ahead->set_interactable(false);
    EXPECT_EQ(origin->FindSelectableOnRight(), nullptr);
}

TEST_F(SelectableTest, ARotatedControlSearchesAlongItsRotatedAxesFromItsEdge)
{
    // Turned a quarter anticlockwise about its lower left corner, the origin
    // covers x -10..0, y 0..10; its right is the world's up and its right
    // edge's middle lies at (-5, 10).
    Selectable* origin = NewSelectable("Origin", 0, 0);
    origin->get_transform()->set_localRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    Selectable* worldRight = NewSelectable("WorldRight", 30, 0);
    Selectable* worldUp = NewSelectable("WorldUp", -10, 40);
    // From (-5, 10) the centre of WorldUp, (-5, 45), lies 35 straight ahead. The control's down
    // points to the world's right and starts from the middle of its lower edge, now at (0, 5),
    // from which the centre of WorldRight is 35 away.
    EXPECT_EQ(origin->FindSelectableOnRight(), worldUp);
    EXPECT_EQ(origin->FindSelectableOnDown(), worldRight);
    // Exactly beside the rotated edge's middle: not chosen.
    worldUp->set_enabled(false);
    NewSelectable("Beside", 20, 5);  // centre (25, 10)
    // Beside is (30, 0) away from the edge point and the search runs along the world's y, so its
    // part in that direction is 0. WorldRight, with its centre at y 5, lies behind.
    EXPECT_EQ(origin->FindSelectableOnRight(), nullptr);
}

TEST_F(SelectableTest, ThePointOnTheRectEdgeLiesInTheDirectionUpToTheCorner)
{
    Selectable* control = NewSelectable("Control", 0, 0, 20, 10);  // rect 0..20, 0..10
    RectTransform* rect = RectOf(control);
    struct Case
    {
        Vector2 dir;
        Vector3 point;
    };
    for (const Case& c :
         {Case{{1, 0}, {20, 5, 0}}, Case{{-1, 0}, {0, 5, 0}}, Case{{0, 1}, {10, 10, 0}},
          Case{{0, -3}, {10, 0, 0}}, Case{{1, 1}, {20, 10, 0}}, Case{{-0.5f, 0.5f}, {0, 10, 0}},
          Case{{1, 0.5f}, {20, 7.5f, 0}}, Case{{0, 0}, {10, 5, 0}}})
    {
        SCOPED_TRACE(testing::Message() << c.dir.x << ", " << c.dir.y);
        // The direction is divided by its larger part and then scales half the size from the
        // centre (10, 5). For (1, 0.5) this gives x = 10 + 10 = 20 and y = 5 + 2.5 = 7.5, while
        // (0, -3) becomes (0, -1) and gives (10, 0). A zero direction is not divided and returns
        // the centre.
        const Vector3 p = Selectable::GetPointOnRectEdge(rect, c.dir);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_EQ(p.z, 0.0f);
    }
    // A null rect yields the zero vector instead of being read.
    const Vector3 none = Selectable::GetPointOnRectEdge(nullptr, Vector2{1, 0});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST_F(SelectableTest, TheNearestCanvasGroupLevelThatIgnoresParentsDecides)
{
    // Canvas > Outer (group) > Inner (group) > Control.
    RectTransform* outer = NewUIRect("Outer", m_Root, 0, 0, 100, 100);
    auto& outerGroup = static_cast<::CanvasGroup&>(AddEngine(outer, ClassID(CanvasGroup)));
    RectTransform* inner = NewUIRect("Inner", outer, 0, 0, 100, 100);
    auto& innerGroup = static_cast<::CanvasGroup&>(AddEngine(inner, ClassID(CanvasGroup)));
    auto* control = NewControl<Selectable>("Control", 0, 0, 10, 10, inner);
    control->set_colors(DistinctColors());
    struct Case
    {
        bool outerInteractable;
        bool innerInteractable;
        bool innerIgnoresParents;
        bool allowed;
    };
    // The check climbs from the control: a group that forbids interaction decides at once, and one
    // that ignores its parents ends the climb. In the first case the inner group allows and
    // ignores its parents, so the outer refusal is not reached; in the second the climb goes on
    // and meets it.
    for (const Case& c : {Case{false, true, true, true}, Case{false, true, false, false},
                          Case{true, false, true, false}, Case{true, true, false, true},
                          Case{false, false, true, false}})
    {
        SCOPED_TRACE(testing::Message()
                     << c.outerInteractable << c.innerInteractable << c.innerIgnoresParents);
        outerGroup.SetInteractable(c.outerInteractable);
        innerGroup.SetInteractable(c.innerInteractable);
        innerGroup.SetIgnoreParentGroups(c.innerIgnoresParents);
        // The notification follows all three settings, so the control judges the finished
        // combination and its tint can be checked without a frame.
        innerGroup.NotifyChanged();
        EXPECT_EQ(control->IsInteractable(), c.allowed);
        EXPECT_PRED2(Same, Shown(control),
                     c.allowed ? DistinctColors().m_NormalColor : DistinctColors().m_DisabledColor);
    }
}

TEST_F(SelectableTest, SelectDoesNothingWhileTheEventSystemSelectsOrWithoutOne)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    control->Select();  // no event system: nothing
    EventSystem* system = NewEventSystem();
    // The guard stands for a selection change in progress. Select has to return without effect
    // then, as a nested change would interfere with the one being carried out.
    system->m_SelectionGuard = true;
    control->Select();
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
    system->m_SelectionGuard = false;
    control->Select();
    EXPECT_EQ(system->get_currentSelectedGameObject(), control->get_gameObject());
    EXPECT_TRUE(control->get_hasSelection());
    EXPECT_EQ(control->get_currentSelectionState(), SelectionState::Highlighted);
}

TEST_F(SelectableTest, AwakeTakesTheFirstGraphicAndTheListFollowsEnabling)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    EXPECT_NE(control->get_targetGraphic(), nullptr);
    Selectable::List* all = Selectable::get_allSelectables();
    EXPECT_TRUE(all->Contains(control));
    // Deactivating the object disables the control too, and a disabled control must leave the
    // shared list.
    control->get_gameObject()->SetActive(false);
    EXPECT_FALSE(all->Contains(control));
}

TEST_F(SelectableTest, DisablingClearsTheFlagsAndShowsWhite)
{
    Selectable* control = NewSelectable("Control", 0, 0);
    control->set_colors(DistinctColors());
    control->OnPointerEnter(Pointer());
    control->OnSelect(Pointer());
    control->set_enabled(false);
    EXPECT_FALSE(control->get_isPointerInside());
    EXPECT_FALSE(control->get_hasSelection());
    // White is neutral when multiplied, so the graphic goes back to its own colours. The tint is
    // checked without a frame in between, so the reset cannot be left to a later update.
    EXPECT_PRED2(Same, Shown(control), (Color{1, 1, 1, 1}));
}
}  // namespace
