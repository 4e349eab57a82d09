#pragma once
// The text module as code outside it reaches it (slot GetITextRendering, null
// before the module's start and after its shutdown): cached text layouts, their
// cursor queries and the width measure of a font.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"

class UTF16String;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}  // namespace TextRenderingPrivate

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;

    // The cached or new layout of a text; null without a font.
    virtual TextRenderingPrivate::TextMeshGenerator*
    GetTextMeshGenerator(const UTF16String& text, TextRenderingPrivate::Font* font, int anchor,
                         int alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                         int fontSize, float wrapWidth, float tabSize, float lineSpacing,
                         int fontStyle) = 0;
    virtual Vector2f GetCursorPosition(TextRenderingPrivate::TextMeshGenerator& layout,
                                       const Rectf& rect, int index) = 0;
    virtual int GetCursorIndexAtPosition(TextRenderingPrivate::TextMeshGenerator& layout,
                                         const Rectf& rect, const Vector2f& point) = 0;
    virtual void FlushTextMeshGenerators() = 0;
    // How many characters of the text fit into the width.
    virtual int GetCharacterCountForWidth(TextRenderingPrivate::Font& font, const uint16_t* text,
                                          int length, int size, int style, float width) = 0;
};
}  // namespace TextRendering
