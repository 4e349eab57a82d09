// The client's buffers, vertex declarations, draws, batching, skinning,
// render surfaces, textures and compute: proxies in front of the real objects.

#include <algorithm>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ComputeDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/Image/TextureFormat.h"

// Vertex declarations.

VertexDeclaration*
ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    // This must stay a ThreadedVertexDeclaration: GfxDeviceClient::GetVertexDeclaration casts what
    // the cache hands back to that type without a check and uses its created and real fields.
    return TAVIX_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    TAVIX_DELETE(declaration, kMemGfxThread);
}

// What differs between index and vertex buffers: their commands and the
// device operations.
struct GfxDeviceClient::IndexBufferOps
{
    using Buffer = IndexBuffer;
    // Naming the commands as members lets the buffer templates write Ops::kCreate for both buffer
    // kinds. There is no command for beginning a write, because BeginBufferWrite hands out
    // client-side staging memory when serializing and sends nothing until the write ends.
    enum : uint32_t
    {
        kCreate = kGfxCmdCreateIndexBuffer,
        kUpdate = kGfxCmdUpdateIndexBuffer,
        kEndWrite = kGfxCmdEndIndexBufferWrite,
        kDelete = kGfxCmdDeleteIndexBuffer,
    };
    // Link and Unlink are called with the client device itself and the proxy. The other operations
    // here are called with the real device and, where they take a buffer, the real buffer, so the
    // two groups must not be mixed up.
    static void Link(GfxDevice& device, Buffer* buffer) { device.LinkIndexBuffer(buffer); }
    static void Unlink(GfxDevice& device, Buffer* buffer) { device.UnlinkIndexBuffer(buffer); }
    static Buffer* Create(GfxDevice& device) { return device.CreateIndexBuffer(); }
    static void Update(GfxDevice& device, Buffer* buffer, int usage, int mode, uint64_t size,
                       const void* data, uint32_t flags)
    {
        device.UpdateIndexBuffer(buffer, usage, mode, size, data, flags);
    }
    static void* Begin(GfxDevice& device, Buffer* buffer, uint64_t offset, uint64_t size)
    {
        return device.BeginIndexBufferWrite(buffer, offset, size);
    }
    static void End(GfxDevice& device, Buffer* buffer, uint64_t size)
    {
        device.EndIndexBufferWrite(buffer, size);
    }
    static void Delete(GfxDevice& device, Buffer* buffer) { device.DeleteIndexBuffer(buffer); }
};

// This has the same member names and signatures as IndexBufferOps, since the templates below find
// them by name. An operation that a template starts to use has to be added to both structs.
struct GfxDeviceClient::VertexBufferOps
{
    using Buffer = VertexBuffer;
    enum : uint32_t
    {
        kCreate = kGfxCmdCreateVertexBuffer,
        kUpdate = kGfxCmdUpdateVertexBuffer,
        kEndWrite = kGfxCmdEndVertexBufferWrite,
        kDelete = kGfxCmdDeleteVertexBuffer,
    };
    static void Link(GfxDevice& device, Buffer* buffer) { device.LinkVertexBuffer(buffer); }
    static void Unlink(GfxDevice& device, Buffer* buffer) { device.UnlinkVertexBuffer(buffer); }
    static Buffer* Create(GfxDevice& device) { return device.CreateVertexBuffer(); }
    static void Update(GfxDevice& device, Buffer* buffer, int usage, int mode, uint64_t size,
                       const void* data, uint32_t flags)
    {
        device.UpdateVertexBuffer(buffer, usage, mode, size, data, flags);
    }
    static void* Begin(GfxDevice& device, Buffer* buffer, uint64_t offset, uint64_t size)
    {
        return device.BeginVertexBufferWrite(buffer, offset, size);
    }
    static void End(GfxDevice& device, Buffer* buffer, uint64_t size)
    {
        device.EndVertexBufferWrite(buffer, size);
    }
    static void Delete(GfxDevice& device, Buffer* buffer) { device.DeleteVertexBuffer(buffer); }
};

// Index and vertex buffers.

template <typename Ops>
typename Ops::Buffer* GfxDeviceClient::CreateBuffer()
{
    using Proxy = ThreadedBuffer<typename Ops::Buffer>;
    // The caller gets this proxy in every mode, even when no real buffer exists yet. The other
    // buffer methods cast back to this exact type, so a buffer passed to them must have come from
    // CreateBuffer with the same Ops.
    Proxy* proxy = TAVIX_NEW(Proxy, kMemGfxThread)();
    Ops::Link(*this, proxy);
    // When serializing, the proxy's address travels in the command and real is not set on this
    // thread. Without serializing the real buffer is made at once, and with no real device the
    // proxy is returned without one.
    if (m_Serialize)
        Send(Ops::kCreate, proxy);
    else if (m_RealDevice != nullptr)
        proxy->real = Ops::Create(*m_RealDevice);
    return proxy;
}

template <typename Ops>
void GfxDeviceClient::UpdateBuffer(typename Ops::Buffer* buffer, int usage, int mode, uint64_t size,
                                   const void* data, uint32_t flags)
{
    auto* proxy = static_cast<ThreadedBuffer<typename Ops::Buffer>*>(buffer);
    // The parameters are stored on the client in both modes, ahead of the command.
    // BeginBufferWrite can then check a range against GetBufferSize without waiting for the
    // worker.
    proxy->SetParams(usage, mode, size);
    if (!m_Serialize)
    {
        // On the direct path the caller's data pointer goes straight to the real device and
        // nothing is copied here.
        if (m_RealDevice != nullptr)
            Ops::Update(*m_RealDevice, proxy->real, usage, mode, size, data, flags);
        return;
    }
    ThreadedCommandWriter writer = Command(Ops::kUpdate);
    // The last field says whether the update has data: 1 when bytes are written after the payload,
    // 0 for a null pointer. It has to agree with the branch below, because size alone cannot tell
    // the two apart: a null update still carries the full size.
    writer.Value(UpdateBufferPayload{proxy, usage, mode, size, flags, data != nullptr ? 1u : 0u});
    if (data != nullptr)
        WriteBufferData(writer, data, size, (flags & 1) != 0);
    else
        writer.Skip();
    writer.End();
}

// When serializing, this returns staging memory that EndBufferWrite later turns into a command;
// otherwise it returns whatever the real device gives. The range test subtracts instead of adding,
// so a huge size cannot wrap around. With a 256-byte buffer, offset 200 and size 100, only 56
// bytes are left and 100 > 56 gives null.
template <typename Ops>
void* GfxDeviceClient::BeginBufferWrite(typename Ops::Buffer* buffer, uint64_t offset,
                                        uint64_t size)
{
    auto* proxy = static_cast<ThreadedBuffer<typename Ops::Buffer>*>(buffer);
    if (!m_Serialize)
        return m_RealDevice != nullptr ? Ops::Begin(*m_RealDevice, proxy->real, offset, size)
                                       : nullptr;
    // Zero offset and zero size together ask for the whole buffer: on a 256-byte buffer (0, 0)
    // becomes a 256-byte write. A zero size at another offset is not widened, so (64, 0) passes
    // the range test, allocates nothing and returns null.
    if (offset == 0 && size == 0)
        size = proxy->GetBufferSize();
    // A write that does not fit the buffer gets no memory.
    if (offset > proxy->GetBufferSize() || size > proxy->GetBufferSize() - offset)
        return nullptr;
    // A block left from an earlier begin without an end is dropped here, and the pointer handed
    // out for it becomes invalid. A rejected range returns before this point and leaves the
    // earlier block alone.
    TAVIX_FREE(kMemGfxThread, proxy->staging);
    proxy->staging = size != 0 ? TAVIX_MALLOC_ALIGNED(kMemGfxThread, size, 32) : nullptr;
    proxy->stagingOffset = offset;
    // The recorded size is zero whenever there is no staging block, including after a failed
    // allocation, so the pointer and the size agree.
    proxy->stagingSize = proxy->staging != nullptr ? size : 0;
    return proxy->staging;
}

template <typename Ops>
void GfxDeviceClient::EndBufferWrite(typename Ops::Buffer* buffer, uint64_t size)
{
    auto* proxy = static_cast<ThreadedBuffer<typename Ops::Buffer>*>(buffer);
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            Ops::End(*m_RealDevice, proxy->real, size);
        return;
    }
    // A write that ends with zero bytes, or that has no staging block, sends no command. It still
    // falls through to the cleanup below, so a caller can abandon a write by ending it with size
    // 0.
    if (size != 0 && proxy->staging != nullptr)
    {
        // The caller's count is capped at the staged size, so the copy cannot read past the block:
        // 200 bytes reported for a 128-byte block sends 128.
        const uint64_t written = std::min(size, proxy->stagingSize);
        ThreadedCommandWriter writer = Command(Ops::kEndWrite);
        writer.Value(EndBufferWritePayload{proxy, proxy->stagingOffset, written});
        // The staging block is freed right after the command is written, so WriteBufferData must
        // be finished with these bytes when it returns. Keep the free below this call.
        WriteBufferData(writer, proxy->staging, written, false);
        writer.End();
    }
    TAVIX_FREE(kMemGfxThread, proxy->staging);
    // Clearing the fields ends the write. Without it the next BeginBufferWrite or DeleteBuffer
    // would free the same block a second time.
    proxy->staging = nullptr;
    proxy->stagingOffset = 0;
    proxy->stagingSize = 0;
}

template <typename Ops>
void GfxDeviceClient::DeleteBuffer(typename Ops::Buffer* buffer)
{
    // Deleting null is allowed and does nothing.
    if (buffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedBuffer<typename Ops::Buffer>*>(buffer);
    // Unlinking has to come before the delete command is sent. After that the worker may free the
    // proxy at any moment, so this thread must not touch it again.
    Ops::Unlink(*this, proxy);
    if (m_Serialize)
        return Send(Ops::kDelete, proxy);  // the worker frees the proxy
    // The proxy can lack a real buffer, for example when it was created without a real device, so
    // both pointers are tested. The proxy itself is freed below in either case.
    if (m_RealDevice != nullptr && proxy->real != nullptr)
        Ops::Delete(*m_RealDevice, proxy->real);
    // A write that was begun but not ended still owns its staging block, so it is released
    // together with the proxy.
    TAVIX_FREE(kMemGfxThread, proxy->staging);
    TAVIX_DELETE(proxy, kMemGfxThread);
}

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    return CreateBuffer<IndexBufferOps>();
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    return CreateBuffer<VertexBufferOps>();
}

void GfxDeviceClient::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                                        const void* data, uint32_t flags)
{
    UpdateBuffer<IndexBufferOps>(buffer, usage, mode, size, data, flags);
}

void GfxDeviceClient::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                                         const void* data, uint32_t flags)
{
    UpdateBuffer<VertexBufferOps>(buffer, usage, mode, size, data, flags);
}

void* GfxDeviceClient::BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return BeginBufferWrite<IndexBufferOps>(buffer, offset, size);
}

void* GfxDeviceClient::BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return BeginBufferWrite<VertexBufferOps>(buffer, offset, size);
}

void GfxDeviceClient::EndIndexBufferWrite(IndexBuffer* buffer, uint64_t bytesWritten)
{
    EndBufferWrite<IndexBufferOps>(buffer, bytesWritten);
}

void GfxDeviceClient::EndVertexBufferWrite(VertexBuffer* buffer, uint64_t bytesWritten)
{
    EndBufferWrite<VertexBufferOps>(buffer, bytesWritten);
}

void GfxDeviceClient::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DeleteBuffer<IndexBufferOps>(buffer);
}

void GfxDeviceClient::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DeleteBuffer<VertexBufferOps>(buffer);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    // The cache supplies the client object for this layout, and the created flag limits the
    // request for the real declaration to the first call. Later calls for the same object return
    // without sending anything.
    auto* declaration =
        static_cast<ThreadedVertexDeclaration*>(m_Declarations.GetVertexDeclaration(layout));
    if (declaration->created)
        return declaration;
    if (m_Threaded)
        Send(kGfxCmdGetVertexDeclaration, declaration, layout);
    else if (m_RealDevice != nullptr)
        declaration->real = m_RealDevice->GetVertexDeclaration(layout);
    // The flag means that the real declaration has been requested, not that the worker has already
    // made it. That is enough for callers, because the request is sent before any draw that uses
    // the returned pointer. It is set even when there is no real device to ask.
    declaration->created = true;
    return declaration;
}

void GfxDeviceClient::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams,
                                  int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    // The threaded path sends the proxies as they are and leaves it to the worker to find the real
    // objects. The direct path below does that translation itself before it calls the real device.
    if (m_Threaded)
    {
        ThreadedCommandWriter writer = Command(kGfxCmdDrawBuffers);
        auto* slot = static_cast<DrawBuffersPayload*>(writer.Reserve());
        slot->indexBuffer = indexBuffer;
        slot->streamCount = streamCount;
        slot->rangeCount = rangeCount;
        slot->declaration = declaration;
        // The channel assignment is copied into the payload, so the caller's object need not
        // outlive this call. Null becomes a default-constructed value, and hasChannels keeps the
        // difference between the two.
        slot->channels = channels != nullptr ? *channels : ChannelAssigns();
        slot->hasChannels = channels != nullptr ? 1 : 0;
        // The arrays follow the payload, streams first and ranges second, with their lengths taken
        // from streamCount and rangeCount in the slot. The reading side has to take them in the
        // same order.
        writer.Array(streams, uint32_t(streamCount));
        writer.Array(ranges, uint32_t(rangeCount));
        return writer.End();
    }
    if (m_RealDevice == nullptr)
        return;
    VertexStreamSource realStreams[kMaxVertexStreams];
    // The count is cut to the size of the local array, so streams beyond kMaxVertexStreams are not
    // drawn from on this path. The reduced count is also what the real device is told.
    const int count = std::min(streamCount, int(kMaxVertexStreams));
    for (int i = 0; i < count; ++i)
    {
        // The whole entry is copied first and then only its buffer is replaced. The caller's array
        // is const and keeps naming the proxies.
        realStreams[i] = streams[i];
        realStreams[i].buffer = RealBuffer(streams[i].buffer);
    }
    m_RealDevice->DrawBuffers(RealBuffer(indexBuffer), realStreams, count, ranges, rangeCount,
                              RealDeclaration(declaration), channels);
}

// Asynchronous vertex jobs.

void GfxDeviceClient::ExecuteAsync(GfxAsyncVertexJobFunc function, GfxAsyncVertexJob* jobs,
                                   int count)
{
    // The job function travels as a plain address and the jobs are written as an array after their
    // count. The buffers inside the jobs are still proxies at this point.
    if (m_Threaded)
    {
        ThreadedCommandWriter writer = Command(kGfxCmdExecuteAsync);
        writer.Pointer(reinterpret_cast<const void*>(function));
        writer.Value(int32_t(count));
        writer.Array(jobs, uint32_t(count));
        return writer.End();
    }
    // On the direct path the loop below overwrites the buffer field in the caller's own array.
    // After the call the jobs name real buffers, so the same array must not be passed in again as
    // if it held proxies.
    if (m_RealDevice == nullptr)
        return;
    // The real device locks the jobs' real buffers.
    for (int i = 0; i < count; ++i)
        jobs[i].buffer = RealBuffer(jobs[i].buffer);
    m_RealDevice->ExecuteAsync(function, jobs, count);
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return m_RealDevice != nullptr ? m_RealDevice->InsertCPUFence() : 0;
    // Earlier fences are released before the new one is allocated, so only the newest fence can
    // still be waited for. WaitOnCPUFence returns without a command for one that is no longer
    // valid.
    m_AsyncFences.FreeAll();
    Send(kGfxCmdInsertCPUFence);
    return m_AsyncFences.Allocate();
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return CLIENT_FORWARD(WaitOnCPUFence(fence));
    // A fence that was replaced by a newer one or has already been waited for ends here. Because
    // the fence is freed before the command is sent, a second wait on the same value does nothing.
    if (!m_AsyncFences.IsValid(fence))
        return;
    m_AsyncFences.Free(fence);
    // Only the low 24 bits of the fence go to the worker: 0x03000007 is sent as 7. The validity
    // test above needs the full value, so the mask must not be applied earlier.
    Send(kGfxCmdWaitOnCPUFence, uint32_t(fence & 0xFFFFFF));
}

// Batching and statistics.

void GfxDeviceClient::AddBatchStats(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    if (m_Threaded)
        Send(kGfxCmdAddBatchStats, BatchStatsPayload{primitives, vertices, objects});
    else
        CLIENT_FORWARD(AddBatchStats(primitives, vertices, objects));
}

void GfxDeviceClient::AddBatchStats2(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    if (m_Threaded)
        Send(kGfxCmdAddBatchStats2, BatchStatsPayload{primitives, vertices, objects});
    else
        CLIENT_FORWARD(AddBatchStats2(primitives, vertices, objects));
}

bool GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns* channels, uint32_t channelMask,
                                           uint32_t stride, VertexDeclaration* declaration,
                                           uint32_t vertexCount, uint32_t indexCount, int topology)
{
    // Only the direct path can report the real device's answer, and it reports false when there is
    // no device.
    if (!m_Threaded)
        return m_RealDevice != nullptr &&
               m_RealDevice->BeginDynamicBatching(channels, channelMask, stride,
                                                  RealDeclaration(declaration), vertexCount,
                                                  indexCount, topology);
    ThreadedCommandWriter writer = Command(kGfxCmdBeginDynamicBatching);
    auto* slot = static_cast<BeginDynamicBatchingPayload*>(writer.Reserve());
    // The assignment is copied because the worker may read it after the caller's object is gone.
    // Null is sent as a default-constructed value.
    slot->channels = channels != nullptr ? *channels : ChannelAssigns();
    slot->channelMask = channelMask;
    slot->stride = stride;
    slot->declaration = declaration;
    slot->vertexCount = vertexCount;
    slot->indexCount = indexCount;
    slot->topology = topology;
    writer.End();
    // The threaded path returns true without knowing the real result, since the command may not
    // have run yet. Waiting for the answer would stall the client for each batch.
    return true;
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices,
                                       uint32_t firstVertex, uint32_t vertexCount,
                                       const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    // Without a worker the call goes to the real device with the caller's arguments unchanged.
    if (!m_Threaded)
        return CLIENT_FORWARD(DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices,
                                               indexCount, flags));
    ThreadedCommandWriter writer = Command(kGfxCmdDynamicBatchMesh);
    auto* slot = static_cast<DynamicBatchMeshPayload*>(writer.Reserve());
    // The matrix is copied into the payload, so the caller may reuse it right after the call.
    std::memcpy(slot->matrix, matrix.GetPtr(), sizeof(slot->matrix));
    slot->vertices = vertices;
    slot->firstVertex = firstVertex;
    slot->vertexCount = vertexCount;
    // Only the address of the indices is stored, not the indices themselves. The caller has to
    // keep that memory alive and unchanged until the worker has run the command.
    slot->indices = indices;
    slot->indexCount = indexCount;
    slot->flags = flags;
    writer.End();
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (m_Threaded)
        Send(kGfxCmdEndDynamicBatching, int32_t(transformType));
    else
        CLIENT_FORWARD(EndDynamicBatching(transformType));
}

void GfxDeviceClient::DynamicBatchBillboards(const BillboardInstances& instances)
{
    if (!m_Threaded)
        return CLIENT_FORWARD(DynamicBatchBillboards(instances));
    // The command carries a list of pointers to instance sets, here a list with one entry. The
    // pointer is copied but the instances are not, so the object behind the reference must outlive
    // the execution of the command.
    const BillboardInstances* pointer = &instances;
    ThreadedCommandWriter writer = Command(kGfxCmdDynamicBatchBillboards);
    writer.Value(int32_t(1));
    writer.Array(&pointer, 1);
    // The command has a second list after the first. It is written as empty, count and array
    // alike, because the reader expects both parts to be there.
    writer.Value(int32_t(0));
    writer.Array(nullptr, 0);
    writer.End();
}

void GfxDeviceClient::DynamicBatchSprite(const Matrix4x4f* matrix, const void* vertices,
                                         uint32_t vertexCount, const uint16_t* indices,
                                         uint32_t indexCount, uint32_t color)
{
    if (!m_Threaded)
        return CLIENT_FORWARD(
            DynamicBatchSprite(matrix, vertices, vertexCount, indices, indexCount, color));
    // A null matrix means identity on the threaded path, since the payload has room for a matrix
    // but no way to say there is none. The direct path passes the null on to the real device as it
    // is.
    Matrix4x4f identity;
    identity.SetIdentity();
    ThreadedCommandWriter writer = Command(kGfxCmdDynamicBatchSprite);
    auto* slot = static_cast<DynamicBatchSpritePayload*>(writer.Reserve());
    std::memcpy(slot->matrix, (matrix != nullptr ? matrix : &identity)->GetPtr(),
                sizeof(slot->matrix));
    // As with meshes, the vertices and indices go by address only. They must stay valid until the
    // worker has run the command, while the matrix and the color are stored by value.
    slot->vertices = vertices;
    slot->vertexCount = vertexCount;
    slot->indices = indices;
    slot->indexCount = indexCount;
    slot->color = color;
    writer.End();
}

void GfxDeviceClient::AddSetPassCall()
{
    if (m_Threaded)
        Send(kGfxCmdAddSetPassCall);
    else
        CLIENT_FORWARD(AddSetPassCall());
}

void GfxDeviceClient::ReleaseSharedData(const ThreadSharedObject* object)
{
    // The release is sent as a command so that it takes its place behind commands already
    // recorded, which may still use the object.
    if (m_Threaded)
        Send(kGfxCmdReleaseSharedData, object);
    else
        CLIENT_FORWARD(ReleaseSharedData(object));
}

void GfxDeviceClient::ReleaseSharedTextureData(const ThreadSharedObject* object)
{
    if (m_Threaded)
        Send(kGfxCmdReleaseSharedTextureData, object);
    else
        CLIENT_FORWARD(ReleaseSharedTextureData(object));
}

// Skin-pose buffers.

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    // The proxy is returned at once. Its real buffer is set here only on the direct path; with
    // threads the proxy's address is sent for the worker to complete.
    auto* proxy = TAVIX_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (m_Threaded)
        Send(kGfxCmdCreateGPUSkinPoseBuffer, proxy);
    else if (m_RealDevice != nullptr)
        proxy->real = m_RealDevice->CreateGPUSkinPoseBuffer();
    return proxy;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    if (poseBuffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (m_Threaded)
        return Send(kGfxCmdDeleteGPUSkinPoseBuffer, proxy);  // the worker frees the proxy
    // Only the direct path gets here. A proxy without a real buffer is simply freed, which covers
    // one that was created while there was no real device.
    if (m_RealDevice != nullptr && proxy->real != nullptr)
        m_RealDevice->DeleteGPUSkinPoseBuffer(proxy->real);
    TAVIX_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                                           int boneCount)
{
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    // The bone count is kept on the client's proxy in both modes, so it is up to date here before
    // the worker has seen the new bones.
    proxy->boneCount = boneCount;
    if (!m_Threaded)
        return CLIENT_FORWARD(UpdateSkinPoseBuffer(proxy->real, bones, boneCount));
    ThreadedCommandWriter writer = Command(kGfxCmdUpdateSkinPoseBuffer);
    writer.Pointer(proxy);
    writer.Value(int32_t(boneCount));
    // The clamp comes before the conversion to unsigned. A count of -1 therefore writes zero
    // bytes, where a direct cast would turn it into an enormous size; a count of 3 writes three
    // matrices.
    WriteBufferData(writer, bones, uint64_t(std::max(boneCount, 0)) * sizeof(Matrix4x4f), false);
    writer.End();
}

void GfxDeviceClient::SkinOnGPU(const GPUSkinningInfo& info)
{
    // The worker puts the real objects in place of the proxies.
    if (m_Threaded)
        return Send(kGfxCmdSkinOnGPU, info);
    // With no worker to do it, the proxies are swapped for the real objects on this thread before
    // the call.
    CLIENT_FORWARD(SkinOnGPU(RealSkinningInfo(info)));
}

// Render surfaces.

ClientDeviceRenderSurface* GfxDeviceClient::NewClientSurface(TextureID texture, int width,
                                                             int height, int samples,
                                                             uint32_t createFlags, bool color,
                                                             int valueB, int valueC)
{
    // The surface's description is kept on the client so that later calls can use it without
    // asking the real device. SetRenderTargets compares the sizes, and DiscardContents reads the
    // color flag. The depth field is not filled here; CreateRenderColorSurface sets it afterwards.
    auto* surface = TAVIX_NEW(ClientDeviceRenderSurface, kMemGfxThread)();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->colorSurface = color ? 1 : 0;
    // The meaning of these two values depends on the kind of surface. Color surfaces store the
    // dimension and 0, depth surfaces the dimension and the depth format.
    surface->creationValueB = valueB;
    surface->creationValueC = valueC;
    return surface;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width,
                                                              int height, int samples, int depth,
                                                              int dimension, int format,
                                                              uint32_t createFlags)
{
    ClientDeviceRenderSurface* surface =
        NewClientSurface(texture, width, height, samples, createFlags, true, dimension, 0);
    surface->depth = depth;
    if (m_Serialize)
    {
        ThreadedCommandWriter writer = Command(kGfxCmdCreateRenderColorSurface);
        // The surface's address goes first, ahead of the creation values, so that the worker knows
        // which client object the new real surface belongs to. The handle returned to the caller
        // is this client object, not the real surface.
        writer.Pointer(surface);
        writer.Value(ColorSurfacePayload{texture, width, height, samples, depth, dimension, format,
                                         createFlags, 0});
        writer.End();
    }
    else if (m_RealDevice != nullptr)
        surface->real = m_RealDevice->CreateRenderColorSurface(
            texture, width, height, samples, depth, dimension, format, createFlags);
    return surface;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width,
                                                              int height, int samples,
                                                              int dimension, int depthFormat,
                                                              uint32_t createFlags)
{
    ClientDeviceRenderSurface* surface = NewClientSurface(
        texture, width, height, samples, createFlags, false, dimension, depthFormat);
    if (m_Serialize)
    {
        ThreadedCommandWriter writer = Command(kGfxCmdCreateRenderDepthSurface);
        writer.Pointer(surface);
        writer.Value(DepthSurfacePayload{texture, width, height, samples, dimension, depthFormat,
                                         createFlags});
        writer.End();
    }
    else if (m_RealDevice != nullptr)
        surface->real = m_RealDevice->CreateRenderDepthSurface(texture, width, height, samples,
                                                               dimension, depthFormat, createFlags);
    return surface;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    // The targets must not name a freed surface.
    for (RenderSurfaceHandle& active : m_ActiveColor)
    {
        if (active == surface)
            active = nullptr;
    }
    // m_ActiveColorCount is not lowered when a bound surface is destroyed, so the active list can
    // hold null entries below the count. Loops over the active targets have to allow for that, as
    // SetRenderTargets and SetTracking do.
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
    if (m_Serialize)
        return Send(kGfxCmdDestroyRenderSurface, surface);  // the worker frees it
    // The serialized path has already returned, because there the worker owns the surface from the
    // moment the command is sent. Only the direct path frees it here, after the real surface is
    // gone.
    ClientDeviceRenderSurface* client = ClientSurface(surface);
    if (m_RealDevice != nullptr && client->real != nullptr)
        m_RealDevice->DestroyRenderSurface(client->real);
    TAVIX_DELETE(client, kMemGfxThread);
}

void GfxDeviceClient::SetTracking(RenderSurfaceHandle surface, int32_t state)
{
    // Null is accepted so that callers can pass the active targets straight in, including empty
    // slots.
    if (surface != nullptr)
        ClientSurface(surface)->trackingState = state;
}

// This turns a client surface into the real one, with the back buffer as fallback. A null surface,
// or one that has no real object, gives the device's back buffer, where color selects the color or
// the depth surface. Without a device the fallback is null.
RenderSurfaceHandle RealRenderSurface(RenderSurfaceHandle surface, GfxDevice* device, bool color)
{
    if (surface != nullptr && ClientSurface(surface)->real != nullptr)
        return ClientSurface(surface)->real;
    if (device == nullptr)
        return nullptr;
    return color ? device->GetBackBufferColorSurface() : device->GetBackBufferDepthSurface();
}

RenderSurfaceHandle GfxDeviceClient::RealColorSurface(RenderSurfaceHandle surface) const
{
    return RealRenderSurface(surface, m_RealDevice, true);
}

RenderSurfaceHandle GfxDeviceClient::RealDepthSurface(RenderSurfaceHandle surface) const
{
    return RealRenderSurface(surface, m_RealDevice, false);
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // The count is limited once and the clamped value is used throughout, so a negative count acts
    // as 0 and a large one cannot run past the fixed arrays.
    const int colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    // While the timer runs, surfaces that drop out of their slot are marked as left, unless
    // nothing is pending for them. This must happen before the active targets are overwritten
    // below. With A and B bound, a new setup of A alone leaves A as it is and marks B, because
    // slot 1 is past the new count.
    if (m_Stats.timerRunning)
    {
        for (int i = 0; i < m_ActiveColorCount; ++i)
        {
            RenderSurfaceHandle active = m_ActiveColor[i];
            if (active != nullptr && (i >= colorCount || setup.color[i] != active) &&
                ClientSurface(active)->trackingState != kSurfaceNothingPending)
                ClientSurface(active)->trackingState = kSurfaceLeft;
        }
        // Depth follows the same rule as color: rebinding the same surface keeps its state, and
        // replacing it or binding none marks it as left.
        if (m_ActiveDepth != nullptr && setup.depth != m_ActiveDepth &&
            ClientSurface(m_ActiveDepth)->trackingState != kSurfaceNothingPending)
            ClientSurface(m_ActiveDepth)->trackingState = kSurfaceLeft;
    }
    // All slots are written, not just the used ones. The unused tail becomes null, which lets
    // GetActiveRenderColorSurface check only the array bounds.
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < colorCount ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = colorCount;

    // Only the first color surface is compared with the depth surface, and not when it is a back
    // buffer or when either one is missing. A mismatch is logged, and the targets are set all the
    // same.
    RenderSurfaceHandle color = colorCount > 0 ? setup.color[0] : nullptr;
    if (color != nullptr && !color->backBuffer && setup.depth != nullptr &&
        (color->width != setup.depth->width || color->height != setup.depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (m_Serialize)
        return Send(kGfxCmdSetRenderTargets, setup);
    if (m_RealDevice == nullptr)
        return;
    // The setup is copied because the caller's is const and its handles are client surfaces. Null
    // entries below the count turn into the back buffer's color surface, and a null depth turns
    // into its depth surface.
    RenderTargetSetup real = setup;
    for (int i = 0; i < colorCount; ++i)
        real.color[i] = RealColorSurface(setup.color[i]);
    real.depth = RealDepthSurface(setup.depth);
    m_RealDevice->SetRenderTargets(real);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source,
                                          RenderSurfaceHandle destination)
{
    // On the direct path a null source or destination stands for the back buffer's color surface,
    // because RealColorSurface maps it so. When serializing, the handles are sent unchanged.
    if (m_Serialize)
        Send(kGfxCmdResolveColorSurface, source, destination);
    else
        CLIENT_FORWARD(
            ResolveColorSurface(RealColorSurface(source), RealColorSurface(destination)));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle surface)
{
    // The state is changed on the client, before the command is sent. From then on
    // SetRenderTargets will not mark this surface as left when it is unbound.
    SetTracking(surface, kSurfaceNothingPending);
    if (m_Serialize)
        Send(kGfxCmdDiscardContents, surface);
    else if (surface != nullptr)
        CLIENT_FORWARD(DiscardContents(ClientSurface(surface)->colorSurface
                                           ? RealColorSurface(surface)
                                           : RealDepthSurface(surface)));
}

void GfxDeviceClient::MarkActiveTargetsRestoreExpected()
{
    // This only changes client-side state and sends no command. The targets then stay unmarked
    // when the next SetRenderTargets replaces them.
    for (int i = 0; i < m_ActiveColorCount; ++i)
        SetTracking(m_ActiveColor[i], kSurfaceNothingPending);
    SetTracking(m_ActiveDepth, kSurfaceNothingPending);
}

void GfxDeviceClient::MarkSurfaceRestoreExpected(RenderSurfaceHandle surface)
{
    SetTracking(surface, kSurfaceNothingPending);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (m_Serialize)
        Send(kGfxCmdResolveDepthIntoTexture, SurfacePairPayload{color, depth});
    else
        CLIENT_FORWARD(ResolveDepthIntoTexture(RealColorSurface(color), RealDepthSurface(depth)));
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    // An index outside the array gives null, and so does one past the bound count, since
    // SetRenderTargets clears those slots.
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : nullptr;
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int width, int height)
{
    // This question goes straight to the real device in every mode, with no command and no wait.
    // Without a device the base class answers.
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeSupported(width, height)
                                   : GfxDevice::IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::SetRenderSurfaceState(RenderSurfaceHandle surface, int mode, int value)
{
    // A null surface is ignored on the direct path and does not fall back to the back buffer. The
    // color flag picks the lookup, as in DiscardContents.
    if (m_Serialize)
        Send(kGfxCmdSetRenderSurfaceState, SurfaceStatePayload{surface, mode, value});
    else if (surface != nullptr)
        CLIENT_FORWARD(SetRenderSurfaceState(ClientSurface(surface)->colorSurface
                                                 ? RealColorSurface(surface)
                                                 : RealDepthSurface(surface),
                                             mode, value));
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                            int x, int y, int width, int height)
{
    // A null surface has to stay null here, meaning that this part is not grabbed. The tests on
    // the direct path are needed because the lookups would otherwise turn null into the back
    // buffer.
    if (m_Serialize)
        Send(kGfxCmdGrabIntoRenderTexture,
             GrabIntoRenderTexturePayload{color, depth, x, y, width, height});
    else
        CLIENT_FORWARD(GrabIntoRenderTexture(color != nullptr ? RealColorSurface(color) : nullptr,
                                             depth != nullptr ? RealDepthSurface(depth) : nullptr,
                                             x, y, width, height));
}

// Textures.

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    // The native handle is widened to 64 bits, so the payload field has the same size whatever the
    // platform's pointer size.
    if (m_Serialize)
        Send(kGfxCmdRegisterNativeTexture,
             NativeTexturePayload{texture, int64_t(nativeTexture), 0, {}});
    else
        CLIENT_FORWARD(RegisterNativeTexture(texture, nativeTexture));
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (m_Serialize)
        Send(kGfxCmdDeleteTexture, uint64_t(texture));
    else
        CLIENT_FORWARD(DeleteTexture(texture));
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data,
                                      int dataSize, int width, int height, int format, int mipCount,
                                      uint32_t uploadFlags, int colorSpace)
{
    // Texture uploads look at both flags: either one is enough to write the command, and only with
    // both clear does the call go directly to the real device.
    if (!m_Threaded && !m_Serialize)
        return CLIENT_FORWARD(UploadTexture2D(texture, dimension, data, dataSize, width, height,
                                              format, mipCount, uploadFlags, colorSpace));
    MarkRecordingFailed();
    ThreadedCommandWriter writer = Command(kGfxCmdUploadTexture2D);
    writer.Value(UploadTexture2DPayload{texture, dimension, dataSize, width, height, format,
                                        mipCount, uploadFlags, colorSpace});
    // A negative size is raised to zero before it becomes unsigned, so it writes no bytes. Bit 0
    // of the upload flags is passed to WriteBufferData, as UpdateBuffer does with its own flags.
    WriteBufferData(writer, data, uint64_t(std::max(dataSize, 0)), (uploadFlags & 1) != 0);
    writer.End();
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                             const RectInt& region, int format, int colorSpace)
{
    if (!m_Threaded && !m_Serialize)
        return CLIENT_FORWARD(
            UploadTextureSubData2D(texture, data, mipLevel, region, format, colorSpace));
    MarkRecordingFailed();
    // The caller gives no byte count, so it is worked out from the region and the format. The data
    // must hold at least that many bytes, laid out without gaps as CalculateImageSize counts them.
    const int64_t size = CalculateImageSize(region.width, region.height, format);
    // The payload keeps the size in 32 bits, so the 64-bit result is limited to that range. The
    // same limited value is used for the payload and for the copy, so the two agree.
    const int32_t dataSize = int32_t(std::clamp<int64_t>(size, 0, INT32_MAX));
    ThreadedCommandWriter writer = Command(kGfxCmdUploadTextureSubData2D);
    writer.Value(
        UploadTextureSubData2DPayload{texture, dataSize, mipLevel, region, format, colorSpace});
    WriteBufferData(writer, data, uint64_t(dataSize), false);
    writer.End();
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize,
                                        int size, int format, int mipCount, uint32_t uploadFlags,
                                        int colorSpace)
{
    if (!m_Threaded && !m_Serialize)
        return CLIENT_FORWARD(UploadTextureCube(texture, data, faceDataSize, size, format, mipCount,
                                                uploadFlags, colorSpace));
    MarkRecordingFailed();
    // The data holds the six faces. The product is formed in 64 bits: 65536 bytes per face gives
    // 393216, while 400000000 per face gives 2400000000, which would overflow 32 bits and is
    // limited to INT32_MAX instead.
    const int32_t dataSize = int32_t(std::clamp<int64_t>(int64_t(faceDataSize) * 6, 0, INT32_MAX));
    ThreadedCommandWriter writer = Command(kGfxCmdUploadTextureCube);
    // This payload type is shared with UploadTexture3D, but the values in the inner list mean
    // different things for the two commands. Here the first is the face size and the second the
    // edge size; there the list starts with width, height and depth.
    writer.Value(UploadTextureVolumePayload{
        texture,
        dataSize,
        {faceDataSize, size, format, mipCount, int32_t(uploadFlags), colorSpace},
        0});
    WriteBufferData(writer, data, uint64_t(dataSize), (uploadFlags & 1) != 0);
    writer.End();
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height,
                                      int depth, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Threaded && !m_Serialize)
        return CLIENT_FORWARD(
            UploadTexture3D(texture, data, width, height, depth, format, mipCount, uploadFlags));
    MarkRecordingFailed();
    // The size is the sum over the mip levels, with each dimension halved per level but not below
    // 1, and at least one level is counted. An 8 x 4 x 2 texture with three mips has levels of 8 x
    // 4 x 2, 4 x 2 x 1 and 2 x 1 x 1, which makes 64 + 8 + 2 = 74 texels.
    int64_t size = 0;
    for (int mip = 0; mip < std::max(mipCount, 1); ++mip)
        size += CalculateImageSize(std::max(width >> mip, 1), std::max(height >> mip, 1), format) *
                std::max(depth >> mip, 1);
    const int32_t dataSize = int32_t(std::clamp<int64_t>(size, 0, INT32_MAX));
    ThreadedCommandWriter writer = Command(kGfxCmdUploadTexture3D);
    writer.Value(UploadTextureVolumePayload{
        texture, dataSize, {width, height, depth, format, mipCount, int32_t(uploadFlags)}, 0});
    WriteBufferData(writer, data, uint64_t(dataSize), (uploadFlags & 1) != 0);
    writer.End();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (m_Serialize)
        Send(kGfxCmdUnregisterNativeTexture, uint64_t(texture));
    else
        CLIENT_FORWARD(UnregisterNativeTexture(texture));
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height,
                                                       int format, int mipCount, int colorSpace)
{
    // Without serializing, the real device answers directly. With no device the caller gets a
    // default SparseTextureInfo.
    if (!m_Serialize)
        return m_RealDevice != nullptr ? m_RealDevice->CreateSparseTexture(
                                             texture, width, height, format, mipCount, colorSpace)
                                       : SparseTextureInfo();
    MarkRecordingFailed();
    SparseTextureInfo reply;  // 1 x 1 unless the worker answers otherwise
    // The command carries the address of the local reply, which the worker fills in. The wait
    // below therefore has to stay before the return, both to have the answer and to keep the
    // worker from writing into a stack frame that is gone.
    Send(kGfxCmdCreateSparseTexture,
         SparseTexturePayload{texture, width, height, format, mipCount, colorSpace, 0, &reply});
    WaitForWorker();
    return reply;
}

void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip,
                                              const uint8_t* data, int dataSize, int rowPitch)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(
            UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowPitch));
    MarkRecordingFailed();
    // The worker reads as many bytes as the size says: none without data.
    if (data == nullptr || dataSize < 0)
        dataSize = 0;
    ThreadedCommandWriter writer = Command(kGfxCmdUploadSparseTextureTile);
    // The payload is written after the size has been corrected above, so the size it states
    // matches the bytes that follow.
    writer.Value(SparseTilePayload{texture, tileX, tileY, mip, dataSize, rowPitch, 0});
    if (dataSize > 0)
        WriteBufferData(writer, data, uint64_t(dataSize), false);
    else
        writer.Skip();
    writer.End();
}

// Compute.

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID buffer, const void* data, uint64_t size)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(SetComputeBufferData(buffer, data, size));
    MarkRecordingFailed();
    ThreadedCommandWriter writer = Command(kGfxCmdSetComputeBufferData);
    writer.Value(uint64_t(buffer));
    // The size is written ahead of the bytes, so the reader knows how many to take before it
    // reaches them.
    writer.Value(size);
    writer.Chunked(data, uint32_t(size));
    writer.End();
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID buffer, void* destination, uint64_t size)
{
    if (!m_Serialize)
        return CLIENT_FORWARD(GetComputeBufferData(buffer, destination, size));
    // The worker writes into the caller's memory through this address. The wait makes the call
    // synchronous: when it returns the destination can be read, and it need not stay alive any
    // longer. It also means that a readback stalls the client until the worker has caught up.
    Send(kGfxCmdGetComputeBufferData, uint64_t(buffer), size,
         uint64_t(reinterpret_cast<uintptr_t>(destination)));
    WaitForWorker();
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                             uint32_t destinationOffset)
{
    if (m_Serialize)
        Send(kGfxCmdCopyComputeBufferCount, uint64_t(source), uint64_t(destination),
             destinationOffset);
    else
        CLIENT_FORWARD(CopyComputeBufferCount(source, destination, destinationOffset));
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (m_Serialize)
        Send(kGfxCmdSetRandomWriteTargetTexture, int32_t(index), uint64_t(texture));
    else
        CLIENT_FORWARD(SetRandomWriteTargetTexture(index, texture));
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (m_Serialize)
        Send(kGfxCmdSetRandomWriteTargetBuffer, int32_t(index), uint64_t(buffer));
    else
        CLIENT_FORWARD(SetRandomWriteTargetBuffer(index, buffer));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (m_Serialize)
        Send(kGfxCmdClearRandomWriteTargets);
    else
        CLIENT_FORWARD(ClearRandomWriteTargets());
}

GfxComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, uint64_t size)
{
    // The record stands in for the program and is returned in all modes, so a non-null result does
    // not show that a real program was created.
    ClientComputeProgram* record = TAVIX_NEW(ClientComputeProgram, kMemGfxThread)();
    if (m_Serialize)
    {
        MarkRecordingFailed();
        ThreadedCommandWriter writer = Command(kGfxCmdCreateComputeProgram);
        writer.Pointer(record);
        writer.Value(size);
        writer.Chunked(code, uint32_t(size));
        writer.End();
    }
    else if (m_RealDevice != nullptr)
        record->real = m_RealDevice->CreateComputeProgram(code, size);
    // The returned pointer is only a handle: what lies behind it is a ClientComputeProgram, not a
    // GfxComputeProgram. It must be turned back with ClientProgram before use, and the real device
    // has to be given record->real instead.
    return reinterpret_cast<GfxComputeProgram*>(record);
}

void GfxDeviceClient::DestroyComputeProgram(GfxComputeProgram*& program)
{
    if (program == nullptr)
        return;
    ClientComputeProgram* record = ClientProgram(program);
    // The parameter is a reference, so this clears the caller's own pointer. It is done after the
    // record has been saved and before it is given up, which leaves the caller without a handle to
    // freed memory.
    program = nullptr;
    if (m_Serialize)
        return Send(kGfxCmdDestroyComputeProgram, record);  // the worker frees the record
    if (m_RealDevice != nullptr && record->real != nullptr)
        m_RealDevice->DestroyComputeProgram(record->real);
    TAVIX_DELETE(record, kMemGfxThread);
}

namespace
{
enum
{
    // The constant buffer methods below size their local arrays with this and cut larger counts to
    // it. A call with 20 buffers handles the first 16 and leaves the last 4 entries of the
    // caller's arrays untouched.
    kMaxConstantBuffers = 16  // per call
};
}  // namespace

ClientConstantBuffer* GfxDeviceClient::FindConstantBuffer(ComputeBufferID id) const
{
    // The lookup uses find, because operator[] would insert a null record for an unknown id.
    auto found = m_ConstantBuffers.find(id);
    return found != m_ConstantBuffers.end() ? found->second : nullptr;
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                                   ComputeBufferID* outBuffers)
{
    count = std::min(count, unsigned(kMaxConstantBuffers));
    ClientConstantBuffer* records[kMaxConstantBuffers] = {};
    for (unsigned i = 0; i < count; ++i)
    {
        records[i] = TAVIX_NEW(ClientConstantBuffer, kMemGfxThread)();
        records[i]->size = int32_t(sizes[i]);
        // The id is chosen on the client, so the caller can use it at once, before the worker has
        // created anything. It differs from the real device's id, and the map leads from it to the
        // record that holds the real one.
        outBuffers[i] = CreateComputeBufferID();
        m_ConstantBuffers[outBuffers[i]] = records[i];
    }
    if (m_Serialize)
    {
        ThreadedCommandWriter writer = Command(kGfxCmdCreateComputeConstantBuffers);
        writer.Value(int32_t(count));
        // The sizes are not sent separately, since they are already stored in the records.
        writer.Array(records, count);
        return writer.End();
    }
    if (m_RealDevice == nullptr)
        return;
    // The real ids are collected apart from outBuffers. The caller keeps the client ids, and the
    // real ones are stored only in the records.
    ComputeBufferID real[kMaxConstantBuffers] = {};
    m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
    for (unsigned i = 0; i < count; ++i)
        records[i]->real = real[i];
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers)
{
    count = std::min(count, unsigned(kMaxConstantBuffers));
    ClientConstantBuffer* records[kMaxConstantBuffers] = {};
    ComputeBufferID real[kMaxConstantBuffers] = {};
    for (unsigned i = 0; i < count; ++i)
    {
        // The record has to be looked up before its map entry is erased and before the caller's id
        // is set to 0. If the same id appears twice, the second lookup finds nothing, so a record
        // is not given up for deletion twice.
        records[i] = FindConstantBuffer(buffers[i]);
        m_ConstantBuffers.erase(buffers[i]);
        real[i] = records[i] != nullptr ? records[i]->real : 0;
        buffers[i] = 0;
    }
    if (m_Serialize)
    {
        // The worker destroys the buffers and frees the records.
        ThreadedCommandWriter writer = Command(kGfxCmdDestroyComputeConstantBuffers);
        writer.Value(int32_t(count));
        writer.Array(records, count);
        return writer.End();
    }
    // The records can go before the device call, because the real ids were copied out above. An id
    // that was not found is passed on as 0.
    for (unsigned i = 0; i < count; ++i)
        TAVIX_DELETE(records[i], kMemGfxThread);
    CLIENT_FORWARD(DestroyComputeConstantBuffers(count, real));
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID buffer, uint64_t count, uint64_t stride,
                                          uint32_t flags)
{
    // Ordinary compute buffers have no client record, unlike constant buffers. The caller supplies
    // the id, and the real device is given the same one.
    if (m_Serialize)
        Send(kGfxCmdCreateComputeBuffer, uint64_t(buffer), count, stride, flags);
    else
        CLIENT_FORWARD(CreateComputeBuffer(buffer, count, stride, flags));
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID buffer)
{
    // Id 0 stands for no buffer and is ignored in both modes.
    if (buffer == 0)
        return;
    if (m_Serialize)
        Send(kGfxCmdDestroyComputeBuffer, uint64_t(buffer));
    else
        CLIENT_FORWARD(DestroyComputeBuffer(buffer));
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, ComputeBufferID* buffers,
                                                   uint32_t dirtyMask, const uint8_t* data,
                                                   const uint32_t* sizes, const uint32_t* offsets,
                                                   const int* bindPoints)
{
    count = std::min(count, unsigned(kMaxConstantBuffers));
    if (!m_Serialize)
    {
        ComputeBufferID real[kMaxConstantBuffers] = {};
        for (unsigned i = 0; i < count; ++i)
        {
            // The real device does not know the client's ids, so they are translated first. An
            // unknown id becomes 0 and keeps its place, because the other arrays are matched by
            // index.
            const ClientConstantBuffer* record = FindConstantBuffer(buffers[i]);
            real[i] = record != nullptr ? record->real : 0;
        }
        return CLIENT_FORWARD(
            UpdateComputeConstantBuffers(count, real, dirtyMask, data, sizes, offsets, bindPoints));
    }
    // When serializing, a call with nothing to update sends no command.
    if (count == 0)
        return;
    ComputeConstantBufferEntry entries[kMaxConstantBuffers] = {};
    uint64_t dataSize = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        // The entry carries the record's address instead of the real id, because when serializing
        // the real id is not filled in on this thread. An unknown id gives a zero address.
        entries[i] =
            ComputeConstantBufferEntry{reinterpret_cast<uint64_t>(FindConstantBuffer(buffers[i])),
                                       sizes[i], offsets[i], bindPoints[i], 0};
        // The data is sent as one block from its start to the furthest end of any range, so the
        // offsets stay valid on the other side. Offset 0 with size 64 and offset 256 with size 32
        // give 288 bytes, including the gap. The sum is formed in 64 bits so that it cannot wrap,
        // and dirtyMask does not reduce it.
        dataSize = std::max(dataSize, uint64_t(offsets[i]) + sizes[i]);
    }
    ThreadedCommandWriter writer = Command(kGfxCmdUpdateComputeConstantBuffers);
    writer.Value(int32_t(count));
    writer.Value(dirtyMask);
    writer.Array(entries, count);
    writer.Value(dataSize);
    writer.Chunked(data, uint32_t(dataSize));
    writer.End();
}

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    if (!m_Serialize)
    {
        CLIENT_FORWARD(UpdateComputeResources(bindings));
        return;
    }
    using Bindings = ComputeResourceBindings;
    // The counts are limited to the size of the local arrays, and a negative count becomes 0. The
    // limited values are used for the loops as well as the command, so extra bindings are left
    // out.
    const auto countOf = [](int32_t count)
    { return uint32_t(std::clamp(count, 0, int32_t(Bindings::kMaxEntries))); };
    const uint32_t textureCount = countOf(bindings.textureCount);
    const uint32_t bufferCount = countOf(bindings.bufferCount);
    const uint32_t outputCount = countOf(bindings.outputCount);
    ComputeTextureEntry textures[Bindings::kMaxEntries];
    int32_t samplers[Bindings::kMaxEntries];
    for (uint32_t i = 0; i < textureCount; ++i)
    {
        const Bindings::Texture& texture = bindings.textures[i];
        textures[i] =
            ComputeTextureEntry{uint64_t(texture.texture), texture.unit, texture.dimension};
        // The sampler kinds go into an array of their own that runs parallel to the textures, so
        // entry i in both belongs to the same binding.
        samplers[i] = texture.samplerKind;
    }
    ComputeBufferEntry buffers[Bindings::kMaxEntries];
    for (uint32_t i = 0; i < bufferCount; ++i)
    {
        const Bindings::Buffer& buffer = bindings.buffers[i];
        buffers[i] =
            ComputeBufferEntry{uint64_t(buffer.buffer), buffer.binding, buffer.counterBinding};
    }
    ComputeOutputEntry outputs[Bindings::kMaxEntries];
    for (uint32_t i = 0; i < outputCount; ++i)
    {
        const Bindings::Output& output = bindings.outputs[i];
        outputs[i] =
            ComputeOutputEntry{output.resource, 0, output.value, output.counterBinding, 0, 0};
    }
    ThreadedCommandWriter writer = Command(kGfxCmdUpdateComputeResources);
    // Each array is preceded by its own count, so the texture count appears twice, once for the
    // textures and once for the samplers. The reading side depends on this order: textures,
    // samplers, buffers, outputs.
    writer.Value(int32_t(textureCount));
    writer.Array(textures, textureCount);
    writer.Value(int32_t(textureCount));
    writer.Array(samplers, textureCount);
    writer.Value(int32_t(bufferCount));
    writer.Array(buffers, bufferCount);
    writer.Value(int32_t(outputCount));
    writer.Array(outputs, outputCount);
    writer.End();
}

void GfxDeviceClient::ComputeProgramHook(GfxComputeProgram* program)
{
    if (program == nullptr)
        return;
    // The handle is sent as it is, still naming the client's record. The real program is looked up
    // here only on the direct path, where the record was completed when the program was created.
    if (m_Serialize)
        Send(kGfxCmdComputeProgramHook, program);
    else
        CLIENT_FORWARD(ComputeProgramHook(ClientProgram(program)->real));
}

void GfxDeviceClient::DispatchComputeProgram(GfxComputeProgram* program, unsigned threadGroupsX,
                                             unsigned threadGroupsY, unsigned threadGroupsZ)
{
    if (program == nullptr)
        return;
    // As in ComputeProgramHook, the serialized command names the client's record, and only the
    // direct path replaces it with the real program.
    if (m_Serialize)
        Send(kGfxCmdDispatchComputeProgram, program, threadGroupsX, threadGroupsY, threadGroupsZ);
    else
        CLIENT_FORWARD(DispatchComputeProgram(ClientProgram(program)->real, threadGroupsX,
                                              threadGroupsY, threadGroupsZ));
}

void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (m_Serialize)
        Send(kGfxCmdDrawNullGeometry, int32_t(topology), int32_t(vertexCount),
             int32_t(instanceCount));
    else
        CLIENT_FORWARD(DrawNullGeometry(topology, vertexCount, instanceCount));
}

void GfxDeviceClient::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments,
                                               uint32_t argumentsOffset)
{
    // The casts fix the width of the values in the command stream, so what the reader takes out
    // does not depend on the types of the parameters.
    if (m_Serialize)
        Send(kGfxCmdDrawNullGeometryIndirect, int32_t(topology), uint64_t(arguments),
             argumentsOffset);
    else
        CLIENT_FORWARD(DrawNullGeometryIndirect(topology, arguments, argumentsOffset));
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // This is created with plain new and not TAVIX_NEW, so it has to be released with plain
    // delete. It is given this client by reference and in both modes is the same type.
    return new ThreadedDynamicVBO(*this);
}
