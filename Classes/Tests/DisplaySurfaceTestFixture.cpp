/*
 * Brings up a headless OpenGL ES context, a graphics device on it and the engine's global state
 * around each test, and takes them down again. Each layer needs the one before it: context,
 * device, texture ids and screen manager, rendering flags, then surfaces, so teardown frees the
 * surfaces first and the context last. Surfaces made by Build belong to the fixture. Helpers that
 * call GL directly make the device forget its shadowed state afterwards. MainDisplayTest puts the
 * display manager on top, and MakeTestFrame supplies video frames whose pixels tell their
 * position.
 */
#include "Classes/Tests/DisplaySurfaceTestFixture.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/ConsoleCapture.h"

void DisplaySurfaceTest::SetUp()
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
    const char* version = std::getenv("MESA_GLES_VERSION_OVERRIDE");
    // Only the first character counts: "2.0" gives OpenGL ES 2, while "3.1" or an unset variable
    // gives 3.
    m_API = version != nullptr && version[0] == '2' ? 2 : 3;
    ASSERT_TRUE(CreateHeadlessMainGLESContext(m_API == 2 ? kEAGLRenderingAPIOpenGLES2
                                                         : kEAGLRenderingAPIOpenGLES3));
    SetTavixSelectedRenderingAPI(m_API);
    {
        // The inner scope keeps the output of the device's creation off the console and ends the
        // capture right after it.
        ConsoleCapture quiet;
        device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
    }
    ASSERT_NE(device, nullptr);
    m_Previous = GetGfxDevicePtr();
    SetGfxDevice(device);
    TextureIdMap::Create();
    InstallScreenManagerIPhone();
    CreateScreenManager();
    // Flags left from an earlier test are dropped, so that InitRenderingGLES works them out for
    // this context.
    ResetRenderingFlags();
    InitRenderingGLES();
    layer = EAGLLayer();
    layer.boundsWidth = 640.0f;
    layer.boundsHeight = 960.0f;
}

void DisplaySurfaceTest::TearDown()
{
    for (TavixDisplaySurfaceGLES* surface : m_Surfaces)
        Destroy(surface);
    m_Surfaces.clear();
    // Still null when SetUp was skipped for want of a display; the screen manager and the id map
    // were then never made.
    if (device == nullptr)
        return;
    ReleaseScreenManager();
    g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
    ResetScreenManagerIPhoneState();
    ResetRenderingFlags();
    // The earlier device becomes current before this one is deleted, so the global pointer never
    // names freed memory.
    SetGfxDevice(m_Previous);
    TAVIX_DELETE(device, kMemGfxDevice);
    device = nullptr;
    TextureIdMap::Destroy();
    DestroyMainGLESContext();
    SetTavixSelectedRenderingAPI(3);
}

TavixDisplaySurfaceGLES* DisplaySurfaceTest::Build(int renderWidth, int renderHeight,
                                                   int sampleCount, bool noDepthAndStencil)
{
    auto* surface = new TavixDisplaySurfaceGLES();
    *surface = TavixDisplaySurfaceGLES();
    surface->layer = &layer;
    surface->context = GetMainGLESContext();
    surface->api = m_API;
    int width = 0;
    int height = 0;
    EAGLLayerGetPixelSize(layer, width, height);
    surface->screenWidth = uint32_t(width);
    surface->screenHeight = uint32_t(height);
    surface->renderWidth = uint32_t(renderWidth);
    surface->renderHeight = uint32_t(renderHeight);
    // Without multisampling the request drops to 0, so the same cases run on OpenGL ES 2 and 3.
    surface->sampleCount = IsMultisampleAvailable() ? sampleCount : 0;
    surface->noDepthAndStencil = noDepthAndStencil ? 1 : 0;
    // The order matters: the depth buffer attaches to the framebuffer the engine draws into, which
    // the first two calls settle, and the engine's surfaces describe what the other three made.
    CreateSystemBuffersGLES(surface);
    CreateTargetBuffersGLES(surface);
    CreateDepthBufferGLES(surface);
    BindEngineBuffersGLES(surface);
    // From here the fixture owns the surface and TearDown destroys it, so a test must not delete
    // it.
    m_Surfaces.push_back(surface);
    return surface;
}

void DisplaySurfaceTest::Destroy(TavixDisplaySurfaceGLES* surface)
{
    // Without a separate target this call also removes the depth buffer and sets its name to 0,
    // which the later depth call then meets.
    DestroySystemBuffersGLES(surface);
    DestroyTargetBuffersGLES(surface);
    DestroyDepthBufferGLES(surface);
    ReleaseEngineBuffersGLES(surface);
    delete surface;
}

std::vector<uint32_t> DisplaySurfaceTest::Read(uint32_t framebuffer, int x, int y, int width,
                                               int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The bind above bypassed the device; with its old shadow it could skip a bind it believes is
    // still in place.
    device->InvalidateState();
    return pixels;
}

void DisplaySurfaceTest::Fill(uint32_t framebuffer, int x, int y, int width, int height,
                              const float rgba[4])
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // glClear ignores the viewport but obeys the scissor and the colour mask, so the first limits
    // it to the rectangle and the second is opened fully.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    device->InvalidateState();
}

void DisplaySurfaceTest::ForgetGLState()
{
    device->InvalidateState();
}

uint32_t DisplaySurfaceTest::RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Packed in memory order, as glReadPixels stores pixels: on a little-endian machine (255, 0,
    // 0, 255) becomes 0xFF0000FF.
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

void MainDisplayTest::SetUp()
{
    DisplaySurfaceTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    HostResetScreens();
    DisplayManager::Initialize();
    main = DisplayManager::Instance().MainDisplay();
    main->CreateWithLayer(&layer);
    // Read during SetUp, so a derived fixture has to set it earlier, for instance in its
    // constructor.
    if (buildMainSurface)
        main->RecreateSurface({0, 0, 0, 0, 0, 0});
}

void MainDisplayTest::TearDown()
{
    DisplayManager::Shutdown();
    HostResetScreens();
    DisplaySurfaceTest::TearDown();
}

std::vector<uint32_t> MainDisplayTest::ReadTexture(unsigned texture, int width, int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES has no call that reads a texture back, so it is attached to a temporary
    // framebuffer and read through that.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint32_t> pixels = Read(framebuffer, 0, 0, width, height);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

Media::Ref<Media::PixelBuffer> MakeTestFrame(uint32_t width, uint32_t height, uint8_t number)
{
    Media::Ref<Media::PixelBuffer> frame =
        Media::PixelBuffer::Create(width, height, Media::kPixelFormat32BGRA);
    frame->LockBaseAddress(false);
    uint8_t* bytes = frame->BaseAddress();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            // Rows are BytesPerRow apart, which may exceed width * 4 when rows are padded.
            uint8_t* pixel = bytes + y * frame->BytesPerRow() + x * 4;
            // The bytes wrap: blue repeats every 64 columns (x 64 gives 256, stored as 0) and
            // green every 32 rows, so a position is unique only within 64 x 32 pixels.
            pixel[0] = uint8_t(x * 4);
            pixel[1] = uint8_t(y * 8);
            pixel[2] = number;
            pixel[3] = 255;
        }
    frame->UnlockBaseAddress();
    return frame;
}
