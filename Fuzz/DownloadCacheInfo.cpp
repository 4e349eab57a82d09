// The download cache's information files, read as the cache finds them on
// disk: the input is the text of an entry's "__info" and of the cache's. A
// valid entry with its list names at least one file, one line each, and every
// name stays below the entry's folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Streaming/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t time = 0;
    if (DownloadCache::ParseEntryInfo(text, time, nullptr) && text.find('\n') == text.npos)
        __builtin_trap();
    EngineStringVector names;
    if (DownloadCache::ParseEntryInfo(text, time, &names))
    {
        const size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
        if (names.empty() || names.size() + 3 > lines)
            __builtin_trap();
        for (const EngineString& name : names)
        {
            if (!FileStream::IsSafeEntryName(name))
                __builtin_trap();
        }
    }
    else if (!names.empty())
    {
        __builtin_trap();
    }

    uint64_t expiration = 0;
    uint64_t oldest = 0;
    DownloadCache::ParseCacheInfo(text, expiration, &oldest);
    return 0;
}

// Valid files, an empty list, counts the file does not hold, lines without
// their newline, numbers out of range, names that climb out.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed seeds[] = {
        {"entry", "-1\n1700000000\n2\nCAB-0badc0de\nData/level.bin\n"},
        {"entry-no-files", "-1\n1700000000\n0\n"},
        {"entry-huge-count", "-1\n1700000000\n2147483647\na\n"},
        {"entry-count-overflow", "-1\n1700000000\n99999999999999999999\na\n"},
        {"entry-no-newline", "-1\n1700000000\n1\na"},
        {"entry-climbs-out", "-1\n1700000000\n1\n../../x\n"},
        {"cache", "1800000000\n1\n1600000000\n"},
        {"cache-no-newline", "1800000000\n1\n1600000000"},
        {"cache-huge-time", "184467440737095516160\n1\n1\n"},
    };
    return FuzzTextSeeds(seeds);
}
