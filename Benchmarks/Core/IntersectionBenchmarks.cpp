// Testing 100,000 boxes against the six planes of a perspective frustum, four
// planes per step over the transposed planes, beside a plain loop of the same
// test one plane at a time. About a third of the boxes are inside. Items are
// boxes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"

namespace
{
constexpr int kBoxes = 100000;

struct Scene
{
    std::vector<AABB> boxes;
    Plane planes[6];
};

const Scene& GetScene()
{
    static const Scene scene = []
    {
        Scene s;
        std::mt19937 random(80);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
        std::uniform_real_distribution<float> depth(-10.0f, 110.0f);
        std::uniform_real_distribution<float> size(0.1f, 2.0f);
        for (int i = 0; i < kBoxes; ++i)
            s.boxes.push_back(AABB(Vector3f(spread(random), spread(random), depth(random)),
                                   Vector3f(size(random), size(random), size(random))));
        // Looking down +z from the origin.
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
        Matrix4x4f view;
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        projection *= view;
        ExtractProjectionPlanes(projection, s.planes);
        return s;
    }();
    return scene;
}

// The test as one would write it without the transposed planes.
bool PlainIntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].normal;
        const float d = planes[i].distance + n.x * box.m_Center.x + n.y * box.m_Center.y +
                        n.z * box.m_Center.z + std::fabs(n.x) * box.m_Extent.x +
                        std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (d < 0.0f)
            return false;
    }
    return true;
}

void BM_Intersection_AABBPlanesSIMD(benchmark::State& state)
{
    const Scene& scene = GetScene();
    SimdPlanes blocks[2];
    const int lanes = TransposePlanesForSIMD(scene.planes, 6, blocks);
    int inside = 0;
    for (auto _ : state)
    {
        inside = 0;
        for (const AABB& box : scene.boxes)
            inside += IntersectAABBPlanesSIMD(box, blocks, lanes) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_Intersection_AABBPlanesSIMD);

void BM_Intersection_AABBPlanesPlainLoop(benchmark::State& state)
{
    const Scene& scene = GetScene();
    int inside = 0;
    for (auto _ : state)
    {
        inside = 0;
        for (const AABB& box : scene.boxes)
            inside += PlainIntersectAABBPlanes(box, scene.planes, 6) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_Intersection_AABBPlanesPlainLoop);

TAVIX_BENCHMARK_COMPARE("BM_Intersection_AABBPlanesSIMD", "BM_Intersection_AABBPlanesPlainLoop");
}  // namespace
