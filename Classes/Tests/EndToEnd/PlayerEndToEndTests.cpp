// The player process on data folders made by the data builder from the hello
// sample: start-up lines, the scripts' messages in order, life-cycle events
// from an input script, and the failures of damaged or incomplete data (the
// player survives every damaged folder: no hang, no signal, no sanitizer report).

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Classes/Tests/Shared/GamePreferences.h"
#include "Runtime/Testing/LoopbackHttpServer.h"

extern char** environ;

// Defined with the picture helpers below; the game runs of the fixture use it.
void ExpectEqualToReviewed(const std::filesystem::path& shot,
                           const std::filesystem::path& reviewedPicture, uint32_t width,
                           uint32_t height, const std::string& tail);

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

// A process whose output (standard error joined) is read as it comes.
class LiveProcess
{
public:
    explicit LiveProcess(const std::vector<std::string>& arguments)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_Output = pipeEnds[0];
    }
    ~LiveProcess()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            close(m_Output);
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    // Reads until the count-th line starting with prefix has arrived; false at
    // the end of the output or after the time limit.
    bool ReadUntilLine(const std::string& prefix, std::chrono::seconds limit, int count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            std::istringstream stream(m_Text);
            int seen = 0;
            for (std::string line; std::getline(stream, line);)
                if (line.rfind(prefix, 0) == 0 && !stream.eof() && ++seen == count)
                    return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(int(left.count())))
                return false;
        }
    }
    void Signal(int signal) { kill(m_Pid, signal); }
    // Reads to the end of the output and waits for the process.
    PlayerRun Finish()
    {
        while (ReadSome(-1))
        {
        }
        PlayerRun run;
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::istringstream stream(m_Text);
        for (std::string line; std::getline(stream, line);)
            run.lines.push_back(line);
        return run;
    }

private:
    // False at the end of the output or when nothing came in time.
    bool ReadSome(int milliseconds)
    {
        pollfd wanted = {m_Output, POLLIN, 0};
        if (poll(&wanted, 1, milliseconds) <= 0)
            return false;
        char buffer[4096];
        ssize_t count = read(m_Output, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        m_Text.append(buffer, size_t(count));
        return true;
    }

    pid_t m_Pid = -1;
    int m_Output = -1;
    std::string m_Text;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sample's description with its shader text files, image files and copied
// files named by absolute paths, so that a copy written elsewhere still finds them.
std::string SampleDescription(const char* path)
{
    std::string text = ReadText(path);
    const fs::path sample = fs::path(path).parent_path();
    const std::pair<std::string, std::string> rewrites[] = {
        {"text: ../", "text: " + sample.parent_path().string() + "/"},
        {"png: ", "png: " + sample.string() + "/"},
        {"copy: ", "copy: " + sample.string() + "/"},
    };
    for (const auto& [relative, absolute] : rewrites)
        for (size_t at = text.find(relative); at != std::string::npos;
             at = text.find(relative, at + absolute.size()))
            text.replace(at, relative.size(), absolute);
    return text;
}

std::string HelloDescription()
{
    return SampleDescription(TAVIX_HELLO_SAMPLE);
}

// The descriptions a sample's description includes lie in its folder: copies
// of them go beside a rewritten description in the folder.
void CopySampleIncludes(const char* path, const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (entry.path().extension() == ".yaml" && entry.path().filename() != "game.yaml")
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

// The samples of a WAV file's data chunk as floats (16-bit PCM or 32-bit
// float), interleaved; empty when the file is not such a WAV file.
std::vector<float> ReadWavSamples(const fs::path& path)
{
    const std::string bytes = ReadText(path);
    auto u32 = [&](size_t at)
    {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    std::vector<float> samples;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return samples;
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            break;
        if (id == "fmt " && size >= 16)
        {
            uint16_t b = 0;
            std::memcpy(&b, bytes.data() + body + 14, 2);
            bits = b;
        }
        else if (id == "data" && bits == 16)
            for (size_t i = 0; i + 2 <= size; i += 2)
            {
                int16_t v = 0;
                std::memcpy(&v, bytes.data() + body + i, 2);
                samples.push_back(float(v) / 32768.0f);
            }
        else if (id == "data" && bits == 32)
            for (size_t i = 0; i + 4 <= size; i += 4)
            {
                float v = 0;
                std::memcpy(&v, bytes.data() + body + i, 4);
                samples.push_back(v);
            }
        at = body + size + (size & 1);
    }
    return samples;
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

    // The hello sample built under the name with its image effects off, played
    // headless on a 320 x 480 screen to frame `frame`, with screenshots of
    // frame 2 into `early` and of `frame` into `shot`.
    PlayerRun PlayHelloWithEffectsOff(const std::string& name, const fs::path& early, int frame,
                                      const fs::path& shot);
    // Builds the hello sample, with each (from, to) replacement made in its
    // description first, into <test folder>/<name>/Data; answers the bundle.
    fs::path BuildHello(const std::string& name,
                        std::vector<std::pair<std::string, std::string>> replacements = {})
    {
        std::string description = HelloDescription();
        for (const auto& [from, to] : replacements)
        {
            size_t at = description.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                description.replace(at, from.size(), to);
        }
        fs::path yaml = m_Folder / (name + ".yaml");
        WriteText(yaml, description);
        CopySampleIncludes(TAVIX_HELLO_SAMPLE, m_Folder);
        fs::path bundle = m_Folder / name;
        PlayerRun built = Build(yaml, bundle / "Data");
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        // Every script component is bound to its class.
        EXPECT_FALSE(built.Has("The referenced script on this Behaviour is missing!"));
        return bundle;
    }

    // The tap sample's bundle, built into the test folder.
    fs::path BuildTaps()
    {
        const fs::path yaml = m_Folder / "taps.yaml";
        WriteText(yaml, SampleDescription(TAVIX_TAPS_SAMPLE));
        const fs::path bundle = m_Folder / "Taps";
        PlayerRun built = Build(yaml, bundle / "Data");
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        return bundle;
    }

    // The scene change sample built and played headless, without drawing, for the frames.
    PlayerRun PlayScenesSample(int frames)
    {
        const fs::path yaml = m_Folder / "scenes.yaml";
        WriteText(yaml, SampleDescription(TAVIX_SCENES_SAMPLE));
        const fs::path bundle = m_Folder / "Scenes";
        PlayerRun built = Build(yaml, bundle / "Data");
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        return Play(bundle, "--headless --gl none --frames " + std::to_string(frames));
    }

    static PlayerRun Build(const fs::path& description, const fs::path& data)
    {
        return RunCommand(Quoted(TAVIX_DATA_BUILDER) + " " + Quoted(description.string()) + " " +
                          Quoted(data.string()));
    }

    // The player's arguments on the bundle with the folders of this test.
    std::vector<std::string> PlayerArguments(const fs::path& bundle)
    {
        fs::create_directories(m_Folder / "Library");
        return {TAVIX_PLAYER,
                "--bundle",
                bundle.string(),
                "--library",
                (m_Folder / "Library").string(),
                "--prefs",
                (m_Folder / "prefs").string()};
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

    // The screens sample's data folder in the bundle.
    void BuildScreensSample(const fs::path& bundle)
    {
        const fs::path yaml = m_Folder / "screens.yaml";
        WriteText(yaml, SampleDescription(TAVIX_SCREENS_SAMPLE));
        PlayerRun built = Build(yaml, bundle / "Data");
        ASSERT_EQ(built.exitCode, 0) << built.Tail();
    }

    // The board sample built and played headless on a 256 x 256 screen for
    // frames frames, frame shotFrame saved as shot.
    PlayerRun PlayBoard(int frames, int shotFrame, const fs::path& shot)
    {
        PlayerRun built = Build(TAVIX_BOARD_SAMPLE, m_Folder / "Board" / "Data");
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        PlayerRun run =
            Play(m_Folder / "Board", "--headless --size 256x256 --frames " +
                                         std::to_string(frames) + " --screenshot " +
                                         std::to_string(shotFrame) + ":" + Quoted(shot.string()));
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"Failed to"}).empty()) << run.Tail();
        // The data folder holds every global manager: none is made from code.
        EXPECT_TRUE(run.Starting({"Loading manager failed"}).empty()) << run.Tail();
        return run;
    }

    // The game sample's bundle played with the options and a screenshot of
    // each (frame, picture) shot, which equals the sample's reviewed picture;
    // the run ends with status 0 and reports no exception, failed manager or
    // missing script.
    PlayerRun PlayGameAsReviewed(std::string options,
                                 const std::vector<std::pair<int, const char*>>& shots)
    {
        const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
        const auto shotFile = [&](const char* reviewed)
        { return m_Folder / (std::string("game-") + reviewed); };
        for (const auto& [frame, reviewed] : shots)
            options += " --screenshot " + std::to_string(frame) + ":" +
                       Quoted(shotFile(reviewed).string());
        PlayerRun run = Play(m_Folder / "Game", options);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed",
                                  "The referenced script on this Behaviour is missing"})
                        .empty())
            << run.Tail();
        for (const auto& [frame, reviewed] : shots)
        {
            SCOPED_TRACE(frame);
            ExpectEqualToReviewed(shotFile(reviewed), sample / reviewed, 640, 960, run.Tail());
        }
        return run;
    }

    // The game sample built and played after levels 1 to levelsDone (see
    // GamePreferencesWithLevelsDone) with the sample's input script input,
    // until 10 frames after the last shot, as PlayGameAsReviewed plays it.
    // Returns the save record the run leaves.
    std::string PlayGameInputAsReviewed(int levelsDone, const char* input,
                                        const std::vector<std::pair<int, const char*>>& shots)
    {
        const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
        PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
        EXPECT_EQ(built.exitCode, 0) << built.Tail();
        if (built.exitCode != 0)
            return {};
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(levelsDone));
        PlayGameAsReviewed("--headless --frames " + std::to_string(shots.back().first + 10) +
                               " --documents " + Quoted((m_Folder / "Documents").string()) +
                               " --input " + Quoted((sample / input).string()),
                           shots);
        return ReadText(m_Folder / "prefs");
    }

    fs::path m_Folder;
};

// A way to run the player: headless or in a window, with its options and
// environment; a row that needs a virtual display server is not always available.
struct PlayerHost
{
    const char* name;
    const char* options;
    const char* environment;
    bool available = true;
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

// What the behaviours on the first scene's panel states log: the animator
// enters Hidden on its first update, takes the trigger the greeter sets at its
// tenth update in the same frame and leaves Showing at 0.9 of its 0.25 s clip.
const char* const kPanelLines[] = {
    "Panel enters Hidden at frame 0",   "Panel leaves Hidden at frame 10",
    "Panel enters Showing at frame 10", "Panel leaves Showing at frame 17",
    "Panel enters Shown at frame 17",
};

std::vector<std::string> Lines(std::initializer_list<const char*> first,
                               const char* const* rest = nullptr, size_t restCount = 0)
{
    std::vector<std::string> lines(first.begin(), first.end());
    lines.insert(lines.end(), rest, rest + restCount);
    return lines;
}

// The scripts' lines up to the application's quit.
std::vector<std::string> ScriptLines(const PlayerRun& run)
{
    std::vector<std::string> lines = run.Starting({"Greeter ", "Spinner "});
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line)
                               { return line.find(" OnApplicationQuit ") != std::string::npos; }),
                lines.end());
    return lines;
}

// The script lines of a hello run, checked the same in every host.
void ExpectHelloScriptLines(const PlayerRun& run)
{
    std::vector<std::string> scripts = ScriptLines(run);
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
    // The second scene's overlay canvas took its script's quad when it first drew.
    EXPECT_TRUE(run.Has("CanvasQuad drawn at depth 0"));
    EXPECT_EQ(run.Starting({"Panel "}),
              std::vector<std::string>(std::begin(kPanelLines), std::end(kPanelLines)));
}

// Headless (drawing with OpenGL ES or with nothing) and in a window (SDL's
// offscreen video driver stands in for a display), on the virtual clock: the
// same lines.
TEST_F(PlayerEndToEnd, PlaysTheHelloSampleHeadlessAndInAWindowWithTheSameLines)
{
    fs::path bundle = BuildHello("Hello");
    const PlayerHost hosts[] = {
        {"headless", "--headless --frames 90", "", true},
        {"headless without drawing", "--headless --gl none --frames 90", "", true},
        {"window", "--window --clock virtual --frames 90", "env SDL_VIDEODRIVER=offscreen", true},
        {"window on X11", "--window --clock virtual --frames 90",
         "env SDL_VIDEODRIVER=x11 " TAVIX_WITH_XVFB, TAVIX_HAVE_XVFB != 0},
    };
    for (const PlayerHost& host : hosts)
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

// The chime plays on awake into the hello mixer's Effects group at -6 dB; the
// hum, silent itself (its Key group's fader is at -80 dB), starts with the
// chime's second note at 0.15 s and ducks the Effects group through its Send
// into the group's Duck Volume. The capture, which mixes in step with the
// frame clock, holds the first note about 6 dB below the clip's level and the
// second well below that in both channels, and silence after it.
TEST_F(PlayerEndToEnd, TheHelloSamplesMixerPlaysTheChimeSixDecibelsDownAndDucksIt)
{
    fs::path bundle = BuildHello("Hello");
    const fs::path capture = m_Folder / "mix.wav";
    PlayerRun run = Play(bundle, "--headless --gl none --frames 30 --audio-capture " +
                                     Quoted(capture.string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    const std::vector<float> clip =
        ReadWavSamples(fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "chime.wav");
    const std::vector<float> mix = ReadWavSamples(capture);
    ASSERT_EQ(clip.size(), 21600u);
    // 29 frame intervals of 1/30 s after the first frame at 48000 Hz, within a
    // frame of rounding.
    ASSERT_EQ(mix.size() % 2, 0u);
    const size_t frames = mix.size() / 2;
    EXPECT_NEAR(double(frames), 48000.0 * 29.0 / 30.0, 1.0) << run.Tail();
    size_t start = 0;
    while (start < frames && mix[2 * start] == 0.0f)
        ++start;
    ASSERT_LE(start + clip.size(), frames) << run.Tail();
    // The level of one channel of the mix against the clip's over clip frames
    // [from, to), in dB.
    auto level = [&](size_t channel, size_t from, size_t to)
    {
        float clipPeak = 0.0f, mixPeak = 0.0f;
        for (size_t i = from; i < to; ++i)
        {
            clipPeak = std::max(clipPeak, std::fabs(clip[i]));
            mixPeak = std::max(mixPeak, std::fabs(mix[2 * (start + i) + channel]));
        }
        return 20.0 * std::log10(double(mixPeak) / double(clipPeak));
    };
    for (size_t channel : {0u, 1u})
    {
        SCOPED_TRACE(channel);
        // The first note past the fader's first block, and the second note
        // from 50 ms in (past a block of the send's latency and the duck's
        // attack): a key 21 dB above the duck's threshold at a ratio of 4
        // takes about 16 dB off.
        const double firstNote = level(channel, 2400, 7000);
        const double secondNote = level(channel, 9600, 16800);
        EXPECT_NEAR(firstNote, -6.0, 0.2);
        EXPECT_LT(secondNote, firstNote - 12.0);
        for (size_t frame = start + clip.size(); frame < frames; ++frame)
            ASSERT_EQ(mix[2 * frame + channel], 0.0f) << frame;
    }
}

// The board sample's sound list registers the chime and a looping music
// clip with the game's sound player; its cues play the music at frame 5 and
// the chime at frame 15. On the memory output the mix holds the music, looped
// and unchanged, from two frames (1/30 s each at 48000 Hz) into the capture,
// which mixes from the third frame's end, and the chime added to it ten frames
// later, within a sample of rounding.
TEST_F(PlayerEndToEnd, TheBoardSamplesSoundListPlaysMusicAndChimeIntoTheMix)
{
    PlayerRun built = Build(TAVIX_BOARD_SAMPLE, m_Folder / "Board" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path capture = m_Folder / "board-mix.wav";
    PlayerRun run = Play(m_Folder / "Board", "--headless --gl none --frames 30 --audio-capture " +
                                                 Quoted(capture.string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(
        run.Starting({"Sound cue"}),
        (std::vector<std::string>{"Sound cue Music at frame 5", "Sound cue Chime at frame 15"}))
        << run.Tail();
    const fs::path sample = fs::path(TAVIX_BOARD_SAMPLE).parent_path();
    const std::vector<float> music = ReadWavSamples(sample / "music.wav");
    const std::vector<float> chime =
        ReadWavSamples(fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "chime.wav");
    const std::vector<float> mix = ReadWavSamples(capture);
    ASSERT_GT(music.size(), 10000u);
    ASSERT_GT(chime.size(), 10000u);
    ASSERT_EQ(mix.size() % 2, 0u);
    const size_t frames = mix.size() / 2;
    // The music's first sample is 0: its start is one before the first sound.
    size_t musicStart = 0;
    while (musicStart < frames && mix[2 * musicStart] == 0.0f)
        ++musicStart;
    ASSERT_LT(musicStart, frames) << run.Tail();
    ASSERT_GT(musicStart, 0u);
    --musicStart;
    EXPECT_NEAR(double(musicStart), 1600.0 * 2, 1.0);
    // Where the mix first leaves the looped music, the chime begins.
    size_t chimeStart = musicStart;
    while (chimeStart < frames &&
           std::abs(mix[2 * chimeStart] - music[(chimeStart - musicStart) % music.size()]) < 1e-6f)
        ++chimeStart;
    size_t chimeFirst = 0;
    while (chimeFirst < chime.size() && chime[chimeFirst] == 0.0f)
        ++chimeFirst;
    ASSERT_GE(chimeStart, chimeFirst);
    chimeStart -= chimeFirst;
    EXPECT_NEAR(double(chimeStart - musicStart), 1600.0 * 10, 1.0);
    ASSERT_LE(chimeStart + chime.size(), frames);
    for (size_t frame = musicStart; frame < frames; ++frame)
    {
        float expected = music[(frame - musicStart) % music.size()];
        if (frame >= chimeStart && frame < chimeStart + chime.size())
            expected += chime[frame - chimeStart];
        ASSERT_NEAR(mix[2 * frame], expected, 1e-6f) << frame;
        ASSERT_NEAR(mix[2 * frame + 1], expected, 1e-6f) << frame;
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
        // Before the failure: why the file was refused, and what it lacks.
        std::vector<std::string> reasons;
    };
    const std::string lacks = "The file 'mainData' holds no PlayerSettings.";
    const Case cases[] = {
        {"missing", -1, {}},
        {"empty",
         0,
         {"The file 'mainData' could not be read: it is shorter than a header.", lacks}},
        {"header cut",
         10,
         {"The file 'mainData' could not be read: it is shorter than a header.", lacks}},
        {"objects cut",
         intmax_t(size) - 64,
         {"The file 'mainData' could not be read: it is shorter than its header says (truncated).",
          lacks}},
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
        std::vector<std::string> expected = {"-> applicationDidFinishLaunching()"};
        expected.insert(expected.end(), c.reasons.begin(), c.reasons.end());
        expected.push_back(c.keptBytes < 0 ? "No mainData file was found, quitting player!"
                                           : "PlayerInitEngineNoGraphics settings: Could..... not "
                                             "preload global game manager #0   i=0");
        expected.push_back("   engine intialization failed");
        EXPECT_EQ(run.Starting({"-> ", "No mainData", "PlayerInit", "   engine", "The file"}),
                  expected);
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
    std::vector<std::string> scripts = ScriptLines(run);
    auto waited = std::find_if(scripts.begin(), scripts.end(),
                               [](const std::string& line)
                               { return line.rfind("Greeter waited one second", 0) == 0; });
    ASSERT_NE(waited, scripts.end());
    EXPECT_EQ(std::vector<std::string>(waited + 1, scripts.end()),
              std::vector<std::string>(std::begin(kSpinnerLines), std::end(kSpinnerLines)));
}

// The lines of the log entry that begins with the line first: the message's
// lines and its trace, up to the entry's closing blank (" ") line.
std::vector<std::string> EntryLines(const PlayerRun& run, const std::string& first)
{
    auto at = std::find(run.lines.begin(), run.lines.end(), first);
    if (at == run.lines.end())
        return {};
    auto end = std::find(at, run.lines.end(), " ");
    return std::vector<std::string>(at, end);
}

// A script's log line carries the script's stack trace (without the bracketed
// file and line of engine entries), one logged from a worker thread none; a null
// exception handed to the log cannot be read, which the log says; an exception
// thrown two calls deep names its class and message, then the two script frames
// and no engine frame.
TEST_F(PlayerEndToEnd, ScriptLogEntriesAndExceptionsCarryTheScriptsStackTrace)
{
    fs::path bundle = BuildHello("Stumbler", {{"m_ClassName: Greeter", "m_ClassName: Stumbler"}});
    PlayerRun run = Play(bundle, "--headless --gl none --frames 3");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    using Lines = std::vector<std::string>;
    EXPECT_EQ(EntryLines(run, "Stumbler logs on the main thread"),
              (Lines{"Stumbler logs on the main thread", "Game.Samples.Stumbler:Start ()"}));
    EXPECT_EQ(EntryLines(run, "Stumbler logs on a worker thread"),
              (Lines{"Stumbler logs on a worker thread"}));
    EXPECT_EQ(run.Starting({"Couldn't extract exception string"}),
              Lines{"Couldn't extract exception string from exception (another exception of "
                    "class 'ArgumentNullException' was thrown while processing the stack "
                    "trace)"});
    EXPECT_EQ(EntryLines(run, "InvalidOperationException: Stumbled two calls deep"),
              (Lines{"InvalidOperationException: Stumbled two calls deep",
                     "Game.Samples.Stumbler:Trip ()", "Game.Samples.Stumbler:Start ()"}))
        << run.Tail();
}

// Every class and method of the common class table is found at the start but
// the ones still to come, which the list beside this test names (one report a
// line, each removed when its entry lands).
TEST_F(PlayerEndToEnd, TheStartReportsNoMissingCommonClassButTheListedOnes)
{
    std::set<std::string> listed;
    std::istringstream list(ReadText(TAVIX_MISSING_COMMON_CLASSES));
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#')
            listed.insert(line);
    PlayerRun run = Play(BuildHello("Hello"), "--headless --gl none --frames 2");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    for (const std::string& report : run.Starting({"Unable to find"}))
        EXPECT_EQ(listed.count(report), 1u) << report;
}

// A start is quiet: the game sample from its start to the first level and the
// minimal sample find every class, manager and resource in their data, so no
// line reports one missing, and no error or warning (with its stack and file
// line) is printed.
TEST_F(PlayerEndToEnd, TheGameAndMinimalSamplesStartWithoutAnErrorReport)
{
    struct Case
    {
        const char* name;
        const char* description;
        const char* input;  // of the sample's folder, or none
        int frames;
    } cases[] = {
        {"Game", TAVIX_GAME_SAMPLE, "first.txt", 400},
        {"Minimal", TAVIX_MINIMAL_SAMPLE, nullptr, 10},
    };
    // A stack line: "Namespace.Class:Method (Arguments)".
    const std::regex stackLine(R"(^[A-Za-z_][\w.`]*:[\w.<>`]+ \(.*\)$)");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerRun built = Build(c.description, m_Folder / c.name / "Data");
        ASSERT_EQ(built.exitCode, 0) << built.Tail();
        std::string options = "--headless --frames " + std::to_string(c.frames) + " --documents " +
                              Quoted((m_Folder / "Documents").string());
        if (c.input != nullptr)
            options +=
                " --input " + Quoted((fs::path(c.description).parent_path() / c.input).string());
        PlayerRun run = Play(m_Folder / c.name, options);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        for (const std::string& line : run.lines)
        {
            EXPECT_EQ(line.find("Unable to find"), std::string::npos) << line;
            EXPECT_EQ(line.find("could not be loaded"), std::string::npos) << line;
            EXPECT_EQ(line.find("Loading manager failed"), std::string::npos) << line;
            EXPECT_EQ(line.rfind("(Filename:", 0), std::string::npos) << line;
            EXPECT_FALSE(std::regex_match(line, stackLine)) << line;
        }
    }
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
    std::vector<std::string> scripts = ScriptLines(run);
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts.back().rfind("Greeter waited one second", 0), 0u);
}

TEST_F(PlayerEndToEnd, AScriptAssemblyMissingFromTheDataLeavesItsScriptsUnbound)
{
    // The script manager names an assembly that this player lacks (data of
    // another build of the game): the scripts' classes are not found, each
    // script component (the greeter and the state behaviours that the panel's
    // animator makes) warns once and gets no messages.
    fs::path bundle = BuildHello("NoGameAssembly");
    std::string data = ReadText(bundle / "Data" / "mainData");
    size_t at = data.find("Game.Samples.dll");
    ASSERT_NE(at, std::string::npos);
    data.replace(at, 16, "Game.Sampl3s.dll");
    WriteText(bundle / "Data" / "mainData", data);
    PlayerRun run = Play(bundle, "--headless --frames 40");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"The referenced script"}),
              std::vector<std::string>(4, "The referenced script on this Behaviour is missing!"));
    EXPECT_TRUE(run.Starting({"Greeter ", "Spinner ", "Panel "}).empty());
}

// The player draws into the main screen's display surface: the rendering size
// is requested from the player settings (the full screen here) and no GL call
// of the surfaces fails.
TEST_F(PlayerEndToEnd, TheMainScreenIsDrawnThroughItsDisplaySurface)
{
    fs::path bundle = BuildHello("DisplaySurface");
    for (const char* options : {"--headless --frames 10", "--headless --size 480x720 --frames 10"})
    {
        SCOPED_TRACE(options);
        PlayerRun run = Play(bundle, options);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        const bool small = std::string(options).find("480x720") != std::string::npos;
        EXPECT_TRUE(
            run.Has(small ? "Requesting Resolution: 480x720" : "Requesting Resolution: 640x960"))
            << run.Tail();
        EXPECT_TRUE(run.Starting({"OpenGLES error"}).empty()) << run.Tail();
    }
}

// An input script's resize reaches the main screen (in a window, through the
// window's own resize, under SDL's offscreen driver): the surface is rebuilt
// before the next frame, and scripts read the new size from that frame on.
TEST_F(PlayerEndToEnd, AnInputScriptResizeRebuildsTheSurfaceForTheNextFrame)
{
    fs::path bundle =
        BuildHello("Resize", {{"m_ClassName: Greeter", "m_ClassName: ScreenWatcher"}});
    WriteText(m_Folder / "resize.txt", "20 resize 800 600\n");
    // The window's size event is polled with the next frame's events.
    const struct
    {
        const char* options;
        const char* resized;
    } hosts[] = {
        {"--headless", "ScreenWatcher 800x600 at frame 23"},
        {"--window --clock virtual", "ScreenWatcher 800x600 at frame 24"},
    };
    for (const auto& host : hosts)
    {
        SCOPED_TRACE(host.options);
        PlayerRun run = Play(bundle,
                             std::string(host.options) + " --frames 30 --input " +
                                 Quoted((m_Folder / "resize.txt").string()),
                             "env SDL_VIDEODRIVER=offscreen");
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(run.Starting({"ScreenWatcher "}),
                  Lines({"ScreenWatcher 640x960 at frame 1", host.resized}))
            << run.Tail();
        EXPECT_EQ(run.Starting({"Requesting Resolution"}),
                  Lines({"Requesting Resolution: 640x960", "Requesting Resolution: 800x600"}));
        EXPECT_TRUE(run.Starting({"OpenGLES error"}).empty()) << run.Tail();
    }
}

// Screens an input script connects and disconnects reach the scripts' display
// list a few frames later (the frame's events come before its stamped frame),
// each change with one displays-updated event before the script's update.
TEST_F(PlayerEndToEnd, ConnectedScreensReachTheScriptsDisplayList)
{
    fs::path bundle =
        BuildHello("Displays", {{"m_ClassName: Greeter", "m_ClassName: DisplayWatcher"}});
    WriteText(m_Folder / "screens.txt", "10 screen-connect 2 1920 1080\n20 screen-disconnect 2\n");
    PlayerRun run = Play(bundle, "--headless --frames 30 --input " +
                                     Quoted((m_Folder / "screens.txt").string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"DisplayWatcher "}),
              Lines({"DisplayWatcher 1 displays at frame 1",
                     "DisplayWatcher displays updated at frame 13",
                     "DisplayWatcher 2 displays at frame 13",
                     "DisplayWatcher displays updated at frame 23",
                     "DisplayWatcher 1 displays at frame 23"}))
        << run.Tail();
    EXPECT_TRUE(run.Starting({"OpenGLES error"}).empty()) << run.Tail();
}

// Device turns from an input script: the interface turns when the game's
// settings allow the new orientation, the surface is rebuilt in the new shape
// before the next frame, and scripts read the new size from then on.
TEST_F(PlayerEndToEnd, AnInputScriptTurnFollowsTheGamesOrientationSettings)
{
    struct Case
    {
        const char* name;
        const char* setting;
        std::vector<std::string> watched;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"turning with the device",
         "",
         {"ScreenWatcher 640x960 at frame 1", "ScreenWatcher 960x640 at frame 33",
          "ScreenWatcher 640x960 at frame 40"},
         {"Requesting Resolution: 640x960", "Requesting Resolution: 960x640",
          "Requesting Resolution: 640x960"}},
        {"upside down not allowed",
         "allowedAutorotateToPortraitUpsideDown: false",
         {"ScreenWatcher 640x960 at frame 1", "ScreenWatcher 960x640 at frame 33"},
         {"Requesting Resolution: 640x960", "Requesting Resolution: 960x640"}},
        {"portrait only",
         "defaultScreenOrientation: 0",
         {"ScreenWatcher 640x960 at frame 1"},
         {"Requesting Resolution: 640x960"}},
        {"locked in landscape right",
         "defaultScreenOrientation: 3",
         {"ScreenWatcher 960x640 at frame 1"},
         {"Requesting Resolution: 640x960", "Requesting Resolution: 960x640"}},
    };
    WriteText(m_Folder / "turns.txt", "30 rotate 3\n35 rotate 2\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> replacements = {
            {"m_ClassName: Greeter", "m_ClassName: ScreenWatcher"}};
        if (*c.setting != '\0')
            replacements.push_back(
                {"productName: Hello", std::string("productName: Hello\n          ") + c.setting});
        fs::path bundle = BuildHello("Turn", replacements);
        PlayerRun run = Play(bundle, "--headless --frames 45 --input " +
                                         Quoted((m_Folder / "turns.txt").string()));
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(run.Starting({"ScreenWatcher "}), c.watched) << run.Tail();
        EXPECT_EQ(run.Starting({"Requesting Resolution"}), c.requests);
        EXPECT_TRUE(run.Starting({"OpenGLES error"}).empty()) << run.Tail();
    }
}

// The builder binds scripts through the assemblies the player links: a script
// whose class no listed assembly has is refused before anything is written.
TEST_F(PlayerEndToEnd, TheDataBuilderRefusesAScriptClassThatNoListedAssemblyHas)
{
    struct Case
    {
        const char* name;
        std::string from;
        std::string to;
        const char* error;
    };
    const Case cases[] = {
        {"unknown class", "m_ClassName: Greeter", "m_ClassName: Greter",
         "DataBuilder: the script component of game object Greeter names class "
         "Game.Samples.Greter of assembly Game.Samples.dll, which no listed assembly has, at "},
        {"assembly not listed",
         "m_AssemblyNames: [TavixEngine.dll, TavixEngine.UI.dll, Game.Samples.dll,",
         "m_AssemblyNames: [TavixEngine.dll, TavixEngine.UI.dll,",
         "DataBuilder: the script component of game object Greeter names class "
         "Game.Samples.Greeter of assembly Game.Samples.dll, which no listed assembly has, at "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string description = HelloDescription();
        size_t at = description.find(c.from);
        ASSERT_NE(at, std::string::npos);
        description.replace(at, c.from.size(), c.to);
        fs::path yaml = m_Folder / "game.yaml";
        WriteText(yaml, description);
        CopySampleIncludes(TAVIX_HELLO_SAMPLE, m_Folder);
        PlayerRun built = Build(yaml, m_Folder / "Data");
        EXPECT_EQ(built.exitCode, 1) << built.Tail();
        std::vector<std::string> errors = built.Starting({"DataBuilder:"});
        ASSERT_EQ(errors.size(), 1u) << built.Tail();
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_FALSE(fs::exists(m_Folder / "Data"));
        // Nothing half-written beside it (and what it includes) either.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder))
            EXPECT_EQ(entry.path().extension(), ".yaml") << entry.path();
    }
}

// The road of a tap: fingers from an input script reach the tap sample's
// button, toggle and slider through the touch module and the canvas's
// raycaster, and their stored events call the sample script's methods. A tap
// beside the controls and a press that slides off the button before it lifts
// reach nothing; a finger on the slider's handle drags it from its place (the
// handle slides from x 50 to 270), one on its track makes the value jump
// there. A tap on the box collider beside them reaches its event trigger
// through the camera's physics raycaster, one beside the box nothing.
// Headless and in a window on X11: the same lines.
TEST_F(PlayerEndToEnd, TapsOnTheTapSamplesControlsReachItsScriptOncePerTap)
{
    const fs::path bundle = BuildTaps();
    ASSERT_FALSE(HasFailure());
    const fs::path input = m_Folder / "taps.txt";
    WriteText(input, "10 down 1 160 80\n12 up 1\n"                     // button
                     "20 down 2 80 200\n22 up 2\n"                     // toggle
                     "30 down 3 160 80\n32 up 3\n"                     // button
                     "40 down 4 300 300\n41 up 4\n"                    // beside the controls
                     "50 down 5 160 80\n52 move 5 160 300\n54 up 5\n"  // slides off
                     "60 down 6 80 200\n61 up 6\n"                     // toggle
                     "70 down 7 50 360\n72 move 7 105 360\n74 move 7 160 360\n"
                     "76 move 7 300 360\n78 up 7\n"      // the slider's handle, dragged
                     "80 down 8 215 360\n81 up 8\n"      // its track
                     "84 down 9 240 200\n85 up 9\n"      // the box, through the physics raycaster
                     "86 down 10 290 250\n87 up 10\n");  // beside the box
    const PlayerHost hosts[] = {
        {"headless", "--headless", "", true},
        {"window on X11", "--window --clock virtual", "env SDL_VIDEODRIVER=x11 " TAVIX_WITH_XVFB,
         TAVIX_HAVE_XVFB != 0},
    };
    for (const PlayerHost& host : hosts)
    {
        SCOPED_TRACE(host.name);
        if (!host.available)
            continue;
        PlayerRun run = Play(bundle,
                             std::string(host.options) + " --size 320x480 --frames 90 --input " +
                                 Quoted(input.string()),
                             host.environment);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(run.Starting({"Button ", "Toggle ", "Slider ", "Box "}),
                  (std::vector<std::string>{"Button tapped 1", "Toggle on", "Button tapped 2",
                                            "Toggle off", "Slider value 0.25", "Slider value 0.5",
                                            "Slider value 1", "Slider value 0.75", "Box tapped 1"}))
            << run.Tail();
    }
}

// A script field that references a component takes only one of the class it
// names: a script class (and those derived from it) or an engine class.
TEST_F(PlayerEndToEnd, TheDataBuilderRefusesAScriptReferenceToAComponentOfAnotherClass)
{
    struct Case
    {
        std::string from;
        std::string to;
        const char* error;
    };
    const Case cases[] = {
        {"m_TargetGraphic: buttonImage", "m_TargetGraphic: reporterBehaviour",
         "DataBuilder: field m_TargetGraphic of class MonoBehaviour refers to "
         "'reporterBehaviour', which is no Graphic at "},
        {"m_FillRect: fillRect", "m_FillRect: fillImage",
         "DataBuilder: field m_FillRect of class MonoBehaviour refers to 'fillImage', which is "
         "no RectTransform at "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        std::string description = SampleDescription(TAVIX_TAPS_SAMPLE);
        const size_t at = description.find(c.from);
        ASSERT_NE(at, std::string::npos);
        description.replace(at, c.from.size(), c.to);
        const fs::path yaml = m_Folder / "game.yaml";
        WriteText(yaml, description);
        PlayerRun built = Build(yaml, m_Folder / "Data");
        EXPECT_EQ(built.exitCode, 1) << built.Tail();
        const std::vector<std::string> errors = built.Starting({"DataBuilder:"});
        ASSERT_EQ(errors.size(), 1u) << built.Tail();
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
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
// The hardware statistics report: one form posted to the host that the option
// names, once per installation ("StatsDone" in the preferences, written once
// it was posted), never in batch mode, never when the player settings forbid
// it, never without the option.
TEST_F(PlayerEndToEnd, TheStatisticsReportIsPostedOncePerInstallationToTheOptionsHost)
{
    LoopbackHttpServer server;
    server.Route("/HWStats.cgi", LoopbackRoute());
    const std::string option = " --stats-host 127.0.0.1:" + std::to_string(server.Port());
    // A host that drops the connection: the report is not marked done.
    LoopbackHttpServer refusing;
    LoopbackRoute dropped;
    dropped.closeBeforeAnswer = true;
    refusing.Route("/HWStats.cgi", dropped);
    const std::string refusingOption = " --stats-host 127.0.0.1:" + std::to_string(refusing.Port());
    const fs::path bundle =
        BuildHello("Stats", {{"productName: Hello",
                              "productName: Hello\n          bundleIdentifier: com.tavix.stats"}});
    const fs::path forbidden = BuildHello(
        "Forbidden",
        {{"productName: Hello", "productName: Hello\n          submitAnalytics: false"}});
    struct Run
    {
        const fs::path* bundle;
        std::string options;
        size_t reports;  // posted so far
        bool statsDone;
    };
    const Run runs[] = {
        {&bundle, "--headless --gl none --frames 30", 0, false},
        {&bundle, "--headless --gl none --frames 30 -batchmode" + option, 0, false},
        {&forbidden, "--headless --gl none --frames 30" + option, 0, false},
        {&bundle, "--headless --gl none --frames 30" + refusingOption, 0, false},
        {&bundle, "--headless --gl none --frames 30" + option, 1, true},
        {&bundle, "--headless --gl none --frames 30" + option, 1, true},
    };
    for (const Run& r : runs)
    {
        SCOPED_TRACE(r.options);
        PlayerRun run = Play(*r.bundle, r.options);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        if (r.reports > 0)
        {
            EXPECT_TRUE(server.WaitForRequests(r.reports));
        }
        EXPECT_EQ(server.Requests().size(), r.reports);
        const std::string prefs =
            fs::exists(m_Folder / "prefs") ? ReadText(m_Folder / "prefs") : "";
        EXPECT_EQ(prefs.find("s\tStatsDone\tyes\n") != std::string::npos, r.statsDone) << prefs;
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    const LoopbackRequest report = server.Requests()[0];
    EXPECT_EQ(report.method, "POST");
    EXPECT_EQ(report.target, "/HWStats.cgi");
    EXPECT_EQ(*report.Find("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(*report.Find("X-Tavix-Version"), "5.1.3f1");
    EXPECT_TRUE(report.body.starts_with("os=Linux+")) << report.body;
    EXPECT_NE(report.body.find("&screen=640+x+960&platform=8&flags=-"), std::string::npos)
        << report.body;
    EXPECT_NE(report.body.find("&appId=com.tavix.stats&"), std::string::npos) << report.body;
    EXPECT_TRUE(report.body.ends_with("&tavix=5.1.3f1&build=5.1.3f1")) << report.body;
}

TEST_F(PlayerEndToEnd, TheDataBuilderWritesTheApplicationInformation)
{
    const fs::path bundle = BuildHello(
        "Info", {{"productName: Hello", "productName: Hello\n          bundleVersion: 2.1\"b"}});
    EXPECT_EQ(
        ReadText(bundle / "Info.json"),
        "{\"CFBundleVersion\": \"2.1\\\"b\", \"CFBundleShortVersionString\": \"2.1\\\"b\"}\n");
}

// Headless without a frame count, the player keeps real time until the system
// ends it: three quarters of a second of wall time are about 23 frames at the
// sample's 30 a second (the greeter, which waits one second of game time, is
// still there to count them), and SIGTERM is the terminate event: clean-up,
// preferences saved, exit 0. Its first line says that it runs headless and how
// to see what it draws.
TEST_F(PlayerEndToEnd, HeadlessWithoutAFrameCountKeepsRealTimeUntilSIGTERMEndsIt)
{
    fs::path bundle = BuildHello("Hello");
    WriteText(m_Folder / "prefs", "i\tlevel\t7\n");
    fs::create_hard_link(m_Folder / "prefs", m_Folder / "prefs.old");
    std::vector<std::string> arguments = PlayerArguments(bundle);
    arguments.insert(arguments.end(), {"--headless", "--gl", "none"});
    LiveProcess player(arguments);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.ReadUntilLine("Greeter Start", std::chrono::seconds(120)))
        << player.Finish().Tail();
    std::this_thread::sleep_for(std::chrono::milliseconds(750));
    player.Signal(SIGTERM);
    PlayerRun run = player.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines[0],
              "Tavix: running headless until ended (--window needs a display); --screenshot "
              "N:FILE saves what frame N draws, --frames N stops after N frames");
    const std::string quit = "Greeter OnApplicationQuit at frame ";
    std::vector<std::string> ends = run.Starting({"-> applicationWillTerminate()", "Greeter On"});
    ASSERT_EQ(ends.size(), 2u) << run.Tail();
    EXPECT_EQ(ends[0], "-> applicationWillTerminate()");
    ASSERT_EQ(ends[1].rfind(quit, 0), 0u) << ends[1];
    int frame = std::atoi(ends[1].c_str() + quit.size());
    EXPECT_GE(frame, 8) << ends[1];
    EXPECT_LE(frame, 40) << ends[1];
    EXPECT_FALSE(fs::equivalent(m_Folder / "prefs", m_Folder / "prefs.old"));
    EXPECT_EQ(ReadText(m_Folder / "prefs"), "i\tlevel\t7\n");
}

// A long run: the resident memory of the player playing the hello sample
// headless on the virtual clock stays where it was at frame 500. Labelled
// "soak" (ctest -LE soak leaves it out).

// The process's resident memory in bytes, 0 when it cannot be read.
uint64_t ResidentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

class PlayerSoak : public PlayerEndToEnd, public testing::WithParamInterface<const char*>
{
};

TEST_P(PlayerSoak, ResidentMemoryStaysFlatOverThreeThousandFrames)
{
    fs::path bundle = BuildHello("Hello");
    // Going inactive prints a line: the moments to sample the memory at.
    WriteText(m_Folder / "marks.txt", "500 resign\n501 activate\n3000 resign\n3001 activate\n");
    std::vector<std::string> arguments = PlayerArguments(bundle);
    // A small picture: the memory is what is measured, and the hello scene's effects
    // make full-size frames slow on a loaded two-core machine.
    arguments.insert(arguments.end(), {"--headless", "--size", "64x96", "--frames", "3002",
                                       "--input", (m_Folder / "marks.txt").string()});
    if (GetParam()[0] != '\0')
        arguments.insert(arguments.end(), {"--gl", GetParam()});
    // The address sanitizer's quarantine keeps freed memory until it is full:
    // without it the resident memory is the player's own.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string saved = options != nullptr ? options : "";
    setenv("ASAN_OPTIONS",
           (saved + (saved.empty() ? "" : ":") +
            "quarantine_size_mb=0:thread_local_quarantine_size_kb=0")
               .c_str(),
           1);
    LiveProcess player(arguments);
    if (options != nullptr)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_TRUE(player.Started());
    uint64_t resident[2] = {};
    // The wait only guards against a hang.
    for (int mark = 0; mark < 2; ++mark)
    {
        ASSERT_TRUE(player.ReadUntilLine("-> applicationWillResignActive()",
                                         std::chrono::seconds(360), mark + 1))
            << player.Finish().Tail();
        resident[mark] = ResidentBytes(player.Pid());
    }
    PlayerRun run = player.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    // No error a frame: each logged line makes its text and stack trace, which
    // would show here as growth of the script heap.
    EXPECT_TRUE(run.Starting({"Trying to access pass"}).empty()) << run.Tail();
    ASSERT_GT(resident[0], 0u);
    EXPECT_LE(double(resident[1]), 1.1 * double(resident[0]))
        << "resident at frame 500: " << resident[0] / 1024
        << " KiB, at frame 3000: " << resident[1] / 1024 << " KiB";
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerSoak, testing::Values("", "none"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param[0] != '\0' ? "GLNone" : "GL"); });

// A flood of events in one frame (each resign saves the preferences) still
// ends at SIGTERM, between two events.
TEST_F(PlayerEndToEnd, SIGTERMEndsALongRunOfScriptedEventsInOneFrame)
{
    fs::path bundle = BuildHello("Hello");
    const int pairs = 100000;
    std::string script;
    for (int i = 0; i < pairs; ++i)
        script += "3 resign\n3 activate\n";
    WriteText(m_Folder / "flood.txt", script);
    std::vector<std::string> arguments = PlayerArguments(bundle);
    arguments.insert(arguments.end(), {"--headless", "--gl", "none", "--frames", "10", "--input",
                                       (m_Folder / "flood.txt").string()});
    LiveProcess player(arguments);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.ReadUntilLine("-> applicationWillResignActive()", std::chrono::seconds(120)))
        << player.Finish().Tail();
    player.Signal(SIGTERM);
    PlayerRun run = player.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    const std::vector<std::string> resigns = run.Starting({"-> applicationWillResignActive()"});
    EXPECT_LT(resigns.size(), size_t(pairs)) << run.Tail();
    EXPECT_TRUE(run.Has("-> applicationWillTerminate()")) << run.Tail();
}

// Damaged data folders

// The bytes of values as the data builder stores them (little endian).
template <class... Values>
std::string StoredBytes(Values... values)
{
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
    return bytes;
}

// Replaces the one place of `from` in the file by `to` (of the same length).
void PatchFile(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string bytes = ReadText(path);
    size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << path;
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << "more than one place in " << path;
    bytes.replace(at, from.size(), to);
    WriteText(path, bytes);
}

// The hello sample's objects get path IDs the damage can find: the greeter
// 100, its transform 101 and its script component 102 in mainData; the
// spinner 200, 201 and 202 in the second level's file.
const std::vector<std::pair<std::string, std::string>> kNumberedHello = {
    {"id: greeter\n", "id: greeter\n        pathID: 100\n"},
    {"id: spinner\n", "id: spinner\n        pathID: 200\n"},
};

// The stored time settings of the sample: fixed step, maximum step, scale.
const std::string kStoredTimeSettings = StoredBytes(0.02f, 1.0f / 3.0f, 1.0f);

struct Damage
{
    const char* name;
    std::function<void(const fs::path& data)> damage;
    int exitCode;
    // The report lines (those starting with one of kReportPrefixes), in order.
    std::vector<std::string> reports;
    // Whether the greeter and the spinner still log all their lines.
    bool greeterPlays, spinnerPlays;
    // Played with the OpenGL ES device, which takes the textures' settings.
    bool gl = false;
};

const char* const kReportPrefixes[] = {
    "Component ",      "CheckConsistency",
    "Failed to load",  "Transform component",
    "GameObject has",  "The referenced script",
    "Level ",          "The level file",
    "Loading manager", "PlayerInit",
    "Texture '",       "The player settings'",
    "The file '",
};

std::function<void(const fs::path&)> FixedStep(float step)
{
    return [step](const fs::path& data)
    { PatchFile(data / "mainData", kStoredTimeSettings, StoredBytes(step, 1.0f / 3.0f, 1.0f)); };
}

// The component entry (class, file 0, path ID) of a game object, pointed at
// another file index and path ID.
std::function<void(const fs::path&)> Entry(const char* file, int32_t classID, int64_t pathID,
                                           int32_t newFileID, int64_t newPathID)
{
    return [=](const fs::path& data)
    {
        PatchFile(data / file, StoredBytes(classID, int32_t(0), pathID),
                  StoredBytes(classID, newFileID, newPathID));
    };
}

// The component, which names its game object, is listed again; the entry that
// did not load is dropped.
std::vector<std::string> EntryDropped(const char* className)
{
    return {std::string("CheckConsistency: GameObject does not reference component ") + className +
                ". Fixing.",
            std::string("Component ") + className +
                " could not be loaded when loading game object. Cleaning up!"};
}

// The second level's atlas as stored, from its image count on: one image,
// dimension 2, point filtered, anisotropy 1, no mip bias, clamped.
const std::string kStoredAtlas =
    StoredBytes(int32_t(1), int32_t(2), int32_t(0), int32_t(1), 0.0f, int32_t(1));

std::function<void(const fs::path&)> AtlasStored(int32_t dimension, int32_t filter, int32_t wrap)
{
    return [=](const fs::path& data)
    {
        PatchFile(data / "sharedassets1.assets", kStoredAtlas,
                  StoredBytes(int32_t(1), dimension, filter, int32_t(1), 0.0f, wrap));
    };
}

// The player settings as stored from the default orientation (auto-rotation)
// on: the target device, the resolution, the accelerometer's frequency and the
// company's name.
const std::string kStoredOrientation =
    StoredBytes(int32_t(4), int32_t(2), int32_t(0), int32_t(60), int32_t(5)) + "Tavix";

// With the scripts' file unreadable the script components (the greeter's and
// the camera's two image effects) have no script and the greeter never asks
// for the second level.
const std::string kNoScript = "The referenced script on this Behaviour is missing!";

const Damage kDamages[] = {
    {"FixedStepZero", FixedStep(0.0f), 0, {}, true, true},
    {"FixedStepNegative", FixedStep(-4.9e26f), 0, {}, true, true},
    {"FixedStepNaN", FixedStep(std::numeric_limits<float>::quiet_NaN()), 0, {}, true, true},
    {"FixedStepTiny", FixedStep(1e-30f), 0, {}, true, true},
    {"MainDataScriptEntryMissingPathID", Entry("mainData", 114, 102, 0, 999), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"MainDataScriptEntryUnknownFile", Entry("mainData", 114, 102, 9, 102), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"MainDataScriptEntryWrongClass", Entry("mainData", 114, 102, 0, 100), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"MainDataTransformEntryMissingPathID", Entry("mainData", 4, 101, 0, 999), 0,
     EntryDropped("Transform"), true, true},
    {"LevelScriptEntryMissingPathID", Entry("level0", 114, 202, 0, 999), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"LevelScriptEntryUnknownFile", Entry("level0", 114, 202, 9, 202), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"LevelScriptEntryWrongClass", Entry("level0", 114, 202, 0, 200), 0,
     EntryDropped("MonoBehaviour"), true, true},
    {"LevelTransformEntryUnknownFile", Entry("level0", 4, 201, 9, 201), 0,
     EntryDropped("Transform"), true, true},
    {"SharedAssetsMissing",
     [](const fs::path& data) { fs::remove(data / "sharedassets0.assets"); },
     1,
     {"The file 'sharedassets0.assets', which the scene file 'mainData' needs, is missing from "
      "the data folder: the player ends."},
     false,
     false},
    {"SharedAssetsEmpty",
     [](const fs::path& data) { WriteText(data / "sharedassets0.assets", ""); },
     0,
     {"The file 'sharedassets0.assets' could not be read: it is shorter than a header.", kNoScript,
      kNoScript, kNoScript},
     false,
     false},
    {"SharedAssetsRandom",
     [](const fs::path& data)
     {
         std::mt19937 random(50);
         std::string bytes(4096, '\0');
         for (char& byte : bytes)
             byte = char(random());
         WriteText(data / "sharedassets0.assets", bytes);
     },
     0,
     {"The file 'sharedassets0.assets' could not be read: its serialized file version is newer "
      "than this player reads.",
      kNoScript, kNoScript, kNoScript},
     false,
     false},
    {"SecondSharedAssetsTruncated",
     [](const fs::path& data)
     {
         const std::string bytes = ReadText(data / "sharedassets1.assets");
         WriteText(data / "sharedassets1.assets", bytes.substr(0, bytes.size() / 2));
     },
     0,
     {"The file 'sharedassets1.assets' could not be read: it is shorter than its header says "
      "(truncated)."},
     true,
     true},
    {"LevelFileMissing",
     [](const fs::path& data) { fs::remove(data / "level0"); },
     0,
     {"Level 'World' (1) couldn't be loaded because its file 'level0' is missing from the data "
      "folder."},
     true,
     false},
    // The second level's atlas, stored with sampler settings and a dimension
    // out of range, and drawn by the device.
    {"TextureFilterModeUnknown",
     AtlasStored(2, 99, 1),
     0,
     {"Texture 'Board Atlas' has an unknown filter mode 99; it uses 2"},
     true,
     true,
     true},
    {"TextureWrapModeNegative",
     AtlasStored(2, 0, -1),
     0,
     {"Texture 'Board Atlas' has an unknown wrap mode -1; it uses 0"},
     true,
     true,
     true},
    {"TextureWrapModeIntMin",
     AtlasStored(2, 0, INT32_MIN),
     0,
     {"Texture 'Board Atlas' has an unknown wrap mode -2147483648; it uses 0"},
     true,
     true,
     true},
    {"TextureDimensionHuge",
     AtlasStored(0x40000000, 0, 1),
     0,
     {"Texture 'Board Atlas' has an unknown dimension 1073741824; it is a 2D texture"},
     true,
     true,
     true},
    {"DefaultOrientationHuge",
     [](const fs::path& data)
     {
         PatchFile(data / "mainData", kStoredOrientation,
                   StoredBytes(int32_t(0x7ffffff0)) + kStoredOrientation.substr(4));
     },
     0,
     {"The player settings' default screen orientation 2147483632 is unknown; auto-rotation is "
      "used"},
     true,
     true,
     true},
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

class DamagedDataFolder : public PlayerEndToEnd, public testing::WithParamInterface<Damage>
{
};

// Each damaged copy of the sample plays 90 frames headless on the virtual clock
// and ends by itself, without a signal or a sanitizer's report.
TEST_P(DamagedDataFolder, PlaysNinetyFramesAndEndsWithTheReports)
{
    const Damage& damage = GetParam();
    fs::path bundle = BuildHello("Damaged", kNumberedHello);
    damage.damage(bundle / "Data");
    // A hang ends at the timeout with status 124.
    PlayerRun run =
        Play(bundle, damage.gl ? "--headless --frames 90" : "--headless --gl none --frames 90",
             "timeout -k 10 300");
    EXPECT_EQ(run.exitCode, damage.exitCode) << run.Tail();
    for (const std::string& line : run.lines)
    {
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << run.Tail();
        EXPECT_EQ(line.find("runtime error:"), std::string::npos) << run.Tail();
    }
    std::vector<std::string> reports;
    for (const std::string& line : run.lines)
        for (const char* prefix : kReportPrefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                reports.push_back(line);
                break;
            }
    EXPECT_EQ(reports, damage.reports) << run.Tail();
    std::vector<std::string> scripts = run.Starting({"Greeter ", "Spinner "});
    EXPECT_EQ(std::find(scripts.begin(), scripts.end(), "Greeter Update 3 x=3") != scripts.end(),
              damage.greeterPlays)
        << run.Tail();
    EXPECT_EQ(std::find(scripts.begin(), scripts.end(), "Spinner Update 3") != scripts.end(),
              damage.spinnerPlays)
        << run.Tail();
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, DamagedDataFolder, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info)
                         { return std::string(info.param.name); });
}  // namespace

namespace
{
// A PNG file's pixels as RGBA, rows from the top; empty when it cannot be read.
std::vector<uint8_t> ReadPngPixels(const fs::path& path, uint32_t& width, uint32_t& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

// The pixels of the screenshot and of the reviewed picture; false unless both
// are width x height.
bool ReadShotAndReviewed(const fs::path& shot, const fs::path& reviewedPicture, uint32_t width,
                         uint32_t height, std::vector<uint8_t>& pixels,
                         std::vector<uint8_t>& reviewed)
{
    uint32_t shotWidth = 0, shotHeight = 0, reviewedWidth = 0, reviewedHeight = 0;
    pixels = ReadPngPixels(shot, shotWidth, shotHeight);
    reviewed = ReadPngPixels(reviewedPicture, reviewedWidth, reviewedHeight);
    return shotWidth == width && shotHeight == height && reviewedWidth == width &&
           reviewedHeight == height && pixels.size() == reviewed.size();
}
}  // namespace

// The screenshot's pixels, empty unless it and the reviewed picture are both
// width x height; differing counts the channels more than 2 apart.
std::vector<uint8_t> CompareWithReviewed(const fs::path& shot, const fs::path& reviewedPicture,
                                         uint32_t width, uint32_t height, size_t& differing)
{
    std::vector<uint8_t> pixels, reviewed;
    differing = 0;
    if (!ReadShotAndReviewed(shot, reviewedPicture, width, height, pixels, reviewed))
        return {};
    for (size_t at = 0; at < pixels.size(); ++at)
        if (std::abs(int(pixels[at]) - int(reviewed[at])) > 2)
            ++differing;
    return pixels;
}

// The screenshot equals the reviewed picture within 2 in every channel; tail,
// the player's log, is shown when the two cannot be compared.
void ExpectEqualToReviewed(const fs::path& shot, const fs::path& reviewedPicture, uint32_t width,
                           uint32_t height, const std::string& tail)
{
    size_t differing = 0;
    const std::vector<uint8_t> pixels =
        CompareWithReviewed(shot, reviewedPicture, width, height, differing);
    ASSERT_FALSE(pixels.empty()) << tail;
    EXPECT_EQ(differing, 0u);
}

// A rectangle of a picture, from its top left corner.
struct PixelRect
{
    uint32_t x, y, width, height;
    bool Holds(uint32_t px, uint32_t py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// The pixels of the screenshot that differ by more than 2 in a channel from
// the reviewed picture, inside and outside the rectangle; false unless both
// are width x height.
bool CountDifferingAround(const fs::path& shot, const fs::path& reviewedPicture, uint32_t width,
                          uint32_t height, PixelRect rect, size_t& inside, size_t& outside)
{
    std::vector<uint8_t> pixels, reviewed;
    inside = outside = 0;
    if (!ReadShotAndReviewed(shot, reviewedPicture, width, height, pixels, reviewed))
        return false;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const size_t at = (size_t(y) * width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs |= std::abs(int(pixels[at + c]) - int(reviewed[at + c])) > 2;
            if (differs)
                ++(rect.Holds(x, y) ? inside : outside);
        }
    return true;
}

// The board sample on a 256 x 256 screen: pixels differing from the reviewed
// picture by more than 2 on the rows and columns of tile edges or at all
// elsewhere, as (x, y) from the top left; an empty list for a frame equal to it.
struct BoardFrame
{
    std::vector<std::pair<uint32_t, uint32_t>> differing;
    bool read = false;
};

BoardFrame CompareWithReviewedBoard(const fs::path& shot)
{
    const fs::path sample = fs::path(TAVIX_BOARD_SAMPLE).parent_path();
    uint32_t width = 0, height = 0, reviewedWidth = 0, reviewedHeight = 0;
    const std::vector<uint8_t> pixels = ReadPngPixels(shot, width, height);
    const std::vector<uint8_t> reviewed =
        ReadPngPixels(sample / "frame.png", reviewedWidth, reviewedHeight);
    BoardFrame frame;
    frame.read = width == 256 && height == 256 && reviewed.size() == pixels.size();
    if (!frame.read)
        return frame;
    auto edge = [](uint32_t coordinate)
    {
        const uint32_t inCell = coordinate % 32;
        return (inCell >= 1 && inCell <= 3) || (inCell >= 28 && inCell <= 30);
    };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const size_t at = (size_t(y) * width + x) * 4 + c;
                const int difference = std::abs(int(pixels[at]) - int(reviewed[at]));
                if (difference > (edge(x) || edge(y) ? 2 : 0))
                {
                    frame.differing.emplace_back(x, y);
                    break;
                }
            }
    return frame;
}

// The board sample made by the data builder and played headless on a 256 x 256
// screen: the screenshot of frame 2 equals the reviewed picture, exactly inside
// the tiles and the gaps and within 2 on the rows and columns of tile edges.
TEST_F(PlayerEndToEnd, TheBoardSamplesScreenshotEqualsTheReviewedPicture)
{
    const fs::path shot = m_Folder / "frame2.png";
    PlayerRun run = PlayBoard(3, 2, shot);
    const BoardFrame frame = CompareWithReviewedBoard(shot);
    ASSERT_TRUE(frame.read) << run.Tail();
    EXPECT_TRUE(frame.differing.empty())
        << frame.differing.size() << " pixels differ, the first at "
        << frame.differing.front().first << ", " << frame.differing.front().second;
}

// The board sample's tiles hear the mouse through their 2D colliders: the
// input script's two taps (touches emulated as the mouse) log the cells of
// the two tiles pressed, once each, headless and in a window.
TEST_F(PlayerEndToEnd, TappingTheBoardSamplesTilesLogsTheirCells)
{
    PlayerRun built = Build(TAVIX_BOARD_SAMPLE, m_Folder / "Board" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string taps =
        Quoted((fs::path(TAVIX_BOARD_SAMPLE).parent_path() / "taps.txt").string());
    const PlayerHost hosts[] = {
        {"headless", "--headless", ""},
        {"window", "--window --clock virtual", "env SDL_VIDEODRIVER=offscreen"},
    };
    for (const PlayerHost& host : hosts)
    {
        SCOPED_TRACE(host.name);
        PlayerRun run =
            Play(m_Folder / "Board",
                 std::string(host.options) + " --size 256x256 --frames 30 --input " + taps,
                 host.environment);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(
            run.Starting({"Tile tapped"}),
            (std::vector<std::string>{"Tile tapped at cell (1, 0)", "Tile tapped at cell (6, 5)"}))
            << run.Tail();
    }
}

// At frame 40 the board sample opens its map scene on the group of the
// player's next level: the catalogue loads the level table that the data
// builder wrote (group 0 stored after group 1, sets of 2, 3 and 2 levels), and
// with no progress saved the group view locks sets 1 and 2, whose lock objects
// appear over their squares. The screenshot of frame 43 equals the reviewed
// picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheBoardSamplesMapShowsTheLocksOfTheSetsBeyondTheProgress)
{
    const fs::path shot = m_Folder / "map43.png";
    PlayerRun run = PlayBoard(44, 43, shot);
    ExpectEqualToReviewed(shot, fs::path(TAVIX_BOARD_SAMPLE).parent_path() / "map.png", 256, 256,
                          run.Tail());
}

// The map sample made by the data builder and played headless: the map
// controller loads the group's map from the resources and its nodes show the
// sample's progress (two levels done, the third current with the avatar on
// it), equal to the reviewed picture at frame 10; the input script's tap on
// node 1 then opens the level start placeholder.
TEST_F(PlayerEndToEnd, TheMapSampleShowsTheProgressAndATapOpensTheLevelStart)
{
    const fs::path sample = fs::path(TAVIX_MAP_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "map10.png";
    PlayerRun run = Play(m_Folder / "Map", "--headless --size 320x480 --frames 30 --input " +
                                               Quoted((sample / "tap.txt").string()) +
                                               " --screenshot 10:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Map progress: levels 1 to 2 done"}).empty()) << run.Tail();
    EXPECT_FALSE(run.Starting({"Map screen shown 7"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "map.png", 320, 480, run.Tail());
}

// The GI sample made by the data builder and played headless: its floor,
// drawn with the realtime GI lightmap the GI runtime fills from the data
// builder's GI files and the albedo its meta pass captured (so that it
// bounces light), follows the sun its script swings away. The screenshot of
// frame 20 equals the reviewed picture within 2 in every channel, and the
// floor was brighter at frame 2.
TEST_F(PlayerEndToEnd, TheGISamplesFloorFollowsItsSun)
{
    const fs::path sample = fs::path(TAVIX_GI_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GI_SAMPLE, m_Folder / "GI" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path early = m_Folder / "gi2.png", shot = m_Folder / "gi20.png";
    PlayerRun run = Play(m_Folder / "GI", "--headless --size 256x256 --frames 21 --screenshot 2:" +
                                              Quoted(early.string()) +
                                              " --screenshot 20:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    // As many workers as a quarter of the processors, at least one.
    const std::vector<std::string> workers = run.Starting({"Setting up "});
    ASSERT_FALSE(workers.empty()) << run.Tail();
    EXPECT_NE(workers.front().find(" worker threads for Enlighten."), std::string::npos)
        << workers.front();
    ExpectEqualToReviewed(shot, sample / "frame20.png", 256, 256, run.Tail());
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> before = ReadPngPixels(early, width, height);
    const std::vector<uint8_t> after = ReadPngPixels(shot, width, height);
    ASSERT_EQ(before.size(), size_t(256 * 256 * 4));
    ASSERT_EQ(after.size(), before.size());
    const size_t middle = (128 * 256 + 128) * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(int(before[middle + size_t(c)]), int(after[middle + size_t(c)]) + 10) << c;
}

// The main map screen turned to landscape before the first frame: the map
// and the screen's lives, coins and buttons laid out on the wide screen.
TEST_F(PlayerEndToEnd, TheMapSamplesMainScreenTurnsToLandscape)
{
    const fs::path sample = fs::path(TAVIX_MAP_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "map-landscape10.png";
    PlayerRun run = Play(m_Folder / "Map", "--headless --size 320x480 --frames 12 --input " +
                                               Quoted((sample / "rotate.txt").string()) +
                                               " --screenshot 10:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    ExpectEqualToReviewed(shot, sample / "landscape.png", 480, 320, run.Tail());
}

// The back button's dismiss with no screen open: the main map screen
// schedules the reminders (the host prints each) and the player quits, so the
// sound button tapped later is never reached; with the sound popup open the
// player goes on and the button is reached again.
TEST_F(PlayerEndToEnd, TheMapSamplesDismissQuitsOnlyWithNoScreenOpen)
{
    const fs::path sample = fs::path(TAVIX_MAP_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string options = "--headless --gl none --size 320x480 --frames 60 --input ";
    PlayerRun quit = Play(m_Folder / "Map", options + Quoted((sample / "back.txt").string()));
    ASSERT_EQ(quit.exitCode, 0) << quit.Tail();
    EXPECT_EQ(quit.Starting({"Map dismiss"}), (std::vector<std::string>{"Map dismiss"}));
    EXPECT_FALSE(quit.Starting({"Local notification scheduled: "}).empty()) << quit.Tail();
    EXPECT_TRUE(quit.Starting({"Map screen shown"}).empty()) << quit.Tail();

    PlayerRun stays =
        Play(m_Folder / "Map", options + Quoted((sample / "back-popup.txt").string()));
    ASSERT_EQ(stays.exitCode, 0) << stays.Tail();
    EXPECT_EQ(stays.Starting({"Map dismiss", "Map screen shown"}),
              (std::vector<std::string>{"Map screen shown 25", "Map dismiss over a screen",
                                        "Map screen shown 25"}))
        << stays.Tail();
    EXPECT_TRUE(stays.Starting({"Local notification scheduled: "}).empty()) << stays.Tail();
}

// The main map screen's list button opens the level list (52), which builds
// its rows bottom up and starts at the bottom: the first set's row and the
// second set's.
TEST_F(PlayerEndToEnd, TheMapSamplesLevelListShowsTheFirstTwoSetsRows)
{
    const fs::path sample = fs::path(TAVIX_MAP_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "list45.png";
    PlayerRun run = Play(m_Folder / "Map", "--headless --size 320x480 --frames 50 --input " +
                                               Quoted((sample / "list.txt").string()) +
                                               " --screenshot 45:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"Map screen shown"}), (std::vector<std::string>{"Map screen shown 52"}))
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "list.png", 320, 480, run.Tail());
}

// The map sample's sound button opens the sound settings popup, whose music
// toggle sound.txt taps at frames 20 and 40: the music that plays from frame
// 5 leaves the mix from the first tap's release until the second's, and a run
// that ends between them leaves the switch off in the preferences file.
TEST_F(PlayerEndToEnd, TheMapSamplesSoundPopupSwitchesTheMusicOffAndOnAndStoresTheSwitch)
{
    const fs::path sample = fs::path(TAVIX_MAP_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string input = " --input " + Quoted((sample / "sound.txt").string());
    const fs::path capture = m_Folder / "map-mix.wav";
    PlayerRun run =
        Play(m_Folder / "Map", "--headless --gl none --size 320x480 --frames 60" + input +
                                   " --audio-capture " + Quoted(capture.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"Map screen shown"}), (std::vector<std::string>{"Map screen shown 25"}))
        << run.Tail();
    const std::vector<float> mix = ReadWavSamples(capture);
    // The loudest sample of each frame's 800 (1/60 s at 48000 Hz: the main
    // map screen's frame rate), left channel.
    std::vector<float> loudest;
    for (size_t start = 0; 2 * (start + 800) <= mix.size(); start += 800)
    {
        float peak = 0.0f;
        for (size_t i = start; i < start + 800; ++i)
            peak = std::max(peak, std::abs(mix[2 * i]));
        loudest.push_back(peak);
    }
    ASSERT_GE(loudest.size(), 55u);
    // The music's first block (the cue's frame) and, within a block either
    // way, the two taps 16 and 36 frames later.
    size_t start = 0;
    while (start < loudest.size() && loudest[start] == 0.0f)
        ++start;
    ASSERT_LT(start, 5u) << run.Tail();
    for (size_t block = start + 1; block < loudest.size(); ++block)
    {
        const size_t after = block - start;
        if (after <= 17)
            EXPECT_GT(loudest[block], 0.1f) << block;
        else if (after >= 20 && after <= 37)
            EXPECT_EQ(loudest[block], 0.0f) << block;
        else if (after >= 40)
        {
            EXPECT_GT(loudest[block], 0.1f) << block;
        }
    }

    const fs::path prefs = m_Folder / "map-sound-prefs.txt";
    PlayerRun off = Play(m_Folder / "Map", "--headless --gl none --size 320x480 --frames 30" +
                                               input + " --prefs " + Quoted(prefs.string()));
    ASSERT_EQ(off.exitCode, 0) << off.Tail();
    const std::string stored = ReadText(prefs);
    EXPECT_NE(stored.find("\"music\":\"False\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"sound\":\"True\""), std::string::npos) << stored;
}

// Back on the map after level 2 (the completed level handed over in the
// preferences, as the level's end stores it): the played node celebrates and
// the avatar walks to node 3, which unlocks, and arrives 1 + 2 + 1 s of the
// sequence, 0.5 s in place, 1.5 s of walking and the unlock's 1.0 s later, at
// the main map screen's 60 frames a second.
TEST_F(PlayerEndToEnd, TheMapSamplesAvatarWalksToTheNextNodeAfterACompletedLevel)
{
    PlayerRun built = Build(TAVIX_MAP_SAMPLE, m_Folder / "Map" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path prefs = m_Folder / "map-prefs.txt";
    WriteText(prefs, "i\tMapCompletedLevel\t2\n");
    PlayerRun run =
        Play(m_Folder / "Map",
             "--headless --gl none --size 320x480 --frames 480 --prefs " + Quoted(prefs.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    const std::vector<std::string> arrivals = run.Starting({"Map avatar arrived at "});
    ASSERT_EQ(arrivals.size(), 1u) << run.Tail();
    const std::string prefix = "Map avatar arrived at 3 in frame ";
    ASSERT_EQ(arrivals[0].rfind(prefix, 0), 0u) << arrivals[0];
    EXPECT_NEAR(std::stoi(arrivals[0].substr(prefix.size())), (4.0 + 0.5 + 1.5 + 1.0) * 60, 8)
        << arrivals[0];
    EXPECT_TRUE(run.Starting({"Map screen shown"}).empty()) << run.Tail();
}

// The level sample made by the data builder and played headless with an input
// script: the board is set up from the scene, its first passes clear the
// random fill's matches and the pieces above fall; a drag through the gesture
// kit then swaps a piece into a match of four, which clears in turn. Frame 140
// equals the reviewed picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheLevelSamplesDragClearsAMatchAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_LEVEL_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_LEVEL_SAMPLE, m_Folder / "Level" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "level140.png";
    PlayerRun run = Play(m_Folder / "Level", "--headless --size 256x256 --frames 140 --input " +
                                                 Quoted((sample / "drag.txt").string()) +
                                                 " --screenshot 140:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Level started"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "level.png", 256, 256, run.Tail());
}

// The level sample's development overlays, on a copy whose move limit allows
// one move (overlays.txt): the board panel's button opens the panel over the
// board with its kinds and the spawner's table (frame 64) and closes it; the
// drag's match spends the one move, and the goal and limit overlay shows that
// the limit is reached (frame 140).
TEST_F(PlayerEndToEnd, TheLevelSamplesOverlaysShowTheBoardPanelAndTheReachedLimit)
{
    const fs::path sample = fs::path(TAVIX_LEVEL_SAMPLE).parent_path();
    std::string description = SampleDescription(TAVIX_LEVEL_SAMPLE);
    const std::string allowance = "Allowance: 20";
    ASSERT_NE(description.find(allowance), std::string::npos);
    description.replace(description.find(allowance), allowance.size(), "Allowance: 1");
    const fs::path yaml = m_Folder / "level.yaml";
    WriteText(yaml, description);
    PlayerRun built = Build(yaml, m_Folder / "Level" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path panel = m_Folder / "overlays-panel.png";
    const fs::path limit = m_Folder / "overlays-limit.png";
    PlayerRun run = Play(m_Folder / "Level", "--headless --size 256x256 --frames 150 --input " +
                                                 Quoted((sample / "overlays.txt").string()) +
                                                 " --screenshot 64:" + Quoted(panel.string()) +
                                                 " --screenshot 140:" + Quoted(limit.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException"}).empty()) << run.Tail();
    ExpectEqualToReviewed(panel, sample / "overlays-panel.png", 256, 256, run.Tail());
    ExpectEqualToReviewed(limit, sample / "overlays-limit.png", 256, 256, run.Tail());
}

// The hud sample: the level sample's board set up by the level controller,
// with the level's head-up display right of it: the score, the moves left,
// the star bar, a counter per goal (greens and reds) and two power-up
// buttons. The level sample's drag makes a match of four greens: frame 60
// (before it) and frame 140 (after the cascade: the score, the bar's fill,
// four greens fewer to collect and one move fewer) equal the reviewed
// pictures within 2 in every channel.
TEST_F(PlayerEndToEnd, TheHudSamplesHeadUpDisplayFollowsTheDragAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_HUD_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_HUD_SAMPLE, m_Folder / "Hud" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path before = m_Folder / "hud60.png";
    const fs::path after = m_Folder / "hud140.png";
    const fs::path drag = fs::path(TAVIX_LEVEL_SAMPLE).parent_path() / "drag.txt";
    PlayerRun run = Play(m_Folder / "Hud", "--headless --size 384x256 --frames 141 --input " +
                                               Quoted(drag.string()) +
                                               " --screenshot 60:" + Quoted(before.string()) +
                                               " --screenshot 140:" + Quoted(after.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(before, sample / "hud60.png", 384, 256, run.Tail());
    ExpectEqualToReviewed(after, sample / "hud.png", 384, 256, run.Tail());
}

// The merges sample, the hud sample's level whose groups of four or more
// merge into a line piece: merge.txt's drag makes a row of four greens, which
// swell (frame 130) and then gather into the line piece in the row's first
// cell, one move spent and the green goal's count down by the four merged
// greens (frame 190). The fill's own run of four merged before play, and the
// board still took the drag.
TEST_F(PlayerEndToEnd, TheMergesSamplesRowOfFourBecomesALinePieceAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_HUD_SAMPLE).parent_path().parent_path() / "merges";
    PlayerRun built = Build(sample / "game.yaml", m_Folder / "Merges" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path merging = m_Folder / "merging.png";
    const fs::path merged = m_Folder / "merged.png";
    PlayerRun run = Play(m_Folder / "Merges", "--headless --size 384x256 --frames 200 --input " +
                                                  Quoted((sample / "merge.txt").string()) +
                                                  " --screenshot 130:" + Quoted(merging.string()) +
                                                  " --screenshot 190:" + Quoted(merged.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "KeyNotFoundException"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(merging, sample / "merging.png", 384, 256, run.Tail());
    ExpectEqualToReviewed(merged, sample / "merged.png", 384, 256, run.Tail());
}

// The drops sample: the hud sample's level with a piece-drop objective. The
// level sample's drag clears a group, which begins a drop: frame 216 shows
// the typed-out title, the first dropped piece in its cell and the second
// flying to its own, equal to the reviewed picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheDropsSamplesPiecesFlyIntoTheBoardAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_DROPS_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_DROPS_SAMPLE, m_Folder / "Drops" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "drops216.png";
    const fs::path drag = fs::path(TAVIX_LEVEL_SAMPLE).parent_path() / "drag.txt";
    PlayerRun run = Play(m_Folder / "Drops", "--headless --size 256x256 --frames 220 --input " +
                                                 Quoted(drag.string()) +
                                                 " --screenshot 216:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "drops.png", 256, 256, run.Tail());
}

// The level end sample: the hud sample's level of one move, whose goal is a
// score of 780, with the level result and failed popups as screen prefabs. A
// drag that makes three reds (800 points) wins: frame 199 shows the result
// popup with two of three stars filled; the level sample's green match of
// four (760 points) spends the move short of the goal: the failed popup with
// its score. Each equals its reviewed picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheLevelEndSamplesResultAndFailedPopupsLookAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_LEVELEND_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_LEVELEND_SAMPLE, m_Folder / "LevelEnd" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        const char* input;
        const char* popup;
        const char* reviewed;
    } cases[] = {{"win.txt", "Level end popup 13", "won.png"},
                 {"lose.txt", "Level end popup 5", "lost.png"}};
    for (const auto& c : cases)
    {
        const fs::path shot = m_Folder / (std::string("levelend-") + c.reviewed);
        PlayerRun run =
            Play(m_Folder / "LevelEnd", "--headless --size 320x256 --frames 200 --input " +
                                            Quoted((sample / c.input).string()) +
                                            " --screenshot 199:" + Quoted(shot.string()));
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_FALSE(run.Starting({c.popup}).empty()) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
            << run.Tail();
        ExpectEqualToReviewed(shot, sample / c.reviewed, 320, 256, run.Tail());
    }
}

// The level end sample on a 640 x 960 screen plays its level: frame 149 shows
// the board and the hud as reviewed (tall.png, within 2 in every channel), and
// no exception reaches the log.
TEST_F(PlayerEndToEnd, TheLevelEndSamplePlaysItsLevelOnATallScreenAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_LEVELEND_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_LEVELEND_SAMPLE, m_Folder / "LevelEnd" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "levelend-tall.png";
    PlayerRun run = Play(m_Folder / "LevelEnd", "--headless --size 640x960 --frames 150 "
                                                "--screenshot 149:" +
                                                    Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
    ExpectEqualToReviewed(shot, sample / "tall.png", 640, 960, run.Tail());
}

// The level end sample's bonus: a board of 12 rows whose window of 8 moves
// on as its top rows empty, with 5 moves and a score goal of 400. bonus.txt's
// first match ends its turn with the window's top row taken away: the camera
// has glided a row on by frame 240. The second reaches the goal with three
// moves left, which the level end bonus turns into three line pieces on
// ordinary ones, no move left (frame 520); they go off one by one, and only
// then does the result popup open (frame 1000). Each equals its reviewed
// picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheLevelEndSamplesBonusTurnsTheMovesLeftIntoLinePiecesAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_LEVELEND_SAMPLE).parent_path();
    PlayerRun built = Build(sample / "bonus.yaml", m_Folder / "Bonus" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const char* const shots[] = {"bonus-advanced.png", "bonus.png", "bonus-result.png"};
    const int frames[] = {240, 520, 1000};
    std::string options = "--headless --size 320x256 --frames 1001 --input " +
                          Quoted((sample / "bonus.txt").string());
    for (int i = 0; i < 3; ++i)
        options += " --screenshot " + std::to_string(frames[i]) + ":" +
                   Quoted((m_Folder / (std::string("level") + shots[i])).string());
    PlayerRun run = Play(m_Folder / "Bonus", options);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"Level end popup 13"}).size(), 1u) << run.Tail();
    EXPECT_TRUE(
        run.Starting({"NullReferenceException", "KeyNotFoundException", "Loading manager failed"})
            .empty())
        << run.Tail();
    for (const char* shot : shots)
        ExpectEqualToReviewed(m_Folder / (std::string("level") + shot), sample / shot, 320, 256,
                              run.Tail());
}

// The game sample on the default 640 x 960 screen. A first launch (no
// preferences) shows the terms, whose accept button opens the birth date; its
// picker, answered by the input script's pick, gives 1 January 2006, which
// the popup shows (frame 145), and its confirm button enters level 1, whose
// board is frame 399. The preferences then hold the consent, the birth date
// and the first launch; the next launch opens the map of group 1 with node 1
// current (frame 140), and a tap on it and on the start popup's play button
// enters level 1 again under its goal banner (frame 399); a third launch
// wins level 1 (win.txt): its start popup shows the level's goal, the blue
// piece and its count of 6, under the three stars not yet earned (frame 195);
// once the banner has gone the board is at rest, the score 0 and the goal's
// counter at its 6 blues (frame 480); a drag makes four
// blues, which leave a line piece in the first one's cell and fly up to the
// counter, still at 6 while they are on their way (frame 540), down to 2 once
// they have landed (frame 600); a second drag matches the line piece with two
// blues and it clears the bottom row: once its blues have flown to the
// counter the goal is done (frame 740); the moves left
// become line pieces that go off, the score up by 100 for each (frame 1000),
// then the result popup shows the picture of collected pieces, three stars
// and its Continue, Map and Submit buttons (frame 1715); Continue goes on to
// the map, where node 1 is completed and the avatar has walked to node 2,
// which unlocked and is the current one (frame 2160), and node 2's start
// popup plays level 2 (frame 2650). Each picture equals its reviewed one
// within 2 in every channel.
TEST_F(PlayerEndToEnd, TheGameSampleWinsLevel1FromTheMapGoesBackToItAndPlaysLevel2)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const auto play = [&](const char* input, const std::string& shots, int frames = 400)
    {
        PlayerRun run = Play(m_Folder / "Game",
                             "--headless --frames " + std::to_string(frames) + " --documents " +
                                 Quoted((m_Folder / "Documents").string()) + " --input " +
                                 Quoted((sample / input).string()) + shots);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed",
                                  "The referenced script on this Behaviour is missing"})
                        .empty())
            << run.Tail();
        return run;
    };
    const fs::path picked = m_Folder / "game-birth-date.png";
    const fs::path first = m_Folder / "game-first.png";
    PlayerRun firstRun = play("first.txt", " --screenshot 145:" + Quoted(picked.string()) +
                                               " --screenshot 399:" + Quoted(first.string()));
    ExpectEqualToReviewed(picked, sample / "birth-date.png", 640, 960, firstRun.Tail());
    ExpectEqualToReviewed(first, sample / "first.png", 640, 960, firstRun.Tail());
    const std::string prefs = ReadText(m_Folder / "prefs");
    for (const char* line :
         {"s\tBirthDate\t01/01/2006 00:00:00\n", "i\tFirstLaunch\t1\n", "i\tRecordFlagA\t1\n"})
        EXPECT_NE(prefs.find(line), std::string::npos) << line << " in\n" << prefs;

    const fs::path map = m_Folder / "game-map.png";
    const fs::path level = m_Folder / "game-level.png";
    PlayerRun laterRun = play("play.txt", " --screenshot 140:" + Quoted(map.string()) +
                                              " --screenshot 399:" + Quoted(level.string()));
    ExpectEqualToReviewed(map, sample / "map.png", 640, 960, laterRun.Tail());
    ExpectEqualToReviewed(level, sample / "level.png", 640, 960, laterRun.Tail());

    // Won: the save record holds level 1's result; the map consumed the
    // completed level it was handed.
    const struct
    {
        int frame;
        const char* reviewed;
    } winShots[] = {{195, "win-start.png"}, {480, "win-rest.png"},    {540, "win-flying.png"},
                    {600, "win-line.png"},  {740, "win-cleared.png"}, {1000, "win-bonus.png"},
                    {1715, "won.png"},      {2160, "back.png"},       {2650, "level2.png"}};
    std::string shots;
    for (const auto& shot : winShots)
        shots += " --screenshot " + std::to_string(shot.frame) + ":" +
                 Quoted((m_Folder / (std::string("game-") + shot.reviewed)).string());
    PlayerRun winRun = play("win.txt", shots, 2660);
    for (const auto& shot : winShots)
    {
        SCOPED_TRACE(shot.frame);
        ExpectEqualToReviewed(m_Folder / (std::string("game-") + shot.reviewed),
                              sample / shot.reviewed, 640, 960, winRun.Tail());
    }
    const std::string record = ReadText(m_Folder / "prefs");
    EXPECT_NE(
        record.find(R"("levels":[{"id":"1","group":"1","value":"0","score":"4120","stars":"3")"),
        std::string::npos)
        << record;
    EXPECT_EQ(record.find("MapCompletedLevel"), std::string::npos) << record;
}

// The game sample's first launch shows the terms once (first.txt): the terms
// popup (frame 100, its message as reviewed) gives way to the birth date,
// whose confirm (frame 150) enters level 1; no frame from the confirm to the
// level (every other frame to 300) shows the terms' message again.
TEST_F(PlayerEndToEnd, TheGameSamplesFirstLaunchShowsTheTermsOnce)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    std::string options = "--headless --frames 301 --documents " +
                          Quoted((m_Folder / "Documents").string()) + " --input " +
                          Quoted((sample / "first.txt").string());
    const auto shot = [&](int frame)
    { return m_Folder / ("terms-" + std::to_string(frame) + ".png"); };
    options += " --screenshot 100:" + Quoted(shot(100).string());
    for (int frame = 150; frame <= 300; frame += 2)
        options += " --screenshot " + std::to_string(frame) + ":" + Quoted(shot(frame).string());
    PlayerRun run = Play(m_Folder / "Game", options);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    ExpectEqualToReviewed(shot(100), sample / "terms.png", 640, 960, run.Tail());
    // The message's lines.
    const PixelRect message{80, 380, 480, 80};
    for (int frame = 150; frame <= 300; frame += 2)
    {
        SCOPED_TRACE(frame);
        size_t inside = 0, outside = 0;
        ASSERT_TRUE(CountDifferingAround(shot(frame), sample / "terms.png", 640, 960, message,
                                         inside, outside));
        EXPECT_GT(inside, 0u) << "the terms' message is shown again";
    }
}

// The game sample's ends of a level that is not won, for a player who has
// won level 1 and plays level 2. Lost: swaps that match other pieces than the
// goal's greens spend its moves, the failed popup shows the score (frame 2900), and
// its map button goes back to the map as it was, node 2 still the current
// one; nothing of level 2 is recorded and no life is spent. Given up: the
// pause button's popup (frame 540) quits the level for a life, the failed
// popup leads back to the map, whose lives widget shows one life fewer and
// the time to the next one, and the save record keeps one life fewer with the
// time its refill ends.
TEST_F(PlayerEndToEnd, TheGameSampleLosesOrGivesUpLevel2AndGoesBackToTheMap)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string wonLevel1 =
        R"({"name":"Avatar0","shownName":"Player","counter":"5","counterMax":"5",)"
        R"("counterInterval":"1800","coins":"10","settings":{"sound":"True","music":"True",)"
        R"("notifications":"True"},"levels":[{"id":"1","group":"1","value":"0",)"
        R"("score":"4120","stars":"3","attempts":"1"}]})";
    const struct
    {
        const char* input;
        int frames;
        int shotFrame;
        const char* reviewed;
        const char* lives;
        bool refilling;
    } cases[] = {{"lose.txt", 3400, 2900, "lost.png", R"("counter":"5")", false},
                 {"pause.txt", 900, 540, "paused.png", R"("counter":"4")", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        WriteText(m_Folder / "prefs", "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\n"
                                      "i\tRecordFlagA\t1\ns\tSaveRecord\t" +
                                          wonLevel1 + "\n");
        const fs::path shot = m_Folder / (std::string("game-") + c.reviewed);
        const fs::path map = m_Folder / "game-after.png";
        PlayerRun run =
            Play(m_Folder / "Game",
                 "--headless --frames " + std::to_string(c.frames) + " --documents " +
                     Quoted((m_Folder / "Documents").string()) + " --input " +
                     Quoted((sample / c.input).string()) + " --screenshot " +
                     std::to_string(c.shotFrame) + ":" + Quoted(shot.string()) + " --screenshot " +
                     std::to_string(c.frames - 1) + ":" + Quoted(map.string()));
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
            << run.Tail();
        ExpectEqualToReviewed(shot, sample / c.reviewed, 640, 960, run.Tail());
        // The map after the win's walk; with a life spent the lives widget
        // shows one fewer and, under them, the time to the next life where
        // back.png shows "Full": that time follows the wall clock, so only
        // the rest of the picture is compared with the reviewed one.
        if (!c.refilling)
            ExpectEqualToReviewed(map, sample / "back.png", 640, 960, run.Tail());
        else
        {
            const PixelRect timer{10, 46, 160, 30};
            size_t inside = 0, outside = 0;
            ASSERT_TRUE(
                CountDifferingAround(map, sample / "gave-up.png", 640, 960, timer, inside, outside))
                << run.Tail();
            EXPECT_EQ(outside, 0u);
            ASSERT_TRUE(
                CountDifferingAround(map, sample / "back.png", 640, 960, timer, inside, outside));
            EXPECT_GT(inside, 0u) << "the lives widget shows no time to the next life";
        }
        const std::string record = ReadText(m_Folder / "prefs");
        EXPECT_NE(record.find(c.lives), std::string::npos) << record;
        EXPECT_EQ(record.find(R"("id":"2")"), std::string::npos) << record;
        EXPECT_EQ(record.find("\tNextLifeTime\t") != std::string::npos, c.refilling) << record;
    }
}

// The game sample's failed popup's Retry (lose.txt with Retry in place of
// the map button, frame 3000): with a life left it opens level 2's start
// popup (frame 3290), whose Close button leaves the level scene for the map,
// node 2 still the current one, as after the win (frame 3590, back.png); with
// none left (the preferences' counter 0, the next life far off) it opens the
// out-of-lives popup instead, whose picture equals the reviewed one but for
// the lives' timer, which follows the wall clock. Neither spends a life.
TEST_F(PlayerEndToEnd, TheGameSampleRetriesALostLevelOrSaysNoLivesAreLeft)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    std::string input = ReadText(sample / "lose.txt");
    const std::string map = "3000 down 1 320 540\n";
    ASSERT_NE(input.find(map), std::string::npos);
    input.replace(input.find(map), map.size(), "3000 down 1 440 540\n");
    WriteText(m_Folder / "retry.txt", input);
    WriteText(m_Folder / "close.txt", input + "3300 down 1 525 230\n3301 up 1\n");
    const struct
    {
        const char* counter;
        const char* reviewed;
        const char* closed;  // the frame after the start popup's Close, if any
    } cases[] = {{"5", "retry-start.png", "back.png"}, {"0", "retry-no-lives.png", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reviewed);
        WriteText(m_Folder / "prefs",
                  "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\ni\tRecordFlagA\t1\n"
                  "s\tNextLifeTime\t12/31/2099 00:00:00\ns\tSaveRecord\t"
                  R"({"name":"Avatar0","shownName":"Player","counter":")" +
                      std::string(c.counter) +
                      R"(","counterMax":"5","counterInterval":"1800","coins":"10",)"
                      R"("settings":{"sound":"True","music":"True","notifications":"True"},)"
                      R"("levels":[{"id":"1","group":"1","value":"0","score":"4120",)"
                      R"("stars":"3","attempts":"1"}]})"
                      "\n");
        const fs::path shot = m_Folder / (std::string("game-") + c.reviewed);
        const fs::path closed = m_Folder / "game-closed.png";
        const bool closes = c.closed != nullptr;
        PlayerRun run =
            Play(m_Folder / "Game",
                 std::string("--headless --frames ") + (closes ? "3600" : "3300") +
                     " --documents " + Quoted((m_Folder / "Documents").string()) + " --input " +
                     Quoted((m_Folder / (closes ? "close.txt" : "retry.txt")).string()) +
                     " --screenshot 3290:" + Quoted(shot.string()) +
                     (closes ? " --screenshot 3590:" + Quoted(closed.string()) : ""));
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
            << run.Tail();
        const PixelRect timer{10, 46, 160, 30};
        size_t inside = 0, outside = 0;
        ASSERT_TRUE(
            CountDifferingAround(shot, sample / c.reviewed, 640, 960, timer, inside, outside))
            << run.Tail();
        EXPECT_EQ(outside, 0u);
        if (closes)
            ExpectEqualToReviewed(closed, sample / c.closed, 640, 960, run.Tail());
        const std::string record = ReadText(m_Folder / "prefs");
        EXPECT_NE(record.find(std::string(R"("counter":")") + c.counter + R"(")"),
                  std::string::npos)
            << record;
    }
}

// Damaged copies of the game sample's data and damaged preferences end
// cleanly, through a later launch into level 1: without the main data the
// player says so and ends with status 1; a level scene cut short is reported
// when the level loads, and the run goes on; a preferences file of noise or a
// save record cut short gives a new player's record (five lives), the cut one
// kept under the backup key.
TEST_F(PlayerEndToEnd, TheGameSampleEndsCleanlyOnDamagedDataOrPreferences)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    const fs::path data = m_Folder / "Game" / "Data";
    std::string noise;
    for (int i = 0; i < 3000; ++i)
        noise.push_back(char((i * 37 + 11) % 256));
    const std::string cutRecord =
        "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\ns\tSaveRecord\t"
        R"({"name":"Avatar0","counter":"5","levels":[{"id":"1","stars":"2")"
        "\n";
    const struct
    {
        const char* name;
        std::function<void()> damage;
        std::string prefs;
        int exitCode;
        const char* line;  // a line the run reports, or null
    } cases[] = {
        {"NoMainData", [&] { fs::remove(data / "mainData"); }, "", 1,
         "No mainData file was found, quitting player!"},
        {"LevelSceneCutShort",
         [&] { fs::resize_file(data / "level1", fs::file_size(data / "level1") / 2); }, "", 0,
         "The file 'level1' could not be read: it is shorter than its header says (truncated)."},
        {"SharedAssetsMissing", [&] { fs::remove(data / "sharedassets0.assets"); }, "", 1,
         "The file 'sharedassets0.assets', which the scene file 'mainData' needs, is missing from "
         "the data folder: the player ends."},
        {"PreferencesOfNoise", [] {}, noise, 0, nullptr},
        {"SaveRecordCutShort", [] {}, cutRecord, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        PlayerRun built = Build(TAVIX_GAME_SAMPLE, data);
        ASSERT_EQ(built.exitCode, 0) << built.Tail();
        c.damage();
        WriteText(m_Folder / "prefs", c.prefs.empty() ? "s\tBirthDate\t01/01/2006 00:00:00\n"
                                                        "i\tFirstLaunch\t1\n"
                                                      : c.prefs);
        // A hang ends at the timeout with status 124.
        PlayerRun run = Play(m_Folder / "Game",
                             "--headless --gl none --frames 500 --documents " +
                                 Quoted((m_Folder / "Documents").string()) + " --input " +
                                 Quoted((sample / "play.txt").string()),
                             "timeout -k 10 300");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.Tail();
        for (const std::string& line : run.lines)
        {
            EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << run.Tail();
            EXPECT_EQ(line.find("runtime error:"), std::string::npos) << run.Tail();
        }
        if (c.line != nullptr)
        {
            EXPECT_FALSE(run.Starting({c.line}).empty()) << run.Tail();
        }
        if (c.exitCode == 0)
        {
            const std::string stored = ReadText(m_Folder / "prefs");
            EXPECT_NE(stored.find(R"("counter":"5","counterMax":"5")"), std::string::npos)
                << stored;
        }
    }
    const std::string stored = ReadText(m_Folder / "prefs");
    EXPECT_NE(stored.find(std::string("SaveRecordBackup\t") + R"({"name":"Avatar0","counter":"5")"),
              std::string::npos)
        << stored;
}

// Every file of the game sample's data folder (the library's too) damaged
// three ways: cut to half, a byte in every 61 flipped, a 256-byte run at a
// third zeroed. Each damaged copy plays 120 frames and ends by itself (status
// 0, or 1 for a start it refuses), with no signal, hang or sanitizer report. A
// fixed sample of the cases runs by default; TAVIX_DAMAGED_DATA_ALL=1 runs
// them all.
TEST_F(PlayerEndToEnd, TheGameSampleEndsByItselfWithEachFileOfItsDataDamaged)
{
    const fs::path pristine = m_Folder / "Pristine" / "Data";
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, pristine);
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(pristine))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), pristine));
    ASSERT_FALSE(files.empty());
    std::sort(files.begin(), files.end());
    const char* const kinds[] = {"cut", "flipped", "zeroed"};
    const char* all = std::getenv("TAVIX_DAMAGED_DATA_ALL");
    const bool everyCase = all != nullptr && std::string(all) == "1";
    const fs::path data = m_Folder / "Game" / "Data";
    size_t index = 0;
    for (const fs::path& file : files)
        for (int kind = 0; kind < 3; ++kind, ++index)
        {
            if (!everyCase && index % 7 != 3)
                continue;
            SCOPED_TRACE(file.string() + " " + kinds[kind]);
            fs::remove_all(data);
            fs::create_directories(data.parent_path());
            fs::copy(pristine, data, fs::copy_options::recursive);
            std::string bytes = ReadText(data / file);
            if (kind == 0)
                bytes.resize(bytes.size() / 2);
            else if (kind == 1)
                for (size_t at = 0; at < bytes.size(); at += 61)
                    bytes[at] = char(~bytes[at]);
            else
                for (size_t at = bytes.size() / 3; at < bytes.size() / 3 + 256 && at < bytes.size();
                     ++at)
                    bytes[at] = '\0';
            WriteText(data / file, bytes);
            fs::remove(m_Folder / "prefs");
            // A hang ends at the timeout with status 124, a signal above it.
            PlayerRun run =
                Play(m_Folder / "Game", "--headless --gl none --frames 120", "timeout -k 10 300");
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.Tail();
            for (const std::string& line : run.lines)
            {
                EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << run.Tail();
                EXPECT_EQ(line.find("runtime error:"), std::string::npos) << run.Tail();
            }
        }
}

// The game sample's map plays its group's music once it is ready, looped,
// until the sound settings popup's music toggle switches it off (sound.txt,
// frame 200): the half-second clip sounds before the popup opens (frames 100
// to 140 of 400) and not in the last 100 frames. The switch is stored, and a
// new run's map stays silent.
TEST_F(PlayerEndToEnd, TheGameSamplesMapMusicPlaysUntilTheSoundSettingsSwitchItOffForGood)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\n");
    // The loudest sample between two fractions of the capture.
    const auto loudest = [](const std::vector<float>& mix, double from, double to)
    {
        float peak = 0.0f;
        for (size_t i = size_t(mix.size() * from); i < size_t(mix.size() * to); ++i)
            peak = std::max(peak, std::abs(mix[i]));
        return peak;
    };
    const std::string options =
        "--headless --gl none --documents " + Quoted((m_Folder / "Documents").string());
    const fs::path capture = m_Folder / "game-music.wav";
    PlayerRun run = Play(m_Folder / "Game", options + " --frames 400 --input " +
                                                Quoted((sample / "sound.txt").string()) +
                                                " --audio-capture " + Quoted(capture.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    const std::vector<float> mix = ReadWavSamples(capture);
    ASSERT_FALSE(mix.empty()) << run.Tail();
    EXPECT_GT(loudest(mix, 0.25, 0.35), 0.1f) << run.Tail();
    EXPECT_EQ(loudest(mix, 0.75, 1.0), 0.0f) << run.Tail();
    const std::string stored = ReadText(m_Folder / "prefs");
    EXPECT_NE(stored.find(R"("music":"False")"), std::string::npos) << stored;

    const fs::path again = m_Folder / "game-music-again.wav";
    PlayerRun later = Play(m_Folder / "Game",
                           options + " --frames 200 --audio-capture " + Quoted(again.string()));
    ASSERT_EQ(later.exitCode, 0) << later.Tail();
    const std::vector<float> silent = ReadWavSamples(again);
    ASSERT_FALSE(silent.empty()) << later.Tail();
    EXPECT_EQ(loudest(silent, 0.0, 1.0), 0.0f) << later.Tail();
}

// The game sample's achievement of a won level, reported to the local game
// service (--game-center) for a player signed in before: a launch that only
// enters level 1 (play.txt) reports nothing; a launch that wins it (win.txt)
// counts the object the level result popup announces, completes the
// achievement and reports it, and the service's state file holds it at 100
// percent.
TEST_F(PlayerEndToEnd, TheGameSampleReportsItsAchievementToTheGameServiceAfterAWin)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        const char* input;
        int frames;
        bool won;
    } launches[] = {{"play.txt", 400, false}, {"win.txt", 1800, true}};
    for (const auto& launch : launches)
    {
        SCOPED_TRACE(launch.input);
        WriteText(m_Folder / "prefs",
                  GamePreferencesWithLevelsDone(0) + "i\tAchievementSignIn\t1\n");
        const fs::path service = m_Folder / "game-center.json";
        WriteText(service, R"({"localPlayer": {"alias": "Ada", "playerID": "G:1"}})");
        PlayerRun run = Play(m_Folder / "Game",
                             "--headless --frames " + std::to_string(launch.frames) +
                                 " --documents " + Quoted((m_Folder / "Documents").string()) +
                                 " --game-center " + Quoted(service.string()) + " --input " +
                                 Quoted((sample / launch.input).string()));
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException",
                                  "The referenced script on this Behaviour is missing"})
                        .empty())
            << run.Tail();
        EXPECT_EQ(run.Has("Creating Achievement: tavix.first.win"), launch.won) << run.Tail();
        EXPECT_EQ(run.Has("Achievement Succesfully Reported."), launch.won) << run.Tail();
        const std::string state = ReadText(service);
        const size_t entry =
            state.find(R"({"identifier": "tavix.first.win", "percentComplete": 100)");
        EXPECT_EQ(entry != std::string::npos, launch.won) << state;
    }
}

// The game sample's level 4 counts seconds (time.txt, after levels 1 to 3):
// its goal banner shows the goal and says the level is timed (frame 399),
// the head-up label names the time, and the seconds left follow the level's
// clock from the first cleared pieces (29 at frame 600, after a swap); they
// run out with the goal short, the failed popup opens over a time of 0,
// marking the time limit (frame 2400), and leads back to the map; nothing of
// level 4 is recorded and no life is spent.
TEST_F(PlayerEndToEnd, TheGameSamplesTimedLevelCountsItsSecondsDownToTheFailedPopup)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(3));
    const fs::path banner = m_Folder / "game-timed-banner.png";
    const fs::path timed = m_Folder / "game-timed.png";
    const fs::path timeout = m_Folder / "game-timeout.png";
    PlayerRun run =
        Play(m_Folder / "Game",
             "--headless --frames 2600 --documents " + Quoted((m_Folder / "Documents").string()) +
                 " --input " + Quoted((sample / "time.txt").string()) + " --screenshot 399:" +
                 Quoted(banner.string()) + " --screenshot 600:" + Quoted(timed.string()) +
                 " --screenshot 2400:" + Quoted(timeout.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    // The goal banner shows the level's goal and says the level is timed.
    ExpectEqualToReviewed(banner, sample / "timed-banner.png", 640, 960, run.Tail());
    ExpectEqualToReviewed(timed, sample / "timed.png", 640, 960, run.Tail());
    ExpectEqualToReviewed(timeout, sample / "timeout.png", 640, 960, run.Tail());
    const std::string record = ReadText(m_Folder / "prefs");
    EXPECT_NE(record.find(R"("counter":"5")"), std::string::npos) << record;
    EXPECT_EQ(record.find(R"("id":"4")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("id":"3")"), std::string::npos) << record;
}

// The game sample's level 7 counts steps on a board of 14 rows, 8 of them in
// play (steps.txt, after the first group): each swap's turn ends with the
// window's top row taken away and the window moved on, the camera following
// (frame 1000: 18 steps left, the emptied cells of the window's top rows
// left empty, the rows below the next one hidden); after the sixth swap the
// window ends at the board's last row and the board settles, which ends the
// level with its goal short: the failed popup (frame 2150), then the map as
// it was (frame 2390). Nothing of level 7 is recorded and no life is spent.
TEST_F(PlayerEndToEnd, TheGameSamplesStepsLevelEndsOnceItsScrollingBoardShowsItsLastRow)
{
    const std::string record = PlayGameInputAsReviewed(
        6, "steps.txt",
        {{1000, "steps-scrolled.png"}, {2150, "steps-failed.png"}, {2390, "lake.png"}});
    EXPECT_EQ(record.find(R"("id":"7")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("id":"6")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("counter":"5")"), std::string::npos) << record;
}

// The game sample's level 8 counts red pieces, like its template, the first
// tile prefab (template.txt, after levels 1 to 7): the goal panel under the
// score shows the red piece and how many are left, 6 after the first swap's
// three (frame 640); two more swaps' reds and what falls after them win the
// level, the moves left go to the bonus: the result popup with the special
// pieces' picture and one star over the panel's done mark (frame 1850), then
// the map, where node 9's level start popup shows its goal, 24 layers (frame
// 2480). The save record keeps level 8's score and stars.
TEST_F(PlayerEndToEnd, TheGameSamplesTemplateGoalLevelShowsItsPieceAndCountUntilWon)
{
    const std::string record = PlayGameInputAsReviewed(
        7, "template.txt",
        {{640, "template-hud.png"}, {1850, "template-won.png"}, {2480, "template-next.png"}});
    EXPECT_NE(record.find(R"({"id":"8","group":"2","value":"0","score":"2860","stars":"1")"),
              std::string::npos)
        << record;
}

// The game sample's level 9 counts the layers taken off its covered cells
// (layers.txt, after levels 1 to 8): every cell starts under a layer, shown
// behind its piece, the board at rest (frame 490); six swaps' pieces and what
// falls after them take off the layers the goal needs, the seconds left go
// to the bonus: the result popup with the cleared layers' picture over the
// bared cells (frame 2550), then the map, where node 10's level start popup
// shows its goal, 2 chests (frame 3180). The save record keeps level 9's
// result.
TEST_F(PlayerEndToEnd, TheGameSamplesLayerGoalLevelIsWonByTakingLayersOffItsCells)
{
    const std::string record = PlayGameInputAsReviewed(
        8, "layers.txt",
        {{490, "layers-start.png"}, {2550, "layers-won.png"}, {3180, "layers-map.png"}});
    EXPECT_NE(record.find(R"({"id":"9","group":"2","value":"0","score":"5680","stars":"2")"),
              std::string::npos)
        << record;
}

// The game sample's level 10 brings two chests out (collect.txt, after levels
// 1 to 9). Its board's bottom three rows are laid out: each chest stands on
// the second row from the bottom, the bottom row's cells are exits (frame
// 690). A swap of the blue under the first chest with the yellow beside it
// lines up three yellows; the chest falls into its exit cell and is collected
// (frame 850, the other one still there). A swap under the other lines up
// three greens and wins the level; the moves left go to the bonus: the
// result popup with the chests' picture and two stars (frame 2040), then
// the map with node 10
// completed (frame 2690). The save record keeps level 10's result.
TEST_F(PlayerEndToEnd, TheGameSamplesCollectLevelIsWonByBringingItsChestsOut)
{
    const std::string record = PlayGameInputAsReviewed(9, "collect.txt",
                                                       {{690, "collect-start.png"},
                                                        {850, "collect-one.png"},
                                                        {2040, "collect-won.png"},
                                                        {2690, "collect-map.png"}});
    EXPECT_NE(record.find(R"({"id":"10","group":"2","value":"0","score":"3000","stars":"2")"),
              std::string::npos)
        << record;
}

// The game sample's level list (list.txt): the map's Levels button opens it
// (frame 200), a row per level set from the bottom, each with its title, its
// stars and a spot per level, the sets not reached yet darkened; the player's
// marker, the avatar's picture, points at the spot of the level the player is
// on: level 4 with levels 1 to 3 done, level 7 with the first group done and
// level 10, the last one played, with all ten done (on the right of its row,
// so over the spot's other corner, pointing the other way). Level 5 has its
// number sign (25) while it is not completed, and none once it is. Close goes
// back to the map as it was before (frame 400 equals frame 90).
TEST_F(PlayerEndToEnd, TheGameSamplesLevelListShowsTheSetsThePlayersMarkerAndANumberSign)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    for (const auto& [levelsDone, reviewed] :
         {std::pair<int, const char*>{3, "list.png"}, {6, "list-done.png"}, {10, "list-all.png"}})
    {
        SCOPED_TRACE(reviewed);
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(levelsDone));
        const fs::path before = m_Folder / "map-before.png";
        const fs::path after = m_Folder / "map-after.png";
        PlayerRun run = PlayGameAsReviewed(
            "--headless --frames 410 --documents " + Quoted((m_Folder / "Documents").string()) +
                " --input " + Quoted((sample / "list.txt").string()) + " --screenshot 90:" +
                Quoted(before.string()) + " --screenshot 400:" + Quoted(after.string()),
            {{200, reviewed}});
        ExpectEqualToReviewed(after, before, 640, 960, run.Tail());
    }
}

// The game sample's level list follows the player (list-move.txt): opened on
// a first level's map, its marker points at level 1 (frame 200); closed,
// level 1 won and the list opened over level 2's start popup, the marker
// points at level 2 and the first row counts level 1's three stars (frame
// 2700).
TEST_F(PlayerEndToEnd, TheGameSamplesLevelListMovesThePlayersMarkerOnceALevelIsWon)
{
    const std::string record = PlayGameInputAsReviewed(
        0, "list-move.txt", {{200, "list-first.png"}, {2700, "list-won.png"}});
    EXPECT_NE(record.find(R"({"id":"1","group":"1","value":"0","score":"4120","stars":"3")"),
              std::string::npos)
        << record;
}

// A set chosen on the game sample's level list (list-choose.txt): with the
// first group done the map shows the second group; the list opened over it
// (frame 200), a tap on the row of "Meadow 2" closes it and the group
// transition covers the second group's map (frame 260) while the map moves to
// the first group, where the avatar stands on level 4, the chosen set's first
// node (frame 700). Choosing a set changes no progress.
TEST_F(PlayerEndToEnd, TheGameSamplesLevelListMovesTheMapToTheChosenSet)
{
    const std::string record = PlayGameInputAsReviewed(
        6, "list-choose.txt",
        {{200, "list-done.png"}, {260, "list-transition.png"}, {700, "list-chosen.png"}});
    EXPECT_NE(record.find(R"("id":"6")"), std::string::npos) << record;
    EXPECT_EQ(record.find(R"("id":"7")"), std::string::npos) << record;
}

// The game sample's map on a later launch: with the first group's six levels
// done it shows the second group's map, its own path with node 7 current
// (frame 140); turned to landscape right at frame 50 (rotate.txt), the first
// group's map fills the wide screen (frame 140), and a tap on its coins button
// opens the coin store's landscape copy (frame 190), the touch read on the
// turned screen; node 1 and the level start popup's landscape copy start
// level 1 there (rotate-play.txt, frame 480), whose landscape in-level screen
// has the pause button under the board: it opens the pause popup's landscape
// copy (frame 560).
TEST_F(PlayerEndToEnd, TheGameSamplesMapShowsTheSecondGroupAndTurnsToLandscape)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        int levelsDone;
        const char* input;  // or null
        std::vector<std::pair<int, const char*>> shots;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {6, nullptr, {{140, "lake.png"}}, 640, 960},
        {0, "rotate.txt", {{140, "landscape.png"}, {190, "landscape-store.png"}}, 960, 640},
        {0,
         "rotate-play.txt",
         {{480, "landscape-level.png"}, {560, "landscape-paused.png"}},
         960,
         640}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shots.front().second);
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(c.levelsDone));
        std::string options = "--headless --frames " + std::to_string(c.shots.back().first + 10) +
                              " --documents " + Quoted((m_Folder / "Documents").string());
        if (c.input != nullptr)
            options += " --input " + Quoted((sample / c.input).string());
        for (const auto& [frame, reviewed] : c.shots)
            options += " --screenshot " + std::to_string(frame) + ":" +
                       Quoted((m_Folder / (std::string("game-") + reviewed)).string());
        PlayerRun run = Play(m_Folder / "Game", options);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        for (const auto& [frame, reviewed] : c.shots)
            ExpectEqualToReviewed(m_Folder / (std::string("game-") + reviewed), sample / reviewed,
                                  c.width, c.height, run.Tail());
    }
}

// Without drawing (--gl none) a landscape screen reads taps where it shows
// them, turned later (rotate-play.txt) or from the start (node 1 then lies
// left of the middle): node 1 opens the level start popup, whose play button
// stores the level's kind in the preferences as it starts level 1.
TEST_F(PlayerEndToEnd, WithoutDrawingTheGameSamplesLandscapeMapTakesTaps)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path turned = m_Folder / "turned-play.txt";
    WriteText(turned, "150 down 1 384 320\n151 up 1\n200 down 1 480 455\n201 up 1\n");
    const struct
    {
        const char* name;
        std::string options;
    } cases[] = {
        {"turned later", " --input " + Quoted((sample / "rotate-play.txt").string())},
        {"turned at start", " --orientation 3 --input " + Quoted(turned.string())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(0));
        PlayerRun run =
            Play(m_Folder / "Game", "--headless --gl none --frames 260 --documents " +
                                        Quoted((m_Folder / "Documents").string()) + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException"}).empty()) << run.Tail();
        const std::string prefs = ReadText(m_Folder / "prefs");
        EXPECT_NE(prefs.find("i\tLevelKind\t0\n"), std::string::npos) << prefs;
    }
}

// The game sample's first group ends: level 6, its last, won after levels 1
// to 5 (group.txt) shows the result popup with three stars (frame 4550); back
// on the map node 6 celebrates and the group transition covers the map
// (frame 4890) while it moves to group 2's, where the avatar stands on node 7
// (frame 5040); the save record keeps the result and no handoff is left for
// the next launch. A launch with the completed level still handed over (the
// run ended before the map took it) shows group 2's map with the avatar at
// home and stays so, without a transition to a group that does not exist.
TEST_F(PlayerEndToEnd, TheGameSamplesFirstGroupEndsWithTheTransitionToTheSecond)
{
    const std::string record = PlayGameInputAsReviewed(
        5, "group.txt",
        {{4550, "group-won.png"}, {4890, "group-transition.png"}, {5040, "group-lake.png"}});
    EXPECT_NE(record.find(R"({"id":"6","group":"1","value":"0","score":"11980","stars":"3")"),
              std::string::npos)
        << record;
    for (const char* handoff : {"MapCompletedLevel", "MapPendingSet"})
        EXPECT_EQ(record.find(handoff), std::string::npos) << handoff << " in\n" << record;

    // The completed level still handed over to a new launch.
    WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(6) + "i\tMapCompletedLevel\t6\n");
    PlayGameAsReviewed("--headless --frames 400 --documents " +
                           Quoted((m_Folder / "Documents").string()),
                       {{399, "lake.png"}});
    EXPECT_EQ(ReadText(m_Folder / "prefs").find("MapPendingSet"), std::string::npos);
}

// The game sample's coin store on a later launch (store.txt): the map's coins
// button opens the store (frame 190), which lists the store kit's coin pack
// at the kit's price, and the pack's buy button buys it through the kit, whose
// state is the sample's own with the purchase's end of each row. Bought: the
// store closes, the map's coins follow to 110 (frames 240 and 299) and the
// save record keeps them, so that a new launch's map shows them too.
// Cancelled (first) or failed (the kit's outcome an error text): the store
// stays open with 10 coins (frame 240, its buy button now the selected one)
// until its close button goes back to the map as it was.
TEST_F(PlayerEndToEnd, TheGameSamplesCoinStoreBuysACoinPackThroughTheStoreKit)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string state = ReadText(sample / "store.json");
    const std::string sold = R"("purchase": "ok")";
    ASSERT_NE(state.find(sold), std::string::npos) << state;
    const struct
    {
        const char* purchase;
        const char* at240;
        const char* at299;
        const char* coins;
    } cases[] = {{"cancel", "cancelled.png", "map.png", R"("coins":"10")"},
                 {"The card was declined", "cancelled.png", "map.png", R"("coins":"10")"},
                 {"ok", "bought.png", "bought.png", R"("coins":"110")"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.purchase);
        std::string ended = state;
        ended.replace(ended.find(sold), sold.size(),
                      std::string(R"("purchase": ")") + c.purchase + "\"");
        WriteText(m_Folder / "store.json", ended);
        WriteText(m_Folder / "prefs", "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\n");
        const std::string options = "--headless --documents " +
                                    Quoted((m_Folder / "Documents").string()) + " --store " +
                                    Quoted((m_Folder / "store.json").string());
        const std::vector<std::pair<int, const char*>> shots = {
            {190, "store.png"}, {240, c.at240}, {299, c.at299}};
        std::string shotOptions;
        for (const auto& [frame, reviewed] : shots)
            shotOptions += " --screenshot " + std::to_string(frame) + ":" +
                           Quoted((m_Folder / ("game-" + std::to_string(frame) + ".png")).string());
        PlayerRun run =
            Play(m_Folder / "Game", options + " --frames 300 --input " +
                                        Quoted((sample / "store.txt").string()) + shotOptions);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed",
                                  "The referenced script on this Behaviour is missing"})
                        .empty())
            << run.Tail();
        for (const auto& [frame, reviewed] : shots)
        {
            SCOPED_TRACE(frame);
            ExpectEqualToReviewed(m_Folder / ("game-" + std::to_string(frame) + ".png"),
                                  sample / reviewed, 640, 960, run.Tail());
        }
        const std::string record = ReadText(m_Folder / "prefs");
        EXPECT_NE(record.find(c.coins), std::string::npos) << record;
    }
    // The bought coins on the next launch's map, from the preferences of the
    // purchase.
    const fs::path again = m_Folder / "game-again.png";
    PlayerRun later = Play(m_Folder / "Game", "--headless --frames 150 --documents " +
                                                  Quoted((m_Folder / "Documents").string()) +
                                                  " --screenshot 140:" + Quoted(again.string()));
    ASSERT_EQ(later.exitCode, 0) << later.Tail();
    ExpectEqualToReviewed(again, sample / "bought.png", 640, 960, later.Tail());
}

// The game sample's cross booster, bought with coins and used in level 1. A
// later launch (booster-buy.txt) opens the level start popup, whose boosters
// show none owned; its Buy button opens the booster's product detail popup
// (frame 250), whose Buy button pays 5 of the 10 coins: the start popup is
// back with one booster owned (frame 340), kept in the save record. The next
// launch (booster-play.txt) takes it along (frame 230), and level 1 starts
// with the booster's piece on the board (frame 590), out of the stock; a swap
// that matches it clears its row and column, whose blues set off for the
// goal's counter (frame 620).
TEST_F(PlayerEndToEnd, TheGameSamplesBoosterIsBoughtWithCoinsAndUsedInTheLevel)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(0));
    const std::string owned = R"("items":[{"id":"booster.cross","type":"0","count":"1"}])";
    const struct
    {
        const char* input;
        int frames;
        std::vector<std::pair<int, const char*>> shots;
        bool ownsBooster;
    } launches[] = {
        {"booster-buy.txt", 350, {{250, "booster-detail.png"}, {340, "booster-bought.png"}}, true},
        {"booster-play.txt",
         630,
         {{230, "booster-chosen.png"}, {590, "booster-level.png"}, {620, "booster-cross.png"}},
         false}};
    for (const auto& launch : launches)
    {
        SCOPED_TRACE(launch.input);
        PlayGameAsReviewed("--headless --frames " + std::to_string(launch.frames) +
                               " --documents " + Quoted((m_Folder / "Documents").string()) +
                               " --input " + Quoted((sample / launch.input).string()),
                           launch.shots);
        const std::string record = ReadText(m_Folder / "prefs");
        EXPECT_NE(record.find(R"("coins":"5")"), std::string::npos) << record;
        EXPECT_EQ(record.find(owned) != std::string::npos, launch.ownsBooster) << record;
        EXPECT_EQ(record.find("booster.cross") != std::string::npos, launch.ownsBooster) << record;
    }
}

// The game sample's map follows drags (map-drag.txt): the first moves the
// view against the finger (frame 200), the second, more than twice as long,
// only as far as the right end of the map's area (frame 290).
TEST_F(PlayerEndToEnd, TheGameSamplesMapFollowsADragUpToTheEndOfItsArea)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(0));
    PlayGameAsReviewed("--headless --frames 300 --documents " +
                           Quoted((m_Folder / "Documents").string()) + " --input " +
                           Quoted((sample / "map-drag.txt").string()),
                       {{200, "map-dragged.png"}, {290, "map-edge.png"}});
}

// A booster waiting in the preferences file, free of the stock: the first
// launch enters level 1 straight from the age gate (first.txt), without the
// level start popup that would store its own choice, and the cross piece
// stands on the board once the goal banner has gone (frame 599); the two
// keys are reset.
TEST_F(PlayerEndToEnd, TheGameSamplePlacesTheBoosterThePreferencesHoldAtPlay)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "s\tPendingBoosterIds\tbooster.cross\ni\tFreeBoosters\t1\n");
    PlayGameAsReviewed("--headless --frames 600 --documents " +
                           Quoted((m_Folder / "Documents").string()) + " --input " +
                           Quoted((sample / "first.txt").string()),
                       {{599, "pending-booster.png"}});
    const std::string prefs = ReadText(m_Folder / "prefs");
    for (const char* line : {"s\tPendingBoosterIds\t\n", "i\tFreeBoosters\t0\n"})
        EXPECT_NE(prefs.find(line), std::string::npos) << line << " in\n" << prefs;
}

// The game sample's settings and account popups on a later launch
// (settings.txt): the sound settings popup's Settings button opens the
// settings screen (frame 250: the version, the notifications on, not logged
// in); the notifications go off, and Connect opens the social network's
// connection popup (frame 370), whose Connect button logs in through the
// social kit. With the sample's kit state the login succeeds: 10 coins, the
// connected popup (frame 410), whose OK reloads the map, and the settings
// screen shows the player logged in (frame 690). Without a kit the failed
// popup (frame 410) leads back to the settings, not logged in. Both keep the
// notifications off in the save record.
TEST_F(PlayerEndToEnd, TheGameSamplesSettingsSwitchNotificationsAndConnectTheSocialNetwork)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        bool social;
        const char* outcome;
        const char* after;
        const char* coins;
    } cases[] = {{true, "connected.png", "settings-connected.png", R"("coins":"20")"},
                 {false, "connect-failed.png", "settings-off.png", R"("coins":"10")"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(0));
        fs::remove_all(m_Folder / "Documents");
        std::string options = "--headless --frames 700 --documents " +
                              Quoted((m_Folder / "Documents").string()) + " --input " +
                              Quoted((sample / "settings.txt").string());
        if (c.social)
        {
            // The kit writes its state back: a copy of the sample's.
            fs::copy_file(sample / "social.json", m_Folder / "social.json",
                          fs::copy_options::overwrite_existing);
            options += " --social " + Quoted((m_Folder / "social.json").string());
        }
        PlayGameAsReviewed(
            options,
            {{250, "settings.png"}, {370, "connect.png"}, {410, c.outcome}, {690, c.after}});
        const std::string record = ReadText(m_Folder / "prefs");
        EXPECT_NE(record.find(R"("notifications":"False")"), std::string::npos) << record;
        EXPECT_NE(record.find(c.coins), std::string::npos) << record;
    }
}

// The game sample's labels follow the player's language: a later launch on a
// French device shows the map (frame 140) and the coin store that store.txt
// opens (frame 240; without a store kit its pack shows the catalogue's price
// and the purchase fails) in French, and stores the language in the save record,
// so that the next launch, on a device of another language, keeps it.
TEST_F(PlayerEndToEnd, TheGameSamplesLabelsShowThePlayersLanguage)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\n");
    const std::string options =
        "--headless --frames 250 --documents " + Quoted((m_Folder / "Documents").string());
    const fs::path map = m_Folder / "game-french-map.png";
    const fs::path store = m_Folder / "game-french.png";
    PlayerRun french = Play(m_Folder / "Game",
                            options + " --input " + Quoted((sample / "store.txt").string()) +
                                " --screenshot 140:" + Quoted(map.string()) +
                                " --screenshot 240:" + Quoted(store.string()),
                            "env LC_ALL=fr_FR.UTF-8");
    ASSERT_EQ(french.exitCode, 0) << french.Tail();
    EXPECT_TRUE(french.Starting({"Localisation: no text for the key"}).empty()) << french.Tail();
    ExpectEqualToReviewed(map, sample / "french-map.png", 640, 960, french.Tail());
    ExpectEqualToReviewed(store, sample / "french.png", 640, 960, french.Tail());
    const std::string record = ReadText(m_Folder / "prefs");
    EXPECT_NE(record.find(R"("settings":{"text":"fr")"), std::string::npos) << record;

    const fs::path again = m_Folder / "game-french-again.png";
    PlayerRun later =
        Play(m_Folder / "Game", options + " --screenshot 140:" + Quoted(again.string()),
             "env LC_ALL=C.UTF-8");
    ASSERT_EQ(later.exitCode, 0) << later.Tail();
    ExpectEqualToReviewed(again, sample / "french-map.png", 640, 960, later.Tail());
}

// The game sample's sounds with the music switched off (win.txt up to its
// first swap, headless on the virtual clock, the mix captured): the map is
// silent until the tap on node 1 clicks; the level loads, its goal banner
// shows and its board stays at rest in silence, until the swap's four sounds.
TEST_F(PlayerEndToEnd, TheGameSamplesTapsAndMatchesSoundWithTheMusicOff)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs",
              "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\ns\tSaveRecord\t"
              R"({"name":"Avatar0","counter":"5","counterMax":"5","coins":"10",)"
              R"("settings":{"sound":"True","music":"False","notifications":"True"}})"
              "\n");
    const fs::path capture = m_Folder / "game-sounds.wav";
    PlayerRun run =
        Play(m_Folder / "Game", "--headless --gl none --frames 600 --documents " +
                                    Quoted((m_Folder / "Documents").string()) + " --input " +
                                    Quoted((sample / "win.txt").string()) + " --audio-capture " +
                                    Quoted(capture.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    const std::vector<float> mix = ReadWavSamples(capture);
    ASSERT_FALSE(mix.empty()) << run.Tail();
    // The loudest sample between two times of the capture (48 kHz stereo).
    const auto loudest = [&](double from, double to)
    {
        float peak = 0.0f;
        for (size_t i = size_t(from * 96000); i < std::min(mix.size(), size_t(to * 96000)); ++i)
            peak = std::max(peak, std::abs(mix[i]));
        return peak;
    };
    const struct
    {
        double from;
        double to;
        bool sounds;
        const char* what;
    } windows[] = {{0.0, 2.8, false, "the map"},
                   {2.85, 2.95, true, "the node's tap"},
                   {2.95, 8.85, false, "the level's load, its banner and the board at rest"},
                   {8.9, 9.8, true, "the swap's four"}};
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        if (w.sounds)
            EXPECT_GT(loudest(w.from, w.to), 0.1f);
        else
            EXPECT_EQ(loudest(w.from, w.to), 0.0f);
    }
}

// The game sample's ten boards open at rest: each level, entered from the map
// after the levels before it (node, play button) and left without input past
// its goal banner, shows the score 0 and its goal's counter at the target
// (levels 1 to 8; the goals of 9 and 10 have none), and nothing moves: no
// match clears, so frames 520 and 620 both equal the level's reviewed
// picture. Then one swap of two neighbours that make-boards.py lists for the
// level makes a match: the board no longer equals it (frame 760), where a
// swap that matches nothing would have swapped back.
TEST_F(PlayerEndToEnd, TheGameSamplesBoardsOpenAtRestWithASwapThatMatches)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    // The swap's first cell and its neighbour (row, column from the top left).
    const struct
    {
        int level;
        int row, column, toRow, toColumn;
    } levels[] = {{1, 1, 3, 1, 4}, {2, 0, 3, 0, 4}, {3, 1, 1, 1, 2}, {4, 0, 6, 1, 6},
                  {5, 0, 5, 1, 5}, {6, 0, 3, 1, 3}, {7, 1, 0, 1, 1}, {8, 0, 2, 1, 2},
                  {9, 0, 1, 1, 1}, {10, 0, 2, 1, 2}};
    for (const auto& l : levels)
    {
        SCOPED_TRACE(l.level);
        // The board camera shows ten world units across the screen: cells
        // 64.5 pixels apart, the first one's centre at (94, 254).
        const int x = int(94 + 64.5 * l.column), y = int(254 + 64.5 * l.row);
        const int dx = (l.toColumn - l.column) * 20, dy = (l.toRow - l.row) * 20;
        const fs::path input = m_Folder / "opening.txt";
        WriteText(input, "150 down 1 320 480\n151 up 1\n200 down 1 320 615\n201 up 1\n"
                         "640 down 1 " +
                             std::to_string(x) + " " + std::to_string(y) + "\n641 move 1 " +
                             std::to_string(x + dx) + " " + std::to_string(y + dy) +
                             "\n642 move 1 " + std::to_string(x + 2 * dx) + " " +
                             std::to_string(y + 2 * dy) + "\n643 up 1\n");
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(l.level - 1));
        const std::string reviewed = "opening-" + std::to_string(l.level) + ".png";
        std::string options = "--headless --frames 770 --documents " +
                              Quoted((m_Folder / "Documents").string()) + " --input " +
                              Quoted(input.string());
        for (int frame : {520, 620, 760})
            options += " --screenshot " + std::to_string(frame) + ":" +
                       Quoted((m_Folder / (std::to_string(frame) + "-" + reviewed)).string());
        PlayerRun run = Play(m_Folder / "Game", options);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
            << run.Tail();
        for (int frame : {520, 620})
        {
            SCOPED_TRACE(frame);
            ExpectEqualToReviewed(m_Folder / (std::to_string(frame) + "-" + reviewed),
                                  sample / reviewed, 640, 960, run.Tail());
        }
        size_t differing = 0;
        ASSERT_FALSE(CompareWithReviewed(m_Folder / ("760-" + reviewed), sample / reviewed, 640,
                                         960, differing)
                         .empty());
        EXPECT_GT(differing, 0u) << "the swap made no match";
    }
}

// The game sample on a small and a large screen: its canvases scale from
// their 640 x 960 reference by the smaller of the two ratios (0.5 at 320 x
// 480, 1.6875 at 1080 x 1920) and the board camera shows ten world units
// across the screen, so that the map (frame 140), level 1's start popup
// (frame 190, its play button where the scale puts it) and level 1 with all
// eight columns (frame 520) equal their reviewed pictures.
TEST_F(PlayerEndToEnd, TheGameSampleFitsASmallAndALargeScreen)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        const char* name;
        int width, height;
        // Node 1 at the screen's centre, the play button 135 reference pixels below it.
        int playY;
    } screens[] = {{"small", 320, 480, 307}, {"large", 1080, 1920, 1188}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        const std::string x = std::to_string(screen.width / 2);
        const fs::path input = m_Folder / "play.txt";
        WriteText(input, "150 down 1 " + x + " " + std::to_string(screen.height / 2) +
                             "\n151 up 1\n200 down 1 " + x + " " + std::to_string(screen.playY) +
                             "\n201 up 1\n");
        WriteText(m_Folder / "prefs", GamePreferencesWithLevelsDone(0));
        std::string options = "--headless --size " + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height) + " --frames 530 --documents " +
                              Quoted((m_Folder / "Documents").string()) + " --input " +
                              Quoted(input.string());
        const std::pair<int, const char*> shots[] = {{140, "map"}, {190, "start"}, {520, "level"}};
        for (const auto& [frame, what] : shots)
            options +=
                " --screenshot " + std::to_string(frame) + ":" +
                Quoted((m_Folder / (std::string(screen.name) + "-" + what + ".png")).string());
        PlayerRun run = Play(m_Folder / "Game", options);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        for (const auto& [frame, what] : shots)
        {
            SCOPED_TRACE(frame);
            const std::string picture = std::string(screen.name) + "-" + what + ".png";
            ExpectEqualToReviewed(m_Folder / picture, sample / picture, uint32_t(screen.width),
                                  uint32_t(screen.height), run.Tail());
        }
    }
}

// The game sample in a window (SDL's offscreen video driver, the mouse as the
// finger, the virtual clock): a first launch, then the win of level 1 from
// the map, whose frame 1715 equals the headless run's reviewed picture.
TEST_F(PlayerEndToEnd, TheGameSampleWinsLevel1InAWindow)
{
    const fs::path sample = fs::path(TAVIX_GAME_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_GAME_SAMPLE, m_Folder / "Game" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const std::string window =
        "--window --clock virtual --documents " + Quoted((m_Folder / "Documents").string());
    PlayerRun first =
        Play(m_Folder / "Game",
             window + " --frames 400 --input " + Quoted((sample / "first.txt").string()),
             "env SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(first.exitCode, 0) << first.Tail();
    const fs::path won = m_Folder / "window-won.png";
    PlayerRun win =
        Play(m_Folder / "Game",
             window + " --frames 1760 --input " + Quoted((sample / "win.txt").string()) +
                 " --screenshot 1715:" + Quoted(won.string()),
             "env SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(win.exitCode, 0) << win.Tail();
    ExpectEqualToReviewed(won, sample / "won.png", 640, 960, win.Tail());
}

// The specials sample: the level sample's board with a cross, a sweep and an
// area piece put in after it settled; the level sample's drag makes a match
// with the cross, which sets the other two off. Frame 140 is mid-sweep: the
// sweep's effect at the board's centre, gravity off, the sweep clearing the
// pieces one by one. It equals the reviewed picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheSpecialsSamplesSweepClearsTheBoardAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_SPECIALS_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_SPECIALS_SAMPLE, m_Folder / "Specials" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "specials140.png";
    const fs::path drag = fs::path(TAVIX_LEVEL_SAMPLE).parent_path() / "drag.txt";
    PlayerRun run = Play(m_Folder / "Specials", "--headless --size 256x256 --frames 141 --input " +
                                                    Quoted(drag.string()) +
                                                    " --screenshot 140:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Special pieces placed at frame 60"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "specials.png", 256, 256, run.Tail());
}

// The spreads sample: a big piece and a spreader put into the level
// sample's board, and two drags. After each move the spreaders take over one
// neighbour, whose growth on its animator gives the input back for the next
// drag: frame 200, after the second spread, equals the reviewed picture.
TEST_F(PlayerEndToEnd, TheSpreadsSamplesTwoMovesSpreadTwiceAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_SPREADS_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_SPREADS_SAMPLE, m_Folder / "Spreads" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "spreads200.png";
    PlayerRun run = Play(m_Folder / "Spreads", "--headless --size 256x256 --frames 201 --input " +
                                                   Quoted((sample / "drags.txt").string()) +
                                                   " --screenshot 200:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Special pieces placed at frame 60"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "spreads.png", 256, 256, run.Tail());
}

// The clears sample's drag sets off a line piece whose row sets off a colour
// piece and a bomb, and wears one layer off the cover below the match: frame
// 80 with the line's effect in its place, frame 100 mid-chain with the bomb's
// points in digits above its cell, and frame 140 after it equal their
// reviewed pictures.
TEST_F(PlayerEndToEnd, TheClearsSamplesChainClearsAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_CLEARS_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_CLEARS_SAMPLE, m_Folder / "Clears" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path drag = fs::path(TAVIX_LEVEL_SAMPLE).parent_path() / "drag.txt";
    const int frames[] = {80, 100, 140};
    std::string shots;
    for (int frame : frames)
        shots += " --screenshot " + std::to_string(frame) + ":" +
                 Quoted((m_Folder / ("clears" + std::to_string(frame) + ".png")).string());
    PlayerRun run = Play(m_Folder / "Clears", "--headless --size 256x256 --frames 141 --input " +
                                                  Quoted(drag.string()) + shots);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Cover placed at frame 50"}).empty()) << run.Tail();
    EXPECT_FALSE(run.Starting({"Special pieces placed at frame 60"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    for (int frame : frames)
    {
        const std::string name = "clears" + std::to_string(frame) + ".png";
        size_t differing = 0;
        const std::vector<uint8_t> pixels =
            CompareWithReviewed(m_Folder / name, sample / name, 256, 256, differing);
        ASSERT_FALSE(pixels.empty()) << run.Tail();
        EXPECT_EQ(differing, 0u) << name;
    }
}

// The physics sample made by the data builder and played headless twice: the
// tiles fall through the trigger band, land on the floor and on each other,
// the hinged chain swings down from its anchor through them without touching
// them, the cart rolls down its ramp onto the floor behind them, and the
// loggers and the ray probe print the same lines in the same order on both
// runs, and the cloth banner, pinned along its top, is blown back; the
// camera's obscurance darkens the floor under the opaque tile 0 and its sun
// shafts light the sky beside the banner; frames 90 and 150 equal the
// reviewed pictures.
TEST_F(PlayerEndToEnd, ThePhysicsSamplesTilesFallAndStackAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_PHYSICS_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_PHYSICS_SAMPLE, m_Folder / "Physics" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        int frame;
        const char* reviewed;
    } frames[] = {{90, "frame90.png"}, {150, "frame.png"}};
    std::vector<std::string> contacts[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        auto shot = [&](int frame) {
            return m_Folder /
                   ("physics" + std::to_string(frame) + "-" + std::to_string(pass) + ".png");
        };
        std::string screenshots;
        for (const auto& f : frames)
            screenshots +=
                " --screenshot " + std::to_string(f.frame) + ":" + Quoted(shot(f.frame).string());
        PlayerRun run =
            Play(m_Folder / "Physics", "--headless --size 256x256 --frames 151" + screenshots);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed",
                                  "Cannot initialize Cloth"})
                        .empty())
            << run.Tail();
        contacts[pass] = run.Starting({"Tile", "Zone", "Probe"});
        for (const auto& f : frames)
        {
            SCOPED_TRACE(f.reviewed);
            size_t differing = 0;
            const std::vector<uint8_t> pixels =
                CompareWithReviewed(shot(f.frame), sample / f.reviewed, 256, 256, differing);
            ASSERT_FALSE(pixels.empty()) << run.Tail();
            EXPECT_EQ(differing, 0u);
            auto red = [&](int x, int y) { return int(pixels[(size_t(y) * 256 + x) * 4]); };
            // The floor (red 40 where nothing stands) under tile 0, and the
            // black sky left of the banner.
            EXPECT_LT(red(30, 226) + 20, red(5, 245));
            EXPECT_GT(red(160, 70), 40);
            EXPECT_GT(red(160, 70), red(140, 70) + 40);
        }
    }
    EXPECT_EQ(contacts[0], contacts[1]);
    auto has = [&](const char* line)
    { return std::find(contacts[0].begin(), contacts[0].end(), line) != contacts[0].end(); };
    EXPECT_TRUE(has("Zone OnTriggerEnter Tile2"));
    EXPECT_TRUE(has("Tile2 OnTriggerEnter Zone"));
    EXPECT_TRUE(has("Tile0 OnCollisionEnter Floor"));
    // Tile 1 lands on tile 0: both hear of it.
    EXPECT_TRUE(has("Tile1 OnCollisionEnter Tile0"));
    EXPECT_TRUE(has("Tile0 OnCollisionEnter Tile1"));
    // The probe's first ray meets the chain's first link, laid out under it.
    EXPECT_TRUE(has("Probe hits Link0"));
    // The chain's layer keeps it apart from the tiles.
    for (const std::string& line : contacts[0])
        if (line.rfind("Probe", 0) != 0)
        {
            EXPECT_EQ(line.find("Link"), std::string::npos) << line;
        }
}

// The 2D physics sample made by the data builder and played headless twice:
// the crates stack on the ground, the ball rolls down the edge ramp through a
// trigger zone, the star (a polygon collider) lands between them, a sign
// swings on its hinge and a crate on its rope, and a cart on two motor-driven
// wheel joints, pushed by a constant force, drives along the ground; a geyser
// throws the ball up through a one-way platform, past a wind zone, round and
// round, and a conveyor carries two crates off its end; frames 150 and 300
// (the ball under the platform, the cart farther right) equal the reviewed
// pictures, and the ball's, the zone's and the marker's logged collisions and
// triggers (the geyser, the platform and the wind among them, and the marker, a
// static trigger, meeting the static ground) the reviewed log, on both runs.
TEST_F(PlayerEndToEnd, ThePhysics2DSamplesBodiesFallRollSwingAndDriveAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_PHYSICS2D_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_PHYSICS2D_SAMPLE, m_Folder / "Physics2D" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const struct
    {
        int frame;
        const char* reviewed;
    } frames[] = {{150, "frame.png"}, {300, "frame300.png"}};
    for (int pass = 0; pass < 2; ++pass)
    {
        std::string screenshots;
        for (const auto& f : frames)
            screenshots += " --screenshot " + std::to_string(f.frame) + ":" +
                           Quoted((m_Folder / ("physics2d" + std::to_string(f.frame) + "-" +
                                               std::to_string(pass) + ".png"))
                                      .string());
        PlayerRun run =
            Play(m_Folder / "Physics2D", "--headless --size 256x256 --frames 301" + screenshots);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
            << run.Tail();
        std::string logged;
        for (const std::string& line : run.Starting({"Ball ", "Zone ", "Marker "}))
            logged += line + "\n";
        EXPECT_EQ(logged, ReadText(sample / "log.txt"));
        for (const auto& f : frames)
        {
            SCOPED_TRACE(f.reviewed);
            const fs::path shot = m_Folder / ("physics2d" + std::to_string(f.frame) + "-" +
                                              std::to_string(pass) + ".png");
            size_t differing = 0;
            const std::vector<uint8_t> pixels =
                CompareWithReviewed(shot, sample / f.reviewed, 256, 256, differing);
            ASSERT_FALSE(pixels.empty()) << run.Tail();
            EXPECT_EQ(differing, 0u);
        }
    }
}

// The terrain sample made by the data builder and played headless: the
// hillside's patches and splat materials draw it lit and textured, its near
// tree as a mesh and the one up the hill as a billboard cut out of the
// imposter texture, without a missing-shader error, and frame 30 equals the
// reviewed picture.
TEST_F(PlayerEndToEnd, TheTerrainSampleShowsItsHillsideAndTreesAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_TERRAIN_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_TERRAIN_SAMPLE, m_Folder / "Terrain" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "terrain30.png";
    PlayerRun run =
        Play(m_Folder / "Terrain",
             "--headless --size 320x240 --frames 31 --screenshot 30:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"Unable to find shaders", "Loading manager failed"}).empty())
        << run.Tail();
    size_t differing = 0;
    const std::vector<uint8_t> pixels =
        CompareWithReviewed(shot, sample / "frame30.png", 320, 240, differing);
    ASSERT_FALSE(pixels.empty()) << run.Tail();
    EXPECT_EQ(differing, 0u);
}

// The navigation sample made by the data builder and played headless, once as
// it starts and once on a single processor (so without job workers): the goal
// script sends the ten agents through the crowd, and they go around the wall,
// over the gap by the link and around the door, whose carved hole makes the
// paths through the right tile replan. Frames 1, 300 and 480 equal the
// reviewed pictures, and the two runs give the same pixels.
TEST_F(PlayerEndToEnd, TheNavigationSamplesAgentsGoAroundTheWallOverTheLinkAndAroundTheDoor)
{
    const fs::path sample = fs::path(TAVIX_NAVIGATION_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_NAVIGATION_SAMPLE, m_Folder / "Navigation" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    int processor = 0;
    while (processor < CPU_SETSIZE && !CPU_ISSET(processor, &mask))
        ++processor;
    const std::string prefixes[] = {"", "taskset -c " + std::to_string(processor)};
    const int shotFrames[] = {1, 300, 480};
    constexpr int kShots = 3;
    std::vector<uint8_t> frames[2][kShots];
    for (int pass = 0; pass < 2; ++pass)
    {
        std::string arguments = "--headless --size 320x180 --frames 481";
        fs::path shots[kShots];
        for (int shot = 0; shot < kShots; ++shot)
        {
            const std::string frame = std::to_string(shotFrames[shot]);
            shots[shot] = m_Folder / ("navigation" + frame + "-" + std::to_string(pass) + ".png");
            arguments += " --screenshot " + frame + ":" + Quoted(shots[shot].string());
        }
        PlayerRun run = Play(m_Folder / "Navigation", arguments, prefixes[pass]);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        EXPECT_EQ(run.Starting({"NavigationGoal"}),
                  std::vector<std::string>{"NavigationGoal sent 10 agents"})
            << run.Tail();
        EXPECT_TRUE(run.Starting({"Failed to create agent", "Creating NavMesh failed",
                                  "Loading manager failed", "Loading NavMesh", "NavMeshAgent and",
                                  "Unknown NavMeshObstacle"})
                        .empty())
            << run.Tail();
        for (int shot = 0; shot < kShots; ++shot)
        {
            const std::string reviewed = "frame" + std::to_string(shotFrames[shot]) + ".png";
            size_t differing = 0;
            frames[pass][shot] =
                CompareWithReviewed(shots[shot], sample / reviewed, 320, 180, differing);
            ASSERT_FALSE(frames[pass][shot].empty()) << run.Tail();
            EXPECT_EQ(differing, 0u) << reviewed << " " << prefixes[pass];
        }
    }
    for (int shot = 0; shot < kShots; ++shot)
        EXPECT_TRUE(frames[0][shot] == frames[1][shot]) << shotFrames[shot];
}

// The level sample's inventory holds one of each power-up: on a wider screen
// the input script touches the area item's slot in the tray beside the board,
// then a cell; a second later the square around the cell clears under the
// item's effect and marker. Frame 125 equals the reviewed picture within 2
// in every channel.
TEST_F(PlayerEndToEnd, TheLevelSamplesAreaItemClearsASquareAsReviewed)
{
    const fs::path sample = fs::path(TAVIX_LEVEL_SAMPLE).parent_path();
    PlayerRun built = Build(TAVIX_LEVEL_SAMPLE, m_Folder / "PowerUp" / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path shot = m_Folder / "powerup125.png";
    PlayerRun run = Play(m_Folder / "PowerUp", "--headless --size 320x256 --frames 126 --input " +
                                                   Quoted((sample / "powerup.txt").string()) +
                                                   " --screenshot 125:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_FALSE(run.Starting({"Power-up selected AreaClear"}).empty()) << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "Loading manager failed"}).empty())
        << run.Tail();
    ExpectEqualToReviewed(shot, sample / "powerup.png", 320, 256, run.Tail());
}

// The hello sample's first camera with its image effects off: the colours as
// the data holds them.
const std::vector<std::pair<std::string, std::string>> kHelloEffectsOff = {
    {"m_Enabled: 1\n          m_Script: grayscaleScript",
     "m_Enabled: 0\n          m_Script: grayscaleScript"},
    {"m_Enabled: 1\n          m_Script: vignetteScript",
     "m_Enabled: 0\n          m_Script: vignetteScript"}};

PlayerRun PlayerEndToEnd::PlayHelloWithEffectsOff(const std::string& name, const fs::path& early,
                                                  int frame, const fs::path& shot)
{
    const fs::path bundle = BuildHello(name, kHelloEffectsOff);
    return Play(bundle, "--headless --size 320x480 --frames " + std::to_string(frame + 1) +
                            " --screenshot 2:" + Quoted(early.string()) + " --screenshot " +
                            std::to_string(frame) + ":" + Quoted(shot.string()));
}

// The hello sample's first scene on a 320 x 480 screen, before its panel
// scales in: the quad mesh that the data builder stored at compression level 2
// is drawn below the centre, and right of it a quad of the procedural material
// that shows the checker the data builder baked, in front of the scene's
// six-sided sky, blue at the top and pale at the bottom (the strip, the tile
// at the top and the moving checker left of the patch are tested below). The
// screenshot of frame 2
// equals the reviewed picture within 2 in every channel (colours and positions
// are those the compressed form keeps, a shade off the described ones).
TEST_F(PlayerEndToEnd, TheHelloSamplesCompressedMeshAndBakedCheckerLookAsReviewed)
{
    const fs::path bundle = BuildHello("Patch", kHelloEffectsOff);
    const fs::path shot = m_Folder / "patch.png";
    PlayerRun run = Play(bundle, "--headless --size 320x480 --frames 3 --screenshot 2:" +
                                     Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"Failed to", "Corrupt compressed mesh"}).empty()) << run.Tail();
    size_t differing = 0;
    const std::vector<uint8_t> pixels = CompareWithReviewed(
        shot, fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "frame2.png", 320, 480, differing);
    ASSERT_FALSE(pixels.empty()) << run.Tail();
    EXPECT_EQ(differing, 0u);
    // The quad covers x 112 to 208 and y 336 to 432 from the top: its centre
    // is not the background.
    const size_t centre = (size_t(384) * 320 + 160) * 4;
    const size_t corner = (size_t(20) * 320 + 20) * 4;
    EXPECT_NE(std::vector<uint8_t>(pixels.begin() + centre, pixels.begin() + centre + 3),
              std::vector<uint8_t>(pixels.begin() + corner, pixels.begin() + corner + 3));
    // The checker spans x 218 to 314 in cells of 24 pixels: neighbouring
    // cells are gold (0.95, 0.75, 0.2) and plum (0.45, 0.15, 0.4).
    auto rgb = [&](size_t x, size_t y)
    {
        const size_t at = (y * 320 + x) * 4;
        return std::vector<int>{pixels[at], pixels[at + 1], pixels[at + 2]};
    };
    const std::vector<int> gold = {242, 191, 51}, plum = {115, 38, 102};
    const std::vector<int> first = rgb(230, 348), second = rgb(254, 348);
    EXPECT_TRUE((first == gold && second == plum) || (first == plum && second == gold))
        << first[0] << " " << first[1] << " " << first[2];
    EXPECT_EQ(rgb(230, 348), rgb(254, 372)) << "diagonal cells agree";
    // The sky's front face fills the background: blue above, paler below.
    const std::vector<int> top = rgb(20, 4), bottom = rgb(20, 470);
    EXPECT_GT(top[2], top[0] + 80);
    EXPECT_GT(bottom[0], top[0] + 80);
}

// Left of the patch, the hello sample's moving checker: a procedural
// material that computes its 32 x 32 checker of 4 x 4 teal and cream cells
// when loaded, keeps it in the file cache, and slides it left with the time.
// The first run computes it (frame 1 shows the cells at time 0, frame 10 has
// moved them) and leaves its output in the cache; the second run's first frame
// shows the file's pixels, here replaced by magenta ones that the kit never
// makes, so it computed nothing for that frame; from frame 2 the time moves it
// again, and the cached file is left as it was.
TEST_F(PlayerEndToEnd, TheHelloSamplesMovingCheckerIsComputedThenShownFromTheCache)
{
    const fs::path bundle = BuildHello("Moving", kHelloEffectsOff);
    const fs::path first = m_Folder / "moving1.png", later = m_Folder / "moving10.png";
    PlayerRun run = Play(
        bundle, "--headless --size 320x480 --frames 11 --screenshot 1:" + Quoted(first.string()) +
                    " --screenshot 10:" + Quoted(later.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"Failed to"}).empty()) << run.Tail();
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> start = ReadPngPixels(first, width, height);
    ASSERT_EQ(start.size(), size_t(320 * 480 * 4)) << run.Tail();
    const std::vector<uint8_t> moved = ReadPngPixels(later, width, height);
    ASSERT_EQ(moved.size(), start.size());
    auto rgb = [](const std::vector<uint8_t>& image, size_t x, size_t y)
    {
        const size_t at = (y * 320 + x) * 4;
        return std::vector<int>{image[at], image[at + 1], image[at + 2]};
    };
    // The quad spans x 6 to 102 and y 336 to 432, in cells of 24 pixels.
    const std::vector<int> teal = {26, 140, 153}, cream = {242, 230, 191};
    const std::vector<int> cell = rgb(start, 18, 348);
    EXPECT_TRUE(cell == teal || cell == cream) << cell[0] << " " << cell[1] << " " << cell[2];
    EXPECT_EQ(rgb(start, 42, 348), cell == teal ? cream : teal);
    EXPECT_EQ(rgb(start, 42, 372), cell) << "diagonal cells agree";
    EXPECT_EQ(rgb(start, 90, 420), cell);
    size_t changed = 0;
    for (size_t y = 336; y < 432; ++y)
        for (size_t x = 6; x < 102; ++x)
            changed += rgb(start, x, y) != rgb(moved, x, y);
    EXPECT_GT(changed, 2000u) << "the cells moved";

    // The output's file: the 16-byte record, the size and 32 x 32 RGBA pixels.
    const fs::path file = m_Folder / "Library" / "TavixCache" / "Shared" /
                          "1091111181051101036710410199107101114484849" / "10.cache";
    std::string cached = ReadText(file);
    ASSERT_EQ(cached.size(), size_t(20 + 32 * 32 * 4));
    uint32_t size = 0;
    std::memcpy(&size, cached.data() + 16, 4);
    EXPECT_EQ(size, 32u * 32u * 4u);
    for (size_t at = 20; at < cached.size(); at += 4)
        cached.replace(at, 4, std::string("\xFF\x00\xFF\xFF", 4));
    WriteText(file, cached);

    const fs::path again = m_Folder / "again1.png", next = m_Folder / "again2.png";
    PlayerRun second = Play(
        bundle, "--headless --size 320x480 --frames 3 --screenshot 1:" + Quoted(again.string()) +
                    " --screenshot 2:" + Quoted(next.string()));
    ASSERT_EQ(second.exitCode, 0) << second.Tail();
    const std::vector<uint8_t> fromCache = ReadPngPixels(again, width, height);
    ASSERT_EQ(fromCache.size(), start.size()) << second.Tail();
    const std::vector<int> magenta = {255, 0, 255};
    for (const auto& [x, y] : {std::pair<size_t, size_t>{18, 348}, {42, 348}, {90, 420}})
        EXPECT_EQ(rgb(fromCache, x, y), magenta) << x << ", " << y;
    const std::vector<uint8_t> computed = ReadPngPixels(next, width, height);
    ASSERT_EQ(computed.size(), start.size());
    const std::vector<int> after = rgb(computed, 42, 372);
    EXPECT_TRUE(after == teal || after == cream) << "computed again for the time of frame 2";
    EXPECT_EQ(ReadText(file), cached) << "the cached state is not written again";
}

// The hello sample's humanoid stick figure above the panel: 24 boxes, one on
// each bone of a human avatar, playing a two-second muscle clip (arms, legs,
// spine, neck and head swing). Frame 20 equals its reviewed picture within 2
// in every channel, and the figure's rows differ from frame 2's: it moves.
TEST_F(PlayerEndToEnd, TheHelloSamplesStickFigurePlaysItsMuscleClip)
{
    const fs::path early = m_Folder / "figure2.png", shot = m_Folder / "figure20.png";
    PlayerRun run = PlayHelloWithEffectsOff("Figure", early, 20, shot);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"Failed to", "Avatar "}).empty()) << run.Tail();
    const fs::path sample = fs::path(TAVIX_HELLO_SAMPLE).parent_path();
    ExpectEqualToReviewed(shot, sample / "figure20.png", 320, 480, run.Tail());
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> before = ReadPngPixels(early, width, height);
    const std::vector<uint8_t> after = ReadPngPixels(shot, width, height);
    ASSERT_EQ(before.size(), size_t(320 * 480 * 4));
    ASSERT_EQ(after.size(), before.size());
    // The figure stands in rows 40 to 170, above the panel.
    size_t moved = 0;
    for (size_t at = size_t(40) * 320 * 4; at < size_t(170) * 320 * 4; ++at)
        moved += std::abs(int(before[at]) - int(after[at])) > 16;
    EXPECT_GT(moved, 200u);
}

// The hello sample's first scene, its image effects off: left of the stick
// figure a strip of two bones that its animator bends up at the middle and
// back once a second (skinned each frame), and at the top right a tile whose
// animator's clip swaps its sprite every quarter second through an
// object-reference curve. At frame 2 (1/15 s) the strip lies almost straight
// and the tile is yellow; at frame 10 (1/3 s) the strip's tip is bent up by 40
// degrees and the tile is the atlas's red one. Frame 10 equals the reviewed
// picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheHelloSamplesStripBendsAndItsTileSwapsItsSpriteAsReviewed)
{
    const fs::path early = m_Folder / "strip2.png", shot = m_Folder / "strip10.png";
    PlayerRun run = PlayHelloWithEffectsOff("Strip", early, 10, shot);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    size_t differing = 0;
    const std::vector<uint8_t> pixels = CompareWithReviewed(
        shot, fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "frame10.png", 320, 480, differing);
    ASSERT_FALSE(pixels.empty()) << run.Tail();
    EXPECT_EQ(differing, 0u);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> before = ReadPngPixels(early, width, height);
    ASSERT_EQ(before.size(), pixels.size());
    auto rgb = [](const std::vector<uint8_t>& image, size_t x, size_t y)
    {
        const size_t at = (y * 320 + x) * 4;
        return std::vector<int>{image[at], image[at + 1], image[at + 2]};
    };
    // The tile's centre: yellow, then red.
    const std::vector<int> yellow = rgb(before, 265, 58), red = rgb(pixels, 265, 58);
    EXPECT_GT(yellow[1], yellow[2] + 100);
    EXPECT_GT(red[0], red[1] + 100);
    EXPECT_LT(red[1], 100);
    // The strip's sky-blue tip: where the straight strip ends at frame 2, and
    // above it, bent, at frame 10; its root stays orange.
    auto isTip = [](const std::vector<int>& c) { return c[2] > 230 && c[0] < 40; };
    EXPECT_TRUE(isTip(rgb(before, 103, 144)));
    EXPECT_FALSE(isTip(rgb(before, 94, 114)));
    EXPECT_TRUE(isTip(rgb(pixels, 94, 114)));
    EXPECT_FALSE(isTip(rgb(pixels, 103, 144)));
    EXPECT_EQ(rgb(before, 16, 144), rgb(pixels, 16, 144));
    EXPECT_GT(rgb(pixels, 16, 144)[0], 230);
}

// The same frame saved at twice the screen's size: from a 160 x 240 screen a
// screenshot of factor 2 renders the frame again in four tiles with jittered
// projections into a 320 x 480 picture, equal to its reviewed one within 2.
// It equals the frame rendered once at 320 x 480 within 2 too, except along
// the edges of the three quads, the stick figure, the strip and the tile, where
// each tile's multisampling covers a pixel of the smaller screen (two of the
// large picture).
TEST_F(PlayerEndToEnd, TheHelloSamplesFrameAtFactorTwoIsTheSceneAtTwiceTheSize)
{
    const fs::path bundle = BuildHello("PatchTwice", kHelloEffectsOff);
    const fs::path shot = m_Folder / "patch-factor2.png";
    PlayerRun run = Play(bundle, "--headless --size 160x240 --frames 3 --screenshot 2:" +
                                     Quoted(shot.string() + ":2"));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    const fs::path sample = fs::path(TAVIX_HELLO_SAMPLE).parent_path();
    size_t differing = 0;
    const std::vector<uint8_t> pixels =
        CompareWithReviewed(shot, sample / "frame2-factor2.png", 320, 480, differing);
    ASSERT_FALSE(pixels.empty()) << run.Tail();
    EXPECT_EQ(differing, 0u);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> native = ReadPngPixels(sample / "frame2.png", width, height);
    ASSERT_EQ(native.size(), pixels.size());
    size_t apart = 0, edges = 0;
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 320; ++x)
        {
            const size_t at = (size_t(y) * 320 + x) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs |= std::abs(int(pixels[at + c]) - int(native[at + c])) > 2;
            const bool nearQuads = x >= 2 && x <= 317 && y >= 332 && y <= 435;
            const bool nearFigure = x >= 100 && x <= 220 && y >= 35 && y <= 185;
            const bool nearStrip = x >= 4 && x <= 108 && y >= 90 && y <= 162;
            const bool nearTile = x >= 230 && x <= 300 && y >= 22 && y <= 93;
            (nearQuads || nearFigure || nearStrip || nearTile ? edges : apart) += differs;
        }
    EXPECT_EQ(apart, 0u);
    EXPECT_LT(edges, 3000u);  // the outlines, a few pixels wide
}

// The hello sample's first scene through its camera's image effects, frame
// 30 on a 320 x 480 screen: the grayscale effect's identity ramp turns the
// picture grey, then the vignette darkens it towards the corners (its
// chromatic aberration fringes them). The screenshot equals the reviewed
// picture within 2 in every channel.
TEST_F(PlayerEndToEnd, TheHelloSamplesCameraEffectsShowTheSceneGreyWithDarkCorners)
{
    const fs::path bundle = BuildHello("Effects");
    const fs::path shot = m_Folder / "effects30.png";
    PlayerRun run = Play(bundle, "--headless --size 320x480 --frames 31 --screenshot 30:" +
                                     Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"The image effect", "The shader", "Missing shader"}).empty())
        << run.Tail();
    size_t differing = 0;
    const std::vector<uint8_t> pixels = CompareWithReviewed(
        shot, fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "effects30.png", 320, 480, differing);
    ASSERT_FALSE(pixels.empty()) << run.Tail();
    EXPECT_EQ(differing, 0u);
    auto rgb = [&](size_t x, size_t y)
    {
        const size_t at = (y * 320 + x) * 4;
        return std::vector<int>{pixels[at], pixels[at + 1], pixels[at + 2]};
    };
    // The gold and plum checker cells are grey, the gold one lighter.
    const std::vector<int> gold = rgb(254, 348), plum = rgb(230, 348);
    EXPECT_EQ(gold[0], gold[1]);
    EXPECT_EQ(gold[1], gold[2]);
    EXPECT_GT(gold[0], plum[0] + 50);
    // The background is darker in a corner than in the middle.
    EXPECT_LT(rgb(4, 4)[0] + 10, rgb(160, 240)[0]);
}

// The hello sample's second scene on a 320 x 480 screen, frame 75: the text
// mesh "Hello" with its white outline and shadow (nine outline copies placed
// two pixels around it on screen), the tile flying down the left side
// along its curve with its fading trail behind it, the line along the
// bottom from yellow to cyan, three billboards of the tile at the top right, the
// fading squares of the legacy particle puff at the right edge (its generators
// re-seed at the scene's load, so the frame is the same every run), a warm
// glowing halo left of the tile, partly under the orange panel, the pale
// blue halo of a point light at the panel's lower right, and below it a
// quad that a script built, lit by the sun and, in an additive pass, by that
// point light, brighter towards the light; the camera's bloom makes the
// bright tiles, halos and quad glow (the canvas on top is not bloomed). Over a
// strip at the top a camera that draws no objects has its script draw, after
// it renders, a white frame of four lines and a blue quad inside it through
// its material's two passes. The screenshot
// equals the reviewed picture exactly, except within 2 on pixels that differ from a neighbour there
// (the edges of glyphs and sprites, where rasterisation may round either way).
TEST_F(PlayerEndToEnd, TheHelloSamplesOutlinedLabelAndFlyingTileEqualTheReviewedPicture)
{
    fs::path bundle = BuildHello("Outline");
    const fs::path shot = m_Folder / "frame75.png";
    PlayerRun run = Play(bundle, "--headless --size 320x480 --frames 80 --screenshot 75:" +
                                     Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    uint32_t width = 0, height = 0, reviewedWidth = 0, reviewedHeight = 0;
    const std::vector<uint8_t> pixels = ReadPngPixels(shot, width, height);
    const std::vector<uint8_t> reviewed = ReadPngPixels(
        fs::path(TAVIX_HELLO_SAMPLE).parent_path() / "frame75.png", reviewedWidth, reviewedHeight);
    ASSERT_EQ(width, 320u) << run.Tail();
    ASSERT_EQ(height, 480u);
    ASSERT_EQ(reviewed.size(), pixels.size()) << "the hello sample's frame75.png cannot be read";
    auto at = [&](uint32_t x, uint32_t y, int c)
    { return reviewed[(size_t(y) * width + x) * 4 + c]; };
    auto edge = [&](uint32_t x, uint32_t y)
    {
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps)
        {
            const int nx = int(x) + step[0], ny = int(y) + step[1];
            if (nx < 0 || ny < 0 || nx >= int(width) || ny >= int(height))
                continue;
            for (int c = 0; c < 4; ++c)
                if (at(uint32_t(nx), uint32_t(ny), c) != at(x, y, c))
                    return true;
        }
        return false;
    };
    int differing = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const int difference =
                    std::abs(int(pixels[(size_t(y) * width + x) * 4 + c]) - int(at(x, y, c)));
                if (difference > (edge(x, y) ? 2 : 0))
                {
                    if (differing++ < 10)
                        ADD_FAILURE() << "pixel " << x << ", " << y;
                    break;
                }
            }
    EXPECT_EQ(differing, 0);
    // What the picture shows: white outline pixels around the yellow label
    // (nothing else there is white).
    auto count = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, std::array<int, 3> rgb)
    {
        int found = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
            {
                const size_t i = (size_t(y) * width + x) * 4;
                found += pixels[i] == rgb[0] && pixels[i + 1] == rgb[1] && pixels[i + 2] == rgb[2];
            }
        return found;
    };
    EXPECT_GE(count(105, 215, 60, 100, {255, 255, 255}), 40);
    // The tile's yellow (240, 200, 60), brightened by the bloom, and its glow
    // over the background (26, 26, 51) right of it, fading outwards.
    int yellow = 0;
    for (uint32_t y = 280; y < 330; ++y)
        for (uint32_t x = 0; x < 45; ++x)
        {
            const size_t i = (size_t(y) * width + x) * 4;
            yellow += pixels[i] >= 240 && pixels[i + 1] >= 200 && pixels[i + 2] <= 80;
        }
    EXPECT_GE(yellow, 1000);
    auto red = [&](uint32_t x, uint32_t y) { return int(pixels[(size_t(y) * width + x) * 4]); };
    EXPECT_GT(red(40, 305), 26 + 8);
    EXPECT_GT(red(40, 305), red(54, 305));
    // The point light's pass adds to the lit quad's upper part, nearer the
    // light, and less to its bottom edge.
    EXPECT_TRUE(run.Has("LitQuad built 4 vertices")) << run.Tail();
    auto blue = [&](uint32_t x, uint32_t y)
    { return int(pixels[(size_t(y) * width + x) * 4 + 2]); };
    EXPECT_GT(blue(246, 395), blue(246, 420) + 10);
    EXPECT_GT(blue(246, 420), 100);
    // The script's frame over x 102 to 217 and y 11 to 46 from the top: its
    // sides white from top to bottom (its top and bottom lie on pixel
    // edges, shared by two rows); the quad of pass 1 (0.3, 0.7, 1) inside.
    EXPECT_TRUE(run.Has("ViewFrame drawn at frame 34")) << run.Tail();
    EXPECT_EQ(count(102, 103, 12, 46, {255, 255, 255}), 34);
    EXPECT_EQ(count(217, 218, 12, 46, {255, 255, 255}), 34);
    EXPECT_EQ(count(148, 172, 20, 38, {77, 179, 255}), 24 * 18);
    EXPECT_GT(red(160, 11) + red(160, 12), 255);
    EXPECT_EQ(red(130, 30), 26);  // the background between frame and quad
}

// The hello sample's second scene on a 320 x 480 screen: in the top left
// 80 x 120 pixels a camera whose orthographic size grows by a quarter each
// frame watches a LOD group of three tiles. Up close it draws the tile tinted
// red (frame 37), then green (frame 41), then untinted gold (frame 43), each
// corner equal to its reviewed picture within 2; past the last
// level only the camera's dark clear colour is left (frame 48), and once the
// camera has turned itself off the corner shows the scene beneath (frame 60).
TEST_F(PlayerEndToEnd, TheHelloSamplesLODGroupChangesItsTileAsTheViewGrows)
{
    const fs::path bundle = BuildHello("LOD");
    std::string screenshots;
    for (int frame : {37, 41, 43, 48, 60})
        screenshots += " --screenshot " + std::to_string(frame) + ":" +
                       Quoted((m_Folder / ("lod" + std::to_string(frame) + ".png")).string());
    PlayerRun run = Play(bundle, "--headless --size 320x480 --frames 61" + screenshots);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Has("GrowingView done at frame 50")) << run.Tail();
    constexpr uint32_t kWidth = 80, kHeight = 120;
    // The corner of a screenshot, rows from the top, RGBA.
    auto corner = [&](int frame)
    {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> pixels =
            ReadPngPixels(m_Folder / ("lod" + std::to_string(frame) + ".png"), width, height);
        std::vector<uint8_t> part;
        if (width != 320 || height != 480)
            return part;
        for (uint32_t y = 0; y < kHeight; ++y)
            part.insert(part.end(), pixels.begin() + (size_t(y) * width) * 4,
                        pixels.begin() + (size_t(y) * width + kWidth) * 4);
        return part;
    };
    for (int frame : {37, 41, 43})
    {
        const std::string name = "lod" + std::to_string(frame) + ".png";
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> reviewed =
            ReadPngPixels(fs::path(TAVIX_HELLO_SAMPLE).parent_path() / name, width, height);
        const std::vector<uint8_t> shot = corner(frame);
        ASSERT_EQ(width, kWidth) << name;
        ASSERT_EQ(shot.size(), reviewed.size()) << name << run.Tail();
        size_t differing = 0;
        for (size_t at = 0; at < shot.size(); ++at)
            differing += std::abs(int(shot[at]) - int(reviewed[at])) > 2 ? 1 : 0;
        EXPECT_EQ(differing, 0u) << name;
    }
    // The middle of the corner: the tile's tint, then the clear colour, then
    // the scene's background.
    auto middle = [&](int frame)
    {
        const std::vector<uint8_t> part = corner(frame);
        const size_t at = (size_t(60) * kWidth + 40) * 4;
        return part.size() > at ? std::array<int, 3>{part[at], part[at + 1], part[at + 2]}
                                : std::array<int, 3>{-1, -1, -1};
    };
    const std::array<int, 3> red = middle(37), green = middle(41), gold = middle(43);
    EXPECT_GT(red[0], red[1] + 100);
    EXPECT_GT(green[1], green[0] + 100);
    EXPECT_GT(gold[1], gold[2] + 100);
    EXPECT_GT(gold[0], gold[1]);
    EXPECT_EQ(middle(48), (std::array<int, 3>{13, 13, 13}));
    EXPECT_EQ(middle(60), (std::array<int, 3>{26, 26, 51}));
}

// A social or store state file the kit cannot take stops the player before
// anything starts, with status 2 and the reason.
TEST_F(PlayerEndToEnd, ADamagedKitStateFileStopsThePlayerWithTheReason)
{
    struct Case
    {
        const char* option;
        const char* damaged;
        const char* reason;
        const char* good;
    } cases[] = {
        {"--social", R"({"player": {"id": "10"}, "friends": {"id": "20"}})",
         ": friends has the wrong kind", R"({"player": {"id": "10"}})"},
        {"--store", R"({"products": [], "purchase": true})", ": purchase has the wrong kind",
         R"({"products": [{"id": "com.tavix.coins"}]})"},
    };
    fs::path bundle = BuildHello("KitStates");
    for (const Case& c : cases)
    {
        const fs::path state = m_Folder / (std::string(c.option + 2) + ".json");
        WriteText(state, c.damaged);
        const std::string arguments =
            "--headless --frames 1 " + std::string(c.option) + " " + Quoted(state.string());
        PlayerRun run = Play(bundle, arguments);
        EXPECT_EQ(run.exitCode, 2) << run.Tail();
        EXPECT_TRUE(run.Has("Tavix: " + std::string(c.option) + ": " + state.string() + c.reason))
            << run.Tail();
        WriteText(state, c.good);
        run = Play(bundle, arguments);
        EXPECT_EQ(run.exitCode, 0) << run.Tail();
    }
}

// Mistakes on the command line end the run with an error: a screenshot of a
// frame the run never reaches is refused at start (status 2, naming the
// option); a screenshot or audio capture that cannot be written names its path
// and the system's reason, and the run ends with status 1 after its clean-up.
TEST_F(PlayerEndToEnd, CommandLineMistakesEndTheRunWithAnError)
{
    const fs::path bundle = BuildHello("Mistakes");
    const fs::path missing = m_Folder / "missing";
    const std::string shot = (m_Folder / "shot.png").string();
    const std::string mix = (m_Folder / "mix.wav").string();
    const std::string lostShot = (missing / "shot.png").string();
    const std::string lostMix = (missing / "mix.wav").string();
    struct Case
    {
        std::string options;
        int exitCode;
        std::vector<std::string> lines;  // each among the run's lines
    } cases[] = {
        {"--frames 10 --screenshot 50:" + Quoted(shot),
         2,
         {"Tavix: --screenshot: frame 50 is past the last frame of --frames 10"}},
        {"--frames 3 --screenshot 2:" + Quoted(lostShot),
         1,
         {"Failed to store screen shot",
          "The screen shot could not be written to " + lostShot + " (No such file or directory)"}},
        {"--frames 3 --audio-capture " + Quoted(lostMix),
         1,
         {"The audio capture could not be written to " + lostMix + " (No such file or directory)"}},
        {"--frames 3 --screenshot 2:" + Quoted(shot) + " --audio-capture " + Quoted(mix), 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        fs::remove(shot);
        PlayerRun run = Play(bundle, "--headless --size 64x96 " + c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.Tail();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(run.Has(line)) << line << "\n" << run.Tail();
        EXPECT_EQ(fs::exists(shot), c.exitCode == 0);
        if (c.exitCode == 0)
        {
            EXPECT_TRUE(run.Starting({"Failed to", "The screen shot", "The audio capture",
                                      "Tavix: running headless"})
                            .empty())
                << run.Tail();
        }
    }
    EXPECT_TRUE(fs::exists(mix));
    EXPECT_FALSE(fs::exists(missing));
}

// A screenshot of the last frame is still being written while the player
// shuts down; a large one takes longer than the shutdown, so the engine must
// wait for it before its memory manager stops.
TEST_F(PlayerEndToEnd, AScreenshotOfTheLastFrameIsWrittenWholeBeforeTheEngineStops)
{
    const fs::path bundle = BuildHello("LastShot");
    const fs::path shot = m_Folder / "last.png";
    PlayerRun run = Play(bundle, "--headless --size 2048x3072 --frames 3 --screenshot 3:" +
                                     Quoted(shot.string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"Failed to", "Trying to"}).empty()) << run.Tail();
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(ReadPngPixels(shot, width, height).empty());
    EXPECT_EQ(width, 2048u);
    EXPECT_EQ(height, 3072u);
}

// Each frame given with --screenshot is saved, not only the last one given.
TEST_F(PlayerEndToEnd, EveryScreenshotGivenIsSaved)
{
    const fs::path bundle = BuildHello("TwoShots");
    const fs::path first = m_Folder / "first.png", second = m_Folder / "second.png";
    PlayerRun run =
        Play(bundle, "--headless --size 64x96 --frames 3 --screenshot 1:" + Quoted(first.string()) +
                         " --screenshot 3:" + Quoted(second.string()));
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    for (const fs::path& shot : {first, second})
    {
        uint32_t width = 0, height = 0;
        EXPECT_FALSE(ReadPngPixels(shot, width, height).empty()) << shot;
        EXPECT_EQ(width, 64u) << shot;
    }
}

// The sample's script gives the tile in column 3, row 5 (from the lower left)
// another sprite in the player's third frame: that frame differs from the
// reviewed picture in exactly the tile's 28 x 28 pixels.
TEST_F(PlayerEndToEnd, TheBoardSamplesScriptChangesOneTileInTheNextFrame)
{
    const fs::path shot = m_Folder / "frame3.png";
    PlayerRun run = PlayBoard(4, 3, shot);
    EXPECT_EQ(run.Starting({"Tile swapped"}), std::vector<std::string>{"Tile swapped at frame 4"})
        << run.Tail();
    const BoardFrame frame = CompareWithReviewedBoard(shot);
    ASSERT_TRUE(frame.read) << run.Tail();
    // Rows from the top: row 5 from the bottom is 64 to 95; the sprite's
    // square lies 2 pixels inside its cell.
    for (const auto& [x, y] : frame.differing)
    {
        EXPECT_TRUE(x >= 3 * 32 + 2 && x < 3 * 32 + 30) << x << ", " << y;
        EXPECT_TRUE(y >= 2 * 32 + 2 && y < 2 * 32 + 30) << x << ", " << y;
    }
    EXPECT_EQ(frame.differing.size(), size_t(28 * 28));
}

// The hello sample's second scene on a 320 x 480 screen: its overlay canvas
// shows the 200 x 200 orange quad its script sets through the canvas renderer
// at the screen's centre, a raw image in its lower left corner and a radially
// filled image in its lower right corner. A screenshot of the frame drawn
// headless and one of the window on X11 in a virtual display server hold the
// same pixels there and on the quad's sides, which show the background.
TEST_F(PlayerEndToEnd, TheCanvasQuadLooksTheSameHeadlessAndInAWindowOnX11)
{
    if (TAVIX_HAVE_XVFB == 0)
        GTEST_SKIP() << "no virtual display server";
    fs::path bundle = BuildHello("CanvasQuad");
    const PlayerHost hosts[] = {
        {"headless", "--headless", ""},
        {"window on X11", "--window --clock virtual", "env SDL_VIDEODRIVER=x11 " TAVIX_WITH_XVFB},
    };
    std::vector<std::vector<uint8_t>> shots;
    for (const PlayerHost& host : hosts)
    {
        SCOPED_TRACE(host.name);
        const fs::path shot = m_Folder / (std::string(host.name) + ".png");
        PlayerRun run =
            Play(bundle,
                 std::string(host.options) +
                     " --size 320x480 --frames 60 --screenshot 55:" + Quoted(shot.string()),
                 host.environment);
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        ASSERT_TRUE(run.Has("CanvasQuad drawn at depth 0")) << run.Tail();
        uint32_t width = 0, height = 0;
        shots.push_back(ReadPngPixels(shot, width, height));
        ASSERT_EQ(width, 320u) << run.Tail();
        ASSERT_EQ(height, 480u);
    }
    // Rows from the top; the quad covers [60, 260) x [140, 340).
    auto pixel = [](const std::vector<uint8_t>& pixels, int x, int y)
    {
        const size_t at = (size_t(y) * 320 + size_t(x)) * 4;
        return std::vector<int>(pixels.begin() + at, pixels.begin() + at + 4);
    };
    const std::vector<int> orange = {255, 128, 0, 255};
    int failures = 0;
    for (int y = 139; y < 340; ++y)
        for (int x = 59; x <= 260; ++x)
        {
            const bool inside = x >= 60 && x < 260 && y >= 140;
            const std::vector<int> headless = pixel(shots[0], x, y);
            if ((headless != pixel(shots[1], x, y) || (headless == orange) != inside) &&
                failures++ < 10)
                ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    // The raw image of the atlas's tile covers [16, 80) x [400, 464).
    for (int y = 400; y < 464; ++y)
        for (int x = 16; x < 80; ++x)
            if (pixel(shots[0], x, y) != pixel(shots[1], x, y) && failures++ < 10)
                ADD_FAILURE() << "raw image pixel " << x << ", " << y;
    EXPECT_NE(pixel(shots[0], 48, 432), pixel(shots[0], 8, 472)) << "no raw image";
    // The dial covers [240, 304) x [400, 464), filled clockwise from the top to
    // 0.7: its right half is the tile's, its upper left corner is not filled.
    for (int y = 400; y < 464; ++y)
        for (int x = 272; x < 304; ++x)
            if (pixel(shots[0], x, y) != pixel(shots[1], x, y) && failures++ < 10)
                ADD_FAILURE() << "dial pixel " << x << ", " << y;
    EXPECT_EQ(pixel(shots[0], 290, 450), pixel(shots[0], 48, 432)) << "no dial";
    EXPECT_NE(pixel(shots[0], 244, 404), pixel(shots[0], 290, 450)) << "the dial is not cut";
    EXPECT_EQ(failures, 0);
}

// Pixels of a screenshot that differ from the reviewed picture by more than 24
// in a channel (text edges may move by a shade between drivers); SIZE_MAX when
// either is missing or not 320 x 480.
namespace
{
size_t PixelsDifferingFromReviewed(const fs::path& shot, const fs::path& reviewedPicture)
{
    std::vector<uint8_t> pixels, reviewed;
    if (!ReadShotAndReviewed(shot, reviewedPicture, 320, 480, pixels, reviewed))
        return SIZE_MAX;
    size_t differing = 0;
    for (size_t at = 0; at < pixels.size(); at += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(pixels[at + c]) - int(reviewed[at + c])) > 24)
            {
                ++differing;
                break;
            }
    return differing;
}
}  // namespace

// The GUI sample's OnGUI panel in its skin, driven by touches: two taps on its
// layout button and one on its window's toggle reach the script once each, a
// finger on the slider's thumb drags it to the middle in two steps, a tap on
// the text field opens the keyboard, whose typed text the field takes until
// Done ends the editing (the text typed after it goes nowhere), and the wheel
// scrolls the view by three rows. The first frame and the frame after them
// look as the reviewed pictures do: the controls at rest, then the count, the
// toggle on, the thumb in the middle, the typed text and the scrolled rows.
TEST_F(PlayerEndToEnd, TouchesOnTheGUISamplesControlsReachItsScript)
{
    const fs::path yaml = m_Folder / "gui.yaml";
    WriteText(yaml, SampleDescription(TAVIX_GUI_SAMPLE));
    const fs::path bundle = m_Folder / "GUI";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path input = m_Folder / "gui.txt";
    WriteText(input, "10 down 1 100 60\n12 up 1\n"   // button
                     "20 down 2 100 60\n22 up 2\n"   // button
                     "30 down 3 100 240\n32 up 3\n"  // toggle
                     "40 down 4 315 20\n42 up 4\n"   // beside them all
                     "50 down 5 20 300\n52 move 5 90 300\n54 move 5 160 300\n56 up 5\n"  // slider
                     "60 down 6 100 325\n62 up 6\n64 text Bob\n65 keyboard-done\n"
                     "66 text Zed\n"             // text field
                     "67 wheel 150 400 0 3\n");  // scroll view
    const fs::path start = m_Folder / "start.png";
    const fs::path shot = m_Folder / "gui.png";
    PlayerRun run =
        Play(bundle, "--headless --size 320x480 --frames 70 --input " + Quoted(input.string()) +
                         " --screenshot 2:" + Quoted(start.string()) +
                         " --screenshot 69:" + Quoted(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(
        run.Starting({"GUI "}),
        (std::vector<std::string>{"GUI button clicks 1", "GUI button clicks 2", "GUI toggle on",
                                  "GUI slider 0.25", "GUI slider 0.50", "GUI text Bob"}))
        << run.Tail();
    const fs::path reviewed = fs::path(TAVIX_GUI_SAMPLE).parent_path();
    EXPECT_LE(PixelsDifferingFromReviewed(start, reviewed / "start.png"), 100u);
    EXPECT_LE(PixelsDifferingFromReviewed(shot, reviewed / "frame.png"), 100u);
}

// The player reads a scene's file whole in path-ID order, and a script
// component binds its script as it is read: one that comes before its script
// in such a file stays unbound for good. The data builder refuses the GUI
// sample with its panel's script moved after the panel in mainData, naming
// the place, and writes nothing; with path IDs that put the script first,
// whatever the order of the description, it builds and the panel draws as
// reviewed. The built-in skin's script, which comes after the skin in the
// resource file that the player reads an object at a time, is no fault.
TEST_F(PlayerEndToEnd, TheDataBuilderRefusesAComponentThatItsFileReadsBeforeItsScript)
{
    const std::string script = "      - class: MonoScript\n"
                               "        id: panelScript\n";
    const std::string scriptFields = "        fields:\n"
                                     "          m_Name: GUIPanel\n"
                                     "          m_ClassName: GUIPanel\n"
                                     "          m_Namespace: Game.Samples\n"
                                     "          m_AssemblyName: Game.Samples.dll\n";
    const std::string component = "      - class: MonoBehaviour\n"
                                  "        id: panelBehaviour\n";
    const std::string end = "  - path: library/tavix default resources\n";
    // The panel's script moved to the end of mainData, with path IDs or none.
    const auto moved = [&](const std::string& scriptID, const std::string& componentID)
    {
        std::string text = SampleDescription(TAVIX_GUI_SAMPLE);
        size_t at = text.find(script + scriptFields);
        EXPECT_NE(at, std::string::npos);
        text.erase(at, script.size() + scriptFields.size());
        at = text.find(component);
        EXPECT_NE(at, std::string::npos);
        text.insert(at + component.size(), componentID);
        at = text.find(end);
        EXPECT_NE(at, std::string::npos);
        text.insert(at, script + scriptID + scriptFields);
        return text;
    };
    const fs::path yaml = m_Folder / "gui.yaml";
    WriteText(yaml, moved("", ""));
    PlayerRun refused = Build(yaml, m_Folder / "Refused" / "Data");
    EXPECT_EQ(refused.exitCode, 1) << refused.Tail();
    EXPECT_EQ(refused.Starting({"DataBuilder:"}),
              (std::vector<std::string>{
                  "DataBuilder: the script component of game object Panel comes before its "
                  "script panelScript in mainData, which the player reads in order: it would "
                  "stay unbound; place the script first, at gui.yaml:84"}))
        << refused.Tail();
    EXPECT_FALSE(fs::exists(m_Folder / "Refused"));

    WriteText(yaml, moved("        pathID: 400\n", "        pathID: 500\n"));
    const fs::path bundle = m_Folder / "GUI";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    const fs::path start = m_Folder / "start.png";
    PlayerRun run = Play(bundle, "--headless --size 320x480 --frames 4 --screenshot 2:" +
                                     Quoted(start.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Starting({"The referenced script on this Behaviour is missing"}).empty())
        << run.Tail();
    EXPECT_LE(
        PixelsDifferingFromReviewed(start, fs::path(TAVIX_GUI_SAMPLE).parent_path() / "start.png"),
        100u);
}

// The scene transition manager of the scene change sample, one step each
// 0.3 s: a request for the shown scene does nothing; a change asked for
// during another one loads only the later target, announced once (one tick
// loop carries the change); LevelLoaded comes one tick before
// TransitionFinished; a forced request reloads the shown scene. Of the three
// effects only the first is in the data: the missing one is reported and the
// change goes on without it.
TEST_F(PlayerEndToEnd, TheSceneTransitionManagerAnnouncesEachChangeOnceATickApart)
{
    PlayerRun run = PlayScenesSample(330);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"SceneTransitionManager: "}),
              (std::vector<std::string>{
                  "SceneTransitionManager: no transition effect at Transitions/Wipe"}));
    // "Transition F what N at T".
    std::vector<std::string> said;
    std::vector<double> times;
    for (const std::string& line : run.Starting({"Transition "}))
    {
        std::istringstream in(line);
        std::string word, what, at;
        int frame = 0, scene = 0;
        double time = 0.0;
        in >> word >> frame >> what >> scene >> at >> time;
        said.push_back(what + " " + std::to_string(scene));
        times.push_back(time);
    }
    ASSERT_EQ(said, (std::vector<std::string>{"loaded 1", "finished 1", "loaded 1", "finished 1"}))
        << run.Tail();
    for (size_t i = 0; i < 4; i += 2)
    {
        EXPECT_GE(times[i + 1] - times[i], 0.29) << i;
        EXPECT_LT(times[i + 1] - times[i], 0.45) << i;
    }
}

// The start-up sample on the preferences of a player who launched before and
// was connected to the social network: the boot sets the managers up one a
// frame, then waits for the social layer. A layer that never loads the
// friends keeps it waiting 20 passes a second apart (about 19 s) before the
// main scene is entered; one whose login fails at once ends the wait in a
// pass. Each launch is counted and reported, and a restart on the same
// preferences continues the count.
TEST_F(PlayerEndToEnd, TheStartupEntersTheMainSceneAfterItsWaitAndCountsEachLaunch)
{
    const fs::path yaml = m_Folder / "startup.yaml";
    WriteText(yaml, SampleDescription(TAVIX_STARTUP_SAMPLE));
    const fs::path bundle = m_Folder / "Startup";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "i\tFirstLaunch\t1\ni\tSocialConnected\t1\n");
    const std::string player =
        R"("appId": "4242", "token": "t", "player": {"id": "10", "name": "Ann"})";
    WriteText(m_Folder / "silent.json",
              "{" + player +
                  R"(, "login": "ok", "delays": {"GET me": 100000, "GET me/friends": 100000}})");
    WriteText(m_Folder / "refusing.json", "{" + player + R"(, "login": "no network"})");
    struct Case
    {
        const char* social;
        int frames;
        double earliest, latest;  // the entry's game time: boot, passes, the change's ticks
        const char* count;
    };
    for (const Case& c :
         {Case{"silent.json", 1400, 21.0, 22.0, "2"}, Case{"refusing.json", 300, 2.0, 4.0, "3"}})
    {
        SCOPED_TRACE(c.social);
        PlayerRun run = Play(bundle, "--headless --gl none --frames " + std::to_string(c.frames) +
                                         " --social " + Quoted((m_Folder / c.social).string()));
        ASSERT_EQ(run.exitCode, 0) << run.Tail();
        // "Startup F entered scene N at T first F1 launches C level L".
        const std::vector<std::string> entries = run.Starting({"Startup "});
        ASSERT_EQ(entries.size(), 2u) << run.Tail();
        std::istringstream in(entries[0]);
        std::string word, entered, scene, at, rest;
        int frame = 0, index = -1;
        double time = 0.0;
        in >> word >> frame >> entered >> scene >> index >> at >> time;
        std::getline(in, rest);
        EXPECT_EQ(index, 1);
        EXPECT_GE(time, c.earliest);
        EXPECT_LT(time, c.latest);
        EXPECT_EQ(rest, std::string(" first 1 launches ") + c.count + " level 1");
        EXPECT_EQ(entries[1],
                  std::string("Startup event Launch {\"launchCount\":\"") + c.count + "\"}");
        EXPECT_NE(ReadText(m_Folder / "prefs").find(std::string("i\tLaunchCount\t") + c.count),
                  std::string::npos);
    }
}

// A first launch of the start-up sample: the first-launch screen opens once
// the social layer answered, and the game is entered, in level 1 of the level
// scene with the first launch's flag written, only after the age gate's
// screen hides (the sample's watch stands in for the player in frame 100).
// No launch is counted then; the restart on the same preferences continues
// with the stored record and enters the main scene as the second launch.
TEST_F(PlayerEndToEnd, TheFirstLaunchEntersLevelOneOnlyOnceTheAgeGateHides)
{
    const fs::path yaml = m_Folder / "startup.yaml";
    WriteText(yaml, SampleDescription(TAVIX_STARTUP_SAMPLE));
    const fs::path bundle = m_Folder / "Startup";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    // The record's first flag, which the first game entry asks for.
    WriteText(m_Folder / "prefs", "i\tRecordFlagA\t1\n");
    PlayerRun first = Play(bundle, "--headless --gl none --frames 300");
    ASSERT_EQ(first.exitCode, 0) << first.Tail();
    const std::vector<std::string> lines = first.Starting({"Startup "});
    ASSERT_EQ(lines.size(), 7u) << first.Tail();
    EXPECT_EQ(lines[0], "Startup 14 shown screen 66");
    EXPECT_EQ(lines[1], "Startup 100 shown screen 33");
    EXPECT_EQ(lines[2], "Startup 100 age gate closed");
    EXPECT_EQ(lines[3].substr(0, 8), "Startup ");
    EXPECT_NE(lines[3].find(" entered scene 2 at "), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].substr(lines[3].find(" first ")), " first 1 launches -1 level 1");
    EXPECT_EQ(lines[4], "Startup event StartupStep {\"step\":\"FirstStart\"}");
    EXPECT_EQ(lines[5], "Startup event StartupStep {\"step\":\"Welcome\"}");
    EXPECT_EQ(lines[6], "Startup event StartupStep {\"step\":\"FirstGame\"}");
    const std::string prefs = ReadText(m_Folder / "prefs");
    EXPECT_NE(prefs.find("i\tFirstLaunch\t1\n"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("LaunchCount"), std::string::npos) << prefs;
    // The record made on the first launch: its avatar name and first flag.
    const size_t name = prefs.find("{\"name\":\"");
    ASSERT_NE(name, std::string::npos) << prefs;
    const std::string named = prefs.substr(name, prefs.find(',', name) - name);
    EXPECT_NE(prefs.find("\"flagD\":\"True\""), std::string::npos) << prefs;

    PlayerRun second = Play(bundle, "--headless --gl none --frames 200");
    ASSERT_EQ(second.exitCode, 0) << second.Tail();
    EXPECT_TRUE(second.Has("Startup 75 entered scene 1 at 2.41 first 1 launches 2 level 1"))
        << second.Tail();
    const std::string after = ReadText(m_Folder / "prefs");
    EXPECT_NE(after.find(named), std::string::npos) << after;
    EXPECT_NE(after.find("\"flagD\":\"True\""), std::string::npos) << after;
}

// The start-up sample with the wait for the remote settings switched on: with
// no settings address the load fails at once and is announced all the same,
// so the start goes on as without the wait; nothing is stored.
TEST_F(PlayerEndToEnd, TheStartupGoesOnWhenTheRemoteSettingsCannotBeLoaded)
{
    const fs::path yaml = m_Folder / "startup.yaml";
    std::string description = SampleDescription(TAVIX_STARTUP_SAMPLE);
    const std::string off = "waitForFileStore: 0";
    ASSERT_NE(description.find(off), std::string::npos);
    description.replace(description.find(off), off.size(), "waitForFileStore: 1");
    WriteText(yaml, description);
    const fs::path bundle = m_Folder / "Startup";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "i\tFirstLaunch\t1\n");
    PlayerRun run = Play(bundle, "--headless --gl none --frames 200 --documents " +
                                     Quoted((m_Folder / "Documents").string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_TRUE(run.Has("Startup 75 entered scene 1 at 2.41 first 1 launches 2 level 1"))
        << run.Tail();
    EXPECT_TRUE(fs::is_directory(m_Folder / "Documents" / "RemoteSettings"));
    EXPECT_TRUE(fs::is_empty(m_Folder / "Documents" / "RemoteSettings"));
}

// The game the start-up brought up schedules its reminders each time it goes
// inactive: with full lives the four of that state (tomorrow evening, a week,
// a month and the birthday), each printed by the host's notification centre
// as it is scheduled.
TEST_F(PlayerEndToEnd, TheStartedGameSchedulesItsRemindersWhenItGoesInactive)
{
    const fs::path yaml = m_Folder / "startup.yaml";
    WriteText(yaml, SampleDescription(TAVIX_STARTUP_SAMPLE));
    const fs::path bundle = m_Folder / "Startup";
    PlayerRun built = Build(yaml, bundle / "Data");
    ASSERT_EQ(built.exitCode, 0) << built.Tail();
    WriteText(m_Folder / "prefs", "i\tFirstLaunch\t1\n");
    WriteText(m_Folder / "input.txt", "200 resign\n210 background\n");
    PlayerRun run = Play(bundle, "--headless --gl none --frames 230 --input " +
                                     Quoted((m_Folder / "input.txt").string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    std::vector<std::string> bodies;
    for (const std::string& line : run.Starting({"Local notification scheduled: "}))
        bodies.push_back(line.substr(line.find("body ")));
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          "body \"We miss you! Come back and play.\"",
                          "body \"It has been a while: new levels are waiting.\"",
                          "body \"Happy birthday! Have a game on us.\"",
                          "body \"Your puzzles are waiting for you.\"",
                      }))
        << run.Tail();
    EXPECT_TRUE(run.Has("Startup 75 entered scene 1 at 2.41 first 1 launches 2 level 1"))
        << run.Tail();
}

// The scene loader of the scene change sample, one step a frame: asked for
// scene 1 in frame 10 and for scene 2 while that load runs, it loads scene 1
// (collect, load, unload, collect again: at least seven frames), and from its
// next idle frame scene 2, which the request during the load left as the target.
TEST_F(PlayerEndToEnd, TheSceneLoaderLoadsATargetAskedForDuringALoadAfterIt)
{
    PlayerRun run = PlayScenesSample(40);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    // "Loader F S scene L current C target T": the steps without their frames.
    std::vector<std::string> steps;
    std::vector<int> frames;
    for (const std::string& line : run.Starting({"Loader "}))
    {
        const size_t afterFrame = line.find(' ', 7);
        frames.push_back(std::stoi(line.substr(7, afterFrame - 7)));
        steps.push_back(line.substr(afterFrame + 1));
    }
    const std::vector<std::string> expected = {
        "CollectAgain scene 0 current 0 target 0", "Idle scene 0 current 0 target 0",
        "Collect scene 0 current 0 target 1",      "StartLoad scene 0 current 0 target 1",
        "Loading scene 1 current 0 target 2",      "Unloading scene 1 current 0 target 2",
        "Loaded scene 1 current 0 target 2",       "CollectAgain scene 1 current 1 target 2",
        "Idle scene 1 current 1 target 2",         "Collect scene 1 current 1 target 2",
        "StartLoad scene 1 current 1 target 2",    "Loading scene 2 current 1 target 2",
        "Unloading scene 2 current 1 target 2",    "Loaded scene 2 current 1 target 2",
        "CollectAgain scene 2 current 2 target 2", "Idle scene 2 current 2 target 2"};
    ASSERT_EQ(steps, expected) << run.Tail();
    EXPECT_GE(frames[8] - frames[2], 7);  // Collect to Idle of the first change
    EXPECT_GE(frames[2], 10);
}

// The tap sample's name field: a tap opens the on-screen keyboard, a name
// typed on it and Done reach the sample's script through the field's edit end
// event, and the field shows the name instead of its placeholder. A second
// edit cancelled on the keyboard gives the name back and still ends.
TEST_F(PlayerEndToEnd, ANameTypedIntoTheTapSamplesFieldReachesItsScriptAndShows)
{
    const fs::path bundle = BuildTaps();
    ASSERT_FALSE(HasFailure());
    const fs::path input = m_Folder / "name.txt";
    WriteText(input, "10 down 1 160 425\n12 up 1\n20 text Bob the Builder\n22 keyboard-done\n"
                     "40 down 2 160 425\n42 up 2\n50 text Alice\n52 keyboard-cancel\n");
    const fs::path before = m_Folder / "before.png";
    const fs::path after = m_Folder / "after.png";
    PlayerRun run =
        Play(bundle, "--headless --size 320x480 --frames 60 --input " + Quoted(input.string()) +
                         " --screenshot 5:" + Quoted(before.string()) +
                         " --screenshot 30:" + Quoted(after.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(
        run.Starting({"Name entered"}),
        (std::vector<std::string>{"Name entered Bob the Builder", "Name entered Bob the Builder"}))
        << run.Tail();
    // The label's dark glyphs inside the field (40, 400) to (280, 450): none
    // while the grey placeholder shows, the name's after it was entered.
    auto darkInField = [](const fs::path& shot)
    {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> pixels = ReadPngPixels(shot, width, height);
        int dark = 0;
        if (width != 320 || height != 480)
            return -1;
        for (uint32_t y = 400; y < 450; ++y)
            for (uint32_t x = 40; x < 280; ++x)
                dark += pixels[(size_t(y) * width + x) * 4] < 64 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(darkInField(before), 0);
    EXPECT_GT(darkInField(after), 300);
}

// The tap sample's toggle fades its check mark, a script component stored
// after the toggle, in when it goes on and out again when it goes off.
TEST_F(PlayerEndToEnd, TheTapSamplesToggleShowsAndHidesItsCheckMark)
{
    const fs::path bundle = BuildTaps();
    ASSERT_FALSE(HasFailure());
    const fs::path input = m_Folder / "toggle.txt";
    WriteText(input, "20 down 1 80 200\n22 up 1\n40 down 2 80 200\n42 up 2\n");
    const fs::path on = m_Folder / "on.png";
    const fs::path off = m_Folder / "off.png";
    PlayerRun run =
        Play(bundle, "--headless --size 320x480 --frames 62 --input " + Quoted(input.string()) +
                         " --screenshot 32:" + Quoted(on.string()) +
                         " --screenshot 60:" + Quoted(off.string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"Toggle "}), (std::vector<std::string>{"Toggle on", "Toggle off"}))
        << run.Tail();
    // The middle of the box: the green check mark over the grey box, then the box alone.
    auto middle = [](const fs::path& shot)
    {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> pixels = ReadPngPixels(shot, width, height);
        EXPECT_EQ(width, 320u);
        EXPECT_EQ(height, 480u);
        const size_t at = (size_t(200) * width + 80) * 4;
        return pixels.size() > at + 2 ? std::vector<int>{pixels[at], pixels[at + 1], pixels[at + 2]}
                                      : std::vector<int>{};
    };
    const std::vector<int> shown = middle(on);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_GT(shown[1], 180) << shown[0] << " " << shown[1] << " " << shown[2];
    EXPECT_LT(shown[0], 60);
    const std::vector<int> hidden = middle(off);
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_GT(hidden[0], 120) << hidden[0] << " " << hidden[1] << " " << hidden[2];
    EXPECT_NEAR(hidden[1], hidden[0], 8);
    EXPECT_NEAR(hidden[2], hidden[0], 8);
}

// The screens sample as opened: the ranking list of the invented players
// shows its first rows (0 to 2, row 2 beyond the viewport within a row of
// it), the coins label the new player's 10. Its button opens the native date
// picker on 7 March 2015 for the sample's DatePicker object; the picker's
// answer comes back through the send-message queue and the script writes the
// chosen day into its text, a cancelled second pick writes nothing. Two drags
// up scroll the list past 300: row 0 is culled and row 6 shows. Each frame
// looks as its reviewed picture does.
TEST_F(PlayerEndToEnd, TheScreensSamplesRankingScrollsAndCullsAndItsPickedDateShows)
{
    const fs::path bundle = m_Folder / "Screens";
    ASSERT_NO_FATAL_FAILURE(BuildScreensSample(bundle));
    std::string script = "10 down 1 160 45\n12 up 1\n16 pick 20151231\n"
                         "20 down 4 160 45\n22 up 4\n24 pick-cancel\n";
    // Each drag from the viewport's bottom 180 points up, 20 a frame.
    for (int drag = 0, frame = 30; drag < 2; ++drag, frame += 2)
    {
        const std::string finger = std::to_string(drag + 2) + " 160 ";
        script += std::to_string(frame++) + " down " + finger + "330\n";
        for (int y = 310; y >= 150; y -= 20)
            script += std::to_string(frame++) + " move " + finger + std::to_string(y) + "\n";
        script += std::to_string(frame) + " up " + std::to_string(drag + 2) + "\n";
    }
    const fs::path input = m_Folder / "screens.txt";
    WriteText(input, script);
    const fs::path folder = m_Folder / "screens";
    fs::create_directories(folder);
    PlayerRun run = Play(
        bundle, "--headless --size 320x480 --frames 60 --prefs " +
                    Quoted((folder / "prefs.xml").string()) + " --input " + Quoted(input.string()) +
                    " --screenshot 8:" + Quoted((folder / "open.png").string()) +
                    " --screenshot 27:" + Quoted((folder / "date.png").string()) +
                    " --screenshot 58:" + Quoted((folder / "dragged.png").string()));
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.Starting({"showDatePicker: ", "Date chosen"}),
              (std::vector<std::string>{"showDatePicker: 20150307", "Date chosen 12-31-2015",
                                        "showDatePicker: 20150307"}))
        << run.Tail();
    std::vector<std::string> rows = run.Starting({"Rows shown "});
    ASSERT_GE(rows.size(), 2u) << run.Tail();
    EXPECT_EQ(rows.front(), "Rows shown 0 1 2");
    EXPECT_EQ(rows.back(), "Rows shown 1 2 3 4 5 6");
    const fs::path reviewed = fs::path(TAVIX_SCREENS_SAMPLE).parent_path();
    for (const char* shot : {"open.png", "date.png", "dragged.png"})
        EXPECT_LE(PixelsDifferingFromReviewed(folder / shot, reviewed / shot), 100u) << shot;
}

// The screens sample's screen flow: the UI root shows screen 3, then popup 4
// over it with screen 3 still shown below (frame 115); closing the popup
// shows screen 3 again, a second time announced (frame 145); the change to
// the second scene goes behind the fade effect, half faded in over the first
// scene, whose screens were hidden (frame 176), and the second scene shows
// once the change has ended and the effect has faded out (frame 260).
TEST_F(PlayerEndToEnd, TheScreensSamplesPopupOpensOverItsScreenAndTheSceneChangesBehindAFade)
{
    const fs::path bundle = m_Folder / "Screens";
    ASSERT_NO_FATAL_FAILURE(BuildScreensSample(bundle));
    const fs::path folder = m_Folder / "flow";
    fs::create_directories(folder);
    const std::pair<int, const char*> shots[] = {{115, "popup-open.png"},
                                                 {145, "popup-closed.png"},
                                                 {176, "transition.png"},
                                                 {260, "second-scene.png"}};
    std::string options =
        "--headless --size 320x480 --frames 270 --prefs " + Quoted((folder / "prefs.xml").string());
    for (const auto& [frame, shot] : shots)
        options +=
            " --screenshot " + std::to_string(frame) + ":" + Quoted((folder / shot).string());
    PlayerRun run = Play(bundle, options);
    ASSERT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(
        run.Starting({"Screen flow "}),
        (std::vector<std::string>{"Screen flow 70 shown 3", "Screen flow 100 shown 4",
                                  "Screen flow 130 shown 3", "Screen flow 231 finished scene 1"}))
        << run.Tail();
    EXPECT_TRUE(run.Starting({"NullReferenceException", "The referenced script"}).empty())
        << run.Tail();
    const fs::path reviewed = fs::path(TAVIX_SCREENS_SAMPLE).parent_path();
    for (const auto& [frame, shot] : shots)
    {
        SCOPED_TRACE(frame);
        ExpectEqualToReviewed(folder / shot, reviewed / shot, 320, 480, run.Tail());
    }
}
