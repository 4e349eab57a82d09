#pragma once
// A view that moves its content in response to drags and the scroll wheel:
// unrestricted, elastic (rubber band and spring-back) or clamped movement,
// inertia that decays over time, scrollbars kept in step both ways, and a
// normalized position per axis that scripts read and set.

#include <cstdint>

#include "Runtime/ScriptingAPI/Geometry.h"
#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/SerializedEvent.h"
#include "Runtime/UI/CanvasUpdateRegistry.h"
#include "Runtime/UI/EventDispatcher.h"

namespace TavixEngine::UI
{
class Scrollbar;

enum class MovementType : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};
TAVIX_MANAGED_ENUM(MovementType)

// Raised with the normalized position.
class ScrollRectEvent : public Events::SerializedEvent<Vector2>
{
    TAVIX_MANAGED_CLASS(ScrollRectEvent, Events::SerializedEvent<Vector2>)
};

class ScrollRect : public UIComponent,
                   public PotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(ScrollRect, UIComponent)

    void ctor();

    RectTransform* get_content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    // Moves this view's listener from the old scrollbar to the new one.
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // The own rect transform, looked up again when the cached one is gone.
    RectTransform* get_viewRect();

    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition() { return GetNormalizedPosition(0); }
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition() { return GetNormalizedPosition(1); }
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void StopMovement() { m_Velocity = Vector2::get_zero(); }

    // Acts in the AfterLayout stage only.
    void Rebuild(CanvasUpdateStage executing) override;
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }
    // Also needs a content.
    bool IsActive() override;

    void OnPotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();

    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    Scrollbar* m_HorizontalScrollbar;
    Scrollbar* m_VerticalScrollbar;
    ScrollRectEvent* m_OnValueChanged;
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    RectTransform* m_ViewRect;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout;
    System::ArrayOf<Vector3>* m_Corners;

    static float RubberDelta(float overStretching, float viewSize);

protected:
    virtual void SetContentAnchoredPosition(Vector2 position);
    // The correction that brings the content back into the view after it moved by delta.
    Vector2 CalculateOffset(Vector2 delta);
    void UpdateBounds();
    void SetNormalizedPosition(float value, int32_t axis);

private:
    float GetNormalizedPosition(int32_t axis);
    // The content's box in the view's space.
    Bounds GetBounds();
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    void AddScrollbarListeners();
    void RemoveScrollbarListeners();
};
}  // namespace TavixEngine::UI
