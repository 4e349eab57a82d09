// The crowd's update for 50, 200 and 1000 agents crossing four tiles in two
// groups, with 1, 3 and 15 workers beside the same update without workers
// (serial, the baseline): each run makes its own crowd and job queue and does
// the same 200 updates from the same start. The benchmark main prints the
// ratios (below 1 the workers help); the "jobs" counter is the update's job count.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
const float kTileSize = 20.0f;
const int kUpdates = 200;

// 2 x 2 tiles of 20 x 20 unit squares.
struct CrowdMesh
{
    CrowdMesh()
    {
        NavMeshParams params;
        params.tileSize = kTileSize;
        params.walkableHeight = 2;
        params.walkableRadius = 0.4f;
        params.walkableClimb = 0.9f;
        params.cellSize = 0.3f;
        mesh.init(params);
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx)
            {
                std::vector<dtTileWriterPolygon> polys;
                for (int j = 0; j < 20; ++j)
                    for (int i = 0; i < 20; ++i)
                        polys.push_back(NavQuad(tx * kTileSize + i, ty * kTileSize + j,
                                                tx * kTileSize + i + 1, ty * kTileSize + j + 1));
                blocks.push_back(WriteNavTile(NavTileParams(tx, ty, kTileSize), polys));
            }
        for (std::vector<unsigned char>& block : blocks)
            mesh.addTile(block.data(), (int)block.size(), 0, 1, nullptr);
    }

    std::vector<std::vector<unsigned char>> blocks;
    dtNavMesh mesh;
};

CrowdMesh& Mesh()
{
    static CrowdMesh mesh;
    return mesh;
}

void RunCrowd(benchmark::State& state, int agents, int workers)
{
    if (workers > 0)
        CreateJobQueue(workers);
    {
        dtCrowd crowd;
        crowd.init(4);
        crowd.setNavMesh(&Mesh().mesh, nullptr, 4096, 1.0f);
        // Two groups on a grid of 1.2 apart, each agent heading for the mirrored place.
        const int perRow = 32;
        for (int i = 0; i < agents; ++i)
        {
            dtCrowdAgentParams params = {};
            params.radius = 0.4f;
            params.height = 2.0f;
            params.maxAcceleration = 8.0f;
            params.maxSpeed = 3.5f;
            params.walkableMask = 0xffffffff;
            params.priority = (unsigned char)(40 + i % 20);
            params.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_AUTO_BRAKING |
                                 DT_CROWD_AUTO_REPATH | DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK;
            params.obstacleAvoidanceType = 3;
            const int row = i / perRow;
            const float x = 1.0f + (i % perRow) * 1.2f;
            const float z =
                (row % 2 == 0 ? 1.0f : 39.0f) - (row % 2 == 0 ? -1 : 1) * (row / 2) * 1.2f;
            const float pos[3] = {x, 0, z};
            const int idx = crowd.addAgent(pos, params);
            const float goal[3] = {40 - x, 0, 40 - z};
            crowd.requestMoveTarget(idx, goal);
        }
        for (auto _ : state)
            crowd.update(1.0f / 60.0f);
        state.counters["jobs"] = crowd.getLastJobCount();
    }
    if (workers > 0)
        DestroyJobQueue();
}

void BM_CrowdUpdate(benchmark::State& state)
{
    RunCrowd(state, (int)state.range(0), (int)state.range(1));
}
BENCHMARK(BM_CrowdUpdate)
    ->ArgsProduct({{50, 200, 1000}, {1, 3, 15}})
    ->Iterations(kUpdates)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_CrowdUpdateSerial(benchmark::State& state)
{
    RunCrowd(state, (int)state.range(0), 0);
}
BENCHMARK(BM_CrowdUpdateSerial)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kUpdates)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

#define CROWD_COMPARE(agents, workers)                                                             \
    TAVIX_BENCHMARK_COMPARE("BM_CrowdUpdate/" #agents "/" #workers "/iterations:200/real_time",    \
                            "BM_CrowdUpdateSerial/" #agents "/iterations:200/real_time")
CROWD_COMPARE(50, 1);
CROWD_COMPARE(50, 3);
CROWD_COMPARE(50, 15);
CROWD_COMPARE(200, 1);
CROWD_COMPARE(200, 3);
CROWD_COMPARE(200, 15);
CROWD_COMPARE(1000, 1);
CROWD_COMPARE(1000, 3);
CROWD_COMPARE(1000, 15);
}  // namespace
