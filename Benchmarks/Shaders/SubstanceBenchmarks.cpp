// The procedural-texture system's main-thread update handing 41 finished
// 256 x 256 RGBA outputs with their mip chains (the most one update applies)
// to their textures on the GLES device (Mesa), beside the same pixel blocks
// uploaded through the device directly. Both sides get freshly filled blocks
// each iteration (untimed) and end with glFinish.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace
{
constexpr int kOutputs = 41;
constexpr int kSize = 256;
// The device's upload flags: a new texture, or new pixels for one of the same size.
constexpr uint32_t kUploadCreate = 2;
constexpr uint32_t kUploadReplace = 0;

void StartClasses()
{
    static const bool s_Started = []
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        // What the procedural material's post-initialisation hook does.
        SubstanceSystem::Create();
        return true;
    }();
    (void)s_Started;
}

int MipCount()
{
    return CalculateMipMapCount3D(kSize, kSize, 1);
}

size_t ChainBytes()
{
    return size_t(CalculateMipChainSize(kSize, kSize, kTexFormatRGBA32, MipCount()));
}

// The device and one source chain of pixels that every block is filled from.
struct UploadScene : BenchmarkDevice
{
    std::vector<uint8_t> source;

    bool Create(benchmark::State& state)
    {
        StartClasses();
        if (GetSubstanceSystemPointer() == nullptr)
            return Fail(state, "no procedural-texture system");
        if (!Open(state))
            return false;
        source.resize(ChainBytes());
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i * 7 + (i >> 10));
        return true;
    }

    // A block of the system's label, as the kit hands them over.
    uint8_t* NewBlock() const
    {
        auto* block = static_cast<uint8_t*>(
            AllocateWithLabel(source.size(), 16, kMemSubstance, 0, __FILE__, __LINE__));
        std::memcpy(block, source.data(), source.size());
        return block;
    }
};

void BM_Substance_UpdateApplies41Outputs(benchmark::State& state)
{
    UploadScene scene;
    if (!scene.Create(state))
        return;
    std::vector<ProceduralTexture*> textures;
    for (int i = 0; i < kOutputs; ++i)
    {
        auto* texture = static_cast<ProceduralTexture*>(CreateObjectFromClassID(
            ProceduralTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetFormat(1);  // RGBA
        texture->OnAfterLoad(kDidLoadFromDisk);
        textures.push_back(texture);
    }
    SubstanceSystem& system = GetSubstanceSystem();
    auto queue = [&]
    {
        for (ProceduralTexture* texture : textures)
        {
            auto* job = TAVIX_NEW(SubstanceJob, kMemSubstance)();
            SubstanceOutputRecord& record = job->outputs[texture];
            record.width = kSize;
            record.height = kSize;
            record.pixels = scene.NewBlock();
            system.AddFinishedJobForTests(job);
        }
    };
    // The first outputs create the device textures; later ones replace them.
    queue();
    system.Update(false);
    glFinish();
    for (auto _ : state)
    {
        state.PauseTiming();
        queue();
        state.ResumeTiming();
        system.Update(false);
        glFinish();
    }
    if (system.GetFinishedJobCount() != 0)
        state.SkipWithError("an update left finished jobs");
    for (ProceduralTexture* texture : textures)
        DestroySingleObject(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * kOutputs * int64_t(ChainBytes()));
}
BENCHMARK(BM_Substance_UpdateApplies41Outputs)->Unit(benchmark::kMillisecond);

void BM_Device_Upload41Chains(benchmark::State& state)
{
    UploadScene scene;
    if (!scene.Create(state))
        return;
    GfxDevice& device = *scene.device;
    std::vector<TextureID> textures;
    std::vector<uint8_t*> blocks(kOutputs, nullptr);
    const int size = int(ChainBytes());
    for (int i = 0; i < kOutputs; ++i)
    {
        textures.push_back(device.CreateTextureID());
        device.UploadTexture2D(textures.back(), kTexDim2D, scene.source.data(), size, kSize, kSize,
                               kTexFormatRGBA32, MipCount(), kUploadCreate, 0);
    }
    glFinish();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (uint8_t*& block : blocks)
            block = scene.NewBlock();
        state.ResumeTiming();
        for (int i = 0; i < kOutputs; ++i)
        {
            device.UploadTexture2D(textures[size_t(i)], kTexDim2D, blocks[size_t(i)], size, kSize,
                                   kSize, kTexFormatRGBA32, MipCount(), kUploadReplace, 0);
            FreeWithLabel(blocks[size_t(i)], kMemSubstance);
        }
        glFinish();
    }
    for (TextureID texture : textures)
        device.DeleteTexture(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * kOutputs * int64_t(size));
}
BENCHMARK(BM_Device_Upload41Chains)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_Substance_UpdateApplies41Outputs", "BM_Device_Upload41Chains");
}  // namespace
