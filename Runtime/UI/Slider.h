#pragma once
// A value between a minimum and a maximum, optionally whole numbers, shown by
// a fill (stretched to the value, or a filled image's fraction) and a handle
// placed at the value. A press on the track jumps there, dragging follows the
// pointer and moves step the value.

#include <cstdint>

#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/SerializedEvent.h"
#include "Runtime/UI/Scrollbar.h"

namespace TavixEngine::UI
{
class Image;

class Slider : public Selectable,
               public DragHandler,
               public PotentialDragHandler,
               public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(Slider, Selectable)

    // Raised with the new value.
    class SliderEvent : public Events::SerializedEvent<float>
    {
        TAVIX_MANAGED_CLASS(SliderEvent, Events::SerializedEvent<float>)
    };

    void ctor();

    RectTransform* get_fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    // Rounded, halves away from zero, for whole numbers.
    float get_value();
    void set_value(float value) { Set(value, true); }
    // 0 when the minimum and the maximum are about equal.
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    float get_stepSize();

    void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    void Rebuild(CanvasUpdateStage) override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }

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
    void OnDrag(PointerEventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    RectTransform* m_FillRect;
    RectTransform* m_HandleRect;
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderEvent* m_OnValueChanged;
    Image* m_FillImage;
    Transform* m_FillTransform;
    RectTransform* m_FillContainerRect;
    Transform* m_HandleTransform;
    RectTransform* m_HandleContainerRect;
    Vector2 m_Offset;
    DrivenRectTracker m_Tracker;

private:
    bool KeepsMoves(int32_t moveAxis)
    {
        return TrackControl::KeepsMovesAlong(this, m_Direction, moveAxis);
    }
    float ClampValue(float input);
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(PointerEventData* eventData);
    void UpdateDrag(PointerEventData* eventData, Camera* camera);
};
}  // namespace TavixEngine::UI
