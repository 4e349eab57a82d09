/*
 * Reports encoder and command buffer calls to the device as lines of text and carries out on the
 * CPU those that change texture contents: clears, resolves, mipmaps and copies. That work happens
 * while encoding, not after commit; draws are only recorded and counted. A command buffer has one
 * open encoder at a time, and EndEncoding frees it for the next encoder or for Commit. Commit
 * queues the buffer for a single background thread, which runs the completion handlers, marks the
 * buffer completed and wakes waiters. Each buffer's mutex guards its status, handlers and encoder
 * list between that thread and callers.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

#include "Platform/Metal/MetalDevice.h"

namespace Metal
{
namespace
{
// The thread on which committed command buffers complete, in commit order.
class CompletionThread
{
public:
    ~CompletionThread()
    {
        {
            // Set under the mutex so the worker cannot test m_Stop, miss the notify and then
            // sleep, which would leave the join below waiting forever.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        // The thread exists only once something was enqueued; without a commit there is nothing to
        // join.
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Enqueue(Ref<CommandBuffer> buffer)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Started by the first buffer. The check is made under the mutex, so two threads
        // committing at once cannot both start a worker.
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Queue.push_back(std::move(buffer));
        m_Wake.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
            // An empty queue here means m_Stop is set. With buffers still queued the loop goes on,
            // so all of them complete before the thread ends.
            if (m_Queue.empty())
                return;
            Ref<CommandBuffer> buffer = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Complete runs without the queue's mutex, so a handler can commit another buffer;
            // Enqueue would otherwise block on the lock this thread holds.
            lock.unlock();
            buffer->Complete();
            // The reference is dropped before relocking, so if it is the last one, the buffer's
            // destruction runs outside the mutex too.
            buffer.Reset();
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Ref<CommandBuffer>> m_Queue;
    bool m_Stop = false;
    std::thread m_Thread;
};

CompletionThread& GetCompletionThread()
{
    static CompletionThread thread;
    return thread;
}

std::string Describe(const Texture* texture)
{
    return texture != nullptr ? texture->Name() : "nil";
}

template <typename T>
std::string DescribeObject(const T* object)
{
    return object != nullptr ? object->Name() : "nil";
}

// Takes the attachment's settings at the start of the pass, so a later change to the descriptor's
// fields does not alter what OnEnd does. A null descriptor gives an attachment without a texture,
// which the encoder treats as unused. The clear values are not copied; the constructor reads them
// from the pass.
PassAttachment CopyAttachment(const RenderPassAttachmentDescriptor* d)
{
    PassAttachment a;
    if (d == nullptr)
        return a;
    a.texture = d->texture;
    a.level = d->level;
    a.slice = d->slice;
    a.loadAction = d->loadAction;
    a.storeAction = d->storeAction;
    a.resolveTexture = d->resolveTexture;
    return a;
}

// A float as the shortest text that reads back the same ("%g").
std::string FormatFloat(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 1.0 becomes 1 and 0.00001 becomes
    // 1e-05. The longest results, such as -1.17549e-38, fit the array easily.
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string DescribeAttachment(const char* name, const PassAttachment& a)
{
    // The leading space lets the caller append attachments one after another; the resolve part
    // appears only when there is a resolve texture.
    return std::string(" ") + name + " " + Describe(a.texture.Get()) + " level " +
           std::to_string(a.level) + " slice " + std::to_string(a.slice) + " load " +
           std::to_string(a.loadAction) + " store " + std::to_string(a.storeAction) +
           (a.resolveTexture ? " resolve " + Describe(a.resolveTexture.Get()) : "");
}
}  // namespace

CommandEncoder::CommandEncoder(CommandBuffer& buffer)
    : DeviceObject(buffer.GetDevice()), m_Buffer(buffer)
{
}

void CommandEncoder::Record(const std::string& call) const
{
    GetDevice().Record(call);
}

// The gate at the top of each encoder call: after EndEncoding it reports the selector to the
// device as refused and returns false, and the caller then leaves without recording or changing
// anything.
bool CommandEncoder::Usable(const char* selector) const
{
    if (!m_Ended)
        return true;
    GetDevice().Refuse(std::string(selector) + " on an ended encoder");
    return false;
}

void CommandEncoder::EndEncoding()
{
    if (!Usable("endEncoding"))
        return;
    Record("endEncoding");
    // OnEnd comes before the buffer is told, so the resolves are written before another encoder
    // can open and read or clear those textures.
    OnEnd();
    m_Ended = true;
    m_Buffer.EncoderEnded(*this);
}

RenderCommandEncoder::RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass)
    : CommandEncoder(buffer)
{
    std::string call = "renderCommandEncoderWithDescriptor:";
    for (int i = 0; i < kMaxColorAttachments; ++i)
    {
        // A texture in m_Colors[i] implies a non-null descriptor in the same slot, which is why
        // the clear loop below can read pass.colorAttachments[i] without testing it.
        m_Colors[i] = CopyAttachment(pass.colorAttachments[i].Get());
        if (m_Colors[i].texture)
            call += DescribeAttachment(("color" + std::to_string(i)).c_str(), m_Colors[i]);
    }
    m_Depth = CopyAttachment(pass.depthAttachment.Get());
    m_Stencil = CopyAttachment(pass.stencilAttachment.Get());
    if (m_Depth.texture)
        call += DescribeAttachment("depth", m_Depth);
    if (m_Stencil.texture)
        call += DescribeAttachment("stencil", m_Stencil);
    // One line covers the whole pass and is recorded before any clear; slots without a texture are
    // left out of it.
    Record(call);

    // Clear load actions are carried out when the pass begins.
    for (int i = 0; i < kMaxColorAttachments; ++i)
        if (m_Colors[i].texture && m_Colors[i].loadAction == kLoadActionClear)
            m_Colors[i].texture->Fill(uint32_t(m_Colors[i].level), uint32_t(m_Colors[i].slice),
                                      EncodeClearColor(m_Colors[i].texture->PixelFormat(),
                                                       pass.colorAttachments[i]->clearColor));
    if (m_Depth.texture && m_Depth.loadAction == kLoadActionClear)
        m_Depth.texture->Fill(
            uint32_t(m_Depth.level), uint32_t(m_Depth.slice),
            EncodeClearDepth(m_Depth.texture->PixelFormat(), pass.depthAttachment->clearDepth));
    // The fill value is one byte, the low 8 bits of clearStencil: 257 would fill with 1.
    if (m_Stencil.texture && m_Stencil.loadAction == kLoadActionClear)
        m_Stencil.texture->Fill(uint32_t(m_Stencil.level), uint32_t(m_Stencil.slice),
                                {uint8_t(pass.stencilAttachment->clearStencil)});
}

void RenderCommandEncoder::OnEnd()
{
    // Only color attachments are resolved, and only with both the resolve store action and a
    // target set; depth and stencil are left as they are.
    for (const PassAttachment& a : m_Colors)
        if (a.texture && a.storeAction == kStoreActionMultisampleResolve && a.resolveTexture)
            a.texture->ResolveInto(*a.resolveTexture, uint32_t(a.level), uint32_t(a.slice), 0, 0);
}

void RenderCommandEncoder::SetRenderPipelineState(RenderPipelineState* state)
{
    if (!Usable("setRenderPipelineState:"))
        return;
    // A null state is accepted: it is stored as null and recorded as nil.
    m_Pipeline = state;
    Record("setRenderPipelineState: " + DescribeObject(state));
}

void RenderCommandEncoder::SetDepthStencilState(DepthStencilState* state)
{
    if (!Usable("setDepthStencilState:"))
        return;
    m_DepthStencil = state;
    Record("setDepthStencilState: " + DescribeObject(state));
}

// Recorded only. No member keeps the mode, and the same goes for the winding, depth bias, fill
// mode and stencil reference below.
void RenderCommandEncoder::SetCullMode(uint64_t mode)
{
    if (Usable("setCullMode:"))
        Record("setCullMode: " + std::to_string(mode));
}

void RenderCommandEncoder::SetFrontFacingWinding(uint64_t winding)
{
    if (Usable("setFrontFacingWinding:"))
        Record("setFrontFacingWinding: " + std::to_string(winding));
}

void RenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    if (Usable("setDepthBias:slopeScale:clamp:"))
        Record("setDepthBias:slopeScale:clamp: " + FormatFloat(bias) + " " +
               FormatFloat(slopeScale) + " " + FormatFloat(clamp));
}

void RenderCommandEncoder::SetTriangleFillMode(uint64_t mode)
{
    if (Usable("setTriangleFillMode:"))
        Record("setTriangleFillMode: " + std::to_string(mode));
}

void RenderCommandEncoder::SetStencilReferenceValue(uint32_t value)
{
    if (Usable("setStencilReferenceValue:"))
        Record("setStencilReferenceValue: " + std::to_string(value));
}

void RenderCommandEncoder::SetViewport(const Viewport& v)
{
    if (!Usable("setViewport:"))
        return;
    // The viewport is kept as given, but the text drops fractions: a width of 639.5 is recorded as
    // 639.
    m_Viewport = v;
    Record("setViewport: " + std::to_string(int(v.originX)) + " " + std::to_string(int(v.originY)) +
           " " + std::to_string(int(v.width)) + " " + std::to_string(int(v.height)));
}

void RenderCommandEncoder::SetScissorRect(const ScissorRect& r)
{
    if (!Usable("setScissorRect:"))
        return;
    m_Scissor = r;
    Record("setScissorRect: " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
           std::to_string(r.width) + " " + std::to_string(r.height));
}

void RenderCommandEncoder::SetVertexBuffer(Buffer* buffer, uint64_t offset, uint64_t index)
{
    // The text follows the argument order: offset 256 at index 1 ends in the buffer's name, then
    // 256 1.
    if (Usable("setVertexBuffer:offset:atIndex:"))
        Record("setVertexBuffer:offset:atIndex: " + DescribeObject(buffer) + " " +
               std::to_string(offset) + " " + std::to_string(index));
}

void RenderCommandEncoder::SetFragmentBuffer(Buffer* buffer, uint64_t offset, uint64_t index)
{
    if (Usable("setFragmentBuffer:offset:atIndex:"))
        Record("setFragmentBuffer:offset:atIndex: " + DescribeObject(buffer) + " " +
               std::to_string(offset) + " " + std::to_string(index));
}

void RenderCommandEncoder::SetVertexTexture(Texture* texture, uint64_t index)
{
    if (Usable("setVertexTexture:atIndex:"))
        Record("setVertexTexture:atIndex: " + Describe(texture) + " " + std::to_string(index));
}

void RenderCommandEncoder::SetFragmentTexture(Texture* texture, uint64_t index)
{
    if (!Usable("setFragmentTexture:atIndex:"))
        return;
    Record("setFragmentTexture:atIndex: " + Describe(texture) + " " + std::to_string(index));
    // An index past the array is still recorded but not remembered, which keeps the write inside
    // m_FragmentTextures.
    if (index < std::size(m_FragmentTextures))
        m_FragmentTextures[index] = texture;
}

void RenderCommandEncoder::SetVertexSamplerState(SamplerState* sampler, uint64_t index)
{
    if (Usable("setVertexSamplerState:atIndex:"))
        Record("setVertexSamplerState:atIndex: " + DescribeObject(sampler) + " " +
               std::to_string(index));
}

void RenderCommandEncoder::SetFragmentSamplerState(SamplerState* sampler, uint64_t index)
{
    if (!Usable("setFragmentSamplerState:atIndex:"))
        return;
    Record("setFragmentSamplerState:atIndex: " + DescribeObject(sampler) + " " +
           std::to_string(index));
    // Same bound as for fragment textures: the call is in the record either way, the sampler is
    // kept only if its index fits.
    if (index < std::size(m_FragmentSamplers))
        m_FragmentSamplers[index] = sampler;
}

void RenderCommandEncoder::DrawPrimitives(uint64_t type, uint64_t vertexStart, uint64_t vertexCount)
{
    if (!Usable("drawPrimitives:vertexStart:vertexCount:"))
        return;
    // Both kinds of draw add to this count, and a draw refused by Usable does not. Type 3 from
    // vertex 0 with 6 vertices is recorded as 3 0 6.
    ++m_DrawCount;
    Record("drawPrimitives:vertexStart:vertexCount: " + std::to_string(type) + " " +
           std::to_string(vertexStart) + " " + std::to_string(vertexCount));
}

void RenderCommandEncoder::DrawIndexedPrimitives(uint64_t type, uint64_t indexCount,
                                                 uint64_t indexType, Buffer* indexBuffer,
                                                 uint64_t indexBufferOffset)
{
    if (!Usable("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"))
        return;
    ++m_DrawCount;
    Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset: " +
           std::to_string(type) + " " + std::to_string(indexCount) + " " +
           std::to_string(indexType) + " " + DescribeObject(indexBuffer) + " " +
           std::to_string(indexBufferOffset));
}

void BlitCommandEncoder::GenerateMipmapsForTexture(Texture* texture)
{
    if (!Usable("generateMipmapsForTexture:"))
        return;
    Record("generateMipmapsForTexture: " + Describe(texture));
    // The levels are built right here, so copies encoded later in the same buffer already see
    // them. A null texture is recorded as nil and otherwise ignored.
    if (texture != nullptr)
        texture->GenerateMipmaps();
}

void BlitCommandEncoder::CopyFromTexture(Texture* source, uint32_t sourceSlice,
                                         uint32_t sourceLevel, const Origin& so, const Size& size,
                                         Texture* destination, uint32_t destinationSlice,
                                         uint32_t destinationLevel, const Origin& dOrigin)
{
    const char* selector =
        "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:"
        "destinationSlice:destinationLevel:destinationOrigin:";
    if (!Usable(selector))
        return;
    // Recorded before the checks, so a copy that is then refused still leaves its line.
    Record(std::string(selector) + " " + Describe(source) + " (" + std::to_string(so.x) + "," +
           std::to_string(so.y) + ") " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " -> " + Describe(destination) + " (" +
           std::to_string(dOrigin.x) + "," + std::to_string(dOrigin.y) + ")");
    Region sourceRegion{so, size};
    Region destinationRegion{dOrigin, size};
    // The order of the tests matters: null comes first because the rest dereference, and slices
    // and levels are checked before a level's size is asked for. Formats with blocks wider than
    // one pixel are refused, since the copy below steps by single pixels. The sums are taken in 64
    // bits so a large origin cannot wrap around. In a level 64 wide, origin 56 with width 8 just
    // fits, while origin 60 gives 68 and is refused.
    if (source == nullptr || destination == nullptr ||
        source->PixelFormat() != destination->PixelFormat() || source->SampleCount() > 1 ||
        destination->SampleCount() > 1 || sourceSlice >= source->SliceCount() ||
        destinationSlice >= destination->SliceCount() ||
        GetPixelFormatLayout(source->PixelFormat()).blockWidth != 1 ||
        sourceLevel >= source->MipmapLevelCount() ||
        destinationLevel >= destination->MipmapLevelCount() || size.depth != 1 ||
        so.x + uint64_t(size.width) > source->LevelWidth(sourceLevel) ||
        so.y + uint64_t(size.height) > source->LevelHeight(sourceLevel) ||
        dOrigin.x + uint64_t(size.width) > destination->LevelWidth(destinationLevel) ||
        dOrigin.y + uint64_t(size.height) > destination->LevelHeight(destinationLevel))
    {
        GetDevice().Refuse("copyFromTexture: outside or between formats");
        return;
    }
    (void)sourceRegion;
    (void)destinationRegion;
    const uint64_t pixelBytes = GetPixelFormatLayout(source->PixelFormat()).blockBytes;
    // Rows are packed without padding. At 4 bytes a pixel a level 64 wide has 256-byte rows, so
    // the pixel at x 3, y 2 starts at 2 * 256 + 3 * 4 = 524.
    const uint64_t sourceRow = uint64_t(source->LevelWidth(sourceLevel)) * pixelBytes;
    const uint64_t destinationRow =
        uint64_t(destination->LevelWidth(destinationLevel)) * pixelBytes;
    const uint8_t* from = source->Image(sourceLevel, sourceSlice, so.z);
    uint8_t* to = destination->Image(destinationLevel, destinationSlice, dOrigin.z);
    // Each side steps by its own row size, as the two levels may differ in width. memmove allows a
    // row's two spans to overlap, which can happen when both textures are the same.
    for (uint32_t row = 0; row < size.height; ++row)
        std::memmove(to + (dOrigin.y + row) * destinationRow + dOrigin.x * pixelBytes,
                     from + (so.y + row) * sourceRow + so.x * pixelBytes, size.width * pixelBytes);
}

// Tells whether a new encoder may start: no other one is open and the buffer is not yet committed.
// An open encoder is reported first.
bool CommandBuffer::OpenEncoderAllowed(const char* selector)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_OpenEncoder != nullptr)
    {
        GetDevice().Refuse(std::string(selector) + " while another encoder is open");
        return false;
    }
    if (m_Status != kCommandBufferStatusNotEnqueued)
    {
        GetDevice().Refuse(std::string(selector) + " on a committed command buffer");
        return false;
    }
    return true;
}

Ref<RenderCommandEncoder> CommandBuffer::MakeRenderCommandEncoder(const RenderPassDescriptor& pass)
{
    if (!OpenEncoderAllowed("renderCommandEncoderWithDescriptor:"))
        return nullptr;
    // Constructing the encoder already records the pass and performs its clears, so it must come
    // after the check above.
    Ref<RenderCommandEncoder> encoder = MakeRef<RenderCommandEncoder>(*this, pass);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A plain pointer is enough because m_Encoders holds a reference. An encoder the caller drops
    // without ending it therefore stays open and keeps blocking Commit.
    m_OpenEncoder = encoder.Get();
    m_Encoders.push_back(encoder);
    return encoder;
}

Ref<BlitCommandEncoder> CommandBuffer::MakeBlitCommandEncoder()
{
    if (!OpenEncoderAllowed("blitCommandEncoder"))
        return nullptr;
    // The blit encoder is recorded here, whereas a render encoder records itself in its
    // constructor, where its attachments are known.
    GetDevice().Record("blitCommandEncoder");
    Ref<BlitCommandEncoder> encoder = MakeRef<BlitCommandEncoder>(*this);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenEncoder = encoder.Get();
    m_Encoders.push_back(encoder);
    return encoder;
}

void CommandBuffer::EncoderEnded(CommandEncoder& encoder)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only the encoder that is currently open clears the slot.
    if (m_OpenEncoder == &encoder)
        m_OpenEncoder = nullptr;
}

void CommandBuffer::AddCompletedHandler(CompletedHandler handler)
{
    GetDevice().Record("addCompletedHandler:");
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Handlers belong before Commit: Complete takes the list just once.
    m_Handlers.push_back(std::move(handler));
}

void CommandBuffer::PresentDrawable(Drawable* drawable)
{
    GetDevice().Record("presentDrawable: " + (drawable != nullptr ? Describe(drawable->GetTexture())
                                                                  : std::string("nil")));
}

void CommandBuffer::Commit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Test and change of status share one lock, so of two simultaneous commits one goes
        // through and the other is refused.
        if (m_Status != kCommandBufferStatusNotEnqueued || m_OpenEncoder != nullptr)
        {
            GetDevice().Refuse(m_OpenEncoder != nullptr ? "commit with an open encoder"
                                                        : "commit twice");
            return;
        }
        // Set before the buffer is queued; the worker may finish it at once, and a later write
        // here would overwrite the completed status.
        m_Status = kCommandBufferStatusCommitted;
    }
    GetDevice().Record("commit " + Name());
    // The queue's reference keeps the buffer alive until its handlers have run, even if the caller
    // has let go of it.
    GetCompletionThread().Enqueue(Ref<CommandBuffer>(this));
}

void CommandBuffer::Complete()
{
    std::vector<CompletedHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The handlers are moved out under the lock and called without it, so a handler can call
        // Status or other methods that take m_Mutex.
        handlers = std::move(m_Handlers);
    }
    // While these run the status is still committed, so a waiter wakes only after every handler
    // has returned. For the same reason a handler must not wait for its own buffer.
    for (CompletedHandler& handler : handlers)
        handler(*this);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Changed under the mutex so a thread in WaitUntilCompleted cannot miss it between testing
        // the status and going to sleep.
        m_Status = kCommandBufferStatusCompleted;
    }
    m_Completed.notify_all();
}

void CommandBuffer::WaitUntilCompleted()
{
    GetDevice().Record("waitUntilCompleted");
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Without a commit nothing would ever complete the buffer, so the call is refused instead of
    // blocking.
    if (m_Status == kCommandBufferStatusNotEnqueued)
    {
        GetDevice().Refuse("waitUntilCompleted before commit");
        return;
    }
    // Returns at once if the buffer has already completed.
    m_Completed.wait(lock, [this] { return m_Status == kCommandBufferStatusCompleted; });
}

uint64_t CommandBuffer::Status() const
{
    // The completion thread writes the status, so even a plain read takes the lock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

Ref<CommandBuffer> CommandQueue::MakeCommandBuffer()
{
    GetDevice().Record("commandBuffer");
    // The buffer is tied to the device, not to this queue; buffers from all queues complete on the
    // same thread.
    return MakeRef<CommandBuffer>(GetDevice());
}
}  // namespace Metal
