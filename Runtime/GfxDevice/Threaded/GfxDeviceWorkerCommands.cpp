// The worker's command handlers, one per command ID, found through a table:
// each reads its payload as the client wrote it and performs the command on
// the real device, turning the client's proxies into the real objects,
// writing replies into client memory and freeing client records the client
// has let go.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ComputeDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandReader.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"

namespace
{
// Views floats in a payload as a colour without copying them, so the array must hold a whole
// ColorRGBA and the reference lasts no longer than the payload.
const ColorRGBA& AsColor(const float* values)
{
    return *reinterpret_cast<const ColorRGBA*>(values);
}

// Turns a pointer sent as a 64-bit stream value back into a pointer. The step through uintptr_t
// makes the narrowing explicit where pointers have 32 bits.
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
    // The client made the record and can write commands that name it without waiting. They come
    // later in the stream, so real is set by the time they are played. The member pointer selects
    // the device call, and the description is read from the record, not from the stream.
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
    // Reads the record to learn its kind, so surface must not be null; DiscardContents and
    // SetRenderSurfaceState test for that before they call.
    return RealRenderSurface(surface, device, ClientSurface(surface)->colorSurface != 0);
}

// A null record gives a null program, which the handlers pass on to the device.
GfxComputeProgram* RealComputeProgram(const ClientComputeProgram* record)
{
    return record != nullptr ? record->real : nullptr;
}
}  // namespace

// What differs between index and vertex buffers on the worker.
struct WorkerIndexBufferOps
{
    using Buffer = IndexBuffer;
    // Both ops structs offer the same static functions, so that WriteBufferRange and UpdateBuffer
    // can be written once and pick the device calls at compile time. A null result here means
    // there is nothing to write to, and End is then not called.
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

// Must keep the same names and parameter order as WorkerIndexBufferOps, because the shared
// templates call either one.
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

// One command being performed: what its handler needs. Each handler reads
// the payload of its command ID and performs it.
struct GfxDeviceWorker::Command
{
    // The references are bound for the length of one command. Dispatch makes a fresh Command each
    // time, so one handler can leave state for the next only in the worker, the device or the
    // client's records.
    GfxDeviceWorker& worker;
    GfxThreadableDevice& device;
    CommandStreamBuffer& stream;
    ThreadedCommandReader reader;
    bool handled = true;  // false: reported as a command without a handler

    // Dereferences m_RealDevice, so the worker must have a device before its first command is
    // dispatched.
    Command(GfxDeviceWorker& w, CommandStreamBuffer& s, uint32_t id)
        : worker(w), device(*w.m_RealDevice), stream(s), reader(s, id)
    {
    }

    // Shared steps.
    template <typename Ops>
    void WriteBufferRange(const char* error)
    {
        using Proxy = ThreadedBuffer<typename Ops::Buffer>;
        // Copied out of the stream, because ReadBufferData may give the space of the payload back
        // to the writer before its fields are used below.
        const auto payload = reader.Value<EndBufferWritePayload>();
        // Read before the range is checked, so that a refused write still leaves the stream at the
        // next command.
        const void* data = worker.ReadBufferData(stream, uint32_t(payload.size), false);
        auto* real =
            RealBuffer(static_cast<typename Ops::Buffer*>(static_cast<Proxy*>(payload.buffer)));
        // A missing real buffer counts as 0 bytes long, which refuses a range with an offset or a
        // size. For 256 bytes, offset 200 and size 100 end at 300 and fail. Offset 2^64 - 8 with
        // size 16 wraps round to 8, and is caught by the check of the offset alone.
        const uint64_t bufferSize = real != nullptr ? real->GetBufferSize() : 0;
        // Each compared on its own as well, so that a sum past 2^64 cannot pass.
        TAVIX_FAIL_IF(payload.offset > bufferSize || payload.size > bufferSize ||
                          payload.offset + payload.size > bufferSize,
                      error);
        void* destination = Ops::Begin(device, real, payload.offset, payload.size);
        if (destination == nullptr)
            return;
        // With size 0 the copy is skipped, but End still closes the write that Begin opened.
        if (payload.size != 0)
            std::memcpy(destination, data, size_t(payload.size));
        Ops::End(device, real, payload.size);
    }
    // Hands new contents to the device or, without data, a null pointer along with the size. Bit 0
    // of the flags says that the stream holds the address of the client's memory in place of the
    // bytes, so that memory must stay valid until this command has run.
    template <typename Ops>
    void UpdateBuffer()
    {
        using Proxy = ThreadedBuffer<typename Ops::Buffer>;
        const auto payload = reader.Value<UpdateBufferPayload>();
        const void* data =
            payload.hasData != 0
                ? worker.ReadBufferData(stream, uint32_t(payload.size), (payload.flags & 1) != 0)
                : nullptr;
        auto* proxy = static_cast<Proxy*>(payload.buffer);
        Ops::Update(device, RealBuffer<typename Ops::Buffer>(proxy), payload.usage, payload.mode,
                    payload.size, data, payload.flags);
    }
    // Frees the client's proxy on the worker's side, when the commands written before the deletion
    // have been played and can no longer need it. A proxy without a real buffer is freed all the
    // same; a null proxy is ignored.
    template <typename Proxy, typename Buffer>
    void DeleteBuffer(void (GfxDevice::*destroy)(Buffer*))
    {
        auto* proxy = reader.Pointer<Proxy>();
        if (proxy == nullptr)
            return;
        if (proxy->real != nullptr)
            (device.*destroy)(proxy->real);
        // The staging memory is reached through the proxy, so it goes first.
        TAVIX_FREE(kMemGfxThread, proxy->staging);
        TAVIX_DELETE(proxy, kMemGfxThread);
    }
    // Ends an upload. It must run after the device call, because the data pointer may lead into
    // the stream space released here or into the temporary buffer freed here.
    void UploadDone()
    {
        stream.ReadReleaseData();
        worker.EmptyTemporaryBuffer();
    }
    // A chunked block after its size: into the temporary buffer. Returns the size.
    uint64_t ReadIntoTemporaryBuffer()
    {
        // This block is chunked whatever its size, unlike in ReadBufferData, and its 64-bit size
        // stands ahead of it. The bytes stay valid until the temporary buffer is next resized or
        // emptied.
        const uint64_t size = reader.Value<uint64_t>();
        worker.m_TemporaryBuffer.resize_uninitialized(size_t(size));
        stream.ReadChunkedBlock(worker.m_TemporaryBuffer.data(), uint32_t(size), 4,
                                kThreadedChunkSize);
        return size;
    }
    // A counted list of constant buffer records; null (the entries consumed)
    // when the count is refused.
    ClientConstantBuffer* const* ReadConstantBufferRecords(uint32_t id, int32_t& count)
    {
        count = reader.Value<int32_t>();
        const bool valid = worker.CheckedCount(id, count);
        // The full count is consumed even if it was refused: 20 pointers move the reader 160 bytes
        // on, and a negative count moves it by none. Without this read the entries would be taken
        // for the next command.
        auto* const* records = reader.In<ClientConstantBuffer*>(uint32_t(std::max(count, 0)) * 8u);
        return valid ? records : nullptr;
    }
    // The object and name of a naming command.
    std::pair<uint64_t, const char*> ReadName()
    {
        // The object is left as a plain number, since for a texture it is an ID and for the others
        // an address. The name is to be used within the command, as it lies in the stream.
        const auto header = reader.Value<NameHeader>();
        return {header.object, reader.In<char>(uint32_t(std::max(header.length, 0)))};
    }

    // State.
    void InvalidateState() { device.InvalidateState(); }
    void SetDeviceOption() { device.SetDeviceOption(reader.Value<int32_t>()); }
    void Clear()
    {
        // Read in place: the payload, and the colour that refers into it, hold until the handler
        // returns, since the read position is published after that.
        const auto* p = reader.In<ClearPayload>();
        device.Clear(p->flags, AsColor(p->color), p->depth, p->stencil);
    }
    void SetUserBackfaceMode() { device.SetUserBackfaceMode(reader.Value<uint32_t>() != 0); }
    void SetForceCullMode() { device.SetForceCullMode(CullMode(reader.Value<int32_t>())); }
    void SetInvertProjectionMatrix()
    {
        device.SetInvertProjectionMatrix(reader.Value<uint32_t>() != 0);
    }
    void InsertBlendBarrier() { device.InsertBlendBarrier(); }
    // The four creation commands differ in the record type and the device call, and both follow
    // from the member pointer.
    void CreateBlendState() { CreateState(reader, device, &GfxDevice::CreateBlendState); }
    void CreateDepthState() { CreateState(reader, device, &GfxDevice::CreateDepthState); }
    void CreateStencilState() { CreateState(reader, device, &GfxDevice::CreateStencilState); }
    void CreateRasterState() { CreateState(reader, device, &GfxDevice::CreateRasterState); }
    void SetBlendState()
    {
        // The state comes before the float in the stream, so it is read into a local first. C++
        // leaves the order of evaluating arguments open; with both reads in the call, the float
        // could be taken from the bytes of the pointer. Handlers below that read several values
        // keep to this: all but the last go into locals.
        const auto* state = reader.Pointer<const DeviceBlendState>();
        device.SetBlendState(RealState<DeviceBlendState, GfxBlendState>(state),
                             reader.Value<float>());
    }
    void SetDepthState()
    {
        device.SetDepthState(
            RealState<DeviceDepthState, GfxDepthState>(reader.Pointer<const DeviceDepthState>()));
    }
    void SetStencilState()
    {
        const auto* state = reader.Pointer<const DeviceStencilState>();
        device.SetStencilState(RealState<DeviceStencilState, GfxStencilState>(state),
                               reader.Value<int32_t>());
    }
    void SetRasterState()
    {
        device.SetRasterState(RealState<DeviceRasterState, GfxRasterState>(
            reader.Pointer<const DeviceRasterState>()));
    }
    void SetRenderFlag() { device.SetRenderFlag(reader.Value<uint32_t>() != 0); }
    void SetWireframe() { device.SetWireframe(reader.Value<uint32_t>() != 0); }

    // Transforms and fixed-function state.
    void SetWorldMatrix() { device.SetWorldMatrix(*reader.In<Matrix4x4f>()); }
    // The matrix is read straight from the stream, so the pointer is good for the length of the
    // call.
    void SetViewMatrix() { device.SetViewMatrix(*reader.In<Matrix4x4f>()); }
    void SetProjectionMatrix() { device.SetProjectionMatrix(*reader.In<Matrix4x4f>()); }
    void SetLODFade() { device.SetLODFade(reader.Value<float>()); }
    void SetLightmapScaleOffset() { device.SetLightmapScaleOffset(*reader.In<Vector4f>()); }
    // The flag is a single byte here, while SetRenderFlag and SetWireframe read 32 bits. The read
    // has to match the width the client wrote, or the commands after it are misread.
    void SetOddNegativeScale() { device.SetOddNegativeScale(*reader.In<uint8_t>() != 0); }
    void SetLighting()
    {
        const auto p = reader.Value<LightingPayload>();
        device.SetLighting(p.on != 0, p.separateSpecular != 0, p.colorMaterial);
    }
    void SetMaterial()
    {
        const auto* p = reader.In<MaterialPayload>();
        device.SetMaterial(AsColor(p->ambient), AsColor(p->diffuse), AsColor(p->specular),
                           AsColor(p->emissive), p->shininess);
    }
    void SetColor() { device.SetColor(*reader.In<ColorRGBA>()); }
    void SetViewport() { device.SetViewport(reader.Value<RectInt>()); }
    void SetScissorRect() { device.SetScissorRect(reader.Value<RectInt>()); }
    void DisableScissor() { device.DisableScissor(); }
    void DisableLights() { device.DisableLights(reader.Value<int32_t>()); }
    void SetLight()
    {
        // The index precedes the light data in the stream, hence the local.
        const int32_t light = reader.Value<int32_t>();
        device.SetLight(light, *reader.In<GfxVertexLight>());
    }
    void SetAmbient() { device.SetAmbient(*reader.In<ColorRGBA>()); }
    void EnableFog() { device.EnableFog(*reader.In<GfxFogParams>()); }
    void DisableFog() { device.DisableFog(); }

    // Texture combiners, textures and programs.
    void CreateTextureCombiners()
    {
        // The stages are reached through the record, not the stream, so the client must leave them
        // in place until DeleteTextureCombiners frees them.
        auto* record = reader.Pointer<ClientTextureCombiners>();
        const auto p = reader.Value<CreateTextureCombinersPayload>();
        // The combine modes are checked here, on the device's thread (the
        // client does not ask the device while the worker runs): unsupported
        // ones make no combiners.
        bool supported = true;
        if (device.IsThreadable())
        {
            auto& threadable = static_cast<GfxThreadableDevice&>(device);
            // Stops at the first stage with an unsupported mode; with no stages at all the answer
            // stays true.
            for (uint32_t i = 0; supported && i < p.count; ++i)
                supported = threadable.IsCombineModeSupported(record->stages[i].colorCombiner) &&
                            threadable.IsCombineModeSupported(record->stages[i].alphaCombiner);
        }
        // A null real object is an expected outcome: SetTextureCombiners tests for it and then
        // sets nothing.
        record->real = supported
                           ? device.CreateTextureCombiners(int(p.count), record->stages, nullptr,
                                                           p.hasVertexColorOrLighting != 0,
                                                           p.usesAddSpecular != 0)
                           : nullptr;
    }
    void DeleteTextureCombiners()
    {
        auto* record = reader.Pointer<ClientTextureCombiners>();
        if (record == nullptr)
            return;
        device.DeleteTextureCombiners(record->real);
        // The record owns its stages array, so both go together, the record last because it holds
        // the pointer. The cast is needed as the record keeps the array const.
        TAVIX_FREE(kMemGfxThread, const_cast<TextureCombinerDesc*>(record->stages));
        TAVIX_DELETE(record, kMemGfxThread);
    }
    void SetTextureCombiners()
    {
        auto* record = reader.Pointer<ClientTextureCombiners>();
        // The count is taken from the record and not from the stream, so it must equal the one the
        // client used when it wrote the arrays. For 2 stages the reader passes 2 bindings, 2 scale
        // and offset vectors and 2 colours.
        const uint32_t count = uint32_t(std::max(record->count, 0));
        const auto* bindings =
            reader.In<TextureCombinerBinding>(count * sizeof(TextureCombinerBinding));
        const auto* scaleOffsets = reader.In<Vector4f>(count * sizeof(Vector4f));
        const auto* colors = reader.In<Vector4f>(count * sizeof(Vector4f));
        // Tested after the three arrays have been read, so that missing combiners do not leave the
        // stream in the middle of the command.
        if (record->real != nullptr)
            device.SetTextureCombinersThreadable(record->real, bindings, scaleOffsets, colors);
    }
    void SetTexture()
    {
        const auto p = reader.Value<SetTexturePayload>();
        device.SetTexture(p.stage, p.unit, p.samplerUnit, p.texture, p.dimension, p.mipBias);
    }
    void SetTextureParams()
    {
        const auto p = reader.Value<TextureParamsPayload>();
        TextureSamplingSettings settings;
        settings.filter = p.filter;
        settings.wrap = p.wrap;
        settings.anisotropy = p.anisotropy;
        settings.hasMips = p.hasMips != 0;
        device.SetTextureParams(p.texture, p.dimension, settings);
    }
    void SetShaders()
    {
        const auto header = reader.Value<ShaderPassHeader>();
        GfxShaderPassState pass;
        pass.count = std::max(header.count, 0);
        // The values follow the header, then come the words of the buffer: a count of 3 and a
        // valueCount of 10 mean 3 entries and after them 40 bytes. A negative number counts as
        // none.
        pass.values =
            reader.In<GfxShaderPassValue>(uint32_t(pass.count) * sizeof(GfxShaderPassValue));
        const uint32_t words = uint32_t(std::max(header.valueCount, 0));
        const auto* buffer = reader.In<uint32_t>(words * 4u);
        // A read of zero bytes may still return a pointer, so the absence of a buffer is told to
        // the device as null.
        pass.buffer = words != 0 ? buffer : nullptr;
        device.SetShaders(pass);
    }
    void CreateGpuProgram()
    {
        // The client waits for this command. Output and reply are addresses in its memory, which
        // must stay valid until the reply is signalled.
        const auto p = reader.Value<CreateGpuProgramPayload>();
        GpuProgram* program =
            device.CreateGpuProgram(p.source, *static_cast<GpuProgramCreateOutput*>(p.output));
        *static_cast<GpuProgram**>(p.reply) = program;
        // The program pointer has to be visible before the client wakes, so its store is fenced
        // off from the signal that follows.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        worker.Reply();
    }
    void SetShadersMainThread()
    {
        const auto header = reader.Value<ShadersMainThreadPayload>();
        GpuProgram* programs[kShaderStageCount];
        GpuProgramParameters* params[kShaderStageCount];
        // Starts as null for all stages, and the loop sets a pointer where the size is at least 1.
        // The data lies in the stream in stage order, with nothing read for empty stages, so the
        // loop has to run upwards.
        const uint8_t* buffers[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            programs[stage] = static_cast<GpuProgram*>(const_cast<void*>(header.programs[stage]));
            params[stage] =
                static_cast<GpuProgramParameters*>(const_cast<void*>(header.params[stage]));
            if (header.sizes[stage] >= 1)
                buffers[stage] = reader.In<uint8_t>(uint32_t(header.sizes[stage]));
        }
        device.SetShadersThreadable(programs, params, buffers);
    }
    void DestroySubProgram() { device.DestroySubProgram(reader.Pointer<Shadron::SubProgram>()); }
    void RegisterConstantBuffer()
    {
        const int32_t name = reader.Value<int32_t>();
        device.RegisterConstantBuffer(name, reader.Value<int32_t>());
    }

    // Asynchronous vertex jobs, batching and statistics.
    void InsertCPUFence() { worker.CompleteAsyncJobs(); }
    void WaitOnCPUFence()
    {
        // The client holds a handle, and the device wants the index within it. This frees no
        // copies: a copied block may hold other jobs that still run, so the blocks stay until
        // CompleteAsyncJobs.
        device.CompleteAsyncJob(HandlePool::GetIndex(reader.Value<uint32_t>()));
    }
    void ExecuteAsync()
    {
        // The function is sent as a 64-bit number, which works because client and worker share one
        // process.
        const auto function = reinterpret_cast<GfxAsyncVertexJobFunc>(reader.Value<uint64_t>());
        const int32_t count = std::max(reader.Value<int32_t>(), 0);
        const auto* jobs =
            reader.In<GfxAsyncVertexJob>(uint32_t(count) * sizeof(GfxAsyncVertexJob));
        // Nothing to start; leaving here avoids an empty block in m_AsyncJobCopies.
        if (count == 0)
            return;
        auto* copies = static_cast<GfxAsyncVertexJob*>(
            TAVIX_MALLOC(kMemGfxThread, sizeof(GfxAsyncVertexJob) * size_t(count)));
        for (int32_t i = 0; i < count; ++i)
        {
            copies[i] = jobs[i];
            // The job names the client's proxy. The real buffer is put into the copy, so the data
            // in the stream stays unchanged.
            copies[i].buffer = RealBuffer(jobs[i].buffer);
        }
        // From here on the array owns the block, and CompleteAsyncJobs frees it when the jobs are
        // done.
        worker.m_AsyncJobCopies.push_back(copies);
        device.ExecuteAsync(function, copies, count);
    }
    void BeginDynamicBatching()
    {
        // The channels are handed over by their address inside the payload, which holds for the
        // length of the call.
        const auto* p = reader.In<BeginDynamicBatchingPayload>();
        device.BeginDynamicBatching(&p->channels, p->channelMask, p->stride,
                                    RealDeclaration(p->declaration), uint32_t(p->vertexCount),
                                    uint32_t(p->indexCount), p->topology);
    }
    void AddBatchStats()
    {
        const auto p = reader.Value<BatchStatsPayload>();
        device.AddBatchStats(p.primitives, p.vertices, p.objects);
    }
    void AddBatchStats2()
    {
        const auto p = reader.Value<BatchStatsPayload>();
        device.AddBatchStats2(p.primitives, p.vertices, p.objects);
    }
    void DynamicBatchMesh()
    {
        const auto* p = reader.In<DynamicBatchMeshPayload>();
        device.DynamicBatchMesh(*reinterpret_cast<const Matrix4x4f*>(p->matrix), p->vertices,
                                p->firstVertex, p->vertexCount, p->indices, p->indexCount,
                                p->flags);
    }
    void DynamicBatchBillboards()
    {
        const int32_t count = std::max(reader.Value<int32_t>(), 0);
        // The list holds addresses of the client's instance records, 8 bytes each, and not the
        // records themselves. They must therefore stay valid until this command has been played.
        const auto* instances = reader.In<const BillboardInstances*>(uint32_t(count) * 8u);
        const int32_t valueCount = std::max(reader.Value<int32_t>(), 0);
        // The numbers of this second list are not used; they are read to bring the stream to the
        // next command.
        reader.In<int32_t>(uint32_t(valueCount) * 4u);
        for (int32_t i = 0; i < count; ++i)
            device.DynamicBatchBillboards(*instances[i]);
    }
    void DynamicBatchSprite()
    {
        const auto* p = reader.In<DynamicBatchSpritePayload>();
        device.DynamicBatchSprite(reinterpret_cast<const Matrix4x4f*>(p->matrix), p->vertices,
                                  p->vertexCount, p->indices, p->indexCount, p->color);
    }
    void EndDynamicBatching() { device.EndDynamicBatching(reader.Value<int32_t>()); }
    void AddSetPassCall() { device.AddSetPassCall(); }
    // Drops a reference at this point of the stream, after the earlier commands that read the data
    // have been played.
    void ReleaseSharedData() { reader.Pointer<const ThreadSharedObject>()->Release(kMemDefault); }
    // Differs from ReleaseSharedData in the memory label alone, which has to fit the one the
    // object was allocated under.
    void ReleaseSharedTextureData()
    {
        reader.Pointer<const ThreadSharedObject>()->Release(kMemTexture);
    }
    void ResetFrameStats() { device.ResetFrameStats(); }
    void BeginStatsTiming()
    {
        // The blocked time is set to zero at the start of the interval, so that EndStatsTiming
        // subtracts the waiting of this interval and none from before.
        device.GetFrameStats().BeginTiming();
        stream.ResetReaderBlockedSeconds();
    }
    void EndStatsTiming()
    {
        GfxDeviceStats& stats = device.GetFrameStats();
        // Ends the measurement before it is corrected. Of 0.016 s measured, with 0.005 s spent
        // waiting for the client, 0.011 s remain as work.
        stats.EndRenderThreadTiming();
        // Waiting for commands is not work.
        stats.renderThreadTime -= float(stream.GetReaderBlockedSeconds());
    }
    void SaveDrawStats() { device.SaveDrawStats(); }
    void RestoreDrawStats() { device.RestoreDrawStats(); }
    void SynchronizeStats()
    {
        // Pairs with GetFrameStats, which takes the same mutex: the client gets the numbers of one
        // synchronisation and not a mix of two. It reads the copy in the worker, while the
        // device's own statistics stay on this side.
        Mutex::AutoLock lock(worker.m_StatsMutex);
        GfxDeviceStats& stats = device.GetFrameStats();
        // Update comes before the copying, so that the copies hold its result.
        stats.Update();
        worker.m_Stats.CopyFrom(stats);
        worker.m_Stats.CopyFrameTimesFrom(stats);
        worker.m_Stats.renderThreadTime = stats.renderThreadTime;
    }
    void SetGlobalDepthBias()
    {
        const float bias = reader.Value<float>();
        device.SetGlobalDepthBias(bias, reader.Value<float>());
    }

    // Skinning.
    void CreateGPUSkinPoseBuffer()
    {
        auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
        // Later commands find the real buffer through the proxy. A null result is stored as it is,
        // and DeleteGPUSkinPoseBuffer tests for it.
        proxy->real = device.CreateGPUSkinPoseBuffer();
    }
    void DeleteGPUSkinPoseBuffer()
    {
        auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
        if (proxy != nullptr && proxy->real != nullptr)
            device.DeleteGPUSkinPoseBuffer(proxy->real);
        TAVIX_DELETE(proxy, kMemGfxThread);
    }
    void UpdateSkinPoseBuffer()
    {
        auto* proxy = reader.Pointer<ThreadedGPUSkinPoseBuffer>();
        const int32_t bones = reader.Value<int32_t>();
        // A bone matrix is 16 floats or 64 bytes, so 30 bones make 1920 bytes, and a negative
        // count reads nothing. The matrices come by value, through the stream or the temporary
        // buffer, never from the client's memory.
        const void* data = worker.ReadBufferData(stream, uint32_t(std::max(bones, 0)) * 64u, false);
        device.UpdateSkinPoseBuffer(proxy != nullptr ? proxy->real : nullptr,
                                    static_cast<const Matrix4x4f*>(data), bones);
    }
    void SkinOnGPU() { device.SkinOnGPU(RealSkinningInfo(reader.Value<GPUSkinningInfo>())); }
    // Each list's count and every entry it names; a list's first 16 entries bind.
    template <typename Entry>
    const Entry* ComputeList(uint32_t& count)
    {
        count = uint32_t(std::max(reader.Value<int32_t>(), 0));
        // Read with the full count, which is cut down afterwards. Of 20 entries the reader passes
        // all 20 and count becomes 16; cutting first would leave 4 entries to be read as the count
        // of the next list.
        const Entry* entries = reader.In<Entry>(count * uint32_t(sizeof(Entry)));
        count = std::min(count, uint32_t(ComputeResourceBindings::kMaxEntries));
        return entries;
    }
    void UpdateComputeResources()
    {
        uint32_t textureCount = 0, samplerCount = 0, bufferCount = 0, outputCount = 0;
        // The four lists are read in the order they were written: textures, samplers, buffers,
        // outputs. Each starts where the one before it ended, so no call may be moved or left out,
        // even for a list that is empty.
        const auto* textures = ComputeList<ComputeTextureEntry>(textureCount);
        const auto* samplers = ComputeList<int32_t>(samplerCount);
        const auto* buffers = ComputeList<ComputeBufferEntry>(bufferCount);
        const auto* outputs = ComputeList<ComputeOutputEntry>(outputCount);
        ComputeResourceBindings bindings;
        bindings.textureCount = int32_t(textureCount);
        bindings.bufferCount = int32_t(bufferCount);
        bindings.outputCount = int32_t(outputCount);
        // Samplers belong to textures by position. With 3 textures and 1 sampler the second and
        // third texture get 0, and samplers beyond the last texture are dropped.
        for (uint32_t i = 0; i < textureCount; ++i)
            bindings.textures[i] = {TextureID(textures[i].texture), textures[i].unit,
                                    textures[i].dimension, i < samplerCount ? samplers[i] : 0};
        for (uint32_t i = 0; i < bufferCount; ++i)
            bindings.buffers[i] = {ComputeBufferID(buffers[i].buffer), buffers[i].binding,
                                   buffers[i].counterBinding};
        for (uint32_t i = 0; i < outputCount; ++i)
            bindings.outputs[i] = {outputs[i].resource, outputs[i].value,
                                   outputs[i].counterBinding};
        device.UpdateComputeResources(bindings);
    }

    // Render surfaces and targets.
    void CreateRenderColorSurface()
    {
        auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
        const auto p = reader.Value<ColorSurfacePayload>();
        // The client already uses the record as its surface handle. The real surface is filled in
        // behind it, so the client need not wait for the device.
        surface->real = device.CreateRenderColorSurface(
            p.texture, p.width, p.height, p.samples, p.depth, p.dimension, p.format, p.createFlags);
    }
    void CreateRenderDepthSurface()
    {
        auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
        const auto p = reader.Value<DepthSurfacePayload>();
        surface->real = device.CreateRenderDepthSurface(p.texture, p.width, p.height, p.samples,
                                                        p.dimension, p.depthFormat, p.createFlags);
    }
    void DestroyRenderSurface()
    {
        auto* surface = reader.Pointer<ClientDeviceRenderSurface>();
        if (surface == nullptr)
            return;
        // A record whose creation failed has no real surface to destroy, but is still freed below.
        if (surface->real != nullptr)
            device.DestroyRenderSurface(surface->real);
        TAVIX_DELETE(surface, kMemGfxThread);
    }
    void DiscardContents()
    {
        auto* surface = reader.Pointer<RenderSurfaceBase>();
        // RealOfItsKind reads the record to learn its kind, hence the test.
        if (surface != nullptr)
            device.DiscardContents(RealOfItsKind(surface, &device));
    }
    void SetRenderTargets()
    {
        // A copy of its own, because the client's surfaces are replaced in it. A display list may
        // play the same bytes again and must find the client's surfaces there.
        RenderTargetSetup setup = reader.Value<RenderTargetSetup>();
        // Keeps the loop within the colour array should the count be negative or too large.
        const int colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
        for (int i = 0; i < colorCount; ++i)
            setup.color[i] = RealRenderSurface(setup.color[i], &device, true);
        // False asks for the depth kind, as true does for the colour surfaces above.
        setup.depth = RealRenderSurface(setup.depth, &device, false);
        device.SetRenderTargets(setup);
    }
    void ResolveColorSurface()
    {
        // Two reads from the stream, source first; as arguments of the call their order would be
        // left to the compiler.
        auto* source = reader.Pointer<RenderSurfaceBase>();
        auto* destination = reader.Pointer<RenderSurfaceBase>();
        device.ResolveColorSurface(RealRenderSurface(source, &device, true),
                                   RealRenderSurface(destination, &device, true));
    }
    void ResolveDepthIntoTexture()
    {
        // The first surface of the pair is resolved as a colour surface and the second as a depth
        // surface. Either may be null and is then passed on as null.
        const auto p = reader.Value<SurfacePairPayload>();
        device.ResolveDepthIntoTexture(RealOrNull(p.first, &device, true),
                                       RealOrNull(p.second, &device, false));
    }
    void SetRenderSurfaceState()
    {
        const auto p = reader.Value<SurfaceStatePayload>();
        // Without a surface the state is dropped, since RealOfItsKind cannot take null.
        if (p.surface != nullptr)
            device.SetRenderSurfaceState(RealOfItsKind(p.surface, &device), p.mode, p.value);
    }
    void GrabIntoRenderTexture()
    {
        const auto p = reader.Value<GrabIntoRenderTexturePayload>();
        device.GrabIntoRenderTexture(RealOrNull(p.color, &device, true),
                                     RealOrNull(p.depth, &device, false), p.x, p.y, p.width,
                                     p.height);
    }

    // Textures.
    void RegisterNativeTexture()
    {
        const auto p = reader.Value<NativeTexturePayload>();
        device.RegisterNativeTexture(p.texture, intptr_t(p.nativeTexture));
    }
    void DeleteTexture() { device.DeleteTexture(reader.Value<uint64_t>()); }
    void UploadTexture2D()
    {
        // Copied, since ReadBufferData can release the stream space of the payload while its
        // fields are still needed.
        const auto p = reader.Value<UploadTexture2DPayload>();
        // Bit 0 of the upload flags marks data left in the client's memory. The stream then holds
        // its address alone, and the memory must last until the upload has run. A negative size is
        // read as 0 bytes.
        const auto* data = static_cast<const uint8_t*>(worker.ReadBufferData(
            stream, uint32_t(std::max(p.dataSize, 0)), (p.uploadFlags & 1) != 0));
        device.UploadTexture2D(p.texture, p.dimension, data, p.dataSize, p.width, p.height,
                               p.format, p.mipCount, p.uploadFlags, p.colorSpace);
        UploadDone();
    }
    void UploadTextureSubData2D()
    {
        const auto p = reader.Value<UploadTextureSubData2DPayload>();
        // There is no choice by reference here: the bytes lie in the stream or, for a large blob
        // on the main stream, in the temporary buffer.
        const auto* data = static_cast<const uint8_t*>(
            worker.ReadBufferData(stream, uint32_t(std::max(p.dataSize, 0)), false));
        device.UploadTextureSubData2D(p.texture, data, p.mipLevel, p.region, p.format,
                                      p.colorSpace);
        UploadDone();
    }
    void UploadTextureCube()
    {
        const auto p = reader.Value<UploadTextureVolumePayload>();
        // The flags are values[4] here but values[5] in UploadTexture3D, which has one more number
        // ahead of them in the same payload type.
        const auto* data = static_cast<const uint8_t*>(worker.ReadBufferData(
            stream, uint32_t(std::max(p.dataSize, 0)), (p.values[4] & 1) != 0));
        device.UploadTextureCube(p.texture, data, p.values[0], p.values[1], p.values[2],
                                 p.values[3], uint32_t(p.values[4]), p.values[5]);
        UploadDone();
    }
    void UploadTexture3D()
    {
        const auto p = reader.Value<UploadTextureVolumePayload>();
        // Bit 0 of values[5] chooses the client's memory; values[4] is an ordinary argument here,
        // unlike for the cube.
        const auto* data = static_cast<const uint8_t*>(worker.ReadBufferData(
            stream, uint32_t(std::max(p.dataSize, 0)), (p.values[5] & 1) != 0));
        device.UploadTexture3D(p.texture, data, p.values[0], p.values[1], p.values[2], p.values[3],
                               p.values[4], uint32_t(p.values[5]));
        UploadDone();
    }
    void UploadSparseTextureTile()
    {
        const auto p = reader.Value<SparseTilePayload>();
        // A size of 0 or less means that no bytes follow in the stream, so none are read and the
        // device is given null.
        const auto* data = p.dataSize > 0 ? static_cast<const uint8_t*>(worker.ReadBufferData(
                                                stream, uint32_t(p.dataSize), false))
                                          : nullptr;
        device.UploadSparseTextureTile(p.texture, p.tileX, p.tileY, p.mip, data, p.dataSize,
                                       p.rowPitch);
        UploadDone();
    }
    void UnregisterNativeTexture() { device.UnregisterNativeTexture(reader.Value<uint64_t>()); }
    void CreateSparseTexture()
    {
        const auto p = reader.Value<SparseTexturePayload>();
        *p.reply = device.CreateSparseTexture(p.texture, p.width, p.height, p.format, p.mipCount,
                                              p.colorSpace);
        // The result is in client memory by now. The space is released next and the client woken
        // last, because it may drop or reuse the reply memory as soon as it runs.
        stream.ReadReleaseData();
        worker.Reply();
    }

    // Frames, contexts and immediate mode.
    void BeginFrame()
    {
        device.BeginFrame();
        // The release store pairs with the acquire load in GetCacheKeySeed, so the client can
        // learn the seed without calling the device.
        worker.m_CacheKeySeed.store(device.GetCacheKeySeed(), std::memory_order_release);
    }
    void EndFrame() { device.EndFrame(); }
    void PresentFrame()
    {
        // One value carries the flags and, in its upper 32 bits, the frame number: an upper half
        // of 42 makes 42 the last presented frame.
        const auto header = reader.Value<uint64_t>();
        if ((header & kPresentHasRecord) != 0)
        {
            // Read to move past it; the device call takes nothing from it.
            stream.GetReadDataPointer(36, 1);  // the present record
            device.PresentFrame();
        }
        else
            device.PresentToScreen();
        if ((header & kPresentSignal) != 0)
            worker.m_Semaphores[kPresentSemaphore].Signal();
        worker.m_LastPresentedFrame.store(int32_t(header >> 32), std::memory_order_seq_cst);
    }
    void HandleInvalidState()
    {
        // The address lies in the memory of a client that waits, so the answer is stored before
        // the signal.
        bool* reply = reader.Pointer<bool>();
        *reply = device.HandleInvalidState();
        worker.Reply();
    }
    void FinishRendering()
    {
        device.FinishRendering();
        // Signalled once the device call has returned, so a client that wakes knows the finish is
        // over.
        worker.Reply();
    }
    void InsertCommandFence()
    {
        // The space up to the fence is given back first, so a client that passes the fence finds
        // it free to write.
        stream.ReadReleaseData();
        // The counter goes up before the signal. WaitOnCommandFence looks at the counter again
        // when it wakes; signalled too early, it could see the old value and sleep on with no
        // further signal to come.
        worker.m_CommandFence.fetch_add(1, std::memory_order_seq_cst);
        worker.m_Semaphores[kFenceSemaphore].Signal();
    }
    void ImmediateVertex()
    {
        const auto* v = reader.In<float>();
        device.ImmediateVertex(v[0], v[1], v[2]);
    }
    void ImmediateNormal()
    {
        const auto* v = reader.In<float>();
        device.ImmediateNormal(v[0], v[1], v[2]);
    }
    void ImmediateTexCoordAll()
    {
        const auto* v = reader.In<float>();
        device.ImmediateTexCoordAll(v[0], v[1], v[2]);
    }
    void ImmediateColor()
    {
        const auto* c = reader.In<float>();
        device.ImmediateColor(c[0], c[1], c[2], c[3]);
    }
    void ImmediateTexCoord()
    {
        const auto p = reader.Value<ImmediateTexCoordPayload>();
        device.ImmediateTexCoord(p.unit, p.u, p.v, p.w);
    }
    void ImmediateBegin()
    {
        const auto p = reader.Value<ImmediateBeginPayload>();
        // The channels are in the stream only when hasChannels is set. Otherwise zero bytes are
        // read and the device is given null, whatever pointer the empty read returned.
        const auto* channels =
            reader.In<ChannelAssigns>(p.hasChannels != 0 ? sizeof(ChannelAssigns) : 0);
        device.ImmediateBegin(int(p.type), p.hasChannels != 0 ? channels : nullptr);
    }
    void ImmediateEnd() { device.ImmediateEnd(); }
    void CaptureScreenshot()
    {
        const auto p = reader.Value<CaptureScreenshotPayload>();
        *p.reply = device.CaptureScreenshot(p.x, p.y, p.width, p.height, p.destination);
        // As in CreateSparseTexture, the result is stored and the space released before the client
        // is woken.
        stream.ReadReleaseData();
        worker.Reply();
    }
    void ReadbackImage()
    {
        const auto p = reader.Value<ReadbackImagePayload>();
        *p.reply = device.ReadbackImage(*p.image, p.x, p.y, p.width, p.height, p.destX, p.destY);
        // The image and the reply belong to the waiting client and may go away after this signal,
        // so nothing here touches them later.
        worker.Reply();
    }
    void SetActiveContext()
    {
        device.SetActiveContext(reader.Pointer<void>());
        worker.Reply();
    }
    // answered when the loop ends
    void Quit() { worker.m_Quit = true; }
    // the worker takes the device back
    void ReleaseThreadContext()
    {
        // The names take the client's view: the client releases, so the worker claims. The reply
        // goes out last, when the context is held here and m_OwnsDevice is true again.
        device.ClaimThreadContext();
        SetRenderThread();
        worker.m_OwnsDevice = true;
        worker.Reply();
    }
    // the worker gives the device away
    void ClaimThreadContext()
    {
        // Let go before the reply, because the client may claim the context as soon as it wakes.
        // Until ReleaseThreadContext is played, commands that need the context must stay out of
        // the stream.
        device.ReleaseThreadContext();
        // ThreadEntry looks at this when the loop ends, so that it does not release a context the
        // thread no longer holds.
        worker.m_OwnsDevice = false;
        worker.Reply();
    }

    // Buffers and draws.
    void CreateIndexBuffer()
    {
        auto* proxy = reader.Pointer<ThreadedIndexBuffer>();
        // The client has the proxy before the real buffer exists. Commands that use the buffer
        // stand later in the stream and so find real filled in.
        proxy->real = device.CreateIndexBuffer();
    }
    void CreateVertexBuffer()
    {
        auto* proxy = reader.Pointer<ThreadedVertexBuffer>();
        proxy->real = device.CreateVertexBuffer();
    }
    void UpdateIndexBuffer() { UpdateBuffer<WorkerIndexBufferOps>(); }
    void UpdateVertexBuffer() { UpdateBuffer<WorkerVertexBufferOps>(); }
    void EndIndexBufferWrite()
    {
        WriteBufferRange<WorkerIndexBufferOps>("Illegal offset/size in BeginWriteIndices()");
    }
    void EndVertexBufferWrite()
    {
        WriteBufferRange<WorkerVertexBufferOps>("Illegal offset/size in BeginWriteVertices()");
    }
    void DeleteIndexBuffer() { DeleteBuffer<ThreadedIndexBuffer>(&GfxDevice::DeleteIndexBuffer); }
    void DeleteVertexBuffer()
    {
        DeleteBuffer<ThreadedVertexBuffer>(&GfxDevice::DeleteVertexBuffer);
    }
    void GetVertexDeclaration()
    {
        auto* declaration = reader.Pointer<ThreadedVertexDeclaration>();
        // The layout follows the pointer in the stream. The result is kept in the client's object,
        // where draws that name this declaration look it up.
        declaration->real = device.GetVertexDeclaration(*reader.In<VertexChannelsLayout>());
    }
    void DrawBuffers()
    {
        const auto* p = reader.In<DrawBuffersPayload>();
        // Two limits on one number: the clamped count bounds the local array, while the full count
        // below decides how much is consumed. Otherwise streams beyond kMaxVertexStreams would be
        // read as ranges.
        const int streamCount = std::clamp(p->streamCount, 0, int(kMaxVertexStreams));
        const auto* streams = reader.In<VertexStreamSource>(uint32_t(std::max(p->streamCount, 0)) *
                                                            sizeof(VertexStreamSource));
        const auto* ranges = reader.In<DrawBuffersRange>(uint32_t(std::max(p->rangeCount, 0)) *
                                                         sizeof(DrawBuffersRange));
        // A local copy takes the real buffers. The entries in the stream must keep the client's
        // proxies, since a display list can be played again.
        VertexStreamSource realStreams[kMaxVertexStreams];
        for (int i = 0; i < streamCount; ++i)
        {
            realStreams[i] = streams[i];
            realStreams[i].buffer = RealBuffer(streams[i].buffer);
        }
        // Ranges and channels are passed straight from the stream and hold until the handler
        // returns.
        device.DrawBuffers(RealBuffer(p->indexBuffer), realStreams, streamCount, ranges,
                           p->rangeCount, RealDeclaration(p->declaration),
                           p->hasChannels != 0 ? &p->channels : nullptr);
    }
    void DynamicVBOChunk()
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        // Copied, as the chunked reads below move the stream on while the header is still needed.
        const auto header = reader.Value<DynamicVBOChunkPayload>();
        const uint32_t vertexCount = uint32_t(std::max(header.vertexCount, 0));
        const uint32_t indexCount = uint32_t(std::max(header.indexCount, 0));
        void* vertices = nullptr;
        void* indices = nullptr;
        // Index space is asked for only if there are indices; without them the call gets null in
        // place of the address.
        const bool reserved =
            vbo.ReserveChunk(uint32_t(header.stride), vertexCount, indexCount, header.renderMode,
                             &vertices, indexCount != 0 ? &indices : nullptr);
        // With null as destination the chunked reads pass over the bytes. Whatever a failed
        // reserve left in the pointers must not be written to.
        if (!reserved)
            vertices = indices = nullptr;
        // A failed reserve still consumes the blocks.
        stream.ReadChunkedBlock(vertices, uint32_t(header.stride) * vertexCount, 4,
                                kThreadedChunkSize);
        // Indices have 16 bits, so 300 of them are 600 bytes. With none there is no block in the
        // stream to read.
        if (indexCount != 0)
            stream.ReadChunkedBlock(indices, indexCount * 2u, 4, kThreadedChunkSize);
        // A commit belongs to a successful reserve, and comes once the vertices and indices are in
        // place.
        if (reserved)
            vbo.CommitChunk(vertexCount, indexCount);
    }
    void DynamicVBODraw()
    {
        // Draws what DynamicVBOChunk committed, so the chunk command has to come before this one
        // in the stream.
        const auto payload = reader.Value<DynamicVBODrawPayload>();
        device.GetDynamicVBO().DrawCommittedChunk(&payload.channels,
                                                  RealDeclaration(payload.declaration));
    }

    // Display lists.
    void DisplayListCall()
    {
        // On the main stream the command itself brings the reference that the end of the list will
        // release.
        auto* list = reader.Pointer<ThreadedDisplayList>();
        // A call inside a list is replayed with each play of that list:
        // the reference released at the called list's end is taken here.
        if (worker.m_Depth > 0)
            list->AddRef();
        if (worker.m_Depth >= worker.m_MaxDepth)
        {
            // The patch values follow the call in this stream, so they are read past even though
            // the list is not played.
            list->ReadPatchValues(stream, false);
            worker.SkipNestedList(list);
            return;
        }
        // Read before the switch, because the values stand with the call in the calling stream,
        // while the commands that come next are taken from the list.
        list->ReadPatchValues(stream);
        // Nothing is played here. The list becomes the current stream, and the loop that called
        // RunCommand goes on with the first command of the list.
        worker.PushDisplayList(list);
    }
    // Goes back to the stream of the caller. CallDisplayListImmediate notices the lower depth and
    // stops when its own list has ended.
    void DisplayListEnd() { worker.PopDisplayList(); }

    // Plug-ins, compute, stereo, displays and names.
    void IssuePluginEvent() { device.IssuePluginEvent(reader.Value<int32_t>()); }
    void SetComputeBufferData()
    {
        const uint64_t buffer = reader.Value<uint64_t>();
        // The ID leads in the stream, then the size and the chunked bytes, so the ID is read above
        // first.
        const uint64_t size = ReadIntoTemporaryBuffer();
        device.SetComputeBufferData(ComputeBufferID(buffer), worker.m_TemporaryBuffer.data(), size);
    }
    void CreateComputeProgram()
    {
        auto* record = reader.Pointer<ClientComputeProgram>();
        const uint64_t size = ReadIntoTemporaryBuffer();
        // The code lies in the temporary buffer, which the next large blob overwrites, so the
        // pointer is good for this call alone.
        record->real = device.CreateComputeProgram(worker.m_TemporaryBuffer.data(), size);
    }
    void GetComputeBufferData()
    {
        const uint64_t buffer = reader.Value<uint64_t>();
        const uint64_t size = reader.Value<uint64_t>();
        void* destination = reader.Pointer<void>();
        // The device fills client memory, which the client must leave alone until the reply below.
        device.GetComputeBufferData(ComputeBufferID(buffer), destination, size);
        stream.ReadReleaseData();
        worker.Reply();
    }
    void CopyComputeBufferCount()
    {
        const uint64_t source = reader.Value<uint64_t>();
        const uint64_t destination = reader.Value<uint64_t>();
        device.CopyComputeBufferCount(ComputeBufferID(source), ComputeBufferID(destination),
                                      reader.Value<uint32_t>());
    }
    void SetRandomWriteTargetTexture()
    {
        const int32_t index = reader.Value<int32_t>();
        device.SetRandomWriteTargetTexture(index, TextureID(reader.Value<uint64_t>()));
    }
    void SetRandomWriteTargetBuffer()
    {
        const int32_t index = reader.Value<int32_t>();
        device.SetRandomWriteTargetBuffer(index, ComputeBufferID(reader.Value<uint64_t>()));
    }
    void ClearRandomWriteTargets() { device.ClearRandomWriteTargets(); }
    void DestroyComputeProgram()
    {
        auto* record = reader.Pointer<ClientComputeProgram>();
        // A null record is skipped. Otherwise the record is freed on this side, after the
        // dispatches ahead of it in the stream have used it.
        if (record == nullptr)
            return;
        device.DestroyComputeProgram(record->real);
        TAVIX_DELETE(record, kMemGfxThread);
    }
    void CreateComputeConstantBuffers()
    {
        int32_t count = 0;
        auto* const* records =
            ReadConstantBufferRecords(kGfxCmdCreateComputeConstantBuffers, count);
        // Refused: the entries are already consumed, so the handler can simply leave.
        if (records == nullptr)
            return;
        // Fixed arrays of 16 entries, which is why larger counts are refused.
        ComputeBufferID handles[kMaxCountedEntries] = {};
        uint32_t sizes[kMaxCountedEntries] = {};
        // A null record keeps its place with size 0, so that handles[i] still belongs to
        // records[i]. For records of 64 and 256 bytes with a null between them the sizes are 64, 0
        // and 256, and the second handle is dropped.
        for (int32_t i = 0; i < count; ++i)
            sizes[i] = records[i] != nullptr ? uint32_t(records[i]->size) : 0;
        device.CreateComputeConstantBuffers(unsigned(count), sizes, handles);
        for (int32_t i = 0; i < count; ++i)
            if (records[i] != nullptr)
                records[i]->real = handles[i];
    }
    void DestroyComputeConstantBuffers()
    {
        int32_t count = 0;
        auto* const* records =
            ReadConstantBufferRecords(kGfxCmdDestroyComputeConstantBuffers, count);
        if (records == nullptr)
            return;
        ComputeBufferID handles[kMaxCountedEntries] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            if (records[i] == nullptr)
                continue;
            // The handle is saved before its record is freed, because the device destroys the
            // buffers in one call after the loop. Null records leave a 0 in their place.
            handles[i] = records[i]->real;
            TAVIX_DELETE(records[i], kMemGfxThread);
        }
        device.DestroyComputeConstantBuffers(unsigned(count), handles);
    }
    void CreateComputeBuffer()
    {
        const uint64_t buffer = reader.Value<uint64_t>();
        const uint64_t count = reader.Value<uint64_t>();
        const uint64_t stride = reader.Value<uint64_t>();
        device.CreateComputeBuffer(ComputeBufferID(buffer), count, stride,
                                   reader.Value<uint32_t>());
    }
    void DestroyComputeBuffer()
    {
        device.DestroyComputeBuffer(ComputeBufferID(reader.Value<uint64_t>()));
    }
    void UpdateComputeConstantBuffers()
    {
        const int32_t count = reader.Value<int32_t>();
        const uint32_t mask = reader.Value<uint32_t>();
        // A refused count does not end the handler yet: the entries and the data block behind them
        // must be consumed first, or the next command would be read from the middle of this one.
        const bool valid = worker.CheckedCount(kGfxCmdUpdateComputeConstantBuffers, count);
        const uint32_t entryCount = uint32_t(std::max(count, 0));
        const auto* entries =
            reader.In<ComputeConstantBufferEntry>(entryCount * sizeof(ComputeConstantBufferEntry));
        ReadIntoTemporaryBuffer();
        if (!valid)
            return;
        // The arrays hold 16 entries, and entryCount is within that once valid is true.
        ComputeBufferID handles[kMaxCountedEntries] = {};
        uint32_t sizes[kMaxCountedEntries] = {};
        uint32_t offsets[kMaxCountedEntries] = {};
        int bindPoints[kMaxCountedEntries] = {};
        for (uint32_t i = 0; i < entryCount; ++i)
        {
            // An entry names its buffer by the address of the client's record. Null gives handle
            // 0, and the slot keeps its size, offset and bind point.
            const auto* record = AsPointer<ClientConstantBuffer>(entries[i].buffer);
            handles[i] = record != nullptr ? record->real : 0;
            sizes[i] = entries[i].size;
            offsets[i] = entries[i].offset;
            bindPoints[i] = entries[i].bindPoint;
        }
        device.UpdateComputeConstantBuffers(
            entryCount, handles, mask, worker.m_TemporaryBuffer.data(), sizes, offsets, bindPoints);
    }
    void ComputeProgramHook()
    {
        device.ComputeProgramHook(RealComputeProgram(reader.Pointer<ClientComputeProgram>()));
    }
    void DispatchComputeProgram()
    {
        // Program, x and y are read in stream order into locals. The last value is read in the
        // call itself, where no other read competes with it.
        GfxComputeProgram* program = RealComputeProgram(reader.Pointer<ClientComputeProgram>());
        const uint32_t x = reader.Value<uint32_t>();
        const uint32_t y = reader.Value<uint32_t>();
        device.DispatchComputeProgram(program, x, y, reader.Value<uint32_t>());
    }
    void DrawNullGeometry()
    {
        const int32_t topology = reader.Value<int32_t>();
        const int32_t vertices = reader.Value<int32_t>();
        device.DrawNullGeometry(topology, vertices, reader.Value<int32_t>());
    }
    void DrawNullGeometryIndirect()
    {
        const int32_t topology = reader.Value<int32_t>();
        // The arguments are named by the ID of a compute buffer, not by an address.
        const uint64_t arguments = reader.Value<uint64_t>();
        device.DrawNullGeometryIndirect(topology, ComputeBufferID(arguments),
                                        reader.Value<uint32_t>());
    }
    void SetStereoTarget() { device.SetStereoTarget(reader.Value<int32_t>()); }
    void VRDeviceHookA() { device.VRDeviceHookA(reader.Value<int32_t>()); }
    void VRDeviceHookB() { device.VRDeviceHookB(reader.Value<int32_t>()); }
    void VRDeviceHookC() { device.VRDeviceHookC(reader.Value<int32_t>()); }
    void SetTargetDisplay() { device.SetTargetDisplay(reader.Value<int32_t>()); }
    void SetTextureName()
    {
        const auto [object, name] = ReadName();
        // For a texture the number is the ID itself, so no record is looked up.
        device.SetTextureName(TextureID(object), name);
    }
    void SetRenderSurfaceName()
    {
        const auto [object, name] = ReadName();
        device.SetRenderSurfaceName(
            RealRenderSurface(AsPointer<RenderSurfaceBase>(object), &device, true), name);
    }
    void SetVertexBufferName()
    {
        const auto [object, name] = ReadName();
        // The client named its proxy, but the name is meant for the device's own buffer.
        device.SetVertexBufferName(RealBuffer(AsPointer<VertexBuffer>(object)), name);
    }
    void SetIndexBufferName()
    {
        const auto [object, name] = ReadName();
        device.SetIndexBufferName(RealBuffer(AsPointer<IndexBuffer>(object)), name);
    }
    void SetGpuProgramName()
    {
        const auto [object, name] = ReadName();
        // Programs have no proxy: CreateGpuProgram gave the client the real pointer, which comes
        // back here unchanged.
        device.SetGpuProgramName(AsPointer<GpuProgram>(object), name);
    }

    using Handler = void (Command::*)();
    // Pairs a command ID with the method that performs it; Table is filled from these pairs.
    struct Entry
    {
        uint32_t id;
        Handler handler;
    };
    static const Entry kEntries[];
    // The handlers by command ID, less the first.
    struct Table
    {
        // Null where an ID has no entry, which Dispatch reports as unhandled.
        Handler handlers[kThreadedCommandCount] = {};
        // Declared here and defined below kEntries, as its loop needs the complete array at
        // compile time.
        constexpr Table();
    };
    static const Table kTable;
};

// Builds the ID constant and the method from one name: Clear becomes kGfxCmdClear and
// Command::Clear. A handler therefore has to be named exactly like its command.
#define TAVIX_COMMAND_HANDLER(name)                                                                \
    {                                                                                              \
        kGfxCmd##name, &GfxDeviceWorker::Command::name                                             \
    }
// The order here is free, as an entry is filed by its ID. A new command needs a method in Command
// and a line here; without the line it is reported as unhandled. Of two entries with the same ID
// the later one would win.
constexpr GfxDeviceWorker::Command::Entry GfxDeviceWorker::Command::kEntries[] = {
    TAVIX_COMMAND_HANDLER(InvalidateState),
    TAVIX_COMMAND_HANDLER(SetDeviceOption),
    TAVIX_COMMAND_HANDLER(Clear),
    TAVIX_COMMAND_HANDLER(SetUserBackfaceMode),
    TAVIX_COMMAND_HANDLER(SetForceCullMode),
    TAVIX_COMMAND_HANDLER(SetInvertProjectionMatrix),
    TAVIX_COMMAND_HANDLER(InsertBlendBarrier),
    TAVIX_COMMAND_HANDLER(CreateBlendState),
    TAVIX_COMMAND_HANDLER(CreateDepthState),
    TAVIX_COMMAND_HANDLER(CreateStencilState),
    TAVIX_COMMAND_HANDLER(CreateRasterState),
    TAVIX_COMMAND_HANDLER(SetBlendState),
    TAVIX_COMMAND_HANDLER(SetDepthState),
    TAVIX_COMMAND_HANDLER(SetStencilState),
    TAVIX_COMMAND_HANDLER(SetRasterState),
    TAVIX_COMMAND_HANDLER(SetRenderFlag),
    TAVIX_COMMAND_HANDLER(SetWireframe),
    TAVIX_COMMAND_HANDLER(SetWorldMatrix),
    TAVIX_COMMAND_HANDLER(SetViewMatrix),
    TAVIX_COMMAND_HANDLER(SetProjectionMatrix),
    TAVIX_COMMAND_HANDLER(SetLODFade),
    TAVIX_COMMAND_HANDLER(SetLightmapScaleOffset),
    TAVIX_COMMAND_HANDLER(SetOddNegativeScale),
    TAVIX_COMMAND_HANDLER(SetLighting),
    TAVIX_COMMAND_HANDLER(SetMaterial),
    TAVIX_COMMAND_HANDLER(SetColor),
    TAVIX_COMMAND_HANDLER(SetViewport),
    TAVIX_COMMAND_HANDLER(SetScissorRect),
    TAVIX_COMMAND_HANDLER(DisableScissor),
    TAVIX_COMMAND_HANDLER(DisableLights),
    TAVIX_COMMAND_HANDLER(SetLight),
    TAVIX_COMMAND_HANDLER(SetAmbient),
    TAVIX_COMMAND_HANDLER(EnableFog),
    TAVIX_COMMAND_HANDLER(DisableFog),
    TAVIX_COMMAND_HANDLER(CreateTextureCombiners),
    TAVIX_COMMAND_HANDLER(DeleteTextureCombiners),
    TAVIX_COMMAND_HANDLER(SetTextureCombiners),
    TAVIX_COMMAND_HANDLER(SetTexture),
    TAVIX_COMMAND_HANDLER(SetTextureParams),
    TAVIX_COMMAND_HANDLER(SetShaders),
    TAVIX_COMMAND_HANDLER(CreateGpuProgram),
    TAVIX_COMMAND_HANDLER(SetShadersMainThread),
    TAVIX_COMMAND_HANDLER(DestroySubProgram),
    TAVIX_COMMAND_HANDLER(RegisterConstantBuffer),
    TAVIX_COMMAND_HANDLER(InsertCPUFence),
    TAVIX_COMMAND_HANDLER(WaitOnCPUFence),
    TAVIX_COMMAND_HANDLER(ExecuteAsync),
    TAVIX_COMMAND_HANDLER(BeginDynamicBatching),
    TAVIX_COMMAND_HANDLER(AddBatchStats),
    TAVIX_COMMAND_HANDLER(AddBatchStats2),
    TAVIX_COMMAND_HANDLER(DynamicBatchMesh),
    TAVIX_COMMAND_HANDLER(DynamicBatchBillboards),
    TAVIX_COMMAND_HANDLER(DynamicBatchSprite),
    TAVIX_COMMAND_HANDLER(EndDynamicBatching),
    TAVIX_COMMAND_HANDLER(AddSetPassCall),
    TAVIX_COMMAND_HANDLER(ReleaseSharedData),
    TAVIX_COMMAND_HANDLER(ReleaseSharedTextureData),
    TAVIX_COMMAND_HANDLER(ResetFrameStats),
    TAVIX_COMMAND_HANDLER(BeginStatsTiming),
    TAVIX_COMMAND_HANDLER(EndStatsTiming),
    TAVIX_COMMAND_HANDLER(SaveDrawStats),
    TAVIX_COMMAND_HANDLER(RestoreDrawStats),
    TAVIX_COMMAND_HANDLER(SynchronizeStats),
    TAVIX_COMMAND_HANDLER(SetGlobalDepthBias),
    TAVIX_COMMAND_HANDLER(CreateGPUSkinPoseBuffer),
    TAVIX_COMMAND_HANDLER(DeleteGPUSkinPoseBuffer),
    TAVIX_COMMAND_HANDLER(UpdateSkinPoseBuffer),
    TAVIX_COMMAND_HANDLER(SkinOnGPU),
    TAVIX_COMMAND_HANDLER(UpdateComputeResources),
    TAVIX_COMMAND_HANDLER(CreateRenderColorSurface),
    TAVIX_COMMAND_HANDLER(CreateRenderDepthSurface),
    TAVIX_COMMAND_HANDLER(DestroyRenderSurface),
    TAVIX_COMMAND_HANDLER(DiscardContents),
    TAVIX_COMMAND_HANDLER(SetRenderTargets),
    TAVIX_COMMAND_HANDLER(ResolveColorSurface),
    TAVIX_COMMAND_HANDLER(ResolveDepthIntoTexture),
    TAVIX_COMMAND_HANDLER(SetRenderSurfaceState),
    TAVIX_COMMAND_HANDLER(GrabIntoRenderTexture),
    TAVIX_COMMAND_HANDLER(RegisterNativeTexture),
    TAVIX_COMMAND_HANDLER(DeleteTexture),
    TAVIX_COMMAND_HANDLER(UploadTexture2D),
    TAVIX_COMMAND_HANDLER(UploadTextureSubData2D),
    TAVIX_COMMAND_HANDLER(UploadTextureCube),
    TAVIX_COMMAND_HANDLER(UploadTexture3D),
    TAVIX_COMMAND_HANDLER(UploadSparseTextureTile),
    TAVIX_COMMAND_HANDLER(UnregisterNativeTexture),
    TAVIX_COMMAND_HANDLER(CreateSparseTexture),
    TAVIX_COMMAND_HANDLER(BeginFrame),
    TAVIX_COMMAND_HANDLER(EndFrame),
    TAVIX_COMMAND_HANDLER(PresentFrame),
    TAVIX_COMMAND_HANDLER(HandleInvalidState),
    TAVIX_COMMAND_HANDLER(FinishRendering),
    TAVIX_COMMAND_HANDLER(InsertCommandFence),
    TAVIX_COMMAND_HANDLER(ImmediateVertex),
    TAVIX_COMMAND_HANDLER(ImmediateNormal),
    TAVIX_COMMAND_HANDLER(ImmediateTexCoordAll),
    TAVIX_COMMAND_HANDLER(ImmediateColor),
    TAVIX_COMMAND_HANDLER(ImmediateTexCoord),
    TAVIX_COMMAND_HANDLER(ImmediateBegin),
    TAVIX_COMMAND_HANDLER(ImmediateEnd),
    TAVIX_COMMAND_HANDLER(CaptureScreenshot),
    TAVIX_COMMAND_HANDLER(ReadbackImage),
    TAVIX_COMMAND_HANDLER(SetActiveContext),
    TAVIX_COMMAND_HANDLER(Quit),
    TAVIX_COMMAND_HANDLER(ReleaseThreadContext),
    TAVIX_COMMAND_HANDLER(ClaimThreadContext),
    TAVIX_COMMAND_HANDLER(CreateIndexBuffer),
    TAVIX_COMMAND_HANDLER(CreateVertexBuffer),
    TAVIX_COMMAND_HANDLER(UpdateIndexBuffer),
    TAVIX_COMMAND_HANDLER(UpdateVertexBuffer),
    TAVIX_COMMAND_HANDLER(EndIndexBufferWrite),
    TAVIX_COMMAND_HANDLER(EndVertexBufferWrite),
    TAVIX_COMMAND_HANDLER(DeleteIndexBuffer),
    TAVIX_COMMAND_HANDLER(DeleteVertexBuffer),
    TAVIX_COMMAND_HANDLER(GetVertexDeclaration),
    TAVIX_COMMAND_HANDLER(DrawBuffers),
    TAVIX_COMMAND_HANDLER(DynamicVBOChunk),
    TAVIX_COMMAND_HANDLER(DynamicVBODraw),
    TAVIX_COMMAND_HANDLER(DisplayListCall),
    TAVIX_COMMAND_HANDLER(DisplayListEnd),
    TAVIX_COMMAND_HANDLER(IssuePluginEvent),
    TAVIX_COMMAND_HANDLER(SetComputeBufferData),
    TAVIX_COMMAND_HANDLER(CreateComputeProgram),
    TAVIX_COMMAND_HANDLER(GetComputeBufferData),
    TAVIX_COMMAND_HANDLER(CopyComputeBufferCount),
    TAVIX_COMMAND_HANDLER(SetRandomWriteTargetTexture),
    TAVIX_COMMAND_HANDLER(SetRandomWriteTargetBuffer),
    TAVIX_COMMAND_HANDLER(ClearRandomWriteTargets),
    TAVIX_COMMAND_HANDLER(DestroyComputeProgram),
    TAVIX_COMMAND_HANDLER(CreateComputeConstantBuffers),
    TAVIX_COMMAND_HANDLER(DestroyComputeConstantBuffers),
    TAVIX_COMMAND_HANDLER(CreateComputeBuffer),
    TAVIX_COMMAND_HANDLER(DestroyComputeBuffer),
    TAVIX_COMMAND_HANDLER(UpdateComputeConstantBuffers),
    TAVIX_COMMAND_HANDLER(ComputeProgramHook),
    TAVIX_COMMAND_HANDLER(DispatchComputeProgram),
    TAVIX_COMMAND_HANDLER(DrawNullGeometry),
    TAVIX_COMMAND_HANDLER(DrawNullGeometryIndirect),
    TAVIX_COMMAND_HANDLER(SetStereoTarget),
    TAVIX_COMMAND_HANDLER(VRDeviceHookA),
    TAVIX_COMMAND_HANDLER(VRDeviceHookB),
    TAVIX_COMMAND_HANDLER(VRDeviceHookC),
    TAVIX_COMMAND_HANDLER(SetTargetDisplay),
    TAVIX_COMMAND_HANDLER(SetTextureName),
    TAVIX_COMMAND_HANDLER(SetRenderSurfaceName),
    TAVIX_COMMAND_HANDLER(SetVertexBufferName),
    TAVIX_COMMAND_HANDLER(SetIndexBufferName),
    TAVIX_COMMAND_HANDLER(SetGpuProgramName),
};
#undef TAVIX_COMMAND_HANDLER

// Files a handler under its ID less kGfxCmdFirst: the ID kGfxCmdFirst + 5 goes into slot 5. It
// runs at compile time, so an ID outside the table stops the build.
constexpr GfxDeviceWorker::Command::Table::Table()
{
    for (const Entry& entry : kEntries)
        handlers[entry.id - kGfxCmdFirst] = entry.handler;
}
constexpr GfxDeviceWorker::Command::Table GfxDeviceWorker::Command::kTable;

bool GfxDeviceWorker::Dispatch(uint32_t id, CommandStreamBuffer& stream)
{
    // Asked before the table is indexed, because an unknown ID less the first could land far
    // outside it. Reserved IDs are known but not performed here, and count as unhandled.
    const ThreadedCommandInfo* info = GetThreadedCommandInfo(id);
    if (info == nullptr || (info->flags & kCmdReserved) != 0)
        return false;
    const Command::Handler handler = Command::kTable.handlers[id - kGfxCmdFirst];
    if (handler == nullptr)
        return false;
    // Made after the checks, so no reader is set up for an ID that is not performed.
    Command command(*this, stream, id);
    (command.*handler)();
    return command.handled;
}

// Runs for a CPU fence in the stream and in the destructor. It ends the running jobs, then frees
// the blocks ExecuteAsync copied.
void GfxDeviceWorker::CompleteAsyncJobs()
{
    m_RealDevice->CompleteAllAsyncJobs();
    // A running job still reads its copy, so freeing waits until the device has completed them
    // all.
    for (GfxAsyncVertexJob* jobs : m_AsyncJobCopies)
        TAVIX_FREE(kMemGfxThread, jobs);
    // Emptied so that the next call does not free the same blocks again.
    m_AsyncJobCopies.clear();
}
