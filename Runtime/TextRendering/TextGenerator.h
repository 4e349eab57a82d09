#pragma once
// The text generator behind scripts' UI text: lays a string out into UI
// vertices, character and line records inside a rectangle, optionally
// searching the largest size that fits (best fit). The results stay until the
// next Populate. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/TextRendering/TextLayout.h"

class UTF16String;

namespace TextRenderingPrivate
{
class Font;

// One cursor position of a laid-out text.
struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};
static_assert(sizeof(UICharInfo) == 12, "UICharInfo is 12 bytes");

// One finished line.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8, "UILineInfo is 8 bytes");

// Position (0, 0, 0), normal (0, 0, -1), white, zero texture coordinates,
// tangent (1, 0, 0, -1).
UIVertex DefaultUIVertex();

struct TextGenerationSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float scaleFactor = 1;
    float lineSpacing = 1;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    int32_t verticalOverflow = 0;    // 1: may run past the extents
    int32_t horizontalOverflow = 0;  // 1: lines are not wrapped
    bool updateBounds = false;
    int32_t anchor = 0;  // 0 upper left ... 8 lower right
    Vector2f extents{0, 0};
    Vector2f pivot{0, 0};
    bool generateOutOfBounds = false;
};

class TextGenerator
{
public:
    TextGenerator();

    // Lays text out; utf8Length sizes the vertex array. Without a font nothing
    // changes and the answer is false; otherwise true, fitting or not.
    bool Populate(const UTF16String& text, int utf8Length, Font* font,
                  const TextGenerationSettings& settings);

    dynamic_array<UIVertex> m_Vertices;
    dynamic_array<UICharInfo> m_Characters;
    dynamic_array<UILineInfo> m_Lines;
    bool m_Populated = false;
    float m_ExtentsWidth = 0;
    float m_ExtentsHeight = 0;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsedForBestFit = 0;
};

// Where a block of height h - free sits for the anchor in an extents box of
// (w, h) placed by its pivot.
Vector2f TextAnchorOffset(float w, float h, int anchor, Vector2f pivot, float free);
}  // namespace TextRenderingPrivate
