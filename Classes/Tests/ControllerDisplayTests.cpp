// The application controller drawing through the main display on the OpenGL
// ES device: which frames reach the screen, and what they show.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
int s_Frames = 0;

// What the engine's frame draws before its present (nothing when unset).
void (*s_DrawFrame)() = nullptr;

// An engine whose graphics are the fixture's device and whose every frame
// ends in the device's present.
const FrontEndEngine kPresentingEngine = {
    [](const char*) { return true; },
    []
    {
        NotifyGfxInited();
        return true;
    },
    [] {},
    [] {},
    [] { return false; },
    [](int) {},
    [](int) {},
    [] {},
    [] {},
    [] {},
    []
    {
        ++s_Frames;
        if (s_DrawFrame != nullptr)
            s_DrawFrame();
        PresentToFrontEndDisplay({});
        return true;
    },
    [] { return 0; },
    true,
};

class ControllerOnDisplay : public DisplaySurfaceTest
{
protected:
    void SetUp() override
    {
        DisplaySurfaceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s_Frames = 0;
        s_DrawFrame = nullptr;
        // A game locked to portrait.
        GetScreenManager().RequestOrientation(kPortrait);
        HostResetScreens();
        HostClearMainThreadTasks();
    }
    void TearDown() override
    {
        s_DrawFrame = nullptr;
        HostClearMainThreadTasks();
        HostResetScreens();
        DisplaySurfaceTest::TearDown();
    }

    // Launched and active; the start runs as the main thread's task.
    void Start(TavixAppController& controller)
    {
        controller.DidFinishLaunching("/bundle");
        controller.DidBecomeActive();
        HostRunMainThreadTasks();
        ASSERT_TRUE(controller.IsAppReady());
    }

    static int MainPresents()
    {
        return DisplayManager::Instance().MainDisplay()->Layer()->presents;
    }

    ConsoleCapture console;
};

TEST_F(ControllerOnDisplay, TheFirstFrameOfTheGameIsRenderedButNotPresented)
{
    TavixAppController controller{kPresentingEngine};
    Start(controller);
    // The start renders two frames: the first fills the buffers, the second
    // is shown.
    EXPECT_EQ(s_Frames, 2);
    EXPECT_EQ(MainPresents(), 1);
    controller.Repaint();
    controller.Repaint();
    EXPECT_EQ(s_Frames, 4);
    EXPECT_EQ(MainPresents(), 3);
    controller.Shutdown();
    ForgetGLState();
}

// The player's frame ends in the device's present: the OpenGL ES device hands
// the frame it drew into the main display to the front end, which shows it,
// until the front end shuts down.
TEST_F(ControllerOnDisplay, TheDevicesPresentReachesTheMainDisplayThroughTheFrontEnd)
{
    FrontEndEngine engine = kPresentingEngine;
    engine.playerLoopStep = []
    {
        ++s_Frames;
        GetGfxDevice().PresentFrame();
        return true;
    };
    TavixAppController controller{engine};
    Start(controller);
    EXPECT_EQ(s_Frames, 2);
    EXPECT_EQ(MainPresents(), 1);
    controller.Repaint();
    EXPECT_EQ(MainPresents(), 2);
    controller.Shutdown();
    EXPECT_EQ(g_DisplayPresentCalls->present, nullptr);
    ForgetGLState();
}

TEST_F(ControllerOnDisplay, TheRenderDelegateMayChangeEachRebuildAndHearsItsEnd)
{
    TavixAppController controller{kPresentingEngine};
    std::vector<std::string> calls;
    RenderPluginDelegate delegate;
    delegate.onBeforeMainDisplaySurfaceRecreate = [&](RenderingSurfaceParams* params)
    {
        calls.push_back("before " + std::to_string(params->renderWidth) + "x" +
                        std::to_string(params->renderHeight));
        params->renderWidth /= 2;
        params->renderHeight /= 2;
    };
    delegate.onAfterMainDisplaySurfaceRecreate = [&]
    {
        const TavixDisplaySurfaceBase* surface =
            DisplayManager::Instance().MainDisplay()->Surface();
        calls.push_back("after " + std::to_string(surface->renderWidth) + "x" +
                        std::to_string(surface->renderHeight));
    };
    controller.SetRenderDelegate(delegate);
    Start(controller);
    // Built when the graphics start, when the game is shown, and at the
    // frame after that, which finds the surface unlike the wanted one.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"before 640x960", "after 320x480", "before 640x960",
                                        "after 320x480", "before 640x960", "after 320x480"}));
    controller.Shutdown();
    ForgetGLState();
}

// The framebuffer the engine draws into: the multisampled one, else the
// target, else the screen's own.
uint32_t EngineFramebuffer(const TavixDisplaySurfaceGLES& surface)
{
    return surface.msaaFramebuffer     ? surface.msaaFramebuffer
           : surface.targetFramebuffer ? surface.targetFramebuffer
                                       : surface.systemFramebuffer;
}

// Left half red, right half blue, over the whole rendering size.
void DrawRedAndBlueHalves()
{
    const TavixDisplaySurfaceGLES& surface =
        *DisplayManager::Instance().MainDisplay()->SurfaceGLES();
    const GLsizei half = GLsizei(surface.renderWidth / 2);
    glBindFramebuffer(GL_FRAMEBUFFER, EngineFramebuffer(surface));
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glScissor(0, 0, half, GLsizei(surface.renderHeight));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(half, 0, GLsizei(surface.renderWidth) - half, GLsizei(surface.renderHeight));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    GetGfxDevice().InvalidateState();
}

// A game rendered at three quarters of the screen's size asks for that size
// and fills the whole 640 x 960 screen with the frame it draws, with and
// without multisampling.
TEST_F(ControllerOnDisplay, AGameAtThreeQuartersResolutionFillsTheScreen)
{
    ScopedManager<PlayerSettings> settings(kPlayerSettingsSlot);
    settings->targetResolution = 3;
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    for (int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        quality->m_QualitySettings[size_t(quality->GetCurrentIndex())].antiAliasing = samples;
        s_DrawFrame = &DrawRedAndBlueHalves;
        TavixAppController controller{kPresentingEngine};
        ConsoleCapture::Lines().clear();
        Start(controller);
        EXPECT_NE(ConsoleCapture::Text().find("Requesting Resolution: 480x720\n"),
                  std::string::npos)
            << ConsoleCapture::Text();
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        const TavixDisplaySurfaceGLES& surface = *main->SurfaceGLES();
        EXPECT_EQ(surface.renderWidth, 480u);
        EXPECT_EQ(surface.renderHeight, 720u);
        EXPECT_EQ(surface.screenWidth, 640u);
        EXPECT_EQ(surface.screenHeight, 960u);
        EXPECT_EQ(surface.msaaFramebuffer != 0, samples == 4 && IsMultisampleAvailable());
        ASSERT_GE(MainPresents(), 1);

        // Read back from the screen's renderbuffer: exact inside each half, a
        // blend of the two at the seam.
        const uint32_t red = RGBA(255, 0, 0, 255);
        const uint32_t blue = RGBA(0, 0, 255, 255);
        const struct
        {
            int x, y;
            uint32_t expected;
        } pixels[] = {{0, 0, red},    {318, 959, red},  {200, 480, red},
                      {322, 0, blue}, {639, 959, blue}, {500, 100, blue}};
        for (const auto& p : pixels)
            EXPECT_EQ(Read(surface.systemFramebuffer, p.x, p.y, 1, 1)[0], p.expected)
                << p.x << "," << p.y;
        const uint32_t seam = Read(surface.systemFramebuffer, 320, 480, 1, 1)[0];
        EXPECT_NE(seam & 0xffu, 0u);
        EXPECT_NE((seam >> 16) & 0xffu, 0u);
        controller.Shutdown();
        ForgetGLState();
    }
    SetManagerInContext(kQualitySettingsSlot, nullptr);
    SetManagerInContext(kPlayerSettingsSlot, nullptr);
}
}  // namespace
