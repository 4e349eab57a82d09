// Process entry of the player; Tavix --help lists the command line.

#include "Classes/FrontEnd/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv);
}
