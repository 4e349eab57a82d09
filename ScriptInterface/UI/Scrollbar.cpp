/*
 * Turns one stored position and a handle size into the handle's anchors inside its parent rect,
 * and turns drags, held presses and moves back into a position. Input that changes the position
 * ends in Set, which clamps, compares, redraws through UpdateVisuals and may raise the event.
 * m_ContainerRect, cached from the handle's parent, gates both drawing and dragging, so the cache
 * must be refreshed before either. A press sets isPointerDownAndNotDragging and starts a coroutine
 * that pages until a release or a drag clears that flag. The direction helpers at the top work for
 * any Selectable with a track.
 */
#include "ScriptInterface/UI/Scrollbar.h"

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
namespace TrackControl
{
RectTransform* ParentRect(Transform* transform)
{
    Transform* parent = transform->get_parent();
    return Object::op_Inequality(parent, nullptr) ? parent->GetComponent<RectTransform>() : nullptr;
}

// Swaps before mirroring, because the mirror runs along the axis of the new direction. LeftToRight
// to TopToBottom does both, LeftToRight to RightToLeft only mirrors, and RightToLeft to
// TopToBottom only swaps, since both ends are reversed.
void FlipRectLayout(RectTransform* rect, Direction from, Direction to)
{
    if (Axis(from) != Axis(to))
        RectTransformUtility::SwapLayoutAxes(rect, true, true);
    if (Reversed(from) != Reversed(to))
        RectTransformUtility::MirrorLayoutOnAxis(rect, Axis(to), true, true);
}

// Matches Automatic exactly, so in any other mode a move along the track can still reach a
// neighbour. Scrollbar's FindSelectableOn overrides return null when this is true, and MoveSteps
// reads that null as permission to step.
bool KeepsMovesAlong(Selectable* control, Direction direction, int32_t moveAxis)
{
    return control->get_navigation().get_mode() == NavigationMode::Automatic &&
           Axis(direction) == moveAxis;
}

int32_t MoveSteps(Selectable* control, Direction direction, MoveDirection move)
{
    // The sign that one step right or up has on the value. With RightToLeft it is -1, so a Left
    // move returns -(-1) = +1 and raises the value.
    const int32_t forward = Reversed(direction) ? -1 : 1;
    const auto noNeighbour = [](Selectable* found) { return Object::op_Equality(found, nullptr); };
    switch (move)
    {
        case MoveDirection::Left:
            return Axis(direction) == 0 && noNeighbour(control->FindSelectableOnLeft()) ? -forward
                                                                                        : 0;
        case MoveDirection::Right:
            return Axis(direction) == 0 && noNeighbour(control->FindSelectableOnRight()) ? forward
                                                                                         : 0;
        case MoveDirection::Up:
            return Axis(direction) == 1 && noNeighbour(control->FindSelectableOnUp()) ? forward : 0;
        case MoveDirection::Down:
            return Axis(direction) == 1 && noNeighbour(control->FindSelectableOnDown()) ? -forward
                                                                                        : 0;
        default:
            return 0;
    }
}
}  // namespace TrackControl

namespace
{
// Expanded twice, by TAVIX_MANAGED_MEMBERS inside the class and by the registration at the end, so
// the fields used below are declared only here.
#define CLICK_REPEAT_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Interface, System::IDisposable)                                                              \
    X(Field, Scrollbar*, owner, kScriptingFieldPrivate)                                            \
    X(Field, PointerEventData*, eventData, kScriptingFieldPrivate)                                 \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, bool, done, kScriptingFieldPrivate)                                                   \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset, Dispose)

// Pages the scrollbar once a frame, at the end of the frame, while the pointer
// stays down without dragging.
class ClickRepeat final : public System::Object,
                          public System::Collections::IEnumerator,
                          public System::IDisposable
{
public:
    TAVIX_MANAGED_CLASS(ClickRepeat, System::Object)

    void ctor(Scrollbar* owner_, PointerEventData* eventData_)
    {
        owner = owner_;
        eventData = eventData_;
    }

    // Dispose stops it.
    bool MoveNext() override { return !done && routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    void Dispose() override { done = true; }
    ManagedRoutine Steps()
    {
        // RepeatPage both does the paging and decides whether to go on, and it runs before the
        // first wait, so a press released quickly can still page once.
        while (owner->RepeatPage(eventData))
            co_yield New<WaitForEndOfFrame>();
        done = true;
        if (owner->m_PointerDownRepeat != nullptr)
            owner->StopCoroutine(owner->m_PointerDownRepeat);
    }

    TAVIX_MANAGED_MEMBERS(CLICK_REPEAT_MEMBERS)
};
}  // namespace

void Scrollbar::ctor()
{
    Selectable::ctor();
    // Starts at the far end of the track. The event object must exist from here on, because Set
    // raises it without a null check.
    m_Value = 1.0f;
    m_Size = 0.2f;
    m_OnValueChanged = New<ScrollEvent>();
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_HandleRect, value))
    {
        // The container has to follow the new handle first, as UpdateVisuals places the handle
        // only when a container is cached.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Scrollbar::set_direction(Direction value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        UpdateVisuals();
}

// Rounds on reading and leaves m_Value as it was. With 5 steps a stored 0.6 gives Round(2.4) / 4 =
// 0.5. Counts of 0 and 1 mean a continuous value, which also keeps the divisor from being zero.
float Scrollbar::get_value()
{
    if (m_NumberOfSteps > 1)
        return Mathf::Round(m_Value * static_cast<float>(m_NumberOfSteps - 1)) /
               static_cast<float>(m_NumberOfSteps - 1);
    return m_Value;
}

void Scrollbar::set_size(float value)
{
    // Clamping comes before the comparison, so 1.5 assigned to a size of 1 changes nothing. A new
    // size moves the handle but raises no event.
    if (PropertySetter::SetValue(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (PropertySetter::SetValue(m_NumberOfSteps, value))
    {
        // Feeds the stored value through the new step count. A stored 0.4 with 3 steps reads as
        // 0.5, so listeners hear 0.5. Set returns early when the reading equals the stored value,
        // hence the separate redraw.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

// Matches the grid of get_value: 5 steps lie 0.25 apart. A continuous scrollbar moves by a tenth.
float Scrollbar::get_stepSize()
{
    return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f;
}

void Scrollbar::Set(float input, bool sendCallback)
{
    const float stored = m_Value;
    m_Value = Mathf::Clamp01(input);
    // Compares the previous raw value with the new stepped one. With 5 steps and 0.5 stored, an
    // input of 0.6 still reads as 0.5, so nothing is redrawn or raised, although m_Value now holds
    // 0.6.
    if (stored == get_value())
        return;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Raise(get_value());
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Taken before set_direction overwrites the field, since the flip needs both ends of the
    // change.
    const Direction old = m_Direction;
    set_direction(direction);
    if (includeRectLayouts)
        TrackControl::FlipRectLayout(As<RectTransform>(get_transform()), old, m_Direction);
}

// A cached container implies that a handle was set at that time, which is why other methods test
// only m_ContainerRect before using the handle.
void Scrollbar::UpdateCachedReferences()
{
    m_ContainerRect = Object::op_Implicit(m_HandleRect)
                          ? TrackControl::ParentRect(m_HandleRect->get_transform())
                          : nullptr;
}

void Scrollbar::UpdateVisuals()
{
    // Cleared ahead of the early return, so a handle that lost its container is no longer held as
    // driven.
    m_Tracker.Clear();
    if (!Object::op_Implicit(m_ContainerRect))
        return;
    m_Tracker.Add(this, m_HandleRect, Driven::Anchors);
    Vector2 anchorMin = Vector2::get_zero();
    Vector2 anchorMax = Vector2::get_one();
    // Only the part of the track that the handle leaves free can be travelled. Value 0.25 with
    // size 0.2 gives 0.25 * 0.8 = 0.2, so the anchors span 0.2 to 0.4, or 0.6 to 0.8 when
    // reversed. The other axis keeps 0 to 1 and fills the track's width.
    const float movement = get_value() * (1.0f - m_Size);
    const int32_t axis = TrackControl::Axis(m_Direction);
    if (TrackControl::Reversed(m_Direction))
    {
        anchorMin.set_Item(axis, 1.0f - movement - m_Size);
        anchorMax.set_Item(axis, 1.0f - movement);
    }
    else
    {
        anchorMin.set_Item(axis, movement);
        anchorMax.set_Item(axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

bool Scrollbar::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left;
}

void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    // Cleared before any check, so a drag ends the paging even if it may not move the handle.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !Object::op_Implicit(m_ContainerRect))
        return;
    // Zero puts the handle's centre under the pointer. When the drag begins on the handle, the
    // distance from its centre is kept instead, so the handle does not jump.
    m_Offset = Vector2::get_zero();
    Vector2 localInHandle;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalInRectangle(
            m_HandleRect, eventData->position, eventData->get_pressEventCamera(), localInHandle))
        m_Offset = localInHandle - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData) && Object::op_Implicit(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || !Object::op_Implicit(m_ContainerRect))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalInRectangle(
            m_ContainerRect, eventData->position, eventData->get_pressEventCamera(), local))
        return;
    const Rect handle = m_HandleRect->get_rect();
    const Vector2 handleSize{handle.m_Width, handle.m_Height};
    const Rect container = m_ContainerRect->get_rect();
    // The pointer measured from the container's minimum corner, less the grab offset and half the
    // part of the handle that its anchors span. On a track of 100 with size 0.2, no size delta and
    // the pointer at 50, this gives 50 - 10 = 40, and 40 / 80 sets 0.5.
    const Vector2 corner = local - m_Offset - container.get_position() -
                           (handleSize - m_HandleRect->get_sizeDelta()) * 0.5f;
    const int32_t axis = TrackControl::Axis(m_Direction);
    const float track = axis == 0 ? container.m_Width : container.m_Height;
    const float remaining = track * (1.0f - m_Size);
    // A handle that fills the track has nowhere to go, and the division below would have a zero
    // divisor.
    if (remaining <= 0.0f)
        return;
    const float along = corner.get_Item(axis) / remaining;
    // A pointer past either end gives a result outside 0 to 1, which Set clamps.
    Set(TrackControl::Reversed(m_Direction) ? 1.0f - along : along, true);
}

void Scrollbar::OnPotentialDrag(PointerEventData* eventData)
{
    // Lets the drag start at once, so small movements of the handle are not swallowed.
    eventData->useDragThreshold = false;
}

bool Scrollbar::RepeatPage(PointerEventData* eventData)
{
    if (!isPointerDownAndNotDragging)
        return false;
    Vector2 local;
    // While the handle is under the pointer nothing moves, yet the result stays true, so the
    // routine keeps checking as long as the press lasts.
    if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                            eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalInRectangle(
            m_HandleRect, eventData->position, eventData->get_pressEventCamera(), local))
    {
        if (local.get_Item(TrackControl::Axis(m_Direction)) < 0.0f)
            set_value(get_value() - m_Size);
        else
            set_value(get_value() + m_Size);
    }
    return true;
}

void Scrollbar::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Must be set before the coroutine starts, because its first RepeatPage would otherwise return
    // false and end it.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(New<ClickRepeat>(this, eventData));
}

void Scrollbar::OnPointerUp(PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    // The coroutine is not stopped here; its next RepeatPage sees the flag and ends it.
    isPointerDownAndNotDragging = false;
}

void Scrollbar::OnMove(MoveEventData* eventData)
{
    TrackControl::StepOrNavigate(this, eventData);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Clamps the stored value silently, so enabling raises no event. The redraw follows separately
    // because Set skips it when the value is unchanged.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // An inactive scrollbar has released its handle in OnDisable, and OnEnable lays it out again.
    if (IsActive())
        UpdateVisuals();
}

TAVIX_MANAGED_ENUM_METADATA(Direction, "TavixEngine.UI", "TavixEngine.UI", "Scrollbar/Direction");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// SCROLLBAR_MEMBERS passes this as a template argument, so it has to be declared before the
// Scrollbar registration below.
constexpr char kScrollbarMenuPath[] = "UI/Scrollbar";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ClickRepeat, "TavixEngine.UI", "TavixEngine.UI",
                                 "Scrollbar/ClickRepeat", CLICK_REPEAT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Scrollbar::ScrollEvent, "TavixEngine.UI", "TavixEngine.UI",
                                 "Scrollbar/ScrollEvent", SCROLL_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Scrollbar, "TavixEngine.UI", "TavixEngine.UI", "Scrollbar",
                                 SCROLLBAR_MEMBERS);
