// The vertices of every patch of a 513 × 513 heightmap (5 levels, 1,365
// patches of 17 × 17 vertices) filled into one 32-byte vertex layout, beside a
// hand-written loop that makes the same reads (sample × scale.y / 32766),
// clamped Sobel normals and strided writes from a plain array of the samples.
// Items are vertices.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// Two timed functions do the same vertex work on the same surface, so their times can be compared.
// Both take their samples from Hill, one through a TerrainData read from bytes, the other through
// a plain array filled before timing. Each iteration goes from the finest level to the coarsest
// and overwrites one patch-sized buffer, with a memory barrier after each patch so that the writes
// of earlier patches count as used.
constexpr int kLevels = 5;
constexpr int kSide = (16 << kLevels) + 1;
// The patches of a level form a square whose side halves from level to level: 32² + 16² + 8² + 4²
// + 2² + 1² = 1365. The value only feeds the item counts, so it has to follow kLevels by hand.
constexpr int kPatches = 1365;
constexpr int kVertices = 289;
const Vector3f kScale(2.0f, 600.0f, 2.0f);

struct Vertex
{
    Vector3f position;
    Vector3f normal;
    Vector2f uv;
};
// The plain loop writes at byte offsets 0, 12 and 24 and advances by sizeof(Vertex), so padding
// would misplace its fields.
static_assert(sizeof(Vertex) == 32);

int16_t Hill(int x, int y)
{
    // Stays between 1000 and 31000, so the cast to int16_t cannot overflow.
    return int16_t(16000 + 15000 * std::sin(float(x) * 0.02f) * std::cos(float(y) * 0.03f));
}

void BM_HeightmapFillPatchVertices(benchmark::State& state)
{
    EnsureClassesRegistered();
    TerrainData* data = terraintest::ReadTerrainData(
        terraintest::TerrainBytes(terraintest::MakeHeightmap(kLevels, &Hill, kScale)));
    const Heightmap& heightmap = data->GetHeightmap();
    std::vector<Vertex> vertices(kVertices);
    for (auto _ : state)
    {
        for (int level = 0; level <= kLevels; ++level)
            for (int y = 0; y < (1 << (kLevels - level)); ++y)
                for (int x = 0; x < (1 << (kLevels - level)); ++x)
                {
                    heightmap.FillPatchVertices(
                        &vertices[0].position, sizeof(Vertex), &vertices[0].normal, sizeof(Vertex),
                        &vertices[0].uv, sizeof(Vertex), x, y, level, nullptr);
                    benchmark::ClobberMemory();
                }
    }
    state.SetItemsProcessed(state.iterations() * kPatches * kVertices);
    DestroyObjectImmediate(data);
}
BENCHMARK(BM_HeightmapFillPatchVertices)->Unit(benchmark::kMillisecond);

void BM_PlainPatchVertices(benchmark::State& state)
{
    std::vector<int16_t> samples(size_t(kSide) * kSide);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            samples[size_t(x) * kSide + size_t(y)] = Hill(x, y);
    auto height = [&](int x, int y)
    {
        // The normals read one sample beyond the edge; clamping repeats the border sample there
        // and keeps the index inside the array.
        x = std::clamp(x, 0, kSide - 1);
        y = std::clamp(y, 0, kSide - 1);
        return float(samples[size_t(x) * kSide + size_t(y)]) * kScale.y / 32766.0f;
    };
    std::vector<Vertex> vertices(kVertices);
    const float span = float(kSide - 1);
    for (auto _ : state)
    {
        for (int level = 0; level <= kLevels; ++level)
            for (int py = 0; py < (1 << (kLevels - level)); ++py)
                for (int px = 0; px < (1 << (kLevels - level)); ++px)
                {
                    const int step = 1 << level;
                    uint8_t* out = reinterpret_cast<uint8_t*>(vertices.data());
                    for (int i = 0; i < 17; ++i)
                        for (int j = 0; j < 17; ++j)
                        {
                            // Neighbouring patches share their border: i = 16 of one is i = 0 of
                            // the next. At level 5 the step is 32, so the only patch ends at
                            // sample 16 * 32 = 512, the last one.
                            const int sx = (px * 16 + i) * step, sy = (py * 16 + j) * step;
                            Vertex v;
                            v.position = Vector3f(float(sx) * kScale.x, height(sx, sy),
                                                  float(sy) * kScale.z);
                            v.uv = Vector2f(float(sx) / span, float(sy) / span);
                            // The neighbours are one sample away at every level, not one step, so
                            // coarse patches keep full-resolution normals.
                            float gx = height(sx + 1, sy - 1) + 2 * height(sx + 1, sy) +
                                       height(sx + 1, sy + 1) - height(sx - 1, sy - 1) -
                                       2 * height(sx - 1, sy) - height(sx - 1, sy + 1);
                            float gz = height(sx - 1, sy + 1) + 2 * height(sx, sy + 1) +
                                       height(sx + 1, sy + 1) - height(sx - 1, sy - 1) -
                                       2 * height(sx, sy - 1) - height(sx + 1, sy - 1);
                            gx /= kScale.x;
                            gz /= kScale.z;
                            // The Sobel weights add up to 8 times the slope per sample, hence 8 as
                            // the upward part and 64 as its square. A rise of 1 per sample in x
                            // gives gx = 8 / 2 = 4 and the normal (-0.447, 0.894, 0).
                            const float length = std::sqrt(gx * gx + 64 + gz * gz);
                            v.normal = Vector3f(-gx / length, 8 / length, -gz / length);
                            std::memcpy(out, &v.position, sizeof(Vector3f));
                            std::memcpy(out + 12, &v.normal, sizeof(Vector3f));
                            std::memcpy(out + 24, &v.uv, sizeof(Vector2f));
                            out += sizeof(Vertex);
                        }
                    benchmark::ClobberMemory();
                }
    }
    state.SetItemsProcessed(state.iterations() * kPatches * kVertices);
}
BENCHMARK(BM_PlainPatchVertices)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_HeightmapFillPatchVertices", "BM_PlainPatchVertices");
}  // namespace
