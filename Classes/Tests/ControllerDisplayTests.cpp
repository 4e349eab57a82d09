// The application controller drawing through the main display on the OpenGL
// ES device: which frames reach the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/TavixAppController.h"
#include "Classes/Tavix/DisplayManager.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Platform/iPhone/FrontEndEntryPoints.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
int s_Frames = 0;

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
        NotifyFramePresentToFrontEnd();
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
        // A game locked to portrait.
        GetScreenManager().RequestOrientation(kPortrait);
        HostResetScreens();
        HostClearMainThreadTasks();
    }
    void TearDown() override
    {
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

    static int MainPresents() { return DisplayManager::Instance().MainDisplay()->Layer()->presents; }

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
        const TavixDisplaySurfaceBase* surface = DisplayManager::Instance().MainDisplay()->Surface();
        calls.push_back("after " + std::to_string(surface->renderWidth) + "x" +
                        std::to_string(surface->renderHeight));
    };
    controller.SetRenderDelegate(delegate);
    Start(controller);
    // Built when the graphics start, when the game is shown, and at the
    // frame after that, which finds the surface unlike the wanted one.
    EXPECT_EQ(calls, (std::vector<std::string>{"before 640x960", "after 320x480", "before 640x960",
                                               "after 320x480", "before 640x960", "after 320x480"}));
    controller.Shutdown();
    ForgetGLState();
}
}  // namespace
