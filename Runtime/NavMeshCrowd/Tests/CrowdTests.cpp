/*
 * Drives a whole crowd over small hand-built meshes and checks what the agents do: how they are
 * placed, steered, kept apart, sent over connections and replanned. A test makes a mesh, wraps it
 * in a crowd fixture, adds agents, asks for goals and runs a fixed number of equal time steps
 * before it reads the agents' state. The last tests run one dense crossing and compare the bits of
 * its result with a pinned hash and between worker counts. Mesh, job queue and fixture are
 * declared so that the crowd is destroyed before the other two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshCrowd/Tests/CrowdTestSupport.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// With this step 60 updates make one simulated second, so the update counts below read as times.
const float kDt = 1.0f / 60.0f;

dtCrowdAgentParams AgentParams(unsigned char updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE |
                                                           DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK |
                                                           DT_CROWD_AUTO_BRAKING |
                                                           DT_CROWD_AUTO_REPATH)
{
    dtCrowdAgentParams params;
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.stoppingDistance = 0.0f;
    // All bits are set, so a polygon with any flag is walkable until a test narrows the mask.
    params.walkableMask = 0xffffffff;
    params.priority = 49;
    params.updateFlags = updateFlags;
    params.obstacleAvoidanceType = 3;
    return params;
}

// A crowd over a test mesh, set up as the navigation manager does it.
struct CrowdFixture
{
    explicit CrowdFixture(CrowdTestMesh& m, int capacity = 4)
    {
        EXPECT_TRUE(crowd.init(capacity));
        EXPECT_TRUE(crowd.setNavMesh(m.mesh, nullptr, 4096, 1.0f));
        // The sets go in under the numbers 1 to 4, so the default avoidance type 3 of AgentParams
        // picks the third row, not the fourth.
        const dtObstacleAvoidanceParams sets[4] = {{0.7f, 0.2f, 0.1f, 2.0f, 5, 2, 1},
                                                   {0.7f, 0.2f, 0.1f, 2.0f, 5, 2, 2},
                                                   {0.7f, 0.2f, 0.1f, 2.0f, 7, 2, 3},
                                                   {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3}};
        for (int i = 0; i < 4; ++i)
            crowd.setObstacleAvoidanceParams(i + 1, sets[i]);
    }

    int add(float x, float z, const dtCrowdAgentParams& params = AgentParams())
    {
        const float pos[3] = {x, 0, z};
        return crowd.addAgent(pos, params);
    }

    bool go(int idx, float x, float z)
    {
        const float pos[3] = {x, 0, z};
        return crowd.requestMoveTarget(idx, pos);
    }

    void run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            crowd.update(kDt);
    }

    const dtCrowdAgent& agent(int idx) const { return *crowd.getAgent(idx); }

    dtCrowd crowd;
};

// Runs the code under a job queue of the given worker count (none for -1).
struct ScopedJobQueue
{
    // Declared before the crowd in the tests, so that the queue outlives it: locals are destroyed
    // in reverse order. Zero creates a queue without workers, which differs from -1, where no
    // queue is created.
    explicit ScopedJobQueue(int workers)
    {
        if (workers >= 0)
            CreateJobQueue(workers);
    }
    ~ScopedJobQueue()
    {
        // With -1 there is nothing to destroy, hence the check.
        if (IsJobQueueCreated())
            DestroyJobQueue();
    }
};
}  // namespace

TEST(Crowd, JobCountFollowsWorkersAndActiveAgents)
{
    // The expected counts fit one job per 50 agents, at least 1 and at most 16 or four per thread,
    // the caller counted as one. So 3 workers with 200 agents give 4, 1 worker with 1000 gives 4 x
    // 2 = 8, and 15 workers with 120 give 2. Without workers it is a single job.
    const struct
    {
        int workers, active, jobs;
    } cases[] = {{0, 1000, 1}, {3, 49, 1},    {3, 50, 1},   {3, 200, 4},
                 {1, 1000, 8}, {7, 1000, 16}, {15, 120, 2}, {127, 5000, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(c.jobs, dtCrowd::jobCountFor(c.workers, c.active))
            << c.workers << " " << c.active;

    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    ScopedJobQueue queue(3);
    CrowdFixture f(m);
    // Seven rows of seven, 49 agents, one short of the first 50. The fixture starts with room for
    // 4, so the pool also has to grow here.
    for (int i = 0; i < 49; ++i)
        ASSERT_GE(f.add(0.5f + (i % 7), 0.5f + (i / 7)), 0);
    f.run(1);
    EXPECT_EQ(1, f.crowd.getLastJobCount());
    // Brings the total to 200, packed half a unit apart, which is enough for four jobs of 50.
    for (int i = 49; i < 200; ++i)
        ASSERT_GE(f.add(0.25f + (i % 20) * 0.5f, 0.25f + (i / 20) * 0.5f), 0);
    f.run(1);
    EXPECT_EQ(200, f.crowd.getActiveAgentCount());
    EXPECT_EQ(4, f.crowd.getLastJobCount());
}

TEST(Crowd, AnAgentBeyondTheQueryExtentsIsRefusedWithNothingChanged)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    // A capacity of 1 that the first agent fills: were the pool grown before the position is
    // checked, a refused agent would show up as a changed capacity.
    CrowdFixture f(m, 1);
    EXPECT_FLOAT_EQ(2.0f, f.crowd.getQueryExtents()[0]);
    EXPECT_FLOAT_EQ(1.5f, f.crowd.getQueryExtents()[1]);
    ASSERT_EQ(0, f.add(5, 5));
    // The square ends at 0 and 10. Positions 2.5 outside it exceed the horizontal extent of 2, and
    // a height of 2.6 exceeds 1.5; 1.5 outside and a height of 1.4 are within reach.
    const struct
    {
        float x, y, z;
        bool accepted;
    } cases[] = {{-2.5f, 0, 5, false},
                 {5, 2.6f, 5, false},
                 {12.5f, 0, 5, false},
                 {-1.5f, 0, 5, true},
                 {5, 1.4f, 5, true}};
    for (const auto& c : cases)
    {
        const float pos[3] = {c.x, c.y, c.z};
        const int capacity = f.crowd.getAgentCapacity();
        int idx = f.crowd.addAgent(pos, AgentParams());
        EXPECT_EQ(c.accepted, idx >= 0) << c.x << "," << c.y;
        if (idx >= 0)
        {
            // The agent at x = -1.5 is pulled to the edge at 0, which is the full 1.5 allowed
            // here.
            EXPECT_LE(std::fabs(f.agent(idx).npos[0] - c.x), 1.5f);
            f.crowd.removeAgent(idx);
            // removeAgent takes the index by reference and sets it to -1, so the caller cannot go
            // on using the old slot by accident.
            EXPECT_EQ(-1, idx);
        }
        else
            EXPECT_EQ(capacity, f.crowd.getAgentCapacity());
    }
}

TEST(Crowd, AgentsOnOneSpotSeparateAlongTheirDesiredVelocitiesTurned)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    CrowdFixture f(m);
    // Two agents at the same point have no direction between them to push along, so their desired
    // velocities, both towards +x, have to supply one.
    const int a = f.add(5, 5, AgentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    const int b = f.add(5, 5, AgentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    ASSERT_TRUE(f.go(a, 9, 5));
    ASSERT_TRUE(f.go(b, 9, 5));
    f.run(1);
    ASSERT_GT(f.agent(a).dvel[0], 0.0f);
    ASSERT_GT(f.agent(b).dvel[0], 0.0f);
    // The later slot turns left of its way (+z here), the earlier right.
    EXPECT_LT(f.agent(a).npos[2], 5.0f);
    EXPECT_GT(f.agent(b).npos[2], 5.0f);
    // The two shifts are equal and opposite, so the middle of the pair stays on z = 5.
    EXPECT_NEAR(f.agent(a).npos[2] - 5.0f, 5.0f - f.agent(b).npos[2], 1e-5f);
}

TEST(Crowd, ChangingOnlyTheWalkableMaskMarksTheCorridorStale)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    CrowdFixture f(m);
    dtCrowdAgentParams params = AgentParams();
    const int a = f.add(0.5f, 0.5f, params);
    ASSERT_TRUE(f.go(a, 9.5f, 9.5f));
    // The corridor has to be confirmed first, or the check below that it is not stale could not
    // hold.
    f.run(2);
    const int npath = f.agent(a).corridor.getPathCount();
    ASSERT_GT(npath, 1);
    ASSERT_FALSE(f.agent(a).corridor.isStale());
    // The new mask still accepts the grid's flags of 1, so the path stays walkable and its length
    // must not change; only the confirmation is withdrawn.
    params.walkableMask = 0xff;
    f.crowd.updateAgentParameters(a, params);
    EXPECT_TRUE(f.agent(a).corridor.isStale());
    EXPECT_EQ(npath, f.agent(a).corridor.getPathCount());
    EXPECT_EQ(0xffu, f.crowd.getAgentFilter(a)->getIncludeFlags());
    // The same mask again changes nothing.
    f.crowd.updateAgentParameters(a, params);
    EXPECT_EQ(0xffu, f.crowd.getAgentFilter(a)->getIncludeFlags());
}

TEST(Crowd, ACorridorThroughAnExcludedPolygonIsRepairedAroundIt)
{
    // Three rows of ten squares; the middle row's third square has flags 2.
    CrowdTestMesh m;
    std::vector<dtTileWriterPolygon> polys;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 10; ++x)
            polys.push_back(
                NavQuad((float)x, (float)z, x + 1.0f, z + 1.0f, 0, 0, z == 1 && x == 2 ? 2 : 1));
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), polys));
    // The agent's straight way along the middle row, from x = 0.5 to 9.5, leads through this
    // square.
    const dtPolyRef excluded = NavPolyAt(*m.mesh, 2.5f, 1.5f);
    CrowdFixture f(m);
    // Flags of 0 leave out DT_CROWD_AUTO_REPATH, so the repair seen here does not depend on that
    // flag.
    dtCrowdAgentParams params = AgentParams(0);
    params.maxSpeed = 0.0f;  // stays where it is: only the corridor changes
    const int a = f.add(0.5f, 1.5f, params);
    ASSERT_TRUE(f.go(a, 9.5f, 1.5f));
    f.run(1);
    const std::vector<dtPolyRef> before(f.agent(a).corridor.getPath(),
                                        f.agent(a).corridor.getPath() +
                                            f.agent(a).corridor.getPathCount());
    // Ten squares in a straight line. The size is asserted first because the lines below index
    // into the vector.
    ASSERT_EQ(10u, before.size());
    ASSERT_EQ(excluded, before[2]);
    params.walkableMask = 1;
    f.crowd.updateAgentParameters(a, params);
    f.run(1);
    const std::vector<dtPolyRef> after(f.agent(a).corridor.getPath(),
                                       f.agent(a).corridor.getPath() +
                                           f.agent(a).corridor.getPathCount());
    // The first two squares and the last seven make nine, and at least two more are needed to get
    // round the excluded one. The bound also keeps the step back of 7 from the end inside the
    // vector.
    ASSERT_GE(after.size(), 11u);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    for (dtPolyRef ref : after)
        EXPECT_NE(excluded, ref);
    // The tail from the fourth square on is kept.
    EXPECT_TRUE(std::equal(before.begin() + 3, before.end(), after.end() - 7));
    EXPECT_TRUE(f.agent(a).corridor.isValid());
}

TEST(Crowd, AnAgentOffTheWalkableMeshIsResetToNothingAndAsksAgain)
{
    // A lone square of flags 2 and, far away, one of flags 1.
    CrowdTestMesh m;
    m.addOrFail(
        WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 1, 1, 0, 0, 2), NavQuad(8, 8, 9, 9)}));
    CrowdFixture f(m);
    dtCrowdAgentParams params = AgentParams();
    const int a = f.add(0.5f, 0.5f, params);
    ASSERT_GE(a, 0);
    // The agent's own square is now excluded and the other one starts at 8, far beyond the
    // horizontal reach of 2, so there is no polygon to move the agent to.
    params.walkableMask = 1;
    f.crowd.updateAgentParameters(a, params);
    f.run(1);
    const dtCrowdAgent& ag = f.agent(a);
    // The path still has one entry, but that entry is 0: a path count above zero does not prove
    // that the agent stands on the mesh.
    EXPECT_EQ(1, ag.corridor.getPathCount());
    EXPECT_EQ(0u, ag.corridor.getFirstPoly());
    EXPECT_FALSE(ag.corridor.isValid());
    EXPECT_EQ(DT_CROWDAGENT_STATE_IDLE, ag.state);
    // The replan asked for the goal again (nothing within reach: no target).
    EXPECT_TRUE(ag.flags & DT_CROWD_AGENT_GOAL_REQUESTED);
    EXPECT_EQ(0u, ag.targetRef);
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
}

TEST(Crowd, WithoutAvoidanceAnAgentHasNoNeighboursAndFollowsItsDesiredVelocity)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    CrowdFixture f(m);
    // The two walk towards each other from 1 apart, near enough to be neighbours. Being a
    // neighbour is one-sided here: b lists a, while a lists nobody.
    const int a = f.add(2, 5, AgentParams(0));
    const int b = f.add(3, 5, AgentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    ASSERT_TRUE(f.go(a, 9, 5));
    ASSERT_TRUE(f.go(b, 0.5f, 5));
    f.run(3);
    EXPECT_EQ(0, f.agent(a).nneis);
    EXPECT_EQ(1, f.agent(b).nneis);
    // The comparison is exact on purpose: any sampling or smoothing between the desired and the
    // new velocity would fail it.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.agent(a).dvel[k], f.agent(a).nvel[k]) << k;
    EXPECT_GT(f.agent(a).dvel[0], 0.0f);
}

TEST(Crowd, ArrivalSnapsCloseGoalsAndBrakesBeforeNearOnes)
{
    // Radius 0.5, speed 3, dt 1/60: a goal 0.04 ahead snaps; 0.1 ahead brakes to 2.25.
    for (float ahead : {0.04f, 0.1f})
    {
        CrowdTestMesh m;
        // A single polygon covers the mesh, so each new goal lies in the agent's own polygon and
        // needs no path search.
        m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
        CrowdFixture f(m);
        dtCrowdAgentParams params = AgentParams(DT_CROWD_AUTO_BRAKING);
        params.maxSpeed = 3.0f;
        // Allows a change of 1000 / 60, about 16.7, per update, so acceleration does not limit a
        // speed of 3 and the results depend on the arrival rules alone.
        params.maxAcceleration = 1000.0f;
        const int a = f.add(1, 5, params);
        ASSERT_TRUE(f.go(a, 9, 5));
        f.run(2);
        ASSERT_FLOAT_EQ(3.0f, f.agent(a).vel[0]);
        // Measured from where the agent stands now, so the distance is exact however far it has
        // walked.
        const float goalX = f.agent(a).npos[0] + ahead;
        ASSERT_TRUE(f.go(a, goalX, 5));
        EXPECT_EQ(0, f.crowd.getMoveRequestCount());  // same polygon: the target moves
        f.run(1);
        const dtCrowdAgent& ag = f.agent(a);
        EXPECT_TRUE(ag.flags & DT_CROWD_AGENT_BRAKING) << ahead;
        // Splits the two cases at the length of one step: 0.04 must end on the goal with no speed
        // left, 0.1 must still be moving.
        if (ahead < 0.05f)
        {
            EXPECT_EQ(0.0f, ag.desiredSpeed);
            EXPECT_NEAR(goalX, ag.npos[0], 1e-5f);
            EXPECT_EQ(0.0f, ag.vel[0]);
        }
        else
            EXPECT_NEAR(2.25f, ag.desiredSpeed, 1e-3f);
    }
}

TEST(Crowd, PrioritiesDecideNeighboursAndSeparationWeights)
{
    // Two agents 1 apart walking side by side (+z): separation pushes along x.
    for (int otherPriority : {49, 60})
    {
        CrowdTestMesh m;
        m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), {NavQuad(0, 0, 10, 10)}));
        CrowdFixture f(m);
        dtCrowdAgentParams params = AgentParams(DT_CROWD_OBSTACLE_AVOIDANCE);
        params.maxSpeed = 3.0f;
        const int a = f.add(4.5f, 1, params);
        params.priority = (unsigned char)otherPriority;
        const int b = f.add(5.5f, 1, params);
        ASSERT_TRUE(f.go(a, 4.5f, 9));
        ASSERT_TRUE(f.go(b, 5.5f, 9));
        f.run(1);
        const bool equal = otherPriority == 49;
        EXPECT_EQ(1, f.agent(a).nneis);
        // The higher number prevails: at 60, b takes no notice of a at 49, while a still lists b
        // and gives way for both.
        EXPECT_EQ(equal ? 1 : 0, f.agent(b).nneis);
        // weight (1 - (1 / 1.25)^2) x 0.7 x share, then scaled back to the desired speed.
        const float share = equal ? 1.0f : 2.0f;
        // With equal priorities x = -0.36 x 0.7 = -0.252, with the double share -0.504.
        const float x = -(1.0f - 0.64f) * 0.7f * share;
        // The push is added to a velocity of 3 along z, and the sum is multiplied by 9 over its
        // squared length. For x = -0.252 that is 9 / 9.0635 = 0.993, giving about (-0.250, 2.979);
        // for -0.504 it is 0.9726, giving about (-0.490, 2.918).
        const float scale = 9.0f / (x * x + 9.0f);
        EXPECT_NEAR(x * scale, f.agent(a).dvel[0], 1e-4f) << otherPriority;
        EXPECT_NEAR(3.0f * scale, f.agent(a).dvel[2], 1e-4f) << otherPriority;
        if (!equal)
        {
            EXPECT_FLOAT_EQ(0.0f, f.agent(b).dvel[0]);  // the more important one goes straight
        }
    }
}

TEST(Crowd, OneAgentAtATimeCrossesAConnection)
{
    CrowdTestMesh m;
    const dtPolyRef con = m.addGapWithConnection();
    CrowdFixture f(m);
    // Agent a starts 1.5 before the connection's start at x = 9 and b starts 3.5 before it, so a
    // gets there first.
    const int a = f.add(7.5f, 5);
    const int b = f.add(5.5f, 5);
    ASSERT_TRUE(f.go(a, 25, 5));
    ASSERT_TRUE(f.go(b, 25, 5));
    bool sawWaiting = false, bCrossed = false;
    // At most ten simulated seconds, ended early once b is on the connection.
    for (int i = 0; i < 600 && !bCrossed; ++i)
    {
        f.run(1);
        if (f.agent(a).state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            // While a is crossing, b may walk or wait but must not be on the connection too.
            EXPECT_NE(DT_CROWDAGENT_STATE_OFFMESH, f.agent(b).state);
            EXPECT_TRUE(f.crowd.isOffMeshConnectionInUse(con));
            sawWaiting = sawWaiting || f.agent(b).state == DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        }
        bCrossed = f.agent(b).state == DT_CROWDAGENT_STATE_OFFMESH;
    }
    // Without this check the test would also pass if b merely arrived after a had left, with no
    // queueing at all.
    EXPECT_TRUE(sawWaiting);
    EXPECT_TRUE(bCrossed);
    // Five more seconds let b finish; the far square begins at x = 20, and the connection must be
    // free again once both are over.
    f.run(300);
    EXPECT_GT(f.agent(a).npos[0], 20.0f);
    EXPECT_GT(f.agent(b).npos[0], 20.0f);
    EXPECT_FALSE(f.crowd.isOffMeshConnectionInUse(con));
}

TEST(Crowd, WithoutAutomaticCrossingAnAgentStaysAtTheStartOfTheConnection)
{
    CrowdTestMesh m;
    const dtPolyRef con = m.addGapWithConnection();
    CrowdFixture f(m);
    // DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK is left out, so the crowd takes the agent onto the
    // connection but does not carry it across.
    const int a = f.add(7.5f, 5, AgentParams(DT_CROWD_AUTO_BRAKING));
    ASSERT_TRUE(f.go(a, 25, 5));
    f.run(200);
    // The off-mesh state alone does not mean movement: after 200 updates the animation belongs to
    // this connection and its time is still 0.
    EXPECT_EQ(DT_CROWDAGENT_STATE_OFFMESH, f.agent(a).state);
    EXPECT_EQ(con, f.crowd.getAgentAnimation(a)->polyRef);
    EXPECT_EQ(0.0f, f.crowd.getAgentAnimation(a)->t);
    // The link's owner finishes it: walking again from the far end.
    f.crowd.completeOffMeshLink(a);
    EXPECT_EQ(DT_CROWDAGENT_STATE_WALKING, f.agent(a).state);
    EXPECT_FALSE(f.crowd.isOffMeshConnectionInUse(con));
}

TEST(Crowd, AResultThatNoLongerStartsAtTheCorridorIsDiscarded)
{
    // A region of flags 2 where the agent starts and, beside its first square,
    // a square of flags 1 it is moved to while its search still runs.
    CrowdTestMesh m;
    std::vector<dtTileWriterPolygon> polys;
    for (int x = 0; x < 8; ++x)
        polys.push_back(NavQuad((float)x, 0, x + 1.0f, 1, 0, 0, 2));
    // The lone square lies 0.5 beyond the row and is not joined to it. From z = 0.5 its edge at
    // 1.5 is 1 away, within the horizontal reach of 2, so the agent can be moved there.
    polys.push_back(NavQuad(0, 1.5f, 1, 2.5f));
    m.addOrFail(WriteNavTile(NavTileParams(0, 0, 10), polys));
    CrowdFixture f(m);
    // One iteration per update keeps the search over the eight squares running long enough for the
    // mask to change in the middle of it.
    f.crowd.setPathSearchBudget(1);
    dtCrowdAgentParams params = AgentParams(0);
    const int a = f.add(0.5f, 0.5f, params);
    ASSERT_TRUE(f.go(a, 7.5f, 0.5f));
    f.run(1);
    ASSERT_EQ(DT_CROWDAGENT_TARGET_WAITING_FOR_PATH, f.agent(a).targetState);
    // Excludes the whole row, the agent's own square included, while the search that began on it
    // is still under way.
    params.walkableMask = 1;
    f.crowd.updateAgentParameters(a, params);
    const dtPolyRef aside = NavPolyAt(*m.mesh, 0.5f, 2);
    // The bound of 40 stops the loop if the request never ends; normally it leaves as soon as the
    // target state is cleared.
    for (int i = 0; i < 40 && f.agent(a).targetState != DT_CROWDAGENT_TARGET_NONE; ++i)
        f.run(1);
    EXPECT_EQ(DT_CROWDAGENT_TARGET_NONE, f.agent(a).targetState);
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
    // The corridor must be the one square the agent was moved to. Had the old result been
    // accepted, it would hold the row's polygons, which do not connect to it.
    EXPECT_EQ(1, f.agent(a).corridor.getPathCount());
    EXPECT_EQ(aside, f.agent(a).corridor.getFirstPoly());
}

TEST(Crowd, TheSearchBudgetSpreadsAPathOverUpdates)
{
    CrowdTestMesh m;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            m.addGrid(tx, ty, 10);
    // The iterations the search takes, counted on a query of its own.
    const float start[3] = {0.5f, 0, 0.5f};
    const float goal[3] = {19.5f, 0, 19.5f};
    const dtPolyRef from = NavPolyAt(*m.mesh, 0.5f, 0.5f);
    const dtPolyRef to = NavPolyAt(*m.mesh, 19.5f, 19.5f);
    // The same start and goal squares as the agent gets below, so that the count can be used to
    // set the crowd's budget.
    m.query->initSlicedFindPath(from, to, start, goal, &m.filter);
    int iterations = 0;
    m.query->updateSlicedFindPath(100000, &iterations);
    ASSERT_GT(iterations, 30);
    // Rounded up to a third: 31 iterations give a budget of 11, where two updates reach 22 and are
    // not enough, but three reach 33.
    const int budget = (iterations + 2) / 3;  // 2 x budget < iterations <= 3 x budget
    ASSERT_LT(2 * budget, iterations);

    CrowdFixture f(m);
    f.crowd.setPathSearchBudget(budget);
    const int a = f.add(0.5f, 0.5f, AgentParams(0));
    ASSERT_TRUE(f.go(a, 19.5f, 19.5f));
    for (int update = 1; update <= 3; ++update)
    {
        f.run(1);
        // The corridor's end is checked, not the agent's position: the full path arrives in the
        // third update, long before the agent does.
        const bool arrived = f.agent(a).corridor.getLastPoly() == to;
        EXPECT_EQ(update == 3, arrived) << update;
        EXPECT_EQ(update == 3 ? DT_CROWDAGENT_TARGET_NONE : DT_CROWDAGENT_TARGET_WAITING_FOR_PATH,
                  f.agent(a).targetState)
            << update;
    }
}

TEST(Crowd, RemovingAnAgentFreesItsSlotAndItsRequest)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    CrowdFixture f(m, 2);
    int a = f.add(1, 1);
    const int b = f.add(2, 2);
    ASSERT_TRUE(f.go(a, 9, 9));
    EXPECT_EQ(1, f.crowd.getMoveRequestCount());
    // The move request has to go with the agent, or it would act on whichever agent takes the slot
    // next.
    f.crowd.removeAgent(a);
    EXPECT_EQ(-1, a);
    EXPECT_EQ(0, f.crowd.getMoveRequestCount());
    f.run(1);
    EXPECT_EQ(1, f.crowd.getActiveAgentCount());
    // The freed slot is used again before the pool grows.
    EXPECT_EQ(0, f.add(3, 3));
    EXPECT_EQ(2, f.crowd.getAgentCapacity());
    // Slots 0 and 1 are taken again, so this agent gets slot 2 and the pool doubles from 2 to 4.
    EXPECT_EQ(2, f.add(4, 4));
    EXPECT_EQ(4, f.crowd.getAgentCapacity());
    // Agent b was there before the growth and must have kept its position through it.
    EXPECT_FLOAT_EQ(2, f.agent(b).npos[0]);
}

TEST(Crowd, ObstaclesPushAgentsOutAndEnterTheirNeighbours)
{
    CrowdTestMesh m;
    m.addGrid(0, 0, 10);
    CrowdFixture f(m);
    const int a = f.add(5, 5, AgentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    int box = f.crowd.addObstacle();
    ASSERT_GE(box, 0);
    // The box reaches from 5.4 to 6.4 and the agent, of radius 0.5, up to 5.5, so they overlap by
    // 0.1 along x.
    const float pos[3] = {5.9f, 0, 5};
    const float still[3] = {0, 0, 0};
    const float half[3] = {0.5f, 1, 0.5f};
    // The box axes are the world axes, so its extents equal the half sizes; a turned box would
    // need larger ones.
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    f.crowd.setObstaclePositionAndVelocity(box, pos, still);
    f.crowd.setObstacleBox(box, half, x, y, z);
    EXPECT_FLOAT_EQ(0.5f, f.crowd.getObstacle(box)->extents[0]);
    // The goal lies straight along +z, so a shift in x can only come from the box.
    ASSERT_TRUE(f.go(a, 5, 9));
    f.run(1);
    ASSERT_EQ(1, f.agent(a).nneis);
    // Neighbour indices count the active agents first and the obstacles after them: with one
    // agent, number 0, the box is 1.
    EXPECT_EQ(1, f.agent(a).neis[0].idx);  // after the one active agent
    EXPECT_LT(f.agent(a).npos[0], 5.0f);   // pushed away from the box
    f.crowd.removeObstacle(box);
    EXPECT_EQ(-1, box);
    f.run(1);
    EXPECT_EQ(0, f.agent(a).nneis);
}

namespace
{
// 200 agents in two groups crossing 2 x 2 tiles towards each other; the bits
// of every position and velocity after the given number of updates.
std::vector<float> CrossingRun(int workers, int updates = 600)
{
    ScopedJobQueue queue(workers);
    CrowdTestMesh m;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            m.addGrid(tx, ty, 10);
    CrowdFixture f(m);
    std::vector<int> agents;
    for (int group = 0; group < 2; ++group)
        for (int i = 0; i < 100; ++i)
        {
            // Twenty rows of five. Gaps of 0.9 and 0.95 exceed two radii of 0.4, so no agents
            // overlap at the start.
            const float offset = 0.6f + (i % 5) * 0.9f;
            const float z = 0.6f + (i / 5) * 0.95f;
            dtCrowdAgentParams params = AgentParams();
            params.radius = 0.4f;
            // Priorities run from 40 to 59 and avoidance types from 1 to 4, so the run takes in
            // unequal neighbours and all four parameter sets.
            params.priority = (unsigned char)(40 + i % 20);
            params.obstacleAvoidanceType = (unsigned char)(1 + i % 4);
            const int idx = f.add(group == 0 ? offset : 20 - offset, z, params);
            EXPECT_GE(idx, 0);
            // Each its own goal across the mesh, the rows mirrored.
            EXPECT_TRUE(f.go(idx, group == 0 ? 20 - offset : offset, 19.4f - z));
            agents.push_back(idx);
        }
    f.run(updates);
    std::vector<float> state;
    // Read in the order of adding, which does not depend on the jobs, with six floats per agent: x
    // is at 6 x i.
    for (int idx : agents)
    {
        const dtCrowdAgent& ag = f.agent(idx);
        state.insert(state.end(), ag.npos, ag.npos + 3);
        state.insert(state.end(), ag.vel, ag.vel + 3);
    }
    return state;
}
}  // namespace

// The avoidance pattern's angles go through the C library's trigonometry:
// the crossing's bits are pinned, so that a processor without FMA (the
// emulated run) must give the same ones.
TEST(Crowd, TheCrossingGivesTheSameBitsOnEveryProcessor)
{
    // Two simulated seconds on a job queue without workers.
    const std::vector<float> state = CrossingRun(0, 120);
    uint64_t hash = 14695981039346656037ull;
    for (float value : state)
    {
        uint32_t bits;
        // Copies the bits instead of converting the value, so 0 and -0 count as different.
        std::memcpy(&bits, &value, sizeof bits);
        // Takes the bytes from the lowest up by shifting, which makes the hash independent of the
        // machine's byte order.
        for (int shift = 0; shift < 32; shift += 8)
            hash = (hash ^ ((bits >> shift) & 0xff)) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 9316251149844046669ull);
}

TEST(Crowd, ResultsAreBitIdenticalOnAnyWorkerCount)
{
    const std::vector<float> serial = CrossingRun(0);
    // They got somewhere: more than half are past the middle in the dense crossing.
    int crossed = 0;
    // The first hundred agents start on the left and count once x is above 10, the others once it
    // is not. This guards against a run in which nobody moves, whose results would agree
    // trivially.
    for (size_t i = 0; i < serial.size() / 6; ++i)
        crossed += (i < 100) == (serial[i * 6] > 10.0f);
    EXPECT_GT(crossed, 100);
    // Zero is run a second time to show that the serial run repeats itself before the threaded
    // ones are compared with it.
    for (int workers : {0, 1, 3, 7})
    {
        const std::vector<float> run = CrossingRun(workers);
        ASSERT_EQ(serial.size(), run.size());
        // Comparing bytes is stricter than comparing floats: 0 and -0 differ, and a NaN with the
        // same bits matches.
        EXPECT_EQ(0, std::memcmp(serial.data(), run.data(), serial.size() * sizeof(float)))
            << workers << " workers";
    }
}
