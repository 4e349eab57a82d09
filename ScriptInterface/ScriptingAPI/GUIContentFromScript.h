#pragma once
// A script's content as the engine's one shared temporary, as
// ::GUIContent::FromScript makes it, with the path that every control's
// drawing and measuring takes inline: a content whose texts the temporary
// borrows at once (it owns none of its own).

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
// The shared temporary that every conversion fills.
extern ::GUIContent g_ScriptGUIContentTemporary;

// A script's text lent to a text that owns none, a null text as the empty
// one: only its characters and length change (it still owns none).
inline void LendScriptText(UTF16String& into, System::String* text)
{
    if (text != nullptr)
    {
        into.text = const_cast<uint16_t*>(reinterpret_cast<const uint16_t*>(text->GetChars()));
        into.length = text->get_Length();
    }
    else
    {
        into.text = nullptr;
        into.length = 0;
    }
}

// A script's text borrowed by any text: what it owned is released first.
inline void BorrowScriptText(UTF16String& into, System::String* text)
{
    into.BorrowCharacters(nullptr, 0);
    LendScriptText(into, text);
}

// The instance ID of the content's image while it is alive, else 0.
inline int32_t ScriptContentImage(GUIContent& content)
{
    return Object::op_Implicit(content.m_Image) ? content.m_Image->GetInstanceID() : 0;
}

// The content's texts borrowed and its image's instance ID.
inline void BorrowScriptContent(::GUIContent& into, GUIContent& content)
{
    BorrowScriptText(into.text, content.m_Text);
    BorrowScriptText(into.tooltip, content.m_Tooltip);
    into.image = ScriptContentImage(content);
}

// The shared temporary holding the content, when it takes it without a call:
// the content is not null and the temporary owns no text. Else null, and
// ::GUIContent::FromScript is the conversion.
inline ::GUIContent* LendScriptContent(GUIContent* content)
{
    ::GUIContent& temporary = g_ScriptGUIContentTemporary;
    if (content == nullptr || temporary.text.owns || temporary.tooltip.owns) [[unlikely]]
        return nullptr;
    LendScriptText(temporary.text, content->m_Text);
    LendScriptText(temporary.tooltip, content->m_Tooltip);
    temporary.image = ScriptContentImage(*content);
    return &temporary;
}

inline ::GUIContent& GUIContentFromScript(GUIContent* content)
{
    if (::GUIContent* lent = LendScriptContent(content)) [[likely]]
        return *lent;
    return ::GUIContent::FromScript(content);
}
}  // namespace TavixEngine
