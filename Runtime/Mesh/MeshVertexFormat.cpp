/*
 * Keeps one MeshVertexFormat per channel table and builds the vertex declarations that read it for
 * a requested mask. The manager's format IDs form the upper half of the declaration cache key, so
 * they must stay unique. Default streams are handled in two places that must agree:
 * CreateVertexDeclaration numbers them after the format streams, and AddDefaultStreams appends
 * their buffers. Both walk the channels upwards and take a stream at the first need of a kind.
 */
#include "Runtime/Mesh/MeshVertexFormat.h"

#include <algorithm>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/VertexData.h"

namespace
{
StaticObjectHolder<MeshVertexFormatManager> s_MeshVertexFormatManager("MeshVertexFormatManager",
                                                                      "Managers", kMemManager,
                                                                      kStaticCreateOnFirstAccess);

// Default streams: kind 1 holds a normal (at 4) and a tangent (at 0), kind 0
// everything else (colour at 4, positions and texture coordinates at 0).
inline int DefaultStreamKind(int channel)
{
    return channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
}

inline bool IsTexCoord(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

// 1 + the largest stream a channel of the table uses (1 for an empty table).
uint32_t StreamsUsed(const VertexChannelsLayout& channels)
{
    // Gaps count too: channels in streams 0 and 2 give 3, so whatever is numbered next cannot
    // collide with stream 2.
    uint32_t streams = 1;
    for (const ChannelInfo& info : channels.channels)
        if (info.IsValid())
            streams = std::max<uint32_t>(streams, info.stream + 1u);
    return streams;
}
}  // namespace

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    return s_MeshVertexFormatManager.Get();
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelsLayout& channels)
{
    auto it = m_Formats.find(channels);
    // The format is built inside the map node, and map nodes do not move, so pointers handed out
    // earlier survive later insertions. IDs start at 1, which leaves 0 free to mean no second
    // format in the declaration key.
    if (it == m_Formats.end())
        it = m_Formats.try_emplace(channels, ++m_LastFormatID, channels, false).first;
    return &it->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetFormatForChannels(uint32_t channelMask)
{
    VertexChannelsLayout channels;
    BuildChannelLayoutForMask(channelMask, kDefaultChannelFormats, channels.channels);
    return GetFormat(channels);
}

MeshVertexFormat::MeshVertexFormat(uint32_t formatID, const VertexChannelsLayout& channels,
                                   bool realDevice)
    : m_FormatID(formatID), m_Channels(channels), m_Declarations(kMemManager),
      m_RealDevice(realDevice)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels.channels[c].IsValid())
            m_AvailableChannels |= 1u << c;
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t mask,
                                                          const MeshVertexFormat* second)
{
    GfxDevice& device = m_RealDevice ? GetRealGfxDevice() : GetGfxDevice();
    // The cached pointers belong to the device that made them, so they must be dropped before any
    // lookup on another device.
    if (device.GetInstanceSerial() != m_DeclarationsDevice)
    {
        m_Declarations.clear();
        m_DeclarationsDevice = device.GetInstanceSerial();
    }
    // Masks that differ only in bits dropped here share one declaration. Texture-coordinate bits
    // stay even if the layout lacks the set, because it may read a lower set.
    mask &=
        m_AvailableChannels | GetGraphicsCaps().defaultVertexChannels | kShaderChannelsTexCoords;
    // A second format with ID 3 and the mask 0x5 give the key 0x0000000300000005.
    uint64_t key = second != nullptr ? (uint64_t(second->m_FormatID) << 32) | mask : mask;
    auto at = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const CachedDeclaration& entry, uint64_t value)
                               { return entry.key < value; });
    if (at != m_Declarations.end() && at->key == key)
        return at->declaration;
    VertexDeclaration* declaration = CreateVertexDeclaration(device, mask, second);
    // The lower bound is also the insertion point that keeps the array sorted for the next search.
    m_Declarations.insert(at, CachedDeclaration{key, declaration});
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(GfxDevice& device, uint32_t mask,
                                                             const MeshVertexFormat* second) const
{
    uint32_t streams = StreamsUsed(m_Channels);
    VertexChannelsLayout secondChannels;
    if (second != nullptr)
    {
        // The streams are shifted in a copy, as the second format is shared. If this format uses
        // streams 0 and 1, the second's stream 0 becomes 2.
        secondChannels = second->m_Channels;
        for (ChannelInfo& info : secondChannels.channels)
            if (info.IsValid())
                info.stream = uint8_t(info.stream + streams);
        // This counts the unshifted table; the shifted copy would add this format's streams twice.
        streams += StreamsUsed(second->m_Channels);
    }

    const uint32_t defaultable = GetGraphicsCaps().defaultVertexChannels;
    VertexChannelsLayout output;
    int defaultStream[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= mask; ++c)
    {
        const ChannelInfo* entry = &m_Channels.channels[c];
        if (second != nullptr && secondChannels.channels[c].IsValid())
            entry = &secondChannels.channels[c];
        // This runs before the mask test, so a requested set can fall back on a lower set that was
        // not itself requested.
        if (IsTexCoord(c) && entry->IsValid())
            lastTexCoord = entry;
        if ((mask & (1u << c)) == 0)
            continue;
        if (entry->IsValid())
            output.channels[c] = *entry;
        else if (IsTexCoord(c) && lastTexCoord != nullptr)
            output.channels[c] = *lastTexCoord;
        else if ((defaultable & (1u << c)) != 0)
        {
            // The first channel of a kind claims the next stream number and later ones share it: a
            // missing normal and tangent take one stream, at offsets 4 and 0.
            int& stream = defaultStream[DefaultStreamKind(c)];
            if (stream < 0)
                stream = int(streams++);
            uint8_t offset =
                c == kShaderChannelNormal || c == kShaderChannelColor ? uint8_t(4) : uint8_t(0);
            output.channels[c] = {uint8_t(stream), offset, kChannelFormatColor, 4};
        }
    }
    return device.GetVertexDeclaration(output);
}

void MeshBuffers::AddDefaultStreams(MeshBuffers& buffers, uint32_t vertexCount,
                                    uint32_t requestedChannels, uint32_t presentChannels)
{
    uint32_t missing =
        requestedChannels & ~presentChannels & GetGraphicsCaps().defaultVertexChannels;
    bool added[2] = {false, false};
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= missing; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        int kind = DefaultStreamKind(c);
        // One buffer serves every channel of its kind. When the stream array is full, the
        // remaining defaults are left out without an error.
        if (added[kind] || buffers.streamCount >= kMaxVertexStreams)
            continue;
        added[kind] = true;
        VertexStreamSource& stream = buffers.streams[buffers.streamCount++];
        stream.buffer = GetGfxDevice().GetDefaultVertexStream(kind, vertexCount);
        // The stride spans the two offsets, 0 and 4, that CreateVertexDeclaration gives to
        // defaulted channels.
        stream.stride = 8;
        stream.offset = 0;
    }
}

void AddDefaultVertexStreamsForGeometry(MeshBuffers& buffers, const GeometryVertexCounts& geometry,
                                        uint32_t requestedChannels, uint32_t presentChannels)
{
    MeshBuffers::AddDefaultStreams(buffers,
                                   geometry.counts[0] + geometry.counts[1] + geometry.counts[2],
                                   requestedChannels, presentChannels);
}
