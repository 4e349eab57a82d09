/*
 * Drives the player through the application's life cycle: launch, activation, pausing, frames and
 * the end. Launch sets up the engine without graphics and opens the window; the first activation
 * posts a task that starts graphics, loads the first level, renders the opening frames and creates
 * the display link. Engine work goes through the FrontEndEngine table, while free functions pass
 * engine notices back to the one live controller. When a frame asks to quit, Shutdown must run
 * before End, because End marks the engine as down and Shutdown then does nothing.
 */
#include "Classes/TavixAppController.h"

#include <string>

#include "Classes/SensorInput.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Metal/MetalFrontEnd.h"
#include "Runtime/Platform/iPhone/EngineUtilities.h"
#include "Runtime/Platform/iPhone/FrontEndEntryPoints.h"
#include "Runtime/Platform/iPhone/PlatformEvents.h"
#include "Runtime/Utilities/Assert.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
// Set by the constructor and cleared by the destructor. The notices below are dropped while it is
// null.
TavixAppController* s_Controller = nullptr;

// The rendering APIs this host can run, as the build lists them: Metal only
// with a default Metal device, which this host never has.
bool HostSupportsRenderingAPI(int api)
{
    if (api == kApiMetal)
        return GetDefaultMetalDevice() != nullptr;
    return api == kApiOpenGLES2 || api == kApiOpenGLES3;
}

// The engine's callback carries no value, so the new rate is read back here.
void OnTargetFrameRateChanged()
{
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
    // Filled by position, so the entries must stay in the order of the fields of FrontEndEngine.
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
                                          &GetAppInBackgroundBehavior};
    return engine;
}

TavixAppController* GetAppController()
{
    return s_Controller;
}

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

TavixAppController::TavixAppController(const FrontEndEngine& engine) : m_Engine(engine)
{
    TAVIX_ASSERT(s_Controller == nullptr);
    s_Controller = this;
    SetTargetFrameRateChangedCallback(&OnTargetFrameRateChanged);
}

TavixAppController::~TavixAppController()
{
    SetTargetFrameRateChangedCallback(nullptr);
    s_Controller = nullptr;
}

void TavixAppController::DidFinishLaunching(const char* bundlePath)
{
    PrintfConsole("-> applicationDidFinishLaunching()\n");
    if (!m_Engine.initApplicationNoGraphics(bundlePath))
    {
        // No Shutdown here, as the engine did not come up. When the window fails further down, the
        // engine is already running and has to be shut down first.
        End(1);
        return;
    }
    // Must precede RenderingAPI, which asserts that a choice has been made.
    SelectRenderingAPI();
    SetTavixSelectedRenderingAPI(RenderingAPI());
    std::string error;
    if (!HostCreateMainWindow(error))
    {
        PrintfConsole("   %s\n", error.c_str());
        Shutdown();
        End(1);
    }
}

void TavixAppController::DidBecomeActive()
{
    if (HasEnded())
        return;
    PrintfConsole("-> applicationDidBecomeActive()\n");
    if (m_AppReady)
    {
        // Undoes WillResignActive: the player runs again before it hears of the resume, and focus
        // comes last.
        if (m_Engine.isPlayerPaused())
        {
            m_Engine.setPlayerPaused(0);
            m_Engine.notifyApplicationResume();
        }
        m_Engine.setPlayerFocus(1);
    }
    else if (!m_StartScheduled)
    {
        // Keeps a second activation, arriving before the posted task has run, from starting the
        // engine twice.
        m_StartScheduled = true;
        HostPostMainThreadTask([this] { StartTavix(); });
    }
    m_DidResignActive = false;
}

void TavixAppController::StartTavix()
{
    TAVIX_ASSERT(!m_AppReady && "StartTavix called after the engine was initialized");
    // The application may have ended between the posting of this task and its run.
    if (HasEnded())
        return;
    if (!m_Engine.initApplicationGraphics())
    {
        End(1);
        return;
    }
    m_Engine.startFirstLevel();
    ShowGameUI();
    // A script may quit in the opening frames. Shutdown has then dropped the display link, and a
    // new one must not be made for a dead engine.
    if (HasEnded())
        return;
    CreateDisplayLink();
    m_Engine.setPlayerFocus(1);
}

// The order matters: scripts hear of the pause, one last frame lets them act on it, and only then
// is the player paused, since Repaint skips a paused player. Behaviours other than 0 and 1 leave
// it running.
void TavixAppController::WillResignActive()
{
    PrintfConsole("-> applicationWillResignActive()\n");
    if (m_AppReady)
    {
        m_Engine.setPlayerFocus(0);
        int behavior = m_Engine.appInBackgroundBehavior();
        if (behavior == 0 || behavior == 1)
        {
            m_Engine.notifyApplicationPause();
            Repaint();
            m_Engine.setPlayerPaused(1);
        }
    }
    m_DidResignActive = true;
}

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

// Runs once; the flag makes a later call, such as WillTerminate after a script has quit, return at
// once. The display link goes before the engine it drives frames for.
void TavixAppController::Shutdown()
{
    if (m_EngineDown)
        return;
    m_EngineDown = true;
    m_DisplayLink.reset();
    m_Engine.shutdownPlayer();
    StopMotionSensors();
}

// Only records the end and its exit status; it shuts nothing down. Clearing m_AppReady keeps
// WillResignActive from calling the engine afterwards.
void TavixAppController::End(int status)
{
    m_ExitStatus = status;
    m_EngineDown = true;
    m_AppReady = false;
}

// The first enabled API that the host supports wins, so the build's order is the preference. With
// Metal, ES 3 and ES 2 listed and no Metal device, ES 3 is taken. If none fits, m_RenderingAPI
// stays 0 and RenderingAPI asserts.
void TavixAppController::SelectRenderingAPI()
{
    TAVIX_ASSERT(m_RenderingAPI == 0 && "SelectRenderingAPI called twice");
    int apis[3];
    int count = GetEnabledRenderingAPIs(3, apis);
    for (int i = 0; i < count; ++i)
        if (HostSupportsRenderingAPI(apis[i]))
        {
            m_RenderingAPI = apis[i];
            break;
        }
}

int TavixAppController::RenderingAPI() const
{
    TAVIX_ASSERT(m_RenderingAPI != 0 && "RenderingAPI asked before SelectRenderingAPI");
    return m_RenderingAPI;
}

void TavixAppController::CreateDisplayLink()
{
    m_DisplayLink =
        std::make_unique<DisplayLink>(FrameIntervalForTargetFrameRate(GetTargetFrameRate()));
}

// Holds the link paused until the posted task has rendered the frame, so ticks do not pile up
// behind a slow one. The link must exist when this is called.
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
    if (!HasEnded() && !m_Engine.isPlayerPaused())
        RenderOneFrame();
}

// Input is updated before the step so that scripts see it in the same frame. A frame that quits is
// not added to m_RenderedFrames.
void TavixAppController::RenderOneFrame()
{
    m_Engine.updateFrontEndInput();
    if (!m_Engine.playerLoopStep())
    {
        // A script asked to quit.
        Shutdown();
        End(0);
        return;
    }
    ++m_RenderedFrames;
}

void TavixAppController::CallbackGfxInited()
{
    m_RenderingInited = true;
}

// Before the link exists nothing is lost, because CreateDisplayLink reads the target rate itself.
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

void TavixAppController::ShowGameUI()
{
    // Set before the first frame: if that frame quits, End clears the flag, and setting it later
    // would undo that.
    m_AppReady = true;
    // The first frame is rendered but not presented.
    m_SkipPresent = true;
    if (!m_Engine.isPlayerPaused())
        RenderOneFrame();
    m_SkipPresent = false;
    // Renders a second frame, this time presented. Repaint checks for the end, so nothing runs if
    // the first frame quit.
    Repaint();
}
