/*
 * Holds the Metal backend's one shared state and takes its command buffer through a frame.
 * MetalEnsureCommandBuffer opens a buffer on the main display's queue if none is open,
 * MetalGetCommandBuffer lends it out, and MetalEndFrame gives it to the caller and leaves the
 * state without one. When that buffer completes, its handler records which frame has finished.
 */
#include "Runtime/GfxMetal/MetalState.h"

#include "Runtime/GfxMetal/MetalFrontEnd.h"

// With fewer names than the count, the last entries would be null pointers; with more, the array
// does not compile.
const char* const kMetalDescriptorClassNames[kMetalDescriptorClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

namespace
{
// The plain fields and both textures of a surface record.
void CopySurface(RenderSurfaceMetal& to, const RenderSurfaceMetal* from)
{
    if (from == nullptr)
    {
        to = RenderSurfaceMetal();
        return;
    }
    // Assigning through the base copies just the plain fields, so the two textures follow by hand.
    static_cast<RenderSurfaceBase&>(to) = *from;
    to.texture = from->texture;
    to.secondTexture = from->secondTexture;
}
}  // namespace

// Completion handlers keep its address: it lives until the process ends.
MetalState& GetMetalState()
{
    static MetalState state;
    return state;
}

void ResetMetalState()
{
    MetalState& state = GetMetalState();
    // Released from the encoder up to the device, so each object goes before the one it was made
    // from.
    state.renderEncoder.Reset();
    state.commandBuffer.Reset();
    state.commandQueue.Reset();
    state.device.Reset();
    state.frameIndex.store(0, std::memory_order_relaxed);
    state.completedFrameIndex.store(0, std::memory_order_relaxed);
    for (Metal::Class*& cls : state.descriptorClasses)
        cls = nullptr;
    state.renderTargets = RenderTargetSetup();
    state.viewport = state.scissor = RectInt{0, 0, 0, 0};
    state.encoderState = kMetalPassPending;
    state.backBufferColor = RenderSurfaceMetal();
    state.backBufferDepth = RenderSurfaceMetal();
}

void MetalEnsureCommandBuffer()
{
    MetalState& state = GetMetalState();
    // The queue is fetched again on each call, but a buffer already open is kept even if the queue
    // has changed.
    state.commandQueue = GetMainDisplayCommandQueue();
    if (!state.commandBuffer && state.commandQueue)
        state.commandBuffer = state.commandQueue->MakeCommandBuffer();
}

void MetalSetBackBuffers(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth)
{
    MetalState& state = GetMetalState();
    // The records are copied, so later changes to the caller's plain fields are not seen here
    // until this is called again.
    CopySurface(state.backBufferColor, color);
    CopySurface(state.backBufferDepth, depth);
}

Metal::Ref<Metal::CommandBuffer> MetalEndFrame()
{
    MetalState& state = GetMetalState();
    Metal::Ref<Metal::CommandBuffer> buffer = std::move(state.commandBuffer);
    state.commandBuffer.Reset();
    if (!buffer)
        return nullptr;
    // The frame number is captured by value now, because frameIndex may have moved on by the time
    // the handler runs. Metal wants completion handlers added before the buffer is committed, so
    // this happens before the buffer is handed over.
    const int32_t frame = int32_t(state.frameIndex.load(std::memory_order_acquire));
    MetalState* target = &state;
    buffer->AddCompletedHandler(
        [target, frame](Metal::CommandBuffer&)
        { target->completedFrameIndex.store(frame, std::memory_order_release); });
    return buffer;
}

Metal::CommandBuffer* MetalGetCommandBuffer()
{
    // Null before MetalEnsureCommandBuffer has opened a buffer and again after MetalEndFrame; the
    // state keeps its own reference.
    return GetMetalState().commandBuffer.Get();
}
