#pragma once
// Web archives for the seeds of the archive targets: a few files, whole or cut,
// stored or compressed, with fields out of range.

#include <cstdint>
#include <string>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"

inline std::vector<WebArchiveFile> SeedArchiveFiles()
{
    std::string text, counting;
    for (int i = 0; i < 40; ++i)
        text += "The quick brown fox jumps over the lazy dog. ";
    for (int i = 0; i < 8 * 256; ++i)
        counting.push_back(char(i));
    return {{"CAB-0f1e2d3c", text},
            {"Data/level.bin", counting},
            {"Data/empty", ""},
            {"Data\\Sub//notes.txt", "hello"}};
}

// A whole archive file. A compressed body stores unpackedSize as its size when
// that is given.
inline std::string SeedArchive(const std::vector<WebArchiveFile>& files,
                               const WebArchiveOptions& options = {},
                               uint64_t unpackedSize = UINT64_MAX)
{
    WebArchive archive = MakeWebArchive(files, options);
    if (options.compressed && unpackedSize != UINT64_MAX)
        for (int i = 0; i < 8; ++i)
            archive.body[5 + i] = char(unpackedSize >> (8 * i));
    return archive.File();
}

inline WebArchiveOptions StoredArchive(uint32_t formatVersion = 3)
{
    WebArchiveOptions options;
    options.compressed = false;
    options.formatVersion = formatVersion;
    return options;
}

inline FuzzSeed ArchiveSeed(const char* name, const std::string& bytes, size_t length = SIZE_MAX)
{
    return {name, FuzzBytes(std::string_view(bytes).substr(0, length))};
}
