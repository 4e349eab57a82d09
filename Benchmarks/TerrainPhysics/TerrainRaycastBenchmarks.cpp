// Downward ray casts onto a 513 × 513 terrain collider through the physics
// manager, beside the same rays on a Bullet height field of the same samples
// made directly in a Bullet collision world.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Physics3DEngine/BenchmarkPhysicsScene.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"

namespace
{
// Times 4,096 vertical rays per pass against the same generated heights in two forms, so the two
// results can be set side by side. Rolling supplies each height sample and RayOrigins each start
// point, and both benchmarks call the two functions, which keeps field and rays alike. Each
// benchmark builds its scene before the timed loop, counts hits inside it and reports the hits per
// pass; close counts show that both sides did comparable work. The engine side also swaps the
// global physics interface for its own and puts the former one back at the end.
constexpr int kLevels = 5;  // 513 samples a side
constexpr int kSamples = (16 << kLevels) + 1;
constexpr int kRaysPerSide = 64;
const Vector3f kScale(2.0f, 60.0f, 2.0f);

// The remainder keeps each height within 0 to 19999, which fits int16_t. Sample (3, 4) gives 291 +
// 244 + 12 = 547. The product term makes the slope vary between neighbouring cells.
int16_t Rolling(int x, int y)
{
    return int16_t((x * 97 + y * 61 + (x * y) % 389) % 20000);
}

// Ray start points spread over the terrain, off the sample grid.
std::vector<Vector3f> RayOrigins()
{
    std::vector<Vector3f> origins;
    const float extent = float(kSamples - 1);
    // Rays stand 16 units, or 8 samples, apart. The first is at x = 0.37 / 64 * 512 * 2 = 5.92 and
    // z = 9.76, and the last x is 1013.92, inside the field's 1024.
    for (int i = 0; i < kRaysPerSide; ++i)
        for (int j = 0; j < kRaysPerSide; ++j)
            origins.emplace_back((float(i) + 0.37f) / kRaysPerSide * extent * kScale.x, 100.0f,
                                 (float(j) + 0.61f) / kRaysPerSide * extent * kScale.z);
    return origins;
}

void BM_TerrainColliderDownwardRays(benchmark::State& state)
{
    BenchmarkPhysicsScene scene;
    PhysicsModule physics;
    IPhysics* previous = GetIPhysics();
    // The module is installed before any terrain object is made, and the previous pointer is kept
    // because physics lives only as long as this function.
    SetIPhysics(&physics);
    TerrainData* data = terraintest::ReadTerrainData(
        terraintest::TerrainBytes(terraintest::MakeHeightmap(kLevels, &Rolling, kScale)));
    {
        const char* names[] = {"Transform"};
        GameObject& terrain = scene.Make("Terrain", names, 1, Vector3f(0, 0, 0));
        TerrainPhysicsModule module;
        module.CreateTerrainCollider(terrain, data);
        const std::vector<Vector3f> origins = RayOrigins();
        int hits = 0;
        for (auto _ : state)
            for (const Vector3f& origin : origins)
            {
                RaycastHitRecord hit;
                hits += scene.Manager().RaycastClosest(origin, Vector3f(0, -1, 0), 200.0f, -1, hit);
                benchmark::DoNotOptimize(hit.point);
            }
        state.counters["hits per pass"] = double(hits) / double(state.iterations());
        // The terrain goes while the collider module is still in scope, and the height data it was
        // built from is destroyed only after this block.
        DestroyObjectImmediate(&terrain);
    }
    DestroySingleObject(data);
    SetIPhysics(previous);
}

void BM_BulletHeightFieldDownwardRays(benchmark::State& state)
{
    // Bullet reads x fastest.
    std::vector<int16_t> heights(size_t(kSamples) * kSamples);
    // Reversed extremes, so the first sample replaces both.
    int lowest = 32767, highest = -32768;
    for (int z = 0; z < kSamples; ++z)
        for (int x = 0; x < kSamples; ++x)
        {
            const int16_t h = Rolling(x, z);
            heights[size_t(z) * kSamples + size_t(x)] = h;
            lowest = std::min<int>(lowest, h);
            highest = std::max<int>(highest, h);
        }
    // Turns a stored sample into a height: 19999 * 60 / 32766 is about 36.6, well below the ray
    // start at 100.
    const float heightScale = kScale.y / 32766.0f;
    // Bullet keeps the pointer to the samples and does not copy them, so heights must outlive the
    // shape.
    btHeightfieldTerrainShape shape(kSamples, kSamples, heights.data(), heightScale,
                                    float(lowest) * heightScale, float(highest) * heightScale, 1,
                                    true);
    // The y scale stays 1 because heightScale has already been applied to the samples.
    shape.setLocalScaling(btVector3(kScale.x, 1, kScale.z));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    // Bullet centres the field on its bounds: its first sample goes to the origin.
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(0.5f * float(kSamples - 1) * kScale.x,
                                                   0.5f * float(lowest + highest) * heightScale,
                                                   0.5f * float(kSamples - 1) * kScale.z)));
    world.addCollisionObject(&object);
    world.updateAabbs();
    const std::vector<Vector3f> origins = RayOrigins();
    int hits = 0;
    for (auto _ : state)
        for (const Vector3f& origin : origins)
        {
            // Bullet takes two end points where the engine takes a direction and a length: from y
            // = 100 down to y = -100 is the same 200 unit segment.
            const btVector3 from(origin.x, origin.y, origin.z);
            const btVector3 to(origin.x, origin.y - 200.0f, origin.z);
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            world.rayTest(from, to, closest);
            hits += closest.hasHit();
            benchmark::DoNotOptimize(closest.m_hitPointWorld);
        }
    state.counters["hits per pass"] = double(hits) / double(state.iterations());
    // object is declared after world and so is destroyed first; it has to leave the world before
    // that, as the world's destructor still visits the objects it holds.
    world.removeCollisionObject(&object);
}

BENCHMARK(BM_TerrainColliderDownwardRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletHeightFieldDownwardRays)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_TerrainColliderDownwardRays", "BM_BulletHeightFieldDownwardRays");
}  // namespace
