/*
 * Holds the range, the current value and the rects that show it, and declares the handlers through
 * which pointer, move and navigation events reach the control. Assigning the value goes through
 * Set with its callback flag on, while plain getters read the fields directly. The four navigation
 * queries ask KeepsMoves first and turn to Selectable only when it declines. The fields are not
 * written out in the class body: they come from SLIDER_MEMBERS, so that list and the methods using
 * its names have to change together.
 */
#pragma once
// A value between a minimum and a maximum, optionally whole numbers, shown by
// a fill (stretched to the value, or a filled image's fraction) and a handle
// placed at the value. A press on the track jumps there, dragging follows the
// pointer and moves step the value.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/Scrollbar.h"

namespace TavixEngine::UI
{
// A forward declaration is enough here because the member list only stores a pointer to it.
class Image;

// One row per member, handed to whatever macro is passed as X. An Attribute row belongs to the
// Field row above it, so a field has to move together with its attributes or the neighbour picks
// them up. The fields from m_FillImage down to m_Tracker have no SerializeField row: they are
// working state, not saved settings, and cannot be expected to hold anything after loading until
// the class fills them.
#define SLIDER_MEMBERS(X)                                                                          \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kSliderMenuPath, 34>)          \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, DragHandler)                                                                      \
    X(Interface, PotentialDragHandler)                                                             \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, RectTransform*, m_FillRect, kScriptingFieldPrivate)                                   \
    X(Attribute, SerializeField)                                                                   \
    X(Field, RectTransform*, m_HandleRect, kScriptingFieldPrivate)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Direction, m_Direction, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::SpacingAmount, &InitSpacing<6>)                                      \
    X(Field, float, m_MinValue, kScriptingFieldPrivate)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_MaxValue, kScriptingFieldPrivate)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_WholeNumbers, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_Value, kScriptingFieldPrivate)                                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, SliderEvent*, m_OnValueChanged, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::SpacingAmount, &InitSpacing<6>)                                      \
    X(Field, Image*, m_FillImage, kScriptingFieldPrivate)                                          \
    X(Field, Transform*, m_FillTransform, kScriptingFieldPrivate)                                  \
    X(Field, RectTransform*, m_FillContainerRect, kScriptingFieldPrivate)                          \
    X(Field, Transform*, m_HandleTransform, kScriptingFieldPrivate)                                \
    X(Field, RectTransform*, m_HandleContainerRect, kScriptingFieldPrivate)                        \
    X(Field, Vector2, m_Offset, kScriptingFieldPrivate)                                            \
    X(Field, DrivenRectTracker, m_Tracker, kScriptingFieldPrivate)                                 \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_fillRect, set_fillRect, get_handleRect, set_handleRect, get_direction,          \
      set_direction, get_minValue, set_minValue, get_maxValue, set_maxValue, get_wholeNumbers,     \
      set_wholeNumbers, get_value, set_value, get_normalizedValue, set_normalizedValue,            \
      get_onValueChanged, set_onValueChanged)                                                      \
    X(Method, get_stepSize, kScriptingMethodPrivate)                                               \
    X(Method, Set, kScriptingMethodFamily)                                                         \
    X(Methods, SetDirection, Rebuild, FindSelectableOnLeft, FindSelectableOnRight,                 \
      FindSelectableOnUp, FindSelectableOnDown, OnMove, OnPointerDown, OnDrag, OnPotentialDrag)    \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)                               \
    X(Method, ClampValue, kScriptingMethodPrivate)                                                 \
    X(Method, UpdateCachedReferences, kScriptingMethodPrivate)                                     \
    X(Method, UpdateVisuals, kScriptingMethodPrivate)                                              \
    X(Method, MayDrag, kScriptingMethodPrivate)                                                    \
    X(Method, UpdateDrag, kScriptingMethodPrivate)

// Selectable supplies the navigation that the FindSelectable overrides fall back on. The other
// three bases are interfaces, listed again as Interface rows in SLIDER_MEMBERS, so adding or
// dropping one means changing both places.
class Slider : public Selectable,
               public DragHandler,
               public PotentialDragHandler,
               public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(Slider, Selectable)

#define SLIDER_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

    // Raised with the new value.
    class SliderEvent : public Events::SerializedEvent<float>
    {
        // The event adds nothing to SerializedEvent<float> except the serializable flag in its own
        // member list. That flag goes with m_OnValueChanged, which is itself a serialized field.
        TAVIX_MANAGED_CLASS(SliderEvent, Events::SerializedEvent<float>)

        TAVIX_MANAGED_MEMBERS(SLIDER_EVENT_MEMBERS)
    };

    // Set-up of a managed instance happens in this method and not in a C++ constructor. The member
    // list registers it with family access.
    void ctor();

    // The rect getters return the stored pointer as it is, without checking that the object behind
    // it still exists.
    RectTransform* get_fillRect()
    {
        return m_FillRect;
    }
    void set_fillRect(RectTransform* value);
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
    float get_minValue()
    {
        return m_MinValue;
    }
    void set_minValue(float value);
    float get_maxValue()
    {
        return m_MaxValue;
    }
    void set_maxValue(float value);
    bool get_wholeNumbers()
    {
        return m_WholeNumbers;
    }
    void set_wholeNumbers(bool value);
    // Rounded, halves away from zero, for whole numbers.
    float get_value();
    // Passes true for sendCallback, so an assignment from a script asks for the change event. A
    // caller that must not raise it has to call Set with false instead.
    void set_value(float value)
    {
        Set(value, true);
    }
    // 0 when the minimum and the maximum are about equal.
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged()
    {
        return m_OnValueChanged;
    }
    // Replaces the whole event object. Listeners added to the previous one do not move over to the
    // new one.
    void set_onValueChanged(SliderEvent* value)
    {
        m_OnValueChanged = value;
    }
    float get_stepSize();

    void Set(float input, bool sendCallback);
    // Differs from set_direction by the extra flag, which lets the caller say whether the rect
    // layouts are included in the change.
    void SetDirection(Direction direction, bool includeRectLayouts);

    // Empty because this control does no work in any canvas update stage, but CanvasUpdateElement
    // still needs an implementation.
    void Rebuild(CanvasUpdateStage) override
    {
    }
    // Answers the interface's question with the component's own transform. The qualified name
    // matters: an unqualified call would find this override again and recurse without end.
    Transform* get_transform() override
    {
        return Component::get_transform();
    }
    // Forwards to the base for the same reason as get_transform, and needs the qualified name just
    // as much.
    bool IsDestroyed() override
    {
        return UIComponent::IsDestroyed();
    }

    // Automatic navigation keeps moves along the axis to the control itself.
    Selectable* FindSelectableOnLeft() override
    {
        // Left and right both ask about axis 0. A null result means there is no neighbour to go
        // to, so the selection has no target in that direction. Otherwise the ordinary Selectable
        // search decides.
        return KeepsMoves(0) ? nullptr : Selectable::FindSelectableOnLeft();
    }
    Selectable* FindSelectableOnRight() override
    {
        return KeepsMoves(0) ? nullptr : Selectable::FindSelectableOnRight();
    }
    Selectable* FindSelectableOnUp() override
    {
        // Up and down ask about axis 1, so a control that keeps horizontal moves can still pass
        // vertical ones on to its neighbours.
        return KeepsMoves(1) ? nullptr : Selectable::FindSelectableOnUp();
    }
    Selectable* FindSelectableOnDown() override
    {
        return KeepsMoves(1) ? nullptr : Selectable::FindSelectableOnDown();
    }
    void OnMove(MoveEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    // Expands to the fields that the inline accessors above already use. That order compiles
    // because member function bodies are treated as if they came after the complete class.
    TAVIX_MANAGED_MEMBERS(SLIDER_MEMBERS)

private:
    // Maps a move axis, 0 for left and right or 1 for up and down, to a yes or no. It reads
    // m_Direction on each call, so a changed direction counts from the next query without any
    // refresh.
    bool KeepsMoves(int32_t moveAxis)
    {
        return TrackControl::KeepsMovesAlong(this, m_Direction, moveAxis);
    }
    float ClampValue(float input);
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(PointerEventData* eventData);
    // The camera is a separate argument, so the caller chooses which one is used with the event.
    void UpdateDrag(PointerEventData* eventData, Camera* camera);
};
}  // namespace TavixEngine::UI
