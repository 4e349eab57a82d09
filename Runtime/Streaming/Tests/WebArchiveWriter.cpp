/*
 * Builds complete web archives in memory for the tests. The files are packed into a body with a
 * directory in front, the body is compressed if asked for, and the header is made last because it
 * stores sizes of both. Numbers in the header and the directory have their highest byte first,
 * while the size in the LZMA stream has its lowest byte first.
 */
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"

#include <cstdlib>
#include <stdexcept>

#include <lzma/LzmaEnc.h>

namespace
{
// Writes the highest byte first, whatever the machine's own order: 0x01020304 becomes 01 02 03 04.
void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift));
}

void PutText(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
}

// The unnamed first parameter is the allocator itself, which the LZMA callback type requires.
void* EncoderAlloc(void*, size_t size)
{
    return std::malloc(size);
}
void EncoderFree(void*, void* address)
{
    std::free(address);
}
}  // namespace

std::string MakeArchiveBody(const std::vector<WebArchiveFile>& files)
{
    // Offsets count from the start of the body, so the directory's size must be known before its
    // first entry is written. It is 4 for the count, then the name, its zero byte and two numbers
    // per file. One file "a.txt" gives 4 + 5 + 1 + 8 = 18, so its data starts at 18.
    size_t directorySize = 4;
    for (const WebArchiveFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::string body;
    PutU32(body, uint32_t(files.size()));
    uint32_t offset = uint32_t(directorySize);
    for (const WebArchiveFile& file : files)
    {
        PutText(body, file.name);
        PutU32(body, offset);
        PutU32(body, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    // The same order as in the directory, or the offsets written there would be wrong.
    for (const WebArchiveFile& file : files)
        body += file.bytes;
    return body;
}

// The result has 5 bytes of properties, 8 bytes of unpacked size and then the packed data from
// byte 13 on.
std::string LzmaCompress(const std::string& bytes, uint32_t dictionarySize, int level)
{
    CLzmaEncProps properties;
    // Init fills in defaults, so it must come before the level and dictionary size are set.
    LzmaEncProps_Init(&properties);
    properties.level = level;
    properties.dictSize = dictionarySize;
    ISzAlloc allocator = {&EncoderAlloc, &EncoderFree};

    // Leaves room for input that grows when packed; the surplus is cut off at the end.
    std::string out(13 + bytes.size() + bytes.size() / 2 + 1024, '\0');
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    // Holds the free space on entry and the packed length after the call.
    SizeT dataSize = out.size() - 13;
    SRes result = LzmaEncode(reinterpret_cast<Byte*>(&out[13]), &dataSize,
                             reinterpret_cast<const Byte*>(bytes.data()), bytes.size(), &properties,
                             reinterpret_cast<Byte*>(&out[0]), &propertiesSize, 0, nullptr,
                             &allocator, &allocator);
    if (result != SZ_OK)
        throw std::runtime_error("LZMA encoding failed");
    uint64_t size = bytes.size();
    // No end mark is written, so a decoder learns the length from here. A size of 258 is stored as
    // 02 01 and six zeros.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = char(size >> (8 * i));
    out.resize(13 + dataSize);
    return out;
}

std::string MakeWebArchiveHeader(const WebArchiveOptions& options, uint32_t unpackedSize,
                                 uint32_t bodySize)
{
    auto build = [&](uint32_t headerSize)
    {
        std::string header;
        PutText(header, options.compressed ? "TavixWeb" : "TavixRaw");
        PutU32(header, options.formatVersion);
        PutText(header, "2.x");
        PutText(header, "5.0.0");
        PutU32(header, 0);
        PutU32(header, headerSize);
        PutU32(header, options.chunksBeforeReady);
        PutU32(header, options.chunkCount);
        for (uint32_t chunk = 1; chunk <= options.chunkCount; ++chunk)
        {
            PutU32(header, 0);
            // Running total up to this chunk; the last one is exactly unpackedSize. For 100 bytes
            // in 3 chunks it gives 33, 66 and 100. The product is taken in 64 bits so that it
            // cannot overflow. With no chunks the division is never reached.
            PutU32(header, uint32_t(uint64_t(unpackedSize) * chunk / options.chunkCount));
        }
        if (options.formatVersion >= 2)
            PutU32(header, headerSize + bodySize);
        if (options.formatVersion >= 3)
            PutU32(header, 0);
        return header;
    };
    // The header contains its own size. Numbers take four bytes whatever their value, so a first
    // build with 0 has the final length, which the second build stores.
    return build(uint32_t(build(0).size()));
}

WebArchive MakeWebArchive(const std::vector<WebArchiveFile>& files,
                          const WebArchiveOptions& options)
{
    std::string unpacked = MakeArchiveBody(files);
    WebArchive archive;
    archive.body = options.compressed ? LzmaCompress(unpacked, options.dictionarySize) : unpacked;
    archive.header =
        MakeWebArchiveHeader(options, uint32_t(unpacked.size()), uint32_t(archive.body.size()));
    return archive;
}
