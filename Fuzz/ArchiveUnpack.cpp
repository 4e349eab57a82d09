// Whole web archives unpacked into the memory file system, as a download
// would. The first input byte picks the piece size (1 to 256 bytes, or the
// whole body at once when 0) and the expected CRC (none, or taken from the
// next four bytes); the rest is the archive file. Every complete entry file
// must have the entry's size and lie inside the output folder, and nothing
// may be left in memory once the stream is gone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/MemoryFileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Fuzz/WebArchiveSeeds.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/WebArchive.h"

namespace
{
// Broken archives report on the console; the reports are expected here.
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsolePrintCallback(&Quiet), true);
    (void)quiet;
    if (size < 5)
        return 0;
    const uint8_t options = data[0];
    const uint32_t crc = (options & 1) != 0 ? uint32_t(data[1]) << 24 | uint32_t(data[2]) << 16 |
                                                  uint32_t(data[3]) << 8 | data[4]
                                            : 0;
    const size_t pieceSize = (options >> 1) == 0 ? SIZE_MAX : size_t(options >> 1) * 2;
    data += 5;
    size -= 5;

    WebArchiveHeader header;
    if (ParseWebArchiveHeader(header, data, data + size) != kWebArchiveValid)
        return 0;
    const uint8_t* body = data + header.headerSize;
    size_t length = size - header.headerSize;
    {
        std::unique_ptr<FileStream> stream;
        if (header.compressed)
            stream = std::make_unique<CompressedFileStreamMemory>(crc);
        else
            stream = std::make_unique<UncompressedFileStream>(
                uint32_t(header.completeFileSize - header.headerSize), crc);
        for (size_t at = 0; at < length && !stream->HasError();)
        {
            // The compressed kind takes the LZMA header in its first piece.
            size_t piece =
                std::min(length - at, at == 0 ? std::max<size_t>(pieceSize, 13) : pieceSize);
            stream->Process(body + at, piece);
            at += piece;
        }
        if (!stream->HasError())
            stream->Finish();

        for (const ArchiveEntry& entry : stream->GetEntries())
        {
            if (entry.filePath.empty())
                continue;
            if (!entry.filePath.starts_with("mem:/") ||
                entry.filePath.find("/../") != EngineString::npos)
                __builtin_trap();
            if (GetFileLength(entry.filePath.c_str()) != entry.endOffset - entry.startOffset)
                __builtin_trap();
        }
    }
    MemoryFileSystem* memory = GetFileSystem()->GetMemoryFileSystem();
    if (memory != nullptr && !memory->IsEmpty())
        __builtin_trap();
    return 0;
}

namespace
{
// The option byte and the big-endian CRC before the archive.
FuzzSeed UnpackSeed(const char* name, uint8_t options, const std::string& archive, uint32_t crc = 0,
                    size_t length = SIZE_MAX)
{
    return FuzzSeed{name, FuzzJoin({options, uint8_t(crc >> 24), uint8_t(crc >> 16),
                                    uint8_t(crc >> 8), uint8_t(crc)},
                                   ArchiveSeed(name, archive, length).bytes)};
}
}  // namespace

// Archives unpacked whole and in pieces, with a wrong CRC, with unpacked sizes
// that lie, with names that collide and cut short.
FuzzSeeds MakeFuzzSeeds()
{
    const std::vector<WebArchiveFile> files = SeedArchiveFiles();
    const std::string whole = SeedArchive(files);
    return {
        UnpackSeed("compressed-whole", 0, whole),
        UnpackSeed("compressed-pieces", 7 << 1, whole),
        UnpackSeed("compressed-crc", 1 | (100 << 1), whole, 0x12345678),
        UnpackSeed("stored-pieces", 3 << 1, SeedArchive(files, StoredArchive())),
        UnpackSeed("stored-v1", 0, SeedArchive(files, StoredArchive(1))),
        UnpackSeed("size-too-large", 5 << 1, SeedArchive(files, {}, uint64_t(1) << 32 | 1 << 20)),
        UnpackSeed("size-too-small", 0, SeedArchive(files, {}, 100)),
        UnpackSeed("repeated-name", 0, SeedArchive({{"a", "1"}, {"A", "2"}})),
        UnpackSeed("file-then-folder", 2 << 1, SeedArchive({{"d/x", "1"}, {"d", "2"}})),
        UnpackSeed("cut-short", 9 << 1, whole, 0, whole.size() / 2),
    };
}
