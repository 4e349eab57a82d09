// Halos drawn by a camera on the OpenGL ES device with the built-in halo
// shader and the render settings' fall-off texture: the disc a halo makes
// where it stands, compared with a reviewed picture of the 32 x 32 display.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/Graphics/Image/Tests/ReviewedPicture.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Side of the display, the capture and the reviewed picture, which have to agree for a comparison
// pixel by pixel.
constexpr int kSize = 32;

class HaloGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kSize, kSize);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kSize, kSize));
        CreateBuiltinTextures();
        m_Scope->Add(BuiltinShaderText("Internal-Halo.shader"));
        // The managers already in the slots are remembered before they are replaced, so that
        // TearDown can put them back.
        m_PreviousSettings = GetManagerPtrFromContext(kRenderSettingsSlot);
        m_PreviousHalos = GetManagerPtrFromContext(kHaloManagerSlot);
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
        SetManagerInContext(kRenderSettingsSlot, m_Settings);
        m_Halos = NewObjectOfClass<HaloManager>();
        SetManagerInContext(kHaloManagerSlot, m_Halos);
        // Both new managers stand in their slots before either is awakened.
        m_Settings->OnAfterLoad(kDefaultAwakeFromLoad);
        m_Halos->OnAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            if (Material* material = GetHaloMaterial())
                DestroySingleObject(material);
            // The slots get their earlier managers back before the test's own are destroyed, so no
            // slot is left pointing at a deleted object.
            SetManagerInContext(kHaloManagerSlot, m_PreviousHalos);
            SetManagerInContext(kRenderSettingsSlot, m_PreviousSettings);
            DestroySingleObject(m_Halos);
            DestroySingleObject(m_Settings);
            CleanupBuiltinTextures();
        }
        CameraFrameGLESTest::TearDown();
    }

    // The picture is captured between the cameras' drawing and EndFrame, while the frame is still
    // open. It holds 32 * 32 * 4 = 4096 bytes. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    std::vector<uint8_t> RenderFrame()
    {
        device->BeginFrame();
        GetModuleFrameHooks().RenderCameras();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        device->EndFrame();
        return pixels;
    }

    RenderSettings* m_Settings = nullptr;
    HaloManager* m_Halos = nullptr;
    Object* m_PreviousSettings = nullptr;
    Object* m_PreviousHalos = nullptr;
};

TEST_P(HaloGLES, AHaloGlowsWhereItStands)
{
    // SetUp stops early without a device and leaves m_Halos null, so nothing below could run.
    if (device == nullptr)
        return;
    NewCamera();  // 8 pixels a unit
    // Warm, one unit in radius, left of the centre.
    const int handle = m_Halos->AddHalo();
    // At 8 pixels a unit, x = -0.5 lies 4 pixels left of the centre, so the halo stands at pixel
    // (12, 16) with a radius of 8. The dark samples at (28, 16) and (12, 30) are 16 and 14 pixels
    // away, well outside.
    m_Halos->UpdateHalo(handle, ColorRGBA32(255, 200, 64, 255), 1u, Vector3f(-0.5f, 0.0f, 0.0f),
                        1.0f);
    const std::vector<uint8_t> frame = RenderFrame();

    // Pixels are stored row by row, 4 bytes each: (12, 16) starts at byte (16 * 32 + 12) * 4 =
    // 2096.
    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kSize + x) * 4]; };
    // Brightest in the middle, dark at the rim and on the other side.
    EXPECT_GT(pixel(12, 16)[0], 200);
    // The halo's colour has red 255 and blue 64, so swapped channels would fail here.
    EXPECT_LT(pixel(12, 16)[2], pixel(12, 16)[0]);
    EXPECT_EQ(pixel(28, 16)[0], 0);
    EXPECT_EQ(pixel(12, 30)[0], 0);

    const std::vector<uint8_t> reviewed =
        ReadReviewedPicture(TAVIX_FIXED_FUNCTION_GOLDEN_DIR "/halo.png", kSize, kSize);
    // An unreadable picture counts as one made-up difference, so the frame is still kept below and
    // can be looked at.
    const std::vector<PictureDifference> differences =
        reviewed.empty() ? std::vector<PictureDifference>{{0, 0, 0, 0, 0}}
                         : PictureDifferences(frame, reviewed, kSize, kSize, 2);
    EXPECT_FALSE(reviewed.empty()) << "Golden/halo.png cannot be read";
    // At most ten differences are printed, since a shifted halo would otherwise report a large
    // part of the display.
    for (size_t i = 0; i < differences.size() && i < 10; ++i)
        ADD_FAILURE() << "pixel " << differences[i].x << ", " << differences[i].y << " channel "
                      << differences[i].channel << ": " << differences[i].actual << " vs "
                      << differences[i].expected;
    if (!differences.empty())
        KeepPicture(frame, kSize, kSize, "halo.png");
}

TAVIX_INSTANTIATE_GLES_VERSIONS(HaloGLES);
}  // namespace
