#include "Classes/FrontEnd/PlayerMain.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/HardwareStatsReport.h"
#include "Classes/FrontEnd/ConsolePrintRedirect.h"
#include "Classes/FrontEnd/GCNative.h"
#include "Classes/FrontEnd/PlayerAudioCapture.h"
#include "Classes/FrontEnd/PlayerOptions.h"
#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/SensorInput.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/ViewTouches.h"
#include "Foundation/Utilities/Logging.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "GameKits/SocialKit/SocialStateFile.h"
#include "GameKits/StoreKit/StoreStateFile.h"
#include "Kits/GameCenterService/HostGameCenter.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostInputScript.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/PlayerDeviceGLES.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Streaming/PreloadManager.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace
{
int CommandLineError(const std::string& error)
{
    std::fprintf(stderr, "Tavix: %s\nTry 'Tavix --help'.\n", error.c_str());
    return 2;
}

// Folders given on the command line are taken from the working directory at start,
// as the engine keeps absolute paths.
void SetFolder(HostFolder folder, const std::string& path)
{
    if (path.empty())
        return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    HostSetFolder(folder, error ? path.c_str() : absolute.lexically_normal().c_str());
}

// What reading the preferences file found wrong reaches the console.
void WarnAboutUserDefaults(const char* message)
{
    WarningString(message);
}

// A display to open a window on, outside continuous integration.
bool DisplayPresent()
{
    auto set = [](const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && !set("CI");
}

// Set by the screenshot writer when a file could not be written: the run then
// ends with status 1.
std::atomic<bool> s_ScreenshotFailed{false};

void ReportScreenshotFailure(const char* path, int error)
{
    std::fprintf(stderr, "The screen shot could not be written to %s (%s)\n", path,
                 error != 0 ? std::strerror(error) : "the image could not be encoded");
    s_ScreenshotFailed = true;
}

// The engine keeps the argument vector it is given: it lives for the process.
std::vector<char*> s_EngineArguments;
}  // namespace

int PlayerMain(int argc, char** argv)
{
    return PlayerMain(argc, argv, {});
}

int PlayerMain(int argc, char** argv, const std::function<void(int64_t framesDone)>& afterFrame)
{
    // Mesa's software rasteriser draws on the thread that flushes unless the
    // user chose its thread count: its own threads may still be signalling a
    // fence that a wait has found signalled and freed, which corrupts the heap.
    setenv("LP_NUM_THREADS", "0", 0);
    PlayerOptions options;
    std::string error;
    switch (ParsePlayerOptions(argc, argv, DisplayPresent(), options, error))
    {
        case PlayerOptionsResult::kHelp:
            std::fputs(PlayerUsage(), stdout);
            return 0;
        case PlayerOptionsResult::kError:
            return CommandLineError(error);
        case PlayerOptionsResult::kRun:
            break;
    }
    if (!options.window && options.frames < 0)
        std::fputs("Tavix: running headless until ended (--window needs a display); "
                   "--screenshot N:FILE saves what frame N draws, --frames N stops after N "
                   "frames\n",
                   stderr);
    std::vector<HostScriptEvent> events;
    if (!options.input.empty() && !HostReadInputScript(options.input.c_str(), events, error))
        return CommandLineError("--input: " + error);
    for (const HostScriptEvent& event : events)
        if (!CheckInputScriptEvent(event, error))
            return CommandLineError("--input: line " + std::to_string(event.line) + ": " + error);

    std::unique_ptr<HostGameCenter> gameCenter;
    if (!options.gameCenter.empty() &&
        !(gameCenter = HostGameCenter::Open(options.gameCenter, error)))
        return CommandLineError("--game-center: " + error);
    HostSetGameCenter(std::move(gameCenter));
    // The game's achievement reports reach the game service through its plug-in.
    Tavix::ServiceSdks::GameCenterBridge::SetReportEntry(&GCNativeReportAchievement);
    if (!options.social.empty() && !CheckSocialStateFile(options.social, error))
        return CommandLineError("--social: " + error);
    SetSocialStateFile(options.social);
    if (!options.store.empty() && !CheckStoreStateFile(options.store, error))
        return CommandLineError("--store: " + error);
    SetStoreStateFile(options.store);

    SetFolder(kHostBundleFolder, options.bundle);
    SetFolder(kHostDocumentsFolder, options.documents);
    SetFolder(kHostLibraryFolder, options.library);
    SetFolder(kHostCachesFolder, options.caches);
    HostDefaultsSetWarningHandler(&WarnAboutUserDefaults);
    if (!options.prefs.empty())
    {
        std::error_code folderError;
        if (std::filesystem::is_directory(options.prefs, folderError))
            return CommandLineError("--prefs: cannot use '" + options.prefs + "' (Is a directory)");
        HostDefaultsSetFile(options.prefs.c_str());
    }
    if (options.dpi > 0.0f)
        HostSetScreenDPI(options.dpi);
    if (options.window)
        HostConfigureWindow({options.width, options.height, options.scale, options.orientation});
    const bool landscape = options.orientation == 3 || options.orientation == 4;
    InitViewTouches(landscape ? options.height : options.width,
                    landscape ? options.width : options.height);
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f,
                                            float(landscape ? options.height : options.width),
                                            float(landscape ? options.width : options.height)));
    SetContentOrientation(options.orientation);
    HostConfigureInterface(options.orientation);
    ConfigureHardwareStatsReport(options.statsHost.c_str(),
                                 unsigned(landscape ? options.height : options.width),
                                 unsigned(landscape ? options.width : options.height));
    // Controllers come with a window; headless runs are played by input scripts.
    if (options.window)
        LoadGameControllerSupport();
    HostSetClock(options.virtualClock ? HostClockKind::kVirtual : HostClockKind::kReal);
    if (options.virtualClock)
    {
        TimeManager::SetRealClock(&HostClockSeconds);
        PreloadManager::SetStepsWaitForLoadingThread(true);
        SubstanceSystem::SetUpdatesWaitForWorker(true);
    }

    // A write to a closed pipe or socket fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Ctrl-C and the system's request to stop end the application cleanly.
    HostCatchTerminationSignals();
    // Console lines reach the system log too unless the output is a file.
    if (!HostStandardOutputIsSeekable())
        SetConsolePrintCallback(&ConsolePrintRedirect);
    s_EngineArguments = options.engineArguments;
    const int engineArgumentCount = int(s_EngineArguments.size());
    s_EngineArguments.push_back(nullptr);
    InitRuntimeAndParseCommandLine(engineArgumentCount, s_EngineArguments.data());

    // The OpenGL ES device draws into the display surfaces of the screens,
    // the main one shown in the window or, headless, kept for read-back;
    // --gl none draws with nothing.
    HostConfigureMainScreen(float(landscape ? options.height : options.width),
                            float(landscape ? options.width : options.height), 1.0f);
    if (!options.gl)
        SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    else
        SelectDisplayGfxDeviceGLES(options.window);
    std::optional<PlayerAudioCapture> capture;
    if (!options.audioCapture.empty())
        capture.emplace(options.audioCapture);
    s_ScreenshotFailed = false;
    SetScreenshotFailureHandler(&ReportScreenshotFailure);
    const char* bundle = GetPlatformBundlePath();
    TavixAppController controller(FrontEndEngine::Player());
    controller.DidFinishLaunching(bundle != nullptr ? bundle : ".",
                                  LaunchOptionsFromInputScript(events));
    controller.DidBecomeActive();
    // The screenshot of frame N is asked for once frame N - 1 is done.
    std::map<int64_t, PlayerOptions::Screenshot> screenshots;
    for (const PlayerOptions::Screenshot& screenshot : options.screenshots)
        screenshots[screenshot.frame] = screenshot;
    const auto requestScreenshotOf = [&screenshots](int64_t frame)
    {
        if (auto found = screenshots.find(frame); found != screenshots.end())
            RequestScreenshot(found->second.file.c_str(), found->second.factor);
    };
    int64_t framesDone = 0;
    requestScreenshotOf(1);
    std::function<void()> afterEachFrame =
        [&capture, &framesDone, &requestScreenshotOf, &afterFrame]
    {
        if (capture)
            capture->AfterFrame();
        requestScreenshotOf(++framesDone + 1);
        if (afterFrame)
            afterFrame(framesDone);
    };
    if (RunApplicationLoop(controller, events, options.frames, afterEachFrame) ==
        RunLoopEnd::kFramesDone)
        controller.Shutdown();
    WaitForScreenshotWriter();
    SetScreenshotFailureHandler(nullptr);
    const bool captureWritten = !capture || capture->Write();
    HostCloseGameControllers();
    DestroyMainGLESContext();
    HostCloseWindow();
    HostSetGameCenter(nullptr);
    // A file asked for on the command line that could not be written fails the run,
    // and so does a scene that needed a missing file.
    if (controller.ExitStatus() == 0 &&
        (s_ScreenshotFailed || !captureWritten || PlayerEndsForMissingFile()))
        return 1;
    return controller.ExitStatus();
}
