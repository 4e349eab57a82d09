#pragma once
// The benchmarks' 16 MB LZMA archive body: text-like words, a third of it
// random bytes, some runs of zeros, in 8 entries of 2 MB; compressed once by
// xz (LZMA1, preset 6, 8 MiB dictionary) when the first benchmark asks for it.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Streaming/Tests/WebArchiveWriter.h"

namespace ArchiveBenchmark
{
constexpr size_t kEntrySize = 2 * 1024 * 1024;
constexpr size_t kEntryCount = 8;
constexpr size_t kPieceSize = 128 * 1024;

inline std::string EntryBytes(uint32_t seed)
{
    static const char* const kWords[] = {"tile",  "match", "board", "swap",  "cascade", "score",
                                         "level", "bonus", "gem",   "combo", "shuffle", "move"};
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(kEntrySize);
    while (bytes.size() < kEntrySize)
    {
        uint32_t kind = random() % 6;
        if (kind < 3)
        {
            for (int i = 0; i < 64; ++i)
            {
                bytes += kWords[random() % 12];
                bytes += ' ';
            }
        }
        else if (kind < 5)
        {
            for (int i = 0; i < 512; ++i)
                bytes.push_back(char(random()));
        }
        else
        {
            bytes.append(256, '\0');
        }
    }
    bytes.resize(kEntrySize);
    return bytes;
}

struct Data
{
    std::string folder;
    std::string lzmaPath;  // as xz wrote it
    std::string body;      // the same stream with the unpacked size in its header
    size_t unpackedSize = 0;

    Data()
    {
        char pattern[] = "/tmp/TavixArchiveBenchXXXXXX";
        folder = mkdtemp(pattern);
        std::vector<WebArchiveFile> files;
        for (size_t i = 0; i < kEntryCount; ++i)
            files.push_back({"Data/entry" + std::to_string(i), EntryBytes(uint32_t(i + 1))});
        std::string unpacked = MakeArchiveBody(files);
        unpackedSize = unpacked.size();
        std::string plainPath = folder + "/body";
        lzmaPath = folder + "/body.lzma";
        std::ofstream(plainPath, std::ios::binary)
            .write(unpacked.data(), std::streamsize(unpacked.size()));
        std::string command =
            "xz --format=lzma --lzma1=preset=6 -c '" + plainPath + "' > '" + lzmaPath + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "xz could not compress the benchmark data\n");
        std::ifstream in(lzmaPath, std::ios::binary);
        body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // xz writes "size unknown" and an end marker; the archive states the size.
        for (int i = 0; i < 8 && body.size() >= 13; ++i)
            body[5 + i] = char(uint64_t(unpackedSize) >> (8 * i));
    }
    ~Data() { std::filesystem::remove_all(folder); }
};

inline Data& GetData()
{
    static Data data;
    return data;
}
}  // namespace ArchiveBenchmark
