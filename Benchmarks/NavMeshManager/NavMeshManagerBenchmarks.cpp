// The navigation update of 1000 agent components (the crowd update, then the
// transform jobs writing every agent's position and heading and the
// notification pass), beside the crowd update alone on the same mesh with the
// same agents, both with 0 and 1 worker. Each run makes its own job queue,
// data, game objects and crowd from the same start and does the same 200
// updates; the benchmark main prints the ratios.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Builds the same floor and the same 1000 starting places for two benchmarks, one stepping the
// whole navigation manager and one stepping a bare crowd. Both take the worker count as their
// argument, load the floor into the shared manager and do their setup and teardown outside the
// timed loop. The ratio of the two is therefore the cost of what the manager does around the
// crowd. Data, manager contents and job queue are released at the end of a run, so the next run
// can start afresh.
constexpr float kTileSize = 20.0f;
// The compared names below spell this count out as "iterations:200", so they must change together
// with it.
constexpr int kUpdates = 200;
constexpr int kAgents = 1000;
constexpr float kDeltaTime = 1.0f / 60.0f;

// 2 x 2 tiles of 20 x 20 unit squares.
NavMeshData& NewFloorData()
{
    // The caller owns the returned object; both benchmarks destroy it before they clean up the
    // manager.
    NavMeshData& data = *static_cast<NavMeshData*>(
        CreateObjectFromClassID(ClassID(NavMeshData), 0, kMemBaseObject, kCreateObjectDefault));
    data.m_NavMeshParams = NavMeshParams{kTileSize, 2.0f, 0.4f, 0.9f, 0.3f};
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
        {
            // Tile (1, 0) covers x 20 to 40 and z 0 to 20 with 400 squares; the four tiles
            // together span 0 to 40 on both axes.
            std::vector<dtTileWriterPolygon> polys;
            for (int j = 0; j < 20; ++j)
                for (int i = 0; i < 20; ++i)
                    polys.push_back(NavQuad(tx * kTileSize + i, ty * kTileSize + j,
                                            tx * kTileSize + i + 1, ty * kTileSize + j + 1));
            const std::vector<unsigned char> block =
                WriteNavTile(NavTileParams(tx, ty, kTileSize), polys);
            data.m_NavMeshTiles.emplace_back();
            // The block is local to this pass, so its bytes are copied into the tile.
            data.m_NavMeshTiles.back().m_MeshData.assign(block.data(), block.data() + block.size());
        }
    return data;
}

// Two groups on a grid 1.2 apart, each agent heading for the mirrored place.
void Place(int i, float* pos, float* goal)
{
    const int perRow = 32;
    const int row = i / perRow;
    const float x = 1.0f + (i % perRow) * 1.2f;
    // Even rows grow up from z = 1 and odd rows down from z = 39: rows 0 to 3 give 1, 39, 2.2 and
    // 37.8. The last of 1000 agents is in row 31, so the groups end at z = 19 and z = 21 and do
    // not overlap.
    const float z = (row % 2 == 0 ? 1.0f : 39.0f) - (row % 2 == 0 ? -1 : 1) * (row / 2) * 1.2f;
    pos[0] = x;
    pos[1] = 0;
    pos[2] = z;
    // Mirrors the place through the floor's centre (20, 20): agent 0 at (1, 1) heads for (39, 39).
    goal[0] = 40 - x;
    goal[1] = 0;
    goal[2] = 40 - z;
}

void BM_NavMeshManagerUpdate(benchmark::State& state)
{
    // The navigation settings' class initialisation makes the manager.
    EnsureEngineStarted();
    const int workers = int(state.range(0));
    if (workers > 0)
        CreateJobQueue(workers);
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshData& data = NewFloorData();
    manager.LoadData(data);
    std::vector<GameObject*> objects;
    const char* const components[] = {"Transform", "NavMeshAgent"};
    for (int i = 0; i < kAgents; ++i)
    {
        float pos[3], goal[3];
        Place(i, pos, goal);
        GameObject& object = CreateGameObjectWithHideFlags("Agent", false, 0, components, 2);
        // The transform gets its place before the object is activated, and the crowd handle is
        // read only after that.
        object.GetTransform()->SetPosition(Vector3f(pos[0], pos[1], pos[2]));
        object.Activate();
        NavMeshAgent& agent =
            *static_cast<NavMeshAgent*>(object.QueryComponentExactClass(ClassID(NavMeshAgent)));
        manager.GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
        objects.push_back(&object);
    }
    for (auto _ : state)
        manager.Update(kDeltaTime);
    // Read after the loop, so it describes the last update, not a sum over the run.
    state.counters["jobs"] = manager.GetLastAgentJobCount();
    for (GameObject* object : objects)
        DestroyObjectImmediate(object);
    DestroySingleObject(&data);
    manager.Cleanup();
    if (workers > 0)
        DestroyJobQueue();
}

void BM_CrowdUpdateAlone(benchmark::State& state)
{
    EnsureEngineStarted();
    const int workers = int(state.range(0));
    if (workers > 0)
        CreateJobQueue(workers);
    NavMeshManager& manager = *GetNavMeshManager();
    NavMeshData& data = NewFloorData();
    manager.LoadData(data);
    {
        // The crowd the manager would set up, with the agents' parameters.
        dtCrowd crowd;
        crowd.init(4);
        // Copies this avoidance set from the manager's crowd, so that both benchmarks steer with
        // the same settings.
        crowd.setObstacleAvoidanceParams(4, *manager.GetCrowd()->getObstacleAvoidanceParams(4));
        // The mesh and the height query are borrowed from the manager. The last argument comes to
        // 10 * 0.4 = 4.
        crowd.setNavMesh(manager.GetNavMesh(), manager.GetHeightMeshQuery(), 4096,
                         10.0f * data.m_NavMeshParams.walkableRadius);
        // A default agent component exists just long enough to read its parameters, which all 1000
        // agents then share.
        NavMeshAgent& model = *static_cast<NavMeshAgent*>(CreateObjectFromClassID(
            ClassID(NavMeshAgent), 0, kMemBaseObject, kCreateObjectDefault));
        dtCrowdAgentParams params;
        model.GetAgentParameters(params);
        DestroySingleObject(&model);
        for (int i = 0; i < kAgents; ++i)
        {
            float pos[3], goal[3];
            Place(i, pos, goal);
            crowd.requestMoveTarget(crowd.addAgent(pos, params), goal);
        }
        for (auto _ : state)
            crowd.update(kDeltaTime);
        state.counters["jobs"] = crowd.getLastJobCount();
    }
    // The inner block has already destroyed the crowd, which was given pointers into the manager.
    DestroySingleObject(&data);
    manager.Cleanup();
    if (workers > 0)
        DestroyJobQueue();
}

// Real time is measured because work done on a worker does not appear in the calling thread's CPU
// time.
BENCHMARK(BM_NavMeshManagerUpdate)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kUpdates)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_CrowdUpdateAlone)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kUpdates)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
TAVIX_BENCHMARK_COMPARE("BM_NavMeshManagerUpdate/0/iterations:200/real_time",
                        "BM_CrowdUpdateAlone/0/iterations:200/real_time");
TAVIX_BENCHMARK_COMPARE("BM_NavMeshManagerUpdate/1/iterations:200/real_time",
                        "BM_CrowdUpdateAlone/1/iterations:200/real_time");
}  // namespace
