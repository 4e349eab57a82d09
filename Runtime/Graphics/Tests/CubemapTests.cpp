// Cube maps: set-up checks, mip rebuilds per face, uploads of the six faces
// and what they keep, and the stored list of source textures.

#include <gtest/gtest.h>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Builds small cube maps in memory and checks both their pixel data and what a recording device
// receives from UploadTexture. Level 0 is filled with a colour that depends on the face, so a face
// that is swapped, skipped or mixed with another shows up in the bytes. Expected errors are
// announced to the log before the call that raises them. Several tests set up the texture through
// the Texture2D version of InitTexture, to start from a layout that the cube version would refuse
// or change. This string is the error text expected when pixel data fails the face check on
// upload.
constexpr const char* kFaceCheck = "GetGLWidth() != GetGLHeight() || GetImageCount() != 6";

class CubemapTest : public TextureTest
{
protected:
    Cubemap& NewCubemap(int size, int format, bool mips)
    {
        Cubemap& cube = NewTexture<Cubemap>();
        // One image is passed on purpose: a successful call gives the cube six images whatever
        // count it was handed.
        EXPECT_TRUE(cube.InitTexture(size, size, format, mips ? 1 : 0, 1, 0));
        return cube;
    }
    // Every pixel of level 0 of face f is (f * 40, 255 - f * 40, f, 255).
    static void FillFaces(Cubemap& cube)
    {
        for (int face = 0; face < Cubemap::kFaceCount; ++face)
        {
            ImageReference image;
            ASSERT_TRUE(cube.GetWriteImageReference(image, face, 0));
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                {
                    // The largest face index is 5, so red reaches 200 and green falls to 55, both
                    // within a byte.
                    uint8_t* p = image.GetRowPtr(y) + x * 4;
                    p[0] = uint8_t(face * 40);
                    p[1] = uint8_t(255 - face * 40);
                    p[2] = uint8_t(face);
                    p[3] = 255;
                }
        }
    }
};

TEST_F(CubemapTest, InitTextureWantsSquarePowerOfTwoFaces)
{
    struct Case
    {
        int width, height, imageCount;
        const char* message;  // null: succeeds
    };
    // An empty cube of 0 x 0 is accepted. The 64 x 96 case breaks both rules and expects the power
    // of two message, while 256 x 128 breaks just the square one.
    const Case cases[] = {
        {256, 256, 1, nullptr},
        {16, 16, 6, nullptr},
        {0, 0, 1, nullptr},
        {256, 128, 1, "Cubemap faces must be square"},
        {100, 100, 1, "Texture has non-power of two size"},
        {64, 96, 1, "Texture has non-power of two size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Cubemap& cube = NewTexture<Cubemap>();
        // Gives the cube a known state of one 2 x 2 image, so that a refused call can be seen to
        // leave it alone.
        ASSERT_TRUE(cube.Texture2D::InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        if (c.message != nullptr)
            TestLog::ExpectError(c.message);
        EXPECT_EQ(cube.InitTexture(c.width, c.height, kTexFormatRGBA32, 0, c.imageCount, 0),
                  c.message == nullptr);
        const SharedTextureData& data = *cube.GetPixelData();
        if (c.message == nullptr)
        {
            EXPECT_EQ(data.GetImageCount(), 6);
            EXPECT_EQ(data.GetWidth(), c.width);
            // The size is that of one face, not of all six: 16 x 16 gives 1024 bytes.
            EXPECT_EQ(data.GetImageSize(), c.width * c.width * 4);
        }
        else
        {
            // Left as it was.
            EXPECT_EQ(data.GetImageCount(), 1);
            EXPECT_EQ(data.GetWidth(), 2);
        }
        // The dimension is that of a cube even after a refused call, when the data still holds a
        // single image.
        EXPECT_EQ(cube.GetDimension(), kTexDimCube);
    }
}

TEST_F(CubemapTest, RebuildMipMapWorksFaceByFace)
{
    Cubemap& cube = NewCubemap(4, kTexFormatRGBA32, true);
    FillFaces(cube);
    cube.RebuildMipMap();
    const SharedTextureData& data = *cube.GetPixelData();
    for (int face = 0; face < 6; ++face)
        for (int level = 1; level < 3; ++level)
        {
            // A level lies at its offset within its own face's data. For 4 x 4 faces of 4 byte
            // pixels level 1 starts at byte 64 and level 2 at byte 80.
            const uint8_t* p = data.GetImageData(face) + data.MipLevelOffset(level);
            // Averaging a flat face must return its own colour, so a different value means that
            // pixels of another face or level were read.
            EXPECT_EQ(p[0], face * 40) << face << " level " << level;
            EXPECT_EQ(p[1], 255 - face * 40) << face << " level " << level;
            EXPECT_EQ(p[2], face) << face << " level " << level;
        }

    // Without mipmaps nothing happens and nothing is reported.
    Cubemap& plain = NewCubemap(4, kTexFormatRGBA32, false);
    const uint8_t before = plain.GetPixelData()->GetData()[0];
    plain.RebuildMipMap();
    EXPECT_EQ(plain.GetPixelData()->GetData()[0], before);

    Cubemap& compressed = NewCubemap(8, kTexFormatDXT5, true);
    // Block compressed pixels cannot be averaged like plain bytes, so an error is expected here,
    // unlike the silent case without mipmaps.
    TestLog::ExpectError("Rebuilding mipmaps of compressed textures is not supported");
    compressed.RebuildMipMap();
}

TEST_F(CubemapTest, UploadsHandTheSixFacesWithFlagsForFirstLaterAndForcedUploads)
{
    Cubemap& cube = NewCubemap(4, kTexFormatRGBA32, true);
    FillFaces(cube);
    cube.SetName("sky");
    cube.UploadTexture(false);
    cube.UploadTexture(false);
    cube.UploadTexture(true);
    ASSERT_EQ(m_Device.cubeUploads.size(), 3u);
    // The first and the forced upload carry the flag value 2 on top of the 1 that all three have.
    EXPECT_EQ(m_Device.cubeUploads[0].flags, 3u);
    EXPECT_EQ(m_Device.cubeUploads[1].flags, 1u);
    EXPECT_EQ(m_Device.cubeUploads[2].flags, 3u);
    const TextureTestDevice::Upload& upload = m_Device.cubeUploads[0];
    EXPECT_EQ(upload.texture, cube.GetTextureID());
    EXPECT_EQ(upload.width, 4);
    EXPECT_EQ(upload.mipCount, 3);
    EXPECT_EQ(upload.format, kTexFormatRGBA32);
    // Levels of 16, 4 and 1 pixels make 84 bytes a face and 504 in all. Each face follows the
    // previous one with its whole mip chain, so face 2 starts at byte 168 with red 80.
    const int faceBytes = (16 + 4 + 1) * 4;
    ASSERT_EQ(upload.bytes.size(), size_t(faceBytes * 6));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(upload.bytes[size_t(face * faceBytes)], face * 40) << face;
    EXPECT_EQ(Texture::FindByTextureID(cube.GetTextureID()), &cube);
    EXPECT_TRUE(cube.IsUploaded());
    EXPECT_NE(cube.GetPixelData(), nullptr);
    // The name is handed over with every upload, not just the first.
    EXPECT_EQ(m_Device.GetCalls("SetTextureName").size(), 3u);
    EXPECT_FALSE(m_Device.params.empty());
}

TEST_F(CubemapTest, TheColourSpaceFlagGoesOnlyInLinearSpace)
{
    // Static, because a lambda without captures can still read it and be stored as the colour
    // space callback.
    static int32_t s_Space = kGammaColorSpace;
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_Space; };
    Cubemap& cube = NewCubemap(2, kTexFormatRGBA32, false);
    cube.SetStoredColorSpaceNoApply(1);
    cube.UploadTexture(false);
    s_Space = kLinearColorSpace;
    cube.UploadTexture(false);
    // The table is global and would otherwise go on answering with this test's value in later
    // tests.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    // The stored colour space is 1 for both uploads, yet the device is given 0 while gamma space
    // is active.
    EXPECT_EQ(m_Device.cubeColorSpaces, (std::vector<int>{0, 1}));
}

TEST_F(CubemapTest, UnreadableCubemapsDropTheirPixelsAfterUpload)
{
    Cubemap& cube = NewCubemap(4, kTexFormatRGBA32, false);
    cube.SetIsReadable(false);
    cube.UploadTexture(false);
    EXPECT_EQ(cube.GetPixelData(), nullptr);
    ASSERT_EQ(m_Device.cubeUploads.size(), 1u);
    // The device got all 384 bytes, so the pixels were dropped after the hand-over and not before.
    EXPECT_EQ(m_Device.cubeUploads[0].bytes.size(), size_t(4 * 4 * 4 * 6));

    // Uploading again has nothing to hand over.
    TestLog::ExpectError(kFaceCheck);
    cube.UploadTexture(false);
    // The error is logged, but the device is still called, with no bytes. Pixel data of the wrong
    // shape, in contrast, stops the call altogether.
    ASSERT_EQ(m_Device.cubeUploads.size(), 2u);
    EXPECT_TRUE(m_Device.cubeUploads[1].bytes.empty());

    Cubemap& mipped = NewCubemap(4, kTexFormatRGBA32, true);
    mipped.SetIsReadable(false);
    mipped.UploadTexture(false);
    // With its pixels gone the cube has no images to rebuild from, which is reported as an error
    // even though it was created with mips.
    TestLog::ExpectError("Cubemap must have 6 faces");
    mipped.RebuildMipMap();
}

// Pixel data of fewer than six images, or of faces that are not square, would
// make the device read six square faces past its end: nothing is uploaded.
TEST_F(CubemapTest, PixelDataThatIsNotSixSquareFacesIsNotUploaded)
{
    struct Case
    {
        const char* name;
        int width, height, imageCount;
    };
    const Case cases[] = {
        {"one image", 8, 8, 1},
        {"five images", 8, 8, 5},
        {"wider than high", 8, 4, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Cubemap& cube = NewTexture<Cubemap>();
        // The cube's own InitTexture would turn one image into six and refuse 8 x 4, so the base
        // version is called to get these layouts.
        ASSERT_TRUE(
            cube.Texture2D::InitTexture(c.width, c.height, kTexFormatRGBA32, 0, c.imageCount, 0));
        // Forgets what the device recorded earlier, so the empty check below speaks for this case
        // alone.
        m_Device.Clear();
        TestLog::ExpectError(kFaceCheck);
        cube.UploadTexture(false);
        EXPECT_TRUE(m_Device.cubeUploads.empty());
        EXPECT_FALSE(cube.IsUploaded());
        // The refused pixels stay in memory and the cube does not count as uploaded.
        EXPECT_NE(cube.GetPixelData(), nullptr);
    }
}
}  // namespace
