// The player on a data folder whose mainData is the input: the hello sample's
// other files beside it, one frame headless without drawing, as the player
// process plays it. The player runs in a child process (a refused start ends
// its process); the child must end by itself within a minute and by exit, not
// by a signal or a sanitizer's report. The child's coverage is handed back to
// the fuzzer as it ends.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Classes/FrontEnd/PlayerMain.h"
#include "Fuzz/ChildWait.h"
#include "Fuzz/ForkedCoverage.h"
#include "Fuzz/FuzzSeeds.h"

// Present only in sanitizer builds: the child reports a sanitizer's death by
// its exit status.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace
{
namespace fs = std::filesystem;

constexpr int kEndedByExitStatus = 1;
constexpr int kSanitizerDeathStatus = 99;
constexpr int kTimeoutSeconds = 60;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The hello sample's data folder, made by the data builder in a folder of this process.
fs::path BuildSample(const fs::path& folder)
{
    const fs::path data = folder / "Sample" / "Data";
    const std::string command = std::string("'") + TAVIX_DATA_BUILDER + "' '" + TAVIX_HELLO_SAMPLE +
                                "' '" + data.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "could not build the hello sample with %s\n", TAVIX_DATA_BUILDER);
        std::abort();
    }
    return data;
}

struct PlayerFolders
{
    pid_t owner;  // the process that made them (a child's exit leaves them)
    fs::path root;
    fs::path bundle;  // Data/ holds the sample's files; mainData is the input
    fs::path log;     // what the last player printed
};

// Made on the first input and kept (reachable) until the process ends.
const PlayerFolders& Setup()
{
    static const PlayerFolders* const folders = []
    {
        auto* made = new PlayerFolders;
        made->owner = getpid();
        made->root = fs::temp_directory_path() / ("tavix-fuzz-player-" + std::to_string(getpid()));
        fs::remove_all(made->root);
        const fs::path sample = BuildSample(made->root);
        made->bundle = made->root / "Bundle";
        fs::create_directories(made->bundle);
        fs::copy(sample, made->bundle / "Data", fs::copy_options::recursive);
        fs::create_directories(made->root / "Library");
        made->log = made->root / "player.log";
        std::atexit(
            []
            {
                std::error_code error;
                if (getpid() == Setup().owner)
                    fs::remove_all(Setup().root, error);
            });
        return made;
    }();
    return *folders;
}

// Made before the first fork; the children hand their coverage back through it.
const ForkedCoverage& Coverage()
{
    static const ForkedCoverage* const coverage = new ForkedCoverage;
    return *coverage;
}

[[noreturn]] void EndChild(int status)
{
    Coverage().HandBack();
    _exit(status);
}

[[noreturn]] void PlayInChild(const PlayerFolders& folders)
{
    if (__sanitizer_set_death_callback != nullptr)
        __sanitizer_set_death_callback([] { EndChild(kSanitizerDeathStatus); });
    // The player may end its process with exit() (a refused start, a quit):
    // the parent's exit handlers (the fuzzer's, the folders' removal) are not
    // the child's to run.
    std::atexit([] { EndChild(kEndedByExitStatus); });
    // An engine watchdog ends a stuck process by quick_exit (no exit handlers).
    std::at_quick_exit([] { EndChild(kEndedByExitStatus); });
    int log = open(folders.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    const std::string bundle = folders.bundle.string();
    const std::string library = (folders.root / "Library").string();
    const std::string prefs = (folders.root / "prefs").string();
    const char* arguments[] = {"Tavix",         "--bundle", bundle.c_str(), "--library",
                               library.c_str(), "--prefs",  prefs.c_str(),  "--headless",
                               "--gl",          "none",     "--frames",     "1"};
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    EndChild(PlayerMain(int(argv.size() - 1), argv.data()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PlayerFolders& folders = Setup();
    WriteBytes(folders.bundle / "Data" / "mainData", data, size);
    std::fflush(nullptr);
    Coverage().BeforeFork();
    pid_t child = fork();
    if (child == 0)
        PlayInChild(folders);
    if (child < 0)
        return 0;
    int status = WaitForChild(child, kTimeoutSeconds * 1000);
    Coverage().Merge();
    // A hang, a signal or a sanitizer's report; a refused start ends with 1.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) == kSanitizerDeathStatus)
    {
        std::vector<uint8_t> printed = ReadBytes(folders.log);
        size_t from = printed.size() > 8192 ? printed.size() - 8192 : 0;
        std::fprintf(stderr, "%.*s\nthe player %s\n", int(printed.size() - from),
                     reinterpret_cast<const char*>(printed.data() + from),
                     status == -1          ? "did not end within a minute"
                     : WIFSIGNALED(status) ? "died of a signal"
                                           : "ended with a sanitizer's report");
        __builtin_trap();
    }
    return 0;
}

namespace
{
std::string StoredFloats(float a, float b, float c)
{
    const float values[] = {a, b, c};
    return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

// The sample's main data with one stored run of bytes replaced.
std::vector<uint8_t> Patched(const std::vector<uint8_t>& bytes, const std::string& from,
                             const std::string& to)
{
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find(from);
    if (at == std::string::npos)
    {
        std::fprintf(stderr, "the sample's main data changed: a seed's bytes are not found\n");
        std::abort();
    }
    text.replace(at, from.size(), to);
    return std::vector<uint8_t>(text.begin(), text.end());
}
}  // namespace

// The hello sample's main data as the data builder makes it, and copies with a
// fixed step the player could not finish a frame with.
FuzzSeeds MakeFuzzSeeds()
{
    const fs::path folder =
        fs::temp_directory_path() / ("tavix-fuzz-player-seeds-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const std::vector<uint8_t> sample = ReadBytes(BuildSample(folder) / "mainData");
    fs::remove_all(folder);

    const std::string time = StoredFloats(0.02f, 1.0f / 3.0f, 1.0f);
    FuzzSeeds seeds = {{"hello", sample}};
    seeds.push_back({"fixed-step-zero", Patched(sample, time, StoredFloats(0, 1.0f / 3.0f, 1))});
    seeds.push_back(
        {"fixed-step-tiny", Patched(sample, time, StoredFloats(1e-30f, 1.0f / 3.0f, 1))});
    return seeds;
}
