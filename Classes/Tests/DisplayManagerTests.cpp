// External screens through the display manager: connections exist at once,
// windows and surfaces when the engine first asks, rendering sizes after the
// next present, and cameras drawing into a disconnected screen go back to the
// back buffer.

#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "ScriptInterface/ScriptingAPI/Display.h"

namespace
{
// Starts each test with one display, the main one, which already has a surface on the test's
// layer, so a test only has to connect external screens.
class DisplayManagerTest : public DisplaySurfaceTest
{
protected:
    void SetUp() override
    {
        DisplaySurfaceTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only; without this
        // check the manager would be set up with no device behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The host's screens are shared by the tests of a process, so they are reset before the
        // manager is made.
        HostResetScreens();
        DisplayManager::Initialize();
        DisplayManager::Instance().MainDisplay()->CreateWithLayer(&layer);
        // Zero sizes stand for the screen's own, here 640 x 960 from the layer's bounds.
        DisplayManager::Instance().MainDisplay()->RecreateSurface({0, 0, 0, 0, 0, 0});
    }
    void TearDown() override
    {
        // The manager goes first, while the context that its surfaces live in still exists.
        // googletest also calls this after a skipped SetUp, when Initialize never ran.
        DisplayManager::Shutdown();
        HostResetScreens();
        DisplaySurfaceTest::TearDown();
    }
};

TEST_F(DisplayManagerTest, AConnectedScreenIsADisplayAtOnceAndGetsItsWindowWhenAsked)
{
    EXPECT_EQ(GetDisplayCount(), 1);
    ASSERT_TRUE(HostConnectScreen(2, 1920, 1080));
    EXPECT_EQ(GetDisplayCount(), 2);
    // Index 0 is the main screen, so the first connected one is at 1, whatever its id.
    HostScreen* screen = HostGetScreens()[1];
    EXPECT_TRUE(IsDisplayAvailable(screen));
    EXPECT_FALSE(screen->windowShown);
    EXPECT_EQ(DisplayManager::Instance().Display(screen)->Surface(), nullptr);

    // Asked as a script's display asks.
    int32_t width = 0;
    int32_t height = 0;
    TavixEngine::DisplayInternalCalls::GetSystemExtImpl(screen, width, height);
    EXPECT_TRUE(screen->windowShown);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    TavixEngine::RenderBuffer color{}, depth{};
    TavixEngine::DisplayInternalCalls::GetRenderingBuffersImpl(screen, color, depth);
    // Script buffers carry the native surface's address as an integer, hence the cast back.
    auto* colorSurface = reinterpret_cast<RenderSurfaceBase*>(color.m_BufferPtr);
    ASSERT_NE(colorSurface, nullptr);
    EXPECT_EQ(colorSurface->width, 1920);
    EXPECT_NE(depth.m_BufferPtr, 0);
    ForgetGLState();
}

TEST_F(DisplayManagerTest, AnExternalRenderingSizeAppliesAfterItsNextPresent)
{
    ASSERT_TRUE(HostConnectScreen(2, 1920, 1080));
    HostScreen* screen = HostGetScreens()[1];
    // Nothing asked this screen for its size or buffers before, so this call also brings its
    // surface into being, still at the full 1920 x 1080.
    TavixEngine::DisplayInternalCalls::SetRenderingResolutionImpl(screen, 960, 540);
    DisplayConnection* display = DisplayManager::Instance().Display(screen);
    EXPECT_TRUE(display->NeedsRecreateSurface());
    EXPECT_EQ(display->Surface()->renderWidth, 1920u);
    DisplayManager::Instance().Present();
    EXPECT_FALSE(display->NeedsRecreateSurface());
    EXPECT_EQ(display->Surface()->renderWidth, 960u);
    EXPECT_EQ(display->Surface()->renderHeight, 540u);
    EXPECT_EQ(display->RequestedRenderingWidth(), 960.0);
    // 960 x 540 is not the screen's size, so the rebuilt surface draws into a separate colour
    // target.
    EXPECT_NE(display->SurfaceGLES()->targetColorRT, 0u);
    // The rebuild adds no present of its own: one Present call, one present of the layer.
    EXPECT_EQ(display->Layer()->presents, 1);
    ForgetGLState();
}

TEST_F(DisplayManagerTest, ADisconnectedScreenLeavesTheList)
{
    ASSERT_TRUE(HostConnectScreen(2, 1920, 1080));
    ASSERT_TRUE(HostConnectScreen(3, 800, 600));
    int width = 0;
    int height = 0;
    // Only screen 2 is asked for its size, so the disconnect meets a display already in use.
    GetDisplaySize(HostGetScreens()[1], &width, &height);
    ASSERT_TRUE(HostDisconnectScreen(2));
    EXPECT_EQ(GetDisplayCount(), 2);
    // The id left with the first call, so a second disconnect finds nothing and answers false.
    EXPECT_FALSE(HostDisconnectScreen(2));
    // The list closes up: screen 3 moves from index 2 to 1.
    EXPECT_EQ(HostGetScreens()[1]->id, 3);
    ForgetGLState();
}

TEST_F(DisplayManagerTest, ADisconnectedScreensCamerasGoBackToTheBackBuffer)
{
    ASSERT_TRUE(HostConnectScreen(2, 1920, 1080));
    HostScreen* screen = HostGetScreens()[1];
    TavixEngine::RenderBuffer color{}, depth{};
    TavixEngine::DisplayInternalCalls::GetRenderingBuffersImpl(screen, color, depth);
    RenderSurfaceBase* colors[1] = {reinterpret_cast<RenderSurfaceBase*>(color.m_BufferPtr)};
    ASSERT_NE(colors[0], nullptr);
    // One camera draws into the external screen, one into the main screen's buffers.
    Camera* external = NewObjectOfClass<Camera>();
    external->SetTargetBuffers(nullptr, 1, colors,
                               reinterpret_cast<RenderSurfaceBase*>(depth.m_BufferPtr), nullptr);
    const TavixDisplaySurfaceBase* mainSurface =
        DisplayManager::Instance().MainDisplay()->Surface();
    Camera* onMain = NewObjectOfClass<Camera>();
    RenderSurfaceBase* mainColors[1] = {mainSurface->engineColorBuffer};
    onMain->SetTargetBuffers(nullptr, 1, mainColors, mainSurface->engineDepthBuffer, nullptr);

    ASSERT_TRUE(HostDisconnectScreen(2));
    // Null buffers mean the back buffer. Had the camera kept its pointers, they would name
    // surfaces of a screen that is gone.
    EXPECT_EQ(external->GetTargetColorBuffer(), nullptr);
    EXPECT_EQ(external->GetTargetDepthBuffer(), nullptr);
    // Only cameras that draw into the lost screen are reset; this one keeps its targets.
    EXPECT_EQ(onMain->GetTargetColorBuffer(), mainSurface->engineColorBuffer);
    EXPECT_EQ(onMain->GetTargetDepthBuffer(), mainSurface->engineDepthBuffer);
    EXPECT_EQ(GetDisplayCount(), 1);
    DestroySingleObject(external);
    DestroySingleObject(onMain);
    ForgetGLState();
}

TEST_F(DisplayManagerTest, ProgrammingErrorsGoToTheAssertionHandler)
{
    // Static, so that the lambda below can reach the list without a capture; cleared because a
    // repeated run in one process would find the old reports.
    static std::vector<std::string> s_Reports;
    s_Reports.clear();
    HostSetAssertionHandler([](const char* message, const char*, int)
                            { s_Reports.push_back(message); });
    DisplayManager* before = &DisplayManager::Instance();
    DisplayManager::Initialize();
    // The repeated call is reported and keeps the instance; a new one would lose the main display
    // that SetUp prepared.
    EXPECT_EQ(&DisplayManager::Instance(), before);
    DisplayManager::Instance().MainDisplay()->CreateView(true);
    // The default handler is back before the comparison, so no later report lands in this list.
    HostSetAssertionHandler(nullptr);
    EXPECT_EQ(
        s_Reports,
        (std::vector<std::string>{
            "[DisplayManager Initialize] called after creating handler",
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:"}));
}
}  // namespace
