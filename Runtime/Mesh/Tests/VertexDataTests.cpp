/*
 * Checks the block of vertex data behind a mesh: how channels are laid out in streams, what
 * survives a resize or a copy, how components are converted, filled and byte-swapped, and how the
 * whole is stored and read back. Layout comes first in each path, since strides and stream offsets
 * decide where the later steps read and write. Single-channel views over plain arrays feed known
 * values in and take results out. The reading tests build stored bytes by hand, including older
 * and damaged tables, and the last test sends the streams through dynamic batching.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

// Declared outside the unnamed namespace, next to ChannelInfo, so that the comparison of
// std::vector can find it by argument-dependent lookup. The tests below compare whole vectors of
// entries.
inline bool operator==(const ChannelInfo& a, const ChannelInfo& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

namespace
{
constexpr uint32_t kPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kColor = 1u << kShaderChannelColor;
constexpr uint32_t kUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kTangent = 1u << kShaderChannelTangent;

struct ExpectedChannel
{
    int channel, stream, offset;
};
// The entries need not name each channel of the layout, but strides and streamOffsets must have
// kMaxVertexStreams elements, because the loop indexes them that far.
struct LayoutCase
{
    const char* name;
    uint32_t channels;
    VertexStreamsLayout streams;
    uint32_t vertexCount;
    std::vector<ExpectedChannel> entries;
    std::vector<uint32_t> strides, streamOffsets;
    uint32_t dataSize;
};

TEST(VertexData, LaysOutStreamsInChannelOrderAt16ByteStarts)
{
    // In the skinned case stream 0 holds 12 + 12 + 16 = 40 bytes per vertex and stream 1 holds 4 +
    // 4 * 8 = 36. Three vertices end stream 0 at 120, which is rounded up to 128 for the next
    // start, and 128 + 3 * 36 gives 236. The end of the last stream is not rounded.
    const LayoutCase cases[] = {
        {"position and colour",
         kPosition | kColor,
         kVertexStreamsDefault,
         10,
         {{0, 0, 0}, {2, 0, 12}},
         {16, 0, 0, 0},
         {0, 0, 0, 0},
         160},
        {"all channels skinned",
         0xFF,
         kVertexStreamsSkinned,
         3,
         {{0, 0, 0},
          {1, 0, 12},
          {7, 0, 24},
          {2, 1, 0},
          {3, 1, 4},
          {4, 1, 12},
          {5, 1, 20},
          {6, 1, 28}},
         {40, 36, 0, 0},
         {0, 128, 0, 0},
         236},
        {"no vertices keep the strides",
         0xFF,
         kVertexStreamsSkinned,
         0,
         {{0, 0, 0}, {2, 1, 0}},
         {40, 36, 0, 0},
         {0, 0, 0, 0},
         0},
        {"a channel no stream holds is dropped",
         kPosition | kNormal,
         {{kPosition, 0, 0, 0}},
         2,
         {{0, 0, 0}},
         {12, 0, 0, 0},
         {0, 0, 0, 0},
         24},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        // Computes strides, offsets and the data size without allocating, which is why the data
        // pointer is still null below.
        data.RebuildLayout(c.vertexCount, c.channels, 0, c.streams, kDefaultChannelFormats);
        for (const ExpectedChannel& e : c.entries)
        {
            EXPECT_EQ(data.GetChannel(e.channel).stream, e.stream) << e.channel;
            EXPECT_EQ(data.GetChannel(e.channel).offset, e.offset) << e.channel;
        }
        // The vertex size is the sum over the streams, without the padding between them.
        uint64_t vertexSize = 0;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            EXPECT_EQ(data.GetStream(s).stride, c.strides[s]) << s;
            EXPECT_EQ(data.GetStream(s).offset, c.streamOffsets[s]) << s;
            vertexSize += c.strides[s];
        }
        EXPECT_EQ(data.GetVertexSize(), vertexSize);
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetDataPtr(), nullptr);  // the layout leaves the block alone
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
        {
            // The mask and the table must agree: a channel missing from the mask has dimension 0
            // in its entry.
            if (!data.HasChannel(ch))
            {
                EXPECT_EQ(data.GetChannel(ch).dimension, 0) << ch;
            }
        }
    }
}

// Looks the address up anew on each call, because Resize may move the block. It relies on the
// position being the first channel of stream 0; the step between vertices is the stride, not
// necessarily three floats.
float* Positions(VertexData& data)
{
    return reinterpret_cast<float*>(data.GetDataPtr() + data.GetStream(0).offset);
}

TEST(VertexData, ResizeKeepsSurvivingVerticesAndFreesAtZero)
{
    VertexData data;
    data.Resize(3, kPosition, 0, kVertexStreamsDefault, kDefaultChannelFormats);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
    for (int i = 0; i < 9; ++i)
        Positions(data)[i] = float(i + 1);

    // More vertices, same single stream: the old bytes stay.
    data.Resize(5, 0, 0, kVertexStreamsDefault, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataSize(), 60u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Positions(data)[i], float(i + 1));

    // A new channel changes the stride: positions move to their new places.
    data.Resize(2, kNormal, 0, kVertexStreamsDefault, kDefaultChannelFormats);
    EXPECT_EQ(data.GetStream(0).stride, 24u);
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Positions(data)[v * 6 + i], float(v * 3 + i + 1));

    // No vertices means no block, but the channels and strides stay, so a later Resize can go on
    // from this layout.
    data.Resize(0, 0, 0, kVertexStreamsDefault, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetStream(0).stride, 24u);
}

TEST(VertexData, CopyWithMaskKeepsTheChosenChannels)
{
    VertexData source;
    source.Resize(2, kPosition | kColor, 0, kVertexStreamsDefault, kDefaultChannelFormats);
    // The colour gets its default, four bytes of 0xFF, so that each byte of both channels is set
    // before blocks are compared.
    source.FillChannelDefaults(0, 2, kColor);
    float positions[6] = {1, 2, 3, 4, 5, 6};
    VertexData view;
    // The view describes the caller's array as tightly packed positions, so the array has to
    // outlive it.
    view.InitSingleChannelView(positions, 2, kShaderChannelVertex, kChannelFormatFloat, 3);
    CopyVertexChannels(2, kPosition, view, source);

    // With the full mask the copy has the same layout, so the two blocks can be compared byte by
    // byte.
    VertexData whole(source, source.GetChannelMask());
    EXPECT_EQ(std::memcmp(whole.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()), 0);

    // Without the position the stride falls from 16 to 4, and two colours make the 8 bytes.
    VertexData colorOnly(source, kColor);
    EXPECT_EQ(colorOnly.GetChannelMask(), kColor);
    EXPECT_EQ(colorOnly.GetDataSize(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(colorOnly.GetDataPtr(), colorOnly.GetDataPtr() + 8),
              std::vector<uint8_t>(8, 0xFF));

    // Positions alone are packed at 12 bytes per vertex, exactly like the float array they came
    // from.
    VertexData positionOnly(source, kPosition);
    EXPECT_EQ(std::memcmp(positionOnly.GetDataPtr(), positions, sizeof(positions)), 0);
}

// One channel converted from one format to another through two views.
template <class From, class To>
std::vector<To> Convert(const std::vector<From>& input, int fromFormat, int fromDimension,
                        int toFormat, int toDimension, To fill = To())
{
    // The vertex count follows from the input: six values of dimension 3 are two vertices. An
    // incomplete last vertex would be ignored.
    uint32_t count = uint32_t(input.size() / size_t(fromDimension));
    // The view needs writable memory and the input is const, so a copy is used.
    std::vector<From> source = input;
    // Prefilled so that a component written as zero can be told from one left untouched. The copy
    // writes through the view into this vector, which is then returned.
    std::vector<To> destination(count * size_t(toDimension), fill);
    VertexData from, to;
    from.InitSingleChannelView(source.data(), count, kShaderChannelTexCoord0, fromFormat,
                               fromDimension);
    to.InitSingleChannelView(destination.data(), count, kShaderChannelTexCoord0, toFormat,
                             toDimension);
    CopyVertexChannels(count, kUV0, from, to);
    return destination;
}

TEST(VertexData, ConvertsChannelFormatsByTheTable)
{
    // Half-precision patterns for one, negative zero, infinity and the smallest subnormal, 2 to
    // the power of -24.
    std::vector<float> halves = Convert<uint16_t, float>(
        {0x3C00, 0x8000, 0x7C00, 0x0001}, kChannelFormatFloat16, 1, kChannelFormatFloat, 1);
    EXPECT_EQ(halves[0], 1.0f);
    // Negative zero compares equal to zero, so its sign bit is checked separately.
    EXPECT_TRUE(halves[1] == 0.0f && std::signbit(halves[1]));
    EXPECT_EQ(halves[2], std::numeric_limits<float>::infinity());
    EXPECT_EQ(halves[3], std::ldexp(1.0f, -24));

    // Values are clamped to 0..1 and scaled by 255, so 0.5 becomes 127.5 and rounds to 128. NaN
    // has to end up as 0.
    EXPECT_EQ((Convert<float, uint8_t>({-0.5f, 0.5f, 2.0f, std::nanf("")}, kChannelFormatFloat, 1,
                                       kChannelFormatColor, 1)),
              (std::vector<uint8_t>{0, 128, 255, 0}));
    // The scale is 127 and ties round upwards: 63.5 becomes 64, but -63.5 becomes -63. The value 3
    // is clamped to 127.
    EXPECT_EQ((Convert<float, int8_t>({1.0f, -1.0f, 0.5f, -0.5f, 3.0f}, kChannelFormatFloat, 1,
                                      kChannelFormatByte, 1)),
              (std::vector<int8_t>{127, -127, 64, -63, 127}));
    EXPECT_EQ(
        (Convert<uint8_t, float>({0, 51, 255}, kChannelFormatColor, 1, kChannelFormatFloat, 1)),
        (std::vector<float>{0.0f, 0.2f, 1.0f}));
    // The factor is about 1/127. The comparison is exact, so the expected values repeat the
    // multiplication.
    EXPECT_EQ(
        (Convert<int8_t, float>({127, -127, 0}, kChannelFormatByte, 1, kChannelFormatFloat, 1)),
        (std::vector<float>{127 * 0.007874016f, -127 * 0.007874016f, 0.0f}));

    // Fewer source components: the rest of the destination is zero.
    EXPECT_EQ(
        (Convert<float, float>({1, 2, 3}, kChannelFormatFloat, 3, kChannelFormatFloat, 4, 9.0f)),
        (std::vector<float>{1, 2, 3, 0}));
    // Surplus source components are dropped.
    EXPECT_EQ((Convert<float, float>({1, 2, 3, 4}, kChannelFormatFloat, 4, kChannelFormatFloat, 2)),
              (std::vector<float>{1, 2}));
    EXPECT_EQ((Convert<uint16_t, float>({0x3C00}, kChannelFormatFloat16, 1, kChannelFormatFloat, 3,
                                        9.0f)),
              (std::vector<float>{1, 0, 0}));
    // The source advances by its own dimension: the second vertex starts at 4, and the unused 3 is
    // skipped.
    EXPECT_EQ((Convert<uint8_t, uint8_t>({1, 2, 3, 4, 5, 6}, kChannelFormatColor, 3,
                                         kChannelFormatColor, 2, 9)),
              (std::vector<uint8_t>{1, 2, 4, 5}));
}

TEST(VertexData, UnsupportedConversionLeavesTheDestination)
{
    // Source format first, destination format second. The pairs include colour to byte, which are
    // both one byte wide but have no conversion.
    const int pairs[][2] = {{kChannelFormatColor, kChannelFormatByte},
                            {kChannelFormatFloat16, kChannelFormatColor},
                            {kChannelFormatUInt32, kChannelFormatFloat},
                            {kChannelFormatFloat, kChannelFormatUInt32}};
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair[0]);
        uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        uint8_t destination[16];
        // A known pattern in the whole buffer reveals a write even beyond the one component of the
        // view.
        std::memset(destination, 7, sizeof(destination));
        VertexData from, to;
        from.InitSingleChannelView(source, 1, kShaderChannelColor, pair[0], 1);
        to.InitSingleChannelView(destination, 1, kShaderChannelColor, pair[1], 1);
        // The expected message is announced before the call that logs it.
        TestLog::ExpectError("Unsupported conversion of vertex formats");
        CopyVertexChannels(1, kColor, from, to);
        EXPECT_EQ(std::vector<uint8_t>(destination, destination + 16), std::vector<uint8_t>(16, 7));
    }
}

TEST(VertexData, FillsDefaultsAndSwapsOnlyFloatAndHalfComponents)
{
    VertexData data;
    // Stream 0 gets two floats and two halves, 12 bytes per vertex, and stream 1 gets four colour
    // bytes and four signed bytes, 8 per vertex. Each stream thus mixes two formats.
    ChannelFormatDimension formats[kShaderChannelCount] = {};
    formats[kShaderChannelVertex] = {kChannelFormatFloat, 2};
    formats[kShaderChannelNormal] = {kChannelFormatFloat16, 2};
    formats[kShaderChannelColor] = {kChannelFormatColor, 4};
    formats[kShaderChannelTexCoord0] = {kChannelFormatByte, 4};
    data.Resize(2, kPosition | kNormal | kColor | kUV0, 0, kVertexStreamsSkinned, formats);
    std::memset(data.GetDataPtr(), 0x5A, data.GetDataSize());
    // Starts at vertex 1 and covers one vertex. The first 8 bytes of stream 1 must keep 0x5A,
    // while vertex 1 gets a white colour and zero texture coordinates.
    data.FillChannelDefaults(1, 1, kColor | kUV0);

    const uint8_t* stream1 = data.GetDataPtr() + data.GetStream(1).offset;
    EXPECT_EQ(std::vector<uint8_t>(stream1, stream1 + 16),
              (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0, 0, 0, 0}));

    uint8_t* stream0 = data.GetDataPtr();
    for (int i = 0; i < 24; ++i)
        stream0[i] = uint8_t(i);
    std::vector<uint8_t> before(stream1, stream1 + 16);
    // Swapping goes by component size: each float reverses four bytes and each half two, so bytes
    // 8 to 11 become 9, 8, 11, 10. Channels of one-byte components have no order to change.
    data.ByteSwapChannels();
    EXPECT_EQ(std::vector<uint8_t>(stream0, stream0 + 12),
              (std::vector<uint8_t>{3, 2, 1, 0, 7, 6, 5, 4, 9, 8, 11, 10}));
    EXPECT_EQ(std::vector<uint8_t>(stream1, stream1 + 16), before);
}

TEST(VertexData, FreeLayoutFunctionsPackInChannelOrder)
{
    uint8_t offsets[kShaderChannelCount] = {};
    // Offsets accumulate in channel order: 12 bytes of position, 4 of colour and 8 of texture
    // coordinate make 24.
    EXPECT_EQ(VertexData::CalculateStreamLayout(kPosition | kColor | kUV0, kDefaultChannelFormats,
                                                offsets),
              24u);
    EXPECT_EQ(offsets[kShaderChannelColor], 12);
    EXPECT_EQ(offsets[kShaderChannelTexCoord0], 16);

    ChannelInfo channels[kShaderChannelCount] = {};
    // Arbitrary values that must survive, so a caller has to initialise the table if it wants
    // absent channels empty.
    channels[kShaderChannelNormal] = {3, 3, 3, 3};  // absent channels are not written
    EXPECT_EQ(BuildChannelLayoutForMask(0, kDefaultChannelFormats, channels), 0u);
    EXPECT_EQ(BuildChannelLayoutForMask(kPosition | kUV0, kDefaultChannelFormats, channels), 20u);
    EXPECT_EQ(channels[kShaderChannelTexCoord0].offset, 12);
    EXPECT_EQ(channels[kShaderChannelNormal].stream, 3);

    ChannelFormatDimension halves[kShaderChannelCount] = {};
    halves[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    halves[kShaderChannelColor] = {kChannelFormatFloat16, 4};
    ChannelInfo merged[kShaderChannelCount] = {};
    // Each mask goes with the format table after it. The colour comes from the second mask, so it
    // keeps colour bytes although the first table names halves for it. The order is still by
    // channel: position at 0, colour at 12, the half texture coordinate at 16.
    EXPECT_EQ(VertexData::BuildSingleStreamChannels(kUV0, halves, kPosition | kColor,
                                                    kDefaultChannelFormats, merged),
              12u + 4u + 4u);
    EXPECT_EQ(merged[kShaderChannelTexCoord0].format, kChannelFormatFloat16);
    EXPECT_EQ(merged[kShaderChannelTexCoord0].offset, 16);
    EXPECT_EQ(merged[kShaderChannelColor].format, kChannelFormatColor);
}

// The stored form: counts, the channel entries, the block and its padding.
Bytes Stored(bool bigEndian, uint32_t channels, uint32_t vertexCount,
             const std::vector<ChannelInfo>& entries, const std::vector<uint8_t>& block)
{
    // Byte order affects only the 32-bit counts; the entries are single bytes and the block is
    // written raw.
    ByteBuilder out(bigEndian);
    out.U32(channels).U32(vertexCount).U32(uint32_t(entries.size()));
    for (const ChannelInfo& e : entries)
        out.U8(e.stream).U8(e.offset).U8(e.format).U8(e.dimension);
    // The stored size is that of the block alone, and the padding after it is not counted.
    out.U32(uint32_t(block.size())).Raw(block.data(), block.size()).Align();
    return out.Get();
}

// Takes the entries of absent channels too, because the stored form holds the table at full
// length.
std::vector<ChannelInfo> Entries(const VertexData& data)
{
    const ChannelInfo* channels = data.GetChannels().channels;
    return std::vector<ChannelInfo>(channels, channels + kShaderChannelCount);
}

// Reads bytes into a fresh vertex data with the backend; big-endian bytes for
// the byte-swapped reader, a type tree of the class for the tree reader.
enum class Reader
{
    kNative,
    kSwapped,
    kTypeTree
};
void Read(Reader reader, const Bytes& bytes, VertexData& data)
{
    if (reader == Reader::kNative)
        ReadValue<BinaryReadTransfer>(bytes, data);
    else if (reader == Reader::kSwapped)
        ReadValue<SwappedBinaryReadTransfer>(bytes, data);
    else
    {
        // The tree is generated from an empty object, since it describes the fields of the class
        // and not the values in the bytes.
        VertexData shape;
        TypeTree tree;
        Generate(shape, 0, tree);
        ReadMatched(tree, bytes, data);
    }
}

TEST(VertexDataStoredForm, RoundTripsInEveryBackend)
{
    VertexData data;
    data.Resize(3, kPosition | kColor | kUV0, 0, kVertexStreamsSkinned, kDefaultChannelFormats);
    // The factor 7 is odd, so the 84 bytes of this layout are all different and a shifted block
    // would show.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i * 7);
    std::vector<uint8_t> block(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    uint32_t mask = data.GetChannelMask();

    EXPECT_EQ(WriteValue(data), Stored(false, mask, 3, Entries(data), block));
    for (Reader reader : {Reader::kNative, Reader::kSwapped, Reader::kTypeTree})
    {
        SCOPED_TRACE(int(reader));
        VertexData back;
        Read(reader, Stored(reader == Reader::kSwapped, mask, 3, Entries(data), block), back);
        EXPECT_EQ(Entries(back), Entries(data));
        // Streams are not part of the stored form, so they must be rebuilt from the entries and
        // the vertex count.
        for (int s = 0; s < kMaxVertexStreams; ++s)
            EXPECT_TRUE(back.GetStream(s) == data.GetStream(s)) << s;
        EXPECT_EQ(back.GetVertexCount(), 3u);
        ASSERT_EQ(back.GetDataSize(), block.size());
        // The block keeps its stored byte order; the mesh swaps it.
        EXPECT_EQ(std::vector<uint8_t>(back.GetDataPtr(), back.GetDataPtr() + block.size()), block);
    }

    // Without a block: no bytes, and still eight entries.
    VertexData empty;
    EXPECT_EQ(WriteValue(empty), Stored(false, 0, 0, std::vector<ChannelInfo>(8), {}));

    TypeTree tree;
    Generate(empty, 0, tree);
    uint32_t flags = 0;
    // The field names, types and flags are part of the stored form as well: the tree reader
    // matches data by them.
    EXPECT_EQ(NodeAt(tree, "m_Channels", &flags), "vector");
    EXPECT_EQ(flags, uint32_t(kFieldHidden));
    EXPECT_EQ(NodeAt(tree, "m_DataSize", &flags), "TypelessData");
    EXPECT_EQ(flags, uint32_t(kFieldHidden | kFieldAlignAfter));
    EXPECT_EQ(NodeAt(tree, "m_Channels.Array.data.dimension"), "UInt8");
    EXPECT_EQ(NodeAt(tree, "m_CurrentChannels"), "unsigned int");
}

TEST(VertexDataStoredForm, ReadsOlderChannelTables)
{
    // No table: bits 0-4 kept, bit 5 becomes the tangent, default formats in stream 0.
    VertexData noTable;
    // The stored mask 0x63 has bits 0, 1, 5 and 6. Bits 0 and 1 stay, bit 5 moves to bit 7 and bit
    // 6 is dropped, leaving 0x83. The layout needs 12 + 12 + 16 = 40 bytes for each of the two
    // vertices.
    ReadValue<BinaryReadTransfer>(Stored(false, 0x23 | 0x40, 2, {}, std::vector<uint8_t>(80)),
                                  noTable);
    EXPECT_EQ(noTable.GetChannelMask(), 0x83u);
    EXPECT_EQ(noTable.GetStream(0).channelMask, 0x83u);
    EXPECT_EQ(noTable.GetStream(0).stride, 40u);
    EXPECT_TRUE((noTable.GetChannel(kShaderChannelTangent) == ChannelInfo{0, 24, 0, 4}));
    EXPECT_EQ(noTable.GetVertexCount(), 2u);

    // Six entries: the sixth is the tangent, a colour of colour bytes has four components.
    VertexData six;
    // The colour is stored with dimension 1 and read as 4. Offsets are all stored as 0, so the
    // expected 12, 16 and 24 come from packing the sizes 12, 4, 8 and 16.
    std::vector<ChannelInfo> entries = {{0, 0, 0, 3}, {0, 0, 0, 0}, {0, 0, 2, 1},
                                        {0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 4}};
    ReadValue<BinaryReadTransfer>(Stored(false, 0x8D, 1, entries, std::vector<uint8_t>(40)), six);
    EXPECT_EQ(six.GetChannelMask(), uint32_t(kPosition | kColor | kUV0 | kTangent));
    EXPECT_TRUE((six.GetChannel(kShaderChannelColor) == ChannelInfo{0, 12, 2, 4}));
    EXPECT_TRUE((six.GetChannel(kShaderChannelTexCoord0) == ChannelInfo{0, 16, 0, 2}));
    EXPECT_TRUE((six.GetChannel(kShaderChannelTangent) == ChannelInfo{0, 24, 0, 4}));
    EXPECT_EQ(six.GetDataSize(), 40u);

    // Offsets are recomputed, not taken from the data.
    VertexData eight;
    std::vector<ChannelInfo> stored(8);
    stored[kShaderChannelVertex] = {0, 99, 0, 3};
    stored[kShaderChannelTexCoord1] = {2, 77, 1, 2};
    // The stored mask is 0, so the resulting mask has to come from the entries. Two positions end
    // at byte 24, and stream 2 starts at the next multiple of 16, which is 32.
    ReadValue<BinaryReadTransfer>(Stored(false, 0, 2, stored, std::vector<uint8_t>(48)), eight);
    EXPECT_TRUE((eight.GetChannel(kShaderChannelVertex) == ChannelInfo{0, 0, 0, 3}));
    EXPECT_TRUE((eight.GetChannel(kShaderChannelTexCoord1) == ChannelInfo{2, 0, 1, 2}));
    EXPECT_EQ(eight.GetStream(2).offset, 32u);
    EXPECT_EQ(eight.GetChannelMask(), uint32_t(kPosition | (1u << kShaderChannelTexCoord1)));
}

// The last two fields tell two kinds of rejection apart. A bad table loses its channels but keeps
// the vertex count; a block that is too short loses the vertices but keeps the channels.
struct BadReadCase
{
    const char* name;
    uint32_t vertexCount;
    std::vector<ChannelInfo> entries;
    size_t blockSize;
    const char* error;
    uint32_t channelsAfter, verticesAfter;
};

TEST(VertexDataStoredForm, RejectsTablesAndBlocksThatDoNotFit)
{
    std::vector<ChannelInfo> position(8);
    position[0] = {0, 0, 0, 3};
    // Copies the table that holds only a float position and replaces one entry, so each case
    // differs from a valid table in a single place.
    auto with = [&](int channel, ChannelInfo entry)
    {
        std::vector<ChannelInfo> entries = position;
        entries[size_t(channel)] = entry;
        return entries;
    };
    // Three one-byte components put the half at byte 3, an odd address for a two-byte value.
    std::vector<ChannelInfo> halfAfterBytes(8);
    halfAfterBytes[1] = {0, 0, kChannelFormatByte, 3};
    halfAfterBytes[4] = {0, 0, kChannelFormatFloat16, 2};
    // Dimension 70 would take 280 bytes, more than a one-byte stride can hold. In the 14-byte case
    // the position starts at 0, but in the second vertex its floats would lie at byte 14, which is
    // no multiple of 4. The largest vertex count needs 4294967295 * 12 bytes, which must be
    // computed in 64 bits to be reported in full.
    const BadReadCase cases[] = {
        {"seven entries", 1, std::vector<ChannelInfo>(7, ChannelInfo{0, 0, 0, 3}), 12,
         "Unknown shader channel count", 0, 1},
        {"stream 4", 1, with(1, {4, 0, 0, 3}), 24,
         "Vertex data channel 1 has stream 4, format 0 and dimension 3; its channel table is "
         "dropped",
         0, 1},
        {"format 5", 1, with(2, {0, 0, 5, 4}), 24,
         "Vertex data channel 2 has stream 0, format 5 and dimension 4; its channel table is "
         "dropped",
         0, 1},
        {"dimension past the one-byte stride", 1, with(3, {0, 0, 0, 70}), 300,
         "Vertex data channel 3 has stream 0, format 0 and dimension 70; its channel table is "
         "dropped",
         0, 1},
        {"a float position in a 14-byte vertex", 2, with(1, {0, 0, kChannelFormatFloat16, 1}), 28,
         "Vertex data channel 0 of format 0 lies at byte 0 of a 14-byte vertex, unaligned for "
         "its components; its channel table is dropped",
         0, 2},
        {"a half after three bytes", 1, halfAfterBytes, 7,
         "Vertex data channel 4 of format 1 lies at byte 3 of a 7-byte vertex, unaligned for its "
         "components; its channel table is dropped",
         0, 1},
        {"block shorter than the layout", 10, position, 119,
         "Vertex data of 119 bytes is shorter than the 120 bytes its 10 vertices need; the "
         "vertices are dropped",
         kPosition, 0},
        {"vertex count past any block", 0xFFFFFFFFu, position, 12,
         "Vertex data of 12 bytes is shorter than the 51539607540 bytes its 4294967295 vertices "
         "need; the vertices are dropped",
         kPosition, 0},
    };
    for (const BadReadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestLog::ExpectError(c.error);
        VertexData data;
        // The stored mask claims all eight channels, yet the mask afterwards is empty or only the
        // position, so the claim must not outlive the check of the table.
        ReadValue<BinaryReadTransfer>(
            Stored(false, 0xFF, c.vertexCount, c.entries, std::vector<uint8_t>(c.blockSize, 1)),
            data);
        EXPECT_EQ(data.GetChannelMask(), c.channelsAfter);
        EXPECT_EQ(data.GetVertexCount(), c.verticesAfter);
        EXPECT_EQ(data.GetDataSize(), c.blockSize);  // the block is kept as read
        // The rule kept after a rejected read: the vertices of stream 0 fit in the block. The sum
        // is widened to 64 bits so that it cannot wrap and pass by accident.
        EXPECT_LE(uint64_t(data.GetStream(0).offset) +
                      uint64_t(data.GetVertexCount()) * data.GetStream(0).stride,
                  data.GetDataSize());
        // Walks the channels of each vertex by the table and the count, so it would leave the
        // block if either had been kept wrongly. After a rejection one of them is empty and there
        // is nothing to visit.
        data.ByteSwapChannels();
    }

    // A longer block is kept as it is.
    VertexData longer;
    // One position needs 12 bytes; the other 8 stay in the block and do not raise the vertex
    // count.
    ReadValue<BinaryReadTransfer>(Stored(false, 1, 1, position, std::vector<uint8_t>(20)), longer);
    EXPECT_EQ(longer.GetVertexCount(), 1u);
    EXPECT_EQ(longer.GetDataSize(), 20u);
}
TEST(VertexData, BatchesFromItsStreams)
{
    // Position and normal in stream 0, the texture coordinates in stream 1.
    VertexData data;
    data.Resize(3, kPosition | kNormal | kUV0, 0, kVertexStreamsSkinned, kDefaultChannelFormats);
    // Makes sure the texture coordinates really lie in a second stream; with all channels in one
    // stream the test would not show that batching gathers from several.
    ASSERT_NE(data.GetStream(1).offset, 0u);
    for (uint32_t v = 0; v < 3; ++v)
    {
        uint8_t* vertex = data.GetDataPtr() + v * data.GetStream(0).stride;
        const float positionNormal[6] = {float(v), 0, 0, 0, 1, 0};
        std::memcpy(vertex, positionNormal, sizeof(positionNormal));
        // The first coordinate depends on the vertex, in quarters that a float holds exactly, so
        // the results can be compared without a tolerance.
        const float uv[2] = {float(v) / 4, 1};
        std::memcpy(data.GetDataPtr() + data.GetStream(1).offset + v * data.GetStream(1).stride, uv,
                    sizeof(uv));
    }

    NullGfxDevice device;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    // The indices start at 1 because the batch takes vertices 1 and 2 only; vertex 0 must not
    // appear in the output.
    const uint16_t indices[3] = {1, 2, 1};
    // A batched vertex has 12 + 12 + 8 = 32 bytes, with the channels of both streams interleaved.
    // Room is asked for two vertices and three indices, as many as the mesh below brings.
    ASSERT_TRUE(device.BeginDynamicBatching(nullptr, kPosition | kNormal | kUV0, 32, nullptr, 2, 3,
                                            kPrimitiveTriangles));
    device.DynamicBatchMesh(matrix, data.GetBatchSource(), 1, 2, indices, 3, 0);
    device.EndDynamicBatching(0);

    auto& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
    float out[16];
    // The 64 bytes are the two batched vertices, read back from the start of the dynamic vertex
    // buffer.
    std::memcpy(out, device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0, 64),
                64);
    // The translation moves z of the positions to 5 and leaves the normals alone. Vertex 1 keeps 1
    // / 4 as its first texture coordinate and vertex 2 keeps 2 / 4.
    const float expected[16] = {1, 0, 5, 0, 1, 0, 0.25f, 1, 2, 0, 5, 0, 1, 0, 0.5f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}
}  // namespace
