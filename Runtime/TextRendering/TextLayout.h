#pragma once
// One layout run: a UTF-16 text and its settings become four vertices per
// character, up to eight index lists (one a material), cursor positions,
// widths and lines. Layout space: x to the right from each line's alignment
// point, y downwards from the first line's pen at (0, 0).

#include <climits>
#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/TextRendering/RichText.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/UTF16String.h"

namespace TextRenderingPrivate
{
class Font;

// The engine's UI vertex, packed into 60 bytes.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

enum TextAlignment
{
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
};

// Towards zero, held inside the int range (NaN gives 0).
inline int32_t TruncateToInt(float v)
{
    if (!(v > float(INT_MIN)))
        return v != v ? 0 : INT_MIN;
    if (v >= float(INT_MAX))
        return INT_MAX;
    return int32_t(v);
}

constexpr int kMaxTextMaterials = 8;
// Indices are 16 bits: 4 x 16382 + 4 < 65536.
constexpr int kMaxLaidOutCharacters = 16382;

class TextLayoutState
{
public:
    // extents: the wrap width (wrapping only when above 0) and the height
    // limit. size 0 is the font's m_FontSize. The vertex array is the caller's;
    // its count bounds the characters laid out.
    TextLayoutState(const UTF16String& text, Font& font, ColorRGBA32 color, int size, int fontStyle,
                    Vector2f extents, bool richText, bool pixelCorrect, bool outOfBoundsAllowed,
                    float scale, float lineSpacing, float sizeMultiplier, int alignment,
                    int tabSize, UIVertex* vertices, int vertexCount);

    // Reads the markup, caches the glyphs, sizes the buffers; whether the base
    // line height fits the extents' height.
    bool Prepare();
    // Places every character and a final line end; whether all fitted.
    bool Layout();
    Rectf GetTextRect() const;

    // Results.
    int m_CharacterCount = 0;
    int m_VertexWritten = 0;
    int m_MaterialCount = 1;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_CharacterWidths;
    dynamic_array<int32_t> m_LineStarts;
    dynamic_array<float> m_LineHeights;
    float m_CurrentLineHeight = 0;
    float m_Widest = 0;
    Vector3f m_Pen{0, 0, 0};
    float m_BaseLineHeight = 0;
    int32_t m_TabWidth = 0;
    int32_t m_FontSize = 0;  // the run's, after the size multiplier
    TextFormatChanges m_FormatChanges;
    bool m_Fits = true;

private:
    void ApplyFormatChanges(int& i);
    bool PlaceGlyph(uint16_t character, int i);
    void PlaceSpace(int i);
    bool PlaceTab(int i);
    // Finishes the line at character i (the tab or line feed ending it);
    // false when the next line does not fit.
    bool FinishLine(int i, bool moveCursors);
    void StartLine(int i);
    float LineHeightOfTop() const;
    float BaselineOffset(float lineHeight) const;
    float Kerning(uint16_t previous, uint16_t character) const;
    void WriteEmptyQuad();
    void AddQuadIndices(int material, int character);
    // Moves the quads (and cursor positions) of characters [first, first + count).
    void MoveCharacters(int first, int count, float dx, float dy, bool moveCursors);
    void AlignCharacters(int first, int count, float width);
    float Snap(float v) const;

    UTF16String m_Text;
    Font& m_Font;
    // The run's colour and size live in the format stack's first entry and in
    // m_FontSize.
    int m_FontStyle;
    Vector2f m_Extents;
    bool m_RichText;
    bool m_PixelCorrect;
    bool m_OutOfBoundsAllowed;
    float m_Scale;
    float m_LineSpacing;
    float m_SizeMultiplier;
    int m_Alignment;
    int m_TabSize;
    UIVertex* m_Vertices;
    int m_VertexCount;

    TextFormatStack m_Formats;
    size_t m_NextChange = 0;
    dynamic_array<float> m_CharacterLineHeights;
    int m_PreviousCharacter = -1;
    int m_WordStart = 0;
    int m_LineStart = 0;
    float m_LineWidth = 0;
    float m_WordWidth = 0;
    float m_SpacesX = 0;
    float m_WordX = 0;
    float m_PendingSpaceWidth = 0;
    int m_PendingSpaceCount = 0;
};
}  // namespace TextRenderingPrivate
