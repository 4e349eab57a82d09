// The platform and surface effectors: which contacts a one-way platform
// switches off (for their whole life) by where they meet it, the friction and
// bounce of its side contacts, and the conveyor's drive towards its speed,
// its contact-point impulse and the friction and bounce of new contacts.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include <cmath>

#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Tests/Effector2DTestSupport.h"

namespace
{
using EffectorAccess = Effector2DTestAccess;

class PlatformSurfaceEffector2DTest : public Effector2DScene
{
protected:
    ~PlatformSurfaceEffector2DTest() override
    {
        for (PhysicsMaterial2D* material : m_Materials)
            DestroySingleObject(material);
    }
    PhysicsMaterial2D& NewMaterial(float friction, float bounciness)
    {
        PhysicsMaterial2D& material = *NewObjectOfClass<PhysicsMaterial2D>();
        material.Reset();
        ByteBuilder form;
        form.String("surface").F32(friction).F32(bounciness);
        ReadObjectStream<BinaryReadTransfer>(form.Get(), material);
        m_Materials.push_back(&material);
        return material;
    }
    static void SetMaterial(Collider2D& collider, PhysicsMaterial2D& material)
    {
        collider.SetMaterial(PPtr<PhysicsMaterial2D>(&material));
        collider.Recreate(false, nullptr);
    }
    static Collider2D& FirstCollider(GameObject& gameObject)
    {
        return *static_cast<Collider2D*>(gameObject.QueryComponentDerivedFrom(ClassID(Collider2D)));
    }
    // A crate of 1 x 1 (or a ball of that width) with gravity, resting on
    // the surface at y = 0 (or hanging under one at y = 0 when it falls up).
    Rigidbody2D& NewCrate(float y, float gravityScale, bool round = false)
    {
        Rigidbody2D& crate = NewBody(Vector3f(0, y, 0));
        crate.SetGravityScale(gravityScale);
        if (round)
            Add<CircleCollider2D>(crate.GetGameObject()).SetRadius(0.5f);
        else
            Add<BoxCollider2D>(crate.GetGameObject());
        return crate;
    }

    std::vector<PhysicsMaterial2D*> m_Materials;
};

TEST_F(PlatformSurfaceEffector2DTest, WhereAContactMeetsAPlatform)
{
    // The platform: 4 x 0.2 at the origin. A ball of radius 0.25 touches
    // either a face (the normal straight up, down or right) or a corner,
    // where the normal points from the corner to the ball's centre at angle
    // phi, so that its y in the platform's frame is sin(phi).
    enum Expect
    {
        kDisabled,
        kMixed,         // enabled, friction and bounce mixed from both colliders
        kSide,          // enabled, friction and bounce 0
        kSideFriction,  // enabled, friction mixed, bounce 0
    };
    const float kSideLimitAngle = std::asin(0.004f);
    const float kSurfaceAngle = std::asin(0.006f);
    const struct
    {
        const char* name;
        Vector2f ball;  // the face contact's centre, or (0, 0) for a corner at phi
        float phi;
        float arc;
        bool oneWay, sideFriction, sideBounce;
        float turn;  // degrees
        bool moving;
        Expect expect;
    } cases[] = {
        {"from above", {0, 0.3f}, 0, 180, true, false, false, 0, false, kMixed},
        {"from below", {0, -0.3f}, 0, 180, true, false, false, 0, false, kDisabled},
        {"a side, e = 0", {2.2f, 0}, 0, 180, true, false, false, 0, false, kSide},
        {"e = 0.004 is a side", {0, 0}, kSideLimitAngle, 180, true, false, false, 0, false, kSide},
        {"e = 0.006 is the surface",
         {0, 0},
         kSurfaceAngle,
         180,
         true,
         false,
         false,
         0,
         false,
         kMixed},
        {"side friction kept", {2.2f, 0}, 0, 180, true, true, false, 0, false, kSideFriction},
        {"side friction and bounce kept", {2.2f, 0}, 0, 180, true, true, true, 0, false, kMixed},
        {"arc 360 from below", {0, -0.3f}, 0, 360, true, false, false, 0, false, kSide},
        {"arc 360 at a lower corner", {0, 0}, -1.55f, 360, true, false, false, 0, false, kSide},
        {"arc 0 from straight above", {0, 0.3f}, 0, 0, true, false, false, 0, false, kMixed},
        {"arc 0 just off straight above", {0, 0}, 1.4f, 0, true, false, false, 0, false, kDisabled},
        {"turned over, from above", {0, 0.3f}, 0, 180, true, false, false, 180, false, kDisabled},
        {"turned over, from below", {0, -0.3f}, 0, 180, true, false, false, 180, false, kMixed},
        {"turned over on a moving body, from above",
         {0, 0.3f},
         0,
         180,
         true,
         false,
         false,
         180,
         true,
         kDisabled},
        {"one way off, from below", {0, -0.3f}, 0, 180, false, false, false, 0, false, kSide},
        {"one way off with both side options",
         {0, -0.3f},
         0,
         180,
         false,
         true,
         true,
         0,
         false,
         kMixed},
    };
    PhysicsMaterial2D& bouncy = NewMaterial(0.6f, 0.5f);
    const float mixedFriction = std::sqrt(0.6f * 0.4f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& platformObject = NewGameObject();
        platformObject.GetTransform()->SetRotation(RotationAboutZ(c.turn * kDegreesToRadians2D));
        if (c.moving)
            AddBody(platformObject).SetIsKinematic(true);
        auto& platform = Add<PlatformEffector2D>(platformObject);
        BoxCollider2D& box = AddUsedBox(platformObject, Vector2f(4, 0.2f), false);
        EffectorAccess::SurfaceArc(platform) = c.arc;
        EffectorAccess::UseOneWay(platform) = c.oneWay;
        EffectorAccess::UseSideFriction(platform) = c.sideFriction;
        EffectorAccess::UseSideBounce(platform) = c.sideBounce;

        Vector3f position(c.ball.x, c.ball.y, 0);
        if (c.ball == Vector2f(0, 0))
        {
            const float cornerY = c.phi > 0 ? 0.1f : -0.1f;
            position = Vector3f(2 + 0.2f * std::cos(c.phi), cornerY + 0.2f * std::sin(c.phi), 0);
        }
        Rigidbody2D& ball = NewBall(position);
        Collider2D& circle = FirstCollider(ball.GetGameObject());
        SetMaterial(circle, bouncy);
        Step();
        b2Contact* contact = FindContact(box, circle);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->IsEnabled(), c.expect != kDisabled);
        if (c.expect != kDisabled)
        {
            EXPECT_FLOAT_EQ(contact->GetFriction(), c.expect == kSide ? 0.0f : mixedFriction);
            EXPECT_FLOAT_EQ(contact->GetRestitution(), c.expect == kMixed ? 0.5f : 0.0f);
        }
        EXPECT_EQ(platform.GetContactCount(), 0u);
        DestroyObjectImmediate(&platformObject);
        DestroyObjectImmediate(&ball.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}

TEST_F(PlatformSurfaceEffector2DTest, OneWayPlatformsLetBodiesPassFromBelowUntilTheContactEnds)
{
    GameObject& platformObject = NewGameObject();
    Add<PlatformEffector2D>(platformObject);
    BoxCollider2D& box = AddUsedBox(platformObject, Vector2f(4, 0.2f), false);

    Rigidbody2D& rising = NewBall(Vector3f(-1, -1, 0));
    rising.GetBody()->SetLinearVelocity(b2Vec2(0, 5));
    Rigidbody2D& falling = NewBall(Vector3f(1, 1, 0));
    falling.GetBody()->SetLinearVelocity(b2Vec2(0, -5));
    Collider2D& risingCircle = FirstCollider(rising.GetGameObject());
    bool overlappedAbove = false;
    for (int i = 0; i < 40; ++i)
    {
        Step();
        // Its centre above the platform while still overlapping it: the
        // contact stays off.
        const float y = rising.GetPosition().y;
        if (y > 0.1f && y < 0.3f)
        {
            b2Contact* contact = FindContact(box, risingCircle);
            ASSERT_NE(contact, nullptr);
            EXPECT_FALSE(contact->IsEnabled());
            overlappedAbove = true;
        }
    }
    EXPECT_TRUE(overlappedAbove);
    EXPECT_EQ(Velocity(rising), Vector2f(0, 5));
    EXPECT_GT(rising.GetPosition().y, 2.0f);
    EXPECT_NEAR(falling.GetPosition().y, 0.35f, 0.02f);
    EXPECT_NEAR(Velocity(falling).y, 0.0f, 1e-3f);
}

TEST_F(PlatformSurfaceEffector2DTest, ASurfaceDrivesARestingBodyTowardsItsSpeed)
{
    const struct
    {
        const char* name;
        bool contactForce;
        bool spins;
    } cases[] = {{"at the centre of mass", false, false}, {"at the contact point", true, true}};
    PhysicsMaterial2D& smooth = NewMaterial(0.0f, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& surface =
            NewEffector<SurfaceEffector2D>(Vector3f(0, -0.5f, 0), Vector2f(10, 1), false);
        EffectorAccess::UseContactForce(surface) = c.contactForce;
        SetMaterial(FirstCollider(surface.GetGameObject()), smooth);
        // A ball, so that no second contact point holds its turn back.
        Rigidbody2D& crate = NewCrate(0.5f, 1.0f, true);
        SetMaterial(FirstCollider(crate.GetGameObject()), smooth);
        Step();
        ASSERT_EQ(surface.GetContactCount(), 1u);
        EXPECT_EQ(Velocity(crate).x, 0.0f);
        Step();
        EXPECT_NEAR(Velocity(crate).x, 0.1f, 1e-5f);
        EXPECT_EQ(std::fabs(crate.GetBody()->GetAngularVelocity()) > 1e-3f, c.spins);
        if (!c.contactForce)
        {
            Step(40);
            EXPECT_NEAR(Velocity(crate).x, 1.0f - std::pow(0.9f, 41.0f), 1e-3f);
        }
        DestroyObjectImmediate(&surface.GetGameObject());
        DestroyObjectImmediate(&crate.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}

TEST_F(PlatformSurfaceEffector2DTest, ASurfaceFacingDownDrivesAtItsSpeedToo)
{
    // Under a ceiling the surface runs the other way (its tangent is -x);
    // the body settles at the speed along it instead of speeding up for ever.
    PhysicsMaterial2D& smooth = NewMaterial(0.0f, 0.0f);
    auto& ceiling = NewEffector<SurfaceEffector2D>(Vector3f(0, 0.5f, 0), Vector2f(100, 1), false);
    SetMaterial(FirstCollider(ceiling.GetGameObject()), smooth);
    Rigidbody2D& crate = NewCrate(-0.5f, -1.0f);
    SetMaterial(FirstCollider(crate.GetGameObject()), smooth);
    Step(150);
    ASSERT_EQ(ceiling.GetContactCount(), 1u);
    EXPECT_NEAR(Velocity(crate).x, -1.0f, 1e-3f);
}

TEST_F(PlatformSurfaceEffector2DTest, ASurfaceClearsFrictionAndBounceOfNewContacts)
{
    const struct
    {
        bool useFriction, useBounce;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    PhysicsMaterial2D& bouncy = NewMaterial(0.6f, 0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.useFriction << c.useBounce);
        auto& surface =
            NewEffector<SurfaceEffector2D>(Vector3f(0, -0.5f, 0), Vector2f(10, 1), false);
        EffectorAccess::UseFriction(surface) = c.useFriction;
        EffectorAccess::UseBounce(surface) = c.useBounce;
        EffectorAccess::Speed(surface) = 0.0f;
        Rigidbody2D& crate = NewCrate(0.5f, 1.0f);
        SetMaterial(FirstCollider(crate.GetGameObject()), bouncy);
        Step(10);
        b2Contact* contact = FindContact(FirstCollider(surface.GetGameObject()),
                                         FirstCollider(crate.GetGameObject()));
        ASSERT_NE(contact, nullptr);
        EXPECT_FLOAT_EQ(contact->GetFriction(), c.useFriction ? std::sqrt(0.6f * 0.4f) : 0.0f);
        EXPECT_FLOAT_EQ(contact->GetRestitution(), c.useBounce ? 0.5f : 0.0f);
        DestroyObjectImmediate(&surface.GetGameObject());
        DestroyObjectImmediate(&crate.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}

TEST_F(PlatformSurfaceEffector2DTest, TriggerContactsHaveNoSurface)
{
    // A trigger's contact has no point: the surface draws its value and
    // pushes nothing; a platform leaves it on.
    auto& surface = NewEffector<SurfaceEffector2D>(Vector3f(0, 0, 0), Vector2f(4, 4), true);
    auto& platform = NewEffector<PlatformEffector2D>(Vector3f(10, 0, 0), Vector2f(4, 4), true);
    Rigidbody2D& inSurface = NewBall(Vector3f(0, 0, 0));
    Rigidbody2D& inPlatform = NewBall(Vector3f(10, -1, 0));
    Step(2);
    EXPECT_EQ(surface.GetContactCount(), 1u);
    EXPECT_EQ(Velocity(inSurface), Vector2f(0, 0));
    EXPECT_EQ(EffectorAccess::Draw(surface), 0.58408242f);
    b2Contact* contact = FindContact(FirstCollider(platform.GetGameObject()),
                                     FirstCollider(inPlatform.GetGameObject()));
    ASSERT_NE(contact, nullptr);
    EXPECT_TRUE(contact->IsEnabled());
}
}  // namespace
