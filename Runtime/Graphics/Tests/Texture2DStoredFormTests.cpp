// The stored form of 2D textures: its fields and tree, every backend, byte
// order, and stored values that do not describe their pixel bytes.

#include <gtest/gtest.h>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks how textures are written to and read from their stored form, against bytes built by hand.
// A StoredTexture holds the values that vary, and BuildForm lays them out in stored order with
// fixed values for the rest, so a texture must be given those same fixed settings before it can
// match. The values needn't agree with each other, which lets the same path build forms that
// reading has to reject.
struct StoredTexture
{
    int32_t width, height, imageSize, format;
    uint8_t mips;
    int32_t imageCount;
    // Written as it stands, not taken from pixels.size(), so a case can claim more bytes than
    // follow. It covers all images, while imageSize is for one: a cube map of 4-byte faces has 4
    // and 24.
    uint32_t byteCount;
    std::vector<uint8_t> pixels;
};

// The order of the calls is the format: a field added to or moved in the stored texture has to
// change here too. The first Align pads after three one-byte values, the last one after pixel
// bytes of any length.
void BuildForm(ByteBuilder& b, const StoredTexture& t)
{
    b.String("tex");
    b.I32(t.width).I32(t.height).I32(t.imageSize).I32(t.format).U8(t.mips);
    b.U8(1).U8(1).Align();  // m_IsReadable, m_ReadAllowed
    // The 2 after the image count is the texture's dimension.
    b.I32(t.imageCount).I32(2);
    b.I32(2).I32(3).F32(0.5f).I32(1);  // filter, aniso, mip bias, wrap
    b.I32(0).I32(1);                   // usage mode, colour space
    b.U32(t.byteCount).Raw(t.pixels.data(), t.pixels.size()).Align();
}

TEST_F(TextureTest, StoredFormRoundTripsInEveryBackend)
{
    // Nine pixel bytes aren't a multiple of four, so the padding after the pixel data is tested
    // too.
    Texture2D& texture = NewTexture(3, 1, kTexFormatRGB24, false);
    texture.SetName("tex");
    const uint8_t pixels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::memcpy(texture.GetPixelData()->GetData(), pixels, sizeof(pixels));
    // Filter, aniso, mip bias and wrap, the same values that BuildForm writes.
    texture.GetSettings() = {2, 3, 0.5f, 1};
    texture.SetStoredColorSpaceNoApply(1);
    const StoredTexture stored{3, 1, 9, kTexFormatRGB24, 0, 1, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    CheckObjectStoredForm(texture, [&](ByteBuilder& b) { BuildForm(b, stored); });

    TypeTree tree;
    GenerateObjectTypeTree(texture, tree, kNoTransferOptions);
    // NodeAt returns the type name of a field and, when given a pointer, stores its flags there.
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Width", &flags), "int");
    EXPECT_EQ(flags, kFieldReadOnly);
    EXPECT_EQ(NodeAt(tree, "m_TextureFormat", &flags), "int");
    EXPECT_EQ(flags, kFieldHidden);
    EXPECT_EQ(NodeAt(tree, "m_ReadAllowed", &flags), "bool");
    // The last of the one-byte fields carries the alignment that BuildForm makes with its first
    // Align.
    EXPECT_EQ(flags, kFieldReadOnly | kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_TextureSettings", &flags), "GLTextureSettings");
    EXPECT_EQ(NodeAt(tree, "m_TextureSettings.m_MipBias"), "float");
    EXPECT_EQ(NodeAt(tree, "image data", &flags), "TypelessData");
    EXPECT_EQ(flags, kFieldHidden | kFieldAlignAfter);
}

TEST_F(TextureTest, ATextureWithoutPixelsStoresZeros)
{
    Texture2D& texture = NewTexture();
    texture.SetName("tex");
    texture.GetSettings() = {2, 3, 0.5f, 1};
    texture.SetStoredColorSpaceNoApply(1);
    texture.GetSettings();
    // The dimension of a texture never set up is 0.
    ByteBuilder expected;
    expected.String("tex").I32(0).I32(0).I32(0).I32(0).U8(0).U8(1).U8(1).Align();
    expected.I32(0).I32(0).I32(2).I32(3).F32(0.5f).I32(1).I32(0).I32(1).U32(0);
    EXPECT_EQ(WriteObjectStream(texture), expected.Get());

    // Starts with pixels of its own, so the checks below show that reading an empty form drops
    // them.
    Texture2D& copy = NewTexture(4, 4, kTexFormatRGBA32, false);
    // The count of bytes read equals the whole form, so nothing is left over.
    EXPECT_EQ(ReadObjectStream(expected.Get(), copy), expected.Get().size());
    EXPECT_EQ(copy.GetPixelData(), nullptr);
    EXPECT_EQ(copy.GetDataWidth(), 0);
}

TEST_F(TextureTest, ByteSwappedReadsReverseSixteenAndThirtyTwoBitTexels)
{
    struct Case
    {
        int format;
        std::vector<uint8_t> stored, read;
    };
    // The swap follows the size of a texel's units: two bytes for the packed 16-bit formats, four
    // for each float channel. RGBA32 has one byte per channel and stays as stored.
    const Case cases[] = {
        {kTexFormatRGB565, {0x12, 0x34}, {0x34, 0x12}},
        {kTexFormatARGB4444, {0x12, 0x34}, {0x34, 0x12}},
        {kTexFormatRGBA4444, {0x12, 0x34}, {0x34, 0x12}},
        {kTexFormatARGBFloat,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        ByteBuilder big(true);
        const int size = int(c.stored.size());
        BuildForm(big, {1, 1, size, c.format, 0, 1, uint32_t(size), c.stored});
        Texture2D& texture = NewTexture();
        EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), texture),
                  big.Get().size());
        ASSERT_NE(texture.GetPixelData(), nullptr) << c.format;
        EXPECT_EQ(std::vector<uint8_t>(texture.GetPixelData()->GetData(),
                                       texture.GetPixelData()->GetData() + size),
                  c.read)
            << c.format;
        // The fields were swapped as well: left in file order, a 2 would read as 0x02000000.
        EXPECT_EQ(texture.GetFilterMode(), 2);
    }
}

TEST_F(TextureTest, StoredValuesThatDoNotDescribeTheirBytesKeepNoPixels)
{
    struct Case
    {
        const char* name;
        StoredTexture stored;
    };
    const std::vector<uint8_t> eight(8, 7);
    // A sound form would be 2 x 1 RGBA32 with one image of 8 bytes, and the rows depart from it.
    // With mips it would need 8 + 4 = 12 bytes. The image count 0x20000001 times 8 is 0x100000008,
    // whose low 32 bits are 8 again, so the product must be checked in more than 32 bits to be
    // caught.
    const Case cases[] = {
        {"width beyond the limit", {70000, 1, 8, kTexFormatRGBA32, 0, 1, 8, eight}},
        {"negative width", {-2, 1, 8, kTexFormatRGBA32, 0, 1, 8, eight}},
        {"negative height", {2, -1, 8, kTexFormatRGBA32, 0, 1, 8, eight}},
        {"invalid format", {2, 1, 8, 23, 0, 1, 8, eight}},
        {"image size too small for the size", {64, 64, 8, kTexFormatRGBA32, 0, 1, 8, eight}},
        {"image size without the mips", {2, 1, 8, kTexFormatRGBA32, 1, 1, 8, eight}},
        {"count times size overflows", {2, 1, 8, kTexFormatRGBA32, 0, 0x20000001, 8, eight}},
        {"negative count", {2, 1, 8, kTexFormatRGBA32, 0, -1, 8, eight}},
        {"byte count short", {2, 1, 8, kTexFormatRGBA32, 0, 1, 4, {7, 7, 7, 7}}},
        {"byte count beyond the data", {2, 1, 8, kTexFormatRGBA32, 0, 1, 0x7FFFFFFF, eight}},
        {"pixels without a size", {0, 0, 0, kTexFormatRGBA32, 0, 1, 8, eight}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuilder little;
        BuildForm(little, c.stored);
        // Has pixels and a device copy before the read, so the checks show that a rejected form
        // clears both instead of leaving the old ones.
        Texture2D& texture = NewTexture(4, 4, kTexFormatRGBA32, false);
        texture.UploadTexture(false);
        texture.SetName("tex");
        const StoredTexture& s = c.stored;
        // A byte count the data cannot back reads as 0.
        const uint32_t counted = s.byteCount > s.pixels.size() ? 0 : s.byteCount;
        if (counted != s.byteCount)
            TestLog::ExpectError("The file 'none' is corrupted! Remove it and launch tavix again!\n"
                                 "[Position out of bounds!]");
        TestLog::ExpectError(
            FormatString("Texture 'tex' has invalid stored pixel data (%d x %d, format %d, %d "
                         "images of %d bytes, %u bytes stored); it keeps no pixels",
                         s.width, s.height, s.format, s.imageCount, s.imageSize, counted)
                .c_str());
        ReadObjectStream(little.Get(), texture);
        EXPECT_EQ(texture.GetPixelData(), nullptr);
        EXPECT_FALSE(texture.IsUploaded());
        EXPECT_EQ(texture.GetDataWidth(), 0);
        EXPECT_EQ(texture.GetFilterMode(), 2);  // the fields before the pixels are read
    }
}

// A cube map stores its 2D texture part, then its six source references.
TEST_F(TextureTest, CubemapsStoreTheirSourceTexturesAfterTheTexture)
{
    Cubemap& cube = NewTexture<Cubemap>();
    // Six images of one 4-byte texel, 24 bytes in all. They are numbered 1 to 24 below, so faces
    // stored in the wrong order would show.
    ASSERT_TRUE(cube.InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 0));
    cube.SetName("tex");
    std::vector<uint8_t> pixels(24);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i + 1);
    std::memcpy(cube.GetPixelData()->GetData(), pixels.data(), pixels.size());
    cube.GetSettings() = {2, 3, 0.5f, 1};
    cube.SetStoredColorSpaceNoApply(1);
    const StoredTexture stored{1, 1, 4, kTexFormatRGBA32, 0, 6, 24, pixels};
    CheckObjectStoredForm(cube,
                          [&](ByteBuilder& b)
                          {
                              BuildForm(b, stored);
                              // The number of references comes first, then one empty reference per
                              // face, as no source textures were set.
                              b.U32(6);
                              for (int i = 0; i < 6; ++i)
                                  b.Reference(0, 0);
                          });

    TypeTree tree;
    GenerateObjectTypeTree(cube, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_SourceTextures"), "vector");
    EXPECT_EQ(NodeAt(tree, "m_SourceTextures.Array.data"), "PPtr<Texture2D>");
}

TEST_F(TextureTest, ReadTexturesGetDeviceSizesForTheirData)
{
    SetCaps(1, 4096, false);
    ByteBuilder little;
    // The levels are 6 x 5, 3 x 2 and 1 x 1, so 30 + 6 + 1 = 37 bytes.
    const int size = int(CalculateMipChainSize(6, 5, kTexFormatAlpha8, 3));
    BuildForm(little, {6, 5, size, kTexFormatAlpha8, 1, 1, uint32_t(size),
                       std::vector<uint8_t>(size_t(size), 1)});
    Texture2D& texture = NewTexture();
    ReadObjectStream(little.Get(), texture);
    // The sizes are there after reading, without a call to upload. With this support a texture
    // with mips needs powers of two, so 6 and 5 both become 8 and a texel is 1 / 8 wide.
    // IsPowerOfTwo and CountDataMipmaps still answer for the stored 6 x 5.
    EXPECT_EQ(texture.GetGPUWidth(), 8);
    EXPECT_EQ(texture.GetGPUHeight(), 8);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 0.125f);
    EXPECT_FALSE(texture.IsPowerOfTwo());
    EXPECT_TRUE(texture.HasMipMap());
    EXPECT_EQ(texture.CountDataMipmaps(), 3);
}
}  // namespace
