// The navigation mesh manager: loads and unloads under surface IDs, the bake
// settings check, tile failures with what they leave, the per-frame crowd and
// transform jobs, the registries, off-mesh connection services and the tile
// services of carving.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Block = std::vector<unsigned char>;

// Navigation allocations as the manager makes them (the engine's allocator
// under the AI label), counted, the one numbered s_FailAt refused.
int s_Allocations = 0;
// Numbers start at 1 because the hooks count before they compare, so 0 refuses nothing.
int s_FailAt = 0;

void* CountedAlloc(size_t size)
{
    // The test is for equality, so a single request is refused and later ones succeed again; a
    // stage that went on after the failure would get its memory.
    if (++s_Allocations == s_FailAt)
        return nullptr;
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void* CountedRealloc(void* ptr, size_t size)
{
    // Shares the counter with CountedAlloc, so growing an array takes a number of its own. On
    // refusal ptr is neither freed nor moved and still belongs to the caller, as with the standard
    // realloc.
    if (++s_Allocations == s_FailAt)
        return nullptr;
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void CountedFree(void* ptr)
{
    // The label has to be the one that CountedAlloc and CountedRealloc allocate under.
    FreeWithLabel(ptr, kMemAI);
}

void* CountedAllocTemp(size_t size)
{
    // Temporary memory is neither counted nor refused, so the numbers cover the lasting
    // allocations alone.
    return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

void CountedFreeTemp(void* ptr)
{
    FreeWithLabel(ptr, kMemTempAlloc);
}

// The counting hooks while it lives; afterwards they stay in place refusing
// nothing, which is the manager's own allocator.
struct CountedAllocations
{
    CountedAllocations()
    {
        // Both are static and keep their values from one test to the next, so they are reset
        // before the hooks go in.
        s_Allocations = 0;
        s_FailAt = 0;
        dtSetAllocator(CountedAlloc, CountedFree, CountedAllocTemp, CountedFreeTemp,
                       CountedRealloc);
    }
    // The hooks outlive this object, so a number left in s_FailAt could refuse an allocation in a
    // later test.
    ~CountedAllocations() { s_FailAt = 0; }

    // The allocations that f makes.
    template <class F>
    static int Of(F f)
    {
        // Takes a difference instead of resetting the counter, so several measurements can follow
        // one another under the same hooks.
        const int before = s_Allocations;
        f();
        return s_Allocations - before;
    }
};

class NavMeshManagerTest : public NavMeshSceneTest
{
};

TEST_F(NavMeshManagerTest, DataWithoutTilesLoadsNothingWhileEmpty)
{
    NavMeshData& empty = NewData({});
    // 0 is the result for "nothing loaded"; surface IDs start at 1. Here it comes without any
    // report, unlike a load that fails.
    EXPECT_EQ(Manager().LoadData(empty), 0);
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
    EXPECT_EQ(Manager().GetNavMeshQuery(), nullptr);
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(NavMeshManagerTest, SurfaceIDsCountFromOneAndStartAgainAfterEmpty)
{
    NavMeshData& a = NewFloor();
    NavMeshData& b = NewData({FloorTile(2)});
    EXPECT_EQ(Manager().LoadData(a), 1);
    EXPECT_EQ(Manager().LoadData(b), 2);
    // Two tiles of a and one of b, all in one mesh shared by the surfaces.
    EXPECT_EQ(Manager().GetNavMesh()->getTileCount(), 3);
    std::set<int> loaded;
    Manager().CollectLoadedData(loaded);
    EXPECT_EQ(loaded, (std::set<int>{a.GetInstanceID(), b.GetInstanceID()}));

    Manager().UnloadData(1);
    EXPECT_EQ(Manager().GetNavMesh()->getTileCount(), 1);
    Manager().UnloadData(2);
    // The mesh goes with its last surface, which is also what restarts the numbering: b had ID 2
    // above and gets 1 below.
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
    EXPECT_EQ(Manager().LoadData(b), 1);
}

TEST_F(NavMeshManagerTest, AdditionalDataMustShareTheBakeSettingsButNotTheCellSize)
{
    NavMeshData& first = NewFloor();
    ASSERT_EQ(Manager().LoadData(first), 1);
    // Each row changes one setting by a small amount. The two rows for walkableClimb enclose the
    // tolerance: a difference of 0.000005 passes and one of 0.00002 does not.
    const struct
    {
        const char* field;
        float NavMeshParams::*member;
        float change;
        bool accepted;
    } cases[] = {
        {"walkableClimb", &NavMeshParams::walkableClimb, 2e-5f, false},
        {"walkableClimb", &NavMeshParams::walkableClimb, 5e-6f, true},
        {"tileSize", &NavMeshParams::tileSize, -2e-5f, false},
        {"walkableHeight", &NavMeshParams::walkableHeight, 0.5f, false},
        {"walkableRadius", &NavMeshParams::walkableRadius, 2e-5f, false},
        {"cellSize", &NavMeshParams::cellSize, 0.2f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        // Starts from the floor's own settings in each round, so the field under test is the one
        // difference.
        NavMeshParams params = FloorParams();
        params.*c.member += c.change;
        NavMeshData& other = NewData({FloorTile(3)}, params);
        if (!c.accepted)
            TestLog::ExpectError("Loading additional NavMesh failed. NavMeshes must be baked "
                                 "using identical bake settings.");
        const int id = Manager().LoadData(other);
        EXPECT_EQ(id != 0, c.accepted);
        // Accepted data is unloaded again, so each case is compared with the first surface alone
        // and the count after the loop is 1.
        if (id != 0)
            Manager().UnloadData(id);
    }
    EXPECT_EQ(Manager().GetSurfaceCount(), 1);
}

TEST_F(NavMeshManagerTest, OneAssetLoadedTwiceIsTwoUnlinkedSurfacesThatItsDestructionUnloads)
{
    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);
    ASSERT_EQ(Manager().LoadData(data), 2);
    const dtNavMesh& mesh = *Manager().GetNavMesh();
    // Both surfaces have tiles at the same x and y. They can coexist because the surface ID is
    // part of a tile's position, giving 2 + 2 tiles.
    EXPECT_EQ(mesh.getTileCount(), 4);
    // Tile 0 of surface 1 links only to tile 1 of its own surface.
    const dtMeshTile* tile = mesh.getTileAt(1, 0, 0);
    ASSERT_NE(tile, nullptr);
    // A polygon reference is the tile's base reference with the polygon's index in the low bits. A
    // link across to surface 2 would be just as close in space, so each target's surface is
    // checked.
    for (int p = 0; p < tile->header->polyCount; ++p)
        for (const dtLink* link = mesh.getFirstLink(mesh.getPolyRefBase(tile) | dtPolyRef(p));
             link != nullptr; link = mesh.getNextLink(link))
        {
            const dtMeshTile* target = nullptr;
            const dtPoly* poly = nullptr;
            ASSERT_TRUE(dtStatusSucceed(mesh.getTileAndPolyByRef(link->ref, &target, &poly)));
            EXPECT_EQ(target->surfaceId, 1u);
        }

    // No UnloadData call is made: destroying the asset takes both surfaces away, and the mesh with
    // them. The references mesh and tile dangle from here on.
    DestroySingleObject(&data);
    EXPECT_EQ(Manager().GetSurfaceCount(), 0);
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
}

// A failing entry is counted over all entries, empty ones included; the tiles
// of that data added before it are gone again.
TEST_F(NavMeshManagerTest, AFailingTileIsReportedByItsIndexAndLeavesNoTileBehind)
{
    Block wrongMagic = FloorTile(1);
    // The magic is the first four bytes of the header; the rest of the block stays valid.
    std::memset(wrongMagic.data(), 0, 4);
    Block wrongSize = FloorTile(1);
    // One byte more than the sizes in the header add up to.
    wrongSize.push_back(0);
    Block ownNeighbour = FloorTile(1);
    dtTileLayout layout;
    // The offset of the polygon array depends on the counts in the header, so it is computed from
    // them.
    ASSERT_TRUE(dtCalcTileLayout(*reinterpret_cast<dtMeshHeader*>(ownNeighbour.data()), layout));
    dtPoly* polys = reinterpret_cast<dtPoly*>(ownNeighbour.data() + layout.polys);
    // Neighbours are stored as index + 1, with 0 for none, so the value 3 on an edge of polygon 2
    // names polygon 2 itself.
    polys[2].neis[1] = 3;
    // The bad block is entry 3 of the data built below, whose entry 1 is empty. If just the blocks
    // with content were counted, the messages would say #2.
    const struct
    {
        const char* name;
        Block block;
        std::string message;
    } cases[] = {
        {"short block", Block(40, 1),
         "Loading NavMesh tile #3 failed. Error code: 80000008 (tile #3 of NavMeshData 'Floor' "
         "is damaged)"},
        {"a polygon its own neighbour", ownNeighbour,
         "Loading NavMesh tile #3 failed. Error code: 80000008 (tile #3 of NavMeshData 'Floor' "
         "is damaged)"},
        {"size differs from its header", wrongSize,
         "Loading NavMesh tile #3 failed. Error code: 80000000"},
        {"wrong magic", wrongMagic,
         "Loading NavMesh failed - wrong format. Please rebake the NavMesh."},
    };
    // A surface that stays loaded throughout, so the checks can tell removing the failed data's
    // tiles from dropping the whole mesh.
    NavMeshData& other = NewData({FloorTile(5)});
    ASSERT_EQ(Manager().LoadData(other), 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavMeshData& data = NewData({FloorTile(0), Block(), FloorTile(2), c.block});
        data.SetName("Floor");
        TestLog::ExpectError(c.message);
        EXPECT_EQ(Manager().LoadData(data), 0);
        // Tiles 0 and 2 went in before entry 3 failed; the one tile left is that of the other
        // surface.
        EXPECT_EQ(Manager().GetNavMesh()->getTileCount(), 1);
        EXPECT_EQ(Manager().GetSurfaceCount(), 1);
    }
    // Alone, a failing data leaves the manager empty.
    Manager().Cleanup();
    // Three bytes cannot hold even the four-byte magic, yet the report is a damaged tile and not a
    // wrong format: being too short is noticed first.
    NavMeshData& alone = NewData({FloorTile(0), Block(3, 0)});
    alone.SetName("Alone");
    TestLog::ExpectError("Loading NavMesh tile #1 failed. Error code: 80000008 (tile #1 of "
                         "NavMeshData 'Alone' is damaged)");
    EXPECT_EQ(Manager().LoadData(alone), 0);
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
}

// A creation stage that runs out of memory is reported by its word and leaves
// the manager empty with its crowd; the next load succeeds.
TEST_F(NavMeshManagerTest, ACreationStageThatFailsIsReportedAndLeavesTheManagerEmpty)
{
    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);  // the crowd exists from here on
    // Drops the mesh but keeps the crowd, so creating the crowd object adds no allocation to the
    // numbers worked out below.
    Manager().Cleanup();
    const dtCrowd* crowd = Manager().GetCrowd();

    CountedAllocations counted;
    dtNavMesh* mesh = nullptr;
    // A trial run of the stages in the order in which the manager makes them. The failure numbers
    // hold as long as mesh, settings and query size here cause as many allocations as the
    // manager's own.
    const int meshAllocations = CountedAllocations::Of([&] { mesh = dtCreateNavMesh(); });
    const int initAllocations = CountedAllocations::Of([&] { mesh->init(FloorParams()); });
    dtNavMeshQuery* query = nullptr;
    const int queryAllocations =
        CountedAllocations::Of([&] { query = dtCreateNavMeshQuery(mesh, 4096); });
    // The query was created on the mesh, so it goes first.
    dtDestroyNavMeshQuery(query);
    dtDestroyNavMesh(mesh);
    // Each number picks the first allocation of a stage, and one row picks the last of the query.
    // If mesh, init and query took 1, 3 and 4 allocations, the rows would fail at 1, 2, 5, 8 and
    // 9, the ninth being the first one after the query.
    const struct
    {
        int failAt;
        const char* stage;
    } cases[] = {
        {1, "Out of memory"},
        {meshAllocations + 1, "Initialization"},
        {meshAllocations + initAllocations + 1, "Query allocation"},
        {meshAllocations + initAllocations + queryAllocations, "Query allocation"},
        {meshAllocations + initAllocations + queryAllocations + 1, "Crowd initialization"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.failAt);
        // Restarted for each case, so that failAt counts from the start of this load and not from
        // the trial run or the case before.
        s_Allocations = 0;
        s_FailAt = c.failAt;
        TestLog::ExpectError(std::string("Creating NavMesh failed: '") + c.stage + "'");
        EXPECT_EQ(Manager().LoadData(data), 0);
        EXPECT_EQ(Manager().GetNavMesh(), nullptr);
        EXPECT_EQ(Manager().GetNavMeshQuery(), nullptr);
        EXPECT_EQ(Manager().GetHeightMeshQuery(), nullptr);
        EXPECT_EQ(Manager().GetSurfaceCount(), 0);
        // The same crowd object remains even when its own initialization was the stage that
        // failed.
        EXPECT_EQ(Manager().GetCrowd(), crowd);
    }
    s_FailAt = 0;
    EXPECT_EQ(Manager().LoadData(data), 1);
}

TEST_F(NavMeshManagerTest, UnloadingAnUnknownSurfaceChangesNothing)
{
    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);
    const dtNavMesh* mesh = Manager().GetNavMesh();
    // 7 was not handed out, and 0 is what a failed load returns, so a caller may pass on such a
    // result without checking it.
    Manager().UnloadData(7);
    Manager().UnloadData(0);
    EXPECT_EQ(Manager().GetNavMesh(), mesh);
    EXPECT_EQ(mesh->getTileCount(), 2);
    EXPECT_EQ(Manager().GetSurfaceCount(), 1);
}

TEST_F(NavMeshManagerTest, TheCrowdGetsTheFiveAvoidanceSetsAndTheExtentsOfTheRadius)
{
    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);
    const dtCrowd& crowd = *Manager().GetCrowd();
    // Sets 1 to 4 have fixed numbers here. Row 0 is read from the crowd itself, and set 0 also
    // supplies the velocity bias that the other sets must share.
    const unsigned char expected[5][3] = {{crowd.getObstacleAvoidanceParams(0)->adaptiveDivs,
                                           crowd.getObstacleAvoidanceParams(0)->adaptiveRings,
                                           crowd.getObstacleAvoidanceParams(0)->adaptiveDepth},
                                          {5, 2, 1},
                                          {5, 2, 2},
                                          {7, 2, 3},
                                          {7, 3, 3}};
    for (int set = 0; set < 5; ++set)
    {
        const dtObstacleAvoidanceParams& params = *crowd.getObstacleAvoidanceParams(set);
        EXPECT_EQ(params.adaptiveDivs, expected[set][0]) << set;
        EXPECT_EQ(params.adaptiveRings, expected[set][1]) << set;
        EXPECT_EQ(params.adaptiveDepth, expected[set][2]) << set;
        EXPECT_EQ(params.velBias, crowd.getObstacleAvoidanceParams(0)->velBias);
    }
    // Extent scale 10 x the walkable radius.
    EXPECT_FLOAT_EQ(crowd.getQueryExtents()[0], 10.0f);
    // The vertical extent is three quarters of the horizontal one: 0.75 x 10 = 7.5.
    EXPECT_FLOAT_EQ(crowd.getQueryExtents()[1], 7.5f);
    // The crowd outlives the mesh.
    Manager().Cleanup();
    EXPECT_EQ(Manager().GetCrowd(), &crowd);
}

TEST_F(NavMeshManagerTest, AgentsAreCutIntoAtMostSixteenBatchesTheLastTakingTheRest)
{
    // The batch counts fit one more than the whole tens, up to 16: 9 agents give 1, 10 give 2, 149
    // give 15 and 150 give 16. The sizes fit dividing the agents left by the batches left, rounded
    // down: for 25 in 3 that is 25 / 3 = 8, 17 / 2 = 8, then the remaining 9.
    const struct
    {
        int agents;
        std::vector<int> batches;
    } cases[] = {
        {1, {1}},
        {9, {9}},
        {10, {5, 5}},
        {25, {8, 8, 9}},
        {149, {9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        {150, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10}},
        {1000, {62, 62, 62, 62, 62, 62, 62, 62, 63, 63, 63, 63, 63, 63, 63, 63}},
    };
    for (const auto& c : cases)
    {
        // Sized for the largest number of batches; the entries from jobs onwards are not read.
        int sizes[NavMeshManager::kMaxAgentJobs];
        const int jobs = NavMeshManager::CutAgentBatches(c.agents, sizes);
        EXPECT_EQ(std::vector<int>(sizes, sizes + jobs), c.batches) << c.agents;
    }
}

TEST_F(NavMeshManagerTest, NoAgentOrNoTimeRunsNoCrowdUpdateAndNoJob)
{
    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);
    // Time passes but there is no agent yet. The update with a time of 0 further down covers the
    // opposite case.
    Manager().Update(0.02f);
    EXPECT_EQ(Manager().GetLastAgentJobCount(), 0);

    GameObject& object = NewObject(Vector3f(1, 0, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    // -1 means the agent is not in the crowd, and the handle is used as a crowd index just below.
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    const float goal[3] = {7, 0, 3};
    // The target is set before the update without time, so the agent has somewhere to go and stays
    // put for lack of time alone.
    Manager().GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
    Manager().Update(0.0f);
    EXPECT_EQ(Manager().GetLastAgentJobCount(), 0);
    EXPECT_EQ(object.GetTransform()->GetPosition(), Vector3f(1, 0, 1));

    // Five updates give the agent half a second to get going; the check asks for movement along x,
    // not for arrival.
    for (int frame = 0; frame < 5; ++frame)
        Manager().Update(0.1f);
    EXPECT_EQ(Manager().GetLastAgentJobCount(), 1);
    EXPECT_GT(object.GetTransform()->GetPosition().x, 1.0f);
}

// 25 agents crossing a floor of 4 x 2 tiles for 40 updates, with the transform
// jobs run inline (no job queue) and on 0, 1 and 3 workers.
std::vector<float> AgentTransformsAfterCrossing(NavMeshSceneTest& test, NavMeshManager& manager,
                                                int workers)
{
    // -1 stands for no job queue at all, which differs from 0, a queue without workers.
    if (workers >= 0)
        CreateJobQueue(workers);
    std::vector<std::vector<unsigned char>> tiles;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            tiles.push_back(FloorTile(tx, ty));
    NavMeshData& data = test.NewData(tiles);
    EXPECT_EQ(manager.LoadData(data), 1);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 25; ++i)
    {
        // A 5 x 5 grid from 1 to 5.8 on both axes. Each goal is the start mirrored through the
        // floor's centre (8, 4), so the first agent goes from (1, 1) to (15, 7) and the paths meet
        // in the middle, where the agents have to avoid each other.
        const float x = 1.0f + (i % 5) * 1.2f, z = 1.0f + (i / 5) * 1.2f;
        GameObject& object = test.NewObject(Vector3f(x, 0, z));
        NavMeshAgent& agent = test.Add<NavMeshAgent>(object);
        const float goal[3] = {16 - x, 0, 8 - z};
        manager.GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
        objects.push_back(&object);
    }
    for (int update = 0; update < 40; ++update)
        manager.Update(0.05f);
    // 25 agents make batches of 8, 8 and 9, so the work really is split and the worker count could
    // matter.
    EXPECT_EQ(manager.GetLastAgentJobCount(), 3);
    std::vector<float> state;
    for (GameObject* object : objects)
    {
        const Vector3f p = object->GetTransform()->GetPosition();
        const Quaternionf q = object->GetTransform()->GetRotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        // Destroyed in the order of creation, which fixes the order in which the crowd's slots are
        // freed and so the slots of the next run.
        DestroyObjectImmediate(object);
    }
    // The fixture's list would otherwise keep pointers to the objects destroyed above.
    test.m_Objects.clear();
    // Empties the manager so that the next run's load gets surface ID 1 again; the crowd and its
    // free slots carry over.
    manager.Cleanup();
    if (workers >= 0)
        DestroyJobQueue();
    return state;
}

// The crowd outlives each run and hands out its freed slots last in, first
// out, so runs alternate between two slot orders: each run is compared with
// the run without a queue of the same order.
TEST_F(NavMeshManagerTest, TheAgentsTransformsAreTheSameOnAnyWorkerCount)
{
    // The elements of a braced list are evaluated from left to right, so entry 0 is the first run
    // and entry 1 the second, with the other slot order.
    const std::vector<float> withoutQueue[2] = {AgentTransformsAfterCrossing(*this, Manager(), -1),
                                                AgentTransformsAfterCrossing(*this, Manager(), -1)};
    ASSERT_EQ(withoutQueue[0].size(), 25u * 7u);
    // Guards against runs that agree just because nobody moved: the first agent starts at x = 1.
    EXPECT_GT(withoutQueue[0][0], 3.0f);  // the first agent moved towards its goal
    // Each worker count runs twice, in the order of the two references. An extra or a missing run
    // would swap the slot orders and compare unlike runs. The floats are compared exactly, without
    // a tolerance.
    for (int workers : {0, 1, 3})
        for (int order = 0; order < 2; ++order)
            EXPECT_TRUE(AgentTransformsAfterCrossing(*this, Manager(), workers) ==
                        withoutQueue[order])
                << workers << " workers, order " << order;
}

TEST_F(NavMeshManagerTest, UnregisteringMovesTheLastAgentIntoThePlaceAndRewritesItsIndex)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    NavMeshAgent* agents[3];
    for (NavMeshAgent*& agent : agents)
        agent = &Add<NavMeshAgent>(NewObject(Vector3f(1, 0, 1)));
    // The index is the agent's place in the manager's list, which lets it be removed without a
    // search.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(agents[i]->GetRegistryIndex(), i);

    // The last one only shrinks the registry.
    agents[2]->SetEnabled(false);
    EXPECT_EQ(agents[2]->GetRegistryIndex(), -1);
    ASSERT_EQ(Manager().GetAgents().size(), 2u);
    EXPECT_EQ(agents[1]->GetRegistryIndex(), 1);

    // Enabling appends the agent at the end again, at index 2. Removing index 0 then moves it to
    // the front while agents[1] stays put, so the list does not keep the order of registration.
    agents[2]->SetEnabled(true);
    agents[0]->SetEnabled(false);
    ASSERT_EQ(Manager().GetAgents().size(), 2u);
    EXPECT_EQ(Manager().GetAgents()[0], agents[2]);
    EXPECT_EQ(agents[2]->GetRegistryIndex(), 0);
    EXPECT_EQ(agents[1]->GetRegistryIndex(), 1);
}

TEST_F(NavMeshManagerTest, OffMeshConnectionServicesDoNothingWithoutAMesh)
{
    Vector3f start, end;
    float radius = 0;
    // 0 is the reference for no connection. The 1 passed to the calls below is an arbitrary number
    // that must not be looked up while there is no mesh.
    EXPECT_EQ(Manager().AddOffMeshConnection(Vector3f(1, 0, 1), Vector3f(7, 0, 1), 5, 1, 0), 0u);
    EXPECT_FALSE(Manager().GetOffMeshConnectionEnds(1, start, end, radius));
    Manager().SetOffMeshConnectionActive(1, false);
    Manager().RemoveOffMeshConnection(1);

    NavMeshData& data = NewFloor();
    ASSERT_EQ(Manager().LoadData(data), 1);
    const dtPolyRef ref =
        Manager().AddOffMeshConnection(Vector3f(1, 0, 1), Vector3f(7, 0.5f, 3), 5, 1, 3);
    ASSERT_NE(ref, 0u);
    ASSERT_TRUE(Manager().GetOffMeshConnectionEnds(ref, start, end, radius));
    EXPECT_EQ(start, Vector3f(1, 0, 1));
    EXPECT_EQ(end, Vector3f(7, 0.5f, 3));
    // AddOffMeshConnection takes no radius; the connection gets the walkable radius of the loaded
    // settings.
    EXPECT_EQ(radius, FloorParams().walkableRadius);
    const dtNavMesh& mesh = *Manager().GetNavMesh();
    // The flags are a single bit at the area's number: area 3 gives 1 << 3 = 8.
    EXPECT_EQ(mesh.getPolyFlags(ref), 1u << 3);
    int userID = 0;
    mesh.getOffMeshConnectionUserId(ref, &userID);
    EXPECT_EQ(userID, 5);

    // The state it already has changes nothing, not even the revision.
    const struct
    {
        bool active;
        unsigned int flags;
        bool changes;
    } steps[] = {{true, 1u << 3, false}, {false, 0, true}, {false, 0, false}, {true, 8, true}};
    // The connection starts active, so the first step changes nothing. Deactivating clears the
    // flags to 0, and activating again brings back the bit of area 3, the 8 of the last row.
    for (const auto& step : steps)
    {
        const int revision = mesh.getOffMeshRevision();
        Manager().SetOffMeshConnectionActive(ref, step.active);
        EXPECT_EQ(mesh.getPolyFlags(ref), step.flags);
        EXPECT_EQ(mesh.getOffMeshRevision() != revision, step.changes) << step.active;
    }
    Manager().RemoveOffMeshConnection(ref);
    EXPECT_EQ(mesh.getOffMeshConnectionByRef(ref), nullptr);
}

TEST_F(NavMeshManagerTest, AutomaticLinksComeAndGoWithTheirSurface)
{
    // Keeps the mesh alive when surface 2 is unloaded, so the reference taken below stays valid
    // for the last checks.
    NavMeshData& other = NewData({FloorTile(5)});
    NavMeshData& data = NewFloor();
    // Area 40 has no flag bit: the mesh refuses it without a message.
    data.m_OffMeshLinks.push_back(AutoOffMeshLinkData{{1, 0, 1}, {7, 0, 3}, 0.4f, 0, 40, 0});
    data.m_OffMeshLinks.push_back(AutoOffMeshLinkData{{1, 0, 1}, {7, 0, 3}, 0.4f, 2, 4, 1});
    ASSERT_EQ(Manager().LoadData(other), 1);
    // The refused link does not make the load fail: the surface still gets its ID, and the second
    // link is added.
    ASSERT_EQ(Manager().LoadData(data), 2);
    const dtNavMesh& mesh = *Manager().GetNavMesh();
    ASSERT_GE(mesh.getFirstOffMeshConnection(), 0);
    Manager().UnloadData(2);
    // -1 means that no connection is left in the mesh.
    EXPECT_EQ(mesh.getFirstOffMeshConnection(), -1);
    EXPECT_EQ(mesh.getTileCount(), 1);
}

TEST_F(NavMeshManagerTest, TileServicesOfCarving)
{
    // The empty entry makes a tile's place in the asset differ from its x: the tile at x = 1 is
    // entry 2.
    NavMeshData& data = NewData({FloorTile(0), Block(), FloorTile(1)});
    ASSERT_EQ(Manager().LoadData(data), 1);
    dtNavMesh& mesh = *Manager().GetNavMesh();

    std::vector<NavMeshTileBounds> bounds;
    Manager().CollectTileBounds(bounds);
    // The empty entry has no tile in the mesh, so it has no bounds either.
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[1].x, 1);
    EXPECT_EQ(bounds[1].surfaceID, 1);
    // Tiles are 4 wide, so the one at x = 1 spans 4 to 8.
    EXPECT_FLOAT_EQ(bounds[1].bmin[0], 4.0f);
    EXPECT_FLOAT_EQ(bounds[1].bmax[0], 8.0f);

    // The arguments are surface ID, x and y. The baked tile is found by its position, and the
    // result points into the asset's own array.
    EXPECT_EQ(Manager().FindBakedTile(1, 1, 0), &data.m_NavMeshTiles[2]);
    EXPECT_EQ(Manager().FindBakedTile(1, 2, 0), nullptr);
    EXPECT_EQ(Manager().FindBakedTile(2, 1, 0), nullptr);

    // A carved block replaces the baked one; restoring puts the baked one back.
    Manager().RemoveTileAt(1, 1, 0);
    EXPECT_EQ(mesh.getTileAt(1, 1, 0), nullptr);
    const Block carved = FloorTile(1);
    // Comes from dtAlloc because AddCarvedTile takes the block over and frees it with the
    // navigation allocator; the test must not free it.
    unsigned char* block = static_cast<unsigned char*>(dtAlloc(carved.size()));
    std::memcpy(block, carved.data(), carved.size());
    Manager().AddCarvedTile(block, int(carved.size()), 1);
    ASSERT_NE(mesh.getTileAt(1, 1, 0), nullptr);
    // The mesh works on the block itself, not on a copy.
    EXPECT_EQ(mesh.getTileAt(1, 1, 0)->data, block);
    Manager().RestoreBakedTile(1, 1, 0);
    ASSERT_NE(mesh.getTileAt(1, 1, 0), nullptr);
    // The baked tile is used in place too, so the asset's tile bytes must not move or be resized
    // while it is loaded.
    EXPECT_EQ(mesh.getTileAt(1, 1, 0)->data, data.m_NavMeshTiles[2].m_MeshData.data());
    // Restoring the baked block again keeps it.
    const dtTileRef ref = mesh.getTileRefAt(1, 1, 0);
    Manager().RestoreBakedTile(1, 1, 0);
    // Removing and adding a tile would give it a new reference, so an equal one shows that the
    // tile was left alone and references to its polygons still hold.
    EXPECT_EQ(mesh.getTileRefAt(1, 1, 0), ref);

    // A block the mesh refuses (its cell is taken) is freed.
    unsigned char* refused = static_cast<unsigned char*>(dtAlloc(carved.size()));
    std::memcpy(refused, carved.data(), carved.size());
    Manager().AddCarvedTile(refused, int(carved.size()), 1);
    EXPECT_EQ(mesh.getTileAt(1, 1, 0)->data, data.m_NavMeshTiles[2].m_MeshData.data());
    EXPECT_EQ(mesh.getTileCount(), 2);

    // Without a mesh nothing happens and a carved block is freed.
    Manager().Cleanup();
    // Left unfilled: without a mesh the block is handed over just to be freed.
    unsigned char* orphan = static_cast<unsigned char*>(dtAlloc(carved.size()));
    Manager().AddCarvedTile(orphan, int(carved.size()), 1);
    Manager().RestoreBakedTile(1, 1, 0);
    Manager().RemoveTileAt(1, 1, 0);
    // Still holds the two bounds collected above, which would hide whether this call adds any.
    bounds.clear();
    Manager().CollectTileBounds(bounds);
    EXPECT_TRUE(bounds.empty());
}
}  // namespace
