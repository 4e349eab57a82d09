// The player process on data folders made by the data builder from the hello
// sample: start-up lines, the scripts' messages in order, life-cycle events
// from an input script, and the failures of damaged or incomplete data.

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct PlayerRun
{
    int exitCode = -1;
    std::vector<std::string> lines;

    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    // The lines that start with one of the prefixes, in order.
    std::vector<std::string> Starting(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> picked;
        for (const std::string& l : lines)
            for (const char* prefix : prefixes)
                if (l.rfind(prefix, 0) == 0)
                {
                    picked.push_back(l);
                    break;
                }
        return picked;
    }
    // The last lines, for a failure's message.
    std::string Tail(size_t count = 40) const
    {
        std::string text;
        for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            text += lines[i] + "\n";
        return text;
    }
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs a command through the shell with standard error joined to standard output.
PlayerRun RunCommand(const std::string& command)
{
    PlayerRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        run.lines.push_back(line);
    return run;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class PlayerEndToEnd : public testing::Test
{
protected:
    // Leaks of libraries the player loads, not the player's own, are left out
    // of the leak check of sanitizer builds (unless the caller chose options).
    static void SetUpTestSuite()
    {
        setenv("LSAN_OPTIONS", "suppressions=" TAVIX_PLAYER_LEAK_SUPPRESSIONS, 0);
    }

    void SetUp() override
    {
        const char* tmp = std::getenv("TAVIX_TEST_TMP");
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = fs::path(tmp != nullptr ? tmp : fs::temp_directory_path().string()) /
                   "PlayerEndToEnd" / info->name();
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }

    // Builds the hello sample, with each (from, to) replacement made in its
    // description first, into <test folder>/<name>/Data; answers the bundle.
    fs::path BuildHello(const std::string& name,
                        std::vector<std::pair<std::string, std::string>> replacements = {})
    {
        std::string description = ReadText(TAVIX_HELLO_SAMPLE);
        for (const auto& [from, to] : replacements)
        {
            size_t at = description.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                description.replace(at, from.size(), to);
        }
        fs::path yaml = m_Folder / (name + ".yaml");
        WriteText(yaml, description);
        fs::path bundle = m_Folder / name;
        PlayerRun built = RunCommand(Quoted(TAVIX_DATA_BUILDER) + " " + Quoted(yaml.string()) +
                                     " " + Quoted((bundle / "Data").string()));
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        return bundle;
    }

    // The player on the bundle with the folders of this test; extra options appended.
    PlayerRun Play(const fs::path& bundle, const std::string& options,
                   const std::string& environment = "")
    {
        fs::create_directories(m_Folder / "Library");
        return RunCommand(environment + " " + Quoted(TAVIX_PLAYER) + " --bundle " +
                          Quoted(bundle.string()) + " --library " +
                          Quoted((m_Folder / "Library").string()) + " --prefs " +
                          Quoted((m_Folder / "prefs").string()) + " " + options);
    }

    fs::path m_Folder;
};

const char* const kStartupLines[] = {
    "-> applicationDidFinishLaunching()",
    "-> applicationDidBecomeActive()",
    "Initialize engine version: 5.1.3f1 (b0a23b31c3d8)",
};

// What the hello sample's scripts log over 90 frames, in order.
const char* const kHelloScriptLines[] = {
    "Greeter Awake",        "Greeter Start",        "Greeter Update 1 x=1",
    "Greeter Update 2 x=2", "Greeter Update 3 x=3",
};

// What the second scene's spinner logs once it is loaded, in order.
const char* const kSpinnerLines[] = {
    "Spinner Awake", "Spinner Start", "Spinner Update 1", "Spinner Update 2", "Spinner Update 3",
};

std::vector<std::string> Lines(std::initializer_list<const char*> first,
                               const char* const* rest = nullptr, size_t restCount = 0)
{
    std::vector<std::string> lines(first.begin(), first.end());
    lines.insert(lines.end(), rest, rest + restCount);
    return lines;
}

// The script lines of a hello run, checked the same in every host.
void ExpectHelloScriptLines(const PlayerRun& run)
{
    std::vector<std::string> scripts = run.Starting({"Greeter ", "Spinner "});
    std::vector<std::string> expected(std::begin(kHelloScriptLines), std::end(kHelloScriptLines));
    ASSERT_GE(scripts.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(scripts.begin(), scripts.begin() + expected.size()),
              expected);
    // One second of game time at 30 frames a second: the wait ends in the
    // 30th to 32nd update after Start (the frame clock of the first frames).
    const std::string& waited = scripts[expected.size()];
    ASSERT_EQ(waited.rfind("Greeter waited one second at x=", 0), 0u) << waited;
    int x = std::atoi(waited.c_str() + std::string("Greeter waited one second at x=").size());
    EXPECT_GE(x, 30);
    EXPECT_LE(x, 32);
    // Then the second scene, loaded asynchronously: the greeter is gone with
    // the first scene, the spinner gets its messages. On the virtual clock the
    // frames wait for the loading thread, so the load ends within the run.
    EXPECT_EQ(std::vector<std::string>(scripts.begin() + expected.size() + 1, scripts.end()),
              std::vector<std::string>(std::begin(kSpinnerLines), std::end(kSpinnerLines)));
    EXPECT_FALSE(run.Has("The referenced script on this Behaviour is missing!"));
}

// Headless (drawing with OpenGL ES or with nothing) and in a window (SDL's
// offscreen video driver stands in for a display), on the virtual clock: the
// same lines.
TEST_F(PlayerEndToEnd, PlaysTheHelloSampleHeadlessAndInAWindowWithTheSameLines)
{
    fs::path bundle = BuildHello("Hello");
    struct Host
    {
        const char* name;
        const char* options;
        const char* environment;
        bool available;  // the X11 row needs a virtual display server
    };
    const Host hosts[] = {
        {"headless", "--headless --frames 90", "", true},
        {"headless without drawing", "--headless --gl none --frames 90", "", true},
        {"window", "--window --clock virtual --frames 90", "env SDL_VIDEODRIVER=offscreen", true},
        {"window on X11", "--window --clock virtual --frames 90",
         "env SDL_VIDEODRIVER=x11 " TAVIX_WITH_XVFB, TAVIX_HAVE_XVFB != 0},
    };
    for (const Host& host : hosts)
    {
        SCOPED_TRACE(host.name);
        if (!host.available)
            continue;
        PlayerRun run = Play(bundle, host.options, host.environment);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(run.Starting({"-> ", "Initialize engine"}),
                  std::vector<std::string>(std::begin(kStartupLines), std::end(kStartupLines)));
        ExpectHelloScriptLines(run);
    }
}

TEST_F(PlayerEndToEnd, MissingOrDamagedMainDataStopsTheStartWithExitStatusOne)
{
    fs::path built = BuildHello("Hello");
    uintmax_t size = fs::file_size(built / "Data" / "mainData");
    struct Case
    {
        const char* name;
        intmax_t keptBytes;  // -1: no mainData at all
        const char* line;
    };
    const Case cases[] = {
        {"missing", -1, "No mainData file was found, quitting player!"},
        {"empty", 0,
         "PlayerInitEngineNoGraphics settings: Could..... not preload global game "
         "manager #0   i=0"},
        {"header cut", 10,
         "PlayerInitEngineNoGraphics settings: Could..... not preload global "
         "game manager #0   i=0"},
        {"objects cut", intmax_t(size) - 64,
         "PlayerInitEngineNoGraphics settings: Could..... "
         "not preload global game manager #0   i=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::path bundle = m_Folder / c.name;
        fs::create_directories(bundle);
        fs::copy(built / "Data", bundle / "Data");
        if (c.keptBytes < 0)
            fs::remove(bundle / "Data" / "mainData");
        else
            fs::resize_file(bundle / "Data" / "mainData", uintmax_t(c.keptBytes));
        PlayerRun run = Play(bundle, "--headless --frames 5");
        EXPECT_EQ(run.exitCode, 1) << run.Tail();
        EXPECT_EQ(run.Starting({"-> ", "No mainData", "PlayerInit", "   engine"}),
                  Lines({"-> applicationDidFinishLaunching()", c.line,
                         "   engine intialization failed"}));
    }
}

// On the real clock (frames paced at 30 a second, so the loading thread has
// two seconds of the run), the second scene's spinner gets all its messages
// after the greeter's last line.
TEST_F(PlayerEndToEnd, TheSecondSceneLoadsAsynchronouslyAndItsScriptsRun)
{
    fs::path bundle = BuildHello("Hello");
    PlayerRun run = Play(bundle, "--headless --gl none --clock real --frames 90");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    std::vector<std::string> scripts = run.Starting({"Greeter ", "Spinner "});
    auto waited = std::find_if(scripts.begin(), scripts.end(),
                               [](const std::string& line)
                               { return line.rfind("Greeter waited one second", 0) == 0; });
    ASSERT_NE(waited, scripts.end());
    EXPECT_EQ(std::vector<std::string>(waited + 1, scripts.end()),
              std::vector<std::string>(std::begin(kSpinnerLines), std::end(kSpinnerLines)));
}

// The greeter asks for level 1, whose file is missing: the load is refused with
// the level loader's report and the first scene plays on.
TEST_F(PlayerEndToEnd, AMissingLevelFileIsReportedAndPlayGoesOn)
{
    fs::path bundle = BuildHello("Hello");
    fs::remove(bundle / "Data" / "level0");
    PlayerRun run = Play(bundle, "--headless --gl none --frames 90");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    std::vector<std::string> reports = run.Starting({"Level "});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("couldn't be loaded"), std::string::npos) << reports[0];
    std::vector<std::string> scripts = run.Starting({"Greeter ", "Spinner "});
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts.back().rfind("Greeter waited one second", 0), 0u);
}

TEST_F(PlayerEndToEnd, AScriptAssemblyMissingFromTheDataLeavesItsScriptsUnbound)
{
    // The script manager names no Game.Samples assembly: the scripts' classes
    // are not found, each script component warns once and gets no messages.
    fs::path bundle =
        BuildHello("NoGameAssembly", {{"m_AssemblyNames: [TavixEngine.dll, Game.Samples.dll]",
                                       "m_AssemblyNames: [TavixEngine.dll]"}});
    PlayerRun run = Play(bundle, "--headless --frames 40");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"The referenced script"}),
              Lines({"The referenced script on this Behaviour is missing!"}));
    EXPECT_TRUE(run.Starting({"Greeter ", "Spinner "}).empty());
}

TEST_F(PlayerEndToEnd, LifeCycleEventsReachTheScriptsAndTerminateRewritesThePreferences)
{
    fs::path bundle = BuildHello("Hello");
    WriteText(m_Folder / "life.txt", "5 resign\n8 activate\n12 terminate\n");
    // Preferences from an earlier run, and the half-written temporary file of
    // a save that crashed before its rename.
    WriteText(m_Folder / "prefs", "i\tlevel\t7\ns\tname\tAda\n");
    WriteText(m_Folder / "prefs.new", "i\tlevel\t");
    // A second name for the old file: a save that wrote into it in place would
    // show through this name too.
    fs::create_hard_link(m_Folder / "prefs", m_Folder / "prefs.old");

    PlayerRun run =
        Play(bundle, "--headless --frames 40 --input " + Quoted((m_Folder / "life.txt").string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"-> ", "Greeter OnApplicationPause"}),
              Lines({"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()",
                     "-> applicationWillResignActive()", "Greeter OnApplicationPause True",
                     "-> applicationDidBecomeActive()", "Greeter OnApplicationPause False",
                     "-> applicationWillTerminate()"}));
    // Rewritten through a new file renamed over the old one, with the same values.
    EXPECT_FALSE(fs::equivalent(m_Folder / "prefs", m_Folder / "prefs.old"));
    EXPECT_EQ(ReadText(m_Folder / "prefs"), "i\tlevel\t7\ns\tname\tAda\n");
    EXPECT_EQ(ReadText(m_Folder / "prefs.old"), "i\tlevel\t7\ns\tname\tAda\n");
    EXPECT_FALSE(fs::exists(m_Folder / "prefs.new"));
}
}  // namespace
