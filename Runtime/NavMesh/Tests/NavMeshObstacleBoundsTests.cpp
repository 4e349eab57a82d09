// An obstacle reset on a game object with a renderer takes its centre and
// size from the renderer's box in the object's own space, snapped to
// thousandths: a box keeps the box, a capsule the wider of x and z as radius.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Tests/TestBoxRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"

TAVIX_IMPLEMENT_CLASS(TestBoxRenderer);

namespace
{
void ExpectSnapped(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
}

TEST_F(NavMeshSceneTest, AnObstacleTakesItsSizeFromTheRenderersBoxInItsOwnSpace)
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
        GameObject& object = NewObject(Vector3f(4, 0, 2));
        Transform& transform = *object.GetTransform();
        transform.SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
        transform.SetLocalScale(Vector3f(2, 3, 0.5f));
        Add<TestBoxRenderer>(object).localBox = c.box;
        NavMeshObstacle& obstacle = Add<NavMeshObstacle>(object);
        obstacle.SetShape(c.shape);
        obstacle.ResetFromContext();
        ExpectSnapped(obstacle.GetCenter(), c.center);
        ExpectSnapped(obstacle.GetExtents(), c.extents);
        EXPECT_NE(obstacle.GetChangeFlags() & NavMeshObstacle::kChangeForced, 0u);
    }
}
}  // namespace
