// Web archive headers and directories from outside. The input is tried as a
// header, and the bytes after the header size (or the whole input when it is
// no header) as the directory at the start of an unpacked body. A directory
// that is read must be safe to write: names inside the folder, entries in
// order, after the directory and without overlap.

#include <cstddef>
#include <cstdint>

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
