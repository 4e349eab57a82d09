// Each forward-rendered object's lights for 10,000 nodes with eight point
// lights each (two per pixel, four per vertex, two folded into the SH, with
// the fades), beside a plain loop that sorts nothing and copies the same
// eight light pointers and 27 floats per node into the same kind of buffer.
// Items are nodes; the benchmark main prints the ratio.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/SceneLighting.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
constexpr int kNodes = 10000;
constexpr int kLightsPerNode = 8;

struct LitScene
{
    StubRenderer renderer;
    std::vector<VisibleNode> nodes;
    TestLights lightObjects;
    ActiveLights lights;
    std::vector<LightPair> list;
    ObjectLightSettings settings{};

    LitScene()
    {
        EnsureClassesRegistered();
        for (int i = 0; i < kNodes; ++i)
        {
            VisibleNode node{};
            node.renderer = &renderer;
            const Vector3f position(float(i % 100) - 50.0f, float(i / 100) - 50.0f, 10.0f);
            node.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            nodes.push_back(node);
        }
        lights.lights.reserve(kLightsPerNode);
        for (int l = 0; l < kLightsPerNode; ++l)
        {
            Light& light = lightObjects.New(kLightPoint);
            light.SetRange(30.0f);
            const Vector3f position(float(l * 10 - 40), float(l % 3) * 5.0f, 5.0f);
            Matrix4x4f toLocal;
            toLocal.SetTranslate(-position);
            light.SetPlacement(position, toLocal);
            ActiveLight record{};
            record.light = &light;
            record.cullingMask = ~0u;
            record.type = kLightPoint;
            record.renderMode = kLightRenderModeAuto;
            record.position = position;
            record.range = 30.0f;
            record.fade = 1.0f;
            lights.lights.push_back(record);
            list.push_back(LightPair{l, float(kLightsPerNode - l)});
        }
        lights.numLights = kLightsPerNode;
        settings.pixelLightCount = 2;
        for (int i = 0; i < kSHCoefficientCount; ++i)
            settings.ambientSH[i] = 0.01f * float(i);
    }
};

void BM_ObjectLighting_ComputeObjectLighting(benchmark::State& state)
{
    LitScene scene;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (auto _ : state)
    {
        buffer.clear();
        for (const VisibleNode& node : scene.nodes)
            ComputeObjectLighting(scene.list.data(), kLightsPerNode, scene.lights, node,
                                  scene.settings, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_ObjectLighting_PlainCopy(benchmark::State& state)
{
    LitScene scene;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (auto _ : state)
    {
        buffer.clear();
        for (size_t n = 0; n < scene.nodes.size(); ++n)
        {
            const size_t at = buffer.size();
            buffer.resize_uninitialized(at + sizeof(ForwardLightsBlock) +
                                            kLightsPerNode * sizeof(const ActiveLight*),
                                        true);
            ForwardLightsBlock& block = *reinterpret_cast<ForwardLightsBlock*>(buffer.data() + at);
            std::memcpy(block.sh, scene.settings.ambientSH, sizeof(block.sh));
            block.mainLight = nullptr;
            block.pixelLightCount = 2;
            block.vertexLightCount = kLightsPerNode - 2;
            block.lastPixelLightFade = 1.0f;
            block.lastVertexLightFade = 1.0f;
            auto** lights = reinterpret_cast<const ActiveLight**>(&block + 1);
            for (int l = 0; l < kLightsPerNode; ++l)
                lights[l] = &scene.lights.lights[size_t(scene.list[size_t(l)].lightIndex)];
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(BM_ObjectLighting_ComputeObjectLighting);
BENCHMARK(BM_ObjectLighting_PlainCopy);
TAVIX_BENCHMARK_COMPARE("BM_ObjectLighting_ComputeObjectLighting", "BM_ObjectLighting_PlainCopy");
}  // namespace
