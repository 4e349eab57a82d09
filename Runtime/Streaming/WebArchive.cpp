/*
 * Parses an archive header from its first byte on every call, keeping no position between calls,
 * so a caller short of data simply retries with a longer range. Running out of bytes gives
 * kWebArchiveNeedMoreData, while a wrong signature or an impossible chunk count is final.
 * BigEndianReader moves on only after a successful read.
 */
#include "Runtime/Streaming/WebArchive.h"

#include <cstring>

bool BigEndianReader::ReadU32(uint32_t& value)
{
    if (Remaining() < 4)
        return false;
    // The bytes 00 00 01 02 give 258.
    value = uint32_t(m_Position[0]) << 24 | uint32_t(m_Position[1]) << 16 |
            uint32_t(m_Position[2]) << 8 | uint32_t(m_Position[3]);
    m_Position += 4;
    return true;
}

bool BigEndianReader::ReadText(EngineString& text)
{
    const void* zero = std::memchr(m_Position, 0, Remaining());
    if (zero == nullptr)
        return false;
    const uint8_t* terminator = static_cast<const uint8_t*>(zero);
    text.assign(reinterpret_cast<const char*>(m_Position), size_t(terminator - m_Position));
    m_Position = terminator + 1;
    return true;
}

WebArchiveParseResult ParseWebArchiveHeader(WebArchiveHeader& header, const uint8_t* start,
                                            const uint8_t* end)
{
    BigEndianReader reader(start, end);
    EngineString signature;
    if (!reader.ReadText(signature))
        return kWebArchiveNeedMoreData;
    if (signature != "TavixWeb" && signature != "TavixRaw")
        return kWebArchiveInvalid;
    header.compressed = signature == "TavixWeb";

    if (!reader.ReadU32(header.formatVersion) || !reader.ReadText(header.firstVersionText) ||
        !reader.ReadText(header.secondVersionText) || !reader.ReadU32(header.sizeValue) ||
        !reader.ReadU32(header.headerSize))
        return kWebArchiveNeedMoreData;
    // A valid result therefore means the whole header is in the range, and the caller can step
    // over headerSize bytes without passing the end.
    if (header.headerSize > size_t(end - start))
        return kWebArchiveNeedMoreData;

    uint32_t chunkCount = 0;
    if (!reader.ReadU32(header.chunksBeforeReady) || !reader.ReadU32(chunkCount))
        return kWebArchiveNeedMoreData;
    // Such an archive could never become ready.
    if (header.chunksBeforeReady > chunkCount)
        return kWebArchiveInvalid;
    // The table is sized only once its bytes are known to be there.
    if (reader.Remaining() / 8 < chunkCount)
        return kWebArchiveNeedMoreData;
    // With 20 bytes left, 20 / 8 allows two entries. Dividing avoids the overflow a 32-bit product
    // could have with a huge count.
    header.chunks.resize(chunkCount);
    for (auto& chunk : header.chunks)
    {
        // Cannot fail: the check above guarantees eight bytes an entry.
        reader.ReadU32(chunk.first);
        reader.ReadU32(chunk.second);
    }

    header.completeFileSize = 0;
    if (header.formatVersion >= 2)
    {
        if (!reader.ReadU32(header.completeFileSize))
            return kWebArchiveNeedMoreData;
        // Must be present from version 3 on, but its value is dropped.
        uint32_t further = 0;
        if (header.formatVersion >= 3 && !reader.ReadU32(further))
            return kWebArchiveNeedMoreData;
    }
    header.parsed = true;
    return kWebArchiveValid;
}
