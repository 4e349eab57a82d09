// Process entry of the player: starts the engine on the bundle's Data folder,
// runs frames without a window, then takes everything down.
//   Tavix [--bundle DIR] [--frames N] [engine switches]
// DIR holds Data/ (default: the current folder); N frames are run (default 60,
// 0: until a script quits).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/ConsolePrintRedirect.h"
#include "Platform/Host/HostConsole.h"
#include "Runtime/GameCode/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/ScriptingAPI/ScriptRuntimeStartup.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
const char* OptionValue(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

// A start-up step failed: its line is printed, the process ends with status 1.
int FailStartup(const char* line)
{
    PrintfConsole("%s\n", line);
    PlayerCleanup(true);
    RuntimeCleanup();
    return 1;
}
}  // namespace

int main(int argc, char** argv)
{
    // Console lines reach the system log too unless the output is a file.
    if (!HostStandardOutputIsSeekable())
        SetConsolePrintCallback(&ConsolePrintRedirect);
    RuntimeInitialize();
    ParseCommandLine(argc, argv);

    const std::string bundle = OptionValue(argc, argv, "--bundle", ".");
    const int frames = std::atoi(OptionValue(argc, argv, "--frames", "60"));
    const std::string data = bundle + "/Data";
    const std::string managed = data + "/Managed";

    if (!InitializeScriptRuntime(data.c_str(), managed.c_str(), argc, argv))
    {
        PrintfConsole("VEXRUN intialization failed\n");
        RuntimeCleanup();
        return 1;
    }
    if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()))
        return FailStartup("engine intialization failed");
    // No OpenGL ES device is built yet: the player draws through the null device.
    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    if (!InitializeGfxDevice())
        return FailStartup("gfx device intialization failed");
    if (!PlayerInitEngineGraphics())
        return FailStartup("gfx device intialization failed");
    PlayerLoadFirstLevel();

    RunPlayerFrames(frames);
    PlayerCleanup(true);
    RuntimeCleanup();
    return 0;
}
