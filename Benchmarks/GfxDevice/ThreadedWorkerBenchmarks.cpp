// A frame of 10,000 draws (per draw: world matrix, blend state, texture,
// draw) made through a threaded client whose worker replays it on the null
// device, beside the same calls made on the null device directly. The time is
// the main thread's: from the first call to the last, without waiting for the
// worker to finish the frame (it does before the next). Items are draws.

#include <benchmark/benchmark.h>

#include <chrono>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
constexpr int kDraws = 10000;

// Issues one frame of draws; answers the seconds the calls took.
double IssueFrame(GfxDevice& device, VertexBuffer* vertices, IndexBuffer* indices,
                  VertexDeclaration* declaration, const DeviceBlendState* blend)
{
    Matrix4x4f world;
    world.SetIdentity();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    const VertexStreamSource stream = {vertices, 12, 0};
    const DrawBuffersRange range = {kPrimitiveTriangles, 0, 36, 0, 0, 24, 0};
    const auto start = std::chrono::steady_clock::now();
    device.BeginFrame();
    for (int i = 0; i < kDraws; ++i)
    {
        world[12] = float(i);
        device.SetWorldMatrix(world);
        device.SetBlendState(blend, 0.5f);
        device.SetTexture(kShaderFragment, 0, 0, TextureID(i & 15), kTexDim2D, 0.0f);
        device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, &channels);
    }
    device.EndFrame();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

void RunFrames(benchmark::State& state, uint32_t flags)
{
    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES3x, flags);
    if (device == nullptr)
    {
        state.SkipWithError("no device");
        SetGfxDeviceFactory(nullptr);
        return;
    }
    VertexBuffer* vertices = device->CreateVertexBuffer();
    IndexBuffer* indices = device->CreateIndexBuffer();
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const DeviceBlendState* blend = device->CreateBlendState(GfxBlendState());
    for (auto _ : state)
    {
        state.SetIterationTime(IssueFrame(*device, vertices, indices, declaration, blend));
        device->FinishRendering();  // the worker is done before the next frame
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
    device->DeleteVertexBuffer(vertices);
    device->DeleteIndexBuffer(indices);
    TAVIX_DELETE(device, kMemGfxDevice);
    SetGfxDeviceFactory(nullptr);
}

void BM_ThreadedWorkerFrame(benchmark::State& state)
{
    RunFrames(state, kGfxCreateThreaded);
}
BENCHMARK(BM_ThreadedWorkerFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NullDeviceFrame(benchmark::State& state)
{
    RunFrames(state, kGfxCreateDirect);
}
BENCHMARK(BM_NullDeviceFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_ThreadedWorkerFrame/manual_time", "BM_NullDeviceFrame/manual_time");
}  // namespace
