#pragma once
// TavixEngine.GUIContent: what a script's GUI control shows (a text, an image
// and a tooltip), with the shared temporaries that the controls' string and
// texture overloads wrap their argument in.

#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Runtime/ScriptingAPI/Texture.h"

namespace TavixEngine
{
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

    System::String* m_Text;
    Texture* m_Image;
    System::String* m_Tooltip;

    static inline GUIContent* none;
    static inline GUIContent* s_Text;
    static inline GUIContent* s_Image;
    static inline GUIContent* s_TextImage;
    static inline System::String* s_EmptyText;

private:
    static void EnsureInitialized()
    {
        ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    }
};
}  // namespace TavixEngine
