#pragma once
// The cache of laid-out texts that text meshes, GUI texts and the immediate-
// mode GUI draw: one entry per text and settings, holding a mesh of the text,
// its rectangle and the cursor position of each character. An entry unused for
// more than five frames is destroyed. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/TextRendering/UTF16String.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;

class TextMeshGenerator
{
public:
    ~TextMeshGenerator();

    // Lays the text out and (re)builds the mesh.
    void Generate();
    // Where the block's top-left corner goes inside rect, by the anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;

    Mesh* m_Mesh = nullptr;
    int32_t m_MeshID = 0;  // m_Mesh is used only while this ID still finds it
    int32_t m_Font = 0;    // instance ID
    Rectf m_Rect{0, 0, 0, 0};
    int32_t m_Anchor = 0;  // 0 upper left ... 8 lower right, row by row
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1;
    float m_TabSize = 4;
    bool m_RichText = false;
    int32_t m_FontSize = 0;   // 0 for a bitmap font
    int32_t m_FontStyle = 0;  // 0 for a bitmap font
    ColorRGBA32 m_Color{255, 255, 255, 255};
    UTF16String m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};

// The cached or new layout; a null font is the built-in "Arial.ttf". Null when
// there is no font. Anchor 9 takes an entry of any anchor; alignment 3
// follows the anchor's column. Valid until the next expiry or flush.
TextMeshGenerator* GetTextMeshGenerator(const UTF16String& text, Font* font, int anchor,
                                        int alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int fontSize, float wrapWidth,
                                        float tabSize, float lineSpacing, int fontStyle);
// A mesh made from code for text, hidden and not saved.
Mesh* NewHiddenTextMesh();
// The built-in "Arial.ttf", looked up while it is not found; null without it.
Font* GetBuiltinFont();
// Destroys the entries unused for more than five frames.
void ExpireTextMeshGenerators();
void FlushTextMeshGenerators();
// The entries, in creation order.
const dynamic_array<TextMeshGenerator*>& GetTextMeshGenerators();
}  // namespace TextRenderingPrivate
