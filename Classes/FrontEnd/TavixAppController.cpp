/*
 * Drives the application's life: it launches the engine, follows the host's activation events,
 * draws frames and keeps the main display's surface fitted to the screen. LaunchApplication does
 * the work that needs no graphics, the first DidBecomeActive queues StartTavix, and after that
 * RepaintDisplayLink and Repaint produce the frames. The engine is reached through the
 * FrontEndEngine table, while the free functions find the controller through s_Controller and cope
 * with its absence. m_AppReady, m_DidResignActive and m_SkipPresent together decide whether a
 * frame is drawn and whether it reaches the screen. Where both are called, Shutdown comes before
 * End, because End sets m_EngineDown and Shutdown returns at once when it is set.
 */
#include "Classes/FrontEnd/TavixAppController.h"

#include <string>
#include <utility>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/GameCenter.h"
#include "Classes/EntryPoints/KeyboardOnScreen.h"
#include "Classes/EntryPoints/Notifications.h"
#include "Classes/EntryPoints/PlatformEvents.h"
#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/Tavix/MPVideoContext.h"
#include "Classes/FrontEnd/UI/Keyboard.h"
#include "Classes/FrontEnd/UI/SplashScreen.h"
#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"
#include "Classes/FrontEnd/ViewTouches.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/Graphics/Screenshot.h"

namespace
{
TavixAppController* s_Controller = nullptr;

// The rendering APIs this host can run, as the build lists them: Metal only
// with a default Metal device, which this host never has.
bool HostSupportsRenderingAPI(int api)
{
    if (api == kApiMetal)
        return GetDefaultMetalDevice() != nullptr;
    return api == kApiOpenGLES2 || api == kApiOpenGLES3;
}

// Heard only while an application controller exists.
void OnTargetFrameRateChanged()
{
    if (s_Controller != nullptr)
        NotifyFramerateChange(GetTargetFrameRate());
}

// The sensors are the front end's: they start with the engine's graphics and
// are read before the touches of each running frame.
bool InitApplicationGraphicsAndSensors()
{
    if (!InitApplicationGraphics())
        return false;
    StartMotionSensors();
    return true;
}

void UpdateSensorsAndTouches()
{
    if (!IsPlayerPaused())
        UpdateMotionSensors();
    UpdateFrontEndInput();
}
}  // namespace

const FrontEndEngine& FrontEndEngine::Player()
{
    // The entries are matched by position, so their order must follow the fields of
    // FrontEndEngine. The function-local static is built once, on first use.
    static const FrontEndEngine engine = {&InitApplicationNoGraphics,
                                          &InitApplicationGraphicsAndSensors,
                                          &StartFirstLevel,
                                          &ShutdownPlayer,
                                          &IsPlayerPaused,
                                          &SetPlayerPaused,
                                          &SetPlayerFocus,
                                          &NotifyApplicationPause,
                                          &NotifyApplicationResume,
                                          &UpdateSensorsAndTouches,
                                          &PlayerLoopStep,
                                          &GetAppInBackgroundBehavior,
                                          true};
    return engine;
}

const char* const kTavixDidReceiveLocalNotification = "kTavixDidReceiveLocalNotification";
const char* const kTavixDidReceiveRemoteNotification = "kTavixDidReceiveRemoteNotification";
const char* const kTavixDidRegisterForRemoteNotificationsWithDeviceToken =
    "kTavixDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kTavixDidFailToRegisterForRemoteNotificationsWithError =
    "kTavixDidFailToRegisterForRemoteNotificationsWithError";

TavixAppController* GetAppController()
{
    return s_Controller;
}

HostViewController* GetRootViewController()
{
    return s_Controller != nullptr ? s_Controller->RootViewController() : nullptr;
}

bool IsEnginePaused()
{
    return s_Controller != nullptr ? s_Controller->IsPaused() : IsPlayerPaused();
}

void SetEnginePaused(bool paused)
{
    if (s_Controller != nullptr)
        s_Controller->SetPaused(paused);
    else
        SetPlayerPaused(paused ? 1 : 0);
}

// userInfo carries no type, so an observer must know it from the name: a HostLocalNotification, a
// JSONValue, a vector of token bytes or a C string for the four names above.
void PostAppControllerNotification(const char* name, const void* userInfo)
{
    HostPostNotification(name, s_Controller, userInfo);
}

void PostViewControllerNotification(const char* name)
{
    HostPostNotification(
        name, s_Controller != nullptr ? s_Controller->RootViewController() : nullptr, nullptr);
}

bool isIOS7OrLater = true;
bool isIOS8OrLater = true;

void NotifyGfxInited()
{
    if (s_Controller != nullptr)
        s_Controller->CallbackGfxInited();
}

void NotifyFramerateChange(int framesPerSecond)
{
    if (s_Controller != nullptr)
        s_Controller->CallbackFramerateChange(framesPerSecond);
}

namespace
{
// The comma expression exists for its side effects: both tables are filled during static
// initialization. Their functions can therefore be called while there is no controller, which is
// why those defined here test s_Controller.
[[maybe_unused]] const bool s_FrontEndCallsInstalled =
    (g_FrontEndCalls.Install(
         "TavixFrontEnd",
         {&NotifyGfxInited, &AttemptRotationToDeviceOrientation, &GetRootViewController}),
     g_PlayerLoopFrontEndCalls.Install("TavixFrontEnd", {&OnTargetFrameRateChanged}), true);
}  // namespace

TavixAppController::TavixAppController(const FrontEndEngine& engine)
    : m_Engine(engine), m_ViewLayer(std::make_unique<EAGLLayer>())
{
    // One controller at a time: the free functions above reach it through this single pointer.
    TAVIX_ASSERT(s_Controller == nullptr);
    s_Controller = this;
}

// s_Controller is cleared last, so the teardown calls before it can still find the controller.
TavixAppController::~TavixAppController()
{
    KeyboardDelegate::Destroy();
    HideActivityIndicator();
    HideLaunchScreen();
    s_Controller = nullptr;
}

namespace
{
TavixAppController::LaunchMethod s_LaunchMethod = nullptr;
}  // namespace

// The swap leaves the previous method in the parameter, so a caller gets it back and can restore
// it later; null means LaunchApplication is used.
TavixAppController::LaunchMethod TavixAppController::ExchangeLaunchMethod(LaunchMethod method)
{
    std::swap(s_LaunchMethod, method);
    return method;
}

void TavixAppController::DidFinishLaunching(const char* bundlePath, const LaunchOptions& options)
{
    if (s_LaunchMethod != nullptr)
        s_LaunchMethod(*this, bundlePath, options);
    else
        LaunchApplication(bundlePath, options);
}

void TavixAppController::LaunchApplication(const char* bundlePath, const LaunchOptions& options)
{
    PrintfConsole("-> applicationDidFinishLaunching()\n");
    if (options.localNotification)
        AddReceivedLocalNotification(*options.localNotification);
    if (options.remoteNotification)
        AddReceivedRemoteNotification(*options.remoteNotification);
    if (!m_Engine.initApplicationNoGraphics(bundlePath))
    {
        End(1);
        return;
    }
    SelectRenderingAPI();
    SetTavixSelectedRenderingAPI(RenderingAPI());
    // The rendering view fills the main screen; the main display draws
    // through its layer.
    const HostScreen* screen = HostGetMainScreen();
    const HostRect screenBounds = {0.0, 0.0, screen->boundsWidth, screen->boundsHeight};
    HostKeyWindow().SetFrame(screenBounds);
    m_TavixView = std::make_unique<TavixView>(*this);
    m_TavixView->SetFrame(screenBounds);
    m_TavixView->contentScaleFactor = screen->scale;
    // The scale goes in before OnUpdateSurfaceSize, which multiplies the size in points by it to
    // get pixels.
    m_ViewLayer->contentScale = screen->scale;
    m_ViewLayer->onWindow = HostWindowConfigured();
    OnUpdateSurfaceSize(screen->boundsWidth, screen->boundsHeight);
    if (m_Engine.drawsToDisplays)
    {
        DisplayManager::Initialize();
        DisplayManager::Instance().MainDisplay()->CreateWithLayer(m_ViewLayer.get());
    }
    std::string error;
    if (!HostCreateMainWindow(error))
    {
        PrintfConsole("   %s\n", error.c_str());
        // Unlike the failure above, this one comes after the engine and the displays were set up,
        // so they are taken down before ending with status 1.
        Shutdown();
        End(1);
        return;
    }
    CreateUI();
    KeyboardDelegate::Initialize();
}

void TavixAppController::DidReceiveLocalNotification(const HostLocalNotification& notification)
{
    PostAppControllerNotification(kTavixDidReceiveLocalNotification, &notification);
    AddReceivedLocalNotification(notification);
}

void TavixAppController::DidReceiveRemoteNotification(const JSONValue& payload)
{
    PostAppControllerNotification(kTavixDidReceiveRemoteNotification, &payload);
    AddReceivedRemoteNotification(payload);
}

void TavixAppController::DidRegisterForRemoteNotificationsWithDeviceToken(
    const std::vector<uint8_t>& token)
{
    PostAppControllerNotification(kTavixDidRegisterForRemoteNotificationsWithDeviceToken, &token);
    SetDeviceToken(token);
}

void TavixAppController::DidFailToRegisterForRemoteNotificationsWithError(const char* description)
{
    PostAppControllerNotification(kTavixDidFailToRegisterForRemoteNotificationsWithError,
                                  description);
    SetRemoteRegistrationError(description);
}

// The first activation queues the engine's start; later ones undo WillResignActive.
// m_StartScheduled keeps a second activation that arrives before StartTavix has run from queueing
// it twice. The pause is lifted before the resume notice, the mirror image of the order used when
// resigning.
void TavixAppController::DidBecomeActive()
{
    if (HasEnded())
        return;
    PrintfConsole("-> applicationDidBecomeActive()\n");
    if (m_SnapshotView)
    {
        m_SnapshotView.reset();
        if (m_RootView != nullptr)
            HostKeyWindow().BringSubviewToFront(m_RootView);
    }
    if (m_AppReady)
    {
        if (m_Engine.isPlayerPaused())
        {
            m_Engine.setPlayerPaused(0);
            m_Engine.notifyApplicationResume();
        }
        m_Engine.setPlayerFocus(1);
    }
    else if (!m_StartScheduled)
    {
        m_StartScheduled = true;
        HostPostMainThreadTask([this] { StartTavix(); });
    }
    m_DidResignActive = false;
}

void TavixAppController::StartTavix()
{
    TAVIX_ASSERT(!m_AppReady && "StartTavix called after the engine was initialized");
    if (HasEnded())
        return;
    if (!m_Engine.initApplicationGraphics())
    {
        End(1);
        return;
    }
    m_Engine.startFirstLevel();
    ShowGameUI();
    // ShowGameUI already runs frames, and a script can quit in one of them; this second test then
    // keeps a display link from being made for an engine that is down.
    if (HasEnded())
        return;
    CreateDisplayLink();
    m_Engine.setPlayerFocus(1);
}

void TavixAppController::WillResignActive()
{
    PrintfConsole("-> applicationWillResignActive()\n");
    if (m_AppReady)
    {
        FinishCurrentMovie();
        m_Engine.setPlayerFocus(0);
        int behavior = m_Engine.appInBackgroundBehavior();
        // Behaviours 0 and 1 pause the player; with any other value it loses focus but keeps
        // running.
        if (behavior == 0 || behavior == 1)
        {
            m_Engine.notifyApplicationPause();
            // One more frame is drawn after the pause notice but before the pause itself, since
            // Repaint draws no frame for a paused player. m_DidResignActive is set only at the end
            // of the method, so CallbackPresent still lets this frame through, and the snapshot is
            // made after it.
            Repaint();
            m_Engine.setPlayerPaused(1);
            m_SnapshotView = CreateSnapshotView();
            if (m_SnapshotView)
                HostKeyWindow().AddSubview(m_SnapshotView.get());
        }
    }
    m_DidResignActive = true;
}

// Only logs, as WillResignActive has already paused the player where that is wanted.
void TavixAppController::DidEnterBackground()
{
    PrintfConsole("-> applicationDidEnterBackground()\n");
}

void TavixAppController::WillEnterForeground()
{
    PrintfConsole("-> applicationWillEnterForeground()\n");
}

void TavixAppController::DidReceiveMemoryWarning()
{
    PrintfConsole("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void TavixAppController::WillTerminate()
{
    PrintfConsole("-> applicationWillTerminate()\n");
    Shutdown();
}

// The body runs at most once, though a quitting frame, a failed launch and WillTerminate can all
// lead here. The display link goes first so that it asks for no more frames; the present calls and
// the frame hook are taken out before the displays they use are shut down.
void TavixAppController::Shutdown()
{
    if (m_EngineDown)
        return;
    m_EngineDown = true;
    m_DisplayLink.reset();
    if (m_Engine.drawsToDisplays)
    {
        g_DisplayPresentCalls.Install("TavixFrontEnd", {});
        SetStartFrameRenderingHook(nullptr);
        DisplayManager::Shutdown();
    }
    m_Engine.shutdownPlayer();
    StopMotionSensors();
}

void TavixAppController::End(int status)
{
    m_ExitStatus = status;
    m_EngineDown = true;
    m_AppReady = false;
}

// The list's order is the preference: the first supported entry wins. With kApiMetal ahead of
// kApiOpenGLES3 and no default Metal device, the answer is kApiOpenGLES3; 0 means that none fits
// or the list is empty.
int ChooseRenderingAPI(const int* apis, int count)
{
    for (int i = 0; i < count; ++i)
        if (HostSupportsRenderingAPI(apis[i]))
            return apis[i];
    return 0;
}

void TavixAppController::SelectRenderingAPI()
{
    TAVIX_ASSERT(m_RenderingAPI == 0 && "SelectRenderingAPI called twice");
    int apis[3];
    m_RenderingAPI = ChooseRenderingAPI(apis, GetEnabledRenderingAPIs(3, apis));
}

int TavixAppController::RenderingAPI() const
{
    TAVIX_ASSERT(m_RenderingAPI != 0 && "RenderingAPI asked before SelectRenderingAPI");
    return m_RenderingAPI;
}

// Reads the target rate as it stands now, which covers earlier changes: CallbackFramerateChange
// drops them while there is no link.
void TavixAppController::CreateDisplayLink()
{
    m_DisplayLink =
        std::make_unique<DisplayLink>(FrameIntervalForTargetFrameRate(GetTargetFrameRate()));
}

// The link stays paused until the posted task has drawn, so ticks cannot pile up behind a slow
// frame. The link is tested twice because Shutdown destroys it, and the repaint itself can end in
// Shutdown. While the application is inactive the task draws nothing but still resumes the link.
void TavixAppController::RepaintDisplayLink()
{
    m_DisplayLink->SetPaused(true);
    HostPostMainThreadTask(
        [this]
        {
            if (!m_DisplayLink)
                return;  // shut down meanwhile
            if (!m_DidResignActive)
                Repaint();
            if (m_DisplayLink)  // not when the frame quit
                m_DisplayLink->SetPaused(false);
        });
}

void TavixAppController::Repaint()
{
    if (HasEnded())
        return;
    // Layout comes before the surface check because it notices a changed screen size and sets
    // m_RecreateView, which the check reads. These steps run even when the player is paused; only
    // the frame at the end is left out.
    CheckOrientationRequest();
    if (m_Engine.drawsToDisplays)
    {
        LayoutSubviews();
        RecreateGLESSurfaceIfNeeded();
    }
    KeyboardOnScreen::ShowKeyboardIfRequested();
    if (!m_Engine.isPlayerPaused())
        RenderOneFrame();
}

void TavixAppController::RenderOneFrame()
{
    m_Engine.updateFrontEndInput();
    // Stays null when the engine draws no displays or rendering has not been set up; the player
    // loop then still steps, without the display work around it.
    const TavixDisplaySurfaceBase* main = m_Engine.drawsToDisplays && m_RenderingInited
                                              ? DisplayManager::Instance().MainDisplay()->Surface()
                                              : nullptr;
    if (main != nullptr)
    {
        BeginFrameRendering(main->engineColorBuffer, main->engineDepthBuffer);
        // On Metal the displays' frames start from the device's frame start.
        if (main->api != apiMetal)
            DisplayManager::Instance().StartFrameRendering();
    }
    if (!m_Engine.playerLoopStep())
    {
        // A script asked to quit.
        Shutdown();
        // Status 0 marks a normal quit. The return skips EndFrameRendering, as Shutdown has
        // already taken the displays down.
        End(0);
        return;
    }
    if (main != nullptr)
        DisplayManager::Instance().EndFrameRendering();
    CommitFrameMTL();
    ++m_RenderedFrames;
}

// There are three outcomes: an engine that draws no displays counts as inited at once; one that
// does but finds no device stays uninited, so no surface is built; otherwise the main screen is
// set up.
void TavixAppController::CallbackGfxInited()
{
    if (!m_Engine.drawsToDisplays || !(HasDisplayDevice() || HasMetalDisplayDevice()))
    {
        m_RenderingInited = !m_Engine.drawsToDisplays;
        return;
    }
    int width = 0;
    int height = 0;
    InitMainScreenRendering(&width, &height);
    if (RenderingAPI() == kApiMetal)
    {
        EnableMultisampleMTL();
        SetStartFrameRenderingHook(&StartFrameRenderingOnDisplays);
    }
    else
        InitRenderingGLES();
    g_DisplayPresentCalls.Install("TavixFrontEnd",
                                  {[](const PresentedFrame&) { s_Controller->CallbackPresent(); }});
    // Set before RecreateGLESSurface, which without it builds nothing and merely clears
    // m_RecreateView; the line after that call needs the surface.
    m_RenderingInited = true;
    RecreateGLESSurface();
    DisplayManager::Instance().MainDisplay()->Surface()->screenshotAllowed = 1;
    DisplayPresentHooks& hooks = GetDisplayPresentHooks();
    hooks.isScreenshotRequested = &IsScreenshotRequested;
    hooks.takePendingScreenshot = &TakePendingScreenshot;
}

void TavixAppController::CallbackPresent()
{
    if (!m_SkipPresent && !m_DidResignActive)
        DisplayManager::Instance().Present();
}

void TavixAppController::InitMainScreenRendering(int* width, int* height)
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    RequestTargetResolution(main->ScreenWidth(), main->ScreenHeight(), width, height);
    main->InitRendering();
}

// Modes 3 and 4 scale the screen, with a lower factor for device generation 8; modes 5 to 7 are
// fixed sizes whatever the screen; the rest use the full size. Fractions are cut off: a 1024 by
// 768 screen in mode 3 gives 768 by 576, but on generation 8 it gives 614 by 460, from 614.4 and
// 460.8.
void TavixAppController::RequestTargetResolution(double screenWidth, double screenHeight,
                                                 int* width, int* height)
{
    const bool oldest = GetDeviceGeneration() == 8;
    auto scaled = [&](float factor)
    {
        *width = int(double(factor) * screenWidth);
        *height = int(double(factor) * screenHeight);
    };
    switch (GetTargetResolution())
    {
        case 3:
            scaled(oldest ? 0.6f : 0.75f);
            break;
        case 4:
            scaled(oldest ? 0.8f : 1.0f);
            break;
        case 5:
            *width = 320;
            *height = 480;
            break;
        case 6:
            *width = 640;
            *height = 960;
            break;
        case 7:
            *width = 768;
            *height = 1024;
            break;
        default:
            scaled(1.0f);
            break;
    }
    RequestRenderingResolution(unsigned(*width), unsigned(*height));
}

void TavixAppController::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // Touches are read in the screen's points as it now stands.
    ResizeViewTouches(int(width), int(height));
    m_ViewLayer->boundsWidth = width;
    m_ViewLayer->boundsHeight = height;
    const float scale = m_ViewLayer->contentScale;
    // Points become pixels here: 320 by 480 at scale 2 is passed on as 640 by 960. The orientation
    // that comes back replaces the stored one and is sent along with the next call.
    const int answered = UpdateSurfaceSizeAndOrientation(
        int(unsigned(width * scale)), int(unsigned(height * scale)), m_ContentOrientation);
    SetContentOrientation(m_ContentOrientation = answered);
    // No display surface draws (none yet, or no device to draw with): nothing
    // else gives the renderers the size the screen now has.
    if (m_Engine.drawsToDisplays && !m_RenderingInited)
        ApplyCurrentScreenSizeWithoutSurface();
}

void TavixAppController::LayoutSubviews()
{
    // The view fills the main screen.
    const HostScreen* screen = HostGetMainScreen();
    m_TavixView->SetFrame({0.0, 0.0, screen->boundsWidth, screen->boundsHeight});
    // Has to be compared before OnUpdateSurfaceSize overwrites the stored size, or a change would
    // go unseen and the surface would keep its old dimensions.
    if (m_SurfaceWidth != screen->boundsWidth || m_SurfaceHeight != screen->boundsHeight)
    {
        m_RecreateView = true;
        // A resized screen is rendered at the target resolution of its new size.
        if (m_RenderingInited)
        {
            int width = 0;
            int height = 0;
            const double scale = double(m_ViewLayer->contentScale);
            RequestTargetResolution(double(screen->boundsWidth) * scale,
                                    double(screen->boundsHeight) * scale, &width, &height);
        }
    }
    OnUpdateSurfaceSize(screen->boundsWidth, screen->boundsHeight);
    // A client may change the subviews: walk a copy.
    const std::vector<HostView*> subviews = m_TavixView->Subviews();
    for (HostView* subview : subviews)
        if (auto* client = dynamic_cast<TavixViewLayoutClient*>(subview))
            client->OnTavixUpdateViewLayout();
}

namespace
{
// Gathers what the settings ask for at this moment; the check for changes and the rebuild both
// start from these values.
RenderingSurfaceParams WantedSurfaceParams()
{
    RenderingSurfaceParams params = {};
    params.sampleCount = GetQualityAntiAliasing(0);
    GetRequestedRenderingSize(&params.renderWidth, &params.renderHeight);
    params.srgbTarget = GetActiveColorSpace() == 1 ? 1 : 0;
    params.noDepthAndStencil = GetDisableDepthAndStencilBuffers() ? 1 : 0;
    params.useTextureCache = 0;
    return params;
}
}  // namespace

void TavixAppController::RecreateGLESSurfaceIfNeeded()
{
    const TavixDisplaySurfaceBase* surface =
        m_RenderingInited ? DisplayManager::Instance().MainDisplay()->Surface() : nullptr;
    if (surface != nullptr && !m_RecreateView)
    {
        const RenderingSurfaceParams wanted = WantedSurfaceParams();
        // The sample count matters only where multisampling is available; otherwise a wanted count
        // that the surface cannot have would rebuild it on every repaint.
        if (surface->renderWidth == uint32_t(wanted.renderWidth) &&
            surface->renderHeight == uint32_t(wanted.renderHeight) &&
            surface->noDepthAndStencil == wanted.noDepthAndStencil &&
            (!IsMultisampleAvailable() || surface->sampleCount == wanted.sampleCount) &&
            surface->srgbTarget == wanted.srgbTarget)
            return;
    }
    RecreateGLESSurface();
}

void TavixAppController::RecreateGLESSurface()
{
    if (m_RenderingInited && m_Engine.drawsToDisplays)
    {
        DisplayConnection* main = DisplayManager::Instance().MainDisplay();
        RenderingSurfaceParams params = WantedSurfaceParams();
        // The delegate gets the parameters by pointer and may change them before the surface is
        // built.
        if (m_RenderDelegate.onBeforeMainDisplaySurfaceRecreate)
            m_RenderDelegate.onBeforeMainDisplaySurfaceRecreate(&params);
        main->RecreateSurface(params);
        OnMainSurfaceRecreated(main->Surface()->engineColorBuffer,
                               main->Surface()->engineDepthBuffer);
        if (m_RenderDelegate.onAfterMainDisplaySurfaceRecreate)
            m_RenderDelegate.onAfterMainDisplaySurfaceRecreate();
        if (m_AppReady)
        {
            // Draws once into the new surface without showing it. When ShowGameUI calls this
            // method m_AppReady is still false, so no frame runs then.
            m_SkipPresent = true;
            if (!m_Engine.isPlayerPaused())
                RenderOneFrame();
            m_SkipPresent = false;
        }
    }
    m_RecreateView = false;
}

void TavixAppController::CallbackFramerateChange(int framesPerSecond)
{
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(FrameIntervalForFramerateChange(framesPerSecond));
}

bool TavixAppController::IsPaused() const
{
    return m_Engine.isPlayerPaused();
}

void TavixAppController::SetPaused(bool paused)
{
    m_Engine.setPlayerPaused(paused ? 1 : 0);
}

// m_AppReady is set only after the view has joined the window and been laid out; set earlier, it
// would let RecreateGLESSurface run a frame before that. The hidden first frame is followed by a
// Repaint, whose frame may be presented. If a script quits in the first one, Repaint finds the
// application ended and returns.
void TavixAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideLaunchScreen();
    RecreateGLESSurface();
    HostKeyWindow().AddSubview(m_RootView);
    HostSetRootViewController(m_RootController);
    HostKeyWindow().BringSubviewToFront(m_RootView);
    // The view has joined the window: it is laid out.
    m_RootView->LayoutSubviews();
    m_AppReady = true;
    // The first frame is rendered but not presented.
    m_SkipPresent = true;
    if (!m_Engine.isPlayerPaused())
        RenderOneFrame();
    m_SkipPresent = false;
    Repaint();
    HostSetAnimationsEnabled(true);
}

// The view keeps no layout of its own: the controller does it, with the same method that Repaint
// uses.
void TavixView::LayoutSubviews()
{
    m_Owner.LayoutSubviews();
}
