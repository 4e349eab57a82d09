#pragma once
// The web archive: a big-endian header ("TavixWeb" with an LZMA-compressed
// body, "TavixRaw" with a stored one) listing the body in chunks, then the
// body. The unpacked body starts with a directory of named entries.

#include <cstdint>
#include <utility>
#include <vector>

#include "Foundation/Utilities/Annotations.h"
#include "Foundation/Utilities/EngineString.h"

struct WebArchiveHeader
{
    uint32_t formatVersion = 0;
    EngineString firstVersionText;
    EngineString secondVersionText;
    uint32_t sizeValue = 0;
    // Offset of the body from the start of the file.
    uint32_t headerSize = 0;
    // 0 for format version 1.
    uint32_t completeFileSize = 0;
    uint32_t chunksBeforeReady = 0;
    // Per chunk: a value kept but not used, and the chunk's end offset in the
    // unpacked body.
    std::vector<std::pair<uint32_t, uint32_t>,
                stl_allocator<std::pair<uint32_t, uint32_t>, kMemFile>>
        chunks;
    bool parsed = false;
    bool compressed = false;
};

enum TAVIX_NODISCARD WebArchiveParseResult
{
    kWebArchiveValid = 0,
    kWebArchiveNeedMoreData = 1,
    kWebArchiveInvalid = 2,  // not a web archive, or a header that can never be valid
};

// Parses the header from the bytes [start, end), which begin at the start of
// the file. May be called again with a longer range after kWebArchiveNeedMoreData.
WebArchiveParseResult ParseWebArchiveHeader(WebArchiveHeader& header, const uint8_t* start,
                                            const uint8_t* end);

// Reads big-endian integers and zero-terminated texts from a byte range; every
// read fails instead of passing the end.
class BigEndianReader
{
public:
    BigEndianReader(const uint8_t* start, const uint8_t* end) : m_Position(start), m_End(end) {}

    bool ReadU32(uint32_t& value);
    // The text up to its zero byte, which is consumed too.
    bool ReadText(EngineString& text);
    const uint8_t* Position() const { return m_Position; }
    size_t Remaining() const { return size_t(m_End - m_Position); }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
