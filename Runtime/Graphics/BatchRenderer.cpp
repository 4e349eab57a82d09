/*
 * Collects consecutive compatible draws into a batch and hands them to the renderers, and sends
 * pending shader properties to the device. Add gathers entries while channels and renderer type
 * stay the same, and FlushRenderers draws what has been gathered. The destructor does not draw, so
 * FlushRenderers must be called after the last Add. Pending property blocks are recycled between
 * batch renderers on the main thread.
 */
#include "Runtime/Graphics/BatchRenderer.h"

#include <utility>

#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Streaming/BuildSettings.h"

namespace
{
constexpr int kInitialBatchCapacity = 128;
constexpr uint32_t kPositionChannelBit = 1u << 0;

// Emptied pending blocks that keep their storage, handed from one batch
// renderer of the main thread to the next so that a pass does not grow its
// block from empty.
struct KeptPendingBlocks
{
    static constexpr int kCapacity = 4;
    PropertyBlock blocks[kCapacity];
    int count = 0;
};

StaticObjectHolder<KeptPendingBlocks> s_KeptPending("KeptPendingBlocks", "Graphics", kMemShader,
                                                    kStaticCreateInInitializePass);

// Keeping other threads out lets the shared blocks go without a lock. Null also covers the time
// when the holder has not been created, and callers then work without recycling.
KeptPendingBlocks* KeptPendingOfThisThread()
{
    return CurrentThreadIsMainThread() ? s_KeptPending.GetIfCreated() : nullptr;
}

bool DynamicBatchingAllowed()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->enableDynamicBatching;
}
}  // namespace

void SetObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, int transformType)
{
    device.SetWorldMatrixAndType(matrix, transformType);
}

BatchRenderer::BatchRenderer(void* context) : m_Device(&GetGfxDevice()), m_Context(context)
{
    m_Batch.reserve(kInitialBatchCapacity);
    if (KeptPendingBlocks* kept = KeptPendingOfThisThread(); kept != nullptr && kept->count > 0)
        std::swap(m_Pending, kept->blocks[--kept->count]);
}

BatchRenderer::~BatchRenderer()
{
    KeptPendingBlocks* kept = KeptPendingOfThisThread();
    if (kept == nullptr || kept->count == KeptPendingBlocks::kCapacity)
        return;
    // Cleared before it is handed on, so that the next owner does not inherit old values. With
    // four blocks already kept, this one is destroyed normally.
    m_Pending.Clear();
    std::swap(m_Pending, kept->blocks[kept->count++]);
}

// Describes each property by its offset into the block's words and passes those words by pointer,
// not as a copy. The block must therefore stay unchanged until SetShaders returns.
void ApplyPropertyBlock(GfxDevice& device, const PropertyBlock& block)
{
    const size_t count = block.GetPropertyCount();
    dynamic_array<GfxShaderPassValue> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    const PropertyBlock::Property* properties = block.GetProperties();
    for (size_t i = 0; i < count; ++i)
    {
        const PropertyBlock::Property& p = properties[i];
        values[i] = {p.name, p.rows, p.texDimension, 0, static_cast<uint32_t>(p.offset)};
    }
    GfxShaderPassState pass;
    pass.values = values.data();
    pass.count = static_cast<int32_t>(count);
    pass.buffer = reinterpret_cast<const uint32_t*>(block.GetWords());
    device.SetShaders(pass);
}

void BatchRenderer::Flush()
{
    ApplyPropertyBlock(*m_Device, m_Pending);
    m_Pending.Clear();
}

void BatchRenderer::DrawOne(BaseRenderer* renderer, const Matrix4x4f& matrix, int transformType,
                            int subsetIndex, const ChannelAssigns& channels)
{
    SetObjectMatrix(*m_Device, matrix, transformType);
    renderer->Render(subsetIndex, channels);
}

void BatchRenderer::Add(BaseRenderer* renderer, const VisibleNode& node, int subsetIndex,
                        const ChannelAssigns& channels)
{
    if (HasPendingValues())
        Flush();
    const bool batchable =
        (channels.GetSourceMap() & kPositionChannelBit) != 0 && renderer->CanBatch();
    const int type = renderer->GetRendererType();
    // Channels are compared by address, so equal assignments in another object start a new batch.
    // The object must also outlive the batch, since FlushRenderers reads it through m_Channels.
    if (&channels != m_Channels || type != m_RendererType || !batchable)
    {
        // Has to run before the two fields change, because the entries already gathered are drawn
        // with the old channels. For a renderer that cannot batch, it also keeps the draw order.
        FlushRenderers();
        m_Channels = &channels;
        m_RendererType = type;
    }
    const TransformInfo& info = node.transformInfo;
    if (!batchable)
    {
        DrawOne(renderer, info.worldMatrix, static_cast<int>(info.transformType), subsetIndex,
                channels);
        return;
    }
    // Doubles the storage, from 128 to 256 for example, instead of growing it with each entry; a
    // capacity of 0 starts at 1.
    if (m_Batch.size() == m_Batch.capacity())
        m_Batch.reserve(m_Batch.capacity() == 0 ? 1 : m_Batch.capacity() * 2);
    m_Batch.push_back(
        {info.worldMatrix, renderer, subsetIndex, static_cast<int32_t>(info.transformType)});
}

// Draws at once and leaves the gathered batch alone, so entries added earlier are drawn later
// unless FlushRenderers is called first.
void BatchRenderer::RenderUnbatched(BaseRenderer* renderer, const VisibleNode& node,
                                    int subsetIndex, const ChannelAssigns& channels)
{
    if (HasPendingValues())
        Flush();
    DrawOne(renderer, node.transformInfo.worldMatrix,
            static_cast<int>(node.transformInfo.transformType), subsetIndex, channels);
}

void BatchRenderer::FlushRenderers()
{
    if (m_Batch.empty())
        return;
    // A single entry takes the plain draw path. With more, the first renderer draws the whole
    // batch, which works because Add only gathers entries of one renderer type and one channel
    // set.
    if (m_Batch.size() == 1)
    {
        const BatchInstanceData& entry = m_Batch[0];
        DrawOne(entry.renderer, entry.worldMatrix, entry.transformType, entry.subsetIndex,
                *m_Channels);
    }
    else
    {
        // Dynamic batching needs both this renderer's switch and the build setting; without build
        // settings it is off.
        const BatchDescription batch{m_Batch.data(), static_cast<int>(m_Batch.size()),
                                     m_DynamicBatching && DynamicBatchingAllowed()};
        m_Batch[0].renderer->RenderBatch(batch, *m_Channels);
    }
    m_Batch.resize_uninitialized(0);
}
