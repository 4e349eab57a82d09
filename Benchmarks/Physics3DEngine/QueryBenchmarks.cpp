// The physics manager's ray casts beside the kit's bare ray cast of the same
// scene (no filter, no conversion), at 1,000 and 10,000 box colliders in a
// grid, each ray along a row; and the raycast service's batch of 1,000
// particle segments among 256 shapes beside a loop of single closest ray
// casts of the same segments. Heap allocations per query after warm-up are
// counted and printed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/HeapAllocationCounter.h"
#include "Benchmarks/Physics3DEngine/BenchmarkPhysicsScene.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Builds a Grid of box colliders, hands a query as a callable to Measure, and reports time and
// heap allocations per call. The ray benchmarks derive their rays from the running number Measure
// passes in, so the manager's and the kit's versions cast the same sequence. The particle
// benchmarks ignore that number and cast one fixed set of segments in each call. The kit versions
// fetch the kit scene only after the Grid stands, because setting up the physics manager replaces
// that scene.
constexpr int kRays = 64;

// A physics manager and a grid of box colliders, columns along x and rows
// along z, gone with the scope.
class Grid
{
public:
    Grid(int columns, int rows)
    {
        const char* names[] = {"Transform", "BoxCollider"};
        // Box centres are 2 apart, from 0 to 2 * (columns - 1) along x and likewise along z.
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x)
                m_Scene.Make("Box", names, 2, Vector3f(float(2 * x), 0, float(2 * z)));
    }
    PhysicsManager& Manager() const { return m_Scene.Manager(); }

private:
    BenchmarkPhysicsScene m_Scene;
};

int ColumnsOf(int colliders)
{
    // 1000 colliders make 40 columns and 25 rows; any other count gets 100 columns, so 10000 makes
    // 100 x 100. A ray along a row thus has 40 or 100 boxes in its path.
    return colliders == 1000 ? 40 : 100;
}

// Rays along +x through a row, from before its first box, slightly off its
// centre line.
Vector3f RayOrigin(int ray, int rows)
{
    // The ray number wraps over the rows, so it may grow without limit. With 25 rows, ray 28
    // starts at height 0.1 and z = 2 * 3 + 0.05 = 6.05.
    return Vector3f(-3.0f, 0.1f * float(ray % 3), float(2 * (ray % rows)) + 0.05f);
}

// The kit's bare answers: a block (closest), or every shape a touch.
struct TouchEverything final : physics3d::QueryFilterCallback
{
    int preFilter(const physics3d::FilterData&, const physics3d::Shape&,
                  const physics3d::RigidActor&) override
    {
        return physics3d::kQueryTouch;
    }
    int postFilter(const physics3d::FilterData&, const physics3d::QueryHit&) override
    {
        return physics3d::kQueryTouch;
    }
};

struct CountTouches final : physics3d::HitCallback
{
    CountTouches(physics3d::QueryHit* buffer, uint32_t size) : HitCallback(buffer, size) {}
    bool processTouches(const physics3d::QueryHit*, uint32_t count) override
    {
        // Added up rather than assigned, so the total holds if the touches arrive in several
        // batches; returning true asks for the query to go on.
        touches += count;
        return true;
    }
    uint32_t touches = 0;
};

// Runs the query a few times, then measures it, counting heap allocations.
template <class Query>
void Measure(benchmark::State& state, Query query)
{
    // 128 calls reach every row of either grid (25 or 100), so buffers that grow on first use have
    // done so before counting starts.
    for (int i = 0; i < 2 * kRays; ++i)
        query(i);
    int ray = 0;
    // Counting is on only around the timed loop, which keeps the grid's construction and the
    // warm-up out of the figure.
    CountedHeapAllocations() = 0;
    SetCountingHeapAllocations(true);
    for (auto _ : state)
        query(ray++);
    SetCountingHeapAllocations(false);
    // One call is one query here. For the particle benchmarks a call covers all 1,000 segments, so
    // their figure is per batch and not per ray.
    state.counters["allocations per query"] =
        double(CountedHeapAllocations()) / double(state.iterations());
}

void BM_RaycastClosest(benchmark::State& state)
{
    const int columns = ColumnsOf(int(state.range(0)));
    const int rows = int(state.range(0)) / columns;
    Grid grid(columns, rows);
    RaycastHitRecord hit;
    Measure(state,
            [&](int ray)
            {
                benchmark::DoNotOptimize(grid.Manager().RaycastClosest(
                    RayOrigin(ray, rows), Vector3f(1, 0, 0), 1000.0f, -1, hit));
            });
}

void BM_KitRaycastClosest(benchmark::State& state)
{
    const int columns = ColumnsOf(int(state.range(0)));
    const int rows = int(state.range(0)) / columns;
    Grid grid(columns, rows);
    // Taken after the Grid is built: its constructor recreates the kit scene, and a reference
    // fetched earlier would be to the old one.
    physics3d::Scene& scene = *GetPhysicsScene();
    Measure(state,
            [&](int ray)
            {
                const Vector3f o = RayOrigin(ray, rows);
                // A fresh buffer for each ray, so no hit is carried over from the last one.
                physics3d::HitBuffer buffer;
                benchmark::DoNotOptimize(scene.raycast(physics3d::Vec3{o.x, o.y, o.z},
                                                       physics3d::Vec3{1, 0, 0}, 1000.0f, buffer));
            });
}

void BM_RaycastAll(benchmark::State& state)
{
    const int columns = ColumnsOf(int(state.range(0)));
    const int rows = int(state.range(0)) / columns;
    Grid grid(columns, rows);
    Measure(state,
            [&](int ray)
            {
                benchmark::DoNotOptimize(
                    grid.Manager()
                        .RaycastAll(RayOrigin(ray, rows), Vector3f(1, 0, 0), 1000.0f, -1)
                        .size());
            });
}

void BM_KitRaycastAll(benchmark::State& state)
{
    const int columns = ColumnsOf(int(state.range(0)));
    const int rows = int(state.range(0)) / columns;
    Grid grid(columns, rows);
    physics3d::Scene& scene = *GetPhysicsScene();
    // Room for more than the 100 boxes of the longest row. It is allocated once, outside the
    // measured call, so it does not show in the allocation count.
    std::vector<physics3d::QueryHit> buffer(128);
    TouchEverything filter;
    physics3d::QueryFilterData data;
    // Only the prefilter is requested, which is enough to turn each shape into a touch.
    data.flags = physics3d::kQueryStatic | physics3d::kQueryDynamic | physics3d::kQueryPrefilter;
    Measure(state,
            [&](int ray)
            {
                const Vector3f o = RayOrigin(ray, rows);
                // Made anew for each ray so that the count starts at zero, while the storage
                // behind it is reused.
                CountTouches touches(buffer.data(), uint32_t(buffer.size()));
                scene.raycast(physics3d::Vec3{o.x, o.y, o.z}, physics3d::Vec3{1, 0, 0}, 1000.0f,
                              touches, physics3d::kHitDefault, data, &filter);
                benchmark::DoNotOptimize(touches.touches);
            });
}

// 1,000 short segments (a particle's step) scattered over a 16 x 16 grid.
std::vector<RaycastParticleRay> ParticleSegments()
{
    std::vector<RaycastParticleRay> rays;
    // The fixed seed gives both particle benchmarks the same segments. The arithmetic wraps at 32
    // bits by design, and the upper 24 bits fit a float exactly, so next() lies in [0, 1) and
    // never reaches 1.
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 1000; ++i)
    {
        // Starts lie between -1 and 31 in x and z, around box centres from 0 to 30, and 0.6 to 1.6
        // high. Each step goes down by 0.6 to 1.6, so no segment has zero length.
        const Vector3f start(next() * 32.0f - 1.0f, 0.6f + next(), next() * 32.0f - 1.0f);
        const Vector3f step(next() - 0.5f, -0.6f - next(), next() - 0.5f);
        rays.push_back({i, start, start + step});
    }
    return rays;
}

void BM_BatchRaycastParticles(benchmark::State& state)
{
    Grid grid(16, 16);
    const std::vector<RaycastParticleRay> rays = ParticleSegments();
    // One slot for each ray, so the service has room even if every segment hits.
    std::vector<RaycastParticleHit> hits(rays.size());
    IRaycast& service = *GetIRaycast();
    int found = 0;
    Measure(state,
            [&](int)
            {
                found = service.BatchRaycastParticles(rays.data(), int(rays.size()), hits.data(),
                                                      ~0u, false);
                benchmark::DoNotOptimize(found);
            });
    // The count of the last call. The single-cast benchmark reports the same counter, so a
    // difference between the two shows that they did not do the same work.
    state.counters["hits"] = found;
}

void BM_SingleRaycastsOfParticles(benchmark::State& state)
{
    Grid grid(16, 16);
    const std::vector<RaycastParticleRay> rays = ParticleSegments();
    int found = 0;
    Measure(state,
            [&](int)
            {
                // Reset in each call; otherwise the hits would add up over the iterations.
                found = 0;
                for (const RaycastParticleRay& ray : rays)
                {
                    const Vector3f d = ray.end - ray.start;
                    const float length = Magnitude(d);
                    RaycastHitRecord hit;
                    // The cast takes a unit direction and a distance, so the segment is split into
                    // both and ends at its own end point. The division relies on the segments
                    // never being of zero length.
                    found += grid.Manager().RaycastClosest(ray.start, d / length, length, -1, hit);
                }
                benchmark::DoNotOptimize(found);
            });
    state.counters["hits"] = found;
}
}  // namespace

BENCHMARK(BM_RaycastClosest)->Arg(1000)->Arg(10000);
BENCHMARK(BM_KitRaycastClosest)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RaycastAll)->Arg(1000)->Arg(10000);
BENCHMARK(BM_KitRaycastAll)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BatchRaycastParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingleRaycastsOfParticles)->Unit(benchmark::kMicrosecond);
// Pairs are matched by registered name and argument, so renaming a benchmark or changing its sizes
// has to be repeated here.
TAVIX_BENCHMARK_COMPARE("BM_RaycastClosest/1000", "BM_KitRaycastClosest/1000");
TAVIX_BENCHMARK_COMPARE("BM_RaycastClosest/10000", "BM_KitRaycastClosest/10000");
TAVIX_BENCHMARK_COMPARE("BM_RaycastAll/1000", "BM_KitRaycastAll/1000");
TAVIX_BENCHMARK_COMPARE("BM_RaycastAll/10000", "BM_KitRaycastAll/10000");
TAVIX_BENCHMARK_COMPARE("BM_BatchRaycastParticles", "BM_SingleRaycastsOfParticles");
