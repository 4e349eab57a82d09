/*
 * Stores a font's glyph records, answers lookups and width queries, and loads the font's data.
 * Records live in m_CharacterRects and are copied into two tables: a 256-slot array for default
 * size and style, and a sorted vector for the rest. Transfer fills the records; OnAfterLoad then
 * rescales legacy grid data, rebuilds both tables and, for a dynamic font, opens the faces and
 * resets the glyph texture. Glyphs added later go into the list and a table together. Queries pass
 * through Lookup, which maps the font's own size to 0, so whoever adds records must do the same.
 */
#include "Runtime/TextRendering/Font.h"

#include <algorithm>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"

namespace TextRenderingPrivate
{
TAVIX_IMPLEMENT_CLASS(Font);

namespace
{
constexpr int kAsciiSlots = 256;

// Sorted-table order: index compared unsigned, then size, then style.
bool GlyphKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    // As unsigned values negative indices sort last: -1 becomes 4294967295 and follows 65535.
    if (a.index != b.index)
        return uint32_t(a.index) < uint32_t(b.index);
    if (a.size != b.size)
        return a.size < b.size;
    return a.style < b.style;
}

bool SameGlyphKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style;
}
}  // namespace

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // The index travels as an unsigned value; an empty slot's -1 survives the round trip as
    // 4294967295.
    uint32_t storedIndex = uint32_t(index);
    transfer.Transfer(storedIndex, "index");
    index = int32_t(storedIndex);
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    // Compiled only for transfers that can tell whether the last field was present. A record
    // stored without a width takes its rectangle's width as its advance.
    if constexpr (requires { transfer.DidReadLastField(); })
        if (!transfer.DidReadLastField())
            width = vert.width;
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

int Font::CurrentFrame()
{
    Object* time = GetManagerPtrFromContext(kTimeManagerSlot);
    return time != nullptr ? static_cast<TimeManager*>(time)->GetFrameCount() : 0;
}

Font::Font(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_AsciiGlyphTable.resize(kAsciiSlots);
}

Font::~Font()
{
    // After CleanupBeforeDestroy the face cache is already empty and this call closes nothing.
    CloseFaces();
}

void Font::CleanupBeforeDestroy()
{
    CloseFaces();
    Super::CleanupBeforeDestroy();
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    // This also makes the font a bitmap font, since the dynamic marker -2 is a value of the same
    // field.
    m_ConvertCase = 0;
}

// The result can be negative or above 255, so users of the index must check its range. With
// m_ConvertCase 1 and a start offset of 32, 'a' (97) becomes 'A' (65) and then index 33. A dynamic
// font's -2 matches neither conversion.
int Font::GetGlyphIndex(uint16_t character) const
{
    int code = character;
    // Codes above 127 are never case-converted.
    if (m_ConvertCase == 1 && code >= 'a' && code <= 'z')
        code += 'A' - 'a';
    else if (m_ConvertCase == 2 && code >= 'A' && code <= 'Z')
        code += 'a' - 'A';
    return code - m_AsciiStartOffset;
}

// The returned pointer leads into one of the two tables. It must not be kept across
// InsertCharacterInfo, which can move the sorted elements, or CacheCharacterRects, which refills
// both tables.
CharacterInfo* Font::Lookup(uint16_t character, int size, int style, bool inTexture)
{
    // Glyphs of the font's own size are filed under size 0. With m_FontSize 16, requests for 16
    // and for 0 must reach the same record.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    CharacterInfo key;
    key.index = GetGlyphIndex(character);
    key.size = size;
    key.style = style;
    // The cast checks both bounds at once: index -5 becomes 4294967291 and fails just as 256 does.
    if (uint32_t(key.index) < kAsciiSlots && size == 0 && style == 0)
    {
        CharacterInfo& slot = m_AsciiGlyphTable[size_t(key.index)];
        if (!inTexture || slot.width != 0)
            return &slot;
    }
    auto found =
        std::lower_bound(m_SortedGlyphTable.begin(), m_SortedGlyphTable.end(), key, GlyphKeyLess);
    if (found != m_SortedGlyphTable.end() && SameGlyphKey(*found, key))
        return &*found;
    return nullptr;
}

void Font::GetCharacterRenderInfo(uint16_t character, int size, int style, Rectf& vert, Rectf& uv,
                                  bool& flipped)
{
    const CharacterInfo* info = Lookup(character, size, style, false);
    vert = info != nullptr ? info->vert : Rectf(0, 0, 0, 0);
    uv = info != nullptr ? info->uv : Rectf(0, 0, 0, 0);
    flipped = info != nullptr && info->flipped;
}

bool Font::HasCharacterInTexture(uint16_t character, int size, int style)
{
    CharacterInfo* info = Lookup(character, size, style, true);
    if (info == nullptr)
        return false;
    // The stamp goes on the table's copy; the entry in m_CharacterRects keeps the frame it was
    // added with.
    info->lastUsedFrame = CurrentFrame();
    return true;
}

bool Font::HasCharacter(uint16_t character, int size, int style)
{
    // A dynamic font answers from the code alone, ruling out control codes below 32; no face is
    // asked whether it has the glyph.
    if (IsDynamic())
        return character >= 32;
    return HasCharacterInTexture(character, size, style);
}

float Font::GetCharacterWidth(uint16_t character, int size, int style)
{
    const CharacterInfo* info = Lookup(character, size, style, false);
    return info != nullptr ? info->width * m_Kerning : 0;
}

Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture)
        return texture;
    if (Material* material = m_DefaultMaterial)
    {
        static const int32_t mainTex = FastPropertyName::NameToIndex("_MainTex");
        return material->GetTexture(mainTex);
    }
    return nullptr;
}

void Font::InsertCharacterInfo(const CharacterInfo& info)
{
    // Duplicates differ by table: a later record overwrites an ASCII slot, while the sorted table
    // keeps the first one for its key.
    if (uint32_t(info.index) < kAsciiSlots && info.size == 0 && info.style == 0)
    {
        m_AsciiGlyphTable[size_t(info.index)] = info;
        return;
    }
    // Inserting at the lower bound keeps the table sorted, which the binary search in Lookup
    // depends on.
    auto place =
        std::lower_bound(m_SortedGlyphTable.begin(), m_SortedGlyphTable.end(), info, GlyphKeyLess);
    if (place == m_SortedGlyphTable.end() || !SameGlyphKey(*place, info))
        m_SortedGlyphTable.insert(place, info);
}

void Font::CacheCharacterRects()
{
    m_AsciiGlyphTable.assign(kAsciiSlots, CharacterInfo());
    m_SortedGlyphTable.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // A record without an index takes its position in the list, so the fourth entry gets index
        // 3. The number is written back to the list, not just to the table.
        if (info.index == -1)
            info.index = int32_t(i);
        InsertCharacterInfo(info);
    }
}

void Font::AddCharacterInfoEntry(uint16_t character, const Rectf& uv, const Rectf& vert,
                                 bool flipped, int size, int style, float advance)
{
    CharacterInfo info;
    info.index = int32_t(character) - m_AsciiStartOffset;
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    // Mirrors the size mapping in Lookup; a record filed under the literal font size would not be
    // found.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertCharacterInfo(info);
}

void Font::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    if (m_PixelScale < 0)
    {
        // A legacy grid font: -m_PixelScale is its column count.
        const Texture* texture = GetTexture();
        // Columns divided by texture width: 16 columns on 256 texels give 0.0625, so a unit cell
        // becomes 16 by -16 and a width of 1 becomes 16. Without a texture of known width the
        // records stay in cell units.
        const float scale = texture != nullptr && texture->GetDataWidth() != 0
                                ? -m_PixelScale / float(texture->GetDataWidth())
                                : 1.0f;
        // The stored scale is positive, so another OnAfterLoad does not convert the scaled records
        // again.
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1 / scale, -1 / scale);
            info.width = info.width / scale;
        }
        m_LineSpacing /= scale;
    }
    // The tables hold copies, so they are rebuilt only after the records have been rescaled.
    CacheCharacterRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            // Gives LoadFaces a family to take metrics from; the family of embedded font data is
            // put ahead of it.
            m_FontNames.emplace_back("Arial");
        }
        LoadFaces();
        ResetCachedTexture();
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuiltCallback();
    }
    if ((mode & 1) == 0)
        RebuildAllTextMeshes();
}

int Font::GetCharacterCountForWidth(const uint16_t* text, int length, int size, int style,
                                    float maxWidth)
{
    // A dynamic font has no widths for glyphs that were not rendered yet, so the whole text is
    // cached before measuring. With widths of 8 and a maxWidth of 20 the sums run 8, 16, 24 and
    // the result is 2.
    CacheFontForText(text, length, size, style);
    float sum = 0;
    for (int i = 0; i < length; ++i)
    {
        const float width = GetCharacterWidth(text[i], size, style);
        if (width == 0)
            return -1;
        sum += width;
        if (sum > maxWidth)
            return i;
    }
    return length;
}

template <class TransferFunction>
void Font::ConvertLegacyGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t columns = 0, rows = 0;
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    transfer.Transfer(columns, "m_FontCountX");
    transfer.Transfer(rows, "m_FontCountY");
    transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
    // Stored counts are untrusted: a grid never has more cells than glyph codes.
    TAVIX_FAIL_IF(columns <= 0 || rows <= 0 || int64_t(columns) * rows > 65536,
                  "Font has an invalid legacy glyph grid.");
    // The negative sign tells OnAfterLoad that the records below are in cell units. The scaling
    // waits until then because it needs the texture's width.
    m_PixelScale = -float(columns);
    m_CharacterRects.clear();
    for (int i = 0; i < columns * rows; ++i)
    {
        CharacterInfo info;
        info.index = i;
        // Cells count row by row from the top, while v is measured from the bottom. In a grid of
        // 16 columns and 8 rows, cell 17 is column 1 of the second row: u = 1/16, v = 1 - 2/8 =
        // 0.75.
        info.uv =
            Rectf(float(i % columns) / float(columns), 1.0f - float(i / columns + 1) / float(rows),
                  1.0f / float(columns), 1.0f / float(rows));
        info.vert = Rectf(0, 0, 1, -1);
        info.width = 1;
        // Kerning entries are keyed by character, not by cell: with a start offset of 32, the
        // entry for 65 sets cell 33. The first match wins.
        for (const auto& [character, kerning] : perCharacterKerning)
            if (character - m_AsciiStartOffset == i)
            {
                info.width = kerning;
                break;
            }
        m_CharacterRects.push_back(info);
    }
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if constexpr (TransferFunction::IsWriting())
    {
        // A dynamic font's glyphs are rendered again after loading.
        CharacterInfos none;
        transfer.Transfer(IsDynamic() ? none : m_CharacterRects, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        if constexpr (TransferFunction::IsReading())
            if (IsDynamic())
                m_CharacterRects.clear();
    }
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_KerningValues, "m_KerningValues");
    transfer.Transfer(m_PixelScale, "m_PixelScale");
    transfer.Align();
    // Faces read the bytes in place: none may outlive them.
    if constexpr (TransferFunction::IsReading())
        CloseFaces();
    transfer.Transfer(m_FontData, "m_FontData");
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    // Converting a float outside the int32 range is undefined in C++. Such values become 0, and so
    // does NaN, which fails both comparisons.
    if constexpr (TransferFunction::IsReading())
        m_FontSize = fontSize > -2147483648.0f && fontSize < 2147483648.0f ? int32_t(fontSize) : 0;
    transfer.Transfer(m_Ascent, "m_Ascent");
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(m_FontNames, "m_FontNames");
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    // Runs after the regular fields because the grid conversion replaces m_PixelScale and
    // m_CharacterRects, which were read above. Data of version 1 takes both branches.
    if constexpr (requires { transfer.IsStoredVersionAtMost(3); })
    {
        if (transfer.IsStoredVersionAtMost(1))
            m_LineSpacing += 1;
        if (transfer.IsStoredVersionAtMost(3))
            ConvertLegacyGridFont(transfer);
    }
}

TAVIX_IMPLEMENT_TRANSFER(Font);
}  // namespace TextRenderingPrivate
