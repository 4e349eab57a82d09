/*
 * Gives scripts the font's properties and tells them when its glyph texture has been rebuilt. The
 * property methods forward through internal calls, which resolve the managed object to its native
 * font and read from there. Rebuild notices run the other way: InvokeTextureRebuilt_Internal calls
 * the handlers held in one static delegate, shared by all fonts, and then the callback stored on
 * the font itself.
 */
#include "Runtime/ScriptingAPI/Font.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/ManagedChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"

namespace TavixEngine
{
Font::GlyphTextureRebuilt* Font::glyphTextureRebuilt = nullptr;

namespace
{
// Combine and Remove work on the general delegate type, so their result has to be cast back before
// it can be stored in the typed static field. The cast is checked against the GlyphTextureRebuilt
// class.
Font::GlyphTextureRebuilt* AsHandler(System::Delegate* combined)
{
    return static_cast<Font::GlyphTextureRebuilt*>(
        CastClassChecked(combined, Font::GlyphTextureRebuilt::GetScriptingClassStatic()));
}
}  // namespace

Material* Font::get_material()
{
    return InternalCall(Font_get_material)(this);
}

bool Font::HasCharacter(char16_t c)
{
    return InternalCall(Font_HasCharacter)(this, c);
}

bool Font::get_dynamic()
{
    return InternalCall(Font_get_dynamic)(this);
}

int32_t Font::get_fontSize()
{
    return InternalCall(Font_get_fontSize)(this);
}

void Font::add_glyphTextureRebuilt(GlyphTextureRebuilt* handler)
{
    // Delegates are immutable: Combine returns a list with the handler appended, and the event
    // changes only when that result is stored. With no handler yet the field is null, and the
    // result is the new handler alone. Adding the same handler twice makes it run twice.
    glyphTextureRebuilt =
        AsHandler(System::MulticastDelegate::Combine(glyphTextureRebuilt, handler));
}

void Font::remove_glyphTextureRebuilt(GlyphTextureRebuilt* handler)
{
    // Remove takes out the last matching entry, so a handler added twice needs two removals. Once
    // the last handler is gone the result is null, which the invoking method tests for.
    glyphTextureRebuilt =
        AsHandler(System::MulticastDelegate::Remove(glyphTextureRebuilt, handler));
}

// The order matters: the static handlers run first and receive the font even when it is null. Only
// then is the font checked, because the next step reads its own callback field.
void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (glyphTextureRebuilt != nullptr)
        glyphTextureRebuilt->Invoke(font);
    if (font == nullptr)
        RaiseNullReferenceForObject(nullptr);
    // This callback takes no argument, unlike the static event, since it belongs to one font.
    if (font->m_FontTextureRebuildCallback != nullptr)
        font->m_FontTextureRebuildCallback->Invoke();
}

namespace FontInternalCalls
{
namespace
{
TextRenderingPrivate::Font& Self(Font* self)
{
    return EngineSelf<TextRenderingPrivate::Font>(self);
}
}  // namespace

bool HasCharacter(Font* self, char16_t c)
{
    // The argument is a single UTF-16 unit. A character above U+FFFF takes two units and so cannot
    // be asked for as a whole here.
    return Self(self).HasCharacter(uint16_t(c), 0, 0);
}

bool get_dynamic(Font* self)
{
    return Self(self).IsDynamic();
}

int32_t get_fontSize(Font* self)
{
    return Self(self).m_FontSize;
}

Material* get_material(Font* self)
{
    // Inside this namespace the plain name Material means the script class, so the native one
    // needs the leading colons. The native material is then mapped to its managed object.
    return ManagedOf<Material>(static_cast<::Material*>(Self(self).m_DefaultMaterial));
}
}  // namespace FontInternalCalls

TAVIX_MANAGED_ENUM_METADATA(FontStyle, "TavixEngine", "TavixEngine", "FontStyle");
}  // namespace TavixEngine

using TavixEngine::CharacterInfo;
using TavixEngine::Font;

TAVIX_MANAGED_CLASS_METADATA(Font, "TavixEngine", "TavixEngine", "Font")
{
    b.Flags(kScriptingTypeSealed);
    b.Field("m_FontTextureRebuildCallback", &Font::m_FontTextureRebuildCallback,
            kScriptingFieldPrivate);
    // Registered as a static field: there is one handler list for the class, whereas the rebuild
    // callback above is a field of each font.
    b.StaticField("glyphTextureRebuilt", &Font::glyphTextureRebuilt, kScriptingFieldPrivate);
    b.Method("get_material", &Font::get_material);
    b.Method("HasCharacter", &Font::HasCharacter);
    b.Method("get_dynamic", &Font::get_dynamic);
    b.Method("get_fontSize", &Font::get_fontSize);
    b.Method("add_glyphTextureRebuilt", &Font::add_glyphTextureRebuilt);
    b.Method("remove_glyphTextureRebuilt", &Font::remove_glyphTextureRebuilt);
    b.Method("InvokeTextureRebuilt_Internal", &Font::InvokeTextureRebuilt_Internal,
             kScriptingMethodPrivate);
}

// A nested type is registered under its outer class's name, a slash and its own name; the same
// holds for GlyphTextureRebuilt.
TAVIX_MANAGED_CLASS_METADATA(Font::FontTextureRebuildCallback, "TavixEngine", "TavixEngine",
                             "Font/FontTextureRebuildCallback")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Font::FontTextureRebuildCallback::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Font::GlyphTextureRebuilt, "TavixEngine", "TavixEngine",
                             "Font/GlyphTextureRebuilt")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Font::GlyphTextureRebuilt::Invoke);
}

// Unlike the private fields of Font, these are registered without the private flag.
TAVIX_MANAGED_CLASS_METADATA(CharacterInfo, "TavixEngine", "TavixEngine", "CharacterInfo")
{
    using C = CharacterInfo;
    b.Field("index", &C::index);
    b.Field("uv", &C::uv);
    b.Field("vert", &C::vert);
    b.Field("width", &C::width);
    b.Field("size", &C::size);
    b.Field("style", &C::style);
    b.Field("flipped", &C::flipped);
    b.Field("ascent", &C::ascent);
    b.Method("get_advanceWidth", &C::get_advanceWidth);
    b.Method("get_glyphPixelWidth", &C::get_glyphPixelWidth);
    b.Method("get_glyphPixelHeight", &C::get_glyphPixelHeight);
    b.Method("get_leftBearing", &C::get_leftBearing);
    b.Method("get_minX", &C::get_minX);
    b.Method("get_maxX", &C::get_maxX);
    b.Method("get_minY", &C::get_minY);
    b.Method("get_maxY", &C::get_maxY);
    b.Method("get_uvBottomLeftUnflipped", &C::get_uvBottomLeftUnflipped);
    b.Method("get_uvBottomRightUnflipped", &C::get_uvBottomRightUnflipped);
    b.Method("get_uvTopRightUnflipped", &C::get_uvTopRightUnflipped);
    b.Method("get_uvTopLeftUnflipped", &C::get_uvTopLeftUnflipped);
    b.Method("get_uvBottomLeft", &C::get_uvBottomLeft);
    b.Method("get_uvBottomRight", &C::get_uvBottomRight);
    b.Method("get_uvTopRight", &C::get_uvTopRight);
    b.Method("get_uvTopLeft", &C::get_uvTopLeft);
}
