/*
 * Turns one GUI event into the slider's next value. Handle picks a handler by the event's type for
 * the control, and the handlers share geometry helpers that map values to pixels and back. A press
 * takes hot control, which the drag, release and repeat steps check before acting. Drag data
 * outlives the call in the GUISliderState of the control ID, while the repeat time and trough side
 * sit in GUI statics. Paging starts in HandleMouseDown, but its repeats run from HandleRepaint,
 * which asks for further repaints while the press is held in the trough.
 */
#include "ScriptInterface/ManagedGUI/GUISlider.h"

#include <cmath>

#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
ScriptClock::Source s_ClockSource = nullptr;

// A DateTime tick is 100 ns, so this is 10,000, and LaterBy(250) adds 2,500,000 ticks.
constexpr int64_t kTicksPerMillisecond = System::DateTime::kTicksPerSecond / 1000;

int64_t Ticks(const System::DateTime& time)
{
    return time.get_Ticks();
}

System::DateTime LaterBy(int32_t milliseconds)
{
    System::DateTime now = ScriptClock::get_now();
    System::DateTime later;
    later.ctor(Ticks(now) + int64_t(milliseconds) * kTicksPerMillisecond, now.get_Kind());
    return later;
}

// Raises a null reference when there is no current event, so callers use the result unchecked.
Event& Current()
{
    Event* event = Event::get_current();
    if (event == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return *event;
}

float Min(float a, float b)
{
    return a < b ? a : b;
}
float Max(float a, float b)
{
    return a > b ? a : b;
}

Rect MakeRect(float x, float y, float width, float height)
{
    Rect rect;
    rect.ctor(x, y, width, height);
    return rect;
}
}  // namespace

System::DateTime ScriptClock::get_now()
{
    return s_ClockSource != nullptr ? s_ClockSource() : System::DateTime::get_Now();
}

void ScriptClock::SetSource(Source source)
{
    s_ClockSource = source;
}

float GUISliderHandler::Handle()
{
    // The handlers and geometry helpers dereference both styles without checking them again.
    if (r.trackStyle == nullptr || r.thumbStyle == nullptr)
        return r.value;
    switch (Current().GetTypeForControl(r.controlID))
    {
        case 0:
            return HandleMouseDown();
        case 1:
            return HandleMouseUp();
        case 3:
            return HandleMouseDrag();
        case 7:
            return HandleRepaint();
        default:
            return r.value;
    }
}

float GUISliderHandler::HandleMouseDown()
{
    Event& event = Current();
    // IsEmpty has to be ruled out before any geometry: with start equal to end, GetPixelsPerValue
    // would divide by zero.
    if (!r.position.Contains(event.get_mousePosition()) || IsEmpty())
        return r.value;
    // Zero marks a press that does not page; HandleRepaint relies on it to tell a drag from a held
    // trough press.
    GUI::s_ScrollTroughSide = 0;
    GUIUtility::set_hotControl(r.controlID);
    event.Use();
    if (GetThumbHitRect().Contains(event.get_mousePosition()))
    {
        // The drag starts from the clamped value because that is where the thumb is drawn. The
        // value itself is returned as it came and GUI's changed flag is not set, so pressing the
        // thumb is not yet a change.
        BeginDrag(ClampValue(r.value));
        return r.value;
    }
    GUI::set_changed(true);
    if (AllowsPageSteps())
    {
        // Clears what an earlier drag may have left, so that mouse moves during paging do not drag
        // the thumb. The first repeat waits 250 ms, later ones 30 ms.
        State()->isDragging = false;
        GUI::s_NextScrollStepTime = LaterBy(250);
        GUI::s_ScrollTroughSide = GetTroughSide();
        return GetPageStepValue();
    }
    const float perValue = GetPixelsPerValue();
    // A track as long as the thumb has no value per pixel: the value stays.
    if (perValue == 0.0f || !std::isfinite(perValue))
    {
        BeginDrag(ClampValue(r.value));
        return ClampValue(r.value);
    }
    const float value = GetValueAtMouse();
    // The drag keeps the unclamped value, so it stays in line with the pointer. At 2 pixels per
    // value, a press that maps to -2.5 returns 0, and moving 10 pixels on gives -2.5 + 5 = 2.5.
    BeginDrag(value);
    return ClampValue(value);
}

float GUISliderHandler::HandleMouseDrag()
{
    if (GUIUtility::get_hotControl() != r.controlID)
        return r.value;
    GUISliderState* state = State();
    if (!state->isDragging)
        return r.value;
    GUI::set_changed(true);
    Current().Use();
    const float perValue = GetPixelsPerValue();
    if (perValue == 0.0f || !std::isfinite(perValue))
        return ClampValue(r.value);
    // Works from the start of the drag, not from the last event, so clamping at an end loses
    // nothing when the pointer comes back. With a start value of 20 at offset 50 and 2 pixels per
    // value, offset 90 gives 20 + 40 / 2 = 40.
    return ClampValue(state->dragStartValue + (GetMouseOffset() - state->dragStartPos) / perValue);
}

float GUISliderHandler::HandleMouseUp()
{
    // A release that belongs to another control is left unused. The state's isDragging may stay
    // true, which is harmless to later drags because they check hot control first.
    if (GUIUtility::get_hotControl() == r.controlID)
    {
        Current().Use();
        GUIUtility::set_hotControl(0);
    }
    return r.value;
}

// Draws the track and thumb, then does the timed repeat of a held trough press, so this handler
// can return a new value and set GUI's changed flag.
float GUISliderHandler::HandleRepaint()
{
    // GUIContent::none is a static of that class, so its class initializer must have run before
    // the read.
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
    r.trackStyle->Draw(r.position, GUIContent::none, r.controlID);
    if (!IsEmpty())
        r.thumbStyle->Draw(GetThumbRect(), GUIContent::none, r.controlID);
    Event& event = Current();
    if (GUIUtility::get_hotControl() != r.controlID ||
        !r.position.Contains(event.get_mousePosition()) || IsEmpty())
        return r.value;
    if (GetThumbRect().Contains(event.get_mousePosition()))
    {
        // The paging thumb has reached the pointer, so the press ends here. A drag has side 0 and
        // keeps hot control.
        if (GUI::s_ScrollTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return r.value;
    }
    // Keeps repaints coming while the button is held, since the repeat is checked nowhere else.
    InternalCall(GUI_InternalRepaintEditorWindow)();
    // The side must still be the one first pressed, or the thumb would page back and forth once it
    // had passed the pointer. GetTroughSide never returns 0, so a drag does not get past this
    // test.
    if (Ticks(ScriptClock::get_now()) < Ticks(GUI::s_NextScrollStepTime) ||
        GetTroughSide() != GUI::s_ScrollTroughSide)
        return r.value;
    GUI::s_NextScrollStepTime = LaterBy(30);
    if (AllowsPageSteps())
    {
        State()->isDragging = false;
        GUI::set_changed(true);
        return GetPageStepValue();
    }
    return ClampValue(r.value);
}

// The thumb's length in pixels before its share for size is added. A fixed size of 0 counts as
// unset, and the padding sum is used.
float GUISliderHandler::GetThumbExtent() const
{
    if (r.horizontal)
        return r.thumbStyle->get_fixedWidth() != 0.0f
                   ? r.thumbStyle->get_fixedWidth()
                   : float(r.thumbStyle->get_padding()->get_horizontal());
    return r.thumbStyle->get_fixedHeight() != 0.0f
               ? r.thumbStyle->get_fixedHeight()
               : float(r.thumbStyle->get_padding()->get_vertical());
}

// Pixels the thumb can travel divided by the signed value range. A track of 220 without padding, a
// thumb extent of 20 and a range of 0 to 100 give 200 / 100 = 2. Equal start and end give no
// finite result, so callers check IsEmpty or the result.
float GUISliderHandler::GetPixelsPerValue() const
{
    RectOffset* padding = r.trackStyle->get_padding();
    if (r.horizontal)
        return (r.position.m_Width - float(padding->get_horizontal()) - GetThumbExtent()) /
               (r.end - r.start);
    return (r.position.m_Height - float(padding->get_vertical()) - GetThumbExtent()) /
           (r.end - r.start);
}

// Measured from the track's outer edge, padding included. A drag subtracts two such offsets, so
// the padding cancels out there.
float GUISliderHandler::GetMouseOffset() const
{
    const Vector2 mouse = Current().get_mousePosition();
    return r.horizontal ? mouse.x - r.position.m_XMin : mouse.y - r.position.m_YMin;
}

float GUISliderHandler::GetMinValue() const
{
    return Min(r.start, r.end);
}

// The value marks the low end of the span the thumb covers, so the size comes off the top: 0 to
// 100 with size 10 stops at 90.
float GUISliderHandler::GetMaxValue() const
{
    return Max(r.start, r.end) - r.size;
}

float GUISliderHandler::ClampValue(float value) const
{
    const float lo = GetMinValue();
    const float hi = GetMaxValue();
    return value < lo ? lo : (value > hi ? hi : value);
}

// With 2 pixels per value, extent 20, size 10 and no padding, the thumb is 10 * 2 + 20 = 40 long.
// At the highest value, 90, it starts at 180 and ends at 220, flush with the track.
Rect GUISliderHandler::GetThumbRect() const
{
    RectOffset* p = r.trackStyle->get_padding();
    const float perValue = GetPixelsPerValue();
    const float clamped = ClampValue(r.value);
    const float extent = GetThumbExtent();
    const Rect& pos = r.position;
    if (r.horizontal)
    {
        if (r.start < r.end)
            return MakeRect((clamped - r.start) * perValue + pos.m_XMin + float(p->get_left()),
                            pos.m_YMin + float(p->get_top()), r.size * perValue + extent,
                            pos.m_Height - float(p->get_vertical()));
        // For a reversed slider the pixels per value are negative, so the size is subtracted to
        // lengthen the thumb and added to the value to find its near edge. From 100 to 0 with size
        // 10 and -2 pixels per value, value 90 lands at (90 + 10 - 100) * -2 = 0 with length 20 +
        // 20 = 40.
        return MakeRect((clamped + r.size - r.start) * perValue + pos.m_XMin + float(p->get_left()),
                        pos.m_YMin, extent - r.size * perValue, pos.m_Height);
    }
    if (r.start < r.end)
        return MakeRect(pos.m_XMin + float(p->get_left()),
                        (clamped - r.start) * perValue + pos.m_YMin + float(p->get_top()),
                        pos.m_Width - float(p->get_horizontal()), r.size * perValue + extent);
    return MakeRect(pos.m_XMin + float(p->get_left()),
                    (clamped + r.size - r.start) * perValue + pos.m_YMin + float(p->get_top()),
                    pos.m_Width - float(p->get_horizontal()), extent - r.size * perValue);
}

// Widens a thin thumb evenly about its centre for presses: a width of 6 moves left by 3 and
// becomes 12. Drawing and the repeat test use the plain rectangle.
Rect GUISliderHandler::GetThumbHitRect() const
{
    Rect rect = GetThumbRect();
    if (rect.m_Width < 12.0f)
    {
        rect.m_XMin -= (12.0f - rect.m_Width) / 2.0f;
        rect.m_Width = 12.0f;
    }
    if (rect.m_Height < 12.0f)
    {
        rect.m_YMin -= (12.0f - rect.m_Height) / 2.0f;
        rect.m_Height = 12.0f;
    }
    return rect;
}

// Size 0 would make the page step 0, so such a slider jumps to the pointer instead.
bool GUISliderHandler::AllowsPageSteps() const
{
    return r.size != 0.0f && InternalCall(GUI_get_usePageScrollbars)();
}

int32_t GUISliderHandler::GetTroughSide() const
{
    const Vector2 mouse = Current().get_mousePosition();
    const Rect thumb = GetThumbRect();
    if (r.horizontal)
        return mouse.x > thumb.m_XMin ? 1 : -1;
    return mouse.y > thumb.m_YMin ? 1 : -1;
}

// Steps towards the pointer: size 10 at value 45 goes to 54 past the thumb's far edge and to 36
// otherwise. A reversed slider flips the sign, because its values fall as pixels rise.
float GUISliderHandler::GetPageStepValue() const
{
    const float sign = r.start > r.end ? -1.0f : 1.0f;
    const float step = sign * r.size * 0.9f;
    const Rect thumb = GetThumbRect();
    const float pageUpBound = r.horizontal ? thumb.m_XMin + thumb.m_Width - r.position.m_XMin
                                           : thumb.m_YMin + thumb.m_Height - r.position.m_YMin;
    return ClampValue(GetMouseOffset() > pageUpBound ? r.value + step : r.value - step);
}

// Inverse of the thumb placement for a press in the track. With size 0, extent 20, start 0 and 2
// pixels per value, offset 110 gives (110 - 10) / 2 = 50, which centres the thumb on the pointer.
// Callers must rule out zero pixels per value first.
float GUISliderHandler::GetValueAtMouse() const
{
    const Rect thumb = GetThumbRect();
    const float half = (r.horizontal ? thumb.m_Width : thumb.m_Height) / 2.0f;
    return (GetMouseOffset() - half) / GetPixelsPerValue() + r.start - r.size / 2.0f;
}

void GUISliderHandler::BeginDrag(float value) const
{
    GUISliderState* state = State();
    state->dragStartPos = GetMouseOffset();
    state->dragStartValue = value;
    state->isDragging = true;
}

// Creates the state on first use. The control ID must stay the same from press to drag, or the
// drag finds a different state.
GUISliderState* GUISliderHandler::State() const
{
    System::Object* state =
        GUIUtility::GetStateObject(System::TypeOf<GUISliderState>(), r.controlID);
    return static_cast<GUISliderState*>(
        System::CheckedCast(state, GUISliderState::GetScriptingClassStatic()));
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ScriptClock, "TavixEngine", "TavixEngine",
                                 "ScriptClock", SCRIPT_CLOCK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUISliderState, "TavixEngine", "TavixEngine",
                                 "SliderState", GUI_SLIDER_STATE_MEMBERS);
