// 2D textures: set-up checks, device sizes, the scaled and padded device
// copies, what uploads keep of the CPU pixels, reloads from the file, the
// loading thread's queue and the script-facing operations.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Pixel (x, y) of an RGBA32 level: x, y, x ^ y, 255.
void FillPattern(Texture2D& texture)
{
    ImageReference image;
    // A failed ASSERT leaves only this helper and not the test that called it.
    ASSERT_TRUE(texture.GetWriteImageReference(image, 0, 0));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Four bytes per texel, so the pattern suits RGBA32 only. Values above 255 would wrap
            // around; the sizes used here stay below that.
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
}

// Expects rows packed without gaps and the width of the copy, not of the source: at width 128,
// texel (1, 2) starts at byte (2 * 128 + 1) * 4 = 1028.
const uint8_t* PixelAt(const std::vector<uint8_t>& level, int width, int x, int y)
{
    return level.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
}

TEST_F(TextureTest, InitTextureChecksSizeAndFormat)
{
    struct Case
    {
        int width, height, format;
        const char* message;  // null: succeeds
    };
    // 16384 is the largest side accepted and 16385 the first refused. A size of 0 x 0 succeeds
    // and, as checked below, still gets a pixel data object.
    const Case cases[] = {
        {16384, 1, kTexFormatAlpha8, nullptr},
        {1, 16384, kTexFormatAlpha8, nullptr},
        {0, 0, kTexFormatRGBA32, nullptr},
        {16385, 1, kTexFormatAlpha8, "Texture has out of range width / height"},
        {-1, 1, kTexFormatAlpha8, "Texture has out of range width / height"},
        {1, -1, kTexFormatAlpha8, "Texture has out of range width / height"},
        {1, 16385, kTexFormatAlpha8, "Texture has out of range width / height"},
        {4, 4, 0, "TextureFormat is invalid!"},
        {4, 4, 23, "TextureFormat is invalid!"},
        {4, 4, 38, "TextureFormat is invalid!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        Texture2D& texture = NewTexture();
        if (c.message != nullptr)
            TestLog::ExpectError(c.message);
        EXPECT_EQ(texture.InitTexture(c.width, c.height, c.format, 0, 1, 0), c.message == nullptr);
        EXPECT_EQ(texture.GetPixelData() != nullptr, c.message == nullptr);
    }
    // 4 GiB of pixels do not fit the 32-bit sizes: refused without a message.
    Texture2D& huge = NewTexture();
    // 16384 * 16384 texels of 16 bytes are exactly 2^32, which 32 bits would hold as 0. In the
    // next call one image is 2^31 bytes and only the two together reach 2^32, so the image count
    // must be part of the check.
    EXPECT_FALSE(huge.InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 1, 0));
    EXPECT_FALSE(huge.InitTexture(16384, 8192, kTexFormatRGBAFloat, 0, 2, 0));
    EXPECT_EQ(huge.GetPixelData(), nullptr);
}

TEST_F(TextureTest, NewPixelDataIsFilledUnlessAskedNotTo)
{
    Texture2D& texture = NewTexture(4, 2, kTexFormatRGB24, false);
    const SharedTextureData& data = *texture.GetPixelData();
    // 4 * 2 texels of 3 bytes; the spare texel behind them is not counted in either size.
    EXPECT_EQ(data.GetImageSize(), 24);
    EXPECT_EQ(data.GetDataSize(), 24u);
    // The tail spare pixel is filled too.
    for (int i = 0; i < 24 + 3; ++i)
        ASSERT_EQ(data.GetData()[i], 0xCD) << i;
    Texture2D& chain = NewTexture(8, 4, kTexFormatRGBA32, true);
    // The image size includes the mips: 8 x 4, 4 x 2, 2 x 1 and 1 x 1 are 43 texels, 172 bytes.
    EXPECT_EQ(chain.GetPixelData()->GetImageSize(), (32 + 8 + 2 + 1) * 4);
    EXPECT_EQ(chain.CountDataMipmaps(), 4);
}

TEST_F(TextureTest, DeviceSizesFollowTheNonPowerOfTwoSupport)
{
    struct Case
    {
        const char* name;
        int npot;
        bool compressedPOT;
        int width, height, format;
        bool mips;
        int gpuWidth, gpuHeight, uploads, wrap;
    };
    // Support 2 takes 100 x 60 as it is, 1 takes it only without mips and then sets wrap 1, and 0
    // makes it 128 x 64. Block formats are also raised to multiples of 4, so 6 becomes 8. The wrap
    // follows the texture's own size: 6 x 6 on restricted support gets wrap 1 although its device
    // copy is 8 x 8.
    const Case cases[] = {
        {"full, no mips", 2, false, 100, 60, kTexFormatRGBA32, false, 100, 60, 1, 0},
        {"full, mips", 2, false, 100, 60, kTexFormatRGBA32, true, 100, 60, 1, 0},
        {"restricted, mips", 1, false, 100, 60, kTexFormatRGBA32, true, 128, 64, 2, 0},
        {"restricted, no mips", 1, false, 100, 60, kTexFormatRGBA32, false, 100, 60, 1, 1},
        {"none, no mips", 0, false, 100, 60, kTexFormatRGBA32, false, 128, 64, 2, 0},
        {"power of two", 0, false, 64, 32, kTexFormatRGBA32, true, 64, 32, 1, 0},
        {"block 4 on full", 2, false, 6, 6, kTexFormatETC1_RGB, false, 8, 8, 2, 0},
        {"block 4 on restricted", 1, false, 6, 6, kTexFormatETC1_RGB, false, 8, 8, 2, 1},
        {"block 4 on none", 0, false, 6, 6, kTexFormatETC1_RGB, true, 8, 8, 2, 0},
        {"compressed needs POT", 1, true, 12, 4, kTexFormatETC1_RGB, false, 16, 4, 2, 1},
        {"compressed on full", 2, true, 12, 4, kTexFormatETC1_RGB, false, 12, 4, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCaps(c.npot, 4096, c.compressedPOT);
        Texture2D& texture = NewTexture(c.width, c.height, c.format, c.mips);
        // Checked before the upload, as the device size is settled when the texture is set up.
        EXPECT_EQ(texture.GetGPUWidth(), c.gpuWidth);
        EXPECT_EQ(texture.GetGPUHeight(), c.gpuHeight);
        EXPECT_EQ(texture.GetWrapMode(), c.wrap);
        m_Device.Clear();
        texture.UploadTexture(false);
        EXPECT_EQ(int(m_Device.uploads.size()), c.uploads);
        for (const TextureTestDevice::Upload& upload : m_Device.uploads)
        {
            EXPECT_EQ(upload.width, c.gpuWidth);
            EXPECT_EQ(upload.height, c.gpuHeight);
        }
        // Two uploads mean a scaled and a padded copy, and the padded one is what the texture then
        // stands for. The texel size follows that choice: 1 / 128 for the padded copy, 1 / 100
        // when the image is used as it is.
        EXPECT_EQ(texture.GetTextureID(), c.uploads == 2 ? texture.GetSecondaryTextureID()
                                                         : texture.GetUnpaddedTextureID());
        EXPECT_FLOAT_EQ(texture.GetTexelSizeX(),
                        1.0f / float(c.uploads == 2 ? c.gpuWidth : c.width));
    }
}

TEST_F(TextureTest, UnusableSizesUploadAScaledCopyAndAPaddedOne)
{
    SetCaps(1, 4096, false);
    Texture2D& texture = NewTexture(100, 60, kTexFormatRGBA32, true);
    FillPattern(texture);
    texture.UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    // The order matters to the device records: the scaled copy comes first, the padded one second.
    const TextureTestDevice::Upload& scaled = m_Device.uploads[0];
    const TextureTestDevice::Upload& padded = m_Device.uploads[1];
    EXPECT_EQ(scaled.texture, texture.GetUnpaddedTextureID());
    EXPECT_EQ(padded.texture, texture.GetSecondaryTextureID());
    EXPECT_EQ(texture.GetTextureID(), texture.GetSecondaryTextureID());
    EXPECT_EQ(scaled.mipCount, 8);  // 128 x 64 down to 1 x 1
    EXPECT_EQ(padded.format, kTexFormatRGBA32);

    // The padded copy: the image in its corner, the last column and row repeated.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
        {
            // Beyond the image the coordinates stay at its last column and row: device texel (127,
            // 63) repeats source texel (99, 59).
            const int sx = std::min(x, 99), sy = std::min(y, 59);
            const uint8_t* p = PixelAt(padded.bytes, 128, x, y);
            ASSERT_EQ(p[0], sx) << x << "," << y;
            ASSERT_EQ(p[1], sy) << x << "," << y;
            ASSERT_EQ(p[2], uint8_t(sx ^ sy)) << x << "," << y;
        }
    // The scaled copy spans the whole image: its corners are the source's.
    EXPECT_EQ(PixelAt(scaled.bytes, 128, 0, 0)[0], 0);
    EXPECT_NEAR(PixelAt(scaled.bytes, 128, 127, 63)[0], 99, 1);
    EXPECT_NEAR(PixelAt(scaled.bytes, 128, 127, 63)[1], 59, 1);
    // Halfway across the 128 columns lies source column 50. The padded copy has 64 there, so this
    // also tells the two copies apart.
    EXPECT_NEAR(PixelAt(scaled.bytes, 128, 64, 0)[0], 50, 1);
}

// A 6 x 6 level of a format sized per pixel holds fewer bytes than its four
// blocks: the padded copy takes the level's bytes and zeros for the rest.
TEST_F(TextureTest, PaddedCopiesOfPartialBlockLevelsReadOnlyTheLevel)
{
    struct Case
    {
        int format;
        size_t levelBytes, paddedBytes;
    };
    // 36 texels at 4 bits are 18 bytes and at 8 bits 36, while four whole blocks of 8 or 16 bytes
    // take 32 or 64. Copying whole blocks from the level would read past its end.
    const Case cases[] = {
        {kTexFormatETC1_RGB, 18, 32},
        {kTexFormatEAC_RG11, 36, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        SetCaps(2, 4096, false);
        Texture2D& texture = NewTexture(6, 6, c.format, false);
        const SharedTextureData& data = *texture.GetPixelData();
        ASSERT_EQ(size_t(data.GetImageSize()), c.levelBytes);
        // Starts at 1, so no byte of the level can be mistaken for the zeros that fill the rest.
        for (size_t i = 0; i < c.levelBytes; ++i)
            texture.GetPixelData()->GetData()[i] = uint8_t(i + 1);
        m_Device.Clear();
        texture.UploadTexture(false);
        ASSERT_EQ(m_Device.uploads.size(), 2u);
        const std::vector<uint8_t>& padded = m_Device.uploads[1].bytes;
        ASSERT_EQ(padded.size(), c.paddedBytes);
        for (size_t i = 0; i < c.paddedBytes; ++i)
            ASSERT_EQ(padded[i], i < c.levelBytes ? uint8_t(i + 1) : 0) << i;
    }
}

TEST_F(TextureTest, UploadFlagsTellFirstUploadsReadableAndThreadedTextures)
{
    Texture2D& texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    texture.UploadTexture(false);
    texture.UploadTexture(false);
    texture.UploadTexture(true);
    Texture2D& threaded = NewTexture();
    ASSERT_TRUE(threaded.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kThreadedUploadFlag, 1, 0));
    // Unreadable as well as threaded, which makes its flags differ from the first texture's in two
    // ways.
    threaded.SetIsReadable(false);
    threaded.UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 4u);
    // The 2 is there on a texture's first upload and when UploadTexture is given true, and missing
    // on the plain second upload. The 16 appears on the readable texture only, the 4 on the one
    // set up with kThreadedUploadFlag.
    EXPECT_EQ(m_Device.uploads[0].flags, 3u | 16u);
    EXPECT_EQ(m_Device.uploads[1].flags, 1u | 16u);
    EXPECT_EQ(m_Device.uploads[2].flags, 3u | 16u);
    EXPECT_EQ(m_Device.uploads[3].flags, 3u | 4u);
}

TEST_F(TextureTest, ReadableTexturesKeepTheirPixelsAfterUpload)
{
    Texture2D& readable = NewTexture(8, 8, kTexFormatRGBA32, false);
    readable.UploadTexture(false);
    EXPECT_NE(readable.GetPixelData(), nullptr);
    EXPECT_TRUE(readable.IsUploaded());

    Texture2D& unreadable = NewTexture(8, 8, kTexFormatRGBA32, false);
    unreadable.SetIsReadable(false);
    unreadable.UploadTexture(false);
    // Uploading frees the pixels of an unreadable texture, so a second upload has nothing to send
    // and logs an error.
    EXPECT_EQ(unreadable.GetPixelData(), nullptr);
    EXPECT_TRUE(unreadable.IsUploaded());
    TestLog::ExpectError("No texture data available to upload");
    unreadable.UploadTexture(false);
}

TEST_F(TextureTest, ScriptReleasedTexturesKeepTheirDeviceCopyThroughLimitChanges)
{
    Texture2D& released = NewTexture(16, 16, kTexFormatRGBA32, true);
    // The second argument gives up the pixels after the upload. From then on the device copy is
    // the only one, and nothing is left to upload it from again.
    released.ApplyFromScript(false, true);
    EXPECT_EQ(released.GetPixelData(), nullptr);
    EXPECT_TRUE(released.IsReleasedByScript());
    Texture2D& kept = NewTexture(16, 16, kTexFormatRGBA32, true);
    kept.UploadTexture(false);
    m_Device.Clear();

    // A limit of 1 leaves out the top level, so the 16 x 16 texture is uploaded again at 8 x 8.
    // This deletes its device copy first, which the released texture could not survive.
    Texture::SetMasterTextureLimit(1);
    EXPECT_TRUE(released.IsUploaded());
    EXPECT_EQ(m_Device.GetCalls("DeleteTexture").size(), 1u);  // the readable one's
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].texture, kept.GetTextureID());
    EXPECT_EQ(m_Device.uploads[0].width, 8);
    // Forced, it goes.
    released.UnloadFromGfxDevice(true);
    EXPECT_FALSE(released.IsUploaded());
}

TEST_F(TextureTest, UnreadableTexturesComeBackFromTheirFileWithTheirSamplerSettings)
{
    // Declared before the manager, so it is destroyed after it.
    TestTempDirectory folder;
    TestPersistentManager manager;
    Texture2D& original = NewTexture(4, 4, kTexFormatRGBA32, false);
    FillPattern(original);
    original.SetIsReadable(false);
    const std::string path = folder / "textures";
    // Stored under the id 1, which is used again below to find the object.
    SerializedFileContents file{path, {{1, &original}}};
    ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));

    auto* loaded = PPtr<Texture2D>(GetPersistentManager().PathIDToInstanceID(path, 1)).Deref();
    ASSERT_NE(loaded, nullptr);
    Texture2D::ProcessPendingUploads();  // the loading thread's entry; its pixels are gone
    EXPECT_TRUE(loaded->IsUploaded());
    EXPECT_EQ(loaded->GetPixelData(), nullptr);
    // Changed on the loaded object only, not in the file, so reading the file again must not
    // overwrite them.
    loaded->GetSettings().m_FilterMode = 0;
    loaded->GetSettings().m_WrapMode = 1;

    loaded->UnloadFromGfxDevice(false);
    EXPECT_FALSE(loaded->IsUploaded());
    m_Device.Clear();
    // The pixels are gone, so they are read from the file again and queued; the texture is
    // uploaded only once the queue has been worked off.
    loaded->UploadToGfxDevice();
    Texture2D::ProcessPendingUploads();
    EXPECT_TRUE(loaded->IsUploaded());
    EXPECT_EQ(loaded->GetFilterMode(), 0);
    EXPECT_EQ(loaded->GetWrapMode(), 1);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    // Texel (1, 1) of a 4 wide image is number 5, its red starts at byte 20, and FillPattern
    // stored x there.
    EXPECT_EQ(m_Device.uploads[0].bytes[4 * 5], 1);  // pixel (1, 1): the file's pixels
    ASSERT_FALSE(m_Device.params.empty());
    // The device must get the kept settings too, not only the object.
    EXPECT_EQ(m_Device.params.back().settings.filter, 0);
    EXPECT_EQ(m_Device.params.back().settings.wrap, 1);
    // Made by loading and not by NewTexture, so the test destroys it itself.
    DestroySingleObject(loaded);
}

TEST_F(TextureTest, QueuedTexturesUploadOnTheMainThreadAndDestroyedOnesAreSkipped)
{
    // Enough pixels to keep the queue locked while the batch uploads.
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 6; ++i)
        textures.push_back(&NewTexture(256, 128, kTexFormatRGBA32, false));
    Texture2D& doomed = NewTexture(4, 4, kTexFormatRGBA32, false);

    std::atomic<int> queued{0};
    // Counts finished passes. If the loader sees 3, pass 4 may be under way and have missed the
    // new entry, but pass 5 begins later, so it waits for 5.
    std::atomic<int> passes{0};
    std::thread loader(
        [&]
        {
            for (Texture2D* texture : textures)
            {
                texture->OnAfterLoadThreaded();
                ++queued;
                // After the first, the loader waits for a pass that began after it
                // was queued (the pass running now may have taken its batch
                // before), so the main thread drains while the loader still queues.
                if (texture == textures.front())
                    for (const int seen = passes.load(); passes.load() < seen + 2;)
                        std::this_thread::yield();
            }
        });
    // Must go on until all six are queued, because the loader waits for passes after the first
    // one. The last entries may arrive after the last pass here and are left to the call further
    // down.
    while (queued.load() < int(textures.size()))
    {
        Texture2D::ProcessPendingUploads();
        ++passes;
    }
    loader.join();
    // Queued first and destroyed afterwards, so its entry is still waiting when the next pass
    // runs.
    doomed.OnAfterLoadThreaded();
    // Takes it off the fixture's hands, as the test destroys it itself.
    Forget(doomed);
    DestroySingleObject(&doomed);
    Texture2D::ProcessPendingUploads();
    for (Texture2D* texture : textures)
        EXPECT_TRUE(texture->IsUploaded());
    // Each of the six was uploaded once, and the destroyed one not at all.
    EXPECT_EQ(m_Device.uploads.size(), textures.size());
}

TEST_F(TextureTest, AfterLoadUploadsByMode)
{
    // Mode 3 uploads only a texture that isn't on the device yet, mode 4 uploads again, and 32 and
    // 34 leave the upload out. The mode alone doesn't decide, so the state before is part of the
    // table.
    const std::tuple<int, bool, int> cases[] = {// mode, uploaded before, uploads
                                                {0, false, 1}, {3, false, 1},  {3, true, 0},
                                                {4, true, 1},  {32, false, 0}, {34, true, 0}};
    for (auto [mode, before, uploads] : cases)
    {
        Texture2D& texture = NewTexture(4, 4, kTexFormatRGBA32, false);
        if (before)
            texture.UploadTexture(false);
        m_Device.Clear();
        texture.OnAfterLoad(AwakeMode(mode));
        EXPECT_EQ(int(m_Device.uploads.size()), uploads) << mode << " " << before;
    }
    // UploadTexture without pixels would log an error, so the pixels have to be checked before it
    // is called.
    Texture2D& empty = NewTexture();
    empty.OnAfterLoad(kDefaultAwakeFromLoad);  // no pixels: nothing, no message
}

TEST_F(TextureTest, MipRebuildResizeAndExtractRefuseWhatTheyCannotDo)
{
    Texture2D& compressed = NewTexture(8, 8, kTexFormatETC1_RGB, true);
    TestLog::ExpectError("Rebuilding mipmaps of compressed textures is not supported");
    compressed.RebuildMipMap();
    TestLog::ExpectError("Can't resize to a compressed texture format");
    // It is the new format that is refused here, not the one the texture has.
    EXPECT_FALSE(compressed.Resize(4, 4, kTexFormatDXT5, false));

    Texture2D& unreadable = NewTexture(8, 8, kTexFormatRGBA32, false);
    unreadable.SetIsReadable(false);
    TestLog::ExpectError("Texture is not readable.");
    // The pixels are still there at this point; being marked unreadable is enough to refuse.
    EXPECT_FALSE(unreadable.Resize(4, 4, kTexFormatRGBA32, false));
    // Drops the pixels, which is what makes ExtractImage fail next.
    unreadable.UploadTexture(false);
    ImageBuffer out(4, 4, kTexFormatRGBA32);
    TestLog::ExpectError("Texture is not accessible.");
    EXPECT_FALSE(unreadable.ExtractImage(out));

    Texture2D& readable = NewTexture(8, 8, kTexFormatRGBA32, false);
    // Size, format and mips can all change in one call.
    EXPECT_TRUE(readable.Resize(3, 5, kTexFormatRGB24, true));
    EXPECT_EQ(readable.GetDataWidth(), 3);
    EXPECT_EQ(readable.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(readable.HasMipMap());
}

TEST_F(TextureTest, RebuiltMipsAverageTheLevelAbove)
{
    Texture2D& texture = NewTexture(2, 2, kTexFormatRGBA32, true);
    ImageReference top;
    ASSERT_TRUE(texture.GetWriteImageReference(top, 0, 0));
    // Texels in the order (0, 0), (1, 0), (0, 1), (1, 1). Their averages are red (0 + 100 + 0 +
    // 100) / 4 = 50, green 100 and blue 40 / 4 = 10.
    const uint8_t pixels[16] = {0, 0, 0, 255, 100, 0, 0, 255, 0, 200, 0, 255, 100, 200, 40, 255};
    std::memcpy(top.GetImageData(), pixels, sizeof(pixels));
    texture.Apply();
    // Level 1 follows directly after the 2 x 2 texels of 4 bytes. Apply rebuilt it and then
    // uploaded both levels at once.
    const uint8_t* level1 = texture.GetPixelData()->GetData() + 16;
    EXPECT_NEAR(level1[0], 50, 1);
    EXPECT_NEAR(level1[1], 100, 1);
    EXPECT_NEAR(level1[2], 10, 1);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].mipCount, 2);
}

TEST_F(TextureTest, ExtractImageScalesFromTheClosestLevel)
{
    Texture2D& texture = NewTexture(8, 8, kTexFormatRGBA32, true);
    FillPattern(texture);
    texture.RebuildMipMap();
    // As large as level 0, so the texels must arrive unchanged: (5, 3) still has red 5 and green
    // 3.
    ImageBuffer out(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(texture.ExtractImage(out));
    EXPECT_EQ(out.GetRowPtr(3)[5 * 4 + 0], 5);
    EXPECT_EQ(out.GetRowPtr(3)[5 * 4 + 1], 3);
}

TEST_F(TextureTest, SharedPixelDataIsCopiedBeforeWrites)
{
    Texture2D& texture = NewTexture(2, 2, kTexFormatRGBA32, false);
    SharedTextureData* shared = texture.GetPixelData();
    shared->AddRef();  // as the device holds it while uploading
    ImageReference image;
    ASSERT_TRUE(texture.GetWriteImageReference(image, 0, 0));
    // Asking for a reference to write through is what makes the copy, before any byte is changed.
    EXPECT_NE(texture.GetPixelData(), shared);
    image.GetImageData()[0] = 7;
    // The other holder still sees the initial fill. The count of 1 is the test's own reference, as
    // the texture gave up its share when it copied.
    EXPECT_EQ(shared->GetData()[0], 0xCD);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release(kMemTexture);
}
}  // namespace
