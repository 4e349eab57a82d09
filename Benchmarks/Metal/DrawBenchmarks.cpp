// 10,000 draws through the Metal device on the recording stand-in, beside the
// same encoder calls made straight on the stand-in: per draw the device writes
// the program's constants (a colour and the model-view-projection) into its
// constant ring, binds them for both stages and draws a triangle.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"

namespace
{
constexpr int kDraws = 10000;
// A colour of four floats takes 16 bytes and a 4 x 4 float matrix takes 64, which makes 80.
constexpr int kConstantBytes = 80;

// A stand-in Metal device and the engine's device over it.
struct MetalScene
{
    Metal::Ref<Metal::Device> metal;
    GfxDeviceMetal* device = nullptr;

    MetalScene()
    {
        TextureIdMap::Create();
        // The Metal state is global, so it is reset here and again in the destructor to keep one
        // benchmark's leftovers from the next.
        ResetMetalState();
        ResetMetalFrontEnd();
        metal = Metal::MakeRef<Metal::Device>("Stand-in GPU");
        // The default device is set before the engine's device is created, because the factory
        // takes no device as an argument.
        SetDefaultMetalDevice(metal.Get());
        SetMainDisplaySize(64, 64);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        SetGfxDevice(device);
        RenderSurfaceMetal* color = GetMainDisplayColorSurface();
        RegisterBackBufferTextureMetal(*device, *color);
        RenderTargetSetup setup;
        // The main display's colour surface is the only target, so draws have somewhere to go
        // without a texture being created.
        setup.color[0] = color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
    }
    ~MetalScene()
    {
        MetalState& state = GetMetalState();
        // Metal requires an encoder to be ended before it is released. The pointer is null if no
        // encoder was open.
        if (state.renderEncoder)
            state.renderEncoder->EndEncoding();
        state.renderEncoder.Reset();
        // The global pointer is cleared before the delete, so it never refers to a destroyed
        // device.
        SetGfxDevice(nullptr);
        TAVIX_DELETE(device, kMemGfxDevice);
        ResetMetalFrontEnd();
        ResetMetalState();
        TextureIdMap::Destroy();
    }
};

void BM_MetalDevice_ProgramDraws(benchmark::State& state)
{
    // Declared first so that it is destroyed last: the buffer and programs deleted at the end of
    // the function still have a live device.
    MetalScene scene;
    GfxDeviceMetal& device = *scene.device;
    GpuProgramMetal* vertex =
        CreateGpuProgramMetal("metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) {}\n");
    GpuProgramMetal* fragment =
        CreateGpuProgramMetal("metal_fs\nfragment half4 xlatMtlMain() {}\n");
    GpuProgramParameters params;
    // The returned index ties both parameters below to this buffer.
    const int buffer = params.AddConstantBuffer(1, kConstantBytes, 0);
    // The colour fills bytes 0 to 15 and the matrix starts at 16, ending at byte 80, exactly the
    // size declared for the buffer.
    params.AddVectorParam(0, kMetalValueFloat, 4, "_Color", buffer, nullptr);
    params.AddMatrixParam(16, kMetalValueFloat, "glstate_matrix_mvp", 4, 4, buffer, nullptr);
    params.Finalize();
    // The fragment program has no parameters but still gets a set of its own, as each stage has an
    // entry in the array.
    GpuProgramParameters fragmentParams;

    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
    VertexBuffer* vertices = device.CreateVertexBuffer();
    // Nine floats make three vertices of three, 36 bytes in total, which agrees with the stride of
    // 12 set below.
    const std::vector<float> positions(9, 0.5f);
    device.UpdateVertexBuffer(vertices, kGfxBufferStatic, 0, positions.size() * 4, positions.data(),
                              0);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.vertexCount = 3;
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    GpuProgram* programs[kShaderStageCount] = {vertex, fragment};
    GpuProgramParameters* sets[kShaderStageCount] = {&params, &fragmentParams};
    // Only the first entry, the vertex stage's, points to values; the remaining entries are
    // initialised to null.
    const uint8_t* values[kShaderStageCount] = {reinterpret_cast<const uint8_t*>(color)};
    // Programs and states are set once before the loop, so the timing covers the draws and what
    // each of them triggers.
    device.SetShadersThreadable(programs, sets, values);

    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
        state.PauseTiming();
        scene.metal->ClearCalls();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    device.DeleteVertexBuffer(vertices);
    TAVIX_DELETE(vertex, kMemGfxDevice);
    TAVIX_DELETE(fragment, kMemGfxDevice);
}
BENCHMARK(BM_MetalDevice_ProgramDraws)->Unit(benchmark::kMillisecond);

// The calls the device makes for those draws, in the same order: the
// constants copied forward and written, both stages' bindings, the draw.
void BM_MetalStandIn_DirectDraws(benchmark::State& state)
{
    MetalScene scene;
    MetalState& metal = GetMetalState();
    // This must come before the next line, which dereferences the encoder held in the global
    // state.
    EnsureRenderEncoder();
    Metal::RenderCommandEncoder& encoder = *metal.renderEncoder;
    // 524,288 bytes hold 4,096 slots of 128 bytes.
    Metal::Ref<Metal::Buffer> constants = scene.metal->NewBufferWithLength(524288, 0);
    Metal::Ref<Metal::Buffer> vertices = scene.metal->NewBufferWithLength(36, 0);
    auto* data = static_cast<uint8_t*>(constants->Contents());
    const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    float mvp[16] = {};
    // These four elements are the diagonal, so the matrix is the identity.
    mvp[0] = mvp[5] = mvp[10] = mvp[15] = 1.0f;
    // The vertices stay bound at index 1 for the whole run; index 0 is left to the constants,
    // which are bound again for each draw.
    encoder.SetVertexBuffer(vertices.Get(), 0, 1);

    for (auto _ : state)
    {
        uint64_t offset = 0;
        for (int i = 0; i < kDraws; ++i)
        {
            // A draw needs its own slot and the next, because the copy below writes one slot
            // ahead. The last usable offset is 524,032, so a lap holds 4,095 draws and 10,000
            // draws wrap twice.
            if (offset + 2 * 128 > 524288)
                offset = 0;
            // The current slot is carried forward before it is overwritten. The two 128-byte
            // ranges touch but do not overlap, as memcpy requires.
            std::memcpy(data + offset + 128, data + offset, 128);
            std::memcpy(data + offset, color, sizeof(color));
            // The matrix follows the 16-byte colour, so 80 of the slot's 128 bytes are written.
            std::memcpy(data + offset + 16, mvp, sizeof(mvp));
            encoder.SetVertexBuffer(constants.Get(), offset, 0);
            encoder.SetFragmentBuffer(constants.Get(), offset, 0);
            encoder.DrawPrimitives(Metal::kPrimitiveTypeTriangle, 0, 3);
            offset += 128;
        }
        benchmark::DoNotOptimize(data);
        state.PauseTiming();
        scene.metal->ClearCalls();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MetalStandIn_DirectDraws)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_MetalDevice_ProgramDraws", "BM_MetalStandIn_DirectDraws");
}  // namespace
