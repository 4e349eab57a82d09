// Cloud data blocks read back from disk, as the dispatcher finds them left by
// an earlier run: the input holds the read buffer's size, the file "e" and the
// file "s". A block that loads holds one event per non-empty stored line, no
// event text holds a line break, and saving and loading it again gives the
// same events and header.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/CloudWebService/DataBlock.h"

namespace
{
using TavixEngine::CloudWebService::DataBlock;

// A folder of the process's own, removed at exit.
struct BlockFolder
{
    BlockFolder()
        : path("/tmp/tavix-data-block-fuzz-" + std::to_string(static_cast<long>(getpid())))
    {
        std::filesystem::create_directories(path + "/b");
    }
    ~BlockFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

void Write(const std::string& path, const char* bytes, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, std::streamsize(size));
}

bool SameEvents(const DataBlock& a, const DataBlock& b)
{
    if (a.events.Size() != b.events.Size() || a.header != b.header ||
        a.events.FlaggedCount() != b.events.FlaggedCount())
        return false;
    for (size_t i = 0; i < a.events.Size(); ++i)
        if (a.events[i].GetText() != b.events[i].GetText() ||
            a.events[i].GetTag() != b.events[i].GetTag())
            return false;
    return true;
}
}  // namespace

// Byte 0: the read buffer's size less one; bytes 1 and 2: the length of "e"
// (little-endian, cut to what follows); then "e", then "s".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BlockFolder folder;
    if (size < 3)
        return 0;
    const size_t bufferSize = size_t(data[0]) + 1;
    const size_t eventsSize = std::min(size_t(data[1] | data[2] << 8), size - 3);
    const char* events = reinterpret_cast<const char*>(data + 3);
    Write(folder.path + "/b/e", events, eventsSize);
    Write(folder.path + "/b/s", events + eventsSize, size - 3 - eventsSize);

    std::vector<char> buffer(bufferSize);
    DataBlock block;
    block.folder = folder.path;
    if (!block.Load("b", buffer.data(), buffer.size()))
        return 0;
    std::string_view stored(events, eventsSize);
    size_t lines = 0;
    for (size_t start = 0, end; (end = stored.find('\n', start)) != stored.npos; start = end + 1)
        lines += end > start ? 1 : 0;
    if (block.events.Size() != lines)
        __builtin_trap();
    for (size_t i = 0; i < block.events.Size(); ++i)
        if (block.events[i].GetText().find('\n') != std::string::npos)
            __builtin_trap();
    std::string body;
    block.BuildBody(block.events.Size(), "header", "events", body);

    // Only the header's bytes before a zero byte are stored.
    block.header.resize(std::strlen(block.header.c_str()));
    if (block.events.Size() == 0)
        return 0;
    block.dirty = true;
    if (!block.Save())
        __builtin_trap();
    DataBlock again;
    again.folder = folder.path;
    if (!again.Load("b", buffer.data(), buffer.size()) || !SameEvents(block, again))
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // {buffer size - 1, "e" length, "e" then "s"}.
    auto seed = [](uint8_t buffer, std::string_view events, std::string_view header)
    {
        std::string bytes{char(buffer), char(events.size() & 0xFF), char(events.size() >> 8)};
        bytes += events;
        bytes += header;
        return FuzzBytes(bytes);
    };
    return {
        {"plain", seed(63, "{\"a\":1}\n2\n", "{\"h\":1}")},
        {"tags", seed(63, "(3)x\n(7)\n(abc)y\n()z\n(4294967296)w\n", "")},
        {"tiny-buffer", seed(0, "first\nsecond\n(1)third\n", "{}")},
        {"unfinished-line", seed(7, "a\nbcdefghij", "")},
        {"empty-lines", seed(2, "\n\n\nx\n\n", "")},
        {"tag-like-text", seed(63, "(0)(5)y\n(0)\n", "")},
        {"zero-in-header", seed(63, "1\n", std::string_view("ab\0cd", 5))},
        {"empty-events", seed(63, "", "{}")},
    };
}
