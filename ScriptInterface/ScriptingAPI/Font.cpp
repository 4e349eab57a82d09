/*
 * Forwards a script font's queries to the engine font behind it and keeps the class-wide list of
 * glyph texture handlers. The public methods go through InternalCall, and FontInternalCalls holds
 * functions of the same names that read the engine object. Handlers gather in one static delegate,
 * which InvokeTextureRebuilt_Internal runs before the font's own callback.
 */
#include "ScriptInterface/ScriptingAPI/Font.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"

namespace TavixEngine
{
Font::GlyphTextureRebuilt* Font::glyphTextureRebuilt = nullptr;

namespace
{
Font::GlyphTextureRebuilt* AsHandler(System::Delegate* combined)
{
    // Combine and Remove work on the base delegate type, so their result is checked before it goes
    // back into the typed field.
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
    // The check runs before the assignment, so a handler of the wrong class raises and leaves the
    // earlier handlers in place.
    glyphTextureRebuilt =
        AsHandler(System::MulticastDelegate::Combine(glyphTextureRebuilt, handler));
}

void Font::remove_glyphTextureRebuilt(GlyphTextureRebuilt* handler)
{
    glyphTextureRebuilt =
        AsHandler(System::MulticastDelegate::Remove(glyphTextureRebuilt, handler));
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    // The field is null until a handler is added.
    if (glyphTextureRebuilt != nullptr)
        glyphTextureRebuilt->Invoke(font);
    // Comes after the class-wide event, whose handlers therefore run even for a null font, and
    // before the first read through font.
    if (font == nullptr)
        RaiseNullReferenceForObject(nullptr);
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
    // Asks about one UTF-16 unit, so a character that needs a surrogate pair cannot be asked for
    // in one call.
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
    // The leading :: picks the engine's material class; plain Material here is the script class
    // that ManagedOf returns.
    return ManagedOf<Material>(static_cast<::Material*>(Self(self).m_DefaultMaterial));
}
}  // namespace FontInternalCalls

TAVIX_MANAGED_ENUM_METADATA(FontStyle, "TavixEngine", "TavixEngine", "FontStyle");
}  // namespace TavixEngine

using TavixEngine::CharacterInfo;
using TavixEngine::Font;

TAVIX_MANAGED_CLASS_REGISTRATION(Font, "TavixEngine", "TavixEngine", "Font", FONT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Font::FontTextureRebuildCallback, "TavixEngine", "TavixEngine",
                                 "Font/FontTextureRebuildCallback",
                                 FONT_TEXTURE_REBUILD_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Font::GlyphTextureRebuilt, "TavixEngine", "TavixEngine",
                                 "Font/GlyphTextureRebuilt", GLYPH_TEXTURE_REBUILT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CharacterInfo, "TavixEngine", "TavixEngine", "CharacterInfo",
                                 CHARACTER_INFO_MEMBERS);
