// The worker's command handlers: each reads its payload as the client wrote
// it and performs the command on the real device, turning the client's
// proxies into the real objects, writing replies into client memory and
// freeing client records the client has let go.

#include <algorithm>
#include <atomic>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandReader.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/Utilities/Logging.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

namespace
{
const ColorRGBA& AsColor(const float* values)
{
    return *reinterpret_cast<const ColorRGBA*>(values);
}

template <typename T>
T* AsPointer(uint64_t value)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}

// A client state record's real state, after its creation command.
template <typename Desc, typename Real>
void CreateState(ThreadedCommandReader& reader, GfxDevice& device,
                 const Real* (GfxDevice::*create)(const Desc&))
{
    auto* record = reader.Pointer<ClientDeviceState<Desc, Real>>();
    record->real = (device.*create)(record->sourceState);
}

// The real surface of a client surface record, or null for a null record.
RenderSurfaceHandle RealOrNull(RenderSurfaceHandle surface, GfxDevice* device, bool color)
{
    return surface != nullptr ? RealRenderSurface(surface, device, color) : nullptr;
}

// The real surface of a record of either kind, as its kind says.
RenderSurfaceHandle RealOfItsKind(RenderSurfaceHandle surface, GfxDevice* device)
{
    return RealRenderSurface(surface, device, ClientSurface(surface)->colorSurface != 0);
}
}  // namespace

// What differs between index and vertex buffers on the worker.
struct WorkerIndexBufferOps
{
    using Buffer = IndexBuffer;
    static void* Begin(GfxDevice& d, Buffer* b, uint64_t o, uint64_t s)
    {
        return d.BeginIndexBufferWrite(b, o, s);
    }
    static void End(GfxDevice& d, Buffer* b, uint64_t s) { d.EndIndexBufferWrite(b, s); }
    static void Update(GfxDevice& d, Buffer* b, int u, int m, uint64_t s, const void* data,
                       uint32_t f)
    {
        d.UpdateIndexBuffer(b, u, m, s, data, f);
    }
};

struct WorkerVertexBufferOps
{
    using Buffer = VertexBuffer;
    static void* Begin(GfxDevice& d, Buffer* b, uint64_t o, uint64_t s)
    {
        return d.BeginVertexBufferWrite(b, o, s);
    }
    static void End(GfxDevice& d, Buffer* b, uint64_t s) { d.EndVertexBufferWrite(b, s); }
    static void Update(GfxDevice& d, Buffer* b, int u, int m, uint64_t s, const void* data,
                       uint32_t f)
    {
        d.UpdateVertexBuffer(b, u, m, s, data, f);
    }
};

template <typename Ops>
void GfxDeviceWorker::WriteBufferRange(CommandStreamBuffer& stream, const char* error)
{
    using Proxy = ThreadedBuffer<typename Ops::Buffer>;
    ThreadedCommandReader reader(stream, std::is_same_v<Ops, WorkerIndexBufferOps>
                                             ? kGfxCmdEndIndexBufferWrite
                                             : kGfxCmdEndVertexBufferWrite);
    const auto payload = reader.Value<EndBufferWritePayload>();
    const void* data = ReadBufferData(stream, uint32_t(payload.size), false);
    auto* real =
        RealBuffer(static_cast<typename Ops::Buffer*>(static_cast<Proxy*>(payload.buffer)));
    const uint64_t bufferSize = real != nullptr ? real->GetBufferSize() : 0;
    // Each compared on its own as well, so that a sum past 2^64 cannot pass.
    if (payload.offset > bufferSize || payload.size > bufferSize ||
        payload.offset + payload.size > bufferSize)
    {
        ErrorString(error);
        return;
    }
    void* destination = Ops::Begin(*m_RealDevice, real, payload.offset, payload.size);
    if (destination == nullptr)
        return;
    if (payload.size != 0)
        std::memcpy(destination, data, size_t(payload.size));
    Ops::End(*m_RealDevice, real, payload.size);
}

template <typename Ops>
void GfxDeviceWorker::UpdateBuffer(CommandStreamBuffer& stream)
{
    using Proxy = ThreadedBuffer<typename Ops::Buffer>;
    ThreadedCommandReader reader(stream, std::is_same_v<Ops, WorkerIndexBufferOps>
                                             ? kGfxCmdUpdateIndexBuffer
                                             : kGfxCmdUpdateVertexBuffer);
    const auto payload = reader.Value<UpdateBufferPayload>();
    const void* data = payload.hasData != 0 ? ReadBufferData(stream, uint32_t(payload.size),
                                                             (payload.flags & 1) != 0)
                                            : nullptr;
    auto* proxy = static_cast<Proxy*>(payload.buffer);
    Ops::Update(*m_RealDevice, RealBuffer<typename Ops::Buffer>(proxy), payload.usage, payload.mode,
                payload.size, data, payload.flags);
}

void GfxDeviceWorker::Upload(uint32_t id, CommandStreamBuffer& stream)
{
    ThreadedCommandReader reader(stream, id);
    GfxDevice& device = *m_RealDevice;
    switch (id)
    {
        case kGfxCmdUploadTexture2D:
        {
            const auto p = reader.Value<UploadTexture2DPayload>();
            const auto* data = static_cast<const uint8_t*>(ReadBufferData(
                stream, uint32_t(std::max(p.dataSize, 0)), (p.uploadFlags & 1) != 0));
            device.UploadTexture2D(p.texture, p.dimension, data, p.dataSize, p.width, p.height,
                                   p.format, p.mipCount, p.uploadFlags, p.colorSpace);
            break;
        }
        case kGfxCmdUploadTextureSubData2D:
        {
            const auto p = reader.Value<UploadTextureSubData2DPayload>();
            const auto* data = static_cast<const uint8_t*>(
                ReadBufferData(stream, uint32_t(std::max(p.dataSize, 0)), false));
            device.UploadTextureSubData2D(p.texture, data, p.mipLevel, p.region, p.format,
                                          p.colorSpace);
            break;
        }
        case kGfxCmdUploadTextureCube:
        {
            const auto p = reader.Value<UploadTextureVolumePayload>();
            const auto* data = static_cast<const uint8_t*>(
                ReadBufferData(stream, uint32_t(std::max(p.dataSize, 0)), (p.values[4] & 1) != 0));
            device.UploadTextureCube(p.texture, data, p.values[0], p.values[1], p.values[2],
                                     p.values[3], uint32_t(p.values[4]), p.values[5]);
            break;
        }
        case kGfxCmdUploadTexture3D:
        {
            const auto p = reader.Value<UploadTextureVolumePayload>();
            const auto* data = static_cast<const uint8_t*>(
                ReadBufferData(stream, uint32_t(std::max(p.dataSize, 0)), (p.values[5] & 1) != 0));
            device.UploadTexture3D(p.texture, data, p.values[0], p.values[1], p.values[2],
                                   p.values[3], p.values[4], uint32_t(p.values[5]));
            break;
        }
        default:  // kGfxCmdUploadSparseTextureTile
        {
            const auto p = reader.Value<SparseTilePayload>();
            const auto* data = p.dataSize > 0 ? static_cast<const uint8_t*>(ReadBufferData(
                                                    stream, uint32_t(p.dataSize), false))
                                              : nullptr;
            device.UploadSparseTextureTile(p.texture, p.tileX, p.tileY, p.mip, data, p.dataSize,
                                           p.rowPitch);
            break;
        }
    }
    stream.ReadReleaseData();
    EmptyTemporaryBuffer();
}

void GfxDeviceWorker::SetRenderTargets(CommandStreamBuffer& stream)
{
    ThreadedCommandReader reader(stream, kGfxCmdSetRenderTargets);
    RenderTargetSetup setup = reader.Value<RenderTargetSetup>();
    const int colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < colorCount; ++i)
        setup.color[i] = RealRenderSurface(setup.color[i], m_RealDevice, true);
    setup.depth = RealRenderSurface(setup.depth, m_RealDevice, false);
    m_RealDevice->SetRenderTargets(setup);
}

void GfxDeviceWorker::CompleteAsyncJobs()
{
    m_RealDevice->CompleteAllAsyncJobs();
    for (GfxAsyncVertexJob* jobs : m_AsyncJobCopies)
        TAVIX_FREE(kMemGfxThread, jobs);
    m_AsyncJobCopies.clear();
}

void GfxDeviceWorker::StartAsyncJobs(CommandStreamBuffer& stream)
{
    ThreadedCommandReader reader(stream, kGfxCmdExecuteAsync);
    const auto function = reinterpret_cast<GfxAsyncVertexJobFunc>(reader.Value<uint64_t>());
    const int32_t count = std::max(reader.Value<int32_t>(), 0);
    const auto* jobs = reader.In<GfxAsyncVertexJob>(uint32_t(count) * sizeof(GfxAsyncVertexJob));
    if (count == 0)
        return;
    auto* copies = static_cast<GfxAsyncVertexJob*>(
        TAVIX_MALLOC(kMemGfxThread, sizeof(GfxAsyncVertexJob) * size_t(count)));
    for (int32_t i = 0; i < count; ++i)
    {
        copies[i] = jobs[i];
        copies[i].buffer = RealBuffer(jobs[i].buffer);
    }
    m_AsyncJobCopies.push_back(copies);
    m_RealDevice->ExecuteAsync(function, copies, count);
}

void GfxDeviceWorker::DynamicChunk(CommandStreamBuffer& stream)
{
    DynamicVBO& vbo = m_RealDevice->GetDynamicVBO();
    ThreadedCommandReader reader(stream, kGfxCmdDynamicVBOChunk);
    const auto header = reader.Value<DynamicVBOChunkPayload>();
    const uint32_t vertexCount = uint32_t(std::max(header.vertexCount, 0));
    const uint32_t indexCount = uint32_t(std::max(header.indexCount, 0));
    void* vertices = nullptr;
    void* indices = nullptr;
    const bool reserved =
        vbo.ReserveChunk(uint32_t(header.stride), vertexCount, indexCount, header.renderMode,
                         &vertices, indexCount != 0 ? &indices : nullptr);
    if (!reserved)
        vertices = indices = nullptr;
    // A failed reserve still consumes the blocks.
    stream.ReadChunkedBlock(vertices, uint32_t(header.stride) * vertexCount, 4, kThreadedChunkSize);
    if (indexCount != 0)
        stream.ReadChunkedBlock(indices, indexCount * 2u, 4, kThreadedChunkSize);
    if (reserved)
        vbo.CommitChunk(vertexCount, indexCount);
}

void GfxDeviceWorker::DynamicDraw(CommandStreamBuffer& stream)
{
    DynamicVBO& vbo = m_RealDevice->GetDynamicVBO();
    ThreadedCommandReader reader(stream, kGfxCmdDynamicVBODraw);
    const auto payload = reader.Value<DynamicVBODrawPayload>();
    vbo.DrawCommittedChunk(&payload.channels, RealDeclaration(payload.declaration));
}

void GfxDeviceWorker::UpdateConstantBuffers(CommandStreamBuffer& stream)
{
    ThreadedCommandReader reader(stream, kGfxCmdUpdateComputeConstantBuffers);
    const int32_t count = reader.Value<int32_t>();
    const uint32_t mask = reader.Value<uint32_t>();
    const bool valid = CheckedCount(kGfxCmdUpdateComputeConstantBuffers, count);
    const uint32_t entryCount = uint32_t(std::max(count, 0));
    const auto* entries =
        reader.In<ComputeConstantBufferEntry>(entryCount * sizeof(ComputeConstantBufferEntry));
    const uint64_t size = reader.Value<uint64_t>();
    m_TemporaryBuffer.resize_uninitialized(size_t(size));
    stream.ReadChunkedBlock(m_TemporaryBuffer.data(), uint32_t(size), 4, kThreadedChunkSize);
    if (!valid)
        return;
    ComputeBufferID handles[kMaxCountedEntries] = {};
    uint32_t sizes[kMaxCountedEntries] = {};
    uint32_t offsets[kMaxCountedEntries] = {};
    int bindPoints[kMaxCountedEntries] = {};
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        const auto* record = AsPointer<ClientConstantBuffer>(entries[i].buffer);
        handles[i] = record != nullptr ? record->real : 0;
        sizes[i] = entries[i].size;
        offsets[i] = entries[i].offset;
        bindPoints[i] = entries[i].bindPoint;
    }
    m_RealDevice->UpdateComputeConstantBuffers(entryCount, handles, mask, m_TemporaryBuffer.data(),
                                               sizes, offsets, bindPoints);
}

void GfxDeviceWorker::Present(CommandStreamBuffer& stream)
{
    ThreadedCommandReader reader(stream, kGfxCmdPresentFrame);
    const auto header = reader.Value<uint64_t>();
    if ((header & kPresentHasRecord) != 0)
    {
        stream.GetReadDataPointer(36, 1);  // the present record
        m_RealDevice->PresentFrame();
    }
    else
        m_RealDevice->PresentToScreen();
    if ((header & kPresentSignal) != 0)
        m_Semaphores[kPresentSemaphore].Signal();
    m_LastPresentedFrame.store(int32_t(header >> 32), std::memory_order_seq_cst);
}

bool GfxDeviceWorker::Dispatch(uint32_t id, CommandStreamBuffer& stream)
{
    const ThreadedCommandInfo* info = GetThreadedCommandInfo(id);
    if (info == nullptr || (info->flags & kCmdReserved) != 0)
        return false;
    GfxThreadableDevice& device = *m_RealDevice;
    ThreadedCommandReader reader(stream, id);
    switch (id)
    {
        // State.
        case kGfxCmdInvalidateState:
            device.InvalidateState();
            break;
        case kGfxCmdSetDeviceOption:
            device.SetDeviceOption(reader.Value<int32_t>());
            break;
        case kGfxCmdClear:
        {
            const auto* p = reader.In<ClearPayload>();
            device.Clear(p->flags, AsColor(p->color), p->depth, p->stencil);
            break;
        }
        case kGfxCmdSetUserBackfaceMode:
            device.SetUserBackfaceMode(reader.Value<uint32_t>() != 0);
            break;
        case kGfxCmdSetForceCullMode:
            device.SetForceCullMode(CullMode(reader.Value<int32_t>()));
            break;
        case kGfxCmdSetInvertProjectionMatrix:
            device.SetInvertProjectionMatrix(reader.Value<uint32_t>() != 0);
            break;
        case kGfxCmdInsertBlendBarrier:
            device.InsertBlendBarrier();
            break;
        case kGfxCmdCreateBlendState:
            CreateState(reader, device, &GfxDevice::CreateBlendState);
            break;
        case kGfxCmdCreateDepthState:
            CreateState(reader, device, &GfxDevice::CreateDepthState);
            break;
        case kGfxCmdCreateStencilState:
            CreateState(reader, device, &GfxDevice::CreateStencilState);
            break;
        case kGfxCmdCreateRasterState:
            CreateState(reader, device, &GfxDevice::CreateRasterState);
            break;
        case kGfxCmdSetBlendState:
        {
            const auto* state = reader.Pointer<const DeviceBlendState>();
            device.SetBlendState(RealState<DeviceBlendState, GfxBlendState>(state),
                                 reader.Value<float>());
            break;
        }
        case kGfxCmdSetDepthState:
            device.SetDepthState(RealState<DeviceDepthState, GfxDepthState>(
                reader.Pointer<const DeviceDepthState>()));
            break;
        case kGfxCmdSetStencilState:
        {
            const auto* state = reader.Pointer<const DeviceStencilState>();
            device.SetStencilState(RealState<DeviceStencilState, GfxStencilState>(state),
                                   reader.Value<int32_t>());
            break;
        }
        case kGfxCmdSetRasterState:
            device.SetRasterState(RealState<DeviceRasterState, GfxRasterState>(
                reader.Pointer<const DeviceRasterState>()));
            break;
        case kGfxCmdSetRenderFlag:
            device.SetRenderFlag(reader.Value<uint32_t>() != 0);
            break;
        case kGfxCmdSetWireframe:
            device.SetWireframe(reader.Value<uint32_t>() != 0);
            break;

        // Transforms and fixed-function state.
        case kGfxCmdSetWorldMatrix:
            device.SetWorldMatrix(*reader.In<Matrix4x4f>());
            break;
        case kGfxCmdSetViewMatrix:
            device.SetViewMatrix(*reader.In<Matrix4x4f>());
            break;
        case kGfxCmdSetProjectionMatrix:
            device.SetProjectionMatrix(*reader.In<Matrix4x4f>());
            break;
        case kGfxCmdSetLODFade:
            device.SetLODFade(reader.Value<float>());
            break;
        case kGfxCmdSetLightmapScaleOffset:
            device.SetLightmapScaleOffset(*reader.In<Vector4f>());
            break;
        case kGfxCmdSetOddNegativeScale:
            device.SetOddNegativeScale(*reader.In<uint8_t>() != 0);
            break;
        case kGfxCmdSetLighting:
        {
            const auto p = reader.Value<LightingPayload>();
            device.SetLighting(p.on != 0, p.separateSpecular != 0, p.colorMaterial);
            break;
        }
        case kGfxCmdSetMaterial:
        {
            const auto* p = reader.In<MaterialPayload>();
            device.SetMaterial(AsColor(p->ambient), AsColor(p->diffuse), AsColor(p->specular),
                               AsColor(p->emissive), p->shininess);
            break;
        }
        case kGfxCmdSetColor:
            device.SetColor(*reader.In<ColorRGBA>());
            break;
        case kGfxCmdSetViewport:
            device.SetViewport(reader.Value<RectInt>());
            break;
        case kGfxCmdSetScissorRect:
            device.SetScissorRect(reader.Value<RectInt>());
            break;
        case kGfxCmdDisableScissor:
            device.DisableScissor();
            break;
        case kGfxCmdDisableLights:
            device.DisableLights(reader.Value<int32_t>());
            break;
        case kGfxCmdSetLight:
        {
            const int32_t light = reader.Value<int32_t>();
            device.SetLight(light, *reader.In<GfxVertexLight>());
            break;
        }
        case kGfxCmdSetAmbient:
            device.SetAmbient(*reader.In<ColorRGBA>());
            break;
        case kGfxCmdEnableFog:
            device.EnableFog(*reader.In<GfxFogParams>());
            break;
        case kGfxCmdDisableFog:
            device.DisableFog();
            break;

        // Texture combiners, textures and programs.
        case kGfxCmdCreateTextureCombiners:
        {
            auto* record = reader.Pointer<ClientTextureCombiners>();
            const auto p = reader.Value<CreateTextureCombinersPayload>();
            // The combine modes are checked here, on the device's thread (the
            // client does not ask the device while the worker runs): unsupported
            // ones make no combiners.
            bool supported = true;
            if (device.IsThreadable())
            {
                auto& threadable = static_cast<GfxThreadableDevice&>(device);
                for (uint32_t i = 0; supported && i < p.count; ++i)
                    supported =
                        threadable.IsCombineModeSupported(record->stages[i].colorCombiner) &&
                        threadable.IsCombineModeSupported(record->stages[i].alphaCombiner);
            }
            record->real = supported ? device.CreateTextureCombiners(
                                           int(p.count), record->stages, nullptr,
                                           p.hasVertexColorOrLighting != 0, p.usesAddSpecular != 0)
                                     : nullptr;
            break;
        }
        case kGfxCmdDeleteTextureCombiners:
        {
            auto* record = reader.Pointer<ClientTextureCombiners>();
            if (record == nullptr)
                break;
            device.DeleteTextureCombiners(record->real);
            TAVIX_FREE(kMemGfxThread, const_cast<TextureCombinerDesc*>(record->stages));
            TAVIX_DELETE(record, kMemGfxThread);
            break;
        }
        case kGfxCmdSetTextureCombiners:
        {
            auto* record = reader.Pointer<ClientTextureCombiners>();
            const uint32_t count = uint32_t(std::max(record->count, 0));
            const auto* bindings =
                reader.In<TextureCombinerBinding>(count * sizeof(TextureCombinerBinding));
            const auto* scaleOffsets = reader.In<Vector4f>(count * sizeof(Vector4f));
            const auto* colors = reader.In<Vector4f>(count * sizeof(Vector4f));
            if (record->real != nullptr)
                device.SetTextureCombinersThreadable(record->real, bindings, scaleOffsets, colors);
            break;
        }
        case kGfxCmdSetTexture:
        {
            const auto p = reader.Value<SetTexturePayload>();
            device.SetTexture(p.stage, p.unit, p.samplerUnit, p.texture, p.dimension, p.mipBias);
            break;
        }
        case kGfxCmdSetTextureParams:
        {
            const auto p = reader.Value<TextureParamsPayload>();
            TextureSamplingSettings settings;
            settings.filter = p.filter;
            settings.wrap = p.wrap;
            settings.anisotropy = p.anisotropy;
            settings.hasMips = p.hasMips != 0;
            device.SetTextureParams(p.texture, p.dimension, settings);
            break;
        }
        case kGfxCmdSetShaders:
        {
            const auto header = reader.Value<ShaderPassHeader>();
            GfxShaderPassState pass;
            pass.count = std::max(header.count, 0);
            pass.values =
                reader.In<GfxShaderPassValue>(uint32_t(pass.count) * sizeof(GfxShaderPassValue));
            const uint32_t words = uint32_t(std::max(header.valueCount, 0));
            const auto* buffer = reader.In<uint32_t>(words * 4u);
            pass.buffer = words != 0 ? buffer : nullptr;
            device.SetShaders(pass);
            break;
        }
        case kGfxCmdCreateGpuProgram:
        {
            const auto p = reader.Value<CreateGpuProgramPayload>();
            GpuProgram* program =
                device.CreateGpuProgram(p.source, *static_cast<GpuProgramCreateOutput*>(p.output));
            *static_cast<GpuProgram**>(p.reply) = program;
            std::atomic_thread_fence(std::memory_order_seq_cst);
            Reply();
            break;
        }
        case kGfxCmdSetShadersMainThread:
        {
            const auto header = reader.Value<ShadersMainThreadPayload>();
            GpuProgram* programs[kShaderStageCount];
            GpuProgramParameters* params[kShaderStageCount];
            const uint8_t* buffers[kShaderStageCount] = {};
            for (int stage = 0; stage < kShaderStageCount; ++stage)
            {
                programs[stage] =
                    static_cast<GpuProgram*>(const_cast<void*>(header.programs[stage]));
                params[stage] =
                    static_cast<GpuProgramParameters*>(const_cast<void*>(header.params[stage]));
                if (header.sizes[stage] >= 1)
                    buffers[stage] = reader.In<uint8_t>(uint32_t(header.sizes[stage]));
            }
            device.SetShadersThreadable(programs, params, buffers);
            break;
        }
        case kGfxCmdDestroySubProgram:
            device.DestroySubProgram(reader.Pointer<Shadron::SubProgram>());
            break;
        case kGfxCmdRegisterConstantBuffer:
        {
            const int32_t name = reader.Value<int32_t>();
            device.RegisterConstantBuffer(name, reader.Value<int32_t>());
            break;
        }

        // Asynchronous vertex jobs, batching and statistics.
        case kGfxCmdInsertCPUFence:
            CompleteAsyncJobs();
            break;
        case kGfxCmdWaitOnCPUFence:
            device.CompleteAsyncJob(HandlePool::GetIndex(reader.Value<uint32_t>()));
            break;
        case kGfxCmdExecuteAsync:
            StartAsyncJobs(stream);
            break;
        case kGfxCmdBeginDynamicBatching:
        {
            const auto* p = reader.In<BeginDynamicBatchingPayload>();
            device.BeginDynamicBatching(&p->channels, p->channelMask, p->stride,
                                        RealDeclaration(p->declaration), uint32_t(p->vertexCount),
                                        uint32_t(p->indexCount), p->topology);
            break;
        }
        case kGfxCmdAddBatchStats:
        case kGfxCmdAddBatchStats2:
        {
            const auto p = reader.Value<BatchStatsPayload>();
            if (id == kGfxCmdAddBatchStats)
                device.AddBatchStats(p.primitives, p.vertices, p.objects);
            else
                device.AddBatchStats2(p.primitives, p.vertices, p.objects);
            break;
        }
        case kGfxCmdDynamicBatchMesh:
        {
            const auto* p = reader.In<DynamicBatchMeshPayload>();
            device.DynamicBatchMesh(*reinterpret_cast<const Matrix4x4f*>(p->matrix), p->vertices,
                                    p->firstVertex, p->vertexCount, p->indices, p->indexCount,
                                    p->flags);
            break;
        }
        case kGfxCmdDynamicBatchBillboards:
        {
            const int32_t count = std::max(reader.Value<int32_t>(), 0);
            const auto* instances = reader.In<const BillboardInstances*>(uint32_t(count) * 8u);
            const int32_t valueCount = std::max(reader.Value<int32_t>(), 0);
            reader.In<int32_t>(uint32_t(valueCount) * 4u);
            for (int32_t i = 0; i < count; ++i)
                device.DynamicBatchBillboards(*instances[i]);
            break;
        }
        case kGfxCmdDynamicBatchSprite:
        {
            const auto* p = reader.In<DynamicBatchSpritePayload>();
            device.DynamicBatchSprite(reinterpret_cast<const Matrix4x4f*>(p->matrix), p->vertices,
                                      p->vertexCount, p->indices, p->indexCount, p->color);
            break;
        }
        case kGfxCmdEndDynamicBatching:
            device.EndDynamicBatching(reader.Value<int32_t>());
            break;
        case kGfxCmdAddSetPassCall:
            device.AddSetPassCall();
            break;
        case kGfxCmdReleaseSharedData:
            reader.Pointer<const ThreadSharedObject>()->Release(kMemDefault);
            break;
        case kGfxCmdReleaseSharedTextureData:
            reader.Pointer<const ThreadSharedObject>()->Release(kMemTexture);
            break;
        case kGfxCmdResetFrameStats:
            device.ResetFrameStats();
            break;
        case kGfxCmdBeginStatsTiming:
            device.GetFrameStats().BeginTiming();
            stream.ResetReaderBlockedSeconds();
            break;
        case kGfxCmdEndStatsTiming:
        {
            GfxDeviceStats& stats = device.GetFrameStats();
            stats.EndRenderThreadTiming();
            // Waiting for commands is not work.
            stats.renderThreadTime -= float(stream.GetReaderBlockedSeconds());
            break;
        }
        case kGfxCmdSaveDrawStats:
            device.SaveDrawStats();
            break;
        case kGfxCmdRestoreDrawStats:
            device.RestoreDrawStats();
            break;
        case kGfxCmdSynchronizeStats:
        {
            Mutex::AutoLock lock(m_StatsMutex);
            GfxDeviceStats& stats = device.GetFrameStats();
            stats.Update();
            m_Stats.CopyFrom(stats);
            m_Stats.CopyFrameTimesFrom(stats);
            m_Stats.renderThreadTime = stats.renderThreadTime;
            break;
        }
        case kGfxCmdSetGlobalDepthBias:
        {
            const float bias = reader.Value<float>();
            device.SetGlobalDepthBias(bias, reader.Value<float>());
            break;
        }

        // Skinning.
        case kGfxCmdCreateGPUSkinPoseBuffer:
        {
            auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
            proxy->real = device.CreateGPUSkinPoseBuffer();
            break;
        }
        case kGfxCmdDeleteGPUSkinPoseBuffer:
        {
            auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
            if (proxy != nullptr && proxy->real != nullptr)
                device.DeleteGPUSkinPoseBuffer(proxy->real);
            TAVIX_DELETE(proxy, kMemGfxThread);
            break;
        }
        case kGfxCmdUpdateSkinPoseBuffer:
        {
            auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
            const int32_t bones = reader.Value<int32_t>();
            const void* data = ReadBufferData(stream, uint32_t(std::max(bones, 0)) * 64u, false);
            device.UpdateSkinPoseBuffer(proxy != nullptr ? proxy->real : nullptr,
                                        static_cast<const Matrix4x4f*>(data), bones);
            break;
        }
        case kGfxCmdSkinOnGPU:
            device.SkinOnGPU(RealSkinningInfo(reader.Value<GPUSkinningInfo>()));
            break;
        case kGfxCmdUpdateComputeResources:
            // The bindings have no stream form yet: consumed, then reported.
            reader.Value<uint64_t>();
            return false;

        // Render surfaces and targets.
        case kGfxCmdCreateRenderColorSurface:
        {
            auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
            const auto p = reader.Value<ColorSurfacePayload>();
            surface->real =
                device.CreateRenderColorSurface(p.texture, p.width, p.height, p.samples, p.depth,
                                                p.dimension, p.format, p.createFlags);
            break;
        }
        case kGfxCmdCreateRenderDepthSurface:
        {
            auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
            const auto p = reader.Value<DepthSurfacePayload>();
            surface->real = device.CreateRenderDepthSurface(
                p.texture, p.width, p.height, p.samples, p.dimension, p.depthFormat, p.createFlags);
            break;
        }
        case kGfxCmdDestroyRenderSurface:
        {
            auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
            if (surface == nullptr)
                break;
            if (surface->real != nullptr)
                device.DestroyRenderSurface(surface->real);
            TAVIX_DELETE(surface, kMemGfxThread);
            break;
        }
        case kGfxCmdDiscardContents:
        {
            auto* surface = reader.Pointer<RenderSurfaceBase>();
            if (surface != nullptr)
                device.DiscardContents(RealOfItsKind(surface, &device));
            break;
        }
        case kGfxCmdSetRenderTargets:
            SetRenderTargets(stream);
            break;
        case kGfxCmdResolveColorSurface:
        {
            auto* source = reader.Pointer<RenderSurfaceBase>();
            auto* destination = reader.Pointer<RenderSurfaceBase>();
            device.ResolveColorSurface(RealRenderSurface(source, &device, true),
                                       RealRenderSurface(destination, &device, true));
            break;
        }
        case kGfxCmdResolveDepthIntoTexture:
        {
            const auto p = reader.Value<SurfacePairPayload>();
            device.ResolveDepthIntoTexture(RealOrNull(p.first, &device, true),
                                           RealOrNull(p.second, &device, false));
            break;
        }
        case kGfxCmdSetRenderSurfaceState:
        {
            const auto p = reader.Value<SurfaceStatePayload>();
            if (p.surface != nullptr)
                device.SetRenderSurfaceState(RealOfItsKind(p.surface, &device), p.mode, p.value);
            break;
        }
        case kGfxCmdGrabIntoRenderTexture:
        {
            const auto p = reader.Value<GrabIntoRenderTexturePayload>();
            device.GrabIntoRenderTexture(RealOrNull(p.color, &device, true),
                                         RealOrNull(p.depth, &device, false), p.x, p.y, p.width,
                                         p.height);
            break;
        }

        // Textures.
        case kGfxCmdRegisterNativeTexture:
        {
            const auto p = reader.Value<NativeTexturePayload>();
            device.RegisterNativeTexture(p.texture, intptr_t(p.nativeTexture));
            break;
        }
        case kGfxCmdDeleteTexture:
            device.DeleteTexture(reader.Value<uint64_t>());
            break;
        case kGfxCmdUploadTexture2D:
        case kGfxCmdUploadTextureSubData2D:
        case kGfxCmdUploadTextureCube:
        case kGfxCmdUploadTexture3D:
        case kGfxCmdUploadSparseTextureTile:
            Upload(id, stream);
            break;
        case kGfxCmdUnregisterNativeTexture:
            device.UnregisterNativeTexture(reader.Value<uint64_t>());
            break;
        case kGfxCmdCreateSparseTexture:
        {
            const auto p = reader.Value<SparseTexturePayload>();
            *p.reply = device.CreateSparseTexture(p.texture, p.width, p.height, p.format,
                                                  p.mipCount, p.colorSpace);
            stream.ReadReleaseData();
            Reply();
            break;
        }

        // Frames, contexts and immediate mode.
        case kGfxCmdBeginFrame:
            device.BeginFrame();
            m_CacheKeySeed.store(device.GetCacheKeySeed(), std::memory_order_release);
            break;
        case kGfxCmdEndFrame:
            device.EndFrame();
            break;
        case kGfxCmdPresentFrame:
            Present(stream);
            break;
        case kGfxCmdHandleInvalidState:
        {
            bool* reply = reader.Pointer<bool>();
            *reply = device.HandleInvalidState();
            Reply();
            break;
        }
        case kGfxCmdFinishRendering:
            device.FinishRendering();
            Reply();
            break;
        case kGfxCmdInsertCommandFence:
            stream.ReadReleaseData();
            m_CommandFence.fetch_add(1, std::memory_order_seq_cst);
            m_Semaphores[kFenceSemaphore].Signal();
            break;
        case kGfxCmdImmediateVertex:
        case kGfxCmdImmediateNormal:
        case kGfxCmdImmediateTexCoordAll:
        {
            const auto* v = reader.In<float>();
            if (id == kGfxCmdImmediateVertex)
                device.ImmediateVertex(v[0], v[1], v[2]);
            else if (id == kGfxCmdImmediateNormal)
                device.ImmediateNormal(v[0], v[1], v[2]);
            else
                device.ImmediateTexCoordAll(v[0], v[1], v[2]);
            break;
        }
        case kGfxCmdImmediateColor:
        {
            const auto* c = reader.In<float>();
            device.ImmediateColor(c[0], c[1], c[2], c[3]);
            break;
        }
        case kGfxCmdImmediateTexCoord:
        {
            const auto p = reader.Value<ImmediateTexCoordPayload>();
            device.ImmediateTexCoord(p.unit, p.u, p.v, p.w);
            break;
        }
        case kGfxCmdImmediateBegin:
        {
            const auto p = reader.Value<ImmediateBeginPayload>();
            const auto* channels =
                reader.In<ChannelAssigns>(p.hasChannels != 0 ? sizeof(ChannelAssigns) : 0);
            device.ImmediateBegin(int(p.type), p.hasChannels != 0 ? channels : nullptr);
            break;
        }
        case kGfxCmdImmediateEnd:
            device.ImmediateEnd();
            break;
        case kGfxCmdCaptureScreenshot:
        {
            const auto p = reader.Value<CaptureScreenshotPayload>();
            *p.reply = device.CaptureScreenshot(p.x, p.y, p.width, p.height, p.destination);
            stream.ReadReleaseData();
            Reply();
            break;
        }
        case kGfxCmdReadbackImage:
        {
            const auto p = reader.Value<ReadbackImagePayload>();
            *p.reply =
                device.ReadbackImage(*p.image, p.x, p.y, p.width, p.height, p.destX, p.destY);
            Reply();
            break;
        }
        case kGfxCmdSetActiveContext:
            device.SetActiveContext(reader.Pointer<void>());
            Reply();
            break;
        case kGfxCmdQuit:  // answered when the loop ends
            m_Quit = true;
            break;
        case kGfxCmdReleaseThreadContext:  // the worker takes the device back
            device.ClaimThreadContext();
            SetRenderThread();
            m_OwnsDevice = true;
            Reply();
            break;
        case kGfxCmdClaimThreadContext:  // the worker gives the device away
            device.ReleaseThreadContext();
            m_OwnsDevice = false;
            Reply();
            break;

        // Buffers and draws.
        case kGfxCmdCreateIndexBuffer:
        {
            auto* proxy = reader.Pointer<ThreadedIndexBuffer>();
            proxy->real = device.CreateIndexBuffer();
            break;
        }
        case kGfxCmdCreateVertexBuffer:
        {
            auto* proxy = reader.Pointer<ThreadedVertexBuffer>();
            proxy->real = device.CreateVertexBuffer();
            break;
        }
        case kGfxCmdUpdateIndexBuffer:
            UpdateBuffer<WorkerIndexBufferOps>(stream);
            break;
        case kGfxCmdUpdateVertexBuffer:
            UpdateBuffer<WorkerVertexBufferOps>(stream);
            break;
        case kGfxCmdEndIndexBufferWrite:
            WriteBufferRange<WorkerIndexBufferOps>(stream,
                                                   "Illegal offset/size in BeginWriteIndices()");
            break;
        case kGfxCmdEndVertexBufferWrite:
            WriteBufferRange<WorkerVertexBufferOps>(stream,
                                                    "Illegal offset/size in BeginWriteVertices()");
            break;
        case kGfxCmdDeleteIndexBuffer:
        case kGfxCmdDeleteVertexBuffer:
        {
            const uint64_t address = reader.Value<uint64_t>();
            if (address == 0)
                break;
            if (id == kGfxCmdDeleteIndexBuffer)
            {
                auto* proxy = AsPointer<ThreadedIndexBuffer>(address);
                if (proxy->real != nullptr)
                    device.DeleteIndexBuffer(proxy->real);
                TAVIX_FREE(kMemGfxThread, proxy->staging);
                TAVIX_DELETE(proxy, kMemGfxThread);
            }
            else
            {
                auto* proxy = AsPointer<ThreadedVertexBuffer>(address);
                if (proxy->real != nullptr)
                    device.DeleteVertexBuffer(proxy->real);
                TAVIX_FREE(kMemGfxThread, proxy->staging);
                TAVIX_DELETE(proxy, kMemGfxThread);
            }
            break;
        }
        case kGfxCmdGetVertexDeclaration:
        {
            auto* declaration = reader.Pointer<ThreadedVertexDeclaration>();
            declaration->real = device.GetVertexDeclaration(*reader.In<VertexChannelsLayout>());
            break;
        }
        case kGfxCmdDrawBuffers:
        {
            const auto* p = reader.In<DrawBuffersPayload>();
            const int streamCount = std::clamp(p->streamCount, 0, int(kMaxVertexStreams));
            const auto* streams = reader.In<VertexStreamSource>(
                uint32_t(std::max(p->streamCount, 0)) * sizeof(VertexStreamSource));
            const auto* ranges = reader.In<DrawBuffersRange>(uint32_t(std::max(p->rangeCount, 0)) *
                                                             sizeof(DrawBuffersRange));
            VertexStreamSource realStreams[kMaxVertexStreams];
            for (int i = 0; i < streamCount; ++i)
            {
                realStreams[i] = streams[i];
                realStreams[i].buffer = RealBuffer(streams[i].buffer);
            }
            device.DrawBuffers(RealBuffer(p->indexBuffer), realStreams, streamCount, ranges,
                               p->rangeCount, RealDeclaration(p->declaration),
                               p->hasChannels != 0 ? &p->channels : nullptr);
            break;
        }
        case kGfxCmdDynamicVBOChunk:
            DynamicChunk(stream);
            break;
        case kGfxCmdDynamicVBODraw:
            DynamicDraw(stream);
            break;

        // Display lists.
        case kGfxCmdDisplayListCall:
        {
            auto* list = reader.Pointer<ThreadedDisplayList>();
            // A call inside a list is replayed with each play of that list:
            // the reference released at the called list's end is taken here.
            if (m_Depth > 0)
                list->AddRef();
            if (m_Depth >= m_MaxDepth)
            {
                list->ReadPatchValues(stream, false);
                SkipNestedList(list);
                break;
            }
            list->ReadPatchValues(stream);
            PushDisplayList(list);
            break;
        }
        case kGfxCmdDisplayListEnd:
            PopDisplayList();
            break;

        // Plug-ins, compute, stereo, displays and names.
        case kGfxCmdIssuePluginEvent:
            device.IssuePluginEvent(reader.Value<int32_t>());
            break;
        case kGfxCmdSetComputeBufferData:
        case kGfxCmdCreateComputeProgram:
        {
            const uint64_t first = reader.Value<uint64_t>();
            const uint64_t size = reader.Value<uint64_t>();
            m_TemporaryBuffer.resize_uninitialized(size_t(size));
            stream.ReadChunkedBlock(m_TemporaryBuffer.data(), uint32_t(size), 4,
                                    kThreadedChunkSize);
            if (id == kGfxCmdSetComputeBufferData)
                device.SetComputeBufferData(ComputeBufferID(first), m_TemporaryBuffer.data(), size);
            else
                AsPointer<ClientComputeProgram>(first)->real =
                    device.CreateComputeProgram(m_TemporaryBuffer.data(), size);
            break;
        }
        case kGfxCmdGetComputeBufferData:
        {
            const uint64_t buffer = reader.Value<uint64_t>();
            const uint64_t size = reader.Value<uint64_t>();
            void* destination = reader.Pointer<void>();
            device.GetComputeBufferData(ComputeBufferID(buffer), destination, size);
            stream.ReadReleaseData();
            Reply();
            break;
        }
        case kGfxCmdCopyComputeBufferCount:
        {
            const uint64_t source = reader.Value<uint64_t>();
            const uint64_t destination = reader.Value<uint64_t>();
            device.CopyComputeBufferCount(ComputeBufferID(source), ComputeBufferID(destination),
                                          reader.Value<uint32_t>());
            break;
        }
        case kGfxCmdSetRandomWriteTargetTexture:
        case kGfxCmdSetRandomWriteTargetBuffer:
        {
            const int32_t index = reader.Value<int32_t>();
            const uint64_t target = reader.Value<uint64_t>();
            if (id == kGfxCmdSetRandomWriteTargetTexture)
                device.SetRandomWriteTargetTexture(index, TextureID(target));
            else
                device.SetRandomWriteTargetBuffer(index, ComputeBufferID(target));
            break;
        }
        case kGfxCmdClearRandomWriteTargets:
            device.ClearRandomWriteTargets();
            break;
        case kGfxCmdDestroyComputeProgram:
        {
            auto* record = reader.Pointer<ClientComputeProgram>();
            if (record == nullptr)
                break;
            device.DestroyComputeProgram(record->real);
            TAVIX_DELETE(record, kMemGfxThread);
            break;
        }
        case kGfxCmdCreateComputeConstantBuffers:
        case kGfxCmdDestroyComputeConstantBuffers:
        {
            const int32_t count = reader.Value<int32_t>();
            const bool valid = CheckedCount(id, count);
            auto* const* records =
                reader.In<ClientConstantBuffer*>(uint32_t(std::max(count, 0)) * 8u);
            if (!valid)
                break;
            ComputeBufferID handles[kMaxCountedEntries] = {};
            if (id == kGfxCmdCreateComputeConstantBuffers)
            {
                uint32_t sizes[kMaxCountedEntries] = {};
                for (int32_t i = 0; i < count; ++i)
                    sizes[i] = records[i] != nullptr ? uint32_t(records[i]->size) : 0;
                device.CreateComputeConstantBuffers(unsigned(count), sizes, handles);
                for (int32_t i = 0; i < count; ++i)
                    if (records[i] != nullptr)
                        records[i]->real = handles[i];
                break;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                if (records[i] == nullptr)
                    continue;
                handles[i] = records[i]->real;
                TAVIX_DELETE(records[i], kMemGfxThread);
            }
            device.DestroyComputeConstantBuffers(unsigned(count), handles);
            break;
        }
        case kGfxCmdCreateComputeBuffer:
        {
            const uint64_t buffer = reader.Value<uint64_t>();
            const uint64_t count = reader.Value<uint64_t>();
            const uint64_t stride = reader.Value<uint64_t>();
            device.CreateComputeBuffer(ComputeBufferID(buffer), count, stride,
                                       reader.Value<uint32_t>());
            break;
        }
        case kGfxCmdDestroyComputeBuffer:
            device.DestroyComputeBuffer(ComputeBufferID(reader.Value<uint64_t>()));
            break;
        case kGfxCmdUpdateComputeConstantBuffers:
            UpdateConstantBuffers(stream);
            break;
        case kGfxCmdComputeProgramHook:
        case kGfxCmdDispatchComputeProgram:
        {
            auto* record = reader.Pointer<ClientComputeProgram>();
            GfxComputeProgram* program = record != nullptr ? record->real : nullptr;
            if (id == kGfxCmdComputeProgramHook)
                device.ComputeProgramHook(program);
            else
            {
                const uint32_t x = reader.Value<uint32_t>();
                const uint32_t y = reader.Value<uint32_t>();
                device.DispatchComputeProgram(program, x, y, reader.Value<uint32_t>());
            }
            break;
        }
        case kGfxCmdDrawNullGeometry:
        {
            const int32_t topology = reader.Value<int32_t>();
            const int32_t vertices = reader.Value<int32_t>();
            device.DrawNullGeometry(topology, vertices, reader.Value<int32_t>());
            break;
        }
        case kGfxCmdDrawNullGeometryIndirect:
        {
            const int32_t topology = reader.Value<int32_t>();
            const uint64_t arguments = reader.Value<uint64_t>();
            device.DrawNullGeometryIndirect(topology, ComputeBufferID(arguments),
                                            reader.Value<uint32_t>());
            break;
        }
        case kGfxCmdSetStereoTarget:
            device.SetStereoTarget(reader.Value<int32_t>());
            break;
        case kGfxCmdVRDeviceHookA:
            device.VRDeviceHookA(reader.Value<int32_t>());
            break;
        case kGfxCmdVRDeviceHookB:
            device.VRDeviceHookB(reader.Value<int32_t>());
            break;
        case kGfxCmdVRDeviceHookC:
            device.VRDeviceHookC(reader.Value<int32_t>());
            break;
        case kGfxCmdSetTargetDisplay:
            device.SetTargetDisplay(reader.Value<int32_t>());
            break;
        case kGfxCmdSetTextureName:
        case kGfxCmdSetRenderSurfaceName:
        case kGfxCmdSetVertexBufferName:
        case kGfxCmdSetIndexBufferName:
        case kGfxCmdSetGpuProgramName:
        {
            const auto header = reader.Value<NameHeader>();
            const char* name = reader.In<char>(uint32_t(std::max(header.length, 0)));
            if (id == kGfxCmdSetTextureName)
                device.SetTextureName(TextureID(header.object), name);
            else if (id == kGfxCmdSetRenderSurfaceName)
                device.SetRenderSurfaceName(
                    RealRenderSurface(AsPointer<RenderSurfaceBase>(header.object), &device, true),
                    name);
            else if (id == kGfxCmdSetVertexBufferName)
                device.SetVertexBufferName(RealBuffer(AsPointer<VertexBuffer>(header.object)),
                                           name);
            else if (id == kGfxCmdSetIndexBufferName)
                device.SetIndexBufferName(RealBuffer(AsPointer<IndexBuffer>(header.object)), name);
            else
                device.SetGpuProgramName(AsPointer<GpuProgram>(header.object), name);
            break;
        }
        default:
            return false;
    }
    return true;
}
