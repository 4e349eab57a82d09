#pragma once
// Shared by the archive tests: texts and files as std::string, sample bytes,
// and the CRC an archive's files must give (zlib's, over the files in order).

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"

inline std::string Text(const EngineString& text)
{
    return std::string(text.data(), text.size());
}

// The file's bytes through the engine, or "<unreadable>".
inline std::string Contents(const EngineString& path)
{
    EngineString text;
    if (!ReadStringFromFile(&text, path.c_str()))
        return "<unreadable>";
    return std::string(text.data(), text.size());
}

inline uint32_t ReferenceCRC(const std::vector<WebArchiveFile>& files)
{
    uLong crc = crc32(0, nullptr, 0);
    for (const WebArchiveFile& file : files)
        crc =
            crc32(crc, reinterpret_cast<const Bytef*>(file.bytes.data()), uInt(file.bytes.size()));
    return uint32_t(crc);
}

// Bytes that LZMA packs somewhat but not to nothing.
inline std::string SampleBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char("abcdefgh"[random() % 8] + (i % 64 == 0 ? 1 : 0));
    return bytes;
}
