// Each forward-rendered object's lights for 10,000 nodes with eight point
// lights each (two per pixel, four per vertex, two folded into the SH, with
// the fades), beside a plain loop that sorts nothing and copies the same
// eight light pointers and 27 floats per node into the same kind of buffer.
// That loop leaves out the two lights folded into the SH and the fades, so
// the engine also stands beside a second plain loop doing that work: the
// first two lights per pixel, the next four per vertex, the last per-pixel
// light faded in as the first vertex light, the fades from the importances,
// and the rest added to the ambient SH with the same attenuation (its blocks
// are checked against the engine's before timing). Items are nodes; the
// benchmark main prints the ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/StubRenderer.h"
#include "Runtime/RenderLoops/SceneLighting.h"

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

float PlainFade(const LightPair* list, int at)
{
    const float gap = list[at - 1].importance - list[at + 1].importance;
    return std::min(
        std::max((list[at].importance - list[at + 1].importance) / (gap + 0.001f), 0.0f), 1.0f);
}

// One node's block for automatic point lights of falling importance, two per
// pixel, as a plain loop writes it.
void PlainLighting(const LitScene& scene, const VisibleNode& node, dynamic_array<uint8_t>& buffer)
{
    constexpr int kPixel = 2;
    const size_t at = buffer.size();
    buffer.resize_uninitialized(
        at + sizeof(ForwardLightsBlock) + (kPixel + 4) * sizeof(const ActiveLight*), true);
    ForwardLightsBlock& block = *reinterpret_cast<ForwardLightsBlock*>(buffer.data() + at);
    auto** out = reinterpret_cast<const ActiveLight**>(&block + 1);
    std::memcpy(block.sh, scene.settings.ambientSH, sizeof(block.sh));
    const LightPair* list = scene.list.data();
    const ActiveLight* vertex[4];
    int pixels = 0, vertices = 0;
    for (int j = 0; j < kLightsPerNode; ++j)
    {
        const ActiveLight& active = scene.lights.lights[size_t(list[j].lightIndex)];
        if (pixels < kPixel)
            out[pixels++] = &active;
        else if (vertices < 4)
            vertex[vertices++] = &active;
        else
        {
            const Light& light = *active.light;
            const AABB& bounds = node.transformInfo.worldAABB;
            const Vector3f toLight = active.position - bounds.m_Center;
            const float distance = Magnitude(toLight);
            const Vector3f direction =
                distance > 0.00001f ? toLight / distance : Vector3f(0.0f, 0.0f, 0.0f);
            const float sqrExtent = SqrMagnitude(bounds.m_Extent);
            const float sqrRange = active.range * active.range;
            float scale = light.ComputeAttenuation(std::max(distance * distance, sqrExtent));
            if (sqrExtent > sqrRange)
                scale *= sqrRange / sqrExtent;
            const ColorRGBA& color = light.GetFinalColor();
            SphericalHarmonicsL2::AddDirectionalLight(
                block.sh, direction, Vector3f(color.r * scale, color.g * scale, color.b * scale));
        }
    }
    // The last per-pixel light fades out into the first vertex slot; the
    // fourth vertex light makes room for it.
    block.lastPixelLightFade = PlainFade(list, kPixel - 1);
    out[kPixel] = out[kPixel - 1];
    for (int i = 0; i < 3; ++i)
        out[kPixel + 1 + i] = vertex[i];
    block.lastVertexLightFade = PlainFade(list, kPixel + 2);
    block.mainLight = nullptr;
    block.pixelLightCount = kPixel;
    block.vertexLightCount = 4;
}

bool SameBlocks(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t at = 0; at < a.size();)
    {
        const auto& x = *reinterpret_cast<const ForwardLightsBlock*>(a.data() + at);
        const auto& y = *reinterpret_cast<const ForwardLightsBlock*>(b.data() + at);
        if (std::memcmp(x.sh, y.sh, sizeof(x.sh)) != 0 || x.mainLight != y.mainLight ||
            x.pixelLightCount != y.pixelLightCount || x.vertexLightCount != y.vertexLightCount ||
            x.lastPixelLightFade != y.lastPixelLightFade ||
            x.lastVertexLightFade != y.lastVertexLightFade)
            return false;
        for (int i = 0; i < x.GetLightCount(); ++i)
            if (x.GetLights()[i] != y.GetLights()[i])
                return false;
        at += sizeof(ForwardLightsBlock) + size_t(x.GetLightCount()) * sizeof(const ActiveLight*);
    }
    return true;
}

void BM_ObjectLighting_PlainSelection(benchmark::State& state)
{
    LitScene scene;
    dynamic_array<uint8_t> engine(kMemTempAlloc);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (const VisibleNode& node : scene.nodes)
    {
        ComputeObjectLighting(scene.list.data(), kLightsPerNode, scene.lights, node, scene.settings,
                              engine);
        PlainLighting(scene, node, buffer);
    }
    if (!SameBlocks(engine, buffer))
        state.SkipWithError("the plain loop's blocks differ from the engine's");
    for (auto _ : state)
    {
        buffer.clear();
        for (const VisibleNode& node : scene.nodes)
            PlainLighting(scene, node, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(BM_ObjectLighting_ComputeObjectLighting);
BENCHMARK(BM_ObjectLighting_PlainCopy);
BENCHMARK(BM_ObjectLighting_PlainSelection);
TAVIX_BENCHMARK_COMPARE("BM_ObjectLighting_ComputeObjectLighting", "BM_ObjectLighting_PlainCopy");
TAVIX_BENCHMARK_COMPARE("BM_ObjectLighting_ComputeObjectLighting",
                        "BM_ObjectLighting_PlainSelection");
}  // namespace
