#pragma once
// The Metal device's state caches: the engine's state descriptors interned
// as device state objects (equal descriptors, one pointer for the device's
// life), render pipeline states by a fixed-size key, depth-stencil objects by
// theirs, and the tables from engine enumerations to Metal's.

#include <cstdint>
#include <cstring>
#include <map>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgramMetal;
class VertexDeclaration;
class ChannelAssigns;

// Zero-filled, compared as bytes.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclaration* declaration;
    const DeviceBlendState* blend;
    uint8_t channels[36];  // the draw's ChannelAssigns
    uint8_t strides[4];
    uint64_t colorFormats[8];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t fixedFunctionChannels;  // an input 0-11 is fed by a channel
    uint8_t needsDefaultStream;     // a used input has no channel in the declaration

    MetalPipelineKey() { std::memset(this, 0, sizeof(*this)); }
    const ChannelAssigns& Channels() const;
    void SetChannels(const ChannelAssigns& channels);
};
static_assert(sizeof(MetalPipelineKey) == 160);

struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;  // may be null
    uint8_t invertProjection;
    uint8_t padding[7];

    MetalDepthStencilKey() { std::memset(this, 0, sizeof(*this)); }
};

// Translation tables; a value outside a table takes its first entry.
uint64_t MetalBlendFactor(int factor);
uint64_t MetalBlendOperation(int operation);
uint64_t MetalCompareFunction(int function);
uint64_t MetalStencilOperation(int operation);
uint64_t MetalCullMode(int cull);
uint64_t MetalPrimitiveType(int topology);
// By channel format and dimension; 0 (invalid) for another combination.
uint64_t MetalVertexFormat(int format, int dimension);

// Whether the descriptor asks for blending: anything but One/Zero with add
// in both halves and all four channels written.
bool MetalBlendingEnabled(const GfxBlendState& blend);

class StateCachesMetal
{
public:
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // Made and cached on a miss (none when Metal refuses it; logged once).
    // colorCount attachments are described; defaultChannel feeds inputs
    // that the declaration lacks.
    Metal::RenderPipelineState* GetPipelineState(const MetalPipelineKey& key, int colorCount,
                                                 const ChannelInfo& defaultChannel);
    Metal::DepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);

    size_t PipelineCount() const { return m_Pipelines.size(); }
    size_t DepthStencilCount() const { return m_DepthStencils.size(); }
    void Clear();

private:
    Metal::Ref<Metal::RenderPipelineState> NewPipelineState(const MetalPipelineKey& key,
                                                            int colorCount,
                                                            const ChannelInfo& defaultChannel);

    template <typename T>
    struct BytesLess
    {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };

    std::map<GfxBlendState, DeviceBlendState, BytesLess<GfxBlendState>> m_Blend;
    std::map<GfxDepthState, DeviceDepthState, BytesLess<GfxDepthState>> m_Depth;
    std::map<GfxStencilState, DeviceStencilState, BytesLess<GfxStencilState>> m_Stencil;
    std::map<GfxRasterState, DeviceRasterState, BytesLess<GfxRasterState>> m_Raster;
    std::map<MetalPipelineKey, Metal::Ref<Metal::RenderPipelineState>, BytesLess<MetalPipelineKey>>
        m_Pipelines;
    // The last key asked for and its answer: draws in a row mostly ask again.
    MetalPipelineKey m_LastKey;
    Metal::RenderPipelineState* m_LastPipeline = nullptr;
    bool m_HasLast = false;
    std::map<MetalDepthStencilKey, Metal::Ref<Metal::DepthStencilState>,
             BytesLess<MetalDepthStencilKey>>
        m_DepthStencils;
};
