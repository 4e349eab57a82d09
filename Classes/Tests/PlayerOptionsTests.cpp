/*
 * Feeds command lines to ParsePlayerOptions and checks the result code, the options it fills in,
 * its error text and the arguments it leaves for the engine. The tests go through Parse(), which
 * builds an argv and returns all of these together in a Parsed. No state is shared between tests,
 * so they can run in any order. Defaults that depend on one another, such as window, frame count
 * and clock, are checked as tables of combinations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/FrontEnd/PlayerOptions.h"

namespace
{
// What one parse produced. The engine member holds string copies of options.engineArguments, and
// the tests compare those instead of the raw pointers.
struct Parsed
{
    PlayerOptionsResult result;
    PlayerOptions options;
    std::string error;
    std::vector<std::string> engine;
};

// Puts the program name in front, so the cases list just what follows it. Without a second
// argument the parse behaves as on a machine with no display.
Parsed Parse(std::vector<std::string> arguments, bool displayPresent = false)
{
    arguments.insert(arguments.begin(), "Tavix");
    // The pointers are taken after the insert above, which may move the strings, and `arguments`
    // must not change size from here on. No null pointer closes the list, so its length is given
    // by the count alone.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    Parsed parsed;
    parsed.result = ParsePlayerOptions(int(argv.size()), argv.data(), displayPresent,
                                       parsed.options, parsed.error);
    // Copied before returning, because these are plain char pointers and the strings in
    // `arguments` end with this call.
    for (char* argument : parsed.options.engineArguments)
        parsed.engine.emplace_back(argument);
    return parsed;
}

TEST(PlayerOptions, DefaultsAreAHeadlessPortraitScreenOnTheRealClock)
{
    Parsed parsed = Parse({});
    ASSERT_EQ(parsed.result, PlayerOptionsResult::kRun);
    EXPECT_FALSE(parsed.options.window);
    EXPECT_FALSE(parsed.options.virtualClock);
    EXPECT_EQ(parsed.options.width, 640);
    EXPECT_EQ(parsed.options.height, 960);
    EXPECT_EQ(parsed.options.orientation, 1);
    // A negative count stands for no frame limit. Zero can't, because --frames 0 is a valid
    // request of its own.
    EXPECT_LT(parsed.options.frames, 0);
    EXPECT_EQ(parsed.engine, (std::vector<std::string>{"Tavix"}));
}

TEST(PlayerOptions, ADisplayMeansAWindowOnTheRealClockUnlessAskedOtherwise)
{
    EXPECT_TRUE(Parse({}, true).options.window);
    EXPECT_FALSE(Parse({}, true).options.virtualClock);
    EXPECT_FALSE(Parse({"--headless"}, true).options.window);
    EXPECT_TRUE(Parse({"--window", "--clock", "virtual"}, true).options.virtualClock);
    EXPECT_FALSE(Parse({"--clock", "real"}).options.virtualClock);
}

// Headless, only a run of a fixed number of frames goes on the virtual clock:
// one that runs until it is ended would spin through frames back to back.
TEST(PlayerOptions, HeadlessRunsOnTheVirtualClockOnlyWithAFrameCount)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool displayPresent;
        bool virtualClock;
    };
    // An explicit --clock wins over everything else. Without one, a window means the real clock,
    // and a headless run is virtual just when --frames is given, even as 0. So --headless with 90
    // frames is virtual although a display is present, while --window with 90 frames is real.
    const Case cases[] = {
        {{"--headless"}, true, false},
        {{"--headless", "--frames", "90"}, true, true},
        {{"--frames", "0"}, false, true},
        {{}, false, false},
        {{"--clock", "virtual"}, false, true},
        {{"--frames", "90", "--clock", "real"}, false, false},
        {{"--window", "--frames", "90"}, false, false},
    };
    for (const Case& c : cases)
    {
        Parsed parsed = Parse(c.arguments, c.displayPresent);
        ASSERT_EQ(parsed.result, PlayerOptionsResult::kRun);
        EXPECT_EQ(parsed.options.virtualClock, c.virtualClock)
            << testing::PrintToString(c.arguments) << " display " << c.displayPresent;
    }
}

TEST(PlayerOptions, OpenGLESDrawsUnlessGLIsNone)
{
    EXPECT_TRUE(Parse({}).options.gl);
    EXPECT_TRUE(Parse({"--gl", "es"}).options.gl);
    EXPECT_FALSE(Parse({"--gl", "none"}).options.gl);
}

TEST(PlayerOptions, HostOptionsAreReadAndEngineSwitchesPassThroughInOrder)
{
    // Engine switches with one dash are mixed in at the start, middle and end. The "x.txt" after
    // -logFile has no dash at all and must still reach the engine, right behind its switch.
    Parsed parsed =
        Parse({"-batchmode", "--bundle",      "/b",      "--size",        "320x480",     "-logFile",
               "x.txt",      "--scale",       "2",       "--orientation", "3",           "--dpi",
               "326",        "--frames",      "90",      "--input",       "in.txt",      "--prefs",
               "p",          "--documents",   "d",       "--library",     "l",           "--caches",
               "c",          "--game-center", "gc.json", "--social",      "social.json", "--store",
               "store.json", "-automated"});
    ASSERT_EQ(parsed.result, PlayerOptionsResult::kRun) << parsed.error;
    const PlayerOptions& o = parsed.options;
    EXPECT_EQ(o.bundle, "/b");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.scale, 2.0f);
    EXPECT_EQ(o.orientation, 3);
    EXPECT_EQ(o.dpi, 326.0f);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.input, "in.txt");
    EXPECT_EQ(o.prefs, "p");
    EXPECT_EQ(o.documents, "d");
    EXPECT_EQ(o.library, "l");
    EXPECT_EQ(o.caches, "c");
    EXPECT_EQ(o.gameCenter, "gc.json");
    EXPECT_EQ(o.social, "social.json");
    EXPECT_EQ(o.store, "store.json");
    // Host options and their values are gone from this list, while the program name stays first,
    // as the engine expects of an argv.
    EXPECT_EQ(parsed.engine,
              (std::vector<std::string>{"Tavix", "-batchmode", "-logFile", "x.txt", "-automated"}));
}

TEST(PlayerOptions, HelpIsAnsweredWhereverItStands)
{
    // --nonsense would be an error by itself, but the --help before it settles the result.
    EXPECT_EQ(Parse({"-batchmode", "--help", "--nonsense"}).result, PlayerOptionsResult::kHelp);
    EXPECT_NE(std::string(PlayerUsage()).find("--frames N"), std::string::npos);
}

TEST(PlayerOptions, AScreenshotNamesItsFrameAndFile)
{
    // The frame number ends at the first colon, and later colons may belong to the file name. In
    // "12:out/frame:12.png" the part after the last colon is "12.png", not a number, so it stays
    // in the name and no factor is read. "4:b:c.png:3" gives frame 4, file "b:c.png" and factor 3.
    // The list keeps command-line order, not frame order.
    Parsed parsed = Parse({"--screenshot", "12:out/frame:12.png", "--screenshot", "3:a.png",
                           "--screenshot", "4:b:c.png:3"});
    ASSERT_EQ(parsed.result, PlayerOptionsResult::kRun);
    ASSERT_EQ(parsed.options.screenshots.size(), 3u);
    EXPECT_EQ(parsed.options.screenshots[0].frame, 12);
    EXPECT_EQ(parsed.options.screenshots[0].file, "out/frame:12.png");
    EXPECT_EQ(parsed.options.screenshots[1].frame, 3);
    EXPECT_EQ(parsed.options.screenshots[1].file, "a.png");
    EXPECT_EQ(parsed.options.screenshots[1].factor, 1);
    // A number after the last colon is the picture's size factor.
    EXPECT_EQ(parsed.options.screenshots[2].file, "b:c.png");
    EXPECT_EQ(parsed.options.screenshots[2].factor, 3);
    EXPECT_TRUE(Parse({}).options.screenshots.empty());
}

TEST(PlayerOptions, BadOptionsAndValuesAreErrors)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Numbers must use up their whole text, so "12abc" and "640x960x2" fail, and "nan" is refused
    // although it is a valid floating-point text. Orientation refuses 0 and 5, and a screenshot
    // factor refuses 0 and 9. Screenshot frames count from 1, so with --frames 0 even frame 1 is
    // too late. That limit is checked with --screenshot both before and after --frames, so it
    // can't depend on which one is read first.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--bundle"}, "--bundle needs a value"},
        {{"--size", "640"}, "invalid value '640' for --size"},
        {{"--size", "0x960"}, "invalid value '0x960' for --size"},
        {{"--size", "640x960x2"}, "invalid value '640x960x2' for --size"},
        {{"--orientation", "5"}, "invalid value '5' for --orientation"},
        {{"--orientation", "0"}, "invalid value '0' for --orientation"},
        {{"--frames", "-1"}, "invalid value '-1' for --frames"},
        {{"--frames", "12abc"}, "invalid value '12abc' for --frames"},
        {{"--scale", "0"}, "invalid value '0' for --scale"},
        {{"--dpi", "nan"}, "invalid value 'nan' for --dpi"},
        {{"--clock", "fast"}, "invalid value 'fast' for --clock"},
        {{"--gl", "vulkan"}, "invalid value 'vulkan' for --gl"},
        {{"--screenshot", "shot.png"}, "invalid value 'shot.png' for --screenshot"},
        {{"--screenshot", "0:shot.png"}, "invalid value '0:shot.png' for --screenshot"},
        {{"--screenshot", "3:"}, "invalid value '3:' for --screenshot"},
        {{"--screenshot", "3:a.png:0"}, "invalid value '3:a.png:0' for --screenshot"},
        {{"--screenshot", "3:a.png:9"}, "invalid value '3:a.png:9' for --screenshot"},
        {{"--screenshot", "3::2"}, "invalid value '3::2' for --screenshot"},
        {{"--screenshot", "x:shot.png"}, "invalid value 'x:shot.png' for --screenshot"},
        {{"--frames", "10", "--screenshot", "50:late.png"},
         "--screenshot: frame 50 is past the last frame of --frames 10"},
        {{"--screenshot", "11:late.png", "--frames", "10"},
         "--screenshot: frame 11 is past the last frame of --frames 10"},
        {{"--frames", "0", "--screenshot", "1:late.png"},
         "--screenshot: frame 1 is past the last frame of --frames 0"},
    };
    for (const Case& c : cases)
    {
        Parsed parsed = Parse(c.arguments);
        // The first argument labels a failing case, so each case needs at least one.
        EXPECT_EQ(parsed.result, PlayerOptionsResult::kError) << c.arguments[0];
        EXPECT_EQ(parsed.error, c.error);
    }
}
}  // namespace
