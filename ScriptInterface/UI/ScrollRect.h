/*
 * ScrollRect keeps a view's settings, its input handlers and its cached boxes together, and
 * ScrollRectEvent carries the resulting position to listeners. Pointer events enter through the
 * handlers, scripts and scrollbars through the normalized position setters, and the canvas through
 * Rebuild. Plain setters such as set_inertia only store a value, which the next input or
 * LateUpdate picks up. LateUpdate is where motion over time happens and where changes are
 * reported.
 */
#pragma once
// A view that moves its content in response to drags and the scroll wheel:
// unrestricted, elastic (rubber band and spring-back) or clamped movement,
// inertia that decays over time, scrollbars kept in step both ways, and a
// normalized position per axis that scripts read and set.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/EventDispatcher.h"

namespace TavixEngine::UI
{
// A forward declaration is enough because this header only passes and stores pointers; the code
// that calls a scrollbar includes its full header.
class Scrollbar;

enum class MovementType : int32_t
{
    // CalculateOffset answers zero in this mode, so the content can be moved out of the view
    // entirely and stays there.
    Unrestricted = 0,
    // A drag past the edge is damped by RubberDelta, and LateUpdate springs the content back once
    // the drag is over.
    Elastic = 1,
    // Drag, wheel and inertia steps are cut off at the edge before they are applied.
    Clamped = 2,
};
TAVIX_MANAGED_ENUM(MovementType)

#define SCROLL_RECT_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// Raised with the normalized position.
class ScrollRectEvent : public Events::SerializedEvent<Vector2>
{
    TAVIX_MANAGED_CLASS(ScrollRectEvent, Events::SerializedEvent<Vector2>)

    TAVIX_MANAGED_MEMBERS(SCROLL_RECT_EVENT_MEMBERS)
};

// This list is expanded twice, in the class body and in the registration in the .cpp file. The
// class declares no data members anywhere else, so a new field belongs here. Fields followed by
// SerializeField are settings; those from m_PointerStartLocalCursor on are working state, filled
// in while the view runs.
#define SCROLL_RECT_MEMBERS(X)                                                                     \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kScrollRectMenuPath, 33>)      \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, PotentialDragHandler)                                                             \
    X(Interface, BeginDragHandler)                                                                 \
    X(Interface, DragHandler)                                                                      \
    X(Interface, EndDragHandler)                                                                   \
    X(Interface, ScrollHandler)                                                                    \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, RectTransform*, m_Content, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_Horizontal, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_Vertical, kScriptingFieldPrivate)                                             \
    X(Attribute, SerializeField)                                                                   \
    X(Field, MovementType, m_MovementType, kScriptingFieldPrivate)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_Elasticity, kScriptingFieldPrivate)                                          \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_Inertia, kScriptingFieldPrivate)                                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_DecelerationRate, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_ScrollSensitivity, kScriptingFieldPrivate)                                   \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Scrollbar*, m_HorizontalScrollbar, kScriptingFieldPrivate)                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Scrollbar*, m_VerticalScrollbar, kScriptingFieldPrivate)                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, ScrollRectEvent*, m_OnValueChanged, kScriptingFieldPrivate)                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Vector2, m_PointerStartLocalCursor, kScriptingFieldPrivate)                           \
    X(Field, Vector2, m_ContentStartPosition, kScriptingFieldPrivate)                              \
    X(Field, RectTransform*, m_ViewRect, kScriptingFieldPrivate)                                   \
    X(Field, Bounds, m_ContentBounds, kScriptingFieldPrivate)                                      \
    X(Field, Bounds, m_ViewBounds, kScriptingFieldPrivate)                                         \
    X(Field, Vector2, m_Velocity, kScriptingFieldPrivate)                                          \
    X(Field, bool, m_Dragging, kScriptingFieldPrivate)                                             \
    X(Field, Vector2, m_PrevPosition, kScriptingFieldPrivate)                                      \
    X(Field, Bounds, m_PrevContentBounds, kScriptingFieldPrivate)                                  \
    X(Field, Bounds, m_PrevViewBounds, kScriptingFieldPrivate)                                     \
    X(Field, bool, m_HasRebuiltLayout, kScriptingFieldPrivate)                                     \
    X(Field, System::ArrayOf<Vector3>*, m_Corners, kScriptingFieldPrivate)                         \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_content, set_content, get_horizontal, set_horizontal, get_vertical,             \
      set_vertical, get_movementType, set_movementType, get_elasticity, set_elasticity,            \
      get_inertia, set_inertia, get_decelerationRate, set_decelerationRate, get_scrollSensitivity, \
      set_scrollSensitivity, get_horizontalScrollbar, set_horizontalScrollbar,                     \
      get_verticalScrollbar, set_verticalScrollbar, get_onValueChanged, set_onValueChanged,        \
      get_velocity, set_velocity)                                                                  \
    X(Method, get_viewRect, kScriptingMethodFamily)                                                \
    X(Methods, get_normalizedPosition, set_normalizedPosition, get_horizontalNormalizedPosition,   \
      set_horizontalNormalizedPosition, get_verticalNormalizedPosition,                            \
      set_verticalNormalizedPosition)                                                              \
    X(Method, SetHorizontalNormalizedPosition, kScriptingMethodPrivate)                            \
    X(Method, SetVerticalNormalizedPosition, kScriptingMethodPrivate)                              \
    X(Methods, StopMovement, Rebuild, IsActive, OnPotentialDrag, OnBeginDrag, OnDrag, OnEndDrag,   \
      OnScroll)                                                                                    \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, LateUpdate, kScriptingMethodFamily)                                                  \
    X(Method, SetContentAnchoredPosition, kScriptingMethodFamily)                                  \
    X(Method, CalculateOffset, kScriptingMethodPrivate)                                            \
    X(Method, UpdateBounds, kScriptingMethodPrivate)                                               \
    X(Method, SetNormalizedPosition, kScriptingMethodPrivate)                                      \
    X(Method, GetBounds, kScriptingMethodPrivate)                                                  \
    X(Method, UpdateScrollbars, kScriptingMethodPrivate)                                           \
    X(Method, UpdatePrevData, kScriptingMethodPrivate)                                             \
    X(Method, EnsureLayoutHasRebuilt, kScriptingMethodPrivate)                                     \
    X(Method, RubberDelta, kScriptingMethodPrivate)

// Coordinates come in two kinds here. Drag, wheel and velocity work on the content's anchored
// position, while the bounds and normalized positions are measured in the view's local space. Code
// that mixes them relies on one unit being equally long in both.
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
    // The boxes and the velocity are not reset. The next UpdateBounds measures the new content,
    // and LateUpdate reports the difference as a change.
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    // Off, the axis ignores drag, wheel, spring and inertia, but the normalized position setters
    // can still move it.
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    // The smoothing time handed to SmoothDamp for the spring-back: smaller values return the
    // content faster. It has no effect outside Elastic.
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    // Off, no speed is measured during a drag, and LateUpdate clears the speed of an axis that is
    // not springing back.
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    // The share of the speed left after one second: 1 keeps the content gliding without loss, and
    // 0 stops it in the first frame.
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    // Content units moved per unit of wheel input; 0 switches the wheel off and a negative value
    // reverses it.
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    // Moves this view's listener from the old scrollbar to the new one.
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    // Listeners of the former event object are not carried over. LateUpdate raises the stored
    // event without a null test, so the value has to be an object.
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    // In content units per second. LateUpdate uses it when no drag is going on, so a script can
    // set the content gliding; during a drag with inertia it is blended with the measured speed.
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // The own rect transform, looked up again when the cached one is gone.
    RectTransform* get_viewRect();

    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    // 0 means that the left edges of content and view meet, 1 that the right edges do. Reading
    // measures the bounds anew, so the answer is current even between frames, and it can lie
    // outside 0 to 1 while the content is overstretched.
    float get_horizontalNormalizedPosition() { return GetNormalizedPosition(0); }
    // The value is not clamped: 1.5 moves the content half of its hidden width beyond the right
    // end, from where Elastic springs back.
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    // 0 is the bottom of the content and 1 the top, so a list read from the top starts at 1.
    float get_verticalNormalizedPosition() { return GetNormalizedPosition(1); }
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // The horizontal scrollbar's listener is bound to this method, and the vertical one's to the
    // method below, so their signatures must fit an event that carries one float.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Only the speed is cleared. Elastic content that is out of range starts to spring back again
    // in the next LateUpdate.
    void StopMovement() { m_Velocity = Vector2::get_zero(); }

    // Acts in the AfterLayout stage only.
    void Rebuild(CanvasUpdateStage executing) override;
    // The qualified name matters: an unqualified call would find this override again and never
    // return. The same goes for IsDestroyed below.
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }
    // Also needs a content.
    bool IsActive() override;

    // Stops the glide for any button, because the event is not looked at; the drag handlers below
    // respond to the left button alone.
    void OnPotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    // Relies on the start positions that OnBeginDrag stored.
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;

    void OnEnable() override;
    // Undoes OnEnable in reverse, with the base class last. Velocity is kept, so a glide can go on
    // after enabling again.
    void OnDisable() override;
    void LateUpdate();

    TAVIX_MANAGED_MEMBERS(SCROLL_RECT_MEMBERS)

    static float RubberDelta(float overStretching, float viewSize);

protected:
    // Drag, wheel, spring and inertia all move the content through here, so an override can limit
    // or redirect them. The normalized position setters write the local position directly and
    // bypass it.
    virtual void SetContentAnchoredPosition(Vector2 position);
    // The correction that brings the content back into the view after it moved by delta.
    Vector2 CalculateOffset(Vector2 delta);
    // Call this after anything that moves or resizes the content or the view and before reading
    // either box, because CalculateOffset and UpdateScrollbars use the stored boxes as they are.
    void UpdateBounds();
    // The axis is 0 for x and 1 for y. A real move also clears that axis's velocity, so a glide
    // does not carry the content away from the place just set.
    void SetNormalizedPosition(float value, int32_t axis);

private:
    float GetNormalizedPosition(int32_t axis);
    // The content's box in the view's space.
    Bounds GetBounds();
    // The offset is the current overstretch; its size shortens the handles and its sign does not
    // matter.
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    // OnEnable and OnDisable use this pair, so a disabled view does not react to its scrollbars.
    // Both skip a scrollbar that is missing or destroyed.
    void AddScrollbarListeners();
    void RemoveScrollbarListeners();
};
}  // namespace TavixEngine::UI
