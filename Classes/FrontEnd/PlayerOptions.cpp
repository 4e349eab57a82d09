#include "Classes/FrontEnd/PlayerOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const char kUsage[] =
    "Usage: Tavix [host options] [engine switches]\n"
    "Host options:\n"
    "  --bundle DIR        the application folder; it holds Data/\n"
    "  --window            run in a window\n"
    "  --headless          run without a window (the default without a display)\n"
    "  --size WxH          the screen in pixels (640x960)\n"
    "  --scale S           window pixels per screen pixel (1)\n"
    "  --orientation N     1 portrait, 2 upside down, 3 landscape right, 4 landscape left\n"
    "  --dpi D             the screen's dots per inch\n"
    "  --frames N          run N display-link frames, clean up and exit 0\n"
    "  --clock real|virtual  the frame clock (virtual is the default headless with --frames)\n"
    "  --gl es|none        draw with OpenGL ES (the default) or with nothing\n"
    "  --input FILE        host events to deliver, one a line: FRAME EVENT [ARGUMENTS]\n"
    "  --prefs FILE        the player preferences file\n"
    "  --documents DIR, --library DIR, --caches DIR  the device folders\n"
    "  --stats-host HOST[:PORT]  send the one-time hardware statistics report there\n"
    "                      (over http, to /HWStats.cgi); without it none is sent\n"
    "  --screenshot N:FILE[:F]  save display-link frame N (from 1) as a PNG file, F\n"
    "                      times the screen's size each way (1 to 8, rendered again\n"
    "                      in F x F tiles); may be given once for each frame to save\n"
    "  --audio-capture FILE  mix the sound in step with the frame clock into a WAV\n"
    "                      file instead of playing it\n"
    "  --game-center FILE  the game service's state file (players, achievements,\n"
    "                      leaderboards); without it there is no game service\n"
    "  --social FILE       the social network kit's state file (player, friends,\n"
    "                      scores, outcomes); without it no login succeeds\n"
    "  --store FILE        the store kit's state file (products and purchase\n"
    "                      outcomes); without it every store request fails\n"
    "  --help              this text\n"
    "Engine switches take one dash (-batchmode, -automated, ...) and pass through.\n";

bool ParseInteger(const char* text, long long low, long long high, long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// A host name or IPv4 address, optionally ":" and a port: nothing that could
// change the URL's path or add to it.
bool IsHostAndPort(const std::string& text)
{
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    if (colon == std::string::npos)
        return true;
    long long port = 0;
    return ParseInteger(text.c_str() + colon + 1, 1, 65535, port);
}

bool ParsePositive(const char* text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value > 0.0f;
}

bool ParseSize(const char* text, int& width, int& height)
{
    const char* x = std::strchr(text, 'x');
    if (x == nullptr)
        return false;
    std::string w(text, x);
    long long wide = 0;
    long long high = 0;
    if (!ParseInteger(w.c_str(), 1, kMaxScreenSide, wide) ||
        !ParseInteger(x + 1, 1, kMaxScreenSide, high))
        return false;
    width = int(wide);
    height = int(high);
    return true;
}
}  // namespace

PlayerOptionsResult ParsePlayerOptions(int argc, char** argv, bool displayPresent,
                                       PlayerOptions& options, std::string& error)
{
    options = PlayerOptions{};
    options.engineArguments.push_back(argc > 0 ? argv[0] : const_cast<char*>("Tavix"));
    bool windowChosen = false;
    bool clockChosen = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) != 0)
        {
            options.engineArguments.push_back(argv[i]);
            continue;
        }
        const std::string name = argument;
        if (name == "--help")
            return PlayerOptionsResult::kHelp;
        if (name == "--window" || name == "--headless")
        {
            options.window = name == "--window";
            windowChosen = true;
            continue;
        }
        static const char* const kWithValue[] = {
            "--bundle",     "--size",        "--scale",  "--orientation", "--dpi",
            "--frames",     "--clock",       "--input",  "--prefs",       "--documents",
            "--library",    "--caches",      "--gl",     "--stats-host",  "--audio-capture",
            "--screenshot", "--game-center", "--social", "--store"};
        bool known = false;
        for (const char* option : kWithValue)
            known = known || name == option;
        if (!known)
        {
            error = "unknown option " + name;
            return PlayerOptionsResult::kError;
        }
        if (i + 1 >= argc)
        {
            error = name + " needs a value";
            return PlayerOptionsResult::kError;
        }
        const char* value = argv[++i];
        long long number = 0;
        bool valid = true;
        if (name == "--bundle")
            options.bundle = value;
        else if (name == "--size")
            valid = ParseSize(value, options.width, options.height);
        else if (name == "--scale")
            valid = ParsePositive(value, options.scale);
        else if (name == "--orientation")
        {
            valid = ParseInteger(value, 1, 4, number);
            options.orientation = int(number);
        }
        else if (name == "--dpi")
            valid = ParsePositive(value, options.dpi);
        else if (name == "--frames")
        {
            valid = ParseInteger(value, 0, 1000000000000, number);
            options.frames = number;
        }
        else if (name == "--clock")
        {
            valid = std::strcmp(value, "real") == 0 || std::strcmp(value, "virtual") == 0;
            options.virtualClock = std::strcmp(value, "virtual") == 0;
            clockChosen = true;
        }
        else if (name == "--gl")
        {
            valid = std::strcmp(value, "es") == 0 || std::strcmp(value, "none") == 0;
            options.gl = std::strcmp(value, "es") == 0;
        }
        else if (name == "--input")
            options.input = value;
        else if (name == "--prefs")
            options.prefs = value;
        else if (name == "--documents")
            options.documents = value;
        else if (name == "--library")
            options.library = value;
        else if (name == "--stats-host")
        {
            valid = IsHostAndPort(value);
            options.statsHost = value;
        }
        else if (name == "--audio-capture")
            options.audioCapture = value;
        else if (name == "--screenshot")
        {
            // N:FILE, or N:FILE:F for a picture F times as large.
            const char* colon = std::strchr(value, ':');
            valid = colon != nullptr && colon[1] != '\0' &&
                    ParseInteger(std::string(value, colon).c_str(), 1, 1000000000000, number);
            if (valid)
            {
                std::string file = colon + 1;
                long long factor = 1;
                const size_t last = file.rfind(':');
                if (last != std::string::npos && last + 1 < file.size() &&
                    file.find_first_not_of("0123456789", last + 1) == std::string::npos)
                {
                    valid = last > 0 && ParseInteger(file.substr(last + 1).c_str(), 1,
                                                     kMaxScreenshotFactor, factor);
                    file.resize(last);
                }
                if (valid)
                    options.screenshots.push_back({number, file, int(factor)});
            }
        }
        else if (name == "--game-center")
            options.gameCenter = value;
        else if (name == "--social")
            options.social = value;
        else if (name == "--store")
            options.store = value;
        else
            options.caches = value;
        if (!valid)
        {
            error = "invalid value '" + std::string(value) + "' for " + name;
            return PlayerOptionsResult::kError;
        }
    }
    // A screenshot of a frame the run never reaches would silently be missing.
    for (const PlayerOptions::Screenshot& screenshot : options.screenshots)
        if (options.frames >= 0 && screenshot.frame > options.frames)
        {
            error = "--screenshot: frame " + std::to_string(screenshot.frame) +
                    " is past the last frame of --frames " + std::to_string(options.frames);
            return PlayerOptionsResult::kError;
        }
    if (!windowChosen)
        options.window = displayPresent;
    // Only a run of a fixed number of frames may go back to back: one that runs
    // until it is ended keeps real time, or it would spin at full speed.
    if (!clockChosen)
        options.virtualClock = !options.window && options.frames >= 0;
    return PlayerOptionsResult::kRun;
}

const char* PlayerUsage()
{
    return kUsage;
}
