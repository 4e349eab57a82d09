#include "ScriptInterface/ScriptingAPI/GUIContent.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIContentFromScript.h"

namespace TavixEngine
{
namespace
{
// One empty text for every content: the shared temporaries take it at every
// call without allocating.
System::String* Empty()
{
    return GUIContent::s_EmptyText != nullptr ? GUIContent::s_EmptyText
                                              : GUIContent::MakeEmptyText();
}
}  // namespace

System::String* GUIContent::MakeEmptyText()
{
    s_EmptyText = System::String::New("");
    return s_EmptyText;
}

void GUIContent::ctor()
{
    m_Text = Empty();
    m_Image = nullptr;
    m_Tooltip = Empty();
}

void GUIContent::ctor(System::String* text)
{
    ctor();
    m_Text = text;
}

void GUIContent::ctor(GUIContent* source)
{
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

void GUIContent::cctor()
{
    none = New<GUIContent>(Empty());
    s_Text = New<GUIContent>();
    s_Image = New<GUIContent>();
    s_TextImage = New<GUIContent>();
}

GUIContent* GUIContent::Temp(Texture* image)
{
    EnsureInitialized();
    s_Image->m_Image = image;
    s_Image->m_Tooltip = Empty();
    return s_Image;
}

void GUIContent::ClearStaticCache()
{
    EnsureInitialized();
    for (GUIContent* shared : {s_Text, s_Image, s_TextImage})
    {
        shared->m_Text = nullptr;
        shared->m_Image = nullptr;
        shared->m_Tooltip = Empty();
    }
}
}  // namespace TavixEngine

::GUIContent TavixEngine::g_ScriptGUIContentTemporary;

// Every case: a null content, and a temporary whose texts someone made its own
// (borrowing gives them back first). The controls' calls take the common path
// inline (GUIContentFromScript).
GUIContent& GUIContent::FromScript(TavixEngine::GUIContent* content)
{
    GUIContent& temporary = TavixEngine::g_ScriptGUIContentTemporary;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        TavixEngine::BorrowScriptText(temporary.text, nullptr);
        TavixEngine::BorrowScriptText(temporary.tooltip, nullptr);
        temporary.image = 0;
        return temporary;
    }
    TavixEngine::BorrowScriptContent(temporary, *content);
    return temporary;
}

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIContent, "TavixEngine", "TavixEngine",
                                 "GUIContent", GUI_CONTENT_MEMBERS);
