/*
 * Keeps a number within two bounds and shows it by moving the anchors of a fill and a handle rect,
 * or by the fill fraction of a filled image. Setters and pointer input end in Set, which limits
 * the value, stores it, redraws and then tells the listeners. A press or drag becomes a fraction
 * of the track in UpdateDrag and goes on through set_normalizedValue. Drawing relies on the cached
 * container rects, so UpdateCachedReferences has to run before UpdateVisuals whenever a rect
 * changes.
 */
#include "ScriptInterface/UI/Slider.h"

#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
namespace
{
// The object test comes first, so a fill rect without an Image gives false and is not
// dereferenced.
bool IsFilled(Image* image)
{
    return Object::op_Implicit(image) && image->get_imageType() == ImageType::Filled;
}
}  // namespace

// The event object must exist before the first change, because Set raises it without a null check.
// The value starts equal to the maximum.
void Slider::ctor()
{
    Selectable::ctor();
    m_MaxValue = 1.0f;
    m_Value = 1.0f;
    m_OnValueChanged = New<SliderEvent>();
}

void Slider::set_fillRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_FillRect, value))
    {
        // Refreshed first, since UpdateVisuals decides by the cached container whether there is a
        // fill to draw.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_handleRect(RectTransform* value)
{
    if (PropertySetter::SetReference(m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_direction(Direction value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (PropertySetter::SetValue(m_MinValue, value))
    {
        Set(m_Value, true);
        // Needed even though Set redraws, because Set returns early when the value stays the same.
        // With bounds 0 to 10 and value 5, raising the minimum to 5 keeps the value but moves the
        // fraction from 0.5 to 0.
        UpdateVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (PropertySetter::SetValue(m_MaxValue, value))
    {
        Set(m_Value, true);
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    if (PropertySetter::SetValue(m_WholeNumbers, value))
    {
        // Switching on rounds the stored value, so 2.6 becomes 3 and listeners hear of it.
        // Switching off again leaves 3.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

float Slider::get_value()
{
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    // Equal bounds leave no range to measure against, so the fraction is taken as 0.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::Clamp01(Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value()));
}

void Slider::set_normalizedValue(float value)
{
    // With bounds 10 and 20, 0.26 gives 12.6, which Set turns into 13 when whole numbers are on.
    Set(m_MinValue + (m_MaxValue - m_MinValue) * Mathf::Clamp01(value), true);
}

float Slider::get_stepSize()
{
    // A tenth of the range, so bounds 0 and 50 give steps of 5; with whole numbers the step is 1
    // whatever the range.
    return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
}

float Slider::ClampValue(float input)
{
    const float clamped = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    return m_WholeNumbers ? Mathf::Round(clamped) : clamped;
}

void Slider::Set(float input, bool sendCallback)
{
    const float newValue = ClampValue(input);
    // Compared after limiting, so an input of 12 on a slider already at its maximum of 10 raises
    // no event. The store comes before the redraw, which reads m_Value, and listeners are called
    // last.
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Raise(newValue);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    // Saved before the setter overwrites it, as the layout flip needs both directions.
    const Direction old = m_Direction;
    set_direction(direction);
    if (includeRectLayouts)
        TrackControl::FlipRectLayout(As<RectTransform>(get_transform()), old, m_Direction);
}

void Slider::UpdateCachedReferences()
{
    if (Object::op_Implicit(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        m_FillImage = m_FillRect->GetComponent<Image>();
        m_FillContainerRect = TrackControl::ParentRect(m_FillTransform);
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Object::op_Implicit(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        m_HandleContainerRect = TrackControl::ParentRect(m_HandleTransform);
    }
    else
    {
        m_HandleContainerRect = nullptr;
    }
}

void Slider::UpdateVisuals()
{
    // Drops the earlier claims on the rects, so those added below match the parts present now.
    m_Tracker.Clear();
    const float normalized = get_normalizedValue();
    const int32_t axis = TrackControl::Axis(m_Direction);
    const bool reversed = TrackControl::Reversed(m_Direction);
    if (Object::op_Implicit(m_FillContainerRect))
    {
        m_Tracker.Add(this, m_FillRect, Driven::Anchors);
        Vector2 anchorMin = Vector2::get_zero();
        Vector2 anchorMax = Vector2::get_one();
        // A filled image keeps its full rect and shows the fraction itself. Otherwise one anchor
        // moves: at 0.25 the maximum becomes 0.25, or, when reversed, the minimum becomes 0.75.
        if (IsFilled(m_FillImage))
            m_FillImage->set_fillFraction(normalized);
        else if (reversed)
            anchorMin.set_Item(axis, 1.0f - normalized);
        else
            anchorMax.set_Item(axis, normalized);
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (Object::op_Implicit(m_HandleContainerRect))
    {
        m_Tracker.Add(this, m_HandleRect, Driven::Anchors);
        Vector2 anchorMin = Vector2::get_zero();
        Vector2 anchorMax = Vector2::get_one();
        const float at = reversed ? 1.0f - normalized : normalized;
        // Both anchors get the same place on the axis, so the handle sits at a point there and
        // stretches across the other axis.
        anchorMin.set_Item(axis, at);
        anchorMax.set_Item(axis, at);
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::MayDrag(PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left;
}

void Slider::UpdateDrag(PointerEventData* eventData, Camera* camera)
{
    RectTransform* clickRect =
        Object::op_Implicit(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    if (!Object::op_Implicit(clickRect))
        return;
    const int32_t axis = TrackControl::Axis(m_Direction);
    const Rect rect = clickRect->get_rect();
    const float size = axis == 0 ? rect.m_Width : rect.m_Height;
    // Written as a negation so that NaN is turned away along with zero and negative sizes before
    // the division below.
    if (!(size > 0.0f))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalInRectangle(clickRect, eventData->position, camera,
                                                             local))
        return;
    // Measures from the rect's corner instead of its pivot. If the rect starts at -100 and is 200
    // wide, a local -50 becomes 50 and t is 0.25, or 0.75 when reversed.
    local = local - rect.get_position();
    const float t = Mathf::Clamp01((local - m_Offset).get_Item(axis) / size);
    set_normalizedValue(TrackControl::Reversed(m_Direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Clears the grab point of an earlier press, which would otherwise shift a press on the track.
    m_Offset = Vector2::get_zero();
    if (Object::op_Implicit(m_HandleContainerRect) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->position,
                                                           eventData->get_enterEventCamera()))
    {
        // A press on the handle keeps the value; the drag keeps the grab point.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalInRectangle(
                m_HandleRect, eventData->position, eventData->get_pressEventCamera(), local))
            m_Offset = local;
        return;
    }
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnPotentialDrag(PointerEventData* eventData)
{
    // Without the threshold the slider follows the first small movement.
    eventData->useDragThreshold = false;
}

void Slider::OnMove(MoveEventData* eventData)
{
    TrackControl::StepOrNavigate(this, eventData);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Limits the stored value without raising an event, as enabling is no change by the user. The
    // redraw below covers the case where Set finds nothing to change.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    if (IsActive())
        UpdateVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    // The value the visuals showed before the animation wrote the fields.
    float shown = get_normalizedValue();
    const int32_t axis = TrackControl::Axis(m_Direction);
    const bool reversed = TrackControl::Reversed(m_Direction);
    if (Object::op_Implicit(m_FillContainerRect))
    {
        if (IsFilled(m_FillImage))
            shown = m_FillImage->get_fillFraction();
        else
            shown = reversed ? 1.0f - m_FillRect->get_anchorMin().get_Item(axis)
                             : m_FillRect->get_anchorMax().get_Item(axis);
    }
    else if (Object::op_Implicit(m_HandleContainerRect))
    {
        const float at = m_HandleRect->get_anchorMin().get_Item(axis);
        shown = reversed ? 1.0f - at : at;
    }
    // Runs after the anchors or fill fraction were read above, because it overwrites them. With
    // neither container present, shown is already the current fraction and no event follows.
    UpdateVisuals();
    if (shown != get_normalizedValue())
        m_OnValueChanged->Raise(m_Value);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kSliderMenuPath[] = "UI/Slider";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(Slider::SliderEvent, "TavixEngine.UI", "TavixEngine.UI",
                                 "Slider/SliderEvent", SLIDER_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Slider, "TavixEngine.UI", "TavixEngine.UI", "Slider",
                                 SLIDER_MEMBERS);
