/*
 * Lays out one text as a row of quads with a pen that moves right and down, wrapping at words and
 * recording cursors, line starts and line heights. Prepare must run first: it parses the tags,
 * caches the glyphs and sizes the per-character tables that Layout fills. Layout then walks the
 * characters, applying format changes before placing each glyph, space, tab or newline. Quad j
 * normally belongs to character j, so tags and blanks get empty quads too, and moving, aligning
 * and indexing rely on that. Quads are placed with the pen first and shifted later, once their
 * line's height and width are known.
 */
#include "Runtime/TextRendering/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRenderingPrivate
{
namespace
{
// Kerning pairs compare each character by its low 8 bits as a signed byte.
bool KerningKeyLess(const std::pair<uint16_t, uint16_t>& a, const std::pair<uint16_t, uint16_t>& b)
{
    // The cast makes 0xe9 become -23, which sorts before 'a' (97), and makes 0x0141 equal to 'A'
    // (0x41). The font's kerning table has to be sorted in this same order, or the binary search
    // in Kerning misses pairs.
    const int8_t a1 = int8_t(a.first), b1 = int8_t(b.first);
    if (a1 != b1)
        return a1 < b1;
    return int8_t(a.second) < int8_t(b.second);
}
}  // namespace

// A size of 0 takes the font's own: font size 16 with multiplier 0.5 gives 8. Members are
// initialised in declaration order, so m_FontSize must be declared before m_Formats, whose base
// format uses it. The vertices are written through the caller's pointer and must stay in place
// while Layout runs.
TextLayoutState::TextLayoutState(const UTF16String& text, Font& font, ColorRGBA32 color, int size,
                                 int fontStyle, Vector2f extents, bool richText, bool pixelCorrect,
                                 bool outOfBoundsAllowed, float scale, float lineSpacing,
                                 float sizeMultiplier, int alignment, int tabSize,
                                 UIVertex* vertices, int vertexCount)
    : m_FontSize(TruncateToInt(
          std::floor(float(size != 0 ? size : font.m_FontSize) * sizeMultiplier + 0.5f))),
      m_Text(text), m_Font(font), m_FontStyle(fontStyle), m_Extents(extents), m_RichText(richText),
      m_PixelCorrect(pixelCorrect), m_OutOfBoundsAllowed(outOfBoundsAllowed), m_Scale(scale),
      m_LineSpacing(lineSpacing), m_SizeMultiplier(sizeMultiplier), m_Alignment(alignment),
      m_TabSize(tabSize), m_Vertices(vertices), m_VertexCount(vertexCount),
      m_Formats(fontStyle, color, m_FontSize)
{
}

float TextLayoutState::Snap(float v) const
{
    // Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2. Without pixel correction
    // values pass unchanged.
    return m_PixelCorrect ? std::floor(v + 0.5f) : v;
}

// Returns false when even the base line is taller than the box. The tables are sized by then, so a
// caller can still read the character count and cursor positions.
bool TextLayoutState::Prepare()
{
    if (m_RichText)
        ParseRichTextTags(m_Text.text, m_Text.length, m_FormatChanges);

    m_MaterialCount = 1;
    int smallestSize = INT_MAX;
    for (TextFormatChange& change : m_FormatChanges)
    {
        if ((change.flags & kFormatSize) != 0)
        {
            change.size = change.size != 0
                              ? TruncateToInt(float(change.size) * m_Scale * m_SizeMultiplier)
                              : TruncateToInt(float(m_FontSize) * m_Scale);
            smallestSize = std::min(smallestSize, change.size);
        }
        if ((change.flags & (kFormatMaterial | kFormatImage)) != 0)
        {
            // The unsigned comparison also catches negative indices, since -1 turns into a huge
            // value. The index later selects a list in m_Indices, so it has to be in range before
            // Layout.
            if (uint32_t(change.material) >= uint32_t(kMaxTextMaterials))
            {
                WarningString(
                    FormatString("Only %d materials are allowed per TextMesh.", kMaxTextMaterials)
                        .c_str());
                change.material = 0;
            }
            // The count is the highest index plus one: a text that uses only material 2 needs 3.
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    smallestSize = std::min(m_FontSize, smallestSize);

    {
        // The earlier value is put back afterwards, not simply false, so a ban set by a caller
        // stays in force.
        const bool wasDisallowed = IsDestroyImmediateDisallowed();
        SetDestroyImmediateDisallowed(true);
        const uint16_t space = ' ';
        m_Font.CacheFontForText(&space, 1, m_FontSize, m_FontStyle);
        // The font is handed a copy, so the starts and sizes that ApplyFormatChanges reads later
        // stay as computed above.
        TextFormatChanges changes(m_FormatChanges);
        m_Font.CacheFontForText(m_Text.text, m_Text.length, m_FontSize, m_FontStyle, changes.data(),
                                int(changes.size()));
        SetDestroyImmediateDisallowed(wasDisallowed);
    }

    const float spaceWidth = m_Font.GetCharacterWidth(' ', m_FontSize, m_FontStyle);
    // A space 4.5 wide and a tab size of 4 give tab stops every 18; a font without a space width
    // counts 4 for each space.
    m_TabWidth = TruncateToInt((spaceWidth != 0 ? spaceWidth : 4.0f) * float(m_TabSize));

    // The base height comes from the smallest size in the text, because line heights only grow
    // from it. With font size 16, line spacing 20 and a smallest size of 8 it is 10, before the
    // caller's line spacing.
    if (smallestSize != 0 && m_Font.m_FontSize != 0)
        m_BaseLineHeight = float(smallestSize) * m_Font.m_LineSpacing / float(m_Font.m_FontSize);
    else
        m_BaseLineHeight = m_Font.m_LineSpacing;
    m_BaseLineHeight = Snap(m_BaseLineHeight * m_LineSpacing);
    m_CurrentLineHeight = m_BaseLineHeight;

    m_Pen = Vector3f(0, 0, 0);
    // One quad stays reserved for the closing newline: 24 vertices allow 5 characters. Fewer than
    // 4 vertices give 0 characters, and Layout then refuses to run.
    m_CharacterCount = std::max(0, std::min(m_Text.length, (m_VertexCount - 4) / 4));
    // Quad indices are 16 bits wide. 16382 characters need 65532 vertices and pass, while 16383
    // would need 65536 and are cut.
    if (m_CharacterCount * 4 + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxLaidOutCharacters;
    }
    // The extra entry in each table belongs to the closing newline at index m_CharacterCount.
    m_CharacterLineHeights.resize_initialized(size_t(m_CharacterCount) + 1, 0.0f);
    m_CursorPositions.resize_initialized(size_t(m_CharacterCount) + 1, Vector2f(0, 0));
    m_CharacterWidths.resize_initialized(size_t(m_CharacterCount) + 1, 0.0f);
    m_VertexWritten = 0;

    m_Fits = m_CurrentLineHeight <= m_Extents.y;
    return m_Fits;
}

// Returns whether the whole text fits. When out-of-bounds text is allowed the loop goes on after a
// failure, but m_Fits stays false.
bool TextLayoutState::Layout()
{
    if (m_VertexCount < 4)
        return false;
    // The step past the last character acts as a newline, so the last line is finished by the same
    // code as the others. An empty text therefore yields one line and one empty quad.
    for (int i = 0; i <= m_CharacterCount; ++i)
    {
        // This may move i past one or more tags, even to m_CharacterCount, so the character must
        // be read after it.
        ApplyFormatChanges(i);
        const uint16_t character = i < m_CharacterCount ? m_Text.text[i] : uint16_t('\n');
        m_CursorPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
        switch (character)
        {
            case '\t':
                if (!PlaceTab(i))
                    return false;
                break;
            case ' ':
                PlaceSpace(i);
                break;
            case '\n':
                WriteEmptyQuad();
                m_CharacterWidths[size_t(i)] = 0;
                if (!FinishLine(i, false))
                {
                    // Having no room for another line matters only if text remains. In a box 40
                    // high, two lines of 20 fit although the closing newline finds no room; with a
                    // third line the second newline sets m_Fits to false.
                    m_Fits = m_Fits && i == m_CharacterCount;
                    if (!m_OutOfBoundsAllowed)
                        return m_Fits;
                }
                StartLine(i);
                break;
            default:
                if (!PlaceGlyph(character, i))
                    return false;
                break;
        }
    }
    return m_Fits;
}

// Consumes the tags that start at i and leaves i on the next character to place. In "<b><i>x" one
// call moves i from 0 to 3 to 6. Each tag character gets an empty quad and zero width, which keeps
// quads and characters in step.
void TextLayoutState::ApplyFormatChanges(int& i)
{
    while (m_NextChange < m_FormatChanges.size() && m_FormatChanges[m_NextChange].start <= i)
    {
        const TextFormatChange& change = m_FormatChanges[m_NextChange];
        const int end = i + change.length;
        if (end > m_CharacterCount)
        {
            // The tag runs past the laid-out characters: they get no quads.
            for (int j = i; j <= m_CharacterCount; ++j)
                m_CharacterLineHeights[size_t(j)] = m_CurrentLineHeight;
            // Only the closing newline is left to place, and the remaining changes are dropped
            // with the tag.
            i = m_CharacterCount;
            m_NextChange = m_FormatChanges.size();
            return;
        }
        for (; i < end; ++i)
        {
            m_CursorPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
            m_CharacterWidths[size_t(i)] = 0;
            WriteEmptyQuad();
            m_CharacterLineHeights[size_t(i)] = m_CurrentLineHeight;
        }
        // Pushing comes after the tag's own quads and before any image, whose size, colour and
        // material are read from the new top.
        m_Formats.Push(change);
        if ((change.flags & kFormatImage) != 0 && !change.IsClosing())
        {
            // The image takes the quad of the tag's last character.
            const TextFormat& top = m_Formats.Top();
            const float ascent = m_Font.m_Ascent;
            float h = ascent;
            // With font size 16, ascent 12 and a tag size of 32 the image is 24 high. A rectangle
            // of 0.5 by 0.25 has aspect 2 and makes it 48 wide.
            if (m_Font.m_FontSize != 0)
                h = float(top.size != 0 ? top.size : m_Font.m_FontSize) / float(m_Font.m_FontSize) *
                    ascent;
            const Rectf& r = change.imageRect;
            // An image of height 0 has no aspect: it takes no width.
            const float w = r.height != 0 ? h * (r.width / r.height) : 0;
            // Stepping back reuses the quad just written for character i - 1, so an image tag must
            // have at least one character. The indices added below name the same character.
            m_VertexWritten -= 4;
            UIVertex* quad = m_Vertices + m_VertexWritten;
            const float top_y = m_Pen.y + ascent - h;
            const float bottom_y = m_Pen.y + ascent;
            quad[0].position = Vector3f(m_Pen.x, top_y, m_Pen.z);
            quad[1].position = Vector3f(m_Pen.x + w, top_y, m_Pen.z);
            quad[2].position = Vector3f(m_Pen.x + w, bottom_y, m_Pen.z);
            quad[3].position = Vector3f(m_Pen.x, bottom_y, m_Pen.z);
            quad[0].uv0 = Vector2f(r.x, r.y + r.height);
            quad[1].uv0 = Vector2f(r.x + r.width, r.y + r.height);
            quad[2].uv0 = Vector2f(r.x + r.width, r.y);
            quad[3].uv0 = Vector2f(r.x, r.y);
            for (int k = 0; k < 4; ++k)
                quad[k].color = top.color;
            m_VertexWritten += 4;
            m_Pen.x = Snap(m_Pen.x + w);
            m_LineWidth = m_Pen.x;
            m_CurrentLineHeight = std::max(m_CurrentLineHeight, h);
            AddQuadIndices(top.material, i - 1);
        }
        ++m_NextChange;
    }
    // Stored for the character about to be placed, after its tags took effect; wrapping recomputes
    // line heights from these entries.
    m_CharacterLineHeights[size_t(i)] = LineHeightOfTop();
}

float TextLayoutState::LineHeightOfTop() const
{
    const int size = m_Formats.Top().size;
    float height = m_Font.m_LineSpacing;
    // Size 32 in a font of size 16 with line spacing 20 gives 40, and a line spacing factor of 1.5
    // makes it 60.
    if (size != 0 && m_Font.m_FontSize != 0)
        height = float(size) * m_Font.m_LineSpacing / float(m_Font.m_FontSize);
    return Snap(height * m_LineSpacing);
}

float TextLayoutState::Kerning(uint16_t previous, uint16_t character) const
{
    const Font::KerningValues& values = m_Font.m_KerningValues;
    const std::pair<uint16_t, uint16_t> key(previous, character);
    auto found = std::lower_bound(values.begin(), values.end(), key,
                                  [](const std::pair<std::pair<uint16_t, uint16_t>, float>& entry,
                                     const std::pair<uint16_t, uint16_t>& k)
                                  { return KerningKeyLess(entry.first, k); });
    // lower_bound finds the first entry not below the key, which may be a larger pair; the second
    // test rejects that, and a missing pair kerns by 0.
    if (found == values.end() || KerningKeyLess(key, found->first))
        return 0;
    return found->second;
}

// Places the glyph at the pen first and tests for overflow afterwards, so a wrap can move it
// together with the rest of its word. Returns false only when the next line has no room and
// out-of-bounds text is not allowed.
bool TextLayoutState::PlaceGlyph(uint16_t character, int i)
{
    const TextFormat& top = m_Formats.Top();
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(character, top.size, top.style, vert, uv, flipped);
    const float advance = Snap(m_Font.GetCharacterWidth(character, top.size, top.style));
    m_CharacterWidths[size_t(i)] = advance;
    if (m_PixelCorrect)
    {
        vert.y = Snap(vert.y);
        vert.x = Snap(vert.x);
        vert.width = Snap(vert.width);
        vert.height = Snap(vert.height);
    }

    if (m_PreviousCharacter >= 0 && !m_Font.m_KerningValues.empty())
    {
        float k = Kerning(uint16_t(m_PreviousCharacter), character);
        if (k != 0)
        {
            // A font without a size of its own has nothing to scale by.
            if (m_FontSize != 0 && m_Font.m_FontSize != 0)
                k = Snap(k * float(m_FontSize) / float(m_Font.m_FontSize));
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    UIVertex* quad = m_Vertices + m_VertexWritten;
    const float left = m_Pen.x + vert.x;
    const float right = left + vert.width;
    // The glyph rectangle has y up while the pen runs down, hence the subtraction: vert.y 10 and
    // height -12 put the edges 10 above and 2 below the pen.
    const float upper = m_Pen.y - vert.y;
    const float lower = m_Pen.y - (vert.y + vert.height);
    quad[0].position = Vector3f(left, upper, m_Pen.z);
    quad[1].position = Vector3f(right, upper, m_Pen.z);
    quad[2].position = Vector3f(right, lower, m_Pen.z);
    quad[3].position = Vector3f(left, lower, m_Pen.z);
    quad[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
    quad[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    quad[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
    quad[3].uv0 = Vector2f(uv.x, uv.y);
    // Exchanging two opposite corners mirrors the texture across the other diagonal, for glyphs
    // the font reports as flipped.
    if (flipped)
        std::swap(quad[0].uv0, quad[2].uv0);
    for (int k = 0; k < 4; ++k)
        quad[k].color = top.color;
    m_VertexWritten += 4;
    AddQuadIndices(top.material, i);

    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_CharacterLineHeights[size_t(i)]);

    // The advance decides, not the glyph's quad. An extent of 0 or less turns wrapping off.
    if (m_Extents.x > 0 && m_Pen.x + advance > m_Extents.x)
    {
        if (m_WordStart == m_LineStart)
        {
            // The word fills the line: break right before this character.
            m_WordStart = i;
            m_WordWidth = 0;
            m_WordX = m_SpacesX = m_Pen.x;
        }
        // The finished line counts only the characters that stay on it, and the new line only
        // those that move down, so a tall word does not leave its height behind.
        float finishedHeight = m_CharacterLineHeights[size_t(m_LineStart)];
        for (int j = m_LineStart + 1; j < m_WordStart; ++j)
            finishedHeight = std::max(finishedHeight, m_CharacterLineHeights[size_t(j)]);
        m_CurrentLineHeight = m_BaseLineHeight;
        for (int j = m_WordStart; j <= i; ++j)
            m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_CharacterLineHeights[size_t(j)]);

        bool stop = false;
        // If the next line has no room and layout must stop, the word stays on this line up to the
        // character before i, so its heights count here after all.
        if (m_Pen.y + finishedHeight + m_CurrentLineHeight > m_Extents.y)
        {
            m_Fits = false;
            if (!m_OutOfBoundsAllowed)
            {
                for (int j = m_WordStart; j < i; ++j)
                    finishedHeight = std::max(finishedHeight, m_CharacterLineHeights[size_t(j)]);
                stop = true;
            }
        }
        const float offset = BaselineOffset(finishedHeight);
        // Only characters that stay are lowered now; a word that moves down gets its own shift
        // when its line is finished.
        if (offset != 0)
            MoveCharacters(m_LineStart, (stop ? i : m_WordStart) - m_LineStart, 0, offset, true);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(finishedHeight);

        if (stop)
        {
            // Gives up the quad of the glyph that did not fit, so the written vertices end before
            // it.
            m_VertexWritten -= 4;
            AlignCharacters(m_LineStart, i - m_LineStart - m_PendingSpaceCount,
                            m_Pen.x - m_PendingSpaceWidth);
            m_Widest = std::max(m_Widest, m_Pen.x);
            m_Pen.y += finishedHeight;
            return false;
        }
        // m_SpacesX is where the last glyph before the spaces ended, so the blanks at the break do
        // not push a centred or right-aligned line aside.
        AlignCharacters(m_LineStart, m_WordStart - m_LineStart, m_SpacesX);
        m_Widest = std::max(m_Widest, m_WordX);
        m_Pen.y += finishedHeight;
        // Say glyphs are 10 wide, the space is 5 and the extent is 40. In "ab cd" the d at 35
        // overflows and m_WordX is 25: c moves from 25 to 0, d from 35 to 10, and the pen to 10.
        // The finished line must be aligned before m_LineStart changes below.
        MoveCharacters(m_WordStart, i - m_WordStart + 1, -m_WordX, finishedHeight, true);
        m_Pen.x -= m_WordX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        m_WordX = 0;
    }

    m_WordWidth += advance;
    m_Pen.x += advance;
    // Spaces join the line width only when a glyph follows, so those at the end of a line do not
    // affect its alignment.
    m_LineWidth += advance + m_PendingSpaceWidth;
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    m_PreviousCharacter = character;
    return true;
}

void TextLayoutState::PlaceSpace(int i)
{
    WriteEmptyQuad();
    const TextFormat& top = m_Formats.Top();
    const float w = m_Font.GetCharacterWidth(' ', top.size, top.style);
    m_CharacterWidths[size_t(i)] = w;
    // Only the first space of a run records where the text ended. With the pen at 20, two spaces
    // of 5 leave m_SpacesX at 20 and m_WordX at 30. Spaces are not tested against the extent; the
    // next glyph wraps instead.
    if (m_PendingSpaceWidth == 0)
        m_SpacesX = m_Pen.x;
    m_PendingSpaceWidth += w;
    ++m_PendingSpaceCount;
    m_WordStart = i + 1;
    m_WordWidth = 0;
    m_WordX = m_Pen.x + w;
    m_Pen.x += w;
}

bool TextLayoutState::PlaceTab(int i)
{
    if (m_PendingSpaceWidth == 0)
        m_SpacesX = m_Pen.x;
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    // A tab width of 0 returns the pen to the line start.
    const float stop =
        m_TabWidth != 0 ? float(m_TabWidth) * (std::floor(m_Pen.x / float(m_TabWidth)) + 1) : 0.0f;
    if (m_Extents.x > 0 && stop > m_Extents.x)
    {
        // A tab whose stop lies outside the box ends the line like a newline, with zero width, and
        // the text after it starts the next line.
        WriteEmptyQuad();
        m_CharacterWidths[size_t(i)] = 0;
        if (!FinishLine(i, true))
        {
            m_Fits = false;
            if (!m_OutOfBoundsAllowed)
                return false;
        }
        StartLine(i);
        return true;
    }
    m_CharacterWidths[size_t(i)] = stop - m_Pen.x;
    m_Pen.x = m_LineWidth = stop;
    WriteEmptyQuad();
    // The character after a tab is a place to break, as after a space.
    m_WordStart = i + 1;
    m_WordWidth = 0;
    m_WordX = m_Pen.x;
    return true;
}

// Closes the line with character i as its last one. Alignment and baseline shift come before the
// pen moves down, and m_LineStarts and m_LineHeights grow together. The result tells whether
// another line as high as character i would still fit.
bool TextLayoutState::FinishLine(int i, bool moveCursors)
{
    const int count = i - m_LineStart + 1;
    AlignCharacters(m_LineStart, count, m_LineWidth);
    const float offset = BaselineOffset(m_CurrentLineHeight);
    if (offset != 0)
        MoveCharacters(m_LineStart, count, 0, offset, moveCursors);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_CurrentLineHeight);
    m_Widest = std::max(m_Widest, m_LineWidth);
    m_Pen.y += m_CurrentLineHeight;
    return !(m_Pen.y + m_CharacterLineHeights[size_t(i)] > m_Extents.y);
}

void TextLayoutState::StartLine(int i)
{
    m_CurrentLineHeight = m_BaseLineHeight;
    m_Pen.x = 0;
    m_LineWidth = 0;
    m_PendingSpaceWidth = 0;
    m_PendingSpaceCount = 0;
    // With both starts equal, PlaceGlyph sets m_WordX, m_SpacesX and m_WordWidth itself before
    // breaking a word, so their old values do no harm here.
    m_WordStart = m_LineStart = i + 1;
}

float TextLayoutState::BaselineOffset(float lineHeight) const
{
    // In a font that is not dynamic, the baseline drops by the height above the base line: a line
    // of 30 over a base of 20 moves by 10.
    if (!m_Font.IsDynamic())
        return lineHeight - m_BaseLineHeight;
    // Without a size or line spacing of its own the font gives no scale.
    if (m_Font.m_FontSize == 0 || m_Font.m_LineSpacing == 0)
        return 0;
    const float y = m_LineSpacing != 0 ? lineHeight / m_LineSpacing : 0;
    const float s = m_Font.GetSizeScale(y);
    // With font size 16 and ascent 12, an s of 32 moves the line down by 12, and an s of 16 leaves
    // it in place.
    return Snap(m_Font.m_Ascent * (s / float(m_Font.m_FontSize) - 1));
}

// Writes four vertices at one point, so nothing shows, and adds no indices. It exists to keep
// later quads at four times their character index.
void TextLayoutState::WriteEmptyQuad()
{
    UIVertex* quad = m_Vertices + m_VertexWritten;
    for (int k = 0; k < 4; ++k)
        quad[k].position = m_Pen;
    m_VertexWritten += 4;
}

void TextLayoutState::AddQuadIndices(int material, int character)
{
    const uint16_t b = uint16_t(4 * character);
    // Character 3 starts at vertex 12 and gets the triangles 13, 14, 12 and 14, 15, 12. The cut in
    // Prepare keeps these values within 16 bits.
    const uint16_t triangles[6] = {uint16_t(b + 1), uint16_t(b + 2), b,
                                   uint16_t(b + 2), uint16_t(b + 3), b};
    dynamic_array<uint16_t>& list = m_Indices[material];
    for (uint16_t index : triangles)
        list.push_back(index);
}

void TextLayoutState::MoveCharacters(int first, int count, float dx, float dy, bool moveCursors)
{
    // Characters whose quads a tag past the end left unwritten have none.
    const int last = std::min(first + count, m_VertexWritten / 4);
    for (int j = first; j < last; ++j)
    {
        UIVertex* quad = m_Vertices + 4 * j;
        for (int k = 0; k < 4; ++k)
        {
            quad[k].position.x += dx;
            quad[k].position.y += dy;
        }
    }
    if (moveCursors)
    {
        // Cursor entries exist for each character, even one without a quad, so this loop uses the
        // full count.
        for (int j = first; j < first + count; ++j)
        {
            m_CursorPositions[size_t(j)].x += dx;
            m_CursorPositions[size_t(j)].y += dy;
        }
    }
}

void TextLayoutState::AlignCharacters(int first, int count, float width)
{
    // Lines end up centred on x = 0 or ending there: a width of 25 moves by -12 with pixel
    // correction, or by -25 for the right. Left-aligned lines stay put.
    if (m_Alignment == kAlignCenter)
        MoveCharacters(first, count, Snap(-width * 0.5f), 0, false);
    else if (m_Alignment == kAlignRight)
        MoveCharacters(first, count, -width, 0, false);
}

// Mirrors the alignment above: a widest line of 80 gives x -40 when centred and -80 when
// right-aligned. The height is the pen's y, the sum of the finished lines, so call it after
// Layout.
Rectf TextLayoutState::GetTextRect() const
{
    const float width = Snap(m_Widest);
    switch (m_Alignment)
    {
        case kAlignLeft:
            return Rectf(0, 0, width, m_Pen.y);
        case kAlignCenter:
            return Rectf(m_PixelCorrect ? -Snap(m_Widest * 0.5f) : -(m_Widest * 0.5f), 0, width,
                         m_Pen.y);
        case kAlignRight:
            return Rectf(-m_Widest, 0, width, m_Pen.y);
        default:
            return Rectf(0, 0, 0, m_Pen.y);
    }
}
}  // namespace TextRenderingPrivate
