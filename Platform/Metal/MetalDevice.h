#pragma once
// The Metal stand-in: a recording object model of the Metal calls the engine
// makes. Textures and buffers live in CPU memory. Clear load actions,
// multisample resolves, blit copies and mipmap generation are carried out on
// them when encoded; draws are recorded, not rasterised. A library compiles
// when its source defines the entry asked for; a committed command buffer
// completes on the stand-in's completion thread, which runs its handlers.
//
// Every call is recorded on its device as one text line (the selector and its
// arguments; objects as #serial or their label). What Metal would refuse
// (pixel format 0, a second open encoder, an encoder used after its end, a
// region outside the texture) is refused: nothing happens, and the refusal is
// recorded on the device.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Metal/MetalDescriptors.h"
#include "Platform/Metal/MetalObject.h"
#include "Platform/Metal/MetalResources.h"
#include "Platform/Metal/MetalTypes.h"

namespace Metal
{
class Device;
class CommandBuffer;

// What a render pass was begun with, as the encoder saw it.
struct PassAttachment
{
    Ref<Texture> texture;
    uint64_t level = 0, slice = 0;
    uint64_t loadAction = 0, storeAction = 0;
    Ref<Texture> resolveTexture;
};

class CommandEncoder : public DeviceObject
{
public:
    CommandEncoder(CommandBuffer& buffer);
    void EndEncoding();
    bool Ended() const { return m_Ended; }

protected:
    // False (and a refusal recorded) once the encoder has ended.
    bool Usable(const char* selector) const;
    virtual void OnEnd() {}
    void Record(const std::string& call) const;

    CommandBuffer& m_Buffer;
    bool m_Ended = false;
};

class RenderCommandEncoder : public CommandEncoder
{
public:
    RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass);

    void SetRenderPipelineState(RenderPipelineState* state);
    void SetDepthStencilState(DepthStencilState* state);
    void SetCullMode(uint64_t mode);
    void SetFrontFacingWinding(uint64_t winding);
    // setDepthBias:slopeScale:clamp:
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetTriangleFillMode(uint64_t mode);
    void SetStencilReferenceValue(uint32_t value);
    void SetViewport(const Viewport& viewport);
    void SetScissorRect(const ScissorRect& rect);
    void SetVertexBuffer(Buffer* buffer, uint64_t offset, uint64_t index);
    void SetFragmentBuffer(Buffer* buffer, uint64_t offset, uint64_t index);
    void SetVertexTexture(Texture* texture, uint64_t index);
    void SetFragmentTexture(Texture* texture, uint64_t index);
    void SetVertexSamplerState(SamplerState* sampler, uint64_t index);
    void SetFragmentSamplerState(SamplerState* sampler, uint64_t index);
    void DrawPrimitives(uint64_t type, uint64_t vertexStart, uint64_t vertexCount);
    void DrawIndexedPrimitives(uint64_t type, uint64_t indexCount, uint64_t indexType,
                               Buffer* indexBuffer, uint64_t indexBufferOffset);

    const PassAttachment& ColorAttachment(int index) const { return m_Colors[index]; }
    const PassAttachment& DepthAttachment() const { return m_Depth; }
    const PassAttachment& StencilAttachment() const { return m_Stencil; }
    int DrawCount() const { return m_DrawCount; }
    const Viewport& GetViewport() const { return m_Viewport; }
    const ScissorRect& GetScissorRect() const { return m_Scissor; }
    Texture* FragmentTexture(int index) const { return m_FragmentTextures[index].Get(); }
    SamplerState* FragmentSampler(int index) const { return m_FragmentSamplers[index].Get(); }
    RenderPipelineState* PipelineState() const { return m_Pipeline.Get(); }
    DepthStencilState* GetDepthStencilState() const { return m_DepthStencil.Get(); }

private:
    void OnEnd() override;

    PassAttachment m_Colors[kMaxColorAttachments];
    PassAttachment m_Depth;
    PassAttachment m_Stencil;
    Viewport m_Viewport;
    ScissorRect m_Scissor;
    Ref<Texture> m_FragmentTextures[32];
    Ref<SamplerState> m_FragmentSamplers[16];
    Ref<RenderPipelineState> m_Pipeline;
    Ref<DepthStencilState> m_DepthStencil;
    int m_DrawCount = 0;
};

class BlitCommandEncoder : public CommandEncoder
{
public:
    using CommandEncoder::CommandEncoder;
    void GenerateMipmapsForTexture(Texture* texture);
    // copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:
    // toTexture:destinationSlice:destinationLevel:destinationOrigin:
    void CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                         const Origin& sourceOrigin, const Size& sourceSize, Texture* destination,
                         uint32_t destinationSlice, uint32_t destinationLevel,
                         const Origin& destinationOrigin);
};

class CommandBuffer : public DeviceObject
{
public:
    using CompletedHandler = std::function<void(CommandBuffer&)>;
    using DeviceObject::DeviceObject;

    // Null (refused) while another encoder of the buffer is open.
    // renderCommandEncoderWithDescriptor: and blitCommandEncoder.
    Ref<RenderCommandEncoder> MakeRenderCommandEncoder(const RenderPassDescriptor& pass);
    Ref<BlitCommandEncoder> MakeBlitCommandEncoder();
    void AddCompletedHandler(CompletedHandler handler);
    void PresentDrawable(Drawable* drawable);
    void Commit();
    void WaitUntilCompleted();
    uint64_t Status() const;

    // The encoders made on it, in order.
    const std::vector<Ref<CommandEncoder>>& Encoders() const { return m_Encoders; }
    void EncoderEnded(CommandEncoder& encoder);
    // Run by the completion thread.
    void Complete();

private:
    bool OpenEncoderAllowed(const char* selector);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    uint64_t m_Status = kCommandBufferStatusNotEnqueued;
    std::vector<CompletedHandler> m_Handlers;
    std::vector<Ref<CommandEncoder>> m_Encoders;
    CommandEncoder* m_OpenEncoder = nullptr;
};

class CommandQueue : public DeviceObject
{
public:
    using DeviceObject::DeviceObject;
    // commandBuffer
    Ref<CommandBuffer> MakeCommandBuffer();
};

// The device. Tests make it fail library compiles or pipeline creation, read
// the call log and the refusals.
class Device : public Object
{
public:
    explicit Device(std::string name = "Stand-in GPU");

    const std::string& GetName() const { return m_Name; }

    Ref<CommandQueue> NewCommandQueue();
    // newLibraryWithSource:options:error:
    Ref<Library> NewLibraryWithSource(const std::string& source, Ref<Error>* error);
    // newBufferWithLength:options: and newBufferWithBytes:length:options:
    Ref<Buffer> NewBufferWithLength(uint64_t length, uint64_t options);
    Ref<Buffer> NewBufferWithBytes(const void* bytes, uint64_t length, uint64_t options);
    // Null for pixel format 0, a format the stand-in does not know, or a
    // size of 0.
    Ref<Texture> NewTextureWithDescriptor(const TextureDescriptor& descriptor);
    Ref<SamplerState> NewSamplerStateWithDescriptor(const SamplerDescriptor& descriptor);
    // newRenderPipelineStateWithDescriptor:error:
    Ref<RenderPipelineState>
    NewRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& descriptor,
                                         Ref<Error>* error);
    Ref<DepthStencilState>
    NewDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor);

    // Test switches: every later compile or pipeline creation fails.
    void SetLibraryCompileFails(bool fails) { m_LibraryFails = fails; }
    void SetPipelineCreationFails(bool fails) { m_PipelineFails = fails; }
    // Later compiles succeed with a warning (an error object beside the library).
    void SetLibraryCompileWarns(bool warns) { m_LibraryWarns = warns; }

    // The call log (thread-safe).
    void Record(const std::string& call);
    void Refuse(const std::string& what);
    std::vector<std::string> Calls() const;
    std::vector<std::string> Refusals() const;
    // Calls that start with the prefix.
    int CountCalls(const std::string& prefix) const;
    void ClearCalls();

private:
    std::string m_Name;
    bool m_LibraryFails = false;
    bool m_PipelineFails = false;
    bool m_LibraryWarns = false;
    mutable std::mutex m_LogMutex;
    std::vector<std::string> m_Calls;
    std::vector<std::string> m_Refusals;
};
}  // namespace Metal
