/*
 * Turns the engine's blend, depth, stencil and vertex input settings into Metal pipeline and
 * depth-stencil objects and keeps them for reuse. The create functions intern descriptors, and the
 * pointers they return go into the lookup keys, so equal settings give keys with equal bytes. A
 * lookup that misses fills a Metal descriptor through the translation tables, asks the device for
 * the object and stores the answer, even a null one. The maps own the objects and callers get raw
 * pointers, good until Clear. The device and descriptor classes in MetalState must be set before
 * the first lookup, since a miss without them is remembered as null.
 */
#include "Runtime/GfxMetal/PipelinesMetal.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/MetalState.h"

// SetChannels copies and Channels reads exactly this many bytes; a ChannelAssigns of another size
// would be cut short or read past the array.
static_assert(sizeof(ChannelAssigns) == sizeof(MetalPipelineKey::channels));

const ChannelAssigns& MetalPipelineKey::Channels() const
{
    // The reference points into the key itself, so it must not outlive the key.
    return *reinterpret_cast<const ChannelAssigns*>(channels);
}

void MetalPipelineKey::SetChannels(const ChannelAssigns& source)
{
    std::memcpy(channels, &source, sizeof(channels));
}

namespace
{
template <size_t N>
uint64_t Lookup(const uint64_t (&table)[N], int index)
{
    // The negative test comes before the cast to size_t. A bad index gives entry 0: blend factor
    // 11 or -1 reads as factor 0.
    return index >= 0 && size_t(index) < N ? table[index] : table[0];
}

const uint64_t kBlendFactors[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
// Function 0 maps to 7, the same as function 8, and so does a value outside the table.
const uint64_t kCompareFunctions[] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
const uint64_t kStencilOperations[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
const uint64_t kCullModes[] = {0, 1, 2};
// Topologies 0 and 2 share the value 3, so the result can't be mapped back to one topology.
const uint64_t kPrimitiveTypes[] = {3, 4, 3, 1, 2, 0};

// Builds one face's stencil descriptor, or null when none can be made, which leaves that face
// without one. The arguments run pass, fail, depth fail, while the assignments below run fail,
// depth fail, pass; keep the two orders apart when editing.
Metal::Ref<Metal::StencilDescriptor> MakeStencil(int function, int pass, int fail, int depthFail,
                                                 uint8_t readMask, uint8_t writeMask)
{
    Metal::Ref<Metal::StencilDescriptor> stencil =
        NewMetalDescriptor<Metal::StencilDescriptor>(kMTLStencilDescriptor);
    if (!stencil)
        return nullptr;
    stencil->stencilCompareFunction = MetalCompareFunction(function);
    stencil->stencilFailureOperation = MetalStencilOperation(fail);
    stencil->depthFailureOperation = MetalStencilOperation(depthFail);
    stencil->depthStencilPassOperation = MetalStencilOperation(pass);
    stencil->readMask = readMask;
    stencil->writeMask = writeMask;
    return stencil;
}
}  // namespace

uint64_t MetalBlendFactor(int factor)
{
    return Lookup(kBlendFactors, factor);
}

uint64_t MetalBlendOperation(int operation)
{
    // Operations 0 to 4 have the same numbers on both sides, so no table is needed; others become
    // 0.
    return operation >= 0 && operation <= 4 ? uint64_t(operation) : 0;
}

uint64_t MetalCompareFunction(int function)
{
    return Lookup(kCompareFunctions, function);
}

uint64_t MetalStencilOperation(int operation)
{
    return Lookup(kStencilOperations, operation);
}

uint64_t MetalCullMode(int cull)
{
    return Lookup(kCullModes, cull);
}

uint64_t MetalPrimitiveType(int topology)
{
    return Lookup(kPrimitiveTypes, topology);
}

uint64_t MetalVertexFormat(int format, int dimension)
{
    switch (format)
    {
        case kChannelFormatFloat:
            // Dimensions 1 to 4 give 28 to 31, so a three-component float is 30.
            return dimension >= 1 && dimension <= 4 ? uint64_t(27 + dimension) : 0;
        case kChannelFormatFloat16:
            // Dimensions 2 to 4 give 25 to 27; a single half float has no format here and gives 0.
            return dimension >= 2 && dimension <= 4 ? uint64_t(23 + dimension) : 0;
        case kChannelFormatColor:
            // The dimension is ignored for colours.
            return 9;
        case kChannelFormatByte:
            // Dimensions 2 to 4 give 1 to 3.
            return dimension >= 2 && dimension <= 4 ? uint64_t(dimension - 1) : 0;
        default:
            return 0;
    }
}

bool MetalBlendingEnabled(const GfxBlendState& b)
{
    const bool identity = b.srcBlend == kBlendOne && b.dstBlend == kBlendZero &&
                          b.srcBlendAlpha == kBlendOne && b.dstBlendAlpha == kBlendZero &&
                          b.blendOp == kBlendOpAdd && b.blendOpAlpha == kBlendOpAdd;
    // A partial write mask counts as blending because NewPipelineState copies the mask only when
    // this returns true. With One/Zero/add and mask 7 the result is true, and the mask reaches
    // Metal.
    return !identity || b.renderTargetWriteMask != 15;
}

// State objects.

const DeviceBlendState* StateCachesMetal::CreateBlendState(const GfxBlendState& state)
{
    // An equal descriptor finds the existing entry and the new value is dropped. Map nodes don't
    // move when others are inserted, so the returned address stays good for pipeline keys.
    // Equality is over raw bytes, so padding in the descriptor counts as well.
    return &m_Blend.try_emplace(state, DeviceBlendState{state}).first->second;
}

const DeviceDepthState* StateCachesMetal::CreateDepthState(const GfxDepthState& state)
{
    return &m_Depth.try_emplace(state, DeviceDepthState{state}).first->second;
}

const DeviceStencilState* StateCachesMetal::CreateStencilState(const GfxStencilState& state)
{
    return &m_Stencil.try_emplace(state, DeviceStencilState{state}).first->second;
}

const DeviceRasterState* StateCachesMetal::CreateRasterState(const GfxRasterState& state)
{
    return &m_Raster.try_emplace(state, DeviceRasterState{state}).first->second;
}

// Pipelines.

Metal::RenderPipelineState* StateCachesMetal::GetPipelineState(const MetalPipelineKey& key,
                                                               int colorCount,
                                                               const ChannelInfo& defaultChannel)
{
    // Draws that repeat the last key skip the map search. colorCount and defaultChannel are not
    // compared: on any hit the caller gets the pipeline built with the values passed at the first
    // request for that key.
    if (m_HasLast && std::memcmp(&key, &m_LastKey, sizeof(key)) == 0)
        return m_LastPipeline;
    auto found = m_Pipelines.find(key);
    // A null result is stored too, so a key that Metal refused is not built and logged again at
    // each draw.
    if (found == m_Pipelines.end())
        found = m_Pipelines.emplace(key, NewPipelineState(key, colorCount, defaultChannel)).first;
    m_LastKey = key;
    // This pointer is borrowed from the map entry, which is why Clear has to drop it along with
    // the map.
    m_LastPipeline = found->second.Get();
    m_HasLast = true;
    return m_LastPipeline;
}

Metal::Ref<Metal::RenderPipelineState>
StateCachesMetal::NewPipelineState(const MetalPipelineKey& key, int colorCount,
                                   const ChannelInfo& defaultChannel)
{
    Metal::Ref<Metal::RenderPipelineState> pipeline;
    Metal::Device* device = GetMetalState().device.Get();
    Metal::Ref<Metal::RenderPipelineDescriptor> d =
        NewMetalDescriptor<Metal::RenderPipelineDescriptor>(kMTLRenderPipelineDescriptor);
    Metal::Ref<Metal::VertexDescriptor> vertex =
        NewMetalDescriptor<Metal::VertexDescriptor>(kMTLVertexDescriptor);
    // Without a device or either descriptor the function returns null and logs nothing.
    if (device != nullptr && d && vertex)
    {
        d->depthAttachmentPixelFormat = key.depthFormat;
        d->stencilAttachmentPixelFormat = key.stencilFormat;
        d->sampleCount = uint64_t(key.sampleCount);
        // The key holds eight colour formats, so the count is held to 0 to 8 before it indexes
        // them.
        colorCount = colorCount < 0 ? 0 : (colorCount > 8 ? 8 : colorCount);
        for (int i = 0; i < colorCount; ++i)
        {
            Metal::Ref<Metal::RenderPipelineColorAttachmentDescriptor> color =
                NewMetalDescriptor<Metal::RenderPipelineColorAttachmentDescriptor>(
                    kMTLRenderPipelineColorAttachmentDescriptor);
            // A failed attachment leaves its slot empty and the others keep their indices.
            if (!color)
                continue;
            color->pixelFormat = key.colorFormats[i];
            // Slots without a format, or draws without a blend state, keep the blending values of
            // a fresh descriptor.
            if (key.blend != nullptr && color->pixelFormat != Metal::kPixelFormatInvalid)
            {
                const GfxBlendState& b = key.blend->sourceState;
                color->blendingEnabled = MetalBlendingEnabled(b);
                if (color->blendingEnabled)
                {
                    color->rgbBlendOperation = MetalBlendOperation(b.blendOp);
                    color->alphaBlendOperation = MetalBlendOperation(b.blendOpAlpha);
                    color->sourceRGBBlendFactor = MetalBlendFactor(b.srcBlend);
                    color->destinationRGBBlendFactor = MetalBlendFactor(b.dstBlend);
                    color->sourceAlphaBlendFactor = MetalBlendFactor(b.srcBlendAlpha);
                    color->destinationAlphaBlendFactor = MetalBlendFactor(b.dstBlendAlpha);
                    // The mask is set only on this path; with blending off, the mask is 15 by
                    // definition and the fresh descriptor's value stands.
                    color->writeMask = b.renderTargetWriteMask;
                }
            }
            d->colorAttachments[i] = color;
        }
        if (key.vertexProgram != nullptr)
            d->vertexFunction = key.vertexProgram->GetFunction();
        if (key.fragmentProgram != nullptr)
        {
            d->fragmentFunction = key.fragmentProgram->GetFunction();
            // The pipeline takes its label from the fragment program; an empty one is not set.
            if (!key.fragmentProgram->GetDebugLabel().empty())
                d->SetLabel(key.fragmentProgram->GetDebugLabel());
        }

        // Fixed-function inputs are packed in order; shader inputs 12-27 are
        // the generic attributes 0-15.
        const ChannelAssigns& channels = key.Channels();
        // One pipeline reads either the fixed-function inputs or the generic ones, never both: the
        // range below is 0-11 when the flag is set and 12-27 otherwise.
        const bool fixedFunction = key.fixedFunctionChannels != 0;
        const int first = fixedFunction ? 0 : kVertexInputGeneric0;
        const int last = fixedFunction ? kVertexInputGeneric0 : kVertexInputCount;
        bool streamUsed[5] = {};
        int placed = 0;
        for (int t = first; t < last; ++t)
        {
            if ((channels.GetTargetMap() & (1u << t)) == 0)
                continue;
            const int source = channels.GetSourceForTarget(t);
            // Starts from the default and is replaced only when the assigned source is a real
            // channel and the declaration has it. An input the mesh lacks therefore still gets an
            // attribute.
            ChannelInfo channel = defaultChannel;
            if (source != ChannelAssigns::kNone && source < kShaderChannelCount &&
                key.declaration != nullptr &&
                key.declaration->GetLayout().channels[source].IsValid())
                channel = key.declaration->GetLayout().channels[source];
            Metal::Ref<Metal::VertexAttributeDescriptor> attribute =
                NewMetalDescriptor<Metal::VertexAttributeDescriptor>(kMTLVertexAttributeDescriptor);
            if (!attribute)
                continue;
            attribute->format = MetalVertexFormat(channel.format, channel.dimension);
            attribute->offset = channel.offset;
            // Vertex streams start at buffer 1, so stream 0 is buffer 1 and stream 3 is buffer 4.
            // The layouts below use the same shift and must change together with this.
            attribute->bufferIndex = uint64_t(channel.stream) + 1;
            // Fixed-function inputs 0, 2 and 5 become attributes 0, 1 and 2, while generic input
            // 15 becomes attribute 3 whether or not 12 to 14 are used.
            const int index = fixedFunction ? placed++ : t - kVertexInputGeneric0;
            vertex->attributes[index] = attribute;
            if (channel.stream < std::size(streamUsed))
                streamUsed[channel.stream] = true;
        }
        for (int j = 0; j < 4; ++j)
        {
            // A layout is described only for a stream that some attribute reads and that has a
            // stride.
            if (key.strides[j] == 0 || !streamUsed[j])
                continue;
            Metal::Ref<Metal::VertexBufferLayoutDescriptor> layout =
                NewMetalDescriptor<Metal::VertexBufferLayoutDescriptor>(
                    kMTLVertexBufferLayoutDescriptor);
            if (!layout)
                continue;
            layout->stride = key.strides[j];
            layout->stepFunction = Metal::kVertexStepFunctionPerVertex;
            layout->stepRate = 1;
            vertex->layouts[j + 1] = layout;
        }
        // Stream 4 has no entry in the key's strides. Its layout is constant with step rate 0, so
        // every vertex reads the same 16 bytes at buffer 5.
        if (streamUsed[4])
        {
            Metal::Ref<Metal::VertexBufferLayoutDescriptor> layout =
                NewMetalDescriptor<Metal::VertexBufferLayoutDescriptor>(
                    kMTLVertexBufferLayoutDescriptor);
            if (layout)
            {
                layout->stride = 16;
                layout->stepFunction = Metal::kVertexStepFunctionConstant;
                layout->stepRate = 0;
                vertex->layouts[5] = layout;
            }
        }
        d->vertexDescriptor = vertex;

        Metal::Ref<Metal::Error> error;
        // The error is reported but not returned; the caller sees only whether the pipeline is
        // null.
        pipeline = device->NewRenderPipelineStateWithDescriptor(*d, &error);
        if (error)
            PrintfConsole("Metal: Error creating pipeline state: %s\n%s\n",
                          error->LocalizedDescription().c_str(),
                          error->LocalizedFailureReason().c_str());
    }
    return pipeline;
}

Metal::DepthStencilState* StateCachesMetal::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    auto found = m_DepthStencils.find(key);
    // A hit may be null, when an earlier attempt with this key gave no object.
    if (found != m_DepthStencils.end())
        return found->second.Get();

    Metal::Ref<Metal::DepthStencilState> state;
    Metal::Device* device = GetMetalState().device.Get();
    Metal::Ref<Metal::DepthStencilDescriptor> d =
        NewMetalDescriptor<Metal::DepthStencilDescriptor>(kMTLDepthStencilDescriptor);
    if (device != nullptr && d)
    {
        Metal::Ref<Metal::StencilDescriptor> front, back;
        if (key.stencil != nullptr)
        {
            const GfxStencilState& s = key.stencil->sourceState;
            // Function 0 means that this face has no stencil descriptor, so its operations and
            // masks are not passed on. Each face is decided separately, but both share one read
            // mask and one write mask.
            if (s.stencilFuncFront != 0)
                front = MakeStencil(s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront,
                                    s.stencilZFailOpFront, s.readMask, s.writeMask);
            if (s.stencilFuncBack != 0)
                back = MakeStencil(s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack,
                                   s.stencilZFailOpBack, s.readMask, s.writeMask);
        }
        // Without a depth state the descriptor keeps its own compare function and write setting.
        if (key.depth != nullptr)
        {
            d->depthCompareFunction = MetalCompareFunction(key.depth->sourceState.depthFunc);
            d->depthWriteEnabled = key.depth->sourceState.depthWrite != 0;
        }
        // Older systems saw the faces swapped under an inverted projection.
        if (!IsSystemVersionAtLeast81() && key.invertProjection)
            std::swap(front, back);
        d->frontFaceStencil = front;
        d->backFaceStencil = back;
        char label[32];
        // The size is taken before the new entry goes in, so the first object is labelled 0.
        std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencils.size()));
        d->SetLabel(label);
        state = device->NewDepthStencilStateWithDescriptor(*d);
    }
    return m_DepthStencils.emplace(key, state).first->second.Get();
}

void StateCachesMetal::Clear()
{
    // The remembered pointer belongs to m_Pipelines, so it is forgotten before the map releases
    // its objects. The interned blend, depth, stencil and raster states stay, because their
    // addresses have been handed out and must remain good for later keys.
    m_HasLast = false;
    m_LastPipeline = nullptr;
    m_Pipelines.clear();
    m_DepthStencils.clear();
}
