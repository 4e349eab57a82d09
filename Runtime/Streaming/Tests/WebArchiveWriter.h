#pragma once
// Writes web archives for tests, fuzz seeds and benchmarks: the big-endian
// header, then the body, stored or compressed with the LZMA SDK's encoder.

#include <cstdint>
#include <string>
#include <vector>

struct WebArchiveFile
{
    std::string name;
    std::string bytes;
};

// The unpacked body: the directory, then the files' bytes in their order.
std::string MakeArchiveBody(const std::vector<WebArchiveFile>& files);

// A raw LZMA stream: 5 property bytes, the 8-byte little-endian size, the data.
std::string LzmaCompress(const std::string& bytes, uint32_t dictionarySize = 1 << 16,
                         int level = 5);

struct WebArchiveOptions
{
    bool compressed = true;
    uint32_t formatVersion = 3;
    uint32_t chunkCount = 1;
    uint32_t chunksBeforeReady = 1;
    uint32_t dictionarySize = 1 << 16;
};

// The header alone, for a body of bodySize bytes (as stored in the file).
std::string MakeWebArchiveHeader(const WebArchiveOptions& options, uint32_t unpackedSize,
                                 uint32_t bodySize);

struct WebArchive
{
    std::string header;
    // Compressed or stored, as the file holds it.
    std::string body;
    std::string File() const { return header + body; }
};
WebArchive MakeWebArchive(const std::vector<WebArchiveFile>& files,
                          const WebArchiveOptions& options = {});
