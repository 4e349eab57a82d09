// 2D texture assets uploaded through the OpenGL ES device and read back from
// the GL textures: a small RGBA32 texture, and the padded copy of a texture
// whose size the device cannot use.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// The engine's classes for this executable's texture tests, once.
class TextureClassEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};
// AddGlobalTestEnvironment takes ownership of the object and has to run before RUN_ALL_TESTS, so
// the call is made while this static is initialised. The pointer is kept only to give the call a
// place to happen.
const auto* s_TextureClasses = ::testing::AddGlobalTestEnvironment(new TextureClassEnvironment);

// Sets the fixture's device as the current one, so that texture assets made by a test upload
// through it, and destroys those assets while that device is still current.
class Texture2DGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        // The caps are global and a test may overwrite this value, so it is saved here and put
        // back in TearDown.
        m_SavedNPOT = GetGraphicsCaps().npotTextureSupport;
        SetGfxDevice(device);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Textures go first: after SetGfxDevice(nullptr) there would be no current device for
            // them to release their GL textures through.
            for (Texture2D* texture : m_Textures)
                DestroySingleObject(texture);
            GetGraphicsCaps().npotTextureSupport = m_SavedNPOT;
            SetGfxDevice(nullptr);
        }
        GfxDeviceGLESTest::TearDown();
    }

    Texture2D& NewTexture(int width, int height, bool mips)
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the first expectation, so TearDown destroys the texture even when a
        // later step fails.
        m_Textures.push_back(texture);
        // Only level 0 is filled below; asking for mips gives the texture further levels that this
        // helper leaves unwritten.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, mips ? 1 : 0, 1, 0));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(image, 0, 0));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = image.GetRowPtr(y) + x * 4;
                p[0] = uint8_t(x * 2);
                p[1] = uint8_t(y * 3);
                p[2] = uint8_t(x ^ y);
                p[3] = uint8_t(200 + (x + y) % 50);
            }
        return *texture;
    }

    // Level 0 of a device texture, read through a framebuffer.
    std::vector<Pixel> ReadBack(TextureID texture, int width, int height)
    {
        return ReadTextureLevel0(texture, width, height);
    }

    static Pixel Expected(int x, int y)
    {
        // Has to stay the same formula as the fill in NewTexture. Pixel (99, 59), for example, is
        // 198, 177, 88, 208.
        return {uint8_t(x * 2), uint8_t(y * 3), uint8_t(x ^ y), uint8_t(200 + (x + y) % 50)};
    }

    int m_SavedNPOT = 0;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(Texture2DGLESTest, ASmallTextureReadsBackExactly)
{
    Texture2D& texture = NewTexture(4, 4, false);
    texture.UploadTexture(false);
    const std::vector<Pixel> pixels = ReadBack(texture.GetTextureID(), 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[size_t(y) * 4 + size_t(x)], Expected(x, y)) << x << "," << y;
}

TEST_F(Texture2DGLESTest, ThePaddedCopyHoldsTheImageInItsCorner)
{
    // Set before the upload: with this value a 100 x 60 texture goes up as a padded copy, which
    // the two assertions below confirm.
    GetGraphicsCaps().npotTextureSupport = 1;
    Texture2D& texture = NewTexture(100, 60, true);
    texture.UploadTexture(false);
    ASSERT_TRUE(texture.IsPaddedCopyUploaded());
    ASSERT_EQ(texture.GetGPUWidth(), 128);
    // The padded size is the next power of two on each axis: 100 becomes 128 and 60 becomes 64.
    const std::vector<Pixel> pixels = ReadBack(texture.GetTextureID(), 128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(pixels[size_t(y) * 128 + size_t(x)],
                      Expected(std::min(x, 99), std::min(y, 59)))
                << x << "," << y;
    // The scaled copy is there too, on the texture's own ID.
    EXPECT_NE(device->GetNativeTextureID(texture.GetUnpaddedTextureID()), 0u);
}
}  // namespace
