#pragma once
// TavixEngine.TextEditor: the state of one editable text field (its text,
// cursor and selection, focus, scroll offset and a backup), kept per control
// ID by the text field, and the editing operations on it. Copy and paste go
// through the engine's own copy buffer.

#include <cstdint>

#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
class GUIContent;
class GUIStyle;
class TouchScreenKeyboard;

class TextEditor : public System::Object
{
    TAVIX_MANAGED_CLASS(TextEditor, System::Object)

    // An empty content in the plain style.
    void ctor();

    System::String* get_text();
    void set_text(System::String* value);

    void ForgetCursorColumn();
    void InitSelection();
    void SelectAll();
    void ReleaseFocus();
    // False when nothing was selected.
    bool RemoveSelectedText();
    void InsertReplacingSelection(System::String* replacement);
    void ScrollToCursor();
    void ScrollToCursorIfPending();
    void StoreBackup();
    // Not in a password field, not an empty selection.
    void Copy();
    static System::String* ReplaceNewlinesWithSpaces(System::String* value);
    // False, changing nothing, when the copy buffer is empty.
    bool Paste();
    // Focus follows the keyboard control; the indices stay within the text.
    void SyncFocusAndClamp();

    TouchScreenKeyboard* keyboardOnScreen;
    int32_t cursorIndex;
    int32_t selectIndex;
    int32_t controlID;
    GUIContent* content;
    GUIStyle* style;
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged;
    Vector2 graphicalCursorPos;
    int32_t m_iAltCursorPos;
    System::String* oldText;
    int32_t oldPos;
    int32_t oldSelectPos;
};
}  // namespace TavixEngine
