#pragma once
// Font (class 128): where the glyphs of a text lie. A bitmap font holds its
// glyph records and texture as prepared data; a dynamic font (m_ConvertCase
// -2) carries a font file and renders glyphs on demand with FreeType
// (FontFaces.cpp) at any size and style.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/StoredOrderVector.h"

class Material;
class Texture;
struct FT_FaceRec_;

namespace TextRenderingPrivate
{
enum FontStyle
{
    kStyleBold = 1,
    kStyleItalic = 2,
};

// One glyph. An empty slot has index -1 and every other field 0.
struct CharacterInfo
{
    int32_t index = -1;
    Rectf uv{0, 0, 0, 0};
    Rectf vert{0, 0, 0, 0};
    float width = 0;
    int32_t size = 0;   // 0: the font's own size
    int32_t style = 0;  // FontStyle bits
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A face's family and style bits; ordered by name bytes, then style.
struct FontFaceKey
{
    EngineString name;
    int32_t style = 0;

    friend bool operator<(const FontFaceKey& a, const FontFaceKey& b)
    {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

struct TextFormatChange;

// A corner a glyph rectangle may start at, inside the cell being filled;
// ordered by x + y, then x.
struct PackingCorner
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator<(const PackingCorner& a, const PackingCorner& b)
    {
        return a.x + a.y != b.x + b.y ? a.x + a.y < b.x + b.y : a.x < b.x;
    }
};

struct PackedRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The characters of a text followed by the glyphs used this frame; a size of
// -1 takes size and style from the text's formats.
struct CollectedCharacters
{
    std::vector<uint16_t> characters;
    std::vector<int32_t> sizes;
    std::vector<int32_t> styles;
};

// The measures Font::RenderGlyph gives beside its bitmap.
struct RenderedGlyph
{
    int width = 0;
    int rows = 0;
    int pitch = 0;
    Rectf vert{0, 0, 0, 0};
    float advance = 0;
};

class Font : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Font, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    using CharacterInfos = std::vector<CharacterInfo, stl_allocator<CharacterInfo, kMemFont>>;
    using KerningValues = StoredOrderMap<std::pair<uint16_t, uint16_t>, float, kMemFont>;
    using FaceCache = std::map<FontFaceKey, FT_FaceRec_*, std::less<FontFaceKey>,
                               stl_allocator<std::pair<const FontFaceKey, FT_FaceRec_*>, kMemFont>>;
    using FontNames = std::vector<EngineString, stl_allocator<EngineString, kMemFont>>;
    using FreeCorners =
        std::set<PackingCorner, std::less<PackingCorner>, stl_allocator<PackingCorner, kMemFont>>;

    static constexpr int kDynamicFont = -2;

    explicit Font(MemLabelIdentifier label, ObjectCreationMode mode);

    // Start and end the font engine (FontFaces.cpp).
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void OnAfterLoad(AwakeMode mode) override;
    // Closes the faces on the main thread: the destructor may run on the
    // delete thread while the main thread opens faces on the same library.
    void CleanupBeforeDestroy() override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    int GetGlyphIndex(uint16_t character) const;

    // Glyph queries. A size equal to the font's own is size 0; a bitmap font
    // reports any other size or style and looks up the default instead.
    void GetCharacterRenderInfo(uint16_t character, int size, int style, Rectf& vert, Rectf& uv,
                                bool& flipped);
    bool HasCharacterInTexture(uint16_t character, int size, int style);
    bool HasCharacter(uint16_t character, int size, int style);
    float GetCharacterWidth(uint16_t character, int size, int style);
    float GetSizeScale(float x) const { return float(m_FontSize) * x / m_LineSpacing; }
    // m_Texture when it resolves, else the default material's "_MainTex".
    Texture* GetTexture() const;

    // Table maintenance.
    void InsertCharacterInfo(const CharacterInfo& info);
    void CacheCharacterRects();
    void AddCharacterInfoEntry(uint16_t character, const Rectf& uv, const Rectf& vert, bool flipped,
                               int size, int style, float advance);

    // Index of the first character at which the summed widths exceed
    // maxWidth, the length when all fit, -1 at a character of width 0.
    int GetCharacterCountForWidth(const uint16_t* text, int length, int size, int style,
                                  float maxWidth);

    // The glyph texture (FontTexture.cpp). False when the texture would exceed
    // the device limit or cannot be set up.
    bool ResetCachedTexture();
    // Empties the cell being filled.
    void ResetPacking();
    // Renders, places and uploads one glyph and records it; false when no
    // cell has room.
    bool AddCharacterToTexture(uint16_t character, int size, int style);
    // Enlarges the texture for the next reset: one side doubles.
    void GrowTexture(int size);
    // Makes every glyph of a text available; size 0 is m_FontSize. False only
    // when the texture cannot hold them.
    bool CacheFontForText(const uint16_t* characters, int count, int size, int style,
                          const TextFormatChange* formatChanges = nullptr,
                          int formatChangeCount = 0);
    CollectedCharacters CollectCharactersUsedThisFrame(const uint16_t* characters, int count) const;
    void InvokeTextureRebuiltCallback();

    // Faces and glyphs (FontFaces.cpp).
    void LoadFaces();
    FT_FaceRec_* FindFaceForCharacter(int style, uint16_t character);
    FT_FaceRec_* FindFace(const FontFaceKey& key);
    // The glyph's coverage, one byte a pixel, top row first, valid until the
    // next call; null for an empty glyph (outputs filled) and when no face
    // renders the character (outputs untouched). Size 0 is m_FontSize.
    const uint8_t* RenderGlyph(uint16_t character, int size, int style, RenderedGlyph& glyph);

    // Fields.
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    float m_Kerning = 1;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    CharacterInfos m_CharacterRects;
    CharacterInfos m_SortedGlyphTable;
    CharacterInfos m_AsciiGlyphTable;
    std::vector<char, stl_allocator<char, kMemFont>> m_FontData;
    FontNames m_FontNames;
    std::vector<PPtr<Font>, stl_allocator<PPtr<Font>, kMemFont>> m_FallbackFonts;
    std::vector<PackedRect, stl_allocator<PackedRect, kMemFont>> m_PlacedRects;
    FreeCorners m_FreeCorners{PackingCorner{0, 0}};
    FreeCorners::iterator m_CornerCursor = m_FreeCorners.begin();
    int32_t m_TexWidth = 256;
    int32_t m_TexHeight = 256;
    int32_t m_CellSize = 1;
    int32_t m_CellIndex = 0;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0;
    int32_t m_FontRenderingMode = 0;
    FaceCache m_FaceCache;

    // The time manager's frame count, 0 without one.
    static int CurrentFrame();

protected:
    ~Font() override;

private:
    // Whether a rectangle lies inside the cell and overlaps no placed one.
    bool IsFreeInCell(int x, int y, int width, int height) const;
    // The corner a rectangle of this size is placed at, filling cells in turn;
    // false when no cell is left.
    bool PlaceRect(int width, int height, PackedRect& placed);
    // The record of a lookup; null when absent. inTexture: an ASCII slot of
    // width 0 counts as absent and the sorted table is searched instead.
    CharacterInfo* Lookup(uint16_t character, int size, int style, bool inTexture);
    FT_FaceRec_* FindFaceWithCharacter(const FontFaceKey& key, uint16_t character);
    FT_FaceRec_* LoadSystemFontFace(const FontFaceKey& key);
    void CloseFaces();

    // Set by a type-tree read of a legacy grid font; finished by OnAfterLoad.
    template <class TransferFunction>
    void ConvertLegacyGridFont(TransferFunction& transfer);
};

// Ascent and line spacing of the first name's regular face at pixelSize;
// false, nothing changed, when none gives a face.
bool GetFontMetrics(Font& font, const Font::FontNames& names, int pixelSize, float& ascent,
                    float& lineSpacing);
// The families tried after a font's own names.
const Font::FontNames& GetDefaultFallbackFontNames();

// Drops every cached text layout and rebuilds the mesh of every TextMesh.
void RebuildAllTextMeshes();
// Resets the texture of every font, then RebuildAllTextMeshes.
void RebuildAllFontTextures();
}  // namespace TextRenderingPrivate
