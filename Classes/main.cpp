// Process entry of the player.

#include <cstdio>

#include "Runtime/GameCode/RuntimeInitialize.h"
#include "Runtime/Utilities/Logging.h"

int main(int, char**)
{
    RuntimeInitialize();
    PrintfConsole("Tavix player: the runtime foundation is up; the engine, its data folder and "
                  "the game are not built yet, so there is nothing to play.\n");
    RuntimeCleanup();
    return 0;
}
