// Agents: their stored form and consistency pass, joining the crowd (before
// and after the data arrives, far from the mesh), the parameters they hand the
// crowd, the standard size taken back without renderers, and the transform
// write-back with its heading, base offset and teleports.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Testing/LogCapture.h"

// Reaches the agent's fields directly, so a test can plant values out of range without going
// through the setters and see what the consistency pass makes of them.
struct NavMeshAgentTestAccess
{
    static int& Priority(NavMeshAgent& agent) { return agent.m_AvoidancePriority; }
    static int& AvoidanceType(NavMeshAgent& agent) { return agent.m_ObstacleAvoidanceType; }
    static float& Speed(NavMeshAgent& agent) { return agent.m_Speed; }
    static float& Radius(NavMeshAgent& agent) { return agent.m_Radius; }
    static float& Height(NavMeshAgent& agent) { return agent.m_Height; }
};

namespace
{
using Access = NavMeshAgentTestAccess;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class NavMeshAgentTest : public NavMeshSceneTest
{
protected:
    // The handle is looked up anew on each call and the result is dereferenced at once, so the
    // agent must have joined the crowd before a test calls this.
    const dtCrowdAgent& CrowdAgent(const NavMeshAgent& agent) const
    {
        return *Manager().GetCrowd()->getAgent(agent.GetCrowdHandle());
    }

    // Asks the agent itself for its parameters instead of reading the crowd's copy, so it also
    // works for an agent that is in no crowd.
    dtCrowdAgentParams Parameters(const NavMeshAgent& agent) const
    {
        dtCrowdAgentParams params;
        agent.GetAgentParameters(params);
        return params;
    }
};

TEST_F(NavMeshAgentTest, StoredFormInEveryBackend)
{
    // Four fields get values of their own, so that a swapped or skipped field shows up in the
    // bytes. The other expected values are those a new agent holds.
    NavMeshAgent& agent = *NewObjectOfClass<NavMeshAgent>();
    agent.SetRadius(0.75f);
    agent.SetSpeed(6.0f);
    agent.SetAvoidancePriority(20);
    agent.SetObstacleAvoidanceType(2);
    CheckObjectStoredForm(agent,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.F32(0.75f).F32(6.0f).F32(8.0f).I32(20).F32(120.0f).F32(0.0f);
                              // Single bytes are followed by padding before the next four-byte
                              // value; leaving out an Align would shift everything after it.
                              b.U8(1).U8(1).U8(1).Align();
                              b.F32(2.0f).F32(0.0f).U32(0xFFFFFFFFu).I32(2);
                          });
    DestroySingleObject(&agent);
}

TEST_F(NavMeshAgentTest, ConsistencyClampsEveryValueIntoItsRange)
{
    // The first row lies beyond the limits, the second beyond the opposite ones, and the third is
    // in range and must come back unchanged. Priority ends in 0 to 99, avoidance type in 0 to 4
    // and speed in 0 to 1e15. The radius has a floor of 1e-5, which NaN must reach too, although
    // NaN compares false with every bound.
    const struct
    {
        int priority, type;
        float speed, radius;
        int wantPriority, wantType;
        float wantSpeed, wantRadius;
    } cases[] = {
        {150, 7, -1.0f, 0.0f, 99, 4, 0.0f, 1e-5f},
        {-3, -1, 2e15f, kNaN, 0, 0, 1e15f, 1e-5f},
        {40, 3, 2.0f, 0.25f, 40, 3, 2.0f, 0.25f},
    };
    NavMeshAgent& agent = *NewObjectOfClass<NavMeshAgent>();
    for (const auto& c : cases)
    {
        Access::Priority(agent) = c.priority;
        Access::AvoidanceType(agent) = c.type;
        Access::Speed(agent) = c.speed;
        Access::Radius(agent) = c.radius;
        agent.CheckConsistency();
        // Exact comparison is right even for the floats, since a clamped value is the limit itself
        // and not the result of arithmetic.
        EXPECT_EQ(agent.GetAvoidancePriority(), c.wantPriority);
        EXPECT_EQ(agent.GetObstacleAvoidanceType(), c.wantType);
        EXPECT_EQ(agent.GetSpeed(), c.wantSpeed);
        EXPECT_EQ(agent.GetRadius(), c.wantRadius);
    }
    DestroySingleObject(&agent);
}

TEST_F(NavMeshAgentTest, AnAgentBeforeTheDataWarnsAndJoinsWhenTheDataArrives)
{
    // The warning is announced before the component is added, because the agent already tries to
    // join the crowd while it is being added.
    TestLog::ExpectWarning("Failed to create agent because there is no valid NavMesh");
    NavMeshAgent& agent = Add<NavMeshAgent>(NewObject(Vector3f(3, 0, 1)));
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
    // Registration does not depend on the crowd: the agent has index 0 without a handle, and so
    // the manager can still find it when data arrives.
    EXPECT_EQ(agent.GetRegistryIndex(), 0);

    // The area table has to be in the context before the load, because the agent joins during
    // LoadData and gets its costs then. It is taken out of the context before it is destroyed, so
    // no pointer to it stays behind. The cost of 2 checked further down is read after that, so the
    // filter must hold its own copy.
    NavMeshAreas& areas = *NewObjectOfClass<NavMeshAreas>();
    areas.Reset();
    SetManagerInContext(kNavMeshAreasSlot, &areas);
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    SetManagerInContext(kNavMeshAreasSlot, nullptr);
    DestroySingleObject(&areas);
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    EXPECT_FLOAT_EQ(CrowdAgent(agent).npos[0], 3.0f);
    // Its area costs are the area table's.
    EXPECT_EQ(Manager().GetCrowd()->getAgentFilter(agent.GetCrowdHandle())->getAreaCost(2), 2.0f);

    // Unloading the last data takes it out of the crowd; it stays registered.
    Manager().Cleanup();
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
    EXPECT_EQ(agent.GetRegistryIndex(), 0);
}

TEST_F(NavMeshAgentTest, AnAgentFarFromTheMeshWarnsAndStaysOutOfTheCrowd)
{
    // The data is loaded first, so the distance is the only reason left for the agent to stay out.
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    TestLog::ExpectWarning("Failed to create agent because it is not close enough to the NavMesh");
    NavMeshAgent& agent = Add<NavMeshAgent>(NewObject(Vector3f(100, 0, 100)));
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
    EXPECT_EQ(agent.GetRegistryIndex(), 0);
}

TEST_F(NavMeshAgentTest, RadiusAndHeightFollowTheWorldScale)
{
    // The radius 0.5 is scaled by the larger of the absolute x and z scales, the height 2 by the
    // absolute y scale. Scale (-0.5, 1, -4) gives 4 * 0.5 = 2 for the radius and 1 * 2 = 2 for the
    // height. A scale of zero ends at the floor of 1e-5 rather than at a size of zero.
    const struct
    {
        Vector3f scale;
        float radius, height;
    } cases[] = {
        {{2, 3, 0.5f}, 2 * 0.5f, 3 * 2.0f},
        {{-0.5f, 1, -4}, 4 * 0.5f, 2.0f},
        {{0, 0, 0}, 1e-5f, 1e-5f},
    };
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    GameObject& object = NewObject(Vector3f(1, 0, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    for (const auto& c : cases)
    {
        // No navigation update runs between this call and the check, so the scale change itself
        // has to reach the crowd.
        object.GetTransform()->SetLocalScale(c.scale);
        // The crowd agent follows the scale too.
        EXPECT_FLOAT_EQ(CrowdAgent(agent).params.radius, c.radius);
        const dtCrowdAgentParams params = Parameters(agent);
        EXPECT_FLOAT_EQ(params.radius, c.radius);
        EXPECT_FLOAT_EQ(params.height, c.height);
    }
}

TEST_F(NavMeshAgentTest, PriorityAndUpdateFlagsHandedToTheCrowd)
{
    // The crowd gets 99 minus the stored priority, so the order is reversed: 0 becomes 99 and 50
    // becomes 49. A stored 150 is first clamped to 99 by the consistency pass and then becomes 0.
    // Avoidance type 0 clears the lowest update flag, turning 0xF into 0xE.
    const struct
    {
        int stored;
        int avoidance;
        unsigned char priority;
        unsigned char flags;
    } cases[] = {
        {0, 4, 99, 0xF},
        {99, 1, 0, 0xF},
        {150, 0, 0, 0xE},
        {50, 0, 49, 0xE},
    };
    NavMeshAgent& agent = *NewObjectOfClass<NavMeshAgent>();
    for (const auto& c : cases)
    {
        Access::Priority(agent) = c.stored;
        Access::AvoidanceType(agent) = c.avoidance;
        agent.CheckConsistency();
        const dtCrowdAgentParams params = Parameters(agent);
        EXPECT_EQ(params.priority, c.priority) << c.stored;
        EXPECT_EQ(params.updateFlags, c.flags) << c.stored;
        EXPECT_EQ(params.obstacleAvoidanceType, c.avoidance);
    }
    DestroySingleObject(&agent);
}

TEST_F(NavMeshAgentTest, TheOriginIsWrittenBaseOffsetAboveTheCrowdPosition)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    // The agent is added at height 1 while its base offset is still 0, and is near enough to the
    // mesh to join all the same.
    GameObject& object = NewObject(Vector3f(2, 1, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    agent.SetBaseOffset(1.0f);
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    const float goal[3] = {6, 0, 3};
    Manager().GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
    // Ten steps of 0.05 make half a second, enough to leave x = 2. The position must have changed,
    // or the checks below could pass without any write-back.
    for (int frame = 0; frame < 10; ++frame)
        Manager().Update(0.05f);
    const dtCrowdAgent& crowdAgent = CrowdAgent(agent);
    const Vector3f position = object.GetTransform()->GetPosition();
    EXPECT_GT(crowdAgent.npos[0], 2.0f);
    EXPECT_FLOAT_EQ(position.x, crowdAgent.npos[0]);
    EXPECT_FLOAT_EQ(position.y, crowdAgent.npos[1] + 1.0f);
    EXPECT_FLOAT_EQ(position.z, crowdAgent.npos[2]);
}

// An angular speed of 120 degrees per second is 2.0943952 radians, or about 0.209 in a frame of
// 0.1. A quarter turn of 1.5707964 therefore takes at least eight frames. Forty frames at speed 1
// cover at most 4 of the 6 units to the goal, so the agent is still under way when the final
// heading is checked.
TEST_F(NavMeshAgentTest, TheHeadingTurnsAtMostTheAngularSpeedAndStaysWhenStill)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    GameObject& object = NewObject(Vector3f(1, 0, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    agent.SetSpeed(1.0f);
    agent.SetAcceleration(100.0f);
    agent.SetAngularSpeed(120.0f);

    // Standing still: the heading read from the transform (yaw 0) stays.
    Manager().Update(0.1f);
    EXPECT_FLOAT_EQ(agent.GetHeading(), 0.0f);

    // Along +x: towards 90 degrees, at most 2.0943952 radians per second.
    const float goal[3] = {7, 0, 1};
    Manager().GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
    const float dt = 0.1f;
    float previous = agent.GetHeading();
    for (int frame = 0; frame < 40; ++frame)
    {
        Manager().Update(dt);
        const float heading = agent.GetHeading();
        // The small allowance covers float rounding in the difference of two headings.
        EXPECT_LE(heading - previous, 2.0943952f * dt + 1e-6f) << frame;
        EXPECT_GE(heading, previous) << frame;
        EXPECT_LE(heading, 1.5707964f + 1e-5f);
        previous = heading;
    }
    EXPECT_NEAR(previous, 1.5707964f, 1e-3f);
    // The transform carries the heading as a rotation about y only.
    const Quaternionf rotation = object.GetTransform()->GetRotation();
    // A turn by h about y has the quaternion (0, sin(h/2), 0, cos(h/2)); at 90 degrees both y and
    // w are about 0.7071.
    EXPECT_NEAR(rotation.y, std::sin(previous / 2), 1e-5f);
    EXPECT_NEAR(rotation.w, std::cos(previous / 2), 1e-5f);
}

TEST_F(NavMeshAgentTest, ATeleportMovesTheCrowdAgentAtOnce)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    GameObject& object = NewObject(Vector3f(1, 0, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    // The checks follow without an update in between, so the position change alone must move the
    // crowd agent.
    object.GetTransform()->SetPosition(Vector3f(6, 0, 3));
    EXPECT_FLOAT_EQ(CrowdAgent(agent).npos[0], 6.0f);
    EXPECT_FLOAT_EQ(CrowdAgent(agent).npos[2], 3.0f);
    // The agent's own write-back is no teleport.
    const float goal[3] = {1, 0, 1};
    Manager().GetCrowd()->requestMoveTarget(agent.GetCrowdHandle(), goal);
    Manager().Update(0.1f);
    EXPECT_FLOAT_EQ(object.GetTransform()->GetPosition().x, CrowdAgent(agent).npos[0]);
}

// Without a renderer to size it, an agent takes the standard size back, hands
// it to the crowd at once and stands on its crowd position again.
TEST_F(NavMeshAgentTest, ResetFromContextWithoutRenderersGivesTheStandardSize)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    GameObject& object = NewObject(Vector3f(2, 0, 1));
    NavMeshAgent& agent = Add<NavMeshAgent>(object);
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    // Each size is moved off its standard value so that the reset shows. The speed is changed as
    // well, because it is no size and must survive.
    agent.SetRadius(1.5f);
    agent.SetHeight(4.0f);
    agent.SetSpeed(6.0f);
    agent.SetBaseOffset(1.0f);
    ASSERT_FLOAT_EQ(CrowdAgent(agent).params.radius, 1.5f);
    // The height is taken from the crowd agent, so the test does not assume the mesh surface to
    // lie at exactly 0.
    const float floorY = CrowdAgent(agent).npos[1];
    ASSERT_FLOAT_EQ(object.GetTransform()->GetPosition().y, floorY + 1.0f);

    agent.ResetFromContext();
    EXPECT_FLOAT_EQ(agent.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(agent.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(agent.GetBaseOffset(), 0.0f);
    EXPECT_FLOAT_EQ(agent.GetSpeed(), 6.0f);
    EXPECT_FLOAT_EQ(CrowdAgent(agent).params.radius, 0.5f);
    EXPECT_FLOAT_EQ(CrowdAgent(agent).params.height, 2.0f);
    EXPECT_FLOAT_EQ(object.GetTransform()->GetPosition().y, floorY);

    // An agent on no game object is sized the same way.
    NavMeshAgent& loose = *NewObjectOfClass<NavMeshAgent>();
    // Only the agent's own fields can be checked here, since this agent has no transform and no
    // place in the crowd.
    loose.SetRadius(3.0f);
    loose.ResetFromContext();
    EXPECT_FLOAT_EQ(loose.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(loose.GetHeight(), 2.0f);
    DestroySingleObject(&loose);
}
}  // namespace
