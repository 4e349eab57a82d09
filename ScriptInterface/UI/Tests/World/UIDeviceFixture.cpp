/*
 * Gives UI tests a real graphics device without a window and compares what they draw with stored
 * pictures. Creation makes a headless context, then a device with an offscreen display, and puts
 * that device and a matching window rectangle in place of the global ones; destruction puts the
 * old ones back. In between, a test draws the overlays and reads the screen into memory, from
 * which single pixels can be taken.
 */
#include "ScriptInterface/UI/Tests/World/UIDeviceFixture.h"

#include <cstring>

#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "ScriptInterface/UI/Canvas.h"

bool UIDevice::Create(int width, int height, const char** reason)
{
    if (!PrepareHeadlessGL(reason))
        return false;
    if (!CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3))
    {
        *reason = "no OpenGL ES 3 context";
        return false;
    }
    SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    m_Device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
    if (m_Device == nullptr || !m_Device->CreateOffscreenDisplay(width, height))
    {
        *reason = "no device with an offscreen display";
        Destroy();
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Previous = GetGfxDevicePtr();
    SetGfxDevice(m_Device);
    // The window rectangle is global, so it is saved before being replaced by one of the offscreen
    // size.
    m_SavedWindow = GetRenderRegistry().GetWindowRect();
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    return true;
}

void UIDevice::Destroy()
{
    if (m_Device != nullptr)
    {
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        // Also none: later tests must not find the deleted device.
        SetGfxDevice(m_Previous);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
    }
    DestroyMainGLESContext();
}

void UIDevice::DrawOverlays()
{
    // The canvases must have the screen's size before they are drawn.
    FitCanvasesToScreen();
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    RenderOverlayCanvases();
}

std::vector<uint32_t> UIDevice::ReadScreen() const
{
    std::vector<uint32_t> pixels(size_t(m_Width) * size_t(m_Height), 0);
    m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, reinterpret_cast<uint8_t*>(pixels.data()));
    return pixels;
}

UIDevice::Pixel UIDevice::At(const std::vector<uint32_t>& pixels, int x, int y) const
{
    uint8_t bytes[4];
    // Copying the bytes keeps the channels in memory order, whatever the byte order of the
    // machine.
    std::memcpy(bytes, &pixels[size_t(y) * size_t(m_Width) + size_t(x)], 4);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

void ExpectReviewedPicture(const std::vector<uint8_t>& picture, int width, int height,
                           const std::string& name)
{
    const std::vector<uint8_t> expected =
        ReadReviewedPicture(std::string(TAVIX_UI_GOLDEN_DIR) + "/" + name, width, height);
    // Without a stored picture there is nothing to compare, so the drawn one is kept and the test
    // fails.
    if (expected.empty())
    {
        KeepPicture(picture, width, height, name);
        ADD_FAILURE() << name << " cannot be read";
        return;
    }
    int failures = 0;
    // Only the first ten differences are printed, but all are counted.
    for (const PictureDifference& d : PictureDifferences(picture, expected, width, height, 3))
        if (failures++ < 10)
            ADD_FAILURE() << name << ": pixel " << d.x << ", " << d.y << " channel " << d.channel
                          << " is " << d.actual << ", not " << d.expected;
    if (failures != 0)
        KeepPicture(picture, width, height, name);
}
