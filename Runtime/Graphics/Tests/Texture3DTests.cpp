// Volume textures: set-up checks and sizes, level writes, uploads on devices
// with and without 3D textures, the stored form with its checked read; and
// the stored description of sparse textures.

#include <gtest/gtest.h>

#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Drives volume textures through a fixture that turns on 3D texture support for each test and puts
// the shared caps back afterwards. The tests size a volume with InitTexture, change its pixel
// block through SetPixels or Apply, then compare raw bytes, the uploads recorded by m_Device, or
// the stored stream. BuildVolume writes that stream by hand, so the round trip and the rejected
// reads are held to the same layout. Expected errors are announced to TestLog before the call that
// logs them. The sparse texture test at the end runs on the base fixture instead.
class Texture3DTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The caps outlive a single test, so the old value has to be read before it is overwritten
        // on the next line.
        m_Saved3D = GetGraphicsCaps().supports3DTextures;
        GetGraphicsCaps().supports3DTextures = true;
    }
    void TearDown() override
    {
        // Needed even after a failed assertion: one test switches support off midway, and later
        // tests would inherit that.
        GetGraphicsCaps().supports3DTextures = m_Saved3D;
        TextureTest::TearDown();
    }

private:
    bool m_Saved3D = false;
};

// Stored form of a volume after the name "vol".
void BuildVolume(ByteBuilder& b, int width, int height, int depth, int format, bool mips,
                 uint32_t dataSize, uint32_t byteCount, const std::vector<uint8_t>& bytes)
{
    b.String("vol");
    // The one-byte mip flag is followed by padding, matching kFieldAlignAfter on m_MipMap in the
    // type tree.
    b.I32(width).I32(height).I32(depth).I32(format).U8(mips ? 1 : 0).Align();
    // The declared data size and the byte count further down are separate fields, so a caller can
    // make them disagree.
    b.U32(dataSize);
    // Texture settings; the first value is read back as filter mode 2, even when the pixels are
    // rejected.
    b.I32(2).I32(3).F32(0.5f).I32(1);
    // The count comes from the caller, not from bytes.size(); the two must match or the stream
    // itself is malformed.
    b.U32(byteCount).Raw(bytes.data(), bytes.size()).Align();
}

TEST_F(Texture3DTest, InitTextureChecksSizesAndFormat)
{
    struct Case
    {
        int width, height, depth, format;
        const char* message;  // null: succeeds
    };
    // 4096 and INT32_MIN each have a single bit set, so they get past the power-of-two rule and
    // the range rule reports them. 2048 is still accepted, and so is a volume of size zero.
    const Case cases[] = {
        {32, 32, 3, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {32, 32, 4096, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {4096, 32, 32, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {INT32_MIN, 1, 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {32, 32, 32, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {32, 32, 32, 0, "Invalid texture format for Texture3D"},
        {2048, 1, 1, kTexFormatAlpha8, nullptr},
        {0, 0, 0, kTexFormatRGBA32, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << "x" << c.depth << " format " << c.format);
        Texture3D& texture = NewTexture<Texture3D>();
        if (c.message != nullptr)
            TestLog::ExpectError(c.message);
        EXPECT_EQ(texture.InitTexture(c.width, c.height, c.depth, c.format, false),
                  c.message == nullptr);
        // A refused set-up leaves a new texture without a block, while 0 x 0 x 0 still gets one.
        EXPECT_EQ(texture.GetData() != nullptr, c.message == nullptr);
    }
}

TEST_F(Texture3DTest, LevelsTakeTheirPixelsInOneFilledBlock)
{
    Texture3D& texture = NewTexture<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    EXPECT_EQ(texture.GetDataSize(), 292u);  // 4x4x4, 2x2x2 and 1x1x1 pixels of 4 bytes
    EXPECT_EQ(texture.CountMipmaps(), 3);
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 292);
    // The block holds one spare pixel, filled too.
    for (int i = 0; i < 296; ++i)
        ASSERT_EQ(texture.GetData()[i], 0xCD) << i;
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 0.25f);

    // Level 1 takes 8 colours as a 2 x 4 image, after the 256 bytes of level 0.
    std::vector<ColorRGBA> colors;
    // Red is i / 255, so after conversion to 8 bits the first byte of pixel i is exactly i.
    for (int i = 0; i < 8; ++i)
        colors.emplace_back(float(i) / 255.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(texture.SetPixels(8, colors.data(), 1));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(texture.GetData()[256 + i * 4], i) << i;
    // Bytes 255 and 288 are the neighbours of level 1, which covers 256 to 287. Both must keep the
    // fill value, or the write spilled into level 0 or level 2.
    EXPECT_EQ(texture.GetData()[255], 0xCD);
    EXPECT_EQ(texture.GetData()[288], 0xCD);

    TestLog::ExpectError("Invalid mip level");
    // Three levels are numbered 0 to 2, so 3 is the first invalid one.
    EXPECT_FALSE(texture.SetPixels(1, colors.data(), 3));
    // A count of zero also returns false, with no further message announced for it.
    EXPECT_FALSE(texture.SetPixels(0, colors.data(), 0));
    Texture3D& empty = NewTexture<Texture3D>();
    TestLog::ExpectError("Texture has no data");
    EXPECT_FALSE(empty.SetPixels(1, colors.data(), 0));
}

TEST_F(Texture3DTest, RebuildMipMapAveragesTheVolume)
{
    Texture3D& texture = NewTexture<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatRGBA32, true));
    std::vector<ColorRGBA> colors(8, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    // A slice has 2 x 2 pixels, so the first four colours blacken slice 0 and leave slice 1 red.
    // Averaging within one slice only would give 0 or 255, not a middle value.
    for (int i = 0; i < 4; ++i)
        colors[size_t(i)] = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(texture.SetPixels(8, colors.data(), 0));
    texture.Apply(true);
    // Level 0 takes 8 pixels of 4 bytes, so the single pixel of level 1 starts at byte 32.
    const uint8_t* last = texture.GetData() + 32;
    // Four of eight pixels are 255, which averages to 127.5; the tolerance accepts rounding either
    // way.
    EXPECT_NEAR(last[0], 128, 1);  // half the slices red
    EXPECT_EQ(last[3], 255);
}

TEST_F(Texture3DTest, UploadsOnlyOnDevicesWithVolumeTextures)
{
    Texture3D& texture = NewTexture<Texture3D>();
    // The levels are 4x2x2, 2x1x1 and 1x1x1, hence the mip count of 3 below.
    ASSERT_TRUE(texture.InitTexture(4, 2, 2, kTexFormatAlpha8, true));
    texture.SetName("fog");
    texture.Apply(false);
    texture.Apply(false);
    // Three uploads are recorded: the first Apply and this explicit call carry flags 2, the
    // repeated Apply carries 0.
    texture.UploadToGfxDevice();
    ASSERT_EQ(m_Device.volumeUploads.size(), 3u);
    const TextureTestDevice::VolumeUpload& first = m_Device.volumeUploads[0];
    EXPECT_EQ(first.texture, texture.GetTextureID());
    // The device is handed the texture's own block, not a copy.
    EXPECT_EQ(first.data, texture.GetData());
    EXPECT_EQ(first.width, 4);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.depth, 2);
    EXPECT_EQ(first.mipCount, 3);
    EXPECT_EQ(first.flags, 2u);
    EXPECT_EQ(m_Device.volumeUploads[1].flags, 0u);
    EXPECT_EQ(m_Device.volumeUploads[2].flags, 2u);
    EXPECT_EQ(Texture::FindByTextureID(texture.GetTextureID()), &texture);
    EXPECT_TRUE(texture.IsUploaded());
    texture.UnloadFromGfxDevice(false);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_EQ(m_Device.GetCalls("DeleteTexture").size(), 1u);

    GetGraphicsCaps().supports3DTextures = false;
    Texture3D& other = NewTexture<Texture3D>();
    ASSERT_TRUE(other.InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    // Drops the calls recorded for the first volume, including its DeleteTexture, so the empty
    // list below speaks for the second one alone.
    m_Device.Clear();
    other.Apply(true);
    other.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(m_Device.GetCalls().empty());
    EXPECT_FALSE(other.IsUploaded());
}

TEST_F(Texture3DTest, StoredFormRoundTripsInEveryBackend)
{
    Texture3D& texture = NewTexture<Texture3D>();
    // Level 0 has 2 x 1 x 2 = 4 bytes and level 1 has one, which gives the 5 bytes stored.
    ASSERT_TRUE(texture.InitTexture(2, 1, 2, kTexFormatAlpha8, true));
    texture.SetName("vol");
    texture.GetSettings() = {2, 3, 0.5f, 1};
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    // GetData gives read-only access, so the cast is needed to plant known bytes. Exactly the five
    // data bytes are replaced; the spare pixel keeps its fill.
    std::memcpy(const_cast<uint8_t*>(texture.GetData()), bytes.data(), bytes.size());
    CheckObjectStoredForm(texture, [&](ByteBuilder& b)
                          { BuildVolume(b, 2, 1, 2, kTexFormatAlpha8, true, 5, 5, bytes); });

    TypeTree tree;
    GenerateObjectTypeTree(texture, tree, kNoTransferOptions);
    uint32_t flags = 0;
    // NodeAt returns the type name and fills in the flags, so each flags check belongs to the call
    // just before it.
    EXPECT_EQ(NodeAt(tree, "m_Depth", &flags), "int");
    EXPECT_EQ(flags, kFieldReadOnly);
    EXPECT_EQ(NodeAt(tree, "m_Format", &flags), "int");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_MipMap", &flags), "bool");
    EXPECT_EQ(flags, kFieldReadOnly | kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_DataSize", &flags), "unsigned int");
    EXPECT_EQ(NodeAt(tree, "image data", &flags), "TypelessData");
    EXPECT_EQ(flags, kFieldHidden | kFieldAlignAfter);
}

// The stored data size is not trusted: the byte count is taken when it is
// what the sizes and format need; anything else keeps no pixels.
TEST_F(Texture3DTest, ReadsTakeTheByteCountOnlyWhenTheSizesNeedIt)
{
    const std::vector<uint8_t> eight(8, 7);
    Texture3D& read = NewTexture<Texture3D>();
    ByteBuilder good;
    // The declared size of 3 is wrong on purpose. The byte count of 8 equals 2 x 2 x 2, so the
    // pixels are kept and GetDataSize gives 8.
    BuildVolume(good, 2, 2, 2, kTexFormatAlpha8, false, 3, 8, eight);
    ReadObjectStream(good.Get(), read);
    EXPECT_EQ(read.GetDataSize(), 8u);
    ASSERT_NE(read.GetData(), nullptr);
    EXPECT_EQ(read.GetData()[7], 7);

    struct Case
    {
        const char* name;
        int width, height, depth, format;
        bool mips;
        uint32_t byteCount;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    const char* kCount = "the byte count differs from what the size and format need";
    // "short" needs 64 bytes and "mips not counted" needs 8 + 1 = 9. The 3 x 2 x 1 volume does
    // hold its 6 bytes, so only its size is at fault. "too deep" would fail the count as well, yet
    // its size is what gets reported: sizes are judged before the count.
    const Case cases[] = {
        {"short", 4, 4, 4, kTexFormatAlpha8, false, 8, eight, kCount},
        {"mips not counted", 2, 2, 2, kTexFormatAlpha8, true, 8, eight, kCount},
        {"non-power of two",
         3,
         2,
         1,
         kTexFormatAlpha8,
         false,
         6,
         {1, 2, 3, 4, 5, 6},
         "Texture3D has non-power of two size"},
        {"compressed", 4, 4, 1, kTexFormatDXT1, false, 8, eight,
         "Invalid texture format for Texture3D"},
        {"too deep", 1, 1, 4096, kTexFormatAlpha8, false, 8, eight,
         "Texture3D has out of range width / height / depth"},
        {"negative height", 1, -8, 1, kTexFormatAlpha8, false, 8, eight,
         "Texture3D has non-power of two size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuilder little;
        BuildVolume(little, c.width, c.height, c.depth, c.format, c.mips, c.byteCount, c.byteCount,
                    c.bytes);
        Texture3D& texture = NewTexture<Texture3D>();
        // Starts from a volume with pixels that is already uploaded, so the checks below show that
        // a rejected read drops the old block and the device copy too.
        ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatAlpha8, false));
        texture.Apply(false);
        texture.SetName("vol");
        TestLog::ExpectError(
            FormatString("Texture3D 'vol' has invalid stored pixel data (%d x %d x "
                         "%d, format %d, %u bytes stored): %s; it keeps no pixels",
                         c.width, c.height, c.depth, c.format, c.byteCount, c.problem)
                .c_str());
        // The whole stream is consumed although the pixels are refused, so data stored after this
        // object would still be read from the right place.
        EXPECT_EQ(ReadObjectStream(little.Get(), texture), little.Get().size());
        EXPECT_EQ(texture.GetData(), nullptr);
        EXPECT_EQ(texture.GetDataSize(), 0u);
        EXPECT_FALSE(texture.IsUploaded());
        EXPECT_EQ(texture.GetFilterMode(), 2);
        // Nothing to write or upload from.
        std::vector<ColorRGBA> colors(8);
        TestLog::ExpectError("Texture has no data");
        EXPECT_FALSE(texture.SetPixels(8, colors.data(), 0));
    }
}

TEST_F(TextureTest, SparseTexturesKeepTheirDescription)
{
    SparseTexture& texture = NewTexture<SparseTexture>();
    EXPECT_EQ(texture.GetMipCount(), 1);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_FALSE(texture.HasMipMap());
    // One description serves both as the input to read and as the form expected when writing.
    const Build stored = [](ByteBuilder& b)
    {
        b.String("sparse").I32(512).I32(256).I32(4).I32(kTexFormatDXT5).I32(1);
        b.I32(2).I32(3).F32(0.5f).I32(1);
    };
    ByteBuilder little;
    stored(little);
    ReadObjectStream(little.Get(), texture);
    EXPECT_EQ(texture.GetDataWidth(), 512);
    EXPECT_EQ(texture.GetDataHeight(), 256);
    // A full chain for 512 x 256 would have 10 levels; 4 shows that the stored count is reported.
    EXPECT_EQ(texture.CountMipmaps(), 4);
    EXPECT_TRUE(texture.HasMipMap());
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatDXT5);
    EXPECT_EQ(texture.GetStoredColorSpace(), 1);
    EXPECT_EQ(texture.GetFilterMode(), 2);
    EXPECT_EQ(texture.GetWrapMode(), 1);
    CheckObjectStoredForm(texture, stored);

    m_Device.Clear();
    // Neither unloading nor uploading a sparse texture reaches the device through these calls.
    texture.UnloadFromGfxDevice(true);
    texture.UploadToGfxDevice();
    EXPECT_TRUE(m_Device.GetCalls().empty());
}
}  // namespace
