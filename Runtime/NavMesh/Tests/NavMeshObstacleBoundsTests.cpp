// An obstacle reset on a game object with a renderer takes its centre and
// size from the renderer's box in the object's own space, snapped to
// thousandths: a box keeps the box, a capsule the wider of x and z as radius.
// An agent takes its radius, height and base offset from the same box's top
// corner and hands the scaled size to the crowd.

#include <gtest/gtest.h>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Graphics/Tests/TestBoxRenderer.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(TestBoxRenderer);

namespace
{
void ExpectSnapped(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
}

class NavMeshRendererBoxTest : public NavMeshSceneTest
{
protected:
    // A game object at (4, 0, 2), turned a quarter about y and scaled by
    // (2, 3, 0.5), with a renderer of this box.
    GameObject& NewBoxObject(const AABB& box)
    {
        GameObject& object = NewObject(Vector3f(4, 0, 2));
        Transform& transform = *object.GetTransform();
        transform.SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
        transform.SetLocalScale(Vector3f(2, 3, 0.5f));
        Add<TestBoxRenderer>(object).localBox = box;
        return object;
    }
};

TEST_F(NavMeshRendererBoxTest, AnObstacleTakesItsSizeFromTheRenderersBoxInItsOwnSpace)
{
    const AABB sprite(Vector3f(0.25f, 1.00049f, -0.4996f), Vector3f(1.23456f, 2.0004f, 0.7501f));
    const struct
    {
        int shape;
        AABB box;
        Vector3f center;
        Vector3f extents;
    } cases[] = {
        {1, sprite, Vector3f(0.25f, 1.0f, -0.5f), Vector3f(1.235f, 2.0f, 0.75f)},
        {0, sprite, Vector3f(0.25f, 1.0f, -0.5f), Vector3f(1.235f, 2.0f, 1.235f)},
        // z wider than x: the radius comes from z.
        {0, AABB(Vector3f(0, 0, 0), Vector3f(0.3f, 0.5f, 0.6f)), Vector3f(0, 0, 0),
         Vector3f(0.6f, 0.5f, 0.6f)},
        // An empty box is no renderer: the shape's default size.
        {1, AABB(Vector3f(3, 3, 3), Vector3f(0, 0, 0)), Vector3f(0, 0, 0),
         Vector3f(0.5f, 0.5f, 0.5f)},
    };
    for (const auto& c : cases)
    {
        // Moved, turned and scaled: the box stays in the object's own space.
        GameObject& object = NewBoxObject(c.box);
        NavMeshObstacle& obstacle = Add<NavMeshObstacle>(object);
        obstacle.SetShape(c.shape);
        obstacle.ResetFromContext();
        ExpectSnapped(obstacle.GetCenter(), c.center);
        ExpectSnapped(obstacle.GetExtents(), c.extents);
        EXPECT_NE(obstacle.GetChangeFlags() & NavMeshObstacle::kChangeForced, 0u);
    }
}

TEST_F(NavMeshRendererBoxTest, AnAgentTakesItsSizeFromTheTopCornerOfTheRenderersBox)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    const struct
    {
        AABB box;
        float radius, height, baseOffset;
    } cases[] = {
        // Top corner (1.25, 0.75, 0.25): x is wider.
        {AABB(Vector3f(0.25f, 0.25f, -0.5f), Vector3f(1.0f, 0.5f, 0.75f)), 1.25f, 1.5f, 0.75f},
        // Top corner (0.3, 0.5, 1.1): z is wider.
        {AABB(Vector3f(0, 0, 0.5f), Vector3f(0.3f, 0.5f, 0.6f)), 1.1f, 1.0f, 0.5f},
        // An empty box is no renderer: the standard size.
        {AABB(Vector3f(3, 3, 3), Vector3f(0, 0, 0)), 0.5f, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Moved, turned and scaled: the box stays in the object's own space,
        // the crowd gets it scaled by the wider of x and z and by y.
        GameObject& object = NewBoxObject(c.box);
        NavMeshAgent& agent = Add<NavMeshAgent>(object);
        EXPECT_NEAR(agent.GetRadius(), c.radius, 1e-6f);
        ASSERT_NE(agent.GetCrowdHandle(), -1);

        agent.SetRadius(3.0f);
        agent.SetHeight(5.0f);
        agent.SetBaseOffset(1.0f);
        agent.ResetFromContext();
        EXPECT_NEAR(agent.GetRadius(), c.radius, 1e-6f);
        EXPECT_NEAR(agent.GetHeight(), c.height, 1e-6f);
        EXPECT_NEAR(agent.GetBaseOffset(), c.baseOffset, 1e-6f);
        const dtCrowdAgent& crowdAgent = *Manager().GetCrowd()->getAgent(agent.GetCrowdHandle());
        EXPECT_NEAR(crowdAgent.params.radius, 2.0f * c.radius, 1e-5f);
        EXPECT_NEAR(crowdAgent.params.height, 3.0f * c.height, 1e-5f);
        // The object stands its scaled base offset above its crowd position.
        EXPECT_NEAR(object.GetTransform()->GetPosition().y,
                    crowdAgent.npos[1] + 3.0f * c.baseOffset, 1e-5f);
    }
}
}  // namespace
