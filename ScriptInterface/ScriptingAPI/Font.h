/*
 * Declares the script-side font, its two rebuild delegates and the glyph record that scripts read
 * metrics from. A rebuild reaches scripts in two ways: through a static event shared by all fonts,
 * whose handlers receive the font, and through a callback field on the font itself. CharacterInfo
 * stores raw rectangles and works out pixel bounds and texture corners on request, so its getters
 * hold no state of their own. Its field order is a fixed layout, checked at compile time.
 */
#pragma once
// TavixEngine.Font as scripts reach it (its material, whether it has a
// character, is dynamic, its size), the notification that a font's glyph
// texture was rebuilt, and the glyph record CharacterInfo with its metrics.

#include <cstddef>
#include <cstdint>

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    // The two bits together: 1 | 2 = 3.
    BoldAndItalic = 3,
};
TAVIX_MANAGED_ENUM(FontStyle)

#define FONT_MEMBERS(X)                                                                            \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, FontTextureRebuildCallback*, m_FontTextureRebuildCallback, kScriptingFieldPrivate)    \
    X(Static, GlyphTextureRebuilt*, glyphTextureRebuilt, kScriptingFieldPrivate)                   \
    X(Methods, get_material, HasCharacter, get_dynamic, get_fontSize)                              \
    X(Event, glyphTextureRebuilt)                                                                  \
    X(Method, InvokeTextureRebuilt_Internal, kScriptingMethodPrivate)

class Font : public Object
{
    TAVIX_MANAGED_CLASS(Font, Object)

#define FONT_TEXTURE_REBUILD_CALLBACK_MEMBERS(X)                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class FontTextureRebuildCallback final
        : public System::TypedDelegate<FontTextureRebuildCallback, void()>
    {
        TAVIX_MANAGED_CLASS(FontTextureRebuildCallback, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(FONT_TEXTURE_REBUILD_CALLBACK_MEMBERS)
    };
#define GLYPH_TEXTURE_REBUILT_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // Takes the font because one static delegate serves all fonts; FontTextureRebuildCallback sits
    // in a field of a single font and needs no argument.
    class GlyphTextureRebuilt final : public System::TypedDelegate<GlyphTextureRebuilt, void(Font*)>
    {
        TAVIX_MANAGED_CLASS(GlyphTextureRebuilt, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(GLYPH_TEXTURE_REBUILT_MEMBERS)
    };

    Material* get_material();
    bool HasCharacter(char16_t c);
    bool get_dynamic();
    int32_t get_fontSize();

    // A handler of another delegate class raises System.InvalidCastException
    // naming both classes.
    static void add_glyphTextureRebuilt(GlyphTextureRebuilt* handler);
    // Takes the same checked path as adding, so the field holds either null or a
    // GlyphTextureRebuilt.
    static void remove_glyphTextureRebuilt(GlyphTextureRebuilt* handler);
    // Called by the engine by name after the font's glyph texture was
    // rebuilt: the class-wide event, then the font's own callback.
    static void InvokeTextureRebuilt_Internal(Font* font);

    // Expands to the field declarations, so it has to stand below the nested classes that the
    // field types name.
    TAVIX_MANAGED_MEMBERS(FONT_MEMBERS)
};

// This list is also the struct's only field declaration. Its order sets the offsets asserted
// below, so moving, adding or resizing a field changes the layout.
#define CHARACTER_INFO_MEMBERS(X)                                                                  \
    X(Field, int32_t, index, kScriptingFieldPublic)                                                \
    X(Field, Rect, uv, kScriptingFieldPublic)                                                      \
    X(Field, Rect, vert, kScriptingFieldPublic)                                                    \
    X(Field, float, width, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, size, kScriptingFieldPublic)                                                 \
    X(Field, FontStyle, style, kScriptingFieldPublic)                                              \
    X(Field, bool, flipped, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, ascent, kScriptingFieldPublic)                                               \
    X(Methods, get_advanceWidth, get_glyphPixelWidth, get_glyphPixelHeight, get_leftBearing,       \
      get_minX, get_maxX, get_minY, get_maxY, get_uvBottomLeftUnflipped,                           \
      get_uvBottomRightUnflipped, get_uvTopRightUnflipped, get_uvTopLeftUnflipped,                 \
      get_uvBottomLeft, get_uvBottomRight, get_uvTopRight, get_uvTopLeft)

// One glyph of a font. Integer metrics truncate toward zero.
struct CharacterInfo
{
    TAVIX_MANAGED_STRUCT(CharacterInfo)

    TAVIX_MANAGED_MEMBERS(CHARACTER_INFO_MEMBERS)

    int32_t get_advanceWidth() const { return int32_t(width); }
    int32_t get_glyphPixelWidth() const { return int32_t(vert.m_Width); }
    // The height is negated because vert runs downward from its top edge: a stored height of -12.7
    // gives 12 pixels.
    int32_t get_glyphPixelHeight() const { return int32_t(-vert.m_Height); }
    int32_t get_leftBearing() const { return int32_t(vert.m_XMin); }
    int32_t get_minX() const { return int32_t(vert.m_XMin); }
    // The sum is truncated, not its parts: an m_XMin of 0.6 and a width of 4.6 give 5, while
    // get_minX is 0 and get_glyphPixelWidth is 4. Do not replace it with the sum of those two.
    int32_t get_maxX() const { return int32_t(vert.m_XMin + vert.m_Width); }
    // With its negative height, m_YMin + m_Height is the lower edge. Truncation comes before
    // ascent is added: m_YMin 2.5, height -6 and ascent 20 give 20 + int32_t(-3.5) = 17, whereas
    // truncating the whole sum would give 16.
    int32_t get_minY() const { return ascent + int32_t(vert.m_YMin + vert.m_Height); }
    // m_YMin is the upper edge here, despite its name: with m_YMin 2.5 and ascent 20 the result is
    // 22.
    int32_t get_maxY() const { return ascent + int32_t(vert.m_YMin); }
    Vector2 get_uvBottomLeftUnflipped() const { return {uv.m_XMin, uv.m_YMin}; }
    Vector2 get_uvBottomRightUnflipped() const { return {uv.m_XMin + uv.m_Width, uv.m_YMin}; }
    Vector2 get_uvTopRightUnflipped() const
    {
        return {uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height};
    }
    Vector2 get_uvTopLeftUnflipped() const { return {uv.m_XMin, uv.m_YMin + uv.m_Height}; }
    Vector2 get_uvBottomLeft() const { return get_uvBottomLeftUnflipped(); }
    // A flipped glyph has its texture axes exchanged, so this corner and the top left trade places
    // while the other two stay. With uv at (0, 0) and size (0.5, 0.25), bottom right is (0.5, 0)
    // unflipped and (0, 0.25) flipped.
    Vector2 get_uvBottomRight() const
    {
        return flipped ? get_uvTopLeftUnflipped() : get_uvBottomRightUnflipped();
    }
    Vector2 get_uvTopRight() const { return get_uvTopRightUnflipped(); }
    // The other half of the exchange; both must test flipped alike, or two corners would coincide.
    Vector2 get_uvTopLeft() const
    {
        return flipped ? get_uvBottomRightUnflipped() : get_uvTopLeftUnflipped();
    }
};

// The int32_t index fills bytes 0 to 3 and each Rect takes 16, so uv is at 4, vert at 20 and width
// at 36. size and style follow at 40 and 44, then flipped at 48; three bytes of padding after the
// bool bring ascent to 52 and the total to 56.
static_assert(offsetof(CharacterInfo, uv) == 4 && offsetof(CharacterInfo, vert) == 20 &&
              offsetof(CharacterInfo, width) == 36 && offsetof(CharacterInfo, flipped) == 48 &&
              offsetof(CharacterInfo, ascent) == 52 && sizeof(CharacterInfo) == 56);

namespace FontInternalCalls
{
bool HasCharacter(Font* self, char16_t c);
bool get_dynamic(Font* self);
int32_t get_fontSize(Font* self);
Material* get_material(Font* self);
}  // namespace FontInternalCalls
}  // namespace TavixEngine
