// Process entry of the player.

#include "Classes/ConsolePrintRedirect.h"
#include "Platform/Host/HostConsole.h"
#include "Runtime/GameCode/RuntimeInitialize.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Logging.h"

int main(int argc, char** argv)
{
    // Console lines reach the system log too unless the output is a file.
    if (!HostStandardOutputIsSeekable())
        SetConsolePrintCallback(&ConsolePrintRedirect);
    RuntimeInitialize();
    ParseCommandLine(argc, argv);
    PrintfConsole("Tavix player: the runtime foundation is up; the engine, its data folder and "
                  "the game are not built yet, so there is nothing to play.\n");
    RuntimeCleanup();
    return 0;
}
