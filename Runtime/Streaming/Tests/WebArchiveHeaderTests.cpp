/*
 * Parses headers made by the test writer, some with single bytes changed, and checks the fields
 * and the three possible answers: valid, invalid or more data needed. Since the numbers are stored
 * with the highest byte first, the tests find a field by its distance from the second version text
 * and change one of its bytes. A header that is merely cut short must ask for more data and must
 * not count as invalid.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Streaming/Tests/WebArchiveWriter.h"
#include "Runtime/Streaming/WebArchive.h"

namespace
{
// The end pointer is one past the last byte, so the parser sees exactly the given bytes.
WebArchiveParseResult Parse(const std::string& bytes, WebArchiveHeader& header)
{
    const uint8_t* start = reinterpret_cast<const uint8_t*>(bytes.data());
    return ParseWebArchiveHeader(header, start, start + bytes.size());
}

// For tests that need only the answer and not the fields.
WebArchiveParseResult Parse(const std::string& bytes)
{
    WebArchiveHeader header;
    return Parse(bytes, header);
}

TEST(WebArchiveHeader, EachVersionReadsItsFieldsAndEveryShorterRangeNeedsMore)
{
    // Version 1 has no complete file size; 2 has it; 3 adds four ignored bytes.
    for (uint32_t version : {1u, 2u, 3u})
    {
        WebArchiveOptions options;
        options.formatVersion = version;
        options.chunkCount = 2;
        // With two chunks the version 1 header has 55 bytes: 9 for the signature, 4 for the
        // version, 4 and 6 for the texts, 4 for a zero field, 4 for the header size, 4 + 4 for the
        // chunk numbers and 2 * 8 for the table.
        std::string header = MakeWebArchiveHeader(options, 4000, 1000);

        WebArchiveHeader parsed;
        ASSERT_EQ(Parse(header, parsed), kWebArchiveValid) << version;
        EXPECT_TRUE(parsed.parsed);
        EXPECT_TRUE(parsed.compressed);
        EXPECT_EQ(parsed.formatVersion, version);
        EXPECT_EQ(parsed.firstVersionText, "2.x");
        EXPECT_EQ(parsed.secondVersionText, "5.0.0");
        EXPECT_EQ(parsed.headerSize, header.size());
        EXPECT_EQ(parsed.completeFileSize, version == 1 ? 0 : header.size() + 1000);
        // Version 3's last four bytes are read but not kept.
        EXPECT_EQ(header.size(), 55u + (version >= 2 ? 4 : 0) + (version >= 3 ? 4 : 0));
        EXPECT_EQ(parsed.chunksBeforeReady, 1u);
        ASSERT_EQ(parsed.chunks.size(), 2u);
        // The second number of a chunk is a running total of unpacked bytes: half of 4000, then
        // all of it.
        EXPECT_EQ(parsed.chunks[0].second, 2000u);
        EXPECT_EQ(parsed.chunks[1].second, 4000u);

        // Cut inside the signature, a text, the chunk table or the last field.
        for (size_t length = 0; length < header.size(); ++length)
            EXPECT_EQ(Parse(header.substr(0, length)), kWebArchiveNeedMoreData)
                << "version " << version << " cut at " << length;
    }
}

TEST(WebArchiveHeader, StoredSignatureAndPaddingUpToTheHeaderSize)
{
    WebArchiveOptions options;
    options.compressed = false;
    // The change below hits the lowest byte of the header size: 6 bytes of text with its zero, 4
    // of the zero field, then 3 higher bytes.
    std::string header = MakeWebArchiveHeader(options, 10, 10);
    // A larger header size than the fields need: the padding must be there too.
    header[header.find("5.0.0") + 6 + 4 + 3] += 8;
    WebArchiveHeader parsed;
    // All fields are present, but eight bytes of the announced size are not. Any content will do
    // for them, as the 'x' bytes show.
    EXPECT_EQ(Parse(header, parsed), kWebArchiveNeedMoreData);
    EXPECT_EQ(Parse(header + std::string(8, 'x'), parsed), kWebArchiveValid);
    EXPECT_FALSE(parsed.compressed);
    EXPECT_EQ(parsed.headerSize, header.size() + 8);
}

struct ValidityCase
{
    const char* what;
    std::string bytes;
    WebArchiveParseResult result;
};

TEST(WebArchiveHeader, Validity)
{
    // Varies only the two chunk numbers, which must satisfy before <= count; 0 and 0 pass as well.
    auto withChunks = [](uint32_t before, uint32_t count)
    {
        WebArchiveOptions options;
        options.chunksBeforeReady = before;
        options.chunkCount = count;
        return MakeWebArchiveHeader(options, 100, 100);
    };
    std::string plain = withChunks(1, 1);
    std::string otherSignature = plain;
    otherSignature[5] = 'X';
    // A huge chunk count with no table behind it asks for more, never allocates.
    std::string hugeTable = withChunks(1, 1);
    // The distance is 6 for the text, 8 for the zero field and the header size, and 4 for the
    // chunks before ready. Setting the highest byte turns a count of 1 into 0x7F000001.
    hugeTable[hugeTable.find("5.0.0") + 6 + 8 + 4 + 0] = char(0x7f);

    // The HTML text is given with its length of 7, because a plain literal would end before the
    // zero byte. "TavixWeb" without its zero byte is still a possible beginning, so it asks for
    // more.
    const ValidityCase cases[] = {
        {"chunks before ready equal to the count", withChunks(3, 3), kWebArchiveValid},
        {"chunks before ready above the count", withChunks(4, 3), kWebArchiveInvalid},
        {"no chunks at all", withChunks(0, 0), kWebArchiveValid},
        {"another signature", otherSignature, kWebArchiveInvalid},
        {"plain data", std::string("<html>\0", 7), kWebArchiveInvalid},
        {"a signature without its zero byte", "TavixWeb", kWebArchiveNeedMoreData},
        {"a chunk table larger than the bytes", hugeTable, kWebArchiveNeedMoreData},
    };
    for (const ValidityCase& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.result) << c.what;
}
}  // namespace
