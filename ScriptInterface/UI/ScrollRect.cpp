/*
 * Scrolling works on two boxes in the view's local space, m_ViewBounds and m_ContentBounds, which
 * UpdateBounds measures afresh before they are used. Drags and the wheel produce an anchored
 * position that CalculateOffset corrects and SetContentAnchoredPosition writes, while normalized
 * positions are turned into a local position. LateUpdate adds spring or inertia motion, then
 * compares the outcome with the recorded state and, on a difference, updates the scrollbars and
 * raises the event. LateUpdate, the wheel and the normalized setters first call
 * EnsureLayoutHasRebuilt, since sizes mean little before layout.
 */
#include "ScriptInterface/UI/ScrollRect.h"

#include <limits>

#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/Scrollbar.h"

namespace TavixEngine::UI
{
namespace
{
using Listener = Events::EventAction<float>;

Listener* HorizontalListener(ScrollRect* view)
{
    return Listener::Bind<&ScrollRect::SetHorizontalNormalizedPosition>(view);
}

Listener* VerticalListener(ScrollRect* view)
{
    return Listener::Bind<&ScrollRect::SetVerticalNormalizedPosition>(view);
}

// False for null and also for a destroyed object, which a plain pointer test would take for
// present.
bool IsAlive(Object* object)
{
    return Object::op_Implicit(object);
}
}  // namespace

void ScrollRect::ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = New<ScrollRectEvent>();
    // One buffer for the four corners, kept because GetBounds runs several times a frame and would
    // otherwise allocate each time.
    m_Corners = System::ArrayOf<Vector3>::New(4);
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // The old scrollbar must drop the listener before the field is overwritten, or it would go on
    // moving this view.
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveHandler(HorizontalListener(this));
    m_HorizontalScrollbar = value;
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddHandler(HorizontalListener(this));
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveHandler(VerticalListener(this));
    m_VerticalScrollbar = value;
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddHandler(VerticalListener(this));
}

RectTransform* ScrollRect::get_viewRect()
{
    if (Object::op_Equality(m_ViewRect, nullptr))
        m_ViewRect = As<RectTransform>(get_transform());
    return m_ViewRect;
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return {get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    // Each axis is a move of its own with fresh bounds, so the second call starts from where the
    // first left the content.
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

bool ScrollRect::IsActive()
{
    return UIComponent::IsActive() && IsAlive(m_Content);
}

void ScrollRect::AddScrollbarListeners()
{
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddHandler(HorizontalListener(this));
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddHandler(VerticalListener(this));
}

void ScrollRect::RemoveScrollbarListeners()
{
    if (IsAlive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveHandler(HorizontalListener(this));
    if (IsAlive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveHandler(VerticalListener(this));
}

void ScrollRect::OnEnable()
{
    UIComponent::OnEnable();
    AddScrollbarListeners();
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    RemoveScrollbarListeners();
    // Sizes may change while disabled, so the next enabling needs a new layout pass before
    // positions are computed.
    m_HasRebuiltLayout = false;
    UIComponent::OnDisable();
}

void ScrollRect::Rebuild(CanvasUpdateStage executing)
{
    if (executing != CanvasUpdateStage::AfterLayout)
        return;
    // The two calls after this one read the bounds, so they are measured first. Recording them as
    // the previous state keeps LateUpdate from reporting the layout's own result as a scroll.
    UpdateBounds();
    UpdateScrollbars(Vector2::get_zero());
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // A rebuild in progress must not start another one; the flag then stays false until Rebuild
    // reaches its last step.
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::UpdateCanvasesNow();
}

void ScrollRect::OnPotentialDrag(PointerEventData*)
{
    m_Velocity = Vector2::get_zero();
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2::get_zero();
    RectTransformUtility::ScreenPointToLocalInRectangle(get_viewRect(), eventData->position,
                                                        eventData->get_pressEventCamera(),
                                                        m_PointerStartLocalCursor);
    // Cursor and content start form a pair: OnDrag adds the cursor's whole travel since this
    // moment to this position.
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left || !IsActive())
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalInRectangle(
            get_viewRect(), eventData->position, eventData->get_pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    // Counting from the start of the drag, not from the last event, keeps the rubber-band
    // reduction from piling up. With a start of 10 and a cursor gone from 5 to 35 this is 40,
    // wherever the content stands now.
    Vector2 position = m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor);
    // The bounds describe the content where it is now, so the offset is asked for the step from
    // there to the wanted position.
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        // The offset points back towards the view and has just put the content on the limit;
        // subtracting the damped amount moves it outwards again, by less than the pointer went.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left)
        return;
    // IsActive is not asked: a drag whose content has vanished must still end, or LateUpdate would
    // go on holding back spring and inertia.
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData* eventData)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = eventData->scrollDelta;
    // A positive wheel step now lowers the content, which brings its upper part into view.
    delta.y = -delta.y;
    if (m_Vertical && !m_Horizontal)
    {
        // With one axis enabled, the stronger input drives it. A scrollDelta of (3, 1) is (3, -1)
        // by now, so y becomes 3 and x is dropped.
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position = anchored + delta * m_ScrollSensitivity;
    // An elastic overshoot is left alone here, for LateUpdate to pull back.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - anchored);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 anchored = m_Content->get_anchoredPosition();
    // A switched-off axis keeps its present value, so callers may compute both axes without
    // checking.
    if (!m_Horizontal)
        position.x = anchored.x;
    if (!m_Vertical)
        position.y = anchored.y;
    if (position != anchored)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::LateUpdate()
{
    if (!IsAlive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = Time::get_unscaledDeltaTime();
    // A frame that took no time has no speed to measure and no step to take.
    const bool timePassed = deltaTime > 0.0f;
    Vector2 offset = CalculateOffset(Vector2::get_zero());
    if (timePassed && !m_Dragging &&
        (offset != Vector2::get_zero() || m_Velocity != Vector2::get_zero()))
    {
        const Vector2 anchored = m_Content->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float speed = m_Velocity.get_Item(axis);
            // Each axis decides for itself: one can spring back while the other glides, and an
            // axis out of range springs even with inertia off.
            if (m_MovementType == MovementType::Elastic && offset.get_Item(axis) != 0.0f)
            {
                position.set_Item(
                    axis, Mathf::SmoothDamp(anchored.get_Item(axis),
                                            anchored.get_Item(axis) + offset.get_Item(axis), speed,
                                            m_Elasticity, std::numeric_limits<float>::infinity(),
                                            deltaTime));
            }
            else if (m_Inertia)
            {
                // Using the elapsed time as exponent makes the decay independent of the frame
                // rate: at a rate of 0.135 a speed of 1000 is 135 after one second, however many
                // frames that took.
                speed *= Mathf::Pow(m_DecelerationRate, deltaTime);
                // The decay alone only approaches zero, so the glide is ended below one unit per
                // second.
                if (Mathf::Abs(speed) < 1.0f)
                    speed = 0.0f;
                position.set_Item(axis, position.get_Item(axis) + speed * deltaTime);
            }
            else
            {
                speed = 0.0f;
            }
            m_Velocity.set_Item(axis, speed);
        }
        if (m_Velocity != Vector2::get_zero())
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // The step is shortened to end at the view's edge before it is applied, so no
                // overshoot is ever shown.
                offset = CalculateOffset(position - anchored);
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    if (timePassed && m_Dragging && m_Inertia)
    {
        // m_PrevPosition is still the earlier position because UpdatePrevData runs further down.
        // Ten units in 0.02 seconds measure as 500 per second.
        const Vector2 measured = (m_Content->get_anchoredPosition() - m_PrevPosition) / deltaTime;
        // Blending evens out jerky pointer movement: at 0.02 seconds the weight is 0.2, so an old
        // speed of 0 and a measured 500 give 100.
        m_Velocity = Vector2::Lerp(m_Velocity, measured, deltaTime * 10.0f);
    }
    // The test looks at the resulting state, not at its cause, so a resized view or a move made by
    // a script is reported too.
    if (!(m_ViewBounds == m_PrevViewBounds) || !(m_ContentBounds == m_PrevContentBounds) ||
        m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Raise(get_normalizedPosition());
        // Recorded after the event, so that a move a handler makes through the normalized setters
        // does not raise it again next frame.
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = IsAlive(m_Content) ? m_Content->get_anchoredPosition() : Vector2::get_zero();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector3 contentSize = m_ContentBounds.get_size();
    if (IsAlive(m_HorizontalScrollbar))
    {
        // The size is the visible share, less what is overstretched: view 100, content 200 and
        // offset 20 give 0.4 instead of 0.5.
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f
                ? Mathf::Clamp01((viewSize.x - Mathf::Abs(offset.x)) / contentSize.x)
                : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (IsAlive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f
                ? Mathf::Clamp01((viewSize.y - Mathf::Abs(offset.y)) / contentSize.y)
                : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

float ScrollRect::GetNormalizedPosition(int32_t axis)
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().get_Item(axis);
    const float viewSize = m_ViewBounds.get_size().get_Item(axis);
    const float contentMin = m_ContentBounds.get_min().get_Item(axis);
    const float viewMin = m_ViewBounds.get_min().get_Item(axis);
    // Nothing is hidden here, and equal sizes would divide by zero below. The answer can only be
    // one of the two ends.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // With view min -50, content min -150 and sizes of 100 and 300, this is 100 / 200 = 0.5.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Without a content there is nothing to move.
    if (!IsAlive(m_Content))
        return;
    const float hidden =
        m_ContentBounds.get_size().get_Item(axis) - m_ViewBounds.get_size().get_Item(axis);
    // The inverse of GetNormalizedPosition: with 200 hidden and a view min of -50, a value of 0.25
    // puts the content's min at -100.
    const float targetMin = m_ViewBounds.get_min().get_Item(axis) - value * hidden;
    Vector3 localPosition = m_Content->get_localPosition();
    const float newPosition =
        localPosition.get_Item(axis) + targetMin - m_ContentBounds.get_min().get_Item(axis);
    // A tiny difference, as when a value just read is set again, counts as no move and so leaves
    // the velocity alone.
    if (Mathf::Abs(localPosition.get_Item(axis) - newPosition) > 0.01f)
    {
        localPosition.set_Item(axis, newPosition);
        m_Content->set_localPosition(localPosition);
        m_Velocity.set_Item(axis, 0.0f);
        UpdateBounds();
    }
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    // The result grows with the stretch but stays below viewSize: a stretch as long as the view
    // gives about 0.355 of it, ten times as long about 0.846.
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::UpdateBounds()
{
    const Rect view = get_viewRect()->get_rect();
    m_ViewBounds.ctor(view.get_center().ToVector3(),
                      Vector2{view.m_Width, view.m_Height}.ToVector3());
    m_ContentBounds = GetBounds();
    if (!IsAlive(m_Content))
        return;
    // A content smaller than the view grows to it about its pivot.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentCenter = m_ContentBounds.get_center();
    const Vector3 excess = m_ViewBounds.get_size() - contentSize;
    const Vector2 pivot = m_Content->get_pivot();
    if (excess.x > 0.0f)
    {
        // Shifting the center keeps the pivot's side in place: content 60 wide in a view of 100
        // with pivot 0 has its center moved by +20, and its left edge stays where it was.
        contentCenter.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = m_ViewBounds.get_size().x;
    }
    if (excess.y > 0.0f)
    {
        contentCenter.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = m_ViewBounds.get_size().y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentCenter);
}

Bounds ScrollRect::GetBounds()
{
    if (!IsAlive(m_Content))
        return Bounds{};
    constexpr float kMax = std::numeric_limits<float>::max();
    // Starting from reversed extremes lets the first corner replace both.
    Vector3 min{kMax, kMax, kMax};
    Vector3 max{-kMax, -kMax, -kMax};
    const Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    // Going through world corners makes the content's scale and rotation count; the result is the
    // upright box around all four.
    m_Content->GetWorldCorners(m_Corners);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 corner = toLocal.MultiplyPoint3x4(m_Corners->Data()[i]);
        min = Vector3::Min(corner, min);
        max = Vector3::Max(corner, max);
    }
    Bounds bounds;
    // The box starts as a point at min and is stretched to max.
    bounds.ctor(min, Vector3::get_zero());
    bounds.Encapsulate(max);
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset = Vector2::get_zero();
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    const Vector3 contentMin = m_ContentBounds.get_min();
    const Vector3 contentMax = m_ContentBounds.get_max();
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        const float min = contentMin.x + delta.x;
        const float max = contentMax.x + delta.x;
        // With view min -50, content min -80 and a delta of 45, min is -35, which leaves a gap of
        // 15 and gives an offset of -15.
        if (min > viewMin.x)
            offset.x = viewMin.x - min;
        else if (max < viewMax.x)
            offset.x = viewMax.x - max;
    }
    if (m_Vertical)
    {
        const float min = contentMin.y + delta.y;
        const float max = contentMax.y + delta.y;
        if (max < viewMax.y)
            offset.y = viewMax.y - max;
        else if (min > viewMin.y)
            offset.y = viewMin.y - min;
    }
    return offset;
}

TAVIX_MANAGED_ENUM_METADATA(MovementType, "TavixEngine.UI", "TavixEngine.UI",
                            "ScrollRect/MovementType");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Must come before the registration below, whose member list uses it as a template argument.
constexpr char kScrollRectMenuPath[] = "UI/Scroll Rect";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ScrollRectEvent, "TavixEngine.UI", "TavixEngine.UI",
                                 "ScrollRect/ScrollRectEvent", SCROLL_RECT_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ScrollRect, "TavixEngine.UI", "TavixEngine.UI", "ScrollRect",
                                 SCROLL_RECT_MEMBERS);
