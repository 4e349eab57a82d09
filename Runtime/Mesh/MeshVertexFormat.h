#pragma once
// MeshVertexFormat: one shared object per distinct channel table, caching the
// vertex declarations made for it per requested channel mask (optionally with
// a second format whose streams follow this one's). A channel the layout
// lacks reads the nearest lower texture-coordinate set, or one of the device's
// two default streams when the device can default it.

#include <cstdint>
#include <map>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

class MeshVertexFormat
{
public:
    // realDevice: make declarations on the render thread's device.
    MeshVertexFormat(uint32_t formatID, const VertexChannelsLayout& channels, bool realDevice);

    uint32_t GetFormatID() const { return m_FormatID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsLayout& GetChannels() const { return m_Channels; }

    // The declaration for the channels of mask, with second's channels in the
    // streams after this format's (second may be null). Made once per key and
    // device: a different device than the one that made the cached ones (they
    // may have gone with it) starts the cache over.
    VertexDeclaration* GetVertexDeclaration(uint32_t mask,
                                            const MeshVertexFormat* second = nullptr);

private:
    VertexDeclaration* CreateVertexDeclaration(GfxDevice& device, uint32_t mask,
                                               const MeshVertexFormat* second) const;

    struct CachedDeclaration
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };

    uint32_t m_FormatID;
    uint32_t m_AvailableChannels = 0;
    VertexChannelsLayout m_Channels;
    dynamic_array<CachedDeclaration> m_Declarations;  // sorted by key
    uint32_t m_DeclarationsDevice = 0;                // the instance serial of their device
    bool m_RealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The one format of the table; made on first request.
    MeshVertexFormat* GetFormat(const VertexChannelsLayout& channels);
    // The format of the mask's channels with the default formats, packed in stream 0.
    MeshVertexFormat* GetFormatForChannels(uint32_t channelMask);

private:
    using Map = std::map<
        VertexChannelsLayout, MeshVertexFormat, VertexChannelsLayoutLess,
        stl_allocator<std::pair<const VertexChannelsLayout, MeshVertexFormat>, kMemManager>>;
    Map m_Formats;
    uint32_t m_LastFormatID = 0;
};

// The manager, created on first call and destroyed at engine shutdown.
MeshVertexFormatManager& GetMeshVertexFormatManager();

// The format of a fixed channel mask (default channel formats), found on first use.
struct CachedMeshVertexFormat
{
    uint32_t channelMask;
    MeshVertexFormat* format = nullptr;

    MeshVertexFormat* Get()
    {
        if (format == nullptr)
            format = GetMeshVertexFormatManager().GetFormatForChannels(channelMask);
        return format;
    }
};

// The buffers of one draw: the index buffer, up to four vertex streams and the
// declaration that reads them.
struct MeshBuffers
{
    IndexBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams];
    VertexDeclaration* vertexDeclaration = nullptr;

    // Appends the device's default streams for the requested channels the
    // present ones lack and the device can default: at most one of each kind,
    // in the order of first need by channel.
    static void AddDefaultStreams(MeshBuffers& buffers, uint32_t vertexCount,
                                  uint32_t requestedChannels, uint32_t presentChannels);
};

// The vertex counts of one piece of terrain or sky geometry.
struct GeometryVertexCounts
{
    uint32_t counts[3] = {};
};

// AddDefaultStreams for the sum of the geometry's three vertex counts.
void AddDefaultVertexStreamsForGeometry(MeshBuffers& buffers, const GeometryVertexCounts& geometry,
                                        uint32_t requestedChannels, uint32_t presentChannels);
