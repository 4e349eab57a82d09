// Screenshots at the screen's size: the request, the capture of the window
// rectangle from the device, the PNG the writer stores, and the two failures.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A device whose read-back gives pixel (x, y) the colour (x, y, 7, 255), or fails.
class ScreenshotDevice : public RecordingGfxDevice
{
public:
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override
    {
        RecordingGfxDevice::CaptureScreenshot(x, y, width, height, rgba);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                uint8_t* pixel = rgba + (size_t(row) * width + column) * 4;
                pixel[0] = uint8_t(x + column);
                pixel[1] = uint8_t(y + row);
                pixel[2] = 7;
                pixel[3] = 255;
            }
        return !fail;
    }
    bool fail = false;
};

class Screenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(2, 1, 5, 3));
        const char* tmp = std::getenv("TAVIX_TEST_TMP");
        m_Folder = std::filesystem::path(
                       tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string()) /
                   "Screenshot";
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        SetGfxDevice(m_Previous);
    }

    ScreenshotDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    Rectf m_SavedWindow;
    std::filesystem::path m_Folder;
};
}  // namespace

TEST_F(Screenshot, TheWindowRectangleIsStoredAsAnRGBPNG)
{
    const std::string path = (m_Folder / "shot.png").string();
    std::filesystem::remove(path);
    EXPECT_FALSE(IsScreenshotRequested());
    TakePendingScreenshot();
    EXPECT_TRUE(m_Device.GetCalls("CaptureScreenshot").empty());

    RequestScreenshot(path.c_str());
    EXPECT_TRUE(IsScreenshotRequested());
    TakePendingScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(m_Device.GetCalls("CaptureScreenshot").size(), 1u);
    WaitForScreenshotWriter();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.format, uint32_t(PNG_FORMAT_RGB));
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // The top row of the file is the window's top row (y = 1 + 2).
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 6),
              (std::vector<uint8_t>{2, 3, 7, 3, 3, 7}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 3, pixels.end()),
              (std::vector<uint8_t>{6, 1, 7}));
}

TEST_F(Screenshot, FailuresAreReportedAndTheRequestIsCleared)
{
    m_Device.fail = true;
    RequestScreenshot((m_Folder / "failed.png").string().c_str());
    TestLog::ExpectError("Failed to capture screen shot");
    TakePendingScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());

    m_Device.fail = false;
    RequestScreenshot((m_Folder / "missing folder" / "shot.png").string().c_str());
    TestLog::ExpectError("Failed to store screen shot");
    TakePendingScreenshot();
    WaitForScreenshotWriter();
}
