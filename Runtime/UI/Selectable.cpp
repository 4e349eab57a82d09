/*
 * Turns pointer and selection events into the look of a control and finds its neighbours for
 * directional navigation. The event handlers set the pointer and selection flags, from which a
 * selection state is worked out; DoStateTransition then shows that state as a tint, a sprite or an
 * animation trigger. Move events go through FindAlong to an explicit target or to a search over
 * s_List, the shared list that OnEnable and OnDisable maintain. Property setters share one
 * pattern, in which a changed value leads to OnSetProperty. The closing part registers the types
 * and the former names of their serialized fields.
 */
#include "Runtime/UI/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/ScriptingAPI/Animator.h"
#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/ScriptingAPI/Canvas.h"
#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/Rotation.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/ScriptingAPI/Sprite.h"
#include "Runtime/UI/ComponentAttributes.h"
#include "Runtime/UI/EventSystem.h"
#include "Runtime/UI/Graphic.h"
#include "Runtime/UI/Image.h"
#include "Runtime/UI/PropertySetter.h"

namespace TavixEngine::UI
{
namespace
{
// Navigation modes are bit sets, so one mode can allow both axes. Any shared bit is enough for a
// match.
bool HasBit(NavigationMode mode, NavigationMode bit)
{
    return (int32_t(mode) & int32_t(bit)) != 0;
}

bool IsNullOrEmpty(System::String* text)
{
    return text == nullptr || text->get_Length() == 0;
}
}  // namespace

// --- Records ---

NavigationSettings NavigationSettings::get_defaultNavigation()
{
    // The empty braces leave the four explicit targets null; they matter in Explicit mode alone.
    NavigationSettings navigation{};
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

// Targets are compared by address, so two settings are equal only if they refer to the very same
// controls.
bool NavigationSettings::EqualsValue(const NavigationSettings& other) const
{
    return m_Mode == other.m_Mode && m_SelectOnUp == other.m_SelectOnUp &&
           m_SelectOnDown == other.m_SelectOnDown && m_SelectOnLeft == other.m_SelectOnLeft &&
           m_SelectOnRight == other.m_SelectOnRight;
}

bool SpriteState::EqualsValue(const SpriteState& other) const
{
    return m_HighlightedSprite == other.m_HighlightedSprite &&
           m_PressedSprite == other.m_PressedSprite && m_DisabledSprite == other.m_DisabledSprite;
}

// --- Selectable ---

Selectable::List* Selectable::s_List = nullptr;

// The pointer and selection flags are not touched here; they are driven by events.
void Selectable::ctor()
{
    m_Navigation = NavigationSettings::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    // DoStateTransition reads the trigger names from this object whatever the kind of transition,
    // so it has to exist even for a control that is merely tinted.
    m_AnimationTriggers = New<AnimationTriggers>();
    m_Interactable = true;
    // Assumes permission until OnCanvasGroupChanged has looked at the groups above.
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    m_CanvasGroupCache = New<GroupList>();
}

// Created on first use, so it does not matter which control is enabled first. Callers get the live
// list, not a copy, and it changes as controls come and go.
Selectable::List* Selectable::get_allSelectables()
{
    if (s_List == nullptr)
        s_List = New<List>();
    return s_List;
}

// This setter and those after it run OnSetProperty only when PropertySetter reports a change, so
// assigning the same value again does not restart a transition.
void Selectable::set_navigation(NavigationSettings value)
{
    if (PropertySetter::SetValue(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (PropertySetter::SetValue(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (PropertySetter::SetValue(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (PropertySetter::SetValue(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (PropertySetter::SetReference(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetter::SetReference(m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    if (PropertySetter::SetValue(m_Interactable, value))
        OnSetProperty();
}

// Null when the target graphic is some other kind of graphic. DoSpriteSwap then has nothing to act
// on.
Image* Selectable::get_image()
{
    return As<Image>(m_TargetGraphic);
}

// Unlike set_targetGraphic this does not run OnSetProperty, so the new image takes on the look of
// the state with the next transition.
void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

// Looked up on each call and not cached, so an animator added or removed later is noticed.
Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

// The control's own switch and the canvas groups above it must both agree. Either one alone can
// turn it off.
bool Selectable::IsInteractable()
{
    return m_GroupsAllowInteraction && m_Interactable;
}

// Needs the pointer both held and inside. Sliding off a held control ends the pressed look, and
// sliding back restores it, because m_IsPointerDown stays set in between.
bool Selectable::IsPressed()
{
    return IsActive() && m_IsPointerInside && m_IsPointerDown;
}

// The argument is ignored. This overload is registered as obsolete further down.
bool Selectable::IsPressed(EventData*)
{
    return IsPressed();
}

// A selected control counts as highlighted wherever the pointer is. Otherwise the pointer decides,
// and a pressed control is never highlighted as well.
bool Selectable::IsHighlighted(EventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    bool highlighted = m_HasSelection;
    if (auto* pointer = As<PointerEventData>(eventData))
    {
        // Three pointer cases highlight: a press that began here and was dragged outside, a hover
        // while this object is the pressed one, and a hover with nothing pressed. Hovering while a
        // different object is held therefore does not highlight this one.
        GameObject* press = pointer->pointerPress;
        GameObject* self = get_gameObject();
        highlighted =
            highlighted ||
            (m_IsPointerDown && !m_IsPointerInside && Object::op_Equality(press, self)) ||
            (!m_IsPointerDown && m_IsPointerInside && Object::op_Equality(press, self)) ||
            (!m_IsPointerDown && m_IsPointerInside && Object::op_Equality(press, nullptr));
    }
    else
    {
        // An event of another kind, such as a selection event, says nothing about what is pressed,
        // so being under the pointer is enough.
        highlighted = highlighted || m_IsPointerInside;
    }
    return highlighted;
}

// Pressed beats Highlighted, which beats Normal. Disabled is not stored here; it is laid over the
// result just before it is shown.
void Selectable::UpdateSelectionState(EventData* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

// Handlers call this after they have changed their flag. For an inactive control the flag is kept
// but nothing is shown, and OnEnable works the state out anew.
void Selectable::EvaluateAndTransitionToSelectionState(EventData* eventData)
{
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    // The stored state is left as it is and only the shown one becomes Disabled. When the control
    // can be used again, its underlying state reappears without a new event.
    SelectionState shown = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        shown = SelectionState::Disabled;
    DoStateTransition(shown, instant);
}

// Collects the tint, sprite and trigger for the state, then applies only the one that the
// transition setting calls for.
void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tint{0.0f, 0.0f, 0.0f, 1.0f};
    Sprite* sprite = nullptr;
    System::String* trigger = System::String::New("");
    switch (state)
    {
        // SpriteState holds no sprite for the normal state, so the sprite stays null here and a
        // swap removes the override.
        case SelectionState::Normal:
            tint = m_Colors.m_NormalColor;
            trigger = m_AnimationTriggers->m_NormalTrigger;
            break;
        case SelectionState::Highlighted:
            tint = m_Colors.m_HighlightedColor;
            sprite = m_SpriteState.m_HighlightedSprite;
            trigger = m_AnimationTriggers->m_HighlightedTrigger;
            break;
        case SelectionState::Pressed:
            tint = m_Colors.m_PressedColor;
            sprite = m_SpriteState.m_PressedSprite;
            trigger = m_AnimationTriggers->m_PressedTrigger;
            break;
        case SelectionState::Disabled:
            tint = m_Colors.m_DisabledColor;
            sprite = m_SpriteState.m_DisabledSprite;
            trigger = m_AnimationTriggers->m_DisabledTrigger;
            break;
    }
    // An object that is inactive in the hierarchy is not changed visually. OnEnable shows the
    // state later.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
        case Transition::ColorTint:
            // The multiplier scales the tint. A channel of 0.5 with a multiplier of 2 becomes 1.0.
            StartColorTween(tint * m_Colors.m_ColorMultiplier, instant);
            break;
        case Transition::SpriteSwap:
            DoSpriteSwap(sprite);
            break;
        case Transition::Animation:
            TriggerAnimation(trigger);
            break;
        case Transition::None:
            break;
    }
}

// Forgets pointer and selection and takes back the visual effect of the current transition kind.
// The stored selection state is not reset, which OnEnable makes good by assigning it afresh.
void Selectable::InstantClearState()
{
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
        case Transition::ColorTint:
            // Goes to white at once, without the configured fade, since the control is about to be
            // disabled when OnDisable calls this.
            StartColorTween(Color::get_white(), true);
            break;
        case Transition::SpriteSwap:
            DoSpriteSwap(nullptr);
            break;
        case Transition::Animation:
            TriggerAnimation(m_AnimationTriggers->m_NormalTrigger);
            break;
        case Transition::None:
            break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (Object::op_Equality(m_TargetGraphic, nullptr))
        return;
    // An instant change is a fade of zero length, so both cases take the same route through the
    // graphic.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true,
                                    true);
}

// Null is a valid argument and clears the override. The call does nothing when the target graphic
// is not an Image.
void Selectable::DoSpriteSwap(Sprite* newSprite)
{
    Image* target = get_image();
    if (!Object::op_Equality(target, nullptr))
        target->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(System::String* triggerName)
{
    Animator* animator = get_animator();
    // Tinting and swapping need no animator, so a missing or idle one is an ordinary case and ends
    // the call quietly. The order matters: the animator is tested for null before its members are
    // used.
    if (Object::op_Equality(animator, nullptr) || !animator->get_enabled() ||
        !animator->get_isActiveAndEnabled() ||
        Object::op_Equality(animator->get_runtimeAnimatorController(), nullptr) ||
        IsNullOrEmpty(triggerName))
        return;
    // All four triggers are reset before one is set. Otherwise a trigger from an earlier state
    // that was not yet used up could fire after the new one, for instance when the pointer enters
    // and leaves quickly.
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(triggerName);
}

// --- Navigation ---

Selectable* Selectable::FindAlong(NavigationMode axis, Selectable* explicitTarget, Vector3 localDir)
{
    // Explicit mode never falls back to a search. A direction without a configured target gives
    // null and the selection stays where it is.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return explicitTarget;
    // A mode without the bit for this axis blocks the move, so a horizontal-only control does not
    // react to up and down.
    if (!HasBit(m_Navigation.m_Mode, axis))
        return nullptr;
    // The local direction is turned into world space, so a rotated control navigates along its own
    // sides. After a quarter turn counter-clockwise about z, its right (1, 0, 0) becomes world (0,
    // 1, 0).
    return FindSelectable(get_transform()->get_rotation() * localDir);
}

// The four direction methods differ only in the axis bit, the explicit target and the local unit
// vector that they hand to FindAlong.
Selectable* Selectable::FindSelectableOnLeft()
{
    return FindAlong(NavigationMode::Horizontal, m_Navigation.m_SelectOnLeft,
                     Vector3{-1.0f, 0.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnRight()
{
    return FindAlong(NavigationMode::Horizontal, m_Navigation.m_SelectOnRight,
                     Vector3{1.0f, 0.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnUp()
{
    return FindAlong(NavigationMode::Vertical, m_Navigation.m_SelectOnUp,
                     Vector3{0.0f, 1.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnDown()
{
    return FindAlong(NavigationMode::Vertical, m_Navigation.m_SelectOnDown,
                     Vector3{0.0f, -1.0f, 0.0f});
}

// Takes a direction in world space and returns the best listed control that lies that way, or null
// if there is none. The cost grows with the number of enabled controls, as the whole list is
// scanned.
Selectable* Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    Transform* transform = get_transform();
    // The rectangle is described in local space, so the direction is turned back before the edge
    // point is looked up.
    const Vector3 localDir = Quaternion::Inverse(transform->get_rotation()) * dir;
    // Distances are measured from the edge that faces the direction, not from the centre, so a
    // wide control does not seem further from its neighbours than it is.
    const Vector3 origin = transform->TransformPoint(
        GetPointOnRectEdge(As<RectTransform>(transform), Vector2{localDir.x, localDir.y}));
    // Starting below any possible score lets the first candidate that qualifies be accepted.
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    List* all = get_allSelectables();
    for (int32_t i = 0; i < all->get_Count(); ++i)
    {
        Selectable* candidate = all->get_Item(i);
        if (candidate == this || Object::op_Equality(candidate, nullptr))
            continue;
        // Controls that cannot be used, or that have opted out of navigation, are passed over, so
        // the search can reach the next one behind them.
        if (!candidate->IsInteractable() || candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* candidateTransform = candidate->get_transform();
        // Without a RectTransform the candidate's own origin stands for its centre.
        Vector3 center = Vector3::get_zero();
        if (auto* rect = As<RectTransform>(candidateTransform))
        {
            const Vector2 c = rect->get_rect().get_center();
            center = Vector3{c.x, c.y, 0.0f};
        }
        const Vector3 toCandidate = candidateTransform->TransformPoint(center) - origin;
        // The projection on the direction. Zero or less means that the candidate lies level or
        // behind. The check also drops a candidate exactly at the origin point, where the score
        // below would be zero divided by zero.
        const float dot = Vector3::Dot(dir, toCandidate);
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so near and well-aligned
        // candidates score high. Moving right, one at (10, 0) gets 10 / 100 = 0.1. One at (5, 5)
        // gets 5 / 50 = 0.1 as well, its shorter distance making up for the angle, while one at
        // (10, 10) gets only 0.05.
        const float score = dot / toCandidate.get_sqrMagnitude();
        // The comparison is strict, so of two equal scores the control that comes earlier in the
        // list wins.
        if (score > maxScore)
        {
            maxScore = score;
            best = candidate;
        }
    }
    return best;
}

// Scales the direction until its larger component is 1 and goes that far from the centre, which
// lands on the border. For a 100 by 40 rectangle centred on zero, (0.6, 0.8) becomes (0.75, 1) and
// the point is (37.5, 20).
Vector3 Selectable::GetPointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (Object::op_Equality(rect, nullptr))
        return Vector3::get_zero();
    // A zero direction cannot be scaled, as it would divide by zero. It is left alone and yields
    // the centre.
    if (dir != Vector2::get_zero())
        dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.get_center() + Vector2::Scale(r.get_size(), dir * 0.5f);
    return Vector3{point.x, point.y, 0.0f};
}

// With no target, or one that is not active, the event is left untouched and the current selection
// stays.
void Selectable::Navigate(EventData* eventData, Selectable* target)
{
    if (!Object::op_Equality(target, nullptr) && target->IsActive())
        eventData->set_selectedObject(target->get_gameObject());
}

void Selectable::Select()
{
    EventSystem* system = EventSystem::get_current();
    // While the event system is in the middle of a selection change, a further request is dropped,
    // so handlers that run during the change can call this without starting a nested one.
    if (Object::op_Equality(system, nullptr) || system->get_alreadySelecting())
        return;
    system->SetSelectedGameObject(get_gameObject());
}

// --- Handlers ---

void Selectable::OnMove(MoveEventData* eventData)
{
    // The neighbour is looked up only for the direction of the move, since each lookup may scan
    // the whole list.
    switch (eventData->get_moveDir())
    {
        case MoveDirection::Left:
            Navigate(eventData, FindSelectableOnLeft());
            break;
        case MoveDirection::Up:
            Navigate(eventData, FindSelectableOnUp());
            break;
        case MoveDirection::Right:
            Navigate(eventData, FindSelectableOnRight());
            break;
        case MoveDirection::Down:
            Navigate(eventData, FindSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    // Other buttons change neither the flags nor the selection. OnPointerUp applies the same test,
    // so that releasing another button does not end a press with the left one.
    if (eventData->button != PointerButton::Left)
        return;
    EventSystem* system = EventSystem::get_current();
    // A control with navigation mode None can still be pressed, but pressing it does not select
    // it.
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None &&
        !Object::op_Equality(system, nullptr))
        system->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control cannot be used, in which case Disabled is shown all the same.
    // The evaluation comes last, so that it sees the selection and the press together.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left)
        return;
    // Cleared before the evaluation, so that a control released under the pointer goes from
    // Pressed to Highlighted or Normal.
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

// If the press began here and is still held, the control turns Highlighted rather than Normal,
// because IsHighlighted covers a press dragged outside.
void Selectable::OnPointerExit(PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(EventData* eventData)
{
    // Keeps the control highlighted after the pointer has left, until OnDeselect clears the flag.
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

// The control does not always return to Normal. If the pointer is still over it and not held, it
// stays Highlighted.
void Selectable::OnDeselect(EventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// --- Messages ---

void Selectable::Awake()
{
    // A graphic that was assigned beforehand is kept. Otherwise the one on the same object is
    // used, if there is one.
    if (Object::op_Equality(m_TargetGraphic, nullptr))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponent::OnEnable();
    // From now on other controls can find this one when navigating. OnDisable has to take it out
    // again, since FindSelectable does not test whether a candidate is active.
    get_allSelectables()->Add(this);
    // Only the selection is considered, not the pointer, whose position becomes known again with
    // the next pointer event.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    // Shown without a fade, so a control appears in its proper state from the start.
    InternalEvaluateAndTransitionToSelectionState(true);
}

// Undoes OnEnable in reverse: out of the list, flags and look cleared, and the base class last.
void Selectable::OnDisable()
{
    get_allSelectables()->Remove(this);
    InstantClearState();
    UIComponent::OnDisable();
}

// Walks from this object up to the root and asks the canvas groups on the way. A group that is not
// interactable forbids use and ends the walk; one that ignores its parents ends it with the answer
// so far. With an interactable group here that ignores its parents, a blocking group above
// therefore has no effect.
void Selectable::OnCanvasGroupChanged()
{
    bool allowed = true;
    for (Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        // One list is reused for every level, so the walk does not allocate a new one for each
        // ancestor.
        t->GetComponents(System::TypeOf<CanvasGroup>(), m_CanvasGroupCache);
        bool stop = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->get_Count(); ++i)
        {
            CanvasGroup* group = m_CanvasGroupCache->get_Item(i);
            if (!group->get_interactable())
            {
                allowed = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        // Tested after the inner loop, so all groups on one object are heard before the walk ends
        // there, whatever their order.
        if (stop)
            break;
    }
    // A change of a group that leaves the answer the same causes no new transition.
    if (allowed != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = allowed;
        OnSetProperty();
    }
}

TAVIX_MANAGED_ENUM_METADATA(Transition, "TavixEngine.UI", "TavixEngine.UI", "Transition");
TAVIX_MANAGED_ENUM_METADATA(SelectionState, "TavixEngine.UI", "TavixEngine.UI", "SelectionState");
TAVIX_MANAGED_ENUM_METADATA(NavigationMode, "TavixEngine.UI", "TavixEngine.UI", "NavigationMode");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Selectable";
// Names under which stored data may still hold these fields. The same arrays serve the table below
// and the attributes in the metadata, which keeps the two in agreement.
constexpr char kMode[] = "mode";
constexpr char kSelectOnUp[] = "selectOnUp";
constexpr char kSelectOnDown[] = "selectOnDown";
constexpr char kSelectOnLeft[] = "selectOnLeft";
constexpr char kSelectOnRight[] = "selectOnRight";
constexpr char kHighlightedSprite[] = "highlightedSprite";
constexpr char kSelectedSprite[] = "m_SelectedSprite";
constexpr char kPressedSprite[] = "pressedSprite";
constexpr char kDisabledSprite[] = "disabledSprite";
constexpr char kNavigation[] = "navigation";
constexpr char kTransition[] = "transition";
constexpr char kColors[] = "colors";
constexpr char kSpriteState[] = "spriteState";
constexpr char kAnimationTriggers[] = "animationTriggers";
constexpr char kHighlightGraphic[] = "m_HighlightGraphic";
constexpr char kHighlightGraphicOld[] = "highlightGraphic";

// Each entry ties an old name to the present field, with the owning record as a third part where
// the field does not belong to the component itself. Two old names may lead to one field:
// "highlightedSprite" and "m_SelectedSprite" both end in m_HighlightedSprite, and both highlight
// graphic names in m_TargetGraphic.
const FormerFieldName s_FormerNames[] = {
    {kMode, "m_Mode", "NavigationSettings"},
    {kSelectOnUp, "m_SelectOnUp", "NavigationSettings"},
    {kSelectOnDown, "m_SelectOnDown", "NavigationSettings"},
    {kSelectOnLeft, "m_SelectOnLeft", "NavigationSettings"},
    {kSelectOnRight, "m_SelectOnRight", "NavigationSettings"},
    {kHighlightedSprite, "m_HighlightedSprite", "SpriteState"},
    {kSelectedSprite, "m_HighlightedSprite", "SpriteState"},
    {kPressedSprite, "m_PressedSprite", "SpriteState"},
    {kDisabledSprite, "m_DisabledSprite", "SpriteState"},
    {kNavigation, "m_Navigation"},
    {kTransition, "m_Transition"},
    {kColors, "m_Colors"},
    {kSpriteState, "m_SpriteState"},
    {kAnimationTriggers, "m_AnimationTriggers"},
    {kHighlightGraphic, "m_TargetGraphic"},
    {kHighlightGraphicOld, "m_TargetGraphic"},
};

void InitInteractableTooltip(System::Object* attribute)
{
    static_cast<TavixEngine::TooltipText*>(attribute)->ctor(
        System::String::New("Can the Selectable be interacted with?"));
}

void InitIsPressedObsolete(System::Object* attribute)
{
    static_cast<TavixEngine::ObsoleteText*>(attribute)->ctor(
        System::String::New("Is Pressed no longer requires eventData"));
}

// Gives one initializer per old name. The name is a template argument and so part of the function
// itself, because an initializer receives nothing but the attribute.
template <const char* Name>
constexpr ScriptingAttributeInit Former = &InitFormerName<Name>;
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(NavigationSettings, "TavixEngine.UI", "TavixEngine.UI",
                             "NavigationSettings")
{
    using C = NavigationSettings;
    using TavixEngine::FormerlySerializedAsAttribute;
    using TavixEngine::SerializeField;
    // Selectable stores this record as a field of its own, so the type has to be serializable for
    // its contents to be saved with the component.
    b.Flags(kScriptingTypeSerializable);
    b.Field("m_Mode", &C::m_Mode, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kMode>);
    b.Field("m_SelectOnUp", &C::m_SelectOnUp, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kSelectOnUp>);
    b.Field("m_SelectOnDown", &C::m_SelectOnDown, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kSelectOnDown>);
    b.Field("m_SelectOnLeft", &C::m_SelectOnLeft, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kSelectOnLeft>);
    b.Field("m_SelectOnRight", &C::m_SelectOnRight, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kSelectOnRight>);
    b.Method("get_mode", &C::get_mode);
    b.Method("set_mode", &C::set_mode);
    b.Method("get_selectOnUp", &C::get_selectOnUp);
    b.Method("set_selectOnUp", &C::set_selectOnUp);
    b.Method("get_selectOnDown", &C::get_selectOnDown);
    b.Method("set_selectOnDown", &C::set_selectOnDown);
    b.Method("get_selectOnLeft", &C::get_selectOnLeft);
    b.Method("set_selectOnLeft", &C::set_selectOnLeft);
    b.Method("get_selectOnRight", &C::get_selectOnRight);
    b.Method("set_selectOnRight", &C::set_selectOnRight);
    b.Method("get_defaultNavigation", &C::get_defaultNavigation);
}

TAVIX_MANAGED_CLASS_METADATA(SpriteState, "TavixEngine.UI", "TavixEngine.UI", "SpriteState")
{
    using C = SpriteState;
    using TavixEngine::FormerlySerializedAsAttribute;
    using TavixEngine::SerializeField;
    b.Flags(kScriptingTypeSerializable);
    // Carries two former names, matching the two table entries that lead to this field.
    b.Field("m_HighlightedSprite", &C::m_HighlightedSprite, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kHighlightedSprite>)
        .Attribute<FormerlySerializedAsAttribute>(Former<kSelectedSprite>);
    b.Field("m_PressedSprite", &C::m_PressedSprite, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kPressedSprite>);
    b.Field("m_DisabledSprite", &C::m_DisabledSprite, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kDisabledSprite>);
    b.Method("get_highlightedSprite", &C::get_highlightedSprite);
    b.Method("set_highlightedSprite", &C::set_highlightedSprite);
    b.Method("get_pressedSprite", &C::get_pressedSprite);
    b.Method("set_pressedSprite", &C::set_pressedSprite);
    b.Method("get_disabledSprite", &C::get_disabledSprite);
    b.Method("set_disabledSprite", &C::set_disabledSprite);
}

TAVIX_MANAGED_CLASS_METADATA(Selectable, "TavixEngine.UI", "TavixEngine.UI", "Selectable")
{
    using C = Selectable;
    using TavixEngine::FormerlySerializedAsAttribute;
    using TavixEngine::SerializeField;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kMenuPath, 70>);
    // The seven handler interfaces correspond to the seven methods from OnMove to OnDeselect that
    // are registered below. A new handler needs an entry in both places.
    b.Interface<MoveHandler>();
    b.Interface<PointerDownHandler>();
    b.Interface<PointerUpHandler>();
    b.Interface<PointerEnterHandler>();
    b.Interface<PointerExitHandler>();
    b.Interface<SelectHandler>();
    b.Interface<DeselectHandler>();
    // One list for all controls, registered as a static field and not as part of an instance.
    b.StaticField("s_List", &C::s_List, kScriptingFieldPrivate);
    b.Field("m_Navigation", &C::m_Navigation, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kNavigation>);
    b.Field("m_Transition", &C::m_Transition, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kTransition>);
    b.Field("m_Colors", &C::m_Colors, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kColors>);
    b.Field("m_SpriteState", &C::m_SpriteState, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kSpriteState>);
    b.Field("m_AnimationTriggers", &C::m_AnimationTriggers, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kAnimationTriggers>);
    b.Field("m_Interactable", &C::m_Interactable, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::TooltipText>(&InitInteractableTooltip);
    // Like m_HighlightedSprite this field has had two earlier names, and data with either one is
    // meant to find it.
    b.Field("m_TargetGraphic", &C::m_TargetGraphic, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(Former<kHighlightGraphic>)
        .Attribute<FormerlySerializedAsAttribute>(Former<kHighlightGraphicOld>);
    // From here on the fields have no SerializeField. They describe the moment, such as pointer,
    // selection and group permission, and are worked out again while running.
    b.Field("m_GroupsAllowInteraction", &C::m_GroupsAllowInteraction, kScriptingFieldPrivate);
    b.Field("m_CurrentSelectionState", &C::m_CurrentSelectionState, kScriptingFieldPrivate);
    b.Field("m_CanvasGroupCache", &C::m_CanvasGroupCache, kScriptingFieldPrivate);
    b.Field("m_IsPointerInside", &C::m_IsPointerInside, kScriptingFieldPrivate);
    b.Field("m_IsPointerDown", &C::m_IsPointerDown, kScriptingFieldPrivate);
    b.Field("m_HasSelection", &C::m_HasSelection, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_allSelectables", &C::get_allSelectables);
    b.Method("get_navigation", &C::get_navigation);
    b.Method("set_navigation", &C::set_navigation);
    b.Method("get_transition", &C::get_transition);
    b.Method("set_transition", &C::set_transition);
    b.Method("get_colors", &C::get_colors);
    b.Method("set_colors", &C::set_colors);
    b.Method("get_spriteState", &C::get_spriteState);
    b.Method("set_spriteState", &C::set_spriteState);
    b.Method("get_animationTriggers", &C::get_animationTriggers);
    b.Method("set_animationTriggers", &C::set_animationTriggers);
    b.Method("get_targetGraphic", &C::get_targetGraphic);
    b.Method("set_targetGraphic", &C::set_targetGraphic);
    b.Method("get_interactable", &C::get_interactable);
    b.Method("set_interactable", &C::set_interactable);
    b.Method("get_isPointerInside", &C::get_isPointerInside, kScriptingMethodFamily);
    b.Method("set_isPointerInside", &C::set_isPointerInside, kScriptingMethodFamily);
    b.Method("get_isPointerDown", &C::get_isPointerDown, kScriptingMethodFamily);
    b.Method("set_isPointerDown", &C::set_isPointerDown, kScriptingMethodFamily);
    b.Method("get_hasSelection", &C::get_hasSelection, kScriptingMethodFamily);
    b.Method("set_hasSelection", &C::set_hasSelection, kScriptingMethodFamily);
    b.Method("get_image", &C::get_image);
    b.Method("set_image", &C::set_image);
    b.Method("get_animator", &C::get_animator);
    b.Method("get_currentSelectionState", &C::get_currentSelectionState, kScriptingMethodFamily);
    b.Method("IsInteractable", &C::IsInteractable);
    b.Method("InstantClearState", &C::InstantClearState, kScriptingMethodFamily);
    b.Method("DoStateTransition", &C::DoStateTransition, kScriptingMethodFamily);
    b.Method("FindSelectableOnLeft", &C::FindSelectableOnLeft);
    b.Method("FindSelectableOnRight", &C::FindSelectableOnRight);
    b.Method("FindSelectableOnUp", &C::FindSelectableOnUp);
    b.Method("FindSelectableOnDown", &C::FindSelectableOnDown);
    // The cast picks one of the two IsPressed overloads, as the bare name would be ambiguous. Both
    // are registered under the same name and differ in their parameter.
    b.Method("IsPressed", static_cast<bool (C::*)()>(&C::IsPressed), kScriptingMethodFamily);
    b.Method("IsPressed", static_cast<bool (C::*)(EventData*)>(&C::IsPressed),
             kScriptingMethodFamily)
        .Attribute<TavixEngine::ObsoleteText>(&InitIsPressedObsolete);
    b.Method("IsHighlighted", &C::IsHighlighted, kScriptingMethodFamily);
    b.Method("UpdateSelectionState", &C::UpdateSelectionState, kScriptingMethodFamily);
    b.Method("EvaluateAndTransitionToSelectionState", &C::EvaluateAndTransitionToSelectionState,
             kScriptingMethodPrivate);
    b.Method("InternalEvaluateAndTransitionToSelectionState",
             &C::InternalEvaluateAndTransitionToSelectionState, kScriptingMethodPrivate);
    b.Method("FindSelectable", &C::FindSelectable);
    b.Method("GetPointOnRectEdge", &C::GetPointOnRectEdge, kScriptingMethodPrivate);
    b.Method("Navigate", &C::Navigate, kScriptingMethodPrivate);
    b.Method("StartColorTween", &C::StartColorTween, kScriptingMethodPrivate);
    b.Method("DoSpriteSwap", &C::DoSpriteSwap, kScriptingMethodPrivate);
    b.Method("TriggerAnimation", &C::TriggerAnimation, kScriptingMethodPrivate);
    b.Method("OnSetProperty", &C::OnSetProperty, kScriptingMethodPrivate);
    b.Method("Select", &C::Select);
    b.Method("OnMove", &C::OnMove);
    b.Method("OnPointerDown", &C::OnPointerDown);
    b.Method("OnPointerUp", &C::OnPointerUp);
    b.Method("OnPointerEnter", &C::OnPointerEnter);
    b.Method("OnPointerExit", &C::OnPointerExit);
    b.Method("OnSelect", &C::OnSelect);
    b.Method("OnDeselect", &C::OnDeselect);
    b.Method("Awake", &C::Awake, kScriptingMethodFamily);
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
    b.Method("OnCanvasGroupChanged", &C::OnCanvasGroupChanged, kScriptingMethodFamily);
    b.Method("OnDidApplyAnimationProperties", &C::OnDidApplyAnimationProperties,
             kScriptingMethodFamily);
}
