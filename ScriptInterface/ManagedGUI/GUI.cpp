/*
 * Implements the immediate-mode controls: a script calls them anew for each event, and each call
 * claims a control ID, looks at the event's type and then draws, reacts or does nothing. Simple
 * controls pass straight to the engine's internal calls, while scrollbars are built from a slider
 * and two repeat buttons, and scroll views from scrollbars and a clip. What must outlive a call
 * sits in statics or in state objects found by control ID, so IDs have to be claimed in the same
 * order for every event. Begin and End calls must pair up, since they push and pop the clip.
 */
#include "ScriptInterface/ManagedGUI/GUI.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ManagedGUI/GUISlider.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ManagedGUI/TextEditor.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
// The engine style a style argument reaches the internal calls as.
void* NativeStyleOf(GUIStyle* style)
{
    // Raises the script-level error that a null reference would give, before the pointer is read.
    if (style == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return style->m_Ptr;
}

// The current event; none raises the null-reference error.
Event& CurrentEvent()
{
    Event* event = Event::get_current();
    if (event == nullptr)
        RaiseNullReferenceForObject(nullptr);
    return *event;
}

// Hashes through a script string, so a hint equals what GetHashCode gives for the same text in a
// script.
int32_t HashOf(const char* name)
{
    return System::String::New(name)->GetHashCode();
}

float LargerOf(float a, float b)
{
    return a > b ? a : b;
}

bool IsMouseDown(int32_t type)
{
    return type == 0;
}
}  // namespace

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    InternalCall(GUIClip_INTERNAL_CALL_Push)(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    InternalCall(GUIClip_Pop)();
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    InternalCall(GUIClip_INTERNAL_CALL_SetMatrix)(matrix);
}

// Prepares the ID hints once, so that claiming an ID costs no string work.
void GUI::cctor()
{
    s_ScrollStepSize = 10.0f;
    // Marks that no text field is hot; TextField tests for this value before it looks up the
    // previous field.
    s_HotTextField = -1;
    s_BoxHash = HashOf("Box");
    s_RepeatButtonHash = HashOf("repeatButton");
    s_ToggleHash = HashOf("Toggle");
    s_SliderHash = HashOf("Slider");
    s_BeginGroupHash = HashOf("BeginGroup");
    s_ScrollviewHash = HashOf("scrollView");
    s_ScrollViewStates = New<System::Collections::Stack>();
    s_NextScrollStepTime = ScriptClock::get_now();
}

// Runs cctor if it has not run yet. Methods that read the hint statics call this first, or they
// could claim IDs with hints that are not set.
void GUI::EnsureInitialized()
{
    ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
}

// Falls back in two stages: an unusable skin is replaced by the default skin, and if that is
// unusable too, by the plain one. Passing null is therefore a valid way to ask for the default.
void GUI::set_skin(GUISkin* value)
{
    GUIUtility::CheckOnGUI();
    if (!TavixEngine::Object::op_Implicit(value))
        value = GUIUtility::GetDefaultSkin();
    // Without the built-in skin, a plain one made once, so that the controls
    // always have their styles.
    if (!TavixEngine::Object::op_Implicit(value))
    {
        // Tested with the engine's object check and not only for null, so a plain skin that no
        // longer counts as existing is made again.
        if (!TavixEngine::Object::op_Implicit(s_PlainSkin))
            s_PlainSkin = ScriptableObject::CreateInstance<GUISkin>();
        value = s_PlainSkin;
    }
    s_Skin = value;
    value->MakeCurrent();
}

void GUI::set_color(Color value)
{
    InternalCall(GUI_INTERNAL_set_color)(value);
}

void GUI::set_contentColor(Color value)
{
    InternalCall(GUI_INTERNAL_set_contentColor)(value);
}

void GUI::set_changed(bool value)
{
    InternalCall(GUI_set_changed)(value);
}

void GUI::set_enabled(bool value)
{
    InternalCall(GUI_set_enabled)(value);
}

void GUI::set_matrix(Matrix4x4 value)
{
    GUIClip::SetMatrix(value);
}

void GUI::Label(Rect position, System::String* text)
{
    Label(position, GUIContent::Temp(text), get_skin()->get_label());
}

void GUI::Label(Rect position, System::String* text, GUIStyle* style)
{
    Label(position, GUIContent::Temp(text), style);
}

void GUI::Box(Rect position, System::String* text)
{
    Box(position, GUIContent::Temp(text), get_skin()->get_box());
}

// The null check on the style comes after the event test, so a null style raises the error in the
// drawing event alone.
void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    EnsureInitialized();
    // Claimed before the event type is looked at. Returning earlier for some events would shift
    // the IDs of the controls that follow.
    const int32_t id = GUIUtility::GetControlID(s_BoxHash, 2);
    if (CurrentEvent().get_type() != 7)
        return;
    if (style == nullptr)
        RaiseNullReferenceForObject(nullptr);
    style->Draw(position, content, id);
}

bool GUI::Button(Rect position, System::String* text)
{
    return Button(position, GUIContent::Temp(text), get_skin()->get_button());
}

bool GUI::Button(Rect position, GUIContent* content)
{
    return Button(position, content, get_skin()->get_button());
}

bool GUI::Button(Rect position, System::String* text, GUIStyle* style)
{
    return Button(position, GUIContent::Temp(text), style);
}

// Both the ID and the event handling are left to the engine call; the style is checked for null on
// the way.
bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    return InternalCall(GUI_INTERNAL_CALL_DoButton)(position, content, NativeStyleOf(style));
}

// Reports true in each drawing event while the button is held with the pointer over it, and once
// more on a release over it. The press itself returns false, so a caller sees the first true in a
// later event.
bool GUI::RepeatButton(Rect position, GUIContent* content, GUIStyle* style, int32_t focusType)
{
    GUIUtility::CheckOnGUI();
    EnsureInitialized();
    const int32_t id = GUIUtility::GetControlID(s_RepeatButtonHash, focusType, position);
    Event& event = CurrentEvent();
    const int32_t type = event.GetTypeForControl(id);
    if (type == 7)
    {
        if (style == nullptr)
            RaiseNullReferenceForObject(nullptr);
        style->Draw(position, content, id);
        // Being the hot control means that the press began here; dragging off the button pauses
        // the repeat and dragging back resumes it.
        return id == GUIUtility::get_hotControl() && position.Contains(event.get_mousePosition());
    }
    if (IsMouseDown(type))
    {
        // A press elsewhere is left unused for other controls.
        if (position.Contains(event.get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            event.Use();
        }
        return false;
    }
    if (type == 1)
    {
        // Only the control that took the press handles the release.
        if (GUIUtility::get_hotControl() != id)
            return false;
        // Given up even when the pointer has left the button, or it would stay held. The position
        // decides only the returned value.
        GUIUtility::set_hotControl(0);
        event.Use();
        return position.Contains(event.get_mousePosition());
    }
    return false;
}

bool GUI::Toggle(Rect position, bool value, System::String* text)
{
    return Toggle(position, value, GUIContent::Temp(text), get_skin()->get_toggle());
}

// The engine call is given the ID claimed here and returns the new value; the caller has to store
// it and pass it in next time.
bool GUI::Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    EnsureInitialized();
    const int32_t id = GUIUtility::GetControlID(s_ToggleHash, 0, position);
    return InternalCall(GUI_INTERNAL_CALL_DoToggle)(position, id, value, content,
                                                    NativeStyleOf(style));
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                            GUIStyle* slider, GUIStyle* thumb)
{
    EnsureInitialized();
    const int32_t id = GUIUtility::GetControlID(s_SliderHash, 0, position);
    // A plain slider is the general one with a thumb that covers no range, hence the size of 0.
    return Slider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, id);
}

// Packs the arguments into a record for the handler, so plain sliders and scrollbars share one
// implementation.
float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                  GUIStyle* thumb, bool horizontal, int32_t id)
{
    GUIUtility::CheckOnGUI();
    GUISliderRecord record;
    record.ctor(position, value, size, start, end, slider, thumb, horizontal, id);
    return GUISliderHandler(record).Handle();
}

namespace
{
// Whether a held arrow of the scrollbar moves its value in this event.
bool ScrollerRepeatButton(int32_t scrollbarControlID, Rect position, GUIStyle* style)
{
    // GUIContent::none is a static of that class, so the class has to be initialized before it is
    // read.
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
    if (!GUI::RepeatButton(position, GUIContent::none, style, 2))
        return false;
    // A different scrollbar than last time means a new press. Both arrows of one bar share its ID,
    // so the bar has to be reset on release; Scrollbar does that.
    const bool first = GUI::s_ScrollControlID != scrollbarControlID;
    GUI::s_ScrollControlID = scrollbarControlID;
    // One reading serves both the comparison and the new deadline.
    const int64_t now = ScriptClock::get_now().get_Ticks();
    constexpr int64_t kTicksPerMillisecond = System::DateTime::kTicksPerSecond / 1000;
    bool moves;
    auto later = [now](int32_t milliseconds)
    {
        System::DateTime time;
        time.ctor(now + milliseconds * kTicksPerMillisecond, ScriptClock::get_now().get_Kind());
        return time;
    };
    if (first)
    {
        // The first step comes at once and the next after 250 ms, then one every 30 ms at most.
        // Held from time 0, the arrow moves the value at 0, 250, 280, 310 and so on, if events
        // arrive at those times.
        GUI::s_NextScrollStepTime = later(250);
        moves = true;
    }
    else if (now < GUI::s_NextScrollStepTime.get_Ticks())
        moves = false;
    else
    {
        // Counted from now and not from the old deadline, so a late event causes no burst: a step
        // due at 250 but handled at 265 puts the next at 295.
        GUI::s_NextScrollStepTime = later(30);
        moves = true;
    }
    // A held arrow is noticed in drawing events, so another one is requested even when this one
    // moved nothing; without input the repeat might otherwise stall.
    if (CurrentEvent().get_type() == 7)
        InternalCall(GUI_InternalRepaintEditorWindow)();
    return moves;
}

// Finds the part of a scrollbar by naming convention: a style named "bar" with the suffix "thumb"
// looks up "barthumb" in the current skin.
GUIStyle* SkinStyle(System::String* styleName, const char* suffix)
{
    const std::string name = ToUTF8(styleName) + suffix;
    return GUI::get_skin()->GetStyle(System::String::New(name.c_str(), name.size()));
}
}  // namespace

// Works in both directions, and with a range that runs either way. The thumb covers size units of
// the range, so the value can't reach the far end itself.
float GUI::Scrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                     GUIStyle* slider, GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton,
                     bool horizontal)
{
    EnsureInitialized();
    // Claims one slider ID here and two repeat button IDs through the arrows. BeginScrollView
    // claims the same three when it shows no bar, so the two must be changed together.
    const int32_t id = GUIUtility::GetControlID(s_SliderHash, 2, position);
    // The arrows are as long as their styles' fixed size. In a bar 200 wide with arrows of 15, the
    // slider starts at 15 and is 170 wide, and the right arrow starts at 185.
    const float decrement =
        horizontal ? leftButton->get_fixedWidth() : leftButton->get_fixedHeight();
    const float increment =
        horizontal ? rightButton->get_fixedWidth() : rightButton->get_fixedHeight();
    Rect sliderRect;
    Rect minRect;
    Rect maxRect;
    if (horizontal)
    {
        sliderRect.ctor(position.m_XMin + decrement, position.m_YMin,
                        position.m_Width - decrement - increment, position.m_Height);
        minRect.ctor(position.m_XMin, position.m_YMin, decrement, position.m_Height);
        maxRect.ctor(position.m_XMin + position.m_Width - increment, position.m_YMin, increment,
                     position.m_Height);
    }
    else
    {
        sliderRect.ctor(position.m_XMin, position.m_YMin + decrement, position.m_Width,
                        position.m_Height - decrement - increment);
        minRect.ctor(position.m_XMin, position.m_YMin, position.m_Width, decrement);
        maxRect.ctor(position.m_XMin, position.m_YMin + position.m_Height - increment,
                     position.m_Width, increment);
    }
    value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
    // Read before the arrows run, because they may use the event and so change its type; the test
    // after them compares with this.
    const bool wasMouseUp = CurrentEvent().get_type() == 1;
    // The first arrow must move towards leftValue. For a range from 10 down to 0 the sign is -1,
    // so subtracting the step raises the value.
    const float sign = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollerRepeatButton(id, minRect, leftButton))
        value -= sign * s_ScrollStepSize;
    if (ScrollerRepeatButton(id, maxRect, rightButton))
        value += sign * s_ScrollStepSize;
    // Once an arrow has taken the release, the next press counts as a first one again and gets its
    // immediate step and the long delay.
    if (wasMouseUp && CurrentEvent().get_type() == 12)
        s_ScrollControlID = 0;
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    // The size is taken off the larger end: a range of 0 to 100 with a size of 20 allows values
    // from 0 to 80, whichever way it runs.
    return leftValue < rightValue ? clamp(value, leftValue, rightValue - size)
                                  : clamp(value, rightValue, leftValue - size);
}

// The thumb and arrow styles come from the skin by the bar style's name, so a custom style needs
// matching entries there.
float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                               float rightValue, GUIStyle* style)
{
    System::String* name = style->get_name();
    return Scrollbar(position, value, size, leftValue, rightValue, style, SkinStyle(name, "thumb"),
                     SkinStyle(name, "leftbutton"), SkinStyle(name, "rightbutton"), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue,
                             float bottomValue, GUIStyle* style)
{
    System::String* name = style->get_name();
    return Scrollbar(position, value, size, topValue, bottomValue, style, SkinStyle(name, "thumb"),
                     SkinStyle(name, "upbutton"), SkinStyle(name, "downbutton"), false);
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    GUISkin* skin = get_skin();
    return BeginScrollView(position, scrollPosition, viewRect, false, false,
                           skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                           skin->get_scrollView());
}

// Returns the position to use, which the caller stores and passes in again with the next event.
// Each call needs its EndScrollView, as a state and a clip are pushed for every event type.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                             bool alwaysShowHorizontal, bool alwaysShowVertical,
                             GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                             GUIStyle* background)
{
    GUIUtility::CheckOnGUI();
    EnsureInitialized();
    const int32_t id = GUIUtility::GetControlID(s_ScrollviewHash, 2);
    // The state object belongs to the control ID and survives between events; the checked cast
    // guards against an object of another type under that ID.
    auto* state = static_cast<ScrollViewState*>(
        System::CheckedCast(GUIUtility::GetStateObject(System::TypeOf<ScrollViewState>(), id),
                            ScrollViewState::GetScriptingClassStatic()));
    // A wheel movement handled by EndScrollView comes too late for the position already returned,
    // so it is picked up here, replaces the caller's value and is applied just once.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    // Recorded for EndScrollView, which receives none of these arguments.
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect.ctor(viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height);
    // A stack, so nested scroll views each find their own state when they end.
    s_ScrollViewStates->Push(state);
    Rect clip = position;
    Event& event = CurrentEvent();
    const int32_t type = event.get_type();
    // Claims IDs and drops them, to keep the numbering of later controls the same when bars are
    // not run.
    auto takeIDs = [](std::initializer_list<int32_t> hints)
    {
        for (int32_t hint : hints)
            GUIUtility::GetControlID(hint, 2);
    };
    // The layout event draws no bars but claims all six of their IDs, three for the horizontal bar
    // and then three for the vertical one.
    if (type == 8)
        takeIDs({s_SliderHash, s_RepeatButtonHash, s_RepeatButtonHash, s_SliderHash,
                 s_RepeatButtonHash, s_RepeatButtonHash});
    else if (type != 12)
    {
        // Each bar takes room from the other direction, so the decisions depend on each other.
        // With a view of 100 by 100, content of 95 by 200 and bars of 16, the vertical bar is
        // needed and leaves a width of 84; now 95 no longer fits and the horizontal bar is needed
        // as well.
        bool needsHorizontal = alwaysShowHorizontal || viewRect.m_Width > clip.m_Width;
        auto reduceHeight = [&]
        {
            const float bar = horizontalScrollbar->get_fixedHeight() +
                              float(horizontalScrollbar->get_margin()->get_top());
            state->visibleRect.m_Height = position.m_Height - bar;
            clip.m_Height -= bar;
        };
        if (needsHorizontal)
            reduceHeight();
        // Decided after the height was reduced, so a horizontal bar can be what makes the vertical
        // one necessary.
        const bool needsVertical = alwaysShowVertical || viewRect.m_Height > clip.m_Height;
        if (needsVertical)
        {
            const float bar = verticalScrollbar->get_fixedWidth() +
                              float(verticalScrollbar->get_margin()->get_left());
            state->visibleRect.m_Width = position.m_Width - bar;
            clip.m_Width -= bar;
            // Only a horizontal bar that was not wanted before is added here; otherwise its height
            // would be taken off twice.
            if (!needsHorizontal && viewRect.m_Width > clip.m_Width)
            {
                needsHorizontal = true;
                reduceHeight();
            }
        }
        if (type == 7 && background != GUIStyle::get_none())
            background->Draw(position, position.Contains(event.get_mousePosition()), false,
                             needsHorizontal && needsVertical, false);
        // Limits a position that has no bar to do it, from 0 to the part of the content that does
        // not fit.
        auto clampOverflow = [](float v, float overflow)
        { return v < 0.0f ? 0.0f : (v > overflow ? overflow : v); };
        if (needsHorizontal && horizontalScrollbar != GUIStyle::get_none())
        {
            Rect bar;
            bar.ctor(position.m_XMin,
                     position.m_YMin + position.m_Height - horizontalScrollbar->get_fixedHeight(),
                     clip.m_Width, horizontalScrollbar->get_fixedHeight());
            // The bar runs over the content's whole width with the visible width as its thumb, so
            // it limits the position to the difference.
            scrollPosition.x = HorizontalScrollbar(bar, scrollPosition.x, clip.m_Width, 0.0f,
                                                   viewRect.m_Width, horizontalScrollbar);
        }
        else
        {
            // Matches the three IDs that the bar would have claimed, so showing or hiding it
            // leaves the vertical bar's IDs alone.
            takeIDs({s_SliderHash, s_RepeatButtonHash, s_RepeatButtonHash});
            // A real style with no need for a bar means that everything fits, so the position
            // returns to 0. With the empty style the script scrolls without a bar, and its
            // position is kept within range: content 300 wide in a view of 200 allows 0 to 100.
            scrollPosition.x =
                horizontalScrollbar != GUIStyle::get_none()
                    ? 0.0f
                    : clampOverflow(scrollPosition.x,
                                    LargerOf(viewRect.m_Width - position.m_Width, 0.0f));
        }
        if (needsVertical && verticalScrollbar != GUIStyle::get_none())
        {
            Rect bar;
            bar.ctor(clip.m_XMin + clip.m_Width +
                         float(verticalScrollbar->get_margin()->get_left()),
                     clip.m_YMin, verticalScrollbar->get_fixedWidth(), clip.m_Height);
            scrollPosition.y = VerticalScrollbar(bar, scrollPosition.y, clip.m_Height, 0.0f,
                                                 viewRect.m_Height, verticalScrollbar);
        }
        else
        {
            // As for the horizontal bar; here it is the controls inside and after the view whose
            // IDs stay in place.
            takeIDs({s_SliderHash, s_RepeatButtonHash, s_RepeatButtonHash});
            scrollPosition.y =
                verticalScrollbar != GUIStyle::get_none()
                    ? 0.0f
                    : clampOverflow(scrollPosition.y,
                                    LargerOf(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }
    // Moves the content by the scroll position and by the view rectangle's origin. Rounding keeps
    // the offset whole, so a position of 10.4 shifts by -10, while the caller gets back the
    // unrounded value.
    GUIClip::Push(clip,
                  Vector2{std::round(-scrollPosition.x - viewRect.m_XMin),
                          std::round(-scrollPosition.y - viewRect.m_YMin)},
                  Vector2{0.0f, 0.0f}, false);
    return scrollPosition;
}

void GUI::EndScrollView()
{
    EndScrollView(true);
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    EnsureInitialized();
    // Fetched before the pop below removes it; the clip and the state are then taken off on every
    // path, including those that ignore the wheel.
    auto* state = static_cast<ScrollViewState*>(s_ScrollViewStates->Peek());
    GUIUtility::CheckOnGUI();
    GUIClip::Pop();
    s_ScrollViewStates->Pop();
    Event& event = CurrentEvent();
    // The pointer has to be over the view's whole rectangle, bars included.
    if (!handleScrollWheel || event.get_type() != 6 ||
        !state->position.Contains(event.get_mousePosition()))
        return;
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const Vector2 delta = event.get_delta();
    // A wheel delta of 3 moves the content by 60 units, limited to what lies outside the visible
    // part.
    state->scrollPosition.x = clamp(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                    state->viewRect.m_Width - state->visibleRect.m_Width);
    state->scrollPosition.y = clamp(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                    state->viewRect.m_Height - state->visibleRect.m_Height);
    // Tells the next BeginScrollView with this ID to take the stored position over the caller's.
    state->apply = true;
    // Inner views end first, so the innermost one under the pointer gets the wheel before any view
    // around it.
    event.Use();
}

namespace
{
// The text cut to the maximum length (below 0: never).
System::String* CutTo(System::String* text, int32_t maxLength)
{
    // A text that is short enough is returned as the same object, and null passes through.
    if (text == nullptr || maxLength < 0 || text->get_Length() <= maxLength)
        return text;
    return System::String::New(text->GetChars(), maxLength);
}
}  // namespace

// Edits through the on-screen keyboard. There is no return value: the result is left in the
// content's text, and the changed flag is set when the keyboard is done.
void GUI::TextField(Rect position, int32_t id, GUIContent* content, bool multiline,
                    int32_t maxLength, GUIStyle* style, System::String* secureText,
                    char16_t maskChar)
{
    EnsureInitialized();
    content->m_Text = CutTo(content->m_Text, maxLength);
    GUIUtility::CheckOnGUI();
    // The editor for this ID persists between events and holds the open keyboard; its other fields
    // are refreshed from the arguments on each call.
    auto* editor = static_cast<TextEditor*>(
        System::CheckedCast(GUIUtility::GetStateObject(System::TypeOf<TextEditor>(), id),
                            TextEditor::GetScriptingClassStatic()));
    editor->content->m_Text = content->m_Text;
    editor->StoreBackup();
    editor->position = position;
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->SyncFocusAndClamp();
    Event& event = CurrentEvent();
    const int32_t type = event.get_type();
    if (GUIUtility::get_keyboardControl() == id && type != 8)
        editor->ScrollToCursorIfPending();
    if (type == 0)
    {
        if (!position.Contains(event.get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        // Only one field may own the keyboard, so the previously hot field drops its reference and
        // stops taking text from it.
        if (s_HotTextField != -1 && s_HotTextField != id)
        {
            auto* other = static_cast<TextEditor*>(System::CheckedCast(
                GUIUtility::GetStateObject(System::TypeOf<TextEditor>(), s_HotTextField),
                TextEditor::GetScriptingClassStatic()));
            other->keyboardOnScreen = nullptr;
        }
        s_HotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        // For a secure field the keyboard starts with the real text, which is passed separately,
        // and is told to hide it.
        editor->keyboardOnScreen = TouchScreenKeyboard::Create(
            secureText != nullptr ? secureText : content->m_Text, TouchScreenKeyboardType::Default,
            true, multiline, secureText != nullptr);
        event.Use();
        return;
    }
    // Past this point lies the drawing event, the one event in which typed text is taken over.
    if (type != 7)
        return;
    if (editor->keyboardOnScreen != nullptr)
    {
        // Cut again, as the keyboard's text may have grown past the limit since the last event.
        content->m_Text = CutTo(editor->keyboardOnScreen->get_text(), maxLength);
        // The final text was taken just above, so the keyboard can be let go. Text typed before
        // that is shown but does not set the changed flag.
        if (editor->keyboardOnScreen->get_done())
        {
            editor->keyboardOnScreen = nullptr;
            set_changed(true);
        }
    }
    // Keeps the real text while a mask of equal length is drawn: "abc" with the mask '*' shows as
    // "***". It has to be put back after drawing, or the caller would receive the mask as its
    // text.
    System::String* shown = content->m_Text;
    if (secureText != nullptr)
    {
        const int32_t length = shown != nullptr ? shown->get_Length() : 0;
        const std::u16string mask(size_t(length), maskChar);
        content->m_Text = System::String::New(mask.data(), length);
    }
    if (style == nullptr)
        RaiseNullReferenceForObject(nullptr);
    style->Draw(position, content, id);
    content->m_Text = shown;
}

void GUI::BeginGroup(Rect position)
{
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
    BeginGroup(position, GUIContent::none, GUIStyle::get_none());
}

// A group may have a background. Drawing it, and marking the mouse as used when the pointer is
// over it, happen only if content or style differs from the empty ones.
void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    EnsureInitialized();
    ScriptRuntimeEnsureClassInitialized(GUIContent::GetScriptingClassStatic());
    const int32_t id = GUIUtility::GetControlID(s_BeginGroupHash, 2);
    if (content != GUIContent::none || style != GUIStyle::get_none())
    {
        Event& event = CurrentEvent();
        if (event.get_type() == 7)
        {
            if (style == nullptr)
                RaiseNullReferenceForObject(nullptr);
            style->Draw(position, content, id);
        }
        else if (position.Contains(event.get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed for every event type, whatever happened above, since EndGroup always pops one.
    GUIClip::Push(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
}

void GUI::EndGroup()
{
    GUIClip::Pop();
}

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* function, System::String* text)
{
    return Window(id, clientRect, function, GUIContent::Temp(text), get_skin()->get_window());
}

// Takes the skin that is current at this call and forces the given rectangle on layout.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title,
                 GUIStyle* style)
{
    return DoWindow(id, clientRect, function, title, style, get_skin(), true);
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* function, System::String* text)
{
    return ModalWindow(id, clientRect, function, text, get_skin()->get_window());
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* function, System::String* text,
                      GUIStyle* style)
{
    return DoModalWindow(id, clientRect, function, GUIContent::Temp(text), style, get_skin());
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title,
                   GUIStyle* style, GUISkin* skin, bool forceRectOnLayout)
{
    return InternalCall(GUI_INTERNAL_CALL_DoWindow)(id, clientRect, function, title, style, skin,
                                                    forceRectOnLayout);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title,
                        GUIStyle* style, GUISkin* skin)
{
    return InternalCall(GUI_INTERNAL_CALL_DoModalWindow)(id, clientRect, function, title, style,
                                                         skin);
}

// Runs a window's script function in the window's own layout cache and skin, then puts the
// caller's skin back.
void GUI::CallWindowDelegate(WindowFunction* function, int32_t id, GUISkin* skin, int32_t forceRect,
                             float width, float height, GUIStyle* style)
{
    GUILayoutUtility::SelectLayoutCache(id, true);
    GUISkin* saved = get_skin();
    // Kept in a local so that BeginWindow and Layout run as a pair even if the window function
    // uses up the event.
    const bool layout = CurrentEvent().get_type() == 8;
    if (layout)
    {
        GUILayoutOptions* options = nullptr;
        // Only a forced rectangle passes a fixed width and height to the layout; otherwise the
        // options stay null.
        if (forceRect != 0)
        {
            options = GUILayoutOptions::New(2);
            options->Data()[0] = GUILayout::Width(width);
            options->Data()[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    set_skin(skin);
    if (function == nullptr)
        RaiseNullReferenceForObject(nullptr);
    // Runs before Layout, so the controls that the function adds are there when the layout is
    // worked out.
    function->Invoke(id);
    if (layout)
        GUILayoutUtility::Layout();
    set_skin(saved);
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIClip, "TavixEngine", "TavixEngine", "GUIClip",
                                 GUI_CLIP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ScrollViewState, "TavixEngine", "TavixEngine",
                                 "ScrollViewState", SCROLL_VIEW_STATE_MEMBERS);

// The slash in the registered name marks a type nested in GUI, matching the C++ nesting.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUI::WindowFunction, "TavixEngine", "TavixEngine",
                                 "GUI/WindowFunction", WINDOW_FUNCTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUI, "TavixEngine", "TavixEngine", "GUI",
                                 GUI_MEMBERS);
