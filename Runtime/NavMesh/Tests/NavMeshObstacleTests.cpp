// Obstacle components: their stored form and older forms, sizes under scale,
// the moving and stationary states with the carving version, the velocity of a
// 3D body, and the manager handing each obstacle to the crowd or to carving,
// with the warning for an agent and an obstacle on one game object.

#include <gtest/gtest.h>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Each update advances by this step. The rest times counted out below, 0.35 and 0.25, fall between
// two multiples of it, so rounding in the summed time can't shift the frame at which an obstacle
// becomes stationary.
constexpr float kFrame = 0.1f;
const char* const kBesideWarning = "NavMeshAgent and NavMeshObstacle components are active at the "
                                   "same time. This can lead to errorneous behavior.";

void ExpectVector(const Vector3f& got, const Vector3f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Leads from a component to its crowd obstacle in two steps: the registry index finds the
// manager's entry, and the entry's handle finds the crowd's slot. Both are looked up afresh on
// each call, because removing an obstacle moves another entry and an update can add or drop the
// handle.
class NavMeshObstacleTest : public NavMeshSceneTest
{
protected:
    NavMeshObstacle& NewObstacle(const Vector3f& position)
    {
        return Add<NavMeshObstacle>(NewObject(position));
    }

    static void Move(NavMeshObstacle& obstacle, const Vector3f& by)
    {
        Transform& transform = *obstacle.GetGameObject().GetTransform();
        transform.SetPosition(transform.GetPosition() + by);
    }

    // Needs a registered obstacle: the index is -1 once the component is disabled, so a handle
    // wanted after that has to be read first.
    const NavMeshManager::ObstacleEntry& Entry(const NavMeshObstacle& obstacle) const
    {
        return Manager().GetObstacles()[obstacle.GetRegistryIndex()];
    }

    // Needs loaded data and a handle other than -1, which a carving obstacle at rest doesn't have.
    const dtCrowdObstacle& CrowdObstacle(const NavMeshObstacle& obstacle) const
    {
        return *Manager().GetCrowd()->getObstacle(Entry(obstacle).crowdHandle);
    }
};

TEST_F(NavMeshObstacleTest, StoredFormInEveryBackend)
{
    NavMeshObstacle& obstacle = *NewObjectOfClass<NavMeshObstacle>();
    obstacle.SetShape(0);
    obstacle.SetExtents(Vector3f(1.5f, 2.0f, 1.5f));
    obstacle.SetCarving(true);
    obstacle.SetCenter(Vector3f(0.0f, 2.0f, 0.25f));
    obstacle.SetTimeToStationary(0.75f);
    CheckObjectStoredForm(obstacle,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              // Shape, extents, move threshold, then a byte each for carving and
                              // carve-only-stationary. The threshold of 0.1 and the second flag
                              // aren't set above, so these bytes also pin their defaults.
                              b.I32(0).F32(1.5f).F32(2.0f).F32(1.5f).F32(0.1f).U8(1).U8(1).Align();
                              b.F32(0.0f).F32(2.0f).F32(0.25f).F32(0.75f);
                          });
    DestroySingleObject(&obstacle);
}

// Version 1 kept a capsule's radius and height, version 2 a size; both stop
// carving only when stationary.
TEST_F(NavMeshObstacleTest, OlderFormsBecomeTodaysShapes)
{
    NavMeshObstacle& model = *NewObjectOfClass<NavMeshObstacle>();
    TypeTree tree;
    GenerateObjectTypeTree(model, tree, kNoTransferOptions);
    // Writes the current layout for all versions: the older forms made here differ in field names
    // and in the root's version, not in byte positions. Carving is stored as off and
    // carve-only-stationary as on.
    auto stored = [](int shape, const Vector3f& size, float threshold, float time)
    {
        ByteBuilder b;
        b.Reference(0, 0).U8(1).Align();
        b.I32(shape).F32(size.x).F32(size.y).F32(size.z).F32(threshold).U8(0).U8(1).Align();
        b.F32(0.0f).F32(0.0f).F32(0.0f).F32(time);
        return b;
    };
    auto keepAll = [](const std::string&) { return true; };

    // Radius 0.5 and height 2 in the places of the threshold and the time.
    TypeTree first = EditedTree(
        tree, keepAll, {{"m_MoveThreshold", "m_Radius"}, {"m_TimeToStationary", "m_Height"}});
    // The version makes the reader convert. The bytes below also hold shape 1 and extents of 9,
    // and neither may survive: radius 0.5 and height 2 give extents (0.5, 1, 0.5) and a centre at
    // half the height, y = 1.
    first.GetNode(0).version = 1;
    ByteBuilder one = stored(1, Vector3f(9, 9, 9), 0.5f, 2.0f);
    NavMeshObstacle& capsule = *NewObjectOfClass<NavMeshObstacle>();
    EXPECT_EQ(ReadObjectByTypeTree(first, one.Get(), capsule), one.Get().size());
    EXPECT_EQ(capsule.GetShape(), 0);
    ExpectVector(capsule.GetExtents(), Vector3f(0.5f, 1.0f, 0.5f));
    ExpectVector(capsule.GetCenter(), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(capsule.GetCarveOnlyStationary());
    DestroySingleObject(&capsule);

    TypeTree second = EditedTree(tree, keepAll, {{"m_Extents", "m_Size"}});
    second.GetNode(0).version = 2;
    // All three store the size (1, 2, 3). A box halves each axis and keeps its centre. A capsule
    // halves only the height, 2 to 1, keeps 1 and 3 for x and z, and rises by that half height.
    // Shape 5 takes nothing from the size.
    const struct
    {
        int shape;
        Vector3f extents, center;
    } cases[] = {
        {1, Vector3f(0.5f, 1.0f, 1.5f), Vector3f(0, 0, 0)},
        {0, Vector3f(1.0f, 1.0f, 3.0f), Vector3f(0, 1, 0)},
        // Another shape keeps its extents.
        {5, Vector3f(0.5f, 1.0f, 0.5f), Vector3f(0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        ByteBuilder two = stored(c.shape, Vector3f(1, 2, 3), 0.1f, 0.5f);
        NavMeshObstacle& read = *NewObjectOfClass<NavMeshObstacle>();
        EXPECT_EQ(ReadObjectByTypeTree(second, two.Get(), read), two.Get().size());
        ExpectVector(read.GetExtents(), c.extents);
        ExpectVector(read.GetCenter(), c.center);
        // The stored byte is 1, so the false comes from the conversion; the version 3 read below
        // keeps the 1.
        EXPECT_FALSE(read.GetCarveOnlyStationary());
        DestroySingleObject(&read);
    }

    // Version 3 is taken as stored.
    ByteBuilder three = stored(1, Vector3f(1, 2, 3), 0.1f, 0.5f);
    NavMeshObstacle& current = *NewObjectOfClass<NavMeshObstacle>();
    ReadObjectByTypeTree(tree, three.Get(), current);
    ExpectVector(current.GetExtents(), Vector3f(1, 2, 3));
    EXPECT_TRUE(current.GetCarveOnlyStationary());
    DestroySingleObject(&current);
    DestroySingleObject(&model);
}

// SetShape lets unknown numbers through, so CheckConsistency is where they become 0, the capsule.
// Extents at or below zero rise to 1e-5 axis by axis, here x and y while z keeps its 3, and a
// negative threshold or time becomes 0.
TEST_F(NavMeshObstacleTest, ConsistencyMakesOtherShapesCapsulesAndKeepsSizesPositive)
{
    NavMeshObstacle& obstacle = *NewObjectOfClass<NavMeshObstacle>();
    obstacle.SetShape(7);
    obstacle.SetExtents(Vector3f(0.0f, -2.0f, 3.0f));
    obstacle.SetMoveThreshold(-1.0f);
    obstacle.SetTimeToStationary(-0.5f);
    obstacle.CheckConsistency();
    EXPECT_EQ(obstacle.GetShape(), 0);
    ExpectVector(obstacle.GetExtents(), Vector3f(1e-5f, 1e-5f, 3.0f));
    EXPECT_EQ(obstacle.GetMoveThreshold(), 0.0f);
    EXPECT_EQ(obstacle.GetTimeToStationary(), 0.0f);
    DestroySingleObject(&obstacle);
}

TEST_F(NavMeshObstacleTest, WithoutRenderersTheShapeTakesItsDefaultSizeAndOtherShapesAreAnError)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    obstacle.UpdateState(kFrame);
    obstacle.SetCenter(Vector3f(1, 2, 3));
    const struct
    {
        int shape;
        Vector3f extents;
    } cases[] = {{1, Vector3f(0.5f, 0.5f, 0.5f)}, {0, Vector3f(0.5f, 1.0f, 0.5f)}};
    for (const auto& c : cases)
    {
        obstacle.SetShape(c.shape);
        obstacle.ResetFromContext();
        ExpectVector(obstacle.GetExtents(), c.extents);
        ExpectVector(obstacle.GetCenter(), Vector3f(0, 0, 0));
        EXPECT_NE(obstacle.GetChangeFlags() & NavMeshObstacle::kChangeForced, 0u);
    }

    // Clears the forced flag of the resets above, so that the final check can tell that the
    // failing reset sets none and leaves the centre as it was.
    obstacle.UpdateState(kFrame);
    obstacle.SetShape(3);
    obstacle.SetCenter(Vector3f(1, 2, 3));
    TestLog::ExpectError("Unknown NavMeshObstacle shape");
    obstacle.ResetFromContext();
    ExpectVector(obstacle.GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(obstacle.GetChangeFlags(), 0u);
}

TEST_F(NavMeshObstacleTest, SizesFollowTheWorldScaleAndTheAxesTheRotation)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(1, 0, 2));
    Transform& transform = *obstacle.GetGameObject().GetTransform();
    transform.SetLocalScale(Vector3f(2, 1, -3));
    obstacle.SetExtents(Vector3f(0.5f, 1.0f, 0.25f));
    // A box scales axis by axis by the absolute value: 0.25 * 3 = 0.75 in z, with the minus
    // dropped.
    ExpectVector(obstacle.GetScaledExtents(), Vector3f(1.0f, 1.0f, 0.75f));
    obstacle.SetShape(0);
    // A capsule's radius is the x extent times the larger of the x and z scales, so it stays
    // round: 0.5 * 3 = 1.5. The z extent of 0.25 plays no part.
    ExpectVector(obstacle.GetScaledExtents(), Vector3f(1.5f, 1.0f, 1.5f));

    // A quarter turn about y: x goes to -z, z to x.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    transform.SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    // This offset is in the object's space: turned, it becomes (0, 0.5, -1), and the object's
    // position (1, 0, 2) brings it to (1, 0.5, 1).
    obstacle.SetCenter(Vector3f(1, 0.5f, 0));
    Vector3f center, x, y, z;
    obstacle.GetWorldCenterAndAxes(center, x, y, z);
    ExpectVector(center, Vector3f(1, 0.5f, 1));
    ExpectVector(x, Vector3f(0, 0, -1));
    ExpectVector(y, Vector3f(0, 1, 0));
    ExpectVector(z, Vector3f(1, 0, 0));

    CarveShape shape;
    // Back from the capsule set above, whose round footprint would hide the quarter turn in the
    // bounds.
    obstacle.SetShape(1);
    obstacle.GetCarveShape(shape);
    EXPECT_EQ(shape.shape, 1);
    ExpectVector(shape.center, center);
    ExpectVector(shape.extents, Vector3f(0.5f, 1.0f, 0.25f));
    // Turned, the box is 0.25 wide in x and 0.5 in z.
    ExpectVector(shape.bounds.m_Min, Vector3f(0.75f, -0.5f, 0.5f));
    ExpectVector(shape.bounds.m_Max, Vector3f(1.25f, 1.5f, 1.5f));
}

TEST_F(NavMeshObstacleTest, SmallMovesAddUpUntilTheyPassTheThresholdAndRestMakesItStationary)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    obstacle.SetTimeToStationary(0.35f);
    // The first update takes the shape.
    obstacle.UpdateState(kFrame);
    EXPECT_EQ(obstacle.GetCarvingVersion(), 1);
    EXPECT_FALSE(obstacle.IsMoving());

    Move(obstacle, Vector3f(0.05f, 0, 0));
    obstacle.UpdateState(kFrame);
    EXPECT_FALSE(obstacle.IsMoving());
    Move(obstacle, Vector3f(0.05f, 0, 0));  // 0.1 in all: not above
    obstacle.UpdateState(kFrame);
    EXPECT_FALSE(obstacle.IsMoving());
    // The distance counts from the place last taken, not from the frame before: 0.15 in all passes
    // 0.1, though each step was only 0.05.
    Move(obstacle, Vector3f(0.05f, 0, 0));
    obstacle.UpdateState(kFrame);
    EXPECT_TRUE(obstacle.IsMoving());
    EXPECT_EQ(obstacle.GetCarvingVersion(), 2);

    // While moving, moves above a tenth of the threshold restart the rest.
    for (int frame = 0; frame < 5; ++frame)
    {
        // 0.02 is above 0.01, so these five frames, 0.5 s in all, never add up to 0.35 s of rest.
        // The version stays at 2 for as long as the obstacle moves.
        Move(obstacle, Vector3f(0, 0, 0.02f));
        obstacle.UpdateState(kFrame);
        EXPECT_TRUE(obstacle.IsMoving());
    }
    EXPECT_EQ(obstacle.GetCarvingVersion(), 2);
    // Moves within 0.01 count as rest: stationary once 0.35 s passed.
    const bool wantMoving[] = {true, true, true, false};
    // Rest reaches 0.1, 0.2, 0.3 and then 0.4. The four steps come to 0.008 together, within 0.01
    // whether counted singly or summed. Coming to rest bumps the version once more.
    for (bool moving : wantMoving)
    {
        Move(obstacle, Vector3f(0, 0, 0.002f));
        obstacle.UpdateState(kFrame);
        EXPECT_EQ(obstacle.IsMoving(), moving);
    }
    EXPECT_EQ(obstacle.GetCarvingVersion(), 3);
}

TEST_F(NavMeshObstacleTest, WithoutCarveOnlyStationaryEachLargerMoveBumpsTheVersion)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    // With this off there is no moving state: passing the threshold takes the new place at once
    // and bumps the version.
    obstacle.SetCarveOnlyStationary(false);
    obstacle.UpdateState(kFrame);
    // Moves add up from the last bump: after 0.2 the count starts again, 0.05 is too little, and
    // 0.05 + 0.06 = 0.11 passes 0.1.
    const struct
    {
        Vector3f move;
        int version;
    } steps[] = {
        {Vector3f(0.2f, 0, 0), 2},  {Vector3f(0.05f, 0, 0), 2}, {Vector3f(0.06f, 0, 0), 3},
        {Vector3f(0, 0, -0.5f), 4}, {Vector3f(0, 0, 0), 4},
    };
    for (const auto& step : steps)
    {
        Move(obstacle, step.move);
        obstacle.UpdateState(kFrame);
        EXPECT_EQ(obstacle.GetCarvingVersion(), step.version);
        EXPECT_FALSE(obstacle.IsMoving());
    }
}

TEST_F(NavMeshObstacleTest, TurnsAndScalesCountByTheObstaclesSize)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    obstacle.SetCarveOnlyStationary(false);
    // These extents and the scale of 1 both have the length sqrt(3), so an angle in radians weighs
    // three times.
    obstacle.SetExtents(Vector3f(1, 1, 1));
    obstacle.UpdateState(kFrame);
    Transform& transform = *obstacle.GetGameObject().GetTransform();
    // An angle weighs by the extents' length and the scale's: 0.03 rad counts
    // as 0.09, below 0.1, and 0.04 rad as 0.12.
    transform.SetRotation(Quaternionf(0.0f, std::sin(0.015f), 0.0f, std::cos(0.015f)));
    obstacle.UpdateState(kFrame);
    EXPECT_EQ(obstacle.GetCarvingVersion(), 1);
    // The turn is set, not added, and is compared with the unturned pose of version 1. Against the
    // previous update it would be only 0.01 rad, weighing 0.03, and no bump would follow. The
    // quaternion takes half the angle, hence 0.02.
    transform.SetRotation(Quaternionf(0.0f, std::sin(0.02f), 0.0f, std::cos(0.02f)));
    obstacle.UpdateState(kFrame);
    EXPECT_EQ(obstacle.GetCarvingVersion(), 2);
    // A scale change of 0.05 per axis weighs as 0.05 * sqrt(3) * sqrt(3) = 0.15.
    transform.SetLocalScale(Vector3f(1.05f, 1.05f, 1.05f));
    obstacle.UpdateState(kFrame);
    EXPECT_EQ(obstacle.GetCarvingVersion(), 3);
}

TEST_F(NavMeshObstacleTest, TheVelocityComesOnlyFromTheBodysMessage)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    GameObject& object = obstacle.GetGameObject();
    EXPECT_NE(object.GetSupportedMessages() & NavMeshObstacle::kSupportsVelocityChange, 0u);
    ExpectVector(obstacle.GetVelocity(), Vector3f(0, 0, 0));
    // A jump of 3 units must not turn into a speed: the velocity isn't worked out from positions.
    Move(obstacle, Vector3f(3, 0, 0));
    ExpectVector(obstacle.GetVelocity(), Vector3f(0, 0, 0));

    Vector3f velocity(1.0f, -2.0f, 0.5f);
    MessageData data;
    data.SetData<Vector3f*>(&velocity, kMessageParameterVelocityChange);
    object.SendMessage(kOnDidVelocityChange, data);
    ExpectVector(obstacle.GetVelocity(), velocity);
}

TEST_F(NavMeshObstacleTest, ACarvingObstacleIsInTheCrowdWhileMovingAndOutOnceStationary)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(2, 0, 2));
    obstacle.SetCarving(true);
    obstacle.SetTimeToStationary(0.25f);
    Manager().UpdateObstacles(kFrame);
    EXPECT_EQ(Entry(obstacle).crowdHandle, -1);

    Move(obstacle, Vector3f(1, 0, 0));
    Vector3f velocity(10, 0, 0);
    MessageData data;
    data.SetData<Vector3f*>(&velocity, kMessageParameterVelocityChange);
    // Sent before the update, so the crowd obstacle that the update makes already has this
    // velocity.
    obstacle.GetGameObject().SendMessage(kOnDidVelocityChange, data);
    Manager().UpdateObstacles(kFrame);
    ASSERT_TRUE(obstacle.IsMoving());
    ASSERT_NE(Entry(obstacle).crowdHandle, -1);
    const dtCrowdObstacle& moving = CrowdObstacle(obstacle);
    EXPECT_EQ(moving.shape, int(dtCrowdObstacle::kBox));
    EXPECT_FLOAT_EQ(moving.position[0], 3.0f);
    EXPECT_FLOAT_EQ(moving.velocity[0], 10.0f);

    // The update that saw the move counts no rest. These two bring it to 0.1 and 0.2, still under
    // 0.25; the one after the loop reaches 0.3 and takes the obstacle out of the crowd.
    for (int frame = 0; frame < 2; ++frame)
    {
        Manager().UpdateObstacles(kFrame);
        EXPECT_NE(Entry(obstacle).crowdHandle, -1);
    }
    Manager().UpdateObstacles(kFrame);
    EXPECT_FALSE(obstacle.IsMoving());
    EXPECT_EQ(Entry(obstacle).crowdHandle, -1);
}

TEST_F(NavMeshObstacleTest, OtherObstaclesFollowTheirShapeInTheCrowdAndLeaveItWhenRemoved)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    NavMeshObstacle& box = NewObstacle(Vector3f(2, 0, 2));
    NavMeshObstacle& capsule = NewObstacle(Vector3f(6, 0, 2));
    capsule.SetShape(0);
    // With the scale set below, the radius is 0.25 * 2 = 0.5; the larger z extent is ignored.
    capsule.SetExtents(Vector3f(0.25f, 1.0f, 0.75f));
    capsule.GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    Manager().UpdateObstacles(kFrame);
    ASSERT_NE(Entry(box).crowdHandle, -1);
    ASSERT_NE(Entry(capsule).crowdHandle, -1);
    EXPECT_EQ(CrowdObstacle(box).shape, int(dtCrowdObstacle::kBox));
    const dtCrowdObstacle& round = CrowdObstacle(capsule);
    EXPECT_EQ(round.shape, int(dtCrowdObstacle::kCapsule));
    EXPECT_FLOAT_EQ(round.size[0], 0.5f);
    EXPECT_FLOAT_EQ(round.position[0], 6.0f);

    // Removing the first moves the second into its place, still in the crowd.
    const int handle = Entry(capsule).crowdHandle;
    const int boxHandle = Entry(box).crowdHandle;
    box.SetEnabled(false);
    EXPECT_EQ(box.GetRegistryIndex(), -1);
    EXPECT_EQ(capsule.GetRegistryIndex(), 0);
    // The entry moves from index 1 to 0 and takes its handle along, so the crowd obstacle stays
    // the same one.
    EXPECT_EQ(Entry(capsule).crowdHandle, handle);
    EXPECT_EQ(Manager().GetCrowd()->getObstacle(boxHandle)->shape, int(dtCrowdObstacle::kFree));
    ASSERT_EQ(Manager().GetObstacles().size(), 1u);

    // Made to carve, it leaves the crowd at the next update.
    capsule.SetCarving(true);
    Manager().UpdateObstacles(kFrame);
    EXPECT_EQ(Entry(capsule).crowdHandle, -1);
    EXPECT_EQ(Manager().GetCrowd()->getObstacle(handle)->shape, int(dtCrowdObstacle::kFree));
}

TEST_F(NavMeshObstacleTest, AnAgentAndAnObstacleOnOneGameObjectWarnEitherWay)
{
    ASSERT_EQ(Manager().LoadData(NewFloor()), 1);
    GameObject& first = NewObject(Vector3f(2, 0, 2));
    Add<NavMeshAgent>(first);
    TestLog::ExpectWarning(kBesideWarning);
    NavMeshObstacle& obstacle = Add<NavMeshObstacle>(first);
    // The warning doesn't stop registration; the same holds for the agent below, which is the one
    // added second there.
    EXPECT_NE(obstacle.GetRegistryIndex(), -1);

    GameObject& second = NewObject(Vector3f(6, 0, 2));
    Add<NavMeshObstacle>(second);
    TestLog::ExpectWarning(kBesideWarning);
    NavMeshAgent& agent = Add<NavMeshAgent>(second);
    EXPECT_NE(agent.GetRegistryIndex(), -1);
    EXPECT_EQ(Manager().GetObstacles().size(), 2u);
}
}  // namespace
