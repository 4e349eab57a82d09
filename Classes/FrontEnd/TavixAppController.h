#pragma once
// The application controller: builds the engine in two halves (launching, then
// the first activation), turns the host's life-cycle events into focus and
// pause changes, and drives frames from its display link. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Classes/FrontEnd/DisplayLink.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostNotifications.h"

struct EAGLLayer;

// The notifications the controller posts for plug-ins, each named by its own
// text. Their user info: the local notification (HostLocalNotification), the
// payload (JSONValue), the token (std::vector<uint8_t>), the error's
// description (const char*, null for none).
extern const char* const kTavixDidReceiveLocalNotification;
extern const char* const kTavixDidReceiveRemoteNotification;
extern const char* const kTavixDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kTavixDidFailToRegisterForRemoteNotificationsWithError;

// Posts name on the host's notification centre with the controller as object.
void PostAppControllerNotification(const char* name, const void* userInfo);
// Posts name with the root view controller as object.
void PostViewControllerNotification(const char* name);

// The controller's answers to the engine's side (its front-end calls).
void NotifyGfxInited();
void NotifyFramerateChange(int framesPerSecond);

// The interface's version: the host offers the newer of the forms the front
// end chooses between, so both are set; tests clear them to play older ones.
extern bool isIOS7OrLater;
extern bool isIOS8OrLater;

// What the application was launched with: a notification that was tapped.
struct LaunchOptions
{
    std::optional<HostLocalNotification> localNotification;
    std::optional<JSONValue> remoteNotification;  // the payload, an object
};

// The first of the enabled rendering APIs (in the build's order) that this
// host can run: Metal only with a default Metal device; 0 for none.
int ChooseRenderingAPI(const int* apis, int count);

// The engine entry points the controller calls. FrontEndEngine::Player() is the
// real engine; tests give their own.
// The two start-up halves answer false when they failed (and took the engine
// down); a loop step answers false when a script asked to quit.
struct FrontEndEngine
{
    bool (*initApplicationNoGraphics)(const char* bundlePath);
    bool (*initApplicationGraphics)();
    void (*startFirstLevel)();
    void (*shutdownPlayer)();
    bool (*isPlayerPaused)();
    void (*setPlayerPaused)(int paused);
    void (*setPlayerFocus)(int focus);
    void (*notifyApplicationPause)();
    void (*notifyApplicationResume)();
    void (*updateFrontEndInput)();
    bool (*playerLoopStep)();
    int (*appInBackgroundBehavior)();
    // The engine draws into the display manager's surfaces (the player);
    // engines of tests draw nothing.
    bool drawsToDisplays;

    static const FrontEndEngine& Player();
};

class TavixAppController;
struct RenderingSurfaceParams;

// A render plug-in's delegate as the controller holds it: each hook runs only
// when set.
struct RenderPluginDelegate
{
    // Before the main display's surface is rebuilt, with the parameters it is
    // about to be built with (the hook may change them).
    std::function<void(RenderingSurfaceParams* params)> onBeforeMainDisplaySurfaceRecreate;
    // After the rebuild, once the engine uses the new buffers.
    std::function<void()> onAfterMainDisplaySurfaceRecreate;
};

// A subview of the rendering view that follows its layout (plug-ins' views):
// told, in subview order, each time the rendering view lays out.
class TavixViewLayoutClient
{
public:
    virtual void OnTavixUpdateViewLayout() = 0;

protected:
    ~TavixViewLayoutClient() = default;
};

// The view the engine renders into: it fills the main screen, and its layout
// reports the surface's size to the engine.
class TavixView : public HostView
{
public:
    explicit TavixView(TavixAppController& owner) : m_Owner(owner) {}
    void LayoutSubviews() override;

private:
    TavixAppController& m_Owner;
};

class TavixAppController
{
public:
    explicit TavixAppController(const FrontEndEngine& engine);
    ~TavixAppController();
    TavixAppController(const TavixAppController&) = delete;
    TavixAppController& operator=(const TavixAppController&) = delete;

    // Life cycle.
    // The launch: the method put in its place when there is one (it runs
    // LaunchApplication itself), else LaunchApplication.
    void DidFinishLaunching(const char* bundlePath, const LaunchOptions& options = {});
    // The controller's own launch work. A notification in the options is kept
    // without a notification posted.
    void LaunchApplication(const char* bundlePath, const LaunchOptions& options);
    using LaunchMethod = void (*)(TavixAppController& self, const char* bundlePath,
                                  const LaunchOptions& options);
    // Puts a method in the launch's place (before the application starts);
    // answers the one it replaced, null for the controller's own.
    static LaunchMethod ExchangeLaunchMethod(LaunchMethod method);
    void DidBecomeActive();
    void StartTavix();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();

    // Notifications: each is posted, then the engine keeps its copy.
    void DidReceiveLocalNotification(const HostLocalNotification& notification);
    void DidReceiveRemoteNotification(const JSONValue& payload);
    void DidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    // Null or empty when the error has no description.
    void DidFailToRegisterForRemoteNotificationsWithError(const char* description);
    // Ends the engine (once). The display link goes first: it lives in the
    // engine's memory, whose frees are ignored once the engine has shut down.
    void Shutdown();
    // The application ended by itself: start-up failed (status 1) or a script
    // quit (status 0, after a Shutdown). The engine is down; the run loop stops
    // and main returns the status.
    bool HasEnded() const { return m_ExitStatus >= 0; }
    int ExitStatus() const { return m_ExitStatus >= 0 ? m_ExitStatus : 0; }

    // Rendering.
    void SelectRenderingAPI();
    int RenderingAPI() const;
    void CreateDisplayLink();
    // The display link's tick: the frame runs as a main-thread task.
    void RepaintDisplayLink();
    void Repaint();
    void RenderOneFrame();
    void CallbackGfxInited();
    void CallbackFramerateChange(int framesPerSecond);
    // The device presents a frame: the displays present unless the frame is
    // one that must not be shown.
    void CallbackPresent();
    // The main screen's rendering size from the player settings, requested
    // from the screen manager; the main display's surface is made.
    void InitMainScreenRendering(int* width, int* height);
    // The player settings' rendering size for a screen of that many pixels,
    // requested and answered.
    void RequestTargetResolution(double screenWidth, double screenHeight, int* width, int* height);

    // The render plug-in's delegate; an empty one answers nothing.
    void SetRenderDelegate(RenderPluginDelegate delegate)
    {
        m_RenderDelegate = std::move(delegate);
    }

    // The rendering view: its layer fills the main screen.
    EAGLLayer& ViewLayer() { return *m_ViewLayer; }
    TavixView& GetTavixView() { return *m_TavixView; }
    // The view's bounds follow the main screen's; a change rebuilds the
    // surface at the next frame.
    void LayoutSubviews();
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    // The content turns by the rotation between the two interface
    // orientations (from 0: it takes the new one).
    void WillRotateToOrientation(int to, int from);
    // Rebuilds the surface when the bounds changed, then renders a frame.
    void DidRotate();
    int ContentOrientation() const { return m_ContentOrientation; }

    // View controllers: one that turns with the device (slot 0) and one locked
    // to each orientation (slots 1-4), made on first use and kept.
    std::unique_ptr<HostViewController> CreateAutorotatingTavixViewController();
    std::unique_ptr<HostViewController> CreateTavixViewControllerForOrientation(int orientation);
    HostViewController* CreateRootViewControllerForOrientation(int orientation);
    HostViewController* CreateRootViewController();
    void WillStartWithViewController(HostViewController* controller);
    void WillTransitionToViewController(HostViewController* to, HostViewController* from);
    void TransitionToViewController(HostViewController* controller);
    void InterfaceWillChangeOrientationTo(int orientation);
    void InterfaceDidChangeOrientationFrom(int orientation);
    void UpdateAppOrientation(int orientation);
    // The root controller and the view; the launch screen over the window.
    void CreateUI();
    // Carries out the scripts' orientation request: at the start of every repaint.
    void CheckOrientationRequest();
    void OrientTavix(int orientation);
    void OrientInterface(int orientation);
    // A record of the view's picture that covers it while inactive.
    std::unique_ptr<HostView> CreateSnapshotView();
    HostViewController* RootViewController() const { return m_RootController; }
    HostView* RootView() const { return m_RootView; }
    HostView* SnapshotView() const { return m_SnapshotView.get(); }
    int InterfaceOrientation() const { return m_CurOrientation; }

    bool IsPaused() const;
    void SetPaused(bool paused);

    DisplayLink* GetDisplayLink() { return m_DisplayLink.get(); }
    bool IsAppReady() const { return m_AppReady; }
    bool DidResignActive() const { return m_DidResignActive; }
    // Frames rendered since launch.
    long long RenderedFrames() const { return m_RenderedFrames; }

private:
    void ShowGameUI();
    void OnUpdateSurfaceSize(float width, float height);
    void End(int status);

    const FrontEndEngine& m_Engine;
    std::unique_ptr<DisplayLink> m_DisplayLink;
    int m_RenderingAPI = 0;
    bool m_AppReady = false;
    bool m_RenderingInited = false;
    bool m_SkipPresent = false;
    bool m_DidResignActive = false;
    bool m_StartScheduled = false;
    bool m_EngineDown = false;
    int m_ExitStatus = -1;
    long long m_RenderedFrames = 0;
    std::unique_ptr<EAGLLayer> m_ViewLayer;
    std::unique_ptr<TavixView> m_TavixView;
    float m_SurfaceWidth = 0.0f;  // points
    float m_SurfaceHeight = 0.0f;
    int m_ContentOrientation = 0;
    bool m_RecreateView = false;
    // The interface's orientation as the application knows it.
    int m_CurOrientation = 0;
    std::unique_ptr<HostViewController> m_ViewControllerForOrientation[5];
    HostViewController* m_RootController = nullptr;
    HostView* m_RootView = nullptr;
    std::unique_ptr<HostView> m_SnapshotView;
    RenderPluginDelegate m_RenderDelegate;
};

// The application's controller while one exists, else null.
TavixAppController* GetAppController();
// The application controller's root view controller, where services present
// their screens; null before the interface is made.
HostViewController* GetRootViewController();
// The engine's pause state as the application controller drives it (through
// its engine's entries); without a controller, the plain entry points.
bool IsEnginePaused();
void SetEnginePaused(bool paused);
