#pragma once
// The application controller: builds the engine in two halves (launching, then
// the first activation), turns the host's life-cycle events into focus and
// pause changes, and drives frames from its display link. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "Classes/DisplayLink.h"
#include "Platform/Host/HostNotifications.h"
#include "Runtime/Utilities/JSONReader.h"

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

// What the application was launched with: a notification that was tapped.
struct LaunchOptions
{
    std::optional<HostLocalNotification> localNotification;
    std::optional<JSONValue> remoteNotification;  // the payload, an object
};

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

class TavixAppController
{
public:
    explicit TavixAppController(const FrontEndEngine& engine);
    ~TavixAppController();
    TavixAppController(const TavixAppController&) = delete;
    TavixAppController& operator=(const TavixAppController&) = delete;

    // Life cycle.
    // A notification in the options is kept without a notification posted.
    void DidFinishLaunching(const char* bundlePath, const LaunchOptions& options = {});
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
    void RequestTargetResolution(double screenWidth, double screenHeight, int* width,
                                 int* height);

    // The rendering view: its layer fills the main screen.
    EAGLLayer& ViewLayer() { return *m_ViewLayer; }
    // The view's bounds follow the main screen's; a change rebuilds the
    // surface at the next frame.
    void LayoutSubviews();
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();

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
    float m_SurfaceWidth = 0.0f;  // points
    float m_SurfaceHeight = 0.0f;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// The application's controller while one exists, else null.
TavixAppController* GetAppController();
