/*
 * Checks which device the creation functions return for a window, for no window and for headless
 * use, and that a real device draws at the requested size. Each test stores its device in the
 * fixture, clears it to one colour where it can draw, and compares a whole screenshot. TearDown
 * then takes down device, main context and window in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/PlayerDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// The device the player makes, on a window or headless, destroyed with its
// main context.
class PlayerDeviceGLES : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* reason = nullptr;
        // A skip here leaves out the test body, but gtest still runs TearDown, which therefore has
        // to cope with a null device.
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    }
    void TearDown() override
    {
        // The device goes before the context it draws with, and the window is closed last.
        if (device != nullptr)
            TAVIX_DELETE(device, kMemGfxDevice);
        DestroyMainGLESContext();
        HostCloseWindow();
    }

    std::vector<uint32_t> Pixels(int width, int height)
    {
        std::vector<uint32_t> pixels(size_t(width) * height, 0);
        // A failed capture is reported and the test goes on with the zeros the vector was filled
        // with.
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, width, height,
                                              reinterpret_cast<uint8_t*>(pixels.data())));
        return pixels;
    }

    GfxDevice* device = nullptr;
};

TEST_F(PlayerDeviceGLES, WindowDeviceDrawsIntoTheWindowAtItsSize)
{
    // The size has to be configured before the window is created.
    HostConfigureWindow({64, 32, 1.0f, 1});
    std::string error;
    ASSERT_TRUE(HostCreateMainWindow(error)) << error;
    {
        ConsoleCapture console;
        device = CreateWindowGfxDeviceGLES(kGfxRendererOpenGLES3x);
    }
    auto* gles = dynamic_cast<GfxDeviceGLES*>(device);
    ASSERT_NE(gles, nullptr);
    RenderSurfaceHandle display = device->GetBackBufferColorSurface();
    EXPECT_EQ(display->width, 64);
    EXPECT_EQ(display->height, 32);
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 64, 32}));

    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // Read as a little-endian number, the bytes FF 00 00 FF of opaque red become 0xFF0000FF. The
    // capture comes before PresentFrame, as the back buffer's content need not survive a swap.
    EXPECT_EQ(Pixels(64, 32), std::vector<uint32_t>(64 * 32, 0xFF0000FFu));
    device->EndFrame();
    device->PresentFrame();
}

TEST_F(PlayerDeviceGLES, WithoutAWindowTheWindowDeviceIsTheNullDevice)
{
    ConsoleCapture console;
    device = CreateWindowGfxDeviceGLES(kGfxRendererOpenGLES3x);
    // The fallback still returns a device, so callers get an object to call even when no window
    // exists.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    // The text is read while the capture object is still alive.
    EXPECT_NE(ConsoleCapture::Text().find("drawing with the null device"), std::string::npos);
    EXPECT_EQ(GetMainGLESContext(), nullptr);
}

TEST_F(PlayerDeviceGLES, HeadlessDeviceDrawsIntoAnOffscreenDisplayOfTheScreensSize)
{
    // The size is given here because the create call below takes only the renderer.
    SelectHeadlessGfxDeviceGLES(12, 20);
    SetGfxDeviceFactory(nullptr);
    {
        ConsoleCapture console;
        device = CreateHeadlessGfxDeviceGLES(kGfxRendererOpenGLES3x);
    }
    ASSERT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 12);
    EXPECT_EQ(device->GetBackBufferColorSurface()->height, 20);
    device->Clear(kGfxClearAll, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Opaque green is 00 FF 00 FF in memory, so 0xFF00FF00, for all 12 * 20 = 240 pixels.
    EXPECT_EQ(Pixels(12, 20), std::vector<uint32_t>(12 * 20, 0xFF00FF00u));

    // A renderer that is not OpenGL ES gets the null device.
    ConsoleCapture console;
    GfxDevice* metal = CreateHeadlessGfxDeviceGLES(kGfxRendererMetal);
    EXPECT_EQ(dynamic_cast<GfxDeviceGLES*>(metal), nullptr);
    // Deleted here because TearDown deletes only the device held by the fixture.
    TAVIX_DELETE(metal, kMemGfxDevice);
}
}  // namespace
