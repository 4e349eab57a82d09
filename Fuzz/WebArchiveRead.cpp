// Web archive headers and directories from outside. The input is tried as a
// header, and the bytes after the header size (or the whole input when it is
// no header) as the directory at the start of an unpacked body. A directory
// that is read must be safe to write: names inside the folder, entries in
// order, after the directory and without overlap.

#include <cstddef>
#include <cstdint>

#include "Fuzz/WebArchiveSeeds.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/WebArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebArchiveHeader header;
    WebArchiveParseResult result = ParseWebArchiveHeader(header, data, data + size);
    if (result == kWebArchiveValid)
    {
        if (header.headerSize > size || header.chunksBeforeReady > header.chunks.size())
            __builtin_trap();
        // Parsing again gives the same header.
        WebArchiveHeader again;
        if (ParseWebArchiveHeader(again, data, data + size) != kWebArchiveValid ||
            again.chunks != header.chunks || again.completeFileSize != header.completeFileSize)
            __builtin_trap();
    }
    size_t skip = result == kWebArchiveValid ? header.headerSize : 0;

    UncompressedFileStream stream(size - skip, 0);
    if (FileStream::ReadDirectory(stream, data + skip, size - skip))
    {
        uint64_t previousEnd = 0;
        for (const ArchiveEntry& entry : stream.GetEntries())
        {
            if (entry.name.empty() || entry.name.front() == '/' || entry.name.starts_with("../") ||
                entry.name == ".." || entry.name.find("/../") != EngineString::npos ||
                entry.name.find("//") != EngineString::npos)
                __builtin_trap();
            if (entry.startOffset < previousEnd || entry.endOffset < entry.startOffset ||
                entry.endOffset > UINT32_MAX)
                __builtin_trap();
            previousEnd = entry.endOffset;
        }
    }
    else if (stream.GetError().empty() || !stream.GetEntries().empty())
    {
        __builtin_trap();
    }
    return 0;
}

// Archives whole and cut short, bare directories, and directories with a
// climbing name, entries out of order and a count beyond the data.
FuzzSeeds MakeFuzzSeeds()
{
    const std::vector<WebArchiveFile> files = SeedArchiveFiles();
    WebArchiveOptions fourChunks;
    fourChunks.chunkCount = 4;
    const Bytes outOfOrder = ByteBuilder(true)
                                 .U32(2)
                                 .CString("a")
                                 .U32(30)
                                 .U32(2)
                                 .CString("b")
                                 .U32(20)
                                 .U32(2)
                                 .Text("1234")
                                 .Get();
    const Bytes hugeCount = ByteBuilder(true).U32(0xFFFFFFFF).CString("a").U32(20).U32(5).Get();
    return {
        ArchiveSeed("compressed-v3", SeedArchive(files)),
        ArchiveSeed("stored-v2", SeedArchive(files, StoredArchive(2))),
        ArchiveSeed("stored-v1", SeedArchive(files, StoredArchive(1))),
        ArchiveSeed("directory-only", MakeArchiveBody(files), 80),
        ArchiveSeed("empty-directory", MakeArchiveBody({})),
        ArchiveSeed("cut-in-chunk-table", SeedArchive(files, fourChunks), 60),
        ArchiveSeed("climbing-name", MakeArchiveBody({{"a/../../x", "1"}})),
        {"out-of-order", outOfOrder},
        {"huge-count", hugeCount},
    };
}
