/*
 * Turns one string and its settings into final UI vertices, cursor records and line records by
 * running TextLayoutState once, or repeatedly while best fit bisects for a size. Each trial is a
 * fresh layout state writing into the shared m_Vertices. Only the last run becomes the result: its
 * quads and cursors are moved to the anchor and flipped from y down to y up. The layout starts at
 * (0, 0) and aligns lines about x = 0, so TextAnchorOffset supplies the rest of the placement.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/UTF16String.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr int kMaxGeneratedFontSize = 1000;
// Widens the box slightly, so that rounding does not wrap or reject a text exactly as large as its
// extents.
constexpr float kExtentsSlack = 0.0001f;

float Snap(float v)
{
    return std::floor(v + 0.5f);
}

int ScaledSize(int size, float scale)
{
    // Floors before capping: 15 at scale 1.5 gives 22, and 700 at scale 2 gives 1000.
    return std::min(TruncateToInt(std::floor(float(size) * scale)), kMaxGeneratedFontSize);
}

// The alignment of the anchor's column; 0 for an anchor outside 0..8.
int AlignmentOfAnchor(int anchor)
{
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : kAlignLeft;
}

void FillDefaultVertices(dynamic_array<UIVertex>& vertices, int count)
{
    vertices.resize_uninitialized(size_t(count));
    std::fill(vertices.begin(), vertices.end(), DefaultUIVertex());
}
}  // namespace

UIVertex DefaultUIVertex()
{
    UIVertex v;
    v.position = Vector3f(0, 0, 0);
    v.normal = Vector3f(0, 0, -1);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.uv0 = Vector2f(0, 0);
    v.uv1 = Vector2f(0, 0);
    v.tangent = Vector4f(1, 0, 0, -1);
    return v;
}

Vector2f TextAnchorOffset(float w, float h, int anchor, Vector2f pivot, float free)
{
    float x = 0;
    if (anchor == 1 || anchor == 4 || anchor == 7)
        x = Snap(w * 0.5f);
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        x = Snap(w);
    float y = 0;
    if (anchor >= 6 && anchor <= 8)
        y = Snap(free);
    else if (anchor >= 3 && anchor <= 5)
        y = Snap(free * 0.5f);
    // For anchor 4, a 200 by 100 box, pivot (0.5, 0.5) and 60 free, x and y are 100 and 30 and the
    // pivot takes off 100 and 50, giving (0, -20). After Populate's flip a block 40 high spans y
    // 20 to -20.
    return Vector2f(x - pivot.x * w, y - (1 - pivot.y) * h);
}

TextGenerator::TextGenerator() : m_Vertices(kMemFont), m_Characters(kMemFont), m_Lines(kMemFont)
{
}

bool TextGenerator::Populate(const UTF16String& text, int utf8Length, Font* font,
                             const TextGenerationSettings& settings)
{
    m_Populated = false;
    if (font == nullptr)
        return false;

    const float scale = settings.scaleFactor;
    const int alignment = AlignmentOfAnchor(settings.anchor);
    const float ex = settings.extents.x * scale + kExtentsSlack;
    const float ey = settings.extents.y * scale + kExtentsSlack;
    const Vector2f layoutExtents(settings.horizontalOverflow == 1 ? FLT_MAX : ex,
                                 settings.verticalOverflow == 1 ? FLT_MAX : ey);

    int startSize = ScaledSize(settings.fontSize, scale);
    const int minSize = ScaledSize(settings.bestFitMinSize, scale);
    const int maxSize =
        ScaledSize(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), scale);
    if (settings.bestFit)
        startSize = std::max(std::min(startSize, maxSize), minSize);
    // Sizes relative to the start size; a start size of 0 is the font's own.
    const float baseSize = startSize != 0 ? float(startSize) : float(font->m_FontSize);

    // UTF-8 never has fewer bytes than UTF-16 has units, so one quad per byte is enough when
    // utf8Length belongs to the text. The extra quad is for the closing newline that Layout adds.
    const int vertexCount = 4 * std::max(utf8Length, 0) + 4;
    FillDefaultVertices(m_Vertices, vertexCount);

    int size = startSize, best = startSize, lo = minSize, hi = maxSize;
    bool finished = false;
    for (;;)
    {
        TextLayoutState run(text, *font, settings.color, startSize, settings.fontStyle,
                            layoutExtents, settings.richText, true, settings.generateOutOfBounds,
                            scale, settings.lineSpacing,
                            baseSize != 0 ? float(size) / baseSize : 1.0f, alignment, 4,
                            m_Vertices.data(), vertexCount);
        // Layout is skipped when Prepare finds the first line too tall; a result taken from such a
        // run has no vertices and no lines, but still its character records.
        const bool ok = run.Prepare() && run.Layout();
        if (!settings.bestFit || finished)
        {
            m_FontSizeUsedForBestFit = size;
            int anchor = settings.anchor;
            // A line taller than the box is pinned to the top row and keeps its column: 7 becomes
            // 1.
            if (run.m_CurrentLineHeight > layoutExtents.y && anchor >= 3 && anchor <= 8)
                anchor %= 3;
            const Rectf rect = run.GetTextRect();
            m_ExtentsWidth =
                settings.horizontalOverflow == 1 && settings.updateBounds ? rect.width : ex;
            m_ExtentsHeight =
                settings.verticalOverflow == 1 && settings.updateBounds ? rect.height : ey;
            const Vector2f offset = TextAnchorOffset(m_ExtentsWidth, m_ExtentsHeight, anchor,
                                                     settings.pivot, m_ExtentsHeight - rect.height);
            for (UIVertex& v : m_Vertices)
            {
                v.position.x += offset.x;
                v.position.y = -(v.position.y + offset.y);
            }
            m_Characters.resize_uninitialized(size_t(run.m_CharacterCount) + 1);
            for (size_t i = 0; i < m_Characters.size(); ++i)
            {
                const Vector2f& cursor = run.m_CursorPositions[i];
                m_Characters[i].cursorPos = Vector2f(cursor.x + offset.x, -(cursor.y + offset.y));
                m_Characters[i].charWidth = run.m_CharacterWidths[i];
            }
            m_Lines.resize_uninitialized(run.m_LineStarts.size());
            for (size_t i = 0; i < m_Lines.size(); ++i)
                m_Lines[i] = UILineInfo{run.m_LineStarts[i], TruncateToInt(run.m_LineHeights[i])};
            m_VertexCount = run.m_VertexWritten;
            m_Vertices.resize_uninitialized(size_t(m_VertexCount));
            m_Populated = true;
            return true;
        }
        if (ok)
            best = lo = size;
        else
            hi = size - 1;
        if (hi < lo)
            hi = lo = minSize;
        // Rounding up keeps the search moving: with lo 23 and hi 24 the step is 1 and 24 is tried,
        // where a step of 0 would try 23 forever.
        const int step = (hi - lo + 1) / 2;  // ceil of half the range
        finished = hi == lo;
        size = finished ? best : lo + step;
        FillDefaultVertices(m_Vertices, vertexCount);
    }
}
}  // namespace TextRenderingPrivate
