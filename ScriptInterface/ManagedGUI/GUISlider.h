#pragma once
// The slider behind every immediate-mode slider and the sliding part of every
// scrollbar: a press on the thumb drags it, a press in the trough of a slider
// jumps there and drags, one in the trough of a scrollbar pages by 90 % of the
// thumb's size and repeats while held. ScriptClock is the time it repeats by.

#include <cstdint>

#include "Kits/ClassLibrary/SystemDateTime.h"
#include "ScriptInterface/ManagedGUI/GUIStateObjects.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
#define SCRIPT_CLOCK_MEMBERS(X) X(Method, get_now)

// The runtime's local current date-time; tests set another source.
class ScriptClock : public System::Object
{
    TAVIX_MANAGED_CLASS(ScriptClock, System::Object)

    static System::DateTime get_now();

    using Source = System::DateTime (*)();
    // Null goes back to the system clock.
    static void SetSource(Source source);

    TAVIX_MANAGED_MEMBERS(SCRIPT_CLOCK_MEMBERS)
};

#define GUI_SLIDER_STATE_MEMBERS(X)                                                                \
    X(Field, float, dragStartPos, kScriptingFieldPublic)                                           \
    X(Field, float, dragStartValue, kScriptingFieldPublic)                                         \
    X(Field, bool, isDragging, kScriptingFieldPublic)

// One slider's drag, kept per control ID.
class GUISliderState : public System::Object
{
    TAVIX_MANAGED_CLASS(GUISliderState, System::Object)

    TAVIX_MANAGED_MEMBERS(GUI_SLIDER_STATE_MEMBERS)
};

// The handler of one slider call: its nine values, and the event it handles.
struct GUISliderHandler
{
    explicit GUISliderHandler(const GUISliderRecord& record) : r(record) {}

    // The new value; the current one when a style is missing.
    float Handle();

    float HandleMouseDown();
    float HandleMouseDrag();
    float HandleMouseUp();
    float HandleRepaint();

    Rect GetThumbRect() const;
    Rect GetThumbHitRect() const;
    float GetThumbExtent() const;
    // Negative for a reversed slider; 0 when the track is as long as the thumb.
    float GetPixelsPerValue() const;
    float GetMouseOffset() const;
    float ClampValue(float value) const;
    float GetMinValue() const;
    float GetMaxValue() const;
    float GetPageStepValue() const;
    int32_t GetTroughSide() const;
    bool AllowsPageSteps() const;
    float GetValueAtMouse() const;
    void BeginDrag(float value) const;
    GUISliderState* State() const;
    bool IsEmpty() const { return r.start == r.end; }

    GUISliderRecord r;
};
}  // namespace TavixEngine
