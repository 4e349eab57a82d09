#pragma once
// VertexData: the vertices of one mesh. Up to eight channels (ShaderChannel),
// each placed in one of four interleaved streams that share one block. Inside
// a stream the channels follow each other in channel order; each non-empty
// stream starts at the next multiple of 16. The block holds m_DataSize bytes
// and 16 spare ones at alignment 32, so vector loads of the last vertex stay
// inside it.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One channel's component format and count (0: the channel is absent).
struct ChannelFormatDimension
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

// The format and dimension of each channel for layout callers that have none
// of their own: float 3 position and normal, colour bytes, float 2 texture
// coordinates, float 4 tangent.
extern const ChannelFormatDimension kDefaultChannelFormats[kShaderChannelCount];

// Bytes per component of a VertexChannelFormat.
int GetVertexChannelFormatSize(int format);

// The channels laid out in each of the four streams.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};
// Every channel in stream 0.
constexpr VertexStreamsLayout kVertexStreamsDefault = {{0xFF, 0, 0, 0}};
// Position, normal and tangent in stream 0; colour and texture coordinates in stream 1.
constexpr VertexStreamsLayout kVertexStreamsSkinned = {{0x83, 0x7C, 0, 0}};

struct VertexStream
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;    // of the stream in the block
    uint16_t reserved = 0;  // 0 after every layout; part of comparisons only
    uint8_t stride = 0;
    uint8_t reservedByte = 0;

    bool operator==(const VertexStream& other) const
    {
        return channelMask == other.channelMask && offset == other.offset &&
               reserved == other.reserved && stride == other.stride &&
               reservedByte == other.reservedByte;
    }
};

// The (format, dimension) pairs of a channel table.
void GetChannelFormats(const VertexChannelsLayout& channels,
                       ChannelFormatDimension formats[kShaderChannelCount]);

// Writes the entries of the channels in the mask (stream 0, packed in channel
// order, formats[c]); other entries are left as they are. Returns the stride.
uint32_t BuildChannelLayoutForMask(uint32_t channelMask, const ChannelFormatDimension* formats,
                                   ChannelInfo* channels);

// Converting per-channel copy of vertexCount vertices between two layouts.
// A pair of formats without a conversion is reported and that channel is left
// untouched.
void CopyVertexChannelData(uint32_t vertexCount, uint32_t channelMask,
                           const VertexStream* sourceStreams, const ChannelInfo* sourceChannels,
                           const uint8_t* sourceData, const VertexStream* destinationStreams,
                           const ChannelInfo* destinationChannels, uint8_t* destinationData);

class VertexData
{
public:
    VertexData() = default;
    // A copy of source restricted to the channels of channelMask.
    VertexData(const VertexData& source, uint32_t channelMask);
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData() { Deallocate(); }

    static const char* GetTypeString() { return "VertexData"; }

    // Recomputes the channel and stream tables for vertexCount vertices of
    // (current - removeChannels) | addChannels; added channels take formats[c].
    // The block is not touched.
    void RebuildLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    // The new layout with a block that keeps the surviving vertices; added
    // channels and vertices hold unspecified bytes. A count of 0 frees the block.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    void Deallocate();
    void Swap(VertexData& other);

    // 0xFF bytes for the colour, zeros for the other channels of the mask.
    void FillChannelDefaults(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Reverses the bytes of every float and half component.
    void ByteSwapChannels();
    // Describes an outside array of one tightly packed channel; the view does
    // not own the array and never frees it.
    void InitSingleChannelView(void* data, uint32_t vertexCount, int channel, int format,
                               int dimension);

    VertexStreamsLayout GetStreamChannelMasks() const;
    // Stride of the mask's channels packed in channel order; each channel's
    // offset into offsets[c] when given.
    static uint32_t CalculateStreamLayout(uint32_t channelMask,
                                          const ChannelFormatDimension* formats, uint8_t* offsets);
    // BuildChannelLayoutForMask over maskA | maskB, a channel of maskA taking
    // formatsA[c], the others formatsB[c].
    static uint32_t BuildSingleStreamChannels(uint32_t maskA,
                                              const ChannelFormatDimension* formatsA,
                                              uint32_t maskB,
                                              const ChannelFormatDimension* formatsB,
                                              ChannelInfo* channels);

    const VertexChannelsLayout& GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const VertexStream& GetStream(int stream) const { return m_Streams[stream]; }
    const VertexStream* GetStreams() const { return m_Streams; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() { return m_Data; }
    const uint8_t* GetDataPtr() const { return m_Data; }
    // Bytes per vertex of the channel (0 when absent).
    uint32_t GetChannelSize(int channel) const;
    // The vertices as the device's dynamic batching reads them.
    BatchVertexSource GetBatchSource() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    uint64_t Layout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                    const VertexStreamsLayout& streams, const ChannelFormatDimension* formats);
    void AllocateBlock();
    uint64_t LayoutStoredChannels(const ChannelInfo* stored, uint32_t count);

    VertexChannelsLayout m_Channels;
    VertexStream m_Streams[kMaxVertexStreams];
    uint64_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_IsView = false;  // the block belongs to someone else
};

// CopyVertexChannelData between two vertex data.
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                        VertexData& destination);
