// The per-object light lists of 10,000 visible nodes and 8 lights (two
// directional, two spots and two points on screen, one of each off screen),
// on a job queue of 7 workers beside the same work on none. Items are nodes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ObjectLightLists.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
// Both benchmarks run the same function on an identical scene and differ only in the number of
// workers. The scene supplies visible nodes and prepared light records, so no culling is timed.
// Each pass starts the list building, waits on its fence and then reads the pairs.
constexpr int kNodes = 10000;

struct Scene
{
    // All nodes point at this one renderer inside the scene, so the scene must stay in place and
    // outlive the passes.
    StubRenderer renderer;
    dynamic_array<VisibleNode> nodes{kMemCulling};
    TestLights lightObjects;
    ActiveLights lights;

    Scene()
    {
        EnsureClassesRegistered();
        // A 100 x 100 grid of unit boxes in the plane z = 10.
        for (int i = 0; i < kNodes; ++i)
        {
            VisibleNode node{};
            node.renderer = &renderer;
            // The remainder gives the column and the quotient the row. Node 250 is column 50 of
            // row 2 and lands at (0, -48, 10).
            const Vector3f position(float(i % 100) - 50.0f, float(i / 100) - 50.0f, 10.0f);
            node.transformInfo.worldMatrix.SetTranslate(position);
            node.transformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
            node.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            nodes.push_back(node);
        }
        // Entries of one group stand together, and the records are added in this order, so each
        // group forms one unbroken run whose length is in groupCounts. Keep new entries next to
        // their own group.
        const struct
        {
            int group, type;
            Vector3f position;
        } lights[] = {
            {kDirectionalLights, kLightDirectional, Vector3f(0, 0, 0)},
            {kDirectionalLights, kLightDirectional, Vector3f(0, 0, 0)},
            {kOnScreenSpotLights, kLightSpot, Vector3f(-20, 0, 0)},
            {kOnScreenSpotLights, kLightSpot, Vector3f(20, 10, 0)},
            {kOnScreenPointLights, kLightPoint, Vector3f(0, 0, 10)},
            {kOnScreenPointLights, kLightPoint, Vector3f(-30, -30, 8)},
            {kOffScreenSpotLights, kLightSpot, Vector3f(40, -40, 0)},
            {kOffScreenPointLights, kLightPoint, Vector3f(45, 45, 10)},
        };
        for (const auto& l : lights)
        {
            Light& light = lightObjects.New(l.type);
            light.SetRange(25.0f);
            light.SetSpotAngle(60.0f);
            Matrix4x4f toLocal;
            toLocal.SetTranslate(-l.position);
            light.SetPlacement(l.position, toLocal);
            ActiveLight record{};
            record.light = &light;
            record.cullingMask = ~0u;
            record.importanceBase = 1.0f;
            record.boundingSphere = Sphere{l.position, 25.0f};
            // The box starts at the light and reaches 25 along +z, the full range. For the spot at
            // (-20, 0, 0) it spans x from -35 to -5, y from -15 to 15 and z from 0 to 25, so it
            // meets the nodes at z = 10. The half width of 15 covers a 60 degree cone, which is
            // about 14.4 wide at that distance.
            record.boundingBox = AABB(l.position + Vector3f(0, 0, 12.5f), Vector3f(15, 15, 12.5f));
            this->lights.lights.push_back(record);
            // The count must rise with each record added, or the groups' runs no longer line up
            // with the list.
            this->lights.groupCounts[l.group]++;
        }
    }
};

void RunLightLists(benchmark::State& state, int workers)
{
    Scene scene;
    CreateJobQueue(workers);
    dynamic_array<LightPair> pairs(kMemCulling);
    dynamic_array<int> offsets(kMemCulling);
    for (auto _ : state)
    {
        // The pairs are emptied for each pass, while both arrays live outside the loop and can
        // keep their storage.
        pairs.clear();
        JobFence fence;
        PrepareObjectLightLists(fence, 1, scene.nodes, scene.lights, pairs, offsets);
        // The jobs may still be writing until the fence is synced, so the pairs are read only
        // after this. The wait also puts the whole of the work inside the measured time.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(pairs.data());
    }
    // Taken from the last pass. The scene doesn't change, so the figure can be compared between
    // the two worker counts.
    state.counters["pairs"] = double(pairs.size());
    state.SetItemsProcessed(state.iterations() * kNodes);
    DestroyJobQueue();
}

void BM_LightLists_SevenWorkers(benchmark::State& state)
{
    RunLightLists(state, 7);
}
// Real time is measured because the work is spread over other threads, whose effort the calling
// thread's CPU time would not show.
BENCHMARK(BM_LightLists_SevenWorkers)->UseRealTime();

void BM_LightLists_NoWorkers(benchmark::State& state)
{
    RunLightLists(state, 0);
}
BENCHMARK(BM_LightLists_NoWorkers)->UseRealTime();

TAVIX_BENCHMARK_COMPARE("BM_LightLists_SevenWorkers/real_time",
                        "BM_LightLists_NoWorkers/real_time");
}  // namespace
