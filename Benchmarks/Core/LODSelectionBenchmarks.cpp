// Selecting the level of 10,000 LOD groups of three levels for one perspective
// camera (LODGroupManager::UpdateForCamera, recomputed every iteration) beside
// a plain loop over the same points computing the same squared distances and
// searching the first level. The groups spread from level 0 to beyond the
// last. Items are groups.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace
{
constexpr int kGroups = 10000;
// Must descend, because the plain loop takes the first level whose distance limit is not yet
// reached.
constexpr float kHeights[] = {0.6f, 0.3f, 0.1f};

class Levels : public LODGroupRecordOwner
{
public:
    void GetLODLevels(LODGroupLevels& levels) const override
    {
        levels = LODGroupLevels{};
        levels.levelCount = 3;
        for (int i = 0; i < 3; ++i)
            levels.screenRelativeHeights[i] = kHeights[i];
    }
    // The index is dropped because one Levels object owns all the groups, and each new index would
    // overwrite the last.
    void SetLODGroupIndex(int) override {}
};

std::vector<Vector3f> Points()
{
    // The fixed seed makes every call return the same points, so both benchmarks select levels for
    // identical groups.
    std::mt19937 random(192);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
    std::vector<Vector3f> points;
    for (int i = 0; i < kGroups; ++i)
        points.emplace_back(spread(random), spread(random), spread(random));
    return points;
}

CameraCullingParameters Parameters()
{
    CameraCullingParameters p{};
    p.fieldOfView = 60.0f;
    p.lodPosition = Vector3f(0.0f, 0.0f, 0.0f);
    return p;
}

void BM_LOD_UpdateForCamera(benchmark::State& state)
{
    EnsureClassesRegistered();
    const char* components[] = {"Transform", "Camera"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", false, 0, components, 2);
    const Camera& camera =
        *static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    Levels levels;
    {
        // The inner block destroys the manager while the levels and the camera it worked with
        // still exist.
        LODGroupManager manager;
        for (const Vector3f& point : Points())
            manager.AddLODGroup(levels, point, 1.0f);
        const CameraCullingParameters parameters = Parameters();
        double now = 1.0;
        int drawn = 0;
        for (auto _ : state)
        {
            now += 1.0;  // past the 1 ms refresh interval every time
            const LODSelection selection = manager.UpdateForCamera(parameters, camera, 0.0f, now);
            drawn = 0;
            // Entry 0 is left out of the count. The bits of 0x7 stand for the three levels, so a
            // group with none of them set is not drawn.
            for (int g = 1; g < selection.count; ++g)
                drawn += (selection.masks[g] & 0x7) != 0 ? 1 : 0;
            benchmark::DoNotOptimize(drawn);
        }
        state.counters["drawn"] = double(drawn);
        state.SetItemsProcessed(state.iterations() * kGroups);
    }
    DestroyObjectImmediate(&gameObject);
}
BENCHMARK(BM_LOD_UpdateForCamera);

void BM_LOD_PlainLoop(benchmark::State& state)
{
    const std::vector<Vector3f> points = Points();
    std::vector<float> sqrDistances[3];
    // The limits are 1 / height squared, about 2.78, 11.1 and 100. They are stored per group
    // although equal, so the loop reads them from memory for each group.
    for (int i = 0; i < 3; ++i)
        sqrDistances[i].assign(points.size(), (1.0f / kHeights[i]) * (1.0f / kHeights[i]));
    std::vector<uint8_t> masks(points.size());
    const CameraCullingParameters parameters = Parameters();
    // The 30 is half the 60 degree field of view set in Parameters(), so the two have to change
    // together. The square of the scale is about 1.333.
    const float scale = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const float sqrScale = scale * scale;
    int drawn = 0;
    for (auto _ : state)
    {
        drawn = 0;
        for (size_t g = 0; g < points.size(); ++g)
        {
            // Squared values are compared, which avoids a square root. A point 5 units away gives
            // 25 * 1.333 = 33.3, past the first two limits but below 100, so it gets level 2 and
            // mask 4.
            const float s = SqrMagnitude(parameters.lodPosition - points[g]) * sqrScale;
            int level = 0;
            // A value equal to a limit moves on to the next level. Beyond the last limit the level
            // is 3, whose mask 8 lies outside the three drawn bits.
            while (level < 3 && !(s < sqrDistances[size_t(level)][g]))
                ++level;
            masks[g] = uint8_t(1u << level);
            drawn += level < 3 ? 1 : 0;
        }
        benchmark::DoNotOptimize(masks.data());
        benchmark::DoNotOptimize(drawn);
    }
    // Reported by both benchmarks, so a difference in their selections shows up beside the times.
    state.counters["drawn"] = double(drawn);
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_LOD_PlainLoop);

TAVIX_BENCHMARK_COMPARE("BM_LOD_UpdateForCamera", "BM_LOD_PlainLoop");
}  // namespace
