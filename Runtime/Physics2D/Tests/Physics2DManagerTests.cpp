// The 2D world and its manager: the write-back after each fixed step (tilt and
// depth kept, invalid poses reset, sleeping bodies left alone, children during
// the write-back, the depth lists), interpolation and extrapolation between
// steps, and the world's life across scene loads and shutdown.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
constexpr float kPi = 3.14159265f;

// Builds the quaternion from the half angle in x, y, z, w order: 30 degrees gives (sin 15, 0, 0,
// cos 15), which is where s15 and c15 in the write-back test come from.
Quaternionf AboutX(float degrees)
{
    const float half = 0.5f * degrees * kPi / 180.0f;
    return Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half));
}

class Physics2DManagerTest : public Physics2DScene
{
protected:
    // Dereferences the manager without a check, so it may only be called while the manager exists.
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    // Calls the manager's fixed step directly instead of going through the player loop. One step
    // is 0.02 s, as the velocity check in the scene load test relies on.
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            Manager().FixedStep();
    }
    // Reads the Transform, that is, what the write-back or interpolation last showed.
    // Rigidbody2D::GetPosition reads the simulated body instead, and many tests here compare the
    // two, so they must not be swapped.
    static Vector3f PositionOf(const Rigidbody2D& body)
    {
        return body.GetGameObject().GetTransform()->GetPosition();
    }
    // Writes the mode straight into the body's field through the test access class, so the tests
    // set it before the steps whose history they need.
    static void SetInterpolate(Rigidbody2D& body, int mode)
    {
        Rigidbody2DTestAccess::Interpolate(body) = uint8_t(mode);
    }
    // A body that gravity does not move.
    Rigidbody2D& NewFloatingBody(const Vector3f& position)
    {
        Rigidbody2D& body = NewBody(position);
        body.SetGravityScale(0.0f);
        return body;
    }
};

TEST_F(Physics2DManagerTest, TheWriteBackReplacesOnlyTheRotationAboutZAndKeepsTheDepth)
{
    Rigidbody2D& body = NewFloatingBody(Vector3f(1.0f, 2.0f, 5.0f));
    Transform& transform = *body.GetGameObject().GetTransform();
    transform.SetRotation(AboutX(30.0f));
    // Moves only the Box2D body. The Transform still holds (1, 2, 5) and the 30 degree tilt until
    // the step writes the new pose back.
    Box2DAdapter::SetTransform(*body.GetBody(), b2Vec2(3.0f, 4.0f), 0.5f * kPi);
    Step();
    const Vector3f position = transform.GetPosition();
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);
    EXPECT_EQ(position.z, 5.0f);
    // Rz(90) x Rx(30): the tilt about x stays.
    const Quaternionf q = transform.GetRotation();
    // Multiplying (0, 0, sin 45, cos 45) by (sin 15, 0, 0, cos 15) gives x = cos 45 sin 15, y =
    // sin 45 sin 15, z = sin 45 cos 15, w = cos 45 cos 15. Sine and cosine of 45 degrees are
    // equal, so c45 serves for both.
    const float c45 = std::cos(kPi / 4), s15 = std::sin(kPi / 12), c15 = std::cos(kPi / 12);
    EXPECT_NEAR(q.x, c45 * s15, 1e-6f);
    EXPECT_NEAR(q.y, c45 * s15, 1e-6f);
    EXPECT_NEAR(q.z, c45 * c15, 1e-6f);
    EXPECT_NEAR(q.w, c45 * c15, 1e-6f);
    EXPECT_NEAR(AngleAboutZ(q), 0.5f * kPi, 1e-6f);
    // The pose written is the current and the written pose.
    EXPECT_EQ(body.GetInterpolationPose().currentPosition.z, 5.0f);
    EXPECT_NEAR(body.GetInterpolationPose().writtenRotation.x, q.x, 1e-6f);

    // A second step changes nothing: the body keeps its angle.
    Step();
    // Catches a write-back that adds the body's angle to the rotation instead of replacing the
    // part about z: a second 90 degrees on top would bring x to cos 90 sin 15, which is 0.
    EXPECT_NEAR(transform.GetRotation().x, c45 * s15, 1e-6f);
}

TEST_F(Physics2DManagerTest, ABodyWithANonFinitePoseIsResetToTheOrigin)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The pose is never set to a bad value directly. The step integrates the velocity into it, so
    // a single bad component, linear or angular, is enough to spoil it.
    const struct
    {
        b2Vec2 velocity;
        float angularVelocity;
    } cases[] = {{b2Vec2(nan, 0.0f), 0.0f}, {b2Vec2(0.0f, infinity), 0.0f}, {b2Vec2(0, 0), nan}};
    for (const auto& c : cases)
    {
        Rigidbody2D& body = NewBody(Vector3f(4.0f, 5.0f, -2.0f));
        body.GetBody()->SetLinearVelocity(c.velocity);
        body.GetBody()->SetAngularVelocity(c.angularVelocity);
        Step();
        EXPECT_EQ(PositionOf(body).x, 0.0f);
        EXPECT_EQ(PositionOf(body).y, 0.0f);
        // Only x and y return to the origin; the depth belongs to the Transform and survives the
        // reset.
        EXPECT_EQ(PositionOf(body).z, -2.0f);
        EXPECT_EQ(body.GetBody()->GetAngle(), 0.0f);
        // The velocities have to be cleared together with the pose, or the next step would
        // integrate the same bad value again.
        EXPECT_EQ(body.GetVelocity().x, 0.0f);
        EXPECT_EQ(body.GetVelocity().y, 0.0f);
        EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
        // It falls from there.
        Step();
        // Also fails for a NaN position, since every ordered comparison with NaN is false.
        EXPECT_LT(PositionOf(body).y, 0.0f);
    }
}

TEST_F(Physics2DManagerTest, ASleepingBodyIsNotWrittenButAScriptsMoveStillTeleportsIt)
{
    Rigidbody2D& body = NewBody(Vector3f(1.0f, 1.0f, 0.0f));
    body.GetBody()->SetAwake(false);
    // Puts the body and its Transform apart on purpose: a write-back would show as x = 5 instead
    // of 1.
    Box2DAdapter::SetTransform(*body.GetBody(), b2Vec2(5.0f, 5.0f), 0.0f);
    Step();
    EXPECT_EQ(PositionOf(body).x, 1.0f);
    EXPECT_TRUE(body.IsSleeping());
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    // No step runs in between, so the move must reach the body from within SetPosition, and it
    // wakes the body as well.
    EXPECT_EQ(body.GetPosition().x, 7.0f);
    EXPECT_EQ(body.GetPosition().y, 0.0f);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Physics2DManagerTest, DuringTheWriteBackOnlyKinematicAndSleepingChildrenFollowTheirParent)
{
    enum Kind
    {
        kAwake,
        kKinematic,
        kSleeping
    };
    const struct
    {
        Kind kind;
        bool follows;
    } cases[] = {{kAwake, false}, {kKinematic, true}, {kSleeping, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        Rigidbody2D& parent = NewBody(Vector3f(0.0f, 10.0f, 0.0f));
        Rigidbody2D& child = NewBody(Vector3f(1.0f, 12.0f, 0.0f), &parent.GetGameObject());
        // Without gravity of its own, the child can only change height by being carried along by
        // its parent.
        child.SetGravityScale(0.0f);
        if (c.kind == kKinematic)
            child.SetIsKinematic(true);
        if (c.kind == kSleeping)
            child.GetBody()->SetAwake(false);
        Step();
        const float fall = 10.0f - PositionOf(parent).y;
        ASSERT_GT(fall, 0.0f);
        // In one step the parent gains 9.81 * 0.02 = 0.1962 m/s and falls about 0.0039. A
        // following child ends near 11.9961, an awake one stays at 12, and the tolerance of 1e-5
        // tells them apart.
        EXPECT_NEAR(child.GetPosition().y, c.follows ? 12.0f - fall : 12.0f, 1e-5f);
        // Either way the child's transform shows its body.
        EXPECT_NEAR(PositionOf(child).y, child.GetPosition().y, 1e-5f);
    }
}

TEST_F(Physics2DManagerTest, DeepBodiesShareTheLastDepthListAndAreWrittenAfterTheShallowerOnes)
{
    std::vector<Rigidbody2D*> chain;
    GameObject* parent = nullptr;
    // Builds one chain in which each body is the child of the one before, so the index equals the
    // depth. 65 bodies are the fewest that put two depths, 63 and 64, into the last list.
    for (int depth = 0; depth < 65; ++depth)
    {
        chain.push_back(&NewBody(Vector3f(0.0f, float(depth), 0.0f), parent));
        parent = &chain.back()->GetGameObject();
    }
    EXPECT_EQ(Manager().FindDepthList(*chain[0]), 0);
    EXPECT_EQ(Manager().FindDepthList(*chain[62]), 62);
    EXPECT_EQ(Manager().FindDepthList(*chain[63]), 63);
    EXPECT_EQ(Manager().FindDepthList(*chain[64]), 63);
    // Every transform shows its body after the step only when parents were
    // written before their children (depth 63 registered before 64).
    Step(3);
    for (int depth = 0; depth < 65; ++depth)
    {
        // If a parent were written after its child, its move would carry the child's Transform
        // along and leave it below its body.
        EXPECT_NEAR(PositionOf(*chain[depth]).y, chain[depth]->GetPosition().y, 1e-4f) << depth;
        EXPECT_LT(PositionOf(*chain[depth]).y, float(depth)) << depth;
    }
}

TEST_F(Physics2DManagerTest, AnInterpolatedBodyMovesOnlyAfterItsSecondStep)
{
    Rigidbody2D& body = NewBody(Vector3f(0.0f, 0.0f, 3.0f));
    SetInterpolate(body, Rigidbody2D::kInterpolate);
    Step();
    EXPECT_TRUE(Manager().IsInterpolated(body));
    const Vector3f first = PositionOf(body);
    // After one step there is no earlier pose to blend from, so the Transform must stay where the
    // step put it.
    Manager().InterpolatePoses(0.01f, 0.02f);
    EXPECT_EQ(PositionOf(body).y, first.y);
    Step();
    const Vector3f second = PositionOf(body);
    ASSERT_LT(second.y, first.y);

    // The fraction is deltaTime / 0.02 clamped to 0..1: 0.005 gives 0.25, 0.05 would give 2.5 and
    // becomes 1, and -0.01 becomes 0. The result lies between the first and the second pose and
    // never beyond them.
    const struct
    {
        float deltaTime;
        float t;
    } cases[] = {{0.01f, 0.5f}, {0.005f, 0.25f}, {0.05f, 1.0f}, {-0.01f, 0.0f}};
    for (const auto& c : cases)
    {
        Manager().InterpolatePoses(c.deltaTime, 0.02f);
        EXPECT_NEAR(PositionOf(body).y, c.t * second.y + (1.0f - c.t) * first.y, 1e-6f)
            << c.deltaTime;
        EXPECT_EQ(PositionOf(body).z, 3.0f);
        // Only the written pose follows; the body stays where the step left it.
        EXPECT_EQ(body.GetInterpolationPose().writtenPosition.y, PositionOf(body).y);
        EXPECT_EQ(body.GetPosition().y, second.y);
    }

    // A move by the interpolation itself is no move: the history stays.
    Manager().InterpolatePoses(0.01f, 0.02f);
    // The Transform now lies halfway between the two poses. Taking this message for a script's
    // move would pull the body back by half a step and drop its history.
    body.OnTransformChanged(kPositionChanged);
    EXPECT_TRUE(body.GetInterpolationPose().historyValid);
    EXPECT_EQ(body.GetPosition().y, second.y);
    // A script's move is: the body goes there and the history is gone.
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 1.0f, 3.0f));
    EXPECT_FALSE(body.GetInterpolationPose().historyValid);
    EXPECT_EQ(body.GetPosition().y, 1.0f);
}

TEST_F(Physics2DManagerTest, ExtrapolationAdvancesByTheVelocitiesPastTheCurrentPose)
{
    Rigidbody2D& body = NewFloatingBody(Vector3f(0.0f, 0.0f, 1.0f));
    SetInterpolate(body, Rigidbody2D::kExtrapolate);
    body.GetBody()->SetLinearVelocity(b2Vec2(1.0f, 2.0f));
    // Damping would slow the spin during the two steps, and the expected turn of 0.01 * pi would
    // no longer hold.
    body.GetBody()->SetAngularDamping(0.0f);
    body.GetBody()->SetAngularVelocity(kPi);
    Step(2);
    const InterpolationPose2D& pose = body.GetInterpolationPose();
    const Vector3f current = pose.currentPosition;
    const float currentAngle = AngleAboutZ(pose.currentRotation);
    Manager().InterpolatePoses(0.01f, 0.02f);
    // The velocity (1, 2) over 0.01 s adds 0.01 to x and 0.02 to y, starting from the current pose
    // and not from the previous one.
    EXPECT_NEAR(PositionOf(body).x, current.x + 0.01f, 1e-6f);
    EXPECT_NEAR(PositionOf(body).y, current.y + 0.02f, 1e-6f);
    EXPECT_EQ(PositionOf(body).z, 1.0f);
    const float written = AngleAboutZ(body.GetGameObject().GetTransform()->GetRotation());
    EXPECT_NEAR(written - currentAngle, 0.01f * kPi, 1e-5f);

    // Below 1e-5 radians per second the rotation stays the current one.
    body.GetBody()->SetAngularVelocity(1e-6f);
    Step();
    Manager().InterpolatePoses(0.01f, 0.02f);
    // pose is a reference, so it already holds the rotation of the third step here, while current
    // and currentAngle above are copies from the second.
    EXPECT_EQ(body.GetGameObject().GetTransform()->GetRotation().z, pose.currentRotation.z);
}

TEST(Physics2DInterpolation, TheFractionSurvivesHoursOfPlay)
{
    const double fixedTime = 1e7;
    // The subtraction has to be done in double before narrowing. Near 1e7 neighbouring floats are
    // 1 apart, so 0.005 would vanish; in double it survives and 0.005 / 0.02 gives 0.25.
    const float t = Physics2DManager::InterpolationDeltaTime(fixedTime + 0.005, fixedTime) / 0.02f;
    EXPECT_NEAR(t, 0.25f, 1e-4f);
    // Equal to the float subtraction while the times are small.
    EXPECT_EQ(Physics2DManager::InterpolationDeltaTime(1.5, 1.25), 1.5f - 1.25f);
}

TEST_F(Physics2DManagerTest, TransformMessagesCanBeSwitchedOffPerClass)
{
    Rigidbody2D& body = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
    Transform& transform = *body.GetGameObject().GetTransform();
    MessageHandler& handler = GetMessageHandler();
    // The switch sits in the shared message handler and covers the whole class, so it must be
    // turned on again before the test ends.
    handler.SetMessageEnabled(ClassID(Rigidbody2D), kOnTransformChanged.messageID, false);
    transform.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetPosition().x, 0.0f);
    handler.SetMessageEnabled(ClassID(Rigidbody2D), kOnTransformChanged.messageID, true);
    transform.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetPosition().x, 3.0f);
    EXPECT_TRUE(Manager().GetTransformMessagesEnabled());
}

TEST_F(Physics2DManagerTest, ASceneLoadThatLeftTheWorldEmptyMakesAFreshOneWithTheSettingsGravity)
{
    Physics2DSettings& settings = GetPhysics2DSettings();
    // Sets the stored value only. The running world keeps -9.81 until it is replaced or
    // ApplyGravity is called.
    Physics2DSettingsTestAccess::Gravity(settings) = Vector2f(0.0f, -20.0f);

    // A kept body keeps the world.
    Rigidbody2D& kept = NewBody();
    b2World* world = GetBox2DWorld();
    GetGlobalCallbacks().didUnloadScene.Invoke();
    EXPECT_EQ(GetBox2DWorld(), world);
    EXPECT_EQ(GetBox2DWorld()->GetGravity().y, -9.81f);
    DestroyObjectImmediate(&kept.GetGameObject());
    m_Roots.clear();

    GetGlobalCallbacks().didUnloadScene.Invoke();
    EXPECT_EQ(GetBox2DWorld()->GetGravity().y, -20.0f);
    // The one body is the ground body, so a world without any Rigidbody2D still counts 1, not 0.
    EXPECT_EQ(GetBox2DWorld()->GetBodyCount(), 1);
    ASSERT_NE(GetGroundBody(), nullptr);
    EXPECT_EQ(GetGroundBody()->GetType(), b2_staticBody);
    Rigidbody2D& body = NewBody();
    Step();
    EXPECT_NEAR(body.GetVelocity().y, -20.0f * 0.02f, 1e-6f);

    // The settings object is shared, so the default gravity is put back both in it and, through
    // ApplyGravity, in the live world.
    Physics2DSettingsTestAccess::Gravity(settings) = Vector2f(0.0f, -9.81f);
    settings.ApplyGravity();
}

TEST_F(Physics2DManagerTest, ShutdownDestroysTheWorldThenTheManager)
{
    ASSERT_NE(GetIPhysics2D(), nullptr);
    // Takes down the world alone; the manager lives on until the modules are cleaned up, so for a
    // while it exists without a world.
    Physics2DSettings::CleanupClass();
    EXPECT_EQ(GetPhysics2DWorld(), nullptr);
    EXPECT_NE(GetIPhysics2D(), nullptr);
    // The hooks stay and find nothing to step.
    GetFrameStep(FrameStep::Physics2DFixedUpdate)();
    CleanupEngineModules();
    EXPECT_EQ(GetIPhysics2D(), nullptr);

    InitializeEngineModules();
    // Must come after the modules are initialized, because the new world keeps a pointer to the
    // manager.
    Physics2DSettings::InitializeClass();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->manager, GetIPhysics2D());
    EXPECT_EQ(GetBox2DWorld()->GetGravity().y, -9.81f);
    NewBody();
    // Runs the hook once more with a body present, to show that stepping works again after the
    // restart.
    GetFrameStep(FrameStep::Physics2DFixedUpdate)();
}
}  // namespace
