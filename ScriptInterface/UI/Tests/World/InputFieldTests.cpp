// Input fields: the content presets, editing through a stand-in on-screen
// keyboard, key handling and validation in place, and the visible slice of a
// text wider than the label.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/UI/InputField.h"
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"
#include "ScriptInterface/UI/Tests/World/TextFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Events::EventAction;

// Drives InputField frame by frame and checks its text, its label, its selection and the events it
// fires. The handlers append to this one log in firing order, and Take() empties it, so an
// expectation covers what happened since the last Take(). With the platform code at 8 the field
// edits through keyboard calls redirected to g_Keyboard, which the tests change between calls to
// LateUpdate(). InPlaceTest switches the code to 7, and its tests send keys and pointer events to
// the field directly. Tests end by handing the label's generators to Keep() for TearDown() to
// dispose.
std::vector<std::string> g_Events;

void RecordChange(System::String* text)
{
    g_Events.push_back("changed " + text->ToUTF8());
}

// Shares the log with RecordChange, so a test can also check that the last change is reported
// before the end.
void RecordEnd(System::String* text)
{
    g_Events.push_back("ended " + text->ToUTF8());
}

// The system keyboard as the player's input script drives it.
struct FakeKeyboard
{
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool secure = false;
};
// The only keyboard there is: its address serves as the handle, and creating another one
// overwrites it.
FakeKeyboard g_Keyboard;

// Read through Platform() at each call, so a test can switch the platform after the function has
// been installed in the field class.
int32_t g_Platform = 8;
int32_t Platform()
{
    return g_Platform;
}

constexpr int32_t kInPlacePlatform = 7;
// Modifier bits for HandleKeyPress. They can be combined with |.
constexpr int32_t kControl = 2;
constexpr int32_t kShift = 1;

class InputFieldTest : public ControlTest
{
protected:
    using Lines = std::vector<std::string>;

    // Replaces the real keyboard calls and resets the globals, which outlive each test. The copy
    // of the real calls has to be taken before the first one is replaced, because 'calls' refers
    // to the live table.
    void SetUp() override
    {
        ControlTest::SetUp();
        m_SavedCalls = TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests();
        auto& calls = TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests();
        // Stands for the keyboard opening: it takes over the field's text, is active at once and
        // is neither done nor cancelled. Of the other arguments only 'secure' is kept.
        calls.create = [](const std::string& text, int32_t, bool, bool, bool secure, bool,
                          const std::string&) -> void*
        {
            g_Keyboard = FakeKeyboard{text, true, false, false, secure};
            return &g_Keyboard;
        };
        // Nothing to free, since the handle points to a global.
        calls.destroy = [](void*) {};
        calls.getText = [](void*) { return g_Keyboard.text; };
        // The field writes corrected text back through this call, which is how a test sees a limit
        // applied to the keyboard too.
        calls.setText = [](void*, const std::string& text) { g_Keyboard.text = text; };
        calls.setInputHidden = [](bool) {};
        calls.isActive = [](void*) { return g_Keyboard.active; };
        calls.setActive = [](void*, bool active) { g_Keyboard.active = active; };
        calls.isDone = [](void*) { return g_Keyboard.done; };
        calls.wasCanceled = [](void*) { return g_Keyboard.canceled; };
        g_Keyboard = FakeKeyboard{};
        g_Events.clear();
        g_Platform = 8;
        InputField::s_PlatformCode = &Platform;
        NewEventSystem();
    }
    // Static members of InputField would carry over into the next test, so they are cleared first.
    // The generators are disposed while the fonts they were laid out with still exist, and the
    // base fixture goes last.
    void TearDown() override
    {
        InputField::s_ScreenKeyboard = nullptr;
        InputField::s_PlatformCode = nullptr;
        TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests() = m_SavedCalls;
        for (TavixEngine::TextGenerator* generator : m_Generators)
            generator->Dispose();
        m_Fonts.DestroyAll();
        ControlTest::TearDown();
    }

    // A field whose label is 'width' units wide in the bitmap font (6 units a glyph).
    InputField* NewField(float width = 60.0f, float height = 12.0f)
    {
        // By default the label holds ten glyphs (60 / 6) on one line.
        auto* field = NewControl<InputField>("Field", 0, 0, width, height);
        auto* label = AddTo<Text>(NewUIRect("Label", RectOf(field), 0, 0, width, height));
        label->set_font(m_Fonts.Bitmap());
        label->set_fontSize(10);
        // As a loaded scene has it: the label is there when the field is enabled.
        field->set_enabled(false);
        field->textComponent = label;
        field->set_enabled(true);
        // Attached last, so nothing from the set-up above reaches the log.
        field->onValueChange->AddHandler(EventAction<System::String*>::Bind<&RecordChange>());
        field->editEndedEvent->AddHandler(EventAction<System::String*>::Bind<&RecordEnd>());
        m_Fields.push_back(field);
        return field;
    }
    // Selects the field and runs the frame that starts its editing.
    void StartEditing(InputField* field)
    {
        EventSystem::get_current()->SetSelectedGameObject(field->get_gameObject());
        field->LateUpdate();
        // A failed ASSERT leaves only this helper. The calling test goes on and reports its own
        // failures as well.
        ASSERT_TRUE(field->get_isEditing());
    }
    // Sends characters without a key code or modifiers, so only the character itself counts. Each
    // byte is one key, which suits ASCII text only. The outcomes are ignored, so a test that needs
    // one calls HandleKeyPress itself.
    static void Type(InputField* field, const std::string& keys)
    {
        for (char c : keys)
            field->HandleKeyPress(0, 0, char16_t(c));
    }
    static std::string TextOf(InputField* field) { return field->get_text()->ToUTF8(); }
    // What the label shows, which can differ from TextOf: a password is masked, and a long text is
    // cut to the part that fits.
    static std::string Label(InputField* field)
    {
        return field->textComponent->get_text()->ToUTF8();
    }
    static void SetText(InputField* field, const char* text)
    {
        field->set_text(System::String::New(text));
    }
    static std::string CopyBuffer()
    {
        return TavixEngine::GUIUtility::get_systemCopyBuffer()->ToUTF8();
    }
    // Hands over the log and leaves it empty in one step. Tests also call it just to drop events
    // they do not check.
    static Lines Take() { return std::exchange(g_Events, {}); }
    // Frames of the player loop, each 0.01 s long, and the canvases' rebuild pass.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Both bases have a Frame, hence the qualified names. The scripts run first, so the
            // rebuild pass sees what they changed in the same frame.
            ScriptComponentTest::Frame(0.01);
            LayoutTest::Frame();
        }
    }
    // Collects the generators a field and its label have made so far, each of which may still be
    // null. Call it once for a field, at the end of the test: a generator made later would not be
    // disposed.
    void Keep(InputField* field)
    {
        if (field->layoutGenerator != nullptr)
            m_Generators.push_back(field->layoutGenerator);
        if (field->textComponent->m_TextCache != nullptr)
            m_Generators.push_back(field->textComponent->m_TextCache);
        if (field->textComponent->m_TextCacheForLayout != nullptr)
            m_Generators.push_back(field->textComponent->m_TextCacheForLayout);
    }

    TextFonts m_Fonts;
    std::vector<InputField*> m_Fields;
    std::vector<TavixEngine::TextGenerator*> m_Generators;
    TavixEngine::TouchScreenKeyboardFrontEndCalls m_SavedCalls{};
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

TEST_F(InputFieldTest, ContentTypesFixTheirFourFieldsAndLaterChangesMakeTheFieldCustom)
{
    struct Row
    {
        InputContentType type;
        LineMode line;
        InputKind input;
        int32_t keyboard;
        CharValidation validation;
    };
    // The first two rows expect the line type that the loop puts in beforehand. The other seven
    // have to turn it to Single.
    const Row rows[] = {
        {InputContentType::Standard, LineMode::MultiNewline, InputKind::Plain, 0,
         CharValidation::None},
        {InputContentType::Autocorrected, LineMode::MultiNewline, InputKind::Autocorrect, 0,
         CharValidation::None},
        {InputContentType::Integer, LineMode::Single, InputKind::Plain, 4, CharValidation::Integer},
        {InputContentType::Decimal, LineMode::Single, InputKind::Plain, 2, CharValidation::Decimal},
        {InputContentType::Alphanumeric, LineMode::Single, InputKind::Plain, 1,
         CharValidation::Alphanumeric},
        {InputContentType::PersonName, LineMode::Single, InputKind::Plain, 0,
         CharValidation::PersonName},
        {InputContentType::Email, LineMode::Single, InputKind::Plain, 7, CharValidation::Email},
        {InputContentType::Password, LineMode::Single, InputKind::Password, 0,
         CharValidation::None},
        {InputContentType::Pin, LineMode::Single, InputKind::Password, 4, CharValidation::Integer},
    };
    InputField* field = NewField();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.type));
        // Puts the field into a state no preset describes, writing the members directly because
        // the setters can change the content type themselves. The keyboard type 3 appears in no
        // row, so each preset has to replace it.
        field->set_contentType(InputContentType::Custom);
        field->m_LineType = LineMode::MultiNewline;
        field->m_InputType = InputKind::Autocorrect;
        field->m_KeyboardType = 3;
        field->m_Validation = CharValidation::Email;
        field->set_contentType(row.type);
        EXPECT_EQ(field->get_lineType(), row.line);
        EXPECT_EQ(field->get_inputType(), row.input);
        EXPECT_EQ(field->get_keyboardType(), row.keyboard);
        EXPECT_EQ(field->get_validation(), row.validation);
    }
    // A later keyboard type makes the pin field custom and keeps the rest.
    field->set_keyboardType(1);
    // Relies on Pin being the last row: its password input and integer validation are what must
    // remain.
    EXPECT_EQ(field->get_contentType(), InputContentType::Custom);
    EXPECT_EQ(field->get_inputType(), InputKind::Password);
    EXPECT_EQ(field->get_validation(), CharValidation::Integer);

    // Several lines suit a standard field, not an integer one.
    field->set_contentType(InputContentType::Standard);
    field->set_lineType(LineMode::MultiNewline);
    EXPECT_EQ(field->get_contentType(), InputContentType::Standard);
    field->set_lineType(LineMode::Single);
    field->set_contentType(InputContentType::Integer);
    field->set_lineType(LineMode::MultiNewline);
    // The integer preset calls for a single line, so the field can no longer count as one.
    EXPECT_EQ(field->get_contentType(), InputContentType::Custom);
}

TEST_F(InputFieldTest, TextSetterFiresOnChangesOnlyAndAPasswordLabelIsMasked)
{
    InputField* field = NewField();
    SetText(field, "hello");
    EXPECT_EQ(Take(), (Lines{"changed hello"}));
    SetText(field, "hello");
    EXPECT_EQ(Take(), Lines{});

    // Both ends are put at 5, the end of "hello". The shorter text has length 2, so the setter has
    // to pull them back to it.
    field->anchorIndex = field->focusIndex = 5;
    SetText(field, "hi");
    EXPECT_EQ(field->anchorIndex, 2);
    EXPECT_EQ(field->focusIndex, 2);
    Take();

    field->set_contentType(InputContentType::Password);
    SetText(field, "secret");
    // Listeners get the real text. Only the label is masked, with one asterisk for each of the six
    // characters.
    EXPECT_EQ(Take(), (Lines{"changed secret"}));
    EXPECT_EQ(Label(field), "******");
    Keep(field);
}

TEST_F(InputFieldTest, TheKeyboardsTextIsCopiedAndDoneEndsTheEdit)
{
    InputField* field = NewField();
    StartEditing(field);
    ASSERT_TRUE(g_Keyboard.active);
    // Changing the keyboard's text plays the user's typing. The field notices it only at its next
    // LateUpdate().
    g_Keyboard.text = "Bob the Builder";
    field->LateUpdate();
    EXPECT_EQ(TextOf(field), "Bob the Builder");
    g_Keyboard.done = true;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isEditing());
    // The text was reported when it was copied, so finishing adds the end event and no second
    // change.
    EXPECT_EQ(Take(), (Lines{"changed Bob the Builder", "ended Bob the Builder"}));
    EXPECT_EQ(InputField::s_ScreenKeyboard, nullptr);
    Keep(field);
}

TEST_F(InputFieldTest, TheKeyboardPathKeepsTheLimitAndEndsAMultiSubmitFieldAtALineFeed)
{
    InputField* limited = NewField();
    limited->characterLimit = 3;
    StartEditing(limited);
    g_Keyboard.text = "abcd";
    limited->LateUpdate();
    EXPECT_EQ(TextOf(limited), "abc");
    // The cut text also goes back to the keyboard, or the two would disagree about the fourth
    // character.
    EXPECT_EQ(g_Keyboard.text, "abc");
    // Ends the first edit before the second field opens the one keyboard, and the events of that
    // edit are dropped.
    limited->OnDeselect(nullptr);
    Take();

    InputField* lines = NewField();
    lines->set_lineType(LineMode::MultiSubmit);
    StartEditing(lines);
    g_Keyboard.text = "ab\nc";
    lines->LateUpdate();
    EXPECT_FALSE(lines->get_isEditing());
    EXPECT_EQ(lines->textValue->ToUTF8(), "ab");
    EXPECT_EQ(g_Keyboard.text, "ab");
    // The text up to the line feed reaches listeners through the end event alone, with no change
    // reported before it.
    EXPECT_EQ(Take(), (Lines{"ended ab"}));
    Keep(limited);
    Keep(lines);
}

TEST_F(InputFieldTest, ACancelledKeyboardRestoresTheTextAndStillEndsTheEdit)
{
    InputField* field = NewField();
    // Has to come before editing starts, because the text at that moment is what a cancel brings
    // back.
    SetText(field, "old");
    StartEditing(field);
    g_Keyboard.text = "new";
    field->LateUpdate();
    // Drops the report of "new", so the log below begins with the restored text.
    Take();
    g_Keyboard.done = true;
    g_Keyboard.canceled = true;
    field->LateUpdate();
    // Putting the old text back is itself a change, so it is reported before the end.
    EXPECT_EQ(TextOf(field), "old");
    EXPECT_TRUE(field->get_editCanceled());
    EXPECT_EQ(Take(), (Lines{"changed old", "ended old"}));
    Keep(field);
}

class InPlaceTest : public InputFieldTest
{
protected:
    void SetUp() override
    {
        // The base sets the platform code to 8, so it has to run before the code is changed here.
        InputFieldTest::SetUp();
        g_Platform = kInPlacePlatform;
    }
};

TEST_F(InPlaceTest, EscapeRestoresTheTextThenEndsAndSubmitWhileEditingChangesNothing)
{
    InputField* field = NewField();
    SetText(field, "old");
    StartEditing(field);
    // A submit on a field already being edited must not ask for another activation.
    field->OnSubmit(nullptr);
    EXPECT_FALSE(field->activatePending);
    Type(field, "x");
    EXPECT_EQ(TextOf(field), "x");  // the select-all of activation is replaced
    Take();
    EXPECT_EQ(field->HandleKeyPress(0, 27, 0), KeyOutcome::EndEditing);
    // The key handler only reports that editing should end. Ending it is left to the caller, here
    // the test.
    field->DeactivateField();
    EXPECT_EQ(TextOf(field), "old");
    EXPECT_EQ(Take(), (Lines{"changed old", "ended old"}));
    Keep(field);
}

TEST_F(InPlaceTest, ValidationAcceptsAndRefusesCharactersByContentType)
{
    struct Row
    {
        InputContentType type;
        const char* start;
        int32_t caret;
        const char* typed;
        const char* expected;
    };
    // Examples of the rules: a minus is taken only at the start of a number, and no digit goes in
    // front of it. A decimal takes one point, so ".5." after "1" gives "1.5". Names get a capital
    // at the start of each word and small letters after it, and neither a second space nor an
    // apostrophe may follow a space. An email takes one @ and no two dots in a row.
    const Row rows[] = {
        {InputContentType::Integer, "", 0, "-12", "-12"},
        {InputContentType::Integer, "-5", 0, "3", "-5"},
        {InputContentType::Integer, "12", 2, "-.", "12"},
        {InputContentType::Decimal, "1", 1, ".5.", "1.5"},
        {InputContentType::Alphanumeric, "", 0, "a1_B!", "a1B"},
        {InputContentType::PersonName, "", 0, "jOHN sMITH", "John Smith"},
        {InputContentType::PersonName, "Ann", 3, "  x", "Ann X"},
        {InputContentType::PersonName, "Ann ", 4, "'", "Ann "},
        {InputContentType::Email, "", 0, "a@b@c.d", "a@bc.d"},
        {InputContentType::Email, "", 0, "a..b+c(", "a.b+c"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        InputField* field = NewField();
        field->set_contentType(row.type);
        SetText(field, row.start);
        StartEditing(field);
        // Activation selects the whole text, so without placing the caret the first key would
        // replace the row's starting text.
        field->set_caretPosition(row.caret);
        Type(field, row.typed);
        EXPECT_EQ(TextOf(field), row.expected);
        field->DeactivateField();
        Keep(field);
    }
}

TEST_F(InPlaceTest, KeysSelectCopyCutPasteAndEndByLineType)
{
    InputField* field = NewField();
    SetText(field, "one two");
    StartEditing(field);
    field->set_caretPosition(7);
    // The word modifier alone selects all; with shift, 'a' is typed.
    field->HandleKeyPress(kControl, 97, u'a');
    EXPECT_EQ(field->SelectedText()->ToUTF8(), "one two");
    field->HandleKeyPress(kControl, 99, u'c');
    EXPECT_EQ(CopyBuffer(), "one two");
    // Drops the selection, or the typed letter would replace the whole text instead of being added
    // at the end.
    field->set_caretPosition(7);
    field->HandleKeyPress(kControl | kShift, 97, u'A');
    EXPECT_EQ(TextOf(field), "one twoA");
    // A word move from the end lands after the space.
    field->HandleKeyPress(kControl, 276, 0);
    // From 8 the caret passes over "twoA" and stops at 4, the index of the "t".
    EXPECT_EQ(field->get_caretPosition(), 4);

    // Pasting drops the line break; a tab is ignored on one line.
    TavixEngine::GUIUtility::set_systemCopyBuffer(System::String::New("a\nb"));
    field->set_caretPosition(0);
    field->HandleKeyPress(kControl, 118, u'v');
    field->HandleKeyPress(0, 9, u'\t');
    // "a\nb" goes in at the start as "ab", and the tab adds nothing.
    EXPECT_EQ(TextOf(field), "abone twoA");
    EXPECT_EQ(field->HandleKeyPress(0, 13, u'\n'), KeyOutcome::EndEditing);
    field->DeactivateField();

    // Several lines: return and tab are inserted.
    InputField* lines = NewField();
    lines->set_lineType(LineMode::MultiNewline);
    StartEditing(lines);
    EXPECT_EQ(lines->HandleKeyPress(0, 13, u'\r'), KeyOutcome::KeepEditing);
    lines->HandleKeyPress(0, 9, u'\t');
    // The carriage return is stored as a line feed.
    EXPECT_EQ(TextOf(lines), "\n\t");
    lines->DeactivateField();

    // A password field copies and cuts nothing, and cut still deletes.
    InputField* secret = NewField();
    secret->set_contentType(InputContentType::Password);
    SetText(secret, "pw");
    StartEditing(secret);
    // Copy and cut act on the whole text here, since starting the edit selected it.
    secret->HandleKeyPress(kControl, 99, u'c');
    EXPECT_EQ(CopyBuffer(), "");
    // A marker of its own in the buffer keeps the check after the cut independent of the copy
    // before it.
    TavixEngine::GUIUtility::set_systemCopyBuffer(System::String::New("keep"));
    secret->HandleKeyPress(kControl, 120, u'x');
    EXPECT_EQ(CopyBuffer(), "");
    EXPECT_EQ(TextOf(secret), "");
    secret->DeactivateField();
    Keep(field);
    Keep(lines);
    Keep(secret);
}

TEST_F(InPlaceTest, TheCharacterLimitIsTestedAfterTheSelectionIsDeleted)
{
    InputField* field = NewField();
    field->characterLimit = 5;
    SetText(field, "abcde");
    StartEditing(field);
    // Puts the caret at the end with nothing selected, so the field is full and the next key has
    // no room.
    field->set_caretPosition(5);
    Take();
    Type(field, "x");
    EXPECT_EQ(TextOf(field), "abcde");
    EXPECT_EQ(Take(), Lines{});
    // Two selected characters are replaced.
    field->set_selectionAnchor(1);
    // Selects "bc". Deleting it leaves three characters, under the limit of 5, so the "x" fits and
    // gives "axde".
    field->set_selectionFocus(3);
    Type(field, "x");
    EXPECT_EQ(TextOf(field), "axde");
    Take();
    // Over the limit from code: the selection goes, the character is dropped,
    // and the change is reported once.
    SetText(field, "abcdefgh");
    // The setter is not held to the limit, so the text has 8 characters. Deleting "ab" leaves 6,
    // still over 5, and the "x" is refused.
    field->set_selectionAnchor(0);
    field->set_selectionFocus(2);
    Take();
    Type(field, "x");
    EXPECT_EQ(TextOf(field), "cdefgh");
    EXPECT_EQ(Take(), (Lines{"changed cdefgh"}));
    field->DeactivateField();
    Keep(field);
}

TEST_F(InPlaceTest, ASteadyCaretWithoutBlinkingAndNoneUntilEditing)
{
    InputField* field = NewField();
    field->set_caretBlinkRate(0.0f);
    SetText(field, "ab");
    auto* vertices = New<System::Collections::Generic::List<TavixEngine::UIVertex>>();
    // Before editing starts there is no caret to draw, so the list stays empty.
    field->BuildCaretMesh(vertices);
    EXPECT_EQ(vertices->get_Count(), 0);
    StartEditing(field);
    field->set_caretPosition(1);
    // Switched off by hand, so that only StartBlinking can show it again. With a blink rate of 0
    // it has to stay on.
    field->caretShown = false;
    field->StartBlinking();
    EXPECT_TRUE(field->caretShown);
    field->BuildCaretMesh(vertices);
    // One quad of four vertices for the caret.
    EXPECT_EQ(vertices->get_Count(), 4);
    // A selection is drawn as quads instead.
    vertices->Clear();
    field->set_selectionAnchor(0);
    field->set_selectionFocus(2);
    field->RefreshLabel();
    // The highlight is measured from the label's layout. No frame runs in this test, so the layout
    // is made by hand for the label's current text and size.
    field->textComponent->get_cachedTextGenerator()->Populate(
        field->textComponent->get_text(),
        field->textComponent->GetGenerationSettings(
            field->textComponent->get_rectTransform()->get_rect().get_size()));
    field->BuildCaretMesh(vertices);
    EXPECT_EQ(vertices->get_Count(), 4);
    field->DeactivateField();
    Keep(field);
}

TEST_F(InPlaceTest, AFieldNarrowerThanItsTextShowsTheSliceAroundTheCaret)
{
    // Five glyphs fit.
    InputField* field = NewField(30.0f);
    SetText(field, "abcdefghij");
    StartEditing(field);
    field->MoveTextEnd(false);
    // The caret stands at 10 and the label has room for 30 / 6 = 5 glyphs, so the slice runs from
    // 5 to the end.
    EXPECT_EQ(Label(field), "fghij");
    EXPECT_EQ(field->visibleStart, 5);
    field->MoveTextStart(false);
    EXPECT_EQ(Label(field), "abcde");
    EXPECT_EQ(field->visibleStart, 0);
    field->DeactivateField();
    Keep(field);
}

TEST_F(InPlaceTest, AWiderLabelShowsMoreOfTheTextUntilTheFieldIsDisabled)
{
    InputField* field = NewField(30.0f);
    SetText(field, "abcdefghij");
    StartEditing(field);
    field->MoveTextEnd(false);
    ASSERT_EQ(Label(field), "fghij");
    // The label's vertices go dirty with its size (the canvas reports the
    // change at its next update): the slice is fitted again.
    Text* text = field->textComponent;
    RectTransform* label = text->get_rectTransform();
    // 60 / 6 is ten glyphs, just enough for the whole text, so the start of the slice goes back to
    // 0.
    label->set_sizeDelta({60.0f, 12.0f});
    text->OnRectTransformDimensionsChange();
    EXPECT_EQ(Label(field), "abcdefghij");
    EXPECT_EQ(field->visibleStart, 0);
    // Disabled, the field no longer follows its label.
    field->set_enabled(false);
    // Taken after disabling, so that whatever disabling does to the label is not mistaken for a
    // reaction to the new size.
    const std::string shown = Label(field);
    // Room for three glyphs: a field still following its label would cut the text to that.
    label->set_sizeDelta({18.0f, 12.0f});
    text->OnRectTransformDimensionsChange();
    EXPECT_EQ(Label(field), shown);
    Keep(field);
}
}  // namespace

namespace
{
// The label as drawn: its generator laid out for its text and rectangle.
TavixEngine::TextGenerator* Drawn(InputField* field)
{
    // Tests call this after changing the text and before asking for positions or highlights, which
    // are worked out from this cached layout. The generator stays with the label and is disposed
    // through Keep().
    Text* label = field->textComponent;
    TavixEngine::TextGenerator* g = label->get_cachedTextGenerator();
    g->Populate(label->get_text(),
                label->GetGenerationSettings(label->get_rectTransform()->get_rect().get_size()));
    return g;
}

TEST_F(InPlaceTest, IndexAtPointTakesTheNextIndexInTheRightHalfOfACharacter)
{
    InputField* field = NewField(60.0f, 40.0f);
    field->set_lineType(LineMode::MultiNewline);
    SetText(field, "abc\ndef");
    TavixEngine::TextGenerator* g = Drawn(field);
    ASSERT_EQ(g->get_lineCount(), 2);
    const float ppu = field->textComponent->get_pixelsPerUnit();
    const TavixEngine::Rect r = field->textComponent->get_rectTransform()->get_rect();
    // Half a line below the top edge, so the points lie inside the first line. The generator
    // measures in pixels, hence the division by pixels per unit to get to the label's own units.
    const float firstLine = r.get_yMax() - 0.5f * float(g->get_lines()->get_Item(0).height) / ppu;
    const TavixEngine::UICharInfo b = g->get_characters()->get_Item(1);
    // A quarter and three quarters of the way across the "b", which has index 1. In a glyph 6
    // units wide that is 1.5 and 4.5 units, on either side of the middle at 3, giving 1 and 2.
    const float left = (b.cursorPos.x + 0.25f * b.charWidth) / ppu;
    const float right = (b.cursorPos.x + 0.75f * b.charWidth) / ppu;
    EXPECT_EQ(field->IndexAtPoint({left, firstLine}), 1);
    EXPECT_EQ(field->IndexAtPoint({right, firstLine}), 2);
    // Above the text the horizontal position no longer counts and the result is the start. Below
    // it the result is the number of visible characters.
    EXPECT_EQ(field->IndexAtPoint({right, r.get_yMax() + 5.0f}), 0);
    EXPECT_EQ(field->IndexAtPoint({right, r.get_yMin() - 100.0f}), g->get_visibleCharacterCount());
    Keep(field);
}

TEST_F(InPlaceTest, ASelectionOverTwoLinesDrawsOneQuadALine)
{
    InputField* field = NewField(60.0f, 40.0f);
    field->set_lineType(LineMode::MultiNewline);
    SetText(field, "abc\ndef");
    StartEditing(field);
    field->set_selectionAnchor(1);
    // From 1 to 6 covers "bc", the line feed and "de", so there is a part to highlight on both
    // lines.
    field->set_selectionFocus(6);
    field->RefreshLabel();
    // The highlight takes its line positions from the layout, so the label has to be laid out
    // after RefreshLabel() and before the mesh is built.
    Drawn(field);
    auto* vertices = New<System::Collections::Generic::List<TavixEngine::UIVertex>>();
    field->BuildCaretMesh(vertices);
    // Two quads of four vertices: 0 to 3 belong to the first line and 4 to 7 to the second.
    ASSERT_EQ(vertices->get_Count(), 8);
    // The second quad lies below the first.
    EXPECT_LT(vertices->get_Item(4).position.y, vertices->get_Item(0).position.y);
    field->DeactivateField();
    Keep(field);
}

TEST_F(InPlaceTest, TheFirstPressKeepsTheSelectAllAndTheSecondPlacesTheCaret)
{
    InputField* field = NewField();
    SetText(field, "abcde");
    PointerEventData* press = Pointer(field->get_gameObject());
    // The press only selects the field, and the edit starts in the LateUpdate() that follows. That
    // press therefore must not move the caret and lose the selection.
    field->OnPointerDown(press);
    field->LateUpdate();
    ASSERT_TRUE(field->get_isEditing());
    EXPECT_EQ(field->SelectedText()->ToUTF8(), "abcde");
    // Far left of the label: the caret goes to the start.
    press->position = {-1000.0f, 0.0f};
    field->OnPointerDown(press);
    // Equal ends mean that nothing is selected any more.
    EXPECT_EQ(field->get_selectionAnchor(), field->get_selectionFocus());
    EXPECT_EQ(field->get_caretPosition(), 0);
    field->DeactivateField();
    Keep(field);
}
TEST_F(InPlaceTest, ADragHeldLeftOfTheFieldMovesTheSelectionEndOneCharacterEachStep)
{
    // Five glyphs fit; the caret at the end shows the last five.
    InputField* field = NewField(30.0f);
    SetText(field, "abcdefghijklmnopqrst");
    StartEditing(field);
    field->MoveTextEnd(false);
    // 20 characters less the 5 that fit.
    ASSERT_EQ(field->visibleStart, 15);
    PointerEventData* drag = Pointer(field->get_gameObject());
    // Left of the field, and halfway up its height of 12.
    drag->position = {-50.0f, 6.0f};
    field->OnBeginDrag(drag);
    field->OnDrag(drag);
    // The drag lands on the first shown character, and the first step moves
    // one further at once; each later step waits 0.05 s of frames 0.01 s long.
    struct Step
    {
        int frames;
        int32_t focus;
    };
    // The checks come after 3, 8, 13 and 18 frames in all. With the first step made at once and
    // five frames between steps, each check falls between two steps and not on the edge of one.
    const Step steps[] = {{3, 14}, {5, 13}, {5, 12}, {5, 11}};
    for (const Step& step : steps)
    {
        Frames(step.frames);
        EXPECT_EQ(field->get_selectionFocus(), step.focus);
    }
    // Only the moving end follows the drag. The anchor stays where the caret was, at the end of
    // the text.
    EXPECT_EQ(field->get_selectionAnchor(), 20);
    // The slice has followed the moving end: index 11 is "l", now the first of the five glyphs
    // shown.
    EXPECT_EQ(Label(field), "lmnop");
    // Released: the scrolling stops.
    field->OnEndDrag(drag);
    // 0.2 s would be enough for four more steps if the scrolling were still running.
    Frames(20);
    EXPECT_EQ(field->get_selectionFocus(), 11);
    field->DeactivateField();
    Keep(field);
}

TEST_F(InPlaceTest, ACaretBelowTheVisibleLinesEndsTheRangeAtItsLine)
{
    // Room for two lines of the bitmap font.
    InputField* field = NewField(60.0f, 25.0f);
    field->set_lineType(LineMode::MultiNewline);
    SetText(field, "a\nb\nc\nd");
    StartEditing(field);
    field->set_caretPosition(5);  // on the third line
    field->RefreshLabel();
    // The caret's line is the last one shown, so the range starts one line above it. It includes
    // the line feed that ends the caret's line.
    EXPECT_EQ(Label(field), "b\nc\n");
    field->MoveTextEnd(false);
    // The caret is now on the fourth line, and the range moves down by one line to end there.
    EXPECT_EQ(Label(field), "c\nd");
    // Back to the top: the range starts at the caret's line and fills downwards.
    field->MoveTextStart(false);
    EXPECT_EQ(Label(field), "a\nb\n");
    field->DeactivateField();
    Keep(field);
}
}  // namespace
