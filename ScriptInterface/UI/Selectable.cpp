/*
 * Tracks pointer and selection flags for a control, derives one visual state from them and shows
 * it as a tint, a sprite or an animation trigger. Handlers set a flag and call
 * EvaluateAndTransitionToSelectionState, which picks the state and passes it on to
 * DoStateTransition, with Disabled laid over it when interaction is off. Enabled controls sit in
 * the shared static list, which directional navigation scans for the best neighbour. OnEnable and
 * OnDisable keep that list and the visuals in step, and canvas groups up the hierarchy can veto
 * interaction.
 */
#include "ScriptInterface/UI/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/Graphic.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
namespace
{
// True on any shared bit, so a mode that combines both axes passes for either one.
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
    // Value initialisation leaves the four explicit targets null; only the mode differs from an
    // empty record.
    NavigationSettings navigation{};
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

// Targets are compared by pointer and not with Object::op_Equality, so two records are equal only
// if they name the very same objects.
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

// Leaves a control that can be used without further setup: automatic navigation, a colour tint and
// interaction allowed until OnCanvasGroupChanged finds a group that forbids it. The trigger object
// is created here because DoStateTransition reads it whatever the transition is.
void Selectable::ctor()
{
    m_Navigation = NavigationSettings::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_AnimationTriggers = New<AnimationTriggers>();
    m_Interactable = true;
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    m_CanvasGroupCache = New<GroupList>();
}

// Created on first use and shared by all controls. OnEnable adds to it and OnDisable removes, so
// FindSelectable needs no check of its own for disabled controls.
Selectable::List* Selectable::get_allSelectables()
{
    if (s_List == nullptr)
        s_List = New<List>();
    return s_List;
}

// OnSetProperty runs only when the setter reports a change, so assigning an equal value has no
// further effect. The setters down to set_interactable follow the same pattern.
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

// Null when the target graphic is of another type, in which case DoSpriteSwap does nothing.
Image* Selectable::get_image()
{
    return As<Image>(m_TargetGraphic);
}

// Writes the field directly, without the change check and OnSetProperty call of set_targetGraphic,
// so the image takes on the control's look at the next transition.
void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

// The control's own switch and the verdict of its canvas groups are kept apart, so lifting a
// group's veto does not turn on a control that was switched off itself.
bool Selectable::IsInteractable()
{
    return m_GroupsAllowInteraction && m_Interactable;
}

// Needs the pointer inside as well as down. Dragging off the control ends the pressed look but
// keeps m_IsPointerDown, so coming back presses it again without a new click.
bool Selectable::IsPressed()
{
    return IsActive() && m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsPressed(EventData*)
{
    return IsPressed();
}

bool Selectable::IsHighlighted(EventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    // Selection alone is enough to highlight, wherever the pointer is.
    bool highlighted = m_HasSelection;
    if (auto* pointer = As<PointerEventData>(eventData))
    {
        GameObject* press = pointer->pointerPress;
        GameObject* self = get_gameObject();
        // With a pointer event, the object that took the press matters. A press that began here
        // keeps the highlight after the pointer leaves, and a hovering pointer highlights only if
        // it pressed nothing or this object. Dragging from another control across this one
        // therefore does not light it up.
        highlighted =
            highlighted ||
            (m_IsPointerDown && !m_IsPointerInside && Object::op_Equality(press, self)) ||
            (!m_IsPointerDown && m_IsPointerInside && Object::op_Equality(press, self)) ||
            (!m_IsPointerDown && m_IsPointerInside && Object::op_Equality(press, nullptr));
    }
    else
    {
        // Without pointer data there is no pressed object to compare, so hovering is enough.
        highlighted = highlighted || m_IsPointerInside;
    }
    return highlighted;
}

// Looks only at pointer and selection, never at interactability. The stored state thus survives a
// disabled spell and can be shown again afterwards.
void Selectable::UpdateSelectionState(EventData* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(EventData* eventData)
{
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    SelectionState shown = m_CurrentSelectionState;
    // Disabled replaces the state only for display; m_CurrentSelectionState keeps the one
    // underneath.
    if (IsActive() && !IsInteractable())
        shown = SelectionState::Disabled;
    DoStateTransition(shown, instant);
}

// Gathers the look for all three kinds of transition and then applies the one that m_Transition
// selects. Normal sets no sprite, so a sprite swap back to Normal hands null to set_overrideSprite
// and the image's own sprite returns.
void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    Color tint{0.0f, 0.0f, 0.0f, 1.0f};
    Sprite* sprite = nullptr;
    System::String* trigger = System::String::New("");
    switch (state)
    {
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
    // Nothing is started on an object that is inactive in the hierarchy; OnEnable applies the
    // state when it comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
        case Transition::ColorTint:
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

// Forgets pointer and selection, then removes the visual effect at once. The tint goes to plain
// white and not to m_NormalColor, so no colour from the block stays on the graphic while the
// control is disabled.
void Selectable::InstantClearState()
{
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
        case Transition::ColorTint:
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
    // A duration of zero makes the change immediate, which OnEnable and InstantClearState rely on
    // to avoid a visible fade.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true,
                                    true);
}

void Selectable::DoSpriteSwap(Sprite* newSprite)
{
    Image* target = get_image();
    if (!Object::op_Equality(target, nullptr))
        target->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(System::String* triggerName)
{
    Animator* animator = get_animator();
    // Covers a missing, disabled or inactive animator, one without a controller, and a state whose
    // trigger has no name. In these cases the triggers already set are left alone too.
    if (Object::op_Equality(animator, nullptr) || !animator->get_enabled() ||
        !animator->get_isActiveAndEnabled() ||
        Object::op_Equality(animator->get_runtimeAnimatorController(), nullptr) ||
        IsNullOrEmpty(triggerName))
        return;
    // A trigger stays set until a transition consumes it. Without these resets, one left from an
    // earlier state could fire after the new one.
    animator->ResetTrigger(m_AnimationTriggers->m_NormalTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_PressedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_HighlightedTrigger);
    animator->ResetTrigger(m_AnimationTriggers->m_DisabledTrigger);
    animator->SetTrigger(triggerName);
}

// --- Navigation ---

Selectable* Selectable::FindAlong(NavigationMode axis, Selectable* explicitTarget, Vector3 localDir)
{
    // In Explicit mode the assigned target is final, even when it is null; no search takes its
    // place.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return explicitTarget;
    if (!HasBit(m_Navigation.m_Mode, axis))
        return nullptr;
    // The direction is local and is turned into world space first, so it follows the control's
    // rotation. For a control turned 90 degrees counterclockwise, left (-1, 0, 0) becomes (0, -1,
    // 0) and the search runs down the screen.
    return FindSelectable(get_transform()->get_rotation() * localDir);
}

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

// Finds the best enabled neighbour in a world direction, or null when none lies ahead. A candidate
// must be interactable and take part in navigation. The search starts at this control's edge and
// measures to the centre of each candidate.
Selectable* Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.get_normalized();
    Transform* transform = get_transform();
    // Back in local space to find the edge point, because the rect is described there.
    const Vector3 localDir = Quaternion::Inverse(transform->get_rotation()) * dir;
    const Vector3 origin = transform->TransformPoint(
        GetPointOnRectEdge(As<RectTransform>(transform), Vector2{localDir.x, localDir.y}));
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    List* all = get_allSelectables();
    for (int32_t i = 0; i < all->get_Count(); ++i)
    {
        Selectable* candidate = all->get_Item(i);
        if (candidate == this || Object::op_Equality(candidate, nullptr))
            continue;
        if (!candidate->IsInteractable() || candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* candidateTransform = candidate->get_transform();
        Vector3 center = Vector3::get_zero();
        if (auto* rect = As<RectTransform>(candidateTransform))
        {
            // The rect's centre is used because a pivot away from the middle would shift the
            // transform's own position. Without a RectTransform the local origin stands for the
            // centre.
            const Vector2 c = rect->get_rect().get_center();
            center = Vector3{c.x, c.y, 0.0f};
        }
        const Vector3 toCandidate = candidateTransform->TransformPoint(center) - origin;
        const float dot = Vector3::Dot(dir, toCandidate);
        // Drops what lies behind or exactly sideways. A candidate whose centre is on the origin
        // has a dot of zero and goes too, so the division below never has a zero divisor.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, which favours near and well
        // aligned controls. Looking right, one at (4, 3) scores 4 / 25 = 0.16 and beats one
        // straight ahead at (10, 0), which scores 10 / 100 = 0.1.
        const float score = dot / toCandidate.get_sqrMagnitude();
        // Strictly greater, so of two equal scores the control earlier in the list wins.
        if (score > maxScore)
        {
            maxScore = score;
            best = candidate;
        }
    }
    return best;
}

// Projects a direction from the rect's centre onto its border, in local space. A zero direction
// gives the centre, and a missing rect gives the local origin.
Vector3 Selectable::GetPointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (Object::op_Equality(rect, nullptr))
        return Vector3::get_zero();
    if (dir != Vector2::get_zero())
        dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.get_center() + Vector2::Scale(r.get_size(), dir * 0.5f);
    return Vector3{point.x, point.y, 0.0f};
}

void Selectable::Navigate(EventData* eventData, Selectable* target)
{
    // With no active target the selection stays where it is. The check is needed because an
    // explicit target may well be inactive.
    if (!Object::op_Equality(target, nullptr) && target->IsActive())
        eventData->set_selectedObject(target->get_gameObject());
}

void Selectable::Select()
{
    EventSystem* system = EventSystem::get_current();
    // A selection change already in progress is not interrupted, so calling this from within one
    // has no effect.
    if (Object::op_Equality(system, nullptr) || system->get_alreadySelecting())
        return;
    system->SetSelectedGameObject(get_gameObject());
}

// --- Handlers ---

void Selectable::OnMove(MoveEventData* eventData)
{
    // The Find methods are virtual, so an override decides what a move can reach. When Scrollbar
    // returns null for moves along its track, nothing is selected here.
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
    if (eventData->button != PointerButton::Left)
        return;
    EventSystem* system = EventSystem::get_current();
    // Only taking the selection depends on these conditions. The press itself is recorded in any
    // case, and a control that is not interactable still shows Disabled.
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None &&
        !Object::op_Equality(system, nullptr))
        system->SetSelectedGameObject(get_gameObject(), eventData);
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    // The same button test as in OnPointerDown, so releasing another button does not end a left
    // press.
    if (eventData->button != PointerButton::Left)
        return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    // m_IsPointerDown is left alone, which is how IsHighlighted recognises a press that was
    // dragged out.
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(EventData* eventData)
{
    // Recorded even while inactive. No transition runs then, but OnEnable reads the flag and
    // starts out highlighted.
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(EventData* eventData)
{
    // The control may stay highlighted after this if the pointer still rests on it.
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// --- Messages ---

void Selectable::Awake()
{
    // A graphic that was assigned beforehand is kept; the one on the same object is only the
    // fallback. With neither, StartColorTween and DoSpriteSwap do nothing.
    if (Object::op_Equality(m_TargetGraphic, nullptr))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponent::OnEnable();
    get_allSelectables()->Add(this);
    // InstantClearState dropped the flags on disabling, so the state is rebuilt from the selection
    // alone and shown without a fade.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    // Leaves the list first, so a search can no longer choose this control while it shuts down.
    get_allSelectables()->Remove(this);
    InstantClearState();
    UIComponent::OnDisable();
}

// Walks from the control up to the root and asks the canvas groups on each level. The walk ends at
// the first level with a group that forbids interaction or one that ignores its parents. A
// permitting group that ignores its parents therefore shields the control from a forbidding group
// above it.
void Selectable::OnCanvasGroupChanged()
{
    bool allowed = true;
    for (Transform* t = get_transform(); t != nullptr; t = t->get_parent())
    {
        // The list is a member that is reused for each level, so the walk needs no new one.
        t->GetComponents(System::TypeOf<CanvasGroup>(), m_CanvasGroupCache);
        bool stop = false;
        // Goes through all groups of the level even after a stop, because a later one on the same
        // object can still forbid interaction.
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
        if (stop)
            break;
    }
    // Group changes that leave the verdict the same end here without touching the control.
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
// Named arrays and not plain literals, because a string literal cannot be a template argument for
// Former below.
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

// Pairs an earlier name with the present field, followed by the record that owns it. Rows without
// an owner name fields of Selectable. Several earlier names may lead to one field, as with the two
// for m_HighlightedSprite and the two for m_TargetGraphic.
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

// The cast is unchecked, so this may only be attached to a TooltipText attribute; the same holds
// for ObsoleteText in the next function.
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

// Shorthand for a member list: Former<kMode> is the initialiser that carries that name.
template <const char* Name>
constexpr ScriptingAttributeInit Former = &InitFormerName<Name>;
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(NavigationSettings, "TavixEngine.UI", "TavixEngine.UI",
                                 "NavigationSettings", NAVIGATION_SETTINGS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SpriteState, "TavixEngine.UI", "TavixEngine.UI", "SpriteState",
                                 SPRITE_STATE_MEMBERS);

// The constants and initialisers above come before the registrations so that the member lists can
// refer to them.
TAVIX_MANAGED_CLASS_REGISTRATION(Selectable, "TavixEngine.UI", "TavixEngine.UI", "Selectable",
                                 SELECTABLE_MEMBERS);
