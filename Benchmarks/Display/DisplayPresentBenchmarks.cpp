// The frame's present of the main display rendering at 480 x 720 on a 640 x
// 960 screen (the copy to the screen's buffer, the discards and the present
// of the headless layer), beside a bare glBlitFramebuffer of the same
// rectangles on the same context. Both wait for the renderer each iteration.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// PresentSetup brings up a GL context, the graphics device, the screen manager and the main
// display, and its destructor takes them down again. Each benchmark makes its own setup and stops
// at once if Open fails. The first times the display's Present; the second creates its own
// texture, renderbuffer and framebuffers on that context and times a bare blit. Main and Device
// may be used only after Open has returned true.
constexpr int kRenderWidth = 480, kRenderHeight = 720;
constexpr int kScreenWidth = 640, kScreenHeight = 960;

// The engine on a headless OpenGL ES 3 context with the main display built
// as the player builds it; everything goes again at the end.
class PresentSetup
{
public:
    // On failure it marks the benchmark as skipped and returns false. The destructor still runs,
    // so it must cope with a setup that stopped halfway.
    bool Open(benchmark::State& state)
    {
        if (!CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3))
        {
            state.SkipWithError("no OpenGL ES context");
            return false;
        }
        SetTavixSelectedRenderingAPI(3);
        // Console output is silenced just while the device is created.
        SetConsolePrintCallback([](ConsoleKind, const char*, va_list) { return 0; });
        m_Device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
        SetConsolePrintCallback(nullptr);
        if (m_Device == nullptr)
        {
            state.SkipWithError("no device");
            return false;
        }
        SetGfxDevice(m_Device);
        TextureIdMap::Create();
        InstallScreenManagerIPhone();
        CreateScreenManager();
        ResetRenderingFlags();
        InitRenderingGLES();
        HostResetScreens();
        m_Layer.boundsWidth = float(kScreenWidth);
        m_Layer.boundsHeight = float(kScreenHeight);
        DisplayManager::Initialize();
        m_Main = DisplayManager::Instance().MainDisplay();
        m_Main->CreateWithLayer(&m_Layer);
        // The surface is smaller than the layer, so presenting has to scale: 640 / 480 and 960 /
        // 720 are both 4/3, which keeps the aspect ratio.
        m_Main->RecreateSurface({0, kRenderWidth, kRenderHeight, 0, 0, 0});
        return true;
    }
    ~PresentSetup()
    {
        // Without a device Open stopped before the rest was built, so there is only the context to
        // destroy.
        if (m_Device != nullptr)
        {
            // The displays go first, while the device they render with is still installed.
            DisplayManager::Shutdown();
            HostResetScreens();
            ReleaseScreenManager();
            g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
            ResetScreenManagerIPhoneState();
            ResetRenderingFlags();
            // The global pointer is cleared before the device is deleted, so it never refers to
            // freed memory.
            SetGfxDevice(nullptr);
            TAVIX_DELETE(m_Device, kMemGfxDevice);
            TextureIdMap::Destroy();
        }
        // Comes last because the teardown above may still need the GL context.
        DestroyMainGLESContext();
    }

    DisplayConnection& Main() { return *m_Main; }
    GfxDeviceGLES& Device() { return *m_Device; }

private:
    GfxDeviceGLES* m_Device = nullptr;
    DisplayConnection* m_Main = nullptr;
    // The display is given this member's address. A member outlives the destructor's body, so the
    // layer is still there when the displays shut down.
    EAGLLayer m_Layer;
};

void BM_DisplayPresent_480x720On640x960(benchmark::State& state)
{
    PresentSetup setup;
    if (!setup.Open(state))
        return;
    for (auto _ : state)
    {
        setup.Main().Present();
        // Waits until GL has finished the work, so the time covers the rendering and not just the
        // queuing of commands.
        glFinish();
    }
    // GL keeps an error until it is asked for, so one check after the loop also catches errors
    // from earlier iterations.
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("GL error");
}
BENCHMARK(BM_DisplayPresent_480x720On640x960)->Unit(benchmark::kMicrosecond);

// The same rectangles copied by GL alone: a 480 x 720 colour texture onto a
// 640 x 960 colour renderbuffer, filtered.
void BM_GLBlitFramebuffer_480x720On640x960(benchmark::State& state)
{
    PresentSetup setup;
    if (!setup.Open(state))
        return;
    GLuint texture = 0, renderbuffer = 0, framebuffers[2] = {0, 0};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kRenderWidth, kRenderHeight);
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kScreenWidth, kScreenHeight);
    glGenFramebuffers(2, framebuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    for (auto _ : state)
    {
        // After the setup both the read and the draw target point at the second framebuffer, so
        // the source has to be bound for reading.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        // Linear filtering is allowed here because only the colour buffer is copied; GL rejects it
        // for depth or stencil.
        glBlitFramebuffer(0, 0, kRenderWidth, kRenderHeight, 0, 0, kScreenWidth, kScreenHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glFinish();
    }
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("GL error");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteTextures(1, &texture);
    // The raw GL calls changed bindings without the device knowing. It must forget its remembered
    // state before the destructor uses it again.
    setup.Device().InvalidateState();
}
BENCHMARK(BM_GLBlitFramebuffer_480x720On640x960)->Unit(benchmark::kMicrosecond);

// These names carry no suffix, because neither benchmark takes arguments or asks for real time.
TAVIX_BENCHMARK_COMPARE("BM_DisplayPresent_480x720On640x960",
                        "BM_GLBlitFramebuffer_480x720On640x960");
}  // namespace
