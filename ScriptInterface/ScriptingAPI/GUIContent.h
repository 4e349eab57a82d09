#pragma once
// TavixEngine.GUIContent: what a script's GUI control shows (a text, an image
// and a tooltip), with the shared temporaries that the controls' string and
// texture overloads wrap their argument in.

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
#define GUI_CONTENT_MEMBERS(X)                                                                     \
    X(Field, System::String*, m_Text, kScriptingFieldPublic)                                       \
    X(Field, Texture*, m_Image, kScriptingFieldPublic)                                             \
    X(Field, System::String*, m_Tooltip, kScriptingFieldPublic)                                    \
    X(StaticInline, GUIContent*, none, kScriptingFieldPublic)                                      \
    X(StaticInline, System::String*, s_EmptyText, kScriptingFieldPrivate)                          \
    X(StaticInline, GUIContent*, s_Text, kScriptingFieldPrivate)                                   \
    X(StaticInline, GUIContent*, s_Image, kScriptingFieldPrivate)                                  \
    X(StaticInline, GUIContent*, s_TextImage, kScriptingFieldPrivate)                              \
    X(ClassInitializer, &GUIContent::cctor)                                                        \
    X(MethodAs, ".ctor", static_cast<void (GUIContent::*)()>(&GUIContent::ctor))                   \
    X(MethodAs, ".ctor", static_cast<void (GUIContent::*)(System::String*)>(&GUIContent::ctor))    \
    X(MethodAs, ".ctor", static_cast<void (GUIContent::*)(GUIContent*)>(&GUIContent::ctor))        \
    X(MethodAs, "Temp", static_cast<GUIContent* (*)(System::String*)>(&GUIContent::Temp))          \
    X(MethodAs, "Temp", static_cast<GUIContent* (*)(TavixEngine::Texture*)>(&GUIContent::Temp))    \
    X(Method, ClearStaticCache)

class GUIContent : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIContent, System::Object)

    // Text and tooltip empty, no image.
    void ctor();
    void ctor(System::String* text);
    void ctor(GUIContent* source);
    // none (an empty text), then the shared text, image and text-and-image contents.
    static void cctor();

    // The shared text content (or image content) holding the argument, its
    // tooltip empty; valid until the next call. Every text control takes one,
    // hence inline.
    static GUIContent* Temp(System::String* text)
    {
        EnsureInitialized();
        s_Text->m_Text = text;
        s_Text->m_Tooltip = s_EmptyText != nullptr ? s_EmptyText : MakeEmptyText();
        return s_Text;
    }
    static GUIContent* Temp(Texture* image);
    // At the end of a GUI pass: the shared contents hold no text or image and
    // an empty tooltip.
    static void ClearStaticCache();
    // The shared empty text, made on its first use.
    [[gnu::noinline]] static System::String* MakeEmptyText();

    TAVIX_MANAGED_MEMBERS(GUI_CONTENT_MEMBERS)

private:
    static void EnsureInitialized()
    {
        ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    }
};
}  // namespace TavixEngine
