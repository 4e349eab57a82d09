/*
 * Declares a text entry control together with its setting enums, its event and filter types, and
 * the two enumerators that carry its timed work. The text is one string, and the selection is a
 * pair of indices into it, anchorIndex and focusIndex, which the key handling, editing, movement
 * and caret drawing methods work from. Instance fields come from the member macros, so the class
 * bodies hold only methods, constants and statics. InputFieldCaretBlink and InputFieldDragScroll
 * keep a pointer to the field they serve and advance one step for each MoveNext call.
 */
#pragma once
// A selectable that edits a line or several lines of text: through the
// system's on-screen keyboard where the platform has one, else from key
// events while selected. Each character passes the content type's filter;
// the label shows only the slice of the (possibly masked) text that fits.

#include <cstdint>
#include <string>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/ScriptingAPI/TextGenerator.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/Selectable.h"

namespace TavixEngine
{
// Forward declarations are enough because this header only names pointers to these types. Code
// that calls into an Event, a TouchScreenKeyboard or a Text must include the full header itself.
class Event;
class TouchScreenKeyboard;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Text;

// The contentType field is marked SerializeField, so these numbers end up in saved data and must
// stay fixed. If 7 were given to another entry, a field saved as Password would load as that
// entry. Add new entries with unused numbers.
enum class InputContentType : int32_t
{
    Standard = 0,
    Autocorrected = 1,
    Integer = 2,
    Decimal = 3,
    Alphanumeric = 4,
    PersonName = 5,
    Email = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};
TAVIX_MANAGED_ENUM(InputContentType)

enum class InputKind : int32_t
{
    // Saved through the inputType field, so the numbers are fixed here too. They do not line up
    // with InputContentType: Password is 2 here and 7 there.
    Plain = 0,
    Autocorrect = 1,
    Password = 2,
};
TAVIX_MANAGED_ENUM(InputKind)

enum class LineMode : int32_t
{
    // Saved through the lineType field. There are two multi-line values, so a test for several
    // lines cannot compare with just one of them; get_multiLine gives that answer in one place.
    Single = 0,
    MultiSubmit = 1,
    MultiNewline = 2,
};
TAVIX_MANAGED_ENUM(LineMode)

enum class CharValidation : int32_t
{
    // The names match entries of InputContentType, but the numbers are one lower: Integer is 1
    // here and 2 there, Email is 5 here and 6 there. A cast between the two enums would turn
    // Integer into Decimal, so convert by name.
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    PersonName = 4,
    Email = 5,
};
TAVIX_MANAGED_ENUM(CharValidation)

enum class KeyOutcome : int32_t
{
    // Unlike the enums above, this one is only a return value of HandleKey and HandleKeyPress and
    // has no stored field, so its numbers do not reach saved data.
    KeepEditing = 0,
    EndEditing = 1,
};
TAVIX_MANAGED_ENUM(KeyOutcome)

#define INPUT_TEXT_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class InputTextEvent : public Events::SerializedEvent<System::String*>
{
    // A named class is needed because the event is used as a stored field type: onValueChange and
    // editEndedEvent are both of this type, and the Flags entry marks it serializable.
    TAVIX_MANAGED_CLASS(InputTextEvent, Events::SerializedEvent<System::String*>)

    TAVIX_MANAGED_MEMBERS(INPUT_TEXT_EVENT_MEMBERS)
};

// The sealed flag mirrors the final keyword on the C++ class below. Change both together, or the
// two descriptions of the type disagree.
#define ON_VALIDATE_INPUT_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, Invoke)

// (text, insertion index, character) -> the character to insert, 0 to refuse it.
class OnValidateInput final
    : public System::TypedDelegate<OnValidateInput, char16_t(System::String*, int32_t, char16_t)>
{
    // The managed base is given as MulticastDelegate, although the C++ base is TypedDelegate. The
    // template adds the typed signature for C++ callers and is not named as a base on the managed
    // side.
    TAVIX_MANAGED_CLASS(OnValidateInput, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ON_VALIDATE_INPUT_MEMBERS)
};

// An Attribute entry belongs to the Field or FieldAs entry before it, so a new field must go after
// the previous field's attributes; placed between them, it would take those attributes over.
// FieldAs gives a quoted name that differs from the C++ one, as with "editing" and m_Editing. Each
// line except the last must end in a backslash, and comments inside need the block form, since a
// line comment would swallow every continued line after it. Declaring a method in the class does
// not list it here: get_caretPosition, for example, is declared but has no entry.
#define INPUT_FIELD_MEMBERS(X)                                                                     \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 31>)                \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, UpdateSelectedHandler)                                                            \
    X(Interface, BeginDragHandler)                                                                 \
    X(Interface, DragHandler)                                                                      \
    X(Interface, EndDragHandler)                                                                   \
    X(Interface, PointerClickHandler)                                                              \
    X(Interface, SubmitHandler)                                                                    \
    X(Interface, CanvasUpdateElement)                                                              \
    /* Stored, in this order. */                                                                   \
    X(Field, Text*, textComponent, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kText>)                                     \
    X(Field, Graphic*, placeholder, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(FieldAs, "contentType", InputContentType, m_ContentType, kScriptingFieldPrivate)             \
    X(Attribute, SerializeField)                                                                   \
    X(FieldAs, "inputType", InputKind, m_InputType, kScriptingFieldPrivate)                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, char16_t, asteriskChar, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(FieldAs, "keyboardType", int32_t, m_KeyboardType, kScriptingFieldPrivate)                    \
    X(Attribute, SerializeField)                                                                   \
    X(FieldAs, "lineType", LineMode, m_LineType, kScriptingFieldPrivate)                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, hideMobileInput, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(FieldAs, "validation", CharValidation, m_Validation, kScriptingFieldPrivate)                 \
    X(Attribute, SerializeField)                                                                   \
    X(Field, int32_t, characterLimit, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Field, InputTextEvent*, editEndedEvent, kScriptingFieldPrivate)                              \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kOnSubmit>)                                 \
    X(Attribute, FormerlySerializedAsAttribute, Former<kOnSubmitOld>)                              \
    X(Field, InputTextEvent*, onValueChange, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, OnValidateInput*, onValidateInput, kScriptingFieldPrivate)                            \
    X(Field, Color, selectionColor, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, System::String*, textValue, kScriptingFieldPrivate)                                   \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, Former<kValue>)                                    \
    X(FieldAs, "caretBlinkRate", float, m_CaretBlinkRate, kScriptingFieldPrivate)                  \
    X(Attribute, SerializeField)                                                                   \
    /* Run time. */                                                                                \
    X(Field, int32_t, anchorIndex, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, focusIndex, kScriptingFieldPrivate)                                          \
    X(Field, RectTransform*, caretRect, kScriptingFieldPrivate)                                    \
    X(Field, CanvasRenderer*, caretRenderer, kScriptingFieldPrivate)                               \
    X(Field, System::ArrayOf<UIVertex>*, caretVertices, kScriptingFieldPrivate)                    \
    X(Field, TextGenerator*, layoutGenerator, kScriptingFieldPrivate)                              \
    X(Field, bool, populating, kScriptingFieldPrivate)                                             \
    X(Field, System::Collections::Generic::List<UIVertex>*, caretMesh, kScriptingFieldPrivate)     \
    X(FieldAs, "editing", bool, m_Editing, kScriptingFieldPrivate)                                 \
    X(Field, bool, activatePending, kScriptingFieldPrivate)                                        \
    X(Field, bool, dragSelecting, kScriptingFieldPrivate)                                          \
    X(Field, bool, dragOutside, kScriptingFieldPrivate)                                            \
    X(Field, bool, caretShown, kScriptingFieldPrivate)                                             \
    X(Field, Coroutine*, blinkRoutine, kScriptingFieldPrivate)                                     \
    X(Field, Coroutine*, dragScrollRoutine, kScriptingFieldPrivate)                                \
    X(Field, float, blinkStartTime, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, visibleStart, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, visibleEnd, kScriptingFieldPrivate)                                          \
    X(Field, System::String*, textBeforeEdit, kScriptingFieldPrivate)                              \
    X(FieldAs, "editCanceled", bool, m_EditCanceled, kScriptingFieldPrivate)                       \
    X(Field, bool, pressedTransitionDone, kScriptingFieldPrivate)                                  \
    X(Field, Event*, keyEvent, kScriptingFieldPrivate)                                             \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_text, set_text, get_isEditing, get_contentType, set_contentType, get_lineType,  \
      set_lineType, get_inputType, set_inputType, get_validation, set_validation,                  \
      get_caretBlinkRate, set_caretBlinkRate, get_multiLine, get_editCanceled, ActivateField,      \
      DeactivateField, ProcessKeyEvent, OnSelect, OnDeselect, OnPointerClick, OnSubmit,            \
      OnUpdateSelected, OnPointerDown, OnBeginDrag, OnDrag, OnEndDrag, Rebuild, get_transform,     \
      IsDestroyed)                                                                                 \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, LateUpdate, kScriptingMethodFamily)

// Selectable supplies the selection states, and each interface adds one kind of callback: selected
// updates, drags, clicks, submit and canvas rebuilds. The pointer and key routes all end in the
// same anchor and focus indices, so a change to how those are kept affects dragging, keyboard
// movement and caret drawing alike.
class InputField : public Selectable,
                   public UpdateSelectedHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public PointerClickHandler,
                   public SubmitHandler,
                   public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(InputField, Selectable)

    static constexpr float kSingleLineScrollStep = 0.05f;
    // Twice the single-line value, 0.10 against 0.05. The two are separate constants so that one
    // mode can be tuned without touching the other.
    static constexpr float kMultiLineScrollStep = 0.10f;

    // An ordinary function as far as C++ is concerned: constructing the object in C++ does not run
    // it by itself. The member list registers the constructor with family access.
    void ctor();

    System::String* get_text();
    void set_text(System::String* value);
    InputContentType get_contentType() const { return m_ContentType; }
    void set_contentType(InputContentType value);
    LineMode get_lineType() const { return m_LineType; }
    void set_lineType(LineMode value);
    InputKind get_inputType() const { return m_InputType; }
    void set_inputType(InputKind value);
    // A plain int32_t, unlike the other settings, which are enums. The compiler therefore accepts
    // any number here and will not catch a value meant for another setting.
    int32_t get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    CharValidation get_validation() const { return m_Validation; }
    void set_validation(CharValidation value);
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    bool get_isEditing() const { return m_Editing; }
    bool get_multiLine() const;
    bool get_editCanceled() const { return m_EditCanceled; }
    // Goes through FocusPosition instead of reading focusIndex, so the caret and the selection
    // focus always report the same number. With an anchor of 2 and a focus of 5, the caret is at
    // 5.
    int32_t get_caretPosition() { return FocusPosition(); }
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchor() { return AnchorPosition(); }
    void set_selectionAnchor(int32_t value);
    int32_t get_selectionFocus() { return FocusPosition(); }
    void set_selectionFocus(int32_t value);
    // False on the platforms whose system keyboard shows the text and caret,
    // unless the field is asked to draw them over a hidden input line.
    bool get_drawsOwnCaret() const;

    // The platform code the field acts on; tests replace it.
    static inline int32_t (*s_PlatformCode)() = nullptr;
    // Static, as is the s_PlatformCode pointer above, so a replaced function applies to every
    // field at once and stays in force until it is set back. A test that replaces it must restore
    // it, or later tests see its platform.
    static int32_t PlatformCode();
    static bool KeyboardSupported();
    // The exact opposite of KeyboardSupported, so on a given platform one of the two editing
    // routes applies, never both or neither.
    static bool EditsInPlace() { return !KeyboardSupported(); }

    void ActivateField();
    void DeactivateField();
    void StartEditing();
    void RefreshLabel();
    void NotifyValueChanged();
    void NotifyEditEnded();
    void ApplyContentType();
    void MakeCustom();
    void MakeCustomUnless(InputContentType a, InputContentType b);
    void RestartBlink();
    void StartBlinking();
    // Returns an enumerator and not a running blink: nothing advances until something calls its
    // MoveNext.
    System::Collections::IEnumerator* BlinkCaret();

    // Editing in place.
    KeyOutcome HandleKey(Event* keyEvent);
    // Takes the parts of a key press as plain values, so a press can be handled without building
    // an Event. The character is separate from the key code because one key can give different
    // characters, such as a and A, and some keys give none.
    KeyOutcome HandleKeyPress(int32_t modifiers, int32_t keyCode, char16_t character);
    // Drops the KeyOutcome, so a caller on this route is not told that a key asked for editing to
    // end. Call HandleKey where that matters.
    void ProcessKeyEvent(Event* keyEvent) { HandleKey(keyEvent); }
    virtual void AppendText(System::String* text);
    // Takes one UTF-16 unit. A character beyond the 16-bit range, such as most emoji, is a pair of
    // units and needs two calls, so an override that judges units singly sees each half alone.
    // This method and AppendText are virtual, while InsertChar is not, so subclasses can step in
    // here.
    virtual void AppendChar(char16_t c);
    void InsertChar(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    System::String* SelectedText();
    void SelectAll();
    // The movement methods take two bools side by side, and swapping them still compiles.
    // MoveLeft(true, false) passes shift without word; MoveLeft(false, true) passes word without
    // shift.
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveUp(bool shift, bool toFirst);
    void MoveDown(bool shift, bool toLast);
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    int32_t NextWordStart();
    int32_t PrevWordStart();
    // Has the same parameters and result type as the OnValidateInput delegate: the text, the
    // insertion index and the character. The result is a character and not a yes or no, so a
    // filter can replace input as well as refuse it, for example by answering A for a.
    char16_t ValidateChar(System::String* text, int32_t pos, char16_t ch);
    bool IsDrawableChar(char16_t c);
    // The system copy buffer, through a text editor.
    static System::String* get_clipboardText();
    static void set_clipboardText(System::String* value);

    // Queries on laid-out text; ppu is the label's pixels per unit.
    int32_t LineOfIndex(int32_t index, TextGenerator* g);
    // The generator comes first here and in LineEndIndex, but last in LineOfIndex and
    // LineAtHeight. A line number and a character index are both int32_t, so the compiler cannot
    // tell one from the other if they are mixed up.
    int32_t LineStartIndex(TextGenerator* g, int32_t line);
    int32_t LineEndIndex(TextGenerator* g, int32_t line);
    int32_t IndexOnLineAbove(int32_t index, bool toFirst);
    int32_t IndexOnLineBelow(int32_t index, bool toLast);
    int32_t LineAtHeight(float y, TextGenerator* g);
    int32_t IndexAtPoint(Vector2 point);
    Vector2 ScreenToTextLocal(Vector2 screen);
    // Moves [start, end) so that the caret's character stays in view.
    void FitVisibleRange(TextGenerator* g, int32_t caret, int32_t& start, int32_t& end);

    // The caret or selection, on a child object that the field makes.
    void RequestCaretRebuild();
    // Takes no arguments, so whatever it draws must come from the field's own state. Any change to
    // the text, the indices or the visible range therefore has to be stored before this runs.
    void RebuildCaretMesh();
    void MatchCaretRect();
    void BuildCaretMesh(System::Collections::Generic::List<UIVertex>* list);
    void BuildCaretQuad(System::Collections::Generic::List<UIVertex>* list, Vector2 offset);
    void BuildSelectionQuads(System::Collections::Generic::List<UIVertex>* list, Vector2 offset);

    bool CanDrag(PointerEventData* eventData);
    // Like BlinkCaret, this only hands back an enumerator. The event data goes in as a pointer
    // because the drag continues while the steps run.
    System::Collections::IEnumerator* ScrollWhileDragging(PointerEventData* eventData);

    void OnSelect(EventData* eventData) override;
    void OnDeselect(EventData* eventData) override;
    void OnPointerClick(PointerEventData* eventData) override;
    void OnSubmit(EventData* eventData) override;
    void OnUpdateSelected(EventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void DoStateTransition(SelectionState state, bool instant) override;

    void Rebuild(CanvasUpdateStage executing) override;
    // The qualified call is needed: a bare get_transform() here would call this override again
    // without end. IsDestroyed below names UIComponent for the same reason.
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    // Not marked override, unlike OnEnable and OnDisable. Its name also appears in a Method entry
    // of INPUT_FIELD_MEMBERS, so a rename has to be made in both places.
    void LateUpdate();

    TAVIX_MANAGED_MEMBERS(INPUT_FIELD_MEMBERS)

    // The one on-screen keyboard, of the field that edits through it.
    static inline TouchScreenKeyboard* s_ScreenKeyboard;

private:
    int32_t AnchorPosition();
    int32_t FocusPosition();
    int32_t ClampIndex(int32_t index);
    // Compares the two positions without regard to order. An anchor of 2 with a focus of 5 is a
    // selection, and so is 5 with 2, while 4 and 4 is a bare caret. Code that needs the start of
    // the selection must take the smaller of the two, since dragging or moving backwards puts the
    // focus first.
    bool HasSelection() { return AnchorPosition() != FocusPosition(); }
    void SetTextValue(const std::u16string& value);
    // Returns a copy, so edits to the result leave the field unchanged until they are written back
    // through SetTextValue.
    std::u16string CurrentText();
    TextGenerator* GetLayoutGenerator();
    float PixelsPerUnit();
    void MakeCaretVertices();
    void MakeCaretObject();
    void RegisterLabelCallbacks(bool on);
};

// The owner pointer is a managed field, while the routine is a Native entry: the position inside
// Steps is held by the routine and not in a managed field.
#define INPUT_FIELD_CARET_BLINK_MEMBERS(X)                                                         \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, InputField*, owner, kScriptingFieldPrivate)                                           \
    X(Field, bool, started, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The caret's blink: shown in the first half of each period after a restart.
class InputFieldCaretBlink : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(InputFieldCaretBlink, System::Object)

    void ctor(InputField* owner_) { owner = owner_; }
    // Passes the object itself to the routine, which lets the steps reach owner. For a period of
    // 0.8 seconds, the caret shows from 0 to 0.4 after a restart and is hidden from 0.4 to 0.8.
    bool MoveNext() override { return routine.MoveNext(*this); }
    // Always null, so whoever drives the enumerator gets no object to wait on between steps.
    // InputFieldDragScroll differs and returns its current field.
    System::Object* get_Current() override { return nullptr; }
    // The enumerator cannot be rewound; a fresh run needs a new object.
    void Reset() override { System::ThrowNotSupportedException(); }
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(INPUT_FIELD_CARET_BLINK_MEMBERS)
};

#define INPUT_FIELD_DRAG_SCROLL_MEMBERS(X)                                                         \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, InputField*, owner, kScriptingFieldPrivate)                                           \
    X(Field, PointerEventData*, eventData, kScriptingFieldPrivate)                                 \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Moves the selection end one step at a time while a drag is outside the text.
class InputFieldDragScroll : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(InputFieldDragScroll, System::Object)

    void ctor(InputField* owner_, PointerEventData* eventData_)
    {
        owner = owner_;
        // Keeps the pointer and makes no copy, so each step reads what the event object holds at
        // that moment. The object must therefore stay meaningful for the whole drag.
        eventData = eventData_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    // Hands the driver whatever the last step left in current, which is how a step can ask for a
    // wait before the next one.
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(INPUT_FIELD_DRAG_SCROLL_MEMBERS)
};
}  // namespace TavixEngine::UI
