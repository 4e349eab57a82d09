// Screenshots: at the screen's size, the request, the capture of the window
// rectangle from the device, the PNG the writer stores, and the two failures;
// with a size factor, the tiles rendered again with jittered projections and
// everything they change put back.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A device whose n-th read-back gives pixel (x, y) the colour (x, y, 6 + n,
// 255), or fails.
class ScreenshotDevice : public RecordingGfxDevice
{
public:
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override
    {
        // The base class records the call first, so the count below already includes it and the
        // first read-back gets blue 7. The pixels are written afterwards, so the pattern is what
        // the caller sees.
        RecordingGfxDevice::CaptureScreenshot(x, y, width, height, rgba);
        const auto blue = uint8_t(6 + GetCalls("CaptureScreenshot").size());
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                // Rows are packed without padding, four bytes a pixel, starting with the lowest y.
                uint8_t* pixel = rgba + (size_t(row) * width + column) * 4;
                // Red and green hold window coordinates, not positions within the read area, so a
                // capture that ignored the window's origin would show up in the colours.
                pixel[0] = uint8_t(x + column);
                pixel[1] = uint8_t(y + row);
                pixel[2] = blue;
                pixel[3] = 255;
            }
        // The buffer is filled even on failure, so the return value is the sole sign of it.
        return !fail;
    }
    bool fail = false;
};

// The environment variable picks the parent folder, with the system's temporary folder as the
// fallback. Creating a folder that already exists is no error, so every test can call this.
std::filesystem::path TestFolder()
{
    const char* tmp = std::getenv("TAVIX_TEST_TMP");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr ? tmp
                                             : std::filesystem::temp_directory_path().string()) /
        "Screenshot";
    std::filesystem::create_directories(folder);
    return folder;
}

class Screenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        // An origin other than zero and unequal sides make swapped axes or a dropped origin
        // visible in the results.
        GetRenderRegistry().SetWindowRect(Rectf(2, 1, 5, 3));
        m_Folder = TestFolder();
    }
    void TearDown() override
    {
        // The writer is waited for first, so no file is still being written when the window and
        // the device are put back.
        WaitForScreenshotWriter();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        SetGfxDevice(m_Previous);
    }

    // Current from SetUp to TearDown; TearDown has to replace it before the fixture destroys it.
    ScreenshotDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    Rectf m_SavedWindow;
    std::filesystem::path m_Folder;
};
}  // namespace

TEST_F(Screenshot, TheWindowRectangleIsStoredAsAnRGBPNG)
{
    const std::string path = (m_Folder / "shot.png").string();
    // A file left by an earlier run could otherwise satisfy the read below.
    std::filesystem::remove(path);
    EXPECT_FALSE(IsScreenshotRequested());
    // With no request pending, this must not touch the device at all.
    TakePendingScreenshot();
    EXPECT_TRUE(m_Device.GetCalls("CaptureScreenshot").empty());

    RequestScreenshot(path.c_str());
    EXPECT_TRUE(IsScreenshotRequested());
    TakePendingScreenshot();
    // Taking the screenshot clears the request, without waiting for the file to be written.
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(m_Device.GetCalls("CaptureScreenshot").size(), 1u);
    WaitForScreenshotWriter();

    png_image image{};
    // libpng's simplified API needs the version set and the other fields zeroed before the read
    // begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // After the header is read, format describes the file itself. It is left unchanged, so the
    // pixels below come out as three bytes each, 5 * 3 * 3 = 45 in all.
    EXPECT_EQ(image.format, uint32_t(PNG_FORMAT_RGB));
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // The top row of the file is the window's top row (y = 1 + 2).
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 6),
              (std::vector<uint8_t>{2, 3, 7, 3, 3, 7}));
    // The file's last pixel is the window's bottom right one: x = 2 + 4, y = 1, blue 7 from the
    // first read-back. Together with the top row this proves that the rows are turned over on the
    // way to the file.
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 3, pixels.end()),
              (std::vector<uint8_t>{6, 1, 7}));
}

TEST_F(Screenshot, ASecondCaptureWaitsForTheFirstFileToBeWritten)
{
    const std::string first = (m_Folder / "first.png").string();
    const std::string second = (m_Folder / "second.png").string();
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    RequestScreenshot(first.c_str());
    TakePendingScreenshot();
    RequestScreenshot(second.c_str());
    TakePendingScreenshot();
    // The first writer was joined before the second started: its file is whole.
    EXPECT_EQ(ReadReviewedPicture(first, 5, 3).size(), 5u * 3u * 4u);
    // No later capture joins the second writer, so the test must wait before reading its file.
    WaitForScreenshotWriter();
    EXPECT_EQ(ReadReviewedPicture(second, 5, 3).size(), 5u * 3u * 4u);
}

TEST_F(Screenshot, FailuresAreReportedAndTheRequestIsCleared)
{
    m_Device.fail = true;
    RequestScreenshot((m_Folder / "failed.png").string().c_str());
    // The expected error is announced before the call that logs it.
    TestLog::ExpectError("Failed to capture screen shot");
    TakePendingScreenshot();
    // A failed capture must still clear the request, or the next call would try it again.
    EXPECT_FALSE(IsScreenshotRequested());

    m_Device.fail = false;
    // The subfolder is not created, so here the capture succeeds and storing the file is what
    // fails.
    RequestScreenshot((m_Folder / "missing folder" / "shot.png").string().c_str());
    TestLog::ExpectError("Failed to store screen shot");
    TakePendingScreenshot();
    // The error belongs to the writer's work, so the wait keeps it inside this test.
    WaitForScreenshotWriter();
}

namespace
{
// What the tiles' renders saw: each camera's projection, a mipmapped and a
// plain texture's mip bias, and the anisotropic limits.
struct TileRender
{
    // Held by value, because the cameras change from tile to tile and are put back before the
    // checks run.
    Matrix4x4f ortho, perspective;
    float mipmappedBias, plainBias;
    int anisoMin, anisoMax;
};
std::vector<TileRender> s_Renders;
// The frame step is a plain function without arguments, so the objects it looks at are passed
// through these statics.
Camera* s_Ortho = nullptr;
Camera* s_Perspective = nullptr;
Texture2D* s_Mipmapped = nullptr;
Texture2D* s_Plain = nullptr;

// Takes the place of the camera rendering step, so a tile draws no cameras and adds one record of
// the state that rendering would have used.
void RecordTileRender()
{
    // The two zeros are the anisotropic limits, filled in through references just below.
    TileRender render{s_Ortho->GetProjectionMatrix(),
                      s_Perspective->GetProjectionMatrix(),
                      s_Mipmapped->GetMipBias(),
                      s_Plain->GetMipBias(),
                      0,
                      0};
    Texture::GetAnisoLimits(render.anisoMin, render.anisoMax);
    s_Renders.push_back(render);
}

class TiledScreenshot : public CameraScene
{
protected:
    TiledScreenshot()
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        GetRenderRegistry().SetWindowRect(Rectf(2, 1, 5, 3));
        // Fetched before the replacement so that the destructor can restore it.
        m_SavedHook = GetFrameStep(FrameStep::RenderCameras);
        ReplaceFrameStepForTests(FrameStep::RenderCameras, &RecordTileRender);
        // The list is static and would otherwise keep the records of an earlier test.
        s_Renders.clear();
    }
    ~TiledScreenshot() override
    {
        WaitForScreenshotWriter();
        ReplaceFrameStepForTests(FrameStep::RenderCameras, m_SavedHook);
        for (Texture2D* texture : {s_Mipmapped, s_Plain})
            DestroySingleObject(texture);
        // Statics outlive the fixture; clearing them keeps the next one from destroying the same
        // textures again.
        s_Mipmapped = s_Plain = nullptr;
        SetGfxDevice(m_Previous);
    }

    ScreenshotDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    void (*m_SavedHook)() = nullptr;
};
}  // namespace

TEST_F(TiledScreenshot, FactorTwoRendersFourJitteredTilesIntoAnImageTwiceAsLargeAndPutsAllBack)
{
    Camera& ortho = NewBoardCamera();  // 5 x 3 pixels: one pixel is 2/5 and 2/3 in clip space
    ortho.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    Camera& perspective = NewCamera();
    Matrix4x4f custom;
    custom.SetPerspective(60.0f, 5.0f / 3.0f, 0.5f, 50.0f);
    perspective.SetProjectionMatrix(custom);
    const Rectf corner(0.5f, 0.5f, 0.5f, 0.5f);
    // Half of the 5 x 3 window in both directions, so this camera covers 2.5 x 1.5 pixels and
    // needs a larger clip space jitter than the full-window one.
    perspective.SetNormalizedViewportRect(corner);
    s_Ortho = &ortho;
    s_Perspective = &perspective;
    // A copy, taken before the request, so it keeps the projection without jitter.
    const Matrix4x4f orthoProjection = ortho.GetProjectionMatrix();
    s_Mipmapped = NewObjectOfClass<Texture2D>();
    ASSERT_TRUE(s_Mipmapped->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask));
    // Different, nonzero biases show whether the old values come back rather than a default.
    s_Mipmapped->SetMipMapBias(0.5f);
    s_Plain = NewObjectOfClass<Texture2D>();
    ASSERT_TRUE(s_Plain->InitTexture(4, 4, kTexFormatRGBA32, 0));
    s_Plain->SetMipMapBias(0.25f);
    int anisoMin = 0, anisoMax = 0;
    Texture::GetAnisoLimits(anisoMin, anisoMax);

    const std::string path = (TestFolder() / "large.png").string();
    std::filesystem::remove(path);
    // A factor of 2 means 2 x 2 tiles, each rendered at the window's own size.
    RequestScreenshot(path.c_str(), 2);
    TakePendingScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();

    // Tiles row by row, each jittered by ((i + 0.5) / 2 - 0.5, (m + 0.5) / 2 -
    // 0.5) pixels: a tile's pixel then samples the centre of its large pixel.
    ASSERT_EQ(s_Renders.size(), 4u);
    EXPECT_EQ(m_Device.GetCalls("CaptureScreenshot").size(), 4u);
    // Indexed by k = m * 2 + i, so x changes fastest. For i = 0 the jitter is 0.25 - 0.5 = -0.25,
    // for i = 1 it is 0.75 - 0.5 = 0.25.
    const float jitter[4][2] = {{-0.25f, -0.25f}, {0.25f, -0.25f}, {-0.25f, 0.25f}, {0.25f, 0.25f}};
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const TileRender& render = s_Renders[k];
        // A pixel is 2/5 wide in clip space, so multiplying by it equals dividing by 2.5: -0.25
        // pixels become -0.1.
        const float ox = jitter[k][0] / 2.5f, oy = jitter[k][1] / 1.5f;
        // With w = 1 a change to the translation column moves the whole picture evenly. The scale
        // must stay as it was, which the check of (0, 0) covers.
        EXPECT_FLOAT_EQ(render.ortho.Get(0, 3), orthoProjection.Get(0, 3) - ox);
        EXPECT_FLOAT_EQ(render.ortho.Get(1, 3), orthoProjection.Get(1, 3) - oy);
        EXPECT_FLOAT_EQ(render.ortho.Get(0, 0), orthoProjection.Get(0, 0));
        // The custom projection is the one jittered, over the corner's 2.5 x 1.5 pixels.
        EXPECT_FLOAT_EQ(render.perspective.Get(0, 2), custom.Get(0, 2) + jitter[k][0] / 1.25f);
        // In a perspective matrix w is -z, so the jitter goes into the z column to be an even
        // shift after the divide. That divide also turns its sign, hence plus here and minus for
        // the orthographic camera.
        EXPECT_FLOAT_EQ(render.perspective.Get(1, 2), custom.Get(1, 2) + jitter[k][1] / 0.75f);
        EXPECT_FLOAT_EQ(render.mipmappedBias, 0.5f - 2.0f);  // 1 + log2(2) lower
        EXPECT_FLOAT_EQ(render.plainBias, 0.25f);
        // Both limits are 16 while tiles render, whatever they were before.
        EXPECT_EQ(render.anisoMin, 16);
        EXPECT_EQ(render.anisoMax, 16);
    }

    // Tile pixel (c, r) of tile (i, m) at (2c + i, 2r + m): the n-th read
    // gives blue 6 + n.
    const std::vector<uint8_t> pixels = ReadReviewedPicture(path, 10, 6);  // rows bottom up
    // Stops the test here if the picture could not be read at full size, since the loops index
    // into it.
    ASSERT_EQ(pixels.size(), 10u * 6u * 4u);
    for (uint32_t row = 0; row < 6; ++row)
        for (uint32_t column = 0; column < 10; ++column)
        {
            const uint8_t* pixel = &pixels[(row * 10 + column) * 4];
            // The remainders name the tile and the quotients the pixel inside it. Column 7, row 3
            // is pixel (3, 1) of tile (1, 1): red 2 + 3 = 5, green 1 + 1 = 2, blue 7 + 2 + 1 = 10,
            // from the fourth read.
            const int i = int(column % 2), m = int(row % 2);
            EXPECT_EQ(pixel[0], 2 + column / 2) << column << ", " << row;
            EXPECT_EQ(pixel[1], 1 + row / 2) << column << ", " << row;
            EXPECT_EQ(pixel[2], 7 + m * 2 + i) << column << ", " << row;
        }

    // Everything put back.
    EXPECT_TRUE(ortho.IsImplicitProjection());
    // Compared byte for byte, so a projection that came back with a rounding difference would
    // fail.
    EXPECT_EQ(std::memcmp(&ortho.GetProjectionMatrix(), &orthoProjection, sizeof custom), 0);
    // The mode has to return as well as the matrix: this camera keeps its custom projection, while
    // the other one computes its own again.
    EXPECT_FALSE(perspective.IsImplicitProjection());
    EXPECT_EQ(std::memcmp(&perspective.GetProjectionMatrix(), &custom, sizeof custom), 0);
    EXPECT_EQ(perspective.GetNormalizedViewportRect(), corner);
    EXPECT_FLOAT_EQ(s_Mipmapped->GetMipBias(), 0.5f);
    EXPECT_FLOAT_EQ(s_Plain->GetMipBias(), 0.25f);
    int afterMin = 0, afterMax = 0;
    Texture::GetAnisoLimits(afterMin, afterMax);
    EXPECT_EQ(afterMin, anisoMin);
    EXPECT_EQ(afterMax, anisoMax);

    // A factor below 2 reads the screen once, and the next request is at
    // the screen's size again.
    RequestScreenshot(path.c_str(), 1);
    TakePendingScreenshot();
    WaitForScreenshotWriter();
    // Still four renders but one more read-back: the screen is read without drawing the cameras
    // again.
    EXPECT_EQ(s_Renders.size(), 4u);
    EXPECT_EQ(m_Device.GetCalls("CaptureScreenshot").size(), 5u);
}

namespace
{
// Collects one letter per frame step and a space after each tile.
std::string s_TileSteps;
}  // namespace

// Each tile is drawn as a frame is: cameras, then the overlay canvases, then the
// immediate-mode GUI on top of them.
TEST_F(TiledScreenshot, EachTileDrawsCamerasThenCanvasesThenTheImmediateModeGUI)
{
    s_TileSteps.clear();
    // Replacing a step returns the previous one, kept for the end of the test. For the cameras
    // that is the fixture's recorder, not the step the fixture saved.
    const FrameStepCall cameras =
        ReplaceFrameStepForTests(FrameStep::RenderCameras, [] { s_TileSteps += 'c'; });
    const FrameStepCall overlays =
        ReplaceFrameStepForTests(FrameStep::CanvasRenderOverlays, [] { s_TileSteps += 'o'; });
    const FrameStepCall gui =
        ReplaceFrameStepForTests(FrameStep::ImmediateModeGUIRepaint, [] { s_TileSteps += 'g'; });
    // The second hook runs once a tile is finished, so its space separates the tiles.
    SetScreenshotTileHooks(nullptr, [] { s_TileSteps += ' '; });
    const std::string path = (TestFolder() / "order.png").string();
    RequestScreenshot(path.c_str(), 2);
    TakePendingScreenshot();
    WaitForScreenshotWriter();
    SetScreenshotTileHooks(nullptr, nullptr);
    // Puts the recorder back; the fixture's destructor then restores the step that was there
    // before it.
    ReplaceFrameStepForTests(FrameStep::RenderCameras, cameras);
    ReplaceFrameStepForTests(FrameStep::CanvasRenderOverlays, overlays);
    ReplaceFrameStepForTests(FrameStep::ImmediateModeGUIRepaint, gui);
    // Four tiles for a factor of 2, each with the steps in the same order; the last space comes
    // from the hook after the fourth tile.
    EXPECT_EQ(s_TileSteps, "cog cog cog cog ");
}
