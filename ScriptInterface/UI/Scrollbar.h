#pragma once
// A handle that covers a fraction of a track and sits at a position from 0 to
// 1 along one of four directions. Dragging the handle sets the position,
// holding the pointer on the track pages towards it one handle length per
// frame, and moves step it. Also the directions that the slider shares.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/Selectable.h"

namespace TavixEngine
{
class Coroutine;
}

namespace TavixEngine::UI
{
// Where a scrollbar's or a slider's value grows towards.
enum class Direction : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
TAVIX_MANAGED_ENUM(Direction)

// What a scrollbar and a slider share: their direction and their track.
namespace TrackControl
{
// The rect transform of the transform's parent; null without a parent.
RectTransform* ParentRect(Transform* transform);
// 0 horizontal, 1 vertical.
inline int32_t Axis(Direction direction)
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}
inline bool Reversed(Direction direction)
{
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}
// Turns and mirrors the control's own rect layout from one direction to the other.
void FlipRectLayout(RectTransform* rect, Direction from, Direction to);
// Whether the control keeps moves along its own axis to itself (Automatic navigation).
bool KeepsMovesAlong(Selectable* control, Direction direction, int32_t moveAxis);
// The steps (+1 or -1) that a move adds to the value; 0 when the move navigates instead.
int32_t MoveSteps(Selectable* control, Direction direction, MoveDirection move);
// The move handler of both controls: a step of the value when the move runs
// along the axis and finds no neighbour, else the selectable's navigation.
template <typename Control>
void StepOrNavigate(Control* control, MoveEventData* eventData)
{
    if (!control->IsActive() || !control->IsInteractable())
    {
        control->Selectable::OnMove(eventData);
        return;
    }
    const int32_t steps = MoveSteps(control, control->m_Direction, eventData->moveDir);
    if (steps != 0)
        control->Set(control->get_value() + static_cast<float>(steps) * control->get_stepSize(),
                     true);
    else
        control->Selectable::OnMove(eventData);
}
}  // namespace TrackControl

#define SCROLLBAR_MEMBERS(X)                                                                       \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kScrollbarMenuPath, 32>)       \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, BeginDragHandler)                                                                 \
    X(Interface, DragHandler)                                                                      \
    X(Interface, PotentialDragHandler)                                                             \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, RectTransform*, m_HandleRect, kScriptingFieldPrivate)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Direction, m_Direction, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_Value, kScriptingFieldPrivate)                                               \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::ValueRange, &InitRange<0, 1>)                                        \
    X(Field, float, m_Size, kScriptingFieldPrivate)                                                \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::ValueRange, &InitRange<0, 1>)                                        \
    X(Field, int32_t, m_NumberOfSteps, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::ValueRange, &InitRange<0, 11>)                                       \
    X(Field, ScrollEvent*, m_OnValueChanged, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::SpacingAmount, &InitSpacing<6>)                                      \
    X(Field, RectTransform*, m_ContainerRect, kScriptingFieldPrivate)                              \
    X(Field, Vector2, m_Offset, kScriptingFieldPrivate)                                            \
    X(Field, DrivenRectTracker, m_Tracker, kScriptingFieldPrivate)                                 \
    X(Field, Coroutine*, m_PointerDownRepeat, kScriptingFieldPrivate)                              \
    X(Field, bool, isPointerDownAndNotDragging, kScriptingFieldPrivate)                            \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_handleRect, set_handleRect, get_direction, set_direction, get_value, set_value, \
      get_size, set_size, get_numberOfSteps, set_numberOfSteps, get_onValueChanged,                \
      set_onValueChanged)                                                                          \
    X(Method, get_stepSize, kScriptingMethodPrivate)                                               \
    X(Method, Set, kScriptingMethodPrivate)                                                        \
    X(Methods, SetDirection, Rebuild, FindSelectableOnLeft, FindSelectableOnRight,                 \
      FindSelectableOnUp, FindSelectableOnDown, OnMove, OnPointerDown, OnPointerUp, OnBeginDrag,   \
      OnDrag, OnPotentialDrag)                                                                     \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Method, UpdateCachedReferences, kScriptingMethodPrivate)                                     \
    X(Method, UpdateVisuals, kScriptingMethodPrivate)                                              \
    X(Method, MayDrag, kScriptingMethodPrivate)                                                    \
    X(Method, UpdateDrag, kScriptingMethodPrivate)

class Scrollbar : public Selectable,
                  public BeginDragHandler,
                  public DragHandler,
                  public PotentialDragHandler,
                  public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(Scrollbar, Selectable)

#define SCROLL_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

    // Raised with the new value.
    class ScrollEvent : public Events::SerializedEvent<float>
    {
        TAVIX_MANAGED_CLASS(ScrollEvent, Events::SerializedEvent<float>)

        TAVIX_MANAGED_MEMBERS(SCROLL_EVENT_MEMBERS)
    };

    void ctor();

    RectTransform* get_handleRect()
    {
        return m_HandleRect;
    }
    void set_handleRect(RectTransform* value);
    Direction get_direction()
    {
        return m_Direction;
    }
    void set_direction(Direction value);
    // The stored value taken to the nearest step when there are steps.
    float get_value();
    void set_value(float value)
    {
        Set(value, true);
    }
    float get_size()
    {
        return m_Size;
    }
    void set_size(float value);
    int32_t get_numberOfSteps()
    {
        return m_NumberOfSteps;
    }
    void set_numberOfSteps(int32_t value);
    ScrollEvent* get_onValueChanged()
    {
        return m_OnValueChanged;
    }
    void set_onValueChanged(ScrollEvent* value)
    {
        m_OnValueChanged = value;
    }
    float get_stepSize();

    void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    void Rebuild(CanvasUpdateStage) override
    {
    }
    Transform* get_transform() override
    {
        return Component::get_transform();
    }
    bool IsDestroyed() override
    {
        return UIComponent::IsDestroyed();
    }

    // Automatic navigation keeps moves along the axis to the control itself.
    Selectable* FindSelectableOnLeft() override
    {
        return KeepsMoves(0) ? nullptr : Selectable::FindSelectableOnLeft();
    }
    Selectable* FindSelectableOnRight() override
    {
        return KeepsMoves(0) ? nullptr : Selectable::FindSelectableOnRight();
    }
    Selectable* FindSelectableOnUp() override
    {
        return KeepsMoves(1) ? nullptr : Selectable::FindSelectableOnUp();
    }
    Selectable* FindSelectableOnDown() override
    {
        return KeepsMoves(1) ? nullptr : Selectable::FindSelectableOnDown();
    }
    void OnMove(MoveEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // One page towards the pointer unless the handle holds it; false once
    // the pointer is up or dragging.
    bool RepeatPage(PointerEventData* eventData);

    TAVIX_MANAGED_MEMBERS(SCROLLBAR_MEMBERS)

private:
    bool KeepsMoves(int32_t moveAxis)
    {
        return TrackControl::KeepsMovesAlong(this, m_Direction, moveAxis);
    }
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(PointerEventData* eventData);
    void UpdateDrag(PointerEventData* eventData);
};
}  // namespace TavixEngine::UI
