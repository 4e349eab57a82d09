#pragma once
// The state every Metal operation of the engine shares (one instance for the
// process), the render surface record of the Metal device, and the frame's
// command buffer: started by the front end, ended and committed by it after
// the present.

#include <atomic>
#include <cstdint>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A render surface of the Metal device: colour (texture = the render target,
// multisampled when samples > 1; second texture = its single-sample resolve
// texture) or depth (texture = the depth texture; second texture = the
// separate stencil texture).
struct RenderSurfaceMetal : RenderSurfaceBase
{
    Metal::Ref<Metal::Texture> texture;
    Metal::Ref<Metal::Texture> secondTexture;
};

enum MetalEncoderState : int32_t
{
    kMetalPassPending = 0,   // targets chosen, no pass begun: a clear becomes load actions
    kMetalEncoding = 1,      // a render encoder is open
    kMetalEncoderEnded = 2,  // the encoder was ended: a later clear is drawn
};

// The descriptor classes, in the order they are looked up.
enum MetalDescriptorClass
{
    kMTLDepthStencilDescriptor,
    kMTLStencilDescriptor,
    kMTLRenderPipelineDescriptor,
    kMTLRenderPipelineColorAttachmentDescriptor,
    kMTLRenderPassDescriptor,
    kMTLRenderPassAttachmentDescriptor,
    kMTLRenderPassColorAttachmentDescriptor,
    kMTLRenderPassDepthAttachmentDescriptor,
    kMTLRenderPassStencilAttachmentDescriptor,
    kMTLSamplerDescriptor,
    kMTLVertexDescriptor,
    kMTLVertexAttributeDescriptor,
    kMTLVertexBufferLayoutDescriptor,
    kMTLTextureDescriptor,
    kMetalDescriptorClassCount
};
extern const char* const kMetalDescriptorClassNames[kMetalDescriptorClassCount];

struct MetalState
{
    Metal::Ref<Metal::Device> device;
    Metal::Ref<Metal::CommandQueue> commandQueue;
    Metal::Ref<Metal::CommandBuffer> commandBuffer;
    Metal::Ref<Metal::RenderCommandEncoder> renderEncoder;
    std::atomic<uint32_t> frameIndex{0};
    // Written by completion handlers on the stand-in's thread, read by the
    // constant ring: release and acquire.
    std::atomic<int32_t> completedFrameIndex{0};
    Metal::Class* descriptorClasses[kMetalDescriptorClassCount] = {};
    RenderTargetSetup renderTargets;
    RectInt viewport = {0, 0, 0, 0};
    RectInt scissor = {0, 0, 0, 0};
    MetalEncoderState encoderState = kMetalPassPending;
    RenderSurfaceMetal backBufferColor;
    RenderSurfaceMetal backBufferDepth;
};

MetalState& GetMetalState();
// Back to a fresh state (the device's destruction, tests).
void ResetMetalState();

// A new instance of a descriptor class looked up at device construction.
template <typename T>
Metal::Ref<T> NewMetalDescriptor(MetalDescriptorClass cls)
{
    return Metal::NewInstance<T>(GetMetalState().descriptorClasses[cls]);
}

// Takes the main display's command queue; makes a command buffer when there
// is none.
void MetalEnsureCommandBuffer();
// The front end starts a frame: new frame index, command buffer, the display's
// surfaces as back buffers and render targets of the current device (a Metal
// device), its constant ring's first block.
void MetalStartFrame(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth);
void MetalSetBackBuffers(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth);
// Detaches the frame's command buffer (none when there is none) after adding
// the completion handler that records the frame index current now.
Metal::Ref<Metal::CommandBuffer> MetalEndFrame();
Metal::CommandBuffer* MetalGetCommandBuffer();
