#pragma once
// TavixEngine.TextEditor: the state of one editable text field (its text,
// cursor and selection, focus, scroll offset and a backup), kept per control
// ID by the text field, and the editing operations on it. Copy and paste go
// through the engine's own copy buffer.

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
class GUIContent;
class GUIStyle;
class TouchScreenKeyboard;

#define TEXT_EDITOR_MEMBERS(X)                                                                     \
    X(Field, TouchScreenKeyboard*, keyboardOnScreen, kScriptingFieldPublic)                        \
    X(Field, int32_t, cursorIndex, kScriptingFieldPublic)                                          \
    X(Field, int32_t, selectIndex, kScriptingFieldPublic)                                          \
    X(Field, int32_t, controlID, kScriptingFieldPublic)                                            \
    X(Field, GUIContent*, content, kScriptingFieldPublic)                                          \
    X(Field, GUIStyle*, style, kScriptingFieldPublic)                                              \
    X(Field, Rect, position, kScriptingFieldPublic)                                                \
    X(Field, bool, multiline, kScriptingFieldPublic)                                               \
    X(Field, bool, hasHorizontalCursorPos, kScriptingFieldPublic)                                  \
    X(Field, bool, isPasswordField, kScriptingFieldPublic)                                         \
    X(Field, bool, m_HasFocus, kScriptingFieldPrivate)                                             \
    X(Field, Vector2, scrollOffset, kScriptingFieldPublic)                                         \
    X(Field, bool, m_TextHeightPotentiallyChanged, kScriptingFieldPrivate)                         \
    X(Field, Vector2, graphicalCursorPos, kScriptingFieldPublic)                                   \
    X(Field, int32_t, m_iAltCursorPos, kScriptingFieldPrivate)                                     \
    X(Field, System::String*, oldText, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, oldPos, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, oldSelectPos, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, Copy, Paste, SelectAll)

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

    TAVIX_MANAGED_MEMBERS(TEXT_EDITOR_MEMBERS)
};
}  // namespace TavixEngine
