/*
 * Gives the front end plain functions for running the engine and hands the engine's script classes
 * the platform calls they need. The order is InitRuntimeAndParseCommandLine,
 * InitApplicationNoGraphics, InitApplicationGraphics, StartFirstLevel, then a PlayerLoopStep per
 * frame until it answers false, and ShutdownPlayer. A failed start-up step goes through
 * FailStartup, which has already taken the engine down when the caller sees false. The screen
 * functions at the end forward to the screen manager, and several of them also work without one.
 */
#include "Classes/EntryPoints/FrontEndEntryPoints.h"

#include <string>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/DeviceIdentification.h"
#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/GameCenter.h"
#include "Classes/EntryPoints/HardwareStatsReport.h"
#include "Classes/EntryPoints/KeyboardOnScreen.h"
#include "Classes/EntryPoints/Notifications.h"
#include "Classes/EntryPoints/PlatformEvents.h"
#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/EntryPoints/ScriptMessageQueue.h"
#include "Foundation/Utilities/CommandLine.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostMemory.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

namespace
{
// The library that installs the engine's calls into the front end.
constexpr const char* kInstaller = "TavixEntryPoints";

// The engine is taken down before the process ends, so nothing is left behind.
void CleanupPlayerAndRuntime()
{
    // The game center goes first: its shutdown waits for running requests and frees a script
    // handle, which needs the script runtime still standing. RuntimeCleanup comes last because the
    // other steps still use what it takes down.
    ShutdownGameCenter();
    ShutdownTouchInput();
    PlayerCleanup(true);
    RuntimeCleanup();
}

// Prints the failed step's line and takes the engine down; answers false.
bool FailStartup(const char* line)
{
    // Printed before the clean-up, while the engine's logging is still up.
    PrintfConsole("   %s\n", line);
    CleanupPlayerAndRuntime();
    return false;
}

// The failed step's line, or null once the engine runs. The paths are freed
// here, before a failed start takes the memory manager down.
const char* StartEngineNoGraphics(const char* bundlePath)
{
    // For a bundle at "/app" the data folder is "/app/Data" and the script assemblies are looked
    // for in "/app/Data/Managed".
    const EngineString data = AppendPathName(bundlePath, "Data");
    const EngineString managed = AppendPathName(data.c_str(), "Managed");
    // Static, so the array outlives this call. The count of 1 passed below leaves out the closing
    // null.
    static const char* const arguments[] = {"", nullptr};
    // The script runtime has to run before the engine is started on the data folder; a failure
    // here skips the engine start altogether.
    if (!InitializeScriptRuntime(managed.c_str(), managed.c_str(), 1, arguments))
        return "VEXRUN intialization failed";
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundlePath))
        return "engine intialization failed";
    return nullptr;
}

// What the scripts' application, system, device and notification classes ask
// of the front end, installed while static constructors run.
[[maybe_unused]] const bool s_ScriptServiceCallsInstalled = []
{
    // This runs before main, so it only stores function pointers and calls none of them.
    TavixEngine::g_ApplicationFrontEndCalls.Install(kInstaller,
                                                    {&GetSystemLanguage, &GetApplicationVersion});

    // The braces set every member to null first, so a call that is not assigned below stays null
    // and not random.
    TavixEngine::SystemInfoFrontEndCalls system{};
    system.deviceUniqueIdentifier = &QueryDeviceIdentifier;
    // The table wants std::string while the engine functions answer EngineString; these lambdas
    // capture nothing, so they convert to plain function pointers.
    system.operatingSystem = [] { return std::string(GetOperatingSystemString().c_str()); };
    system.processorType = [] { return std::string(GetProcessorTypeString().c_str()); };
    system.processorCount = &QueryProcessorCount;
    system.systemMemorySize = &GetPhysicalMemoryMB;
    system.deviceModel = [] { return std::string(GetDeviceModel().c_str()); };
    TavixEngine::g_SystemInfoFrontEndCalls.Install(kInstaller, system);

    TavixEngine::iOSFrontEndCalls ios{};
    ios.deviceGeneration = &GetDeviceGeneration;
    ios.createLocalNotification = &CreateLocalNotificationWrapper;
    ios.destroyLocalNotification = &DestroyLocalNotificationWrapper;
    ios.setFireDate = &SetLocalNotificationFireDate;
    ios.setAlertBody = &SetLocalNotificationAlertBody;
    ios.setAlertAction = &SetLocalNotificationAlertAction;
    ios.setBadgeNumber = &SetLocalNotificationBadgeNumber;
    ios.scheduleLocalNotification = &ScheduleLocalNotification;
    ios.cancelAllLocalNotifications = &CancelAllLocalNotifications;
    ios.clearLocalNotifications = &ClearLocalNotifications;
    ios.registerForNotifications = &RegisterForNotifications;
    TavixEngine::g_iOSFrontEndCalls.Install(kInstaller, ios);
    return true;
}();
}  // namespace

// constinit gives the table its value at compile time, so an install made by a static constructor
// elsewhere cannot be overwritten by a later initialization of the table.
constinit CallTable<FrontEndCalls> g_FrontEndCalls{"FrontEndCalls"};

void InitRuntimeAndParseCommandLine(int argc, char** argv)
{
    // The argv array must stay valid after this returns, since the command line keeps the array
    // itself.
    RuntimeInitialize();
    ParseCommandLine(argc, argv);
}

bool InitApplicationNoGraphics(const char* bundlePath)
{
    InstallScreenManagerIPhone();
    // The strings made for the start are already gone when FailStartup runs, because
    // StartEngineNoGraphics returns only a literal.
    if (const char* failedStep = StartEngineNoGraphics(bundlePath))
        return FailStartup(failedStep);
    ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    // Reads the player settings, which are there only once the engine has started; this is why the
    // orientation set-up follows the start.
    screen.InitOrientationsFromPlayerSettings();
    const int defaultOrientation = GetPlayerSettings().defaultScreenOrientation;
    // A default of 4 stands for automatic rotation; other values are passed on as one fixed
    // orientation.
    if (defaultOrientation == 4)
        screen.RequestOrientation(kAutoRotation);
    else
        screen.RequestDefaultOrientation(defaultOrientation);
    // The deliveries are installed only after a successful start, so a failed one leaves none of
    // them behind.
    InstallPlatformEventDelivery();
    InstallScriptMessageDelivery();
    InstallGUIEventClearing();
    InstallKeyboardOnScreen();
    InstallGameCenter();
    GetPlayerFrontEndSteps().graphicsSupported = [] { GetHardwareStatsReport().Send(); };
    GetPlayerFrontEndSteps().cleanedUp = [] { GetHardwareStatsReport().Release(); };
    return true;
}

// Needs a successful InitApplicationNoGraphics before it. The front end hears of the device
// between its creation and the engine's graphics start, so its gfxInited call can already use the
// device but not yet the engine's graphics.
bool InitApplicationGraphics()
{
    if (!InitializeGfxDevice())
        return FailStartup("gfx device intialization failed");
    // Null until the front end has installed its calls; start-up then goes on without telling
    // anyone.
    if (auto gfxInited = g_FrontEndCalls->gfxInited)
        gfxInited();
    if (!PlayerInitEngineGraphics())
        return FailStartup("gfx intialization failed");
    ResetTouches();
    return true;
}

void StartFirstLevel()
{
    PlayerLoadFirstLevel();
    // Timing starts after the level is loaded, so the load does not count as part of the first
    // frame.
    if (IsGfxDevice())
        GetGfxDevice().GetFrameStats().BeginTiming();
}

void ShutdownPlayer()
{
    CleanupPlayerAndRuntime();
}

bool IsPlayerPaused()
{
    return GetPlayerPause() == kPlayerPaused;
}

void UpdateFrontEndInput()
{
    // Stops for any state other than running, which is a wider test than IsPlayerPaused makes.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    AdvanceTouchFrame();
}

bool PlayerLoopStep()
{
    return RunPlayerLoopOnce(false);
}

bool RunPlayerLoopOnce(bool batchMode)
{
    // Batch mode also turns the second argument off, so the two are always opposites.
    PlayerLoop(batchMode, !batchMode);
    // Checked after the loop has run, so the frame in which a script asks to quit is still
    // completed.
    return !GetInputManager().ShouldQuit() && !PlayerEndsForMissingFile();
}

void SetPlayerFocus(int focus)
{
    PlayerSetFocus(focus != 0);
}

void SetPlayerPaused(int paused)
{
    PlayerSetPauseState(paused != 0 ? kPlayerPaused : kPlayerRunning);
    TavixEngine::SavePlayerPreferenceChanges();
}

// Capacity limits the codes read, and each code read writes at most one value, so out cannot
// overflow. Codes 16, 5, 8 with capacity 3 give 4, 2 and the count 2. With capacity 1 and codes 5,
// 16 only the 5 is read, so the fallback 2 is written. With capacity 0 nothing is written and the
// answer is 0.
int EnabledRenderingAPIsForRendererCodes(const int* codes, int codeCount, int capacity, int* out)
{
    int count = 0;
    const int read = codeCount < capacity ? codeCount : capacity;
    for (int i = 0; i < read; ++i)
    {
        int api = codes[i] == kGfxRendererMetal        ? kApiMetal
                  : codes[i] == kGfxRendererOpenGLES3x ? kApiOpenGLES3
                  : codes[i] == kGfxRendererOpenGLES20 ? kApiOpenGLES2
                                                       : kApiNone;
        if (api != kApiNone)
            out[count++] = api;
    }
    if (count == 0 && capacity > 0)
        out[count++] = kApiOpenGLES2;
    return count;
}

int GetEnabledRenderingAPIs(int capacity, int* out)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // A null list with count 0 is never read and leads straight to the fallback value.
    if (settings == nullptr)
        return EnabledRenderingAPIsForRendererCodes(nullptr, 0, capacity, out);
    const dynamic_array<int32_t>& codes = settings->GetGraphicsAPIs();
    return EnabledRenderingAPIsForRendererCodes(codes.data(), int(codes.size()), capacity, out);
}

bool IsDisplayActive(int displayIndex)
{
    return displayIndex == 0;
}

bool PlatformInitHook()
{
    return true;
}

void* GetDisplayTargetBuffer(int)
{
    return nullptr;
}

int PlatformActivateDisplay(void*, int, int, int)
{
    return 0;
}

int PlatformSetDisplayParams(void*, int, int, int, int)
{
    return 0;
}

// Both pointers are written unchecked, so neither may be null.
int PlatformRelativeMouseAt(int, int, int* relativeX, int* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}

void RequestRenderingResolution(unsigned width, unsigned height)
{
    PrintfConsole("Requesting Resolution: %ux%u\n", width, height);
    GetScreenManager().RequestResolution(int(width), int(height), 1, -1);
}

// Width and height are chosen separately: a request of 1024x0 over a current 2048x1536 gives
// 1024x1536. A screen manager must exist, unlike for the orientation functions below.
void GetRequestedRenderingSize(int* width, int* height)
{
    const ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    *width = screen.GetRequestedWidth() > 0 ? screen.GetRequestedWidth() : screen.GetWidth();
    *height = screen.GetRequestedHeight() > 0 ? screen.GetRequestedHeight() : screen.GetHeight();
}

// Without a screen manager (a front end tested alone) the game keeps the
// interface's orientation and the reported orientation stands.
bool IsOrientationEnabledForAutorotation(int orientation)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsOrientationEnabled(orientation);
}

int GetRequestedOrientation()
{
    return GetScreenManagerPtr() != nullptr
               ? GetScreenManagerIPhone().GetEffectiveRequestedOrientation()
               : HostInterfaceOrientation();
}

bool IsAutorotationRequested()
{
    return GetScreenManagerPtr() != nullptr && GetScreenManagerIPhone().IsAutorotationRequested();
}

int UpdateSurfaceSizeAndOrientation(int width, int height, int orientation)
{
    return GetScreenManagerPtr() != nullptr
               ? GetScreenManagerIPhone().UpdateSurfaceSizeAndOrientation(width, height,
                                                                          orientation)
               : orientation;
}

void ApplyCurrentScreenSizeWithoutSurface()
{
    if (GetScreenManagerPtr() == nullptr)
        return;
    ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    // Passes the size the manager already has, so nothing changes but the renderers' knowledge of
    // it.
    screen.SetCurrentScreenSize(screen.GetWidth(), screen.GetHeight());
}
