// Faces and glyphs of dynamic fonts: FreeType renders, the face chosen for a
// character, the installed fonts, and font data that cannot be trusted.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "Platform/Host/HostFonts.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontEngine.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::RenderedGlyph;

namespace
{
// One glyph in a form that can be compared: rows packed without padding, the bitmap's offsets from
// the pen position, and the advance rounded to whole pixels.
struct Rendered
{
    std::vector<uint8_t> bytes;
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
};

// FreeType's own render of one character, the way a caller would write it.
Rendered RenderDirectly(const std::vector<char>& data, uint16_t character, int size,
                        FT_Int32 loadFlags = FT_LOAD_NO_HINTING)
{
    // Each call has a library of its own, so this reference render shares no FreeType state with
    // the font engine under test.
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so data has to outlive the face.
    EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                 FT_Long(data.size()), 0, &face),
              0);
    // Sizes are in 1/64 point and a width of 0 means the same as the height. At 72 dpi a point is
    // a pixel, so size 32 is passed as 2048 and gives 32 pixels.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    EXPECT_EQ(FT_Load_Char(face, character, loadFlags | FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Rendered result;
    result.width = int(bitmap.width);
    result.rows = int(bitmap.rows);
    // A row occupies pitch bytes, of which the first width are pixels. Copying just those keeps
    // padding out of the comparison. This counts one byte per pixel, as the antialiased modes
    // produce.
    for (unsigned row = 0; row < bitmap.rows; ++row)
        result.bytes.insert(result.bytes.end(), bitmap.buffer + row * bitmap.pitch,
                            bitmap.buffer + row * bitmap.pitch + bitmap.width);
    result.left = face->glyph->bitmap_left;
    result.top = face->glyph->bitmap_top;
    // The advance is in 1/64 pixel and is rounded to the nearest whole one: 1300 / 64 is 20.31,
    // and the floor of 20.81 is 20.
    result.advance = std::floor(float(face->glyph->advance.x) / 64.0f + 0.5f);
    // The glyph slot belongs to the face, so the bitmap and metrics must be copied out before
    // this. The face goes before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}

// Packs the engine's bitmap the same way as RenderDirectly, so that the two byte vectors can be
// compared even when their pitches differ.
std::vector<uint8_t> Rows(const uint8_t* bitmap, const RenderedGlyph& glyph)
{
    std::vector<uint8_t> bytes;
    for (int row = 0; row < glyph.rows; ++row)
        bytes.insert(bytes.end(), bitmap + row * glyph.pitch,
                     bitmap + row * glyph.pitch + glyph.width);
    return bytes;
}

// Builds dynamic fonts from raw file bytes or from family names and keeps them until the test
// ends. The font files are read anew for each test.
struct FontFaceTest : ::testing::Test
{
    // Empty data makes the font depend on its names, and empty names make it depend on its data.
    // The fields are filled before LoadFaces, which works from them.
    Font& NewDynamicFont(std::vector<char> data, Font::FontNames names, int size = 32)
    {
        Font* font = NewObjectOfClass<Font>();
        font->Reset();
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontData.assign(data.begin(), data.end());
        font->m_FontNames = std::move(names);
        font->m_FontSize = size;
        font->LoadFaces();
        fonts.push_back(font);
        return *font;
    }
    ~FontFaceTest() override
    {
        // A test that deletes a font by other means has to take it out of the list first, or it
        // would be destroyed twice.
        for (Font* font : fonts)
            DestroySingleObject(font);
    }
    std::vector<Font*> fonts;
    const std::vector<char> sans = DejaVuFontBytes("DejaVuSans.ttf");
    const std::vector<char> sansBold = DejaVuFontBytes("DejaVuSans-Bold.ttf");
};
}  // namespace

TEST_F(FontFaceTest, AGlyphIsFreeTypesOwnRender)
{
    Font& font = NewDynamicFont(sans, {});
    // No name was passed in, so the family name found here was taken from the font data by
    // LoadFaces.
    ASSERT_FALSE(font.m_FontNames.empty());
    EXPECT_EQ(font.m_FontNames.front(), "DejaVu Sans");
    EXPECT_GT(font.m_Ascent, 0);
    const Rendered direct = RenderDirectly(sans, 'g', 32);
    RenderedGlyph glyph;
    const uint8_t* bitmap = font.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(glyph.width, direct.width);
    EXPECT_EQ(glyph.rows, direct.rows);
    EXPECT_EQ(Rows(bitmap, glyph), direct.bytes);
    // The quad hangs from the ascent and its height is negative. A bitmap top of 18 under an
    // ascent of 30 puts the upper edge at -12, and the rows extend down from there.
    EXPECT_EQ(glyph.vert, Rectf(float(direct.left), float(direct.top) - font.m_Ascent,
                                float(direct.width), -float(direct.rows)));
    EXPECT_EQ(glyph.advance, direct.advance);
    // Size 0 is the font's own.
    RenderedGlyph own;
    ASSERT_NE(font.RenderGlyph('g', 0, 0, own), nullptr);
    EXPECT_EQ(own.width, direct.width);
}

// Style 1 asks for bold. The first half needs a wider glyph than the regular one; the second makes
// sure that a face which is bold already is not thickened again.
TEST_F(FontFaceTest, BoldWidensARegularFaceButNotABoldOne)
{
    Font& font = NewDynamicFont(sans, {});
    RenderedGlyph regular, bold;
    ASSERT_NE(font.RenderGlyph('o', 32, 0, regular), nullptr);
    ASSERT_NE(font.RenderGlyph('o', 32, 1, bold), nullptr);
    EXPECT_GT(bold.width, regular.width);

    // No data: the name resolves through the installed DejaVu Sans Bold.
    Font& named = NewDynamicFont({}, {"DejaVu Sans Bold"});
    RenderedGlyph installed;
    const uint8_t* bitmap = named.RenderGlyph('o', 32, 0, installed);
    ASSERT_NE(bitmap, nullptr);
    const Rendered direct = RenderDirectly(sansBold, 'o', 32);
    EXPECT_EQ(installed.width, direct.width);
    EXPECT_EQ(Rows(bitmap, installed), direct.bytes);
    RenderedGlyph boldAsked;
    ASSERT_NE(named.RenderGlyph('o', 32, 1, boldAsked), nullptr);
    // The width equals FreeType's plain render of the bold file, so asking for bold added nothing
    // to it.
    EXPECT_EQ(boldAsked.width, direct.width);
}

// A shear moves each row sideways by an amount that depends on its height. The upright stem of "l"
// therefore gets a wider box while its number of rows stays the same.
TEST_F(FontFaceTest, ItalicShearsTheRegularFace)
{
    Font& font = NewDynamicFont(sans, {});
    RenderedGlyph upright, italic;
    ASSERT_NE(font.RenderGlyph('l', 32, 0, upright), nullptr);
    ASSERT_NE(font.RenderGlyph('l', 32, 2, italic), nullptr);
    EXPECT_GT(italic.width, upright.width);
    EXPECT_EQ(italic.rows, upright.rows);
}

TEST_F(FontFaceTest, RenderingModesSetHinting)
{
    Font& font = NewDynamicFont(sans, {});
    font.m_FontRenderingMode = 2;
    RenderedGlyph glyph;
    const uint8_t* bitmap = font.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    std::set<uint8_t> values;
    for (uint8_t value : Rows(bitmap, glyph))
        values.insert(value);
    // Mode 2 renders without antialiasing: a pixel is either empty or full, with no grey between.
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));

    font.m_FontRenderingMode = 1;
    bitmap = font.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    // Mode 1 leaves FreeType's default hinting on, unlike the other renders here, which are
    // compared with FT_LOAD_NO_HINTING.
    EXPECT_EQ(Rows(bitmap, glyph), RenderDirectly(sans, 'g', 32, FT_LOAD_DEFAULT).bytes);

    font.m_FontRenderingMode = 7;
    // An unknown mode is reported and then rendered unhinted, so the caller still gets a glyph.
    // The expectation is set before the call that logs.
    TestLog::ExpectError("Unknown font rendering mode.");
    bitmap = font.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Rows(bitmap, glyph), RenderDirectly(sans, 'g', 32).bytes);
}

// A null bitmap alone does not mean that the character is absent. For a space the glyph is still
// filled in, and text layout needs its advance.
TEST_F(FontFaceTest, ASpaceHasNoBitmapButAnAdvance)
{
    Font& font = NewDynamicFont(sans, {});
    RenderedGlyph glyph;
    EXPECT_EQ(font.RenderGlyph(' ', 32, 0, glyph), nullptr);
    EXPECT_EQ(glyph.width * glyph.rows, 0);
    EXPECT_GT(glyph.advance, 0);
}

TEST_F(FontFaceTest, InstalledFontsAreFoundOnlyUnderTheirOwnFamily)
{
    EXPECT_EQ(std::filesystem::path(PlatformFontFilePath("DejaVu Sans", false, false)).filename(),
              "DejaVuSans.ttf");
    EXPECT_EQ(std::filesystem::path(PlatformFontFilePath("DejaVu Sans", true, false)).filename(),
              "DejaVuSans-Bold.ttf");
    // Fontconfig normally answers an unknown family with its nearest match. The empty path shows
    // that such a substitute is refused, which lets the caller go on to its next name.
    EXPECT_EQ(PlatformFontFilePath("Arial", false, false), "");
    EXPECT_EQ(PlatformFontFilePath("", false, false), "");
}

// Several faces can claim the same family and style. The first one recorded stays unless a later
// one carries the plain name of that style.
TEST_F(FontFaceTest, ACanonicalStyleNameReplacesAnEarlierFaceOfTheSameStyle)
{
    using TextRenderingPrivate::FindInstalledFontFile;
    using TextRenderingPrivate::RecordFontFileFace;
    const struct
    {
        const char* family;
        const char* secondStyleName;
        int expectedFace;
    } cases[] = {
        {"Record A", "Regular", 1},
        {"Record B", "Medium", 0},
    };
    for (const auto& c : cases)
    {
        // Each case has its own family, so a record left by one case cannot decide another.
        // "Regular" displaces "Book" and gives face 1, while "Medium" does not and leaves face 0.
        RecordFontFileFace({c.family, 0}, "/fonts/a.ttc", 0, "Book");
        RecordFontFileFace({c.family, 0}, "/fonts/a.ttc", 1, c.secondStyleName);
        EngineString path;
        int face = -1;
        ASSERT_TRUE(FindInstalledFontFile({c.family, 0}, path, face));
        EXPECT_EQ(face, c.expectedFace) << c.family;
    }
    // Style 3 is bold and italic together (1 + 2), for which "Bold Italic" is the plain name that
    // wins over "Oblique".
    RecordFontFileFace({"Record C", 3}, "/fonts/c.ttf", 0, "Oblique");
    RecordFontFileFace({"Record C", 3}, "/fonts/c2.ttf", 0, "Bold Italic");
    EngineString path;
    int face = -1;
    ASSERT_TRUE(FindInstalledFontFile({"Record C", 3}, path, face));
    EXPECT_EQ(path, "/fonts/c2.ttf");
}

TEST_F(FontFaceTest, ACharacterNoFaceHasRendersNothing)
{
    Font& font = NewDynamicFont(sans, {});
    RenderedGlyph glyph;
    // A marker value: finding 77 afterwards proves that a failed render leaves the caller's glyph
    // untouched.
    glyph.advance = 77;
    EXPECT_EQ(font.RenderGlyph(0x4E2D, 32, 0, glyph), nullptr);
    EXPECT_EQ(glyph.advance, 77);
    // The answer for a family the device lacks is kept and never asked again.
    EngineString path;
    int face = -1;
    // The lookup succeeds with an empty path. True means that the answer is known, and the empty
    // path means that there is no file.
    ASSERT_TRUE(TextRenderingPrivate::FindInstalledFontFile({"Arial", 0}, path, face));
    EXPECT_EQ(path, "");
}

// Covers data that starts like a font but ends after 100 bytes and data that is no font at all.
// Both must leave the font usable through its names.
TEST_F(FontFaceTest, FontDataFreeTypeCannotOpenLeavesTheNames)
{
    const std::vector<char> truncated(sans.begin(), sans.begin() + 100);
    const std::vector<char> garbage(4096, 'x');
    for (const std::vector<char>* data : {&truncated, &garbage})
    {
        TestLog::ExpectError("Failed to load font from memory");
        Font& font = NewDynamicFont(*data, {"DejaVu Sans"});
        // Data that could not be opened contributes no family name, so the list stays as it was
        // given.
        EXPECT_EQ(font.m_FontNames, Font::FontNames{"DejaVu Sans"});
        RenderedGlyph glyph;
        const uint8_t* bitmap = font.RenderGlyph('g', 32, 0, glyph);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(Rows(bitmap, glyph), RenderDirectly(sans, 'g', 32).bytes);
    }
}

TEST_F(FontFaceTest, AnInstalledFileThatCannotBeOpenedGivesNoFace)
{
    const std::string broken = TestFontDirectory() + "/broken.ttf";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the font tries to open it.
    std::ofstream(broken) << "not a font";
    // Recording the paths directly bypasses fontconfig, which would not list a file that is not a
    // font. "Broken" exists but cannot be parsed, and "Gone" does not exist.
    TextRenderingPrivate::RecordFontFileFace({"Broken", 0}, broken.c_str(), 0, "Regular");
    TextRenderingPrivate::RecordFontFileFace(
        {"Gone", 0}, (TestFontDirectory() + "/gone.ttf").c_str(), 0, "Regular");
    Font& font = NewDynamicFont({}, {"Broken", "Gone"});
    EXPECT_EQ(font.FindFace({"Broken", 0}), nullptr);
    EXPECT_EQ(font.FindFace({"Gone", 0}), nullptr);
    RenderedGlyph glyph;
    EXPECT_EQ(font.RenderGlyph('g', 32, 0, glyph), nullptr);
    // The folder is shared by the tests of this process, so the file must not stay behind.
    std::filesystem::remove(broken);
}

TEST_F(FontFaceTest, AGlyphLargerThanAnyTextureIsNotRendered)
{
    Font& font = NewDynamicFont(sans, {});
    // Two sizes are too large and one is negative. Unlike 0, a negative size does not stand for
    // the font's own, and the glyph's width stays 0 in each case.
    const int sizes[] = {100000, 5000, -3};
    for (int size : sizes)
    {
        RenderedGlyph glyph;
        EXPECT_EQ(font.RenderGlyph('W', size, 0, glyph), nullptr) << size;
        EXPECT_EQ(glyph.width, 0) << size;
    }
}

TEST_F(FontFaceTest, AnEmbeddedBoldFaceServesTheRegularStyleToo)
{
    Font& font = NewDynamicFont(sansBold, {});
    EXPECT_NE(font.FindFace({"DejaVu Sans", 1}), nullptr);
    EXPECT_NE(font.FindFace({"DejaVu Sans", 0}), nullptr);
    // The one embedded face answers both styles, and the cache holds one entry for each of the two
    // keys.
    EXPECT_EQ(font.m_FaceCache.size(), 2u);
}

TEST_F(FontFaceTest, AFallbackFontLendsItsOpenedFaces)
{
    // DejaVu Serif is not installed for the tests: only the fallback font has it.
    const std::vector<char> serif = DejaVuFontBytes("DejaVuSerif.ttf");
    Font& font = NewDynamicFont({}, {"DejaVu Serif"});
    RenderedGlyph glyph;
    // Without a fallback the family cannot be found, which shows that the later success comes from
    // the fallback font and not from an installed file.
    EXPECT_EQ(font.RenderGlyph('g', 32, 0, glyph), nullptr);

    Font& other = NewDynamicFont({}, {"DejaVu Serif"});
    Font& fallback = NewDynamicFont(serif, {});
    other.m_FallbackFonts.push_back(PPtr<Font>(&fallback));
    // The same pointer comes back from both fonts: the face is borrowed, not opened a second time.
    EXPECT_EQ(other.FindFace({"DejaVu Serif", 0}), fallback.FindFace({"DejaVu Serif", 0}));
    const uint8_t* bitmap = other.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Rows(bitmap, glyph), RenderDirectly(serif, 'g', 32).bytes);
    // The cache must not hold a borrowed face, because then both fonts would close it when they
    // are destroyed.
    EXPECT_TRUE(other.m_FaceCache.find({"DejaVu Serif", 0}) == other.m_FaceCache.end())
        << "the face stays the fallback's";
}

// The chain ends at the built-in font. A font whose family does not exist still renders "g"
// through it, and a character that it lacks too gives null.
TEST_F(FontFaceTest, ACharacterNoFaceHasFallsToTheBuiltinFontThenToNothing)
{
    // The built-in resource file holding "Arial.ttf": a dynamic font over the
    // bytes of DejaVu Sans.
    TestPersistentManager persistent;
    TestTempDirectory folder;
    GetPersistentManager().SetPathRemap("Library/tavix default resources", folder / "builtin");
    {
        Font* stored = NewObjectOfClass<Font>();
        stored->Reset();
        stored->m_ConvertCase = Font::kDynamicFont;
        stored->m_FontData.assign(sans.begin(), sans.end());
        stored->m_FontNames = {"Arial"};
        stored->m_FontSize = 16;
        SerializedFileContents contents{"Library/tavix default resources", {{10102, stored}}};
        ASSERT_TRUE(WriteSerializedFiles(&contents, 1, false));
        // The in-memory font is gone before the lookup, so the glyph below has to come from the
        // stored file.
        DestroySingleObject(stored);
    }
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    builtin.InitializeResources();

    // No face of the font's names nor of the default fallbacks has it.
    Font& font = NewDynamicFont({}, {"No Such Family"});
    RenderedGlyph glyph;
    const uint8_t* bitmap = font.RenderGlyph('g', 32, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Rows(bitmap, glyph), RenderDirectly(sans, 'g', 32).bytes);
    RenderedGlyph none;
    // 0xFFFF is a Unicode noncharacter, so the whole chain is searched without a result.
    EXPECT_EQ(font.RenderGlyph(0xFFFF, 32, 0, none), nullptr);
    EXPECT_EQ(none.width, 0);
    // The built-in font was loaded through the test's persistent manager and folder, so it is
    // unloaded while both still exist.
    builtin.UnloadAllResources();
}

namespace
{
// Where each face was closed, recorded by its finalizer.
std::mutex s_ClosedLock;
std::vector<std::thread::id> s_ClosedOn;
// The observer lambda captures nothing and reaches the gate through this pointer.
std::shared_future<void>* s_DeleteGate = nullptr;

// FreeType calls a face's finalizer on the thread that closes the face, so the thread id recorded
// here is the one the test needs. The lock is there because that may be the delete thread.
void RecordFaceClosed(void*)
{
    std::lock_guard<std::mutex> lock(s_ClosedLock);
    s_ClosedOn.push_back(std::this_thread::get_id());
}
}  // namespace

// FreeType's calls on one library must not overlap: a font freed by the delete
// thread has closed its faces on the main thread, before that thread runs.
TEST_F(FontFaceTest, AFontFreedOnTheDeleteThreadClosesItsFacesOnTheMainThread)
{
    Font& font = NewDynamicFont(sans, {"DejaVu Sans", "DejaVu Sans Bold"});
    RenderedGlyph glyph;
    ASSERT_NE(font.RenderGlyph('o', 32, 1, glyph), nullptr);  // opens the installed bold face
    ASSERT_GE(font.m_FaceCache.size(), 2u);
    size_t faces = 0;
    // A null entry in the cache has no face to close and is not counted.
    for (auto& [key, face] : font.m_FaceCache)
        if (face != nullptr)
        {
            face->generic.finalizer = &RecordFaceClosed;
            ++faces;
        }
    // The font is about to be deleted by its id, so the fixture's destructor must not destroy it
    // as well.
    fonts.clear();

    s_ClosedOn.clear();
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    s_DeleteGate = &gate;
    // Holds the delete thread at the gate, so that the check below sees what happened before that
    // thread did its work.
    SetDeleteBatchObserver([](int) { s_DeleteGate->wait(); });
    StartBatchDeleteThread();
    const int id = font.GetInstanceID();
    DeleteObjectsByID(&id, 1);
    {
        std::lock_guard<std::mutex> lock(s_ClosedLock);
        EXPECT_EQ(s_ClosedOn.size(), faces);
        for (std::thread::id thread : s_ClosedOn)
            EXPECT_EQ(thread, std::this_thread::get_id());
    }
    // The gate opens before the stop, because the delete thread may still be waiting at it.
    open.set_value();
    StopBatchDeleteThread();
    SetDeleteBatchObserver(nullptr);
    // The gate is a local of this test, so the pointer is cleared once the observer that used it
    // is gone.
    s_DeleteGate = nullptr;
    // The count is unchanged after the delete thread has run, so no face was closed a second time.
    EXPECT_EQ(s_ClosedOn.size(), faces);
}
