// The glyph texture of dynamic fonts: glyphs packed cell by cell into one
// 8-bit texture, which is grown, cleared and refilled with the glyphs of the
// current frame when it is full.

#include <algorithm>
#include <bit>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
// Nesting of texture rebuilds: only the outermost calls the script callback.
int s_TextureRebuildNesting = 0;

// Zero and negative values give 1, so the unsigned cast sees only positive numbers; 160 gives 256
// and 256 stays 256.
int SmallestPowerOfTwoNotBelow(int n)
{
    return n <= 1 ? 1 : int(std::bit_ceil(uint32_t(n)));
}

// Both texture dimensions are held to the device's maximum or 4096 texels, whichever is smaller.
int TextureSizeLimit()
{
    return std::min(GetGraphicsCaps().maxTextureSize, 4096);
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap and glyphs
// can be packed flush against each other.
bool Overlap(const PackedRect& a, int x, int y, int width, int height)
{
    return x < a.x + a.width && a.x < x + width && y < a.y + a.height && a.y < y + height;
}
}  // namespace

// Restarts packing for one empty cell: its origin is the only free corner and the search cursor
// points at it. Corners and placed rectangles are relative to the current cell, so they must be
// dropped together whenever m_CellIndex changes.
void Font::ResetPacking()
{
    m_FreeCorners.clear();
    m_CornerCursor = m_FreeCorners.insert(PackingCorner{0, 0}).first;
    m_PlacedRects.clear();
}

// Empties the glyph records and blanks the texture at the current m_TexWidth and m_TexHeight; a
// font that is not dynamic is left alone and counts as success. The records are cleared before the
// checks that can fail, so after a false return the earlier glyph entries in m_CharacterRects are
// gone as well.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheCharacterRects();

    // GrowTexture doubles without checking the limit, so the check happens here. Clamping leaves
    // the font with dimensions a later attempt can use, while false stops the growth loop in
    // CacheFontForText.
    const int limit = TextureSizeLimit();
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters "
                    "do not fit onto a single texture. Try using less text or a smaller font "
                    "size.");
        m_TexWidth = limit;
        m_TexHeight = limit;
        return false;
    }
    Texture* resolved = m_Texture;
    if (resolved == nullptr || !IsDerivedFromClassID(resolved->GetClassID(), ClassID(Texture2D)))
        return false;
    Texture2D* texture = static_cast<Texture2D*>(resolved);
    // The font refills the texture itself after a device reset.
    texture->SetKeptByOwner(true);
    // Storage is reallocated only when the size changed or nothing has been uploaded; otherwise
    // the existing texture is reused and just overwritten with zeros below.
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight ||
        !texture->IsUploaded())
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
        texture->Apply();
    }
    // Glyph uploads cover only the glyph's own bitmap, not its padding or spacing, so old texels
    // would show there if the whole texture were not zeroed first.
    dynamic_array<uint8_t> zeros(size_t(m_TexWidth) * size_t(m_TexHeight), kMemFont);
    GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), 0,
                                          RectInt{0, 0, m_TexWidth, m_TexHeight}, kTexFormatAlpha8,
                                          texture->GetActiveSRGB());

    ResetPacking();
    m_CellIndex = 0;
    // A cell is at least eight font sizes wide, rounded up to a power of two, but no wider than
    // the texture: font size 20 asks for 160 and gets 256. An already larger cell size is kept.
    m_CellSize =
        std::min(m_TexWidth, std::max(m_CellSize, SmallestPowerOfTwoNotBelow(8 * m_FontSize)));
    return true;
}

// Doubles the smaller side, or the height when both are equal: 256x256 becomes 256x512, then
// 512x512. Only the numbers change here; ResetCachedTexture must follow to resize the texture and
// discard UVs computed from the old size.
void Font::GrowTexture(int size)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, SmallestPowerOfTwoNotBelow(4 * size)));
}

// Tests a rectangle in cell coordinates against the cell's bounds and then against each rectangle
// already placed in that cell.
bool Font::IsFreeInCell(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_CellSize || y + height > m_CellSize)
        return false;
    for (const PackedRect& placed : m_PlacedRects)
        if (Overlap(placed, x, y, width, height))
            return false;
    return true;
}

// Finds room for a rectangle by trying the free corners from the cursor onwards, then from the
// first one, and moves to the next cell when none fits. Earlier cells are not revisited. A
// rectangle larger than a cell uses up the remaining cells and returns false, after which the
// caller has to reset the texture.
bool Font::PlaceRect(int width, int height, PackedRect& placed)
{
    auto search = [&](FreeCorners::iterator from)
    {
        for (auto corner = from; corner != m_FreeCorners.end(); ++corner)
            if (IsFreeInCell(corner->x, corner->y, width, height))
                return corner;
        return m_FreeCorners.end();
    };
    // A 512x1024 texture with 256-texel cells has 2 * 4 = 8 cells. A cell size of zero gives no
    // cells and avoids the division.
    const int cellCount =
        (m_CellSize > 0 ? (m_TexWidth / m_CellSize) * (m_TexHeight / m_CellSize) : 0);
    FreeCorners::iterator corner;
    for (;;)
    {
        // When the cursor is already at the first corner, the first search has covered them all
        // and a second would repeat it.
        const bool fromFirst = m_CornerCursor == m_FreeCorners.begin();
        corner = search(m_CornerCursor);
        if (corner == m_FreeCorners.end() && !fromFirst)
            corner = search(m_FreeCorners.begin());
        if (corner != m_FreeCorners.end())
            break;
        if (m_CellIndex + 1 >= cellCount)
            return false;
        ++m_CellIndex;
        ResetPacking();
    }

    // Slides the rectangle towards smaller x, then smaller y, to close gaps beside its corner.
    // Sliding stops at 1, so only a rectangle whose corner is at 0 touches the cell's edge there.
    int x = corner->x, y = corner->y;
    while (x - 1 >= 1 && IsFreeInCell(x - 1, y, width, height))
        --x;
    while (y - 1 >= 1 && IsFreeInCell(x, y - 1, width, height))
        --y;

    placed = PackedRect{x, y, width, height};
    m_PlacedRects.push_back(placed);
    // The used corner is replaced by two new ones taken from the slid position, one past the
    // rectangle in x and one past it in y. A new corner may lie on the cell's border; IsFreeInCell
    // then rejects it for any rectangle with a positive size.
    m_CornerCursor = m_FreeCorners.erase(corner);
    m_FreeCorners.insert(PackingCorner{x + width, y});
    m_FreeCorners.insert(PackingCorner{x, y + height});
    return true;
}

// Renders one glyph, reserves space, uploads its texels and records its UVs and quad. It returns
// false only when PlaceRect finds no room, before anything is uploaded or recorded, so the caller
// can rebuild and try the same character again.
bool Font::AddCharacterToTexture(uint16_t character, int size, int style)
{
    RenderedGlyph glyph;
    const uint8_t* bitmap = RenderGlyph(character, size, style | int(m_DefaultStyle), glyph);
    int w = glyph.width, h = glyph.rows;
    // A glyph that has dimensions but no bitmap becomes an empty one with no advance. It is still
    // recorded below, so the text can be completed without it.
    if (bitmap == nullptr && w * h != 0)
        w = h = 0, glyph.advance = 0;

    // Stored bitmaps are tight, one byte a texel; glyphs wider than tall are
    // stored rotated.
    dynamic_array<uint8_t> stored(kMemFont);
    const bool flipped = w > h;
    if (bitmap != nullptr)
    {
        if (flipped)
        {
            // Source rows become columns, with both directions reversed. For a 3x2 glyph, texel
            // (0, 0) goes to index 2 * 2 + 1 = 5 and texel (2, 1) to index 0.
            stored.resize_uninitialized(size_t(w) * size_t(h));
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    stored[size_t(w - 1 - i) * size_t(h) + size_t(h - 1 - j)] =
                        bitmap[size_t(j) * size_t(glyph.pitch) + size_t(i)];
            std::swap(w, h);
            bitmap = stored.data();
        }
        else if (glyph.pitch > w)
        {
            stored.resize_uninitialized(size_t(w) * size_t(h));
            for (int j = 0; j < h; ++j)
                std::copy_n(bitmap + size_t(j) * size_t(glyph.pitch), w,
                            stored.data() + size_t(j) * size_t(w));
            bitmap = stored.data();
        }
    }
    else if (flipped)
        std::swap(w, h);

    const int p = m_CharacterPadding;
    // The quad's height runs downwards as a negative number, so growing it means raising y and
    // subtracting from the height: with p = 1, y 10 and height -10 become 11 and -12.
    const Rectf vert(glyph.vert.x - float(p), glyph.vert.y + float(p),
                     glyph.vert.width + float(2 * p), glyph.vert.height - float(2 * p));

    PackedRect placed;
    // Spacing is reserved here but left out of the UVs, which keeps a blank gap between
    // neighbours. A 10x12 glyph with padding 1 and spacing 1 reserves 13x15 texels and samples
    // 12x14.
    if (!PlaceRect(w + m_CharacterSpacing + 2 * p, h + m_CharacterSpacing + 2 * p, placed))
        return false;
    // Cells are numbered along rows. With 256-texel cells in a 512-wide texture, index 3 gives
    // cellStart 768, hence the cell origin (256, 256).
    const int cellStart = m_CellSize * m_CellIndex;
    const int X = cellStart % m_TexWidth + placed.x;
    const int Y = m_CellSize * (cellStart / m_TexWidth) + placed.y;

    if (bitmap != nullptr)
        if (Texture* texture = m_Texture)
            GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), bitmap, 0,
                                                  RectInt{X + p, Y + p, w, h}, kTexFormatAlpha8,
                                                  texture->GetActiveSRGB());

    const float W = float(m_TexWidth), H = float(m_TexHeight);
    // The V range starts at the far edge and has a negative height, matching the downward quad.
    const Rectf uv(float(X) / W, float(Y + h + 2 * p) / H, float(w + 2 * p) / W,
                   -float(h + 2 * p) / H);
    // Recorded under the style the caller passed, without the default style merged in for
    // rendering, because CacheFontForText looks glyphs up by that same style.
    AddCharacterInfoEntry(character, uv, vert, flipped, size, style, glyph.advance);
    return true;
}

// Lists the text first and then every glyph used in the current frame. The text keeps its original
// indices, so format changes still line up; its size and style of -1 mean that they come from
// those changes.
CollectedCharacters Font::CollectCharactersUsedThisFrame(const uint16_t* characters,
                                                         int count) const
{
    CollectedCharacters collected;
    collected.characters.assign(characters, characters + count);
    collected.sizes.assign(size_t(count), -1);
    collected.styles.assign(size_t(count), -1);
    const int frame = CurrentFrame();
    auto collect = [&](const CharacterInfos& table)
    {
        for (const CharacterInfo& info : table)
            if (info.index != -1 && info.lastUsedFrame == frame)
            {
                collected.characters.push_back(uint16_t(info.index + m_AsciiStartOffset));
                collected.sizes.push_back(info.size);
                collected.styles.push_back(info.style);
            }
    };
    collect(m_AsciiGlyphTable);
    collect(m_SortedGlyphTable);
    return collected;
}

// Makes sure every glyph of the text is in the texture. When a pass runs out of room, the texture
// is cleared or grown and the pass restarts with the frame's other glyphs included, until all fit
// or the reset fails.
bool Font::CacheFontForText(const uint16_t* characters, int count, int size, int style,
                            const TextFormatChange* formatChanges, int formatChangeCount)
{
    if (!IsDynamic())
        return true;
    if (static_cast<Texture*>(m_Texture) == nullptr && !ResetCachedTexture())
        return false;

    CollectedCharacters collected;
    bool haveCollected = false;
    bool rebuilt = false;
    int largestSize = 0;
    for (;;)
    {
        TextFormatStack formats(style, ColorRGBA32(255, 255, 255, 255), size);
        const int passCount = haveCollected ? int(collected.characters.size()) : count;
        const uint16_t* text = haveCollected ? collected.characters.data() : characters;
        int change = 0;
        bool full = false;
        for (int i = 0; i < passCount; ++i)
        {
            // Each format change skips its own characters, so markup is not rasterised. Adjacent
            // changes are consumed in one go, and i may end up past the last character, hence the
            // check after the loop.
            while (change < formatChangeCount && formatChanges[change].start <= i && i < passCount)
            {
                formats.Push(formatChanges[change]);
                i += formatChanges[change].length;
                ++change;
            }
            if (i >= passCount)
                break;
            int glyphSize = formats.Top().size;
            int glyphStyle = formats.Top().style;
            if (haveCollected && collected.sizes[size_t(i)] != -1)
            {
                glyphSize = collected.sizes[size_t(i)];
                glyphStyle = collected.styles[size_t(i)];
            }
            if (glyphSize == 0)
                glyphSize = m_FontSize;
            largestSize = std::max(largestSize, glyphSize);
            const uint16_t character = text[i];
            if (character < 32 || HasCharacterInTexture(character, glyphSize, glyphStyle) ||
                AddCharacterToTexture(character, glyphSize, glyphStyle))
                continue;
            full = true;
            break;
        }
        if (!full)
            break;

        // The first overflow grows the texture only if more than 80% as many characters are needed
        // as there are records: with 100 records, 85 cause growth while 60 only cause a clear.
        // Later overflows always grow. Collecting and counting must precede the reset, which
        // clears the records.
        if (!haveCollected)
        {
            collected = CollectCharactersUsedThisFrame(text, passCount);
            haveCollected = true;
            if (double(collected.characters.size()) > 0.8 * double(m_CharacterRects.size()))
                GrowTexture(largestSize);
        }
        else
            GrowTexture(largestSize);
        rebuilt = true;
        if (!ResetCachedTexture())
            return false;
    }

    // Glyphs have moved, so meshes built earlier hold outdated UVs. Rebuilding them may re-enter
    // this method; the counter is then still above zero in the inner call, which leaves the
    // callback to the outermost one.
    if (rebuilt)
    {
        collected = CollectedCharacters();
        ++s_TextureRebuildNesting;
        RebuildAllTextMeshes();
        --s_TextureRebuildNesting;
        if (s_TextureRebuildNesting == 0)
            InvokeTextureRebuiltCallback();
    }
    return true;
}

void Font::InvokeTextureRebuiltCallback()
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (common != nullptr && common->fontInvokeTextureRebuilt != nullptr)
        ScriptingInvocation::InvokeWithEngineObject(common->fontInvokeTextureRebuilt, this);
}

// Generators are flushed first so that the meshes are not rebuilt from layouts holding old glyph
// positions.
void RebuildAllTextMeshes()
{
    FlushTextMeshGenerators();
    RebuildEveryTextMesh();
}

// Every font is reset before the meshes are rebuilt once, so no mesh is built against a texture
// that is about to be cleared. A font whose reset fails does not stop the others.
void RebuildAllFontTextures()
{
    dynamic_array<Object*, alignof(Object*)> fonts(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(Font), &fonts, false);
    for (Object* font : fonts)
        static_cast<Font*>(font)->ResetCachedTexture();
    RebuildAllTextMeshes();
}
}  // namespace TextRenderingPrivate
