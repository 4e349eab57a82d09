// The glyph texture of dynamic fonts: packing, rotation, cells, growing and
// rebuilding, seen through the pixels the device receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using namespace TextRenderingPrivate;

namespace
{
// Keeps level 0 of every 8-bit texture as the uploads leave it.
class MirrorDevice : public NullGfxDevice
{
public:
    // Texels lie row by row with no gap, so texel (x, y) is at index y * width + x.
    struct Image
    {
        int width = 0, height = 0;
        std::vector<uint8_t> texels;
    };

    // A full upload replaces the recorded size as well as the texels, so a texture that is given
    // new dimensions leaves nothing of its earlier contents behind.
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, int, int width, int height,
                         int, int, uint32_t, int) override
    {
        Image& image = images[texture];
        image.width = width;
        image.height = height;
        // The filler 0xEE marks texels that were never supplied. A test that expects a blank
        // texture therefore passes only when zeros were really uploaded, not when the texture was
        // merely allocated with null data.
        image.texels.assign(size_t(width) * size_t(height), 0xEE);
        if (data != nullptr)
            image.texels.assign(data, data + size_t(width) * size_t(height));
    }

    // The source holds only the region, region.width bytes per row, while the destination rows are
    // image.width apart, so each row is copied on its own.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                const RectInt& region, int format, int) override
    {
        // A failed ASSERT returns from this function, so an upload that would not fit the mirrored
        // image is reported instead of written past the end of the vector, and it is not counted.
        ASSERT_EQ(mipLevel, 0);
        ASSERT_EQ(format, 1);
        Image& image = images[texture];
        ASSERT_LE(region.x + region.width, image.width);
        ASSERT_LE(region.y + region.height, image.height);
        for (int row = 0; row < region.height; ++row)
            std::copy_n(data + size_t(row) * size_t(region.width), region.width,
                        image.texels.begin() + (region.y + row) * image.width + region.x);
        ++subUploads;
    }

    // Entries of a std::map stay in place when others are added, so a reference to an image
    // remains valid and shows later uploads to the same texture.
    std::map<TextureID, Image> images;
    int subUploads = 0;
};

// A rectangle of texels, row by row.
std::vector<uint8_t> Texels(const MirrorDevice::Image& image, int x, int y, int width, int height)
{
    // The rectangle must lie inside the image, as nothing here checks it. The result has width *
    // height bytes and can be compared directly with the bytes of a Bitmap.
    std::vector<uint8_t> texels;
    for (int row = y; row < y + height; ++row)
        texels.insert(texels.end(), image.texels.begin() + row * image.width + x,
                      image.texels.begin() + row * image.width + x + width);
    return texels;
}

// A glyph as RenderGlyph gives it, rows tight.
struct Bitmap
{
    int width = 0, rows = 0;
    std::vector<uint8_t> bytes;
    float advance = 0;
};

// A text mesh of a bitmap font whose emptied mesh shows whether the text
// meshes were rebuilt since the last look.
class RebuildProbe
{
public:
    RebuildProbe() : m_Font(NewLayoutTestFont())
    {
        const char* components[] = {"Transform", "TextMesh"};
        m_GameObject = &CreateGameObjectWithHideFlags("Probe", true, 0, components, 2);
        m_TextMesh =
            static_cast<TextMesh*>(m_GameObject->QueryComponentExactClass(ClassID(TextMesh)));
        m_TextMesh->SetFont(m_Font);
        m_TextMesh->SetText("a");
        // Asking once empties the mesh, so whatever the setup above built is not mistaken for a
        // later rebuild.
        Rebuilt();
    }
    ~RebuildProbe()
    {
        // The text mesh uses the font, so its game object goes first.
        DestroyObjectImmediate(m_GameObject);
        DestroySingleObject(m_Font);
    }
    // The question has a side effect: it clears the mesh after counting its vertices. A second
    // call without a rebuild in between returns false, and tests also call it just to discard what
    // happened so far.
    bool Rebuilt()
    {
        Mesh& mesh = m_TextMesh->GetMesh();
        const bool rebuilt = mesh.GetVertexCount() != 0;
        mesh.Clear(false);
        return rebuilt;
    }

private:
    Font* m_Font;
    GameObject* m_GameObject = nullptr;
    TextMesh* m_TextMesh = nullptr;
};

// The fixture swaps in the mirroring device and a fixed texture limit for the length of one test,
// then puts both back. Fonts and textures made by a test belong in the objects list, which the
// destructor empties of live objects.
struct FontTextureTest : ::testing::Test
{
    FontTextureTest()
    {
        // The members are already constructed here, so the probe made its objects under the
        // previous device. The mirror device becomes current only at the end of this body.
        m_Previous = GetGfxDevicePtr();
        m_SavedMaxSize = GetGraphicsCaps().maxTextureSize;
        // A fixed limit keeps the growing and failing cases independent of what the previous
        // device reported.
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    ~FontTextureTest() override
    {
        // These objects are destroyed while the mirror device is still current, because their
        // textures were uploaded to it.
        for (Object* object : objects)
            DestroySingleObject(object);
        SetGfxDevice(m_Previous);
        GetGraphicsCaps().maxTextureSize = m_SavedMaxSize;
    }

    // A dynamic DejaVu Sans font of the size with its texture, loaded.
    Font& NewFont(int fontSize = 16, AwakeMode mode = kDidLoadFromDisk)
    {
        return NewDejaVuSansFont(objects, fontSize, mode);
    }

    // The result is the reference that the texture contents are compared with: the same
    // rasterizer, but without packing, padding or rotation.
    Bitmap Render(Font& font, uint16_t character, int size = 0, int style = 0)
    {
        RenderedGlyph glyph;
        const uint8_t* pixels = font.RenderGlyph(character, size, style, glyph);
        Bitmap bitmap{glyph.width, glyph.rows, {}, glyph.advance};
        // Rows of the rendered bitmap are pitch bytes apart, which can differ from the width, so
        // only the width is taken from each. Without pixels the bytes stay empty while the
        // measures and the advance are kept.
        for (int row = 0; pixels != nullptr && row < glyph.rows; ++row)
            bitmap.bytes.insert(bitmap.bytes.end(), pixels + row * glyph.pitch,
                                pixels + row * glyph.pitch + glyph.width);
        return bitmap;
    }

    const MirrorDevice::Image& TextureOf(Font& font)
    {
        return device.images[static_cast<Texture*>(font.m_Texture)->GetTextureID()];
    }

    // The start and length of each change count characters of the text, tags included. Size 0
    // stands for the font's own size.
    bool Cache(Font& font, const std::u16string& text, int size = 0, int style = 0,
               const std::vector<TextFormatChange>& changes = {})
    {
        return font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()),
                                     int(text.size()), size, style, changes.data(),
                                     int(changes.size()));
    }

    // Looks up a record the way the font stores it: the character relative to the start offset,
    // and the font's own size as 0. With a font of size 16, a request for 16 searches for size 0
    // and a request for 20 searches for 20.
    static CharacterInfo Record(Font& font, uint16_t character, int size = 0, int style = 0)
    {
        const int index = int(character) - font.m_AsciiStartOffset;
        for (const CharacterInfo& info : font.m_CharacterRects)
            if (info.index == index && info.size == (size == font.m_FontSize ? 0 : size) &&
                info.style == style)
                return info;
        // The failure is not fatal, so the caller goes on with a default record and its own checks
        // may fail as well.
        ADD_FAILURE() << "no record of " << character;
        return CharacterInfo();
    }

    // The texel position of a record's pixels (padding p).
    static void TexelPosition(const Font& font, const CharacterInfo& info, int& x, int& y)
    {
        // A record's uv starts at the far row and has a negative height. In a texture 256 high,
        // uv.y = 12/256 with height -12/256 gives h = 12 and y = 12 - 12 = 0. Adding 0.5 rounds to
        // the nearest texel, as the float product may fall just below the whole number. The font's
        // current texture size is used, so the record must belong to the current texture.
        const int h = int(-info.uv.height * float(font.m_TexHeight) + 0.5f);
        x = int(info.uv.x * float(font.m_TexWidth) + 0.5f);
        y = int(info.uv.y * float(font.m_TexHeight) + 0.5f) - h;
    }

    // Declared before the other members, so it is destroyed after them.
    MirrorDevice device;
    // Its own font is separate from the fonts under test, so a rebuild seen here means that text
    // meshes in general were rebuilt, not just those of one font.
    RebuildProbe meshes;
    std::vector<Object*> objects;
    GfxDevice* m_Previous = nullptr;
    int m_SavedMaxSize = 0;
};
}  // namespace

TEST(TextFormatStack, TagsPushAndClosingTagsPop)
{
    // The base is italic, which is 2, so bold on top of it reads 3 and the base alone reads 2
    // again.
    TextFormatStack stack(kStyleItalic, ColorRGBA32(1, 2, 3, 4), 12);
    // Every change carries the colour with red 9, whether or not its flags mention colour. Red
    // must therefore stay 1 until a change with kFormatColor is pushed.
    auto change = [](int flags, int size = 0, int material = 0)
    {
        TextFormatChange c;
        c.flags = flags;
        c.size = size;
        c.material = material;
        c.color = ColorRGBA32(9, 8, 7, 6);
        return c;
    };
    // Each step lists the change and the format expected on top afterwards. The third step passes
    // size 99 without kFormatSize, so the size stays 30. It sets colour and material in one push,
    // so the single closing colour tag takes both back, to red 1 and material 0.
    struct Step
    {
        TextFormatChange change;
        int style, size, material;
        uint8_t red;
    } steps[] = {
        {change(kFormatBold), 3, 12, 0, 1},
        {change(kFormatSize, 30), 3, 30, 0, 1},
        {change(kFormatColor | kFormatMaterial, 99, 5), 3, 30, 5, 9},
        {change(kFormatClosing | kFormatColor), 3, 30, 0, 1},
        {change(kFormatClosing | kFormatSize), 3, 12, 0, 1},
        {change(kFormatClosing | kFormatBold), 2, 12, 0, 1},
        // More closing tags than opened ones keep the base format.
        {change(kFormatClosing | kFormatBold), 2, 12, 0, 1},
    };
    for (const Step& step : steps)
    {
        stack.Push(step.change);
        EXPECT_EQ(stack.Top().style, step.style);
        EXPECT_EQ(stack.Top().size, step.size);
        EXPECT_EQ(stack.Top().material, step.material);
        EXPECT_EQ(stack.Top().color.r, step.red);
    }
    // Three pushes raised the depth from 1 to 4 and three closing tags brought it back. The fourth
    // closing tag must not remove the base.
    EXPECT_EQ(stack.Depth(), 1u);
}

TEST_F(FontTextureTest, ANewFontPacksItsFirstGlyphsFromTheCorner)
{
    Font& font = NewFont(16);
    EXPECT_EQ(font.m_TexWidth, 256);
    EXPECT_EQ(font.m_TexHeight, 256);
    EXPECT_EQ(font.m_CellSize, 128);
    const MirrorDevice::Image& image = TextureOf(font);
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);
    // The mirror fills unsupplied texels with 0xEE, so this also proves that the blank texture was
    // uploaded.
    EXPECT_EQ(image.texels, std::vector<uint8_t>(256 * 256, 0));

    ASSERT_TRUE(Cache(font, u"AB"));
    const Bitmap a = Render(font, 'A'), b = Render(font, 'B');
    // A glyph wider than tall would be stored rotated, and the plain comparison of its texels
    // below would not apply.
    ASSERT_LE(a.width, a.rows);
    const CharacterInfo ra = Record(font, 'A'), rb = Record(font, 'B');
    // The uv starts at the glyph's last row and runs back to row 0, hence the negative height.
    // Neither spacing nor padding is part of it here.
    EXPECT_EQ(ra.uv, Rectf(0, float(a.rows) / 256, float(a.width) / 256, -float(a.rows) / 256));
    EXPECT_FALSE(ra.flipped);
    EXPECT_EQ(ra.width, a.advance);
    EXPECT_EQ(Texels(image, 0, 0, a.width, a.rows), a.bytes);

    // The next corner in (x + y, x) order: right of 'A' or below it.
    const int right = a.width + 1, below = a.rows + 1;
    // The two candidates are (right, 0) and (0, below), so their coordinate sums are simply right
    // and below. After a glyph of 11 by 12 texels these are 12 and 13, and the next glyph goes to
    // (12, 0).
    const int bx = right <= below ? right : 0, by = right <= below ? 0 : below;
    int x = 0, y = 0;
    TexelPosition(font, rb, x, y);
    EXPECT_EQ(x, bx);
    EXPECT_EQ(y, by);
    EXPECT_EQ(Texels(image, bx, by, b.width, b.rows), b.bytes);
    // Found again without another upload.
    const int uploads = device.subUploads;
    ASSERT_TRUE(Cache(font, u"BA"));
    EXPECT_EQ(device.subUploads, uploads);
    EXPECT_EQ(font.m_CharacterRects.size(), 2u);
}

TEST_F(FontTextureTest, SpacingAndPaddingSurroundTheGlyph)
{
    Font& font = NewFont(16);
    font.m_CharacterSpacing = 1;
    font.m_CharacterPadding = 2;
    // A glyph of 10 by 12 texels.
    uint16_t character = 0;
    int size = 0;
    // The search tries sizes and printable characters until one has exactly the wanted measures.
    // Both loops stop at the first hit because they also test the character, and finding none ends
    // the test at the assertion below.
    for (int s = 10; s <= 24 && character == 0; ++s)
        for (uint16_t c = 33; c < 127 && character == 0; ++c)
        {
            const Bitmap bitmap = Render(font, c, s);
            if (bitmap.width == 10 && bitmap.rows == 12)
                character = c, size = s;
        }
    ASSERT_NE(character, 0);
    RenderedGlyph glyph;
    font.RenderGlyph(character, size, 0, glyph);
    // The second character is there only to show where the packer continues after the first.
    ASSERT_TRUE(Cache(font, std::u16string(1, char16_t(character)) + u"|", size));

    const CharacterInfo info = Record(font, character, size);
    // The uv includes the padding on both sides but not the spacing: 10 + 2 * 2 = 14 wide and 12 +
    // 2 * 2 = 16 high. The spacing of 1 is added only to the space that is reserved, which makes
    // that 15 by 17.
    EXPECT_EQ(info.uv, Rectf(0, 16.0f / 256, 14.0f / 256, -16.0f / 256));
    // The quad grows by the same 2 on each side so that the glyph keeps its scale. Its height runs
    // downwards, so y rises by 2 and the height drops by 4, which moves the lower edge by -2.
    EXPECT_EQ(info.vert, Rectf(glyph.vert.x - 2, glyph.vert.y + 2, 14, glyph.vert.height - 4));
    const Bitmap bitmap = Render(font, character, size);
    // The pixels start at (2, 2), behind the padding, and the row checked next is padding alone
    // and must be blank.
    EXPECT_EQ(Texels(TextureOf(font), 2, 2, 10, 12), bitmap.bytes);
    EXPECT_EQ(Texels(TextureOf(font), 0, 0, 14, 1), std::vector<uint8_t>(14, 0));
    // The placed rectangle is 15 by 17: the next glyph starts beside or below it.
    int x = 0, y = 0;
    TexelPosition(font, Record(font, '|', size), x, y);
    EXPECT_TRUE((x == 15 && y == 0) || (x == 0 && y == 17)) << x << ", " << y;
}

TEST_F(FontTextureTest, AGlyphWiderThanTallIsStoredRotated)
{
    Font& font = NewFont(32);
    ASSERT_TRUE(Cache(font, u"-"));
    const Bitmap dash = Render(font, '-');
    ASSERT_GT(dash.width, dash.rows);
    const CharacterInfo info = Record(font, '-');
    EXPECT_TRUE(info.flipped);
    // Stored w rows of h texels: source column i, row j at row w-1-i, column h-1-j.
    const int w = dash.width, h = dash.rows;
    EXPECT_EQ(info.uv, Rectf(0, float(w) / 256, float(h) / 256, -float(w) / 256));
    // For w = 3 and h = 2, source texel (0, 0) goes to row 2, column 1, which is index 5, and
    // source texel (2, 1) goes to index 0. The stored rows are h texels long, so h is the stride.
    std::vector<uint8_t> rotated(size_t(w * h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            rotated[size_t((w - 1 - i) * h + (h - 1 - j))] = dash.bytes[size_t(j * w + i)];
    EXPECT_EQ(Texels(TextureOf(font), 0, 0, h, w), rotated);
    // The quad stays as rendered.
    EXPECT_EQ(info.vert.width, float(w));
}

TEST_F(FontTextureTest, AFullCellMovesToTheNextCell)
{
    Font& font = NewFont(16);
    // Cells of 32 texels, 8 by 8 of them, numbered row by row: cell 7 ends the
    // first row, cell 8 starts the second.
    font.m_CellSize = 32;
    // Packing starts in the last cell of the first row, so that moving on also has to wrap to the
    // next row.
    font.m_CellIndex = 7;
    const std::u16string text = u"WMQOGH";
    ASSERT_TRUE(Cache(font, text, 20));
    // The six letters at size 20 do not fit into 32 by 32 texels, so packing must have left cell
    // 7.
    EXPECT_GT(font.m_CellIndex, 7);
    std::vector<std::pair<int, int>> positions;
    for (char16_t c : text)
    {
        int x = 0, y = 0;
        TexelPosition(font, Record(font, c, 20), x, y);
        positions.emplace_back(x, y);
    }
    // Cell 7 begins at x = 7 * 32 = 224 in row 0. Cell 8 begins at column 8 % 8 = 0 and row 8 / 8
    // = 1, which is texel (0, 32). Which letter lands there depends on the glyph sizes, so the
    // positions are searched for it.
    EXPECT_EQ(positions.front(), std::make_pair(224, 0));
    EXPECT_NE(std::find(positions.begin(), positions.end(), std::make_pair(0, 32)),
              positions.end());
}

// Distinct glyphs of 60 pixels, none narrow: a handful fill a 128-texel cell.
const std::u16string kWideLetters = u"ABCDEFGHKLMNOPQRSTUVWXYZabcdeghkmnopqsuvwxyz";

TEST_F(FontTextureTest, AFullTextureGrowsOnlyWhenMostGlyphsAreInUse)
{
    // How many of the letters one 256 by 256 texture holds.
    size_t capacity = 0;
    {
        Font& probe = NewFont(16);
        bool rebuilt = false;
        // Letters are cached one at a time until the text meshes are rebuilt, which shows that the
        // texture had no room for the last one.
        while (!rebuilt && capacity < kWideLetters.size())
        {
            ASSERT_TRUE(Cache(probe, kWideLetters.substr(capacity++, 1), 60));
            rebuilt = meshes.Rebuilt();
        }
        ASSERT_TRUE(rebuilt);
        // The count already includes the letter that did not fit. If the tenth letter caused the
        // rebuild, 10 becomes 9.
        --capacity;
        ASSERT_GE(capacity, 8u);
        // The second text below takes four letters from capacity - 1 on and so ends at capacity +
        // 3. A shorter alphabet would silently cut it.
        ASSERT_LE(capacity + 3, kWideLetters.size());
    }
    // Both cases overflow the texture with the same letters. With the earlier glyphs still in use
    // the height doubles, and with them stale a rebuild at the old size is enough.
    struct Case
    {
        bool earlierGlyphsStale;
        int width, height;
    } cases[] = {{false, 256, 512}, {true, 256, 256}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.earlierGlyphsStale);
        Font& font = NewFont(16);
        // Discards a rebuild left over from the capacity search or from the previous case.
        meshes.Rebuilt();
        // One letter fewer than the capacity fits without a rebuild, so the overflow comes from
        // the second text alone.
        ASSERT_TRUE(Cache(font, kWideLetters.substr(0, capacity - 1), 60));
        ASSERT_FALSE(meshes.Rebuilt());
        // A frame of -1 makes the glyphs look unused in the present frame, as if the first text
        // had been drawn long ago.
        if (c.earlierGlyphsStale)
            for (CharacterInfo& info : font.m_SortedGlyphTable)
                info.lastUsedFrame = -1;
        const std::u16string second = kWideLetters.substr(capacity - 1, 4);
        ASSERT_TRUE(Cache(font, second, 60));
        EXPECT_EQ(font.m_TexWidth, c.width);
        EXPECT_EQ(font.m_TexHeight, c.height);
        EXPECT_EQ(TextureOf(font).height, c.height);
        // A rebuild gives glyphs new places, so meshes with the old texture coordinates have to be
        // made again.
        EXPECT_TRUE(meshes.Rebuilt());
        // The text is in the rebuilt texture; the glyphs of earlier frames are not.
        for (char16_t character : second)
            EXPECT_TRUE(font.HasCharacterInTexture(character, 60, 0));
        // 'A' belongs to the first text only. It survives when the texture grows for glyphs in use
        // and is dropped when it was stale.
        EXPECT_EQ(font.HasCharacterInTexture('A', 60, 0), !c.earlierGlyphsStale);
    }
}

TEST_F(FontTextureTest, ATextureBeyondTheLimitFailsWithTheError)
{
    Font& font = NewFont(16);
    // This is twice the limit of 4096 set by the fixture. The reset fails, yet leaves both sides
    // at the limit, including the width, which was 256.
    font.m_TexHeight = 8192;
    TestLog::ExpectError(
        "Failed to generate dynamic font texture, because all the needed characters do not fit "
        "onto a single texture. Try using less text or a smaller font size.");
    EXPECT_FALSE(font.ResetCachedTexture());
    EXPECT_EQ(font.m_TexWidth, 4096);
    EXPECT_EQ(font.m_TexHeight, 4096);

    // A device limit of 256: the text cannot be held.
    Font& small = NewFont(16);
    // The limit is lowered only after the font has its 256 by 256 texture, so the creation
    // succeeds and growing is what fails. The fixture's destructor restores the saved limit.
    GetGraphicsCaps().maxTextureSize = 256;
    TestLog::ExpectError(
        "Failed to generate dynamic font texture, because all the needed characters do not fit "
        "onto a single texture. Try using less text or a smaller font size.");
    EXPECT_FALSE(Cache(small, kWideLetters, 90));
    EXPECT_EQ(small.m_TexHeight, 256);
    EXPECT_FALSE(small.HasCharacterInTexture('Z', 90, 0));
}

TEST_F(FontTextureTest, TagsAndControlCharactersNeverReachTheTexture)
{
    Font& font = NewFont(16);
    // "a<b>b</b>\n\tc<size=30>d</size>"
    const std::u16string text = u"a<b>b</b>\n\tc<size=30>d</size>";
    TextFormatChange bold, unbold, big, small;
    // The positions count from 0 in the text: <b> covers 1 to 3, </b> covers 5 to 8, <size=30>
    // covers 12 to 20 and </size> covers 22 to 28.
    bold.start = 1, bold.length = 3, bold.flags = kFormatBold;
    unbold.start = 5, unbold.length = 4, unbold.flags = kFormatClosing | kFormatBold;
    big.start = 12, big.length = 9, big.flags = kFormatSize, big.size = 30;
    small.start = 22, small.length = 7, small.flags = kFormatClosing | kFormatSize;
    ASSERT_TRUE(Cache(font, text, 0, 0, {bold, unbold, big, small}));

    std::vector<std::tuple<int, int, int>> records;
    for (const CharacterInfo& info : font.m_CharacterRects)
        records.emplace_back(info.index, info.size, info.style);
    const std::vector<std::tuple<int, int, int>> expected = {
        {'a', 0, 0}, {'b', 0, kStyleBold}, {'c', 0, 0}, {'d', 30, 0}};
    // Records are compared in the order of the text. Size 0 marks the font's own size, so only 'd'
    // carries 30, and the newline, the tab and the characters of the tags have no record.
    EXPECT_EQ(records, expected);
}

TEST_F(FontTextureTest, AGlyphNothingRendersIsRecordedEmpty)
{
    Font& font = NewFont(16);
    struct Case
    {
        uint16_t character;
        int size;
    } cases[] = {{0xFFFF, 0}, {'W', 100000}};  // no face has it; larger than any texture
    for (const Case& c : cases)
    {
        // Caching succeeds even though there is nothing to draw, because the empty record counts
        // as the answer for that character.
        ASSERT_TRUE(Cache(font, std::u16string(1, char16_t(c.character)), c.size));
        const CharacterInfo none = Record(font, c.character, c.size);
        EXPECT_EQ(none.width, 0) << c.size;
        EXPECT_EQ(none.vert, Rectf(0, 0, 0, 0)) << c.size;
        // Its rectangle is the spacing alone.
        EXPECT_EQ(none.uv.width, 0) << c.size;
    }
    // The oversized glyph did not make the texture grow.
    EXPECT_EQ(font.m_TexHeight, 256);
    // A space has no pixels but keeps its advance.
    ASSERT_TRUE(Cache(font, u" "));
    EXPECT_GT(Record(font, ' ').width, 0);
}

TEST_F(FontTextureTest, TheCharacterCountForAWidth)
{
    Font& font = NewFont(16);
    const std::u16string text = u"Hello";
    const uint16_t* characters = reinterpret_cast<const uint16_t*>(text.data());
    // The widths come after caching, since a character without a record cannot be measured, as the
    // last check shows.
    ASSERT_TRUE(Cache(font, text));
    const float h = font.GetCharacterWidth('H', 0, 0), e = font.GetCharacterWidth('e', 0, 0);
    ASSERT_GT(h, 0);
    // A character counts when it fits exactly: a width of h gives 1 and h + e gives 2, while half
    // a unit less than h + e still gives 1. A width beyond the whole word gives its full length of
    // 5.
    struct Case
    {
        float maxWidth;
        int expected;
    } cases[] = {{h - 1, 0}, {h, 1}, {h + e - 0.5f, 1}, {h + e, 2}, {1000, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(font.GetCharacterCountForWidth(characters, 5, 0, 0, c.maxWidth), c.expected)
            << c.maxWidth;
    // The middle character was never cached for this font. The answer is then -1 for the whole
    // text, not the 1 character before it.
    const std::u16string missing = u"H\uFFFFe";
    EXPECT_EQ(font.GetCharacterCountForWidth(reinterpret_cast<const uint16_t*>(missing.data()), 3,
                                             0, 0, 1000),
              -1);
}

TEST_F(FontTextureTest, LoadingAndDeviceResetsRebuildTexturesAndMeshes)
{
    // An odd mode rebuilds no meshes, an even one does.
    NewFont(16, kDidLoadFromDisk);
    EXPECT_FALSE(meshes.Rebuilt());
    Font& font = NewFont(16, kDefaultAwakeFromLoad);
    EXPECT_TRUE(meshes.Rebuilt());

    ASSERT_TRUE(Cache(font, u"Tavix"));
    ASSERT_FALSE(font.m_CharacterRects.empty());
    RebuildAllFontTextures();
    EXPECT_TRUE(meshes.Rebuilt());
    // The records go with the old texture, so text has to be cached again before it can be drawn.
    EXPECT_TRUE(font.m_CharacterRects.empty());
    EXPECT_FALSE(font.HasCharacterInTexture('T', 0, 0));
    EXPECT_EQ(TextureOf(font).texels, std::vector<uint8_t>(256 * 256, 0));
    EXPECT_TRUE(
        static_cast<Texture2D*>(static_cast<Texture*>(font.m_Texture))->IsReleasedByScript());
}

TEST_F(FontTextureTest, ALayoutMadeAgainWhileTheTextureRebuildsOutlivesTheFlush)
{
    Font& font = NewFont(16);
    const char* components[] = {"Transform", "TextMesh"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Text", true, 0, components, 2);
    auto& textMesh =
        *static_cast<TextMesh*>(gameObject.QueryComponentExactClass(ClassID(TextMesh)));
    textMesh.SetFont(&font);
    textMesh.SetFontSize(60);
    textMesh.SetText("W");
    // Cached layouts are shared beyond this test, so they are cleared first for the count of
    // exactly one below to hold.
    FlushTextMeshGenerators();
    textMesh.RebuildMesh();
    ASSERT_EQ(1u, GetTextMeshGenerators().size());
    // The cached layout's mesh is gone, and its glyph is out of a texture
    // that one other glyph of 60 pixels fills.
    DestroySingleObject(GetTextMeshGenerators()[0]->m_Mesh);
    // The smaller size takes effect through the reset, which also drops the glyph of the first
    // layout.
    font.m_TexWidth = font.m_TexHeight = 64;
    ASSERT_TRUE(font.ResetCachedTexture());
    ASSERT_TRUE(Cache(font, u"A", 60));
    // Laying the text out again grows and rebuilds the texture, which drops
    // every cached layout and rebuilds the text mesh within the layout.
    textMesh.RebuildMesh();
    // The area divided by 64 gives the other side: one doubling of 64 by 64 leaves 128, whichever
    // side has grown.
    EXPECT_EQ(128, font.m_TexWidth * font.m_TexHeight / 64);
    EXPECT_TRUE(font.HasCharacterInTexture('W', 60, 0));
    EXPECT_EQ(8u, textMesh.GetMesh().GetVertexCount());
    // No cached entry may be left with a missing mesh, including the one that was being filled
    // when the others were dropped.
    for (TextMeshGenerator* entry : GetTextMeshGenerators())
        EXPECT_NE(nullptr, entry->m_Mesh);
    // The text goes before its font, which the fixture destroys later, and the flush keeps its
    // layouts from reaching other tests.
    DestroyObjectImmediate(&gameObject);
    FlushTextMeshGenerators();
}

TEST_F(FontTextureTest, ABitmapFontNeedsNoTexture)
{
    // Built directly instead of through NewFont, so it has neither font data nor a texture. The
    // fixture still destroys it.
    Font* font = NewObjectOfClass<Font>();
    font->Reset();
    objects.push_back(font);
    // A font that is not dynamic has nothing to rebuild or render, so both calls report success,
    // even for a size it does not have.
    EXPECT_TRUE(font->ResetCachedTexture());
    EXPECT_TRUE(Cache(*font, u"anything", 40));
    // A dynamic font without a texture caches nothing.
    font->m_ConvertCase = Font::kDynamicFont;
    EXPECT_FALSE(Cache(*font, u"x"));
    EXPECT_TRUE(font->m_CharacterRects.empty());
}
