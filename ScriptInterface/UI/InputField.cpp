/*
 * Runs an editable text box: it holds the text and two indices, an anchor and a focus, that are
 * equal for a caret and differ for a selection. Where a screen keyboard is supported, LateUpdate
 * polls its text; elsewhere OnUpdateSelected drains key events. Both paths filter the characters,
 * store the result, raise the change event and call RefreshLabel. RefreshLabel lays out the whole
 * text but hands the label just the slice from visibleStart to visibleEnd, so queries on the
 * label's layout subtract visibleStart and add it back. Activation only sets a flag, and the next
 * LateUpdate starts the editing. Caret and selection are a separate mesh, rebuilt late in the
 * canvas update.
 */
#include "ScriptInterface/UI/InputField.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "Runtime/ObjectTypes/HideFlags.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ManagedGUI/TextEditor.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/LayoutElement.h"
#include "ScriptInterface/UI/Text.h"

namespace TavixEngine::UI
{
namespace
{
using VertexList = System::Collections::Generic::List<UIVertex>;

constexpr char16_t kLineFeed = u'\n';
// A tab or a line feed is not among these, so word moves run on across line breaks.
constexpr char16_t kWordSeparators[] = {u' ', u'.', u','};
// Marker texts of the validation: a second decimal point, a second
// apostrophe; and the characters besides letters, digits, '@' and '.'
// that an e-mail address may hold.
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
constexpr char kCaretSuffix[] = " Input Caret";

enum : int32_t
{
    kShift = 1,
    kControl = 2,
    kAlt = 4,
    kCommand = 8,
};

enum : int32_t
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kKeyDelete = 127,
    kKeyPadEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyHome = 278,
    kKeyEnd = 279,
};

// OnUpdateSelected acts on this raw type alone; events of other types are popped and dropped.
constexpr int32_t kRawKeyDown = 4;
// The caret object is made on demand at run time, so it is kept out of saved scenes and builds.
constexpr int32_t kCaretHideFlags =
    kHideFlagDontSaveInEditor | kHideFlagDontSaveInBuild | kHideFlagDontUnloadUnusedAsset;

// Null becomes an empty text, so callers need no test. The result is a copy: edits change it and
// store a new managed string.
std::u16string ToU16(System::String* s)
{
    if (s == nullptr)
        return {};
    return std::u16string(s->GetChars(), size_t(s->get_Length()));
}

System::String* NewText(const std::u16string& s)
{
    return System::String::New(s.data(), int32_t(s.size()));
}

// The length of the text an input method is still composing, 0 when there is none. That text is
// not yet part of the field's value.
int32_t CompositionLength()
{
    System::String* composition = Input::get_compositionString();
    return composition == nullptr ? 0 : composition->get_Length();
}

// The platforms whose system keyboard draws the text and the caret.
bool KeyboardDrawsCaret(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 22;
}

bool IsWordSeparator(char16_t c)
{
    return std::find(std::begin(kWordSeparators), std::end(kWordSeparators), c) !=
           std::end(kWordSeparators);
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The index counts from the start of what this generator laid out: the visible slice for the
// label's cached generator, the whole text for layoutGenerator.
UICharInfo CharAt(TextGenerator* g, int32_t index)
{
    return g->get_characters()->get_Item(index);
}

UILineInfo LineAt(TextGenerator* g, int32_t index)
{
    return g->get_lines()->get_Item(index);
}
}  // namespace

void InputField::ctor()
{
    // These values agree with the Standard row in ApplyContentType, which the constructor does not
    // run.
    m_ContentType = InputContentType::Standard;
    m_InputType = InputKind::Plain;
    asteriskChar = u'*';
    m_KeyboardType = 0;
    m_LineType = LineMode::Single;
    m_Validation = CharValidation::None;
    editEndedEvent = New<InputTextEvent>();
    onValueChange = New<InputTextEvent>();
    selectionColor = Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    // Empty rather than null, because ClampIndex and RefreshLabel ask the text for its length
    // without a null test.
    textValue = System::String::New("");
    // In blinks per second: one period lasts 1 / 0.85, about 1.18 seconds, and the caret shows for
    // the first half of it.
    m_CaretBlinkRate = 0.85f;
    textBeforeEdit = System::String::New("");
    caretMesh = New<VertexList>();
    keyEvent = New<Event>();
    Selectable::ctor();
}

// A platform function, when set, takes the place of the real platform. The keyboard, caret and
// shortcut tests all ask here, so they agree with each other.
int32_t InputField::PlatformCode()
{
    return s_PlatformCode != nullptr ? s_PlatformCode() : Application::get_platform();
}

// Decides which input path is live: when true, AppendChar and AppendText do nothing and the text
// comes from the screen keyboard.
bool InputField::KeyboardSupported()
{
    return TouchScreenKeyboard::IsSupportedOnPlatform(PlatformCode());
}

// RebuildCaretMesh returns early on exactly the opposite of this condition, so the two must be
// changed together.
bool InputField::get_drawsOwnCaret() const
{
    return !KeyboardDrawsCaret(PlatformCode()) || hideMobileInput;
}

// The two modes differ in what a line break does: MultiSubmit ends the editing, MultiNewline
// inserts it.
bool InputField::get_multiLine() const
{
    return m_LineType == LineMode::MultiSubmit || m_LineType == LineMode::MultiNewline;
}

// While an input method composes, anchorIndex stays where the composition began and this position
// moves past it. With anchorIndex 3 and two composed characters it gives 5, the place after them
// in the text RefreshLabel shows.
int32_t InputField::AnchorPosition()
{
    return anchorIndex + CompositionLength();
}

int32_t InputField::FocusPosition()
{
    return focusIndex + CompositionLength();
}

// The length itself is a valid index: the caret may stand after the last character. The bound
// comes from get_text, so a changed text must be stored before an index is clamped to it.
int32_t InputField::ClampIndex(int32_t index)
{
    return std::clamp(index, 0, get_text()->get_Length());
}

std::u16string InputField::CurrentText()
{
    return ToU16(get_text());
}

// Stores the text and nothing more. Callers adjust the indices, raise the change event and refresh
// the label where that is needed.
void InputField::SetTextValue(const std::u16string& value)
{
    textValue = NewText(value);
}

// While the screen keyboard is active its text counts as the field's text, and may be ahead of
// textValue until LateUpdate has filtered it.
System::String* InputField::get_text()
{
    if (s_ScreenKeyboard != nullptr && s_ScreenKeyboard->get_active() && KeyboardSupported())
        return s_ScreenKeyboard->get_text();
    return textValue;
}

void InputField::set_text(System::String* value)
{
    if (value == nullptr)
        value = System::String::New("");
    // An equal text raises no event, so a change handler that sets the text it was given does not
    // start another round.
    if (value->Equals(get_text()))
        return;
    textValue = value;
    // The keyboard must get the new text too, or LateUpdate would see a difference and take the
    // keyboard's old text back.
    if (s_ScreenKeyboard != nullptr)
        s_ScreenKeyboard->set_text(textValue);
    // With the anchor at 8 and a new text of 5 characters, both indices go to 5.
    if (anchorIndex > textValue->get_Length())
        anchorIndex = focusIndex = textValue->get_Length();
    // Raised after the text and indices are stored, so a handler reads the new state.
    NotifyValueChanged();
    RefreshLabel();
}

void InputField::set_contentType(InputContentType value)
{
    if (PropertySetter::SetValue(m_ContentType, value))
        ApplyContentType();
}

// Standard and Autocorrected leave the line type free, so a change keeps them; another content
// type no longer matches its preset and becomes Custom.
void InputField::set_lineType(LineMode value)
{
    if (PropertySetter::SetValue(m_LineType, value))
        MakeCustomUnless(InputContentType::Standard, InputContentType::Autocorrected);
}

// A setting changed by hand may no longer fit the content type's preset, so the type becomes
// Custom, which has no row in the table and leaves the other settings alone.
void InputField::set_inputType(InputKind value)
{
    if (PropertySetter::SetValue(m_InputType, value))
        MakeCustom();
}

void InputField::set_keyboardType(int32_t value)
{
    if (PropertySetter::SetValue(m_KeyboardType, value))
        MakeCustom();
}

void InputField::set_validation(CharValidation value)
{
    if (PropertySetter::SetValue(m_Validation, value))
        MakeCustom();
}

// A routine that is running reads the new rate at its next step. The call is needed when the rate
// rises from 0, as the old routine has then ended.
void InputField::set_caretBlinkRate(float value)
{
    if (PropertySetter::SetValue(m_CaretBlinkRate, value) && m_Editing)
        StartBlinking();
}

void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchor(value);
    set_selectionFocus(value);
}

// Refused during a composition: RefreshLabel inserts the composed characters at anchorIndex, which
// must hold still until they are done.
void InputField::set_selectionAnchor(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    anchorIndex = ClampIndex(value);
}

void InputField::set_selectionFocus(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    focusIndex = ClampIndex(value);
}

void InputField::ApplyContentType()
{
    struct Preset
    {
        InputContentType type;
        // True forces a single line; false leaves the line type as the user set it.
        bool singleLine;
        InputKind input;
        // StartEditing casts this number to the screen keyboard's type.
        int32_t keyboard;
        CharValidation validation;
    };
    // Rows are found by type, so their order does not matter. Pin, for example, gives a single
    // line, hidden characters and integer validation.
    static constexpr Preset kPresets[] = {
        {InputContentType::Standard, false, InputKind::Plain, 0, CharValidation::None},
        {InputContentType::Autocorrected, false, InputKind::Autocorrect, 0, CharValidation::None},
        {InputContentType::Integer, true, InputKind::Plain, 4, CharValidation::Integer},
        {InputContentType::Decimal, true, InputKind::Plain, 2, CharValidation::Decimal},
        {InputContentType::Alphanumeric, true, InputKind::Plain, 1, CharValidation::Alphanumeric},
        {InputContentType::PersonName, true, InputKind::Plain, 0, CharValidation::PersonName},
        {InputContentType::Email, true, InputKind::Plain, 7, CharValidation::Email},
        {InputContentType::Password, true, InputKind::Password, 0, CharValidation::None},
        {InputContentType::Pin, true, InputKind::Password, 4, CharValidation::Integer},
    };
    // Custom matches no row, so the loop ends with nothing changed. That also ends the chain from
    // MakeCustom through set_contentType back to here.
    for (const Preset& preset : kPresets)
    {
        if (preset.type != m_ContentType)
            continue;
        if (preset.singleLine)
            m_LineType = LineMode::Single;
        m_InputType = preset.input;
        m_KeyboardType = preset.keyboard;
        m_Validation = preset.validation;
        return;
    }
}

void InputField::MakeCustom()
{
    if (m_ContentType != InputContentType::Custom)
        set_contentType(InputContentType::Custom);
}

void InputField::MakeCustomUnless(InputContentType a, InputContentType b)
{
    if (m_ContentType == InputContentType::Custom || m_ContentType == a || m_ContentType == b)
        return;
    set_contentType(InputContentType::Custom);
}

// ---- Editing life ----

void InputField::ActivateField()
{
    // Without a label and its font there is nothing to lay out, and an inactive or
    // non-interactable field takes no input.
    if (Object::op_Equality(textComponent, nullptr) ||
        Object::op_Equality(textComponent->get_font(), nullptr) || !IsActive() || !IsInteractable())
        return;
    // The field is still editing but its keyboard was closed: it is brought back and given the
    // field's text, since get_text reads from it again once it is active.
    if (m_Editing && s_ScreenKeyboard != nullptr && !s_ScreenKeyboard->get_active())
    {
        s_ScreenKeyboard->set_active(true);
        s_ScreenKeyboard->set_text(textValue);
    }
    // Just a request. StartEditing selects this object, which can lead back here through OnSelect;
    // the flag is then set once more and LateUpdate clears it without a second start, because
    // m_Editing is already true.
    activatePending = true;
}

void InputField::StartEditing()
{
    EventSystem* events = EventSystem::get_current();
    // The object must be the selected one for update events to reach OnUpdateSelected. Selecting
    // it again is skipped.
    if (!Object::op_Equality(events, nullptr) &&
        !Object::op_Equality(events->get_currentSelectedGameObject(), get_gameObject()))
        events->SetSelectedGameObject(get_gameObject());
    if (KeyboardSupported())
    {
        // Touch input is always there on this platform.
        TouchScreenKeyboard::set_hideInput(get_drawsOwnCaret());
        const auto type = TouchScreenKeyboardType(m_KeyboardType);
        // A password never asks for autocorrection; for other inputs it follows the Autocorrect
        // kind.
        s_ScreenKeyboard =
            m_InputType == InputKind::Password
                ? TouchScreenKeyboard::Create(textValue, type, false, get_multiLine(), true)
                : TouchScreenKeyboard::Create(
                      textValue, type, m_InputType == InputKind::Autocorrect, get_multiLine());
    }
    else
    {
        // Composition is switched on for the length of the edit, and DeactivateField sets it back
        // to Auto. As the whole text starts out selected, the first character typed replaces it.
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAll();
    }
    // Set before the last two calls: RestartBlink does nothing while this is false, and
    // RefreshLabel would reset the visible range to the whole text.
    m_Editing = true;
    // Kept so that DeactivateField can bring the text back after a cancel.
    textBeforeEdit = get_text();
    m_EditCanceled = false;
    RestartBlink();
    RefreshLabel();
}

void InputField::DeactivateField()
{
    // Editing can end by a key and the deselect event follows later; the second call stops here,
    // so the end event is not raised twice.
    if (!m_Editing)
        return;
    pressedTransitionDone = false;
    // Cleared before the text is restored, so that the refresh shows the label from its first
    // character.
    m_Editing = false;
    if (!Object::op_Equality(textComponent, nullptr) && IsInteractable())
    {
        // Done while the keyboard is still held, so set_text updates its text as well. If the text
        // had changed, this raises the change event too.
        if (m_EditCanceled)
            set_text(textBeforeEdit);
        // Once the keyboard is let go, get_text reads textValue again, which is what a handler of
        // the end event will see.
        if (s_ScreenKeyboard != nullptr)
        {
            s_ScreenKeyboard->set_active(false);
            s_ScreenKeyboard = nullptr;
        }
        anchorIndex = focusIndex = 0;
        // Raised after a cancel as well, then with the restored text.
        NotifyEditEnded();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    // Needed to take the caret off the screen: with m_Editing false the rebuild adds no vertices
    // and the drawn mesh becomes empty.
    RequestCaretRebuild();
}

void InputField::LateUpdate()
{
    if (activatePending)
    {
        // Read before the flag is cleared: a request that arrives during editing is dropped rather
        // than starting over.
        const bool start = !m_Editing;
        activatePending = false;
        if (start)
        {
            StartEditing();
            return;
        }
    }
    // The rest of the method serves the screen keyboard; without one, text arrives through
    // OnUpdateSelected.
    if (!KeyboardSupported() || !m_Editing)
        return;
    MatchCaretRect();
    // The keyboard has gone away, which ends the edit. The cancel flag must be set before
    // OnDeselect, because DeactivateField reads it there.
    if (s_ScreenKeyboard == nullptr || !s_ScreenKeyboard->get_active())
    {
        if (s_ScreenKeyboard != nullptr && s_ScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    System::String* shown = s_ScreenKeyboard->get_text();
    // The keyboard hands over its whole text, not single keys, so the text is filtered again from
    // the first character, each one checked against those accepted before it.
    if (!textValue->Equals(shown))
    {
        const std::u16string typed = ToU16(shown);
        std::u16string value;
        for (char16_t c : typed)
        {
            // Both codes become a line feed, so the tests below need to look for one kind of line
            // break.
            if (c == 3 || c == 13)
                c = kLineFeed;
            // A custom validator takes the place of the built-in one; the two are not combined.
            if (onValidateInput != nullptr)
                c = onValidateInput->Invoke(NewText(value), int32_t(value.size()), c);
            else if (m_Validation != CharValidation::None)
                c = ValidateChar(NewText(value), int32_t(value.size()), c);
            // A line break submits in this mode: the characters before it are kept and those after
            // it are dropped.
            if (c == kLineFeed && m_LineType == LineMode::MultiSubmit)
            {
                SetTextValue(value);
                s_ScreenKeyboard->set_text(textValue);
                OnDeselect(nullptr);
                return;
            }
            // A validator rejects a character by returning 0.
            if (c != 0)
                value.push_back(c);
        }
        // A limit of 0 or less means no limit. With a limit of 5, seven accepted characters are
        // cut to the first five.
        if (characterLimit > 0 && int32_t(value.size()) > characterLimit)
            value.resize(size_t(characterLimit));
        SetTextValue(value);
        focusIndex = anchorIndex = int32_t(value.size());
        // When the filter changed something, the keyboard is given the accepted text. In an
        // Integer field "12a" becomes "12" and is written back, or the two texts would differ
        // again on the next frame.
        if (!textValue->Equals(shown))
            s_ScreenKeyboard->set_text(textValue);
        NotifyValueChanged();
        RefreshLabel();
    }
    // Tested after the text was taken over, so the last characters typed before closing are kept.
    if (s_ScreenKeyboard->get_done())
    {
        if (s_ScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        OnDeselect(nullptr);
    }
}

// A second generator beside the label's own: it measures the whole text, while the label's holds
// just the slice on show.
TextGenerator* InputField::GetLayoutGenerator()
{
    if (layoutGenerator == nullptr)
        layoutGenerator = New<TextGenerator>();
    return layoutGenerator;
}

float InputField::PixelsPerUnit()
{
    return textComponent->get_pixelsPerUnit();
}

void InputField::RefreshLabel()
{
    // The last test stops a call that comes back through the label's dirty callback while Populate
    // is running.
    if (Object::op_Equality(textComponent, nullptr) ||
        Object::op_Equality(textComponent->get_font(), nullptr) || populating)
        return;
    std::u16string full = CurrentText();
    // Composed characters go into the displayed copy alone; the stored text changes when they are
    // committed as typed characters.
    if (System::String* composition = Input::get_compositionString();
        composition != nullptr && composition->get_Length() > 0)
    {
        const size_t at = std::min(size_t(std::max(anchorIndex, 0)), full.size());
        full.insert(at, ToU16(composition));
    }
    std::u16string shown = full;
    // One mask character for each real one, composed ones included, so that indices into the text
    // and into the layout stay the same.
    if (m_InputType == InputKind::Password)
        shown.assign(full.size(), asteriskChar);
    const bool empty = full.empty();
    if (!Object::op_Equality(placeholder, nullptr))
        placeholder->set_enabled(empty);
    // A field that is not being edited shows its text from the start.
    if (!m_Editing)
    {
        visibleStart = 0;
        visibleEnd = textValue->get_Length();
    }
    if (!empty)
    {
        TextLayoutSettings settings = textComponent->GetGenerationSettings(
            textComponent->get_rectTransform()->get_rect().get_size());
        // Characters beyond the rectangle must be laid out as well, since FitVisibleRange works
        // out from their sizes how far to scroll.
        settings.includeOutOfBounds = true;
        populating = true;
        GetLayoutGenerator()->Populate(NewText(shown), settings);
        populating = false;
        // Moves visibleStart and visibleEnd, passed by reference, just far enough to keep the
        // caret in view.
        FitVisibleRange(layoutGenerator, FocusPosition(), visibleStart, visibleEnd);
        // The kept range may date from a longer text, so both ends are brought into 0 to size with
        // start at or before end, as substr needs.
        const int32_t start = std::clamp(visibleStart, 0, int32_t(shown.size()));
        const int32_t end =
            std::clamp(std::min(visibleEnd, int32_t(shown.size())), start, int32_t(shown.size()));
        shown = shown.substr(size_t(start), size_t(end - start));
        // Starts the blink period again, so the caret stays lit while the user types or moves it.
        RestartBlink();
    }
    textComponent->set_text(NewText(shown));
    RequestCaretRebuild();
}

void InputField::NotifyValueChanged()
{
    if (onValueChange != nullptr)
        onValueChange->Raise(get_text());
}

// Passes textValue where NotifyValueChanged passes get_text: DeactivateField has let the keyboard
// go by now.
void InputField::NotifyEditEnded()
{
    if (editEndedEvent != nullptr)
        editEndedEvent->Raise(textValue);
}

// ---- Blinking ----

ManagedRoutine InputFieldCaretBlink::Steps()
{
    started = true;
    owner->caretShown = true;
    co_yield nullptr;
    for (;;)
    {
        // Looked at on each step, so the routine ends by itself when editing stops. The rate test
        // also keeps the division below from dividing by zero.
        if (!owner->m_Editing || owner->m_CaretBlinkRate <= 0.0f)
            break;
        const float period = 1.0f / owner->m_CaretBlinkRate;
        // Unscaled time keeps the caret blinking while game time is stopped. At a rate of 0.85 it
        // shows for the first 0.59 seconds of each 1.18.
        const bool visible =
            std::fmod(Time::get_unscaledTime() - owner->blinkStartTime, period) < period * 0.5f;
        // The mesh is rebuilt just when the state flips, not on each frame.
        if (visible != owner->caretShown)
        {
            owner->caretShown = visible;
            owner->RebuildCaretMesh();
        }
        co_yield nullptr;
    }
    // StartBlinking starts a routine only when this is null, so without the reset the caret would
    // not blink again.
    owner->blinkRoutine = nullptr;
}

// Moving the start time to now puts the caret at the beginning of its visible half.
void InputField::RestartBlink()
{
    if (!m_Editing)
        return;
    caretShown = true;
    blinkStartTime = Time::get_unscaledTime();
    StartBlinking();
}

void InputField::StartBlinking()
{
    if (!m_Editing)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // One routine at a time; a second would flip the same flag.
        if (blinkRoutine == nullptr)
            blinkRoutine = StartCoroutine(BlinkCaret());
    }
    else
    {
        // With blinking off the caret stays lit.
        caretShown = true;
    }
}

System::Collections::IEnumerator* InputField::BlinkCaret()
{
    return New<InputFieldCaretBlink>(this);
}

// ---- Handlers ----

void InputField::OnSelect(EventData* eventData)
{
    Selectable::OnSelect(eventData);
    ActivateField();
}

void InputField::OnDeselect(EventData* eventData)
{
    DeactivateField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left)
        return;
    ActivateField();
}

// Ending the edit with a key does not deselect the object, so a submit can open it again. During
// editing it is ignored.
void InputField::OnSubmit(EventData*)
{
    if (!IsActive() || !IsInteractable() || m_Editing)
        return;
    activatePending = true;
}

void InputField::OnUpdateSelected(EventData* eventData)
{
    if (!m_Editing)
        return;
    bool consumed = false;
    // Empties the event queue, as several keys may have arrived since the last frame.
    while (Event::PopEvent(keyEvent))
    {
        if (keyEvent->get_rawType() != kRawKeyDown)
            continue;
        consumed = true;
        if (HandleKey(keyEvent) == KeyOutcome::EndEditing)
        {
            DeactivateField();
            // Events behind the one that ended the edit stay in the queue.
            break;
        }
    }
    // One refresh serves all keys of the frame. InsertChar and the four arrow moves do not refresh
    // the label themselves and rely on this.
    if (consumed)
        RefreshLabel();
    if (eventData != nullptr)
        eventData->Use();
}

// The first Pressed state goes through and sets the flag; after that whatever state comes is shown
// as Highlighted, until DeactivateField clears the flag. The field so keeps its lit look while it
// is edited.
void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (pressedTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        pressedTransitionDone = true;
    Selectable::DoStateTransition(state, instant);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (textValue == nullptr)
        textValue = System::String::New("");
    visibleStart = 0;
    visibleEnd = textValue->get_Length();
    if (!Object::op_Equality(textComponent, nullptr))
    {
        RegisterLabelCallbacks(true);
        RefreshLabel();
    }
}

// Whenever the label's vertices go dirty (its text, font, size or a font
// texture rebuilt outside layout), the caret follows and the visible slice is
// fitted again; RefreshLabel's own guard stops the round trip while it lays
// the text out.
void InputField::RegisterLabelCallbacks(bool on)
{
    using Callback = Graphic::Callback;
    Callback* caret = Callback::Bind<&InputField::RequestCaretRebuild>(this);
    Callback* label = Callback::Bind<&InputField::RefreshLabel>(this);
    if (on)
    {
        textComponent->RegisterDirtyVerticesCallback(caret);
        textComponent->RegisterDirtyVerticesCallback(label);
    }
    else
    {
        textComponent->UnregisterDirtyVerticesCallback(caret);
        textComponent->UnregisterDirtyVerticesCallback(label);
    }
}

void InputField::OnDisable()
{
    // Dropped so that StartBlinking makes a new routine after the next enable instead of counting
    // on this one.
    blinkRoutine = nullptr;
    // Comes before the callbacks are removed and the rebuild is unregistered: it may still change
    // the label, and it asks for a caret rebuild itself.
    DeactivateField();
    if (!Object::op_Equality(textComponent, nullptr))
        RegisterLabelCallbacks(false);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // RebuildCaretMesh leaves this list empty after use, so handing it over wipes the drawn caret.
    if (!Object::op_Equality(caretRenderer, nullptr))
        caretRenderer->SetVertices(caretMesh);
    Selectable::OnDisable();
}

// ---- Keys and editing operations ----

KeyOutcome InputField::HandleKey(Event* event)
{
    return HandleKeyPress(event->get_modifiers(), event->get_keyCode(), event->get_character());
}

KeyOutcome InputField::HandleKeyPress(int32_t modifiers, int32_t keyCode, char16_t c)
{
    const int32_t platform = PlatformCode();
    // On three platforms the command key plays the part that control plays elsewhere, for
    // shortcuts and for moving by words.
    const int32_t wordBit = (platform == 0 || platform == 1 || platform == 3) ? kCommand : kControl;
    const bool shift = (modifiers & kShift) != 0;
    const bool word = (modifiers & wordBit) != 0;
    // Shift or alt turns a shortcut off. Control with alt types characters on some keyboards, and
    // such a key falls through to the character handling below.
    const bool wordAlone = word && (modifiers & (kShift | kAlt)) == 0;
    switch (keyCode)
    {
        case kKeyBackspace:
            DeleteBackward();
            return KeyOutcome::KeepEditing;
        case kKeyDelete:
            DeleteForward();
            return KeyOutcome::KeepEditing;
        case kKeyHome:
            MoveTextStart(shift);
            return KeyOutcome::KeepEditing;
        case kKeyEnd:
            MoveTextEnd(shift);
            return KeyOutcome::KeepEditing;
        case kKeyA:
            if (wordAlone)
            {
                SelectAll();
                return KeyOutcome::KeepEditing;
            }
            break;
        case kKeyC:
            if (wordAlone)
            {
                // A password is never copied: the clipboard receives an empty text instead.
                set_clipboardText(m_InputType == InputKind::Password ? System::String::New("")
                                                                     : SelectedText());
                return KeyOutcome::KeepEditing;
            }
            break;
        case kKeyV:
            if (wordAlone)
            {
                AppendText(get_clipboardText());
                return KeyOutcome::KeepEditing;
            }
            break;
        case kKeyX:
            if (wordAlone)
            {
                set_clipboardText(m_InputType == InputKind::Password ? System::String::New("")
                                                                     : SelectedText());
                // DeleteSelection neither raises the event nor refreshes the label, so cutting
                // does both here.
                DeleteSelection();
                NotifyValueChanged();
                RefreshLabel();
                return KeyOutcome::KeepEditing;
            }
            break;
        case kKeyLeft:
            MoveLeft(shift, word);
            return KeyOutcome::KeepEditing;
        case kKeyRight:
            MoveRight(shift, word);
            return KeyOutcome::KeepEditing;
        case kKeyUp:
            MoveUp(shift, true);
            return KeyOutcome::KeepEditing;
        case kKeyDown:
            MoveDown(shift, true);
            return KeyOutcome::KeepEditing;
        case kKeyReturn:
        case kKeyPadEnter:
            // In MultiNewline the key falls through and its character is inserted as a line feed;
            // the other two modes end the edit.
            if (m_LineType != LineMode::MultiNewline)
                return KeyOutcome::EndEditing;
            break;
        case kKeyEscape:
            // Tells DeactivateField to bring back the text from before the edit.
            m_EditCanceled = true;
            return KeyOutcome::EndEditing;
        default:
            break;
    }
    // A tab is swallowed in a single-line field but inserted in a multi-line one.
    if (!get_multiLine() && c == u'\t')
        return KeyOutcome::KeepEditing;
    if (c == 3 || c == 13)
        c = kLineFeed;
    if (IsDrawableChar(c))
        AppendChar(c);
    // A key without a character may still have changed the composed text, which is visible only
    // after a refresh.
    if (c == 0 && CompositionLength() > 0)
        RefreshLabel();
    return KeyOutcome::KeepEditing;
}

bool InputField::IsDrawableChar(char16_t c)
{
    if (c == 127)
        return false;
    // Accepted without asking the font, which need not have a glyph for a tab or a line feed.
    if (c == u'\t' || c == kLineFeed)
        return true;
    Font* font = Object::op_Equality(textComponent, nullptr) ? nullptr : textComponent->get_font();
    return !Object::op_Equality(font, nullptr) && font->HasCharacter(c);
}

// Pasted characters go one by one through validation and the length limit, like typed ones.
void InputField::AppendText(System::String* text)
{
    if (KeyboardSupported())
        return;
    for (char16_t c : ToU16(text))
    {
        // Control characters are left out, tabs and line breaks among them: pasting "a", a line
        // feed and "b" gives "ab".
        if (c >= u' ')
            AppendChar(c);
    }
}

void InputField::AppendChar(char16_t c)
{
    if (KeyboardSupported())
        return;
    // The validator may return another character, such as an upper-case letter, and that one is
    // inserted. A result of 0 rejects the key.
    if (onValidateInput != nullptr)
        c = onValidateInput->Invoke(get_text(), AnchorPosition(), c);
    else if (m_Validation != CharValidation::None)
        c = ValidateChar(get_text(), AnchorPosition(), c);
    if (c == 0)
        return;
    InsertChar(c);
}

void InputField::InsertChar(char16_t c)
{
    // Read before the deletion, which leaves no selection to test for.
    const bool hadSelection = HasSelection();
    DeleteSelection();
    // Tested after the selection is removed, so typing over a selection works in a full field:
    // with a limit of 5, "abcde" and "cd" selected, an x gives "abxe".
    if (characterLimit > 0 && get_text()->get_Length() >= characterLimit)
    {
        // The selection is gone, so the text did change.
        if (hadSelection)
        {
            NotifyValueChanged();
            RefreshLabel();
        }
        return;
    }
    std::u16string value = CurrentText();
    value.insert(size_t(ClampIndex(anchorIndex)), 1, c);
    SetTextValue(value);
    // Computed after the text is stored, so the clamp allows the new length and the caret can
    // stand after the new character.
    anchorIndex = focusIndex = ClampIndex(AnchorPosition() + 1);
    NotifyValueChanged();
}

// Removes the characters between the two indices and brings both to the left end. With "hello",
// anchor 4 and focus 1, it erases three characters from index 1, leaving "ho" and both indices at
// 1. The caller raises the change event.
void InputField::DeleteSelection()
{
    if (!HasSelection())
        return;
    std::u16string value = CurrentText();
    const int32_t anchor = std::clamp(AnchorPosition(), 0, int32_t(value.size()));
    const int32_t focus = std::clamp(FocusPosition(), 0, int32_t(value.size()));
    if (anchor < focus)
    {
        value.erase(size_t(anchor), size_t(focus - anchor));
        SetTextValue(value);
        focusIndex = ClampIndex(anchor);
    }
    else
    {
        value.erase(size_t(focus), size_t(anchor - focus));
        SetTextValue(value);
        anchorIndex = ClampIndex(focus);
    }
}

void InputField::DeleteBackward()
{
    if (HasSelection())
    {
        DeleteSelection();
    }
    else
    {
        const int32_t anchor = AnchorPosition();
        // At the start of the text nothing is removed, so no event is raised either.
        if (anchor <= 0)
            return;
        std::u16string value = CurrentText();
        if (anchor > int32_t(value.size()))
            return;
        // With "abc" and the caret at 2 this removes the b and the caret goes to 1.
        value.erase(size_t(anchor - 1), 1);
        SetTextValue(value);
        anchorIndex = focusIndex = ClampIndex(anchor - 1);
    }
    NotifyValueChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (HasSelection())
    {
        DeleteSelection();
    }
    else
    {
        const int32_t anchor = AnchorPosition();
        std::u16string value = CurrentText();
        if (anchor < 0 || anchor >= int32_t(value.size()))
            return;
        // The caret keeps its index, as the following characters move up to it.
        value.erase(size_t(anchor), 1);
        SetTextValue(value);
    }
    NotifyValueChanged();
    RefreshLabel();
}

System::String* InputField::SelectedText()
{
    if (!HasSelection())
        return System::String::New("");
    const std::u16string value = CurrentText();
    const int32_t size = int32_t(value.size());
    // The focus may lie on either side of the anchor, so the range runs from the smaller to the
    // larger of the two.
    const int32_t from = std::clamp(std::min(AnchorPosition(), FocusPosition()), 0, size);
    const int32_t to = std::clamp(std::max(AnchorPosition(), FocusPosition()), 0, size);
    return NewText(value.substr(size_t(from), size_t(to - from)));
}

void InputField::SelectAll()
{
    // The anchor goes to the end and the focus to 0. The visible range follows the focus, so the
    // label shows the beginning of a long text.
    anchorIndex = ClampIndex(get_text()->get_Length());
    focusIndex = 0;
}

void InputField::MoveTextStart(bool shift)
{
    // With shift the anchor stays and the selection grows or shrinks from it; without shift both
    // indices move and the selection closes.
    if (shift)
    {
        focusIndex = 0;
    }
    else
    {
        anchorIndex = 0;
        focusIndex = ClampIndex(AnchorPosition());
    }
    RefreshLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = get_text()->get_Length();
    if (shift)
    {
        focusIndex = ClampIndex(length);
    }
    else
    {
        anchorIndex = ClampIndex(length);
        focusIndex = ClampIndex(AnchorPosition());
    }
    RefreshLabel();
}

void InputField::MoveLeft(bool shift, bool word)
{
    // Without shift a selection closes to its left edge, and the key takes no further step.
    if (HasSelection() && !shift)
    {
        anchorIndex = focusIndex = ClampIndex(std::min(AnchorPosition(), FocusPosition()));
        return;
    }
    const int32_t p = word ? PrevWordStart() : FocusPosition() - 1;
    if (!shift)
        anchorIndex = ClampIndex(p);
    // ClampIndex catches the step to -1 at the start of the text.
    focusIndex = ClampIndex(p);
}

void InputField::MoveRight(bool shift, bool word)
{
    // The mirror of MoveLeft: a selection closes to its right edge.
    if (HasSelection() && !shift)
    {
        anchorIndex = focusIndex = ClampIndex(std::max(AnchorPosition(), FocusPosition()));
        return;
    }
    const int32_t p = word ? NextWordStart() : FocusPosition() + 1;
    if (!shift)
        anchorIndex = ClampIndex(p);
    focusIndex = ClampIndex(p);
}

void InputField::MoveUp(bool shift, bool toFirst)
{
    // Unlike MoveLeft, this closes the selection and then still moves, starting from its left
    // edge.
    if (HasSelection() && !shift)
        anchorIndex = focusIndex = ClampIndex(std::min(AnchorPosition(), FocusPosition()));
    // A single-line field has no line above, so the caret goes to the start of the text.
    const int32_t p = get_multiLine() ? IndexOnLineAbove(FocusPosition(), toFirst) : 0;
    if (!shift)
        anchorIndex = ClampIndex(p);
    focusIndex = ClampIndex(p);
}

void InputField::MoveDown(bool shift, bool toLast)
{
    if (HasSelection() && !shift)
        anchorIndex = focusIndex = ClampIndex(std::max(AnchorPosition(), FocusPosition()));
    // In a single-line field the caret goes to the end of the text.
    const int32_t p =
        get_multiLine() ? IndexOnLineBelow(FocusPosition(), toLast) : get_text()->get_Length();
    if (!shift)
        anchorIndex = ClampIndex(p);
    focusIndex = ClampIndex(p);
}

int32_t InputField::NextWordStart()
{
    const std::u16string value = CurrentText();
    const int32_t length = int32_t(value.size());
    // The character at the caret is passed over. In "one two" with the caret at 0 the search finds
    // the space at 3 and returns 4; from 4 it finds none and returns 7.
    const int32_t from = FocusPosition() + 1;
    if (from >= length)
        return length;
    for (int32_t i = from; i < length; ++i)
    {
        if (IsWordSeparator(value[size_t(i)]))
            return i + 1;
    }
    return length;
}

int32_t InputField::PrevWordStart()
{
    const std::u16string value = CurrentText();
    // Starts two characters back, so a separator directly before the caret does not stop the move.
    // In "one two" the caret goes from 7 to 4, and from 4 to 0.
    const int32_t from = std::min(FocusPosition() - 2, int32_t(value.size()) - 1);
    if (FocusPosition() - 2 < 0)
        return 0;
    for (int32_t i = from; i >= 0; --i)
    {
        if (IsWordSeparator(value[size_t(i)]))
            return i + 1;
    }
    return 0;
}

// Returns the character to insert, possibly with its case changed, or 0 to reject it. The position
// is where it would go in the given text.
char16_t InputField::ValidateChar(System::String* text, int32_t pos, char16_t ch)
{
    if (m_Validation == CharValidation::None || !get_enabled())
        return ch;
    const std::u16string value = ToU16(text);
    const int32_t length = int32_t(value.size());
    // Clamps the index into the text, so at the end of the text it gives the last character. The
    // fallback is used for an empty text alone.
    auto at = [&](int32_t i, char16_t none)
    { return length == 0 ? none : value[size_t(std::min(std::max(i, 0), length - 1))]; };
    const auto has = [&](char16_t c) { return value.find(c) != std::u16string::npos; };
    switch (m_Validation)
    {
        case CharValidation::Integer:
        case CharValidation::Decimal:
            // Nothing may be put in front of a leading minus sign.
            if (pos == 0 && length > 0 && value[0] == u'-')
                return 0;
            if (ch >= u'0' && ch <= u'9')
                return ch;
            if (ch == u'-' && pos == 0)
                return ch;
            // One decimal point per text: in "1.5" a second one is rejected.
            if (ch == u'.' && m_Validation == CharValidation::Decimal && !has(kDecimalPoint))
                return ch;
            return 0;
        case CharValidation::Alphanumeric:
            return IsAsciiLetterOrDigit(ch) ? ch : 0;
        case CharValidation::PersonName:
        {
            const char16_t last = at(pos, u' ');
            const char16_t next = at(pos + 1, kLineFeed);
            const bool afterBreak = last == u' ' || last == kApostrophe;
            if (std::iswalpha(wint_t(ch)))
            {
                // A letter after a space becomes upper case. An empty text counts as a space, so
                // the first letter of a name does too.
                if (std::iswlower(wint_t(ch)) && last == u' ')
                    return char16_t(std::towupper(wint_t(ch)));
                // Inside a word capitals become lower case, so an A typed after "Ann" is inserted
                // as a. After an apostrophe a capital is kept.
                if (std::iswupper(wint_t(ch)) && !afterBreak)
                    return char16_t(std::towlower(wint_t(ch)));
                return ch;
            }
            // One apostrophe per text, and not directly after a space.
            if (ch == kApostrophe)
                return !afterBreak && next != kApostrophe && !has(kApostrophe) ? ch : 0;
            // Two spaces in a row are rejected, as is a space after an apostrophe.
            if (ch == u' ')
                return !afterBreak && next != u' ' && next != kApostrophe ? ch : 0;
            return 0;
        }
        case CharValidation::Email:
        {
            const char16_t last = at(pos, u' ');
            const char16_t next = at(pos + 1, kLineFeed);
            if (IsAsciiLetterOrDigit(ch))
                return ch;
            if (ch == u'@')
                return has(u'@') ? 0 : ch;
            if (kEmailSpecials.find(ch) != std::u16string_view::npos)
                return ch;
            // Two dots in a row are rejected: after "a." another dot gives 0.
            if (ch == u'.')
                return last != u'.' && next != u'.' ? ch : 0;
            return 0;
        }
        default:
            return 0;
    }
}

// Pastes into a throwaway editor and reads the result back from it.
System::String* InputField::get_clipboardText()
{
    auto* editor = New<TextEditor>();
    // As it stands: the field filters the characters itself.
    editor->multiline = true;
    editor->Paste();
    return editor->get_text();
}

void InputField::set_clipboardText(System::String* value)
{
    // The editor copies no empty selection; an empty text still empties the buffer.
    if (value == nullptr || value->get_Length() == 0)
    {
        GUIUtility::set_systemCopyBuffer(System::String::New(""));
        return;
    }
    auto* editor = New<TextEditor>();
    // Copy works on the editor's selection, so the content and the selection have to be in place
    // first.
    editor->content = New<GUIContent>(value);
    editor->InitSelection();
    editor->Copy();
}

// ---- Text layout queries ----

int32_t InputField::LineOfIndex(int32_t index, TextGenerator* g)
{
    const int32_t count = g->get_lineCount();
    for (int32_t i = 1; i < count; ++i)
    {
        if (LineAt(g, i).startCharIdx > index)
            return i - 1;
    }
    return std::max(count - 1, 0);
}

// A line number outside the layout is brought to the nearest line; an empty layout gives 0.
int32_t InputField::LineStartIndex(TextGenerator* g, int32_t line)
{
    const int32_t count = g->get_lineCount();
    if (count == 0)
        return 0;
    return LineAt(g, std::clamp(line, 0, count - 1)).startCharIdx;
}

int32_t InputField::LineEndIndex(TextGenerator* g, int32_t line)
{
    const int32_t count = g->get_lineCount();
    const int32_t next = std::max(line + 1, 0);
    if (next < count)
        return LineAt(g, next).startCharIdx;
    return g->get_visibleCharacterCount();
}

int32_t InputField::IndexOnLineAbove(int32_t index, bool toFirst)
{
    TextGenerator* g = Object::op_Equality(textComponent, nullptr)
                           ? nullptr
                           : textComponent->get_cachedTextGenerator();
    if (g == nullptr)
        return 0;
    // The label's generator knows the visible slice alone, so the index is moved into it here and
    // back again on return.
    const int32_t local = std::max(index - visibleStart, 0);
    if (local >= g->get_characterCount())
        return toFirst ? 0 : index;
    const int32_t line = LineOfIndex(local, g);
    if (line <= 0)
        return toFirst ? 0 : index;
    const float x = CharAt(g, local).cursorPos.x;
    const int32_t start = LineStartIndex(g, line - 1);
    const int32_t end = LineEndIndex(g, line - 1);
    // Takes the first character at or right of the caret's x. If there is none, the result is the
    // line's last index: for "hello" and its line feed, ending at 6, that is 5, right after the o
    // and still on that line.
    for (int32_t i = start; i < end - 1; ++i)
    {
        if (CharAt(g, i).cursorPos.x >= x)
            return i + visibleStart;
    }
    return std::max(end - 1, start) + visibleStart;
}

int32_t InputField::IndexOnLineBelow(int32_t index, bool toLast)
{
    TextGenerator* g = Object::op_Equality(textComponent, nullptr)
                           ? nullptr
                           : textComponent->get_cachedTextGenerator();
    const int32_t length = get_text()->get_Length();
    if (g == nullptr)
        return length;
    const int32_t local = std::max(index - visibleStart, 0);
    if (local >= g->get_characterCount())
        return length;
    const int32_t line = LineOfIndex(local, g);
    // From the bottom line the caret goes to the end of the text or stays, as the caller chose.
    if (line + 1 >= g->get_lineCount())
        return toLast ? length : index;
    const float x = CharAt(g, local).cursorPos.x;
    const int32_t start = LineStartIndex(g, line + 1);
    const int32_t end = LineEndIndex(g, line + 1);
    for (int32_t i = start + 1; i < end; ++i)
    {
        if (CharAt(g, i).cursorPos.x >= x)
            return i + visibleStart;
    }
    return end + visibleStart;
}

int32_t InputField::LineAtHeight(float y, TextGenerator* g)
{
    // A single-line field has one line, whatever the height of the point.
    if (!get_multiLine())
        return 0;
    float top = textComponent->get_rectTransform()->get_rect().get_yMax();
    // A point above the text gives -1 and one below it the line count, so callers can tell both
    // from a real line.
    if (y > top)
        return -1;
    const float ppu = PixelsPerUnit();
    const int32_t count = g->get_lineCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const float h = float(LineAt(g, i).height) / ppu;
        if (y <= top && y > top - h)
            return i;
        top -= h;
    }
    return count;
}

// The result counts from the start of the visible slice; callers add visibleStart.
int32_t InputField::IndexAtPoint(Vector2 p)
{
    TextGenerator* g = textComponent->get_cachedTextGenerator();
    if (g->get_lineCount() == 0)
        return 0;
    const int32_t line = LineAtHeight(p.y, g);
    if (line < 0)
        return 0;
    const int32_t visible = g->get_visibleCharacterCount();
    if (line >= g->get_lineCount())
        return visible;
    const float ppu = PixelsPerUnit();
    const int32_t end = LineEndIndex(g, line);
    for (int32_t i = LineStartIndex(g, line); i < end && i < visible; ++i)
    {
        const UICharInfo info = CharAt(g, i);
        const float cx = info.cursorPos.x / ppu;
        // Picks the side of the character that is nearer. For one at x 10 and 8 wide, a point at
        // 13 returns its own index, while 15 is nearer the right edge and goes on to the next.
        if (p.x - cx < cx + info.charWidth / ppu - p.x)
            return i;
    }
    return end;
}

Vector2 InputField::ScreenToTextLocal(Vector2 screen)
{
    Canvas* canvas = textComponent->get_canvas();
    if (Object::op_Equality(canvas, nullptr))
        return screen;
    Transform* transform = textComponent->get_transform();
    Vector3 local;
    // In this mode the screen point is taken as a world point. In the others, a ray from the
    // canvas's camera is cut with the plane the text lies in.
    if (canvas->get_renderMode() == 0)
    {
        local = transform->InverseTransformPoint(Vector3{screen.x, screen.y, 0.0f});
    }
    else
    {
        Camera* camera = canvas->get_worldCamera();
        if (Object::op_Equality(camera, nullptr))
            return Vector2{0.0f, 0.0f};
        const Ray ray = camera->ScreenPointToRay(Vector3{screen.x, screen.y, 0.0f});
        Plane plane;
        plane.ctor(transform->get_forward(), transform->get_position());
        float enter = 0.0f;
        plane.Raycast(ray, enter);
        local = transform->InverseTransformPoint(ray.GetPoint(enter));
    }
    return Vector2{local.x, local.y};
}

// Indices refer to the whole text, which the generator must have laid out. Sizes stay in the
// generator's pixels, so no scaling is needed.
void InputField::FitVisibleRange(TextGenerator* g, int32_t caret, int32_t& start, int32_t& end)
{
    const Vector2 extents = g->get_rectExtents().get_size();
    const int32_t visible = g->get_visibleCharacterCount();
    if (!get_multiLine())
    {
        float budget = extents.x;
        // The caret lies at or past the right end: the range ends there and is filled leftwards.
        // With a width of 50, characters 10 wide and the caret at 7, the range becomes 2 to 7.
        if (caret >= end)
        {
            end = std::min(caret, visible);
            start = 0;
            for (int32_t n = end - 1; n >= 0; --n)
            {
                budget -= CharAt(g, n).charWidth;
                if (budget < 0.0f)
                {
                    start = n + 1;
                    break;
                }
            }
        }
        else
        {
            // Otherwise the start stays, or moves left to the caret, and the range is filled to
            // the right. With the same sizes and the caret at 1, a range from 2 becomes 1 to 6.
            if (caret < start)
                start = caret;
            end = visible;
            for (int32_t i = start; i < end; ++i)
            {
                budget -= CharAt(g, i).charWidth;
                if (budget < 0.0f)
                {
                    end = i;
                    break;
                }
            }
        }
        return;
    }
    const int32_t lines = g->get_lineCount();
    if (lines == 0)
        return;
    int32_t budget = int32_t(extents.y);
    const int32_t caretLine = LineOfIndex(caret, g);
    if (caret >= end)
    {
        end = LineEndIndex(g, caretLine);
        for (int32_t d = caretLine; d >= 0 && d < lines; --d)
        {
            budget -= LineAt(g, d).height;
            if (budget < 0)
                break;
            start = LineStartIndex(g, d);
        }
        return;
    }
    // A caret above the range makes its own line the first.
    if (caret < start)
        start = LineStartIndex(g, caretLine);
    int32_t first = LineOfIndex(start, g);
    int32_t last = first;
    end = LineEndIndex(g, last);
    budget -= LineAt(g, last).height;
    for (;;)
    {
        // Fills the height downwards first. Once the last line is in, the room left over is filled
        // with lines above, so a shortened text does not leave a gap at the top.
        if (last + 1 < lines)
        {
            ++last;
            if (budget < LineAt(g, last).height)
                break;
            end = LineEndIndex(g, last);
            budget -= LineAt(g, last).height;
        }
        else if (first > 0)
        {
            --first;
            if (budget < LineAt(g, first).height)
                break;
            start = LineStartIndex(g, first);
            budget -= LineAt(g, first).height;
        }
        else
        {
            break;
        }
    }
}

// ---- Caret and selection ----

void InputField::RequestCaretRebuild()
{
    // Only queues this field; Rebuild does the work when the canvas update reaches its last stage
    // before rendering.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::Rebuild(CanvasUpdateStage executing)
{
    if (executing == CanvasUpdateStage::LateBeforeRender)
        RebuildCaretMesh();
}

void InputField::MakeCaretObject()
{
    GameObject* owner = get_gameObject();
    auto* caret = New<GameObject>(
        System::String::Concat(owner->get_name(), System::String::New(kCaretSuffix)));
    caret->set_hideFlags(kCaretHideFlags);
    // The caret object shares the label's parent, so MatchCaretRect can copy local values without
    // converting them.
    caret->get_transform()->SetParent(textComponent->get_transform()->get_parent());
    // The first sibling is drawn first, which puts the caret and the selection behind the text.
    caret->get_transform()->SetAsFirstSibling();
    caret->set_layer(owner->get_layer());
    caretRect = caret->AddComponent<RectTransform>();
    caretRenderer = caret->AddComponent<CanvasRenderer>();
    caretRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), nullptr);
    // Keeps a layout group on the parent from giving the caret object a place of its own.
    caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
}

void InputField::RebuildCaretMesh()
{
    if (KeyboardDrawsCaret(PlatformCode()) && !hideMobileInput)
        return;
    // The caret object is made on the first rebuild that needs it. Without a label none can be
    // made, and the next test ends the call.
    if (Object::op_Equality(caretRenderer, nullptr) && !Object::op_Equality(textComponent, nullptr))
    {
        MakeCaretObject();
        MatchCaretRect();
    }
    if (Object::op_Equality(caretRenderer, nullptr))
        return;
    BuildCaretMesh(caretMesh);
    caretRenderer->SetVertices(caretMesh);
    // BuildCaretMesh just appends, so the list must be empty for the next build; OnDisable also
    // relies on that.
    caretMesh->Clear();
}

void InputField::MatchCaretRect()
{
    if (Object::op_Equality(textComponent, nullptr) || Object::op_Equality(caretRect, nullptr))
        return;
    RectTransform* from = textComponent->get_rectTransform();
    const Quaternion a = caretRect->get_localRotation();
    const Quaternion b = from->get_localRotation();
    const bool sameRotation = a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    // The copy is skipped when nothing differs, because LateUpdate comes here on each frame of an
    // edit with the screen keyboard and writing would mark the transform as changed.
    if (caretRect->get_localPosition() == from->get_localPosition() && sameRotation &&
        caretRect->get_localScale() == from->get_localScale() &&
        caretRect->get_anchorMin() == from->get_anchorMin() &&
        caretRect->get_anchorMax() == from->get_anchorMax() &&
        caretRect->get_anchoredPosition() == from->get_anchoredPosition() &&
        caretRect->get_sizeDelta() == from->get_sizeDelta() &&
        caretRect->get_pivot() == from->get_pivot())
        return;
    caretRect->set_localPosition(from->get_localPosition());
    caretRect->set_localRotation(from->get_localRotation());
    caretRect->set_localScale(from->get_localScale());
    caretRect->set_anchorMin(from->get_anchorMin());
    caretRect->set_anchorMax(from->get_anchorMax());
    caretRect->set_anchoredPosition(from->get_anchoredPosition());
    caretRect->set_sizeDelta(from->get_sizeDelta());
    caretRect->set_pivot(from->get_pivot());
}

void InputField::BuildCaretMesh(VertexList* list)
{
    if (!m_Editing || Object::op_Equality(textComponent, nullptr))
        return;
    const Rect r = textComponent->get_rectTransform()->get_rect();
    const Vector2 pivot = Text::GetTextAnchorPivot(textComponent->get_alignment());
    // The point of the rectangle that the alignment pins the text to, for example its centre for
    // centred text.
    const Vector2 ref{Mathf::Lerp(r.get_xMin(), r.get_xMax(), pivot.x),
                      Mathf::Lerp(r.get_yMin(), r.get_yMax(), pivot.y)};
    const Vector2 rounded = textComponent->PixelAdjustPoint(ref);
    Vector2 offset{rounded.x - ref.x + r.get_width() * pivot.x,
                   rounded.y - ref.y + r.get_height() * pivot.y};
    // Leaves the distance to the nearest whole number, from -0.5 up to but not including 0.5:
    // 100.3 becomes 0.3 and 7.6 becomes -0.4.
    offset.x -= std::floor(0.5f + offset.x);
    offset.y -= std::floor(0.5f + offset.y);
    if (AnchorPosition() != FocusPosition())
        BuildSelectionQuads(list, offset);
    else
        BuildCaretQuad(list, offset);
}

// Colour and texture coordinates are set once here; BuildCaretQuad then writes the positions
// alone.
void InputField::MakeCaretVertices()
{
    caretVertices = System::ArrayOf<UIVertex>::New(4);
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = Color32::FromColor(textComponent->get_color());
    vertex.uv0 = Vector2{0.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
        caretVertices->Data()[i] = vertex;
}

void InputField::BuildCaretQuad(VertexList* list, Vector2 offset)
{
    // In the dark half of the blink nothing is added, and the empty mesh hides the caret.
    if (!caretShown)
        return;
    if (caretVertices == nullptr)
        MakeCaretVertices();
    float height = float(textComponent->get_fontSize());
    const int32_t k = std::max(0, AnchorPosition() - visibleStart);
    TextGenerator* g = textComponent->get_cachedTextGenerator();
    if (g == nullptr)
        return;
    const float ppu = PixelsPerUnit();
    if (textComponent->get_resizeTextForBestFit())
        height = float(g->get_fontSizeUsedForBestFit()) / ppu;
    Vector2 start{0.0f, 0.0f};
    // An index outside the layout leaves the caret at the origin instead of reading past the
    // characters.
    if ((g->get_visibleCharacterCount() >= k || k == 0) && k < g->get_characterCount())
        start = CharAt(g, k).cursorPos;
    start.x /= ppu;
    const float xMax = textComponent->get_rectTransform()->get_rect().get_xMax();
    // Trailing characters may reach beyond the rectangle; the caret stops at its right edge.
    if (start.x > xMax)
        start.x = xMax;
    UIVertex* v = caretVertices->Data();
    // A bar one unit wide that hangs down from the cursor position. With the start at 40, 10 and a
    // height of 14, it spans x 40 to 41 and y -4 to 10.
    v[0].position = Vector3{start.x, start.y - height, 0.0f};
    v[1].position = Vector3{start.x + 1.0f, start.y - height, 0.0f};
    v[2].position = Vector3{start.x + 1.0f, start.y, 0.0f};
    v[3].position = Vector3{start.x, start.y, 0.0f};
    const bool shifted = offset.x != 0.0f || offset.y != 0.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = v[i];
        if (shifted)
            vertex.position = vertex.position + Vector3{offset.x, offset.y, 0.0f};
        list->Add(vertex);
    }
    Input::set_compositionCursorPos(Vector2{start.x, float(Screen::get_height()) - start.y});
}

void InputField::BuildSelectionQuads(VertexList* list, Vector2 offset)
{
    const int32_t a = std::max(0, AnchorPosition() - visibleStart);
    const int32_t f = std::max(0, FocusPosition() - visibleStart);
    int32_t s = std::min(a, f);
    // The last selected character, inclusive; the larger index is the place after it.
    const int32_t last = std::max(a, f) - 1;
    TextGenerator* g = textComponent->get_cachedTextGenerator();
    int32_t line = LineOfIndex(s, g);
    const float ppu = PixelsPerUnit();
    const bool bestFit = textComponent->get_resizeTextForBestFit();
    float height = bestFit ? float(g->get_fontSizeUsedForBestFit()) / ppu
                           : float(textComponent->get_fontSize());
    // A height taken from the whole text's layout replaces the one above, and with best fit the
    // size found there replaces both.
    if (layoutGenerator != nullptr && layoutGenerator->get_lineCount() > 0)
        height = float(LineAt(layoutGenerator, 0).height);
    if (bestFit && layoutGenerator != nullptr)
        height = float(layoutGenerator->get_fontSizeUsedForBestFit());
    int32_t next = LineEndIndex(g, line);
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.uv0 = Vector2{0.0f, 0.0f};
    vertex.color = Color32::FromColor(selectionColor);
    const Rect r = textComponent->get_rectTransform()->get_rect();
    const int32_t visible = std::min(g->get_visibleCharacterCount(), g->get_characterCount());
    for (int32_t i = s; i <= last && i < visible; ++i)
    {
        // One quad per line, added at the line's last character or at the selection's. With lines
        // starting at 0 and 6 and characters 3 to 8 selected, the quads cover 3 to 5 and 6 to 8.
        if (i + 1 != next && i != last)
            continue;
        const UICharInfo first = CharAt(g, s);
        const UICharInfo end = CharAt(g, i);
        const Vector2 p0{first.cursorPos.x / ppu, first.cursorPos.y};
        Vector2 p1{(end.cursorPos.x + end.charWidth) / ppu, p0.y - height / ppu};
        // A right edge that falls outside the rectangle is drawn at the rectangle's right side.
        if (p1.x > r.get_xMax() || p1.x < r.get_xMin())
            p1.x = r.get_xMax();
        const Vector2 corners[] = {{p0.x, p1.y}, {p1.x, p1.y}, {p1.x, p0.y}, {p0.x, p0.y}};
        for (const Vector2& corner : corners)
        {
            vertex.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f};
            list->Add(vertex);
        }
        // The next quad starts with the first character of the following line.
        s = i + 1;
        ++line;
        next = LineEndIndex(g, line);
    }
}

// ---- Pointer and drag ----

bool InputField::CanDrag(PointerEventData* eventData)
{
    // With a screen keyboard open the field ignores presses and drags.
    return IsActive() && IsInteractable() && eventData->button == PointerButton::Left &&
           !Object::op_Equality(textComponent, nullptr) && s_ScreenKeyboard == nullptr;
}

void InputField::OnPointerDown(PointerEventData* eventData)
{
    if (!CanDrag(eventData))
        return;
    if (EventSystem* events = EventSystem::get_current(); !Object::op_Equality(events, nullptr))
        events->SetSelectedGameObject(get_gameObject(), eventData);
    // Whether the field was being edited before this press, which decides below if the press
    // places the caret.
    const bool hadFocus = m_Editing;
    Selectable::OnPointerDown(eventData);
    if (KeyboardSupported() && (s_ScreenKeyboard == nullptr || !s_ScreenKeyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    // The press that gives the field its focus does not place the caret, as StartEditing then
    // selects the whole text. A later press puts both indices at the nearest character.
    if (hadFocus)
    {
        const int32_t i = IndexAtPoint(ScreenToTextLocal(eventData->position)) + visibleStart;
        anchorIndex = ClampIndex(i);
        focusIndex = ClampIndex(i);
    }
    RefreshLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(PointerEventData* eventData)
{
    if (CanDrag(eventData))
        dragSelecting = true;
}

void InputField::OnEndDrag(PointerEventData* eventData)
{
    if (CanDrag(eventData))
        dragSelecting = false;
}

void InputField::OnDrag(PointerEventData* eventData)
{
    if (!CanDrag(eventData))
        return;
    RectTransform* rect = textComponent->get_rectTransform();
    Vector2 p{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalInRectangle(rect, eventData->position,
                                                        eventData->get_pressEventCamera(), p);
    // Just the focus follows the pointer; the anchor stays where the press put it, and the
    // selection spans the two.
    focusIndex = ClampIndex(IndexAtPoint(p) + visibleStart);
    RequestCaretRebuild();
    dragOutside = !RectTransformUtility::RectangleContainsScreenPoint(
        rect, eventData->position, eventData->get_pressEventCamera());
    // A pointer held still outside sends no further drag events, so a routine keeps scrolling. The
    // null test allows one at a time.
    if (dragOutside && dragScrollRoutine == nullptr)
        dragScrollRoutine = StartCoroutine(ScrollWhileDragging(eventData));
    eventData->Use();
}

ManagedRoutine InputFieldDragScroll::Steps()
{
    // Ends when the drag is over or OnDrag finds the pointer inside again.
    while (owner->dragSelecting && owner->dragOutside)
    {
        RectTransform* rect = owner->textComponent->get_rectTransform();
        Vector2 p{0.0f, 0.0f};
        // Worked out anew on each step, as the event's position can change between the waits.
        RectTransformUtility::ScreenPointToLocalInRectangle(rect, eventData->position,
                                                            eventData->get_pressEventCamera(), p);
        const Rect r = rect->get_rect();
        if (owner->get_multiLine())
        {
            // Scrolls by moving the focus with shift, which extends the selection; the refresh
            // below then shifts the visible range to follow it.
            if (p.y > r.get_yMax())
                owner->MoveUp(true, true);
            else if (p.y < r.get_yMin())
                owner->MoveDown(true, true);
        }
        else
        {
            if (p.x < r.get_xMin())
                owner->MoveLeft(true, false);
            else if (p.x > r.get_xMax())
                owner->MoveRight(true, false);
        }
        owner->RefreshLabel();
        co_yield New<WaitForSeconds>(owner->get_multiLine() ? InputField::kMultiLineScrollStep
                                                            : InputField::kSingleLineScrollStep);
    }
    // Lets OnDrag start a new routine the next time the pointer leaves the rectangle.
    owner->dragScrollRoutine = nullptr;
}

System::Collections::IEnumerator* InputField::ScrollWhileDragging(PointerEventData* eventData)
{
    return New<InputFieldDragScroll>(this, eventData);
}

TAVIX_MANAGED_ENUM_METADATA(InputContentType, "TavixEngine.UI", "TavixEngine.UI",
                            "InputContentType");
TAVIX_MANAGED_ENUM_METADATA(InputKind, "TavixEngine.UI", "TavixEngine.UI", "InputKind");
TAVIX_MANAGED_ENUM_METADATA(LineMode, "TavixEngine.UI", "TavixEngine.UI", "LineMode");
TAVIX_MANAGED_ENUM_METADATA(CharValidation, "TavixEngine.UI", "TavixEngine.UI", "CharValidation");
TAVIX_MANAGED_ENUM_METADATA(KeyOutcome, "TavixEngine.UI", "TavixEngine.UI", "KeyOutcome");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays instead of literals, because a string literal cannot be a template argument while
// an array with static storage can.
constexpr char kMenuPath[] = "UI/Input Field";
constexpr char kText[] = "text";
constexpr char kOnSubmit[] = "onSubmit";
constexpr char kOnSubmitOld[] = "m_OnSubmit";
constexpr char kValue[] = "mValue";

// Pairs an earlier field name with the present one, so data saved under the old name still finds
// its field. Two old names lead to editEndedEvent.
const FormerFieldName s_FormerNames[] = {
    {kText, "textComponent"},
    {kOnSubmit, "editEndedEvent"},
    {kOnSubmitOld, "editEndedEvent"},
    {kValue, "textValue"},
};

template <const char* Name>
constexpr ScriptingAttributeInit Former = &InitFormerName<Name>;
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(InputTextEvent, "TavixEngine.UI", "TavixEngine.UI",
                                 "InputTextEvent", INPUT_TEXT_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OnValidateInput, "TavixEngine.UI", "TavixEngine.UI",
                                 "OnValidateInput", ON_VALIDATE_INPUT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(InputFieldCaretBlink, "TavixEngine.UI", "TavixEngine.UI",
                                 "InputFieldCaretBlink", INPUT_FIELD_CARET_BLINK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(InputFieldDragScroll, "TavixEngine.UI", "TavixEngine.UI",
                                 "InputFieldDragScroll", INPUT_FIELD_DRAG_SCROLL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(InputField, "TavixEngine.UI", "TavixEngine.UI", "InputField",
                                 INPUT_FIELD_MEMBERS);
