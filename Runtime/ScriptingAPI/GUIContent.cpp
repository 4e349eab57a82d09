/*
 * Builds the contents that scripts hand to GUI controls and converts them for the native GUI code.
 * Plain strings and textures are wrapped in shared managed objects, and FromScript then points one
 * shared native temporary at the texts of whichever content it is given. Neither step makes a new
 * object per control, so a result holds only until the next call that uses the same shared object.
 */
#include "Runtime/ScriptingAPI/GUIContent.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/Engine/GUIContent.h"
#include "Runtime/Utilities/Logging.h"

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

// Replaces the shared text on every call; the callers test for null first so that it is made once.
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
    // Replaces the empty text set by the plain constructor. A null argument is stored as null,
    // which BorrowText later treats as no characters.
    m_Text = text;
}

void GUIContent::ctor(GUIContent* source)
{
    // Copies references only, so both contents share the same strings and texture. The source must
    // not be null.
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
    // The class initializer creates s_Image, so it must have run before the next line uses it.
    EnsureInitialized();
    // The text is left alone: it is the empty string at first and null after ClearStaticCache, and
    // both convert to zero characters.
    s_Image->m_Image = image;
    s_Image->m_Tooltip = Empty();
    return s_Image;
}

void GUIContent::ClearStaticCache()
{
    EnsureInitialized();
    // Drops the references to the last text and image, which the static objects would otherwise
    // keep reachable. The content none is not in the list and keeps its text.
    for (GUIContent* shared : {s_Text, s_Image, s_TextImage})
    {
        shared->m_Text = nullptr;
        shared->m_Image = nullptr;
        shared->m_Tooltip = Empty();
    }
}
}  // namespace TavixEngine

namespace
{
// The one shared temporary of every conversion.
GUIContent s_Temporary;

void BorrowText(UTF16String& into, System::String* text)
{
    // Points at the managed string's own characters with an explicit length instead of copying
    // them, so the string has to outlive the use of the temporary.
    if (text != nullptr)
        into.BorrowCharacters(reinterpret_cast<const uint16_t*>(text->GetChars()),
                              text->get_Length());
    else
        into.BorrowCharacters(nullptr, 0);
}

[[gnu::always_inline]] inline void Borrow(TavixEngine::GUIContent* content)
{
    BorrowText(s_Temporary.text, content->m_Text);
    BorrowText(s_Temporary.tooltip, content->m_Tooltip);
    // The native side holds the image by instance ID, with 0 for none; the test also keeps
    // GetInstanceID from being called on a null image.
    s_Temporary.image =
        TavixEngine::Object::op_Implicit(content->m_Image) ? content->m_Image->GetInstanceID() : 0;
}

// A null content, or a temporary whose texts someone made its own (they are
// given back first).
[[gnu::cold, gnu::noinline]] GUIContent& FromScriptSlow(TavixEngine::GUIContent* content)
{
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        // All three members are reset, since the temporary still holds the content converted
        // before this one.
        BorrowText(s_Temporary.text, nullptr);
        BorrowText(s_Temporary.tooltip, nullptr);
        s_Temporary.image = 0;
        return s_Temporary;
    }
    Borrow(content);
    return s_Temporary;
}
}  // namespace

// Returns the same object each time, so a second conversion overwrites the first; finish with one
// content before converting another.
GUIContent& GUIContent::FromScript(TavixEngine::GUIContent* content)
{
    // The temporary's texts are borrowed, so borrowing again frees nothing:
    // the path without a call.
    if (content == nullptr || s_Temporary.text.owns || s_Temporary.tooltip.owns) [[unlikely]]
        return FromScriptSlow(content);
    Borrow(content);
    return s_Temporary;
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUIContent, "TavixEngine", "TavixEngine", "GUIContent")
{
    using C = TavixEngine::GUIContent;
    b.Field("m_Text", &C::m_Text);
    b.Field("m_Image", &C::m_Image);
    b.Field("m_Tooltip", &C::m_Tooltip);
    b.StaticField("none", &C::none);
    b.StaticField("s_EmptyText", &C::s_EmptyText, kScriptingFieldPrivate);
    b.StaticField("s_Text", &C::s_Text, kScriptingFieldPrivate);
    b.StaticField("s_Image", &C::s_Image, kScriptingFieldPrivate);
    b.StaticField("s_TextImage", &C::s_TextImage, kScriptingFieldPrivate);
    // The counterpart of EnsureInitialized, which both Temp overloads call before they touch the
    // shared contents.
    b.ClassInitializer(&C::cctor);
    b.Method(".ctor", static_cast<void (C::*)()>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)(System::String*)>(&C::ctor));
    b.Method(".ctor", static_cast<void (C::*)(C*)>(&C::ctor));
    b.Method("Temp", static_cast<C* (*)(System::String*)>(&C::Temp));
    b.Method("Temp", static_cast<C* (*)(TavixEngine::Texture*)>(&C::Temp));
    b.Method("ClearStaticCache", &C::ClearStaticCache);
}
