// One GI kit update of a 256 × 256 atlas (16 flat systems of 64 × 64 points)
// lit by 8 lights (two directional, three point, three spot), on the engine's
// thread group of 1, 2 and 4 workers, beside the same lighting's closed form
// computed by a plain single-threaded loop over the texels into RGBM bytes.
// The kit also writes the directionality and carries the bounce; the loop only
// the lights. Items are texels. The workers pay for themselves only on as many
// cores as there are workers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/GIKit/GIKitAllocator.h"
#include "Kits/GIKit/GIKitUpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"

namespace
{
// Times a kit manager's repeated lighting updates against the same lights summed directly for each
// texel. Both benchmarks take their lights and point positions from the same helpers, so a change
// there moves both sides together. The kit side creates a manager, adds its systems, queues the
// lights and runs one update before timing. The plain side precomputes the cone cosines, then sums
// the lights per texel and packs the sum into four bytes. Both count the same number of texels as
// items.
constexpr int kSystemSide = 64;
constexpr int kSystemsAcross = 4;
constexpr int kTexels = kSystemSide * kSystemSide * kSystemsAcross * kSystemsAcross;

const float* LinearFalloff()
{
    // Static because the lights store only a pointer to the values, which must outlive the call.
    // The entries rise from 0 to 1 in steps of 1/15, so entry 3 is 0.2.
    static const struct Table
    {
        float values[16];
        Table()
        {
            for (int i = 0; i < 16; ++i)
                values[i] = i / 15.0f;
        }
    } s_Table;
    return s_Table.values;
}

std::vector<Enlighten::InputLight> Lights()
{
    std::vector<Enlighten::InputLight> lights(8);
    for (int i = 0; i < 8; ++i)
    {
        Enlighten::InputLight& light = lights[size_t(i)];
        light.type = i < 2 ? Enlighten::kDirectionalLight
                           : (i < 5 ? Enlighten::kPointLight : Enlighten::kSpotLight);
        light.position[0] = 20.0f + 50.0f * float(i % 4);
        light.position[1] = 6.0f + float(i);
        light.position[2] = 30.0f + 40.0f * float(i / 4);
        // The y part is fixed at -1, so the length is at least 1 and the division below is always
        // defined. Every light points down at the floor, tilted by its index.
        const float d[3] = {0.2f * float(i % 3) - 0.2f, -1.0f, 0.1f * float(i % 2)};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int a = 0; a < 3; ++a)
            light.direction[a] = d[a] / length;
        light.color[0] = 0.5f + 0.1f * float(i);
        light.color[1] = 0.8f;
        light.color[2] = 1.2f - 0.1f * float(i);
        light.range = 90.0f;
        light.coneAngle = 1.6f;
        light.derivedConeAngle = 1.0f;
        light.falloffTable = LinearFalloff();
    }
    return lights;
}

Enlighten::Guid SystemGuid(int index)
{
    // Lights use index + 1 as their first value too; the second value, 0x5e here and 1 there,
    // keeps system 0 and light 0 apart.
    return Enlighten::Guid(uint64_t(index) + 1, 0x5e);
}

// Point (x, y) of system s on the y = 0 floor facing up.
void PointOf(int system, int x, int y, float position[3])
{
    // Systems tile the floor in rows of four: system 5 starts at (64, 64), so its point (3, 2)
    // lies at x = 67, z = 66.
    position[0] = float((system % kSystemsAcross) * kSystemSide + x);
    position[1] = 0.0f;
    position[2] = float((system / kSystemsAcross) * kSystemSide + y);
}

void BM_GIKit_Update(benchmark::State& state)
{
    Enlighten::UpdateManagerProperties properties;
    properties.threadGroup = HLRTThreadGroup::Create(int32_t(state.range(0)));
    auto* manager = Enlighten::KitNew<Enlighten::MultithreadCpuUpdateManager>(properties);
    for (int s = 0; s < kSystemsAcross * kSystemsAcross; ++s)
    {
        Enlighten::SystemCore core{SystemGuid(s), 8,           kSystemSide,
                                   kSystemSide,   kSystemSide, kSystemSide};
        Enlighten::InputWorkspace workspace;
        workspace.guid = core.guid;
        // Rows outside, columns inside: the same point order as the plain loop's texels.
        for (int y = 0; y < kSystemSide; ++y)
            for (int x = 0; x < kSystemSide; ++x)
            {
                Enlighten::InputPoint point{{}, {0.0f, 1.0f, 0.0f}};
                PointOf(s, x, y, point.position);
                workspace.points.push_back(point);
            }
        manager->AddSystem(manager->AllocateSystem(&core, &workspace, nullptr, 1));
    }
    const std::vector<Enlighten::InputLight> lights = Lights();
    for (size_t i = 0; i < lights.size(); ++i)
        manager->EnqueueUpdateLight(Enlighten::Guid(i + 1, 1), lights[i], 1, 0, 0, 1);
    // The first update after the systems and lights are handed over stays outside the timing. The
    // loop then repeats updates with nothing new queued.
    manager->Update();
    for (auto _ : state)
        manager->Update();
    state.SetItemsProcessed(state.iterations() * kTexels);
    // The workers are stopped while the manager still exists; Release comes last.
    manager->ShutdownWorkers();
    manager->Release();
}
// Worker threads do the work, and the main thread's CPU time would not include it, so the wall
// clock is used. ArgName and UseRealTime also shape the reported name, such as
// workers:2/real_time.
BENCHMARK(BM_GIKit_Update)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GIKit_ClosedFormLoop(benchmark::State& state)
{
    const std::vector<Enlighten::InputLight> lights = Lights();
    // The cones' cosines, once per light.
    std::vector<float> outer, inner;
    for (const Enlighten::InputLight& light : lights)
    {
        // The angles are full cone angles in radians, hence the halves: 1.6 gives an outer cosine
        // near 0.697 and 1.0 an inner one near 0.878. One entry is pushed per light of any type,
        // so index i matches lights[i].
        outer.push_back(std::cos(light.coneAngle * 0.5f));
        inner.push_back(std::cos(light.derivedConeAngle * 0.5f));
    }
    std::vector<uint8_t> texels(size_t(kTexels) * 4);
    for (auto _ : state)
    {
        uint8_t* out = texels.data();
        for (int s = 0; s < kSystemsAcross * kSystemsAcross; ++s)
            for (int y = 0; y < kSystemSide; ++y)
                for (int x = 0; x < kSystemSide; ++x, out += 4)
                {
                    float p[3];
                    PointOf(s, x, y, p);
                    float rgb[3] = {};
                    for (size_t i = 0; i < lights.size(); ++i)
                    {
                        const Enlighten::InputLight& light = lights[i];
                        // The floor's normal is +Y: the cosine is l.y.
                        float l[3] = {-light.direction[0], -light.direction[1],
                                      -light.direction[2]};
                        float scale = 1.0f;
                        if (light.type != Enlighten::kDirectionalLight)
                        {
                            for (int a = 0; a < 3; ++a)
                                l[a] = light.position[a] - p[a];
                            const float d = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
                            // d cannot be zero here: the point and spot lights hang at height 8 or
                            // more above the floor.
                            for (int a = 0; a < 3; ++a)
                                l[a] /= d;
                            // Linear fade to zero at the range: with range 90, a distance of 45
                            // gives 0.5.
                            scale = d < light.range ? 1.0f - d / light.range : 0.0f;
                            if (light.type == Enlighten::kSpotLight)
                            {
                                const float c =
                                    -(l[0] * light.direction[0] + l[1] * light.direction[1] +
                                      l[2] * light.direction[2]);
                                // Full light inside the inner cone, none outside the outer one,
                                // linear in the cosine between: c = 0.787 gives about 0.5. The
                                // inner cosine is the larger, so the divisor is positive.
                                scale *=
                                    std::clamp((c - outer[i]) / (inner[i] - outer[i]), 0.0f, 1.0f);
                            }
                        }
                        const float k = std::max(l[1], 0.0f) * scale;
                        for (int c = 0; c < 3; ++c)
                            rgb[c] += light.color[c] * k;
                    }
                    const float largest = std::max({rgb[0], rgb[1], rgb[2], 0.0f});
                    // The shared multiplier is rounded up to a whole byte, so colours up to 5 stay
                    // within 1 after division. A largest channel of 1.1 gives 56.1, so 57; that
                    // channel is then stored as 251 and alpha as 57. The lower bound of 1 keeps
                    // black from dividing by zero.
                    const float m =
                        std::clamp(std::ceil(largest / 5.0f * 255.0f), 1.0f, 255.0f) / 255.0f;
                    for (int c = 0; c < 3; ++c)
                        out[c] =
                            uint8_t(std::clamp(rgb[c] / (m * 5.0f), 0.0f, 1.0f) * 255.0f + 0.5f);
                    out[3] = uint8_t(m * 255.0f + 0.5f);
                }
        benchmark::DoNotOptimize(texels.data());
    }
    state.SetItemsProcessed(state.iterations() * kTexels);
}
BENCHMARK(BM_GIKit_ClosedFormLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

// These strings must equal the registered names, including the argument and real_time parts.
TAVIX_BENCHMARK_COMPARE("BM_GIKit_Update/workers:1/real_time", "BM_GIKit_ClosedFormLoop/real_time");
TAVIX_BENCHMARK_COMPARE("BM_GIKit_Update/workers:2/real_time", "BM_GIKit_ClosedFormLoop/real_time");
TAVIX_BENCHMARK_COMPARE("BM_GIKit_Update/workers:4/real_time", "BM_GIKit_ClosedFormLoop/real_time");
