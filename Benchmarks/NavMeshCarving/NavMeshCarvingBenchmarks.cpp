// Carving: CarveTile of a tile of 64 squares with 1, 4 and 16 boxes beside the
// tile writer's plain rewrite of the same 64 squares without obstacles; and a
// batch of 16 such tiles carved on 4 workers, its time also given as a share
// of a 16.7 ms frame ("frame_share"). The benchmark main prints the ratios.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMeshCarving/CarveTile.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
constexpr float kCarveTileSize = 16.0f;
constexpr float kFrameSeconds = 0.0167f;

std::vector<dtTileWriterPolygon> Squares()
{
    std::vector<dtTileWriterPolygon> polys;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            polys.push_back(NavQuad(i * 2.0f, j * 2.0f, i * 2.0f + 2.0f, j * 2.0f + 2.0f));
    return polys;
}

dtTileWriterParams SquareParams()
{
    dtTileWriterParams params = NavTileParams(0, 0, kCarveTileSize, false);
    return params;
}

const std::vector<unsigned char>& SquareTile()
{
    static const std::vector<unsigned char> tile = WriteNavTile(SquareParams(), Squares());
    return tile;
}

// n boxes of half size 0.4 on a regular grid over the tile.
std::vector<CarveShape> Boxes(int n)
{
    std::vector<CarveShape> shapes;
    int side = 1;
    while (side * side < n)
        ++side;
    for (int k = 0; k < n; ++k)
    {
        CarveShape shape;
        shape.shape = 1;
        shape.center = Vector3f((k % side + 0.5f) * kCarveTileSize / side, 0.5f,
                                (k / side + 0.5f) * kCarveTileSize / side);
        shape.extents = Vector3f(0.4f, 1.0f, 0.4f);
        shape.xAxis = Vector3f(1, 0, 0);
        shape.yAxis = Vector3f(0, 1, 0);
        shape.zAxis = Vector3f(0, 0, 1);
        shape.bounds = MinMaxAABB(shape.center - shape.extents, shape.center + shape.extents);
        shapes.push_back(shape);
    }
    return shapes;
}

void CarveOnce(const std::vector<CarveShape>& shapes)
{
    const std::vector<unsigned char>& tile = SquareTile();
    unsigned char* data = nullptr;
    int size = 0;
    CarveTile(data, size, tile.data(), int(tile.size()), int(shapes.size()), shapes.data(), 2.0f,
              0.5f, kCarveTileSize);
    benchmark::DoNotOptimize(data);
    dtFree(data);
}

void BM_CarveTile(benchmark::State& state)
{
    const std::vector<CarveShape> shapes = Boxes(int(state.range(0)));
    for (auto _ : state)
        CarveOnce(shapes);
}
BENCHMARK(BM_CarveTile)->Arg(1)->Arg(4)->Arg(16);

void BM_TileWriterRewrite(benchmark::State& state)
{
    const std::vector<dtTileWriterPolygon> polys = Squares();
    const dtTileWriterParams params = SquareParams();
    for (auto _ : state)
    {
        unsigned char* data = nullptr;
        int size = 0;
        dtWriteTile(params, polys.data(), int(polys.size()), &data, &size);
        benchmark::DoNotOptimize(data);
        dtFree(data);
    }
}
BENCHMARK(BM_TileWriterRewrite);

TAVIX_BENCHMARK_COMPARE("BM_CarveTile/1", "BM_TileWriterRewrite");
TAVIX_BENCHMARK_COMPARE("BM_CarveTile/4", "BM_TileWriterRewrite");
TAVIX_BENCHMARK_COMPARE("BM_CarveTile/16", "BM_TileWriterRewrite");

struct CarveBatch
{
    const std::vector<CarveShape>* shapes;
};

void CarveBatchJob(void* userData, unsigned)
{
    CarveOnce(*static_cast<CarveBatch*>(userData)->shapes);
}

// 16 tiles of 4 boxes each, one job per tile, as carving schedules them.
void BM_CarveBatch16On4Workers(benchmark::State& state)
{
    CreateJobQueue(4);
    const std::vector<CarveShape> shapes = Boxes(4);
    CarveBatch batch{&shapes};
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &CarveBatchJob, &batch, 16, nullptr, kJobReleaseImmediately);
        SyncJobFence(fence);
    }
    DestroyJobQueue();
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarveBatch16On4Workers)->UseRealTime();

// The same 16 tiles one after the other on the calling thread.
void BM_CarveBatch16Serial(benchmark::State& state)
{
    const std::vector<CarveShape> shapes = Boxes(4);
    for (auto _ : state)
        for (int i = 0; i < 16; ++i)
            CarveOnce(shapes);
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarveBatch16Serial)->UseRealTime();

TAVIX_BENCHMARK_COMPARE("BM_CarveBatch16On4Workers/real_time", "BM_CarveBatch16Serial/real_time");
}  // namespace
