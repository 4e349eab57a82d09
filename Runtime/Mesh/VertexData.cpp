/*
 * Holds mesh vertices in one aligned block, split into streams of interleaved channels, and
 * converts, resizes and serializes that block. Layout is the centre: from channel masks and
 * formats it works out channel offsets, stream starts and total size, without touching the data.
 * Callers then allocate or reallocate the block and, when the tables changed, move the vertices
 * over with CopyVertexChannelData, which needs the old tables, so these are saved before Layout
 * runs. Loading also goes through Layout, and checks the size it returns against the stored byte
 * count. A flag marks views, whose memory the object must not free.
 */
#include "Runtime/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Indexed by channel, and used when stored data carries no channel table. Eight entries of 12, 12,
// 4, 8, 8, 8, 8 and 16 bytes make a 76-byte vertex if all are present.
const ChannelFormatDimension kDefaultChannelFormats[kShaderChannelCount] = {
    {kChannelFormatFloat, 3}, {kChannelFormatFloat, 3}, {kChannelFormatColor, 4},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 4},
};

namespace
{
constexpr int kBlockAlignment = 32;
// Added to the allocation on top of m_DataSize, but not counted in it, so serialized sizes and
// copies leave these bytes out.
constexpr uint32_t kBlockSpareBytes = 16;
// Bytes per component, indexed by format value; the order must follow the format enumeration.
constexpr int kFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};

inline uint32_t Bit(int channel)
{
    return 1u << channel;
}

inline uint32_t ChannelBytes(const ChannelInfo& info)
{
    return uint32_t(GetVertexChannelFormatSize(info.format)) * info.dimension;
}

inline uint32_t ChannelBytes(const ChannelFormatDimension& format)
{
    return uint32_t(GetVertexChannelFormatSize(format.format)) * format.dimension;
}

// Where channel c of vertex 0 sits in a block.
inline size_t ChannelStart(const VertexStream* streams, const ChannelInfo& info)
{
    return size_t(streams[info.stream].offset) + info.offset;
}

// Float to colour byte: clamped to [0, 1], then truncate(v · 255 + 0.5). NaN gives 0.
inline uint8_t FloatToColorByte(float value)
{
    // The comparisons are arranged so that NaN fails the first one and falls to 0. As an example,
    // 0.5 gives 127.5 + 0.5 = 128.
    value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return uint8_t(value * 255.0f + 0.5f);
}

// Float to signed byte: clamped to [-1, 1], then floor(v · 127 + 0.5). NaN gives 0.
inline int8_t FloatToSignedByte(float value)
{
    // NaN must leave before the clamp, which would pass it through, and converting NaN to an
    // integer is undefined. For ordinary values, -1 gives floor(-126.5) = -127, so -128 is not
    // produced.
    if (!(value == value))
        return 0;
    value = std::clamp(value, -1.0f, 1.0f);
    return int8_t(std::floor(value * 127.0f + 0.5f));
}

inline float LoadFloat(const uint8_t* p)
{
    float value;
    // memcpy reads the bytes without requiring p to be aligned for a float or breaking aliasing
    // rules.
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void StoreFloat(uint8_t* p, float value)
{
    std::memcpy(p, &value, sizeof(value));
}

// Converts the first components of one vertex; false for a pair without a rule.
bool ConvertComponents(int from, int to, const uint8_t* source, uint8_t* destination,
                       int components)
{
    for (int i = 0; i < components; ++i)
    {
        if (to == kChannelFormatFloat)
        {
            float value;
            if (from == kChannelFormatFloat16)
            {
                uint16_t half;
                std::memcpy(&half, source + 2 * i, sizeof(half));
                value = HalfToFloatValue(half);
            }
            else if (from == kChannelFormatColor)
                value = float(source[i]) / 255.0f;
            else if (from == kChannelFormatByte)
                value = float(int8_t(source[i])) * 0.007874016f;
            else
                return false;
            StoreFloat(destination + 4 * i, value);
        }
        else if (from == kChannelFormatFloat && to == kChannelFormatColor)
            destination[i] = FloatToColorByte(LoadFloat(source + 4 * i));
        else if (from == kChannelFormatFloat && to == kChannelFormatByte)
            destination[i] = uint8_t(FloatToSignedByte(LoadFloat(source + 4 * i)));
        else
            return false;
    }
    return true;
}

// Must list the same pairs as ConvertComponents. CopyVertexChannelData asks here once per channel
// and then ignores the per-vertex result, so a rule added in one place has to be added in the
// other. Equal formats return false because they take the plain copy path.
bool HasConversion(int from, int to)
{
    if (to == kChannelFormatFloat)
        return from == kChannelFormatFloat16 || from == kChannelFormatColor ||
               from == kChannelFormatByte;
    return from == kChannelFormatFloat && (to == kChannelFormatColor || to == kChannelFormatByte);
}

// Same-format copy of one channel: min(source, destination) bytes, the rest zero.
template <uint32_t kBytes>
void CopyRun(uint32_t vertexCount, const uint8_t* source, uint32_t sourceStride,
             uint8_t* destination, uint32_t destinationStride, uint32_t zeroBytes)
{
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint32_t words[kBytes / 4];
        std::memcpy(words, source, kBytes);
        std::memcpy(destination, words, kBytes);
        if (zeroBytes != 0)
            std::memset(destination + kBytes, 0, zeroBytes);
        source += sourceStride;
        destination += destinationStride;
    }
}

void CopySameFormat(uint32_t vertexCount, const uint8_t* source, uint32_t sourceStride,
                    uint32_t sourceBytes, uint8_t* destination, uint32_t destinationStride,
                    uint32_t destinationBytes)
{
    // Both sizes are in bytes of the same format, so cutting to the smaller one falls on a
    // component boundary. Float3 into float4 copies 12 and zeroes 4; float3 into float2 copies 8
    // and zeroes none.
    uint32_t copied = std::min(sourceBytes, destinationBytes);
    uint32_t zeroBytes = destinationBytes - copied;
    // The common sizes get fixed-size loops; others, such as 16 for float4 or 6 for three halves,
    // use the general loop below.
    switch (copied)
    {
        case 4:
            CopyRun<4>(vertexCount, source, sourceStride, destination, destinationStride,
                       zeroBytes);
            return;
        case 8:
            CopyRun<8>(vertexCount, source, sourceStride, destination, destinationStride,
                       zeroBytes);
            return;
        case 12:
            CopyRun<12>(vertexCount, source, sourceStride, destination, destinationStride,
                        zeroBytes);
            return;
        default:
            break;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        if (copied != 0)
            std::memcpy(destination, source, copied);
        if (zeroBytes != 0)
            std::memset(destination + copied, 0, zeroBytes);
        source += sourceStride;
        destination += destinationStride;
    }
}

template <size_t kBytes>
void ReverseComponents(uint8_t* bytes, int components)
{
    for (int i = 0; i < components; ++i, bytes += kBytes)
        std::reverse(bytes, bytes + kBytes);
}

// A stored channel entry, four bytes.
struct StoredChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};
static_assert(sizeof(StoredChannelInfo) == sizeof(ChannelInfo));
}  // namespace

int GetVertexChannelFormatSize(int format)
{
    TAVIX_ASSERT(format >= 0 && format < kChannelFormatCount);
    // With assertions compiled out, an unknown format still avoids reading past the table and
    // counts as zero bytes.
    return format >= 0 && format < kChannelFormatCount ? kFormatSizes[format] : 0;
}

void GetChannelFormats(const VertexChannelsLayout& channels,
                       ChannelFormatDimension formats[kShaderChannelCount])
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats[c] = {channels.channels[c].format, channels.channels[c].dimension};
}

uint32_t BuildChannelLayoutForMask(uint32_t channelMask, const ChannelFormatDimension* formats,
                                   ChannelInfo* channels)
{
    // The second mask is empty, so its format argument is there to fill the parameter and is not
    // read.
    return VertexData::BuildSingleStreamChannels(channelMask, formats, 0, formats, channels);
}

// Packs the union of two channel sets into stream 0 in channel order and returns the stride. Where
// both sets hold a channel, the format from set A wins. Entries outside the union are left as the
// caller had them, so the caller must initialize the array. Channels 0, 1 and 2 in the default
// formats get offsets 0, 12 and 24 and a stride of 28.
uint32_t VertexData::BuildSingleStreamChannels(uint32_t maskA,
                                               const ChannelFormatDimension* formatsA,
                                               uint32_t maskB,
                                               const ChannelFormatDimension* formatsB,
                                               ChannelInfo* channels)
{
    uint32_t mask = maskA | maskB;
    uint32_t stride = 0;
    // The second condition stops the loop once the current bit exceeds the mask, since no higher
    // channel can then be present.
    for (int c = 0; c < kShaderChannelCount && Bit(c) <= mask; ++c)
    {
        if ((mask & Bit(c)) == 0)
            continue;
        const ChannelFormatDimension& format = (maskA & Bit(c)) != 0 ? formatsA[c] : formatsB[c];
        channels[c] = {0, uint8_t(stride), format.format, format.dimension};
        stride += ChannelBytes(format);
    }
    return stride;
}

uint32_t VertexData::CalculateStreamLayout(uint32_t channelMask,
                                           const ChannelFormatDimension* formats, uint8_t* offsets)
{
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & Bit(c)) == 0)
            continue;
        // Offsets are optional: a caller that needs just the stride passes null. Entries of absent
        // channels are not written.
        if (offsets != nullptr)
            offsets[c] = uint8_t(stride);
        stride += ChannelBytes(formats[c]);
    }
    return stride;
}

// Copies the masked channels one at a time between two blocks, each described by its own tables.
// Nothing is bounds-checked: both blocks must hold vertexCount vertices and both tables must
// contain the masked channels, so callers intersect the masks first. The blocks must not overlap.
void CopyVertexChannelData(uint32_t vertexCount, uint32_t channelMask,
                           const VertexStream* sourceStreams, const ChannelInfo* sourceChannels,
                           const uint8_t* sourceData, const VertexStream* destinationStreams,
                           const ChannelInfo* destinationChannels, uint8_t* destinationData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & Bit(c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destinationChannels[c];
        const uint8_t* source = sourceData + ChannelStart(sourceStreams, from);
        uint8_t* destination = destinationData + ChannelStart(destinationStreams, to);
        uint32_t sourceStride = sourceStreams[from.stream].stride;
        uint32_t destinationStride = destinationStreams[to.stream].stride;
        if (from.format == to.format)
        {
            CopySameFormat(vertexCount, source, sourceStride, ChannelBytes(from), destination,
                           destinationStride, ChannelBytes(to));
            continue;
        }
        if (!HasConversion(from.format, to.format))
        {
            // The channel is skipped and its destination bytes stay as they were; the remaining
            // channels are still copied.
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        int converted = std::min(from.dimension, to.dimension);
        uint32_t componentBytes = uint32_t(GetVertexChannelFormatSize(to.format));
        // Destination components without a source counterpart become zero. Float3 into a
        // four-component colour converts 3 and zeroes the last byte.
        uint32_t zeroBytes = (to.dimension - converted) * componentBytes;
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            ConvertComponents(from.format, to.format, source, destination, converted);
            if (zeroBytes != 0)
                std::memset(destination + converted * componentBytes, 0, zeroBytes);
            source += sourceStride;
            destination += destinationStride;
        }
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                        VertexData& destination)
{
    CopyVertexChannelData(vertexCount, channelMask, source.GetStreams(),
                          source.GetChannels().channels, source.GetDataPtr(),
                          destination.GetStreams(), destination.GetChannels().channels,
                          destination.GetDataPtr());
}

// Builds a block owned by the new object, even when the source is a view, holding those channels
// of the mask that the source has. Stream assignment and formats follow the source. If the source
// has no data, the layout and block are still set up but no vertices are written.
VertexData::VertexData(const VertexData& source, uint32_t channelMask)
{
    ChannelFormatDimension formats[kShaderChannelCount];
    GetChannelFormats(source.m_Channels, formats);
    Layout(source.m_VertexCount, channelMask, 0, source.GetStreamChannelMasks(), formats);
    AllocateBlock();
    if (source.m_Data == nullptr)
        return;
    // Raw comparison of the channel tables works because Layout resets the entries of absent
    // channels, so leftovers from dropped channels cannot make equal layouts differ.
    bool sameTables = std::memcmp(&m_Channels, &source.m_Channels, sizeof(m_Channels)) == 0 &&
                      std::equal(m_Streams, m_Streams + kMaxVertexStreams, source.m_Streams);
    // With identical tables the block can be copied whole. The smaller size is used because a
    // loaded source may hold a stored byte count that differs from what its layout computes.
    if (sameTables)
        std::memcpy(m_Data, source.m_Data, std::min(m_DataSize, source.m_DataSize));
    else
        CopyVertexChannelData(source.m_VertexCount, channelMask & m_CurrentChannels,
                              source.m_Streams, source.m_Channels.channels, source.m_Data,
                              m_Streams, m_Channels.channels, m_Data);
}

// Computes all tables and sizes for a new channel set and returns the full 64-bit byte count. It
// leaves m_Data alone, so until the caller reallocates or copies, the tables may not describe the
// block. A requested channel that no stream mask contains is dropped.
uint64_t VertexData::Layout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                            const VertexStreamsLayout& streams,
                            const ChannelFormatDimension* formats)
{
    // Removal is applied first, so a channel in both masks stays and takes the new format.
    uint32_t requested = (m_CurrentChannels & ~removeChannels) | addChannels;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t position = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStream& stream = m_Streams[s];
        stream = VertexStream();
        uint32_t mask = streams.channelMasks[s] & requested & kShaderChannelsAll;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & Bit(c)) == 0)
                continue;
            ChannelInfo& info = m_Channels.channels[c];
            info.stream = uint8_t(s);
            info.offset = uint8_t(stride);
            // Added channels take the given format; kept channels retain the format already in the
            // table. Stream and offset are reassigned for both, since a neighbour may have come or
            // gone.
            if ((addChannels & Bit(c)) != 0)
            {
                info.format = formats[c].format;
                info.dimension = formats[c].dimension;
            }
            // The stride is stored in one byte, so it is held to that range here too, keeping the
            // offsets and stream size consistent with the stored value. Eight channels of at most
            // four 4-byte components total 128.
            stride = (stride + ChannelBytes(info)) & 0xFF;
        }
        // Streams start at multiples of 16. Three vertices of 28 bytes end at 84, so the next
        // stream starts at 96. Empty streams were skipped above and add no padding, and the end of
        // the last stream is not padded.
        position = (position + 15) & ~uint64_t(15);
        stream.channelMask = mask;
        stream.offset = uint32_t(position);
        stream.stride = uint8_t(stride);
        position += uint64_t(vertexCount) * stride;
        m_VertexSize += stride;
    }
    // Clears the entries of channels no longer present. The table comparisons in the copy
    // constructor and Resize rely on this.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & Bit(c)) == 0)
            m_Channels.channels[c] = ChannelInfo();
    // The member holds the low 32 bits; the return value keeps the whole size, which Transfer
    // compares with the stored count.
    m_DataSize = uint32_t(position);
    return position;
}

void VertexData::RebuildLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                               const VertexStreamsLayout& streams,
                               const ChannelFormatDimension* formats)
{
    Layout(vertexCount, addChannels, removeChannels, streams, formats);
}

// Overwrites m_Data without freeing it, so the caller must already have released or saved the old
// pointer. m_DataSize must be set beforehand. The new block is owned, and its contents are not
// written here.
void VertexData::AllocateBlock()
{
    m_Data = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(
        kMemVertexData, size_t(m_DataSize) + kBlockSpareBytes, kBlockAlignment));
    m_IsView = false;
}

// Changes vertex count, channels, streams and formats while keeping the vertices that survive.
// Passing an existing channel in addChannels with another format converts its data. New vertices
// and new channels are not filled in here; FillChannelDefaults can do that. Pointers into the old
// block must be considered invalid afterwards.
void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamsLayout& streams, const ChannelFormatDimension* formats)
{
    VertexChannelsLayout oldChannels = m_Channels;
    VertexStream oldStreams[kMaxVertexStreams];
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    uint32_t oldCurrent = m_CurrentChannels;
    uint32_t oldCount = m_VertexCount;

    Layout(vertexCount, addChannels, removeChannels, streams, formats);
    // The new layout is kept, so a later Resize can grow from it, but no block is held.
    if (vertexCount == 0)
    {
        Deallocate();
        return;
    }
    bool sameTables = std::memcmp(&m_Channels, &oldChannels, sizeof(m_Channels)) == 0 &&
                      std::equal(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    // Reallocation keeps bytes at their positions, so it fits only if no offset or stride moved.
    // One stream starts at 0 for any count, but a second stream usually shifts: after a 12-byte
    // stream it starts at 48 for 4 vertices and at 64 for 5. A view is excluded because its memory
    // came from elsewhere.
    if (m_Data != nullptr && !m_IsView && sameTables)
    {
        m_Data = static_cast<uint8_t*>(TAVIX_REALLOC_ALIGNED(
            kMemVertexData, m_Data, size_t(m_DataSize) + kBlockSpareBytes, kBlockAlignment));
        return;
    }
    uint8_t* oldData = m_Data;
    bool oldIsView = m_IsView;
    AllocateBlock();
    if (oldData == nullptr)
        return;
    // Limited to vertices and channels that exist on both sides, so neither block is read or
    // written past its end.
    CopyVertexChannelData(std::min(oldCount, vertexCount), oldCurrent & m_CurrentChannels,
                          oldStreams, oldChannels.channels, oldData, m_Streams, m_Channels.channels,
                          m_Data);
    if (!oldIsView)
        TAVIX_FREE(kMemVertexData, oldData);
}

// Releases the block if owned and forgets it if a view. Tables, channel mask, counts and sizes
// stay, so m_Data has to be tested before relying on them.
void VertexData::Deallocate()
{
    if (m_Data != nullptr && !m_IsView)
        TAVIX_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_IsView = false;
}

// Exchanges ownership without copying vertices. m_IsView must travel with m_Data, or a view could
// be freed and an owned block leaked.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_IsView, other.m_IsView);
}

VertexStreamsLayout VertexData::GetStreamChannelMasks() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

uint32_t VertexData::GetChannelSize(int channel) const
{
    return ChannelBytes(m_Channels.channels[channel]);
}

// Collects the data pointer and tables in one struct. The vertices are not copied, so the result
// goes stale once this object resizes, reloads or frees its block.
BatchVertexSource VertexData::GetBatchSource() const
{
    BatchVertexSource source;
    source.data = m_Data;
    source.channels = m_Channels;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        source.streamOffsets[s] = m_Streams[s].offset;
        source.streamStrides[s] = m_Streams[s].stride;
    }
    return source;
}

void VertexData::FillChannelDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    // The sum is taken in 64 bits so that it cannot wrap and pass the test.
    TAVIX_ASSERT(uint64_t(firstVertex) + count <= m_VertexCount);
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & m_CurrentChannels & Bit(c)) == 0)
            continue;
        const ChannelInfo& info = m_Channels.channels[c];
        uint32_t stride = m_Streams[info.stream].stride;
        uint32_t bytes = ChannelBytes(info);
        // The colour channel gets all bits set, which reads as 1 in every component of the colour
        // byte format; other channels get zero.
        int value = c == kShaderChannelColor ? 0xFF : 0;
        // With stride 28, channel offset 24 and stream offset 0, vertex 10 starts at 10 · 28 + 24
        // = 304.
        uint8_t* at = m_Data + ChannelStart(m_Streams, info) + size_t(firstVertex) * stride;
        for (uint32_t v = 0; v < count; ++v, at += stride)
            std::memset(at, value, bytes);
    }
}

// Reverses the bytes of float and half components in place. The tables are not changed, so calling
// it twice restores the data.
void VertexData::ByteSwapChannels()
{
    if (m_Data == nullptr)
        return;
    for (const VertexStream& stream : m_Streams)
    {
        if (stream.stride == 0 || m_VertexCount == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            // Summing channel sizes in channel order reproduces the offsets Layout assigns, so
            // channels without swapping must still advance the position.
            uint32_t position = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & Bit(c)) == 0)
                    continue;
                const ChannelInfo& info = m_Channels.channels[c];
                if (info.format == kChannelFormatFloat)
                    ReverseComponents<4>(vertex + position, info.dimension);
                else if (info.format == kChannelFormatFloat16)
                    ReverseComponents<2>(vertex + position, info.dimension);
                position += ChannelBytes(info);
            }
        }
    }
}

// Describes outside memory as a single-channel vertex block. The object must be empty, and the
// caller keeps ownership and must keep the memory alive while the view is used. 100 vertices of
// float3 give a stride of 12 and a size of 1200. A later Resize to a nonzero count moves the data
// into an owned block.
void VertexData::InitSingleChannelView(void* data, uint32_t vertexCount, int channel, int format,
                                       int dimension)
{
    TAVIX_ASSERT(m_Data == nullptr && m_CurrentChannels == 0);
    uint32_t size = uint32_t(GetVertexChannelFormatSize(format)) * uint32_t(dimension);
    m_Data = static_cast<uint8_t*>(data);
    m_IsView = true;
    m_VertexCount = vertexCount;
    m_VertexSize = size;
    m_DataSize = vertexCount * size;
    m_CurrentChannels = Bit(channel);
    m_Streams[0].channelMask = Bit(channel);
    m_Streams[0].stride = uint8_t(size);
    m_Channels.channels[channel] = {0, 0, uint8_t(format), uint8_t(dimension)};
}

// Stored channel tables: 0 entries (an older six-channel scheme without a
// table), 6 entries (the older table) or 8. An entry naming a stream, format
// or dimension that no layout has drops the whole table. Returns the bytes the
// recomputed layout needs.
uint64_t VertexData::LayoutStoredChannels(const ChannelInfo* stored, uint32_t count)
{
    VertexChannelsLayout table;
    // Bits 0 to 4 keep their place, bit 5 moves to bit 7 and the rest are cleared, so 0x23 becomes
    // 0x83. The table stays empty, which leads to the default layout at the end.
    if (count == 0)
        m_CurrentChannels = (m_CurrentChannels & 0x1F) | ((m_CurrentChannels & 0x20) << 2);
    else if (count == 6)
    {
        std::copy(stored, stored + 5, table.channels);
        table.channels[kShaderChannelTangent] = stored[5];
        ChannelInfo& color = table.channels[kShaderChannelColor];
        // In this table a colour's stored dimension is replaced by 4, so that its size comes out
        // as four one-byte components.
        if (color.format == kChannelFormatColor)
            color.dimension = 4;
    }
    else if (count == kShaderChannelCount)
        std::copy(stored, stored + kShaderChannelCount, table.channels);
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = table.channels[c];
        // A zero dimension means the channel is absent, so its other fields are not examined. The
        // check must come before the code below, which uses stream and format as array indices.
        if (info.dimension != 0 && (info.stream >= kMaxVertexStreams ||
                                    info.format >= kChannelFormatCount || info.dimension > 4))
        {
            ErrorString(FormatString("Vertex data channel %d has stream %d, format %d and "
                                     "dimension %d; its channel table is dropped",
                                     c, info.stream, info.format, info.dimension)
                            .c_str());
            table = VertexChannelsLayout();
            m_CurrentChannels = 0;
            break;
        }
    }
    m_Channels = table;

    VertexStreamsLayout streams = {};
    uint32_t present = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = table.channels[c];
        if (info.dimension == 0)
            continue;
        streams.channelMasks[info.stream] |= Bit(c);
        present |= Bit(c);
    }
    if (present != 0)
    {
        ChannelFormatDimension formats[kShaderChannelCount];
        GetChannelFormats(table, formats);
        // Stored offsets and the stored channel mask are not relied on: the table decides which
        // channels exist, and Layout packs them afresh in channel order.
        const uint64_t needed = Layout(m_VertexCount, present, ~present, streams, formats);
        // Channels are read in place as their components: each must start at
        // a multiple of its component size in every vertex.
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& info = m_Channels.channels[c];
            if (info.dimension == 0)
                continue;
            const VertexStream& stream = m_Streams[info.stream];
            const uint32_t unit = uint32_t(kFormatSizes[info.format]);
            // Both tests are needed. A float after three colour bytes starts at byte 3 and fails
            // the first; a float3 followed by one signed byte has stride 13, so its floats are
            // aligned in vertex 0 but not in vertex 1.
            if ((stream.offset + info.offset) % unit == 0 && stream.stride % unit == 0)
                continue;
            ErrorString(FormatString("Vertex data channel %d of format %d lies at byte %u of a "
                                     "%u-byte vertex, unaligned for its components; its channel "
                                     "table is dropped",
                                     c, info.format, info.offset, stream.stride)
                            .c_str());
            m_Channels = VertexChannelsLayout();
            m_CurrentChannels = 0;
            // Leaves no channels and needs zero bytes, while the vertex count is kept.
            return Layout(m_VertexCount, 0, ~0u, kVertexStreamsDefault, kDefaultChannelFormats);
        }
        return needed;
    }
    // Reached when the table names no channel. Those left in the mask get default streams and
    // formats; if the table was rejected, the mask is already empty and the result is 0.
    return Layout(m_VertexCount, m_CurrentChannels, ~m_CurrentChannels, kVertexStreamsDefault,
                  kDefaultChannelFormats);
}

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // The block holds no object references, so a remapping pass has nothing to visit.
    if constexpr (TransferFunction::IsRemapping())
        return;
    else
    {
        // Mask and vertex count come first because LayoutStoredChannels needs both when reading.
        // The order of the transfers also defines the stored format.
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kFieldHidden);
        transfer.Transfer(m_VertexCount, "m_VertexCount", kFieldHidden);
        dynamic_array<StoredChannelInfo> channels(kMemTempAlloc);
        if constexpr (TransferFunction::IsReading())
        {
            transfer.Transfer(channels, "m_Channels", kFieldHidden);
            uint64_t needed = LayoutStoredChannels(
                reinterpret_cast<const ChannelInfo*>(channels.data()), uint32_t(channels.size()));

            uint32_t size = 0;
            transfer.TransferTypeless(&size, "m_DataSize", kFieldHidden);
            // The old block must go before AllocateBlock overwrites the pointer. The stored size
            // then replaces the computed one, so that the allocation matches the bytes about to be
            // read. A size of 0 leaves m_Data null.
            Deallocate();
            m_DataSize = size;
            if (size != 0)
                AllocateBlock();
            transfer.TransferTypelessData(size, m_Data);
            // A longer block is accepted, a shorter one is not: 100 vertices of 28 bytes need
            // 2800, so 2400 stored bytes would leave the last vertices outside the block.
            if (needed > size)
            {
                ErrorString(FormatString("Vertex data of %u bytes is shorter than the %llu bytes "
                                         "its %u vertices need; the vertices are dropped",
                                         size, static_cast<unsigned long long>(needed),
                                         m_VertexCount)
                                .c_str());
                ChannelFormatDimension formats[kShaderChannelCount];
                GetChannelFormats(m_Channels, formats);
                // Channels, formats and stream assignment survive with zero vertices. The masks
                // are returned by value before Layout resets the streams they come from.
                Layout(0, m_CurrentChannels, ~m_CurrentChannels, GetStreamChannelMasks(), formats);
                // Layout has just set the size to 0, but the block still holds the bytes read, so
                // its real size is put back.
                m_DataSize = size;
            }
        }
        else
        {
            channels.resize_initialized(kShaderChannelCount);
            // All entries are written, absent ones included, so reading takes the full-table
            // branch of LayoutStoredChannels.
            std::memcpy(channels.data(), m_Channels.channels, sizeof(m_Channels.channels));
            transfer.Transfer(channels, "m_Channels", kFieldHidden);
            // Without a block the computed size may still be nonzero, for instance after
            // RebuildLayout, so 0 is written to match the missing data.
            uint32_t size = m_Data != nullptr ? m_DataSize : 0;
            transfer.TransferTypeless(&size, "m_DataSize", kFieldHidden);
            transfer.TransferTypelessData(size, m_Data);
        }
    }
}

#define TAVIX_VERTEX_DATA_TRANSFER(backend, unused)                                                \
    template void VertexData::Transfer<backend>(backend & transfer);
// The body of Transfer is in this source file, so it has to be instantiated here for the backends
// that other code links against.
TAVIX_TRANSFER_BACKENDS(TAVIX_VERTEX_DATA_TRANSFER, )
#undef TAVIX_VERTEX_DATA_TRANSFER
