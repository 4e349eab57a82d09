// Faces and glyph rendering of dynamic fonts, over FreeType.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostFonts.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontEngine.h"

namespace TextRenderingPrivate
{
namespace
{
// An empty path marks a family and style that was asked for but has no file, so the search is not
// repeated.
struct FontFile
{
    EngineString path;
    int32_t faceIndex = 0;
};
using OSFontFileCache = std::map<FontFaceKey, FontFile, std::less<FontFaceKey>,
                                 stl_allocator<std::pair<const FontFaceKey, FontFile>, kMemFont>>;
using ScannedFontFiles =
    std::set<EngineString, std::less<EngineString>, stl_allocator<EngineString, kMemFont>>;

// Null before a successful start and after cleanup. LoadFaces, LoadSystemFontFace and CloseFaces
// test it before they call FreeType.
FT_Library s_Library = nullptr;
// Must outlive s_Library, which allocates and frees through this record.
FT_Memory s_Memory = nullptr;
// Scratch target for RenderGlyph's conversions, shared by all fonts; pixels returned from it last
// only until the next conversion.
FT_Bitmap* s_ConversionBitmap = nullptr;
OSFontFileCache* s_OSFontFileCache = nullptr;
ScannedFontFiles* s_ScannedFontFiles = nullptr;
Font::FontNames* s_DefaultFallbackFontNames = nullptr;

// FreeType turns a null result into an error code for its caller, so running out of memory makes a
// font call fail instead of ending the process.
void* FreeTypeAllocate(FT_Memory, long size)
{
    return AllocateWithLabel(size_t(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory,
                             __FILE__, __LINE__);
}

void FreeTypeFree(FT_Memory, void* block)
{
    FreeWithLabel(block, kMemFont);
}

void* FreeTypeReallocate(FT_Memory, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, size_t(newSize), 16, kMemFont,
                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

// Gives 0 for a regular face and 3 for bold italic, the same numbering that indexes
// kCanonicalStyleNames.
int StyleBits(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? kStyleBold : 0) |
           ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? kStyleItalic : 0);
}

OSFontFileCache& GetOSFontFileCache()
{
    if (s_OSFontFileCache == nullptr)
        s_OSFontFileCache = new OSFontFileCache;
    return *s_OSFontFileCache;
}

ScannedFontFiles& GetScannedFontFiles()
{
    if (s_ScannedFontFiles == nullptr)
        s_ScannedFontFiles = new ScannedFontFiles;
    return *s_ScannedFontFiles;
}

}  // namespace

void RecordFontFileFace(const FontFaceKey& key, const EngineString& path, int faceIndex,
                        const char* styleName)
{
    const FontFile file{path, faceIndex};
    static const char* const kCanonicalStyleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    OSFontFileCache& cache = GetOSFontFileCache();
    auto found = cache.find(key);
    if (found == cache.end())
    {
        cache.emplace(key, file);
        return;
    }
    if (found->second.path == file.path && found->second.faceIndex == file.faceIndex)
        return;
    // The first face of a key stays unless a later one has the plain style name. A "Semibold" face
    // flagged bold gives way to one named "Bold", but not the other way round.
    if (styleName != nullptr && std::strcmp(styleName, kCanonicalStyleNames[key.style & 3]) == 0)
        found->second = file;
}

bool FindInstalledFontFile(const FontFaceKey& key, EngineString& path, int& faceIndex)
{
    // Reads the pointer directly, so a mere query does not create the table.
    if (s_OSFontFileCache == nullptr)
        return false;
    auto found = s_OSFontFileCache->find(key);
    if (found == s_OSFontFileCache->end())
        return false;
    path = found->second.path;
    faceIndex = found->second.faceIndex;
    return true;
}

namespace
{

void ScanFontFile(const EngineString& path)
{
    // The number of faces is known only once one is open, so the count starts at 1 and is
    // corrected from each face. A collection of four is then read at indices 0 to 3.
    for (FT_Long index = 0, count = 1; index < count; ++index)
    {
        FT_Face face = nullptr;
        // Ends the scan at the first face that fails to open; faces recorded before it stay in the
        // table.
        if (FT_New_Face(s_Library, path.c_str(), index, &face) != 0)
            return;
        count = face->num_faces;
        // A face needs a family name to form a key, and scalable outlines to be rendered at any
        // size.
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0 && face->family_name != nullptr)
            RecordFontFileFace({face->family_name, StyleBits(face)}, path, int(index),
                               face->style_name);
        FT_Done_Face(face);
    }
}

// The texture limit of the glyph texture: no larger glyph can ever be placed.
int MaxGlyphExtent()
{
    return std::min(GetGraphicsCaps().maxTextureSize, 4096);
}

FT_Int32 GetRenderModeLoadFlags(int mode)
{
    switch (mode)
    {
        case 0:
        case 3:
            return FT_LOAD_NO_HINTING;
        case 1:
            return FT_LOAD_DEFAULT;
        case 2:
            // Hints for one-bit output, matching the mono render mode that RenderGlyph picks for
            // the same setting.
            return FT_LOAD_TARGET_MONO;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}
}  // namespace

bool InitFreeTypeWithEngineMemory()
{
    s_Memory = static_cast<FT_Memory>(AllocateWithLabel(sizeof(FT_MemoryRec_), 16, kMemFont,
                                                        kAllocateOptionReturnNullIfOutOfMemory,
                                                        __FILE__, __LINE__));
    TAVIX_FAIL_IF(s_Memory == nullptr, "FT_Init_FreeType: cannot allocate memory manager", false);
    s_Memory->user = nullptr;
    s_Memory->alloc = FreeTypeAllocate;
    s_Memory->free = FreeTypeFree;
    s_Memory->realloc = FreeTypeReallocate;
    // FT_New_Library accepts a custom allocator but registers no modules. Without the default
    // modules added below, the library could neither open font files nor render outlines.
    if (FT_New_Library(s_Memory, &s_Library) != 0)
    {
        // Clearing both globals leaves the same state as before the start, which later calls
        // recognise by the null library.
        FreeWithLabel(s_Memory, kMemFont);
        s_Memory = nullptr;
        s_Library = nullptr;
        return false;
    }
    FT_Add_Default_Modules(s_Library);
    return true;
}

void InitializeFreeTypeForFonts()
{
    if (!InitFreeTypeWithEngineMemory())
        ErrorString("Could not initialize FreeType");
}

void CleanupFreeTypeForFonts()
{
    // The order matters: the bitmap's buffer is released through the library, and the library
    // releases its own blocks through s_Memory, so they go in that sequence.
    if (s_ConversionBitmap != nullptr)
    {
        FT_Bitmap_Done(s_Library, s_ConversionBitmap);
        delete s_ConversionBitmap;
        s_ConversionBitmap = nullptr;
    }
    if (s_Library != nullptr)
        FT_Done_Library(s_Library);
    s_Library = nullptr;
    if (s_Memory != nullptr)
        FreeWithLabel(s_Memory, kMemFont);
    s_Memory = nullptr;
    delete s_OSFontFileCache;
    s_OSFontFileCache = nullptr;
    delete s_ScannedFontFiles;
    s_ScannedFontFiles = nullptr;
    delete s_DefaultFallbackFontNames;
    s_DefaultFallbackFontNames = nullptr;
}

FT_Library GetFontEngineLibrary()
{
    return s_Library;
}

void Font::InitializeClass()
{
    InitializeFreeTypeForFonts();
}

void Font::CleanupClass()
{
    CleanupFreeTypeForFonts();
}

const Font::FontNames& GetDefaultFallbackFontNames()
{
    if (s_DefaultFallbackFontNames == nullptr)
    {
        // The list is in search order: fixed families first, then the platform's, with
        // "LastResort" at the end.
        s_DefaultFallbackFontNames = new Font::FontNames{
            "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
            "Gulim", "MS Gothic"};
        for (const std::string& name : GetPlatformFallbackFontNames())
            s_DefaultFallbackFontNames->emplace_back(name.c_str());
        s_DefaultFallbackFontNames->emplace_back("LastResort");
    }
    return *s_DefaultFallbackFontNames;
}

void Font::CloseFaces()
{
    // Ending the library closed every face it had.
    if (s_Library != nullptr)
        for (auto& [key, face] : m_FaceCache)
            if (face != nullptr)
                FT_Done_Face(face);
    m_FaceCache.clear();
}

void Font::LoadFaces()
{
    // Loads only into an empty cache, so faces that are already open are kept. FreeType reads
    // m_FontData in place, and the buffer must not change until CloseFaces has run.
    if (!m_FontData.empty() && m_FaceCache.empty())
    {
        const FT_Byte* data = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        const FT_Long size = FT_Long(m_FontData.size());
        FT_Face face = nullptr;
        if (s_Library == nullptr || FT_New_Memory_Face(s_Library, data, size, 0, &face) != 0)
            ErrorString("Failed to load font from memory");
        else
        {
            const EngineString family =
                face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // FindFaceForCharacter tries names in order, so the embedded family has to come first
            // to win over installed ones.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int style = StyleBits(face);
            m_FaceCache[{family, style}] = face;
            // An embedded bold or italic face is also filed as style 0, because GetFontMetrics
            // asks only for that style and FindFaceWithCharacter falls back to it. It is opened a
            // second time instead of sharing the handle, since CloseFaces releases each entry
            // once.
            FT_Face regular = nullptr;
            if (style != 0 && FT_New_Memory_Face(s_Library, data, size, 0, &regular) == 0)
                m_FaceCache[{family, 0}] = regular;
        }
    }
    // An ascent that is already set is kept along with its line spacing. Otherwise the font's own
    // names are tried before the default families.
    if (m_Ascent == 0 && !GetFontMetrics(*this, m_FontNames, m_FontSize, m_Ascent, m_LineSpacing))
        GetFontMetrics(*this, GetDefaultFallbackFontNames(), m_FontSize, m_Ascent, m_LineSpacing);
}

bool GetFontMetrics(Font& font, const Font::FontNames& names, int pixelSize, float& ascent,
                    float& lineSpacing)
{
    for (const EngineString& name : names)
    {
        FT_Face face = font.FindFace({name, 0});
        if (face == nullptr)
            continue;
        // The first name that yields a face decides: if it cannot be sized, the search ends
        // without trying the next name.
        if (FT_Set_Pixel_Sizes(face, FT_UInt(pixelSize), FT_UInt(pixelSize)) != 0 ||
            face->units_per_EM == 0)
            return false;
        // Converts font units to pixels: at 16 pixels with 2048 units per EM, an ascender of 1536
        // becomes 1536 * 16 / 2048 = 12.
        const float scale = float(face->size->metrics.y_ppem) / float(face->units_per_EM);
        ascent = float(face->ascender) * scale;
        lineSpacing = float(face->height) * scale;
        return true;
    }
    return false;
}

FT_Face Font::FindFace(const FontFaceKey& key)
{
    auto own = m_FaceCache.find(key);
    // A cached null is returned too, so a system file that failed to open is not tried again.
    if (own != m_FaceCache.end())
        return own->second;
    for (const PPtr<Font>& fallbackPPtr : m_FallbackFonts)
    {
        Font* fallback = fallbackPPtr;
        if (fallback == nullptr)
            continue;
        auto found = fallback->m_FaceCache.find(key);
        // The face still belongs to the fallback font. It is not added to this font's cache,
        // because CloseFaces would then release it twice.
        if (found != fallback->m_FaceCache.end())
            return found->second;
    }
    return LoadSystemFontFace(key);
}

FT_Face Font::LoadSystemFontFace(const FontFaceKey& key)
{
    if (s_Library == nullptr)
        return nullptr;
    OSFontFileCache& cache = GetOSFontFileCache();
    auto entry = cache.find(key);
    if (entry == cache.end())
    {
        const EngineString path =
            PlatformFontFilePath(key.name.c_str(), (key.style & kStyleBold) != 0,
                                 (key.style & kStyleItalic) != 0)
                .c_str();
        // The insertion succeeds only for a path not seen before, so a file that serves several
        // keys is scanned once.
        if (!path.empty() && GetScannedFontFiles().insert(path).second)
        {
            ScanFontFile(path);
            // The scan files faces under the names found in the file. If the platform offered a
            // substitute of another family, the requested key is still absent.
            entry = cache.find(key);
        }
        // Remembers the miss as an empty path, so the platform is not asked again for this key.
        if (entry == cache.end())
            entry = cache.emplace(key, FontFile()).first;
    }
    if (entry->second.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(s_Library, entry->second.path.c_str(), entry->second.faceIndex, &face) != 0)
        face = nullptr;
    m_FaceCache[key] = face;
    return face;
}

FT_Face Font::FindFaceWithCharacter(const FontFaceKey& key, uint16_t character)
{
    FT_Face face = FindFace(key);
    // Glyph index 0 is FreeType's answer for a character the face does not contain.
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    if (key.style == 0)
        return nullptr;
    // The regular face is good enough when the styled one lacks the character: RenderGlyph adds
    // the missing weight or slant itself.
    face = FindFace({key.name, 0});
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    return nullptr;
}

FT_Face Font::FindFaceForCharacter(int style, uint16_t character)
{
    static constexpr const char* kStyleWords[] = {" Bold", " Italic"};
    for (const EngineString& name : m_FontNames)
    {
        if (FT_Face face = FindFaceWithCharacter({name, style}, character))
            return face;
        // Moves style words from the name into the style bits: "Foo Bold Italic" with style 0
        // becomes "Foo" with style 3. This finds families that are installed under their plain
        // name.
        FontFaceKey stripped{name, style};
        for (int bit = 0; bit < 2; ++bit)
        {
            const size_t at = stripped.name.find(kStyleWords[bit]);
            if (at == EngineString::npos)
                continue;
            stripped.name.erase(at, std::strlen(kStyleWords[bit]));
            stripped.style |= 1 << bit;
        }
        if (FT_Face face = FindFaceWithCharacter(stripped, character))
            return face;
    }
    for (const EngineString& name : GetDefaultFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter({name, style}, character))
            return face;
    return nullptr;
}

const uint8_t* Font::RenderGlyph(uint16_t character, int size, int style, RenderedGlyph& glyph)
{
    if (size == 0)
        size = m_FontSize;
    FT_Face face = FindFaceForCharacter(style, character);
    if (face == nullptr)
    {
        // The last choice is the built-in font's own search, skipped when this font is the
        // built-in one, as it would only repeat the search above.
        BuiltinResourceManager& resources = GetBuiltinResourceManager();
        if (resources.FindInstanceID(ClassID(Font), "Arial.ttf") != 0)
            if (Font* builtin =
                    static_cast<Font*>(resources.GetResource(ClassID(Font), "Arial.ttf")))
                if (builtin != this)
                    face = builtin->FindFaceForCharacter(style, character);
    }
    if (face == nullptr)
        return nullptr;

    // Only a style the chosen face lacks is imitated; a face that is already bold is not widened
    // again.
    const bool bold = (style & kStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    const bool italic =
        (style & kStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    FT_Matrix matrix;
    matrix.xx = bold ? 0x14000 : 0x10000;  // 1.25
    matrix.xy = italic ? 0x4000 : 0;       // 0.25
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // Set for each glyph, even when it is the identity, because a cached face keeps the transform
    // of the previous call.
    FT_Set_Transform(face, &matrix, nullptr);
    if (size <= 0)
        return nullptr;
    // Sizes are whole pixels: a face already at this size keeps its scaling.
    const FT_Size_Metrics& metrics = face->size->metrics;
    // At 72 dpi a point equals a pixel, and sizes are passed in 1/64 units: 16 becomes 1024. The
    // width of 0 means the same as the height.
    if ((metrics.x_ppem != size || metrics.y_ppem != size) &&
        FT_Set_Char_Size(face, 0, FT_F26Dot6(float(size) * 64.0f), 72, 72) != 0)
        return nullptr;

    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
        return nullptr;
    const bool monochrome = m_FontRenderingMode == 2;
    if (FT_Load_Glyph(face, index, GetRenderModeLoadFlags(m_FontRenderingMode)) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // Sizes come from outside text: a glyph no texture could hold is never
    // rendered (its bitmap alone could exhaust memory).
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // Outline boxes are also in 1/64 pixel, so a limit of 4096 pixels is 262144. The check has
        // to come before FT_Render_Glyph, which allocates the bitmap.
        const int64_t limit = int64_t(MaxGlyphExtent()) * 64;
        if (int64_t(box.xMax) - box.xMin > limit || int64_t(box.yMax) - box.yMin > limit)
            return nullptr;
    }
    // A bitmap embedded in the font is already rendered and skips this step.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (s_ConversionBitmap == nullptr)
        {
            s_ConversionBitmap = new FT_Bitmap;
            FT_Bitmap_Init(s_ConversionBitmap);
        }
        // Unpacks to one byte a pixel, with rows padded to a multiple of 4 bytes, so the pitch can
        // exceed the width.
        if (FT_Bitmap_Convert(s_Library, bitmap, s_ConversionBitmap, 4) != 0)
            return nullptr;
        bitmap = s_ConversionBitmap;
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            // Converted pixels hold gray levels, not coverage. A mono glyph has 2 levels, so the
            // factor is 255 and its set pixels go from 1 to 255.
            const float factor = 255.0f / float(bitmap->num_grays - 1);
            // FreeType's pitch is negative for bitmaps stored bottom row first, so its magnitude
            // gives the buffer size.
            const size_t bytes = size_t(std::abs(bitmap->pitch)) * bitmap->rows;
            for (size_t i = 0; i < bytes; ++i)
                bitmap->buffer[i] = uint8_t(std::min(255.0f, float(bitmap->buffer[i]) * factor));
        }
    }
    glyph.width = int(bitmap->width);
    glyph.rows = int(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    // The top edge is measured from the ascent and the height is negative. With bitmap_top 12,
    // m_Ascent 15 and 10 rows, y is -3 and the glyph reaches down to -13.
    glyph.vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent,
                       float(bitmap->width), -float(bitmap->rows));
    // Rounds the 1/64-pixel advance to whole pixels: 544 is 8.5 and becomes 9.
    glyph.advance = std::floor(float(slot->advance.x) / 64.0f + 0.5f);
    // A space ends up here with no pixels but a valid advance, which is why the measures are
    // filled in first.
    return glyph.width * glyph.rows != 0 ? bitmap->buffer : nullptr;
}
}  // namespace TextRenderingPrivate
