#pragma once
// The player's command line. Host options take two dashes and are read here;
// every other argument (the engine's switches, one dash, with their values)
// passes to the engine unchanged, after the program's path.

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Utilities/Annotations.h"

// The largest side of a screen: of --size, and of an input script's resize
// and external screens.
constexpr int kMaxScreenSide = 16384;
// The largest size factor of a screenshot.
constexpr int kMaxScreenshotFactor = 8;

struct PlayerOptions
{
    std::string bundle;  // empty: the host's bundle folder
    bool window = false;
    int width = 640;
    int height = 960;
    float scale = 1.0f;
    int orientation = 1;  // 1..4
    float dpi = -1.0f;    // negative: the device's own
    int64_t frames = -1;  // negative: until the application ends
    bool virtualClock = true;
    bool gl = true;  // --gl none: draw nothing
    std::string input;
    std::string prefs;
    std::string documents;
    std::string library;
    std::string caches;
    std::string statsHost;     // HOST[:PORT] of the statistics report; empty: none
    std::string audioCapture;  // the WAV file the mix goes to; empty: a device plays it
    // The display-link frames (from 1) saved, each to its PNG file, in the order
    // given; a frame given twice is saved to the file given last.
    struct Screenshot
    {
        int64_t frame;
        std::string file;
        int factor = 1;  // the picture this many times the screen's size each way
    };
    std::vector<Screenshot> screenshots;
    std::string gameCenter;  // the game service's state file; empty: no service
    std::string social;      // the social network kit's state file; empty: none
    std::string store;       // the store kit's state file; empty: none
    // The program's path, then the engine's arguments in their order.
    std::vector<char*> engineArguments;
};

enum class TAVIX_NODISCARD PlayerOptionsResult
{
    kRun,
    kHelp,
    kError,  // error says why
};

// displayPresent decides between window and headless when neither is asked
// for; the clock is virtual headless with --frames and real otherwise, unless
// --clock says.
PlayerOptionsResult ParsePlayerOptions(int argc, char** argv, bool displayPresent,
                                       PlayerOptions& options, std::string& error);

// The text --help prints.
const char* PlayerUsage();
