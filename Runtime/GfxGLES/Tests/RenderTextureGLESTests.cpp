// Render textures on the OpenGL ES device: cleared, made current and read
// back into 2D textures, multisampled ones included, and the back buffer read
// outside a frame.

#include <gtest/gtest.h>

#include <array>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// Makes the test's device the global one, with an 8 x 4 window, for the length of a test. Objects
// made through New are kept in m_Objects and destroyed in TearDown, so a test holds plain
// references and frees nothing itself.
class RenderTextureGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        // Without a device nothing is saved or installed; TearDown makes the same check, so an
        // unfilled m_SavedWindow is not written back.
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0, 0, 8, 4));
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The active target is dropped first, so that no render texture is destroyed while it
            // is still the current one. The objects then go while the device is still the global
            // one, which is why SetGfxDevice(nullptr) comes last.
            RenderTexture::SetActive(nullptr);
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            GetRenderRegistry().SetWindowRect(m_SavedWindow);
            SetGfxDevice(nullptr);
        }
        GfxDeviceGLESTest::TearDown();
    }
    template <class T>
    T& New()
    {
        auto* object = static_cast<T*>(
            CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return *object;
    }
    RenderTexture& NewRenderTexture(int width, int height, int samples)
    {
        RenderTexture& texture = New<RenderTexture>();
        texture.SetWidth(width);
        texture.SetHeight(height);
        texture.SetAntiAliasing(samples);
        // Size and sample count are set before this call, so the texture is woken with its final
        // values.
        texture.OnAfterLoad(kDefaultAwakeFromLoad);
        return texture;
    }
    Texture2D& NewTexture(int width, int height)
    {
        Texture2D& texture = New<Texture2D>();
        // ARGB32 has four bytes a pixel, alpha first, which is the layout CountPixels steps
        // through. The check is an EXPECT because ASSERT macros return without a value and cannot
        // be used in a function that returns a reference.
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatARGB32, 0, 1, 0));
        return texture;
    }
    // The texture's pixels as (a, r, g, b) bytes, and how many equal `wanted`.
    static int CountPixels(const Texture2D& texture, const Pixel& wanted)
    {
        const uint8_t* data = texture.GetPixelData()->GetData();
        int count = 0;
        for (int i = 0; i < texture.GetDataWidth() * texture.GetDataHeight(); ++i)
            count +=
                Pixel{data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]} == wanted;
        return count;
    }

    Rectf m_SavedWindow{};
    std::vector<Object*> m_Objects;
};

const ColorRGBA kClearColor(0.2f, 0.4f, 0.6f, 1.0f);
// Each channel of kClearColor times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153. All come out
// whole, so the tests can compare bytes exactly, without a tolerance.
const Pixel kClearedARGB{255, 51, 102, 153};

TEST_F(RenderTextureGLESTest, AClearedRenderTextureReadsBackExactly)
{
    device->BeginFrame();
    RenderTexture& target = NewRenderTexture(64, 64, 1);
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    // The viewport follows the target's 64 x 64, not the 8 x 4 window set in SetUp.
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 64, 64}));
    device->Clear(kGfxClearAll, kClearColor, 1.0f, 0);

    Texture2D& same = NewTexture(64, 64);
    same.ReadPixels(0, 0, 0, 64, 64, 0, 0, false, false);
    EXPECT_EQ(CountPixels(same, kClearedARGB), 64 * 64);

    // Wider than the texture: 64 columns are read.
    Texture2D& narrow = NewTexture(64, 64);
    narrow.ReadPixels(0, 0, 0, 100, 10, 0, 0, false, false);
    // The count is exact in both directions: 640 of the 4096 pixels match, so the 54 rows that
    // were not read must not hold the clear colour either.
    EXPECT_EQ(CountPixels(narrow, kClearedARGB), 64 * 10);
    device->EndFrame();
}

TEST_F(RenderTextureGLESTest, AMultisampledRenderTextureIsResolvedBeforeItIsRead)
{
    device->BeginFrame();
    RenderTexture& target = NewRenderTexture(32, 32, 4);
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    ASSERT_NE(target.GetResolveSurfaceHandle(), nullptr);
    // Four samples were asked for, but whatever multisampled count the device settles on is
    // accepted.
    EXPECT_GE(target.GetColorSurfaceHandle()->samples, 2);
    device->Clear(kGfxClearAll, kClearColor, 1.0f, 0);
    Texture2D& texture = NewTexture(32, 32);
    texture.ReadPixels(0, 0, 0, 32, 32, 0, 0, false, false);
    // Every sample of a pixel holds the same clear colour, so averaging them changes nothing and
    // the exact comparison still holds.
    EXPECT_EQ(CountPixels(texture, kClearedARGB), 32 * 32);
    device->EndFrame();
}

TEST_F(RenderTextureGLESTest, TheBackBufferIsReadOutsideAFrameAfterAMessage)
{
    device->BeginFrame();
    // A null target selects the back buffer, whose viewport is the window rect from SetUp.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 8, 4}));
    device->Clear(kGfxClearAll, kClearColor, 1.0f, 0);
    device->EndFrame();
    ASSERT_FALSE(device->IsInsideFrame());
    Texture2D& texture = NewTexture(8, 4);
    // The expectation is registered before the read that logs the message. The message does not
    // stop the read: all 32 pixels must still arrive.
    TestLog::ExpectError("ReadPixels was called to read pixels from system frame buffer, while not "
                         "inside drawing frame.");
    texture.ReadPixels(0, 0, 0, 8, 4, 0, 0, false, false);
    EXPECT_EQ(CountPixels(texture, kClearedARGB), 8 * 4);
}
}  // namespace
