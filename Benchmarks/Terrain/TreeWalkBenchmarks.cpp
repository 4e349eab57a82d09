// The tree renderer's per-pass walk of its partition over 100,000 mesh trees
// on a 1000 × 1000 m terrain, beside a plain loop over an array of the trees'
// positions and boxes doing the same distance and frustum tests per tree.
// Two views: every tree within the fade end (each tree tested by both), and a
// fade end of 200 m, beyond which the walk takes whole leaves as billboards.
// Items are trees.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Plane.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
constexpr int kTrees = 100000;
const Vector3f kCamera(480.0f, 20.0f, 300.0f);
// Farther than any tree can be: the farthest corner is about 872 m from kCamera, so the distance
// cut rejects nothing in either view.
constexpr float kTreeDistance = 2000.0f;
// The fade end of each view (range argument 0 and 1).
constexpr float kFadeEnds[2] = {2000.0f, 200.0f};

// A looking along +z, 60 degrees high, from kCamera.
void CameraPlanes(Plane planes[6])
{
    Matrix4x4f projection, view, flip;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 3000.0f);
    // The projection looks along -z, so z is mirrored to make the camera look along +z.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    view.SetTranslate(-kCamera);
    // The products build projection * flip * view, so a point is first moved relative to the
    // camera, then mirrored, then projected. Swapping the two lines would leave the translation
    // out of the planes.
    flip *= view;
    projection *= flip;
    ExtractProjectionPlanes(projection, planes);
}

// Lets the registration run as a member's construction, ahead of the members declared after it.
struct ClassesReady
{
    ClassesReady() { EnsureClassesRegistered(); }
};

// Trees scattered by a fixed sequence, each 2 m wide and 2 m high.
struct Forest
{
    // The shaders go in before the bark material looks one up by name, and the trees are planted
    // before the renderer is built from their database.
    Forest()
    {
        for (const char* text : terraintest::kMeshTreeShaderTexts)
            shaders.Add(text);
        // A single flat patch of 16 cells, each 62.5 m wide, gives the 1000 m side.
        data = terraintest::ReadTerrainData(terraintest::TerrainBytes(terraintest::MakeHeightmap(
            0, [](int, int) { return 0; }, Vector3f(62.5f, 10.0f, 62.5f))));
        Material* bark =
            Material::CreateMaterial(shaders.GetMapper().FindShader("Test/Tree Bark"), 0);
        // First in the list, so the reverse order of destruction takes the bark last, after
        // whatever was listed behind it.
        objects.push_back(bark->GetInstanceID());
        std::vector<Vector3f> positions;
        uint32_t seed = 12345;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits over 2^24 fit a float exactly and give a value from 0 up to but
            // not including 1, so positions are fractions of the terrain's size.
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kTrees; ++i)
        {
            // Drawn in a statement of its own because the order in which arguments are evaluated
            // is not fixed; two calls inside one constructor call could swap x and z between
            // compilers.
            const float x = next();
            positions.push_back(Vector3f(x, 0.0f, next()));
        }
        terraintest::PlantMeshTrees(*data,
                                    terraintest::MakeMeshTreePrefab(
                                        bark, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), objects),
                                    positions);
        renderer = new TerrainTreeRenderer(data->GetTreeDatabase(), Vector3f(0, 0, 0));
        CameraPlanes(planes);
    }
    // The renderer was built on the data's tree database, so it goes before the data.
    ~Forest()
    {
        delete renderer;
        DestroyObjectImmediate(data);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectImmediate(Object::IDToPointer(*it));
    }
    // Must stay the first member, so the classes are registered before the device, the shaders and
    // the objects are made.
    ClassesReady ready;
    InstalledQuietDevice device;
    ShaderAssetScope shaders;
    TerrainData* data = nullptr;
    std::vector<int> objects;
    TerrainTreeRenderer* renderer = nullptr;
    Plane planes[6];
};

void BM_WalkTreeBsp(benchmark::State& state)
{
    Forest forest;
    const float fadeEnd = kFadeEnds[state.range(0)];
    dynamic_array<TreeListEntry> billboards(kMemTempAlloc);
    for (auto _ : state)
    {
        // Both lists are emptied each pass; otherwise the trees of earlier passes would add up and
        // the meshes counter, read after the loop, would be too large.
        forest.renderer->ResetPassLists();
        billboards.clear();
        // The two distances are passed squared, as the plain loop also compares them.
        TerrainTreeRenderer::WalkTreeBsp(*forest.renderer, forest.renderer->GetBspRoot(),
                                         forest.planes, billboards, kCamera, fadeEnd * fadeEnd,
                                         kTreeDistance * kTreeDistance);
        benchmark::DoNotOptimize(forest.renderer->GetMeshList().data());
        benchmark::DoNotOptimize(billboards.data());
    }
    state.counters["meshes"] = double(forest.renderer->GetMeshList().size());
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_WalkTreeBsp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The trees as plain arrays: positions, and boxes as centre and extent.
void BM_PlainTreeWalk(benchmark::State& state)
{
    Forest forest;
    const float fadeEnd = kFadeEnds[state.range(0)];
    const TreeDatabase& trees = forest.data->GetTreeDatabase();
    const Vector3f size = forest.data->GetHeightmap().GetSize();
    std::vector<Vector3f> positions;
    std::vector<AABB> boxes;
    for (const TreeInstance& instance : trees.m_Instances)
    {
        // Stored positions are fractions of the terrain, so 0.5 becomes 500 m.
        positions.push_back(Scale(instance.position, size));
        // Centre 1 m above the ground and extent 1 m, the same box the prefab was given.
        boxes.push_back(AABB(positions.back() + Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1, 1, 1)));
    }
    // Only the first view can be compared tree by tree; in the second the walk takes whole leaves
    // as billboards, so the lists may differ.
    if (state.range(0) == 0)
    {
        // With every tree within the fade end both choose the same meshes.
        dynamic_array<TreeListEntry> walked(kMemTempAlloc);
        forest.renderer->ResetPassLists();
        TerrainTreeRenderer::WalkTreeBsp(*forest.renderer, forest.renderer->GetBspRoot(),
                                         forest.planes, walked, kCamera, fadeEnd * fadeEnd,
                                         kTreeDistance * kTreeDistance);
        std::vector<size_t> chosen;
        for (const TreeListEntry& entry : forest.renderer->GetMeshList())
            chosen.push_back(entry.instance);
        // The walk lists trees in the order of its partition, so the indices are sorted before
        // they are compared with 0, 1, 2 and so on.
        std::sort(chosen.begin(), chosen.end());
        std::vector<size_t> all(positions.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        if (chosen != all || !walked.empty())
        {
            state.SkipWithError("the walk chose other trees");
            return;
        }
    }
    std::vector<float> distances(positions.size());
    std::vector<size_t> meshes, billboards;
    // Room for every tree in either list, so neither grows while the loop is timed.
    meshes.reserve(positions.size());
    billboards.reserve(positions.size());
    const float fadeEndSq = fadeEnd * fadeEnd, treeDistanceSq = kTreeDistance * kTreeDistance;
    for (auto _ : state)
    {
        meshes.clear();
        billboards.clear();
        for (size_t i = 0; i < positions.size(); ++i)
        {
            // Height is left out, so the distance is measured along the ground. A tree at x 480, z
            // 600 gives 300 * 300 = 90000, which is past the 200 m fade end (40000) but within the
            // 2000 m one.
            const float dx = positions[i].x - kCamera.x, dz = positions[i].z - kCamera.z;
            const float d = dx * dx + dz * dz;
            distances[i] = d;
            if (d >= treeDistanceSq)
                continue;
            // The distance is tested first, so a tree nearer than the fade end becomes a mesh
            // without the cost of a frustum test.
            if (d >= fadeEndSq && IntersectAABBFrustum(boxes[i], forest.planes))
                billboards.push_back(i);
            else
                meshes.push_back(i);
        }
        benchmark::DoNotOptimize(meshes.data());
        benchmark::DoNotOptimize(billboards.data());
        benchmark::DoNotOptimize(distances.data());
    }
    state.counters["meshes"] = double(meshes.size());
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_PlainTreeWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

// The number after the slash is the index into kFadeEnds, so each walk is set against the plain
// loop with the same fade end.
TAVIX_BENCHMARK_COMPARE("BM_WalkTreeBsp/0", "BM_PlainTreeWalk/0");
TAVIX_BENCHMARK_COMPARE("BM_WalkTreeBsp/1", "BM_PlainTreeWalk/1");
