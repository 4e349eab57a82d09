#include "ScriptInterface/ManagedGUI/TextEditor.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUIUtility.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
namespace
{
std::u16string Units(System::String* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(text->GetChars(), size_t(text->get_Length()));
}

System::String* FromUnits(const std::u16string& units)
{
    return System::String::New(units.data(), int32_t(units.size()));
}

int32_t ClampIndex(int32_t index, int32_t length)
{
    return index < 0 ? 0 : (index > length ? length : index);
}
}  // namespace

void TextEditor::ctor()
{
    content = New<GUIContent>();
    style = GUIStyle::get_none();
    scrollOffset = Vector2{0.0f, 0.0f};
    m_iAltCursorPos = -1;
}

System::String* TextEditor::get_text()
{
    return content->m_Text;
}

void TextEditor::set_text(System::String* value)
{
    content->m_Text = value != nullptr ? value : System::String::New("");
}

void TextEditor::ForgetCursorColumn()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::InitSelection()
{
    if (multiline)
        cursorIndex = selectIndex = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::SelectAll()
{
    cursorIndex = 0;
    selectIndex = int32_t(Units(get_text()).size());
    ForgetCursorColumn();
}

void TextEditor::ReleaseFocus()
{
    m_HasFocus = false;
    scrollOffset = Vector2{0.0f, 0.0f};
}

bool TextEditor::RemoveSelectedText()
{
    std::u16string text = Units(get_text());
    const int32_t length = int32_t(text.size());
    cursorIndex = cursorIndex > length ? length : cursorIndex;
    selectIndex = selectIndex > length ? length : selectIndex;
    if (cursorIndex == selectIndex)
        return false;
    if (cursorIndex < selectIndex)
    {
        text = text.substr(0, size_t(cursorIndex)) + text.substr(size_t(selectIndex));
        selectIndex = cursorIndex;
    }
    else
    {
        text = text.substr(0, size_t(selectIndex)) + text.substr(size_t(cursorIndex));
        cursorIndex = selectIndex;
    }
    set_text(FromUnits(text));
    ForgetCursorColumn();
    return true;
}

void TextEditor::InsertReplacingSelection(System::String* replacement)
{
    RemoveSelectedText();
    std::u16string text = Units(get_text());
    const std::u16string inserted = Units(replacement);
    text.insert(size_t(ClampIndex(cursorIndex, int32_t(text.size()))), inserted);
    set_text(FromUnits(text));
    cursorIndex = selectIndex = cursorIndex + int32_t(inserted.size());
    ForgetCursorColumn();
    ScrollToCursor();
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::ScrollToCursor()
{
    if (style == nullptr)
        return;
    Rect local;
    local.ctor(0.0f, 0.0f, position.m_Width, position.m_Height);
    graphicalCursorPos = style->GetCursorPixelPosition(local, content, cursorIndex);
    RectOffset* padding = style->get_padding();
    const Rect inner = padding->Remove(position);
    const float contentWidth = style->CalcSize(content).x;
    const float contentHeight = style->CalcHeight(content, position.m_Width);
    const Vector2 cursor = graphicalCursorPos;
    if (contentWidth < position.m_Width)
        scrollOffset.x = 0.0f;
    else
    {
        if (cursor.x + 1.0f > scrollOffset.x + inner.m_Width)
            scrollOffset.x = cursor.x - inner.m_Width;
        if (cursor.x < scrollOffset.x + float(padding->get_left()))
            scrollOffset.x = cursor.x - float(padding->get_left());
    }
    if (contentHeight < inner.m_Height)
    {
        scrollOffset.y = 0.0f;
        return;
    }
    const float lineHeight = style->get_lineHeight();
    const float top = float(padding->get_top());
    if (cursor.y + lineHeight > scrollOffset.y + inner.m_Height + top)
        scrollOffset.y = cursor.y - inner.m_Height - top + lineHeight;
    if (cursor.y < scrollOffset.y + top)
        scrollOffset.y = cursor.y - top;
    if (scrollOffset.y > 0.0f && inner.m_Height > contentHeight - scrollOffset.y)
        scrollOffset.y = contentHeight - inner.m_Height - top - float(padding->get_bottom());
    scrollOffset.y = scrollOffset.y > 0.0f ? scrollOffset.y : 0.0f;
}

void TextEditor::ScrollToCursorIfPending()
{
    if (!m_TextHeightPotentiallyChanged)
        return;
    ScrollToCursor();
    m_TextHeightPotentiallyChanged = false;
}

void TextEditor::StoreBackup()
{
    oldText = get_text();
    oldPos = cursorIndex;
    oldSelectPos = selectIndex;
}

void TextEditor::Copy()
{
    if (cursorIndex == selectIndex || isPasswordField)
        return;
    const std::u16string text = Units(get_text());
    const int32_t length = int32_t(text.size());
    const int32_t from = ClampIndex(cursorIndex < selectIndex ? cursorIndex : selectIndex, length);
    const int32_t to = ClampIndex(cursorIndex < selectIndex ? selectIndex : cursorIndex, length);
    GUIUtility::set_systemCopyBuffer(FromUnits(text.substr(size_t(from), size_t(to - from))));
}

System::String* TextEditor::ReplaceNewlinesWithSpaces(System::String* value)
{
    std::u16string text = Units(value);
    // Windows line breaks become one space, then every other break one too.
    for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at))
        text.replace(at, 2, u" ");
    for (char16_t& c : text)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return FromUnits(text);
}

bool TextEditor::Paste()
{
    System::String* pasted = GUIUtility::get_systemCopyBuffer();
    if (pasted == nullptr || pasted->get_Length() == 0)
        return false;
    if (!multiline)
        pasted = ReplaceNewlinesWithSpaces(pasted);
    InsertReplacingSelection(pasted);
    return true;
}

void TextEditor::SyncFocusAndClamp()
{
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    if (m_HasFocus && controlID != keyboard)
        ReleaseFocus();
    else if (!m_HasFocus && controlID == keyboard)
    {
        if (multiline)
            cursorIndex = selectIndex = 0;
        else
            SelectAll();
        m_HasFocus = true;
    }
    const int32_t length = int32_t(Units(get_text()).size());
    cursorIndex = ClampIndex(cursorIndex, length);
    selectIndex = ClampIndex(selectIndex, length);
    if (m_iAltCursorPos > length)
        m_iAltCursorPos = length;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TextEditor, "TavixEngine", "TavixEngine",
                                 "TextEditor", TEXT_EDITOR_MEMBERS);
