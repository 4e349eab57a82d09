// The patch renderer's level choice and neighbour fix-up on a 513 × 513
// terrain (six levels, 1365 patches) from a camera that moves between two
// places, beside the same quad-tree walks over hand-written plain arrays of
// errors and boxes. Items are patches of the tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
constexpr int kLevels = 5;
constexpr float kLODScale = 104.0f;  // 600 pixels high, 60 degrees, 5 pixels of error
const Vector3f kViews[2] = {Vector3f(100.0f, 30.0f, 100.0f), Vector3f(400.0f, 10.0f, 250.0f)};

terraintest::StoredHeightmap Hills()
{
    terraintest::StoredHeightmap stored = terraintest::MakeHeightmap(
        kLevels,
        [](int x, int y)
        { return int16_t(16000.0 + 8000.0 * std::sin(x * 0.02) * std::cos(y * 0.03)); },
        Vector3f(1.0f, 60.0f, 1.0f));
    size_t index = 0;
    for (int level = 0; level <= kLevels; ++level)
        for (int i = 0; i < (1 << (2 * (kLevels - level))); ++i)
            stored.errors[index++] = 0.4f * float(1 << level) * (1.0f + 0.1f * float(i % 7));
    return stored;
}

struct PatchScene
{
    PatchScene()
    {
        EnsureClassesRegistered();
        data = terraintest::ReadTerrainData(terraintest::TerrainBytes(Hills()));
    }
    ~PatchScene() { DestroyObjectImmediate(data); }
    TerrainData* data;
};

void BM_TerrainPatchLODAndNeighbors(benchmark::State& state)
{
    PatchScene scene;
    TerrainRenderer renderer(scene.data);
    int frame = 0;
    for (auto _ : state)
    {
        renderer.ComputeLODFromView(kViews[frame++ & 1], kLODScale, -1, 0.0f);
        renderer.EnforceNeighborLevels();
        benchmark::DoNotOptimize(renderer.GetPatches().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(renderer.GetPatches().size()));
}
BENCHMARK(BM_TerrainPatchLODAndNeighbors)->Unit(benchmark::kMicrosecond);

// The same walks: modes in one array per level, boxes as min/max floats.
class PlainQuadTree
{
public:
    explicit PlainQuadTree(const Heightmap& heightmap)
    {
        size_t offset = 0;
        for (int level = 0; level <= kLevels; ++level)
        {
            m_Offsets[level] = offset;
            const int n = 1 << (kLevels - level);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const AABB box = heightmap.GetBounds(x, y, level);
                    m_Error.push_back(heightmap.GetMaximumHeightError(x, y, level));
                    const Vector3f low = box.GetMin(), high = box.GetMax();
                    m_Boxes.insert(m_Boxes.end(), {low.x, low.y, low.z, high.x, high.y, high.z});
                }
            offset += size_t(n) * size_t(n);
        }
        m_Mode.assign(offset, 0);
    }

    void Choose(const Vector3f& view)
    {
        m_View = view;
        Lod(0, 0, kLevels);
    }
    void Fix() { Walk(0, 0, kLevels); }
    const unsigned char* Modes() const { return m_Mode.data(); }
    size_t Size() const { return m_Mode.size(); }

private:
    size_t Index(int x, int y, int level) const
    {
        return m_Offsets[level] + size_t(x) + (size_t(y) << (kLevels - level));
    }
    bool Inside(int x, int y, int level) const
    {
        const int n = 1 << (kLevels - level);
        return level >= 0 && level <= kLevels && x >= 0 && y >= 0 && x < n && y < n;
    }
    float DistanceSq(size_t i) const
    {
        const float* b = &m_Boxes[i * 6];
        float d = 0.0f;
        const float p[3] = {m_View.x, m_View.y, m_View.z};
        for (int a = 0; a < 3; ++a)
        {
            const float below = b[a] - p[a], above = p[a] - b[a + 3];
            const float out = std::max(std::max(below, above), 0.0f);
            d += out * out;
        }
        return d;
    }
    void Draw(int x, int y, int level)
    {
        m_Mode[Index(x, y, level)] = 2;
        Clear(x, y, level);
    }
    void Clear(int x, int y, int level)
    {
        if (level == 0)
            return;
        for (int c = 0; c < 4; ++c)
        {
            const int cx = 2 * x + (c & 1), cy = 2 * y + (c >> 1);
            unsigned char& mode = m_Mode[Index(cx, cy, level - 1)];
            if (mode != 0)
            {
                mode = 0;
                Clear(cx, cy, level - 1);
            }
        }
    }
    void Lod(int x, int y, int level)
    {
        const size_t i = Index(x, y, level);
        const float allowed = kLODScale * m_Error[i];
        if (level == 0 || DistanceSq(i) > allowed * allowed)
        {
            Draw(x, y, level);
            return;
        }
        m_Mode[i] = 1;
        for (int c = 0; c < 4; ++c)
            Lod(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
    }
    void Walk(int x, int y, int level)
    {
        const unsigned char mode = m_Mode[Index(x, y, level)];
        if (mode == 1)
            for (int c = 0; c < 4; ++c)
                Walk(2 * x + (c & 1), 2 * y + (c >> 1), level - 1);
        else if (mode == 2)
            Around(x, y, level);
    }
    void Around(int x, int y, int level)
    {
        static const int kDX[4] = {-1, 1, 0, 0}, kDY[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d)
        {
            const int nx = x + kDX[d], ny = y + kDY[d];
            if (!Inside(nx, ny, level) || level == kLevels || m_Mode[Index(nx, ny, level)] != 0)
                continue;
            if (m_Mode[Index(nx / 2, ny / 2, level + 1)] == 0)
                Split(nx / 2, ny / 2, level + 1);
        }
    }
    void Split(int x, int y, int level)
    {
        if (level >= kLevels)
            return;
        const int px = x / 2, py = y / 2;
        const size_t parent = Index(px, py, level + 1);
        if (m_Mode[parent] == 0)
            Split(px, py, level + 1);
        if (m_Mode[parent] != 2)
            return;
        for (int c = 0; c < 4; ++c)
            Draw(2 * px + (c & 1), 2 * py + (c >> 1), level);
        for (int c = 0; c < 4; ++c)
            Around(2 * px + (c & 1), 2 * py + (c >> 1), level);
        m_Mode[parent] = 1;
    }

    size_t m_Offsets[kLevels + 1] = {};
    std::vector<float> m_Error;
    std::vector<float> m_Boxes;
    std::vector<unsigned char> m_Mode;
    Vector3f m_View{0.0f, 0.0f, 0.0f};
};

void BM_PlainPatchLODAndNeighbors(benchmark::State& state)
{
    PatchScene scene;
    PlainQuadTree tree(scene.data->GetHeightmap());
    // Both walks must choose the same patches.
    TerrainRenderer renderer(scene.data);
    for (const Vector3f& view : kViews)
    {
        renderer.ComputeLODFromView(view, kLODScale, -1, 0.0f);
        renderer.EnforceNeighborLevels();
        tree.Choose(view);
        tree.Fix();
        for (size_t i = 0; i < tree.Size(); ++i)
            if (int(tree.Modes()[i]) != renderer.GetPatches()[i].mode)
            {
                state.SkipWithError("the plain walk chose other patches");
                return;
            }
    }
    int frame = 0;
    for (auto _ : state)
    {
        tree.Choose(kViews[frame++ & 1]);
        tree.Fix();
        benchmark::DoNotOptimize(tree.Modes());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.Size()));
}
BENCHMARK(BM_PlainPatchLODAndNeighbors)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_TerrainPatchLODAndNeighbors", "BM_PlainPatchLODAndNeighbors");
}  // namespace
