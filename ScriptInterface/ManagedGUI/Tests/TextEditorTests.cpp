// The text editor's operations on its text, selection, focus and the copy
// buffer.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ManagedGUI/TextEditor.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
namespace TE = TavixEngine;

std::string Text(System::String* text)
{
    return TE::ToUTF8(text);
}

// Makes a GUI manager only when none exists and destroys only the one it made, so the tests also
// run where another owner already has a manager.
class TextEditorTest : public ::testing::Test
{
protected:
    TextEditorTest() : m_OwnsManager(GetGUIManagerPtr() == nullptr)
    {
        if (m_OwnsManager)
            GUIManager::Create();
    }
    ~TextEditorTest() override
    {
        // The copy buffer is reached through static calls and isn't part of the fixture, so text
        // left in it would reach the next test.
        TE::GUIUtility::set_systemCopyBuffer(System::String::New(""));
        if (m_OwnsManager)
            GUIManager::Destroy();
    }

    static TE::TextEditor* Editor(const char* text, bool multiline = false)
    {
        TE::TextEditor* editor = New<TE::TextEditor>();
        editor->set_text(System::String::New(text));
        editor->multiline = multiline;
        return editor;
    }

private:
    bool m_OwnsManager;
};

TEST_F(TextEditorTest, PasteKeepsLineBreaksOnlyInAMultiLineEditor)
{
    struct Case
    {
        bool multiline;
        const char* buffer;
        const char* result;
        bool pasted;
    };
    // In a single line each break turns into one space, and \r\n counts as one break: the four
    // letters end up as "a b c d". The last case has nothing to paste, so Paste answers false and
    // the text stays as it was.
    for (const Case& c : {Case{false, "a\nb\r\nc\rd", "[a b c d]", true},
                          Case{true, "a\nb", "[a\nb]", true}, Case{false, "", "[]", false}})
    {
        TE::TextEditor* editor = Editor("[]", c.multiline);
        // With both indices at 1 nothing is selected, so the paste goes between the brackets and
        // replaces neither.
        editor->cursorIndex = editor->selectIndex = 1;
        TE::GUIUtility::set_systemCopyBuffer(System::String::New(c.buffer));
        EXPECT_EQ(editor->Paste(), c.pasted) << c.buffer;
        EXPECT_EQ(Text(editor->get_text()), c.result) << c.buffer;
    }
}

TEST_F(TextEditorTest, CopyTakesTheSelectionUnlessEmptyOrAPassword)
{
    TE::GUIUtility::set_systemCopyBuffer(System::String::New("before"));
    TE::TextEditor* editor = Editor("secret words");
    editor->cursorIndex = editor->selectIndex = 3;
    editor->Copy();
    EXPECT_EQ(Text(TE::GUIUtility::get_systemCopyBuffer()), "before");
    // The cursor lies behind the select index, so Copy has to order the two itself: characters 7
    // up to 12 of "secret words" are "words".
    editor->cursorIndex = 12;
    editor->selectIndex = 7;
    editor->isPasswordField = true;
    editor->Copy();
    EXPECT_EQ(Text(TE::GUIUtility::get_systemCopyBuffer()), "before");
    // The selection is unchanged from the refused copy, so the password flag alone accounts for
    // the different outcome.
    editor->isPasswordField = false;
    editor->Copy();
    EXPECT_EQ(Text(TE::GUIUtility::get_systemCopyBuffer()), "words");
}

TEST_F(TextEditorTest, RemovingTheSelectionKeepsWhatSurroundsIt)
{
    TE::TextEditor* editor = Editor("0123456789");
    // The range runs from the smaller index up to but not including the larger: characters 2 to 6
    // go, "01" and "789" stay, and both indices end at its start. With nothing selected any more,
    // the second call answers false.
    editor->cursorIndex = 7;
    editor->selectIndex = 2;
    EXPECT_TRUE(editor->RemoveSelectedText());
    EXPECT_EQ(Text(editor->get_text()), "01789");
    EXPECT_EQ(editor->cursorIndex, 2);
    EXPECT_EQ(editor->selectIndex, 2);
    EXPECT_FALSE(editor->RemoveSelectedText());
}

TEST_F(TextEditorTest, IndicesBeyondATextShortenedFromOutsideAreClamped)
{
    TE::TextEditor* editor = Editor("a long text");
    // 11 is the end of the first text and -3 lies before any text. After the text is cut to the
    // five letters of "short" they must become 5 and 0.
    editor->cursorIndex = 11;
    editor->selectIndex = -3;
    editor->set_text(System::String::New("short"));
    editor->controlID = 5;
    // Differs from the editor's controlID, so this first call clamps without the select-all that
    // comes with gaining the keyboard.
    GetGUIState().keyboardControl = 0;
    editor->SyncFocusAndClamp();
    EXPECT_EQ(editor->cursorIndex, 5);
    EXPECT_EQ(editor->selectIndex, 0);

    // Taking the keyboard selects a single line whole; losing it resets the scroll.
    GetGUIState().keyboardControl = 5;
    editor->SyncFocusAndClamp();
    EXPECT_EQ(editor->cursorIndex, 0);
    EXPECT_EQ(editor->selectIndex, 5);
    // A scroll other than zero, so that the reset on losing the keyboard can be seen.
    editor->scrollOffset = TE::Vector2{4, 4};
    GetGUIState().keyboardControl = 0;
    editor->SyncFocusAndClamp();
    EXPECT_EQ(editor->scrollOffset.x, 0.0f);
}
}  // namespace
